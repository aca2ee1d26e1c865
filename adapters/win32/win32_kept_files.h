// The files the Windows program keeps between runs, in the user's roaming
// application data folder ("%APPDATA%\DuanZu"), each replaced in one step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window/port.h"

class Win32KeptFiles : public KeptFiles {
  public:
    // Keeps its files in `folder`, made when the first file is written.
    explicit Win32KeptFiles(std::wstring folder) : folder_(std::move(folder)) {}

    std::optional<std::string> Read(std::string_view name) override;
    // Writes the whole text to a new file beside the kept one, flushes it to the disk
    // and moves it over the old one (MoveFileExW with MOVEFILE_REPLACE_EXISTING and
    // MOVEFILE_WRITE_THROUGH): a crash or a full disk leaves the old file or the new
    // one whole. On a failure the new file is removed and the old one stays.
    void Write(std::string_view name, std::string_view bytes) override;
    // Renames the file to NAME.damaged-N.txt, the first N that no file has.
    std::string SetAside(std::string_view name) override;
    void Remove(std::string_view name) override;

    // Where the file `name` is kept: FOLDER\NAME.txt.
    std::wstring PathOf(std::string_view name) const;
    const std::wstring& Folder() const { return folder_; }

  private:
    std::wstring folder_;
};

// The program's folder in the user's roaming application data folder
// (FOLDERID_RoamingAppData): "...\AppData\Roaming\DuanZu". Throws when Windows
// cannot say where that is.
std::wstring RoamingDataFolder();

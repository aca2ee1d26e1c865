// The files the Windows programs keep between runs, in the user's roaming
// application data folder ("%APPDATA%\DuanZu"), with the Windows file API alone:
// DuanZu.exe and the console program duanzu-cli.exe share them.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/port.h"

class Win32KeptFiles : public KeptFiles {
  public:
    // How long TakeLock waits for another program to let go of the lock.
    static constexpr DWORD kLockPatienceMs = 10000;

    // Keeps its files in `folder`, made when a file is first written or the lock
    // first taken; TakeLock waits up to `lock_patience_ms`.
    explicit Win32KeptFiles(std::wstring folder, DWORD lock_patience_ms = kLockPatienceMs)
        : folder_(std::move(folder)), lock_patience_ms_(lock_patience_ms) {}

    // The folder's path.
    std::string Where() const override;
    // Locks the file history.lock in the folder (LockFileEx), trying again until no
    // other program holds it, for up to the patience given. Windows lets go of the
    // lock of a process that ends, however it ends. Once held, the temporary files
    // that a save cut short left behind are removed: nobody else writes now.
    std::unique_ptr<Lock> TakeLock() override;
    // FindFirstFileW: the files, not the folders.
    std::vector<std::string> Names() override;
    std::optional<std::string> Read(std::string_view name) override;
    // Writes the whole text to a new file beside the kept one, flushes it to the
    // disk and moves it over the old one (MoveFileExW with MOVEFILE_REPLACE_EXISTING
    // and MOVEFILE_WRITE_THROUGH). On a failure the new file is removed and the old
    // one stays.
    void Replace(std::string_view name, std::string_view bytes) override;
    // MoveFileExW without MOVEFILE_REPLACE_EXISTING: a file named `to` is never
    // overwritten.
    void Rename(std::string_view from, std::string_view to) override;
    void Remove(std::string_view name) override;

    // Whether a file that this object last read or wrote has been changed, made or
    // removed since, by anyone else; each such file counts as seen again from now.
    // For a window that says when another program changed what it shows.
    bool ChangedElsewhere();

    // Where the file `name` is kept: FOLDER\NAME.
    std::wstring PathOf(std::string_view name) const;
    const std::wstring& Folder() const { return folder_; }

  private:
    // What a file looked like when this object last saw it; all zero for no file.
    struct Stamp {
        FILETIME created{};
        FILETIME written{};
        ULONGLONG size = 0;
        bool exists = false;
    };
    Stamp StampOf(std::string_view name) const;
    void Saw(std::string_view name) { seen_[std::string(name)] = StampOf(name); }
    void MakeFolder();

    std::wstring folder_;
    DWORD lock_patience_ms_;
    std::map<std::string, Stamp, std::less<>> seen_;
};

// The program's folder in the user's roaming application data folder
// (FOLDERID_RoamingAppData): "...\AppData\Roaming\DuanZu". Throws when Windows
// cannot say where that is.
std::wstring RoamingDataFolder();

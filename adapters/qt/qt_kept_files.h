// The files the Qt program keeps between runs, in the user's application data
// folder (QStandardPaths::AppDataLocation), each written whole with QSaveFile.
#pragma once

#include <QString>

#include "window/port.h"

class QtKeptFiles : public KeptFiles {
  public:
    // Keeps its files in `folder`, made when the first file is written.
    explicit QtKeptFiles(QString folder) : folder_(std::move(folder)) {}

    std::optional<std::string> Read(std::string_view name) override;
    // QSaveFile writes a temporary file beside the kept one and renames it over the
    // old one only once every byte is written and flushed: a crash or a full disk
    // leaves the old file whole.
    void Write(std::string_view name, std::string_view bytes) override;
    std::string SetAside(std::string_view name) override;
    void Remove(std::string_view name) override;

    // Where the file `name` is kept: FOLDER/NAME.txt.
    QString PathOf(std::string_view name) const;

  private:
    QString folder_;
};

// The application data folder of the program, as QStandardPaths gives it.
QString AppDataFolder();

// The files a Qt window reads and writes for its user: one chosen in the file
// dialog or dropped on a text area, and one saved where the user says.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string_view>

#include "window/port.h"

class QPlainTextEdit;

// Reads the file at `path` whole as UTF-8 text (a UTF-16 file with its byte-order
// mark converted); one larger than `max_bytes` is not read (ChosenFile::too_large),
// its size taken before any byte is read. Throws, with words for the user, when it
// cannot be read.
ChosenFile ReadChosenFile(const QString& path, std::size_t max_bytes);

// Writes `text` to `path` in one step with QSaveFile: a file that was there stays
// as it was unless every byte was written. Throws, with words for the user, when it
// cannot be.
void WriteWholeFile(const QString& path, std::string_view text);

// A single local file dropped on `area` goes to `dropped` with its path, from the
// event loop once the drop is over (so that `dropped` may open a modal box), and
// the area's text stays as it was; text dropped is inserted as the toolkit does.
void AcceptFileDrops(QPlainTextEdit& area, std::function<void(const QString& path)> dropped);

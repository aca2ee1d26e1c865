// The files a Qt window reads for its user: one chosen in the file dialog or
// dropped on a text area.
#pragma once

#include <QString>
#include <cstddef>

#include "window/port.h"

class QPlainTextEdit;

// Reads the file at `path` whole as UTF-8 text (a UTF-16 file with its byte-order
// mark converted), or says how large it is when it is larger than `max_bytes`.
// Throws, with words for the user, when it cannot be read.
ChosenFile ReadChosenFile(const QString& path, std::size_t max_bytes);

// A file dropped on `area` puts its text there in place of what it held, as opening
// it would; text dropped is inserted as the toolkit does.
void AcceptFileDrops(QPlainTextEdit& area);

// Texts between the port's UTF-8 and Qt's strings, for the Qt adapter's files.
#pragma once

#include <QString>
#include <string_view>

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

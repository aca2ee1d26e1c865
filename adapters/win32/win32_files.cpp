// Reading a chosen or dropped file: its size first, then its bytes, as UTF-8.
#include "adapters/win32/win32_files.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "adapters/win32/wide_text.h"

namespace {

// A file's bytes as UTF-8 text: a UTF-16 file with its byte-order mark is
// converted, anything else taken as it is.
std::string AsUtf8(std::string bytes) {
    const bool little = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (!little && !big) return bytes;
    std::wstring wide;
    wide.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<wchar_t>(little ? first | (second << 8U) : (first << 8U) | second);
    }
    return Narrow(wide);
}

}  // namespace

ChosenFile ReadChosenFile(const std::wstring& path, std::size_t max_bytes) {
    ChosenFile chosen;
    const std::size_t slash = path.find_last_of(L"\\/");
    chosen.name = Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("无法打开文件“" + chosen.name + "”");
    struct Closer {
        HANDLE file;
        explicit Closer(HANDLE handle) : file(handle) {}
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() { CloseHandle(file); }
    } closer(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) throw std::runtime_error("无法读取文件“" + chosen.name + "”");
    chosen.size = static_cast<std::uint64_t>(size.QuadPart);
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    std::string bytes(static_cast<std::size_t>(chosen.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
            throw std::runtime_error("无法读取文件“" + chosen.name + "”");
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    chosen.bytes = AsUtf8(std::move(bytes));
    return chosen;
}

// Files read whole and replaced in one step, and the system's words when it
// refuses.
#include "adapters/win32/win32_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "adapters/win32/wide_text.h"
#include "engine/text.h"

namespace {

// `number` in decimal digits. Not std::to_wstring: it formats through the C
// library's wide printf, some 20 KB of DuanZu.exe.
std::wstring Decimal(unsigned long number) {
    // std::to_chars writes no terminator, so the digits run from the buffer's start to
    // written.ptr. Twenty-four chars hold any unsigned long. Each ASCII digit widens to the same
    // wide character, so 4321 becomes L"4321".
    std::array<char, 24> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return {digits.data(), written.ptr};
}

// Closes the handle when ReadChosenFile returns or throws after the file was opened. It cannot be
// copied, so the handle is closed once.
class HandleCloser {
  public:
    explicit HandleCloser(HANDLE handle) : handle_(handle) {}
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    ~HandleCloser() { CloseHandle(handle_); }

  private:
    HANDLE handle_;
};

}  // namespace

std::string SystemReason(DWORD code) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, Windows stores a pointer to a buffer it allocated into
    // `text`, hence the cast of &text. The length it returns excludes the terminator.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length != 0 ? std::wstring(text, length) : L"错误代码 " + Decimal(code);
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) words.pop_back();
    return Narrow(words);
}

void ThrowFileError(std::string_view what, const std::wstring& file) {
    // Taken first, before Narrow and the string building can run calls that overwrite the thread's
    // last error.
    const DWORD code = GetLastError();
    throw std::runtime_error(std::string(what) + "“" + Narrow(file) + "”：" + SystemReason(code));
}

bool ReadAll(HANDLE file, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Asks for at most 1 MiB (1U << 20) per call, so the count always fits a DWORD. For 2.5
        // MiB it reads 1 MiB, 1 MiB, then 0.5 MiB.
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!ReadFile(file, bytes.data() + done, ask, &got, nullptr)) return false;
        if (got == 0) break;  // shorter than it was a moment ago
        done += got;
    }
    // When the file shrank, this drops the zero-filled tail that was never read.
    bytes.resize(done);
    return true;
}

void ReplaceWhole(const std::wstring& path, std::string_view bytes) {
    // For "C:\d\h.txt" written by process 4120, this gives "C:\d\h.txt.new-4120". TakeLock finds
    // leftovers of this kind by kTemporaryMark.
    const std::wstring temporary = path + std::wstring(kTemporaryMark) + Decimal(GetCurrentProcessId());
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("无法保存文件", path);
    bool written = true;
    std::size_t done = 0;
    while (written && done < bytes.size()) {
        DWORD put = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        // A call that succeeds but writes nothing counts as a failure, so the loop cannot spin
        // forever.
        written = WriteFile(file, bytes.data() + done, ask, &put, nullptr) != FALSE && put != 0;
        done += put;
    }
    written = written && FlushFileBuffers(file) != FALSE;
    // Holds the reason for a failed write or flush, taken before CloseHandle can change it.
    DWORD code = GetLastError();
    CloseHandle(file);
    if (written &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
        return;
    }
    // When writing succeeded, the failure was the move's, so the move's error replaces the code
    // taken earlier.
    if (written) code = GetLastError();
    DeleteFileW(temporary.c_str());  // the old file stays as it was
    // DeleteFileW may have changed the last error, and ThrowFileError reads it, so the saved code
    // is put back.
    SetLastError(code);
    ThrowFileError("无法保存文件", path);
}

ChosenFile ReadChosenFile(const std::wstring& path, std::size_t max_bytes) {
    ChosenFile chosen;
    const std::size_t slash = path.find_last_of(L"\\/");
    // The user's words name the file as the user sees it, not its whole path.
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    chosen.name = Narrow(name);
    // FILE_SHARE_WRITE lets this open a file that another program still has open for writing.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("无法打开文件", name);
    const HandleCloser closer(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) ThrowFileError("无法读取文件", name);
    chosen.size = static_cast<std::uint64_t>(size.QuadPart);
    // A file of max_bytes + 1 bytes comes back with too_large set, its size filled in and no
    // bytes.
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    std::string bytes(static_cast<std::size_t>(chosen.size), '\0');
    if (!ReadAll(file, bytes)) ThrowFileError("无法读取文件", name);
    chosen.bytes = text::FileText(bytes);
    return chosen;
}

// The Windows program's kept files: read whole, written to a temporary file and
// moved over the old one, set aside and removed with the Windows file API.
#include "adapters/win32/win32_kept_files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

#include "adapters/win32/system_library.h"
#include "adapters/win32/wide_text.h"

namespace {

// FOLDERID_RoamingAppData, here so that nothing links the GUID library for it.
constexpr KNOWNFOLDERID kRoamingAppData = {
    0x3eb685db, 0x65f9, 0x4cf6, {0xa0, 0x3a, 0xe3, 0xef, 0x65, 0x72, 0x9f, 0x3d}};

// `number` in decimal digits. Not std::to_wstring: it formats through the C
// library's wide printf, some 20 KB of DuanZu.exe.
std::wstring Decimal(unsigned long number) {
    std::array<char, 24> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return {digits.data(), written.ptr};
}

// The system's own words for `code`, or its number when it has none.
std::string Reason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length != 0 ? std::wstring(text, length) : L"错误代码 " + Decimal(code);
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) words.pop_back();
    return Narrow(words);
}

// Throws the sentence `what`, the path and the system's reason for the last error.
[[noreturn]] void Fail(const char* what, const std::wstring& path) {
    const DWORD code = GetLastError();
    throw std::runtime_error(std::string(what) + "“" + Narrow(path) + "”：" + Reason(code));
}

struct HandleCloser {
    HANDLE handle;
    explicit HandleCloser(HANDLE h) : handle(h) {}
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    ~HandleCloser() { CloseHandle(handle); }
};

}  // namespace

std::wstring RoamingDataFolder() {
    using GetKnownFolder = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    using FreeTask = void(WINAPI*)(LPVOID);
    const auto get_folder = SystemFunction<GetKnownFolder>(L"shell32.dll", "SHGetKnownFolderPath");
    const auto free_task = SystemFunction<FreeTask>(L"ole32.dll", "CoTaskMemFree");
    PWSTR path = nullptr;
    const HRESULT result = get_folder(kRoamingAppData, KF_FLAG_DEFAULT, nullptr, &path);
    if (FAILED(result)) {
        free_task(path);
        throw std::runtime_error("找不到保存文件的文件夹（用户的应用程序数据文件夹）");
    }
    std::wstring folder(path);
    free_task(path);
    return folder + L"\\DuanZu";
}

std::wstring Win32KeptFiles::PathOf(std::string_view name) const { return folder_ + L"\\" + Widen(name) + L".txt"; }

std::optional<std::string> Win32KeptFiles::Read(std::string_view name) {
    const std::wstring path = PathOf(name);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
        Fail("无法读取保存的文件", path);
    }
    const HandleCloser closer(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) Fail("无法读取保存的文件", path);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!ReadFile(file, bytes.data() + done, ask, &got, nullptr)) Fail("无法读取保存的文件", path);
        if (got == 0) break;  // shorter than it was a moment ago
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

void Win32KeptFiles::Write(std::string_view name, std::string_view bytes) {
    if (!CreateDirectoryW(folder_.c_str(), nullptr)) {
        // "Already exists" is also said of a file by that name.
        const DWORD code = GetLastError();
        const DWORD attributes = GetFileAttributesW(folder_.c_str());
        if (code != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetLastError(code);
            Fail("无法建立保存文件的文件夹", folder_);
        }
    }
    const std::wstring target = PathOf(name);
    const std::wstring temporary = target + L".new-" + Decimal(GetCurrentProcessId());
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("无法保存文件", target);
    bool written = true;
    std::size_t done = 0;
    while (written && done < bytes.size()) {
        DWORD put = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        written = WriteFile(file, bytes.data() + done, ask, &put, nullptr) != FALSE && put != 0;
        done += put;
    }
    written = written && FlushFileBuffers(file) != FALSE;
    DWORD code = GetLastError();
    CloseHandle(file);
    if (written &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
        return;
    }
    if (written) code = GetLastError();
    DeleteFileW(temporary.c_str());  // the old file stays as it was
    SetLastError(code);
    Fail("无法保存文件", target);
}

std::string Win32KeptFiles::SetAside(std::string_view name) {
    const std::wstring path = PathOf(name);
    for (int n = 1;; ++n) {
        const std::wstring aside =
            folder_ + L"\\" + Widen(name) + L".damaged-" + Decimal(static_cast<unsigned long>(n)) + L".txt";
        if (MoveFileExW(path.c_str(), aside.c_str(), 0)) return Narrow(aside);
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) Fail("无法把读不出的文件另存", path);
    }
}

void Win32KeptFiles::Remove(std::string_view name) {
    const std::wstring path = PathOf(name);
    if (DeleteFileW(path.c_str())) return;
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) Fail("无法删除保存的文件", path);
}

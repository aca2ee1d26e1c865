// The Windows programs' kept files: read whole, replaced in one step, renamed and
// removed with the Windows file API, under a lock on a file of their folder.
#include "adapters/win32/win32_kept_files.h"

#include <shlobj.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "adapters/win32/system_library.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_files.h"

namespace {

// FOLDERID_RoamingAppData, here so that nothing links the GUID library for it.
constexpr KNOWNFOLDERID kRoamingAppData = {
    0x3eb685db, 0x65f9, 0x4cf6, {0xa0, 0x3a, 0xe3, 0xef, 0x65, 0x72, 0x9f, 0x3d}};

// The lock file sits in the kept folder, so Names lists it along with the kept files.
constexpr std::string_view kLockFile = "history.lock";

// The lock that TakeLock hands out lasts exactly as long as this object.
class FileLock : public KeptFiles::Lock {
  public:
    explicit FileLock(HANDLE file) : file_(file) {}
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Closing the handle lets go of the lock.
    ~FileLock() override { CloseHandle(file_); }

  private:
    HANDLE file_;
};

// ERROR_PATH_NOT_FOUND comes back when the folder itself has not been made yet.
bool Missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

std::wstring RoamingDataFolder() {
    using GetKnownFolder = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    using FreeTask = void(WINAPI*)(LPVOID);
    // Both functions are looked up in their system libraries at run time rather than linked.
    const auto get_folder = SystemFunction<GetKnownFolder>(L"shell32.dll", "SHGetKnownFolderPath");
    const auto free_task = SystemFunction<FreeTask>(L"ole32.dll", "CoTaskMemFree");
    PWSTR path = nullptr;
    const HRESULT result = get_folder(kRoamingAppData, KF_FLAG_DEFAULT, nullptr, &path);
    if (FAILED(result)) {
        // The returned path is freed on the failing path as well as on the succeeding one.
        free_task(path);
        throw std::runtime_error("找不到保存文件的文件夹（用户的应用程序数据文件夹）");
    }
    std::wstring folder(path);
    free_task(path);
    return folder + L"\\DuanZu";
}

std::wstring Win32KeptFiles::PathOf(std::string_view name) const { return folder_ + L"\\" + Widen(name); }

std::string Win32KeptFiles::Where() const { return Narrow(folder_); }

// CreateDirectoryW makes only the last level of folder_; its parent must already exist.
void Win32KeptFiles::MakeFolder() {
    if (CreateDirectoryW(folder_.c_str(), nullptr)) return;
    // "Already exists" is also said of a file by that name.
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(folder_.c_str());
    // This is accepted only when the existing name is a directory. A file by that name throws with
    // the original code, which is restored because GetFileAttributesW may change the last error.
    if (code != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetLastError(code);
        ThrowFileError("无法建立保存文件的文件夹", folder_);
    }
}

std::unique_ptr<KeptFiles::Lock> Win32KeptFiles::TakeLock() {
    MakeFolder();
    const std::wstring path = PathOf(kLockFile);
    // Shared, so that every program opens it; the lock, not the opening, excludes.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("无法打开锁文件", path);
    // The handle is wrapped at once, so each throw in the loop below closes it.
    auto lock = std::make_unique<FileLock>(file);
    // With a patience of 10000 ms the message says 10 seconds. The rounding up, (2500 + 999) /
    // 1000, turns 2500 ms into 3.
    const ULONGLONG deadline = GetTickCount64() + lock_patience_ms_;
    DWORD pause_ms = 5;
    for (;;) {
        OVERLAPPED whole{};
        // Every program locks the same single byte at offset 0 of the file. With
        // LOCKFILE_FAIL_IMMEDIATELY, this loop rather than Windows does the waiting.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) break;
        const DWORD code = GetLastError();
        // Any other error does not mean another program holds the lock, so it ends the wait at
        // once.
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_SHARING_VIOLATION) ThrowFileError("无法锁定保存的文件", path);
        if (GetTickCount64() >= deadline) {
            throw std::runtime_error("另一个 DuanZu 窗口或命令行正在改动保存的历史，等了 " +
                                     std::to_string((lock_patience_ms_ + 999) / 1000) +
                                     " 秒仍没有结束；保存的历史没有改变，请稍后再试。");
        }
        Sleep(pause_ms);
        // The pauses run 5, 10, 20, 40, 80, then 100 ms each time.
        pause_ms = std::min<DWORD>(pause_ms * 2, 100);
    }
    // Whatever a save cut short left, nobody is writing it now.
    for (const std::string& name : Names()) {
        // A failed delete is ignored; the next TakeLock tries again.
        if (Widen(name).find(kTemporaryMark) != std::wstring::npos) DeleteFileW(PathOf(name).c_str());
    }
    return lock;
}

std::vector<std::string> Win32KeptFiles::Names() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        if (Missing(GetLastError())) return names;  // no folder yet
        ThrowFileError("无法列出保存的文件", folder_);
    }
    do {
        // Directories, including "." and "..", are skipped.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    // FindNextFileW's error is read before FindClose can change it. Only ERROR_NO_MORE_FILES means
    // the listing ended normally.
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        SetLastError(code);
        ThrowFileError("无法列出保存的文件", folder_);
    }
    return names;
}

std::optional<std::string> Win32KeptFiles::Read(std::string_view name) {
    const std::wstring path = PathOf(name);
    // The file is stamped before it is opened, so a missing file is remembered as missing. A later
    // creation by another program then shows up in ChangedElsewhere.
    Saw(name);
    // FILE_SHARE_DELETE keeps this handle from refusing another program's rename or delete of the
    // file while it is read.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // An absent file gives std::nullopt, unlike an empty file, which gives an empty string.
        if (Missing(GetLastError())) return std::nullopt;
        ThrowFileError("无法读取保存的文件", path);
    }
    LARGE_INTEGER size{};
    std::string bytes;
    bool read = GetFileSizeEx(file, &size) != FALSE;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        read = ReadAll(file, bytes);
    }
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!read) {
        SetLastError(code);
        ThrowFileError("无法读取保存的文件", path);
    }
    return bytes;
}

void Win32KeptFiles::Replace(std::string_view name, std::string_view bytes) {
    MakeFolder();
    // ReplaceWhole does not make folders. Saw comes after the write, so this object's own save
    // never counts as a change made elsewhere.
    ReplaceWhole(PathOf(name), bytes);
    Saw(name);
}

void Win32KeptFiles::Rename(std::string_view from, std::string_view to) {
    const std::wstring source = PathOf(from);
    if (!MoveFileExW(source.c_str(), PathOf(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        throw std::runtime_error("无法把“" + Narrow(source) + "”改名为“" + std::string(to) + "”：" +
                                 SystemReason(code));
    }
    // Both names are stamped again: `from` now as missing, `to` as present.
    Saw(from);
    Saw(to);
}

void Win32KeptFiles::Remove(std::string_view name) {
    const std::wstring path = PathOf(name);
    // A file that is already gone counts as removed.
    if (!DeleteFileW(path.c_str()) && !Missing(GetLastError())) ThrowFileError("无法删除保存的文件", path);
    Saw(name);
}

Win32KeptFiles::Stamp Win32KeptFiles::StampOf(std::string_view name) const {
    Stamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // When the attributes cannot be read, the stamp is the all-default one that stands for no
    // file.
    if (!GetFileAttributesExW(PathOf(name).c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.created = data.ftCreationTime;
    stamp.written = data.ftLastWriteTime;
    // A high part of 1 and a low part of 5 give 4294967301 bytes.
    stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32U) | data.nFileSizeLow;
    stamp.exists = true;
    return stamp;
}

bool Win32KeptFiles::ChangedElsewhere() {
    bool changed = false;
    // Only files this object has read, written, renamed or removed are checked. The loop does not
    // stop at the first change, so every changed file is stamped again, and the next call returns
    // false unless something changes anew.
    for (auto& [name, seen] : seen_) {
        const Stamp now = StampOf(name);
        if (now.exists != seen.exists || now.size != seen.size || !SameTime(now.created, seen.created) ||
            !SameTime(now.written, seen.written)) {
            changed = true;
            seen = now;
        }
    }
    return changed;
}

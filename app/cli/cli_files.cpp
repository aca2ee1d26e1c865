// duanzu-cli's reading of input files and standard input, and writing of files.
#include "app/cli/cli_files.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <stdexcept>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_files.h"
#else
#include <QFile>
#include <QSaveFile>
#include <QString>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "engine/history.h"
#include "window/backtest_words.h"
#include "window/excerpt.h"

#ifdef _WIN32

namespace {

// A file by its UTF-8 name, opened by its UTF-16 name, so that any name the command
// line gave opens, Chinese ones included.
std::FILE* OpenFile(const std::string& name) { return _wfopen(Widen(name).c_str(), L"rb"); }

// Standard input as bytes: no line ends changed, no end at a Ctrl+Z.
std::FILE* StandardInput() {
    _setmode(_fileno(stdin), _O_BINARY);
    return stdin;
}

bool IsFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(Widen(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The size of an open file when it is a plain file; nothing for a pipe or a console.
std::optional<unsigned long long> PlainFileSize(std::FILE* file) {
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
    return static_cast<unsigned long long>(status.st_size);
}

#else

namespace {

std::FILE* OpenFile(const std::string& name) { return std::fopen(name.c_str(), "rb"); }

std::FILE* StandardInput() { return stdin; }

bool IsFolder(const std::string& name) {
    struct stat status {};
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<unsigned long long> PlainFileSize(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<unsigned long long>(status.st_size);
}

#endif

// Why a file could not be read, from the C library's error and a look at the name.
std::string ReadProblem(const std::string& name, int error) {
    if (IsFolder(name)) return "这是文件夹，不是文件";
    if (error == ENOENT) return "没有这个文件";
    if (error == EACCES || error == EPERM) return "没有读取的权限";
    return "读取出错";
}

std::string UnreadableSentence(const std::string& name, int error) {
    return "无法读取文件“" + Excerpt(name, std::string::npos) + "”：" + ReadProblem(name, error) + "。";
}

std::string TooLongSentence(std::size_t size) { return FaultReason({history::FaultKind::TooLong, size}); }

// At most kMaxTextBytes + 1 bytes of `file`, so that a larger one is told without
// being read: a plain file by its size, a pipe by the byte after the limit.
std::variant<std::string, Outcome> ReadLimited(std::FILE* file, const std::string& name) {
    const std::optional<unsigned long long> size = PlainFileSize(file);
    if (size && *size > history::kMaxTextBytes) return BadInput(TooLongSentence(static_cast<std::size_t>(*size)));
    constexpr std::size_t kLimit = history::kMaxTextBytes + 1;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::string bytes;
    if (size) bytes.reserve(static_cast<std::size_t>(*size));
    while (bytes.size() < kLimit) {
        const std::size_t at = bytes.size();
        bytes.resize(std::min(kLimit, at + kChunk));
        const std::size_t read = std::fread(bytes.data() + at, 1, bytes.size() - at, file);
        bytes.resize(at + read);
        if (read == 0) break;
    }
    if (std::ferror(file) != 0) {
        return BadInput(name == "-" ? std::string("无法读取标准输入。") : UnreadableSentence(name, errno));
    }
    // A plain file that grew while it was read is as long as it has become, unknown.
    if (bytes.size() > history::kMaxTextBytes) return BadInput(TooLongSentence(0));
    return bytes;
}

}  // namespace

std::variant<std::string, Outcome> ReadInputBytes(const std::string& name) {
    if (name == "-") return ReadLimited(StandardInput(), name);
    std::FILE* file = OpenFile(name);
    if (file == nullptr) return BadInput(UnreadableSentence(name, errno));
    auto bytes = ReadLimited(file, name);
    std::fclose(file);
    return bytes;
}

namespace {

// The folder the file `name` lies in: "." for a bare name.
std::string FolderOf(const std::string& name) {
#ifdef _WIN32
    const std::size_t slash = name.find_last_of("/\\");
#else
    const std::size_t slash = name.find_last_of('/');
#endif
    if (slash == std::string::npos) return ".";
    return name.substr(0, slash == 0 ? 1 : slash);
}

std::string NotWritten(const std::string& name, std::string_view reason) {
    return "无法写出文件“" + Excerpt(name, std::string::npos) + "”：" + std::string(reason) + "。";
}

}  // namespace

std::optional<std::string> WriteWhole(const std::string& name, std::string_view bytes) {
    // Looked at first, so that these two say why in the same words on every system.
    if (IsFolder(name)) return NotWritten(name, "这是文件夹，不是文件");
    if (!IsFolder(FolderOf(name))) return NotWritten(name, "没有这个文件夹");
#ifdef _WIN32
    try {
        ReplaceWhole(Widen(name), bytes);
    } catch (const std::runtime_error& error) {
        return std::string(error.what());  // with the system's own reason
    }
#else
    // The name as the bytes the command line gave, whatever the locale.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(name)));
    if (!file.open(QIODevice::WriteOnly)) {
        return NotWritten(name, file.error() == QFileDevice::PermissionsError ? "没有写入的权限" : "无法新建文件");
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.commit()) {
        file.cancelWriting();
        return NotWritten(name, "写入出错（磁盘已满？）");
    }
#endif
    return std::nullopt;
}

// The command-line program duanzu-cli (duanzu-cli.exe on Windows): the cut-group
// line of a draw, the bet list of a line or a plan, the back-test of a history and
// its charts, and the kept history the windows share, with the engine and the words
// of the windows (app/cli). Here its arguments come in and its output goes out, as
// each system has them.
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#ifdef _WIN32
#include "adapters/win32/wide_text.h"
#endif

#ifdef _WIN32

namespace {

// To a console as UTF-16, whatever its code page; to a file or a pipe as the UTF-8
// bytes themselves. False when the text could not be written whole.
bool Write(DWORD which, const std::string& text) {
    if (text.empty()) return true;
    const HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        const std::wstring wide = Widen(text);
        // In pieces: old consoles refuse one large write. A piece never ends between
        // the two halves of a surrogate pair.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t length = std::min(kPiece, wide.size() - at);
            if (at + length < wide.size() && wide[at + length - 1] >= 0xD800 && wide[at + length - 1] <= 0xDBFF) {
                --length;
            }
            DWORD written = 0;
            if (!WriteConsoleW(stream, wide.data() + at, static_cast<DWORD>(length), &written, nullptr)) return false;
            at += length;
        }
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        if (!WriteFile(stream, text.data() + at, length, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace

int main() {
    // The arguments as Windows holds them, UTF-16, not in the ANSI code page that
    // main's argv would use.
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
        LocalFree(wide);
    }
    const Outcome outcome = RunReported(arguments);
    const bool written = Write(STD_OUTPUT_HANDLE, outcome.out);
    Write(STD_ERROR_HANDLE, outcome.err);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    if (!written) Write(STD_ERROR_HANDLE, std::string(kOutputNotWritten));
    return written ? outcome.status : kBadInput;
}

#else

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Outcome outcome = RunReported(arguments);
    const bool written = std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout) == outcome.out.size() &&
                         std::fflush(stdout) == 0;
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    if (!written) std::fwrite(kOutputNotWritten.data(), 1, kOutputNotWritten.size(), stderr);
    return written ? outcome.status : kBadInput;
}

#endif

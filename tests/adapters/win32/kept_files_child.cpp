// A child process for the tests of the Win32 kept files: says it is ready through a
// named event, then does one thing to the kept files as the windows do it, until it
// ends or the test kills it.
//   kept_files_child.exe FOLDER EVENT replace FILE   FILE's bytes over history.txt
//   kept_files_child.exe FOLDER EVENT keep FILE      FILE's saved history merged in
//   kept_files_child.exe FOLDER EVENT restore        the previous version back
//   kept_files_child.exe FOLDER EVENT forget         the kept history removed
//   kept_files_child.exe FOLDER EVENT hold           the lock taken, and held
// Every question is answered yes. When an event EVENT.go exists, the child waits for
// it after saying it is ready, so that two children can start at once. Exit code 0
// when done, 2 for bad arguments, 3 for an unreadable FILE, 4 when refused, 5 when
// an error was thrown.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "adapters/win32/win32_files.h"
#include "adapters/win32/win32_kept_files.h"
#include "engine/history_file.h"
#include "window/kept_history.h"

namespace {

// Runs a change of the kept history, agreeing to each question it asks.
template <typename Change>
int Agreeing(Change change) {
    kept::Outcome outcome = change(std::nullopt);
    while (const auto* question = std::get_if<kept::Question>(&outcome)) outcome = change(question->consent);
    return std::holds_alternative<kept::Refused>(outcome) ? 4 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    const std::wstring mode = argv[3];
    std::string text;
    if (argc == 5) {
        try {
            text = ReadChosenFile(argv[4], std::string::npos).bytes;
        } catch (...) {
            return 3;
        }
    }
    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (ready == nullptr) return 2;
    Win32KeptFiles files(argv[1]);
    kept::KeptHistory kept(files);
    // Held before the test hears that the child is ready.
    std::unique_ptr<KeptFiles::Lock> held;
    if (mode == L"hold") {
        try {
            held = files.TakeLock();
        } catch (...) {
            return 5;
        }
    }
    const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (std::wstring(argv[2]) + L".go").c_str());
    SetEvent(ready);
    if (go != nullptr) WaitForSingleObject(go, INFINITE);
    try {
        if (mode == L"replace") {
            files.Replace("history.txt", text);
        } else if (mode == L"keep") {
            const auto loaded = history::LoadSaved(text);
            if (!std::holds_alternative<history::History>(loaded)) return 3;
            const history::History& incoming = std::get<history::History>(loaded);
            return Agreeing([&](std::optional<std::uint32_t> consent) { return kept.Keep(incoming, consent); });
        } else if (mode == L"restore") {
            return Agreeing([&](std::optional<std::uint32_t> consent) { return kept.Restore(consent); });
        } else if (mode == L"forget") {
            return Agreeing([&](std::optional<std::uint32_t> consent) { return kept.Forget(consent); });
        } else if (mode == L"hold") {
            Sleep(INFINITE);
        } else {
            return 2;
        }
    } catch (...) {
        return 5;
    }
    return 0;
}

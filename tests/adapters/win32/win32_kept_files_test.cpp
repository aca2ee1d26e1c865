// The Windows programs' kept files: read back as written, renamed, listed and
// removed; changes by another program noticed; the lock exclusive, waited for and
// never held up by a killed process; a change killed at any moment (a save, a
// merge, a restore, a forget) leaves a history and its previous version whole; two
// programs merging at once keep both their draws.
#include "adapters/win32/win32_kept_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "engine/history_file.h"
#include "tests/common/made_history.h"
#include "window/kept_history.h"

namespace {

// A new empty folder under the temporary folder, removed with its files at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        path_ = temp + L"duanzu-kept-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++made_);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { RemoveAll(path_); }
    const std::wstring& Path() const { return path_; }

    // The names of the files in `folder`, sorted.
    static std::vector<std::wstring> Files(const std::wstring& folder) {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    static void RemoveAll(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    RemoveAll(folder + L"\\" + name);
                } else {
                    DeleteFileW((folder + L"\\" + name).c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }
    static inline int made_ = 0;
    std::wstring path_;
};

void PutFile(const std::wstring& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

double Milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// A history made of the draws [from, to) of MadeHistory(to, seed), in its saved form.
std::string SavedSlice(int from, int to, int seed) {
    history::History made = MadeHistory(to, seed);
    made.draws.erase(made.draws.begin(), made.draws.begin() + from);
    return history::SavedText(made);
}

// kept_files_child.exe doing `mode` on `folder`, started and ready, as the named
// event says; it reads FILE first when `file` is given.
class Child {
  public:
    Child(const std::wstring& folder, const std::wstring& event_name, const wchar_t* mode, const std::wstring& file) {
        ready_ = CreateEventW(nullptr, FALSE, FALSE, event_name.c_str());
        std::wstring command = L"\"" + Widen(KEPT_FILES_CHILD) + L"\" \"" + folder + L"\" " + event_name + L" " + mode;
        if (!file.empty()) command += L" \"" + file + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        if (!started_) {
            why_ = "CreateProcessW failed, error " + std::to_string(GetLastError());
            return;
        }
        HANDLE either[] = {ready_, process_.hProcess};
        const DWORD waited = WaitForMultipleObjects(2, either, FALSE, 30000);
        ready_in_time_ = waited == WAIT_OBJECT_0;
        if (waited == WAIT_OBJECT_0 + 1) {
            DWORD code = 0;
            GetExitCodeProcess(process_.hProcess, &code);
            why_ = "it ended first, exit code " + std::to_string(code);
        } else if (!ready_in_time_) {
            why_ = "no word from it in 30 s";
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (started_) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, INFINITE);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        CloseHandle(ready_);
    }

    bool Ready() const { return started_ && ready_in_time_; }
    // Why it is not ready.
    const std::string& Why() const { return why_; }
    // Waits until it ends, for `ms` at most.
    void WaitUpTo(DWORD ms) const { WaitForSingleObject(process_.hProcess, ms); }
    void Kill() const {
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }
    // The exit code once it has ended by itself, or STILL_ACTIVE after 60 s.
    DWORD ExitCode() const {
        WaitForSingleObject(process_.hProcess, 60000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

  private:
    HANDLE ready_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    bool ready_in_time_ = false;
    std::string why_;
};

std::wstring EventName(const char* what) {
    static int events = 0;
    return L"DuanZu.kept-files-test." + std::to_wstring(GetCurrentProcessId()) + L"." + Widen(what) + L"." +
           std::to_wstring(++events);
}

// A child started as Child starts one. Nothing in a child ends it before it says it is
// ready, for the arguments these tests give, but a loaded machine under Wine once lost
// one on the way: such a start is said, with the reason, and made once more. Only a
// child that says it is ready ever touches the kept files.
std::unique_ptr<Child> StartedChild(const std::wstring& folder, const char* what, const wchar_t* mode,
                                    const std::wstring& file) {
    auto child = std::make_unique<Child>(folder, EventName(what), mode, file);
    if (!child->Ready()) {
        std::printf("a child (%s) did not start: %s; started once more\n", what, child->Why().c_str());
        child.reset();
        child = std::make_unique<Child>(folder, EventName(what), mode, file);
    }
    return child;
}

TEST(Win32KeptFiles, ReplacesReadsRenamesListsAndRemoves) {
    const TemporaryFolder folder;
    const std::wstring data = folder.Path() + L"\\DuanZu";
    Win32KeptFiles kept(data);  // the folder is made by the first replacement
    EXPECT_EQ(kept.Where(), Narrow(data));
    EXPECT_EQ(kept.Read("history.txt"), std::nullopt);
    EXPECT_TRUE(kept.Names().empty()) << "no folder yet";
    kept.Replace("history.txt", "one");
    kept.Replace("history.txt", "two\nlines\n");
    EXPECT_EQ(kept.Read("history.txt"), "two\nlines\n");
    EXPECT_EQ(TemporaryFolder::Files(data), std::vector<std::wstring>{L"history.txt"})
        << "no temporary file left behind";

    kept.Rename("history.txt", "history.damaged-1.txt");
    EXPECT_EQ(kept.Read("history.txt"), std::nullopt);
    kept.Replace("history.txt", "three");
    // A name that a file has already is never taken: both files stay as they were.
    try {
        kept.Rename("history.txt", "history.damaged-1.txt");
        ADD_FAILURE() << "renamed over a file";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what())
                      .rfind("无法把“" + Narrow(data) + "\\history.txt”改名为“history.damaged-1.txt”：", 0),
                  0U)
            << error.what();
    }
    EXPECT_EQ(kept.Read("history.damaged-1.txt"), "two\nlines\n");
    EXPECT_EQ(kept.Read("history.txt"), "three");
    std::vector<std::string> names = kept.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"history.damaged-1.txt", "history.txt"}));

    kept.Remove("history.txt");
    kept.Remove("history.txt");  // nothing there: nothing to do
    EXPECT_EQ(kept.Read("history.txt"), std::nullopt);
}

TEST(Win32KeptFiles, AFailedReplaceThrowsWordsForTheUserAndKeepsTheOldFile) {
    const TemporaryFolder folder;
    // A file where the folder should be: the folder cannot be made.
    const std::wstring blocked = folder.Path() + L"\\blocked";
    CloseHandle(CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    try {
        Win32KeptFiles(blocked).Replace("history.txt", "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("无法建立保存文件的文件夹“" + Narrow(blocked) + "”：", 0), 0U)
            << error.what();
    }
    // A kept file held open without sharing by another program cannot be replaced:
    // the old text stays and no temporary file is left.
    Win32KeptFiles kept(folder.Path());
    kept.Replace("history.txt", "old");
    const HANDLE held =
        CreateFileW(kept.PathOf("history.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        kept.Replace("history.txt", "new");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("无法保存文件“" + Narrow(kept.PathOf("history.txt")) + "”：", 0), 0U)
            << error.what();
    }
    CloseHandle(held);
    EXPECT_EQ(kept.Read("history.txt"), "old");
    EXPECT_EQ(TemporaryFolder::Files(folder.Path()), (std::vector<std::wstring>{L"blocked", L"history.txt"}));
}

TEST(Win32KeptFiles, ChangesByAnotherProgramAreNoticedAndItsOwnAreNot) {
    const TemporaryFolder folder;
    Win32KeptFiles window(folder.Path());
    Win32KeptFiles other(folder.Path());
    EXPECT_FALSE(window.ChangedElsewhere()) << "nothing seen yet";
    EXPECT_EQ(window.Read("history.txt"), std::nullopt);
    EXPECT_FALSE(window.ChangedElsewhere());
    other.Replace("history.txt", "made elsewhere");
    EXPECT_TRUE(window.ChangedElsewhere()) << "a file made where none was";
    EXPECT_FALSE(window.ChangedElsewhere()) << "told once";
    window.Replace("history.txt", "made here");
    window.Replace("history.previous.txt", "made here too");
    EXPECT_FALSE(window.ChangedElsewhere()) << "its own changes";
    // The same size, as a save that changes one digit writes.
    other.Replace("history.txt", "made HERE");
    EXPECT_TRUE(window.ChangedElsewhere());
    other.Remove("history.previous.txt");
    EXPECT_TRUE(window.ChangedElsewhere()) << "a file removed";
    EXPECT_FALSE(window.ChangedElsewhere());
}

TEST(Win32KeptFiles, TheLockIsExclusiveAndWaitedForUpToItsPatience) {
    const TemporaryFolder folder;
    Win32KeptFiles first(folder.Path());
    Win32KeptFiles second(folder.Path(), 300);
    {
        const auto lock = first.TakeLock();
        const LONGLONG start = Now();
        try {
            const auto never = second.TakeLock();
            ADD_FAILURE() << "the lock was taken twice";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "另一个 DuanZu 窗口或命令行正在改动保存的历史，等了 1 秒仍没有结束；保存的历史没有改变，"
                         "请稍后再试。");
        }
        EXPECT_GE(Milliseconds(Now() - start), 290.0) << "gave up before its patience";
    }
    // Let go while the other waits: the other has it at once.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto lock = std::make_optional(first.TakeLock());
    struct Releaser {
        std::optional<std::unique_ptr<KeptFiles::Lock>>* lock;
        HANDLE done;
    } releaser{&lock, release};
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* self = static_cast<Releaser*>(parameter);
            Sleep(100);
            self->lock->reset();
            SetEvent(self->done);
            return 0;
        },
        &releaser, 0, nullptr);
    Win32KeptFiles patient(folder.Path());
    const LONGLONG start = Now();
    EXPECT_NO_THROW(patient.TakeLock());
    EXPECT_LT(Milliseconds(Now() - start), 1000.0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(release);
}

TEST(Win32KeptFiles, ALockLeftByAKilledProcessHoldsUpNobody) {
    const TemporaryFolder folder;
    Win32KeptFiles kept(folder.Path());
    kept.Replace("history.txt", history::SavedText(MadeHistory(10, 1)));
    const Child holder(folder.Path(), EventName("hold"), L"hold", L"");
    ASSERT_TRUE(holder.Ready());
    Win32KeptFiles impatient(folder.Path(), 200);
    EXPECT_THROW(impatient.TakeLock(), std::runtime_error) << "the child holds the lock";
    holder.Kill();
    const LONGLONG start = Now();
    const auto lock = kept.TakeLock();
    const double waited = Milliseconds(Now() - start);
    std::printf("the lock after its holder was killed: taken in %.1f ms\n", waited);
    EXPECT_LT(waited, 3000.0);
}

TEST(Win32KeptFiles, TheTemporaryFileOfASaveCutShortGoesWithTheNextLock) {
    const TemporaryFolder folder;
    Win32KeptFiles kept(folder.Path());
    kept.Replace("history.txt", "kept");
    PutFile(kept.PathOf("history.txt") + L".new-4242", "half a sa");
    PutFile(kept.PathOf("history.previous.txt") + L".new-17", "");
    kept.TakeLock();
    EXPECT_EQ(TemporaryFolder::Files(folder.Path()), (std::vector<std::wstring>{L"history.lock", L"history.txt"}));
}

// A change that a child process makes to the kept files, what they hold before, and
// every pair of history.txt and history.previous.txt that a kill may leave once the
// next operation has looked at them (which finishes a restore cut short). The first
// pair is the files untouched, the last the change done.
struct KilledChange {
    const char* name;
    const wchar_t* mode;
    std::optional<std::string> history;
    std::optional<std::string> previous;
    std::string given;  // the file the child reads, if any
    using Files = std::pair<std::optional<std::string>, std::optional<std::string>>;
    std::vector<Files> allowed;
};

std::vector<KilledChange> KilledChanges() {
    // A kept history of periods 0 to 19,999; a box of 10,000 to 59,999 merged into it
    // gives 0 to 59,999. The previous version is a short one.
    const std::string kept = SavedSlice(0, 20000, 1);
    const std::string box = SavedSlice(10000, 60000, 1);
    const std::string merged = SavedSlice(0, 60000, 1);
    const std::string older = SavedSlice(0, 5, 3);
    const std::string other = history::SavedText(MadeHistory(60000, 2));
    return {
        {"a save", L"replace", kept, std::nullopt, other, {{kept, std::nullopt}, {other, std::nullopt}}},
        // The present version becomes the previous one, then the merged one the present.
        {"a merge", L"keep", kept, older, box, {{kept, older}, {kept, kept}, {merged, kept}}},
        // Present and previous swap.
        {"a restore", L"restore", kept, merged, "", {{kept, merged}, {merged, kept}}},
        // The present version becomes the previous one, then the present goes.
        {"a forget", L"forget", merged, older, "", {{merged, older}, {merged, merged}, {std::nullopt, merged}}},
    };
}

void Prepare(Win32KeptFiles& files, const KilledChange& change) {
    for (const auto& [name, bytes] :
         {std::pair{"history.txt", change.history}, std::pair{"history.previous.txt", change.previous}}) {
        if (bytes) {
            files.Replace(name, *bytes);
        } else {
            files.Remove(name);
        }
    }
}

// A child process makes each change and is killed after a delay that walks through
// the whole change, from before its first step to well after its last. Each time, the
// next operation takes the lock at once and finds one of the states allowed, both
// the first and the last among them seen.
TEST(Win32KeptFiles, AChangeKilledAtAnyMomentLeavesTheHistoryAndItsPreviousVersionWhole) {
    for (const KilledChange& change : KilledChanges()) {
        SCOPED_TRACE(change.name);
        const TemporaryFolder folder;
        const std::wstring given = folder.Path() + L"\\given";
        PutFile(given, change.given);
        const std::wstring kept_folder = folder.Path() + L"\\DuanZu";
        Win32KeptFiles files(kept_folder);

        // How long the change takes when nothing stops it, made by a child as in the
        // sweep; this also checks the last state.
        Prepare(files, change);
        double change_ms = 0;
        {
            const auto child = StartedChild(kept_folder, "timed", change.mode, change.given.empty() ? L"" : given);
            ASSERT_TRUE(child->Ready()) << child->Why();
            const LONGLONG start = Now();
            ASSERT_EQ(child->ExitCode(), 0U);
            change_ms = Milliseconds(Now() - start);
        }
        ASSERT_EQ(std::make_pair(files.Read("history.txt"), files.Read("history.previous.txt")), change.allowed.back());

        constexpr int kKills = 40;
        std::vector<int> seen(change.allowed.size());
        double longest_wait = 0;
        for (int kill_at = 0; kill_at <= kKills; ++kill_at) {
            Prepare(files, change);
            const auto child = StartedChild(kept_folder, "killed", change.mode, change.given.empty() ? L"" : given);
            ASSERT_TRUE(child->Ready()) << child->Why();
            // From the start of the change to twice its length. Waited for, not spun: the
            // child (and under Wine the Wine server) needs the processor meanwhile.
            const auto delay_ms = static_cast<DWORD>(change_ms * 2 * kill_at / kKills);
            // The last child is let finish: on a loaded machine twice the timed length
            // may still fall short of the change's end.
            child->WaitUpTo(kill_at < kKills ? delay_ms : INFINITE);
            child->Kill();

            const LONGLONG look_start = Now();
            kept::KeptHistory(files).Look();
            longest_wait = std::max(longest_wait, Milliseconds(Now() - look_start));
            const KilledChange::Files found{files.Read("history.txt"), files.Read("history.previous.txt")};
            const auto allowed = std::find(change.allowed.begin(), change.allowed.end(), found);
            ASSERT_NE(allowed, change.allowed.end()) << "killed after " << delay_ms << " ms";
            ++seen.at(static_cast<std::size_t>(allowed - change.allowed.begin()));
            EXPECT_EQ(files.Read("history.restoring.txt"), std::nullopt) << "a restore cut short is finished";
        }
        std::printf("%s: %.2f ms; of %d kills, each state left:", change.name, change_ms, kKills + 1);
        for (const int count : seen) std::printf(" %d", count);
        std::printf("; the next look took at most %.1f ms\n", longest_wait);
        EXPECT_GT(seen.front(), 0) << "no kill fell before the change";
        EXPECT_GT(seen.back(), 0) << "no kill fell after the change";
        EXPECT_LT(longest_wait, 3000.0) << "a killed child's lock held the next one up";
        const std::vector<std::wstring> left = TemporaryFolder::Files(kept_folder);
        EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::wstring& name) {
            return name.find(L".new-") != std::wstring::npos;
        })) << "a temporary file outlived the next lock";
    }
}

// Two programs merge draws of their own into the same kept history at the same
// moment, five times over: each time the kept history ends with the draws of both.
TEST(Win32KeptFiles, TwoProgramsMergingAtOnceKeepTheDrawsOfBoth) {
    const TemporaryFolder folder;
    const std::wstring first_box = folder.Path() + L"\\first";
    const std::wstring second_box = folder.Path() + L"\\second";
    PutFile(first_box, SavedSlice(1000, 1500, 1));
    PutFile(second_box, SavedSlice(1500, 2000, 1));
    const std::wstring kept_folder = folder.Path() + L"\\DuanZu";
    Win32KeptFiles files(kept_folder);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        files.Replace("history.txt", SavedSlice(0, 1000, 1));
        const std::wstring first_event = EventName("first");
        const std::wstring second_event = EventName("second");
        const HANDLE first_go = CreateEventW(nullptr, TRUE, FALSE, (first_event + L".go").c_str());
        const HANDLE second_go = CreateEventW(nullptr, TRUE, FALSE, (second_event + L".go").c_str());
        {
            const Child first(kept_folder, first_event, L"keep", first_box);
            const Child second(kept_folder, second_event, L"keep", second_box);
            ASSERT_TRUE(first.Ready() && second.Ready());
            SetEvent(first_go);
            SetEvent(second_go);
            EXPECT_EQ(first.ExitCode(), 0U);
            EXPECT_EQ(second.ExitCode(), 0U);
        }
        CloseHandle(first_go);
        CloseHandle(second_go);
        EXPECT_EQ(files.Read("history.txt"), SavedSlice(0, 2000, 1)) << "draws of one program lost";
        // The previous version is the history before the second merge: the first
        // one's merge, either one.
        const std::optional<std::string> previous = files.Read("history.previous.txt");
        ASSERT_TRUE(previous.has_value());
        const history::History before = std::get<history::History>(history::LoadSaved(*previous));
        EXPECT_EQ(before.draws.size(), 1500U);
    }
}

}  // namespace

// The Windows program's kept files: read back as written, set aside and removed,
// and a save killed at any moment leaves the old history or the new one whole,
// never a mix.
#include "adapters/win32/win32_kept_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "engine/history_file.h"
#include "tests/common/made_history.h"

namespace {

// A new empty folder under the temporary folder, removed with its files at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        path_ =
            temp + L"duanzu-kept-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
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
    std::wstring path_;
};

TEST(Win32KeptFiles, WritesReadsSetsAsideAndRemoves) {
    const TemporaryFolder folder;
    const std::wstring data = folder.Path() + L"\\DuanZu";
    Win32KeptFiles kept(data);  // the folder is made by the first write
    EXPECT_EQ(kept.Read("history"), std::nullopt);
    kept.Write("history", "one");
    kept.Write("history", "two\nlines\n");
    EXPECT_EQ(kept.Read("history"), "two\nlines\n");
    EXPECT_EQ(TemporaryFolder::Files(data), std::vector<std::wstring>{L"history.txt"})
        << "no temporary file left behind";

    EXPECT_EQ(kept.SetAside("history"), Narrow(data + L"\\history.damaged-1.txt"));
    EXPECT_EQ(kept.Read("history"), std::nullopt);
    kept.Write("history", "three");
    EXPECT_EQ(kept.SetAside("history"), Narrow(data + L"\\history.damaged-2.txt"));
    EXPECT_EQ(kept.Read("history.damaged-1"), "two\nlines\n") << "the first one aside is untouched";
    kept.Write("history", "four");
    kept.Remove("history");
    kept.Remove("history");  // nothing there: nothing to do
    EXPECT_EQ(kept.Read("history"), std::nullopt);
}

TEST(Win32KeptFiles, AFailedWriteThrowsWordsForTheUserAndKeepsTheOldFile) {
    const TemporaryFolder folder;
    // A file where the folder should be: the folder cannot be made.
    const std::wstring blocked = folder.Path() + L"\\blocked";
    CloseHandle(CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    try {
        Win32KeptFiles(blocked).Write("history", "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("无法建立保存文件的文件夹“" + Narrow(blocked) + "”：", 0), 0U)
            << error.what();
    }
    // A kept file held open without sharing by another program cannot be replaced:
    // the old text stays and no temporary file is left.
    Win32KeptFiles kept(folder.Path());
    kept.Write("history", "old");
    const HANDLE held =
        CreateFileW(kept.PathOf("history").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_THROW(kept.Write("history", "new"), std::runtime_error);
    CloseHandle(held);
    EXPECT_EQ(kept.Read("history"), "old");
    EXPECT_EQ(TemporaryFolder::Files(folder.Path()), (std::vector<std::wstring>{L"blocked", L"history.txt"}));
}

// A child process saves the new history over the old one and is killed after a
// delay that walks through the whole save, from before its first byte to after its
// rename. Each time, what is kept must read back as the old history or the new.
TEST(Win32KeptFiles, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewHistory) {
    const TemporaryFolder folder;
    const std::string old_text = history::SavedText(MadeHistory(20000, 1));
    const std::string new_text = history::SavedText(MadeHistory(60000, 2));
    const std::wstring source = folder.Path() + L"\\new-text";
    {
        const HANDLE file = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, new_text.data(), static_cast<DWORD>(new_text.size()), &written, nullptr);
        CloseHandle(file);
    }
    const std::wstring kept_folder = folder.Path() + L"\\DuanZu";
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Win32KeptFiles(kept_folder).Write("history", new_text);
    QueryPerformanceCounter(&end);
    const LONGLONG save_ticks = std::max<LONGLONG>(end.QuadPart - start.QuadPart, frequency.QuadPart / 1000);

    const std::wstring event_name = L"DuanZu.kept-files-test." + std::to_wstring(GetCurrentProcessId());
    const HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, event_name.c_str());
    ASSERT_NE(ready, nullptr);
    constexpr int kKills = 40;
    int saw_old = 0;
    int saw_new = 0;
    for (int kill_at = 0; kill_at <= kKills; ++kill_at) {
        Win32KeptFiles(kept_folder).Write("history", old_text);
        std::wstring command =
            L"\"" + Widen(KEPT_FILES_CHILD) + L"\" \"" + kept_folder + L"\" \"" + source + L"\" " + event_name;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
            << GetLastError();
        HANDLE either[] = {ready, child.hProcess};
        ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 30000), WAIT_OBJECT_0) << "the child is not ready";
        // From the start of the save to one and a half times its length.
        const LONGLONG delay = save_ticks * 3 / 2 * kill_at / kKills;
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&start);
        do {
            QueryPerformanceCounter(&now);
        } while (now.QuadPart - start.QuadPart < delay);
        TerminateProcess(child.hProcess, 9);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);

        const double delay_ms = static_cast<double>(delay) * 1000.0 / static_cast<double>(frequency.QuadPart);
        const std::optional<std::string> kept = Win32KeptFiles(kept_folder).Read("history");
        ASSERT_TRUE(kept.has_value()) << "killed after " << delay_ms << " ms";
        const auto loaded = history::LoadSaved(*kept);
        ASSERT_TRUE(std::holds_alternative<history::History>(loaded)) << "killed after " << delay_ms << " ms";
        ASSERT_TRUE(*kept == old_text || *kept == new_text) << "killed after " << delay_ms << " ms";
        (*kept == old_text ? saw_old : saw_new) += 1;
    }
    CloseHandle(ready);
    std::printf("save of %zu bytes: %.2f ms; kills that left the old history: %d, the new: %d\n", new_text.size(),
                static_cast<double>(save_ticks) * 1000.0 / static_cast<double>(frequency.QuadPart), saw_old, saw_new);
    // Both outcomes seen: the kills did fall before and after the rename.
    EXPECT_GT(saw_old, 0);
    EXPECT_GT(saw_new, 0);
}

}  // namespace

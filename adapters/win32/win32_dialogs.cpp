// The system's file dialogs (comdlg32) and task dialog (comctl32 version 6), loaded
// the first time one opens.
#include "adapters/win32/win32_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <stdexcept>

#include "adapters/win32/system_library.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"

namespace {

// The filters of the dialogs: the kind's, then every file; each a name and its
// patterns, ";" between patterns, all ended by an empty name.
std::wstring FilterOf(const FileKind& kind) {
    std::wstring patterns = Widen(kind.patterns);
    for (wchar_t& unit : patterns) {
        if (unit == L' ') unit = L';';
    }
    std::wstring filter = Widen(kind.filter_name);
    filter += L'\0';
    filter += patterns;
    filter += L'\0';
    filter += Widen(kind.all_files_name);
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    return filter;  // and the terminating NUL of its buffer
}

// Runs `dialog` (GetOpenFileNameW or GetSaveFileNameW); the path chosen, nothing
// when cancelled.
std::optional<std::wstring> RunFileDialog(const char* function, OPENFILENAMEW& dialog, std::wstring& path) {
    using FileDialog = BOOL(WINAPI*)(LPOPENFILENAMEW);
    using ExtendedError = DWORD(WINAPI*)();
    // comdlg32 only once the user first opens or saves a file.
    if (!SystemFunction<FileDialog>(L"comdlg32.dll", function)(&dialog)) {
        if (SystemFunction<ExtendedError>(L"comdlg32.dll", "CommDlgExtendedError")() != 0) {
            throw std::runtime_error("无法打开文件对话框");
        }
        return std::nullopt;  // cancelled
    }
    path.resize(path.find(L'\0'));
    return path;
}

}  // namespace

std::optional<std::wstring> AskForFileToOpen(HWND owner, const FileKind& kind) {
    const std::wstring filter = FilterOf(kind);
    const std::wstring title = Widen(kind.open_title);
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    return RunFileDialog("GetOpenFileNameW", dialog, path);
}

std::optional<std::wstring> AskForFileToSave(HWND owner, const FileKind& kind, std::string_view suggested_name) {
    const std::wstring filter = FilterOf(kind);
    const std::wstring title = Widen(kind.save_title);
    const std::wstring suffix = Widen(kind.suffix);
    std::wstring path = Widen(suggested_name);
    path.resize(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_EXPLORER;
    return RunFileDialog("GetSaveFileNameW", dialog, path);
}

bool AskYesOrNo(HWND owner, std::string_view question, std::string_view title, std::string_view yes,
                std::string_view no) {
    using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    // Ids of their own, so that no other way of ending the dialog (IDOK, IDCANCEL)
    // passes for `yes`.
    constexpr int kYes = 100;
    constexpr int kNo = 101;
    const auto task_dialog = SystemFunction<TaskDialogIndirectFunction>(L"comctl32.dll", "TaskDialogIndirect");
    const std::wstring wide_question = Widen(question);
    const std::wstring wide_title = Widen(title);
    const std::wstring wide_yes = Widen(yes);
    const std::wstring wide_no = Widen(no);
    const std::array<TASKDIALOG_BUTTON, 2> buttons = {{{kYes, wide_yes.c_str()}, {kNo, wide_no.c_str()}}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW | TDF_USE_HICON_MAIN;
    config.pszWindowTitle = wide_title.c_str();
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
    config.pszContent = wide_question.c_str();
    config.pButtons = buttons.data();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.nDefaultButton = kNo;
    int pressed = 0;
    const HRESULT result = task_dialog(&config, &pressed, nullptr, nullptr);
    if (FAILED(result)) throw WindowsError("TaskDialogIndirect", static_cast<DWORD>(result));
    return pressed == kYes;
}

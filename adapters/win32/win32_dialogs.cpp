// The system's file dialogs (comdlg32), loaded the first time one opens.
#include "adapters/win32/win32_dialogs.h"

#include <commdlg.h>

#include <stdexcept>

#include "adapters/win32/system_library.h"

std::optional<std::wstring> AskForFileToOpen(HWND owner) {
    using GetOpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
    using ExtendedError = DWORD(WINAPI*)();
    // comdlg32 only once the user first opens a file.
    const auto open = SystemFunction<GetOpenFileName>(L"comdlg32.dll", "GetOpenFileNameW");
    static constexpr wchar_t kFilter[] = L"文本或 CSV 文件\0*.txt;*.csv\0所有文件\0*.*\0";
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = L"打开历史开奖";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!open(&dialog)) {
        if (SystemFunction<ExtendedError>(L"comdlg32.dll", "CommDlgExtendedError")() != 0) {
            throw std::runtime_error("无法打开文件对话框");
        }
        return std::nullopt;  // cancelled
    }
    path.resize(path.find(L'\0'));
    return path;
}

// Every glyph drawn: in the main, bet and back-test windows, filled as a user fills
// them, each text of each control has a glyph for every character in the font the
// control draws with, as has every character the windows' words may hold; and the
// bet window's pixels are kept as a screenshot.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_ui.h"
#include "tests/adapters/win32/win32_driver.h"
#include "tests/adapters/win32/win32_pixels.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/drawn_characters.h"
#include "window/form_layout.h"

namespace {

using namespace win32_driver;

// The characters of `text` that `control`'s font has no glyph for, and the face
// that font is drawn in.
struct Missing {
    std::wstring characters;
    std::string face;
};
Missing MissingGlyphs(HWND control, std::wstring_view text) {
    Missing missing;
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::vector<WORD> glyphs(text.size());
    if (!text.empty() && GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        missing.characters = text;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Line ends and tabs are not drawn as glyphs.
        if (glyphs[i] == 0xFFFF && text[i] >= L' ') missing.characters += text[i];
    }
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    missing.face = Narrow(face);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return missing;
}

std::string CodePoints(std::wstring_view characters) {
    std::string points;
    for (const wchar_t character : characters) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(character));
        points += hex;
    }
    return points;
}

// Every text `control` shows: its own, a list box's lines, a table's header and the
// cells of its rows.
std::vector<std::wstring> TextsOf(HWND control) {
    std::vector<std::wstring> texts{TextOf(control)};
    const std::wstring window_class = ClassOf(control);
    if (window_class == L"ListBox") {
        for (std::size_t i = 0; i < ItemCount(control); ++i) texts.push_back(ItemText(control, i));
    } else if (window_class == WC_LISTVIEWW) {
        const auto header = reinterpret_cast<HWND>(SendMessageW(control, LVM_GETHEADER, 0, 0));
        const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int column = 0; column < columns; ++column) {
            std::wstring name(128, L'\0');
            HDITEMW item{};
            item.mask = HDI_TEXT;
            item.pszText = name.data();
            item.cchTextMax = static_cast<int>(name.size());
            SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
            texts.emplace_back(name.c_str());
        }
        for (std::size_t row = 0; row < RowCount(control); ++row) texts.push_back(RowText(control, row));
    }
    return texts;
}

// Expects a glyph for every character of every text of `layout`'s window `window`,
// and for every character of the windows' words.
void ExpectEveryGlyph(HWND window, const WindowLayout& layout) {
    const std::wstring drawn = Widen(kDrawnCharacters);
    for (const ControlLayout& row : layout.controls) {
        if (row.kind == ControlKind::MenuItem) continue;  // drawn by the system's menus
        const HWND control = GetDlgItem(window, Win32Ui::ChildId(row.id));
        ASSERT_NE(control, nullptr) << row.name;
        // One failure a control, with the first text that lacks a glyph.
        std::wstring lacking;
        std::string example;
        std::string face;
        for (const std::wstring& text : TextsOf(control)) {
            const Missing missing = MissingGlyphs(control, text);
            for (const wchar_t character : missing.characters) {
                if (lacking.find(character) == std::wstring::npos) lacking += character;
            }
            if (example.empty() && !missing.characters.empty()) example = Narrow(text);
            face = missing.face;
        }
        EXPECT_TRUE(lacking.empty()) << layout.name << "." << row.name << " shows \"" << example << "\" (and more) in "
                                     << face << ", with no glyph for" << CodePoints(lacking);
        const Missing missing = MissingGlyphs(control, drawn);
        EXPECT_TRUE(missing.characters.empty()) << layout.name << "." << row.name << "'s font " << missing.face
                                                << " has no glyph for" << CodePoints(missing.characters);
    }
}

TEST(Win32Glyphs, EveryTextOfTheMainBetAndBackTestWindowsHasItsGlyphs) {
    ForgetKeptFiles();
    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[Control::Text1]; }));
    // Draw 1, 2, 3 and its line, as the bet window's screenshot shows them.
    Type(L"123");
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[Control::Command5]; }));
    Press(VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return TextOf(window[Control::Text6]) == L"36-874-01259"; }));
    ExpectEveryGlyph(window.Hwnd(), kFormDz);

    PressWithControl('B');
    ASSERT_TRUE(WaitFor([&] {
        return window.Bets() != nullptr && IsWindowVisible(window.Bets()) && GetForegroundWindow() == window.Bets() &&
               ItemCount(window[BetControl::StraightList]) == 820;
    }));
    ExpectEveryGlyph(window.Bets(), kFormBets);
    const Pixels pixels = SettledPixels(window.Bets());
    CreateDirectoryW(Widen(DUANZU_SCREENSHOTS).c_str(), nullptr);
    EXPECT_TRUE(WritePng(pixels, Widen(DUANZU_SCREENSHOTS) + L"\\win32-bets.png"));
    PostMessageW(window.Bets(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));

    // A history with a line that is no draw: a note, the list of skipped lines and
    // the table all filled.
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    ASSERT_TRUE(WaitFor([&] { return window.Backtest() != nullptr && GetForegroundWindow() == window.Backtest(); }));
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[BacktestControl::HistoryBox]; }));
    CopyToClipboard(window.Hwnd(), L"期号 开奖号码\r\n1 2 3\r\n4 5 6\r\n0 0 0\r\n9 9 8\r\n");
    PressWithControl('V');
    Click(window[BacktestControl::RunButton]);
    ASSERT_TRUE(WaitFor([&] { return RowCount(window[BacktestControl::RowsTable]) == 3; }));
    ExpectEveryGlyph(window.Backtest(), kFormBacktest);
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
    ForgetKeptFiles();
}

}  // namespace

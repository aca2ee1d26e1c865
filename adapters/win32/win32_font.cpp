// Choosing the windows' face by the glyphs it has, and making the font at a DPI.
#include "adapters/win32/win32_font.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"
#include "window/drawn_characters.h"

namespace {

// Faces made for Simplified Chinese on screen, in the order they are preferred
// among those the system has (Windows, then the free ones of Linux, under Wine):
// a Traditional Chinese, Japanese or Korean face may cover the characters too,
// with glyphs of another shape. WenQuanYi Micro Hei before Noto Sans CJK: under
// Wine the program with it starts in 1.1 MiB less memory.
constexpr std::array<std::wstring_view, 10> kPreferredFaces = {
    L"Microsoft YaHei UI",
    L"Microsoft YaHei",
    L"微软雅黑",
    L"SimSun",
    L"宋体",
    L"WenQuanYi Micro Hei",
    L"Noto Sans CJK SC",
    L"Source Han Sans SC",
    L"WenQuanYi Zen Hei",
    L"Noto Sans SC",
};

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        ThrowLastError("SystemParametersInfoForDpi");
    }
    return metrics.lfMessageFont;
}

// How many of `characters` the face that `font` maps to has no glyph for; as many
// as there are when `font` names a face that the system has not (the font mapper
// gives another instead).
std::size_t MissingGlyphs(HDC dc, const LOGFONTW& font, const std::wstring& characters, bool named) {
    const HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) return characters.size();
    const HGDIOBJ old = SelectObject(dc, made);
    std::array<wchar_t, LF_FACESIZE> face{};
    GetTextFaceW(dc, LF_FACESIZE, face.data());
    std::vector<WORD> glyphs(characters.size());
    const DWORD converted = named && std::wstring_view(face.data()) != font.lfFaceName
                                ? GDI_ERROR
                                : GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()),
                                                   glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(made);
    if (converted == GDI_ERROR) return characters.size();
    return static_cast<std::size_t>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
}

// Whether the system has the face `font` names, in any character set; asked of
// the list, so that no face is made and no font file read for a name it has not.
bool HasFace(HDC dc, LOGFONTW font) {
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = 0;  // as the list asks
    bool found = false;
    EnumFontFamiliesExW(
        dc, &font,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The faces of the system with the Chinese character set; vertical faces ("@...")
// left out.
std::vector<std::wstring> ChineseFaces(HDC dc) {
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    std::vector<std::wstring> faces;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            auto& names = *reinterpret_cast<std::vector<std::wstring>*>(found);
            const std::wstring name = font->lfFaceName;
            if (!name.empty() && name.front() != L'@' && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// The face and character set of the windows' font, as CreateWindowFont chooses them.
LOGFONTW ChooseFace(const LOGFONTW& message) {
    const std::wstring characters = Widen(kDrawnCharacters);
    const HDC dc = GetDC(nullptr);
    LOGFONTW best = message;
    std::size_t fewest = MissingGlyphs(dc, message, characters, false);
    const auto consider = [&](const LOGFONTW& candidate, bool named) {
        if (fewest == 0) return;
        const std::size_t missing = MissingGlyphs(dc, candidate, characters, named);
        if (missing < fewest) {
            fewest = missing;
            best = candidate;
        }
    };
    const auto named = [&](std::wstring_view face) {
        LOGFONTW font = message;
        font.lfCharSet = GB2312_CHARSET;
        const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
        std::copy_n(face.begin(), length, font.lfFaceName);
        font.lfFaceName[length] = L'\0';
        return font;
    };
    for (const std::wstring_view face : kPreferredFaces) {
        if (fewest == 0) break;
        const LOGFONTW font = named(face);
        if (HasFace(dc, font)) consider(font, true);
    }
    LOGFONTW chinese = message;
    chinese.lfCharSet = GB2312_CHARSET;
    consider(chinese, false);
    // The system's whole list only when none of those will do: under Wine the
    // enumeration alone takes some 100 ms, the look at one face about 1 ms.
    if (fewest > 0) {
        for (const std::wstring& face : ChineseFaces(dc)) consider(named(face), true);
    }
    ReleaseDC(nullptr, dc);
    return best;
}

// The face and character set of every window, chosen once a process from the message
// font `message`.
const LOGFONTW& ChosenFace(const LOGFONTW& message) {
    static const LOGFONTW chosen = ChooseFace(message);
    return chosen;
}

}  // namespace

HFONT CreateWindowFont(UINT dpi) {
    LOGFONTW font = MessageFont(dpi);
    const LOGFONTW& chosen = ChosenFace(font);
    std::copy(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), std::begin(font.lfFaceName));
    font.lfCharSet = chosen.lfCharSet;
    const HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) ThrowLastError("CreateFontIndirectW");
    return made;
}

HFONT CreateFontOfPixels(int pixels) {
    LOGFONTW font = ChosenFace(MessageFont(USER_DEFAULT_SCREEN_DPI));
    font.lfHeight = -std::max(pixels, 1);
    font.lfWidth = 0;
    const HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) ThrowLastError("CreateFontIndirectW");
    return made;
}

// The windows' font: the platform's user-interface font, in a face that has a glyph
// for every character the windows draw.
#pragma once

#include <windows.h>

// The message font (SPI_GETNONCLIENTMETRICS) at `dpi`, in the first face whose own
// glyphs cover kDrawnCharacters (GetGlyphIndicesW with
// GGI_MARK_NONEXISTING_GLYPHS: a static text or a list draws with no font linking,
// so a glyph the face lacks is drawn as a box): the message font itself; then the
// Simplified Chinese user-interface faces that the system has; then the message
// font asked for with GB2312_CHARSET, for which the font mapper picks a Chinese
// face; then the system's other Chinese faces (EnumFontFamiliesExW with
// GB2312_CHARSET). When none covers them all, the face that lacks the fewest. The
// face is chosen once a process; each DPI gets its own size. Throws WindowsError.
HFONT CreateWindowFont(UINT dpi);

// The windows' face at a character height of `pixels` (the em, as a chart's text
// size gives it), for drawing. Throws WindowsError.
HFONT CreateFontOfPixels(int pixels);

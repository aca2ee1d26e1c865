// The first window of the page written as HTML and CSS at build time, from its
// control table, exactly as the page's scripts (ui.js) build it: the page shows it
// before any script runs, and the module takes its elements over once it starts.
#pragma once

#include <string>
#include <string_view>

#include "window/layout.h"

// The window's frame, caption bar, client area, controls and menu entries as one
// line of HTML without blanks between the elements, visible, with the first control
// of the focus cycle marked `autofocus`. Its places are in WindowPlaces. Throws
// std::invalid_argument for a window the page cannot show before its scripts run:
// one that an owner owns, or one with a list, table, chart or text area.
std::string WindowMarkup(const WindowLayout& layout);

// The places of the window's client area and of each control, one CSS rule each
// ("#Form_Dz #Text1 { left: 64px; ... }"): the page's policy allows no style
// attribute in the markup.
std::string WindowPlaces(const WindowLayout& layout);

// A menu caption's text as shown: each "&" that marks the access key dropped, "&&"
// kept as one "&".
std::string MenuEntryText(std::string_view caption);

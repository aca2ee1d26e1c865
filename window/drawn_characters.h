// Every character that the windows draw in their own words: the captions of their
// tables, the sentences of their wording, and the digits, Latin letters and
// punctuation of the numbers and texts they show. An adapter that chooses the
// windows' font chooses one with a glyph for each of these.
#pragma once

#include <string_view>

// Printable ASCII, U+0020 to U+007E, then every other character of window/'s
// wording in code point order, each once: a new sentence with a character not yet
// here adds it in its place (drawn_characters_test.cpp says which).
// clang-format off
inline constexpr std::string_view kDrawnCharacters =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    "“”…、。一三上下不与两个中为么之也了二于什从以们件任会似位低何余作保像元先入六"
    "共其内再写况出分列则删别到制前剪副功加动占历原参取受变口另只可史号合同后吗否含启"
    "和回围在坏增处复外多大太奖如子字存它完实对导小少尾已并序应开式忘态恢情意成或所打"
    "找把投拖持按损换排接控提摘改数整文断新无旧早时明是更替最有望期未末本机条来板果样"
    "格框检次正此步段每没法注测消清点焦然照版率现用由电留的直知示种移程空窗立符第算粘"
    "系线组经结统续缺而能自至节范行补表被要记识误说请读贴超足载较输过近还这连选逗都里"
    "重金钮错长间除随隔需顺额验高！（），：；？";
// clang-format on

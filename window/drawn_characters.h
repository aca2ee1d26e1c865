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
    "“”…、。一三上下不与两个中串为么之也了二于什从以们件任会似位低何余作保值像元先"
    "入全六共其内再写况出分列则删别到制前剪副功加动单占历原去参又取受变口另只可史号各"
    "合同名后吗否含启和回围在坏增处复外多大太头奖如子字存它完实容对导小少尾已并序应开"
    "式忘态恢情意成或所打找把投报拖持按损换掉排接控提摘改数整文断新方无旧早时明是更替"
    "最有望期未末本机杀条来板果栏样格框案检次止正此步段每比没法注测消清点焦然照版独率"
    "现用由电留的直知码示种移程空窗立符第算粘系线组经结统续缺翻而能自至致节范行补表被"
    "要记论识误说请读豹贴起超足载较输达过近还这进连选逗部都里重金钮错长间限除随隔需面"
    "页顺额验高！（），：；？";
// clang-format on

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
    "“”…、。一三上下不与两个中串为久么之也了二于互些什仍从以们件任会似位低何余作保"
    "值像元先入全六共其内再写况出分列则删别到制前剪副功加动势十单占历原去参又及取受变"
    "口另只可史右号各合同名后向吗否含启和回围图圆在坏增处复外多大太头奖好如子字存它完"
    "实容对导小少就尾左已并序应底度开式当录心忘态恢情意成或所打找把投报拖拿持按损换掉"
    "排接控提摘改数整文断新方无旧早时明是显更替最有望期未末本机杀条来板果查标栏样格框"
    "案检次止正此步段每比没法注测消清满漏点焦然照片版独率现用由电留百的直相看知码示种"
    "移程空窗立符第等算粘系线组经结统续缺置翻而胆能自至致色节范落行补表被要计记论识该"
    "误说请读豹贴走起超足跨载较输达过近还这进连选逐逗遗部都里重金钮错键长间限除随隔需"
    "面页顺额验高！（），：；？";
// clang-format on

// kDrawnCharacters holds every character of the windows' own words: each character
// of a string literal in window/'s sources, read from the sources themselves, so a
// sentence added with a new character fails here until the list has it.
#include "window/drawn_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8.h"

namespace {

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    while (!text.empty()) {
        points.push_back(utf8::FirstCodePoint(text));
        text.remove_prefix(utf8::FirstCharLength(text));
    }
    return points;
}

// The contents of the string literals of a C++ source, escapes kept as written:
// plain and raw literals, not comments or character literals.
std::vector<std::string> StringLiterals(std::string_view source) {
    std::vector<std::string> literals;
    std::size_t i = 0;
    const auto skip_past = [&](std::string_view end) {
        const std::size_t found = source.find(end, i);
        i = found == std::string_view::npos ? source.size() : found + end.size();
    };
    while (i < source.size()) {
        const char here = source[i];
        const bool word_before =
            i > 0 && (std::isalnum(static_cast<unsigned char>(source[i - 1])) != 0 || source[i - 1] == '_');
        if (source.substr(i, 2) == "//") {
            skip_past("\n");
        } else if (source.substr(i, 2) == "/*") {
            skip_past("*/");
        } else if (here == 'R' && source.substr(i, 2) == "R\"" && !word_before) {
            const std::size_t open = source.find('(', i);
            const std::string end = ")" + std::string(source.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t close = source.find(end, open);
            literals.emplace_back(source.substr(open + 1, close - open - 1));
            i = close + end.size();
        } else if (here == '"' || here == '\'') {
            std::string literal;
            for (++i; i < source.size() && source[i] != here; ++i) {
                if (source[i] == '\\') literal += source[i++];
                literal += source[i];
            }
            ++i;
            if (here == '"') literals.push_back(literal);
        } else {
            ++i;
        }
    }
    return literals;
}

TEST(DrawnCharacters, AreAsciiThenTheOthersInOrderEachOnce) {
    const std::vector<char32_t> points = CodePoints(kDrawnCharacters);
    ASSERT_GE(points.size(), 95U);
    for (char32_t ascii = 0x20; ascii <= 0x7E; ++ascii) EXPECT_EQ(points.at(ascii - 0x20), ascii);
    EXPECT_TRUE(std::adjacent_find(points.begin() + 95, points.end(), [](char32_t a, char32_t b) { return a >= b; }) ==
                points.end());
    EXPECT_GT(points.at(95), char32_t{0x7E});
}

TEST(DrawnCharacters, HoldEveryCharacterOfTheWindowsWords) {
    const std::vector<char32_t> points = CodePoints(kDrawnCharacters);
    const std::set<char32_t> drawn(points.begin(), points.end());
    int sources = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DUANZU_SOURCE_DIR) / "window")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        ++sources;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const std::string& literal : StringLiterals(source)) {
            for (const char32_t point : CodePoints(literal)) {
                // A control character is drawn as nothing.
                EXPECT_TRUE(point < 0x20 || drawn.count(point) == 1)
                    << entry.path().filename().string() << ": \"" << literal << "\" has U+" << std::hex
                    << std::uppercase << static_cast<unsigned long>(point) << ", which kDrawnCharacters lacks";
            }
        }
    }
    EXPECT_GT(sources, 20) << "window/'s sources not found under " << DUANZU_SOURCE_DIR;
}

// The literal reader itself: comments and character literals are no words.
TEST(DrawnCharacters, StringLiteralsAreReadAsTheCompilerReadsThem) {
    EXPECT_EQ(StringLiterals("// \"注释\"\nf(\"一\", '\"', \"a\\\"b\"); /* \"二\" */ R\"x(三\")x\";"),
              (std::vector<std::string>{"一", "a\\\"b", "三\""}));
}

}  // namespace

// The words of a plan: the sentence of every fault, naming its line; the lines of
// each kind, the return sentence and each condition's figures of hand-worked plans;
// the notice of a cut that is not whole, and the plan without conditions.
#include "window/plan_words.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

struct FaultRow {
    const char* name;
    std::string text;
    std::string sentence;
};

const FaultRow kFaultRows[] = {
    {"an unknown keyword", "和值 10\n奇数 2",
     "第 2 行：“奇数 2”不是条件：每行写一个条件，以条件名开头（如“和值 10-18”“杀 47”），或写一条断组线或三个开奖号。"},
    {"a keyword without values", "\n\n和值", "第 3 行：和值后面没有写值，应写 0 到 27 的整数或范围（如 9-18）。"},
    {"a letter in a number", "跨度 1x", "第 1 行：“1x”不是跨度的值，应写 0 到 9 的整数或范围（如 3-6）。"},
    {"a sum past 27", "和值 10-28", "第 1 行：和值“10-28”超出范围，应写 0 到 27 的整数或范围（如 9-18）。"},
    {"a pair not adding up to 3", "奇偶比 2:2",
     "第 1 行：奇偶“2:2”加起来不是 3：三个数字共 3 个，应写两个个数之比，两数加起来是 3（如 2:1）。"},
    {"a triple not adding up to 3", "012路 1:1:2",
     "第 1 行：012路“1:1:2”加起来不是 3：三个数字共 3 个，应写三个个数之比，三数加起来是 3（如 1:1:1）。"},
    {"a letter among digits", "杀码 4a",
     "第 1 行：“4a”不是杀的值，应写 0 到 9 的数字，连写的数字各算一个（如 47 或 4,7）。"},
    {"an unknown shape", "形态 对子", "第 1 行：“对子”不是形态的值，应写豹子、组三或组六。"},
    {"a letter in a line", "断组 36-87a-0",
     "第 1 行：“36-87a-0”不是断组的值，应写断组线（如 36-874-01259）、三个开奖号（如 1 2 3）或“上期”。"},
    {"a line of two groups", "36-874",
     "第 1 行：断组线“36-874”有 2 组，断组线要用两个“-”分成三组（如 36-874-01259）。"},
    {"a digit twice", "36-873-01259", "第 1 行：数字 3 在断组线里出现了不止一次，每个数字最多出现一次。"},
    {"a draw of two digits", "断组 1 2", "第 1 行：“1 2”里有 2 个数字，开奖号要三个数字（如 1 2 3）。"},
    {"a second tolerance", "和值 1\n和值 2\n容错 1\n容错 1",
     "第 4 行：又写了一次容错，第 3 行已经写过，容错只能写一次。"},
    {"a tolerance too large", "和值 1\n容错 1",
     "第 2 行：容错 1 不小于条件的个数 1，这样所有号码都会保留：容错要小于条件的个数。"},
    {"a tolerance that is no number", "和值 1\n容错 一",
     "第 2 行：“一”不是容错的值，应写一个小于条件个数的整数（如 1）。"},
    {"a long line quoted in part", "这一行写得很长很长很长很长很长很长很长很长很长很长",
     "第 1 行：“这一行写得很长很长很长很长很长很长很长很长很长很…”不是条件：每行写一个条件，以条件名开头（如“和值 "
     "10-18”"
     "“杀 47”），或写一条断组线或三个开奖号。"},
};

TEST(PlanFaultText, NamesTheLineAndWhatIsWrong) {
    for (const FaultRow& row : kFaultRows) {
        SCOPED_TRACE(row.name);
        const auto read = plan::Read(row.text);
        ASSERT_TRUE(std::holds_alternative<plan::Fault>(read));
        EXPECT_EQ(PlanFaultText(std::get<plan::Fault>(read)), row.sentence);
    }
}

TEST(PlanFaultText, SaysThatTheLastDrawIsMissing) {
    const auto sifted = plan::Sift(std::get<plan::Plan>(plan::Read("和值 1\n断组 上期")), nullptr);
    ASSERT_TRUE(std::holds_alternative<plan::Fault>(sifted));
    EXPECT_EQ(PlanFaultText(std::get<plan::Fault>(sifted)), "第 2 行：“断组 上期”要用上一期的开奖号，现在还没有。");

    plan::Fault many;
    many.line = 201;
    many.kind = plan::FaultKind::TooManyConditions;
    many.high = 200;
    EXPECT_EQ(PlanFaultText(many), "第 201 行：条件太多，一个方案最多 200 个条件。");
}

// A plan read, sifted with `last` and tallied, kept together for the words.
struct Worked {
    plan::Plan plan;
    plan::Sieve sieve;
    plan::Figures figures;
};

Worked WorkedOf(std::string_view text, const Bets::Reading* last = nullptr) {
    Worked worked;
    worked.plan = std::get<plan::Plan>(plan::Read(text));
    worked.sieve = std::get<plan::Sieve>(plan::Sift(worked.plan, last));
    worked.figures = plan::Tally(worked.sieve);
    return worked;
}

constexpr const char* kReturn =
    "每注 2 元的期望回报：直选 52.0%，组三 51.9%，组六 51.9%。无论加什么条件，期望回报都不变。";

TEST(PlanStatusText, CountsCostChanceAndTheReturnOnce) {
    // 658 numbers kept (see the engine's tests); the cut line 36-874-01259 alone
    // gives 90 组三 and 90 组六, won by 3 and 6 draws each.
    const Worked two = WorkedOf("36-874-01259\n019-456-2378");
    EXPECT_EQ(KindText(Bets::Kind::Straight, two.figures.kinds[0]), "直选 658 注 1316 元，随机开奖中直选的机会 65.8%");

    const Worked one = WorkedOf("断组 36-874-01259");
    EXPECT_EQ(PlanStatusText(one.sieve, one.figures), std::string("直选 820 注 1640 元，随机开奖中直选的机会 82.0%\n"
                                                                  "组三 90 注 180 元，随机开奖中组三的机会 27.0%\n"
                                                                  "组六 90 注 180 元，随机开奖中组六的机会 54.0%\n") +
                                                          kReturn);
}

TEST(PlanStatusText, SaysThatAPlanWithoutConditionsKeepsEverything) {
    // 10·9 sets {a, a, b}, C(10, 3) = 120 sets of different digits.
    const Worked empty = WorkedOf("# 还没有条件\n");
    EXPECT_EQ(PlanStatusText(empty.sieve, empty.figures),
              std::string("没有条件：1000 个号码全部保留。\n"
                          "直选 1000 注 2000 元，随机开奖中直选的机会 100.0%\n"
                          "组三 90 注 180 元，随机开奖中组三的机会 27.0%\n"
                          "组六 120 注 240 元，随机开奖中组六的机会 72.0%\n") +
                  kReturn);
    EXPECT_TRUE(ConditionTexts(empty.plan, empty.sieve, empty.figures).empty());
}

TEST(PlanStatusText, TellsOfADrawWhoseCutIsNotWhole) {
    // The draw 2 2 2: its third digit finds no candidate; 36-72-014589 keeps
    // 1000 - 6·2·2·6 = 856.
    const Bets::Reading last = std::get<Bets::Reading>(Bets::Read("2 2 2"));
    const Worked worked = WorkedOf("\n断组 上期", &last);
    const std::string status = PlanStatusText(worked.sieve, worked.figures);
    EXPECT_EQ(status.substr(0, status.find('\n')),
              "第 2 行：无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。");
    EXPECT_EQ(ConditionTexts(worked.plan, worked.sieve, worked.figures),
              std::vector<std::string>{"第 2 行 断组 上期（36-72-014589）：单独保留 856 个号码，去掉它多保留 144 个"});
}

TEST(ConditionTexts, GiveWhatEachConditionKeepsAndCosts) {
    // Alone: 615 sums of 10..18 (the engine's tests), 9³ without a 4, 820 for
    // the draw 1 2 3's line 36-874-01259. The costs: the numbers failing that
    // condition alone, as a plain count gives them.
    const Worked worked = WorkedOf("和值：10～18\n杀码 4\n\n断组 123");
    const std::vector<std::string> texts = ConditionTexts(worked.plan, worked.sieve, worked.figures);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find("：")), "第 1 行 和值 10-18");
    EXPECT_EQ(texts[1].substr(0, texts[1].find("，")), "第 2 行 杀 4：单独保留 729 个号码");
    EXPECT_EQ(texts[2].substr(0, texts[2].find("，")), "第 4 行 断组 1 2 3（36-874-01259）：单独保留 820 个号码");

    // Each alone keeps 100; without one place the other two keep 190 of which 28 are
    // kept with it (see the engine's tests).
    const Worked places = WorkedOf("百位 0\n十位 0\n个位 0\n容错 1");
    EXPECT_EQ(ConditionTexts(places.plan, places.sieve, places.figures),
              (std::vector<std::string>{"第 1 行 百位 0：单独保留 100 个号码，去掉它多保留 162 个",
                                        "第 2 行 十位 0：单独保留 100 个号码，去掉它多保留 162 个",
                                        "第 3 行 个位 0：单独保留 100 个号码，去掉它多保留 162 个"}));
}

}  // namespace

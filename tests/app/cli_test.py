#!/usr/bin/env python3
"""Runs the command-line program as a user runs it, one row of the table at a time,
and checks standard output and standard error byte for byte and the exit status.
The same table checks duanzu-cli on Linux and duanzu-cli.exe under Wine. The
programs run in a folder of their own that holds the history files of the table.

Usage: cli_test.py VERSION COMMAND...
  VERSION  the version the program must report
  COMMAND  how to start it: the program, or an emulator and its arguments before it
           (paths to existing files or folders may be relative)
"""
import json
import os
import subprocess
import sys
import tempfile
from fractions import Fraction
from math import comb
from typing import NamedTuple, Optional

EXAMPLE = "36-874-01259"  # the line of draw 1, 2, 3
SHORT = "36-72-014589"  # the line of draw 2, 2, 2, its third digit without candidate
EMPTY_DRAW_GROUP = "36--01245789"
NO_GROUP = "无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。\n"
ASK = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。"
USAGE = ("用法：duanzu-cli line 开奖号 开奖号 开奖号 | 开奖号\n"
         "      duanzu-cli bets [--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线\n"
         "      duanzu-cli plan [--json] [--draw 开奖号] 方案文件 | -\n"
         "      duanzu-cli backtest [--json] [--newest-first] [--plan 方案文件] [--svg 图.svg] [--trend 图.svg] "
         "文件 | - | --kept\n"
         "      duanzu-cli history add [--newest-first] 文件 | -\n"
         "      duanzu-cli history show [--json]\n"
         "      duanzu-cli history export\n"
         "      duanzu-cli history forget\n"
         "      duanzu-cli history restore\n"
         "说明：duanzu-cli --help\n")


def touches(groups, number):
    """The rule: each of the three groups holds one of the number's digits."""
    return all(any(digit in group for digit in number) for group in groups)


def bet_lists(line):
    """直选, 组三 and 组六 of a line, straight from the rule, each ascending."""
    groups = line.split("-")
    straight = [f"{n:03d}" for n in range(1000) if not touches(groups, f"{n:03d}")]
    sets = sorted({"".join(sorted(number)) for number in straight if len(set(number)) > 1})
    return straight, [s for s in sets if len(set(s)) == 2], [s for s in sets if len(set(s)) == 3]


# The counts and chances worked by hand: 直选 1000 - 6·|G1|·|G2|·|G3|, 组六
# 120 - |G1|·|G2|·|G3|, 组三 90.
WORKED = {
    EXAMPLE: ("第一组 36，第二组 874，第三组 01259",
              "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元",
              "随机开奖断组成立的机会 82.0%", (820, 90, 90), 0.82),
    SHORT: ("第一组 36，第二组 72，第三组 014589",
            "直选 856 注 1712 元，组三 90 注 180 元，组六 96 注 192 元，组选共 186 注 372 元",
            "随机开奖断组成立的机会 85.6%", (856, 90, 96), 0.856),
    EMPTY_DRAW_GROUP: ("第一组 36，第二组（空），第三组 01245789",
                       "直选 1000 注 2000 元，组三 90 注 180 元，组六 120 注 240 元，组选共 210 注 420 元",
                       "随机开奖断组成立的机会 100.0%", (1000, 90, 120), 1.0),
}


def rows_of(bets):
    """Ten bets a row, blanks between."""
    return "".join(" ".join(bets[i:i + 10]) + "\n" for i in range(0, len(bets), 10))


def bets_text(line):
    groups, counts, chance, sizes, _ = WORKED[line]
    lists = bet_lists(line)
    assert tuple(len(bets) for bets in lists) == sizes, f"the rule and the hand disagree on {line}"
    text = f"断组：{line}\n{groups}\n{counts}\n{chance}\n"
    for kind, bets in zip(("直选", "组三", "组六"), lists):
        text += f"\n{kind} {len(bets)} 注 {2 * len(bets)} 元：\n" + rows_of(bets)
    return text


def bets_json(line):
    straight, group3, group6 = bet_lists(line)
    value = {"line": line, "groups": line.split("-"), "straight": straight, "group3": group3, "group6": group6,
             "chance": WORKED[line][4]}
    return json_line(value)


# The back-test of the history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, worked by hand. The
# cuts: 1 2 3 gives 36-874-01259, and 4 5 6 touches 874, 01259 and 36: not kept;
# 4 5 6 gives 45-063-12789, and 0 0 0 lies in 063 alone: kept; 0 0 0 gives
# 09-145-23678, and 9 9 8 lies in 09 and 23678: kept. Each cut has 2, 3 and 5 digits,
# so the chance is 1 - 6·2·3·5/1000 = 82.0 %. Kept 2 of 3: 66.7 %. The number K that
# chance keeps of three rows at 0.82: P(K = 0..3) = 0.005832, 0.079704, 0.363096,
# 0.551368; P(K <= 1) is the first to reach 2.5 % and only P(K <= 3) reaches 97.5 %,
# so the 95 % range is 33.3 % to 100.0 %; fewer than 20 rows get no verdict.
# Runs: longest not kept 1, kept 2 at the end. The coming cut, of 9 9 8: 36-051-24789.
HISTORY = "1 2 3\n4 5 6\n0 0 0\n9 9 8\n"
NEWEST_FIRST = "9 9 8\r\n0 0 0\r\n4 5 6\r\n1 2 3\r\n"
# The same draws with periods, out of order, under a header, with a date after each,
# as a spreadsheet saves them (byte-order mark, Windows line ends).
PERIODS = ("\ufeff期号,开奖号码,日期\r\n2024003,0,0,0,2024-01-03\r\n2024001,1,2,3,2024-01-01\r\n"
           "2024002,4,5,6,2024-01-02\r\n2024004,9,9,8,2024-01-04\r\n")
TOO_FEW_ROWS = "期数太少（不到 20 期），不下结论。"
BACKTEST_SUMMARY = (f"随机开奖的期望成立率 82.0%，95% 范围 33.3% 至 100.0%；{TOO_FEW_ROWS}\n"
                    f"最近 30 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；{TOO_FEW_ROWS}\n"
                    f"最近 100 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；{TOO_FEW_ROWS}\n"
                    "最长连续不成立：1 期。\n"
                    "末尾：连续成立 2 期。\n"
                    "下期断组：36-051-24789\n"
                    "\n"
                    "期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会\n")
BACKTEST = ("回测 3 期：下期断组成立 2 期，成立率 66.7%。\n" + BACKTEST_SUMMARY +
            "\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%\n"
            "\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\n"
            "\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\n")
BACKTEST_PERIODS = ("回测 3 期：下期断组成立 2 期，成立率 66.7%。\n另有 1 行无法识别，没有参加回测。\n" +
                    BACKTEST_SUMMARY +
                    "2024003\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%\n"
                    "2024002\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\n"
                    "2024001\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\n")
HEADER_SKIPPED = "第 1 行无法识别：“期号,开奖号码,日期”\n"
BACKTEST_TYPED_ON_TOP = ("回测 3 期：下期断组成立 2 期，成立率 66.7%。\n"
                         "另有 1 行没有期号（别的行有期号，排不进去），没有参加回测。\n" +
                         BACKTEST_SUMMARY.replace("36-051-24789", "36-874-01259") +
                         "2024003\t0 0 0\t09-145-23678\t1 2 3\t成立\t82.0%\n"
                         "2024002\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\n"
                         "2024001\t9 9 8\t36-051-24789\t4 5 6\t不成立\t82.0%\n")
# 2 2 2 gives 36-72-014589 ("无法段组！"): 2, 2 and 6 digits, chance 1 - 72/1000 =
# 85.6 %; 1 2 3 touches 014589, 72 and 36: not kept. One row: P(K = 0) = 0.144 already
# reaches 2.5 %, so the range is 0.0 % to 100.0 %, and one row gives no verdict.
NO_GROUP_HISTORY = "2 2 2\n1 2 3\n"
BACKTEST_NO_GROUP = ("回测 1 期：下期断组成立 0 期，成立率 0.0%。\n"
                     f"随机开奖的期望成立率 85.6%，95% 范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                     f"最近 30 期（现有 1 期）成立 0 期，成立率 0.0%，随机范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                     f"最近 100 期（现有 1 期）成立 0 期，成立率 0.0%，随机范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                     "最长连续不成立：1 期。\n"
                     "末尾：连续不成立 1 期。\n"
                     "下期断组：36-874-01259\n"
                     "\n"
                     "期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会\n"
                     "\t2 2 2\t36-72-014589（无法段组！）\t1 2 3\t不成立\t85.6%\n")
TOO_FEW = "没有可以回测的开奖：至少需要两期。\n"
# A newest-first results page with a draw typed on top without its period: the
# periods order the draws (9 9 8, 4 5 6, 0 0 0, 1 2 3, oldest first) and the typed
# line takes no part, so the coming cut is that of 1 2 3, the newest draw. Rows: 9 9 8
# gives 36-051-24789 and 4 5 6 touches 0 5 1, 4 and 6: not kept; 4 5 6 gives
# 45-063-12789 and 0 0 0 lies in 063: kept; 0 0 0 gives 09-145-23678 and 1 2 3
# touches 1 in 145 and 2, 3 in 23678 only: kept.
TYPED_ON_TOP = "509\n2024004 123\n2024003 000\n2024002 456\n2024001 998\n"
NO_PERIOD_SKIPPED = "第 1 行没有期号（别的行有期号，排不进去）：“509”\n"
PAGER = "1 2 3 4 5 ... 56 下一页"
PAGER_SKIPPED = f"第 1 行的数字比一期开奖号多（像翻页栏或一串号码）：“{PAGER}”\n"
MAX_TEXT_BYTES = 16 << 20

# The files of the table, in the folder the program runs in.
FILES = {
    "history.txt": HISTORY.encode(),
    "开奖历史.txt": HISTORY.encode(),
    "newest-first.txt": NEWEST_FIRST.encode(),
    "periods.csv": PERIODS.encode(),
    "period-twice.txt": b"2024001 123\n2024002 456\n2024001 124\n",
    "typed-on-top.txt": TYPED_ON_TOP.encode(),
    "one-draw.txt": b"2024001 123\n",
}
TOO_LONG = "too-long.txt"  # MAX_TEXT_BYTES + 1 bytes, never read by the program


def json_line(value):
    """One JSON object on one line, UTF-8 as it is, no blanks between the tokens."""
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")) + "\n"


def against_chance(chances, kept):
    """The range, tails and verdict of `kept` rows of the given chances (in
    thousandths), summed exactly in rational numbers from the binomial rule: the count
    K that chance keeps is a sum of one trial per row."""
    distribution = [Fraction(1)]
    for permille in chances:
        p = Fraction(permille, 1000)
        shifted = [Fraction(0)] + [x * p for x in distribution]
        distribution = [x * (1 - p) for x in distribution] + [Fraction(0)]
        distribution = [a + b for a, b in zip(distribution, shifted)]
    rows = len(chances)

    def quantile(share):
        below = Fraction(0)
        for k, x in enumerate(distribution):
            below += x
            if below >= share:
                return k
        return rows

    p_low, p_high = sum(distribution[:kept + 1]), sum(distribution[kept:])
    low, high = quantile(Fraction(25, 1000)), quantile(Fraction(975, 1000))
    if rows < 20:
        verdict = "too_few"
    elif p_low < Fraction(25, 1000):
        verdict = "below"
    elif p_high < Fraction(25, 1000):
        verdict = "above"
    else:
        verdict = "within"
    return {"range": [round(low / rows, 6), round(high / rows, 6)], "p_low": float(f"{float(p_low):.5e}"),
            "p_high": float(f"{float(p_high):.5e}"), "verdict": verdict}


def backtest_json(periods, skipped, warnings, coming="36-051-24789"):
    rows = [("123", "36-874-01259", "456", False), ("456", "45-063-12789", "000", True),
            ("000", "09-145-23678", "998", True)]
    value = {
        "rows": [{"period": period, "draw": draw, "line": line, "next": next_draw, "kept": kept, "chance": 0.82}
                 for period, (draw, line, next_draw, kept) in zip(periods, rows)],
        "tested": 3, "kept": 2, "expected": 0.82, "longest_not_kept": 1, "skipped": skipped}
    value.update(against_chance([820] * 3, 2))
    value.update({"coming": coming, "warnings": warnings + [TOO_FEW_ROWS]})
    return json_line(value)


class Case(NamedTuple):
    name: str
    args: list
    status: int
    out: Optional[str]  # None: checked by the row's own test below
    err: str = ""
    stdin: bytes = b""


def cases(version):
    long_draw = "1" * 30000  # within Windows' 32767 characters of a command line
    return [
        # The line of a draw, as "段  组" works it out.
        Case("line of three draw digits", ["line", "1", "2", "3"], 0, EXAMPLE + "\n"),
        Case("line of one operand", ["line", "123"], 0, EXAMPLE + "\n"),
        Case("line of one operand with commas", ["line", "1,2,3"], 0, EXAMPLE + "\n"),
        Case("full-width draw digits", ["line", "１", "２", "３"], 0, EXAMPLE + "\n"),
        Case("full-width digits and commas in one operand", ["line", "１，２，３"], 0, EXAMPLE + "\n"),
        Case("无法段组！ on standard error, the line on standard output", ["line", "2", "2", "2"], 0, SHORT + "\n",
             NO_GROUP),
        Case("a negative draw digit is no option", ["line", "-1", "0", "0"], 0, "18-094-23567\n"),
        Case("a two-digit draw digit, as the window takes it", ["line", "12", "0", "0"], 0, "27-1394-0568\n"),
        Case("a box that is no integer", ["line", "1", "x", "3"], 1, "",
             "第二个开奖号“x”不是整数。请输入 -32768 到 32767 之间的整数。\n"),
        Case("an empty box", ["line", "", "2", "3"], 1, "",
             "第一个开奖号是空的。请输入 -32768 到 32767 之间的整数。\n"),
        Case("a sum out of range", ["line", "32767", "1", "0"], 1, "",
             "开奖号之和“1 + 32767”超出了 -32768 到 32767 的范围。\n"),
        Case("a draw of two digits", ["line", "12"], 1, "", f"“12”里有 2 个数字，开奖号要三个数字。{ASK}\n"),
        # The bet list.
        Case("bets of three draw digits", ["bets", "1", "2", "3"], 0, bets_text(EXAMPLE)),
        Case("bets of a line", ["bets", EXAMPLE], 0, bets_text(EXAMPLE)),
        Case("bets of a full-width line", ["bets", "３６－８７４－０１２５９"], 0, bets_text(EXAMPLE)),
        Case("bets of a draw without candidate", ["bets", "222"], 0, bets_text(SHORT), NO_GROUP),
        Case("bets of an empty draw group", ["bets", EMPTY_DRAW_GROUP], 0, bets_text(EMPTY_DRAW_GROUP)),
        Case("JSON, option first", ["--json", "bets", "1", "2", "3"], 0, bets_json(EXAMPLE)),
        Case("JSON, option after the command", ["bets", "--json", EXAMPLE], 0, bets_json(EXAMPLE)),
        Case("JSON, option last", ["bets", "1", "2", "3", "--json"], 0, bets_json(EXAMPLE)),
        Case("JSON, option between the digits", ["bets", "2", "--json", "2", "2"], 0, bets_json(SHORT), NO_GROUP),
        Case("JSON of an empty draw group", ["bets", EMPTY_DRAW_GROUP, "--json"], 0, bets_json(EMPTY_DRAW_GROUP)),
        Case("a two-digit candidate has no bets", ["bets", "12", "0", "0"], 1, "",
             "第二组“1394”有 4 个数字，开奖组每个开奖号只占一个数字，最多 3 个：这条断组线含有多位数，列不出投注。\n"),
        Case("a digit twice", ["bets", "--json", "36-874-012593"], 1, "",
             "数字 3 在断组线里出现了 2 次，0 到 9 每个数字只能出现一次。\n"),
        Case("a digit missing", ["bets", "36-874-0125"], 1, "", "断组线里缺少数字 9，0 到 9 每个数字都要出现一次。\n"),
        Case("letters", ["bets", "abc"], 1, "", f"开奖号里的“a”不是数字。{ASK}\n"),
        Case("an empty operand", ["bets", ""], 1, "", f"没有输入。{ASK}\n"),
        Case("a long paste, quoted short", ["bets", long_draw], 1, "",
             f"“{'1' * 24}…”里有 30000 个数字，开奖号要三个数字。{ASK}\n"),
        Case("operands after --", ["bets", "--", "--json"], 1, "", "断组线第三组里的“j”不是数字，断组线只能有数字和“-”。\n"),
        # The back-test of a history file or of standard input.
        Case("backtest of a file", ["backtest", "history.txt"], 0, BACKTEST),
        Case("backtest of standard input", ["backtest", "-"], 0, BACKTEST, stdin=HISTORY.encode()),
        Case("backtest of a file with a Chinese name", ["backtest", "开奖历史.txt"], 0, BACKTEST),
        Case("newest first, option last", ["backtest", "newest-first.txt", "--newest-first"], 0, BACKTEST),
        Case("newest first, option first", ["--newest-first", "backtest", "-"], 0, BACKTEST,
             stdin=NEWEST_FIRST.encode()),
        Case("periods order the draws; the header is skipped and told", ["backtest", "periods.csv"], 0,
             BACKTEST_PERIODS, HEADER_SKIPPED),
        Case("periods order the draws whatever the order option", ["backtest", "--newest-first", "periods.csv"], 0,
             BACKTEST_PERIODS, HEADER_SKIPPED),
        Case("a draw without candidate", ["backtest", "-"], 0, BACKTEST_NO_GROUP, stdin=NO_GROUP_HISTORY.encode()),
        Case("backtest JSON", ["backtest", "--json", "history.txt"], 0, backtest_json(["", "", ""], [], [])),
        Case("backtest JSON, option last, with periods and a skipped line", ["backtest", "periods.csv", "--json"], 0,
             backtest_json(["2024001", "2024002", "2024003"],
                           [{"line": 1, "text": "期号,开奖号码,日期", "reason": "not_a_draw"}],
                           ["另有 1 行无法识别，没有参加回测。"]),
             HEADER_SKIPPED),
        Case("backtest JSON of a draw without candidate", ["backtest", "-", "--json"], 0,
             json_line({"rows": [{"period": "", "draw": "222", "line": "36-72-014589", "next": "123", "kept": False,
                                  "chance": 0.856}],
                        "tested": 1, "kept": 0, "expected": 0.856, "longest_not_kept": 1, "skipped": [],
                        **against_chance([856], 0), "coming": "36-874-01259", "warnings": [TOO_FEW_ROWS]}),
             stdin=NO_GROUP_HISTORY.encode()),
        Case("backtest JSON: a line that is no UTF-8 shows U+FFFD", ["backtest", "--json", "-"], 0,
             json_line({"rows": [{"period": "", "draw": "123", "line": "36-874-01259", "next": "456", "kept": False,
                                  "chance": 0.82}],
                        "tested": 1, "kept": 0, "expected": 0.82, "longest_not_kept": 1,
                        "skipped": [{"line": 2, "text": "ab\ufffd\tc", "reason": "not_a_draw"}],
                        **against_chance([820], 0), "coming": "45-063-12789",
                        "warnings": ["另有 1 行无法识别，没有参加回测。", TOO_FEW_ROWS]}),
             "第 2 行无法识别：“ab\ufffd c”\n", stdin=b"1 2 3\nab\xff\tc\n4 5 6\n"),
        Case("a line without a period on top of periods takes no part", ["backtest", "typed-on-top.txt"], 0,
             BACKTEST_TYPED_ON_TOP, NO_PERIOD_SKIPPED),
        Case("backtest JSON: the line without a period, skipped with its reason",
             ["backtest", "--json", "typed-on-top.txt"], 0,
             json_line({"rows": [{"period": "2024001", "draw": "998", "line": "36-051-24789", "next": "456",
                                  "kept": False, "chance": 0.82},
                                 {"period": "2024002", "draw": "456", "line": "45-063-12789", "next": "000",
                                  "kept": True, "chance": 0.82},
                                 {"period": "2024003", "draw": "000", "line": "09-145-23678", "next": "123",
                                  "kept": True, "chance": 0.82}],
                        "tested": 3, "kept": 2, "expected": 0.82, "longest_not_kept": 1,
                        "skipped": [{"line": 1, "text": "509", "reason": "no_period"}],
                        **against_chance([820] * 3, 2), "coming": "36-874-01259",
                        "warnings": ["另有 1 行没有期号（别的行有期号，排不进去），没有参加回测。", TOO_FEW_ROWS]}),
             NO_PERIOD_SKIPPED),
        Case("backtest JSON: a pager line is no draw", ["backtest", "--json", "-"], 0,
             backtest_json(["", "", ""], [{"line": 1, "text": PAGER, "reason": "more_numbers"}],
                           ["另有 1 行的数字比一期开奖号多（像翻页栏或一串号码），没有参加回测。"]),
             PAGER_SKIPPED, stdin=(PAGER + "\n" + HISTORY).encode()),
        Case("a period twice with different digits", ["backtest", "period-twice.txt"], 1, "",
             "期号 2024001 出现了两次，开奖号不同：第 1 行是 1 2 3，第 3 行是 1 2 4。请改正其中一行。\n"),
        Case("one draw", ["backtest", "--json", "one-draw.txt"], 1, "", TOO_FEW),
        Case("nothing on standard input", ["backtest", "-"], 1, "", TOO_FEW),
        Case("only lines that are no draw", ["backtest", "-"], 1, "",
             "第 1 行无法识别：“期号 开奖号码”\n第 3 行无法识别：“12”\n" + TOO_FEW, stdin="期号 开奖号码\n\n12\n".encode()),
        Case("a missing file", ["backtest", "missing.txt"], 1, "", "无法读取文件“missing.txt”：没有这个文件。\n"),
        Case("a folder", ["backtest", "."], 1, "", "无法读取文件“.”：这是文件夹，不是文件。\n"),
        Case("a file over 16 MiB", ["backtest", TOO_LONG], 1, "",
             f"文字太长：这里有 {MAX_TEXT_BYTES + 1} 字节，最多 {MAX_TEXT_BYTES} 字节（16 MiB）。\n"),
        Case("standard input over 16 MiB", ["backtest", "-"], 1, "",
             f"文字太长：超过 {MAX_TEXT_BYTES} 字节（16 MiB）。\n", stdin=b"1 2 3\n" * (MAX_TEXT_BYTES // 6 + 1000)),
        # Usage errors: status 2, the problem and the usage on standard error.
        Case("no command", [], 2, "", "duanzu-cli：缺少命令。\n" + USAGE),
        Case("an unknown command", ["draw", "1", "2", "3"], 2, "", "duanzu-cli：没有命令“draw”。\n" + USAGE),
        Case("an unknown option", ["bets", "--csv", "123"], 2, "", "duanzu-cli：没有选项“--csv”。\n" + USAGE),
        Case("JSON is for bets only", ["line", "--json", "1", "2", "3"], 2, "",
             "duanzu-cli：line 没有 --json 选项。\n" + USAGE),
        Case("two operands", ["bets", "1", "2"], 2, "", "duanzu-cli：bets 要三个开奖号或一个参数，这里有 2 个。\n" + USAGE),
        Case("no operand", ["line"], 2, "", "duanzu-cli：line 要三个开奖号或一个参数，这里有 0 个。\n" + USAGE),
        Case("backtest without a file", ["backtest"], 2, "",
             "duanzu-cli：backtest 要一个文件名（- 表示标准输入）或 --kept，这里有 0 个。\n" + USAGE),
        Case("backtest of three files", ["backtest", "1", "2", "3"], 2, "",
             "duanzu-cli：backtest 要一个文件名（- 表示标准输入）或 --kept，这里有 3 个。\n" + USAGE),
        Case("newest first is for backtest only", ["bets", "--newest-first", "123"], 2, "",
             "duanzu-cli：bets 没有 --newest-first 选项。\n" + USAGE),
        # Help and version.
        Case("version", ["--version"], 0, f"duanzu-cli {version}\n"),
        Case("version after a command", ["bets", "1", "--version"], 0, f"duanzu-cli {version}\n"),
        Case("help", ["--help"], 0, None),
        Case("help, short, after a command", ["bets", "-h"], 0, None),
    ]


def check_help(out):
    """The help names the program, every command and every option; the table above
    has its exact usage lines."""
    failures = []
    for piece in ["duanzu-cli：", "duanzu-cli line ", "duanzu-cli bets [--json] ",
                  "duanzu-cli backtest [--json] [--newest-first] ", "--json", "--newest-first", "--help", "--version",
                  "退出状态"]:
        if piece not in out:
            failures.append(f"the help lacks {piece!r}")
    if not out.endswith("\n"):
        failures.append("the help does not end in a line end")
    return failures


def check_json(case, out):
    """What a JSON reader gets: the keys in order, and for a back-test counts that
    agree with the rows."""
    value = json.loads(out)
    if case.args[0] == "backtest" or "backtest" in case.args:
        keys = ["rows", "tested", "kept", "expected", "longest_not_kept", "skipped", "range", "p_low", "p_high",
                "verdict", "coming", "warnings"]
        if list(value) == keys and (value["tested"] != len(value["rows"]) or
                                    value["kept"] != sum(row["kept"] for row in value["rows"])):
            return [f"counts {value['tested']}, {value['kept']} disagree with the rows"]
    else:
        keys = ["line", "groups", "straight", "group3", "group6", "chance"]
    return [] if list(value) == keys else [f"JSON keys {list(value)}"]


OUTPUT_NOT_WRITTEN = "无法写出结果：写入标准输出失败（磁盘已满或管道已关闭？）。\n"


def check_full_output(command, env, folder):
    """Output to a full disk (/dev/full) fails with one sentence on standard error."""
    if not os.path.exists("/dev/full"):
        return []
    with open("/dev/full", "wb") as full:
        run = subprocess.run(command + ["bets", "123"], stdout=full, stderr=subprocess.PIPE, env=env, cwd=folder,
                             timeout=120)
    failures = []
    if run.returncode != 1:
        failures.append(f"output to a full disk: exit status {run.returncode}, expected 1")
    if run.stderr != OUTPUT_NOT_WRITTEN.encode():
        failures.append(f"output to a full disk: standard error {run.stderr[:300]!r}")
    return failures


def make_files(folder):
    for name, content in FILES.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(content)
    with open(os.path.join(folder, TOO_LONG), "wb") as file:
        file.truncate(MAX_TEXT_BYTES + 1)


def main():
    version = sys.argv[1]
    # The programs run in a folder of their own: paths to them are made absolute.
    command = [os.path.abspath(arg) if os.path.exists(arg) else arg for arg in sys.argv[2:]]
    # Wine reads the arguments and the file names in the locale's character set.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    failures = []
    table = cases(version)
    with tempfile.TemporaryDirectory() as folder:
        make_files(folder)
        for case in table:
            run = subprocess.run(command + case.args, input=case.stdin, capture_output=True, env=env, cwd=folder,
                                 timeout=120)
            where = f"{case.name} ({' '.join(arg[:40] for arg in case.args)})"
            if run.returncode != case.status:
                failures.append(f"{where}: exit status {run.returncode}, expected {case.status}")
            if case.out is None:
                failures += [f"{where}: {failure}" for failure in check_help(run.stdout.decode("utf-8", "replace"))]
            elif run.stdout != case.out.encode("utf-8"):
                failures.append(
                    f"{where}: standard output {run.stdout[:300]!r}, expected {case.out.encode()[:300]!r}")
            if run.stderr != case.err.encode("utf-8"):
                failures.append(
                    f"{where}: standard error {run.stderr[:300]!r}, expected {case.err.encode()[:300]!r}")
            if "--json" in case.args and case.status == 0 and run.returncode == 0:
                failures += [f"{where}: {failure}" for failure in check_json(case, run.stdout)]
        failures += check_full_output(command, env, folder)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(table) + 1} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

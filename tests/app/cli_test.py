#!/usr/bin/env python3
"""Runs the command-line program as a user runs it, one row of the table at a time,
and checks standard output and standard error byte for byte and the exit status.
The same table checks duanzu-cli on Linux and duanzu-cli.exe under Wine. The
programs run in a folder of their own that holds the history and plan files of the
table, and keep their history in a store of the case's own (see Stores). Then two
`history add` at once, and `history add` killed at random moments.

Usage: cli_test.py VERSION COMMAND...
  VERSION  the version the program must report
  COMMAND  how to start it: the program, or an emulator and its arguments before it
           (paths to existing files or folders may be relative)
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from fractions import Fraction
from math import comb
from typing import Callable, NamedTuple, Optional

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
    # Plans.
    "sum.txt": "和值 10-18\n".encode(),
    "two-lines.txt": b"36-874-01259\n019-456-2378\n",
    "tolerance.txt": "断组 上期\n和值 5-20\n容错 1\n".encode(),
    "last-draw.txt": "断组\n".encode(),
    "bad-plan.txt": "# 方案\n和值 30\n".encode(),
    "no-condition.txt": "# 只有注释\n\n".encode(),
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


# Plans, worked straight from the rule of each condition over the 1000 numbers
# ("xyz" strings): what a plan keeps, its lists and figures, as `plan --json` gives
# them. The hand-worked figures are asserted against it below.
NUMBERS = [f"{n:03d}" for n in range(1000)]
KINDS = (("straight", "直选"), ("group3", "组三"), ("group6", "组六"))
# 1040 元 × 1/1000, 346 元 × 3/1000 and 173 元 × 6/1000 for a 2 元 bet.
RETURNS = {"straight": 0.52, "group3": 0.519, "group6": 0.519}
RETURN_TEXT = "每注 2 元的期望回报：直选 52.0%，组三 51.9%，组六 51.9%。无论加什么条件，期望回报都不变。"
SECOND_LINE = "019-456-2378"


def cut(line):
    groups = line.split("-")
    return lambda number: not touches(groups, number)


def sum_within(low, high):
    return lambda number: low <= sum(map(int, number)) <= high


def worked_plan(conditions, tolerance=0):
    """The JSON value of a plan of `conditions`, each (line, text, keeps): a number
    stays when it fails at most `tolerance` of them."""
    fails = {n: sum(not keeps(n) for _, _, keeps in conditions) for n in NUMBERS}
    kept = [n for n in NUMBERS if fails[n] <= tolerance]
    sets = sorted({"".join(sorted(n)) for n in kept if len(set(n)) > 1})
    lists = {"straight": kept, "group3": [s for s in sets if len(set(s)) == 2],
             "group6": [s for s in sets if len(set(s)) == 3]}

    def winning(kind):
        listed = set(lists[kind])
        return sum(1 for n in NUMBERS if (n if kind == "straight" else "".join(sorted(n))) in listed)

    def kept_without(keeps):
        return sum(1 for n in NUMBERS if fails[n] - (not keeps(n)) <= tolerance)

    return {"conditions": [{"line": line, "text": text, "keeps": sum(map(keeps, NUMBERS)),
                            "costs": kept_without(keeps) - len(kept)} for line, text, keeps in conditions],
            "tolerance": tolerance, **lists, "counts": {kind: len(lists[kind]) for kind, _ in KINDS},
            "chance": {kind: winning(kind) / 1000 for kind, _ in KINDS},
            "cost": {kind: 2 * len(lists[kind]) for kind, _ in KINDS}, "return": RETURNS}


def plan_text(value, condition_lines, summary=""):
    """What `plan` prints: the plan's summary, the bets of each kind with their
    chance, the return, each condition's figures, then the lists as `bets` prints them."""
    text = summary
    for kind, name in KINDS:
        count, permille = value["counts"][kind], round(value["chance"][kind] * 1000)
        text += f"{name} {count} 注 {2 * count} 元，随机开奖中{name}的机会 {permille // 10}.{permille % 10}%\n"
    text += RETURN_TEXT + "\n" + "".join(line + "\n" for line in condition_lines)
    for kind, name in KINDS:
        text += f"\n{name} {len(value[kind])} 注 {2 * len(value[kind])} 元：\n" + rows_of(value[kind])
    return text


# 和值 10-18: the figures, 615 kept, 385 cost.
SUM_PLAN = worked_plan([(1, "和值 10-18", sum_within(10, 18))])
# Two cuts: 1 − 6·2·3·5/1000 = 820 and 1 − 6·3·3·4/1000 = 784 alone, 658 together
# (not 0.820 × 0.784 × 1000 ≈ 643); each costs what the other keeps beyond 658.
TWO_LINES = worked_plan([(1, "断组 " + EXAMPLE, cut(EXAMPLE)), (2, "断组 " + SECOND_LINE, cut(SECOND_LINE))])
# 断组 上期 for draw 1 2 3 (36-874-01259) and 和值 5-20, 容错 1: a number is lost
# only when it fails both, touching all three groups with a sum over 20 (none is
# under 5, 3 + 4 + 0 = 7): the digits 6 8 9 and 6 7 9, 12 numbers. 和值 5-20 alone
# keeps 1000 − 35 − 84 = 881: sums 0–4 take 1 + 3 + 6 + 10 + 15, sums 21–27 as many
# as sums 0–6, those and 21 + 28. Without either condition the other alone, with
# 容错 1, keeps all 1000.
TOLERANCE = worked_plan([(1, "断组 上期", cut(EXAMPLE)), (2, "和值 5-20", sum_within(5, 20))], tolerance=1)
NO_CONDITION = worked_plan([])
assert SUM_PLAN["conditions"] == [{"line": 1, "text": "和值 10-18", "keeps": 615, "costs": 385}]
assert TWO_LINES["counts"]["straight"] == 658 and [c["keeps"] for c in TWO_LINES["conditions"]] == [820, 784]
assert [c["costs"] for c in TWO_LINES["conditions"]] == [784 - 658, 820 - 658]
assert TOLERANCE["counts"]["straight"] == 988 and [c["costs"] for c in TOLERANCE["conditions"]] == [12, 12]
assert [c["keeps"] for c in TOLERANCE["conditions"]] == [820, 881]
assert NO_CONDITION["counts"] == {"straight": 1000, "group3": 90, "group6": 120}
TWO_LINES_TEXT = plan_text(TWO_LINES, [f"第 1 行 断组 {EXAMPLE}：单独保留 820 个号码，去掉它多保留 126 个",
                                       f"第 2 行 断组 {SECOND_LINE}：单独保留 784 个号码，去掉它多保留 162 个"],
                           "2 个条件，号码要满足每一个。\n")
TOLERANCE_TEXT = plan_text(TOLERANCE, [f"第 1 行 断组 上期（{EXAMPLE}）：单独保留 820 个号码，去掉它多保留 12 个",
                                       "第 2 行 和值 5-20：单独保留 881 个号码，去掉它多保留 12 个"],
                           "2 个条件，容错 1：不满足的条件不超过 1 个的号码保留。\n")
NO_CONDITION_TEXT = plan_text(NO_CONDITION, [], "没有条件：1000 个号码全部保留。\n")
NEEDS_DRAW = "duanzu-cli：第 1 行的“断组 上期”要用上一期的开奖号，请用 --draw 给出（如 --draw 123）。\n"
SUM_TOO_HIGH = "第 2 行：和值“30”超出范围，应写 0 到 27 的整数或范围（如 9-18）。\n"

# The plan 和值 10-18 over 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8: every row's chance is
# 615/1000; the next draws' sums are 15 (kept), 0 and 26 (not kept, line 1 broken).
# K ~ B(3, 0.615): P(K = 0) = 0.385³ = 0.057 already reaches 2.5 %, and P(K <= 2) =
# 1 − 0.615³ = 0.767 stays under 97.5 %: the range is 0.0 % to 100.0 %.
SUM_BACKTEST = ("回测 3 期：下期断组成立 1 期，成立率 33.3%。\n"
                f"随机开奖的期望成立率 61.5%，95% 范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                f"最近 30 期（现有 3 期）成立 1 期，成立率 33.3%，随机范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                f"最近 100 期（现有 3 期）成立 1 期，成立率 33.3%，随机范围 0.0% 至 100.0%；{TOO_FEW_ROWS}\n"
                "最长连续不成立：2 期。\n"
                "末尾：连续不成立 2 期。\n"
                "下期断组：36-051-24789\n"
                "\n"
                "期号\t开奖号\t断组\t下期开奖号\t成立\t成立机会\t不满足的条件\n"
                "\t0 0 0\t09-145-23678\t9 9 8\t不成立\t61.5%\t第 1 行\n"
                "\t4 5 6\t45-063-12789\t0 0 0\t不成立\t61.5%\t第 1 行\n"
                "\t1 2 3\t36-874-01259\t4 5 6\t成立\t61.5%\t\n")
# The plan of TOLERANCE tested on the same history, its 断组 上期 each row's draw.
# 4 5 6 after 1 2 3 breaks the cut (line 1), 0 0 0 and 9 9 8 break 和值 5-20 (line
# 2): each fails one condition and is kept under 容错 1. Chances: 988 for the cut of
# 1 2 3 (above); 1000 for 45-063-12789, whose touching numbers sum to 5 (4 0 1) to
# 20 (5 6 9); 970 for 09-145-23678, whose touching numbers 0 1 2, 0 1 3 (under 5)
# and 9 5 8, 9 5 7, 9 4 8 (over 20) are lost, 5 × 6.
TOLERANCE_BACKTEST = json_line({
    "rows": [{"period": "", "draw": "123", "line": EXAMPLE, "next": "456", "kept": True, "chance": 0.988,
              "broken": [1]},
             {"period": "", "draw": "456", "line": "45-063-12789", "next": "000", "kept": True, "chance": 1.0,
              "broken": [2]},
             {"period": "", "draw": "000", "line": "09-145-23678", "next": "998", "kept": True, "chance": 0.97,
              "broken": [2]}],
    "tested": 3, "kept": 3, "expected": 0.986, "longest_not_kept": 0, "skipped": [],
    **against_chance([988, 1000, 970], 3), "coming": "36-051-24789", "warnings": [TOO_FEW_ROWS]})

# The kept history. Its folder and history file, as the program names them, stand in
# the expected texts as {kept}, {file} and, inside a JSON string, {file_json}.
KEPT_PERIODS = "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 123\n"
UNCHANGED = "保存的历史没有改变。"
NO_DRAWS_KEPT = "还没有保存开奖。\n"
SHOWN = "保存的历史在 {file}。\n"
DAMAGED = b"DuanZu-history 1\n2024001 123\n"  # its last line, the count and CRC, cut off
DAMAGED_SET_ASIDE = ("保存的开奖历史已损坏（文件不完整或被改动过），没有载入。原文件已原样保留为“history.damaged-{n}.txt”。"
                     "文件在{kept}。\n")
NEWER = b"DuanZu-history 2 DuanZu 9.0.0\n2024001 123\nend 1 crc32 00000000\n"
NEWER_REFUSED = ("保存的历史由较新版本的 DuanZu（DuanZu 9.0.0）写成（格式 2），这个版本读不了：只读打开，不会保存、"
                 "恢复或删除它。\n")
ANY = object()  # a kept file that must be there, whatever it holds


def kept_json(draws):
    return json_line({"file": "{file_json}", "draws": [{"period": period, "draw": draw} for period, draw in draws]})


# The five draws of KEPT_PERIODS back-tested: the rows of HISTORY with periods, and
# 9 9 8 → 1 2 3, which touches 36-051-24789 (3, 1 and 2): not kept. K ~ B(4, 0.82).
KEPT_BACKTEST = json_line({
    "rows": [{"period": period, "draw": draw, "line": line, "next": next_draw, "kept": kept, "chance": 0.82}
             for period, draw, line, next_draw, kept in [
                 ("2024001", "123", EXAMPLE, "456", False), ("2024002", "456", "45-063-12789", "000", True),
                 ("2024003", "000", "09-145-23678", "998", True), ("2024004", "998", "36-051-24789", "123", False)]],
    "tested": 4, "kept": 2, "expected": 0.82, "longest_not_kept": 1, "skipped": [], **against_chance([820] * 4, 2),
    "coming": EXAMPLE, "warnings": [TOO_FEW_ROWS]})


def forty_draws():
    """40 draws with periods 2025001 … 2025040, their digits from a fixed sequence."""
    state, lines = 12345, []
    for period in range(2025001, 2025041):
        state = (state * 1103515245 + 12345) % 2 ** 31
        lines.append(f"{period} {state % 1000:03d}\n")
    return "".join(lines)


# Charts. Each tested row's mark is a group holding a <title> that names the row.
SVG = "{http://www.w3.org/2000/svg}"


def read_svg(path):
    """The root of an SVG file and the failures of its form: well-formed XML, an
    <svg> root with a viewBox."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        return None, [f"{os.path.basename(path)}: {error}"]
    failures = [] if root.tag == SVG + "svg" and "viewBox" in root.attrib else [f"{path}: no <svg> with a viewBox"]
    return root, failures


def mark_titles(root):
    return [group.find(SVG + "title").text for group in root.iter(SVG + "g") if group.find(SVG + "title") is not None]


def record_chart(name, titles, band=False):
    """A check that the record chart `name` names each tested row in order, and draws
    the moving rate as a <polyline> and its band as a <polygon> when `band`."""
    def check(run, folder, before):
        root, failures = read_svg(os.path.join(folder, name))
        if root is None:
            return failures
        wanted = titles(run) if callable(titles) else titles
        if mark_titles(root) != wanted:
            failures.append(f"{name}: titles {mark_titles(root)[:5]}…, expected {wanted[:5]}…")
        if band and not (list(root.iter(SVG + "polyline")) and list(root.iter(SVG + "polygon"))):
            failures.append(f"{name}: no <polyline> rate or no <polygon> band")
        return failures
    return check


def row_titles(run):
    """The titles that the rows of a back-test's JSON call for."""
    return [f"{row['period']}：{'成立' if row['kept'] else '不成立'}" for row in json.loads(run.stdout)["rows"]]


def charts_of_forty(run, folder, before):
    """The record of all 39 rows with their rate and band, and a trend chart naming
    each of the 40 periods."""
    failures = record_chart("record.svg", row_titles, band=True)(run, folder, before)
    root, trend_failures = read_svg(os.path.join(folder, "trend.svg"))
    failures += trend_failures
    if root is not None:
        titles = " ".join(mark_titles(root))
        failures += [f"trend.svg: period {period} named nowhere" for period in range(2025001, 2025041)
                     if str(period) not in titles]
    return failures


FILES["forty.txt"] = forty_draws().encode()


def nothing_left(run, folder, before):
    """No file made in the run folder: a chart that could not be written leaves none."""
    made = sorted(set(os.listdir(folder)) - before)
    return [f"left behind: {made}"] if made else []


class Case(NamedTuple):
    name: str
    args: list
    status: int
    out: Optional[str]  # None: left to `check`
    err: str = ""
    stdin: bytes = b""
    # The kept history: cases naming the same store share one, in table order; any
    # other case has an empty one of its own. `kept_files` are put into it first;
    # `then` lists every file it must hold afterwards (history.lock aside), with its
    # bytes or ANY.
    store: str = ""
    kept_files: Optional[dict] = None
    then: Optional[dict] = None
    # More to check: check(run, folder, names in the folder before) gives failures.
    check: Optional[Callable] = None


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
        # Plans.
        Case("plan JSON of 和值 10-18", ["plan", "--json", "sum.txt"], 0, json_line(SUM_PLAN)),
        Case("plan of two cut lines", ["plan", "two-lines.txt"], 0, TWO_LINES_TEXT),
        Case("plan JSON of two cut lines", ["plan", "two-lines.txt", "--json"], 0, json_line(TWO_LINES)),
        Case("plan with 容错 1 and --draw", ["plan", "tolerance.txt", "--draw", "123"], 0, TOLERANCE_TEXT),
        Case("plan JSON from standard input, --draw=DRAW", ["plan", "-", "--draw=1 2 3", "--json"], 0,
             json_line(TOLERANCE), stdin=FILES["tolerance.txt"]),
        Case("a plan without conditions keeps every number", ["plan", "no-condition.txt"], 0, NO_CONDITION_TEXT),
        Case("a plan that needs the last draw, without --draw", ["plan", "last-draw.txt"], 2, "", NEEDS_DRAW + USAGE),
        Case("an unreadable plan: its line and fault, nothing on standard output", ["plan", "--json", "bad-plan.txt"],
             1, "", SUM_TOO_HIGH),
        Case("a --draw that is no draw", ["plan", "last-draw.txt", "--draw", "12"], 1, "",
             f"“12”里有 2 个数字，开奖号要三个数字。{ASK}\n"),
        Case("a plan file that is not there", ["plan", "missing.txt"], 1, "",
             "无法读取文件“missing.txt”：没有这个文件。\n"),
        # The back-test of a plan.
        Case("backtest --plan: the plan's columns, the broken conditions", ["backtest", "history.txt", "--plan",
                                                                          "sum.txt"], 0, SUM_BACKTEST),
        Case("backtest --plan JSON: each row's chance and broken lines, also when kept under 容错",
             ["backtest", "--plan", "tolerance.txt", "--json", "history.txt"], 0, TOLERANCE_BACKTEST),
        Case("backtest --plan of an unreadable plan", ["backtest", "history.txt", "--plan", "bad-plan.txt"], 1, "",
             "方案文件“bad-plan.txt”" + SUM_TOO_HIGH),
        Case("backtest --plan of a missing plan file", ["backtest", "history.txt", "--plan=missing.txt"], 1, "",
             "无法读取文件“missing.txt”：没有这个文件。\n"),
        # Charts as SVG files.
        Case("--svg and --trend of 40 draws", ["backtest", "--json", "forty.txt", "--svg", "record.svg", "--trend",
                                               "trend.svg"], 0, None, check=charts_of_forty),
        Case("--svg of a history without periods names rows by number", ["backtest", "history.txt", "--svg",
                                                                         "four.svg"], 0, BACKTEST,
             check=record_chart("four.svg", ["第 1 期：不成立", "第 2 期：成立", "第 3 期：成立"])),
        Case("--svg of a history with periods names rows by period", ["backtest", "periods.csv", "--svg=periods.svg"],
             0, BACKTEST_PERIODS, HEADER_SKIPPED,
             check=record_chart("periods.svg", ["2024001：不成立", "2024002：成立", "2024003：成立"])),
        Case("--svg into a folder that is not there", ["backtest", "history.txt", "--svg", "missing/record.svg"], 1,
             "", "无法写出文件“missing/record.svg”：没有这个文件夹。\n", check=nothing_left),
        Case("--trend onto a folder", ["backtest", "history.txt", "--trend", "."], 1, "",
             "无法写出文件“.”：这是文件夹，不是文件。\n", check=nothing_left),
        # The kept history, shared with the windows. One store, case after case.
        Case("history add: draws with periods into an empty kept history", ["history", "add", "periods.csv"], 0,
             "已保存：新增 4 期；保存的历史现在共 4 期。\n", HEADER_SKIPPED, store="story"),
        Case("history show: the file, the count, the first and last period", ["history", "show"], 0,
             SHOWN + "共 4 期开奖，最早 2024001 期，最新 2024004 期。\n", store="story"),
        Case("history show --json", ["history", "show", "--json"], 0,
             kept_json([("2024001", "123"), ("2024002", "456"), ("2024003", "000"), ("2024004", "998")]),
             store="story"),
        Case("history add: new periods added, kept ones counted once", ["history", "add", "-"], 0,
             "已保存：新增 1 期，1 期已经保存过；保存的历史现在共 5 期。\n", stdin=b"2024005 1 2 3\n2024004 9 9 8\n",
             store="story"),
        Case("history add of draws all kept", ["history", "add", "periods.csv"], 0,
             "文件“periods.csv”里的 4 期都已经保存过；保存的历史共 5 期，没有改变。\n", HEADER_SKIPPED, store="story"),
        Case("a conflict: both values and the line named, nothing changed", ["history", "add", "-"], 1, "",
             f"没有保存：期号 2024005 已经保存为 1 2 3，标准输入第 2 行是 1 2 4；{UNCHANGED}\n",
             stdin=b"2024006 555\n2024005 124\n", store="story"),
        Case("draws without periods refused while periods are kept", ["history", "add", "history.txt"], 1, "",
             "没有保存：文件“history.txt”的开奖没有期号，无法和保存的 5 期按期号合并，命令行不替换保存的历史；"
             "保存的历史没有改变（要替换，先用 duanzu-cli history forget 删除它，它会作为上一版保留）。\n",
             store="story"),
        Case("history export: oldest first, unchanged by the refusals", ["history", "export"], 0, KEPT_PERIODS,
             store="story", then={"history.txt": ANY, "history.previous.txt": ANY}),
        Case("backtest --kept", ["backtest", "--kept", "--json"], 0, KEPT_BACKTEST, store="story"),
        Case("history forget: the kept history becomes the previous version", ["history", "forget"], 0,
             "已删除保存的 5 期历史；它成为上一版，可以用 duanzu-cli history restore 找回。\n", store="story"),
        Case("history show of nothing kept", ["history", "show"], 0, SHOWN + NO_DRAWS_KEPT, store="story"),
        Case("history export of nothing kept", ["history", "export"], 0, "", NO_DRAWS_KEPT, store="story"),
        Case("draws without periods into an empty kept history", ["history", "add", "history.txt"], 0,
             "已保存：新增 4 期；保存的历史现在共 4 期。\n", store="story"),
        Case("history restore: the forgotten draws back", ["history", "restore"], 0,
             "已恢复上一版：保存的历史现在共 5 期。原来的 4 期成为上一版，再运行 duanzu-cli history restore "
             "可以换回来。\n", store="story"),
        Case("history restore again: swapped back", ["history", "restore"], 0,
             "已恢复上一版：保存的历史现在共 4 期。原来的 5 期成为上一版，再运行 duanzu-cli history restore "
             "可以换回来。\n", store="story"),
        Case("history show of draws without periods", ["history", "show"], 0, SHOWN + "共 4 期开奖，没有期号。\n",
             store="story"),
        Case("history show --json: a draw without a period has null", ["history", "show", "--json"], 0,
             kept_json([(None, "123"), (None, "456"), (None, "000"), (None, "998")]), store="story"),
        Case("draws with periods refused while the kept ones have none", ["history", "add", "periods.csv"], 1, "",
             HEADER_SKIPPED + "没有保存：保存的 4 期没有期号，无法和文件“periods.csv”的开奖按期号合并，"
             "命令行不替换保存的历史；保存的历史没有改变（要替换，先用 duanzu-cli history forget 删除它，"
             "它会作为上一版保留）。\n", store="story"),
        Case("history export after the refusal", ["history", "export"], 0, "123\n456\n000\n998\n", store="story",
             then={"history.txt": ANY, "history.previous.txt": ANY}),
        Case("history add --newest-first", ["history", "add", "--newest-first", "newest-first.txt"], 0,
             "已保存：新增 4 期；保存的历史现在共 4 期。\n", store="newest"),
        Case("history export of draws added newest first", ["history", "export"], 0, "123\n456\n000\n998\n",
             store="newest"),
        # The kept history, each case on its own.
        Case("history forget of nothing", ["history", "forget"], 0, "没有保存的历史，没有删除什么。\n"),
        Case("history restore without a previous version", ["history", "restore"], 1, "", "没有上一版可以恢复。\n"),
        Case("backtest --kept of nothing kept", ["backtest", "--kept"], 1, "", TOO_FEW),
        Case("history add of no draws", ["history", "add", "-"], 1, "",
             f"第 1 行无法识别：“期号 开奖号码”\n没有保存：标准输入里没有开奖。{UNCHANGED}\n",
             stdin="期号 开奖号码\n".encode()),
        Case("history add of a period twice", ["history", "add", "period-twice.txt"], 1, "",
             f"期号 2024001 出现了两次，开奖号不同：第 1 行是 1 2 3，第 3 行是 1 2 4。请改正其中一行。{UNCHANGED}\n",
             then={}),
        Case("history add of a missing file", ["history", "add", "missing.txt"], 1, "",
             "无法读取文件“missing.txt”：没有这个文件。\n"),
        Case("a damaged kept file is set aside and said", ["history", "show"], 0, SHOWN + NO_DRAWS_KEPT,
             DAMAGED_SET_ASIDE.replace("{n}", "1"), kept_files={"history.txt": DAMAGED},
             then={"history.damaged-1.txt": DAMAGED}),
        Case("history add after a damaged kept file, set aside beside an earlier one", ["history", "add", "-"], 0,
             "已保存：新增 1 期；保存的历史现在共 1 期。\n", DAMAGED_SET_ASIDE.replace("{n}", "2"),
             stdin=b"2024001 123\n", kept_files={"history.txt": DAMAGED, "history.damaged-1.txt": b"old"},
             then={"history.txt": ANY, "history.damaged-1.txt": b"old", "history.damaged-2.txt": DAMAGED}),
        Case("backtest --kept sets a damaged kept file aside", ["backtest", "--kept"], 1, "",
             DAMAGED_SET_ASIDE.replace("{n}", "1") + TOO_FEW, kept_files={"history.txt": DAMAGED}),
        Case("a kept file of a newer version is refused and left", ["history", "add", "periods.csv"], 1, "",
             HEADER_SKIPPED + NEWER_REFUSED, kept_files={"history.txt": NEWER}, then={"history.txt": NEWER}),
        Case("history show of a newer version's file", ["history", "show", "--json"], 1, "", NEWER_REFUSED,
             kept_files={"history.txt": NEWER}, then={"history.txt": NEWER}),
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
        Case("history without what to do", ["history"], 2, "",
             "duanzu-cli：history 后面要说做什么：add、show、export、forget 或 restore。\n" + USAGE),
        Case("history of an unknown kind", ["history", "drop"], 2, "", "duanzu-cli：没有命令“history drop”。\n" + USAGE),
        Case("history add without a file", ["history", "add"], 2, "",
             "duanzu-cli：history add 要一个文件名（- 表示标准输入），这里有 0 个。\n" + USAGE),
        Case("history show takes no operand", ["history", "show", "x"], 2, "",
             "duanzu-cli：history show 不要参数，这里有 1 个。\n" + USAGE),
        Case("history export has no JSON", ["history", "export", "--json"], 2, "",
             "duanzu-cli：history export 没有 --json 选项。\n" + USAGE),
        Case("backtest --kept with a file", ["backtest", "--kept", "history.txt"], 2, "",
             "duanzu-cli：backtest --kept 不要文件名，这里有 1 个。\n" + USAGE),
        Case("backtest --kept newest first", ["backtest", "--kept", "--newest-first"], 2, "",
             "duanzu-cli：--kept 不能和 --newest-first 一起用：保存的历史已经按从旧到新排好。\n" + USAGE),
        Case("--draw without its draw", ["plan", "last-draw.txt", "--draw"], 2, "",
             "duanzu-cli：--draw 后面要上一期的开奖号。\n" + USAGE),
        Case("--plan twice", ["backtest", "history.txt", "--plan", "sum.txt", "--plan", "sum.txt"], 2, "",
             "duanzu-cli：--plan 只能给一次。\n" + USAGE),
        Case("--plan is for backtest only", ["bets", "--plan", "sum.txt", "123"], 2, "",
             "duanzu-cli：bets 没有 --plan 选项。\n" + USAGE),
        Case("--svg is for backtest only", ["plan", "sum.txt", "--svg", "plan.svg"], 2, "",
             "duanzu-cli：plan 没有 --svg 选项。\n" + USAGE),
        Case("history and plan both on standard input", ["backtest", "-", "--plan", "-"], 2, "",
             "duanzu-cli：历史和方案不能都从标准输入读。\n" + USAGE),
        Case("both charts into one file", ["backtest", "history.txt", "--svg", "a.svg", "--trend", "a.svg"], 2, "",
             "duanzu-cli：--svg 和 --trend 不能写同一个文件。\n" + USAGE),
        Case("plan without a file", ["plan", "--draw=123"], 2, "",
             "duanzu-cli：plan 要一个方案文件名（- 表示标准输入），这里有 0 个。\n" + USAGE),
        # Help and version.
        Case("version", ["--version"], 0, f"duanzu-cli {version}\n"),
        Case("version after a command", ["bets", "1", "--version"], 0, f"duanzu-cli {version}\n"),
        Case("help", ["--help"], 0, None, check=check_help),
        Case("help, short, after a command", ["bets", "-h"], 0, None, check=check_help),
    ]


def check_help(run, folder, before):
    """The help names the program, every command and every option; the table above
    has its exact usage lines."""
    out = run.stdout.decode("utf-8", "replace")
    failures = []
    for piece in ["duanzu-cli：", "duanzu-cli line ", "duanzu-cli bets [--json] ", "duanzu-cli plan [--json] ",
                  "duanzu-cli backtest [--json] [--newest-first] ", "duanzu-cli history add ",
                  "duanzu-cli history show ", "duanzu-cli history export", "duanzu-cli history forget",
                  "duanzu-cli history restore", "--json", "--newest-first", "--draw", "--plan", "--kept", "--svg",
                  "--trend", "--help", "--version", "退出状态"]:
        if piece not in out:
            failures.append(f"the help lacks {piece!r}")
    if not out.endswith("\n"):
        failures.append("the help does not end in a line end")
    return failures


BACKTEST_KEYS = ["rows", "tested", "kept", "expected", "longest_not_kept", "skipped", "range", "p_low", "p_high",
                 "verdict", "coming", "warnings"]
PLAN_KEYS = ["conditions", "tolerance", "straight", "group3", "group6", "counts", "chance", "cost", "return"]


def check_json(case, out):
    """What a JSON reader gets: the keys in order; for a back-test counts that agree
    with the rows, and "broken" in every row with a plan and in none without."""
    value = json.loads(out)
    command = [arg for arg in case.args if not arg.startswith("-")][0]
    if command == "backtest":
        keys = BACKTEST_KEYS
        if list(value) == keys and (value["tested"] != len(value["rows"]) or
                                    value["kept"] != sum(row["kept"] for row in value["rows"])):
            return [f"counts {value['tested']}, {value['kept']} disagree with the rows"]
        with_plan = any(arg.startswith("--plan") for arg in case.args)
        if list(value) == keys and any(("broken" in row) != with_plan for row in value["rows"]):
            return ["\"broken\" in rows " + ("missing" if with_plan else "without a plan")]
    elif command == "plan":
        keys = PLAN_KEYS
    elif command == "history":
        keys = ["file", "draws"]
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


class Stores:
    """Where the program keeps its history, one store at a time. On Linux a scratch
    folder of the store's own (XDG_DATA_HOME). Under Wine the prefix's roaming folder:
    Wine sets %APPDATA% from its registry, whatever the environment says, so a new
    store empties that folder (the Win32 tests that use it hold the same CTest lock)."""

    def __init__(self, command, env, scratch):
        self.command, self.env, self.scratch = command, env, scratch
        self.wine = command[-1].lower().endswith(".exe")
        if self.wine:
            self.sep = "\\"
            shown = subprocess.run(command + ["history", "show", "--json"], capture_output=True, env=env,
                                   timeout=120)
            self.named = json.loads(shown.stdout)["file"].rsplit("\\", 1)[0]
            # wine-run.sh runs Wine's own programs too.
            self.real = subprocess.run(command[:-1] + ["winepath.exe", "-u", self.named], capture_output=True,
                                       env=env, timeout=120, text=True).stdout.strip()
        else:
            self.sep = "/"

    def fresh(self):
        """An empty store: the environment to run in, the folder as the program names
        it, and as this test reaches it."""
        if self.wine:
            shutil.rmtree(self.real, ignore_errors=True)
            return self.env, self.named, self.real
        home = tempfile.mkdtemp(dir=self.scratch)
        return dict(self.env, XDG_DATA_HOME=home), os.path.join(home, "duanzu"), os.path.join(home, "duanzu")

    def fill(self, text, named):
        """`text` with the store's folder and history file in place."""
        file = named + self.sep + "history.txt"
        return (text.replace("{file_json}", json.dumps(file, ensure_ascii=False)[1:-1]).replace("{file}", file)
                .replace("{kept}", named))


def check_kept_files(real, then):
    """The kept folder holds exactly the files of `then` (the lock file aside)."""
    names = set(os.listdir(real)) - {"history.lock"} if os.path.isdir(real) else set()
    failures = [] if names == set(then) else [f"kept files {sorted(names)}, expected {sorted(then)}"]
    for name, content in then.items():
        if content is not ANY and name in names:
            with open(os.path.join(real, name), "rb") as file:
                if file.read() != content:
                    failures.append(f"kept file {name} changed")
    return failures


def run_case(case, command, folder, store):
    """The failures of one row of the table; `store` is (environment, folder as
    named, folder as reached)."""
    env, named, real = store
    for name, content in (case.kept_files or {}).items():
        os.makedirs(real, exist_ok=True)
        with open(os.path.join(real, name), "wb") as file:
            file.write(content)
    before = set(os.listdir(folder))
    run = subprocess.run(command + case.args, input=case.stdin, capture_output=True, env=env, cwd=folder, timeout=120)
    failures = []
    if run.returncode != case.status:
        failures.append(f"exit status {run.returncode}, expected {case.status}")
    out, err = (None if case.out is None else STORES.fill(case.out, named)), STORES.fill(case.err, named)
    if out is not None and run.stdout != out.encode("utf-8"):
        failures.append(f"standard output {run.stdout[:300]!r}, expected {out.encode()[:300]!r}")
    if run.stderr != err.encode("utf-8"):
        failures.append(f"standard error {run.stderr[:300]!r}, expected {err.encode()[:300]!r}")
    if "--json" in case.args and case.status == 0 and run.returncode == 0:
        failures += check_json(case, run.stdout)
    if case.then is not None:
        failures += check_kept_files(real, case.then)
    if case.check is not None:
        failures += case.check(run, folder, before)
    return failures


def draw_lines(periods):
    """A draw line for each period, its digits the period's last three."""
    return "".join(f"{period} {period % 1000:03d}\n" for period in periods)


def add(command, store, folder, name, lines):
    env, _, _ = store
    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
        file.write(lines)
    return subprocess.Popen(command + ["history", "add", name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, cwd=folder)


def export(command, store, folder):
    env, _, _ = store
    return subprocess.run(command + ["history", "export"], capture_output=True, env=env, cwd=folder, timeout=120)


ADDED = re.compile("已保存：新增 (\\d+) 期；保存的历史现在共 (\\d+) 期。\n")


def check_concurrent_adds(command, folder, rounds=3, draws=3000):
    """Two `history add` started together, each with draws of its own (even and odd
    periods), leave the union, however the lock orders them."""
    store = STORES.fresh()
    failures, kept = [], []
    for round_ in range(rounds):
        base = 3000000 + round_ * 2 * draws
        even, odd = range(base, base + 2 * draws, 2), range(base + 1, base + 2 * draws, 2)
        both = [add(command, store, folder, "even.txt", draw_lines(even)),
                add(command, store, folder, "odd.txt", draw_lines(odd))]
        totals = []
        for process in both:
            out, err = process.communicate(timeout=120)
            match = ADDED.fullmatch(out.decode("utf-8", "replace"))
            if process.returncode != 0 or match is None or int(match[1]) != draws:
                failures.append(f"two adds at once: {process.returncode} {out[:200]!r} {err[:200]!r}")
            else:
                totals.append(int(match[2]))
        kept += sorted(list(even) + list(odd))
        if sorted(totals) != [len(kept) - draws, len(kept)]:
            failures.append(f"two adds at once: totals {totals}, expected {len(kept) - draws} and {len(kept)}")
        exported = export(command, store, folder)
        if exported.stdout.decode() != draw_lines(kept):
            failures.append(f"two adds at once, round {round_ + 1}: the kept history is not the union")
    return failures


LEFTOVER = re.compile(r"\.txt\.[A-Za-z0-9]{6}$|\.new-\d+$")


def check_killed_adds(command, folder, rounds, draws=1000):
    """`history add` killed at a random moment leaves the old history or the new one,
    whole and readable, and no temporary file once the next command has run; the
    next command is not held up by the killed one's lock (it gives up after 10 s and
    says so)."""
    store = STORES.fresh()
    failures = []
    add(command, store, folder, "first.txt", draw_lines(range(4000000, 4000000 + 5 * draws))).communicate(timeout=120)
    started = time.monotonic()
    add(command, store, folder, "second.txt", draw_lines(range(4050000, 4050000 + draws))).communicate(timeout=120)
    lasted = time.monotonic() - started  # about how long one add takes
    old = export(command, store, folder).stdout
    outcomes = {"old": 0, "new": 0}
    slowest = 0.0
    for round_ in range(rounds):
        batch = range(4100000 + round_ * draws, 4100000 + (round_ + 1) * draws)
        process = add(command, store, folder, "batch.txt", draw_lines(batch))
        time.sleep(random.uniform(0, 1.2 * lasted))
        process.kill()
        process.communicate(timeout=120)
        started = time.monotonic()
        exported = export(command, store, folder)
        slowest = max(slowest, time.monotonic() - started)
        new = draw_lines(sorted({int(line.split()[0]) for line in old.decode().splitlines()} | set(batch))).encode()
        if exported.returncode != 0 or exported.stdout not in (old, new):
            failures.append(f"killed add, round {round_ + 1}: {exported.returncode} {exported.stderr[:300]!r}")
            break
        outcomes["old" if exported.stdout == old else "new"] += 1
        old = exported.stdout
        left = [name for name in os.listdir(store[2]) if LEFTOVER.search(name)]
        if left:
            failures.append(f"killed add, round {round_ + 1}: left behind {left}")
    restored = subprocess.run(command + ["history", "restore"], capture_output=True, env=store[0], cwd=folder,
                              timeout=120)
    if restored.returncode != 0:
        failures.append(f"killed adds: the previous version does not restore: {restored.stderr[:300]!r}")
    print(f"killed adds: {rounds} rounds, {outcomes['old']} left the old history, {outcomes['new']} the new; "
          f"the next command took at most {slowest:.2f} s (one add {lasted:.2f} s)")
    return failures


STORES = None


def main():
    global STORES
    version = sys.argv[1]
    # The programs run in a folder of their own: paths to them are made absolute.
    command = [os.path.abspath(arg) if os.path.exists(arg) else arg for arg in sys.argv[2:]]
    # Wine reads the arguments and the file names in the locale's character set.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    failures = []
    table = cases(version)
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as scratch:
        make_files(folder)
        STORES = Stores(command, env, scratch)
        stores, store_name, store = set(), None, None
        for case in table:
            if not case.store or case.store != store_name:
                assert not case.store or case.store not in stores, f"the cases of store {case.store} are apart"
                stores.add(case.store)
                store_name, store = case.store, STORES.fresh()
            where = f"{case.name} ({' '.join(arg[:40] for arg in case.args)})"
            failures += [f"{where}: {failure}" for failure in run_case(case, command, folder, store)]
        failures += check_full_output(command, STORES.fresh()[0], folder)
        failures += check_concurrent_adds(command, folder)
        failures += check_killed_adds(command, folder, rounds=12 if STORES.wine else 40)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(table) + 3} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

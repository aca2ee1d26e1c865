#!/usr/bin/env python3
"""Runs the command-line program as a user runs it, one row of the table at a time,
and checks standard output and standard error byte for byte and the exit status.
The same table checks duanzu-cli on Linux and duanzu-cli.exe under Wine.

Usage: cli_test.py VERSION COMMAND...
  VERSION  the version the program must report
  COMMAND  how to start it: the program, or an emulator and its arguments before it
"""
import json
import os
import subprocess
import sys
from typing import NamedTuple, Optional

EXAMPLE = "36-874-01259"  # the line of draw 1, 2, 3
SHORT = "36-72-014589"  # the line of draw 2, 2, 2, its third digit without candidate
EMPTY_DRAW_GROUP = "36--01245789"
NO_GROUP = "无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。\n"
ASK = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。"
USAGE = ("用法：duanzu-cli line 开奖号 开奖号 开奖号 | 开奖号\n"
         "      duanzu-cli bets [--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线\n"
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
    return json.dumps(value, ensure_ascii=False) + "\n"


class Case(NamedTuple):
    name: str
    args: list
    status: int
    out: Optional[str]  # None: checked by the row's own test below
    err: str = ""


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
        # Usage errors: status 2, the problem and the usage on standard error.
        Case("no command", [], 2, "", "duanzu-cli：缺少命令。\n" + USAGE),
        Case("an unknown command", ["draw", "1", "2", "3"], 2, "", "duanzu-cli：没有命令“draw”。\n" + USAGE),
        Case("an unknown option", ["bets", "--csv", "123"], 2, "", "duanzu-cli：没有选项“--csv”。\n" + USAGE),
        Case("JSON is for bets only", ["line", "--json", "1", "2", "3"], 2, "",
             "duanzu-cli：line 没有 --json 选项。\n" + USAGE),
        Case("two operands", ["bets", "1", "2"], 2, "", "duanzu-cli：bets 要三个开奖号或一个参数，这里有 2 个。\n" + USAGE),
        Case("no operand", ["line"], 2, "", "duanzu-cli：line 要三个开奖号或一个参数，这里有 0 个。\n" + USAGE),
        # Help and version.
        Case("version", ["--version"], 0, f"duanzu-cli {version}\n"),
        Case("version after a command", ["bets", "1", "--version"], 0, f"duanzu-cli {version}\n"),
        Case("help", ["--help"], 0, None),
        Case("help, short, after a command", ["bets", "-h"], 0, None),
    ]


def check_help(out):
    """The help names the program, both commands and every option; the table above
    has its exact usage lines."""
    failures = []
    for piece in ["duanzu-cli：", "duanzu-cli line ", "duanzu-cli bets [--json] ", "--json", "--help", "--version",
                  "退出状态"]:
        if piece not in out:
            failures.append(f"the help lacks {piece!r}")
    if not out.endswith("\n"):
        failures.append("the help does not end in a line end")
    return failures


def main():
    version, command = sys.argv[1], sys.argv[2:]
    # Wine reads the arguments in the locale's character set.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    failures = []
    table = cases(version)
    for case in table:
        run = subprocess.run(command + case.args, capture_output=True, env=env, timeout=120)
        where = f"{case.name} ({' '.join(arg[:40] for arg in case.args)})"
        if run.returncode != case.status:
            failures.append(f"{where}: exit status {run.returncode}, expected {case.status}")
        if case.out is None:
            failures += [f"{where}: {failure}" for failure in check_help(run.stdout.decode("utf-8", "replace"))]
        elif run.stdout != case.out.encode("utf-8"):
            failures.append(f"{where}: standard output {run.stdout[:300]!r}, expected {case.out.encode()[:300]!r}")
        if run.stderr != case.err.encode("utf-8"):
            failures.append(f"{where}: standard error {run.stderr[:300]!r}, expected {case.err.encode()[:300]!r}")
        if "--json" in case.args and case.status == 0 and run.returncode == 0:
            value = json.loads(run.stdout)
            if list(value) != ["line", "groups", "straight", "group3", "group6", "chance"]:
                failures.append(f"{where}: JSON keys {list(value)}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(table)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

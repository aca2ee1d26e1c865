#!/usr/bin/python3
"""The real duanzu as a screen reader meets it over AT-SPI: the window and every
control with role, name and description, the labels tied to their boxes, the Tab
order of the focused objects, the result line announced as it changes, and the
message box "无法段组！" published as an alert with its text; then the bet window
"断组投注", opened by the menu key: its controls, the lists and their items, the
notes' texts, the Tab order, and the counts and copies announced as they change;
then the back-test window "回测", opened by the menu key: a history typed and
tested, its charts published as charts with their names and descriptions, and the
row under the focus announced as the arrow keys move it.

Runs on an Xvfb, a D-Bus session bus and an AT-SPI bus and registry of its own.
Usage: accessibility_test.py PATH_TO_DUANZU   (Debian's python3 with python3-gi and
gir1.2-atspi-2.0; at-spi2-core, dbus-daemon, xvfb and xdotool)
"""
import os
import subprocess
import sys
import tempfile
import time

from harness import check, report, start_xvfb

LIBEXEC = "/usr/libexec"

# Every control as a screen reader should hear it, in the window's order: role,
# name, description, and for a box the label it is tied to.
EXPECTED_CONTROLS = [
    ("label", "开奖号：", "", None),
    ("text", "第一个开奖号", "输入后焦点移到第二个开奖号", "开奖号："),
    ("text", "第二个开奖号", "输入后焦点移到第三个开奖号", None),
    ("text", "第三个开奖号", "输入后焦点移到“段  组”按钮", None),
    ("push button", "段  组", "按三个开奖号算出断组，写入断组结果", None),
    ("push button", "清空", "清空三个开奖号", None),
    ("label", "断  组：", "", None),
    ("text", "断组结果", "补数对-开奖组-其余数字", "断  组："),
    ("push button", "Command3", "重算补数对和其余数字，保留上次的开奖组", None),
]

# Tab from the first box round to it again.
EXPECTED_TAB_ORDER = ["第二个开奖号", "第三个开奖号", "断组结果", "Command3", "段  组", "清空", "第一个开奖号"]

# The bet window's controls in its order: role, name, description, and for a box or
# a list the label that names it.
EXPECTED_BET_CONTROLS = [
    ("label", "断组或条件（每行一个）：", "", None),
    ("text", "断组或条件", "每行一个条件：断组（如 36-874-01259）、开奖号（如 1 2 3），或和值、跨度、胆、杀等，"
     "投注随之更新", "断组或条件（每行一个）："),
    ("label", "每个条件：", "", None),
    ("list", "每个条件：", "每个条件单独保留多少个号码，去掉它又多保留多少个", "每个条件："),
    ("push button", "分隔：换行", "复制时投注之间的分隔：换行、空格或逗号，按一下换一种", None),
    ("label", "三组数字", "", None),
    ("label", "注数和机会", "", None),
    ("label", "直选", "", None),
    ("list", "直选", "条件保留的直选投注，从小到大", "直选"),
    ("push button", "复制直选", "把直选投注复制到剪贴板", None),
    ("label", "组三", "", None),
    ("list", "组三", "条件保留的组三投注，从小到大", "组三"),
    ("push button", "复制组三", "把组三投注复制到剪贴板", None),
    ("label", "组六", "", None),
    ("list", "组六", "条件保留的组六投注，从小到大", "组六"),
    ("push button", "复制组六", "把组六投注复制到剪贴板", None),
    ("label", "复制结果", "", None),
]

# Draw 2, 2, 2 makes the line 36-72-014589 (groups 36, 72 and 014589; the line alone
# does not say that a draw digit found no candidate): 6·2·2·6 = 144 numbers touch all three groups, so 856 直选;
# of the 120 sets of three different digits 24 take one from each group, so 96 组六;
# all 90 组三. 012, 013 and 014 each miss a group.
EXPECTED_NOTES_222 = {
    "三组数字": "第一组 36，第二组 72，第三组 014589",
    "注数和机会": "直选 856 注 1712 元，组三 90 注 180 元，组六 96 注 192 元，组选共 186 注 372 元\n"
                 "随机开奖断组成立的机会 85.6%",
    "复制结果": "",
}
EXPECTED_LISTS_222 = {"直选": (856, ["000", "001", "002"]), "组三": (90, ["001", "002", "003"]),
                      "组六": (96, ["012", "013", "014"])}
# Draw 1, 2, 3: 36-874-01259, sizes 2, 3, 5: 180 touch, 30 sets of three.
COUNTS_123 = ("直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n"
              "随机开奖断组成立的机会 82.0%")
ASK_FOR_INPUT = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。"

# Tab from the input box round to it again. A list, as it first takes the focus,
# makes its first line the current one: that line is heard focused just before the
# list. The line alone is a plan of one condition: it keeps 856 numbers, and the
# plan keeps 144 more without it (all 1000).
EXPECTED_BET_TAB_ORDER = [("list", "每个条件："), ("push button", "分隔：换行"), ("list", "直选"),
                          ("push button", "复制直选"), ("list", "组三"), ("push button", "复制组三"),
                          ("list", "组六"), ("push button", "复制组六"), ("text", "断组或条件")]
EXPECTED_CURRENT_BETS = [("list item", "第 1 行 断组 36-72-014589：单独保留 856 个号码，去掉它多保留 144 个"),
                         ("list", "每个条件："), ("list item", "000"), ("list", "直选"), ("list item", "001"),
                         ("list", "组三"), ("list item", "012"), ("list", "组六")]

# The history 1 2 3, 4 5 6, 0 0 0, 9 9 8 tested with the cut of each draw: rows 1 to
# 3 not kept, kept, kept (tests/window/form_backtest_test.cpp works them out). Of 3
# rows at 82 % each, chance keeps 0 with 0.58 % and at most 1 with 8.5 %: the 95 %
# range runs from 1 to 3 rows.
EXPECTED_RECORD_DESCRIPTION = (
    "回测记录图：共 3 期，成立 2 期，成立率 66.7%；随机开奖的期望成立率 82.0%，95% 范围 33.3% 至 100.0%；"
    "最长连续不成立 1 期。图中是第 1 至第 3 期（从最早一期数起），实心圆点表示成立，空心表示不成立；"
    "线是最近 30 期的成立率，底色是随机开奖的 95% 范围。用左右方向键逐期查看。")
EXPECTED_TREND_DESCRIPTION = ("走势图：共 4 期开奖，百位、十位、个位各一格图，每期开出的数字用圆点标出并连成线。"
                              "图中是第 1 至第 4 期；用左右方向键逐期查看。")
ROW_2 = "第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。"
ROW_1 = "第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。"
DRAW_2 = "第 2 期：百位 4，十位 5，个位 6。"


def wait_until(what, condition, seconds=10.0):
    """Polls condition() until it returns something true."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.02)


class PrivateDesktop:
    """An X display, a session bus and the AT-SPI bus and registry, started for
    this test alone and stopped by pid; the environment points at them."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.TemporaryDirectory(prefix="duanzu-a11y-")

    def start(self):
        env = os.environ
        # Wide enough for the back-test window, 1280 pixels.
        xvfb, env["DISPLAY"] = start_xvfb(1600, 900)
        self.processes.append(xvfb)

        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1",
                              "--print-pid=1"], check=True, capture_output=True, text=True, timeout=30)
        address, pid = bus.stdout.split()[:2]
        self.pids = [int(pid)]
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        env.pop("AT_SPI_BUS_ADDRESS", None)
        # The AT-SPI bus puts its socket here rather than in the user's own folders.
        env["XDG_RUNTIME_DIR"] = os.path.join(self.folder.name, "run")
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        env["GSETTINGS_BACKEND"] = "memory"

        self.spawn([f"{LIBEXEC}/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        a11y_bus = wait_until("the AT-SPI bus", lambda: self.ask_session_bus(
            "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"))
        # Started here rather than on the first client's demand, so it is up before
        # the program looks for it.
        self.spawn([f"{LIBEXEC}/at-spi2-registryd"], env=dict(env, AT_SPI_BUS_ADDRESS=a11y_bus))
        wait_until("the AT-SPI registry", lambda: "true" in subprocess.run(
            ["dbus-send", f"--bus={a11y_bus}", "--print-reply", "--dest=org.freedesktop.DBus", "/",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.atspi.Registry"],
            capture_output=True, text=True).stdout)

    def ask_session_bus(self, *call):
        done = subprocess.run(["dbus-send", "--session", "--print-reply=literal", *call],
                              capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else None

    def spawn(self, command, **options):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def stop(self):
        # The launcher's own bus daemon is its child; it goes with the session bus.
        for process in reversed(self.processes):
            for child in subprocess.run(["pgrep", "-P", str(process.pid)], capture_output=True,
                                        text=True).stdout.split():
                subprocess.run(["kill", child])
            if process.poll() is None:
                process.terminate()
                process.wait(10)
        for pid in self.pids:
            subprocess.run(["kill", str(pid)])
        self.folder.cleanup()


class ScreenReader:
    """What a screen reader gets: the tree, and the events it listens for."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.atspi = Atspi
        self.glib = GLib
        Atspi.init()
        self.events = []
        # Registered before the program starts: Qt sends only events someone asked for.
        self.listener = Atspi.EventListener.new(self.hear)
        for kind in ("object:state-changed:focused", "object:state-changed:showing", "object:text-changed:insert",
                     "object:property-change:accessible-description", "window:activate"):
            self.listener.register(kind)

    def hear(self, event):
        try:
            source = event.source
            self.events.append({"type": event.type, "role": source.get_role_name(), "name": source.get_name(),
                                "detail": event.detail1, "data": event.any_data})
        except self.glib.Error:
            pass  # its source is gone already, such as a box that closed

    def wait_for(self, what, condition, seconds=10.0):
        """Delivers events while waiting: libatspi hands them over in GLib's loop."""
        def pumped():
            while self.glib.MainContext.default().iteration(False):
                pass
            return condition()
        return wait_until(what, pumped, seconds)

    def heard(self, kind, **fields):
        return [event for event in self.events if event["type"] == kind
                and all(event[key] == value for key, value in fields.items())]

    def application(self, name):
        desktop = self.atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            if child is not None and child.get_name() == name:
                return child
        return None

    @staticmethod
    def children(accessible):
        return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]

    def walk(self, accessible):
        yield accessible
        for child in self.children(accessible):
            yield from self.walk(child)

    def labelled_by(self, accessible):
        for relation in accessible.get_relation_set():
            if relation.get_relation_type() == self.atspi.RelationType.LABELLED_BY:
                return relation.get_target(0).get_name()
        return None

    def label_for(self, accessible):
        for relation in accessible.get_relation_set():
            if relation.get_relation_type() == self.atspi.RelationType.LABEL_FOR:
                return relation.get_target(0)
        return None

    def text_of(self, accessible):
        if "Text" not in accessible.get_interfaces():
            return None
        return self.atspi.Text.get_text(accessible, 0, self.atspi.Text.get_character_count(accessible))


def describe_controls(reader, window):
    return [(c.get_role_name(), c.get_name(), c.get_description(),
             reader.labelled_by(c) if c.get_role_name() == "text" else None) for c in reader.children(window)]


def describe_bet_controls(reader, window):
    """As describe_controls, a list named by the label that points at it: Qt's lists
    publish no relation of their own."""
    controls = reader.children(window)
    named_by = {}
    for control in controls:
        target = reader.label_for(control) if control.get_role_name() == "label" else None
        if target is not None and target.get_role_name() == "list":
            named_by[target.get_name()] = control.get_name()
    return [(c.get_role_name(), c.get_name(), c.get_description(),
             reader.labelled_by(c) if c.get_role_name() == "text"
             else named_by.get(c.get_name()) if c.get_role_name() == "list" else None) for c in controls]


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True, timeout=30)


def check_bet_window(reader, application, check):
    """The bet window, opened from "段  组" with the menu key on the line of draw 2, 2, 2."""
    focused = lambda: [(e["role"], e["name"]) for e in reader.heard("object:state-changed:focused", detail=1)]
    key("Menu")
    reader.wait_for("the context menu", lambda: reader.heard("object:state-changed:showing", role="popup menu", detail=1))
    key("Down")
    reader.wait_for("the menu entry", lambda: focused()[-1][0] == "menu item")
    check("menu entry", focused()[-1], ("menu item", "断组投注(B)…"))
    key("Return")
    reader.wait_for("the bet window", lambda: reader.heard("window:activate", name="断组投注"))
    window = reader.children(application)[-1]
    check("bet window role", window.get_role_name(), "frame")
    check("bet window name", window.get_name(), "断组投注")
    check("bet window controls", describe_bet_controls(reader, window), EXPECTED_BET_CONTROLS)
    reader.wait_for("the focus in the input box", lambda: focused()[-1] == ("text", "断组或条件"))
    controls = {(c.get_role_name(), c.get_name()): c for c in reader.children(window)}
    check("input box text", reader.text_of(controls[("text", "断组或条件")]), "36-72-014589")
    check("notes", {name: reader.text_of(controls[("label", name)]) for name in EXPECTED_NOTES_222},
          EXPECTED_NOTES_222)
    check("lists", {name: (controls[("list", name)].get_child_count(),
                           [item.get_name() for item in reader.children(controls[("list", name)])[:3]])
                    for name in EXPECTED_LISTS_222}, EXPECTED_LISTS_222)
    check("list items", {item.get_role_name() for item in reader.children(controls[("list", "直选")])[:3]},
          {"list item"})

    start = len(focused())
    for _ in EXPECTED_BET_TAB_ORDER:
        before = len(focused())
        key("Tab")
        reader.wait_for("a focus move", lambda: len(focused()) > before)
    reader.wait_for("the focus back in the input box", lambda: focused()[-1] == ("text", "断组或条件"))
    heard = focused()[start:]
    check("bet window Tab order", [h for h in heard if h[0] != "list item"], EXPECTED_BET_TAB_ORDER)
    check("current bets", [h for h in heard if h[0] in ("list", "list item")], EXPECTED_CURRENT_BETS)

    # The counts are announced as the input changes: a draw typed over the line,
    # then a letter, then a copy.
    said = lambda name: [e["data"] for e in reader.heard("object:text-changed:insert", name=name)]
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "30", "123"], check=True, timeout=30)
    reader.wait_for("the new counts", lambda: COUNTS_123 in said("注数和机会"))
    subprocess.run(["xdotool", "type", "--delay", "30", "x"], check=True, timeout=30)
    reader.wait_for("what is wrong", lambda: "开奖号里的“x”不是数字。" + ASK_FOR_INPUT in said("注数和机会"))
    key("BackSpace", "Tab", "Tab", "Tab", "Tab", "space")
    reader.wait_for("the copy", lambda: "已复制直选 820 注，每行一注。" in said("复制结果"))
    check("focus on the copy button", focused()[-1], ("push button", "复制直选"))


def check_backtest_window(reader, application, main_window, check):
    """The back-test window, opened with the menu key from the main window: the
    history 1 2 3, 4 5 6, 0 0 0, 9 9 8 typed and tested, the charts read, and the
    row under the focus announced as the keys move it."""
    focused = lambda: [(e["role"], e["name"]) for e in reader.heard("object:state-changed:focused", detail=1)]
    said = lambda name: [e["data"] for e in reader.heard("object:text-changed:insert", name=name)]
    menus = len(reader.heard("object:state-changed:showing", role="popup menu", detail=1))
    # The pointer out of the way: over a chart it would choose a row of its own.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True, timeout=30)
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=True, timeout=30)
    key("Menu")
    reader.wait_for("the context menu", lambda: len(reader.heard("object:state-changed:showing", role="popup menu",
                                                                 detail=1)) > menus)
    key("h")  # the access key of 回测(H)…
    reader.wait_for("the back-test window", lambda: reader.heard("window:activate", name="回测"))
    window = [child for child in reader.children(application) if child.get_name() == "回测"][0]
    check("back-test window role", window.get_role_name(), "frame")
    reader.wait_for("the focus in the history box", lambda: focused()[-1] == ("text", "历史开奖"))

    for draw in ("123", "456", "000", "998"):
        subprocess.run(["xdotool", "type", "--delay", "30", draw], check=True, timeout=30)
        key("Return")
    key("Tab", "Tab", "Tab", "Tab", "Tab")
    reader.wait_for("the focus on 回测", lambda: focused()[-1] == ("push button", "回测"))
    key("space")
    controls = {(c.get_role_name(), c.get_name()): c for c in reader.children(window)}
    check("charts", [name for role, name in controls if role == "chart"], ["回测记录图", "走势图"])
    record = controls[("chart", "回测记录图")]
    reader.wait_for("the record chart's description after 回测",
                    lambda: record.get_description() == EXPECTED_RECORD_DESCRIPTION)
    check("record chart description told", len(reader.heard("object:property-change:accessible-description",
                                                            name="回测记录图")) >= 1, True)
    check("trend chart description", controls[("chart", "走势图")].get_description(), EXPECTED_TREND_DESCRIPTION)
    check("record chart focusable", record.get_state_set().contains(reader.atspi.StateType.FOCUSABLE), True)
    summary = reader.text_of(controls[("label", "回测摘要")])
    check("summary", summary.split("\n")[0], "回测 3 期：下期断组成立 2 期，成立率 66.7%。")
    check("tables", [name for role, name in controls if role == "table"], ["回测结果（新的在前）：", "遗漏统计"])

    # From 回测 past the buttons, the lists and the table to the record chart.
    for _ in range(9):
        before = len(focused())
        key("Tab")
        reader.wait_for("a focus move", lambda: len(focused()) > before)
    reader.wait_for("the focus on the record chart", lambda: ("chart", "回测记录图") in focused()[-2:])
    key("Left")
    reader.wait_for("the row before the newest", lambda: ROW_2 in said("图中选中的一期"))
    key("Home")
    reader.wait_for("the first row", lambda: ROW_1 in said("图中选中的一期"))
    key("Tab")
    reader.wait_for("the focus on the trend chart", lambda: focused()[-1] == ("chart", "走势图"))
    key("Home", "Right")
    reader.wait_for("the second draw", lambda: DRAW_2 in said("图中选中的一期"))
    check("chart note", reader.text_of(controls[("label", "图中选中的一期")]), DRAW_2)


def check_as_a_screen_reader(binary, check):
    """Starts duanzu with the screen reader's buses up and reads what it publishes."""
    desktop = PrivateDesktop()
    duanzu = None
    try:
        desktop.start()
        reader = ScreenReader()
        # The kept history goes to the private folder, never the user's own.
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8",
                   XDG_DATA_HOME=os.path.join(desktop.folder.name, "data"))
        duanzu = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        application = reader.wait_for("duanzu on the AT-SPI bus", lambda: reader.application("duanzu"))
        window = reader.children(application)[0]
        check("window role", window.get_role_name(), "frame")
        check("window name", window.get_name(), "段组")
        check("controls", describe_controls(reader, window), EXPECTED_CONTROLS)

        # No window manager: the window gets the X focus from xdotool, then real keys.
        x_window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(duanzu.pid)],
                                  check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True, timeout=30)
        focused = lambda: [event["name"] for event in reader.heard("object:state-changed:focused", detail=1)]
        reader.wait_for("the focus in the first box", lambda: focused() and focused()[-1] == "第一个开奖号")
        for _ in EXPECTED_TAB_ORDER:
            before = len(focused())
            subprocess.run(["xdotool", "key", "Tab"], check=True, timeout=30)
            reader.wait_for("a focus move", lambda: len(focused()) > before)
        check("Tab order", focused()[-len(EXPECTED_TAB_ORDER):], EXPECTED_TAB_ORDER)

        # A draw typed and "段  组" pressed with the keyboard: the new line is announced.
        lines = lambda: [event["data"] for event in reader.heard("object:text-changed:insert", name="断组结果")]
        subprocess.run(["xdotool", "type", "--delay", "30", "123"], check=True, timeout=30)
        subprocess.run(["xdotool", "key", "space"], check=True, timeout=30)
        reader.wait_for("the result line", lambda: "36-874-01259" in lines())

        # Draw 2, 2, 2: "无法段组！" opens as an alert, and the line follows its closing.
        subprocess.run(["xdotool", "key", "Tab", "space"], check=True, timeout=30)  # 清空
        subprocess.run(["xdotool", "type", "--delay", "30", "222"], check=True, timeout=30)
        subprocess.run(["xdotool", "key", "space"], check=True, timeout=30)
        reader.wait_for("the message box", lambda: reader.heard("window:activate", role="alert"))
        box = reader.children(application)[-1]
        check("box role", box.get_role_name(), "alert")
        check("box name", box.get_name(), "系统提示")
        check("box description", box.get_description(), "无法段组！")
        inside = list(reader.walk(box))
        check("box text", [a.get_name() for a in inside if a.get_role_name() == "label" and a.get_name()],
              ["无法段组！"])
        buttons = [a for a in inside if a.get_role_name() == "push button"]
        check("box buttons", [b.get_name() for b in buttons], ["确定"])
        check("line before the box is closed", "36-72-014589" in lines(), False)
        reader.atspi.Action.do_action(buttons[0], 0)
        reader.wait_for("the line after the box", lambda: "36-72-014589" in lines())

        check_bet_window(reader, application, check)
        check_backtest_window(reader, application, x_window, check)
    finally:
        if duanzu is not None and duanzu.poll() is None:
            duanzu.kill()
            duanzu.wait()
        desktop.stop()


def main():
    failures = []
    try:
        check_as_a_screen_reader(sys.argv[1], lambda *what_actual_expected: check(failures, *what_actual_expected))
    except AssertionError as error:
        failures.append(str(error))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The real duanzu as a screen reader meets it over AT-SPI: the window and every
control with role, name and description, the labels tied to their boxes, the Tab
order of the focused objects, the result line announced as it changes, and the
message box "无法段组！" published as an alert with its text.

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
        xvfb, env["DISPLAY"] = start_xvfb()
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
        for kind in ("object:state-changed:focused", "object:text-changed:insert", "window:activate"):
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


def describe_controls(reader, window):
    return [(c.get_role_name(), c.get_name(), c.get_description(),
             reader.labelled_by(c) if c.get_role_name() == "text" else None) for c in reader.children(window)]


def check_as_a_screen_reader(binary, check):
    """Starts duanzu with the screen reader's buses up and reads what it publishes."""
    desktop = PrivateDesktop()
    duanzu = None
    try:
        desktop.start()
        reader = ScreenReader()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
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

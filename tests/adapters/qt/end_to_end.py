#!/usr/bin/env python3
"""End-to-end run of the real duanzu binary under its own X server: window facts,
a draw typed with xdotool, the result line read back through the clipboard, the
bet window opened by Ctrl+B (its X facts, a screenshot, a second line typed and the
list it leaves copied and read back), and a close of the main window that ends the
process with 0.

Usage: end_to_end.py PATH_TO_DUANZU [SCREENSHOT_FOLDER]
"""
import ctypes
import ctypes.util
import os
import struct
import subprocess
import sys
import time
import zlib

from harness import check, report, start_xvfb

SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768


def run(env, *command):
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True, timeout=30).stdout


def poll(what, attempt, tries=100):
    """Calls attempt() until it returns something other than None; X round trips
    between separate clients give no other way to know the window has caught up."""
    for _ in range(tries):
        result = attempt()
        if result is not None:
            return result
        time.sleep(0.1)
    raise AssertionError(f"gave up waiting for {what}")


def read_clipboard(env):
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True, text=True,
                          timeout=30)
    return done.stdout if done.returncode == 0 and done.stdout else None


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def x11_library():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def window_pixels(display_name, window, width, height):
    """The window's client area as rows of RGB bytes, read from the X server (24-bit
    TrueColor, 32 bits a pixel, as Xvfb's screen is here)."""
    x11 = x11_library()
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    try:
        image = x11.XGetImage(display, window, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("no 32-bit image of the window")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        rows = []
        for y in range(height):
            row = data[y * image.contents.bytes_per_line:y * image.contents.bytes_per_line + 4 * width]
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]  # BGRX, least significant first
            rows.append(bytes(rgb))
        x11.XFree(image.contents.data)
        x11.XFree(image)
        return rows
    finally:
        x11.XCloseDisplay(display)


def write_png(path, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", len(rows[0]) // 3, len(rows), 8, 2, 0, 0, 0)  # 8-bit RGB
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


def settled_pixels(display_name, window, width, height):
    """The window's pixels once two reads 200 ms apart agree: it has finished drawing."""
    previous = None
    for _ in range(50):
        rows = window_pixels(display_name, window, width, height)
        if rows == previous and len(set(rows)) > 1:
            return rows
        previous = rows
        time.sleep(0.2)
    raise AssertionError("the window never finished drawing")


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close_window(display_name, window):
    """Asks the window to close as a window manager's close box does: WM_DELETE_WINDOW."""
    x11 = x11_library()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open " + display_name)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def geometry_of(env, window):
    return {key: int(value) for key, value in (line.split("=") for line in run(
        env, "xdotool", "getwindowgeometry", "--shell", str(window)).split())}


def main():
    binary = sys.argv[1]
    screenshots = sys.argv[2] if len(sys.argv) > 2 else None
    started = []
    failures = []
    try:
        xvfb, display = start_xvfb(SCREEN_WIDTH, SCREEN_HEIGHT)
        started.append(xvfb)
        env = {key: value for key, value in os.environ.items()
               if key not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY")}
        env["DISPLAY"] = display
        env["LC_ALL"] = "C.UTF-8"
        # In the sanitizer run: whole call stacks for what the program allocates, so that
        # the leak report at its end can tell Qt's own D-Bus data (tests/lsan.supp) from
        # the program's; Qt's libraries have no frame pointers to walk.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
        duanzu = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        started.append(duanzu)

        window = int(run(env, "xdotool", "search", "--sync", "--onlyvisible", "--pid", str(duanzu.pid)).split()[0])
        geometry = dict(line.split("=") for line in run(env, "xdotool", "getwindowgeometry", "--shell",
                                                          str(window)).split())
        check(failures, "client size", (geometry["WIDTH"], geometry["HEIGHT"]), ("360", "69"))
        check(failures, "centred left", int(geometry["X"]), (SCREEN_WIDTH - 360) // 2)
        check(failures, "centred top", abs(int(geometry["Y"]) - (SCREEN_HEIGHT - 69) / 2) <= 1, True)
        check(failures, "caption", run(env, "xprop", "-id", str(window), "_NET_WM_NAME").strip(),
              '_NET_WM_NAME(UTF8_STRING) = "段组"')
        icon = run(env, "xprop", "-len", "1000000", "-id", str(window), "_NET_WM_ICON")
        check(failures, "icon images", [size for size in ("16 x 16", "32 x 32", "48 x 48", "256 x 256")
                                        if f"Icon ({size})" in icon], ["16 x 16", "32 x 32", "48 x 48", "256 x 256"])

        # No window manager here: give the window the X focus directly.
        run(env, "xdotool", "windowfocus", "--sync", str(window))
        # Typing carries the focus Text1 → Text2 → Text3 → Command5; space presses it.
        run(env, "xdotool", "type", "--delay", "30", "123")
        run(env, "xdotool", "key", "--delay", "30", "space")
        # Shift+Tab twice: Command3, then Text6; select the line and copy it.
        run(env, "xdotool", "key", "--delay", "30", "shift+Tab", "shift+Tab", "ctrl+a", "ctrl+c")
        line = poll("the clipboard", lambda: read_clipboard(env))
        check(failures, "result line", line, "36-874-01259")

        # Ctrl+B: the bet window for the line, owned by the main window, over its middle.
        run(env, "xdotool", "key", "--delay", "30", "ctrl+b")
        bets = poll("the bet window", lambda: next((int(w) for w in run(
            env, "xdotool", "search", "--onlyvisible", "--pid", str(duanzu.pid)).split() if int(w) != window), None))
        check(failures, "bet window caption", run(env, "xprop", "-id", str(bets), "_NET_WM_NAME").strip(),
              '_NET_WM_NAME(UTF8_STRING) = "断组投注"')
        check(failures, "bet window owner", run(env, "xprop", "-id", str(bets), "WM_TRANSIENT_FOR").strip(),
              f"WM_TRANSIENT_FOR(WINDOW): window id # {hex(window)}")
        main_place, bets_place = geometry_of(env, window), geometry_of(env, bets)
        check(failures, "bet window size", (bets_place["WIDTH"], bets_place["HEIGHT"]), (600, 510))
        centre = lambda place, axis, size: 2 * place[axis] + place[size]
        check(failures, "bet window over the main window's middle",
              [abs(centre(bets_place, axis, size) - centre(main_place, axis, size)) <= 2
               for axis, size in (("X", "WIDTH"), ("Y", "HEIGHT"))], [True, True])
        if screenshots:
            os.makedirs(screenshots, exist_ok=True)
            write_png(os.path.join(screenshots, "bets.png"), settled_pixels(display, bets, 600, 510))
        # The focus is in its input box: a second cut typed on a line of its own keeps
        # 658 of the 820 (tests/window/form_bets_test.cpp); four Tabs reach "复制直选",
        # space copies.
        run(env, "xdotool", "key", "--delay", "30", "ctrl+End", "Return")
        run(env, "xdotool", "type", "--delay", "30", "019-456-2378")
        run(env, "xdotool", "key", "--delay", "30", "Tab", "Tab", "Tab", "Tab", "space")
        copied = poll("the copied bets", lambda: (lambda text: text if text and text != line else None)(
            read_clipboard(env)))
        check(failures, "copied 直选 bets", (copied[:8], copied.count("\n")), ("000\n001\n", 658))

        # Closing the main window ends the program, the bet window with it.
        close_window(display, window)
        try:
            code = duanzu.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = "still running"
        check(failures, "exit code after closing the window", code, 0)
        errors = duanzu.stderr.read() if duanzu.returncode is not None else ""
        unexpected = [line for line in errors.splitlines() if "XDG_RUNTIME_DIR" not in line]
        check(failures, "messages on stderr", unexpected, [])
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.kill()
                process.wait()

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())

"""What the Linux program's check scripts share: a private X server, the way each
check is noted, and the closing summary that CTest reads."""
import os
import subprocess


def start_xvfb(width=1024, height=768):
    """Starts Xvfb on a display number it picks itself; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb reported no display number")
    return xvfb, ":" + number


def check(failures, what, actual, expected):
    """Notes a failure in `failures` when `actual` is not `expected`."""
    if actual != expected:
        failures.append(f"{what}: got {actual!r}, expected {expected!r}")


def report(failures):
    """Prints every failure and the summary line; returns the exit code."""
    for failure in failures:
        print("FAIL", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0

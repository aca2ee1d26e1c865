#!/usr/bin/env python3
"""Installs a build tree into a scratch prefix and checks what a desktop needs: the
binary, a desktop entry that names it and its icon, and the icon in every hicolor
size the entry can be shown at.

Usage: install_check.py CMAKE_COMMAND BUILD_DIR
"""
import configparser
import os
import struct
import subprocess
import sys
import tempfile

APP_ID = "io.github.duanzu.DuanZu"


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def main():
    cmake, build_dir = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], check=True, capture_output=True)
        binary = os.path.join(prefix, "bin", "duanzu")
        if not os.access(binary, os.X_OK):
            failures.append("bin/duanzu missing or not executable")

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry_path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        entry.read(entry_path, encoding="utf-8")
        section = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
        expected = {"Type": "Application", "Name": "段组", "Exec": "duanzu", "Icon": APP_ID, "Terminal": "false"}
        for key, value in expected.items():
            if section.get(key) != value:
                failures.append(f"desktop entry {key}={section.get(key)!r}, expected {value!r}")
        if not section.get("Categories", "").endswith(";"):
            failures.append("desktop entry has no Categories list")

        for size in (16, 32, 48, 256):
            icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
            if not os.path.exists(icon) or png_size(icon) != (size, size):
                failures.append(f"no {size}x{size} PNG icon at {icon}")

    for failure in failures:
        print("FAIL", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

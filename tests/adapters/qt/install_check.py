#!/usr/bin/env python3
"""Installs a build tree into a scratch prefix and checks what a desktop needs: the
binary and the command-line program, a desktop entry that names it and its icon,
the icon in every hicolor size the entry can be shown at, the AppStream metainfo
that software centres read beside the entry, and the manual pages.

Usage: install_check.py CMAKE_COMMAND BUILD_DIR
"""
import configparser
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from harness import report

APP_ID = "io.github.duanzu.DuanZu"
SCREENSHOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "docs", "window.png")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def untranslated(parent, tag):
    """The text of the child `tag` that has no xml:lang, or None."""
    for child in parent.findall(tag):
        if XML_LANG not in child.attrib:
            return (child.text or "").strip()
    return None


def check_metainfo(path, entry_name):
    """What a software centre takes from the metainfo file: it must belong to the
    desktop entry installed beside it and show the screenshot the project has."""
    if not os.path.exists(path):
        return [f"no metainfo file at {path}"]
    failures = []
    root = ElementTree.parse(path).getroot()
    if untranslated(root, "id") != APP_ID:
        failures.append(f"metainfo id {untranslated(root, 'id')!r}, expected {APP_ID!r}")
    launchable = root.find("launchable[@type='desktop-id']")
    if launchable is None or launchable.text != APP_ID + ".desktop":
        failures.append("metainfo does not launch the installed desktop entry " + APP_ID + ".desktop")
    if untranslated(root, "name") != entry_name:
        failures.append(f"metainfo name {untranslated(root, 'name')!r}, the desktop entry says {entry_name!r}")
    homepage = root.find("url[@type='homepage']")
    if homepage is None or not re.fullmatch(r"https://\S+/", homepage.text or ""):
        failures.append("metainfo has no https homepage ending in /")
    image = root.find("screenshots/screenshot[@type='default']/image")
    if image is None or not re.fullmatch(r"https://\S+/docs/window\.png", image.text or ""):
        failures.append("metainfo's default screenshot is not docs/window.png on an https site")
    elif (int(image.get("width", 0)), int(image.get("height", 0))) != png_size(SCREENSHOT):
        failures.append(f"metainfo gives the screenshot {image.get('width')}x{image.get('height')}, "
                        f"docs/window.png is {png_size(SCREENSHOT)}")
    release = root.find("releases/release")
    if release is None or not re.fullmatch(r"\d+\.\d+\.\d+", release.get("version", "")) \
            or not re.fullmatch(r"\d{4}-\d{2}-\d{2}", release.get("date", "")):
        failures.append("metainfo's newest release has no version x.y.z and date yyyy-mm-dd")
    if root.find("content_rating[@type='oars-1.1']") is None:
        failures.append("metainfo has no OARS 1.1 content rating")
    return failures


def check_manual_page(path, name="duanzu"):
    """A gzipped manual page NAME(1) with the release's date and version; the gzip
    header carries no time stamp, so rebuilds give the same package."""
    if not os.path.exists(path):
        return [f"no manual page at {path}"]
    with open(path, "rb") as raw:
        header = raw.read(10)
    if header[:2] != b"\x1f\x8b" or header[4:8] != b"\0\0\0\0":
        return [f"{path} is not gzipped without a time stamp"]
    with gzip.open(path, "rt", encoding="utf-8") as page:
        text = page.read()
    title = re.escape(name.upper())
    if not re.search(rf'^\.TH {title} 1 "\d{{4}}-\d{{2}}-\d{{2}}" "DuanZu \d+\.\d+\.\d+"', text, re.MULTILINE):
        return [f"{path} has no title line for {name}(1) with date and version"]
    if not re.search(rf"^{re.escape(name)} \\- \S", text, re.MULTILINE):
        return [f"{path} has no name line '{name} \\- ...' for whatis and apropos"]
    return []


def main():
    cmake, build_dir = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], check=True, capture_output=True)
        for program in ("duanzu", "duanzu-cli"):
            if not os.access(os.path.join(prefix, "bin", program), os.X_OK):
                failures.append(f"bin/{program} missing or not executable")
        # The bet and back-test windows' library, where bin/duanzu looks for it.
        if not os.path.isfile(os.path.join(prefix, "lib", "duanzu", "modules", "duanzu-windows.so")):
            failures.append("lib/duanzu/modules/duanzu-windows.so missing: the menu's windows would not open")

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

        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        failures += check_metainfo(metainfo, section.get("Name"))
        for manual in (("man1",), ("zh_CN", "man1")):
            failures += check_manual_page(os.path.join(prefix, "share", "man", *manual, "duanzu.1.gz"))
        failures += check_manual_page(os.path.join(prefix, "share", "man", "man1", "duanzu-cli.1.gz"), "duanzu-cli")

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())

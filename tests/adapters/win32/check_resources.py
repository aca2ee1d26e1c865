#!/usr/bin/env python3
"""Checks the built DuanZu.exe: a 64-bit GUI program that imports only Windows' own
DLLs, with the application icon, the manifest and the version information.

usage: check_resources.py DuanZu.exe duanzu.ico WEB_ADDRESS VERSION

VERSION is the version the build names (cmake/version.cmake), which the product
version string must be.
"""
import re
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
CHINESE_PRC = 0x0804  # LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# DLLs that every Windows installation has. The MinGW runtimes (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll) are not among them.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "ucrtbase.dll", "advapi32.dll", "shell32.dll", "ole32.dll", "uxtheme.dll"}

# The application icon: (width, height, bits per pixel, stored as PNG), in this order.
ICON_IMAGES = [(16, 16, 8, False), (256, 256, 32, True), (48, 48, 32, False),
               (32, 32, 32, False), (16, 16, 32, False)]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resources(pe, type_id):
    """{id: (language, data)} of every resource of type `type_id`."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.id != type_id:
            continue
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                blob = pe.get_data(data.OffsetToData, data.Size)
                language = language_entry.data.lang | (language_entry.data.sublang << 10)
                found[name_entry.id if name_entry.id is not None else str(name_entry.name)] = (language, blob)
    return found


def image_shape(blob):
    """(width, height, bits per pixel, is PNG) of one icon image."""
    if blob.startswith(PNG_SIGNATURE):
        width, height = struct.unpack(">II", blob[16:24])
        bit_depth, colour_type = blob[24], blob[25]
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
        return width, height, bit_depth * channels, True
    _, width, double_height, _, bit_count = struct.unpack("<IiiHH", blob[:16])
    return width, double_height // 2, bit_count, False


def ico_images(path):
    """The images of an .ico file, in their order there."""
    with open(path, "rb") as ico:
        data = ico.read()
    _, kind, count = struct.unpack("<HHH", data[:6])
    assert kind == 1, "not an icon file"
    images = []
    for index in range(count):
        entry = data[6 + 16 * index:22 + 16 * index]
        size, offset = struct.unpack("<II", entry[8:16])
        images.append(data[offset:offset + size])
    return images


def check_program(pe):
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "not a 64-bit program")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          "not a GUI program")
    imported = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    print("imports:", ", ".join(imported))
    for dll in imported:
        check(dll in SYSTEM_DLLS or dll.startswith("api-ms-win-"), f"imports {dll}, not a Windows DLL")


def check_languages(pe):
    for type_id in (RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST):
        for key, (language, _) in resources(pe, type_id).items():
            check(language == CHINESE_PRC, f"resource {type_id}/{key} in language {language:#06x}")


def check_icon(pe, ico_path):
    groups = resources(pe, RT_GROUP_ICON)
    check(len(groups) == 1, f"{len(groups)} icon groups, expected one")
    if not groups:
        return
    first = min(key for key in groups if isinstance(key, int))
    _, group = groups[first]
    _, _, count = struct.unpack("<HHH", group[:6])
    icons = resources(pe, RT_ICON)
    expected_images = ico_images(ico_path)
    check(count == len(ICON_IMAGES), f"icon group of {count} images, expected {len(ICON_IMAGES)}")
    for index in range(min(count, len(ICON_IMAGES))):
        entry = group[6 + 14 * index:20 + 14 * index]
        width, height, _, _, _, bit_count, _, icon_id = struct.unpack("<BBBBHHIH", entry)
        blob = icons[icon_id][1]
        shape = image_shape(blob)
        check(shape == ICON_IMAGES[index], f"icon image {index + 1} is {shape}, expected {ICON_IMAGES[index]}")
        check((width or 256, height or 256, bit_count) == ICON_IMAGES[index][:3],
              f"icon group entry {index + 1} reads {width}x{height}, {bit_count} bits")
        check(blob == expected_images[index], f"icon image {index + 1} differs from {ico_path}")


def check_version(pe, web_address, version):
    fixed = pe.VS_FIXEDFILEINFO[0]
    check((fixed.FileVersionMS, fixed.FileVersionLS) == (0x10000, 0), "file version is not 1.0.0.0")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x10000, 0), "product version is not 1.0.0.0")
    check(fixed.FileFlagsMask == 0x3F, f"FILEFLAGSMASK {fixed.FileFlagsMask:#x}, expected 0x3f")
    check(fixed.FileFlags == 0, f"FILEFLAGS {fixed.FileFlags:#x}, expected 0")
    check(fixed.FileOS == 0x4, f"FILEOS {fixed.FileOS:#x}, expected VOS__WINDOWS32")
    check(fixed.FileType == 0x1, f"FILETYPE {fixed.FileType:#x}, expected VFT_APP")

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            tables.append(table)
        for var in getattr(info, "Var", []):
            translations.append(var.entry.get(b"Translation"))
    check([table.LangID for table in tables] == [b"080404B0"],
          f"string tables {[table.LangID for table in tables]}, expected one 080404B0")
    check(translations == ["0x0804 0x04b0"], f"translations {translations}, expected 0x0804 with 1200")
    expected = {
        "Comments": web_address,
        "CompanyName": "DuanZu",
        "FileDescription": "DuanZu",
        "FileVersion": "1.00",
        "InternalName": "DuanZu",
        "OriginalFilename": "DuanZu.exe",
        "ProductName": "DuanZu",
        "ProductVersion": version,
    }
    strings = {key.decode(): value.decode() for key, value in tables[0].entries.items()} if tables else {}
    check(strings == expected, f"version strings {strings}, expected {expected}")
    # The release 1.0.0, with the commit of a build that is not its tagged commit.
    check(re.fullmatch(r"1\.0\.0(\+g[0-9a-f]{7})?", version) is not None,
          f"the build names version {version!r}, expected 1.0.0 or 1.0.0+g and a commit")


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    check(list(manifests) == [1], f"manifests {list(manifests)}, expected one with id 1")
    if 1 not in manifests:
        return
    text = manifests[1][1].decode("utf-8")
    check(re.search(r"<dpiAwareness[^>]*>\s*PerMonitorV2\s*<", text) is not None, "no PerMonitorV2 DPI awareness")
    check(re.search(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"', text) is not None,
          "no dependency on common controls 6")


def main():
    exe_path, ico_path, web_address, version = sys.argv[1:5]
    pe = pefile.PE(exe_path)
    check_program(pe)
    check_languages(pe)
    check_icon(pe, ico_path)
    check_version(pe, web_address, version)
    check_manifest(pe)
    for failure in failures:
        print("FAIL:", failure)
    print("checked", exe_path, "-", "ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

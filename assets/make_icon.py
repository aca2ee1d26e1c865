#!/usr/bin/env python3
# Draws the DuanZu application icon (a red tile crossed by a white bar cut into 2-3-5 groups) and writes assets/duanzu.ico plus assets/duanzu-{16,32,48,256}.png and the web page's duanzu-{192,512}.png; run it from anywhere with `python3 assets/make_icon.py`.
"""Reproducible generator for the DuanZu application icon.

The design lives on a 16 x 16 unit grid so that the 16 px rendering is
pixel-aligned; larger sizes are the same geometry scaled up and
anti-aliased with signed distance fields.  Pure Python (zlib only) is
used for drawing and PNG encoding, so the output is byte-identical on
every run.  The ICO container is assembled by icoutils' `icotool -c`,
then parsed and decoded again by `check_ico()` below.

Motif: the ten digits 0-9 laid out as one bar, cut into three groups of
two, three and five digits (as in "36-874-01259"); the first group is
gold, the other two white, on a rounded red tile.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_SIZES = (16, 32, 48, 256)
# The sizes a web app manifest asks for (home screens and splash screens); not in the .ico.
WEB_PNG_SIZES = (192, 512)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# ---------------------------------------------------------------- design --
# All coordinates are in design units on a 16 x 16 grid (1 unit = 1 px at
# 16 px).  Rounded rectangles: (x0, y0, x1, y1, corner radius).
TILE = (0.0, 0.0, 16.0, 16.0, 3.0)
TILE_TOP = (0xD8, 0x2B, 0x2B)      # tile colour, top edge
TILE_BOTTOM = (0xA8, 0x16, 0x1C)   # tile colour, bottom edge
RIM = (0x7A, 0x0E, 0x14)           # thin darker rim, only visible when large
RIM_WIDTH = 0.35                   # design units (scaled; < 1 px below 48 px)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xFF, 0xC9, 0x3C)
# Three groups of 2, 3 and 5 units with 1-unit cuts between them.
SEGMENTS = (
    ((2.0, 5.0, 4.0, 11.0, 0.5), GOLD),
    ((5.0, 5.0, 8.0, 11.0, 0.5), WHITE),
    ((9.0, 5.0, 14.0, 11.0, 0.5), WHITE),
)


def rrect_sdf(px, py, rect):
    """Signed distance (design units) from a point to a rounded rectangle."""
    x0, y0, x1, y1, r = rect
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    qx = abs(px - cx) - ((x1 - x0) / 2.0 - r)
    qy = abs(py - cy) - ((y1 - y0) / 2.0 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - r


def coverage(dist_units, scale):
    """Box-filter approximation: fraction of a pixel inside the shape."""
    return min(1.0, max(0.0, 0.5 - dist_units * scale))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def render(size):
    """Return the icon as a list of rows of (r, g, b, a) byte tuples."""
    scale = size / 16.0            # pixels per design unit
    rows = []
    for j in range(size):
        py = (j + 0.5) / scale
        tile_rgb = mix(TILE_TOP, TILE_BOTTOM, py / 16.0)
        row = []
        for i in range(size):
            px = (i + 0.5) / scale
            d_tile = rrect_sdf(px, py, TILE)
            alpha = coverage(d_tile, scale)
            if alpha <= 0.0:
                row.append((0, 0, 0, 0))
                continue
            # Darker rim just inside the tile edge (sub-pixel at small sizes,
            # so weight it by how many pixels wide it actually is).
            rim_px = RIM_WIDTH * scale
            rim = coverage(d_tile + RIM_WIDTH, scale) if rim_px >= 1.0 else 1.0
            rgb = mix(RIM, tile_rgb, rim)
            for rect, colour in SEGMENTS:
                c = coverage(rrect_sdf(px, py, rect), scale)
                if c > 0.0:
                    rgb = mix(rgb, colour, c)
            row.append(tuple(int(round(v)) for v in rgb) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def to_palette_image(rows):
    """Reduce the 16 px design to at most 255 opaque colours plus one
    transparent background colour (alpha 0 or 255 only), ready for an
    8-bit ICO entry whose AND mask carries the transparency."""
    out = []
    colours = set()
    for row in rows:
        new = []
        for r, g, b, a in row:
            if a >= 128:
                px = (r, g, b, 255)
                colours.add(px)
            else:
                px = (0, 0, 0, 0)
            new.append(px)
        out.append(new)
    if len(colours) > 255:
        raise SystemExit("16 px design has %d colours; too many for 8 bpp" % len(colours))
    return out


# ------------------------------------------------------------------- PNG --
def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type: none
        for px in row:
            raw.extend(px)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (PNG_SIGNATURE + png_chunk(b"IHDR", ihdr)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# ------------------------------------------------------------------- ICO --
# Expected entries: (width, bits per pixel, stored as PNG, source image key).
ICO_LAYOUT = (
    (16, 8, False, "16-pal"),
    (256, 32, True, 256),
    (48, 32, False, 48),
    (32, 32, False, 32),
    (16, 32, False, 16),
)


def decode_bmp_entry(data, size, bpp):
    """Decode a BMP-style ICO entry into rows of (r, g, b, a), top row first.
    For palette entries the alpha comes from the AND mask."""
    (hdr_size, w, h2, planes, bitcount, compression, _, _, _, clr_used, _) = \
        struct.unpack_from("<IiiHHIIiiII", data, 0)
    assert hdr_size == 40, "BITMAPINFOHEADER expected"
    assert (w, h2, planes, bitcount, compression) == (size, 2 * size, 1, bpp, 0), \
        (w, h2, planes, bitcount, compression)
    off = hdr_size
    palette = []
    if bpp <= 8:
        n = clr_used or (1 << bpp)
        for k in range(n):
            b, g, r, _ = data[off + 4 * k: off + 4 * k + 4]
            palette.append((r, g, b))
        off += 4 * n
    xor_stride = ((size * bpp + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    and_off = off + xor_stride * size
    assert len(data) >= and_off + and_stride * size, "entry truncated"
    rows = []
    for y in range(size):
        src = size - 1 - y  # bottom-up
        xrow = data[off + src * xor_stride: off + (src + 1) * xor_stride]
        arow = data[and_off + src * and_stride: and_off + (src + 1) * and_stride]
        row = []
        for x in range(size):
            masked = (arow[x // 8] >> (7 - x % 8)) & 1
            if bpp == 32:
                b, g, r, a = xrow[4 * x: 4 * x + 4]
                row.append((r, g, b, a))
            else:
                r, g, b = palette[xrow[x]]
                row.append((0, 0, 0, 0) if masked else (r, g, b, 255))
            if bpp == 32 and masked:
                assert xrow[4 * x + 3] < 128, "AND mask hides a visible pixel"
        rows.append(row)
    return rows


def check_ico(ico, images, pngs):
    """Parse the ICONDIR and every entry; compare decoded pixels with the
    images that went in.  Raises AssertionError on any mismatch."""
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    assert (reserved, kind) == (0, 1), "not an icon file"
    assert count == len(ICO_LAYOUT), "expected %d images, found %d" % (len(ICO_LAYOUT), count)
    for idx, (size, bpp, is_png, key) in enumerate(ICO_LAYOUT):
        w, h, ncol, _, planes, bitcount, length, offset = \
            struct.unpack_from("<BBBBHHII", ico, 6 + 16 * idx)
        where = "entry %d" % (idx + 1)
        assert (w or 256, h or 256) == (size, size), "%s: %dx%d" % (where, w or 256, h or 256)
        assert bitcount == bpp, "%s: directory says %d bpp" % (where, bitcount)
        assert ncol == (0 if bpp >= 8 else 1 << bpp), "%s: colour count %d" % (where, ncol)
        data = ico[offset: offset + length]
        assert len(data) == length, "%s: runs past end of file" % where
        if is_png:
            assert data[:8] == PNG_SIGNATURE, "%s: PNG signature missing" % where
            pw, ph, depth, ctype = struct.unpack_from(">IIBB", data, 16)
            assert (pw, ph, depth, ctype) == (size, size, 8, 6), "%s: not 8-bit RGBA" % where
            assert data == pngs[key], "%s: PNG bytes differ from duanzu-%d.png" % (where, key)
        else:
            assert data[:8] != PNG_SIGNATURE, "%s: should be BMP-style" % where
            assert decode_bmp_entry(data, size, bpp) == images[key], \
                "%s: decoded pixels differ from the source image" % where


def build_ico(images, pngs, out_path):
    icotool = shutil.which("icotool")
    if not icotool:
        raise SystemExit("icotool (package icoutils) is required")
    tmp = tempfile.mkdtemp(prefix="duanzu-icon-")
    try:
        src = {}
        for key in ("16-pal", 48, 32, 16):
            src[key] = os.path.join(tmp, "src-%s.png" % key)
            write(src[key], encode_png(images[key]))
        raw256 = os.path.join(HERE, "duanzu-256.png")
        subprocess.run([icotool, "-c", "-o", out_path,
                        "-b", "8", src["16-pal"],
                        "-b", "32", "--raw=" + raw256,
                        src[48], src[32], src[16]], check=True)
    finally:
        shutil.rmtree(tmp)


def main():
    images = {size: render(size) for size in PNG_SIZES}
    images["16-pal"] = to_palette_image(images[16])
    pngs = {}
    for size in PNG_SIZES:
        pngs[size] = encode_png(images[size])
        write(os.path.join(HERE, "duanzu-%d.png" % size), pngs[size])
    for size in WEB_PNG_SIZES:
        write(os.path.join(HERE, "duanzu-%d.png" % size), encode_png(render(size)))
    ico_path = os.path.join(HERE, "duanzu.ico")
    build_ico(images, pngs, ico_path)
    with open(ico_path, "rb") as f:
        check_ico(f.read(), images, pngs)
    print("wrote %s and duanzu-{%s}.png; ICO check passed"
          % (os.path.relpath(ico_path), ",".join(str(s) for s in PNG_SIZES + WEB_PNG_SIZES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

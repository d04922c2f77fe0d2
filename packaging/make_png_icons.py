#!/usr/bin/env python3
"""Writes the application icon as PNG files for the desktop (hicolor theme).

Run from anywhere: python3 packaging/make_png_icons.py. The sizes the window also uses (16, 32,
48) are read from res/icons/velloc_<size>.xpm (made by res/icons/make_icons.py), so that the
desktop shows the very pixels the window does; the larger ones (64, 128, 256), which only the
desktop needs, are drawn by make_icons.py's own page_icon at their size. It writes
packaging/icons/velloc_<size>.png; the PNGs are its output and are committed, so building the
package needs no image tools. With --check it writes nothing and fails when a committed PNG is
not what the drawing gives.
"""

import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
XPM_SIZES = (16, 32, 48)
DRAWN_SIZES = (64, 128, 256)

sys.path.insert(0, str(ROOT / "res" / "icons"))
import make_icons  # noqa: E402 (found through the path just set)


def read_xpm(path):
    """Returns (width, height, rows of RGBA tuples) for the XPM subset make_icons.py writes."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', path.read_text(encoding="ascii"))
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1 : 1 + ncolours]:
        key, colour = line[:cpp], line[cpp:].split()
        value = colour[colour.index("c") + 1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5)) + (255,)
        else:
            raise ValueError(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = []
    for line in strings[1 + ncolours : 1 + ncolours + height]:
        if len(line) != width * cpp:
            raise ValueError(f"{path}: a row of {len(line)} characters, not {width * cpp}")
        rows.append([colours[line[i : i + cpp]] for i in range(0, len(line), cpp)])
    if len(rows) != height:
        raise ValueError(f"{path}: {len(rows)} rows, not {height}")
    return width, height, rows


def rgba(colour):
    """A colour of make_icons.py ("#RRGGBB" or None) as an RGBA tuple."""
    if colour is None:
        return (0, 0, 0, 0)
    return tuple(int(colour[i : i + 2], 16) for i in (1, 3, 5)) + (255,)


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for size in XPM_SIZES + DRAWN_SIZES:
        if size in XPM_SIZES:
            width, height, rows = read_xpm(ROOT / "res" / "icons" / f"velloc_{size}.xpm")
            if (width, height) != (size, size):
                raise ValueError(f"velloc_{size}.xpm is {width}x{height}")
        else:
            width = height = size
            rows = [[rgba(colour) for colour in row] for row in make_icons.page_icon(size).pixels]
        target = ROOT / "packaging" / "icons" / f"velloc_{size}.png"
        data = png_bytes(width, height, rows)
        if check:
            if not target.exists() or target.read_bytes() != data:
                stale.append(str(target.relative_to(ROOT)))
        else:
            target.write_bytes(data)
    if stale:
        print("make_png_icons: out of date (run packaging/make_png_icons.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

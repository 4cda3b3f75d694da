#!/usr/bin/env python3
"""Makes the program's icons in data/icons/: quillon.ico (the window icon of
Quillcat and online: a blue book with a quill, drawn here) and the network
status icons of the search and cataloguing windows, dnet.ico (a session
waiting for an answer or uploading: Tango's network-transmit-receive) and
dunnet.ico (idle: Tango's network-idle), taken from the 32x32 pictures of
tango-icon-theme (public domain). Each is a 32x32 icon with 32-bit colour,
written byte by byte (the PNG pictures read here too) so that nothing beyond
Python is needed; icons/GENERATED names the sources, the icons have no room
for a heading."""

import struct
import zlib

import debian_package

SIZE = 32


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def fill_rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][x] = colour


def line(img, x0, y0, x1, y1, colour, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0)) * 2
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        fill_rect(img, int(x), int(y), int(x) + width, int(y) + width, colour)


def program_icon():
    img = blank()
    blue, page, ink, quill = (40, 80, 170, 255), (250, 250, 240, 255), (20, 20, 60, 255), (230, 190, 60, 255)
    fill_rect(img, 4, 6, 28, 28, blue)          # the cover
    fill_rect(img, 7, 8, 15, 25, page)          # left page
    fill_rect(img, 17, 8, 25, 25, page)         # right page
    for y in (11, 14, 17, 20):                  # lines of text
        fill_rect(img, 8, y, 14, y + 1, ink)
    line(img, 27, 2, 18, 22, quill, 2)          # the quill across the right page
    line(img, 18, 22, 17, 25, ink, 1)
    return img


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Rows of (r, g, b, a) of an 8-bit RGB or RGBA picture without interlace."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG picture" % path)
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA pictures without interlace are read" % path)
    step = 4 if colour == 6 else 3
    stride = width * step
    raw = zlib.decompress(chunks[b"IDAT"])
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            line[x] = (line[x] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 0xFF
        rows.append([tuple(line[x:x + step]) + ((255,) if step == 3 else ()) for x in range(0, stride, step)])
        previous = line
    if width != SIZE or height != SIZE:
        raise ValueError("%s: %dx%d, not %dx%d" % (path, width, height, SIZE, SIZE))
    return rows


def ico_bytes(img):
    # BITMAPINFOHEADER of an icon: twice the height (colour rows, then the mask).
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
    mask_row = (SIZE + 31) // 32 * 4
    mask = b"".join(
        bytes(
            sum((0x80 >> bit) for bit in range(8) if row[byte * 8 + bit][3] == 0) if byte * 8 < SIZE else 0
            for byte in range(mask_row))
        for row in reversed(img))
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


STATUS_ICONS = (("dnet.ico", "network-transmit-receive.png"), ("dunnet.ico", "network-idle.png"))


def main():
    folder = debian_package.data_folder() / "icons"
    folder.mkdir(exist_ok=True)
    root, version = debian_package.unpack("tango-icon-theme")
    pictures = root / "usr/share/icons/Tango/32x32/status"
    (folder / "quillon.ico").write_bytes(ico_bytes(program_icon()))
    lines = ["Where the icons come from (an icon has no room for a heading of its own):", "",
             "quillon.ico", "    drawn by data/generators/make_icons.py"]
    for name, picture in STATUS_ICONS:
        (folder / name).write_bytes(ico_bytes(read_png(pictures / picture)))
        lines += ["", name, "    data/generators/make_icons.py from tango-icon-theme %s (32x32/status/%s)"
                  % (version, picture)]
    (folder / "GENERATED").write_text("\n".join(lines) + "\n", encoding="utf-8")
    notice = root / "usr/share/doc/tango-icon-theme/copyright"
    (debian_package.data_folder() / "notices" / "tango-icon-theme.copyright").write_bytes(notice.read_bytes())


if __name__ == "__main__":
    main()

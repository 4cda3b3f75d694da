#!/usr/bin/env python3
"""Draws the program's own icons into data/icons/: quillon.ico (the window icon
of Quillcat and online: a blue book with a quill) and the search windows'
connection status icons dnet.ico (waiting for an answer: green) and dunnet.ico
(idle: grey). Each is a 32x32 icon with 32-bit colour, written byte by byte
so that nothing beyond Python is needed."""

import struct

import debian_package

SIZE = 32


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def fill_rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][x] = colour


def fill_circle(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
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


def status_icon(colour):
    img = blank()
    fill_circle(img, 16, 16, 12, (60, 60, 60, 255))
    fill_circle(img, 16, 16, 10, colour)
    fill_circle(img, 12, 12, 3, (255, 255, 255, 160))
    return img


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


def main():
    folder = debian_package.data_folder() / "icons"
    folder.mkdir(exist_ok=True)
    for name, img in (("quillon.ico", program_icon()), ("dnet.ico", status_icon((60, 190, 80, 255))),
                      ("dunnet.ico", status_icon((170, 170, 170, 255)))):
        (folder / name).write_bytes(ico_bytes(img))


if __name__ == "__main__":
    main()

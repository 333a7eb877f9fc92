#!/usr/bin/env python3
"""Draws the project's sample data and writes it into this folder:

  sprites.zel    a ZEL bank of 8 sprites of 16 x 16 pixels (ball, heart, star, ...)
  coin.zel       a short animation: 8 frames of 16 x 16 of a spinning coin
  game.pal       a 256-colour RIFF palette
  pic0.pcx ...   three small 256-colour PCX pictures, each with a grey palette

Everything here is drawn by this script; run it again to make the files anew.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16


def blank():
    return [[0] * SIZE for _ in range(SIZE)]


def ball():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - 7.5, y - 7.5)
            if d < 6.5:
                img[y][x] = 40 if math.hypot(x - 5.5, y - 5.5) < 2 else 32
    return img


def heart():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = (x - 7.5) / 6.5, (7 - y) / 6.5
            if (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0:
                img[y][x] = 12
    return img


def star():
    img = blank()
    pts = []
    for k in range(10):
        r = 7.5 if k % 2 == 0 else 3.2
        a = math.pi / 2 + k * math.pi / 5
        pts.append((7.5 + r * math.cos(a), 7.5 - r * math.sin(a)))
    for y in range(SIZE):
        for x in range(SIZE):
            inside = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                img[y][x] = 14
    return img


def mushroom():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if y < 8 and math.hypot(x - 7.5, y - 8) < 7.5:
                img[y][x] = 4 if (x + y) % 5 else 15
            elif 8 <= y < 15 and 5 <= x <= 10:
                img[y][x] = 7
    return img


def smiley():
    img = ball()
    for y in range(SIZE):
        for x in range(SIZE):
            if img[y][x]:
                img[y][x] = 14
    for x, y in [(5, 5), (10, 5), (5, 6), (10, 6)]:
        img[y][x] = 1
    for x in range(5, 11):
        img[10 + (1 if 6 <= x <= 9 else 0)][x] = 1
    return img


def arrow():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if abs(y - 7.5) <= x - 7 and x < 15:
                img[y][x] = 10
            elif 6 <= y <= 9 and 1 <= x <= 8:
                img[y][x] = 10
    return img


def ring():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if 4 <= math.hypot(x - 7.5, y - 7.5) < 7:
                img[y][x] = 11
    return img


def empty():
    return blank()  # a sprite slot with nothing in it: every row is stored as FF FF


SPRITES = [ball, heart, star, mushroom, smiley, arrow, ring, empty]


def coin(frame, frames=8):
    """A coin turning about its upright axis: an ellipse as wide as the cosine of its angle,
    gold with a dark rim, a glint on its face, and its edge when it is seen side on."""
    img = blank()
    half = abs(math.cos(math.pi * frame / frames)) * 6.5
    for y in range(SIZE):
        for x in range(SIZE):
            dy = (y - 7.5) / 6.5
            if abs(dy) > 1:
                continue
            w = max(half, 0.8) * math.sqrt(1 - dy * dy)
            dx = x - 7.5
            if abs(dx) <= w:
                rim = abs(dx) > w - 1.2 or abs(dy) > 0.85
                img[y][x] = 6 if rim else 14
    if half > 2:
        for y in range(4, 7):
            img[y][int(7.5 - half / 3)] = 15
    return img


def encode_row(row):
    """The row record: FF FF for a row without non-zero pixels, else x, length, pixels."""
    nz = [i for i, p in enumerate(row) if p]
    if not nz:
        return b"\xff\xff"
    x, end = nz[0], nz[-1] + 1
    return struct.pack("<HH", x, end - x) + bytes(row[x:end])


def write_bank(path, images):
    table_end = 12 + 4 * len(images)
    body, offsets = b"", []
    for img in images:
        offsets.append(table_end + len(body))
        body += b"".join(encode_row(r) for r in img)
    size = table_end + len(body)
    data = struct.pack("<IHHI", size, SIZE, SIZE, len(images))
    data += b"".join(struct.pack("<I", o) for o in offsets) + body
    with open(path, "wb") as f:
        f.write(data)


def game_colours():
    """16 bright base colours, then ramps of each, then a grey ramp."""
    base = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
            (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
            (255, 0, 255), (255, 255, 0), (255, 255, 255)]
    colours = list(base)
    for i in range(16, 256):
        r, g, b = base[i % 16]
        k = (i // 16) / 16
        colours.append((int(r * k), int(g * k), int(b * k)))
    return colours


def write_palette(path, colours):
    entries = b"".join(bytes([r, g, b, 0]) for r, g, b in colours)
    chunk = struct.pack("<HH", 0x0300, 256) + entries
    data = b"RIFF" + struct.pack("<I", 4 + 8 + len(chunk)) + b"PAL " + b"data" + struct.pack("<I", len(chunk)) + chunk
    with open(path, "wb") as f:
        f.write(data)


def write_pcx(path, width, height, pixel):
    """A version 5, 8-bit, run-length encoded PCX picture with a grey 256-colour palette."""
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + bytes([0, 1]) + struct.pack("<HH", width, 1) + bytes(58)
    body = bytearray()
    for y in range(height):
        row = [pixel(x, y) for x in range(width)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 63 and row[x + run] == row[x]:
                run += 1
            if run > 1 or row[x] >= 0xC0:
                body += bytes([0xC0 | run, row[x]])
            else:
                body.append(row[x])
            x += run
    grey = b"".join(bytes([i, i, i]) for i in range(256))
    with open(path, "wb") as f:
        f.write(header + bytes(body) + b"\x0c" + grey)


def main():
    write_bank(os.path.join(HERE, "sprites.zel"), [draw() for draw in SPRITES])
    write_bank(os.path.join(HERE, "coin.zel"), [coin(k) for k in range(8)])
    write_palette(os.path.join(HERE, "game.pal"), game_colours())
    write_pcx(os.path.join(HERE, "pic0.pcx"), 32, 32, lambda x, y: (x * 8) % 256)
    write_pcx(os.path.join(HERE, "pic1.pcx"), 32, 32, lambda x, y: 16 + ((x // 4 + y // 4) % 2) * 14)
    write_pcx(os.path.join(HERE, "pic2.pcx"), 40, 24, lambda x, y: 32 + int(math.hypot(x - 20, y - 12)) % 16)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/: small files of our
own, well-formed and malformed. Run it again to make them anew."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def row_record(row):
    nz = [i for i, p in enumerate(row) if p]
    if not nz:
        return b"\xff\xff"
    return struct.pack("<HH", nz[0], nz[-1] + 1 - nz[0]) + bytes(row[nz[0]:nz[-1] + 1])


def bank(width, height, images):
    table_end = 12 + 4 * len(images)
    body, offsets = b"", []
    for img in images:
        offsets.append(table_end + len(body))
        body += b"".join(row_record(img[r * width:(r + 1) * width]) for r in range(height))
    head = struct.pack("<IHHI", table_end + len(body), width, height, len(images))
    return head + b"".join(struct.pack("<I", o) for o in offsets) + body


def palette(entries=256, extra=b""):
    body = struct.pack("<HH", 0x0300, entries) + b"".join(bytes([i % 256, 255 - i % 256, i // 2 % 256, 0]) for i in range(entries))
    return b"RIFF" + struct.pack("<I", 12 + len(body) + len(extra)) + b"PAL data" + struct.pack("<I", len(body)) + body + extra


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    good = bank(4, 2, [[0, 1, 2, 0, 0, 0, 0, 3], [4, 4, 4, 4, 0, 5, 0, 0], [0] * 8])
    write("fuzz_bank", "three-images", good)
    write("fuzz_bank", "smallest", bank(2, 1, [[0, 9]]))
    write("fuzz_bank", "empty-bank", bank(3, 5, []))
    write("fuzz_bank", "zero-width", bank(0, 3, [[], []]))
    write("fuzz_bank", "eleven-bytes", good[:11])
    write("fuzz_bank", "table-past-end", good[:16] + b"\xf0\xff\x00\x00" + good[20:])
    write("fuzz_bank", "cut-records", struct.pack("<I", len(good) - 3) + good[4:-3])
    write("fuzz_bank", "huge-count", struct.pack("<IHHI", 12, 1, 1, 0xFFFFFFFF))
    # The edit model: the first byte chooses the steps, the rest is the bank.
    for steps in (0, 1, 2, 3, 0x17):
        write("fuzz_edit", "three-images-%02x" % steps, bytes([steps]) + good)
    write("fuzz_edit", "table-past-end", b"\x01" + good[:16] + b"\xf0\xff\x00\x00" + good[20:])
    write("fuzz_edit", "bad-span", b"\x02" + bank(4, 1, [[1, 2, 3, 4]])[:-5] + struct.pack("<HH", 2, 9) + b"\x01")
    write("fuzz_edit", "empty-bank", b"\x03" + bank(3, 5, []))

    pcx = bytes(range(256)) * 4
    split = struct.pack("<H", 1048 // 2)
    write("fuzz_palette", "good", split + palette() + pcx)
    write("fuzz_palette", "sixteen", struct.pack("<H", (24 + 64) // 2) + palette(16) + pcx)
    cut = palette()[:100]
    cut = cut[:4] + struct.pack("<I", len(cut) - 8) + cut[8:]
    write("fuzz_palette", "entries-cut", struct.pack("<H", len(cut) // 2) + cut + pcx)
    write("fuzz_palette", "short-pcx", split + palette() + bytes(100))
    # The palette formats, each told by content.
    write("fuzz_palette_formats", "riff", palette())
    write("fuzz_palette_formats", "riff-16", palette(16))
    write("fuzz_palette_formats", "riff-cut", palette()[:300])
    write("fuzz_palette_formats", "jasc", b"JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 128 7 40\r\n1 2 3\r\n")
    write("fuzz_palette_formats", "gimp", b"GIMP Palette\nName: x\nColumns: 4\n# c\n  0  10 200 Blue\n255 255 255\n")
    write("fuzz_palette_formats", "act-772", bytes(range(256)) * 3 + b"\x00\x10\x00\x03")
    write("fuzz_palette_formats", "paint-net", b"; paint.net Palette File\r\nFF102030\r\n80A0B0C0\r\n")
    write("fuzz_palette_formats", "hex", b"#102030\n405060\n\n")
    write("fuzz_palette_formats", "vga", bytes(i % 64 for i in range(768)))
    plte = bytes([9, 8, 7, 200, 100, 50])
    write("fuzz_palette_formats", "png", b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 3, 0, 0, 0)) +
          png_chunk(b"PLTE", plte) + png_chunk(b"tRNS", b"\x00") + png_chunk(b"IDAT", zlib.compress(b"\x00\x00\x01")) +
          png_chunk(b"IEND", b""))

    for name, text in [("zero", b"0"), ("plus", b"+5"), ("plus-zero", b"+0"), ("minus", b"-1"),
                       ("blanks", b" \t42 \t"), ("big", b"99999999999999999999"), ("max", b"4294967295"),
                       ("range", b"2147483648"), ("long", b" " * 30 + b"7x"), ("empty", b"")]:
        write("fuzz_unsigned", name, text)

    write("fuzz_rows", "sprite", struct.pack("<H", 8) + bytes([0, 0, 5, 0, 7, 0, 0, 0]) * 3)
    write("fuzz_rows", "dense", struct.pack("<H", 4) + bytes([1, 2, 3, 4]) * 2)
    write("fuzz_rows", "empty", struct.pack("<H", 16) + bytes(32))
    write("fuzz_rows", "zero-width", struct.pack("<H", 0))

    # DIBs as the clipboard carries them, and one as a BMP file.
    def dib(w, h, bpp, rows, table=b"", compression=0, used=0, masks=b"", size=40):
        head = struct.pack("<IiiHHIIiiII", size, w, h, 1, bpp, compression, len(rows), 0, 0, used, 0)
        if size > 40:
            head += masks.ljust(size - 40, b"\0")
            masks = b""
        return head + masks + table + rows
    quads = b"".join(bytes([i, 255 - i, i // 2, 0]) for i in range(4))
    write("fuzz_dib", "8bit", dib(3, 2, 8, bytes([0, 1, 2, 0, 3, 2, 1, 0]), quads, used=4))
    write("fuzz_dib", "1bit-top-down", dib(9, -2, 1, bytes([0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0]), quads[:8], used=2))
    write("fuzz_dib", "4bit", dib(3, 1, 4, bytes([0x12, 0x30, 0, 0]), quads, used=4))
    write("fuzz_dib", "24bit", dib(2, 2, 24, bytes([1, 2, 3, 4, 5, 6, 0, 0]) * 2))
    write("fuzz_dib", "32bit-v5-alpha", dib(2, 1, 32, bytes([1, 2, 3, 128, 4, 5, 6, 255]), compression=3, size=124,
                                            masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    write("fuzz_dib", "16bit-565", dib(2, 1, 16, struct.pack("<HH", 0xF800, 0x07E0), compression=3,
                                       masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))
    write("fuzz_dib", "core", struct.pack("<IHHHH", 12, 2, 1, 1, 8) + bytes([0, 0, 0, 255, 255, 255]) * 128 + bytes([0, 1, 0, 0]))
    write("fuzz_dib", "cut", dib(4, 4, 8, bytes(5), quads, used=4))
    write("fuzz_dib", "rle8", dib(2, 1, 8, bytes([2, 1, 0, 1]), quads, compression=1, used=4))
    packed = dib(3, 2, 8, bytes([0, 1, 2, 0, 3, 2, 1, 0]), quads, used=4)
    # The drawing: a 16 x 12 image of stripes, then strokes of every tool (six bytes each).
    stripes = bytes((x // 3) % 4 for y in range(12) for x in range(16))
    strokes = b"".join(bytes([tool | extra, 3 + tool, 2 + tool, 5, 14 - tool, 9]) for tool in range(8) for extra in (0, 0x40, 0x88))
    write("fuzz_draw", "every-tool", bytes([15, 11]) + stripes + strokes)
    write("fuzz_draw", "one-pixel", bytes([0, 0, 7]) + bytes([0, 1, 4, 4, 4, 4, 3, 1, 0, 0, 0, 0]))
    write("fuzz_draw", "cancelled-and-operations", bytes([7, 7]) + bytes(64) + bytes([0x18, 2, 1, 1, 6, 7, 1, 9, 0, 0, 3, 14]))
    write("fuzz_dib", "bmp-file", b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, 14 + 40 + len(quads)) + packed)


if __name__ == "__main__":
    main()

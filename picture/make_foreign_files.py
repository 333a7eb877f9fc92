#!/usr/bin/python3
"""Writes picture files with other programs' encoders, for the readers' tests: PIL (Debian's
python3-pil) and ImageMagick's convert. Beside each picture that should be read, NAME.idx
holds the indices the file stores as PIL reads them back, row by row.

Usage: make_foreign_files.py DIR"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def indices(w, h, mod, seed=0):
    return bytes(((x * 7 + y * 13 + seed) % mod) for y in range(h) for x in range(w))


def palette_colours():
    # Entry i: red i, green 255 - i, blue i // 2, like the tests' own palette, except that
    # entries 200 and 201 repeat entries 10 and 11: a colour stands for its first index.
    cols = [(i, 255 - i, i // 2) for i in range(256)]
    cols[200] = cols[10]
    cols[201] = cols[11]
    return cols


def write_riff_palette(path, cols):
    data = struct.pack("<HH", 0x0300, 256) + b"".join(struct.pack("BBBB", r, g, b, 0) for r, g, b in cols)
    body = b"PAL " + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def stored(path, name):
    """The indices (or gray values) the file stores, as PIL reads them."""
    im = Image.open(path)
    im.load()
    assert im.mode in ("P", "L"), (name, im.mode)
    with open(os.path.join(out, name + ".idx"), "wb") as f:
        f.write(im.tobytes())


def palette_image(w, h, mod, seed=0):
    im = Image.frombytes("P", (w, h), indices(w, h, mod, seed))
    im.putpalette([c for rgb in palette_colours() for c in rgb])
    return im


cols = palette_colours()
write_riff_palette(os.path.join(out, "colours.pal"), cols)

# A sprite as an export writes one, saved by PIL as it saves any palette image by default
# (zlib's level 6, no filter): the size an export must not pass.
sprite = bytes((1 + (x + y) % 250 if (x - 16) ** 2 + (y - 16) ** 2 < 150 else 0) for y in range(32) for x in range(32))
im = Image.frombytes("P", (32, 32), sprite)
im.putpalette([c for rgb in cols for c in rgb])
im.save(os.path.join(out, "pil-sprite-default.png"), transparency=0)
stored(os.path.join(out, "pil-sprite-default.png"), "pil-sprite-default")

# An animated PNG of three frames, as PIL writes one (acTL before the image data).
anim = [palette_image(8, 6, 256, seed) for seed in range(3)]
anim[0].save(os.path.join(out, "pil-anim.png"), save_all=True, append_images=anim[1:], duration=100, loop=0)

# Palette files of every bit depth, odd widths so that rows end inside a byte.
for bits, mod in ((1, 2), (2, 4), (4, 16), (8, 256)):
    name = "pil-palette-%d" % bits
    palette_image(13, 7, mod, bits).save(os.path.join(out, name + ".png"), bits=bits)
    stored(os.path.join(out, name + ".png"), name)

# The stored indices count, not the file's own palette: a PLTE of fewer entries, reordered.
im = Image.frombytes("P", (9, 5), indices(9, 5, 4, 3))
im.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9])
im.save(os.path.join(out, "pil-short-plte.png"))
stored(os.path.join(out, "pil-short-plte.png"), "pil-short-plte")

# 8-bit grayscale: the value is the index.
Image.frombytes("L", (17, 3), indices(17, 3, 256, 5)).save(os.path.join(out, "pil-gray-8.png"))
stored(os.path.join(out, "pil-gray-8.png"), "pil-gray-8")

# RGB and RGBA drawn in the palette's colours; transparent pixels are index 0. Index 200
# has the colour of index 10, so the file stores 10's colour and it reads back as 10.
w, h = 11, 6
idx = bytearray(indices(w, h, 256, 9))
idx[0] = 200
idx[1] = 0
rgb = Image.new("RGB", (w, h))
rgb.putdata([cols[i] for i in idx])
rgb.save(os.path.join(out, "pil-rgb.png"))
expect = bytes(10 if i == 200 else 11 if i == 201 else i for i in idx)
with open(os.path.join(out, "pil-rgb.idx"), "wb") as f:
    f.write(expect)
rgba = Image.new("RGBA", (w, h))
rgba.putdata([(0, 0, 0, 0) if i == 0 else cols[i] + (255,) for i in idx])
rgba.save(os.path.join(out, "pil-rgba.png"))
with open(os.path.join(out, "pil-rgba.idx"), "wb") as f:
    f.write(expect)
# RGB with one transparent colour (a tRNS chunk): that colour is index 0.
rgbt = Image.new("RGB", (w, h))
rgbt.putdata([(1, 2, 3) if i == 0 else cols[i] for i in idx])
rgbt.save(os.path.join(out, "pil-rgb-trns.png"), transparency=(1, 2, 3))
with open(os.path.join(out, "pil-rgb-trns.idx"), "wb") as f:
    f.write(expect)

# Refused: a colour that no entry has, partial alpha. (16 bits and grayscale with alpha are
# colours like any other: see the files of every colour type and depth below.)
bad = rgb.copy()
bad.putpixel((4, 2), (255, 0, 255))
bad.save(os.path.join(out, "pil-rgb-foreign-colour.png"))
half = rgba.copy()
half.putpixel((3, 1), (cols[5][0], cols[5][1], cols[5][2], 128))
half.save(os.path.join(out, "pil-rgba-partial.png"))

# PCX files: an 8-bit one (its palette), a 1-bit and a 24-bit one (no 256-colour palette).
palette_image(21, 9, 256, 1).save(os.path.join(out, "pil-8bit.pcx"))
stored(os.path.join(out, "pil-8bit.pcx"), "pil-8bit")
# Long runs of one index, which PCX stores as runs of up to 63.
runs = Image.frombytes("P", (150, 4), bytes((x // 70) * 3 + y for y in range(4) for x in range(150)))
runs.putpalette([c for rgb in palette_colours() for c in rgb])
runs.save(os.path.join(out, "pil-runs.pcx"))
stored(os.path.join(out, "pil-runs.pcx"), "pil-runs")
Image.new("1", (16, 4), 1).save(os.path.join(out, "pil-1bit.pcx"))
Image.new("RGB", (5, 5), (1, 2, 3)).save(os.path.join(out, "pil-rgb.pcx"))

# ImageMagick: an interlaced 8-bit grayscale PNG.
convert = shutil.which("convert")
if convert:
    w, h = 37, 19
    raw = os.path.join(out, "im.gray")
    with open(raw, "wb") as f:
        f.write(indices(w, h, 256, 2))
    subprocess.run([convert, "-size", "%dx%d" % (w, h), "-depth", "8", "gray:" + raw, "-interlace", "PNG",
                    "-define", "png:color-type=0", "-define", "png:bit-depth=8",
                    os.path.join(out, "im-gray-interlaced.png")], check=True)
    stored(os.path.join(out, "im-gray-interlaced.png"), "im-gray-interlaced")
    os.remove(raw)
    # An interlaced palette file: whatever palette order convert chose, the indices it stores
    # are what PIL reads back.
    subprocess.run([convert, os.path.join(out, "pil-palette-8.png"), "-interlace", "PNG", "-define",
                    "png:color-type=3", os.path.join(out, "im-palette-interlaced.png")], check=True)
    stored(os.path.join(out, "im-palette-interlaced.png"), "im-palette-interlaced")
    # An 8-bit PCX file as ImageMagick writes one.
    subprocess.run([convert, os.path.join(out, "pil-palette-8.png"), "-type", "palette", "PCX:" +
                    os.path.join(out, "im-8bit.pcx")], check=True)
    stored(os.path.join(out, "im-8bit.pcx"), "im-8bit")

# Files that paint programs and converters renumbered, for the colour rules of the import.
# Each NAME.expect holds the indices an import against colours.pal (or NAME's own palette
# file, where named) must give: what the user saw, index by index.
def lowest(colour, cols, transparency):
    """The lowest index of `cols` with `colour`; in a file with transparency, not 0."""
    at = [i for i, c in enumerate(cols) if c == colour]
    if transparency:
        at = [i for i in at if i != 0]
    return at[0] if at else None


def write_bytes(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes(data))


def rgba_of(path):
    return list(Image.open(path).convert("RGBA").getdata())


def ihdr(path):
    data = open(path, "rb").read()
    width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    return depth, ctype, interlace, b"tRNS" in data



# The source: an exported sprite, as zeltool writes one, in colours.pal with index 0
# transparent. Indices 1 ... 255 all occur, 200 and 201 among them (the duplicates of 10
# and 11), and a border of index 0.
w, h = 32, 16
src = bytearray(indices(w, h, 255, 11))
src = bytearray(1 + v for v in src)
for x in range(w):
    src[x] = 0
    src[(h - 1) * w + x] = 0
export = Image.frombytes("P", (w, h), bytes(src))
export.putpalette([c for rgb in cols for c in rgb])
export.save(os.path.join(out, "exported.png"), transparency=0)
# What the user saw there: index 0 see-through, the duplicates shown as their first index.
seen = bytes(0 if i == 0 else lowest(cols[i], cols, True) for i in src)
# PIL renumbering the palette: reversed, every entry kept (transparency follows the entry).
permuted = export.remap_palette(list(range(255, -1, -1)))
permuted.save(os.path.join(out, "pil-permuted.png"), transparency=255)
assert rgba_of(os.path.join(out, "pil-permuted.png")) == rgba_of(os.path.join(out, "exported.png"))
write_bytes("pil-permuted.expect", seen)
# A paint program's save: only the used entries, sorted by colour, no transparency at all.
# Index 0's colour is then the background as drawn.
used = sorted(set(src), key=lambda i: (cols[i], i))
shrunk = export.remap_palette(used)
shrunk.info.pop("transparency", None)
shrunk.save(os.path.join(out, "pil-shrunk.png"))
write_bytes("pil-shrunk.expect", bytes(lowest(cols[i], cols, False) for i in src))
# ImageMagick writing the exported file back as PNG8: its own order, duplicates merged.
if convert:
    subprocess.run([convert, os.path.join(out, "exported.png"), "PNG8:" + os.path.join(out, "im-png8.png")], check=True)
    png8 = Image.open(os.path.join(out, "im-png8.png"))
    assert png8.mode == "P", png8.mode
    assert rgba_of(os.path.join(out, "im-png8.png")) == rgba_of(os.path.join(out, "exported.png"))
    write_bytes("im-png8.expect", seen)
    # An exported sprite through a 16-bit editor: ImageMagick widens it to RGBA of 16 bits. The
    # sprite uses no duplicate colour (a colour file cannot tell 200 from 10), so that both files
    # import to the same bank.
    plain = Image.frombytes("P", (w, h), seen)
    plain.putpalette([c for rgb in cols for c in rgb])
    plain.save(os.path.join(out, "exported-plain.png"), transparency=0)
    subprocess.run([convert, os.path.join(out, "exported-plain.png"), "-depth", "16", "-define", "png:color-type=6",
                    "-define", "png:bit-depth=16", os.path.join(out, "im-exported-16.png")], check=True)
    assert ihdr(os.path.join(out, "im-exported-16.png"))[:2] == (16, 6)
    assert rgba_of(os.path.join(out, "im-exported-16.png")) == rgba_of(os.path.join(out, "exported-plain.png"))
    write_bytes("exported-plain.expect", seen)
    write_bytes("im-exported-16.expect", seen)

# A tRNS entry other than 0: entry 7 is see-through, so its pixels are index 0. The file
# uses indices 1 ... 199 only, in colours.pal's order.
t7 = bytes(1 + (x * 3 + y * 5) % 199 for y in range(6) for x in range(10))
im = Image.frombytes("P", (10, 6), t7)
im.putpalette([c for rgb in cols for c in rgb])
im.save(os.path.join(out, "pil-trns7.png"), transparency=7)
write_bytes("pil-trns7.expect", bytes(0 if i == 7 else i for i in t7))

# RGBA with opaque pixels of entry 0's colour (0, 255, 0) on a see-through background. In
# colours.pal only index 0 has it (refused); in dup0.pal index 77 has it too.
dup0 = list(cols)
dup0[77] = cols[0]
write_riff_palette(os.path.join(out, "dup0.pal"), dup0)
e0 = [0 if (x + y) % 3 == 0 else 5 + x for y in range(4) for x in range(6)]
e0[7] = -1  # opaque entry 0's colour
e0[16] = -1
rgba = Image.new("RGBA", (6, 4))
rgba.putdata([(0, 0, 0, 0) if i == 0 else (0, 255, 0, 255) if i == -1 else dup0[i] + (255,) for i in e0])
rgba.save(os.path.join(out, "pil-rgba-entry0.png"))
write_bytes("pil-rgba-entry0.expect", bytes(77 if i == -1 else i for i in e0))
# The interlaced copy of pil-palette-8 that ImageMagick wrote, against colours.pal: by
# colour, no transparency (so index 0's colour is 0), the duplicates as their first index.
if convert:
    write_bytes("im-palette-interlaced.expect", bytes(lowest(cols[i], cols, False) for i in indices(13, 7, 256, 8)))

# Every colour type at every bit depth the standard allows that the reader gives as colours
# (16 bits a channel, grayscale of 1, 2 and 4 bits, grayscale with alpha), interlaced and
# not, with and without tRNS, written by ImageMagick and PIL. Beside each NAME.png, NAME.rgba
# holds what it shows (R, G, B, A a pixel): the 8-bit picture it was made from, which the
# widening keeps exactly; where PIL reads the kind faithfully, its convert("RGBA") must say
# the same. The gray ones are drawn in the grayscale ramp, the colour ones in colours.pal.
def write_rgba(name, rgba):
    write_bytes(name + ".rgba", b"".join(bytes(p) for p in rgba))


def widened(name, args, want, rgba, pil_faithful=True):
    path = os.path.join(out, name + ".png")
    subprocess.run([convert] + args + [path], check=True)
    assert ihdr(path) == want, (name, ihdr(path), want)
    if pil_faithful:
        assert rgba_of(path) == rgba, name
    write_rgba(name, rgba)


if convert:
    w, h = 11, 7
    raw = os.path.join(out, "widen.gray")
    for bits in (1, 2, 4, 16):
        top = 255 if bits == 16 else (1 << bits) - 1
        step = 1 if bits == 16 else 255 // top
        values = bytes(((x * 5 + y * 3) % (top + 1)) * step for y in range(h) for x in range(w))
        with open(raw, "wb") as f:
            f.write(values)
        src = ["-size", "%dx%d" % (w, h), "-depth", "8", "gray:" + raw]
        depth = ["-depth", str(bits), "-define", "png:color-type=0", "-define", "png:bit-depth=%d" % bits]
        opaque = [(v, v, v, 255) for v in values]
        for interlace in ("None", "PNG"):
            name = "im-gray-%d%s" % (bits, "-interlaced" if interlace == "PNG" else "")
            widened(name, src + ["-interlace", interlace] + depth, (bits, 0, interlace == "PNG", False), opaque, bits != 16)
        # Black as the tRNS gray value: those pixels are see-through.
        seen = [(0, 0, 0, 0) if v == 0 else (v, v, v, 255) for v in values]
        widened("im-gray-%d-trns" % bits, src + ["-transparent", "black"] + depth, (bits, 0, False, True), seen, bits != 16)
    os.remove(raw)
    # Grayscale with alpha, 8 bits (PIL) and 16 (ImageMagick), interlaced and not.
    values = [((x * 5 + y * 3) % 254) + 1 for y in range(h) for x in range(w)]
    la = Image.new("LA", (w, h))
    la.putdata([(v, 0 if (x + y) % 4 == 0 else 255) for (x, y), v in zip(((x, y) for y in range(h) for x in range(w)), values)])
    la.save(os.path.join(out, "pil-gray-alpha-8.png"))
    assert ihdr(os.path.join(out, "pil-gray-alpha-8.png")) == (8, 4, False, False)
    seen = [(v, v, v, a) for v, a in la.getdata()]
    write_rgba("pil-gray-alpha-8", seen)
    for interlace in ("None", "PNG"):
        widened("im-gray-alpha-16%s" % ("-interlaced" if interlace == "PNG" else ""),
                [os.path.join(out, "pil-gray-alpha-8.png"), "-interlace", interlace, "-depth", "16", "-define",
                 "png:color-type=4", "-define", "png:bit-depth=16"], (16, 4, interlace == "PNG", False), seen)
    # RGB and RGBA at 16 bits from the 8-bit files above, interlaced and not, and RGB with a
    # 16-bit tRNS colour.
    for source, ctype, name in (("pil-rgb", 2, "im-rgb-16"), ("pil-rgba", 6, "im-rgba-16"), ("pil-rgb-trns", 2, "im-rgb-16-trns")):
        rgba = rgba_of(os.path.join(out, source + ".png"))
        for interlace in ("None", "PNG"):
            widened(name + ("-interlaced" if interlace == "PNG" else ""),
                    [os.path.join(out, source + ".png"), "-interlace", interlace, "-depth", "16", "-define",
                     "png:color-type=%d" % ctype, "-define", "png:bit-depth=16"],
                    (16, ctype, interlace == "PNG", source == "pil-rgb-trns"), rgba)


# 16-bit samples that are no widened 8-bit value, by hand: each rounds to the nearest 8-bit
# value, and the tRNS gray value 0x1234 is compared at 16 bits, so 0x1235 (which rounds to the
# same 0x12) stays opaque.
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


samples16 = [0x0000, 0x0080, 0x0081, 0x1234, 0x1235, 0x7F7F, 0x8000, 0xFE7F, 0xFF80, 0xFFFF]
rows16 = b"".join(b"\0" + struct.pack(">H", v) for v in samples16)  # one pixel a row, filter 0
hand = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, len(samples16), 16, 0, 0, 0, 0)) +
        png_chunk(b"tRNS", struct.pack(">H", 0x1234)) + png_chunk(b"IDAT", zlib.compress(rows16)) + png_chunk(b"IEND", b""))
write_bytes("hand-gray-16-trns.png", hand)
write_rgba("hand-gray-16-trns", [((v * 255 + 32767) // 65535,) * 3 + (0 if v == 0x1234 else 255,) for v in samples16])

# Benign faults PIL and ImageMagick read with at most a warning, made by hand from a palette
# file PIL wrote: a tRNS chunk longer than PLTE (PIL takes its first entries), and gAMA 1.0
# beside sRGB. Beside each, NAME.rgba as PIL reads it.
def with_chunks(source, replace):
    data = open(os.path.join(out, source), "rb").read()
    at, chunks = 8, []
    while at < len(data):
        n = struct.unpack(">I", data[at:at + 4])[0]
        chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + n]))
        at += 12 + n
    return b"\x89PNG\r\n\x1a\n" + b"".join(png_chunk(k, d) for k, d in replace(chunks))


small = Image.frombytes("P", (4, 2), bytes([0, 1, 2, 3, 3, 2, 1, 0]))
small.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
small.save(os.path.join(out, "pil-small-4.png"))


def long_trns(chunks):
    for kind, data in chunks:
        if kind == b"IDAT":
            yield b"tRNS", bytes([0, 255, 255, 255, 7, 7])  # six entries for a palette of four
        if kind != b"tRNS":
            yield kind, data


def gama_srgb(chunks):
    for kind, data in chunks:
        if kind == b"PLTE":
            yield b"sRGB", bytes([0])
            yield b"gAMA", struct.pack(">I", 100000)  # 1.0, which sRGB contradicts
        yield kind, data


for name, replace in (("hand-trns-long", long_trns), ("hand-gama-srgb", gama_srgb)):
    write_bytes(name + ".png", with_chunks("pil-small-4.png", replace))
    write_rgba(name, rgba_of(os.path.join(out, name + ".png")))
    stored(os.path.join(out, name + ".png"), name)

# Animated GIF files, for the GIF import: frames of 24 x 20 in colours.pal's order, indices
# 1 ... 199 but for a see-through hole (index 0); a block moves right and the hole down, the
# rest stays, so that the encoders write smaller frames at offsets. Beside each NAME.gif,
# NAME.rgba holds every frame as PIL composes it (R, G, B, A a pixel, frame after frame): what
# a viewer shows.
def gif_frames(w, h, n):
    frames = []
    for k in range(n):
        data = bytearray(1 + (x * 5 + y * 3) % 199 for y in range(h) for x in range(w))
        for y in range(5, 10):
            for x in range(2 + 4 * k, 7 + 4 * k):
                data[y * w + x] = 120 + k
        for y in range(2 + 3 * k, 5 + 3 * k):
            for x in range(18, 21):
                data[y * w + x] = 0
        im = Image.frombytes("P", (w, h), bytes(data))
        im.putpalette([c for rgb in cols for c in rgb])
        frames.append(im)
    return frames


def composed(name):
    gif = Image.open(os.path.join(out, name + ".gif"))
    data = b""
    for k in range(gif.n_frames):
        gif.seek(k)
        data += gif.convert("RGBA").tobytes()
    write_bytes(name + ".rgba", data)


frames = gif_frames(24, 20, 4)
# PIL's own, each frame cleared after it is shown, and each left in place.
frames[0].save(os.path.join(out, "pil-anim.gif"), save_all=True, append_images=frames[1:], duration=80, loop=0,
               transparency=0, disposal=2, optimize=False)
composed("pil-anim")
frames[0].save(os.path.join(out, "pil-anim-plain.gif"), save_all=True, append_images=frames[1:], duration=80, loop=0,
               transparency=0, disposal=1, optimize=False, interlace=False)
composed("pil-anim-plain")
# A frame with a colour table of its own: frame 1's palette reversed but for entry 0 (the
# transparent index), so its indices mean other colours than the global table's.
local = [f.copy() for f in frames]
local[1] = local[1].remap_palette([0] + list(range(255, 0, -1)))
local[0].save(os.path.join(out, "pil-local.gif"), save_all=True, append_images=local[1:], duration=80, loop=0,
              transparency=0, disposal=2, optimize=False, interlace=False)
assert Image.open(os.path.join(out, "pil-local.gif")).n_frames == 4
composed("pil-local")
# ImageMagick's optimized frames: each only the area that changed, at its offset, with the
# disposals and transparency convert chose. Its frames are opaque (the hole is index 5), so
# that only the area that changed needs drawing.
if convert:
    pngs = []
    for k, f in enumerate(frames):
        path = os.path.join(out, "gif-src-%d.png" % k)
        Image.eval(f, lambda i: 5 if i == 0 else i).save(path)
        pngs.append(path)
    subprocess.run([convert, "-delay", "8", "-dispose", "Background", *pngs, "-loop", "0", "-layers", "Optimize",
                    os.path.join(out, "im-optimized.gif")], check=True)
    for path in pngs:
        os.remove(path)
    composed("im-optimized")
    # ImageMagick's interlaced copy of PIL's file.
    subprocess.run([convert, os.path.join(out, "pil-anim-plain.gif"), "-interlace", "GIF",
                    os.path.join(out, "im-interlaced.gif")], check=True)
    composed("im-interlaced")
# A GIF cut short inside its second frame.
with open(os.path.join(out, "pil-anim-plain.gif"), "rb") as f:
    whole = f.read()
write_bytes("gif-cut-short.gif", whole[:len(whole) * 2 // 3])

# Palettes in PNG files, for the palette reader. Beside each, NAME.rgba holds the entries
# PIL reads back, red, green, blue, alpha each.
def palette_entries(path):
    im = Image.open(path)
    im.load()
    if im.mode == "P":
        rgb = im.getpalette()
        count = len(rgb) // 3
        alpha = [255] * count
        t = im.info.get("transparency")
        if isinstance(t, bytes):
            alpha[:len(t)] = list(t)
        elif isinstance(t, int):
            alpha[t] = 0
        return [(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], alpha[i]) for i in range(count)]
    seen = []
    for p in im.convert("RGBA").getdata():
        if p not in seen:
            seen.append(p)
    return seen


# An indexed file of 16 entries, two of them see-through, as PIL writes it.
sixteen = [(17 * i, 255 - 9 * i, (i * 53) % 256) for i in range(16)]
im = Image.frombytes("P", (4, 4), bytes(range(16)))
im.putpalette([c for rgb in sixteen for c in rgb])
im.save(os.path.join(out, "pil-pal16.png"), transparency=bytes([0, 255, 255, 128] + [255] * 12))
# A true-colour file of 20 colours in a known order of appearance.
im = Image.new("RGB", (8, 5))
im.putdata([((x * 3 + y * 8) % 20 * 12, 40 + ((x * 3 + y * 8) % 20), 200) for y in range(5) for x in range(8)])
im.save(os.path.join(out, "pil-rgb20.png"))
for name in ("pil-pal16", "pil-rgb20"):
    write_rgba(name + "-entries", palette_entries(os.path.join(out, name + ".png")))
if convert:
    # ImageMagick's PNG8 of the true-colour file: a palette in the order convert chose.
    subprocess.run([convert, os.path.join(out, "pil-rgb20.png"), "PNG8:" + os.path.join(out, "im-pal.png")], check=True)
    write_rgba("im-pal-entries", palette_entries(os.path.join(out, "im-pal.png")))

# BMP files, as PIL and ImageMagick write them (the DIB reader's tests; a DIB on the clipboard
# is a BMP file without its first 14 bytes). Beside each NAME.bmp, NAME.rgba holds what PIL
# reads from it as RGBA.
def bmp(name, im, **args):
    path = os.path.join(out, name + ".bmp")
    im.save(path, **args)
    write_rgba(name, rgba_of(path))


bmp("pil-bmp-8", palette_image(13, 7, 256, 4))
bmp("pil-bmp-1", Image.frombytes("1", (13, 5), bytes(((x + y) % 3 == 0) * 255 for y in range(5) for x in range(13))).convert("1"))
bmp_idx = indices(11, 6, 256, 9)
bmp_rgb = Image.new("RGB", (11, 6))
bmp_rgb.putdata([cols[i] for i in bmp_idx])
bmp("pil-bmp-24", bmp_rgb)
bmp("pil-bmp-32", bmp_rgb.convert("RGBA"))
if convert:
    # ImageMagick: a V5 header with masks for 32 bits and alpha, BMP3's INFO header of 8 bits
    # plain and run-length encoded (which the reader refuses by name), and of 24 bits.
    for name, src, kind, extra in (("im-bmp-v5", "pil-rgba.png", "BMP:", []),
                                   ("im-bmp3-8", "pil-palette-8.png", "BMP3:", ["-compress", "None"]),
                                   ("im-bmp3-8-rle", "pil-palette-8.png", "BMP3:", []),
                                   ("im-bmp3-24", "pil-rgb.png", "BMP3:", [])):
        path = os.path.join(out, name + ".bmp")
        subprocess.run([convert, os.path.join(out, src)] + extra + [kind + path], check=True)
        write_rgba(name, rgba_of(os.path.join(out, src)))

#!/usr/bin/python3
"""Reads the PNG files zeltool export writes with another program's decoder (PIL): each must be
an 8-bit palette image holding the bank's indices (as zeltool split dumps them), the palette's
256 colours, and index 0 transparent unless --opaque. Then the same for a sheet, and for the
frames of an animated GIF: PIL composes each as a viewer shows it, and each must show the
bank's image in the palette's colours (index 0 see-through unless --opaque), with the delay of
--fps, looping for ever; and one image with its palette cycling, a frame per step.

Usage: check_exports_with_pil.py ZELTOOL SAMPLES_DIR"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image

zeltool, samples = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
try:
    for name in ("sprites.zel", "game.pal"):
        shutil.copy(os.path.join(samples, name), work)
    run = lambda *args: subprocess.run([zeltool, "-C", work, *args], check=True, stdout=subprocess.DEVNULL)
    run("split", "sprites.zel", "--base", "r")
    run("export", "sprites.zel", "--base", "t", "--palette", "game.pal")
    run("export", "sprites.zel", "--base", "o", "--opaque")
    run("export", "sprites.zel", "--sheet", "sheet.png", "--columns", "3", "--palette", "game.pal")
    run("export", "sprites.zel", "--gif", "anim.gif", "--fps", "5", "--palette", "game.pal")
    run("export", "sprites.zel", "--gif", "opaque.gif", "--from", "2", "--to", "5", "--opaque")
    run("export", "sprites.zel", "--gif", "scaled.gif", "--scale", "3", "--opaque")
    run("export", "sprites.zel", "--sheet", "scaled.png", "--columns", "8", "--scale", "3")
    pal = open(os.path.join(work, "game.pal"), "rb").read()
    colours = [c for i in range(256) for c in pal[24 + 4 * i:27 + 4 * i]]
    failures = []
    for n in range(8):
        raw = open(os.path.join(work, "r%d.raw" % n), "rb").read()
        t = Image.open(os.path.join(work, "t%d.png" % n))
        t.load()
        if t.mode != "P" or t.size != (16, 16) or t.tobytes() != raw:
            failures.append("t%d.png: mode %s size %s, indices differ: %s" % (n, t.mode, t.size, t.tobytes() != raw))
        if list(t.getpalette()[:768]) != colours:
            failures.append("t%d.png: the palette is not game.pal's" % n)
        if t.info.get("transparency") not in (0, b"\x00"):
            failures.append("t%d.png: index 0 is not transparent (%r)" % (n, t.info.get("transparency")))
        o = Image.open(os.path.join(work, "o%d.png" % n))
        o.load()
        if "transparency" in o.info:
            failures.append("o%d.png: --opaque wrote transparency" % n)
        if list(o.getpalette()[:768]) != [i // 3 for i in range(768)]:
            failures.append("o%d.png: the palette is not the grayscale ramp" % n)
    sheet = Image.open(os.path.join(work, "sheet.png"))
    sheet.load()
    if sheet.mode != "P" or sheet.size != (48, 48):
        failures.append("sheet.png: mode %s size %s" % (sheet.mode, sheet.size))
    else:
        data = sheet.tobytes()
        for n in range(9):
            x0, y0 = (n % 3) * 16, (n // 3) * 16
            cell = b"".join(data[(y0 + y) * 48 + x0:(y0 + y) * 48 + x0 + 16] for y in range(16))
            want = open(os.path.join(work, "r%d.raw" % n), "rb").read() if n < 8 else bytes(256)
            if cell != want:
                failures.append("sheet.png: cell %d differs" % n)
    for name, first, count, opaque, cols in (("anim.gif", 0, 8, False, colours),
                                              ("opaque.gif", 2, 4, True, [i // 3 for i in range(768)])):
        gif = Image.open(os.path.join(work, name))
        if gif.n_frames != count or gif.size != (16, 16) or gif.info.get("loop") != 0:
            failures.append("%s: %d frames of %s, loop %r" % (name, gif.n_frames, gif.size, gif.info.get("loop")))
            continue
        for k in range(count):
            gif.seek(k)
            if not opaque and gif.info.get("duration") != 200:
                failures.append("%s: frame %d lasts %r ms" % (name, k, gif.info.get("duration")))
            raw = open(os.path.join(work, "r%d.raw" % (first + k)), "rb").read()
            want = [(0, 0, 0, 0) if i == 0 and not opaque else (cols[3 * i], cols[3 * i + 1], cols[3 * i + 2], 255)
                    for i in raw]
            got = [(0, 0, 0, 0) if p[3] == 0 else p for p in gif.convert("RGBA").getdata()]
            if got != want:
                failures.append("%s: frame %d does not show image %d" % (name, k, first + k))
    # --scale 3: each pixel of each image a 3 x 3 block of its index (the grayscale ramp of
    # --opaque shows index i as (i, i, i); the sheet's indices are read as they are).
    raws = [open(os.path.join(work, "r%d.raw" % n), "rb").read() for n in range(8)]
    scaled = Image.open(os.path.join(work, "scaled.gif"))
    if scaled.n_frames != 8 or scaled.size != (48, 48):
        failures.append("scaled.gif: %d frames of %s" % (scaled.n_frames, scaled.size))
    else:
        for k in range(8):
            scaled.seek(k)
            got = list(scaled.convert("RGB").getdata())
            want = [(v, v, v) for v in (raws[k][(y // 3) * 16 + x // 3] for y in range(48) for x in range(48))]
            if got != want:
                failures.append("scaled.gif: frame %d is not image %d in 3 x 3 blocks" % (k, k))
    sheet3 = Image.open(os.path.join(work, "scaled.png"))
    sheet3.load()
    if sheet3.mode != "P" or sheet3.size != (8 * 48, 48):
        failures.append("scaled.png: mode %s size %s" % (sheet3.mode, sheet3.size))
    else:
        data = sheet3.tobytes()
        for k in range(8):
            want = bytes(raws[k][(y // 3) * 16 + x // 3] for y in range(48) for x in range(48))
            cell = b"".join(data[y * 384 + k * 48:y * 384 + k * 48 + 48] for y in range(48))
            if cell != want:
                failures.append("scaled.png: cell %d is not image %d in 3 x 3 blocks" % (k, k))
    # --cycle: image 3 with two ranges of its palette cycling, one forward every 10 cs, one
    # back every 20 cs: back at the start after 40 cs, so 4 frames of 100 ms, each pixel in
    # the colour its index has at that step (entry lo + (j + steps) % n shows entry lo + j's).
    used = sorted(set(raws[3]) - {0})
    a, b = used[0], used[0] + 10
    run("export", "sprites.zel", "--gif", "cycle.gif", "--from", "3", "--to", "3", "--palette", "game.pal",
        "--opaque", "--cycle", "%d-%d:10,%d-%d:-5" % (a, a + 3, b, b + 1))
    cycle = Image.open(os.path.join(work, "cycle.gif"))
    if cycle.n_frames != 4:
        failures.append("cycle.gif: %d frames, not 4" % cycle.n_frames)
    else:
        for k in range(4):
            cycled = [colours[3 * i:3 * i + 3] for i in range(256)]
            for lo, n, steps, forward in ((a, 4, k % 4, True), (b, 2, (k // 2) % 2, False)):
                for j in range(n):
                    to = (j + steps) % n if forward else (j - steps) % n
                    cycled[lo + to] = colours[3 * (lo + j):3 * (lo + j) + 3]
            cycle.seek(k)
            if cycle.info.get("duration") != 100:
                failures.append("cycle.gif: frame %d lasts %r ms" % (k, cycle.info.get("duration")))
            got = list(cycle.convert("RGB").getdata())
            want = [tuple(cycled[i]) for i in raws[3]]
            if got != want:
                failures.append("cycle.gif: frame %d is not image 3 in step %d's colours" % (k, k))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)
finally:
    shutil.rmtree(work)

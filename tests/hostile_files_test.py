"""Small files that claim huge sizes, each run through the command a user would run, with the
process's peak memory read from the system (wait4) and held to the rule: 64 MiB, plus one
byte a pixel of an image the format makes us hold whole. Each also ends within its time and
says what it says. Run against a build without sanitizers (their shadow memory would count).
Usage: hostile_files_test.py ZELTOOL PALETTE"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

zeltool = os.path.abspath(sys.argv[1])
palette = os.path.abspath(sys.argv[2])
TIME = "/usr/bin/time"
MIB = 1 << 20
RULE = 64 * MIB


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, depth, ctype, interlace, rows, plte=None, claimed=None):
    """A PNG whose image data is the given filtered rows, deflated as they come."""
    c = zlib.compressobj(9)
    data = b"".join(c.compress(r) for r in rows) + c.flush()
    if claimed:
        w, h = claimed
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + (chunk(b"PLTE", plte) if plte else b"") +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def adam7_rows(w, h, row_bytes):
    for x0, y0, dx, dy in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]:
        pw = (w - x0 + dx - 1) // dx if w > x0 else 0
        ph = (h - y0 + dy - 1) // dy if h > y0 else 0
        if pw:
            row = bytes(1 + row_bytes(pw))
            for _ in range(ph):
                yield row


def wide_row(width):
    yield b"\0"
    block = bytes(1 << 24)
    while width > 0:
        n = min(width, len(block))
        yield block[:n]
        width -= n


def gif(w, h):
    """A GIF of a w x h screen and one frame of 1 x 1."""
    head = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF0, 0, 0) + bytes(6)
    return head + b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + bytes([2, 2, 0x44, 0x01, 0]) + b";"


def files():
    yield "claim.zel", struct.pack("<IHHI", 12, 8, 8, 0xFFFFFFFF)
    yield "blank.hex", b"\n" * (4 * MIB)
    yield "blank.jasc", b"JASC-PAL\n0100\n256\n" + b"\n" * (4 * MIB)
    yield "blank.gpl", b"GIMP Palette\n" + b"\n" * (4 * MIB)
    yield "words.jasc", b"JASC-PAL\n0100\n1\n" + b"1 " * (2 * MIB)
    yield "i0.png", png(8192, 8192, 16, 6, 1, adam7_rows(8192, 8192, lambda pw: 8 * pw))
    yield "s0.png", png(1, 1, 8, 3, 0, [b"\0\0"], plte=bytes(768), claimed=(65535, 65535))
    yield "wide.png", png(65536, 2, 8, 3, 0, [bytes(65537)] * 2, plte=bytes(768))
    yield "huge.png", png(2 ** 31 - 1, 1, 8, 3, 0, wide_row(2 ** 31 - 1), plte=bytes(768))
    yield "screen.gif", gif(65535, 65535)
    yield "wide.gif", gif(8192, 8192)
    length = b"\x7f\xff\xff\xff"  # a chunk that claims 2 GiB and holds nothing
    yield "c0.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 3, 0, 0, 0)) + length + b"IDAT"


# The command, what its error output must hold, the most seconds it may take, and the image
# it may hold whole (pixels).
CASES = [
    (["export", "claim.zel", "--palette", palette, "--base", "e"], "images 0 \u2026 4,294,967,294 lie past the end of the file", 10, 0),
    (["export", "claim.zel", "--palette", palette, "--gif", "g.gif"], "lie past the end of the file", 10, 0),
    (["info", "claim.zel"], "", 10, 0),
    (["split", "claim.zel", "--base", "r"], "", 10, 0),
    (["repair", "claim.zel", "fixed.zel", "--blank"], "not one image is whole", 10, 0),
    (["palette", "blank.hex", "out.pal"], "not a palette", 10, 0),
    (["palette", "blank.jasc", "out.pal"], "line 4", 10, 0),
    (["palette", "blank.gpl", "out.pal"], "it has no colours", 10, 0),
    (["palette", "words.jasc", "out.pal"], "line 4", 10, 0),
    (["import", "o.zel", "--base", "i", "--to", "0", "--palette", palette, "--remap"], "", 60, 0),
    (["import", "o.zel", "--base", "i", "--to", "0"], "need a palette", 10, 0),
    (["import", "o.zel", "--base", "s", "--to", "0"], "image data is too short", 10, 0),
    (["import", "o.zel", "--sheet", "wide.png", "--width", "1", "--height", "65535", "--palette", palette],
     "not a whole number of cells", 10, 0),
    (["import", "o.zel", "--sheet", "huge.png", "--width", "1", "--height", "1", "--palette", palette], "a row may take", 10, 0),
    (["import", "o.zel", "--sheet", "huge.png", "--width", "1", "--height", "65535", "--palette", palette], "a row may take", 10, 0),
    (["import", "o.zel", "--gif", "screen.gif", "--palette", palette], "larger than can be read", 10, 0),
    # A screen the reader takes is held whole: a byte a pixel and an eighth for the see-through.
    (["import", "o.zel", "--gif", "wide.gif", "--palette", palette], "", 20, 8192 * 8192 * 9 // 8),
    (["import", "o.zel", "--base", "c", "--to", "0", "--palette", palette], "cut short", 10, 0),
]

failures = 0
with tempfile.TemporaryDirectory() as d:
    for name, data in files():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    for args, said, seconds, held in CASES:
        what = " ".join(os.path.basename(a) for a in args)
        with open(os.path.join(d, "err.txt"), "w+b") as err:
            # GNU time reads the peak as the system counts it for its child alone: a child of
            # this process would count this one's memory too, which it had until its exec.
            peak_file = os.path.join(d, "peak.txt")
            if os.path.exists(peak_file):
                os.remove(peak_file)  # not the case before's
            # In a session of its own, so that a command still running at its time is ended
            # with GNU time, not left to run (and write) on its own.
            p = subprocess.Popen([TIME, "-f", "%M", "-o", peak_file, zeltool] + args, cwd=d, stdout=subprocess.DEVNULL,
                                 stderr=err, start_new_session=True)
            try:
                p.wait(timeout=seconds)
                late = False
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
                late = True
            err.seek(0)
            text = err.read().decode("utf-8", "replace")
        lines = []
        if os.path.exists(peak_file):
            with open(peak_file) as f:
                lines = f.read().split()
        peak = int(lines[-1]) * 1024 if lines and lines[-1].isdigit() else 0
        limit = RULE + held
        problems = []
        if late:
            problems.append("still running after %d s" % seconds)
        if p.returncode >= 128 or (lines and "signal" in " ".join(lines)):
            problems.append("ended by a signal: %s" % " ".join(lines[:-1]))
        if peak > limit:
            problems.append("peak %.1f MiB, more than %.1f MiB" % (peak / MIB, limit / MIB))
        if said not in text:
            problems.append("says %r, not %r" % (text.strip()[:200], said))
        print("%-4s %-70s %7.1f MiB" % ("FAIL" if problems else "ok", what[:70], peak / MIB))
        for problem in problems:
            print("       " + problem)
        failures += 1 if problems else 0
print("hostile files: %d cases, %d failed" % (len(CASES), failures))
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""zeltool replace and merge of a bank of some tens of MB, each killed (SIGKILL) at 30 moments
spread over a run: the bank is the old one or the new one every time; what a kill leaves
beside it is only a file marked as a save of it (where the folder takes unnamed files, one
caught in the instant between its linkat and its rename, which a loaded machine makes longer),
and the next save removes it. Not a timed test: the moments are shares of a run measured first.

Usage: killed_saves_test.py ZELTOOL
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

SIDE, COUNT, MOMENTS = 256, 500, 30


def record(row):
    return struct.pack("<HH", 0, len(row)) + bytes(row)


def bank(images):
    """A ZEL bank of SIDE x SIDE images, every row one full stretch."""
    end = 12 + 4 * len(images)
    offsets, body = [], bytearray()
    for image in images:
        offsets.append(end + len(body))
        for y in range(SIDE):
            body += record(image[y * SIDE:(y + 1) * SIDE])
    return struct.pack("<IHHI", end + len(body), SIDE, SIDE, len(images)) + b"".join(
        struct.pack("<I", o) for o in offsets) + bytes(body)


def image(k):
    return bytes(1 + (x + k) % 250 for x in range(SIDE)) * SIDE


def png_of(pixels):
    """An 8-bit grayscale-palette indexed PNG of SIDE x SIDE, written here by hand."""
    import zlib
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + pixels[y * SIDE:(y + 1) * SIDE] for y in range(SIDE))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", bytes(v for i in range(256) for v in (i, i, i))) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def takes_unnamed_files(folder):
    try:
        fd = os.open(folder, os.O_TMPFILE | os.O_RDWR, 0o600)
    except (AttributeError, OSError):
        return False
    os.close(fd)
    return True


def killed_exports(zeltool, old):
    """An export of the bank's images as PNG files, killed at moments spread over a run:
    every file it leaves is one it wrote whole, byte for byte, and nothing else is left."""
    failures = []
    with open("b.zel", "wb") as f:
        f.write(old)
    with open("gray.hex", "w") as f:
        f.write("".join("%02x%02x%02x\n" % (i, i, i) for i in range(256)))
    command = [zeltool, "export", "../b.zel", "--palette", "../gray.hex", "--base", "e"]
    os.mkdir("x")
    start = time.monotonic()
    subprocess.run(command, cwd="x", check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    took = time.monotonic() - start
    whole = {}
    for name in os.listdir("x"):
        with open(os.path.join("x", name), "rb") as f:
            whole[name] = f.read()
    assert len(whole) == COUNT, "the export wrote %d files" % len(whole)
    left_total = 0
    for moment in range(MOMENTS):
        for name in os.listdir("x"):
            os.remove(os.path.join("x", name))
        run = subprocess.Popen(command, cwd="x", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(took * (moment + 0.5) / MOMENTS)
        run.send_signal(signal.SIGKILL)
        run.wait()
        for name in os.listdir("x"):
            with open(os.path.join("x", name), "rb") as f:
                data = f.read()
            if name.startswith(".e") and ".zeltools-save-" in name:
                left_total += 1  # a named new file, where the folder takes no unnamed ones
            elif whole.get(name) != data:
                failures.append(f"export, killed at {moment + 1}/{MOMENTS}: {name} is not a file it wrote whole")
    for name in os.listdir("x"):
        os.remove(os.path.join("x", name))
    os.rmdir("x")
    os.remove("gray.hex")
    print(f"export: a run takes {took * 1000:.0f} ms; killed {MOMENTS} times; marked files left: {left_total}")
    return failures


def main():
    zeltool = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="killed-saves-")
    os.chdir(work)
    unnamed = takes_unnamed_files(work)
    old = bank([image(k) for k in range(COUNT)])
    with open("new.png", "wb") as f:
        f.write(png_of(bytes(7 for _ in range(SIDE * SIDE))))
    for k in range(COUNT):
        with open(f"r{k}.raw", "wb") as f:
            f.write(image(k + 3))
    inputs = {"new.png"} | {f"r{k}.raw" for k in range(COUNT)}
    cases = {
        "replace": [zeltool, "replace", "b.zel", "5", "new.png"],
        "merge": [zeltool, "merge", "b.zel", "--width", str(SIDE), "--height", str(SIDE), "--base", "r",
                  "--to", str(COUNT - 1)],
    }
    failures = []
    for name, command in cases.items():
        def fresh():
            with open("b.zel", "wb") as f:
                f.write(old)
        fresh()
        start = time.monotonic()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.monotonic() - start
        with open("b.zel", "rb") as f:
            new = f.read()
        assert new != old, name + ": the run changed nothing"
        left_total = 0
        for moment in range(MOMENTS):
            fresh()
            run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(took * (moment + 0.5) / MOMENTS)
            run.send_signal(signal.SIGKILL)
            run.wait()
            with open("b.zel", "rb") as f:
                now = f.read()
            if now != old and now != new:
                failures.append(f"{name}, killed at {moment + 1}/{MOMENTS}: the bank is neither the old nor the new one")
            left = sorted(set(os.listdir(".")) - inputs - {"b.zel"})
            left_total += len(left)
            strays = [f for f in left if not f.startswith(".b.zel.zeltools-save-")]
            if strays:
                failures.append(f"{name}, killed at {moment + 1}/{MOMENTS}: left {strays}, which no save marked")
        # Whatever the killed runs left (where the folder takes no unnamed files), the next
        # save removes.
        fresh()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        left = sorted(set(os.listdir(".")) - inputs - {"b.zel"})
        if left:
            failures.append(f"{name}: after a whole run, left {left}")
        print(f"{name}: a run takes {took * 1000:.0f} ms; killed {MOMENTS} times; files left by the kills: {left_total}"
              f" ({'unnamed' if unnamed else 'named'} new files)")
    failures += killed_exports(zeltool, old)
    for f in os.listdir("."):
        os.remove(f)
    os.rmdir(work)
    for failure in failures[:10]:
        print("FAILED:", failure[:300])
    if len(failures) > 10:
        print(f"... and {len(failures) - 10} more")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

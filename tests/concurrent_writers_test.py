"""Two zeltool commands on one bank run at once take their turns: two replaces of different
images both land, every time, as if one had run after the other."""
import os
import struct
import subprocess
import sys
import tempfile

zeltool = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20


def bank(images, side=16):
    """A bank of side x side images, each given by one index that fills its rows."""
    body, table = b"", []
    end = 12 + 4 * len(images)
    for v in images:
        table.append(end + len(body))
        body += (struct.pack("<HH", 0, side) + bytes([v]) * side) * side
    return struct.pack("<IHHI", end + len(body), side, side, len(images)) + struct.pack("<%dI" % len(images), *table) + body


def run(args, cwd):
    return subprocess.Popen([zeltool] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


with tempfile.TemporaryDirectory() as d:
    open(os.path.join(d, "src.zel"), "wb").write(bank([1, 2, 3] * 100))
    subprocess.run([zeltool, "export", "src.zel", "--base", "e", "--to", "2"], cwd=d, check=True, stdout=subprocess.DEVNULL)
    start = bank([1] * 300)
    # One after the other: what both together must give.
    open(os.path.join(d, "t.zel"), "wb").write(start)
    for args in (["replace", "t.zel", "1", "e1.png"], ["replace", "t.zel", "2", "e2.png"]):
        subprocess.run([zeltool] + args, cwd=d, check=True, stdout=subprocess.DEVNULL)
    want = open(os.path.join(d, "t.zel"), "rb").read()
    lost = 0
    for n in range(runs):
        open(os.path.join(d, "t.zel"), "wb").write(start)
        a = run(["replace", "t.zel", "1", "e1.png"], d)
        b = run(["replace", "t.zel", "2", "e2.png"], d)
        for p in (a, b):
            out, err = p.communicate()
            assert p.returncode == 0, err.decode()
        if open(os.path.join(d, "t.zel"), "rb").read() != want:
            lost += 1
    assert lost == 0, "a change was lost in %d of %d runs" % (lost, runs)
    # Nothing of theirs left beside the bank.
    assert sorted(f for f in os.listdir(d) if f.startswith(".")) == [], os.listdir(d)
print("ok")

"""A replaced file is made durable as SQLite makes its journal: the new file synced, renamed
over the old (or, where there was none, linked into its place), then the folder that holds
the name synced. Traced with strace on zeltool's
palette writer and a bank edit, both through the one replacing writer."""
import os
import re
import subprocess
import sys
import tempfile

zeltool = os.path.abspath(sys.argv[1])

# Where processes may not be traced (a container without ptrace), the test says so and is skipped.
if subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
    print("strace cannot trace here")
    sys.exit(77)


def traced(args, cwd):
    log = os.path.join(cwd, "trace")
    subprocess.run(["strace", "-f", "-qq", "-o", log, "-e", "trace=openat,rename,renameat,renameat2,linkat,fsync,fdatasync", zeltool] + args,
                   cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   # LeakSanitizer can't run under ptrace; the test builds' other checks still do.
                   env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    with open(log) as f:
        return f.read().splitlines()


def check(lines, target):
    renamed = [i for i, l in enumerate(lines) if re.search(r"(rename(at2?)?|linkat)\(.*\"%s\"" % re.escape(target), l) and "= 0" in l]
    assert renamed, "no rename or link onto %s:\n%s" % (target, "\n".join(lines))
    after = lines[renamed[-1] + 1:]
    # The folder opened as one, then synced through that descriptor.
    folders = [re.search(r"O_DIRECTORY.*= (\d+)$", l) for l in after if "openat(" in l]
    fds = {m.group(1) for m in folders if m}
    assert fds, "no folder opened after the rename of %s:\n%s" % (target, "\n".join(after))
    synced = [l for l in after if re.match(r"^\d+\s+fsync\((\d+)\)", l) and re.match(r"^\d+\s+fsync\((\d+)\)", l).group(1) in fds]
    assert synced, "the folder was not synced after the rename of %s:\n%s" % (target, "\n".join(after))


with tempfile.TemporaryDirectory() as d:
    with open(os.path.join(d, "in.hex"), "w") as f:
        f.write("000000\nffffff\n")
    check(traced(["palette", "in.hex", "out.pal"], d), "out.pal")
    with open(os.path.join(d, "b.zel"), "wb") as f:
        # Two images of 1 x 1: each row a stretch of one pixel.
        import struct
        body = struct.pack("<HH", 0, 1) + b"\x05"
        table = struct.pack("<II", 20, 20 + len(body))
        f.write(struct.pack("<IHHI", 20 + 2 * len(body), 1, 1, 2) + table + body + body)
    check(traced(["delete", "b.zel", "--from", "0"], d), "b.zel")
print("ok")

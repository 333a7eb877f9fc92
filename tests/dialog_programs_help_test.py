"""zelsplit, zelmerge and pcxtint answer --help and --version on standard output with no
display at all, and exit 0, as a terminal user or a packager's check would run them.
Usage: dialog_programs_help_test.py ZELSPLIT ZELMERGE PCXTINT VERSION"""
import os
import subprocess
import sys

programs, version = sys.argv[1:4], sys.argv[4]
# No display of any kind, and no platform named for Qt.
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
failures = []
for program in programs:
    name = os.path.splitext(os.path.basename(program))[0]
    for arg, first in (("--help", "Usage: " + name), ("-h", "Usage: " + name), ("--version", "%s %s" % (name, version))):
        r = subprocess.run([program, arg], env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        lines = r.stdout.splitlines()
        if r.returncode != 0 or not lines or not lines[0].startswith(first):
            failures.append("%s %s: exit %d, said %r %r" % (name, arg, r.returncode, r.stdout[:120], r.stderr[:120]))
        elif arg != "--version" and name not in r.stdout.split("\n", 2)[-1]:
            failures.append("%s %s: no words of what it does" % (name, arg))
for f in failures:
    print("FAILED:", f)
print("%d programs answered --help, -h and --version" % (len(programs) - len({f.split()[0] for f in failures})))
sys.exit(1 if failures else 0)

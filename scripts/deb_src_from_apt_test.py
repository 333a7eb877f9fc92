#!/usr/bin/python3
"""deb-src-from-apt on sample apt configurations: a one-line sources.list with a *.list part,
a deb822 *.sources part, and one with no deb entry at all."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "deb-src-from-apt")
DATA = os.path.join(HERE, "testdata")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def read(path):
    with open(path) as f:
        return f.read()


class DebSrcFromApt(unittest.TestCase):
    def test_one_line_entries_keep_their_options_and_lose_their_comments(self):
        conf = os.path.join(DATA, "apt-one-line")
        with tempfile.TemporaryDirectory() as out:
            r = run(out, os.path.join(conf, "sources.list"), os.path.join(conf, "sources.list.d"))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(read(os.path.join(out, "derived.list")), read(os.path.join(conf, "expected.list")))
            self.assertFalse(os.path.exists(os.path.join(out, "derived.sources")))

    def test_deb822_stanzas_are_copied_whole_but_for_their_types(self):
        conf = os.path.join(DATA, "apt-deb822")
        with tempfile.TemporaryDirectory() as out:
            r = run(out, os.path.join(conf, "missing.list"), os.path.join(conf, "sources.list.d"))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(read(os.path.join(out, "derived.sources")), read(os.path.join(conf, "expected.sources")))
            self.assertFalse(os.path.exists(os.path.join(out, "derived.list")))

    def test_nothing_to_derive_says_what_to_configure(self):
        with tempfile.TemporaryDirectory() as conf, tempfile.TemporaryDirectory() as out:
            with open(os.path.join(conf, "sources.list"), "w") as f:
                f.write("# nothing here\ndeb-src http://mirror.example/debian bookworm main\n")
            r = run(out, os.path.join(conf, "sources.list"), conf)
            self.assertEqual(r.returncode, 1)
            self.assertIn("no enabled 'deb' entry", r.stderr)
            self.assertIn("configure apt", r.stderr)
            self.assertEqual(os.listdir(out), [])


if __name__ == "__main__":
    unittest.main()

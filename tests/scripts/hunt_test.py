#!/usr/bin/env python3
"""scripts/hunt prints its usage for --help and refuses a bad argument or way before it builds
or copies anything: its temporary folder stays empty and the build folder it is given is never
looked at."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HUNT = os.path.join(ROOT, "scripts", "hunt")

# Each case: the arguments, the environment added, the exit status, a text the output must hold.
CASES = [
    ("help", ["--help"], {}, 0, "scripts/hunt [MISSION[:COUNT]...]"),
    ("help after a mission", ["C1M2:2", "-h"], {}, 0, "core_pattern"),
    ("misspelt way", ["C1M2:2"], {"WAY": "gaurd"}, 2, "no way \"gaurd\""),
    ("count not a number", ["C1M2:x"], {}, 2, "no mission \"C1M2:x\""),
    ("knob not a number", [], {"GAMES": "four"}, 2, "GAMES is \"four\""),
]


def main():
    failed = []
    for name, args, added, status, text in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, TMPDIR=tmp, BUILD=os.path.join(tmp, "nobuild"), **added)
            run = subprocess.run(["bash", HUNT] + args, env=env, capture_output=True, text=True,
                                 timeout=60)
            said = run.stdout + run.stderr
            left = os.listdir(tmp)
            if run.returncode != status or text not in said or left:
                failed.append(name)
                print("FAIL %s: exit %d (not %d), left %s, said:\n%s" % (
                    name, run.returncode, status, left, said))
    if failed:
        print("hunt_test: failed: " + ", ".join(failed))
    return len(failed)


if __name__ == "__main__":
    sys.exit(main())

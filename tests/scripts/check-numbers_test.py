#!/usr/bin/env python3
"""scripts/check-numbers over a copy of the sources: it passes the tree as it is and fails naming
a second name of a message number or a task type planted in it, and lets a use of the one name
pass."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-numbers")
TOPS = ["engine", "shell", "world", "terran", "creatures", "effects", "interface", "missions",
        "frontend", "editor"]
FILE = "missions/control/controller/controller.cpp"  # includes world/mission/missionevents.h

# (file, line planted at its end, text the failure must hold, or None for a pass)
CASES = [
    (FILE, "constexpr int32_t SGM_LANDED_AGAIN = SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED;",
     "SGM_LANDED_AGAIN is 2325, which SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED already names"),
    (FILE, "constexpr int32_t SGM_COMPLETE_AGAIN = 2326;",
     "SGM_COMPLETE_AGAIN is 2326, which SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE already names"),
    (FILE, "int Planted(int m) { switch (m) { case 2350: return 1; } return 0; }",
     "case 2350 is SGM_VN_MISSCONT_EVENT_UNUSED_A"),
    (FILE, "void Planted() { vnUNITMAN_OrderSelected(629, 0, 0); }",
     "message 629 is sent bare: SGM_MIST_SNIPER_VIEW names it"),
    ("frontend/frontend.h", "constexpr int32_t VNTT_FE_PLANTED = 233;",
     "task type VNTT_FE_PLANTED is defined outside engine/kernel/tasktypes.h"),
    # The one name, a count that happens to equal a message and a base's own range pass.
    (FILE, "int Planted(int m) { switch (m) { case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: "
           "return 1; } return 0; }", None),
    (FILE, "constexpr int32_t kPlantedCount = 2325;", None),
    (FILE, "constexpr int32_t SGM_PLANTED_OWN_1 = SGM_VN_MISSION_OWN + 1;", None),
]


def plant(root, cases):
    """Appends each case's line to its file; returns the files' old texts."""
    old = {}
    for path, line, _ in cases:
        full = os.path.join(root, path)
        if full not in old:
            with open(full, encoding="utf-8") as f:
                old[full] = f.read()
        with open(full, "a", encoding="utf-8") as f:
            f.write("\n" + line + "\n")
    return old


def run(root, cases):
    """Runs the check with the cases planted; its exit code and output."""
    old = plant(root, cases)
    p = subprocess.run([sys.executable, os.path.join(root, "scripts", "check-numbers")],
                       capture_output=True, text=True)
    for full, text in old.items():
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return p.returncode, p.stdout


def main():
    faults = 0
    with tempfile.TemporaryDirectory() as root:
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(root, "scripts"))
        for top in TOPS:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(root, top),
                            ignore=shutil.ignore_patterns("*.txt", "*.md", "*.cmake"))
        # The tree as it is and every passing case pass together; every failing case is named
        # in one run with all of them planted.
        passing = [c for c in CASES if c[0] and c[2] is None]
        failing = [c for c in CASES if c[0] and c[2] is not None]
        code, out = run(root, passing)
        if code != 0:
            print("FAIL: the tree with %s: exit %d, expected a pass\n%s" % (passing, code, out))
            faults += 1
        code, out = run(root, failing)
        for path, line, named in failing:
            if code == 0 or named not in out:
                print("FAIL: %s with %r: expected %r\n%s" % (path, line, named, out))
                faults += 1
    print("check-numbers_test: %d of %d cases failed" % (faults, len(CASES)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

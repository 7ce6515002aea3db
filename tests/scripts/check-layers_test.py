#!/usr/bin/env python3
"""scripts/check-layers over a copy of the sources: it passes the tree as it is and fails naming
an include planted against the game folders' order, and lets one that looks down pass."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
TOPS = ["platform", "engine", "driver", "recdrv", "shell", "setup", "tools", "world", "terran",
        "creatures", "effects", "interface", "missions", "frontend", "editor"]


def copy_sources(dst):
    keep = (".h", ".cpp", "CMakeLists.txt")
    for top in TOPS:
        shutil.copytree(os.path.join(ROOT, top), os.path.join(dst, top),
                        ignore=lambda d, names: [n for n in names if not n.endswith(keep)
                                                 and not os.path.isdir(os.path.join(d, n))])


def plant(root, path, include):
    """Adds the include after the file's first line; returns its line number and the old text."""
    full = os.path.join(root, path)
    with open(full, encoding="utf-8") as f:
        old = f.read()
    lines = old.split("\n")
    lines.insert(1, '#include "%s"' % include)
    with open(full, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return 2, old


def restore(root, path, old):
    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
        f.write(old)


def run(root):
    p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout


# (file, include planted in it, whether check-layers must fail)
CASES = [
    (None, None, False),
    ("world/grid/grid.cpp", "missions/control/controller/controller.h", True),
    ("world/grid/grid.cpp", "terran/terunit.h", True),
    ("terran/behave.h", "frontend/frontend.h", True),
    ("world/unitman/frame.cpp", "creatures/bugai.h", True),
    ("missions/control/controller/controller.cpp", "world/grid/grid.h", False),
    ("editor/display.cpp", "missions/control/controller/controller.h", False),
    # The exceptions name headers, not folders: a neighbour of an excepted header stays upward.
    ("creatures/bugmove.cpp", "missions/control/services/rzone.h", True),
    ("effects/services/smoketrail.cpp", "missions/control/controller/state.h", True),
    ("world/fobj/bigrock.cpp", "effects/services/smoketrail.h", True),
    ("creatures/bugholespawn.cpp", "missions/control/services/spawncap.h", False),
    # The exceptions name files, not folders: a neighbour of an excepted file stays upward.
    ("terran/animswitch.cpp", "interface/hud/refresh.h", True),
    ("creatures/bugmove.cpp", "interface/eventicon/eventicon.h", True),
    ("effects/weapons/flamedamage.cpp", "world/mission/cammsg.h", False),
    ("effects/weapons/flamedamage.cpp", "interface/camera/camstate.h", True),
    ("interface/hud/hudteam.cpp", "missions/control/services/striketeam.h", True),
    # The effects the world starts sit right above it: the soldiers include them, they do not
    # include the soldiers.
    ("terran/animswitch.cpp", "effects/services/shockwave.h", False),
    ("effects/services/shockwave.cpp", "terran/terunit.h", True),
]
# (file, excepted include taken out of it): the exception left behind is named as stale.
STALE = [("world/fobj/transport.cpp", "effects/services/shockwave.h")]


def main():
    faults = 0
    with tempfile.TemporaryDirectory() as root:
        copy_sources(root)
        for path, include, fails in CASES:
            line, old = plant(root, path, include) if path else (None, None)
            code, out = run(root)
            if path:
                restore(root, path, old)
            named = path is None or ('%s:%d: #include "%s"' % (path, line, include)) in out
            if (code != 0) != fails or (fails and not named):
                print("FAIL: %s with %s: exit %d, expected %s\n%s" % (
                    path, include, code, "a failure naming it" if fails else "a pass", out))
                faults += 1
        for path, include in STALE:
            full = os.path.join(root, path)
            with open(full, encoding="utf-8") as f:
                old = f.read()
            with open(full, "w", encoding="utf-8") as f:
                f.write(old.replace('#include "%s"\n' % include, ""))
            code, out = run(root)
            restore(root, path, old)
            if code == 0 or ('%s: #include "%s" is excepted' % (path, include)) not in out:
                print("FAIL: %s without %s: exit %d, expected the stale exception named\n%s" % (
                    path, include, code, out))
                faults += 1
    print("check-layers_test: %d of %d cases failed" % (faults, len(CASES) + len(STALE)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

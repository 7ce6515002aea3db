#!/usr/bin/env python3
"""cmake/unitybatches.py keeps apart sources that define one name at file scope, overloads and
default arguments included, and batches sources whose only shared names are external or local."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PLAN = os.path.join(ROOT, "cmake", "unitybatches.py")

# Each case: two sources of one folder, and whether a batch may hold both.
CASES = [
    ("unnamed-namespace constant",
     "namespace {\nconstexpr int kRows = 1;\n}\n", "namespace {\nconstexpr float kRows = 2;\n}\n",
     False),
    ("overload with a default argument",
     "namespace {\nint Send(int m, long p = 0) { return m; }\n}\nint A() { return Send(1); }\n",
     "static int Send(int m) { return m; }\nint B() { return Send(2); }\n", False),
    ("unscoped enumerator against a constant",
     "namespace {\nenum Slot { kNormal, kPressed };\n}\n",
     "constexpr unsigned kNormal = 1, kHighlighted = 2;\n", False),
    ("type of the file's own",
     "struct Search { int a; };\nint A(Search* s) { return s->a; }\n",
     "namespace {\nstruct Search { float f; };\n}\n", False),
    ("constant after a C linkage block",
     'extern "C" {\n#include <stdio.h>\n}\nnamespace {\nconstexpr char kWho[] = "a";\n}\n',
     'namespace {\nconstexpr char kWho[] = "b";\n}\n', False),
    ("macro",
     "#define VN_STEP 4\n", "#define VN_STEP 8\n", False),
    ("external functions, members and locals only",
     "int vnA_Count(const char* s) { static int n = 0; return ++n; }\n"
     "void VNA::Step(int x) { const int k = x; (void)k; }\n",
     "int vnB_Count(const char* s) { static int n = 0; return ++n; }\n"
     "void VNB::Step(int x) { const int k = x; (void)k; }\n", True),
    ("names in a named namespace of a header's own",
     "namespace vnx {\nint Shared();\n}\nint vnx::Shared() { return 1; }\n",
     "namespace vnx {\nint Other();\n}\nint vnx::Other() { return vnx::Shared(); }\n", True),
]


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, first, second, together in CASES:
            paths = []
            for index, text in enumerate((first, second)):
                path = os.path.join(tmp, "f%d.cpp" % index)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                paths.append(path)
            out = os.path.join(tmp, "plan.txt")
            if os.path.exists(out):
                os.remove(out)
            subprocess.run([sys.executable, PLAN, "16", out, "--target", "lib"] + paths, check=True)
            rows = open(out, encoding="utf-8").read().strip().split(";")
            batches = rows[2::3]
            if (batches[0] == batches[1]) != together:
                print("FAIL %s: batches %s, expected %s" % (
                    name, batches, "one" if together else "two"))
                failed += 1
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

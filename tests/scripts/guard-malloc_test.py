#!/usr/bin/env python3
"""scripts/guard-malloc.cpp, preloaded into a plain probe program: aligned blocks of every kind
are given aligned and guarded without a false death, an overrun of any size faults at the write
(or, in an aligned block's slack, aborts at its free), and a freed block faults at its touch.
  guard-malloc_test.py LIBGUARD PROBE"""
import os
import resource
import signal
import subprocess
import sys
import tempfile

# Each case: its name, the probe's arguments, GUARD_ALIGN (None: unset), the signal that must
# end it (0: it must live and say "survived"), a text its output must hold and one it must not.
# "written" is said once an overrun's write is done: one that faults at the write never says it.
PAST_END = "guard-malloc: a block written past its end"
CASES = [
    ("aligned blocks of every kind", ["aligned"], None, 0, "survived", "FAIL"),
    ("plain blocks, 16-aligned", ["plain"], None, 0, "survived", "FAIL"),
    ("plain blocks, aligned as their size", ["plain"], "1", 0, "survived", "FAIL"),
    ("100 bytes and 4 past, aligned as its size", ["overrun", "100"], "1", signal.SIGSEGV, "",
     "written"),
    ("112 bytes and 4 past", ["overrun", "112"], None, signal.SIGSEGV, "", "written"),
    ("100 bytes and 4 past, 16-aligned", ["overrun", "100"], None, signal.SIGABRT, PAST_END,
     "survived"),
    ("128 bytes page-aligned and 4 past", ["overrun", "128", "4096"], None, signal.SIGABRT,
     PAST_END, "survived"),
    ("a write after the free", ["use-after-free"], None, signal.SIGSEGV, "", "survived"),
    ("a second free", ["double-free"], None, signal.SIGABRT, "guard-malloc: a block freed twice",
     "survived"),
]


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def main():
    guard, probe = (os.path.abspath(a) for a in sys.argv[1:3])
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, args, align, sig, says, never in CASES:
            env = dict(os.environ, LD_PRELOAD=guard)
            env.pop("GUARD_ALIGN", None)
            if align:
                env["GUARD_ALIGN"] = align
            run = subprocess.run([probe] + args, env=env, cwd=tmp, preexec_fn=no_core,
                                 capture_output=True, text=True, timeout=60)
            said = run.stdout + run.stderr
            ended = -run.returncode if run.returncode < 0 else 0
            problems = []
            if ended != sig or (sig == 0 and run.returncode != 0):
                problems.append("ended by %s (exit %d), not %s" % (
                    signal.Signals(ended).name if ended else "no signal", run.returncode,
                    signal.Signals(sig).name if sig else "an exit of 0"))
            if says not in said:
                problems.append("no \"%s\"" % says)
            if never in said:
                problems.append("said \"%s\"" % never)
            if problems:
                failed += 1
                print("FAIL %s: %s; it said:\n%s" % (name, ", ".join(problems), said[:2000]))
    print("guard-malloc_test: %d of %d cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

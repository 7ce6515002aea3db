#pragma once
// The program's last words on a fatal signal: one line naming the signal and a backtrace on
// standard error, then the signal's own end, so the process's exit status stays the signal.

// Installs the report for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (with a stack of its own,
// so an overflowed stack is reported too); false when the program runs under a sanitizer,
// whose own handlers report better and are left in place. Once, early in main.
bool PLAT_InstallCrashReport();

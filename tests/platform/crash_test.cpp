/*
 * Checks that the installed crash report prints, on a fatal signal, a line naming the signal and
 * its number followed by backtrace frames, and that the process still dies by that same signal.
 * Each crash runs in a gtest death-test child, so the parent sees only its end status and stderr.
 */
#include "platform/crash.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

namespace {

int* volatile g_nowhere = nullptr;

[[noreturn]] void Crash(int signal) {
  if (!PLAT_InstallCrashReport()) std::_Exit(3);
  // The volatile pointer keeps the null write from being dropped, so the fault is a real one.
  if (signal == SIGSEGV) *g_nowhere = 1;
  if (signal == SIGABRT) std::abort();
  ::raise(signal);
  std::_Exit(4);
}

}  // namespace

// A crashed process still ends by its signal, after a line naming it and the frames that led
// there.
TEST(CrashReport, AFatalSignalIsNamedWithABacktraceAndStillEndsTheProcess) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own handlers report crashes";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int signal;
    const char* line;
  };
  for (const Case& c : {Case{SIGSEGV, "FATAL: SIGSEGV \\(signal 11\\); backtrace:"},
                        Case{SIGABRT, "FATAL: SIGABRT \\(signal 6\\); backtrace:"},
                        Case{SIGFPE, "FATAL: SIGFPE \\(signal 8\\); backtrace:"},
                        Case{SIGBUS, "FATAL: SIGBUS \\(signal 7\\); backtrace:"}}) {
    EXPECT_EXIT(Crash(c.signal), ::testing::KilledBySignal(c.signal),
                std::string(c.line) + "\n(.*\n)+")
        << c.line;
  }
}

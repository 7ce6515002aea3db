// The program's entry: the command line as one text, then the shell's run.
#include <string>

#include "platform/crash.h"
#include "platform/testclock.h"
#include "shell/app.h"

int main(int argc, char** argv) {
  // A crash leaves its signal and backtrace in the log rather than ending it mid-line.
  PLAT_InstallCrashReport();
  // Before anything reads the clock: a test's run stepped from the start reads no real time.
  PLAT_TakeTestClock();
  std::string cmdline;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdline += ' ';
    cmdline += argv[i];
  }
  return vnMAIN_Run(cmdline.c_str());
}

/*
 * Starts and replaces processes by path and checks the results through files that the started
 * program writes. PLAT_StartProgram returns without waiting, so each start is checked by polling
 * for its output file. It needs a waiter thread, and a refused thread must fail the start before
 * anything runs. PLAT_ExecProgram is tried in a forked child so that the replaced process is the
 * child and not the test. Each failure leaves one trace line. Program names match the directory
 * without regard to case and lose a Windows extension.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/thread.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// Waits up to five seconds for a file that another process writes.
std::string WaitForFile(const std::string& path, const std::string& expected) {
  std::string text;
  // 500 polls 10 ms apart give about five seconds; the last text read is returned, so a failing
  // comparison shows what the file held.
  for (int i = 0; i < 500; ++i) {
    text = vntest::readFile(path);
    if (text == expected) break;
    PLAT_SleepMs(10);
  }
  return text;
}

}  // namespace

TEST(Process, StartRunsTheProgramBesideThisOne) {
  vntest::TempDir dir;
  std::string out = dir.file("out.txt");
  std::string script = "echo started > '" + out + "'";
  const char* args[] = {"-c", script.c_str()};
  // The start returns before the shell has run, so the file is waited on rather than read at once.
  ASSERT_TRUE(PLAT_StartProgram("/bin/sh", args, 2));
  EXPECT_EQ(WaitForFile(out, "started\n"), "started\n");
}

// Without a waiter to reap it the child would linger as a zombie: a refused waiter fails the
// start before any program runs, and the next start has one again.
TEST(Process, AStartWhoseWaiterIsRefusedFailsAndRunsNothing) {
  vntest::TempDir dir;
  const std::string out = dir.file("out.txt");
  // The script appends, so if the refused start had run as well, the file would read "started\n"
  // twice and the later comparison would fail.
  const std::string script = "echo started >> '" + out + "'";
  const char* args[] = {"-c", script.c_str()};
  {
    vntest::TraceCapture trace;
    // The next thread start is refused, which is the waiter's; the count goes back to 0 before the
    // second start so that start has its waiter.
    PLAT_RefuseThreads(1);
    EXPECT_FALSE(PLAT_StartProgram("/bin/sh", args, 2));
    PLAT_RefuseThreads(0);
    EXPECT_TRUE(trace.contains("cannot start the waiter of a started program"));
    EXPECT_TRUE(trace.contains("/bin/sh is not started"));
  }
  ASSERT_TRUE(PLAT_StartProgram("/bin/sh", args, 2));
  EXPECT_EQ(WaitForFile(out, "started\n"), "started\n") << "the refused start ran too";
}

TEST(Process, GameNamesResolveInTheWorkingDirectory) {
  vntest::TempDir dir;
  std::string script = dir.write("Setup", "#!/bin/sh\necho \"$1\" > args.txt\n");
  chmod(script.c_str(), 0755);
  vntest::ScopedWorkingDir cwd(dir.path());
  const char* args[] = {"first"};
  // "setup.EXE" finds the script written as "Setup": the extension goes and the case does not
  // matter; "first" reaches it as $1.
  ASSERT_TRUE(PLAT_StartProgram("setup.EXE", args, 1));
  EXPECT_EQ(WaitForFile(dir.file("args.txt"), "first\n"), "first\n");
}

TEST(Process, ExecReplacesTheProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* args[] = {"-c", "exit 7"};
    PLAT_ExecProgram("/bin/sh", args, 2);
    // Exit status 7 can only come from the shell that replaced the child; 99 shows that exec
    // returned.
    _exit(99);  // reached only when exec failed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(Process, MissingOrUnrunnableProgramsFail) {
  vntest::TempDir dir;
  std::string plain = dir.write("NotExecutable", "#!/bin/sh\n");
  chmod(plain.c_str(), 0644);
  vntest::TraceCapture trace;
  EXPECT_FALSE(PLAT_ExecProgram(dir.file("Setup.exe").c_str(), nullptr, 0));
  EXPECT_FALSE(PLAT_StartProgram(dir.file("Setup.exe").c_str(), nullptr, 0));
  EXPECT_FALSE(PLAT_StartProgram(plain.c_str(), nullptr, 0));
  EXPECT_FALSE(PLAT_ExecProgram(nullptr, nullptr, 0));
  // Each of the four failures writes exactly one trace line.
  EXPECT_EQ(trace.lines().size(), 4u);
}

TEST(Process, ProgramNamesDropTheWindowsExtension) {
  EXPECT_EQ(PLAT_ProgramFileName("Setup.exe"), "Setup");
  EXPECT_EQ(PLAT_ProgramFileName("Setup.EXE"), "Setup");
  EXPECT_EQ(PLAT_ProgramFileName("Setup"), "Setup");
  EXPECT_EQ(PLAT_ProgramFileName("tools/Vantoria.exe"), "tools/Vantoria");
}

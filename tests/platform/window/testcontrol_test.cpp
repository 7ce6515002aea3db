// The control file's reader keeps to its bounds: what is no regular file, a file too large and a
// line too long are traced and the control given up, and the pump goes on at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/window/internal.h"
#include "platform/window/window.h"
#include "tests/support/support.h"

namespace VN_UNITY_ID {

TEST(TestControl, AFileBeyondTheReadersBoundsIsGivenUpAndTheLinesAfterAreNotRead) {
  vntest::TempDir dir;
  // Each path lies in the temporary folder, and none of them exists until its case's make runs.
  const std::string endless = dir.file("endless.txt"), longLine = dir.file("long.txt"),
                    large = dir.file("large.txt"), fifo = dir.file("fifo");
  // 5000 characters with no newline, longer than the line the reader takes.
  const std::string xs(5000, 'x');
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a device that never ends", "/dev/zero", [] {}, "is no regular file"},
      {"a pipe with no writer", fifo, [&] { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); },
       "is no regular file"},
      {"a line with no end", endless, [&] { std::ofstream(endless) << xs; },
       "has a line longer than the test control reads"},
      {"a long line with its end", longLine, [&] { std::ofstream(longLine) << "move 1 1\n" << xs << "\n"; },
       "has a line longer than the test control reads"},
      {"a file past the bound", large,
       [&] {
         // truncate extends the empty file to 17 << 20 = 17,825,792 bytes, so it passes the bound
         // without any data being written.
         std::ofstream(large).close();
         ASSERT_EQ(truncate(large.c_str(), 17 << 20), 0);
       },
       "is larger than the test control reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // An ASSERT inside make leaves only the lambda, so a fatal failure there must be checked here.
    if (HasFatalFailure()) return;
    vntest::TraceCapture trace;
    // Only the window creation sees the variable; it is unset at once so later windows in the run
    // have no control file.
    setenv("VANTORIA_TEST_CONTROL", c.path.c_str(), 1);
    PLAT_Window* window = PLAT_CreateWindow("controlled", 64, 64, 0);
    unsetenv("VANTORIA_TEST_CONTROL");
    ASSERT_NE(window, nullptr);
    PLATW_PumpEvents();
    EXPECT_TRUE(trace.contains(c.path + " " + c.why + "; the test control is given up"));
    // The extra line is appended only to regular files, because opening the pipe for writing with
    // no reader would block.
    if (c.path != "/dev/zero" && c.path != fifo)
      std::ofstream(c.path, std::ios::app) << "\nnot a line the control knows\n";
    PLATW_PumpEvents();
    // Had the reader kept reading after giving up, the appended line would be traced as unknown.
    EXPECT_FALSE(trace.contains("unknown line")) << "read on after giving up";
    PLAT_DestroyWindow(window);
  }
}

}  // namespace VN_UNITY_ID

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/window.h"
#include "tests/support/support.h"

namespace VN_UNITY_ID {

namespace {

// Variables set or unset for the object's lifetime.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct NoDisplayCase {
  const char* display;  // none: unset
  const char* said;     // what the trace says
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << (c.display ? c.display : "unset"); }

class VideoWithoutDriver : public ::testing::TestWithParam<NoDisplayCase> {};

// No driver asked for and no display that answers: SDL would fall through to its offscreen
// driver, a game with no window nobody can see, click or close. The start ends instead, saying
// why; a headless run asked for still starts and its log names the driver.
TEST_P(VideoWithoutDriver, EndsTheStartInsteadOfRunningHeadless) {
  PLAT_ShutdownVideo();
  {
    ScopedEnv env;
    env.set("SDL_VIDEODRIVER", nullptr);
    env.set("VANTORIA_HEADLESS", nullptr);
    env.set("DISPLAY", GetParam().display);
    env.set("WAYLAND_DISPLAY", nullptr);
    vntest::TraceCapture trace;
    // A machine whose console takes a window (SDL's KMS driver) may start: not headless then.
    if (PLAT_InitVideo() && !GetParam().display) {
      EXPECT_FALSE(PLAT_IsHeadless()) << ::testing::PrintToString(trace.lines());
      PLAT_ShutdownVideo();
    } else {
      EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
      EXPECT_FALSE(PLAT_IsHeadless());
      EXPECT_TRUE(trace.contains(GetParam().said)) << ::testing::PrintToString(trace.lines());
    }
  }
  vntest::TraceCapture trace;
  ASSERT_TRUE(PLAT_InitVideo());
  EXPECT_TRUE(PLAT_IsHeadless());
  EXPECT_TRUE(trace.contains("PLATWIN: video driver offscreen")) << ::testing::PrintToString(trace.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, VideoWithoutDriver,
    ::testing::Values(NoDisplayCase{":4093", "no window on the X display \":4093\""},
                      NoDisplayCase{nullptr, "no display answered"}));

}  // namespace

}  // namespace VN_UNITY_ID

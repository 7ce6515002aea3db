// The real game as a player meets it, on the demo tree that mkcontent writes and with the
// driver that demosetup records: the mouse moves along a path of places (under an X server its
// own pointer, moved by xdotool when at hand; else through the window's event queue), the
// pictures that go to the screen are read back, the pointer must be drawn where the mouse is,
// and closing the window ends the game with code 0. Headless in a window, and in
// full screen on a 1024x768 X server when xvfb-run is at hand. In the demo platoon's mission a
// box drawn with the mouse selects soldiers and "M" with a click on the ground sends them
// there; where they stand is read back from the game's log. F10 steps through the timer's bar,
// the big map, whose click walks the soldiers, and the small map.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "tests/support/streaks.h"
#include "tests/support/support.h"
#include "tools/mkcontent/capturemission.h"
#include "tools/mkcontent/common.h"
#include "tools/mkcontent/convoymission.h"
#include "tools/mkcontent/cortexmission.h"
#include "tools/mkcontent/dammission.h"
#include "tools/mkcontent/drillcourse.h"
#include "tools/mkcontent/endgame.h"
#include "tools/mkcontent/hoppermission.h"
#include "tools/mkcontent/landingmission.h"
#include "tools/mkcontent/oilfieldmission.h"
#include "tools/models/terrain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 640;  // the front end's mode
constexpr int kPictureHeight = 480;
constexpr int kPointerSide = 32;    // the pointer's quad, its hot spot at the top left
// The game's time at each picture where a test plays it stepped: a frame of a smooth game.
constexpr int kGameStepMs = 50;
constexpr const char kXvfb[] = "/usr/bin/xvfb-run";
constexpr const char kXdotool[] = "/usr/bin/xdotool";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct Point {
  double x, y;
};

std::optional<Picture> LoadPng(const std::string& path) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return std::nullopt;
  Picture p{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return p;
}

// The HUD's panel and portraits lie below this line of the game's picture; their pictures may
// have any colour.
constexpr int kHudTop = 380;

// The demo pointer's green, scaled or not, above the line: the centre of the box around every
// such pixel.
// Only pixels within `reach` of `near` count when given: green marks elsewhere in the world (a
// selected soldier's, a hole's) are not the pointer.
std::optional<Point> FindPointer(const Picture& p, int aboveY, std::optional<Point> near = {},
                                 double reach = 0) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < std::min(aboveY, p.height); ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (near && (std::abs(x - near->x) > reach || std::abs(y - near->y) > reach)) continue;
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      if (!(c[1] > 200 && c[0] < 170 && c[2] < 170)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return std::nullopt;
  return Point{(x0 + x1 + 1) / 2.0, (y0 + y1 + 1) / 2.0};
}

// The HUD's top in a picture that shows the game's picture scaled to fill its height, centred.
int HudTop(const Picture& p) {
  const double scale =
      std::min(double(p.width) / kPictureWidth, double(p.height) / kPictureHeight);
  return static_cast<int>((p.height - kPictureHeight * scale) / 2 + kHudTop * scale);
}

// Most of a mission's picture is the world; a front end's or a black one is not.
double LitShare(const Picture& p) {
  size_t lit = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    lit += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2] > 60;
  return p.rgba.empty() ? 0.0 : double(lit) * 4 / double(p.rgba.size());
}

struct Box {
  int x0, y0, x1, y1;
};

// The demo soldiers are drawn white: the box around their pixels above the HUD's panel, in the
// middle half of the picture, clear of the HUD's white message line at the left and compass
// needle at the right.
std::optional<Box> FindSoldiers(const Picture& p, int aboveY) {
  Box b{p.width, p.height, -1, -1};
  for (int y = 0; y < std::min(aboveY, p.height); ++y) {
    for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      if (c[0] < 230 || c[1] < 230 || c[2] < 230) continue;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
  }
  if (b.x1 < 0) return std::nullopt;
  return b;
}

struct Where {
  double x, y;
};

// Each strike-team soldier's first and last reported place, from the game's log lines
// "MISSCONT: strike team unit ID at (X, Y, Z)".
struct TeamReport {
  std::map<unsigned, Where> first, last;
};

TeamReport ReadTeamReport(const std::string& log) {
  TeamReport r;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    unsigned id = 0;
    double x = 0, y = 0, z = 0;
    const size_t at = line.find("MISSCONT: strike team unit ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "MISSCONT: strike team unit %u at (%lf, %lf, %lf)", &id, &x,
                    &y, &z) != 4)
      continue;
    if (!r.first.count(id)) r.first[id] = {x, y};
    r.last[id] = {x, y};
  }
  return r;
}

double Distance(Where a, Where b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Places(const std::map<unsigned, Where>& places) {
  std::ostringstream out;
  for (const auto& [id, at] : places) out << id << ' ' << at.x << ' ' << at.y << '\n';
  return out.str();
}

// The counts of spawned bugs alive in the order the game's log gives them, from its lines
// "MISSCONT: N spawned bugs alive".
std::vector<int> SpawnedBugCounts(const std::string& log) {
  std::vector<int> counts;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    int n = 0;
    const size_t at = line.find("MISSCONT: ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "MISSCONT: %d spawned bugs alive", &n) == 1)
      counts.push_back(n);
  }
  return counts;
}

// The fight as the game's log tells it, in its order: each mission event (a soldier's, a bug's
// or the lieutenant's death among them), each count of spawned bugs alive and each strike-team
// place the controller reports once a second of the game's time. One input played twice gives
// the same lines. It ends at the first line that holds `last`: the game plays on while the test
// reads. VANTORIA_TEST_FIGHT_LOG names a file a case writes it to, to compare runs.
std::string FightLog(const std::string& log, const std::string& last) {
  std::istringstream in(log);
  std::ostringstream fight;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("MISSCONT: ");
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at);
    if (rest.rfind("MISSCONT: event ", 0) == 0 || rest.rfind("MISSCONT: strike team unit ", 0) == 0 ||
        rest.find(" spawned bugs alive") != std::string::npos)
      fight << rest << '\n';
    if (rest.find(last) != std::string::npos) break;
  }
  return fight.str();
}

// The game's whole log goes beside it, as PATH.game.
void KeepFightLog(const std::string& log, const std::string& last) {
  const char* path = std::getenv("VANTORIA_TEST_FIGHT_LOG");
  if (!path || !*path) return;
  std::ofstream(path) << FightLog(log, last);
  std::ofstream(std::string(path) + ".game") << log;
}

bool MissionLoaded(const std::string& log) {
  return log.find("MISSCONT: strike team unit") != std::string::npos;
}

// The game in a folder of its own, driven through its test control file.
class Game {
 public:
  enum class Screen { HeadlessWindow, XFullScreen };

  // The demo's free-play missions run without their scripts ("nomissiontask") unless a test
  // gives the game another command line. A case that plays a known fight fixes the calendar the
  // game seeds its random numbers from; the others play whatever the day's time brings. With
  // `stepMs` the game's clock goes on by that step at each picture from the program's start,
  // whatever the real time: one input plays one run, at any load.
  Game(const vntest::TempDir& dir, Screen screen, std::string args = "nomissiontask",
       std::optional<uint32_t> calendar = std::nullopt, int stepMs = 0)
      : dir_(dir), args_(std::move(args)), calendar_(calendar), stepMs_(stepMs) {
    control_ = dir.file("control.txt");
    std::ofstream(control_).close();
    log_ = dir.file("stderr.txt");
    const pid_t parent = getpid();
    pid_ = fork();
    // A group of its own, so that ending the game also ends the X server and game that
    // xvfb-run starts. A test program killed by its time limit never reaches the destructor:
    // its game is killed with it instead of drawing on, unwatched, for the rest of the run.
    if (pid_ == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      Exec(screen);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~Game() {
    if (pid_ > 0 && !ended_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The game's log; once the game has ended, a last line says how, so that a failure message
  // that shows the log tells a crash from a hang.
  std::string log() const {
    std::string text = vntest::readFile(log_);
    if (ended_) text += "\n[test] " + Ending(status_) + "\n";
    return text;
  }

  void send(const std::string& line) {
    std::ofstream out(control_, std::ios::app);
    out << line << '\n';
  }

  // The next picture the game presents, once it is on disk.
  std::optional<Picture> picture(Clock::duration wait) {
    // The first one waits for the program's start as well: its libraries, memory and data take
    // about a CPU-second and a half before anything is drawn, many seconds on a loaded machine.
    if (dumps_ == 0) wait = std::max<Clock::duration>(wait, std::chrono::seconds(60));
    std::string path = dir_.file("frame" + std::to_string(dumps_++) + ".png");
    send("dump " + path);
    for (auto end = Clock::now() + wait; Clock::now() < end && alive();) {
      if (fs::exists(path)) return LoadPng(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // Once the game has presented its next picture, having taken the lines sent before: a wait
  // that reads no picture, so that the game writes none.
  bool presented(Clock::duration wait) {
    if (dumps_ == 0 && marks_ == 0) wait = std::max<Clock::duration>(wait, std::chrono::seconds(60));
    const std::string path = dir_.file("mark" + std::to_string(marks_++));
    send("mark " + path);
    for (auto end = Clock::now() + wait; Clock::now() < end && alive();) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The file of the last picture asked for.
  std::string lastPicturePath() const { return dir_.file("frame" + std::to_string(dumps_ - 1) + ".png"); }

  // The picture presented after at least `frames` more frames: each "frame" line holds the lines
  // after it until the next present, so with a stepped clock the game's time has gone on by
  // that many steps however slowly the program draws.
  std::optional<Picture> pictureAfter(int frames, Clock::duration wait) {
    std::string lines;
    for (int i = 0; i < frames; ++i) lines += "frame\n";
    std::ofstream(control_, std::ios::app) << lines;
    return picture(wait);
  }

  // Moves the X server's own pointer to a place of its screen, as a device would (through
  // xdotool); false without the tool or the server.
  bool moveXPointer(int x, int y) {
    if (access(kXdotool, X_OK) != 0) return false;
    std::string display, auth;
    std::istringstream(vntest::readFile(dir_.file("xserver.txt"))) >> display >> auth;
    if (display.empty()) return false;
    const std::string cmd = "DISPLAY='" + display + "' XAUTHORITY='" + auth + "' " + kXdotool +
                            " mousemove " + std::to_string(x) + " " + std::to_string(y);
    return std::system(cmd.c_str()) == 0;
  }

  // Presses the window's close button; the exit code, or -1 when the game does not end by
  // itself within the time.
  int close(Clock::duration wait) {
    send("close");
    return exitCode(wait);
  }

  // The exit code once the game ends by itself, or -1 when it is still running after the time.
  int exitCode(Clock::duration wait) {
    for (auto end = Clock::now() + wait;; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      if (reaped()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
      if (Clock::now() >= end) return -1;
    }
  }

  // Sends the game's process a signal, as a fault inside it would raise one.
  void sendSignal(int signal) {
    if (pid_ > 0 && !ended_) kill(pid_, signal);
  }

 private:
  bool alive() { return pid_ > 0 && !reaped(); }

  // Whether the game has ended; its status is kept once reaped. Only the game's own pid is
  // waited for: the test's other children (a shell, an earlier game) are not its to reap.
  bool reaped() {
    if (ended_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    ended_ = true;
    status_ = status;
    return true;
  }

  static std::string Ending(int status) {
    if (WIFEXITED(status)) return "the game ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
      return "the game was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")";
    return "the game ended with status " + std::to_string(status);
  }

  [[noreturn]] void Exec(Screen screen) {
    if (chdir(dir_.path().c_str()) != 0) _exit(126);
    setenv("VANTORIA_TEST_CONTROL", control_.c_str(), 1);
    if (calendar_) setenv("VANTORIA_TEST_CALENDAR", std::to_string(*calendar_).c_str(), 1);
    else unsetenv("VANTORIA_TEST_CALENDAR");
    if (stepMs_) setenv("VANTORIA_TEST_STEP_MS", std::to_string(stepMs_).c_str(), 1);
    else unsetenv("VANTORIA_TEST_STEP_MS");
    // The programs' own code is leak-checked in process; the GL stack's is not ours to judge.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!freopen(log_.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
    if (screen == Screen::HeadlessWindow) {
      setenv("VANTORIA_WINDOWED", "1", 1);
      execl("./Vantoria", "Vantoria", args_.c_str(), static_cast<char*>(nullptr));
    } else {
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("VANTORIA_HEADLESS");
      unsetenv("VANTORIA_WINDOWED");
      // The X server's address goes to a file, for the mouse the test moves from outside.
      execl(kXvfb, "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c",
            ("echo \"$DISPLAY $XAUTHORITY\" > xserver.txt && exec ./Vantoria " + args_).c_str(),
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }

  const vntest::TempDir& dir_;
  std::string args_;
  std::optional<uint32_t> calendar_;
  int stepMs_ = 0;
  std::string control_, log_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  int dumps_ = 0;
  int marks_ = 0;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build wrote the demo tree with mkcontent once; each test plays on its own copy.
    ASSERT_TRUE(vntest::CopyDemoTreeLinkingAssets(VN_DEMOTREE_PATH, dir.path()));
    // The game finds its shared libraries beside its real file; the driver, a copy here, finds
    // the ones it needs beside it, as in an installed folder.
    fs::create_symlink(VN_GAME_PATH, dir.file("Vantoria"));
    fs::copy_file(VN_GFXDRV_PATH, dir.file("libgfxdrv.so"));
    for (const auto& e : fs::directory_iterator(fs::path(VN_GAME_PATH).parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("libvn", 0) == 0 && e.path().extension() == ".so")
        fs::create_symlink(e.path(), dir.file(name));
    }
    // demosetup records the driver through its wizard, as the player's Setup would.
    ASSERT_TRUE(vntest::RecordDriverChoice(dir.path(), VN_DEMOSETUP_PATH));
  }

  // A failed case's pictures and the game's log outlive its folder, for a look at what the
  // checks read: a loaded machine's failure is seldom seen again on demand.
  void TearDown() override {
    if (!HasFailure()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string kept = (fs::temp_directory_path() / "vntest-failed-XXXXXX").string();
    if (!mkdtemp(kept.data())) return;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(dir.path(), error)) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() == ".png" || name == "stderr.txt")
        fs::copy_file(e.path(), fs::path(kept) / name, error);
    }
    std::printf("[test] %s: its pictures and the game's log are kept in %s\n", test->name(),
                kept.c_str());
  }

  // Walks the mouse along a path of absolute places in screen pixels, as a tablet, a remote
  // desktop or a virtual machine's pointer moves it, and checks that the pointer is drawn where
  // the mouse is: from the first picture that shows it (where the mouse stood when the game
  // started: in a window the test puts it there first, an X server's stands in the middle of
  // its screen), then after each leg; then closes the window.
  void PlayAndClose(Game::Screen screen) {
    Game game(dir, screen);
    EnterMission(game, screen);
    if (HasFatalFailure()) return;
    const bool window = screen == Game::Screen::HeadlessWindow;
    // In screen pixels.
    Point mouse = window ? Point{200, 150} : Point{512, 384};
    game.send(window ? "moveto 200 150" : "moveto 512 384");
    // The first pictures are still the front end's, whose pointer stood in the corner, and the
    // mission's pointer shows once its task has loaded its shapes: the start is read from the
    // first picture asked for after the mission loaded, whose loading holds the frames back.
    std::optional<Picture> first;
    std::optional<Point> start;
    for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
      const bool loaded = MissionLoaded(game.log());
      first = game.picture(std::chrono::seconds(60));
      if (!first) break;
      if (loaded) start = FindPointer(*first, HudTop(*first));
      if (start) break;
    }
    ASSERT_TRUE(first) << game.log();
    const double scale = std::min(double(first->width) / kPictureWidth,
                                  double(first->height) / kPictureHeight);
    const double half = kPointerSide * scale / 2;
    ASSERT_TRUE(start) << "no pointer on screen\n" << game.log();
    // The first shape's quad hangs from the mouse by its hot spot, within one quad of it.
    EXPECT_NEAR(start->x, mouse.x, 2 * half + 3 * scale) << "the pointer does not start at the mouse";
    EXPECT_NEAR(start->y, mouse.y, 2 * half + 3 * scale) << "the pointer does not start at the mouse";

    // The picture fills the screen's height in full screen, centred; a window shows it 1:1.
    const Point origin{(first->width - kPictureWidth * scale) / 2,
                       (first->height - kPictureHeight * scale) / 2};
    struct Leg {
      int x, y;  // where the mouse goes, in the game's picture
    };
    const Leg legs[] = {{400, 300}, {180, 200}, {90, 120}, {520, 320}};
    // The drawn pointer keeps its place from the mouse while its shape stays; the mission's
    // shapes are not the first one, so the first leg learns the place, inside the quad, and
    // the later legs must keep it.
    std::optional<Point> offset;
    for (const Leg& leg : legs) {
      const Point from = mouse;
      const Point to{origin.x + leg.x * scale, origin.y + leg.y * scale};
      constexpr int kSteps = 6;
      for (int i = 1; i <= kSteps; ++i) {
        mouse = {from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
        // Under an X server its own pointer moves, as a device's; else the control file moves it.
        if (window || !game.moveXPointer(int(mouse.x), int(mouse.y)))
          game.send("moveto " + std::to_string(int(mouse.x)) + " " + std::to_string(int(mouse.y)));
        // Half way, a picture: the leg's moves then reach the game over more than one pump.
        if (i == kSteps / 2) {
          ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
        }
      }
      mouse = {double(int(mouse.x)), double(int(mouse.y))};
      const Point at = mouse;
      auto fits = [&](const Point& seen) {
        if (offset)
          return std::abs(seen.x - at.x - offset->x) <= 3 * scale &&
                 std::abs(seen.y - at.y - offset->y) <= 3 * scale;
        return seen.x >= at.x - 3 * scale && seen.x <= at.x + 2 * half + 3 * scale &&
               seen.y >= at.y - 3 * scale && seen.y <= at.y + 2 * half + 3 * scale;
      };
      // The moves reach the game over its next frames: look until the pointer settles there.
      std::optional<Point> seen;
      bool settled = false;
      for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end && !settled;) {
        std::optional<Picture> p = game.picture(std::chrono::seconds(10));
        ASSERT_TRUE(p) << game.log();
        seen = FindPointer(*p, HudTop(*p), Point{at.x + half, at.y + half}, 8 * half);
        settled = seen && fits(*seen);
      }
      ASSERT_TRUE(seen) << "no pointer on screen\n" << game.log();
      // Later legs start from where this one ended: the first miss says it all.
      ASSERT_TRUE(settled) << "mouse at " << mouse.x << "," << mouse.y << ", pointer drawn at "
                           << seen->x << "," << seen->y;
      if (!offset) offset = Point{seen->x - at.x, seen->y - at.y};
    }
    EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
    // The front end went on into the demo platoon's next mission.
    EXPECT_NE(game.log().find("platoon \"Demo Platoon\" goes into C1M1A"), std::string::npos)
        << game.log();
  }

  // Sends a control line and waits for the next picture, so that the game has seen it before
  // the next line comes: a press and a release in one pump would be no press at all.
  static void Step(Game& game, const std::string& line) {
    game.send(line);
    ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // A stepped game's pictures: the one some frames on, and pictures five frames apart until the
  // log says the sign so many times, with what the case does before each.
  struct SteppedPictures {
    Game& game;
    std::optional<Picture> shown{};
    void After(int frames) {
      shown = game.pictureAfter(frames, std::chrono::seconds(10));
      ASSERT_TRUE(shown) << game.log();
    }
    template <typename Each>
    void WaitLog(const std::string& sign, size_t times, int most, Each each) {
      for (int i = 0; i < most && Count(game.log(), sign) < times; ++i) {
        each(i);
        After(5);
        if (::testing::Test::HasFatalFailure()) return;
      }
      ASSERT_GE(Count(game.log(), sign), times) << "the log never said " << sign << "\n" << game.log();
    }
  };
  // Pictures until the log says the front end has shown the screen `times` times in the run, at
  // most 60 s; Space skips the movies on the way when asked to.
  static void WaitForScreen(Game& game, int type, bool skipMovies, size_t times = 1) {
    const std::string shows = "FRONTEND: screen " + std::to_string(type) + " shows";
    for (auto end = Clock::now() + std::chrono::seconds(60);
         Clock::now() < end && Count(game.log(), shows) < times;) {
      if (skipMovies) game.send("tap " + std::to_string(kSpaceKey));
      ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_GE(Count(game.log(), shows), times) << game.log();
  }
  // A click on a place of the 640 x 480 picture; full screen on the X server shows it at
  // 1.6 times across 1024 x 768.
  static void ClickPicture(Game& game, Game::Screen screen, int x, int y) {
    const double scale = screen == Game::Screen::XFullScreen ? 1.6 : 1.0;
    Step(game, "moveto " + std::to_string(int(x * scale)) + " " + std::to_string(int(y * scale)));
    Step(game, "click 1");
  }
  // The front end's trace as a platoon goes into its mission.
  static constexpr char kGoes[] = "\" goes into ";
  // Clicks the places in turn until the log holds one more of the lines with any of `signs` than
  // before. On a loaded machine a click can come before a screen takes input and do nothing, as
  // one on the campaign map, one on Launch and a save slot each once did: the player clicks again.
  static void ClickUntil(Game& game, Game::Screen screen, std::initializer_list<std::pair<int, int>> places,
                         std::initializer_list<std::string> signs) {
    const auto seen = [&] {
      const std::string log = game.log();
      size_t n = 0;
      for (const std::string& sign : signs) n += Count(log, sign);
      return n;
    };
    const size_t before = seen();
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && seen() == before;) {
      for (const auto& [x, y] : places) {
        ClickPicture(game, screen, x, y);
        if (::testing::Test::HasFatalFailure()) return;
      }
      for (int i = 0; i < 10 && seen() == before; ++i)
        ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_GT(seen(), before) << "the clicks from (" << places.begin()->first << ", " << places.begin()->second
                              << ") on never took\n" << game.log();
  }
  // The player skips the movies with Space, then continues with the platoon in play or loads
  // the save slot on the platoon files screen, goes to the campaign map's mission and launches.
  static void EnterMission(Game& game, Game::Screen screen = Game::Screen::HeadlessWindow,
                           int slot = -1) {
    WaitForScreen(game, VNTT_FE_START, true);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string campaign = "FRONTEND: screen " + std::to_string(VNTT_FE_CAMPAIGN) + " shows";
    if (slot < 0) {
      ClickUntil(game, screen, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_CONTINUE}}, {campaign});
      if (::testing::Test::HasFatalFailure()) return;
    } else {
      ClickUntil(game, screen, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_FILES}},
                 {"FRONTEND: screen " + std::to_string(VNTT_FE_PLATOONFILES) + " shows"});
      if (::testing::Test::HasFatalFailure()) return;
      ClickUntil(game, screen,
                 {{kFilesX + 200, kFilesY + VNMKCONTENT_FILES_FIRST_Y + VNMKCONTENT_FILES_STEP * slot + 13},
                  {kFilesX + 115, kFilesY + VNMKCONTENT_FILES_ACTION_Y + 14}},
                 {campaign});
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The campaign map's way to the mission, then the mission screen's launch; the end game
    // has no mission screen and starts from the map.
    WaitForScreen(game, VNTT_FE_CAMPAIGN, false);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string missionScreen = "FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows";
    ClickUntil(game, screen, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14}},
               {missionScreen, kGoes});
    if (::testing::Test::HasFatalFailure()) return;
    if (slot != VNMKCONTENT_ENDGAME_SLOT_NUMBER) {
      WaitForScreen(game, VNTT_FE_MISSION, false);
      if (::testing::Test::HasFatalFailure()) return;
      ClickUntil(game, screen, {{kLaunchX, kLaunchY}}, {kGoes});
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The mission's tests move the mouse from the corner, where it stood without the menus.
    Step(game, "moveto 0 0");
  }
  static constexpr int kSpaceKey = 57;
  // The middle of the start menu's first button, the platoon files panel's top-left.
  static constexpr int kStartMenuX = 640 - VNMKCONTENT_START_PANEL.w + 10 + 100;
  static constexpr int kStartMenuY = 480 - VNMKCONTENT_START_PANEL.h + VNMKCONTENT_START_FIRST_Y + 14;
  // The new platoon panel's top-left, centred.
  static constexpr int kNewX = 320 - VNMKCONTENT_NEWPLATOON_PANEL.w / 2;
  static constexpr int kNewY = 240 - VNMKCONTENT_NEWPLATOON_PANEL.h / 2;
  static constexpr int kFilesX = 320 - VNMKCONTENT_FILES_PANEL.w / 2;
  static constexpr int kFilesY = 240 - VNMKCONTENT_FILES_PANEL.h / 2;
  // The campaign map's panel's top-left, the middle of the mission screen's launch button.
  static constexpr int kCampaignX = 640 - VNMKCONTENT_CAMPAIGN_PANEL.w;
  static constexpr int kCampaignY = 480 - VNMKCONTENT_CAMPAIGN_PANEL.h;
  static constexpr int kLaunchX =
      VNMKCONTENT_MISSION_FIRST_X + VNMKCONTENT_MISSION_STEP_X * 3 + VNMKCONTENT_MISSION_BUTTON_W / 2;
  static constexpr int kLaunchY = 480 - VNMKCONTENT_MISSION_PANEL.h + VNMKCONTENT_MISSION_BUTTON_Y + 14;
  // The middle of the strike team panel's Auto-select, the right one of its two buttons at the
  // panel's foot; the panel stands in the top-right corner.
  static constexpr int kAutoSelectX = 640 - VNMKCONTENT_STRIKE_PANEL.w + VNMKCONTENT_STRIKE_FIRST_X + 160;
  static constexpr int kAutoSelectY = VNMKCONTENT_STRIKE_BUTTONS_Y + 12;
  // The mission screen shows: Auto-select, then Launch, until the front end goes into the mission.
  static void AutoSelectAndLaunch(Game& game) {
    WaitForScreen(game, VNTT_FE_MISSION, false, Count(game.log(), "FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows"));
    if (::testing::Test::HasFatalFailure()) return;
    ClickUntil(game, Game::Screen::HeadlessWindow, {{kAutoSelectX, kAutoSelectY}, {kLaunchX, kLaunchY}}, {kGoes});
  }

  // The mission's own platoon in play, as scripts/run-game puts it.
  void PutInPlay(const std::string& mission) {
    fs::copy_file(dir.file("platoons/" + mission + ".plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }

  vntest::ScopedRegistry registry;  // exported to the programs through the environment
  vntest::TempDir dir;
};

// A mission whose terrain file is missing: the launch cannot build it, and the campaign map
// shows again with the reason in red across its top.
TEST_F(PlayerTest, AMissionWhoseTerrainIsMissingReturnsToTheCampaignMapWithTheReason) {
  ASSERT_TRUE(fs::remove(dir.file("EXPORT/Terrain/C1M1A/terrain.ter")));
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  WaitForScreen(game, VNTT_FE_CAMPAIGN, false, 2);
  if (HasFatalFailure()) return;
  // The reason's red (0xFF4040) in the strip it is centred on.
  int red = 0;
  for (int tries = 0; tries < 20 && red < 40; ++tries) {
    std::optional<Picture> map = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(map) << game.log();
    red = 0;
    for (int y = 0; y < 32 && y < map->height; ++y)
      for (int x = 0; x < map->width; ++x) {
        const uint8_t* p = &map->rgba[4 * (size_t(y) * map->width + x)];
        red += p[0] > 200 && p[1] < 110 && p[2] < 110 ? 1 : 0;
      }
  }
  EXPECT_GE(red, 40) << "no reason on the campaign map\n" << game.log();
  EXPECT_NE(game.log().find("terrain of C1M1A not loaded"), std::string::npos) << game.log();
}

TEST_F(PlayerTest, InAWindowThePointerFollowsTheMouseAndClosingEndsTheGame) {
  PlayAndClose(Game::Screen::HeadlessWindow);
}

// The front end's pointer as a player aims it: its point is where its picture points (the tip
// of an arrow drawn from its corner, or the middle of a cross hair); that point put a few pixels
// inside the Options button's top-left corner, a click there opens the options screen. A
// pointer drawn away from its hot spot would click beside the button, in the panel's margin.
TEST_F(PlayerTest, AClickWhereTheFrontEndsPointerPointsPressesTheButtonUnderIt) {
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  // Over the start screen's ground, away from every control.
  const Point mouse{120, 300};
  Step(game, "moveto 120 300");
  Step(game, "frame");
  // The screen fades in: the pointer is read once it shows at its full green.
  std::optional<Picture> p;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  const auto green = [&](int x, int y) {
    const uint8_t* c = &p->rgba[(static_cast<size_t>(y) * p->width + x) * 4];
    return c[1] > 200 && c[0] < 170 && c[2] < 170;
  };
  for (int tries = 0; tries < 30 && x1 < 0; ++tries) {
    p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    x0 = p->width, y0 = p->height;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x)
        if (std::abs(x - mouse.x) <= 2 * kPointerSide && std::abs(y - mouse.y) <= 2 * kPointerSide && green(x, y))
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  ASSERT_GE(x1, 0) << "no pointer near the mouse\n" << game.log();
  // An arrow's ink starts at its tip, in the corner of its box; a cross hair's corners are clear.
  const Point point = green(x0, y0) ? Point{double(x0), double(y0)} : Point{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
  const int dx = int(std::lround(point.x - mouse.x)), dy = int(std::lround(point.y - mouse.y));
  constexpr int kOptionsX = 640 - VNMKCONTENT_START_PANEL.w + 10;
  constexpr int kOptionsY = 480 - VNMKCONTENT_START_PANEL.h + VNMKCONTENT_START_FIRST_Y +
                            VNMKCONTENT_START_STEP * VNFE_START_OPTIONS;
  const std::string options = "FRONTEND: screen " + std::to_string(VNTT_FE_OPTIONS) + " shows";
  // The aim, with the point 4 pixels inside the button's corner; a press that comes before the
  // screen takes input is pressed again.
  for (int i = 0; i < 5 && Count(game.log(), options) == 0; ++i) {
    ClickPicture(game, kWindow, kOptionsX + 4 - dx, kOptionsY + 4 - dy);
    if (HasFatalFailure()) return;
    for (int k = 0; k < 5 && Count(game.log(), options) == 0; ++k) ASSERT_TRUE(game.picture(std::chrono::seconds(10)));
  }
  EXPECT_EQ(Count(game.log(), options), 1u) << "the pointer points " << dx << ", " << dy
                                             << " from the mouse; the click missed Options\n" << game.log();
  EXPECT_LE(std::abs(dx) + std::abs(dy), 2) << "the front end's pointer does not point where it clicks";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The front end's screens as docs/frontend-*.png show them: run with VANTORIA_SCREENSHOTS naming
// a folder, the tour keeps the picture of each screen there; without, it is skipped.
TEST_F(PlayerTest, TheScreenshotTourKeepsEachFrontEndScreensPicture) {
  const char* folder = std::getenv("VANTORIA_SCREENSHOTS");
  if (!folder || !*folder) GTEST_SKIP() << "VANTORIA_SCREENSHOTS names no folder";
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  Game game(dir, kWindow);
  const auto keep = [&](const std::string& name, int settle) {
    for (int i = 0; i < settle; ++i) ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
    ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / ("frontend-" + name + ".png"),
                  fs::copy_options::overwrite_existing);
  };
  const auto screen = [](int type) { return "FRONTEND: screen " + std::to_string(type) + " shows"; };
  Step(game, "moveto 300 20");
  keep("movie", 20);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  Step(game, "moveto 300 20");
  keep("start", 15);
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_NEWPLATOON}},
             {screen(VNTT_FE_NEWPLATOON)});
  if (HasFatalFailure()) return;
  Step(game, "moveto 300 20");
  keep("newplatoon", 15);
  constexpr int kNewX = 320 - VNMKCONTENT_NEWPLATOON_PANEL.w / 2, kNewY = 240 - VNMKCONTENT_NEWPLATOON_PANEL.h / 2;
  ClickUntil(game, kWindow, {{kNewX + 210 + 75, kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14}}, {screen(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_OPTIONS}},
             {screen(VNTT_FE_OPTIONS)});
  if (HasFatalFailure()) return;
  Step(game, "moveto 300 460");
  keep("options", 15);
  constexpr int kOptionsX = 320 - VNMKCONTENT_OPTIONS_PANEL.w / 2, kOptionsY = 240 - VNMKCONTENT_OPTIONS_PANEL.h / 2;
  ClickUntil(game, kWindow, {{kOptionsX + 16 + 200 + 16 + 100, kOptionsY + VNMKCONTENT_OPTIONS_ACTION_Y + 14}},
             {screen(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_FILES}},
             {screen(VNTT_FE_PLATOONFILES)});
  if (HasFatalFailure()) return;
  Step(game, "moveto 600 20");
  keep("platoonfiles", 15);
  ClickUntil(game, kWindow, {{kFilesX + 210 + 75, kFilesY + VNMKCONTENT_FILES_ACTION_Y + 14}}, {screen(VNTT_FE_START)});
  if (HasFatalFailure()) return;
  // A new platoon's first mission opens every page of the mission screen.
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_NEWPLATOON}},
             {screen(VNTT_FE_NEWPLATOON)});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kNewX + 40 + 75, kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14}}, {screen(VNTT_FE_CAMPAIGN)});
  if (HasFatalFailure()) return;
  Step(game, "moveto 300 460");
  keep("campaignmap", 15);
  ClickUntil(game, kWindow, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14}},
             {screen(VNTT_FE_MISSION)});
  if (HasFatalFailure()) return;
  // Launch hovered, so that its lit look shows.
  Step(game, "moveto " + std::to_string(kLaunchX) + " " + std::to_string(kLaunchY));
  keep("briefing", 15);
  ClickPicture(game, kWindow, kLaunchX - 2 * VNMKCONTENT_MISSION_STEP_X, kLaunchY);
  Step(game, "moveto 300 460");
  keep("unitstats", 20);
  ClickPicture(game, kWindow, kLaunchX - VNMKCONTENT_MISSION_STEP_X, kLaunchY);
  Step(game, "moveto 600 460");
  keep("outfitting", 20);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A game that dies of a fault leaves the signal and its frames in its log, and the log a failure
// message shows says the game was ended by that signal rather than leaving a test to wait for
// pictures that never come.
TEST_F(PlayerTest, AGameEndedByAFatalSignalSaysSoInItsLog) {
  Game game(dir, Game::Screen::HeadlessWindow);
  ASSERT_TRUE(game.picture(std::chrono::seconds(60))) << game.log();
  game.sendSignal(SIGABRT);
  EXPECT_FALSE(game.picture(std::chrono::seconds(30))) << game.log();
  EXPECT_EQ(game.exitCode(std::chrono::seconds(30)), -1) << game.log();
  const std::string log = game.log();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_NE(log.find("FATAL: SIGABRT (signal 6); backtrace:\n"), std::string::npos) << log;
#endif
  EXPECT_NE(log.find("[test] the game was ended by signal 6 ("), std::string::npos) << log;
}

// The front end goes on into the demo platoon's mission, which shows its world; a box dragged
// with the left button over the front soldiers selects them, "M" arms the move and a click on
// the ground beyond sends them there: they, and only they, walk north, each to its own place.
TEST_F(PlayerTest, InTheMissionABoxAndAMoveOrderWalkTheSelectedSoldiers) {
  constexpr int kMKey = 50;
  Game game(dir, Game::Screen::HeadlessWindow);
  // The game's time goes on by a step at each picture: a loaded machine's long frame would
  // carry a soldier a long stride past where his walk ends on a smooth game.
  game.send("step " + std::to_string(kGameStepMs));
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
    shown = game.picture(std::chrono::seconds(60));
    ASSERT_TRUE(shown) << game.log();
    if (MissionLoaded(game.log()) && LitShare(*shown) > 0.5 && FindSoldiers(*shown, kHudTop))
      break;
  }
  ASSERT_GT(LitShare(*shown), 0.5) << "the mission's picture is dark\n" << game.log();
  const std::optional<Box> team = FindSoldiers(*shown, kHudTop);
  ASSERT_TRUE(team) << "no soldier on screen\n" << game.log();
  const TeamReport before = ReadTeamReport(game.log());
  ASSERT_GE(before.first.size(), 3u) << game.log();

  // The box: across the soldiers, over the upper third of them (the ones farther away).
  const int boxBottom = team->y0 + std::max(4, (team->y1 - team->y0) / 3);
  Point mouse{0, 0};
  auto moveTo = [&](int x, int y) {
    Step(game, "move " + std::to_string(x - int(mouse.x)) + " " + std::to_string(y - int(mouse.y)));
    mouse = {double(x), double(y)};
  };
  moveTo(team->x0 - 12, team->y0 - 10);
  // The press and the first move reach the game in frames one after the other: a press held
  // still over the ground for 0.4 s of the game's frames would become a drag-move of the current
  // soldier, and a loaded machine's frames are long.
  const int midX = (team->x0 + team->x1) / 2, midY = (team->y0 + boxBottom) / 2;
  Step(game, "button 1\nframe\nmove " + std::to_string(midX - int(mouse.x)) + " " +
                 std::to_string(midY - int(mouse.y)));
  mouse = {double(midX), double(midY)};
  moveTo(team->x1 + 12, boxBottom);
  Step(game, "button 0");
  // "M", then a click on the ground well beyond them.
  Step(game, "key " + std::to_string(kMKey) + " 1");
  Step(game, "key " + std::to_string(kMKey) + " 0");
  moveTo((team->x0 + team->x1) / 2, std::max(20, team->y0 - 70));
  // The release in the frame after the press: a click however long the test takes to see the
  // press, where 0.4 s of the game's frames held still would make it a drag-move in a line.
  Step(game, "button 1\nframe\nbutton 0");

  // They walk: wait until the report has told the same places over two seconds of the game's
  // time, in which it looked twice; the report's last place of a soldier is where he stands.
  constexpr int kTwoSeconds = 2000 / kGameStepMs;
  TeamReport after;
  std::string settled;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(game.pictureAfter(kTwoSeconds, std::chrono::seconds(60))) << game.log();
    after = ReadTeamReport(game.log());
    const std::string now = Places(after.last);
    if (now == settled && now != Places(before.last)) break;
    settled = now;
  }
  std::vector<Where> moved;
  for (const auto& [id, start] : before.first) {
    const Where end = after.last[id];
    if (Distance(start, end) < 3.0) continue;
    EXPECT_GT(end.y, start.y + 3.0) << "unit " << id << " went elsewhere than north";
    moved.push_back(end);
  }
  EXPECT_FALSE(moved.empty()) << "nobody moved\n" << game.log();
  EXPECT_LT(moved.size(), before.first.size()) << "the box took the whole strike team";
  for (size_t i = 0; i < moved.size(); ++i)
    for (size_t j = i + 1; j < moved.size(); ++j)
      EXPECT_GT(Distance(moved[i], moved[j]), 0.5) << "two soldiers on one spot";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The mean of a picture's colour channels.
double Brightness(const Picture& p) {
  double sum = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) sum += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
  return p.rgba.empty() ? 0.0 : sum * 4 / 3 / double(p.rgba.size());
}

// Pictures until the mission has loaded and its picture is lit, its opening fade over (two
// pictures in a row equally bright), at most 90 s; the last one shown.
void WaitForLitMission(Game& game, std::optional<Picture>* shown) {
  double last = -1;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
    *shown = game.picture(std::chrono::seconds(60));
    ASSERT_TRUE(*shown) << game.log();
    const double now = Brightness(**shown);
    if (MissionLoaded(game.log()) && LitShare(**shown) > 0.5 && std::abs(now - last) < 0.02 * now)
      break;
    last = now;
  }
  ASSERT_TRUE(MissionLoaded(game.log())) << game.log();
}

// Pictures until the strike team has landed: two pictures one after the other find it in the
// same place. The last picture and the team's box in it.
void WaitForLanding(Game& game, std::optional<Picture>* shown, std::optional<Box>* team) {
  std::optional<Box> last;
  for (int i = 0; i < 20; ++i) {
    *shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(*shown) << game.log();
    *team = FindSoldiers(**shown, kHudTop);
    const std::optional<Box>& t = *team;
    if (t && last && t->x0 == last->x0 && t->y0 == last->y0 && t->x1 == last->x1 && t->y1 == last->y1)
      break;
    last = t;
  }
  ASSERT_TRUE(*team) << "no soldier on screen\n" << game.log();
}

// The player skips the movies and loads the hopper mission's save slot on the platoon files
// screen (slot 1, Load): the front end goes into that mission. Its hole stands
// open beside the landing area and sends out hoppers, never more at once than the mission's
// definition lets holes keep alive, and the strike team brings them down: the log's count of
// spawned bugs rises, then falls.
TEST_F(PlayerTest, InTheHopperMissionHoppersComeOutOfTheHoleAndTheSoldiersBringThemDown) {
  constexpr int kMissionCap = 20;
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game, Game::Screen::HeadlessWindow, VNMKCONTENT_HOPPER_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find(std::string("platoon \"Demo Platoon\" goes into ") +
                            VNMKCONTENT_HOPPER_MISSION),
            std::string::npos)
      << game.log();
  EXPECT_NE(game.log().find("[BUGHOLE] Dynamic Object Bughole Created."), std::string::npos);
  EXPECT_GT(LitShare(*shown), 0.5) << "the mission's picture is dark";

  // The count is looked at once a second; a hopper shot down makes it fall from its highest.
  std::vector<int> counts;
  auto fell = [&] {
    const auto top = std::max_element(counts.begin(), counts.end());
    return top != counts.end() && *std::min_element(top, counts.end()) < *top;
  };
  for (auto end = Clock::now() + std::chrono::seconds(75); Clock::now() < end && !fell();) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    counts = SpawnedBugCounts(game.log());
  }
  ASSERT_FALSE(counts.empty()) << "no hopper came out\n" << game.log();
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), kMissionCap);
  EXPECT_TRUE(fell()) << "no hopper was brought down\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The feet of the soldier standing last in the rightmost column of the team's box: the white
// pixels of that column's lowest few rows.
std::optional<Box> LastOfRightColumn(const Picture& p, const Box& team) {
  constexpr int kColumn = 15;  // a figure's width and a little, well under the columns' spacing
  constexpr int kFeet = 6;     // rows
  const auto white = [&](int x, int y) {
    const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return c[0] >= 230 && c[1] >= 230 && c[2] >= 230;
  };
  int lowest = -1;
  for (int y = team.y0; y <= team.y1; ++y)
    for (int x = team.x1 - kColumn; x <= team.x1; ++x)
      if (white(x, y)) lowest = y;
  if (lowest < 0) return std::nullopt;
  Box feet{p.width, lowest - kFeet, -1, lowest};
  for (int y = feet.y0; y <= feet.y1; ++y)
    for (int x = team.x1 - kColumn; x <= team.x1; ++x)
      if (white(x, y)) feet = {std::min(feet.x0, x), feet.y0, std::max(feet.x1, x), feet.y1};
  return feet;
}

// The pixels of the scope crosshair's red (nothing under it) or green (a unit under it) within
// its 30 by 50 half-sizes about the centre of the 640 x 480 picture.
int CrossPixels(const Picture& p) {
  int n = 0;
  for (int y = p.height / 2 - 48; y <= p.height / 2 + 48; ++y)
    for (int x = p.width / 2 - 28; x <= p.width / 2 + 28; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      const bool red = c[0] > 200 && c[1] < 60 && c[2] < 60;
      const bool green = c[1] > 200 && c[0] < 60 && c[2] < 60;
      n += red || green;
    }
  return n;
}

// In the demo platoon's mission the strike team lands in rows of three; the Mist soldier, with her
// sniper rifle, stands last in the right column. A click on her selects her alone, and "N", the
// panel's snipe key, raises her rifle's scope: the picture then shows its red or green crosshair
// at the centre, where none of those pixels were before.
TEST_F(PlayerTest, TheMistSoldiersScopeShowsItsCrosshairInTheGamesPicture) {
  constexpr int kNKey = 49;
  constexpr int kAboveFeet = 16;  // pixels: about a metre at the mission's first view
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  const std::optional<Box> mist = LastOfRightColumn(*shown, *team);
  ASSERT_TRUE(mist) << "no soldier in the right column";

  // A click on her, about a metre above her feet: pressed over a unit, the button starts no drag of
  // the selected team however long a loaded machine makes the press last.
  Point mouse{0, 0};
  auto moveTo = [&](int x, int y) {
    Step(game, "move " + std::to_string(x - int(mouse.x)) + " " + std::to_string(y - int(mouse.y)));
    mouse = {double(x), double(y)};
  };
  moveTo((mist->x0 + mist->x1) / 2, mist->y1 - kAboveFeet);
  Step(game, "button 1");
  Step(game, "button 0");
  const std::optional<Picture> before = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(before) << game.log();
  EXPECT_EQ(CrossPixels(*before), 0) << "the crosshair's colours before the scope";

  Step(game, "key " + std::to_string(kNKey) + " 1");
  Step(game, "key " + std::to_string(kNKey) + " 0");
  int cross = 0;
  for (int i = 0; i < 20 && cross <= 20; ++i) {
    const std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    cross = CrossPixels(*p);
  }
  EXPECT_GT(cross, 20) << "no crosshair at the centre\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// Pixels of a portrait's or button's inner square that are neither its blank button's dark
// grey nor black: a picture shows there.
int PicturePixels(const Picture& p, int x0, int y0, int side) {
  int n = 0;
  for (int y = y0 + 2; y < y0 + side - 2; ++y)
    for (int x = x0 + 2; x < x0 + side - 2; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      const bool blank = std::abs(c[0] - 66) < 24 && std::abs(c[1] - 66) < 24 && std::abs(c[2] - 66) < 24;
      const bool black = c[0] + c[1] + c[2] < 40;
      n += !blank && !black;
    }
  return n;
}

// A command button's picture: its ground, blue for a standard command and green for a special
// one (dimmed while the command is off), and its white letters inside its rim.
struct Lettered {
  int ground = 0, letters = 0;
};
Lettered CommandPicture(const Picture& p, int x0, int y0, bool special) {
  constexpr int kSide = 28;
  Lettered l;
  for (int y = y0 + 3; y < y0 + kSide - 3; ++y)
    for (int x = x0 + 3; x < x0 + kSide - 3; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      const int r = c[0], g = c[1], b = c[2];
      if (special ? g > r + 20 && g > b + 10 : b > r + 20 && b > g + 10) ++l.ground;
      if (r > 40 && r > b - 10 && r > g - 10 && std::abs(r - g) < 16) ++l.letters;
    }
  return l;
}

// The demo platoon's ten soldiers stand in slots 0-2 and 6-7 (the first two squads, along the
// bottom of the 640 x 480 picture from x 8 and 260, 40 apart), 12-13 (the third squad, on the row
// above the command row, at y 352 from x 8) and 18-20 (the specialists, from x 512 at the bottom): all ten portraits
// show their pictures, an empty slot its blank button. A tap on the psychic's portrait, its
// press and release in one frame as a touchpad's tap arrives, makes him the current soldier: his
// frame lights up and the command row at y 392 shows the commands' lettered pictures: the ten
// standard ones every soldier has from x 38, 30 apart, and his four psychic ones from x 428.
TEST_F(PlayerTest, InTheMissionTheHudShowsAllTenPortraitsAndTheCommandsLetteredPictures) {
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  struct Slot {
    int slot, x, y;
    bool filled;
  } const slots[] = {
      {0, 8, 432, true},    {1, 48, 432, true},   {2, 88, 432, true},   {3, 128, 432, false},
      {6, 260, 432, true},  {7, 300, 432, true},  {12, 8, 352, true},   {13, 48, 352, true},
      {14, 88, 352, false}, {18, 512, 432, true}, {19, 552, 432, true}, {20, 592, 432, true},
  };
  constexpr int kPortrait = 36;
  for (const Slot& s : slots) {
    const int n = PicturePixels(*shown, s.x, s.y, kPortrait);
    if (s.filled) EXPECT_GT(n, 300) << "slot " << s.slot << "'s portrait";
    else EXPECT_LT(n, 30) << "slot " << s.slot << " is empty";
  }

  constexpr uint32_t kCurrent = 0xFFFFED52;
  const auto current = [](const Picture& p, int x, int y) {
    const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return std::abs(c[0] - int(kCurrent >> 16 & 0xFF)) < 12 && std::abs(c[1] - int(kCurrent >> 8 & 0xFF)) < 12 &&
           std::abs(c[2] - int(kCurrent & 0xFF)) < 12;
  };
  EXPECT_FALSE(current(*shown, 591, 450)) << "the psychic is not the current soldier yet";
  Step(game, "moveto 610 450");
  Step(game, "click 1");
  std::optional<Picture> after;
  for (int i = 0; i < 10; ++i) {
    after = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(after) << game.log();
    if (current(*after, 591, 450)) break;
  }
  EXPECT_TRUE(current(*after, 591, 450)) << "the tap did not make the psychic current";
  for (int bit = 0; bit < 10; ++bit) {
    const Lettered l = CommandPicture(*after, 38 + 30 * bit, 392, false);
    EXPECT_GT(l.ground, 100) << "standard command " << bit << "'s ground";
    EXPECT_GT(l.letters, 20) << "standard command " << bit << "'s letters";
  }
  for (int i = 0; i < 4; ++i) {
    const Lettered l = CommandPicture(*after, 428 + 30 * i, 392, true);
    EXPECT_GT(l.ground, 100) << "psychic command " << i << "'s ground";
    EXPECT_GT(l.letters, 20) << "psychic command " << i << "'s letters";
  }
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

TEST_F(PlayerTest, InFullScreenOnAnXServerThePointerFollowsTheMouseOverTheScaledPicture) {
  if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  PlayAndClose(Game::Screen::XFullScreen);
}

// The demo HUD's ring colour (0x8CA0B4) at a pixel of the picture, within the picture's rounding.
bool Ringed(const Picture& p, int x, int y) {
  const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return std::abs(c[0] - 0x8C) <= 12 && std::abs(c[1] - 0xA0) <= 12 && std::abs(c[2] - 0xB4) <= 12;
}

// Pixels above the HUD's panel that the rain raised in one picture against one a moment later,
// the drops fallen on.
int StreakPixels(const Picture& rain, const Picture& later) {
  return vntest::StreakPixels(rain.rgba.data(), later.rgba.data(), rain.width,
                              std::min(kHudTop, rain.height));
}

// The middle one of the values; there is at least one.
int Median(std::vector<int> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The light of a place in a picture, its channels summed: the median of a run of pixels across
// it, so that a raindrop's streak over a few of its columns does not count.
int LightAt(const Picture& p, int x, int y) {
  constexpr int kReach = 10;
  std::vector<int> run;
  for (int i = std::max(0, x - kReach); i <= std::min(p.width - 1, x + kReach); ++i) {
    const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + i) * 4];
    run.push_back(c[0] + c[1] + c[2]);
  }
  return Median(std::move(run));
}

// How much brighter the pictures' centre is than the sky 120 pixels beside it, summed over the
// channels: the median over pictures of one view, as a wide drop near the eye may lie over a
// place in one picture and be gone from it a few later.
int CentreGlow(const std::vector<Picture>& views) {
  std::vector<int> glows;
  for (const Picture& p : views) {
    const int y = p.height / 2;
    glows.push_back(LightAt(p, p.width / 2, y) - LightAt(p, p.width / 2 + 120, y));
  }
  return Median(std::move(glows));
}

// In the demo platoon's mission the HUD rings the squad leaders' portraits and not the
// troopers': on the 640 x 480 picture the portraits stand at y 432-468, slot 0 from x 8 and
// slot 1 from x 48, slot 6 (the second squad's leader) from x 260 and slot 7 from x 300; a ring
// runs along its portrait's edge. The mission rains under the sun's lens flare. Once the team has
// landed, Shift and the right button held, the mouse turns the camera freely, up and round to the
// sun: the picture's centre shows the flare's glow; turned away, none. Back in the first view,
// two pictures a moment apart differ by the grey streaks of falling drops.
TEST_F(PlayerTest, InTheMissionTheHudRingsTheSquadLeadersPortraitsUnderTheRainAndTheSunsFlare) {
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown->width, kPictureWidth);
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  // The rings once the team has landed: the HUD may still be fading in when the world's picture
  // already holds its brightness, as a slow build showed at half its colour.
  struct Case {
    const char* what;
    int x, y;
    bool ringed;
  } cases[] = {
      {"the platoon leader's ring, left", 8, 450, true},
      {"the platoon leader's ring, top", 26, 432, true},
      {"the second squad leader's ring, left", 260, 450, true},
      {"the trooper beside the platoon leader", 48, 450, false},
      {"the trooper beside the second squad leader", 300, 450, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Ringed(*shown, c.x, c.y), c.ringed) << c.what;
  // The sun stands 67 degrees up to the south-west, the first view looks north and 0.5 rad down;
  // a pixel of the mouse turns the view by a hundredth of a radian.
  constexpr int kShiftKey = 42, kRightButton = 2;
  constexpr int kToSunX = -236, kToSunY = -167, kAwayX = 314, kAwayY = 50;
  Step(game, "move 320 240");  // the pointer from its corner to the middle
  Step(game, "key " + std::to_string(kShiftKey) + " 1");
  Step(game, "button " + std::to_string(kRightButton));
  const auto look = [&](int dx, int dy) {
    constexpr int kSteps = 4;
    for (int i = 0; i < kSteps; ++i)
      Step(game, "move " + std::to_string(dx / kSteps + (i == 0 ? dx % kSteps : 0)) + " " +
                     std::to_string(dy / kSteps + (i == 0 ? dy % kSteps : 0)));
    // The view holds while the drops fall on: a few pictures of it.
    std::vector<Picture> views;
    for (int i = 0; i < 5; ++i) {
      std::optional<Picture> p = game.picture(std::chrono::seconds(10));
      if (!p) break;
      views.push_back(std::move(*p));
    }
    return views;
  };
  const std::vector<Picture> flare = look(kToSunX, kToSunY);
  ASSERT_EQ(flare.size(), 5u) << game.log();
  const std::vector<Picture> away = look(kAwayX, kAwayY);
  ASSERT_EQ(away.size(), 5u) << game.log();
  EXPECT_GT(CentreGlow(flare), 60) << "no flare at the sun";
  EXPECT_LT(CentreGlow(away), 15) << "a glow with the sun behind";
  Step(game, "button 0");
  Step(game, "key " + std::to_string(kShiftKey) + " 0");

  // The drops begin over the rain's first seconds: pairs of pictures until they show streaks.
  int streaks = 0;
  for (auto end = Clock::now() + std::chrono::seconds(15); Clock::now() < end && streaks < 100;) {
    const std::optional<Picture> a = game.picture(std::chrono::seconds(10));
    const std::optional<Picture> b = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(a && b) << game.log();
    streaks = StreakPixels(*a, *b) + StreakPixels(*b, *a);
  }
  EXPECT_GE(streaks, 100) << "no rain falls in the pictures";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The in-game panels' steel ground in a picture: the middle of the longest run of rows and of
// columns that show much of it (its text and buttons leave gaps), none when no panel shows. Only
// the longest run: the rain's streaks darkened under the panel take the steel's colour too, a
// streak's column holding a dozen such pixels far from the panel.
std::optional<Point> FindPanel(const Picture& p) {
  constexpr int kMuch = 12;
  std::vector<int> rows(p.height), columns(p.width);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      bool ground = true;
      for (int k = 0; k < 3; ++k) ground = ground && std::abs(c[k] - VNMKCONTENT_PANEL_GROUND[k]) <= 6;
      rows[y] += ground;
      columns[x] += ground;
    }
  const auto span = [](const std::vector<int>& counts) -> std::optional<Point> {
    int first = -1, last = -1;
    for (int i = 0, start = -1; i < static_cast<int>(counts.size()); ++i) {
      if (counts[i] < kMuch) {
        start = -1;
        continue;
      }
      if (start < 0) start = i;
      if (first < 0 || i - start > last - first) first = start, last = i;
    }
    if (first < 0 || last - first < 100) return std::nullopt;
    return Point{double(first), double(last)};
  };
  const std::optional<Point> across = span(columns), down = span(rows);
  if (!across || !down) return std::nullopt;
  return Point{(across->x + across->y + 1) / 2, (down->x + down->y + 1) / 2};
}

// Pictures until two in a row show a panel in the same place, at most `tries`; where its middle
// is. While the scene darkens under a new panel, some of it passes through the steel's colour
// and widens the panel found; once the darkening holds, the panel stays put.
std::optional<Point> WaitForPanel(Game& game, int tries, std::chrono::milliseconds between = {}) {
  std::optional<Point> last;
  for (int i = 0; i < tries; ++i) {
    std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    if (!p) return std::nullopt;
    const std::optional<Point> panel = FindPanel(*p);
    if (panel && last && panel->x == last->x && panel->y == last->y) return panel;
    last = panel;
    std::this_thread::sleep_for(between);
  }
  return std::nullopt;
}

// A click in the middle of a panel's button: the panel centred at `middle`, the button's place
// from its corner; the mouse starts in the top-left corner.
void ClickPanelButton(Game& game, Point middle, const VNMKCONTENT_RECT& panel,
                      const VNMKCONTENT_RECT& button, Point* mouse) {
  const int x = static_cast<int>(middle.x - panel.w / 2.0 + button.x + button.w / 2.0);
  const int y = static_cast<int>(middle.y - panel.h / 2.0 + button.y + button.h / 2.0);
  game.send("move " + std::to_string(x - int(mouse->x)) + " " + std::to_string(y - int(mouse->y)));
  *mouse = {double(x), double(y)};
  for (const char* line : {"frame", "button 1", "frame", "frame", "button 0", "frame"}) game.send(line);
  ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
}

bool WaitForLog(Game& game, const std::string& text, std::chrono::seconds wait) {
  for (auto end = Clock::now() + wait; Clock::now() < end;) {
    if (game.log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return game.log().find(text) != std::string::npos;
}

// In the demo platoon's mission Escape brings up the settings panel, centred over the game's
// picture; its quit button ends the mission and goes back to the start screen, whose quit ends the
// game with 0.
TEST_F(PlayerTest, EscapeShowsTheSettingsPanelAndItsQuitGoesBackToTheStartScreen) {
  constexpr int kEscapeKey = 1;
  Game game(dir, Game::Screen::HeadlessWindow);
  // The game's time goes on by a step at each picture: a loaded machine's frames of more than a
  // second would each count a millisecond, and the darkening under the panel would stand still
  // half way, through the steel's colour, in two pictures in a row.
  game.send("step " + std::to_string(kGameStepMs));
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(FindPanel(*shown)) << "a panel before Escape";
  // The player has the game once the mission's opening has handed it over: until then Escape
  // does nothing, so it is pressed again a second later.
  std::optional<Point> panel;
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !panel;) {
    Step(game, "key " + std::to_string(kEscapeKey) + " 1");
    Step(game, "key " + std::to_string(kEscapeKey) + " 0");
    panel = WaitForPanel(game, 30);
    if (!panel) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ASSERT_TRUE(panel) << "no settings panel on screen\n" << game.log();
  EXPECT_NEAR(panel->x, kPictureWidth / 2.0, 4);
  EXPECT_NEAR(panel->y, kPictureHeight / 2.0, 4);
  Point mouse{0, 0};
  ClickPanelButton(game, *panel, VNMKCONTENT_SETTINGS_PANEL, VNMKCONTENT_SETTINGS_QUIT, &mouse);
  if (HasFatalFailure()) return;
  WaitForScreen(game, VNTT_FE_START, false, 2);
  if (HasFatalFailure()) return;
  ClickPicture(game, Game::Screen::HeadlessWindow, kStartMenuX,
               kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_QUIT);
  EXPECT_EQ(game.exitCode(std::chrono::seconds(30)), 0) << "the start screen's quit did not end the game\n"
                                                        << game.log();
}

// The player skips the movies with Space, rubs out the lieutenant's name on the new-platoon
// screen and types another, and accepts: the new platoon, saved as the platoon in play, opens the
// campaign map on its first mission, whose mission screen's outfitting page shows the lieutenant
// in his 3D view. In the game started again, Platoon Files, slot 1 and Load take the hopper
// mission's platoon into its mission.
TEST_F(PlayerTest, ATypedNewPlatoonOpensTheCampaignMapOnItsFirstMissionThenSlotOneLoadsTheHopperMission) {
  constexpr int kEndKey = 207, kBackspaceKey = 14;
  constexpr int kTyped[] = {37, 30, 23};  // K, A, I
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  {
    Game game(dir, kWindow);
    WaitForScreen(game, VNTT_FE_START, true);
    if (HasFatalFailure()) return;
    ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_NEWPLATOON}},
               {"FRONTEND: screen " + std::to_string(VNTT_FE_NEWPLATOON) + " shows"});
    if (HasFatalFailure()) return;
    // The lieutenant's field, right of the platoon's.
    ClickPicture(game, kWindow, kNewX + 210 + 75, kNewY + 150 + 11);
    Step(game, "tap " + std::to_string(kEndKey));
    for (int i = 0; i < 8; ++i) Step(game, "tap " + std::to_string(kBackspaceKey));
    for (int key : kTyped) Step(game, "tap " + std::to_string(key));
    ClickUntil(game, kWindow, {{kNewX + 40 + 75, kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14}},
               {"FRONTEND: screen " + std::to_string(VNTT_FE_CAMPAIGN) + " shows"});
    if (HasFatalFailure()) return;
    EXPECT_NE(game.log().find("missions/C1M2/"), std::string::npos) << "the map is not on C1M2\n" << game.log();
    EXPECT_NE(vntest::readFile(dir.file("platoons/inplay.plt")).find("kai"), std::string::npos)
        << "the typed lieutenant is not in the platoon in play";
    // The mission screen's outfitting page: the lieutenant stands in his 3D view.
    ClickUntil(game, kWindow, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14}},
               {"FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows"});
    if (HasFatalFailure()) return;
    ClickPicture(game, kWindow, kLaunchX - VNMKCONTENT_MISSION_STEP_X, kLaunchY);
    const VNMKCONTENT_RECT view = VNMKCONTENT_OUTFIT_VIEW;
    int ground = 0, other = 0;
    for (int i = 0; i < 20 && (ground < view.w * view.h / 3 || other < 200); ++i) {
      const std::optional<Picture> p = game.picture(std::chrono::seconds(10));
      ASSERT_TRUE(p) << game.log();
      ground = other = 0;
      for (int y = view.y; y < view.y + view.h; ++y)
        for (int x = view.x; x < view.x + view.w; ++x) {
          const uint8_t* c = &p->rgba[(static_cast<size_t>(y) * p->width + x) * 4];
          const bool clear = std::abs(c[0] - 0x10) < 10 && std::abs(c[1] - 0x18) < 10 && std::abs(c[2] - 0x20) < 10;
          ++(clear ? ground : other);
        }
    }
    EXPECT_GT(ground, view.w * view.h / 3) << "the outfitting view does not show\n" << game.log();
    EXPECT_GT(other, 200) << "no lieutenant in the outfitting view\n" << game.log();
    EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
  }
  // The next game's pictures and log take the same names: the last game's must not stand in for
  // them before it has written its own.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".png") fs::remove(e.path());
  fs::remove(dir.file("stderr.txt"));
  Game game(dir, kWindow);
  EnterMission(game, kWindow, VNMKCONTENT_HOPPER_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find(std::string("platoon \"Demo Platoon\" goes into ") + VNMKCONTENT_HOPPER_MISSION),
            std::string::npos)
      << game.log();
  EXPECT_NE(game.log().find("[BUGHOLE] Dynamic Object Bughole Created."), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

int CountColour(const Picture& p, int x0, int y0, int x1, int y1, std::array<int, 3> rgb,
                int tolerance);

// The Cortex mission's save slot on a fixed calendar, so that the game seeds its random numbers
// alike in every run and plays one known fight: once the drop ship has let the team out, the
// lieutenant alone, picked by his portrait, is sent by clicks on the big map to the swarm holes
// beyond the team's reach, one after the other, and the swarms kill him there within minutes of
// the game's time, which the game's clock plays in steps of a tenth of a second as fast as it draws;
// the wait is counted in the game's time, however slowly a loaded machine draws. On other days
// the team may win without him falling. The mission-failed panel comes up; its retry brings him
// back and the mission goes on without the panel.
TEST_F(PlayerTest, WhenTheLieutenantDiesTheMissionFailedPanelShowsAndItsRetryPlaysOn) {
  constexpr uint32_t kCalendar = 1765715839;
  // Stepped from the program's start, the fight plays the same whatever the machine's load: the
  // mission does not run for a loaded machine's seconds before the swarms are let loose.
  constexpr int kStepMs = 100, kFramesPerLook = 100, kLooks = 40;  // 400 s of the game's time
  // The controller watches the lieutenant only where missions run their scripts.
  Game game(dir, Game::Screen::HeadlessWindow, "", kCalendar, kStepMs);
  EnterMission(game, Game::Screen::HeadlessWindow, VNMKCONTENT_CORTEX_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(FindPanel(*shown)) << "a panel before the lieutenant fell";
  // The landing over, the script counts the holes on the HUD.
  for (int i = 0; i < 60 && game.log().find("C1M2: HUD \"") == std::string::npos; ++i)
    ASSERT_TRUE(game.pictureAfter(10, std::chrono::minutes(1))) << game.log();
  // F10 brings up the timer's bar, again the big map in the top-right corner, which stays. The
  // landing's ground is a whole map picture, 256 cells of 3 units: the big map is 320 pixels a
  // side, 1.25 a cell, 11 in from the right edge and 15 down.
  constexpr int kF10 = 68;
  constexpr double kGroundSide = 256 * VNMKCONTENT_LANDING_CELL / 100.0;
  constexpr int kMapSide = 320, kMapLeft = kPictureWidth - 11 - kMapSide, kMapTop = 15;
  constexpr double kMapScale = kMapSide / kGroundSide;
  // The bars gone, the map answers its key again: F10 until it turns to the big map.
  ASSERT_TRUE(game.pictureAfter(20, std::chrono::minutes(1))) << game.log();
  const auto bigShown = [&] {
    const std::string log = game.log();
    size_t last = std::string::npos, big = log.rfind("Timer->BIG\n");
    for (const char* turn : {"None->Timer\n", "BIG->Small\n", "BIG->Timer\n", "SMALL->Timer\n"})
      if (const size_t at = log.rfind(turn); at != std::string::npos && (last == std::string::npos || at > last))
        last = at;
    return big != std::string::npos && (last == std::string::npos || big > last);
  };
  // While a talking head plays the maps are held and F10 does nothing: the landing's order may
  // still be on when the bars go, so the key is tried again half a second apart.
  for (int i = 0; i < 40 && !bigShown(); ++i) {
    Step(game, "key " + std::to_string(kF10) + " 1");
    Step(game, "key " + std::to_string(kF10) + " 0");
    if (!bigShown()) {
      ASSERT_TRUE(game.pictureAfter(5, std::chrono::seconds(30))) << game.log();
    }
  }
  ASSERT_TRUE(bigShown()) << "F10 never brought up the big map\n" << game.log();
  // The lieutenant alone, picked by his portrait, the HUD's first: the team left at the landing
  // keeps its fire off the swarms about him.
  constexpr int kLieutenantX = 26, kLieutenantY = 450;
  const auto sendLieutenantTo = [&](float dx, float dy) {
    ClickPicture(game, Game::Screen::HeadlessWindow, kLieutenantX, kLieutenantY);
    const size_t clicks = Count(game.log(), "TACTMAP: big map click");
    ClickPicture(game, Game::Screen::HeadlessWindow,
                 kMapLeft + int((vnMODELS_TERRAIN_PAD_X + dx) * kMapScale),
                 kMapTop + kMapSide - int((vnMODELS_TERRAIN_PAD_Y + dy) * kMapScale));
    ASSERT_GT(Count(game.log(), "TACTMAP: big map click"), clicks) << "no click on the big map\n" << game.log();
  };
  const std::pair<float, float> holes[] = {
      {VNMKCONTENT_SWARM_HOLE_WEST_DX, VNMKCONTENT_SWARM_HOLE_WEST_DY},
      {VNMKCONTENT_SWARM_HOLE_EAST_DX, VNMKCONTENT_SWARM_HOLE_EAST_DY},
      {VNMKCONTENT_CORTEX_HOLE_DX, VNMKCONTENT_CORTEX_HOLE_DY}};
  const auto fallen = [&] { return game.log().find("MISSCONT: event 2329") != std::string::npos; };
  constexpr int kLooksAtAHole = 8;
  for (int i = 0; i < kLooks && !fallen(); ++i) {
    if (i % kLooksAtAHole == 0) {
      const auto& [dx, dy] = holes[(i / kLooksAtAHole) % std::size(holes)];
      sendLieutenantTo(dx, dy);
      if (HasFatalFailure()) return;
    }
    shown = game.pictureAfter(kFramesPerLook, std::chrono::minutes(5));
    ASSERT_TRUE(shown) << game.log();
  }
  KeepFightLog(game.log(), "MISSCONT: event 2329");
  ASSERT_TRUE(fallen()) << "the lieutenant lived through " << kLooks * kFramesPerLook * kStepMs / 1000
                        << " s of the game's time\n" << game.log();
  // The panel comes up over the darkening scene once the failure is told, within seconds of the
  // game's time.
  for (int i = 0; i < 30; ++i) {
    const std::optional<Picture> p = game.pictureAfter(10, std::chrono::minutes(1));
    ASSERT_TRUE(p) << game.log();
    if (FindPanel(*p)) break;
  }
  const std::optional<Point> panel = WaitForPanel(game, 30);
  ASSERT_TRUE(panel) << "no mission-failed panel on screen\n" << game.log();
  EXPECT_NEAR(panel->x, kPictureWidth / 2.0, 4);
  EXPECT_NEAR(panel->y, kPictureHeight / 2.0, 4);
  // The panel's button is reached by a move from the corner, where the map's clicks did not leave
  // the pointer.
  Step(game, "moveto 0 0");
  Point mouse{0, 0};
  ClickPanelButton(game, *panel, VNMKCONTENT_FAILED_PANEL, VNMKCONTENT_FAILED_RETRY, &mouse);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForLog(game, "MISSCONT: the mission goes on after a retry", std::chrono::seconds(30)))
      << game.log();
  bool gone = false;
  for (int i = 0; i < 30 && !gone; ++i) {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
    gone = !FindPanel(*shown) && LitShare(*shown) > 0.5;
  }
  EXPECT_TRUE(gone) << "the panel stayed or the mission stayed dark\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// Pixels of the rectangle within `tolerance` of the colour on every channel.
int CountColour(const Picture& p, int x0, int y0, int x1, int y1, std::array<int, 3> rgb,
                int tolerance) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(y1, p.height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, p.width); ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      n += std::abs(c[0] - rgb[0]) <= tolerance && std::abs(c[1] - rgb[1]) <= tolerance &&
           std::abs(c[2] - rgb[2]) <= tolerance;
    }
  return n;
}

// Pixels of the rectangle near the colour in both pictures: how much of what the first showed in
// that colour the second still shows.
int CountColourKept(const Picture& was, const Picture& now, int x0, int y0, int x1, int y1,
                    std::array<int, 3> rgb, int tolerance) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += CountColour(was, x, y, x + 1, y + 1, rgb, tolerance) &&
           CountColour(now, x, y, x + 1, y + 1, rgb, tolerance);
  return n;
}

// The centre of the pixels of the rectangle near the colour.
std::optional<Point> CentreOf(const Picture& p, int x0, int y0, int x1, int y1,
                              std::array<int, 3> rgb, int tolerance) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (CountColour(p, x, y, x + 1, y + 1, rgb, tolerance)) sx += x, sy += y, ++n;
  if (!n) return std::nullopt;
  return Point{sx / n, sy / n};
}

// F10 in the first mission: the timer's bar at the top right reads its 00:00 in the timer's
// blue; again, the big map at the right with the strike team's blue blips over the landing area,
// where a click north of them walks the selected soldiers north; again, the small map's panel.
TEST_F(PlayerTest, F10ShowsTheTimerBarThenTheBigMapWhereAClickWalksTheSoldiersThenTheSmallMap) {
  constexpr int kF10 = 68;
  // The demo screens on 640 x 480: the 64 x 16 bar and the 170 x 152 panel in the top-right
  // corner; the big map of the 129-cell terrain, 160 pixels a side, 11 in from the right edge
  // and 15 down.
  constexpr int kBarLeft = kPictureWidth - 64, kBarBottom = 16;
  constexpr int kPanelLeft = kPictureWidth - 170, kPanelBottom = 152;
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr std::array<int, 3> kTimerBlue{0x28, 0x9c, 0xff}, kPanelGrey{0x30, 0x38, 0x48},
      kSoldierBlip{0, 0, 255};
  Game game(dir, Game::Screen::HeadlessWindow);
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  std::optional<Box> team;
  WaitForLanding(game, &shown, &team);
  if (HasFatalFailure()) return;
  EXPECT_LT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kPanelGrey, 6), 100)
      << "a map before F10";
  const TeamReport before = ReadTeamReport(game.log());
  ASSERT_GE(before.first.size(), 3u) << game.log();
  const auto f10 = [&] {
    Step(game, "key " + std::to_string(kF10) + " 1");
    Step(game, "key " + std::to_string(kF10) + " 0");
    shown = game.picture(std::chrono::seconds(10));
  };

  f10();
  ASSERT_TRUE(shown) << game.log();
  EXPECT_GT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kPanelGrey, 6), 300)
      << "no timer bar";
  EXPECT_GT(CountColour(*shown, kBarLeft, 0, kPictureWidth, kBarBottom, kTimerBlue, 40), 15)
      << "no timer digits";
  const Picture bar = *shown;

  f10();
  ASSERT_TRUE(shown) << game.log();
  // The digits' own pixels: a raindrop near the camera, over the corner where the bar stood, can
  // take the timer's blue.
  EXPECT_LT(CountColourKept(bar, *shown, kBarLeft, 0, kPictureWidth, kBarBottom, kTimerBlue, 40), 5)
      << "the timer bar stayed";
  // The landing area lies at (128, 120) of the terrain: 1.25 pixels a cell, whose side is the
  // drill course's. The blips south of the drill course's yard, where its instructor stands.
  constexpr double kPixelsPerUnit = 1.25 / (VNMKCONTENT_DRILL_CELL / 100.0);
  const int yardTop = kMapTop + kMapSide - int(200 * kPixelsPerUnit);
  const std::optional<Point> blips =
      CentreOf(*shown, kMapLeft, yardTop, kMapLeft + kMapSide, kMapTop + kMapSide, kSoldierBlip, 40);
  ASSERT_TRUE(blips) << "no soldier on the big map\n" << game.log();
  EXPECT_NEAR(blips->x, kMapLeft + 128 * kPixelsPerUnit, 6);
  EXPECT_NEAR(blips->y, kMapTop + kMapSide - 120 * kPixelsPerUnit, 6);

  // A click 32 units north of the team on the map.
  Point mouse{0, 0};
  const int clickX = int(blips->x), clickY = int(blips->y) - int(32 * kPixelsPerUnit);
  Step(game, "move " + std::to_string(clickX) + " " + std::to_string(clickY));
  Step(game, "button 1");
  Step(game, "button 0");
  mouse = {double(clickX), double(clickY)};
  TeamReport after;
  std::string settled;
  for (auto end = Clock::now() + std::chrono::seconds(40); Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    after = ReadTeamReport(game.log());
    const std::string now = Places(after.last);
    if (now == settled && now != Places(before.last)) break;
    settled = now;
  }
  int north = 0;
  for (const auto& [id, start] : before.last) north += after.last[id].y > start.y + 10.0;
  EXPECT_GE(north, 3) << "the soldiers did not walk north\n" << game.log();
  EXPECT_NE(game.log().find("TACTMAP: big map click"), std::string::npos) << game.log();

  // Away from the map, then F10: the small map's panel with the map in it.
  Step(game, "move " + std::to_string(kPictureWidth / 2 - int(mouse.x)) + " " +
                 std::to_string(kPictureHeight / 2 - int(mouse.y)));
  f10();
  ASSERT_TRUE(shown) << game.log();
  EXPECT_GT(CountColour(*shown, kPanelLeft, 0, kPictureWidth, kPanelBottom, kPanelGrey, 6), 2000)
      << "no small map";
  EXPECT_GT(CountColour(*shown, kPanelLeft, 0, kPictureWidth, kPanelBottom, kTimerBlue, 40), 15)
      << "no timer under the small map";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The credits' headings are red: the topmost row of the picture that holds a few red pixels, or
// none.
std::optional<int> TopRedRow(const Picture& p) {
  for (int y = 0; y < p.height; ++y) {
    int red = 0;
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      red += c[0] > 180 && c[1] < 90 && c[2] < 90;
    }
    if (red >= 4) return y;
  }
  return std::nullopt;
}

// The end game's save slot: its closing sequence plays with the camera flying over the scene,
// then the credits scroll up the picture; Escape then ends the mission won, and the front end
// shows its start screen again.
TEST_F(PlayerTest, TheEndGameSlotPlaysItsSequenceThenTheCreditsScrollUpAndEscapeEndsIt) {
  constexpr int kEscapeKey = 1;
  // The end game's sequence is its mission's script.
  Game game(dir, Game::Screen::HeadlessWindow, "");
  // The screens' fades, the load and the sequence go on by a step of the game's time at each
  // picture: frames of more than a second on a loaded machine would each count a millisecond and
  // hold the campaign map's fade for minutes.
  game.send("step " + std::to_string(kGameStepMs));
  EnterMission(game, Game::Screen::HeadlessWindow, VNMKCONTENT_ENDGAME_SLOT_NUMBER);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForLog(game, "SS: [EndSeq] Starting!", std::chrono::seconds(90))) << game.log();
  // The camera flies with the fighters: once the mission's picture shows, it changes while the
  // sequence plays.
  std::optional<Picture> first, later;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
    first = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(first) << game.log();
    if (MissionLoaded(game.log()) && LitShare(*first) > 0.5) break;
  }
  ASSERT_TRUE(MissionLoaded(game.log()) && LitShare(*first) > 0.5) << game.log();
  for (int i = 0; i < 10 && (!later || later->rgba == first->rgba); ++i)
    later = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(later) << game.log();
  EXPECT_EQ(game.log().find("Scripted Sequence [EndSeq] dying."), std::string::npos)
      << "the sequence was over before its pictures were read";
  EXPECT_NE(later->rgba, first->rgba) << "the sequence's picture stands still";
  // The credits: a red heading comes up from the bottom and a few frames later stands higher.
  std::optional<int> seen;
  std::optional<Picture> credits;
  for (auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end && !seen;) {
    credits = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(credits) << game.log();
    if (game.log().find("Scripted Sequence [EndSeq] dying.") != std::string::npos) seen = TopRedRow(*credits);
  }
  ASSERT_TRUE(seen) << "no credits on screen\n" << game.log();
  // The HUD is away under the credits: no message line ("STRIKE TEAM DEPLOYED") in its colour
  // over the panel's place, and no compass in the top-right corner.
  constexpr std::array<int, 3> kHudMessage{0xCF, 0xE1, 0xFF}, kCompassMark{0xFF, 0xFF, 0xFF};
  EXPECT_LT(CountColour(*credits, 0, kHudTop - 80, kPictureWidth, kPictureHeight, kHudMessage, 6), 10)
      << "the HUD's message line shows under the credits";
  EXPECT_LT(CountColour(*credits, kPictureWidth - 100, 0, kPictureWidth, 100, kCompassMark, 0), 10)
      << "the compass shows under the credits";
  std::optional<int> higher;
  for (int i = 0; i < 30 && !(higher && *higher < *seen - 8); ++i) {
    std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    higher = TopRedRow(*p);
  }
  ASSERT_TRUE(higher) << "the credits went";
  EXPECT_LT(*higher, *seen - 8) << "the credits do not scroll up";
  // A won mission saves the platoon in play; a quit one leaves it.
  const fs::path inPlay = dir.file("platoons/inplay.plt");
  const auto before = fs::last_write_time(inPlay);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Step(game, "key " + std::to_string(kEscapeKey) + " 1");
  Step(game, "key " + std::to_string(kEscapeKey) + " 0");
  WaitForScreen(game, VNTT_FE_START, false, 2);
  if (HasFatalFailure()) return;
  EXPECT_GT(fs::last_write_time(inPlay), before) << "the end game did not end won\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// On the options screen the player picks 1024 x 768 from the mode list, which shows it in red,
// and leaves with the screen's first ending button; the next mission runs in that mode, the front
// end in its own 640 x 480 again afterwards.
TEST_F(PlayerTest, TheDisplayModeChosenOnTheOptionsScreenIsTheNextMissionsMode) {
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  // The options panel's top-left, centred on the front end's screen; the list's third entry is
  // 1024 x 768 (the driver lists 640 x 480 and 800 x 600 before it).
  constexpr int kOptionsX = 320 - VNMKCONTENT_OPTIONS_PANEL.w / 2;
  constexpr int kOptionsY = 240 - VNMKCONTENT_OPTIONS_PANEL.h / 2;
  constexpr int kEntry = 2;
  constexpr int kEntryX = kOptionsX + 16, kEntryY = kOptionsY + VNMKCONTENT_OPTIONS_FIRST_Y +
                                                   VNMKCONTENT_OPTIONS_MODE_STEP * kEntry;
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickPicture(game, kWindow, kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_OPTIONS);
  WaitForScreen(game, VNTT_FE_OPTIONS, false);
  if (HasFatalFailure()) return;
  ClickPicture(game, kWindow, kEntryX + 100, kEntryY + 14);
  // The fade in is over in half a second; the chosen entry's text is red.
  std::optional<Picture> chosen;
  int red = 0;
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && red <= 20;) {
    chosen = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(chosen) << game.log();
    red = 0;
    for (int y = kEntryY; y < kEntryY + 28; ++y)
      for (int x = kEntryX; x < kEntryX + 200; ++x) {
        const uint8_t* c = &chosen->rgba[(static_cast<size_t>(y) * chosen->width + x) * 4];
        red += c[0] > 200 && c[1] < 80 && c[2] < 80;
      }
  }
  EXPECT_GT(red, 20) << "the chosen mode is not shown in red";
  ClickPicture(game, kWindow, kOptionsX + 16 + 100, kOptionsY + VNMKCONTENT_OPTIONS_ACTION_Y + 14);
  WaitForScreen(game, VNTT_FE_START, false, 2);
  if (HasFatalFailure()) return;
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_EQ(shown->width, 1024) << game.log();
  EXPECT_EQ(shown->height, 768);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}


// A small filesystem mounted over a folder of the test's tree (the tests run as root), holding
// what the folder held (a megabyte holds every mission's platoon) and then filled to its last
// page: a save into it finds the disk full.
// Unmounted as it goes, after the game that used it.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    const std::string kept = folder + ".kept";
    fs::rename(folder, kept);
    fs::create_directory(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
      error_ = std::strerror(errno);
      fs::remove(folder);
      fs::rename(kept, folder);
      return;
    }
    mounted_ = true;
    for (const auto& e : fs::directory_iterator(kept)) fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::vector<char> block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    while (fd >= 0 && write(fd, block.data(), 1) > 0) {
    }
    if (fd >= 0) close(fd);
  }
  ~FullDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  std::string error_;
  bool mounted_ = false;
};

// The bright red of a refused save's line across the top of the front end's picture.
int RefusalRed(const Picture& p) {
  int red = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 80; x < 560; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      red += c[0] > 200 && c[1] < 80 && c[2] < 80;
    }
  return red;
}

// The campaign map's Save on a full disk: Platoon Files in save mode, an empty slot and Save.
// The disk refuses the file; the screen stays and says so across its top, and the log says why.
TEST_F(PlayerTest, ASaveOnPlatoonFilesThatTheFullDiskRefusesIsSaidOnTheScreen) {
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  constexpr int kEmptySlot = 7;
  FullDisk disk(dir.file("platoons"));
  if (!disk.mounted()) GTEST_SKIP() << "no small filesystem to fill: " << disk.error();
  Game game(dir, kWindow);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  const std::string files = "FRONTEND: screen " + std::to_string(VNTT_FE_PLATOONFILES) + " shows";
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_CONTINUE}},
             {"FRONTEND: screen " + std::to_string(VNTT_FE_CAMPAIGN) + " shows"});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + 14}}, {files});
  if (HasFatalFailure()) return;
  const std::optional<Picture> before = game.picture(std::chrono::seconds(10));
  ASSERT_TRUE(before) << game.log();
  ClickUntil(game, kWindow,
             {{kFilesX + 200, kFilesY + VNMKCONTENT_FILES_FIRST_Y + VNMKCONTENT_FILES_STEP * kEmptySlot + 13},
              {kFilesX + 115, kFilesY + VNMKCONTENT_FILES_ACTION_Y + 14}},
             {"FRONTEND: platoon not saved to"});
  if (HasFatalFailure()) return;
  int red = 0;
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && red <= RefusalRed(*before) + 100;) {
    const std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(p) << game.log();
    red = RefusalRed(*p);
  }
  EXPECT_GT(red, RefusalRed(*before) + 100) << "no refusal on the screen\n" << game.log();
  EXPECT_NE(game.log().find("No space left on device"), std::string::npos) << game.log();
  EXPECT_EQ(Count(game.log(), files), 1u) << "the refused save ended the screen\n" << game.log();
  EXPECT_FALSE(fs::exists(dir.file("platoons/sg7.plt")));
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The HUD's message line over the panel's top-left: its white pixels, by place, in the picture.
std::vector<int> HudLineText(const Picture& p) {
  std::vector<int> lit;
  for (int y = 316; y < 346; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      if (c[0] > 200 && c[1] > 200 && c[2] > 200) lit.push_back(y * p.width + x);
    }
  return lit;
}

// How often `what` stands in `text`.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The talking-head panel as it shows under the top bar, at the top right: its portrait in the
// plate's corner, a round face of one colour on a dark ground, and its subtitle, light blue text
// right-aligned over the plate's bottom, whose width tells a sentence from a code of a few
// characters.
struct TalkingHeadRead {
  bool head = false, words = false;
};
TalkingHeadRead ReadTalkingHead(const Picture& p) {
  constexpr int kBar = 64, kPlateW = 256, kPortrait = 32, kSubtitleY = kBar + 56;
  const int left = kPictureWidth - kPlateW;
  const auto at = [&](int x, int y) { return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4]; };
  TalkingHeadRead r;
  const uint8_t* centre = at(left + kPortrait / 2, kBar + kPortrait / 2);
  const std::array<int, 3> face{centre[0], centre[1], centre[2]};
  const int faced = CountColour(p, left, kBar, left + kPortrait, kBar + kPortrait, face, 12);
  const uint8_t* corner = at(left + 3, kBar + 3);
  r.head = std::max({face[0], face[1], face[2]}) > 80 && faced > kPortrait * kPortrait / 3 &&
           faced < kPortrait * kPortrait * 3 / 4 && std::max({corner[0], corner[1], corner[2]}) < 60;
  int from = kPictureWidth, to = -1;
  for (int y = kSubtitleY; y < kSubtitleY + 16; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const uint8_t* c = at(x, y);
      if (c[2] > 200 && c[1] > 180 && c[0] > 150 && c[0] < c[2]) from = std::min(from, x), to = std::max(to, x);
    }
  r.words = to - from > 150;
  return r;
}

// The drill course, C1M1A, with its script, by mouse and keys in the real game: the opening
// flight flies its 14 s under the bars while the instructor welcomes the cadet, his head and his
// subtitle in words at the top right (kept as mission-c1m1a-instructor.png in the folder that
// VANTORIA_SCREENSHOTS names); the instructor speaks on (his subtitle at the top right), the HUD's line
// changes with each order; the lieutenant's portrait picks the cadet, the big map's clicks walk
// him station to station, "S" freezes him and "V", "X", "Z" take each code word's setting; his
// rifle brings down the worker bug, and the last station wins the course, which goes on into the
// debriefing.
TEST_F(PlayerTest, TheDrillCourseIsWonByMouseAndKeysAndGoesOnIntoTheDebriefing) {
  constexpr int kF10 = 68, kFreezeKey = 31;
  constexpr int kStealthKey = 47, kAggressiveKey = 45, kBerserkKey = 44;  // V, X, Z
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr double kMapScale = kMapSide / (128.0 * VNMKCONTENT_DRILL_CELL / 100);  // pixels a unit
  constexpr std::array<int, 3> kPanelGrey{0x30, 0x38, 0x48}, kSoldierBlip{0, 0, 255};
  const VNMKCONTENT_COURSE& course = VNMKCONTENT_DRILL_COURSE;
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  // The instructor's subtitle, at the top right while he speaks, shows in some picture.
  bool subtitle = false;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
    subtitle = subtitle || CountColour(*shown, 560, 100, kPictureWidth, 150, {190, 190, 190}, 65) > 10;
  };
  const auto cell = [&](int col, int row) {
    return Where{course.x + (col + 0.5) * course.cell, course.y + (row + 0.5) * course.cell};
  };
  const auto inCell = [&](Where w, int col, int row) {
    return w.x >= course.x + col * course.cell && w.x < course.x + (col + 1) * course.cell &&
           w.y >= course.y + row * course.cell && w.y < course.y + (row + 1) * course.cell;
  };

  // The game's clock goes on by steps: the course played as fast as the game draws; the opening
  // flight, the bars over it until they go, in larger steps, for fewer pictures of its 14 s.
  game.send("step 200");
  bool bars = false;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end && !bars;) {
    picture();
    if (HasFatalFailure()) return;
    bars = MissionLoaded(game.log()) &&
           CountColour(*shown, 0, 0, kPictureWidth, 40, {0, 0, 0}, 4) > kPictureWidth * 38;
  }
  EXPECT_TRUE(bars) << "no bars over the opening flight";
  // The lieutenant is the first soldier the strike team's report names.
  unsigned cadet = 0;
  {
    const std::string log = game.log();
    const size_t at = log.find("MISSCONT: strike team unit ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "MISSCONT: strike team unit %u", &cadet), 1);
  }
  const auto cadetAt = [&] { return ReadTeamReport(game.log()).last[cadet]; };
  // While the bars are up the instructor welcomes the cadet: his head on the talking-head panel
  // at the top right, and his subtitle, a line of words, not a code.
  bool head = false, words = false;
  std::vector<int> line;
  for (int i = 0; i < 400; ++i) {
    picture();
    if (HasFatalFailure()) return;
    const int barred = CountColour(*shown, 0, 0, kPictureWidth, 40, {0, 0, 0}, 4);
    if (barred > kPictureWidth * 38) {
      const TalkingHeadRead read = ReadTalkingHead(*shown);
      if (read.head && read.words && !(head && words) && std::getenv("VANTORIA_SCREENSHOTS"))
        fs::copy_file(game.lastPicturePath(),
                      fs::path(std::getenv("VANTORIA_SCREENSHOTS")) / "mission-c1m1a-instructor.png",
                      fs::copy_options::overwrite_existing);
      head = head || read.head;
      words = words || read.words;
    }
    if (barred < kPictureWidth * 10 && !(line = HudLineText(*shown)).empty()) break;
  }
  ASSERT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  // The flight's two legs, 10 s and 4 s of the game's clock, both flown to their end.
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight of 10.0 s landed"), 1) << game.log();
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight of 4.0 s landed"), 1) << game.log();
  EXPECT_EQ(Occurrences(game.log(), "MISSCONT: camera flight cut short"), 0) << game.log();
  EXPECT_TRUE(head) << "no instructor's head over the opening flight";
  EXPECT_TRUE(words) << "no subtitle in words over the opening flight";
  game.send("step 40");
  const std::vector<int> startLine = line;

  // The next HUD line: pictures until the line reads otherwise.
  const auto nextLine = [&](const char* what) {
    for (int i = 0; i < 600; ++i) {
      picture();
      if (HasFatalFailure()) return;
      const std::vector<int> now = HudLineText(*shown);
      if (!now.empty() && now != line) {
        line = now;
        return;
      }
    }
    FAIL() << "the HUD's line did not change " << what << "\n" << game.log();
  };
  const auto tap = [&](int key) { Step(game, "tap " + std::to_string(key)); };
  // The big map shows unless the instructor speaks; a click on it walks the cadet.
  // The big map: the soldiers' blue blips in its square, and no small map's panel.
  const auto mapShown = [&] {
    const int blips = CountColour(*shown, kMapLeft, kMapTop, kMapLeft + kMapSide,
                                  kMapTop + kMapSide, kSoldierBlip, 40);
    return blips > 0 &&
           CountColour(*shown, kPictureWidth - 170, 0, kPictureWidth, 152, kPanelGrey, 6) < 1500;
  };
  // F10 steps the maps round until the big map shows: it hides while the instructor speaks. The
  // game runs on the real clock, so the wait is the longest line's seconds, however fast the
  // pictures come.
  const auto bigMap = [&] {
    const auto until = Clock::now() + std::chrono::seconds(40);
    for (int i = 0; i < 48 || Clock::now() < until; ++i) {
      picture();
      if (HasFatalFailure()) return;
      if (mapShown()) return;
      if (i % 4 == 3) tap(kF10);
    }
    FAIL() << "no big map\n" << game.log();
  };
  const auto walk = [&](Where to, auto arrived, const char* what) {
    for (int tries = 0; tries < 15 && !arrived(cadetAt()); ++tries) {
      bigMap();
      if (HasFatalFailure()) return;
      const int x = kMapLeft + int(to.x * kMapScale);
      const int y = kMapTop + kMapSide - int(to.y * kMapScale);
      ClickPicture(game, Game::Screen::HeadlessWindow, x, y);
      for (int i = 0; i < 10 && !arrived(cadetAt()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(arrived(cadetAt())) << "the cadet did not come to " << what << "\n" << game.log();
  };
  const auto walkTo = [&](int col, int row, const char* what) {
    walk(cell(col, row), [&](Where w) { return inCell(w, col, row); }, what);
  };

  // The cadet alone: the lieutenant's portrait, squad 1's first. Then F10 until the big map shows.
  ClickPicture(game, Game::Screen::HeadlessWindow, 26, 450);
  walkTo(4, 9, "SS2");
  if (HasFatalFailure()) return;
  nextLine("after the first station");
  walkTo(12, 9, "SS4");
  if (HasFatalFailure()) return;
  for (int i = 0; i < 3 && line != startLine; ++i) nextLine("at the first freeze station");
  nextLine("with the order to freeze");
  tap(kFreezeKey);
  nextLine("with the stealth word");
  tap(kStealthKey);
  walkTo(15, 9, "the corner");
  walkTo(15, 3, "SS5");
  if (HasFatalFailure()) return;
  nextLine("with the second order to freeze");
  tap(kFreezeKey);
  nextLine("with the aggressive word");
  tap(kAggressiveKey);
  walkTo(15, 1, "the south-east corner");
  walkTo(3, 1, "the south-west corner");
  walkTo(3, 3, "SS7");
  if (HasFatalFailure()) return;
  nextLine("with the third order to freeze");
  tap(kFreezeKey);
  nextLine("with the berserk word");
  tap(kBerserkKey);
  walkTo(3, 5, "the arena");
  if (HasFatalFailure()) return;
  nextLine("with the worker bug dead");
  walkTo(1, 5, "SS8");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(subtitle) << "no subtitle while the instructor spoke";
  // Won: the mission screen shows again, on its debriefing, whose panel lies along the bottom.
  WaitForScreen(game, VNTT_FE_MISSION, false, 2);
  if (HasFatalFailure()) return;
  const std::array<int, 3> debriefGround{VNMKCONTENT_PANEL_GROUND[0], VNMKCONTENT_PANEL_GROUND[1],
                                         VNMKCONTENT_PANEL_GROUND[2]};
  bool debriefing = false;
  for (int i = 0; i < 100 && !debriefing; ++i) {
    picture();
    if (HasFatalFailure()) return;
    debriefing = CountColour(*shown, 0, kPictureHeight - VNMKCONTENT_DEBRIEF_PANEL.h, kPictureWidth,
                             kPictureHeight, debriefGround, 6) > kPictureWidth * 10;
  }
  EXPECT_TRUE(debriefing) << "no debriefing panel after the won course\n" << game.log();
  EXPECT_NE(game.log().find("MISSCONT: event 2332"), std::string::npos) << "no bug died";
  // The debriefing's continue leads to the next course's map, whose mission screen launches once
  // Auto-select has sent the specialists it does not allow to the reserve.
  const std::string campaign = "FRONTEND: screen " + std::to_string(VNTT_FE_CAMPAIGN) + " shows";
  ClickUntil(game, Game::Screen::HeadlessWindow,
             {{VNMKCONTENT_DEBRIEF_CONTINUE.x + VNMKCONTENT_DEBRIEF_CONTINUE.w / 2,
               kPictureHeight - VNMKCONTENT_DEBRIEF_PANEL.h + VNMKCONTENT_DEBRIEF_CONTINUE.y + 14}},
             {campaign});
  if (HasFatalFailure()) return;
  ClickUntil(game, Game::Screen::HeadlessWindow,
             {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14}},
             {"FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows"});
  if (HasFatalFailure()) return;
  AutoSelectAndLaunch(game);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("\" goes into C1M1D"), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The last truck's places in the order the game's log gives them, from the convoy's lines
// "C1M4: convoy <what>, last truck at (X, Y)", with what the button or the drive made of it.
struct ConvoyPlace {
  std::string what;
  Where at;
};
std::vector<ConvoyPlace> ConvoyPlaces(const std::string& log) {
  std::vector<ConvoyPlace> places;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    char what[16] = {};
    double x = 0, y = 0;
    const size_t at = line.find("C1M4: convoy ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "C1M4: convoy %15[a-z], last truck at (%lf, %lf)", what, &x, &y) == 3)
      places.push_back({what, {x, y}});
  }
  return places;
}

// The convoy on its own platoon: the team walks to "SS1" on the big map; fifteen seconds later
// the trucks wait under a red marker, the go/stop button turns it green and the log's last truck
// drives on, a second press stops it under a red one.
TEST_F(PlayerTest, InTheConvoyTheGoStopButtonDrivesTheTrucksUnderTheirMarker) {
  constexpr int kF10 = 68, kBackquote = 41, kZoomOut = 74;  // the keypad's minus
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr double kMapScale = kMapSide / 256.0;  // the mission's ground: 256 units a side
  constexpr std::array<int, 3> kSoldierBlip{0, 0, 255};
  // The go/stop button: the mission hook's command button, shown while soldiers are picked.
  constexpr int kHookX = 8 + 13 * 30 + 14, kHookY = 392 + 14;
  const std::array<int, 3> go{VNMKCONTENT_CONVOY_MOVE_RGB[0], VNMKCONTENT_CONVOY_MOVE_RGB[1],
                              VNMKCONTENT_CONVOY_MOVE_RGB[2]};
  const std::array<int, 3> stop{VNMKCONTENT_CONVOY_STOP_RGB[0], VNMKCONTENT_CONVOY_STOP_RGB[1],
                                VNMKCONTENT_CONVOY_STOP_RGB[2]};
  fs::copy_file(dir.file(VNMKCONTENT_CONVOY_PLATOON), dir.file(VNFRONTEND_INPLAY_PLATOON),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  SteppedPictures steps{game};
  std::optional<Picture>& shown = steps.shown;
  const auto after = [&](int frames) { steps.After(frames); };
  const auto waitLog = [&](const std::string& sign, size_t times, int most, auto each) {
    steps.WaitLog(sign, times, most, each);
  };
  const auto nothing = [](int) {};
  const auto marker = [&](const std::array<int, 3>& rgb) {
    return CountColour(*shown, 0, 0, kPictureWidth, HudTop(*shown), rgb, 12);
  };
  // Landed: the objective again once the drop ship's sequence is over.
  waitLog("C1M4: HUD \"", 2, 100, nothing);
  if (HasFatalFailure()) return;
  // The whole team to "SS1" by the big map.
  const Where ss1{VNMKCONTENT_CONVOY_X + (VNMKCONTENT_CONVOY_SS1_COL + 0.5) * VNMKCONTENT_CONVOY_CELL,
                  VNMKCONTENT_CONVOY_Y + (VNMKCONTENT_CONVOY_SS1_ROW + 0.5) * VNMKCONTENT_CONVOY_CELL};
  Step(game, "tap " + std::to_string(kBackquote));
  waitLog("C1M4: HUD \"", 3, 60, [&](int i) {
    const bool map = shown && CountColour(*shown, kMapLeft, kMapTop, kMapLeft + kMapSide,
                                          kMapTop + kMapSide, kSoldierBlip, 40) > 0;
    if (!map && i % 2 == 0) Step(game, "tap " + std::to_string(kF10));
    if (map && i % 6 == 1)
      ClickPicture(game, Game::Screen::HeadlessWindow, kMapLeft + int(ss1.x * kMapScale),
                   kMapTop + kMapSide - int(ss1.y * kMapScale));
  });
  if (HasFatalFailure()) return;
  // Fifteen seconds on the trucks wait for the button under the red marker, in a view drawn back
  // to take them in, the maps stepped round to the timer's bar so that none hides them.
  for (int i = 0; i < 5; ++i) Step(game, "tap " + std::to_string(kZoomOut));
  waitLog("SMALL->Timer", 1, 40, [&](int i) {
    if (i % 2 == 0) Step(game, "tap " + std::to_string(kF10));
  });
  if (HasFatalFailure()) return;
  waitLog("C1M4: convoy stopped", 1, 60, nothing);
  if (HasFatalFailure()) return;
  after(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(stop), 40) << "no red marker over the waiting truck";
  EXPECT_LT(marker(go), 10);
  Step(game, "tap " + std::to_string(kBackquote));
  ClickPicture(game, Game::Screen::HeadlessWindow, kHookX, kHookY);
  waitLog("C1M4: convoy cruising", 1, 60, nothing);
  if (HasFatalFailure()) return;
  after(10);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(go), 40) << "no green marker over the driving truck";
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c1m4-convoy.png",
                  fs::copy_options::overwrite_existing);
  Step(game, "tap " + std::to_string(kBackquote));
  ClickPicture(game, Game::Screen::HeadlessWindow, kHookX, kHookY);
  waitLog("C1M4: convoy stopped", 2, 60, nothing);
  if (HasFatalFailure()) return;
  after(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(marker(stop), 40) << "no red marker once the truck stopped again";
  // The log's places: standing at "go", further on when cruising, further still when stopped.
  std::vector<ConvoyPlace> places = ConvoyPlaces(game.log());
  const auto last = [&](const std::string& what) {
    for (auto p = places.rbegin(); p != places.rend(); ++p)
      if (p->what == what) return p->at;
    return Where{-1, -1};
  };
  const Where start = last("go"), cruising = last("cruising"), stopped = last("stopped");
  EXPECT_GT(Distance(start, cruising), 2.0) << game.log();
  EXPECT_GT(Distance(start, stopped), Distance(start, cruising)) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace

namespace {

// The capture exercise, C1M1C, with its script and its own platoon in play, as "scripts/run-game
// C1M1C" leaves it: the bars stand over the opening flight along the line-up while the
// instructor speaks, then go, and the HUD's line asks for the capture. Then the exercise is
// played to the win: a gunner nets a psycho worker and the capture ship lifts it; a hopper tags a
// trooper sent to the holes, and his portrait shows his dog tag; the launchers shell the open hole
// down, the workers are dead, and the team walks into the retrieval zone: the debriefing. Run
// with VANTORIA_SCREENSHOTS naming a folder, the picture under the bars is kept there as
// mission-c1m1c-opening.png, the tagged trooper's as mission-c1m1c-tagged.png and the
// debriefing as mission-c1m1c-won.png.
TEST_F(PlayerTest, TheCaptureExerciseOpensUnderTheBarsAndThenAsksForACapture) {
  fs::copy_file(dir.file("platoons/C1M1C.plt"), dir.file("platoons/inplay.plt"),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  const auto topBlack = [&] { return CountColour(*shown, 0, 0, kPictureWidth, 40, {0, 0, 0}, 4); };
  // Bars over a drawn view: the mission fades in from a black picture, which has "bars" too.
  const auto middleDrawn = [&] {
    return CountColour(*shown, 0, 200, kPictureWidth, 280, {0, 0, 0}, 4) < kPictureWidth * 40;
  };
  bool bars = false;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end && !bars;) {
    picture();
    if (HasFatalFailure()) return;
    bars = MissionLoaded(game.log()) && topBlack() > kPictureWidth * 38 && middleDrawn();
  }
  ASSERT_TRUE(bars) << "no bars over the opening\n" << game.log();
  EXPECT_NE(game.log().find("C1M1C: HUD \""), std::string::npos) << "the script showed no line";
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c1m1c-opening.png",
                  fs::copy_options::overwrite_existing);
  // The introduction over, the bars go and the HUD's line shows.
  std::vector<int> line;
  for (int i = 0; i < 600 && line.empty(); ++i) {
    picture();
    if (HasFatalFailure()) return;
    if (topBlack() < kPictureWidth * 10) line = HudLineText(*shown);
  }
  EXPECT_FALSE(line.empty()) << "no HUD line once the bars went\n" << game.log();
  if (HasFatalFailure()) return;

  // A hopper tags a trooper. The team in stealth holds its fire (` and V). The second gunner,
  // picked by his portrait, walks by a click on the big map to the open hole, whose hoppers come
  // at him, or beside the buried one, which bursts out at him; one touches him, and his portrait
  // shows his dog tag instead of himself. Where he shot them first, he is picked again and sent
  // to the other hole.
  constexpr int kBackquote = 41, kStealth = 47, kF10 = 68;
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  // Pixels a unit: the map shows the whole ground of 128 cells a side.
  constexpr double kMapScale = kMapSide / (128.0 * vnMODELS_TERRAIN_CELL / 100.0);
  constexpr std::array<int, 3> kPanelGrey{0x30, 0x38, 0x48}, kSoldierBlip{0, 0, 255};
  constexpr int kPortrait = 36, kTaggedX = 88, kTaggedY = 432;  // slot 2's portrait
  // Just past the open hole, so that his way crosses where its hoppers come out; beside the
  // buried hole, where its burst finds him.
  constexpr Where kHoles[] = {{vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_HOPPER_HOLE_DX + 3,
                               vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_HOPPER_HOLE_DY + 3},
                              {vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_BURST_HOLE_DX + 7,
                               vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_BURST_HOLE_DY + 21}};
  // A quarter of a second a picture: the walks and the wait for the hoppers in few pictures.
  constexpr int kStepMs = 250, kHalfSecond = 2;
  game.send("step " + std::to_string(kStepMs));
  SteppedPictures steps{game};
  const auto tap = [&](int key) { Step(game, "tap " + std::to_string(key)); };
  const auto mapShown = [&] {
    return CountColour(*steps.shown, kMapLeft, kMapTop, kMapLeft + kMapSide, kMapTop + kMapSide,
                       kSoldierBlip, 40) > 0 &&
           CountColour(*steps.shown, kPictureWidth - 170, 0, kPictureWidth, 152, kPanelGrey, 6) < 1500;
  };
  // A click on the big map at the place, F10 stepping the maps round until it shows.
  const auto clickMap = [&](Where at) {
    for (int i = 0; i < 6 && !mapShown(); ++i) {
      tap(kF10);
      steps.After(1);
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(mapShown()) << "no big map\n" << game.log();
    ClickPicture(game, Game::Screen::HeadlessWindow, kMapLeft + int(at.x * kMapScale),
                 kMapTop + kMapSide - int(at.y * kMapScale));
  };
  // The dog tag in a portrait: the fallen soldier's tags, the demo's small olive icon in its
  // corner (a capture gun's icon is a brighter ochre).
  constexpr std::array<int, 3> kDogTag{0xbb, 0xbb, 0x55};
  const auto tags = [&](const Picture& p, int x0, int y0) {
    return CountColour(p, x0, y0, x0 + kPortrait, y0 + kPortrait, kDogTag, 12);
  };
  constexpr int kTagged = 60;  // pixels

  // The capture first: once the open hole's hoppers have come at the line-up and been shot, the
  // first gunner alone in stealth, his capture gun in hand, walks round the open hole by the east
  // towards the psycho workers. Quiet: some hoppers came, none lives, and none has come for a
  // while (the log counts the spawned bugs alive once a second of the game's time); a last one
  // may linger by its hole.
  size_t countsSeen = 0;
  int quietFor = 0;
  const auto hoppersQuiet = [&] {
    const std::vector<int> counts = SpawnedBugCounts(game.log());
    if (counts.empty() || counts.back() > 1) return false;
    quietFor = counts.size() == countsSeen ? quietFor + 1 : 0;
    countsSeen = counts.size();
    return quietFor >= 5;
  };
  for (int i = 0; i < 120 && !hoppersQuiet(); ++i) {
    steps.After(8);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(hoppersQuiet()) << "the open hole's hoppers keep coming\n" << game.log();
  // W swaps the weapon in hand, the keypad's 5 looks down from above, its minus zooms out.
  constexpr int kSwap = 17, kAttack = 30, kR = 19, kAlt = 56, kFromAbove = 76, kZoomOut = 74;
  constexpr int kZoomSteps = 8;
  constexpr int kGunnerX = kTaggedX - 40;  // slot 1's portrait
  tap(kBackquote);
  tap(kStealth);
  // Standing still, a soldier fires at what his weapon reaches, stealth or not, and the gunner
  // backs away from a worker that comes at him: the team first walks to the grid's far south-west
  // corner, beyond a rifle's reach of wherever he leads the workers.
  constexpr Where kOutOfReach{vnMODELS_TERRAIN_PAD_X - 44, vnMODELS_TERRAIN_PAD_Y - 44};
  clickMap(kOutOfReach);
  if (HasFatalFailure()) return;
  ClickPicture(game, Game::Screen::HeadlessWindow, kGunnerX + kPortrait / 2, kTaggedY + kPortrait / 2);
  tap(kSwap);
  // The picked soldier, once he stands near the place, by the log's places.
  const auto walkTo = [&](Where to, double near, int most) {
    clickMap(to);
    for (int i = 0; i < most; ++i) {
      steps.After(4);
      if (HasFatalFailure()) return false;
      for (const auto& [id, at] : ReadTeamReport(game.log()).last)
        if (Distance(at, to) < near) return true;
    }
    return false;
  };
  const Where workers{VNMKCONTENT_CAPTURE_WORKERS[0][0], VNMKCONTENT_CAPTURE_WORKERS[0][1]};
  ASSERT_TRUE(walkTo({172, 104}, 5, 40)) << "the gunner never came round the east\n" << game.log();
  // Bugs and soldiers alike are pale checkered figures: the middle of each group of pale grey
  // pixels (the maps and the HUD aside).
  const auto bodies = [&] {
    constexpr int kCell = 24;
    std::map<std::pair<int, int>, std::pair<Point, int>> cells;
    const Picture& p = *steps.shown;
    for (int y = 0; y < 316; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (x >= kMapLeft - 4 && y < kMapTop + kMapSide + 20) continue;
        const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
        if (lo < 170 || hi - lo > 20) continue;
        auto& [sum, n] = cells[{x / kCell, y / kCell}];
        sum.x += x, sum.y += y, ++n;
      }
    std::vector<Point> found;
    for (const auto& [cell, sn] : cells)
      if (sn.second >= 3) found.push_back({sn.first.x / sn.second, sn.first.y / sn.second});
    return found;
  };
  // With an order armed the pointer over a bug it takes is a green cross centred on it; elsewhere
  // a red refusal. With no order armed it is the plain green arrow, which reaches only right of
  // its tip: a click then would walk him off, so green left of the point is asked for too.
  const auto overBug = [&](Point at) {
    constexpr int kReach = 20;
    int green = 0, greenLeft = 0, red = 0;
    const Picture& p = *steps.shown;
    for (int y = std::max(0, int(at.y) - kReach); y < std::min(p.height, int(at.y) + kReach); ++y)
      for (int x = std::max(0, int(at.x) - kReach); x < std::min(p.width, int(at.x) + kReach); ++x) {
        const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        const bool g = c[1] > 200 && c[0] < 170 && c[2] < 170;
        green += g;
        greenLeft += g && x < int(at.x) - 3;
        red += c[0] > 200 && c[1] < 80 && c[2] < 80;
      }
    return green > 10 && greenLeft > 2 && red == 0;
  };
  // The body the pointer takes for a bug, the order armed first.
  // Those that have moved since the first look come first: the scenery's pale blocks stand still.
  // The game's clock all but stands while the pointer tries them, a millisecond a picture, and
  // then runs again a step of `runMs` a picture: the bugs do not close in while it looks.
  std::vector<Point> still;
  const auto pointAtBug = [&](int runMs, bool movedOnly, auto arm,
                              std::optional<Point> first = std::nullopt) -> std::optional<Point> {
    std::vector<Point> candidates;
    // Him, seen from above, stands in the middle of the view.
    for (const Point& at : bodies())
      if (std::hypot(at.x - kPictureWidth / 2, at.y - 270) > 50) candidates.push_back(at);
    const auto moved = [&](const Point& at) {
      return std::none_of(still.begin(), still.end(),
                          [&](const Point& s) { return std::hypot(at.x - s.x, at.y - s.y) < 12; });
    };
    const auto firstStill = std::stable_partition(candidates.begin(), candidates.end(), moved);
    if (movedOnly) candidates.erase(firstStill, candidates.end());
    // A place given first is tried with a ring about it: the view follows the soldier as he moves.
    if (first) {
      std::vector<Point> ring;
      for (const Point& d : {Point{0, 0}, Point{-12, 0}, Point{12, 0}, Point{0, -12}, Point{0, 12},
                             Point{-12, -12}, Point{12, -12}, Point{-12, 12}, Point{12, 12}})
        ring.push_back({first->x + d.x, first->y + d.y});
      candidates.insert(candidates.begin(), ring.begin(), ring.end());
    }
    game.send("step 1");
    arm();
    std::optional<Point> found;
    for (const Point& at : candidates) {
      Step(game, "moveto " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
      steps.After(1);
      if (HasFatalFailure()) return std::nullopt;
      if (overBug(at)) {
        found = at;
        break;
      }
    }
    game.send("step " + std::to_string(runMs));
    return found;
  };
  // "A" and a click on the first one the pointer shows green over, a quarter of a second apart
  // while they come.
  const std::string captured = "C1M1C: HUD \"Bug captured";
  // Where one dies first, he walks up again for the other.
  std::optional<Point> worker;
  for (int attempt = 0; attempt < 2 && game.log().find(captured) == std::string::npos; ++attempt) {
    // Picked again by his portrait, no order armed; a tenth of a second a picture near them.
    if (attempt > 0)
      ClickPicture(game, Game::Screen::HeadlessWindow, kGunnerX + kPortrait / 2, kTaggedY + kPortrait / 2);
    game.send("step 100");
    // The one that charges first stands nearer; the other sees him nearer still.
    ASSERT_TRUE(walkTo({workers.x, workers.y - 30 + 5 * attempt}, 4, 100))
        << "the gunner never came near the workers\n" << game.log();
    // The view from high above him, wide enough to show the workers 30 units off: they see him
    // and come at him, and he backs away from the nearer.
    tap(kSpaceKey);
    tap(kFromAbove);
    for (int i = 0; i < kZoomSteps; ++i) tap(kZoomOut);
    steps.After(2);
    if (HasFatalFailure()) return;
    still = bodies();
    game.send("step 50");
    for (int look = 0; look < 80 && game.log().find(captured) == std::string::npos; ++look) {
      steps.After(5);
      if (HasFatalFailure()) return;
      worker = pointAtBug(50, true, [&] { tap(kAttack); });
      if (HasFatalFailure()) return;
      if (!worker) continue;
      Step(game, "click 1");
      // While the net flies the view follows him: the worker is followed from picture to picture,
      // the figure nearest where it was, for the pick-up.
      for (int i = 0; i < 30 && game.log().find(captured) == std::string::npos; ++i) {
        steps.After(2);
        if (HasFatalFailure()) return;
        const std::vector<Point> seen = bodies();
        const auto away = [&](const Point& at) {
          return std::hypot(at.x - worker->x, at.y - worker->y);
        };
        const auto nearer = [&](const Point& a, const Point& b) { return away(a) < away(b); };
        const auto nearest = std::min_element(seen.begin(), seen.end(), nearer);
        if (nearest != seen.end() && away(*nearest) < 40) worker = *nearest;
      }
    }
  }
  ASSERT_NE(game.log().find(captured), std::string::npos) << "the net never held a worker\n" << game.log();
  // Alt+R and a click on the netted worker call the capture ship, at once, before the gunner backs
  // away from the other far enough to lose it from the view: netted, it still draws the team's
  // fire. It lies about where the pointer found it last.
  const std::string aboard = "C1M1C: HUD \"Specimen aboard";
  // Clicked only once the pointer shows the cross over a body; otherwise armed again and looked
  // for anew a twentieth of a second later.
  for (int look = 0; look < 20 && game.log().find(aboard) == std::string::npos; ++look) {
    const std::optional<Point> netted = pointAtBug(50, false, [&] {
      Step(game, "key " + std::to_string(kAlt) + " 1");
      tap(kR);
      Step(game, "key " + std::to_string(kAlt) + " 0");
    }, worker);
    if (HasFatalFailure()) return;
    if (netted) {
      worker = netted;
      Step(game, "click 1");
    }
    for (int i = 0; i < (netted ? 10 : 1) && game.log().find(aboard) == std::string::npos; ++i) {
      steps.After(netted ? 4 : 1);
      if (HasFatalFailure()) return;
    }
  }
  ASSERT_NE(game.log().find(aboard), std::string::npos) << "no pick-up\n" << game.log();
  game.send("step " + std::to_string(kStepMs));

  tap(kBackquote);
  tap(kStealth);
  constexpr int kLooks = 20;  // pictures half a second apart before he is sent again
  steps.After(1);
  // The hoppers he draws may tag another on the way: the portraits showing a dog tag, each 40
  // pixels along the panel's two rows.
  const auto taggedPortraits = [&] {
    int n = 0;
    for (int y0 : {352, kTaggedY})
      for (int x0 = 8; x0 + kPortrait <= kPictureWidth; x0 += 4)
        if (tags(*steps.shown, x0, y0) >= kTagged) ++n, x0 += 36;
    return n;
  };
  for (int i = 0; i < 9 * kLooks && taggedPortraits() == 0; ++i) {
    if (i % kLooks == 0) {
      ClickPicture(game, Game::Screen::HeadlessWindow, kTaggedX + kPortrait / 2, kTaggedY + kPortrait / 2);
      // His capture gun in hand: he holds his fire and the hoppers come close.
      if (i == 0) tap(kSwap);
      steps.After(1);
      if (HasFatalFailure()) return;
      clickMap(kHoles[i / kLooks % 2]);
      if (HasFatalFailure()) return;
    }
    steps.After(kHalfSecond);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(taggedPortraits(), 1) << "no portrait, or more than the one tagged, shows a dog tag\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c1m1c-tagged.png",
                  fs::copy_options::overwrite_existing);

  // The hoppers he drew come at the team in its corner and are shot first, or give up: walking up
  // among them, the launchers were tagged now and then and the hole stood.
  for (int i = 0; i < 60 && !hoppersQuiet(); ++i) {
    steps.After(8);
    if (HasFatalFailure()) return;
  }

  // The shelling: the whole team walks up south of the open hole, a second a picture, and its
  // launchers shell it ("F" and a click on it on the big map) until it falls; the other psycho
  // worker, once it comes at the team, dies.
  constexpr int kArtillery = 33;
  const auto logSays = [&](const std::string& sign) { return game.log().find(sign) != std::string::npos; };
  const Where hole{vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_HOPPER_HOLE_DX,
                   vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_HOPPER_HOLE_DY};
  tap(kBackquote);
  tap(kStealth);
  clickMap({hole.x, hole.y - 15});
  if (HasFatalFailure()) return;
  game.send("step 1000");
  steps.After(10);
  game.send("step " + std::to_string(kStepMs));
  if (HasFatalFailure()) return;
  constexpr char kHoleDown[] = "MISSCONT: event 2328";
  for (int i = 0; i < 12 && !logSays(kHoleDown); ++i) {
    tap(kBackquote);
    tap(kArtillery);
    clickMap(hole);
    if (HasFatalFailure()) return;
    steps.After(20);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(logSays(kHoleDown)) << "the hole stands\n" << game.log();
  const std::string noWorkers = "C1M1C: HUD \"Every psycho worker is dead";
  for (int i = 0; i < 6 && !logSays(noWorkers); ++i) {
    tap(kBackquote);
    clickMap({workers.x, workers.y - 12});
    if (HasFatalFailure()) return;
    steps.After(20);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(logSays(noWorkers)) << "a psycho worker lives\n" << game.log();
  // The retrieval: the whole team into "RZone". Won: ten seconds after the boat the mission screen shows again, on its debriefing, whose
  // panel lies along the bottom. A second a picture while the team walks and the boat leaves.
  // R sends the team straight into the open zone, each soldier to its middle: a click on the map
  // would send them in their ranks, eight units apart, and some ranks' places lie beyond it.
  // Each soldier that steps in leaves the field.
  const std::string missionScreen = "FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows";
  const size_t screens = Count(game.log(), missionScreen);
  game.send("step 1000");
  for (int i = 0; i < 80 && Count(game.log(), missionScreen) == screens; ++i) {
    if (i % 8 == 0) {
      tap(kBackquote);
      tap(kR);
    }
    steps.After(3);
    if (HasFatalFailure()) return;
  }
  ASSERT_GT(Count(game.log(), missionScreen), screens) << "the mission never ended\n" << game.log();
  const std::array<int, 3> debriefGround{VNMKCONTENT_PANEL_GROUND[0], VNMKCONTENT_PANEL_GROUND[1],
                                         VNMKCONTENT_PANEL_GROUND[2]};
  bool debriefing = false;
  for (int i = 0; i < 40 && !debriefing; ++i) {
    steps.After(2);
    if (HasFatalFailure()) return;
    debriefing = CountColour(*steps.shown, 0, kPictureHeight - VNMKCONTENT_DEBRIEF_PANEL.h, kPictureWidth,
                             kPictureHeight, debriefGround, 6) > kPictureWidth * 10;
  }
  EXPECT_TRUE(debriefing) << "no debriefing panel after the exercise\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c1m1c-won.png",
                  fs::copy_options::overwrite_existing);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// Pixels above the HUD's panel that differ by more than 24 in some channel between two pictures.
int ChangedPixels(const Picture& a, const Picture& b) {
  int n = 0;
  const size_t end = static_cast<size_t>(a.width) * std::min(kHudTop, a.height) * 4;
  for (size_t i = 0; i < end; i += 4)
    n += std::abs(a.rgba[i] - b.rgba[i]) > 24 || std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 24 ||
         std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24;
  return n;
}

// C2M7 played with its script, its own platoon in play as scripts/run-game puts it: its mission
// opens in the rain, and the script stops the rain five to eight minutes in. Once the drops show,
// the game's clock goes on a second a picture, so that those minutes pass in a few hundred
// pictures; a look at the drawing's own pace tells the rain: its drops change thousands of pixels
// from one picture to the next, the still scene a few dozen. With VANTORIA_SCREENSHOTS naming a
// folder, the rain's picture is kept there as mission-c2m7-rain.png.
TEST_F(PlayerTest, C2M7OpensInTheRainAndItsScriptStopsTheRain) {
  fs::copy_file(dir.file("platoons/C2M7.plt"), dir.file("platoons/inplay.plt"),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("goes into C2M7"), std::string::npos) << game.log();
  int streaks = 0;
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && streaks < 100;) {
    const std::optional<Picture> a = game.picture(std::chrono::seconds(30));
    const std::optional<Picture> b = game.picture(std::chrono::seconds(30));
    ASSERT_TRUE(a && b) << game.log();
    streaks = StreakPixels(*a, *b) + StreakPixels(*b, *a);
  }
  ASSERT_GE(streaks, 100) << "no rain falls in the pictures\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c2m7-rain.png",
                  fs::copy_options::overwrite_existing);
  // That many seconds on, then the most pixels two pairs of pictures at the drawing's pace
  // change.
  const auto lookAfter = [&](int seconds) {
    game.send("step 1000");
    std::optional<Picture> p = game.pictureAfter(seconds, std::chrono::seconds(60));
    game.send("step 40");
    p = game.pictureAfter(4, std::chrono::seconds(30));  // the drops at the frames' pace again
    int most = 0;
    for (int pair = 0; pair < 2 && p; ++pair) {
      const std::optional<Picture> a = game.pictureAfter(4, std::chrono::seconds(30));
      const std::optional<Picture> b = game.pictureAfter(4, std::chrono::seconds(30));
      if (!a || !b) return -1;
      most = std::max(most, ChangedPixels(*a, *b));
    }
    return p ? most : -1;
  };
  constexpr int kRain = 1000;  // changed pixels
  const int before = lookAfter(290);
  ASSERT_GE(before, 0) << game.log();
  EXPECT_GE(before, kRain) << "the rain stopped before five minutes\n" << game.log();
  int changed = before, looks = 0;
  for (; looks < 7 && changed >= kRain; ++looks) {
    changed = lookAfter(30);
    ASSERT_GE(changed, 0) << game.log();
  }
  EXPECT_LT(changed, kRain) << "the rain still falls " << 290 + 30 * looks << " s in\n"
                            << game.log();
  EXPECT_NE(game.log().find("C2M7: the rain stops"), std::string::npos) << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// C3M7 in the real game: the opening sets the platoon down by the third bomb site; the
// lieutenant's portrait, his first bomb button and a click on the ground by the team set a nova
// bomb there. Five seconds on it goes off: the pictures about it change as the blast spreads and
// the HUD's line counts the sites left.
TEST_F(PlayerTest, InC3M7TheLieutenantSetsANovaBombAtASiteAndItGoesOff) {
  constexpr int kPortraitX = 26, kPortraitY = 450;  // the lieutenant's, the first of the HUD
  constexpr int kBombButtonX = 514, kBombButtonY = 366;
  fs::copy_file(dir.file("platoons/C3M7.plt"), dir.file("platoons/inplay.plt"),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 40");
  std::optional<Picture> shown;
  const auto picture = [&] {
    shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(shown) << game.log();
  };
  // Play begins with its HUD line; the team stands in the middle of the view, on the ground
  // that reaches the third site.
  constexpr int kGroundX = 320, kGroundY = 300;
  for (int i = 0; i < 400 && game.log().find("C3M7: HUD \"") == std::string::npos; ++i) {
    picture();
    if (HasFatalFailure()) return;
  }
  ASSERT_NE(game.log().find("C3M7: HUD \""), std::string::npos) << "play never began\n" << game.log();
  for (int i = 0; i < 10; ++i) picture();
  if (HasFatalFailure()) return;
  const std::vector<int> before = HudLineText(*shown);
  // The lieutenant, his bomb, the ground before the team.
  const std::string site = "C3M7: site ";
  for (int attempt = 0; attempt < 3 && game.log().find("C3M7: a bomb") == std::string::npos &&
                        game.log().find(site) == std::string::npos && !HasFatalFailure();
       ++attempt) {
    ClickPicture(game, Game::Screen::HeadlessWindow, kPortraitX, kPortraitY);
    ClickPicture(game, Game::Screen::HeadlessWindow, kBombButtonX, kBombButtonY);
    ClickPicture(game, Game::Screen::HeadlessWindow, kGroundX, kGroundY);
    // Ten seconds of play: he walks there, sets it, and it goes off.
    for (int i = 0; i < 300 && game.log().find(site) == std::string::npos; ++i) picture();
  }
  if (HasFatalFailure()) return;
  ASSERT_NE(game.log().find(site), std::string::npos) << "no bomb went off at a site\n" << game.log();
  // The blast in the pictures that follow, and the HUD's line of the sites left.
  int most = 0;
  std::optional<Picture> last = shown;
  for (int i = 0; i < 25; ++i) {
    picture();
    if (HasFatalFailure()) return;
    most = std::max(most, ChangedPixels(*last, *shown));
    last = shown;
  }
  EXPECT_GE(most, 2000) << "the blast did not show\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c3m7-novabomb.png",
                  fs::copy_options::overwrite_existing);
  const std::vector<int> after = HudLineText(*shown);
  EXPECT_FALSE(after.empty()) << "no HUD line after the blast";
  EXPECT_NE(after, before) << "the HUD's line did not change with the site";
  EXPECT_NE(game.log().find("C3M7: HUD \"Bombs still to set: 5 sites\""), std::string::npos)
      << game.log();
}


// C3M2 in the real game: the drop ship sets the team down and the script waits for the islands
// to be cleared; the team crosses to the second island by the teleporter, its pad and switch
// clicked on the picture. With VANTORIA_SCREENSHOTS naming a folder, the landed team is kept
// there as mission-c3m2-islands.png and the crossed one as mission-c3m2-teleported.png.
TEST_F(PlayerTest, C3M2SetsTheTeamDownAndItsScriptWaitsForTheIslandsToBeCleared) {
  fs::copy_file(dir.file("platoons/C3M2.plt"), dir.file("platoons/inplay.plt"),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  std::optional<Picture> shown;
  WaitForLitMission(game, &shown);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("goes into C3M2"), std::string::npos) << game.log();
  // The drop ship's sequence ends: the script has the team deployed and waits for the last bug.
  constexpr char kWaiting[] = "C3M2 Changed State [VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD]";
  for (auto end = Clock::now() + std::chrono::seconds(25);
       Clock::now() < end && game.log().find(kWaiting) == std::string::npos;)
    ASSERT_TRUE(game.picture(std::chrono::seconds(30))) << game.log();
  EXPECT_NE(game.log().find(kWaiting), std::string::npos) << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c3m2-islands.png",
                  fs::copy_options::overwrite_existing);
  // The first island's teleporter pad lies cyan beside the team, its switch a magenta pole: `
  // picks everybody, a click on the pad walks them onto it, and a click on the pole sends them to
  // the second island's pad. The view follows them there.
  constexpr int kBackquote = 41;
  game.send("step 100");
  SteppedPictures steps{game};
  const auto middleOf = [&](bool pole, Point* out) {
    const Picture& p = *steps.shown;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < kHudTop; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        // The ground is a paler blue than the pad.
        const bool cyan = c[0] < 60 && c[1] > 220 && c[2] > 220;
        const bool magenta = c[0] > 200 && c[1] < 80 && c[2] > 200;
        if (pole ? magenta : cyan) sx += x, sy += y, ++n;
      }
    if (n < 4) return false;
    *out = {sx / n, sy / n};
    return true;
  };
  constexpr char kSent[] = "[TELEPORTER] PADA sends ";
  std::optional<Picture> before;
  for (int attempt = 0; attempt < 4 && game.log().find(kSent) == std::string::npos; ++attempt) {
    steps.After(2);
    if (HasFatalFailure()) return;
    Point pad{}, pole{};
    ASSERT_TRUE(middleOf(false, &pad)) << "no pad in view\n" << game.log();
    Step(game, "tap " + std::to_string(kBackquote));
    ClickPicture(game, Game::Screen::HeadlessWindow, int(pad.x), int(pad.y));
    steps.After(60);  // six seconds to walk on
    if (HasFatalFailure()) return;
    if (!middleOf(true, &pole)) continue;
    before = steps.shown;
    ClickPicture(game, Game::Screen::HeadlessWindow, int(pole.x), int(pole.y));
    steps.After(15);
    if (HasFatalFailure()) return;
  }
  const size_t sent = game.log().find(kSent);
  ASSERT_NE(sent, std::string::npos) << "the pad sent nobody\n" << game.log();
  EXPECT_NE(game.log().compare(sent + sizeof kSent - 1, 7, "0 units"), 0)
      << "the pad sent nobody\n" << game.log();
  steps.After(15);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(before);
  EXPECT_GE(ChangedPixels(*before, *steps.shown), 5000) << "the view did not follow\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c3m2-teleported.png",
                  fs::copy_options::overwrite_existing);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace

namespace {

// A well's flames in a picture: their sprites add bright red and green to the ground and the sky,
// far more red than blue, which the white soldiers, the blue repair icons and the ground do not
// show; counted above the HUD's message line and clear of the maps in the top-right corner.
int FlamePixels(const Picture& p) {
  constexpr int kMapsLeft = kPictureWidth - 180, kMapsBottom = 185, kMessageTop = 320;
  int n = 0;
  for (int y = 0; y < std::min(kMessageTop, p.height); ++y)
    for (int x = 0; x < p.width; ++x) {
      if (x >= kMapsLeft && y < kMapsBottom) continue;
      const uint8_t* c = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      n += c[0] >= 230 && c[1] >= 150 && c[0] - c[2] >= 25;
    }
  return n;
}

// The oil field C2M2 played with its script, its own platoon in play as scripts/run-game puts it:
// the team, sent east by a click on the big map, crosses the first repair spot, its engineer
// stops there and caps the well, and the HUD counts four wells still burning. Once the team
// walks, the view from its front (the keypad's 8), levelled by a drag of the right button, looks
// back west over the first well's flames: they burn until the cap, then burn out. With
// VANTORIA_SCREENSHOTS naming a folder, the landed team is kept there as mission-c2m2-landed.png
// and the view over the capped well as mission-c2m2-fire-out.png.
TEST_F(PlayerTest, InTheOilFieldAnEngineerCrossingTheFirstRepairSpotCapsItsWell) {
  constexpr int kF10 = 68, kBackquote = 41, kZoomOut = 74;  // the keypad's minus
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr double kMapScale = kMapSide / 1280.0;  // the field's ground: 1,280 units a side
  constexpr std::array<int, 3> kSoldierBlip{0, 0, 255};
  // The keypad's 8, a second after the click that sends the team; a pixel of the mouse turns the view by a
  // hundredth of a radian: 40 up take it from half a radian down to nearly level.
  constexpr int kPadFront = 72, kTurnAfter = 2, kLevel = -40;
  constexpr int kBurning = 500, kBurnt = 50;  // flame pixels
  fs::copy_file(dir.file("platoons/C2M2.plt"), dir.file("platoons/inplay.plt"),
                fs::copy_options::overwrite_existing);
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  SteppedPictures steps{game};
  std::optional<Picture>& shown = steps.shown;
  const auto after = [&](int frames) { steps.After(frames); };
  const auto waitLog = [&](const std::string& sign, size_t times, int most, auto each) {
    steps.WaitLog(sign, times, most, each);
  };
  const auto nothing = [](int) {};
  // Landed: the drop ship's sequence over, the objective shown.
  waitLog("C2M2: HUD \"", 1, 150, nothing);
  if (HasFatalFailure()) return;
  for (int i = 0; i < 4; ++i) Step(game, "tap " + std::to_string(kZoomOut));
  after(5);
  if (HasFatalFailure()) return;
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c2m2-landed.png",
                  fs::copy_options::overwrite_existing);
  // The whole team east past the first repair spot, by the big map.
  const double eastX = VNMKCONTENT_OILFIELD_X + 10.5 * VNMKCONTENT_OILFIELD_STEP;
  const double eastY = VNMKCONTENT_OILFIELD_Y + 0.5 * VNMKCONTENT_OILFIELD_STEP;
  Step(game, "tap " + std::to_string(kBackquote));
  int clicked = -1, burning = 0;
  waitLog(" wells still burning\"", 1, 80, [&](int i) {
    const bool map = shown && CountColour(*shown, kMapLeft, kMapTop, kMapLeft + kMapSide,
                                          kMapTop + kMapSide, kSoldierBlip, 40) > 0;
    if (!map && i % 2 == 0) Step(game, "tap " + std::to_string(kF10));
    if (map && i % 8 == 1) {
      ClickPicture(game, Game::Screen::HeadlessWindow, kMapLeft + int(eastX * kMapScale),
                   kMapTop + kMapSide - int(eastY * kMapScale));
      clicked = i;
    }
    // A click that did not take is made again: the view is turned after each.
    if (clicked < 0 || i < clicked + kTurnAfter) return;
    if (i > clicked + kTurnAfter) {
      burning = FlamePixels(*shown);  // the last picture before the cap
      return;
    }
    Step(game, "tap " + std::to_string(kPadFront));
    Step(game, "moveto 320 200");
    Step(game, "button 2");
    Step(game, "move 0 " + std::to_string(kLevel));
    Step(game, "button 0");
  });
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("C2M2: HUD \"4 wells still burning\""), std::string::npos) << game.log();
  EXPECT_GT(burning, kBurning) << "no flames over the first well before its cap\n" << game.log();
  // The capped well's flames dim a little each frame until none is left.
  int left = FlamePixels(*shown);
  for (int i = 0; i < 20 && left >= kBurnt; ++i) {
    after(10);
    if (HasFatalFailure()) return;
    left = FlamePixels(*shown);
  }
  EXPECT_LT(left, kBurnt) << "the capped well still burns (" << burning << " flame pixels before)\n"
                          << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c2m2-fire-out.png",
                  fs::copy_options::overwrite_existing);
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// The oil field C2M2 as a player who reads the HUD plays it, its own platoon in play: the first
// line names the wells and the workers; the whole team, picked with ` and sent east past the row
// of repair spots by clicks on the big map, leaves an engineer at each burning spot until all
// five wells are capped, without going near the workers' fence. The retrieval zone then lies
// within the team's reach: sent beside it, the lieutenant near and nobody inside, the HUD asks
// for the boat's call; Ctrl+R calls it, and once it is down a click on the zone walks everybody
// in and the mission is won. With VANTORIA_SCREENSHOTS naming a folder, the team walking in to
// the landed boat is kept as mission-c2m2-retrieval.png.
TEST_F(PlayerTest, InTheOilFieldTheTeamCapsTheWellsAndBoardsTheBoatInTheRetrievalZone) {
  constexpr int kF10 = 68, kBackquote = 41, kZoomOut = 74, kCtrl = 29, kR = 19;
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr double kMapScale = kMapSide / 1280.0;  // the field's ground: 1,280 units a side
  const auto cell = [](double col, double row) {
    return std::pair<double, double>{VNMKCONTENT_OILFIELD_X + col * VNMKCONTENT_OILFIELD_STEP,
                                     VNMKCONTENT_OILFIELD_Y + row * VNMKCONTENT_OILFIELD_STEP};
  };
  PutInPlay("C2M2");
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  const auto tap = [&](int key) { Step(game, "tap " + std::to_string(key)); };
  const auto nothing = [](int) {};
  // Half a second of the game at a time, without pictures (the log tells each step), until the
  // log says the sign, with what the case does before each.
  const auto waitLog = [&](const std::string& sign, int most, auto each) {
    for (int i = 0; i < most && Count(game.log(), sign) == 0; ++i) {
      each(i);
      for (int frame = 0; frame < 5; ++frame) game.send("frame");
      ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_GT(Count(game.log(), sign), 0u) << "the log never said " << sign << "\n" << game.log();
  };
  waitLog("C2M2: HUD \"", 150, nothing);
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("C2M2: HUD \"Cap the wells"), std::string::npos) << game.log();
  EXPECT_NE(game.log().find("workers behind the fence\""), std::string::npos)
      << "the first line does not name the workers\n" << game.log();
  for (int i = 0; i < 4; ++i) tap(kZoomOut);
  // The whole team to a point by a click on the big map; a click the big map did not take (the
  // small map or none was up) is followed by F10, which brings the next map. ` comes first: an
  // engineer let go after his cap is no longer selected.
  const std::string mapClick = "TACTMAP: big map click at";
  const auto sendTeam = [&](std::pair<double, double> at) {
    const size_t before = Count(game.log(), mapClick);
    tap(kBackquote);
    ClickPicture(game, Game::Screen::HeadlessWindow, kMapLeft + int(at.first * kMapScale),
                 kMapTop + kMapSide - int(at.second * kMapScale));
    if (Count(game.log(), mapClick) == before) tap(kF10);
  };
  // East of the last repair spot, short of the zone: each round caps the wells the engineers
  // cross, until every fire is out.
  waitLog("C2M2: HUD \"The fires are out", 400, [&](int i) {
    if (i % 6 == 0) sendTeam(cell(13.5, 1.5));
  });
  if (HasFatalFailure()) return;
  // Beside the zone, west of it: the lieutenant near, nobody inside.
  waitLog("MISSCONT: retrieval zone 3:", 200, [&](int i) {
    if (i % 6 == 0) sendTeam(cell(11.5, 5.5));
  });
  if (HasFatalFailure()) return;
  EXPECT_NE(game.log().find("MISSCONT: retrieval zone 3: HUD \"Call the retrieval boat: CR or Ctrl+R\""),
            std::string::npos) << game.log();
  // Ctrl+R until the boat comes: a talking head, as the derrick's blast brings one, holds the keys.
  waitLog("MISSCONT: retrieval zone 4:", 200, [&](int i) {
    if (i % 6 != 0) return;
    Step(game, "key " + std::to_string(kCtrl) + " 1");
    tap(kR);
    Step(game, "key " + std::to_string(kCtrl) + " 0");
  });
  if (HasFatalFailure()) return;
  waitLog("MISSCONT: retrieval zone 5:", 200, nothing);
  if (HasFatalFailure()) return;
  // Walking in boards: a click on the zone, not its command.
  const std::string won = "C2M2: won";
  waitLog(won, 300, [&](int i) {
    if (i % 6 == 0) sendTeam(cell(14.5, 5.5));
    if (i != 2) return;
    tap(kSpaceKey);  // the view to the team
    const std::optional<Picture> walking = game.picture(std::chrono::seconds(10));
    const char* folder = std::getenv("VANTORIA_SCREENSHOTS");
    if (walking && folder && *folder)
      fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c2m2-retrieval.png",
                    fs::copy_options::overwrite_existing);
  });
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

// A new player's first mission: New Platoon, its Accept, the campaign map's mission, Auto-select
// and Launch take a fresh platoon into C1M2 with its script, on a fixed calendar and a clock
// stepped a tenth of a second a picture. The first pictures of the mission show the drop ship
// coming in between the cinema bars, under which nobody fights; the team, left alone on the
// landing area for a minute of the game's time after the drop ship has let it out, keeps its
// lieutenant: the swarm holes stand beyond the reach of its weapons.
TEST_F(PlayerTest, ANewPlatoonLandsInC1M2UnderTheBarsAndLeftAloneForAMinuteKeepsItsLieutenant) {
  constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;
  constexpr uint32_t kCalendar = 1765715839;
  constexpr int kStepMs = 100, kMinute = 600;
  Game game(dir, kWindow, "", kCalendar, kStepMs);
  WaitForScreen(game, VNTT_FE_START, true);
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * VNFE_START_NEWPLATOON}},
             {"FRONTEND: screen " + std::to_string(VNTT_FE_NEWPLATOON) + " shows"});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kNewX + 40 + 75, kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14}},
             {"FRONTEND: screen " + std::to_string(VNTT_FE_CAMPAIGN) + " shows"});
  if (HasFatalFailure()) return;
  ClickUntil(game, kWindow, {{kCampaignX + 110, kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14}},
             {"FRONTEND: screen " + std::to_string(VNTT_FE_MISSION) + " shows"});
  if (HasFatalFailure()) return;
  AutoSelectAndLaunch(game);
  if (HasFatalFailure()) return;
  // A new platoon names its first mission in lower case.
  std::string log = game.log();
  std::transform(log.begin(), log.end(), log.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(log.find("\" goes into c1m2"), std::string::npos) << game.log();

  // The opening: black bars over the top and the bottom rows, and between them the drop ship, a
  // dark shape floating in the dusk's blue sky: a pixel darker than the sky at both ends of its
  // row, with sky again under it within 100 rows. The hills are dark down to the bars, the
  // thrusters' beams hang under the hull whether it is drawn or not, and the ground seen from
  // above (the pad, the grass) is no blue sky.
  std::optional<Picture> shown;
  const auto barred = [&] {
    return CountColour(*shown, 0, 0, kPictureWidth, 40, {0, 0, 0}, 4) > kPictureWidth * 38 &&
           CountColour(*shown, 0, kPictureHeight - 40, kPictureWidth, kPictureHeight, {0, 0, 0}, 4) >
               kPictureWidth * 38;
  };
  const auto hull = [&] {
    const auto at = [&](int x, int y) { return &shown->rgba[(static_cast<size_t>(y) * shown->width + x) * 4]; };
    const auto sum = [&](int x, int y) { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; };
    const auto blue = [&](int x, int y) { return at(x, y)[2] > at(x, y)[1] + 20 && at(x, y)[1] >= at(x, y)[0]; };
    int dark = 0;
    for (int y = 64; y < kPictureHeight - 104; ++y) {
      const int left = sum(2, y), right = sum(kPictureWidth - 3, y);
      if (!blue(2, y) || !blue(kPictureWidth - 3, y) || std::abs(left - right) > 30) continue;
      const int sky = (left + right) / 2;
      for (int x = 0; x < kPictureWidth; ++x) {
        if (sum(x, y) * 10 >= sky * 6) continue;
        for (int below = y + 20; below <= y + 100 && below < kPictureHeight - 40; below += 4)
          if (blue(x, below) && std::abs(sum(x, below) - sky) * 100 < sky * 15) {
            ++dark;
            break;
          }
      }
    }
    return dark;
  };
  bool opening = false;
  int pictures = 0, mostHull = 0;
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end && !opening;) {
    shown = game.picture(std::chrono::seconds(30));
    ASSERT_TRUE(shown) << game.log();
    // From the sequence's first frame, which binds the camera to the drop ship.
    if (game.log().find("SSCOMMAND_BINDCAMERA: [Camera] 1") == std::string::npos) continue;
    ++pictures;
    if (!barred()) continue;
    mostHull = std::max(mostHull, hull());
    opening = mostHull > 150;
  }
  EXPECT_TRUE(opening) << "no drop ship between bars in " << pictures << " pictures; at most " << mostHull
                       << " pixels of its hull\n" << game.log();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c1m2-opening.png",
                  fs::copy_options::overwrite_existing);

  // The drop ship has let the team out once the script counts the holes on the HUD; a minute on,
  // the lieutenant stands.
  for (int i = 0; i < 60 && game.log().find("C1M2: HUD \"") == std::string::npos; ++i)
    ASSERT_TRUE(game.pictureAfter(10, std::chrono::minutes(1))) << game.log();
  ASSERT_NE(game.log().find("C1M2: HUD \""), std::string::npos) << "the drop ship never let the team out\n"
                                                                   << game.log();
  shown = game.pictureAfter(kMinute, std::chrono::minutes(5));
  ASSERT_TRUE(shown) << game.log();
  EXPECT_EQ(game.log().find("MISSCONT: event 2329"), std::string::npos)
      << "the lieutenant fell\n" << FightLog(game.log(), "MISSCONT: event 2329");
  EXPECT_FALSE(FindPanel(*shown)) << "a panel over the mission";
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}



// C2M4 in the real game, its own platoon in play as scripts/run-game puts it, steered by the big
// map and the game's log: the team walks near the air strip's hole and both launchers shell the
// ground under it until it blows up; back at the landing the first dialogue ends and Ferrand's
// ship lands where the log says he waits, and the team walks up to him; the engineer, in the team,
// crosses the generator; Ferrand, whose walk the team report follows, is led to the comms station
// and then to the first farm's beacon, where he meets its settlers a minute later. Once the log
// says their farm is done, the view from behind the team, zoomed out, shows the dome that was not
// there when he came: far more of the top of the picture is its pale shell. Once the team has
// landed, the game's clock goes on a quarter of a second a picture, a second while the hole rises. With VANTORIA_SCREENSHOTS
// naming a folder, the domed farm is kept there as mission-c2m4-dome.png.
TEST_F(PlayerTest, C2M4IsPlayedByTheBigMapUntilTheFirstFarmsDomeRises) {
  constexpr int kMapLeft = kPictureWidth - 11 - 160, kMapTop = 15, kMapSide = 160;
  constexpr double kMapUnits = 1280.0 / kMapSide;  // world units a pixel of the big map
  constexpr int kF10 = 68, kBackquote = 41, kArtillery = 33, kZoomOut = 74, kPadBehind = 80;
  // The dam's sites by their cells (tools/mkcontent/dammission.cpp).
  const auto cell = [](int col, int row) {
    return Where{VNMKCONTENT_DAM_X + (col + 0.5) * VNMKCONTENT_DAM_CELL_SIDE,
                 VNMKCONTENT_DAM_Y + (row + 0.5) * VNMKCONTENT_DAM_CELL_SIDE};
  };
  const Where hole = cell(13, 9), landing = cell(17, 9), generator = cell(16, 11),
              comms = cell(20, 7), beacon = cell(20, 9);
  PutInPlay("C2M4");
  Game game(dir, Game::Screen::HeadlessWindow, "");
  EnterMission(game);
  if (HasFatalFailure()) return;
  game.send("step 100");
  SteppedPictures steps{game};
  const auto waitLog = [&](const std::string& sign, int most) { steps.WaitLog(sign, 1, most, [](int) {}); };
  // A click on the big map at the world's point.
  const auto mapClick = [&](Where at) {
    ClickPicture(game, Game::Screen::HeadlessWindow, kMapLeft + int(std::lround(at.x / kMapUnits)),
                 kMapTop + kMapSide - int(std::lround(at.y / kMapUnits)));
  };
  const auto walkTeam = [&](Where to) {
    Step(game, "tap " + std::to_string(kBackquote));
    mapClick(to);
  };
  waitLog("C2M4: drop ship landed", 200);
  if (HasFatalFailure()) return;
  steps.After(30);
  for (int i = 0; i < 4 && CountColour(*steps.shown, kMapLeft, kMapTop, kMapLeft + kMapSide,
                                        kMapTop + kMapSide, {0, 0, 255}, 40) == 0; ++i) {
    Step(game, "tap " + std::to_string(kF10));
    steps.After(1);
  }
  if (HasFatalFailure()) return;
  // Near the hole until it has risen out of the ground, then the launchers at it.
  walkTeam({hole.x + 20, hole.y - 13});
  game.send("step 1000");
  waitLog(" is open", 40);
  game.send("step 100");
  if (HasFatalFailure()) return;
  constexpr char kHoleDown[] = "MISSCONT: event 2328, p1 5,";
  for (int i = 0; i < 12 && game.log().find(kHoleDown) == std::string::npos && !HasFatalFailure(); ++i) {
    Step(game, "tap " + std::to_string(kBackquote));
    Step(game, "tap " + std::to_string(kArtillery));
    mapClick(hole);
    steps.After(20);
  }
  ASSERT_NE(game.log().find(kHoleDown), std::string::npos) << "the hole stands\n" << game.log();
  walkTeam(landing);
  game.send("step 250");
  waitLog("C2M4: HUD \"Bring Ferrand", 60);
  waitLog("C2M4: Ferrand (unit ", 60);
  if (HasFatalFailure()) return;
  unsigned ferrand = 0;
  Where waits{};
  {
    const std::string log = game.log();
    ASSERT_EQ(std::sscanf(log.c_str() + log.find("C2M4: Ferrand (unit "), "C2M4: Ferrand (unit %u) waits at (%lf, %lf)",
                          &ferrand, &waits.x, &waits.y),
              3)
        << log;
  }
  walkTeam(waits);
  waitLog("C2M4: HUD \"Get an engineer", 60);
  walkTeam(generator);
  waitLog("C2M4: HUD \"Take Ferrand", 60);
  if (HasFatalFailure()) return;
  // Ferrand walks slowly behind the team: once he stands, the next click puts him nearer.
  const auto lead = [&](Where to, double reach) {
    Where click = to;
    for (int order = 0; order < 4; ++order) {
      walkTeam(click);
      Where was{-1, -1}, at = ReadTeamReport(game.log()).last[ferrand];
      for (int i = 0; i < 30 && Distance(at, to) >= reach && Distance(was, at) > 0.5; ++i) {
        steps.After(20);
        if (HasFatalFailure()) return;
        was = at;
        at = ReadTeamReport(game.log()).last[ferrand];
      }
      if (Distance(at, to) < reach) return;
      click = {click.x + to.x - at.x, click.y + to.y - at.y};
    }
    ADD_FAILURE() << "Ferrand never came near (" << to.x << ", " << to.y << ")\n" << game.log();
  };
  lead(comms, 8.0);
  if (HasFatalFailure()) return;
  waitLog("C2M4: HUD \"Every farm", 60);
  lead(beacon, 15.0);
  if (HasFatalFailure()) return;
  // The farm's place seen from behind the team, zoomed out, a minute before its settlers land.
  const auto look = [&] {
    for (int i = 0; i < 3; ++i) Step(game, "tap " + std::to_string(kZoomOut));
    Step(game, "tap " + std::to_string(kPadBehind));
    steps.After(10);
  };
  // The dome's pale shell above the team, clear of the maps.
  const auto pale = [&] { return CountColour(*steps.shown, 0, 0, kMapLeft - 10, 100, {255, 255, 255}, 60); };
  look();
  if (HasFatalFailure()) return;
  const int before = pale();
  waitLog("C2M4: HUD \"Meet the first", 100);
  waitLog("C2M4: Farm 3 disabled", 60);
  if (HasFatalFailure()) return;
  look();
  if (HasFatalFailure()) return;
  const int after = pale();
  if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
    fs::copy_file(game.lastPicturePath(), fs::path(folder) / "mission-c2m4-dome.png",
                  fs::copy_options::overwrite_existing);
  EXPECT_GT(after, before + 100) << "no dome over the first farm: " << before << " pale pixels before, "
                                 << after << " after\n" << game.log();
  EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
}

}  // namespace

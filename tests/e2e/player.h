#pragma once
// The real game as a player meets it, on the demo tree that mkcontent writes and with the
// driver that demosetup records: the mouse moves along a path of places (under an X server its
// own pointer, moved by xdotool when at hand; else through the window's event queue), the
// pictures that go to the screen are read back, the pointer must be drawn where the mouse is,
// and closing the window ends the game with code 0. Headless in a window, and in
// full screen on a 1024x768 X server when xvfb-run is at hand. Where soldiers stand, what the
// mission's script says and how the fight goes are read back from the game's log.
//
// Each story group is a file of its own (frontend_test.cpp, hud_test.cpp, campaign1_test.cpp ..
// campaign3_test.cpp) over this fixture:
//
//   TEST_F(PlayerTest, TheNewStory) {
//     Game game(dir, Game::Screen::HeadlessWindow);
//     EnterMission(game);
//     if (HasFatalFailure()) return;
//     std::optional<Picture> shown;
//     WaitForLitMission(game, &shown);
//     ...
//     EXPECT_EQ(game.close(std::chrono::seconds(30)), 0) << game.log();
//   }
#include <gtest/gtest.h>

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
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/input/koinput.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/screens.h"
#include "interface/hud/hudtask.h"
#include "tests/support/streaks.h"
#include "tests/support/support.h"
#include "tools/mkcontent/c1m1a.h"
#include "tools/mkcontent/c1m1c.h"
#include "tools/mkcontent/c1m2.h"
#include "tools/mkcontent/c1m4.h"
#include "tools/mkcontent/c2m2.h"
#include "tools/mkcontent/c2m4.h"
#include "tools/mkcontent/common.h"
#include "tools/mkcontent/endgame.h"
#include "tools/models/terrain.h"
#include "world/mission/missionevents.h"

namespace vne2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 640;  // the front end's mode
constexpr int kPictureHeight = 480;
constexpr int kPointerSide = 32;    // the pointer's quad, its hot spot at the top left
// The game's time at each picture where a test plays it stepped: a frame of a smooth game.
constexpr int kGameStepMs = 50;
constexpr const char kXvfb[] = "/usr/bin/xvfb-run";
constexpr const char kXdotool[] = "/usr/bin/xdotool";

// The HUD's panel and portraits lie below this line of the game's picture; their pictures may
// have any colour.
constexpr int kHudTop = 380;

// Places of the demo HUD on the 640 x 480 picture. The portraits are 36 pixels a side, the first
// two squads' along the bottom row, the third squad's on the row above the command row; the
// lieutenant's is the first, its middle where a click picks him.
constexpr int kPortraitSide = 36, kPortraitRowY = 432, kThirdSquadRowY = 352, kCommandRowY = 392;
constexpr int kFirstPortraitX = 8;
constexpr int kLieutenantPortraitX = kFirstPortraitX + kPortraitSide / 2;
constexpr int kLieutenantPortraitY = kPortraitRowY + kPortraitSide / 2;
// The big map of the top-right corner, 160 pixels a side, 11 in from the right edge and 15 down;
// the small map's 170 x 152 panel in the same corner. Both are drawn on the maps' grey, and the
// strike team shows on them as blue blips.
constexpr int kBigMapSide = 160, kBigMapLeft = kPictureWidth - 11 - kBigMapSide, kBigMapTop = 15;
constexpr int kSmallMapLeft = kPictureWidth - 170, kSmallMapBottom = 152;
constexpr std::array<int, 3> kMapPanelGrey{0x30, 0x38, 0x48}, kSoldierBlip{0, 0, 255};
// The cinema bars' rows over an opening sequence, at the top and at the bottom.
constexpr int kBarHeight = 40;

// A colour of the game's, 0xAARRGGBB, as the channels a picture holds.
constexpr std::array<int, 3> Rgb(uint32_t argb) {
  return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}
// The front end's text and the HUD's message line.
constexpr std::array<int, 3> kFrontEndText = Rgb(VNFE_TEXT_COLOUR), kHudMessage = Rgb(VNHUD_COLOUR_MESSAGE);

// The calendar of the fights a case plays known: the game seeds its random numbers from it.
constexpr uint32_t kKnownFightCalendar = 1765715839;

// The game's log line of a mission event: "MISSCONT: event 2329" for the lieutenant's death.
inline std::string EventSign(int32_t event) { return "MISSCONT: event " + std::to_string(event); }
inline const std::string kLieutenantFell = EventSign(SGM_VN_MISSCONT_EVENT_LT_KILLED);

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct Point {
  double x, y;
};

struct Box {
  int x0, y0, x1, y1;
};

struct Where {
  double x, y;
};

// The middle of a cell of a mission's grid of sites, whose corner lies at (x0, y0).
constexpr Where CellMiddle(double x0, double y0, double side, double col, double row) {
  return {x0 + (col + 0.5) * side, y0 + (row + 0.5) * side};
}

// The big map's pixels a unit of the world, for a mission's ground that many units a side.
constexpr double BigMapScale(double groundSide) { return kBigMapSide / groundSide; }

// A pixel's channels, red first.
inline const uint8_t* Pixel(const Picture& p, int x, int y) {
  return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}
// Within `tolerance` of the colour on every channel.
inline bool NearColour(const uint8_t* c, std::array<int, 3> rgb, int tolerance) {
  return std::abs(c[0] - rgb[0]) <= tolerance && std::abs(c[1] - rgb[1]) <= tolerance &&
         std::abs(c[2] - rgb[2]) <= tolerance;
}
// The demo pointer's green, as its arrow and its crosses are drawn.
inline bool PointerGreen(const uint8_t* c) { return c[1] > 200 && c[0] < 170 && c[2] < 170; }

// Each strike-team soldier's first and last reported place, from the game's log lines
// "MISSCONT: strike team unit ID at (X, Y, Z)".
struct TeamReport {
  std::map<unsigned, Where> first, last;
};

class Game;

std::optional<Picture> LoadPng(const std::string& path);

// The demo pointer's green, scaled or not, above the line: the centre of the box around every
// such pixel.
// Only pixels within `reach` of `near` count when given: green marks elsewhere in the world (a
// selected soldier's, a hole's) are not the pointer.
std::optional<Point> FindPointer(const Picture& p, int aboveY, std::optional<Point> near = {},
                                 double reach = 0);

// The HUD's top in a picture that shows the game's picture scaled to fill its height, centred.
int HudTop(const Picture& p);

// Most of a mission's picture is the world; a front end's or a black one is not.
double LitShare(const Picture& p);

// The demo soldiers are drawn white: the box around their pixels above the HUD's panel, in the
// middle half of the picture, clear of the HUD's white message line at the left and compass
// needle at the right.
std::optional<Box> FindSoldiers(const Picture& p, int aboveY);

TeamReport ReadTeamReport(const std::string& log);

inline double Distance(Where a, Where b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Places(const std::map<unsigned, Where>& places);

// The counts of spawned bugs alive in the order the game's log gives them, from its lines
// "MISSCONT: N spawned bugs alive".
std::vector<int> SpawnedBugCounts(const std::string& log);

// The fight as the game's log tells it, in its order: each mission event (a soldier's, a bug's
// or the lieutenant's death among them), each count of spawned bugs alive and each strike-team
// place the controller reports once a second of the game's time. One input played twice gives
// the same lines. It ends at the first line that holds `last`: the game plays on while the test
// reads. VANTORIA_TEST_FIGHT_LOG names a file a case writes it to, to compare runs.
std::string FightLog(const std::string& log, const std::string& last);

// The game's whole log goes beside it, as PATH.game.
void KeepFightLog(const std::string& log, const std::string& last);

bool MissionLoaded(const std::string& log);

// VANTORIA_TEST_TIME_SCALE as the game reads it (its clock, where not stepped, goes that many
// times as fast as real time: 4 plays as a machine four times slower, 0.25 as one four times
// faster); 1 when unset or malformed. The real-time limits of the waits stretch by 1/scale where
// the game's time goes slower than real time.
double TimeScale();

// The game's trace as a fade reaches its level, "VNFADE: faded to 1.00" for a screen's fade in.
std::string FadedTo(double level);
// The root's trace as the mission's picture starts to fade in, its load screen gone.
inline const std::string kMissionFadesIn = "ROOT: the mission fades in\n";
// Whether the log says `sign` after the last place it says `after` (anywhere, for an empty one).
bool SaysAfter(const std::string& log, const std::string& after, const std::string& sign);
// Whether the last front end screen shown ("FRONTEND: screen N shows") has faded in since.
bool ScreenFadedIn(const std::string& log);

// The mean of a picture's colour channels.
double Brightness(const Picture& p);

// Until the mission has loaded and its opening fade is over, by the game's log, at most 90 s;
// then the picture shown.
void WaitForLitMission(Game& game, std::optional<Picture>* shown);

// Pictures until the strike team has landed: two pictures one after the other find it in the
// same place, at most 60 s. The last picture and the team's box in it. The game's clock must be
// stepped: in a game on the real clock two pictures of a fast machine lie too close in its time
// to tell a walk from a stand.
void WaitForLanding(Game& game, std::optional<Picture>* shown, std::optional<Box>* team);

// Pixels above the HUD's panel that the rain raised in one picture against one a moment later,
// the drops fallen on.
int StreakPixels(const Picture& rain, const Picture& later);
// Pairs of pictures of a game stepped by kGameStepMs, a step apart, until the drops show in them
// (streaks over 100 pixels), for `within` of the game's time at most, each picture waited for
// at most `wait`; the last pair's streaks.
void WaitForRain(Game& game, std::chrono::seconds within, std::chrono::seconds wait, int* streaks);

// The in-game panels' steel ground in a picture: the middle of the longest run of rows and of
// columns that show much of it (its text and buttons leave gaps), none when no panel shows. Only
// the longest run: the rain's streaks darkened under the panel take the steel's colour too, a
// streak's column holding a dozen such pixels far from the panel.
std::optional<Point> FindPanel(const Picture& p);

// Pictures until two in a row show a panel in the same place, at most `tries`; where its middle
// is. While the scene darkens under a new panel, some of it passes through the steel's colour
// and widens the panel found; once the darkening holds, the panel stays put.
std::optional<Point> WaitForPanel(Game& game, int tries, std::chrono::milliseconds between = {});

// A click in the middle of a panel's button: the panel centred at `middle`, the button's place
// from its corner; the mouse starts in the top-left corner.
void ClickPanelButton(Game& game, Point middle, const VNMKCONTENT_RECT& panel,
                      const VNMKCONTENT_RECT& button, Point* mouse);

bool WaitForLog(Game& game, const std::string& text, std::chrono::seconds wait);
// Until the log says `sign` after the last `after`, at most `wait`; whether it did.
bool WaitForLogAfter(Game& game, const std::string& after, const std::string& sign, std::chrono::seconds wait);

// Pixels of the rectangle within `tolerance` of the colour on every channel.
int CountColour(const Picture& p, int x0, int y0, int x1, int y1, std::array<int, 3> rgb,
                int tolerance);

// Black pixels of the cinema bar at the top, or at the bottom, of the picture.
int TopBarPixels(const Picture& p);
int BottomBarPixels(const Picture& p);
// The top bar stands over the picture (nearly all its rows black), or has gone (few); both bars
// stand.
bool TopBarUp(const Picture& p);
bool TopBarGone(const Picture& p);
bool BothBarsUp(const Picture& p);
// The view between the bars is drawn: a mission fades in from a black picture, which has "bars"
// too.
bool MiddleDrawn(const Picture& p);
// Ground is drawn in the lower half of the view above the bottom bar: most of it lit, and
// textured, not one flat colour (a sky) or a black void.
bool GroundDrawn(const Picture& p);

// Pixels of the big map near the colour.
int BigMapColour(const Picture& p, std::array<int, 3> rgb, int tolerance);

// The strike team's blips on the big map; the big map shows them and no small map's panel hides it.
int BigMapBlips(const Picture& p);
bool BigMapShown(const Picture& p);

// The debriefing's panel along the bottom of the mission screen.
bool DebriefingShown(const Picture& p);

// Bright red pixels of the rectangle, their green and blue under `most`: a reason, a refusal or a
// chosen entry that the front end writes in red.
int RedPixels(const Picture& p, int x0, int y0, int x1, int y1, int most);

// The bright red of a refused save's line across the top of the front end's picture.
int RefusalRed(const Picture& p);

// A small filesystem mounted over a folder of the test's tree (the tests run as root), holding
// what the folder held (a megabyte holds every mission's platoon) and then filled to its last
// page: a save into it finds the disk full.
// Unmounted as it goes, after the game that used it.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  std::string error_;
  bool mounted_ = false;
};

// Pixels of the rectangle near the colour in both pictures: how much of what the first showed in
// that colour the second still shows.
int CountColourKept(const Picture& was, const Picture& now, int x0, int y0, int x1, int y1,
                    std::array<int, 3> rgb, int tolerance);

// The centre of the pixels of the rectangle near the colour.
std::optional<Point> CentreOf(const Picture& p, int x0, int y0, int x1, int y1,
                              std::array<int, 3> rgb, int tolerance);

// The HUD's message line over the panel's top-left: its white pixels, by place, in the picture.
std::vector<int> HudLineText(const Picture& p);

// Pixels above the HUD's panel that differ by more than 24 in some channel between two pictures.
int ChangedPixels(const Picture& a, const Picture& b);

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
    // Between the pictures a case asks for, the game draws at the pace of a smooth game's frame
    // (a stepped game's real-time rate) instead of every frame it can: a case reading a
    // picture or the log, or sleeping, costs the game's frames no CPU it does not need.
    // Only the pictures a case reads are rasterised: the others cost the software GL nothing.
    std::ofstream(control_) << "pace " << (stepMs ? stepMs : kGameStepMs) << "\nunread 1\n";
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
  // The end of a wait on the game: once `wait` of real time has passed and the game has had that
  // much CPU time since the wait began, or three times `wait` at the most. A machine loaded so
  // that it starves the game (a mission's load then takes minutes) stretches the wait; a game
  // that spins without answering does not.
  class Deadline {
   public:
    Deadline(const Game& game, Clock::duration wait)
        : game_(game), start_(Clock::now()), wait_(Stretched(wait)), cpu_(game.cpuSeconds()) {}
    // A game whose clock goes slower than real time takes that much longer for the same wait.
    static Clock::duration Stretched(Clock::duration wait) {
      const double scale = TimeScale();
      return scale < 1.0 ? std::chrono::duration_cast<Clock::duration>(wait / scale) : wait;
    }
    bool over() const {
      const Clock::duration spent = Clock::now() - start_;
      if (spent < wait_) return false;
      if (spent >= 3 * wait_) return true;
      return game_.cpuSeconds() - cpu_ >= std::chrono::duration<double>(wait_).count();
    }

   private:
    const Game& game_;
    Clock::time_point start_;
    Clock::duration wait_;
    double cpu_;
  };

  // The CPU time the game's process has had (user and system, all its threads), in seconds;
  // what it had last when it has ended.
  double cpuSeconds() const {
    if (pid_ > 0 && !ended_) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // After the name in brackets: the state, then ten more fields, then user and system ticks.
      const size_t close = text.rfind(')');
      std::istringstream fields(close == std::string::npos ? std::string() : text.substr(close + 1));
      std::string skip;
      for (int i = 0; i < 11 && fields >> skip;) ++i;
      unsigned long long user = 0, system = 0;
      if (fields >> user >> system) cpu_ = double(user + system) / double(sysconf(_SC_CLK_TCK));
    }
    return cpu_;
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
    // An earlier game's picture of that name must not stand in for this one's.
    std::error_code gone;
    fs::remove(path, gone);
    send("dump " + path);
    for (const Deadline end(*this, wait); !end.over() && alive();) {
      if (fs::exists(path)) return LoadPng(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fs::exists(path)) return LoadPng(path);
    return std::nullopt;
  }

  // Once the game has presented its next picture, having taken the lines sent before: a wait
  // that reads no picture, so that the game writes none.
  bool presented(Clock::duration wait) {
    if (dumps_ == 0 && marks_ == 0) wait = std::max<Clock::duration>(wait, std::chrono::seconds(60));
    const std::string path = dir_.file("mark" + std::to_string(marks_++));
    // Nor an earlier game's mark: its first waits would end at once, before this one has started.
    std::error_code gone;
    fs::remove(path, gone);
    send("mark " + path);
    for (const Deadline end(*this, wait); !end.over() && alive();) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(path);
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

  // Once the game has presented at least `frames` more pictures: with a stepped clock, once its
  // time has gone on by that many steps, however fast or slowly the program draws.
  bool presentedAfter(int frames, Clock::duration wait) {
    std::string lines;
    for (int i = 0; i < frames; ++i) lines += "frame\n";
    std::ofstream(control_, std::ios::app) << lines;
    return presented(wait);
  }

  // From now on (or no more) the game presents only the pictures the case asks for (a picture, a
  // mark, a "frame"): with a stepped clock its time goes on only by those, however long the case
  // takes over each. A wait on the log alone must then ask for pictures meanwhile.
  void holdFrames(bool on) { send(on ? "hold 1" : "hold 0"); }

  // Lines that play `frames` frames of `stepMs` each of the game's time and then hold its clock
  // all but still, a millisecond a frame, until the next such lines: the picture or mark asked
  // for next is of the frame after them. However long a loaded machine keeps the case from
  // asking again, the game's time between two such pictures stays near frames * stepMs, and a
  // short event cannot come and go between them.
  void playFrames(int frames, int stepMs) {
    std::string lines = "step " + std::to_string(stepMs) + "\n";
    for (int i = 0; i < frames; ++i) lines += "frame\n";
    std::ofstream(control_, std::ios::app) << lines << "step 1\n";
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
    for (const Deadline end(*this, wait);; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      if (reaped()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
      if (end.over()) return -1;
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
    vntest::StartProgramsWithoutLeakChecks();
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
  mutable double cpu_ = 0;
};

// Most cases play the game headless in a window.
constexpr Game::Screen kWindow = Game::Screen::HeadlessWindow;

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
    for (const Game::Deadline end(game, std::chrono::seconds(90)); !end.over();) {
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
      // The moves reach the game over its next frames: look until the pointer settles there (an
      // X server's pointer moves when the server gets to it).
      std::optional<Point> seen;
      bool settled = false;
      for (const Game::Deadline end(game, std::chrono::seconds(30)); !end.over() && !settled;) {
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
  // A left click where the mouse stands, its press and release at once as a touchpad's tap. The
  // game reads the release a frame after the press, where the pointer stands then: the lines
  // after the click wait a frame, so that a move sent right after it cannot carry the release
  // off what was pressed (a paced game takes the next line within the frame it waits in).
  static void Click(Game& game) { Step(game, "click 1\nframe"); }

  // A key tapped, its press and release in one frame; a key pressed, and released once the game
  // has seen the press.
  static void Tap(Game& game, int32_t key) { Step(game, "tap " + std::to_string(key)); }
  static void HoldKey(Game& game, int32_t key) { Step(game, "key " + std::to_string(key) + " 1"); }
  static void ReleaseKey(Game& game, int32_t key) { Step(game, "key " + std::to_string(key) + " 0"); }
  static void PressKey(Game& game, int32_t key) {
    HoldKey(game, key);
    ReleaseKey(game, key);
  }
  // A key pressed with a modifier held, as Ctrl+R. The game acts on a letter at its release, with
  // the modifiers held then: a tap's release falls in the frame the modifier is let go.
  static void TapWith(Game& game, int32_t modifier, int32_t key) {
    HoldKey(game, modifier);
    PressKey(game, key);
    ReleaseKey(game, modifier);
  }
  // The mouse put at a place of the picture; moved by steps from where the case last put it, as a
  // device moves it.
  static void MoveTo(Game& game, int x, int y) {
    Step(game, "moveto " + std::to_string(x) + " " + std::to_string(y));
  }
  struct Mouse {
    Game& game;
    Point at{0, 0};
    void MoveTo(int x, int y) {
      Step(game, "move " + std::to_string(x - int(at.x)) + " " + std::to_string(y - int(at.y)));
      at = {double(x), double(y)};
    }
  };
  // A click on the big map at a place of the world, the map showing that many pixels a unit.
  static void ClickBigMap(Game& game, Where at, double pixelsPerUnit) {
    ClickPicture(game, kWindow, kBigMapLeft + int(at.x * pixelsPerUnit),
                 kBigMapTop + kBigMapSide - int(at.y * pixelsPerUnit));
  }
  // A click in the middle of the portrait whose top-left is given; the lieutenant's is the first.
  static void ClickPortrait(Game& game, int x0, int y0) {
    ClickPicture(game, kWindow, x0 + kPortraitSide / 2, y0 + kPortraitSide / 2);
  }
  static void PickLieutenant(Game& game) { ClickPortrait(game, kFirstPortraitX, kPortraitRowY); }
  // An in-game panel stands in the middle of the picture.
  static void ExpectCentred(const Point& panel) {
    EXPECT_NEAR(panel.x, kPictureWidth / 2.0, 4);
    EXPECT_NEAR(panel.y, kPictureHeight / 2.0, 4);
  }
  // Looks by `look` (which keeps the picture it took in `shown`) until the mission has loaded and
  // its picture shows what `opening` asks of it, for up to 90 s; false when it never did.
  template <typename Look, typename Opening>
  static bool LookUntilOpening(const Game& game, Look look, const std::optional<Picture>& shown,
                               Opening opening) {
    for (const Game::Deadline end(game, std::chrono::seconds(90)); !end.over();) {
      look();
      if (::testing::Test::HasFatalFailure()) return false;
      if (MissionLoaded(game.log()) && opening(*shown)) return true;
    }
    return false;
  }
  // The HUD's line once the top bar has gone, looking up to that many times; empty when none.
  template <typename Look>
  static std::vector<int> HudLineOnceTheBarsGo(Look look, const std::optional<Picture>& shown, int looks) {
    for (int i = 0; i < looks; ++i) {
      look();
      if (::testing::Test::HasFatalFailure()) return {};
      if (TopBarGone(*shown)) {
        std::vector<int> line = HudLineText(*shown);
        if (!line.empty()) return line;
      }
    }
    return {};
  }
  // Until the last front end screen shown has faded in, by the game's log, at most 60 s.
  static void WaitForFadeIn(Game& game) {
    for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && !ScreenFadedIn(game.log());)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(ScreenFadedIn(game.log())) << "the screen never faded in\n" << game.log();
  }
  // A front end screen's picture once its fade in is over, by the game's log (the count of
  // pictures it once took is not read: a fast machine draws many in a fade).
  static std::optional<Picture> PictureAfterFade(Game& game, int = 0) {
    WaitForFadeIn(game);
    if (::testing::Test::HasFatalFailure()) return std::nullopt;
    return game.picture(std::chrono::seconds(10));
  }
  // Pictures until one shows what `seen` looks for, at most `wait` of real time; the last one.
  template <typename Seen>
  static std::optional<Picture> PictureUntil(Game& game, Seen seen, std::chrono::seconds wait) {
    std::optional<Picture> p;
    for (const Game::Deadline end(game, wait); !end.over();) {
      p = game.picture(std::chrono::seconds(10));
      if (!p || seen(*p)) break;
    }
    return p;
  }
  // Whether the tactical map's last turn brought up the big map.
  static bool BigMapUp(const std::string& log) {
    size_t last = std::string::npos;
    const size_t big = log.rfind("Timer->BIG\n");
    for (const char* turn : {"None->Timer\n", "BIG->Small\n", "BIG->Timer\n", "SMALL->Timer\n"})
      if (const size_t at = log.rfind(turn); at != std::string::npos && (last == std::string::npos || at > last))
        last = at;
    return big != std::string::npos && (last == std::string::npos || big > last);
  }
  // Whether the big map shows, by the game's log: it comes and goes with the talking heads and
  // the locks of a sequence as well as with F10, and a click on it lands while it shows.
  static bool BigMapTakesClicks(const std::string& log) {
    const size_t shown = log.rfind("TACTMAP: big map shown\n"), hidden = log.rfind("TACTMAP: big map hidden\n");
    return shown != std::string::npos && (hidden == std::string::npos || shown > hidden);
  }
  // F10 until the big map shows in the top-right corner. While a talking head plays the maps are
  // held and F10 does nothing: the key is tried again a few frames apart, for as long as the
  // instructor may speak. A turn of the map bar that the map did not follow (a show the map took
  // for held in the frame a head stopped speaking) is no map: the key goes on round the bar.
  static void BringUpBigMap(Game& game) {
    for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && !BigMapTakesClicks(game.log());) {
      PressKey(game, KOINPUT_KEY_F10);
      if (::testing::Test::HasFatalFailure()) return;
      if (!BigMapTakesClicks(game.log())) {
        ASSERT_TRUE(game.presentedAfter(5, std::chrono::seconds(30))) << game.log();
      }
    }
    ASSERT_TRUE(BigMapTakesClicks(game.log())) << "F10 never brought up the big map\n" << game.log();
  }
  // A click on C1M2's big map at a place that far from the landing area's centre, which the map
  // takes. The landing's ground is a whole map picture, 256 cells of 3 units: its big map is 320
  // pixels a side, 1.25 a cell, 11 in from the right edge and 15 down.
  static void ClickLandingMap(Game& game, float dx, float dy) {
    constexpr double kGroundSide = 256 * VNMKCONTENT_LANDING_CELL / 100.0;
    constexpr int kMapSide = 320, kMapLeft = kPictureWidth - 11 - kMapSide, kMapTop = 15;
    constexpr double kMapScale = kMapSide / kGroundSide;
    // The player clicks on the map he sees: one that a talking head or a sequence's lock took
    // away comes back by itself or by F10 first. A click the map did not take is tried again
    // half a second on.
    const size_t clicks = Count(game.log(), "TACTMAP: big map click");
    for (int i = 0; i < 40 && Count(game.log(), "TACTMAP: big map click") == clicks; ++i) {
      if (i > 0) {
        ASSERT_TRUE(game.presentedAfter(5, std::chrono::seconds(30))) << game.log();
      }
      if (!BigMapTakesClicks(game.log())) {
        BringUpBigMap(game);
        if (::testing::Test::HasFatalFailure()) return;
      }
      ClickPicture(game, kWindow, kMapLeft + int((vnMODELS_TERRAIN_PAD_X + dx) * kMapScale),
                   kMapTop + kMapSide - int((vnMODELS_TERRAIN_PAD_Y + dy) * kMapScale));
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_GT(Count(game.log(), "TACTMAP: big map click"), clicks) << "no click on the big map\n" << game.log();
  }
  // With VANTORIA_SCREENSHOTS naming a folder, the last picture asked for is kept there by the name.
  static void KeepScreenshot(const Game& game, const std::string& name) {
    if (const char* folder = std::getenv("VANTORIA_SCREENSHOTS"); folder && *folder)
      fs::copy_file(game.lastPicturePath(), fs::path(folder) / name, fs::copy_options::overwrite_existing);
  }
  // The front end's trace as it shows a screen.
  static std::string ScreenShows(int type) { return "FRONTEND: screen " + std::to_string(type) + " shows"; }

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
    const std::string shows = ScreenShows(type);
    for (const Game::Deadline end(game, std::chrono::seconds(60));
         !end.over() && Count(game.log(), shows) < times;) {
      if (skipMovies) game.send("tap " + std::to_string(KOINPUT_KEY_SPACE));
      ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_GE(Count(game.log(), shows), times) << game.log();
  }
  // A click on a place of the 640 x 480 picture; full screen on the X server shows it at
  // 1.6 times across 1024 x 768.
  static void ClickPicture(Game& game, Game::Screen screen, int x, int y) {
    const double scale = screen == Game::Screen::XFullScreen ? 1.6 : 1.0;
    MoveTo(game, int(x * scale), int(y * scale));
    Click(game);
  }
  using Place = std::pair<int, int>;
  static void ClickPicture(Game& game, Game::Screen screen, Place at) { ClickPicture(game, screen, at.first, at.second); }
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
    for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && seen() == before;) {
      for (const auto& [x, y] : places) {
        ClickPicture(game, screen, x, y);
        if (::testing::Test::HasFatalFailure()) return;
      }
      for (int i = 0; i < 10 && seen() == before; ++i)
        ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    // What stood on the screen, kept with the failed case's pictures.
    if (seen() == before) game.picture(std::chrono::seconds(10));
    ASSERT_GT(seen(), before) << "the clicks from (" << places.begin()->first << ", " << places.begin()->second
                              << ") on never took\n" << game.log();
  }
  // Clicks the place while the player sees what he clicks there (`there` finds it in a picture
  // taken with the pointer on it), until the log holds one more line with `sign` than before.
  // A click whose sign comes only once the screen has faded out may have taken though the sign
  // is not there yet: clicking again once the screen has gone would press what the next one has
  // at that place.
  static void ClickSeenUntil(Game& game, Place at, bool (*there)(const Picture&), const std::string& sign) {
    const size_t before = Count(game.log(), sign);
    const auto took = [&] { return Count(game.log(), sign) > before; };
    for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over() && !took();) {
      MoveTo(game, at.first, at.second);
      if (::testing::Test::HasFatalFailure()) return;
      const std::optional<Picture> seen = game.picture(std::chrono::seconds(10));
      ASSERT_TRUE(seen) << game.log();
      if (!took() && there(*seen)) Click(game);
      if (::testing::Test::HasFatalFailure()) return;
      for (int i = 0; i < 10 && !took(); ++i) ASSERT_TRUE(game.presented(std::chrono::seconds(10))) << game.log();
    }
    ASSERT_TRUE(took()) << "the clicks at (" << at.first << ", " << at.second << ") never took, or what they were for never showed\n" << game.log();
  }
  // The player skips the movies with Space, then continues with the platoon in play or loads
  // the save slot on the platoon files screen, goes to the campaign map's mission and launches.
  static void EnterMission(Game& game, Game::Screen screen = Game::Screen::HeadlessWindow,
                           int slot = -1) {
    WaitForScreen(game, VNTT_FE_START, true);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string campaign = ScreenShows(VNTT_FE_CAMPAIGN);
    if (slot < 0) {
      ClickUntil(game, screen, {StartMenuEntry(VNFE_START_CONTINUE)}, {campaign});
      if (::testing::Test::HasFatalFailure()) return;
    } else {
      ClickUntil(game, screen, {StartMenuEntry(VNFE_START_FILES)}, {ScreenShows(VNTT_FE_PLATOONFILES)});
      if (::testing::Test::HasFatalFailure()) return;
      ClickUntil(game, screen, {FilesSlot(slot), kFilesAction}, {campaign});
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The campaign map's way to the mission, then the mission screen's launch; the end game
    // has no mission screen and starts from the map.
    WaitForScreen(game, VNTT_FE_CAMPAIGN, false);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string missionScreen = ScreenShows(VNTT_FE_MISSION);
    ClickUntil(game, screen, {{kCampaignMissionX, kCampaignMissionY}},
               {missionScreen, kGoes});
    if (::testing::Test::HasFatalFailure()) return;
    if (slot != VNMKCONTENT_ENDGAME_SLOT_NUMBER) {
      WaitForScreen(game, VNTT_FE_MISSION, false);
      if (::testing::Test::HasFatalFailure()) return;
      ClickUntil(game, screen, {{kLaunchX, kLaunchY}}, {kGoes});
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The mission's tests move the mouse from the corner, where it stood without the menus.
    MoveTo(game, 0, 0);
  }
  // The middle of the start menu's first button, the platoon files panel's top-left.
  static constexpr int kStartMenuX = 640 - VNMKCONTENT_START_PANEL.w + 10 + 100;
  static constexpr int kStartMenuY = 480 - VNMKCONTENT_START_PANEL.h + VNMKCONTENT_START_FIRST_Y + 14;
  // The middle of the start menu's button of that entry (VNFE_START_*).
  static constexpr Place StartMenuEntry(int entry) { return {kStartMenuX, kStartMenuY + VNMKCONTENT_START_STEP * entry}; }
  // The new platoon panel's top-left, centred.
  static constexpr int kNewX = 320 - VNMKCONTENT_NEWPLATOON_PANEL.w / 2;
  static constexpr int kNewY = 240 - VNMKCONTENT_NEWPLATOON_PANEL.h / 2;
  // The middle of the new platoon panel's Accept, the left one of its buttons.
  static constexpr int kNewAcceptX = kNewX + 40 + 75, kNewAcceptY = kNewY + VNMKCONTENT_NEWPLATOON_ACTION_Y + 14;
  // The options panel's top-left, centred.
  static constexpr int kOptionsPanelX = 320 - VNMKCONTENT_OPTIONS_PANEL.w / 2;
  static constexpr int kOptionsPanelY = 240 - VNMKCONTENT_OPTIONS_PANEL.h / 2;
  // The platoon files panel's top-left, centred; the middle of a slot's line and of its Load (or
  // Save).
  static constexpr int kFilesX = 320 - VNMKCONTENT_FILES_PANEL.w / 2;
  static constexpr int kFilesY = 240 - VNMKCONTENT_FILES_PANEL.h / 2;
  static constexpr Place FilesSlot(int slot) {
    return {kFilesX + 200, kFilesY + VNMKCONTENT_FILES_FIRST_Y + VNMKCONTENT_FILES_STEP * slot + 13};
  }
  static constexpr Place kFilesAction{kFilesX + 115, kFilesY + VNMKCONTENT_FILES_ACTION_Y + 14};
  // The campaign map's panel's top-left, the middle of the mission screen's launch button.
  static constexpr int kCampaignX = 640 - VNMKCONTENT_CAMPAIGN_PANEL.w;
  static constexpr int kCampaignY = 480 - VNMKCONTENT_CAMPAIGN_PANEL.h;
  // The middle of the campaign map's way to the platoon's next mission, the second of its list.
  static constexpr int kCampaignMissionX = kCampaignX + 110;
  static constexpr int kCampaignMissionY =
      kCampaignY + VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP + 14;
  // The way back, the third of its list.
  static constexpr int kCampaignBackY = kCampaignMissionY + VNMKCONTENT_CAMPAIGN_STEP;
  static constexpr int kLaunchX =
      VNMKCONTENT_MISSION_FIRST_X + VNMKCONTENT_MISSION_STEP_X * 3 + VNMKCONTENT_MISSION_BUTTON_W / 2;
  static constexpr int kLaunchY = 480 - VNMKCONTENT_MISSION_PANEL.h + VNMKCONTENT_MISSION_BUTTON_Y + 14;
  // The mission screen's unit statistics and outfitting pages, the buttons left of Launch.
  static constexpr int kUnitStatsX = kLaunchX - 2 * VNMKCONTENT_MISSION_STEP_X;
  static constexpr int kOutfittingX = kLaunchX - VNMKCONTENT_MISSION_STEP_X;
  // The middle of the strike team panel's Auto-select, the right one of its two buttons at the
  // panel's foot; the panel stands in the top-right corner.
  static constexpr int kAutoSelectX = 640 - VNMKCONTENT_STRIKE_PANEL.w + VNMKCONTENT_STRIKE_FIRST_X + 160;
  static constexpr int kAutoSelectY = VNMKCONTENT_STRIKE_BUTTONS_Y + 12;
  // The mission screen shows: Auto-select, then Launch, until the front end goes into the mission.
  static void AutoSelectAndLaunch(Game& game) {
    WaitForScreen(game, VNTT_FE_MISSION, false, Count(game.log(), ScreenShows(VNTT_FE_MISSION)));
    if (::testing::Test::HasFatalFailure()) return;
    ClickUntil(game, kWindow, {{kAutoSelectX, kAutoSelectY}, {kLaunchX, kLaunchY}}, {kGoes});
  }

  // The mission's own platoon in play, as scripts/run-game puts it.
  void PutInPlay(const std::string& mission) {
    fs::copy_file(dir.file("platoons/" + mission + ".plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }

  vntest::ScopedRegistry registry;  // exported to the programs through the environment
  vntest::TempDir dir;
};

}  // namespace vne2e

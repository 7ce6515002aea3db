// Remote control of a running program for end-to-end tests, off unless VANTORIA_TEST_CONTROL
// names a file when a window is made (the variable is read then, not on every pump). The event
// pump reads the lines appended to it since the last pump:
//   move DX DY   the mouse moves by DX, DY window pixels, as an event in the window's queue
//   moveto X Y   the mouse goes to the window's pixel X, Y, as an absolute device moves it:
//                under a display its pointer is put there, so that the display reports the
//                motion; headless, as an event in the window's queue
//   button MASK  the mouse buttons now held (bit 0 left, 1 right, 2 middle), as the mouse
//                device reads them on its next poll
//   key CODE 1|0 the key of the game's scan code CODE goes down or up, as the keyboard reads it
//   click MASK   the buttons of MASK are pressed and released, both events in the window's
//                queue at once, as a touchpad's tap arrives
//   tap CODE     the key of the game's scan code CODE is pressed and released, likewise
//   dump PATH    the next presented picture, as it goes to the screen, is written to PATH (PNG)
//   mark PATH    an empty file is written to PATH once the next picture has been presented: a
//                test that only waits for the game to take its lines pays for no picture
//   close        the window's close button is pressed
//   frame        the lines after it wait until the next picture has been presented, so that
//                they reach the game in its next frame (a press, then a move right after it)
//   step MS      from then on the program's clock goes on by MS milliseconds at each presented
//                picture, whatever the real time: a long wait in the game played as fast as the
//                program draws
//   pace MS      from then on, while no line asks for the next picture (a held "frame", a
//                "dump", a "mark") and none comes, a picture is presented no sooner than MS
//                milliseconds of real time after the last: a test reading a picture, or
//                waiting on the game's log, leaves the program a slow frame rate rather than
//                every frame it can draw; 0 (the start) draws at the program's own rate
//   hold 1|0     from then on (1), or no more (0), no picture is presented until a line asks for
//                one ("frame", "dump", "mark", "close"): with a stepped clock the program's time
//                goes on only by the pictures the test asks for, however long the test takes
//                between them; a frame waits a minute at most, so that a test that forgot to ask
//                is slow rather than stuck
//   unread 1|0   from then on (1), or no more (0), a picture that no "dump" asked for before it
//                was drawn is drawn with the GL's rasteriser off: the frame runs every step, its
//                draws reach the GL, and no pixel is written, nor copied out to the window
//                (which keeps its last picture). Nothing in the game reads its
//                pictures back, so only the test's pictures need pixels; with a software GL
//                they were most of a game's CPU time under test. A dump asked for while the
//                picture about to go out was not rasterised waits for the next one, which is
//                drawn whole: its picture shows the game one frame on
// VANTORIA_TEST_UNREAD=1 (read when a window is made, as the control file's name is) is "unread 1"
// without a control file: a test that plays the game in its own process and reads no picture has
// none rasterised, and one whose control file asks for a dump still gets that picture whole.
// The clock's switches, and the "step" line's clock, are platform/testclock.h's. The file is read
// only while it is a regular file within kMaxControlBytes, its lines within kMaxLineBytes: past
// them the control is traced and given up, so that a wrong name (a device, a pipe) neither
// stalls the program nor fills its memory.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/testclock.h"
#include "platform/trace.h"
#include "platform/window/input.h"
#include "platform/window/internal.h"
#include "platform/window/png.h"
#include "platform/window/scancodes.h"

namespace {

// Far past what a test writes: its lines are tens of bytes, a few a frame it asks for.
constexpr off_t kMaxControlBytes = 16 << 20;
constexpr size_t kMaxLineBytes = 4096;

struct Control {
  std::string file;    // empty: no control
  off_t offset = 0;    // bytes already acted on
  std::string dump;    // where the next presented picture goes
  std::string mark;    // the file written once the next picture is presented
  int x = 0, y = 0;    // the mouse after the moves read so far
  bool held = false;   // a "frame" line waits for the next present
  int paceMs = 0;       // the least real time between pictures nobody asked for, 0 for none
  std::chrono::steady_clock::time_point presentedAt{};  // the last present, none before it
  bool paced = false;   // this frame has waited for the pace
  bool holding = false;  // frames wait for a line that asks for one
  bool unread = false;   // pictures nobody asks for go unrasterised
  bool closing = false;  // a "close" line came since the last frame
  bool givenUp = false;  // the file broke a bound: nothing more is read from it
};

Control g_control;
bool g_unreadAll = false;  // VANTORIA_TEST_UNREAD

void Move(int dx, int dy) {
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(PLAT_MainWindow()));
  if (!sdl) return;
  g_control.x += dx;
  g_control.y += dy;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(sdl);
  e.motion.x = g_control.x;
  e.motion.y = g_control.y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

void MoveTo(int x, int y) {
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(PLAT_MainWindow()));
  if (!sdl) return;
  const int fromX = g_control.x, fromY = g_control.y;
  g_control.x = x;
  g_control.y = y;
  if (!PLAT_IsHeadless()) {
    SDL_WarpMouseInWindow(sdl, x, y);
    return;
  }
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(sdl);
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = x - fromX;
  e.motion.yrel = y - fromY;
  SDL_PushEvent(&e);
}

void Click(int mask) {
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(PLAT_MainWindow()));
  const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    for (int i = 0; i < 3; ++i) {
      if (!(mask & (1 << i))) continue;
      SDL_Event e{};
      e.type = type;
      e.button.windowID = sdl ? SDL_GetWindowID(sdl) : 0;
      e.button.button = buttons[i];
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = g_control.x;
      e.button.y = g_control.y;
      SDL_PushEvent(&e);
    }
}

void Tap(int code) {
  int key = 0;
  while (key < PLATW_SCANCODE_SOURCE_COUNT && (code <= 0 || PLATW_ScanCodeFromSdl(key) != code))
    ++key;
  if (key == PLATW_SCANCODE_SOURCE_COUNT) {
    PLAT_Trace("PLATWIN: test control: no key has scan code %d\n", code);
    return;
  }
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(PLAT_MainWindow()));
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = sdl ? SDL_GetWindowID(sdl) : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    SDL_PushEvent(&e);
  }
}

void Close() {
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(PLAT_MainWindow()));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = sdl ? SDL_GetWindowID(sdl) : 0;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

void Act(const std::string& line) {
  int dx = 0, dy = 0;
  char path[1024];
  if (std::sscanf(line.c_str(), "move %d %d", &dx, &dy) == 2)
    Move(dx, dy);
  else if (std::sscanf(line.c_str(), "moveto %d %d", &dx, &dy) == 2)
    MoveTo(dx, dy);
  else if (std::sscanf(line.c_str(), "click %d", &dx) == 1)
    Click(dx);
  else if (std::sscanf(line.c_str(), "tap %d", &dx) == 1)
    Tap(dx);
  else if (std::sscanf(line.c_str(), "button %d", &dx) == 1)
    PLAT_InputInjectMouse(0, 0, 0, dx);
  else if (std::sscanf(line.c_str(), "key %d %d", &dx, &dy) == 2)
    PLAT_InputInjectKey(dx, dy != 0);
  else if (std::sscanf(line.c_str(), "dump %1023s", path) == 1)
    g_control.dump = path;
  else if (std::sscanf(line.c_str(), "mark %1023s", path) == 1)
    g_control.mark = path;
  else if (std::sscanf(line.c_str(), "step %d", &dx) == 1)
    PLAT_StepTestClock(dx);
  else if (std::sscanf(line.c_str(), "pace %d", &dx) == 1)
    g_control.paceMs = dx > 0 ? dx : 0;
  else if (std::sscanf(line.c_str(), "hold %d", &dx) == 1)
    g_control.holding = dx != 0;
  else if (std::sscanf(line.c_str(), "unread %d", &dx) == 1)
    g_control.unread = dx != 0;
  else if (line == "close") {
    Close();
    g_control.closing = true;
  }
  else if (!line.empty())
    PLAT_Trace("PLATWIN: test control: unknown line \"%s\"\n", line.c_str());
}

// Another control file starts over.
void Reset() {
  PLAT_RestartTestClock();
  g_control = Control{};
}

}  // namespace

void PLATW_TakeTestControl() {
  const char* unread = std::getenv("VANTORIA_TEST_UNREAD");
  g_unreadAll = unread && std::strcmp(unread, "1") == 0;
  // Another file (or none) starts over from its beginning.
  const char* file = std::getenv("VANTORIA_TEST_CONTROL");
  if (!file || !*file) {
    if (!g_control.file.empty()) Reset();
    return;
  }
  if (g_control.file != file) {
    Reset();
    g_control.file = file;
  }
}

namespace {

void GiveUp(const char* why) {
  PLAT_Trace("PLATWIN: test control: %s %s; the test control is given up\n", g_control.file.c_str(), why);
  g_control.givenUp = true;
}

// The bytes appended since the last read, as far as the file reached when it was opened; false
// when there are none, or the file broke a bound.
bool ReadAppended(std::string* text) {
  // Opened without waiting: a pipe with no writer would hold the program in its open.
  const int fd = ::open(g_control.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // not written yet
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    GiveUp("is no regular file");
    return false;
  }
  if (st.st_size > kMaxControlBytes) {
    ::close(fd);
    GiveUp("is larger than the test control reads");
    return false;
  }
  text->resize(st.st_size > g_control.offset ? static_cast<size_t>(st.st_size - g_control.offset) : 0);
  size_t done = 0;
  while (done < text->size()) {
    const ssize_t n = ::pread(fd, text->data() + done, text->size() - done,
                              g_control.offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  text->resize(done);
  return done > 0;
}

// Acts on the whole lines appended since the last read, up to a "frame" line.
void ReadLines() {
  std::string text;
  if (!ReadAppended(&text)) return;
  // Only whole lines: the writer may be half way through the next one.
  const size_t end = text.rfind('\n');
  if (text.size() - (end == std::string::npos ? 0 : end + 1) > kMaxLineBytes) {
    GiveUp("has a line longer than the test control reads");
    return;
  }
  if (end == std::string::npos) return;
  // Moves follow one another from where the last motion left the pointer. SDL's own mouse
  // state does not see pushed motions, so a leg split over two pumps would jump back from it.
  if (!PLATW_LastPointer(&g_control.x, &g_control.y))
    SDL_GetMouseState(&g_control.x, &g_control.y);
  size_t start = 0;
  while (start <= end) {
    const size_t next = text.find('\n', start);
    if (next - start > kMaxLineBytes) {
      GiveUp("has a line longer than the test control reads");
      return;
    }
    const std::string line = text.substr(start, next - start);
    start = next + 1;
    if (line == "frame") {
      g_control.held = true;
      break;
    }
    Act(line);
  }
  g_control.offset += static_cast<off_t>(start);
}

// Whether the program was asked to end (a SIGTERM comes as a quit event): a wait for the test's
// next line gives way to it.
bool QuitAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

bool Grown() {
  struct stat st {};
  return stat(g_control.file.c_str(), &st) == 0 && st.st_size > g_control.offset;
}

// With a pace, a frame nobody asked anything of waits once, until the pace has passed since the
// last picture or the test writes more; true when it wrote more. The file is looked at every
// few milliseconds: an asked-for picture comes as soon as without the pace.
bool WaitForPace() {
  using namespace std::chrono;
  if (!g_control.paceMs || g_control.paced || g_control.presentedAt == steady_clock::time_point{} ||
      !g_control.dump.empty() || !g_control.mark.empty())
    return false;
  g_control.paced = true;
  const steady_clock::time_point due = g_control.presentedAt + milliseconds(g_control.paceMs);
  for (steady_clock::time_point now = steady_clock::now(); now < due; now = steady_clock::now()) {
    if (Grown()) return true;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(due - now, milliseconds(2)));
  }
  return false;
}

// While holding, the lines are read as they come until one asks for a frame, or a minute has
// passed.
void WaitForRequest() {
  using namespace std::chrono;
  const steady_clock::time_point due = steady_clock::now() + minutes(1);
  for (int turn = 1; g_control.holding && !g_control.held && g_control.dump.empty() &&
                     g_control.mark.empty() && !g_control.closing && !g_control.givenUp &&
                     steady_clock::now() < due;
       ++turn) {
    if (Grown()) ReadLines();
    else if (turn % 16 == 0 && QuitAsked()) break;
    else std::this_thread::sleep_for(milliseconds(1));
  }
  g_control.closing = false;
}

}  // namespace

void PLATW_ReadTestControl() {
  if (g_control.file.empty() || g_control.held || g_control.givenUp) return;
  ReadLines();
  if (g_control.holding) {
    WaitForRequest();
    return;
  }
  if (!g_control.held && WaitForPace()) ReadLines();
}

bool PLATW_FrameDumpWanted() { return !g_control.dump.empty(); }

bool PLATW_FrameUnread() { return (g_control.unread || g_unreadAll) && g_control.dump.empty(); }

void PLATW_NotePresent() {
  g_control.held = false;
  g_control.presentedAt = std::chrono::steady_clock::now();
  g_control.paced = false;
  PLAT_TestClockPresented();
  if (g_control.mark.empty()) return;
  std::string path;
  path.swap(g_control.mark);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fclose(f);
  } else {
    PLAT_Trace("PLATWIN: test control: cannot write %s\n", path.c_str());
  }
}

void PLATW_DeliverFrameDump(const uint8_t* rgbBottomUp, int width, int height) {
  std::string path;
  path.swap(g_control.dump);
  if (path.empty()) return;
  // Written beside its place and renamed, so that a reader never sees half a file.
  const std::string part = path + ".part";
  if (!PLATW_WritePng(part, rgbBottomUp, width, height) || std::rename(part.c_str(), path.c_str()) != 0)
    PLAT_Trace("PLATWIN: test control: cannot write %s\n", path.c_str());
}

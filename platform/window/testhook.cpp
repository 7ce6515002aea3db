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
// VANTORIA_TEST_STEP_MS=MS steps the clock so from the program's start (PLAT_TakeTestClock), from
// a fixed first reading, and through every control file: a run then reads no real time at all,
// so what the program seeds from the clock and every timer start are the same in each run of one
// input, whenever the machine started and however loaded it is.
// VANTORIA_TEST_TIME_SCALE=K (read once, at the program's start) makes the clock that is not
// stepped go K times as fast as real time (PLAT_SetClockScale): every frame's measured time is K
// times the real, as a machine that draws K times slower sees it (K = 4), or K times faster
// (K = 0.25). Unset, the clock keeps real time; a malformed value is traced and ignored. A test
// runs the game as a much faster or slower machine would with it, without such a machine.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window/input.h"
#include "platform/window/internal.h"
#include "platform/window/scancodes.h"

namespace {

struct Control {
  std::string file;    // empty: no control
  long offset = 0;     // bytes already acted on
  std::string dump;    // where the next presented picture goes
  std::string mark;    // the file written once the next picture is presented
  int x = 0, y = 0;    // the mouse after the moves read so far
  bool held = false;   // a "frame" line waits for the next present
  uint32_t stepMs = 0;  // the clock's step at each present, 0 while it runs with the real time
  uint32_t clockMs = 0;
  int paceMs = 0;       // the least real time between pictures nobody asked for, 0 for none
  std::chrono::steady_clock::time_point presentedAt{};  // the last present, none before it
  bool paced = false;   // this frame has waited for the pace
  bool holding = false;  // frames wait for a line that asks for one
  bool unread = false;   // pictures nobody asks for go unrasterised
  bool closing = false;  // a "close" line came since the last frame
};

Control g_control;
bool g_unreadAll = false;  // VANTORIA_TEST_UNREAD
// The step of VANTORIA_TEST_STEP_MS, 0 without; a control file's step may change it.
uint32_t g_startStepMs = 0;
// The clock's first reading when it is stepped from the start: a second in, as a clock that has
// run a while reads, so that no time stamp of the start reads as "never".
constexpr uint32_t kStartClockMs = 1000;

uint32_t SteppedClock() { return g_control.clockMs; }

void Step(int ms) {
  if (ms <= 0) {
    PLAT_Trace("PLATWIN: test control: a step of %d ms is no step\n", ms);
    return;
  }
  if (!g_control.stepMs) g_control.clockMs = PLAT_TimeMs();
  g_control.stepMs = static_cast<uint32_t>(ms);
  PLAT_SetClockOverride(SteppedClock);
}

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
    Step(dx);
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

// Another control file starts over, with the real clock unless the clock is stepped from the
// start, which goes on.
void Reset() {
  const uint32_t clockMs = g_control.clockMs;
  if (g_control.stepMs && !g_startStepMs) PLAT_SetClockOverride(nullptr);
  g_control = Control{};
  if (!g_startStepMs) return;
  g_control.stepMs = g_startStepMs;
  g_control.clockMs = clockMs;
}

}  // namespace

namespace {

void TakeTimeScale() {
  const char* env = std::getenv("VANTORIA_TEST_TIME_SCALE");
  if (!env || !*env) {
    if (PLAT_ClockScale() != 1.0) PLAT_SetClockScale(1.0);
    return;
  }
  char* end = nullptr;
  errno = 0;
  const double scale = std::strtod(env, &end);
  if (*end || errno == ERANGE || !(scale >= 0.01 && scale <= 100.0)) {
    PLAT_Trace("PLATWIN: VANTORIA_TEST_TIME_SCALE=\"%.40s\" is no scale of 0.01 to 100; the clock keeps "
               "real time\n", env);
    return;
  }
  PLAT_SetClockScale(scale);
  PLAT_Trace("PLATWIN: the clock goes %g times as fast as real time\n", scale);
}

}  // namespace

void PLAT_TakeTestClock() {
  TakeTimeScale();
  const char* env = std::getenv("VANTORIA_TEST_STEP_MS");
  if (!env || !*env) {
    // Taken again without the variable, as a test program does between cases: the clock runs.
    if (g_startStepMs) {
      g_startStepMs = 0;
      g_control.stepMs = 0;
      PLAT_SetClockOverride(nullptr);
    }
    return;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long ms = std::strtoul(env, &end, 10);
  if (*env < '0' || *env > '9' || *end || errno == ERANGE || ms == 0 || ms > 60000) {
    PLAT_Trace("PLATWIN: VANTORIA_TEST_STEP_MS=\"%.40s\" is no step of 1 to 60000 ms; the clock runs\n",
               env);
    return;
  }
  g_startStepMs = static_cast<uint32_t>(ms);
  g_control.stepMs = g_startStepMs;
  g_control.clockMs = kStartClockMs;
  PLAT_SetClockOverride(SteppedClock);
}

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

// Acts on the whole lines appended since the last read, up to a "frame" line.
void ReadLines() {
  FILE* f = std::fopen(g_control.file.c_str(), "rb");
  if (!f) return;
  std::string text;
  if (std::fseek(f, g_control.offset, SEEK_SET) == 0) {
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  }
  std::fclose(f);
  // Only whole lines: the writer may be half way through the next one.
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return;
  // Moves follow one another from where the last motion left the pointer. SDL's own mouse
  // state does not see pushed motions, so a leg split over two pumps would jump back from it.
  if (!PLATW_LastPointer(&g_control.x, &g_control.y))
    SDL_GetMouseState(&g_control.x, &g_control.y);
  size_t start = 0;
  while (start <= end) {
    const size_t next = text.find('\n', start);
    const std::string line = text.substr(start, next - start);
    start = next + 1;
    if (line == "frame") {
      g_control.held = true;
      break;
    }
    Act(line);
  }
  g_control.offset += static_cast<long>(start);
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
  while (g_control.holding && !g_control.held && g_control.dump.empty() && g_control.mark.empty() &&
         !g_control.closing && steady_clock::now() < due) {
    if (Grown()) ReadLines();
    else std::this_thread::sleep_for(milliseconds(1));
  }
  g_control.closing = false;
}

}  // namespace

void PLATW_ReadTestControl() {
  if (g_control.file.empty() || g_control.held) return;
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
  g_control.clockMs += g_control.stepMs;
  if (g_control.mark.empty()) return;
  std::string path;
  path.swap(g_control.mark);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fclose(f);
  } else {
    PLAT_Trace("PLATWIN: test control: cannot write %s\n", path.c_str());
  }
}

namespace {

// A PNG of the picture's colours, its image data in stored deflate blocks: writing one costs
// the copy of its rows and two checksums, where compressing them was a sixth of the CPU time of
// a game under test, and a test reads it back as cheaply. About 0.9 MB a picture at 640 x 480.
class PngWriter {
 public:
  bool Write(const std::string& path, const uint8_t* rgbBottomUp, int width, int height) {
    // The rows top down, each after its filter byte (none).
    const size_t line = static_cast<size_t>(width) * 3;
    raw_.resize((line + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      uint8_t* out = &raw_[(line + 1) * static_cast<size_t>(y)];
      out[0] = 0;
      std::memcpy(out + 1, rgbBottomUp + line * static_cast<size_t>(height - 1 - y), line);
    }
    constexpr size_t kBlock = 65535;
    data_.clear();
    data_.reserve(raw_.size() + (raw_.size() / kBlock + 1) * 5 + 6);
    data_.push_back(0x78);  // deflate, 32 KB window, no dictionary, fastest
    data_.push_back(0x01);
    for (size_t at = 0; at < raw_.size() || at == 0; at += kBlock) {
      const size_t n = std::min(kBlock, raw_.size() - at);
      const uint8_t header[] = {uint8_t(at + n == raw_.size() ? 1 : 0), uint8_t(n), uint8_t(n >> 8),
                                uint8_t(~n), uint8_t(~n >> 8)};
      data_.insert(data_.end(), header, header + sizeof header);
      data_.insert(data_.end(), raw_.begin() + at, raw_.begin() + at + n);
    }
    const uint32_t adler = Adler(raw_.data(), raw_.size());
    for (int shift = 24; shift >= 0; shift -= 8) data_.push_back(uint8_t(adler >> shift));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::fwrite(kSignature, 1, sizeof kSignature, f);
    uint8_t header[13] = {};
    Big32(header, static_cast<uint32_t>(width));
    Big32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits a channel
    header[9] = 2;  // red, green, blue
    Chunk(f, "IHDR", header, sizeof header);
    Chunk(f, "IDAT", data_.data(), data_.size());
    Chunk(f, "IEND", nullptr, 0);
    const bool written = !std::ferror(f);
    return std::fclose(f) == 0 && written;
  }

 private:
  static void Big32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (24 - 8 * i));
  }
  // Sums of up to 5552 bytes fit 32 bits before the modulo.
  static uint32_t Adler(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n) {
      const size_t part = std::min<size_t>(n, 5552);
      for (size_t i = 0; i < part; ++i) b += a += p[i];
      a %= 65521;
      b %= 65521;
      p += part;
      n -= part;
    }
    return b << 16 | a;
  }
  static uint32_t Crc(uint32_t crc, const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
      std::array<uint32_t, 256> t{};
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
      }
      return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
  }
  static void Chunk(FILE* f, const char* type, const uint8_t* body, size_t n) {
    uint8_t length[4], crc[4];
    Big32(length, static_cast<uint32_t>(n));
    const auto* name = reinterpret_cast<const uint8_t*>(type);
    Big32(crc, ~Crc(Crc(0xFFFFFFFFu, name, 4), body, n));
    std::fwrite(length, 1, 4, f);
    std::fwrite(name, 1, 4, f);
    if (n) std::fwrite(body, 1, n, f);
    std::fwrite(crc, 1, 4, f);
  }

  std::vector<uint8_t> raw_, data_;  // kept: a test asks for hundreds of pictures
};

PngWriter g_png;

}  // namespace

void PLATW_DeliverFrameDump(const uint8_t* rgbBottomUp, int width, int height) {
  std::string path;
  path.swap(g_control.dump);
  if (path.empty()) return;
  // Written beside its place and renamed, so that a reader never sees half a file.
  const std::string part = path + ".part";
  if (!g_png.Write(part, rgbBottomUp, width, height) || std::rename(part.c_str(), path.c_str()) != 0)
    PLAT_Trace("PLATWIN: test control: cannot write %s\n", path.c_str());
}

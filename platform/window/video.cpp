#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/trace.h"
#include "platform/window/internal.h"
#include "platform/window/window.h"

namespace {

std::string g_windowError;

bool IsHeadlessDriver(const char* name) {
  return name && (PLAT_EqualNoCase(name, "offscreen") || PLAT_EqualNoCase(name, "dummy"));
}

bool HeadlessRequested() {
  const char* flag = std::getenv("VANTORIA_HEADLESS");
  return flag && *flag && std::strcmp(flag, "0") != 0;
}

// A run without a display, by the game's switch or by naming SDL's headless driver.
bool HeadlessAsked() {
  return HeadlessRequested() || IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"));
}

// The driver SDL is held to when none was chosen: offscreen for a headless run, X11 where a
// display is named. Left to itself SDL goes on to its next driver when the X server refuses
// it, down to offscreen: a game nobody can see, click or close.
const char* DriverToAsk() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return nullptr;
  if (HeadlessRequested()) return "offscreen";
  const char* display = std::getenv("DISPLAY");
  return display && *display ? "x11" : nullptr;
}

// Mesa's software rasteriser (llvmpipe) takes a scene's fence for done as soon as its count
// reads so, without the fence's lock, while the worker thread that counted it has yet to wake
// the waiters and unlock; the drawing thread's next flush then frees the fence and the worker
// writes into the freed block. On a loaded machine that corrupted the heap about once in 100 to
// 250 games. Without worker threads it draws on the caller's thread and no other touches a
// fence. The driver reads the count when it makes its screen, after this and before any GL
// context of ours; other drivers ignore it.
void KeepSoftwareGlOnOneThread() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* asked = std::getenv("LP_NUM_THREADS");
  if (asked && std::strcmp(asked, "0") == 0) return;
  if (asked)
    PLAT_Trace("PLATWIN: LP_NUM_THREADS=%.20s is taken as 0: the software GL draws on the "
               "game's thread\n", asked);
  setenv("LP_NUM_THREADS", "0", 1);
}

}  // namespace

bool PLAT_IsHeadless() {
  if (HeadlessAsked()) return true;
  return SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}

bool PLAT_InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  KeepSoftwareGlOnOneThread();
  const char* driver = DriverToAsk();
  if (driver)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    PLATW_NoteWindowError(SDL_GetError());
    if (driver && std::strcmp(driver, "x11") == 0)
      PLAT_Trace("PLATWIN: PLAT_InitVideo() - no window on the X display \"%s\" (no server "
                 "there, or it refuses this program): %s\n", std::getenv("DISPLAY"), SDL_GetError());
    else
      PLAT_Trace("PLATWIN: PLAT_InitVideo() - %s\n", SDL_GetError());
    return false;
  }
  const char* running = SDL_GetCurrentVideoDriver();
  if (IsHeadlessDriver(running) && !HeadlessAsked()) {
    PLAT_Trace("PLATWIN: PLAT_InitVideo() - no display answered; SDL offered only %s, which "
               "shows nothing\n", running);
    PLATW_NoteWindowError((std::string("no display answered; the only video driver is ") + running).c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  PLAT_Trace("PLATWIN: video driver %s\n", running);
  return true;
}

void PLATW_NoteWindowError(const char* words) { g_windowError = words ? words : ""; }

const char* PLAT_WindowError() { return g_windowError.c_str(); }

void PLAT_ShutdownVideo() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  PLATW_DestroyAllWindows();
  PLATW_ClearEvents();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

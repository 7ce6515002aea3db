/*
 * Keeps the program's SDL windows in one list of live handles, in the order they were made or
 * adopted. PLAT_CreateWindow checks the size, brings up video, makes a hidden borderless SDL
 * window and wraps it; PLATW_AdoptWindow wraps one made elsewhere. Nearly every call that takes a
 * handle first searches the list, so a handle that has gone does nothing and reads as zeros or
 * false. Removal always takes the handle out of the list before Release deletes it. At most one
 * window carries the captured flag.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <vector>

#include "platform/trace.h"
#include "platform/window/internal.h"

namespace {

// The largest side accepted by both creating and resizing: 16384 passes, 16385 is refused, as is 0
// or below.
constexpr int kMaxWindowSide = 16384;

// Creation order: the first live window is the main one.
std::vector<PLAT_Window*> g_windows;

// Callers may hold a window that has gone; those calls become no-ops instead of crashes.
bool IsLive(const PLAT_Window* w) {
  // A linear search, so each call costs one pass over the live windows; null is never live.
  return w && std::find(g_windows.begin(), g_windows.end(), w) != g_windows.end();
}

// The wrapper is owned by g_windows until a destroy, release or destroy-all deletes it. The id is
// cached so PLATW_FindWindow can match events without asking SDL.
PLAT_Window* List(SDL_Window* sdl) {
  auto* w = new PLAT_Window{};
  w->sdl = sdl;
  w->id = SDL_GetWindowID(sdl);
  g_windows.push_back(w);
  return w;
}

// The caller must have taken w out of g_windows, or will clear the list afterwards. Capture is
// dropped while the SDL window still exists.
void Release(PLAT_Window* w) {
  if (w->captured) SDL_CaptureMouse(SDL_FALSE);
  PLATW_ForgetPointer();
  SDL_DestroyWindow(w->sdl);
  delete w;
}

#if defined(__SANITIZE_ADDRESS__)
// For each loaded object with a name (the main program's is empty), RTLD_NOLOAD loads nothing new
// and RTLD_NODELETE keeps it mapped for good; returning 0 walks on to the next.
int PinModule(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && *info->dlpi_name)
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}
#endif

}  // namespace

// Only in AddressSanitizer builds: loads the GL library, retried until one load succeeds, then
// pins every module loaded so far, so the GL driver stays mapped after its last window goes.
// Otherwise it does nothing.
void PLATW_PinGlDriver() {
#if defined(__SANITIZE_ADDRESS__)
  // A window that never gets a context still loads the GL driver and unloads it when it goes.
  static bool loaded = false;
  if (!loaded) loaded = SDL_GL_LoadLibrary(nullptr) == 0;
  dl_iterate_phdr(PinModule, nullptr);
#endif
}

PLAT_Window* PLAT_CreateWindow(const char* title, int width, int height, uint32_t flags) {
  // Checked before video is brought up, so a bad size fails without starting SDL and still leaves
  // a reason for PLAT_WindowError.
  if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) {
    PLATW_NoteWindowError("no window is made of that size");
    PLAT_Trace("PLATWIN: PLAT_CreateWindow() - bad size %d x %d\n", width, height);
    return nullptr;
  }
  if (!PLAT_InitVideo()) return nullptr;
  // A pop-up window: no frame, hidden until the display is ready.
  Uint32 sdlFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  // The driver is pinned before the window exists, since making a GL window already loads it.
  if (flags & PLAT_WINDOW_OPENGL) {
    sdlFlags |= SDL_WINDOW_OPENGL;
    PLATW_PinGlDriver();
  }
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED,
                                     SDL_WINDOWPOS_UNDEFINED, width, height, sdlFlags);
  if (!sdl) {
    PLATW_NoteWindowError(SDL_GetError());
    PLAT_Trace("PLATWIN: PLAT_CreateWindow() - %s\n", SDL_GetError());
    return nullptr;
  }
  // Reached only once the SDL window exists; a failed creation skips it.
  PLATW_TakeTestControl();
  return List(sdl);
}

void PLAT_DestroyWindow(PLAT_Window* w) {
  if (!IsLive(w)) return;
  // Taken out of the list before Release so the handle is dead by the time it is deleted; the
  // Destroy event names no window.
  g_windows.erase(std::find(g_windows.begin(), g_windows.end(), w));
  Release(w);
  PLATW_QueueEvent(PLAT_Event{PLAT_EventType::Destroy, 0, 0});
}

// Listed like a created window, so it becomes the main window when the list is empty; a null
// window adds nothing.
PLAT_Window* PLATW_AdoptWindow(SDL_Window* sdl) {
  if (!sdl) return nullptr;
  return List(sdl);
}

// The same removal as PLAT_DestroyWindow, but no Destroy event is queued.
void PLATW_ReleaseWindow(PLAT_Window* w) {
  if (!IsLive(w)) return;
  g_windows.erase(std::find(g_windows.begin(), g_windows.end(), w));
  Release(w);
}

// Releases in creation order and queues no events; the list is cleared only after the loop, since
// Release does not touch it.
void PLATW_DestroyAllWindows() {
  for (PLAT_Window* w : g_windows) Release(w);
  g_windows.clear();
}

// Only stores the picture and view numbers on the handle; nothing is sent to SDL.
void PLATW_SetView(PLAT_Window* w, int pictureWidth, int pictureHeight, int viewX, int viewY,
                   int viewWidth, int viewHeight) {
  if (!IsLive(w)) return;
  w->pictureWidth = pictureWidth;
  w->pictureHeight = pictureHeight;
  w->viewX = viewX;
  w->viewY = viewY;
  w->viewWidth = viewWidth;
  w->viewHeight = viewHeight;
}

// Matched by SDL's id; gives null for an id whose window is gone or was never listed.
PLAT_Window* PLATW_FindWindow(uint32_t windowId) {
  for (PLAT_Window* w : g_windows)
    if (w->id == windowId) return w;
  return nullptr;
}

// After the first window goes, the next oldest becomes the main one.
PLAT_Window* PLAT_MainWindow() { return g_windows.empty() ? nullptr : g_windows.front(); }

void* PLAT_NativeWindow(PLAT_Window* w) { return IsLive(w) ? w->sdl : nullptr; }

void PLAT_ShowWindow(PLAT_Window* w, bool show) {
  if (!IsLive(w)) return;
  if (show) {
    SDL_ShowWindow(w->sdl);
    SDL_RaiseWindow(w->sdl);
  } else {
    SDL_HideWindow(w->sdl);
  }
}

void PLAT_SetWindowPos(PLAT_Window* w, int x, int y) {
  if (IsLive(w)) SDL_SetWindowPosition(w->sdl, x, y);
}

void PLAT_SetWindowSize(PLAT_Window* w, int width, int height) {
  if (!IsLive(w)) return;
  if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) {
    PLAT_Trace("PLATWIN: PLAT_SetWindowSize() - bad size %d x %d\n", width, height);
    return;
  }
  SDL_SetWindowSize(w->sdl, width, height);
}

// A dead handle reports 0 for all four; a null out-pointer is skipped.
void PLAT_GetWindowRect(PLAT_Window* w, int* x, int* y, int* width, int* height) {
  int rx = 0, ry = 0, rw = 0, rh = 0;
  if (IsLive(w)) {
    SDL_GetWindowPosition(w->sdl, &rx, &ry);
    SDL_GetWindowSize(w->sdl, &rw, &rh);
  }
  if (x) *x = rx;
  if (y) *y = ry;
  if (width) *width = rw;
  if (height) *height = rh;
}

// Display 0's desktop mode; 0 x 0 when video cannot start or SDL has no mode.
void PLAT_GetDesktopSize(int* width, int* height) {
  SDL_DisplayMode mode{};
  if (!PLAT_InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    PLAT_Trace("PLATWIN: PLAT_GetDesktopSize() - %s\n", SDL_GetError());
    mode.w = 0;
    mode.h = 0;
  }
  if (width) *width = mode.w;
  if (height) *height = mode.h;
}

void PLAT_ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool PLAT_IsCursorShown() {
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool PLAT_GetCursorPos(PLAT_Window* w, int* x, int* y) {
  if (!IsLive(w)) return false;
  // No pointer window (a headless run, or the pointer outside) leaves the last known place.
  SDL_Window* focus = SDL_GetMouseFocus();
  // False only when another SDL window has the pointer; with no pointer window SDL's last position
  // is still returned as true.
  if (focus && focus != w->sdl) return false;
  int cx = 0, cy = 0;
  SDL_GetMouseState(&cx, &cy);
  if (x) *x = cx;
  if (y) *y = cy;
  return true;
}

void PLAT_WarpCursor(PLAT_Window* w, int x, int y) {
  if (!IsLive(w)) return;
  PLATW_NoteWarp(x, y);
  SDL_WarpMouseInWindow(w->sdl, x, y);
}

void PLAT_CaptureMouse(PLAT_Window* w, bool capture) {
  if (!IsLive(w)) return;
  if (capture) {
    // One window holds the capture at a time.
    for (PLAT_Window* other : g_windows) other->captured = false;
    if (SDL_CaptureMouse(SDL_TRUE) != 0 && !PLAT_IsHeadless())
      PLAT_Trace("PLATWIN: PLAT_CaptureMouse() - %s\n", SDL_GetError());
    w->captured = true;
  } else if (w->captured) {
    // Only the holder releases the capture, so un-capturing another window leaves it alone.
    SDL_CaptureMouse(SDL_FALSE);
    w->captured = false;
  }
}

bool PLAT_HasMouseCapture(PLAT_Window* w) {
  if (!IsLive(w) || !w->captured) return false;
  // The system drops a capture when the window loses focus.
  if (PLAT_IsHeadless()) return true;
  return (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MOUSE_CAPTURE) != 0;
}

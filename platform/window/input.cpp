#include "platform/window/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/trace.h"
#include "platform/window/internal.h"
#include "platform/window/scancodes.h"
#include "platform/window/window.h"

struct PLAT_InputDevice {
  PLAT_DeviceKind kind;
  PLAT_Cooperation level;
  uint32_t windowId;  // 0 when no window was given
  bool acquired;
};

namespace {

// The mouse's buttons and axes, the keyboard's keys, and a key's down bit.
constexpr struct DEVICES {
  int mouseButtons = 4;
  int mouseAxes = 3;
  int keyCount = 256;
  uint8_t down = 0x80;
} kDevices{};

std::vector<PLAT_InputDevice*> g_devices;

// -1 follows the real focus; 0 or 1 set by PLAT_InputSetFocus.
int g_focusOverride = -1;

uint8_t g_injectedKeys[kDevices.keyCount];
int g_injectedButtons = 0;

// Presses and releases since the last read, and what the last read reported: a button or key
// pressed and released between two reads is read down once, then up.
constexpr uint8_t kWentDown = 1;
constexpr uint8_t kWentUp = 2;
uint8_t g_buttonEdges[kDevices.mouseButtons];
uint8_t g_keyEdges[kDevices.keyCount];
bool g_buttonsRead[kDevices.mouseButtons];
bool g_keysRead[kDevices.keyCount];

// Movement since the last mouse read; wide so that a long wait cannot overflow it.
int64_t g_dx = 0, g_dy = 0, g_dz = 0;

// Open PLAT_InputBeginReads calls, and whether a read among them has pumped the events.
int g_readsOpen = 0;
bool g_pumpedForReads = false;

void PumpForRead() {
  if (g_readsOpen > 0 && g_pumpedForReads) return;
  PLATW_PumpEvents();
  g_pumpedForReads = g_readsOpen > 0;
}

bool IsLive(const PLAT_InputDevice* dev) {
  return dev && std::find(g_devices.begin(), g_devices.end(), dev) != g_devices.end();
}

bool Exclusive(const PLAT_InputDevice* dev) {
  return dev->level == PLAT_Cooperation::ExclusiveForeground;
}

bool AnyAcquired(PLAT_DeviceKind kind) {
  for (const PLAT_InputDevice* d : g_devices)
    if (d->kind == kind && d->acquired) return true;
  return false;
}

void NoteEdge(uint8_t* edges, bool down) { *edges |= down ? kWentDown : kWentUp; }

// What a read reports: a press since a read that saw the button up reads down (a tap that is up
// again by now included); a release since one that saw it down reads up (a press that came
// after it shows at the next read).
bool TakeEdge(bool now, bool* lastRead, uint8_t* edges) {
  bool down = now;
  if (!*lastRead && (*edges & kWentDown)) down = true;
  else if (*lastRead && (*edges & kWentUp)) down = false;
  *edges = 0;
  *lastRead = down;
  return down;
}

void ForgetEdges(PLAT_DeviceKind kind) {
  if (kind == PLAT_DeviceKind::Mouse) {
    std::memset(g_buttonEdges, 0, sizeof g_buttonEdges);
    std::memset(g_buttonsRead, 0, sizeof g_buttonsRead);
  } else {
    std::memset(g_keyEdges, 0, sizeof g_keyEdges);
    std::memset(g_keysRead, 0, sizeof g_keysRead);
  }
}

// Window pixels to picture pixels, rounding down also left of the picture.
int32_t ToPicture(int pos, int viewStart, int view, int picture) {
  if (view <= 0 || picture <= 0) return pos;
  int64_t scaled = (int64_t(pos) - viewStart) * picture;
  int64_t q = scaled / view;
  if (scaled % view != 0 && scaled < 0) --q;
  return static_cast<int32_t>(std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The pointer over the device's window (the main one for a device without a window): where the
// last motion left it, or before any motion where the system's pointer stands. A tablet, a
// remote desktop or a virtual machine's pointer only ever gives places, no raw movement.
bool PointerPlace(const PLAT_InputDevice* dev, int32_t* x, int32_t* y) {
  PLAT_Window* w = dev->windowId ? PLATW_FindWindow(dev->windowId) : PLAT_MainWindow();
  if (!w) return false;
  int wx = 0, wy = 0;
  if (!PLATW_LastPointer(&wx, &wy)) {
    // A headless run has no system pointer.
    if (PLAT_IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int gx = 0, gy = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(w->sdl, &left, &top);
    wx = gx - left;
    wy = gy - top;
  }
  *x = ToPicture(wx, w->viewX, w->viewWidth, w->pictureWidth);
  *y = ToPicture(wy, w->viewY, w->viewHeight, w->pictureHeight);
  return true;
}

bool HasFocus(const PLAT_InputDevice* dev) {
  if (g_focusOverride >= 0) return g_focusOverride != 0;
  if (PLAT_IsHeadless()) return true;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  return focus && SDL_GetWindowID(focus) == dev->windowId;
}

// A foreground device loses its access when its window loses focus or goes away.
bool StillUsable(PLAT_InputDevice* dev) {
  if (!Exclusive(dev)) return true;
  if (PLATW_FindWindow(dev->windowId) && HasFocus(dev)) return true;
  PLAT_InputUnacquire(dev);
  return false;
}

int32_t TakeAxis(int64_t& acc) {
  int64_t v = std::clamp<int64_t>(acc, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
  acc = 0;
  return static_cast<int32_t>(v);
}

int CountMappedKeys() {
  int n = 0;
  for (int i = 0; i < PLATW_SCANCODE_SOURCE_COUNT; ++i)
    if (PLATW_ScanCodeFromSdl(i)) ++n;
  return n;
}

PLAT_DeviceInfo MakeInfo(PLAT_DeviceKind kind) {
  PLAT_DeviceInfo info{};
  info.kind = kind;
  bool mouse = kind == PLAT_DeviceKind::Mouse;
  std::strncpy(info.name, mouse ? "Mouse" : "Keyboard", sizeof info.name - 1);
  // A fixed identity: there is one system mouse and one system keyboard.
  const char* id = mouse ? "VN-SYSMOUSE-0001" : "VN-SYSKEYBD-0001";
  std::memcpy(info.instance, id, sizeof info.instance);
  info.buttons = mouse ? kDevices.mouseButtons : CountMappedKeys();
  info.axes = mouse ? kDevices.mouseAxes : 0;
  return info;
}

}  // namespace

void PLATW_AddMouseMotion(int dx, int dy, int dz) {
  // Movement while nobody holds the mouse would arrive as one jump at the next acquire.
  if (!AnyAcquired(PLAT_DeviceKind::Mouse)) return;
  g_dx += dx;
  g_dy += dy;
  g_dz += dz;
}

void PLATW_NoteButton(int button, bool down) {
  // Likewise a press nobody held the mouse for is not kept.
  if (button < 0 || button >= kDevices.mouseButtons || !AnyAcquired(PLAT_DeviceKind::Mouse)) return;
  NoteEdge(&g_buttonEdges[button], down);
}

void PLATW_NoteKey(int scanCode, bool down) {
  if (scanCode <= 0 || scanCode >= kDevices.keyCount || !AnyAcquired(PLAT_DeviceKind::Keyboard)) return;
  NoteEdge(&g_keyEdges[scanCode], down);
}

int PLAT_InputEnumDevices(PLAT_DeviceInfo* out, int max) {
  if (!out || max <= 0) return 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    PLAT_Trace("PLATINPUT: PLAT_InputEnumDevices() - video system not started\n");
    return 0;
  }
  const PLAT_DeviceKind kinds[] = {PLAT_DeviceKind::Mouse, PLAT_DeviceKind::Keyboard};
  int n = 0;
  for (PLAT_DeviceKind kind : kinds) {
    if (n >= max) break;
    out[n++] = MakeInfo(kind);
  }
  return n;
}

PLAT_InputDevice* PLAT_InputOpen(const PLAT_DeviceInfo& info) {
  if (info.kind != PLAT_DeviceKind::Mouse && info.kind != PLAT_DeviceKind::Keyboard) {
    PLAT_Trace("PLATINPUT: PLAT_InputOpen() - unknown device kind %d\n",
               static_cast<int>(info.kind));
    return nullptr;
  }
  // Without a cooperation level a device shares access, as the system's default.
  auto* dev = new PLAT_InputDevice{info.kind, PLAT_Cooperation::NonExclusiveBackground, 0, false};
  g_devices.push_back(dev);
  ForgetEdges(info.kind);
  return dev;
}

void PLAT_InputClose(PLAT_InputDevice* dev) {
  if (!IsLive(dev)) return;
  PLAT_InputUnacquire(dev);
  g_devices.erase(std::find(g_devices.begin(), g_devices.end(), dev));
  delete dev;
}

bool PLAT_InputSetCooperation(PLAT_InputDevice* dev, PLAT_Window* w, PLAT_Cooperation level) {
  if (!IsLive(dev)) {
    PLAT_Trace("PLATINPUT: PLAT_InputSetCooperation() - no device\n");
    return false;
  }
  if (level != PLAT_Cooperation::ExclusiveForeground &&
      level != PLAT_Cooperation::NonExclusiveBackground) {
    PLAT_Trace("PLATINPUT: PLAT_InputSetCooperation() - unknown level %d\n",
               static_cast<int>(level));
    return false;
  }
  if (dev->acquired) {
    PLAT_Trace("PLATINPUT: PLAT_InputSetCooperation() - device is acquired\n");
    return false;
  }
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(w));
  // Foreground access follows a window's focus, so it needs one.
  if (level == PLAT_Cooperation::ExclusiveForeground && !sdl) {
    PLAT_Trace("PLATINPUT: PLAT_InputSetCooperation() - foreground access needs a window\n");
    return false;
  }
  dev->level = level;
  dev->windowId = sdl ? SDL_GetWindowID(sdl) : 0;
  return true;
}

bool PLAT_InputAcquire(PLAT_InputDevice* dev) {
  if (!IsLive(dev)) return false;
  if (Exclusive(dev) && (!PLATW_FindWindow(dev->windowId) || !HasFocus(dev))) {
    dev->acquired = false;
    return false;
  }
  dev->acquired = true;
  return true;
}

void PLAT_InputUnacquire(PLAT_InputDevice* dev) {
  if (!IsLive(dev) || !dev->acquired) return;
  dev->acquired = false;
}

void PLAT_InputBeginReads() { ++g_readsOpen; }

void PLAT_InputEndReads() {
  if (g_readsOpen > 0 && --g_readsOpen == 0) g_pumpedForReads = false;
}

bool PLAT_InputReadMouse(PLAT_InputDevice* dev, PLAT_MouseState* out) {
  if (!IsLive(dev) || dev->kind != PLAT_DeviceKind::Mouse || !out || !dev->acquired) return false;
  PumpForRead();
  if (!StillUsable(dev)) return false;
  out->dx = TakeAxis(g_dx);
  out->dy = TakeAxis(g_dy);
  out->dz = TakeAxis(g_dz);
  out->placed = PointerPlace(dev, &out->x, &out->y);
  if (!out->placed) out->x = out->y = 0;
  uint32_t sdlButtons = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseState(nullptr, nullptr) : 0;
  const uint32_t sdlMasks[kDevices.mouseButtons] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK,
                                            SDL_BUTTON_X1MASK};
  for (int i = 0; i < kDevices.mouseButtons; ++i) {
    bool now = (sdlButtons & sdlMasks[i]) || (g_injectedButtons & (1 << i));
    out->buttons[i] = TakeEdge(now, &g_buttonsRead[i], &g_buttonEdges[i]) ? kDevices.down : 0;
  }
  return true;
}

bool PLAT_InputReadKeyboard(PLAT_InputDevice* dev, uint8_t keys[256]) {
  if (!IsLive(dev) || dev->kind != PLAT_DeviceKind::Keyboard || !keys || !dev->acquired)
    return false;
  PumpForRead();
  if (!StillUsable(dev)) return false;
  std::memset(keys, 0, kDevices.keyCount);
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const int n = std::min(count, static_cast<int>(PLATW_SCANCODE_SOURCE_COUNT));
    // Read every frame with hardly a key down: whole words of released keys are passed over.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, state + i, sizeof word);
      if (!word) continue;
      for (int j = i; j < i + 8; ++j)
        if (int code = state[j] ? PLATW_ScanCodeFromSdl(j) : 0) keys[code] = kDevices.down;
    }
    for (; i < n; ++i)
      if (int code = state[i] ? PLATW_ScanCodeFromSdl(i) : 0) keys[code] = kDevices.down;
  }
  // TakeEdge over every key, eight at a time: each byte holds one key.
  static_assert(sizeof(bool) == 1 && kDevices.keyCount % 8 == 0 && kDevices.down == 0x80 && kWentDown == 1 &&
                kWentUp == 2);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (int i = 0; i < kDevices.keyCount; i += 8) {
    uint64_t pressed, injected, edges, last;
    std::memcpy(&pressed, keys + i, 8);
    std::memcpy(&injected, g_injectedKeys + i, 8);
    std::memcpy(&edges, g_keyEdges + i, 8);
    std::memcpy(&last, g_keysRead + i, 8);
    const uint64_t now = ((pressed | injected) >> 7) & kOnes;  // held keys read kDevices.down
    const uint64_t wentDown = edges & kOnes, wentUp = (edges >> 1) & kOnes;
    const uint64_t down = ((last & now & ~wentUp) | (~last & (now | wentDown))) & kOnes;
    const uint64_t read = down << 7;
    std::memcpy(keys + i, &read, 8);
    std::memcpy(g_keysRead + i, &down, 8);
    std::memset(g_keyEdges + i, 0, 8);
  }
  return true;
}

void PLAT_InputInjectKey(int scanCode, bool down) {
  if (scanCode < 0 || scanCode >= kDevices.keyCount) {
    PLAT_Trace("PLATINPUT: PLAT_InputInjectKey() - scan code %d out of range\n", scanCode);
    return;
  }
  // Injected keys arrive as the pump's would: a tap between two reads is read.
  if ((g_injectedKeys[scanCode] != 0) != down) NoteEdge(&g_keyEdges[scanCode], down);
  g_injectedKeys[scanCode] = down ? kDevices.down : 0;
}

void PLAT_InputInjectMouse(int dx, int dy, int dz, int buttonMask) {
  // Injected movement is kept until read even when no mouse is acquired yet, and carries a
  // known pointer place with it.
  g_dx += dx;
  g_dy += dy;
  g_dz += dz;
  int x = 0, y = 0;
  if ((dx || dy) && PLATW_LastPointer(&x, &y)) PLATW_NoteWarp(x + dx, y + dy);
  const int mask = buttonMask & ((1 << kDevices.mouseButtons) - 1);
  for (int i = 0; i < kDevices.mouseButtons; ++i)
    if (((g_injectedButtons ^ mask) >> i) & 1) NoteEdge(&g_buttonEdges[i], (mask >> i) & 1);
  g_injectedButtons = mask;
}

void PLAT_InputSetFocus(bool focused) { g_focusOverride = focused ? 1 : 0; }

// The device: context, flipping pair of buffers, Z buffer, scenes and presentation.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "platform/gfx/internal.h"
#include "platform/trace.h"
#include "platform/window/internal.h"
#include "platform/window/window.h"

namespace {

// Set to each device PLAT_GfxCreateDevice completes, full screen or windowed, and cleared when
// that device is destroyed; while it is set, PLAT_GfxGetCurrentMode reports this device's size and
// bpp rather than the desktop's mode.
PLAT_GfxDevice* g_exclusive = nullptr;  // the device holding the display in its mode

// Displays that do not say how often they refresh are taken to do it this often.
constexpr int kDefaultRefreshHz = 60;

// Only the exact value "1" counts; any other value, or none, leaves the full screen request as the
// caller made it.
bool WindowedRequested() {
  const char* v = std::getenv("VANTORIA_WINDOWED");
  return v && std::strcmp(v, "1") == 0;
}

// A colour texture the size of the device, given no initial contents, and a framebuffer around it.
// The framebuffer is left bound. The result says only whether the framebuffer is complete: GL
// errors from the texture's storage are read by the caller afterwards. On failure the names made
// so far stay in the buffer, for FreeBuffer.
bool MakeBuffer(PLAT_GfxDevice* dev, PLATG_Buffer* b) {
  glGenTextures(1, &b->colour);
  glBindTexture(GL_TEXTURE_2D, b->colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dev->width, dev->height, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &b->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, b->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b->colour, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Only names that were made are deleted; zeroing the struct afterwards also clears its lost flag
// and makes a second call do nothing.
void FreeBuffer(PLATG_Buffer* b) {
  if (b->fbo) glDeleteFramebuffers(1, &b->fbo);
  if (b->colour) glDeleteTextures(1, &b->colour);
  *b = PLATG_Buffer{};
}

// The packed depth-stencil point is cleared first, so going from a stencil format to a depth-only
// one leaves no old renderbuffer behind. With no depth renderbuffer, the second attach only
// detaches. The last buffer's framebuffer stays bound, and callers check that one's status.
void AttachDepth(PLAT_GfxDevice* dev) {
  GLenum point = dev->stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
  for (PLATG_Buffer& b : dev->buffers) {
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, dev->depth);
  }
}

// Where the picture goes in a drawable: full screen scales it to fit, centred, with black
// bars at the sides or above and below; a window shows it pixel for pixel.
struct View {
  int x, y, width, height;
};

// Example: a 640x480 device in a 1920x1080 full screen drawable. 1920*480 = 921600 is more than
// 1080*640 = 691200, so the drawable is the wider: width 1080*640/480 = 1440, height 1080, x =
// 240, y = 0. The products are taken in 64 bits so large sizes cannot overflow. Windowed, a
// drawable smaller than the device gives a negative x or y.
View PlaceView(const PLAT_GfxDevice* dev, int ww, int wh) {
  int dw = dev->width, dh = dev->height;
  if (dev->fullScreen) {
    dw = ww;
    dh = wh;
    if (static_cast<int64_t>(ww) * dev->height > static_cast<int64_t>(wh) * dev->width)
      dw = static_cast<int>(static_cast<int64_t>(wh) * dev->width / dev->height);
    else
      dh = static_cast<int>(static_cast<int64_t>(ww) * dev->height / dev->width);
  }
  return {(ww - dw) / 2, (wh - dh) / 2, dw, dh};
}

// The pointer moves over the picture as it is shown: its place and motion are scaled with it.
void ShareView(PLAT_GfxDevice* dev, const View& view, int ww, int wh) {
  // The drawable can have more pixels than the window has units, as on high-density displays. With
  // a drawable twice the window's size, a view at x 240 is shared as 120. Present has already made
  // sure that ww and wh are above zero.
  int winW = 0, winH = 0;
  SDL_GetWindowSize(dev->sdl, &winW, &winH);
  if (winW <= 0 || winH <= 0) return;
  PLATW_SetView(dev->window, dev->width, dev->height,
                static_cast<int>(static_cast<int64_t>(view.x) * winW / ww),
                static_cast<int>(static_cast<int64_t>(view.y) * winH / wh),
                static_cast<int>(static_cast<int64_t>(view.width) * winW / ww),
                static_cast<int>(static_cast<int64_t>(view.height) * winH / wh));
}

// Rows are tightly packed RGB, bottom row first, as glReadPixels returns them. A pack alignment of
// 1 keeps rows of odd widths from being padded past the ww*wh*3 bytes. fromBuffer reads the colour
// attachment of the bound read framebuffer; otherwise the window's back buffer is read.
void DumpDrawable(int ww, int wh, bool fromBuffer) {
  // Kept from one picture to the next: a test asks for hundreds.
  static std::vector<uint8_t> rows;
  rows.resize(static_cast<size_t>(ww) * wh * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(fromBuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glReadPixels(0, 0, ww, wh, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  PLATW_DeliverFrameDump(rows.data(), ww, wh);
}

// The refresh rate comes from the display the window is on. When none is known, 60 Hz gives a
// period of about 0.0167 s. vsync records whether the driver took a swap interval of 1. A
// lastPresent of 0 marks that no frame has gone out yet, so the first frame does not wait.
void StartPacing(PLAT_GfxDevice* dev) {
  SDL_DisplayMode mode{};
  int index = SDL_GetWindowDisplayIndex(dev->sdl);
  int hz = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
  dev->framePeriod = 1.0 / (hz > 0 ? hz : kDefaultRefreshHz);
  dev->vsync = SDL_GL_SetSwapInterval(1) == 0;
  dev->lastPresent = 0;
  dev->unpacedFrames = 0;
}

double SecondsSince(uint64_t then) {
  return static_cast<double>(SDL_GetPerformanceCounter() - then) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// A hidden window shows nothing, so nothing there waits for the display. Otherwise the frame
// ends no sooner than a refresh period after the last: with a swap that waits for the display,
// a little sooner, so that the swap catches the next refresh rather than the one after.
void WaitForRefresh(const PLAT_GfxDevice* dev) {
  if (!dev->lastPresent || !(SDL_GetWindowFlags(dev->sdl) & SDL_WINDOW_SHOWN)) return;
  // At 60 Hz with vsync, the frame is due 16.67 - 2.08 = 14.58 ms after the last present. Without
  // vsync it is due after the whole 16.67 ms.
  double due = dev->framePeriod - (dev->vsync ? dev->framePeriod / 8 : 0.0);
  double left = due - SecondsSince(dev->lastPresent);
  if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Some displays take a swap interval and never wait (virtual and headless ones): after a
// second's worth of frames in a row that came sooner than the refresh, the wait above is
// all the pacing.
void NotePresent(PLAT_GfxDevice* dev) {
  uint64_t now = SDL_GetPerformanceCounter();
  if (dev->vsync && dev->lastPresent) {
    double interval = static_cast<double>(now - dev->lastPresent) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    // Counts consecutive presents that came in less than 15/16 of the period (15.6 ms at 60 Hz).
    // Any slower frame resets the count to zero.
    dev->unpacedFrames = interval < dev->framePeriod * 15 / 16 ? dev->unpacedFrames + 1 : 0;
    // At 60 Hz, 60 quick frames in a row reach 60 * (1/60) = 1.0. Once vsync is off this branch no
    // longer runs, so the swap interval stays at 0 for the device's life.
    if (dev->unpacedFrames * dev->framePeriod >= 1.0) {
      PLAT_Trace("PLATGFX: the display does not wait for its refresh; frames wait instead\n");
      SDL_GL_SetSwapInterval(0);
      dev->vsync = false;
    }
  }
  dev->lastPresent = now;
}

// The last scene's picture into the window, in the view's place, and to a dump asked for.
void CopyOut(PLAT_GfxDevice* dev, const View& view, int ww, int wh) {
  // The window is cleared to black first, which makes the bars around a scaled view. Scissor and
  // colour mask are reset because the game's states may have left them set; Present marks the
  // states dirty afterwards.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // PLAT_GfxFlip toggles back before calling Present, so buffers[1 - back] holds the scene just
  // finished.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, dev->buffers[1 - dev->back].fbo);
  // The picture's rows run bottom up in GL: a view above the middle starts lower.
  int y0 = wh - view.y - view.height;
  bool scaled = view.width != dev->width || view.height != dev->height;
  glBlitFramebuffer(0, 0, dev->width, dev->height, view.x, y0, view.x + view.width,
                    y0 + view.height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
  if (PLATW_FrameDumpWanted()) {
    // A picture that fills the window unscaled is the buffer itself: read there, as a headless
    // window's surface keeps the size it was made with and cuts off a larger picture.
    const bool whole = !scaled && view.x == 0 && view.y == 0 && view.width == ww && view.height == wh;
    // A scaled or offset picture is read from the window's back buffer, after the blit.
    if (!whole) glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    DumpDrawable(ww, wh, whole);
  }
}

void Present(PLAT_GfxDevice* dev) {
  // The picture going out is the last scene's: one drawn without pixels serves no dump.
  const bool unrasterised = dev->unrasterised;
  // BeginScene turned rasterising off for this scene; it is turned back on here, before the swap
  // and before any later drawing.
  if (unrasterised) glDisable(GL_RASTERIZER_DISCARD);
  dev->unrasterised = false;
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(dev->sdl, &ww, &wh);
  // A drawable of zero size, such as a minimised window, returns before the swap, so no wait
  // happens and lastPresent is not updated.
  if (ww <= 0 || wh <= 0) return;
  View view = PlaceView(dev, ww, wh);
  ShareView(dev, view, ww, wh);
  // A picture without pixels is not copied out either: the copy is a quad drawn over the whole
  // window, which in a software GL cost a test's game more than its unrasterised scene.
  if (!unrasterised) CopyOut(dev, view, ww, wh);
  WaitForRefresh(dev);
  SDL_GL_SwapWindow(dev->sdl);
  NotePresent(dev);
  PLATW_NotePresent();
  // CopyOut and the swap change framebuffers, clear colour, scissor and colour mask, so the game's
  // states must be applied again.
  dev->stateDirty = true;
}

// Full screen keeps the desktop's mode. Without a window manager nobody resizes the window for
// it, so the window first covers the display itself.
void CoverDisplay(SDL_Window* sdl) {
  // When the window's display is not known, display 0 is used. If its bounds cannot be read,
  // desktop full screen is still requested.
  SDL_Rect bounds{};
  int index = SDL_GetWindowDisplayIndex(sdl);
  if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &bounds) == 0) {
    SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
    SDL_SetWindowSize(sdl, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Rectangles are half-open, with x1 and y1 outside them. For example, x0 -10 and x1 5 clip to
// 0..5. The result is false when nothing is left.
bool ClipToTarget(const PLAT_GfxDevice* dev, int* x0, int* y0, int* x1, int* y1) {
  if (*x0 < 0) *x0 = 0;
  if (*y0 < 0) *y0 = 0;
  if (*x1 > dev->width) *x1 = dev->width;
  if (*y1 > dev->height) *y1 = dev->height;
  return *x0 < *x1 && *y0 < *y1;
}


}  // namespace


// The window too: a context current on another window still draws, but its swaps go nowhere.
void PLATG_MakeCurrent(PLAT_GfxDevice* dev) {
  // A null device has no context to make current.
  if (dev->isNull) return;
  // Skips the switch when both context and window already match.
  if (SDL_GL_GetCurrentContext() != dev->context || SDL_GL_GetCurrentWindow() != dev->sdl)
    SDL_GL_MakeCurrent(dev->sdl, dev->context);
}

// The GL viewport here covers the whole target; dev->viewport is not applied.
void PLATG_BindBack(PLAT_GfxDevice* dev) {
  if (dev->isNull) return;
  PLATG_MakeCurrent(dev);
  glBindFramebuffer(GL_FRAMEBUFFER, dev->buffers[dev->back].fbo);
  glViewport(0, 0, dev->width, dev->height);
}

PLAT_GfxDevice* PLATG_NewDevice(PLAT_Window* window, const PLAT_GfxDeviceDesc& desc) {
  // Value-initialised, so every other field starts at zero or its default. Allocation failure
  // returns null instead of throwing.
  auto* dev = new (std::nothrow) PLAT_GfxDevice{};
  if (!dev) return nullptr;
  dev->window = window;
  dev->width = desc.width;
  dev->height = desc.height;
  dev->bpp = desc.bpp;
  // The viewport covers the whole target, with a depth range of 0 to 1.
  dev->viewport = {0, 0, desc.width, desc.height, 0.0f, 1.0f};
  return dev;
}

PLAT_GfxDevice* PLAT_GfxCreateDevice(PLAT_Window* window, const PLAT_GfxDeviceDesc& desc,
                                     PLAT_GfxResult* why) {
  // A caller may pass no result; the reasons are then written here and dropped.
  PLAT_GfxResult dummy;
  if (!why) why = &dummy;
  *why = PLAT_GfxResult::BadArgument;
  // Sizes are checked before anything else, so even a null device is refused a bad size.
  if (desc.width <= 0 || desc.height <= 0 || desc.width > 8192 || desc.height > 8192) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateDevice() - bad size %dx%d\n", desc.width, desc.height);
    return nullptr;
  }
  // A null device is chosen before any SDL or GL work.
  if (PLATG_NullRequested()) return PLATG_CreateNullDevice(window, desc, why);
  *why = PLAT_GfxResult::Failed;
  if (!PLAT_GfxInit()) return nullptr;
  auto* sdl = static_cast<SDL_Window*>(window ? PLAT_NativeWindow(window) : nullptr);
  // Only a window created for OpenGL can take a context.
  if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateDevice() - the window cannot take a 3D device\n");
    return nullptr;
  }
  // Asks for a GL 2.1 context with no particular profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (!context) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateDevice() - no GL context: %s\n", SDL_GetError());
    return nullptr;
  }
  PLATW_PinGlDriver();
  int major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  // On a GL 2 context, GL_MAJOR_VERSION is not a known query, so major stays 0 and the framebuffer
  // object extension is required.
  if (major < 3 && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateDevice() - GL lacks framebuffer objects\n");
    SDL_GL_DeleteContext(context);
    return nullptr;
  }

  PLAT_GfxDevice* dev = PLATG_NewDevice(window, desc);
  if (!dev) {
    SDL_GL_DeleteContext(context);
    *why = PLAT_GfxResult::OutOfMemory;
    return nullptr;
  }
  dev->sdl = sdl;
  dev->context = context;

  bool exclusive = desc.fullScreen && !PLAT_IsHeadless() && !WindowedRequested();
  if (exclusive) {
    CoverDisplay(sdl);
  } else {
    SDL_SetWindowFullscreen(sdl, 0);
    SDL_SetWindowSize(sdl, desc.width, desc.height);
  }
  dev->fullScreen = exclusive;
  StartPacing(dev);

  // Drains errors left by earlier calls, such as the version query on a GL 2 context, so that err
  // below belongs only to the buffers.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The second buffer is not made when the first fails.
  bool made = MakeBuffer(dev, &dev->buffers[0]) && MakeBuffer(dev, &dev->buffers[1]);
  GLenum err = glGetError();
  if (!made || err != GL_NO_ERROR || !PLATG_CreateProgram(dev)) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateDevice() - buffers of %dx%d failed (GL 0x%x)\n",
               desc.width, desc.height, err);
    *why = err == GL_OUT_OF_MEMORY ? PLAT_GfxResult::OutOfMemory : PLAT_GfxResult::Failed;
    // Frees whatever was made; FreeBuffer skips names that are still zero.
    PLAT_GfxDestroyDevice(dev);
    return nullptr;
  }
  // The game draws into buffers[1] first, while buffers[0] serves as the front.
  dev->back = 1;
  int minor = 0;
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Flat shading takes the first vertex's colour, as the game's data expects.
  if (major > 3 || (major == 3 && minor >= 2)) glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  PLATG_ResetStates(dev);
  // Both buffers start opaque black, so the first flip shows black rather than uninitialised
  // texture contents. The fill also leaves the back buffer bound.
  PLAT_GfxFillBuffer(dev, PLAT_GfxSurface::Front, 0xFF000000);
  PLAT_GfxFillBuffer(dev, PLAT_GfxSurface::Back, 0xFF000000);
  g_exclusive = dev;
  *why = PLAT_GfxResult::Ok;
  return dev;
}

PLAT_GfxResult PLAT_GfxCreateZBuffer(PLAT_GfxDevice* dev, const PLAT_GfxPixelFormat& format) {
  // The format must carry the Z buffer flag.
  if (!dev || !(format.flags & PLAT_GFX_PF_ZBUFFER)) return PLAT_GfxResult::BadArgument;
  if (dev->isNull) {
    PLATG_NullCreateZBuffer(dev, format);
    return PLAT_GfxResult::Ok;
  }
  PLATG_MakeCurrent(dev);
  // A Z buffer made earlier is replaced, not kept.
  if (dev->depth) glDeleteRenderbuffers(1, &dev->depth);
  dev->depth = 0;
  // Examples: bitCount 32 with 8 stencil bits gives 24 and GL_DEPTH24_STENCIL8; 24 bits with no
  // stencil gives GL_DEPTH_COMPONENT24; 16 gives GL_DEPTH_COMPONENT16. Any nonzero stencil count
  // gets an 8-bit stencil.
  int zBits = static_cast<int>(format.bitCount - format.stencilBits);
  GLenum internal = GL_DEPTH_COMPONENT16;
  if (format.stencilBits) internal = GL_DEPTH24_STENCIL8;
  else if (zBits > 16) internal = GL_DEPTH_COMPONENT24;
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenRenderbuffers(1, &dev->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, dev->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, internal, dev->width, dev->height);
  dev->depthBits = zBits > 16 ? 24 : 16;
  // This must be set before AttachDepth, which chooses the attachment point from it.
  dev->stencilBits = format.stencilBits ? 8 : 0;
  AttachDepth(dev);
  GLenum err = glGetError();
  // The status checked is that of the framebuffer AttachDepth left bound, the last of the two.
  if (err != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    PLAT_Trace("PLATGFX: PLAT_GfxCreateZBuffer() - %d-bit Z buffer failed (GL 0x%x)\n", zBits,
               err);
    glDeleteRenderbuffers(1, &dev->depth);
    dev->depth = 0;
    dev->depthBits = dev->stencilBits = 0;
    // With depth and stencilBits now zero, this detaches from both buffers, so neither refers to
    // the deleted renderbuffer.
    AttachDepth(dev);
    return err == GL_OUT_OF_MEMORY ? PLAT_GfxResult::OutOfMemory : PLAT_GfxResult::Failed;
  }
  dev->depthLost = false;
  dev->stateDirty = true;
  // The new buffer is cleared to the far value 1.0, and its stencil to 0, across the current
  // viewport. The clear's result is not checked: a lost back buffer leaves the buffer uncleared.
  PLAT_GfxClear(dev, PLAT_GFX_CLEAR_ZBUFFER | (dev->stencilBits ? PLAT_GFX_CLEAR_STENCIL : 0),
                nullptr, 0, 0, 1.0f, 0);
  return PLAT_GfxResult::Ok;
}

// Textures and the program are deleted while the context is still current, so this order matters.
// Full screen is left before the context goes. A null device is handed to its own teardown.
void PLAT_GfxDestroyDevice(PLAT_GfxDevice* dev) {
  if (!dev) return;
  if (dev->isNull) return PLATG_DestroyNullDevice(dev);
  PLATG_MakeCurrent(dev);
  PLATG_ReleaseAllTextures(dev);
  PLATG_DestroyProgram(dev);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  FreeBuffer(&dev->buffers[0]);
  FreeBuffer(&dev->buffers[1]);
  if (dev->depth) glDeleteRenderbuffers(1, &dev->depth);
  if (dev->fullScreen) SDL_SetWindowFullscreen(dev->sdl, 0);
  SDL_GL_MakeCurrent(dev->sdl, nullptr);
  SDL_GL_DeleteContext(dev->context);
  if (g_exclusive == dev) g_exclusive = nullptr;
  delete dev;
}

void PLAT_GfxGetSize(const PLAT_GfxDevice* dev, int32_t* width, int32_t* height) {
  // With no device, the sizes come out as zero.
  if (width) *width = dev ? dev->width : 0;
  if (height) *height = dev ? dev->height : 0;
}

bool PLAT_GfxGetCurrentMode(PLAT_GfxDisplayMode* out) {
  if (!out) return false;
  // While a device exists, its own size and bpp are reported instead of the desktop's.
  if (g_exclusive) {
    *out = {g_exclusive->width, g_exclusive->height, g_exclusive->bpp};
    return true;
  }
  if (!PLAT_GfxInit()) return false;
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
    PLAT_Trace("PLATGFX: PLAT_GfxGetCurrentMode() - %s\n", SDL_GetError());
    return false;
  }
  int bits = static_cast<int>(SDL_BITSPERPIXEL(m.format));
  // Displays that report no pixel format (headless ones) run at 32 bits to us.
  *out = {m.w, m.h, bits == 16 ? 16 : 32};
  return true;
}

bool PLAT_GfxIsLost(const PLAT_GfxDevice* dev, PLAT_GfxSurface surface) {
  if (!dev) return false;
  switch (surface) {
    // Front is the buffer that is not being drawn into. A Z buffer counts as lost only while one
    // exists.
    case PLAT_GfxSurface::Front: return dev->buffers[1 - dev->back].lost;
    case PLAT_GfxSurface::Back: return dev->buffers[dev->back].lost;
    case PLAT_GfxSurface::ZBuffer: return dev->depth && dev->depthLost;
  }
  return false;
}

// Only the lost flags are cleared: no GL object is remade, and an unknown surface value changes
// nothing and still gives Ok.
PLAT_GfxResult PLAT_GfxRestore(PLAT_GfxDevice* dev, PLAT_GfxSurface surface) {
  if (!dev) return PLAT_GfxResult::BadArgument;
  switch (surface) {
    case PLAT_GfxSurface::Front: dev->buffers[1 - dev->back].lost = false; break;
    case PLAT_GfxSurface::Back: dev->buffers[dev->back].lost = false; break;
    case PLAT_GfxSurface::ZBuffer: dev->depthLost = false; break;
  }
  return PLAT_GfxResult::Ok;
}

// Nothing in GL changes: only the flags are set, the Z flag only when a Z buffer exists, and
// textures are marked too.
void PLAT_GfxSimulateLoss(PLAT_GfxDevice* dev) {
  if (!dev) return;
  dev->buffers[0].lost = dev->buffers[1].lost = true;
  dev->depthLost = dev->depth != 0;
  PLATG_MarkTexturesLost(dev);
}

PLAT_GfxResult PLAT_GfxFlip(PLAT_GfxDevice* dev) {
  if (!dev) return PLAT_GfxResult::BadArgument;
  // With either buffer lost, back is not toggled and nothing is presented.
  if (dev->buffers[0].lost || dev->buffers[1].lost) return PLAT_GfxResult::SurfaceLost;
  // Toggled before Present, which copies out the buffer just left. The new back is then bound for
  // the next scene. inScene is not checked.
  dev->back = 1 - dev->back;
  if (dev->isNull) return PLAT_GfxResult::Ok;
  PLATG_MakeCurrent(dev);
  Present(dev);
  PLATG_BindBack(dev);
  return PLAT_GfxResult::Ok;
}

PLAT_GfxResult PLAT_GfxBeginScene(PLAT_GfxDevice* dev) {
  if (!dev) return PLAT_GfxResult::BadArgument;
  // Scenes do not nest: a second begin fails until EndScene.
  if (dev->inScene) return PLAT_GfxResult::Failed;
  dev->inScene = true;
  PLATG_BindBack(dev);
  // While a frame is unread, the scene's drawing runs with rasterising discarded. Present turns it
  // back on and skips copying that picture out.
  if (!dev->isNull && PLATW_FrameUnread()) {
    glEnable(GL_RASTERIZER_DISCARD);
    dev->unrasterised = true;
  }
  return PLAT_GfxResult::Ok;
}

PLAT_GfxResult PLAT_GfxEndScene(PLAT_GfxDevice* dev) {
  if (!dev) return PLAT_GfxResult::BadArgument;
  if (!dev->inScene) return PLAT_GfxResult::Failed;
  // Only the flag changes; nothing is flushed or presented here.
  dev->inScene = false;
  return PLAT_GfxResult::Ok;
}

bool PLAT_GfxInScene(const PLAT_GfxDevice* dev) { return dev && dev->inScene; }

PLAT_GfxResult PLAT_GfxClear(PLAT_GfxDevice* dev, uint32_t flags, const PLAT_GfxRect* rects,
                             int count, uint32_t argb, float z, uint32_t stencil) {
  // Checks run in this order: arguments, flags, a missing buffer, then lost surfaces. A count of 0
  // clears the whole viewport.
  if (!dev || count < 0 || (count > 0 && !rects)) return PLAT_GfxResult::BadArgument;
  if (flags & ~(PLAT_GFX_CLEAR_TARGET | PLAT_GFX_CLEAR_ZBUFFER | PLAT_GFX_CLEAR_STENCIL))
    return PLAT_GfxResult::BadArgument;
  if (((flags & PLAT_GFX_CLEAR_ZBUFFER) && !dev->depth) ||
      ((flags & PLAT_GFX_CLEAR_STENCIL) && !dev->stencilBits))
    return PLAT_GfxResult::BadArgument;  // no such buffer to clear
  // A lost target blocks every clear; a lost Z buffer blocks only clears of Z or stencil.
  if (dev->buffers[dev->back].lost || ((flags & ~PLAT_GFX_CLEAR_TARGET) && dev->depthLost))
    return PLAT_GfxResult::SurfaceLost;
  if (dev->isNull) return PLAT_GfxResult::Ok;
  PLATG_BindBack(dev);
  GLbitfield mask = 0;
  if (flags & PLAT_GFX_CLEAR_TARGET) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // ARGB words are taken apart byte by byte: 0xFF000000 gives red 0, green 0, blue 0 and alpha
    // 1.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & PLAT_GFX_CLEAR_ZBUFFER) {
    glDepthMask(GL_TRUE);
    // z is clamped into 0..1.
    glClearDepth(z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & PLAT_GFX_CLEAR_STENCIL) {
    glStencilMask(0xFF);
    // Only the low 8 bits of the stencil value are used.
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  glEnable(GL_SCISSOR_TEST);
  const PLAT_GfxViewport& vp = dev->viewport;
  PLAT_GfxRect whole{vp.x, vp.y, vp.x + vp.width, vp.y + vp.height};
  int n = count > 0 ? count : 1;
  for (int i = 0; i < n; ++i) {
    const PLAT_GfxRect& r = count > 0 ? rects[i] : whole;
    // Each rectangle is cut to the viewport, then to the target. An empty result is skipped.
    int x0 = r.x0 > whole.x0 ? r.x0 : whole.x0, y0 = r.y0 > whole.y0 ? r.y0 : whole.y0;
    int x1 = r.x1 < whole.x1 ? r.x1 : whole.x1, y1 = r.y1 < whole.y1 ? r.y1 : whole.y1;
    if (!ClipToTarget(dev, &x0, &y0, &x1, &y1)) continue;
    // Rectangles count rows from the top, and GL's scissor from the bottom. For a target 480 high,
    // rows 10..20 give a scissor at y 460, 10 high.
    glScissor(x0, dev->height - y1, x1 - x0, y1 - y0);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  // The colour, depth and stencil masks and the clear values were changed, so the game's states
  // must be applied again.
  dev->stateDirty = true;
  return PLAT_GfxResult::Ok;
}

// Fills the whole buffer, ignoring viewport and scissor, and can fill the front as well as the
// back.
PLAT_GfxResult PLAT_GfxFillBuffer(PLAT_GfxDevice* dev, PLAT_GfxSurface surface, uint32_t argb) {
  if (!dev || surface == PLAT_GfxSurface::ZBuffer) return PLAT_GfxResult::BadArgument;
  PLATG_MakeCurrent(dev);
  int index = surface == PLAT_GfxSurface::Back ? dev->back : 1 - dev->back;
  if (dev->buffers[index].lost) return PLAT_GfxResult::SurfaceLost;
  if (dev->isNull) return PLAT_GfxResult::Ok;
  glBindFramebuffer(GL_FRAMEBUFFER, dev->buffers[index].fbo);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
               (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The back buffer is bound again so that drawing continues into it.
  PLATG_BindBack(dev);
  dev->stateDirty = true;
  return PLAT_GfxResult::Ok;
}

PLAT_GfxResult PLAT_GfxSetViewport(PLAT_GfxDevice* dev, const PLAT_GfxViewport& vp) {
  // A NaN minZ or maxZ fails here, because every comparison with NaN is false. Nothing in GL
  // changes; the viewport is only stored.
  if (!dev || vp.width <= 0 || vp.height <= 0 || vp.x < 0 || vp.y < 0 ||
      vp.x + vp.width > dev->width || vp.y + vp.height > dev->height ||
      !(vp.minZ >= 0.0f && vp.minZ <= vp.maxZ && vp.maxZ <= 1.0f)) {
    PLAT_Trace("PLATGFX: PLAT_GfxSetViewport() - viewport outside the target\n");
    return PLAT_GfxResult::BadArgument;
  }
  dev->viewport = vp;
  return PLAT_GfxResult::Ok;
}

PLAT_GfxViewport PLAT_GfxGetViewport(const PLAT_GfxDevice* dev) {
  return dev ? dev->viewport : PLAT_GfxViewport{};
}

// Rows come out top row first, width words per row, so out must hold width*height words. Each row
// is read on its own, from GL's bottom-up order. On a little-endian machine, BGRA bytes form
// 0xAARRGGBB words.
bool PLAT_GfxReadPixels(PLAT_GfxDevice* dev, PLAT_GfxSurface surface, int x, int y, int width,
                        int height, uint32_t* out) {
  if (!dev || !out || surface == PLAT_GfxSurface::ZBuffer || width <= 0 || height <= 0 ||
      x < 0 || y < 0 || x + width > dev->width || y + height > dev->height)
    return false;
  if (dev->isNull) {
    PLATG_NullRead(out, nullptr, width, height);
    return true;
  }
  PLATG_MakeCurrent(dev);
  int index = surface == PLAT_GfxSurface::Back ? dev->back : 1 - dev->back;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, dev->buffers[index].fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int row = 0; row < height; ++row) {
    glReadPixels(x, dev->height - 1 - (y + row), width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                 out + static_cast<size_t>(row) * width);
  }
  // Binding the back buffer also resets the read binding changed above.
  PLATG_BindBack(dev);
  return true;
}

// Depth is read only from the back buffer's Z buffer, as floats, top row first in the same way as
// PLAT_GfxReadPixels.
bool PLAT_GfxReadDepth(PLAT_GfxDevice* dev, int x, int y, int width, int height, float* out) {
  if (!dev || !out || !dev->depth || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      x + width > dev->width || y + height > dev->height)
    return false;
  if (dev->isNull) {
    PLATG_NullRead(nullptr, out, width, height);
    return true;
  }
  PLATG_BindBack(dev);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int row = 0; row < height; ++row) {
    glReadPixels(x, dev->height - 1 - (y + row), width, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                 out + static_cast<size_t>(row) * width);
  }
  return true;
}

// The GL stack (Mesa, its dispatch library and SDL's loader of it) keeps allocations for the
// life of the process; leak checks of sanitized builds are about our code only.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // LeakSanitizer reads this list at startup; each line suppresses leaks whose stack passes
  // through a matching library.
  return "leak:libGLdispatch\nleak:libGLX\nleak:libEGL\nleak:libSDL2\nleak:libLLVM\nleak:_dri.so\n"
         "leak:libgallium\nleak:libglapi\n";
}

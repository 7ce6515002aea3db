#pragma once
// Shared state of the device layer's files.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/gfx/gfx.h"

struct PLAT_GfxTexture {
  PLAT_GfxDevice* dev;
  PLAT_GfxTexFormat format;
  int32_t width, height, levels;
  GLuint gl;               // 0 while evicted or lost
  bool lost;
  uint32_t dirtyLevels;    // levels whose GPU copy is behind the pixels below
  std::vector<std::vector<uint8_t>> pixels;  // one per level, in the texture's format
  std::array<uint32_t, 256> palette;
  PLAT_GfxTexture* next;   // the device's list of live textures
};

// One colour buffer of the flipping pair: a texture behind a framebuffer object.
struct PLATG_Buffer {
  GLuint fbo = 0;
  GLuint colour = 0;
  bool lost = false;
};

// Where every build of the drawing program takes its vertex arrays.
enum : GLuint {
  PLATG_ATTRIB_POS = 0, PLATG_ATTRIB_DIFFUSE = 1, PLATG_ATTRIB_SPECULAR = 2, PLATG_ATTRIB_UV = 3
};

// One build of the drawing program (program.cpp): the general one, which reads the switches
// from uniforms, or one for a combination of them. Locations of what a build folded away are -1.
struct PLATG_Program {
  GLuint program = 0;
  uint64_t key = 0;  // the switches it was built for (PLATG_ProgramKey)
  GLint uTarget = -1, uTex = -1, uUseTex = -1, uColorOp = -1, uColorArg1 = -1, uColorArg2 = -1,
        uAlphaOp = -1, uAlphaArg1 = -1, uAlphaArg2 = -1, uTFactor = -1, uAlphaTest = -1,
        uAlphaFunc = -1, uAlphaRef = -1, uFog = -1, uFogColor = -1, uSpecular = -1;
};

struct PLAT_GfxDevice {
  PLAT_Window* window;
  SDL_Window* sdl;
  SDL_GLContext context;
  int32_t width, height, bpp;
  bool fullScreen;       // took the desktop for the mode
  bool inScene;
  PLATG_Buffer buffers[2];
  int back;              // index of the back buffer in buffers
  GLuint depth = 0;      // depth-stencil renderbuffer, attached to both colour buffers;
                         // on the null device nonzero while it has a Z buffer
  bool depthLost;
  int depthBits, stencilBits;
  PLAT_GfxViewport viewport;
  uint32_t states[static_cast<int>(PLAT_GfxState::Count)];
  uint32_t stage[PLAT_GFX_MAX_STAGES][static_cast<int>(PLAT_GfxStageState::Count)];
  PLAT_GfxTexture* bound[PLAT_GFX_MAX_STAGES];
  PLAT_GfxTexture* textures;  // every live texture
  PLATG_Program prog;                // the general build
  std::deque<PLATG_Program> builds;  // the builds for fixed switches, made as they are drawn
  const PLATG_Program* current;      // in use; none after the states were pushed
  uint64_t currentKey;
  bool stateDirty;
  uint64_t stateStamp;  // PLAT_GfxStateStamp
  bool isNull;  // the null device: no context, no GL objects, nothing drawn
  bool unrasterised;  // the scene being drawn writes no pixel (PLATW_FrameUnread)
  // Frame pacing: the display's refresh period, whether the swap waits for it, when the last
  // picture went out (performance counter), and frames in a row the swap did not wait.
  double framePeriod;
  bool vsync;
  uint64_t lastPresent;
  int unpacedFrames;
};

// A device record of the description's size, the whole target its viewport; none when memory
// is short.
PLAT_GfxDevice* PLATG_NewDevice(PLAT_Window* window, const PLAT_GfxDeviceDesc& desc);
// The current context must be the device's before any GL call.
void PLATG_MakeCurrent(PLAT_GfxDevice* dev);
// Sets the draw target to the back buffer, with the window's pixel space for vertices.
void PLATG_BindBack(PLAT_GfxDevice* dev);
void PLATG_ApplyStates(PLAT_GfxDevice* dev);  // pushes the state table to GL before a draw
void PLATG_ResetStates(PLAT_GfxDevice* dev);  // the device's initial states
bool PLATG_CreateProgram(PLAT_GfxDevice* dev);
void PLATG_DestroyProgram(PLAT_GfxDevice* dev);
// The switches of the states and of whether stage 0 has a texture that the program's colour
// depends on, as one number; switches that make no difference under the others are left 0.
uint64_t PLATG_ProgramKey(const PLAT_GfxDevice* dev, bool useTexture);
// Puts the build for the states and texture in use, with its uniforms up to date, and returns it.
const PLATG_Program& PLATG_UseProgram(PLAT_GfxDevice* dev, bool useTexture);
// Uploads a texture whose pixels changed or whose GPU copy is gone; false when it cannot.
bool PLATG_UploadTexture(PLAT_GfxTexture* tex);
void PLATG_ReleaseAllTextures(PLAT_GfxDevice* dev);
void PLATG_MarkTexturesLost(PLAT_GfxDevice* dev);

// The null device, chosen with VANTORIA_GFX=null: every call checks its arguments and keeps its
// bookkeeping (states, viewport, scene, losses, textures' pixels) as the GL device does, and
// draws nothing. Read-backs give the start-up black and the far depth.
bool PLATG_NullRequested();
PLAT_GfxDevice* PLATG_CreateNullDevice(PLAT_Window* window, const PLAT_GfxDeviceDesc& desc,
                                       PLAT_GfxResult* why);
void PLATG_NullCreateZBuffer(PLAT_GfxDevice* dev, const PLAT_GfxPixelFormat& format);
void PLATG_DestroyNullDevice(PLAT_GfxDevice* dev);
void PLATG_NullRead(uint32_t* pixels, float* depth, int width, int height);

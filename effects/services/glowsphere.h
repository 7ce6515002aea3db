#pragma once
// Glow spheres (VNTT_INTERPOLATOR): a short-lived glowing ellipsoid, such as a bomber bug's
// burst or a scripted energy field, whose radii and colour move from start to end values over
// its duration. Drawn additively with as many facets as its size on screen needs.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct VNFX_ATTACHNODE;

// Interpolation flags.
constexpr uint32_t VNGLOW_F_RADII = 0x1;
constexpr uint32_t VNGLOW_F_COLOUR = 0x2;
// The attachment node's value: the pass the sphere draws in.
constexpr int32_t VNGLOW_NODE_VALUE = 0;
// The fewest segments around, and the most whatever a record asks.
constexpr int32_t VNGLOW_MIN_SEGMENTS = 4;
constexpr int32_t VNGLOW_SEGMENTS_CAP = 256;
// Latitudes of the band edges: from the lowest, open at both poles.
constexpr float VNGLOW_LOWEST_LATITUDE = -1.4908f;
constexpr float VNGLOW_LATITUDE_SPAN = 2.8902655f;

// Writes a new placement (non-zero) or leaves it (0); called every frame with the elapsed time.
using VNGLOW_PLACEFN = int32_t (*)(SGE_TASK* task, float elapsed, SPW_TRANSFORM* out,
                                   SGE_PARAM user);

// The creation record (p1 of the creation), copied into the task.
struct VNGLOWSPHERE_CREATE {
  float fHorzStart, fHorzEnd;
  float fVertStart, fVertEnd;
  SPW_COLOUR start;  // channels 0 to 255
  SPW_COLOUR end;
  float fDuration;   // seconds
  int32_t nTexture;
  float fTolerance;  // the largest deviation of the facets, in pixels
  int32_t nMaxSegments;
  const SPW_TRANSFORM* pPlacement;  // position and orientation, copied; null: the origin
  VNGLOW_PLACEFN pfnPlace;          // may be null
  SGE_PARAM user;
  uint32_t dwFlags;                 // VNGLOW_F_*
};

struct VNGLOWSPHERE {
  VNGLOWSPHERE_CREATE def;
  float fElapsed;
  VNFX_ATTACHNODE* pAttach;
  SGE_TIMER* pTimer;
  float fHorz, fVert;
  uint32_t dwColour;  // ARGB
  SPW_TRANSFORM place;
};

// Registers VNTT_INTERPOLATOR, with no name.
int32_t vnGLOW_Register();
SGE_RESULT vnGLOW_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2);

// Segments around a sphere of that larger radius whose facets deviate by at most the tolerance
// in pixels of the given size (world units): from VNGLOW_MIN_SEGMENTS to the maximum.
int32_t vnGLOW_Segments(float tolerance, float pixelSize, float radius, int32_t maxSegments);
// Message 16 on the sphere's own node: its facets through the node's view.
void vnGLOW_Draw(VNGLOWSPHERE* self, const VNFX_ATTACHNODE* node);
// A colour of channels 0 to 255 as ARGB, each channel held in a byte.
uint32_t vnGLOW_PackColour(const SPW_COLOUR& c);

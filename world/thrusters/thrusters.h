#pragma once
// Thruster flames of flying vehicles: beams under the hull and behind it, each a textured quad
// facing the camera stepped through the six cells of the flame texture, a glow over the engine
// while it flickers, and a light under each bottom thruster. One routine draws the flames of the
// fly-by's ship and of every sequence vehicle; a vehicle says where its nodes are and how its
// flames are shaped in a row of its own. Main thread only; drawn inside the mission's effect
// draw list.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct SPW_DOBJECT;
struct SPW_LIGHT;
struct VNFX_ATTACHNODE;

// Draw passes; a pass is drawn while its attachment node hangs on the draw list, and the node's
// value is its pass.
constexpr int32_t VNTHRUST_BOTTOM = 0;
constexpr int32_t VNTHRUST_BACK = 1;
constexpr int32_t VNTHRUST_GLOW = 2;  // the engines' glow alone, while the back flames are off
constexpr int32_t VNTHRUST_PASSES = 3;

constexpr int32_t VNTHRUST_MAX_BOTTOM = 8;
constexpr int32_t VNTHRUST_MAX_BACK = 3;

// Seconds of one flicker; the glow shows in the last quarter of it.
constexpr float VNTHRUST_FLICKER = 0.15f;

// A model node by name, or by index when the name is null.
struct VNTHRUST_NODE {
  const char* pszName;
  int32_t nIndex;
};

// A back flame runs from its start node to its end node; without an end node it runs along the
// start node's own y axis, which points out of the back of a model facing -y.
struct VNTHRUST_ENGINE {
  VNTHRUST_NODE start;
  VNTHRUST_NODE end;
};

// How the glow is laid: along the beam from the node, or as a column standing over the node
// (from fRise above it down fLength) across the view.
constexpr int32_t VNTHRUST_GLOW_ALONG = 0;
constexpr int32_t VNTHRUST_GLOW_COLUMN = 1;

struct VNTHRUST_GLOWSHAPE {
  int32_t nLayout;    // VNTHRUST_GLOW_*
  float fLength;
  float fHalfWidth;
  float fRise;        // columns only
  int32_t bJitter;    // both grow by (rand() mod 100) x 0.005 on each draw
  uint32_t dwColour;
};

// What one kind of vehicle gives its flames.
struct VNTHRUST_MODEL {
  VNTHRUST_NODE aBottom[VNTHRUST_MAX_BOTTOM] = {};
  int32_t nBottom = 0;
  VNTHRUST_ENGINE aBack[VNTHRUST_MAX_BACK] = {};
  int32_t nBack = 0;
  VNTHRUST_NODE aGlow[2] = {};  // the engines of the glow pass
  int32_t nGlow = 0;
  float fBottomDrop = 0.0f;     // how far below its node a bottom beam ends
  int32_t nBottomLength = 0;    // a bottom beam is (this - rand() mod 2) x the height scale long
  int32_t nBackLength = 0;      // each coordinate of a back beam's far end: (this + rand() mod 2)
  VNTHRUST_GLOWSHAPE glow = {};      // over a bottom or back beam while it flickers
  VNTHRUST_GLOWSHAPE glowPass = {};  // of the glow pass
  int32_t bLightsTestBlocking = 0;   // the bottom lights hide behind what blocks their view
  float* pLightPhase = nullptr;      // one pulse for every vehicle of the kind
};

// One vehicle's flames.
struct VNTHRUSTERS {
  VNFX_ATTACHNODE* apNode[VNTHRUST_PASSES];
  int32_t nTexture;      // the flame cells
  int32_t nGlowTexture;
  int32_t nFlickerFrame;  // 0 to 5: the cell
  int32_t nFlickerStep;   // draws since the cell last changed
  float afFlicker[VNTHRUST_PASSES];
  float fScale;           // length factor of the bottom beams
  SPW_LIGHT* apLight[VNTHRUST_MAX_BOTTOM];
  SPW_VECTOR vBeamStart;
  SPW_VECTOR vBeamEnd;
};

// Everything off, the scale 1.0, with the two textures.
void vnTHRUST_Init(VNTHRUSTERS* t, int32_t texture, int32_t glowTexture);
// Hangs the pass's node on the mission's effect draw list for the task (when it has none) and
// restarts the pass's flicker.
void vnTHRUST_On(VNTHRUSTERS* t, SGE_TASK* task, int32_t pass);
// Takes the pass's node off the list; the bottom pass frees its lights too.
void vnTHRUST_Off(VNTHRUSTERS* t, int32_t pass);
void vnTHRUST_FreeLights(VNTHRUSTERS* t);
// Every pass off and every light freed.
void vnTHRUST_Release(VNTHRUSTERS* t);
// Draws the pass that the node stands for; nothing without the object, for a node that is not
// one of this vehicle's, or for a pass that is off.
void vnTHRUST_Draw(VNTHRUSTERS* t, const VNTHRUST_MODEL& model, SPW_DOBJECT* object,
                   const VNFX_ATTACHNODE* node);
// The bottom beams shorten near the ground: with the node h above the terrain and h below the
// threshold the scale becomes (h - 1) / threshold; at the threshold or above it keeps its value.
// Off the terrain, or without the node, it is 1.0.
void vnTHRUST_UpdateScale(VNTHRUSTERS* t, SPW_DOBJECT* object, const VNTHRUST_NODE& node,
                          float threshold);
// The node's world matrix; false when the object lacks the node.
bool vnTHRUST_NodeMatrix(SPW_DOBJECT* object, const VNTHRUST_NODE& node, SPW_MATRIX* out);
// The node's world position; false when the object lacks the node.
bool vnTHRUST_NodePosition(SPW_DOBJECT* object, const VNTHRUST_NODE& node, SPW_VECTOR* out);

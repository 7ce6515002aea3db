#pragma once
// The capture net sphere: the capture gun's projectile. It chases its target bug close over the
// ground, closes around it as a glowing net that builds up strip by strip and follows the bug,
// and fades as its own strength (the sphere unit's health) drains away over time and under fire.
// The capture is reported to the firing trooper when the capture ship asks for it.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNMARKER;
struct VNFX_ATTACHNODE;
struct SPW_LIGHT;
struct SPW_SPRITE;
struct SPW_SPRITESET;
struct SPW_DOBJVERTEX;
struct SPW_DOBJFACE;

constexpr const char* VNCAPTURE_MODEL = "Export/Pows/Netsphere.pow";

// Messages the net answers beyond the projectile protocol.
constexpr int32_t SGM_CAPTURE_LIFTED = 587;   // p1 the position; the ship has it
constexpr int32_t SGM_CAPTURE_HOLD = 1062;    // the ship holds the net
constexpr int32_t SGM_CAPTURE_RELEASE = 1063;
constexpr int32_t SGM_CAPTURE_REPORT = 1064;  // the capture is reported to the firer
constexpr int32_t SGM_CAPTURE_MARK = 1065;    // hides the net's marker
// To the firer's controller with the report: p1 the voice event bits.
constexpr int32_t SGM_CAPTURE_VOICE_EVENT = 643;
constexpr uint32_t VNCAPTURE_VOICE_CAPTURED = 0x800000;
// The net asks its target whether something holds it already (non-zero: the net leaves).
constexpr int32_t SGM_CAPTURE_ASK_HELD = 588;
// The closing net hands itself to its bug (p1 the net's unit), which from then on names it as its
// capturer; a spent net hands over nothing, so the bug holds no net that is gone.
constexpr int32_t SGM_CAPTURE_HAND_OVER = 560;

// State bits.
constexpr uint32_t VNCAPTURE_S_CLOSED = 0x1;
constexpr uint32_t VNCAPTURE_S_HELD = 0x2;
constexpr uint32_t VNCAPTURE_S_REPORTED = 0x4;
constexpr uint32_t VNCAPTURE_S_LANDED = 0x8;
constexpr uint32_t VNCAPTURE_S_FLICKER = 0x10;

// The attribute value of the net's row whose hundredth is the strength lost a second.
constexpr int32_t VNCAPTURE_ATTR_DRAIN = 16;

// The sprite sets: launch glow, a second glow, burst and sparkle.
enum VNCAPTURE_SET : int32_t { VNCAPTURE_SET_GLOW, VNCAPTURE_SET_GLOW2, VNCAPTURE_SET_BURST,
                               VNCAPTURE_SET_SPARKLE, VNCAPTURE_SETS };
constexpr uint32_t VNCAPTURE_GLOW_SET_ID = 1638;
constexpr uint32_t VNCAPTURE_SPARK_SET_ID = 1639;

// The net model: its first node with faces; each face is one strip of the net.
struct VNCAPTURE_NETMODEL {
  int32_t nSlot;  // object type slot, -1 none
  const SPW_DOBJVERTEX* pVertices;
  const SPW_DOBJFACE* pStrips;
  int32_t nStrips;
  int32_t nPerStrip;
};

struct VNCAPTURE {
  VNUNIT* pUnit;
  uint32_t dwState;  // VNCAPTURE_S_*
  uint32_t dwTarget;
  uint32_t dwFirer;
  SPW_SPRITESET* apSets[VNCAPTURE_SETS];
  SPW_SPRITE* pGlow;  // the launch glow, until the net closes
  VNCAPTURE_NETMODEL net;
  float fNetSize, fNetScale;
  int32_t nFirstStrip;  // the first strip drawn; counts down as the net builds up
  float fSparkleTimer;
  float fScrollU, fScrollV;
  VNMARKER* pMarker;
  VNFX_ATTACHNODE* pAttach;
  SPW_LIGHT* pLight;
  int32_t nSound;  // channel of the looping sound, -1 none
  float fDrain;    // strength lost a second
  int32_t bRemovalPosted;
};

// The size a net grows to around a unit of the type whose first object has that bounding radius
// (0: no object).
float vnCAPTURE_TargetSize(int32_t targetType, float boundingRadius);
// What a captured unit of the type is worth to its capturer.
int32_t vnCAPTURE_SpecimenValue(int32_t type);
// SGM_TASK_DRAW of a closed net: its strips through the node's view, faded by its strength.
void vnCAPTURE_Draw(VNCAPTURE* self, const VNFX_ATTACHNODE* node);

SGE_RESULT vnCAPTURE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCAPTURE_CLASSROW{VNTT_PROJECTILE_CAPTURE, vnCAPTURE_Handler,
                                                    sizeof(VNCAPTURE)};

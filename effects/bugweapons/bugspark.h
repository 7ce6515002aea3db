#pragma once
// The consort's sparks: chain lightning. Each shot (571) at a target binds it; the next draw of
// the effect list builds a bolt from the holder's node "w" to the target that jumps on, in hops
// of 3 units, to the nearest living units nearby (at most three branches, three levels deep,
// never the same unit twice), draws it and remembers the units it reached. Those burn every
// frame until the weapon is stopped (7188) or the next bolt reaches others. Started (7187) it
// crackles.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNFX_ATTACHNODE;
struct VNUNIT;

constexpr int32_t SGM_BUGSPARK_START = 7187;
constexpr int32_t SGM_BUGSPARK_STOP = 7188;
// The crackle: one of two effects.
constexpr int32_t VNBUGSPARK_SOUND = 649;
constexpr int32_t VNBUGSPARK_SOUNDS = 2;
constexpr char VNBUGSPARK_TEXTURE[] = "sprites/effects/Cons_lightning.ppm";
constexpr char VNBUGSPARK_DEST_TEXTURE[] = "sprites/effects/Cons_lightningDest.ppm";
constexpr char VNBUGSPARK_MUZZLE[] = "w";

// The bolt: each hop spends this much of the weapon's range; arcs deeper than the last level
// are not drawn.
constexpr float VNBUGSPARK_HOP = 3.0f;
constexpr int32_t VNBUGSPARK_LAST_LEVEL = 2;
constexpr int32_t VNBUGSPARK_BRANCHES = 3;
constexpr int32_t VNBUGSPARK_HITS = 4;
constexpr float VNBUGSPARK_HALF_WIDTH = 0.375f;  // at full width

struct VNBUGSPARK {
  VNUNIT* pUnit;
  VNFX_ATTACHNODE* pAttach;  // held from a shot to the draw that builds its bolt
  int32_t nTexture;
  int32_t nDestTexture;
  SPW_VECTOR vMuzzle;
  uint32_t dwTarget;  // unit ids, 0 none
  uint32_t adwBranch[VNBUGSPARK_BRANCHES];
  uint32_t adwHit[VNBUGSPARK_HITS];
  int32_t nChannel;  // the crackle's sound channel, -1 none
};

// One drawn stretch of a bolt.
struct VNBUGSPARK_SEGMENT {
  SPW_VECTOR vFrom;
  SPW_VECTOR vTo;
  float fWidth;      // (6 - level) / 6
  float fTexLength;  // the texture's u at the far end
  int32_t nLevel;
};
constexpr int32_t VNBUGSPARK_MAX_SEGMENTS = 96;
struct VNBUGSPARK_BOLT {
  VNBUGSPARK_SEGMENT aSegments[VNBUGSPARK_MAX_SEGMENTS];
  int32_t nSegments;
};

// Builds the bolt at the bound target: branches and hit list start over, the segments go to
// *out (those past its room are dropped). 0 when no target is bound or it is gone.
int32_t vnBUGSPARK_BuildBolt(VNBUGSPARK* self, VNBUGSPARK_BOLT* out);
// Draws the segments as camera-facing additive quads through the node's view.
void vnBUGSPARK_DrawBolt(const VNBUGSPARK* self, const VNBUGSPARK_BOLT* bolt,
                         const VNFX_ATTACHNODE* node);

SGE_RESULT vnBUGSPARK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGSPARK_CLASSROW{VNTT_WEAPON_BUGSPARK, vnBUGSPARK_Handler,
                                                     sizeof(VNBUGSPARK), "BugSpark"};

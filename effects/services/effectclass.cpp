// The effect class table.
#include "effects/services/effectclass.h"

#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "platform/trace.h"
#include "world/mission/effecttexture.h"

namespace {

// Keys of the sets.
enum SETKEY : uint32_t {
  // Each key is the set id handed to SPW_CreateSpriteSet and later to SPW_DestroySpritesOfSetId.
  // Several classes share one key; 0x666 alone serves more than a dozen rows.
  kSet666 = 0x666, kSet667 = 0x667, kSet668 = 0x668, kSet669 = 0x669, kSet670 = 0x670, kSet800 = 0x800
};

// One row of kClasses. Create passes the four UV pairs and the frame count straight to
// SPW_CreateSpriteSet, and keeps the frame count in the table for vnEFFECT_GetClassValue.
struct CLASSDEF {
  const char* pszTexture;
  uint32_t dwSet;
  SPW_UV start, end, step, size;
  float fFrames;
};

// UV fractions used by the rows. For example, 9 * k64 is 9/64 = 0.140625, the step and size of the
// BUGblood1 rows.
constexpr float k64 = 1.0f / 64.0f;
constexpr float k256 = 1.0f / 256.0f;
// 31/128 = 0.2421875, a cell size a little under the 0.25 step that the mushstart and later
// airexplode rows use with it.
constexpr float k31_128 = 31.0f / 128.0f;

// The texture's folder and extension are part of each name.
constexpr CLASSDEF kClasses[VNEFFECT_CLASSES] = {
    {"sprites/effects/BUGblood1.ppm", kSet666, {k64, k64}, {1, 1}, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {"sprites/effects/BUGblood1.ppm", kSet666, {k64, 19 * k64}, {1, 1}, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {"sprites/effects/BUGblood1.ppm", kSet666, {k64, 37 * k64}, {1, 1}, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {"sprites/effects/bloodGroundSplatB.ppm", kSet666, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/bloodGroundSplat.ppm", kSet666, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/bloodGroundSplatO.ppm", kSet666, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/AlphaSmoke2.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/fx_01.ppm", kSet669, {0.5f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 16},
    {"sprites/effects/smoke2.ppm", kSet668, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15},
    {"sprites/effects/smoke.ppm", kSet666, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1},
    {"sprites/effects/smoky.ppm", kSet669, {0, 0}, {1, 1}, {0.25f, 0.1875f}, {0.25f, 0.1875f}, 16},
    {"sprites/effects/smoke.ppm", kSet666, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 16},
    {"sprites/effects/smoke.ppm", kSet666, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/Dust.ppm", kSet666, {0, 0}, {1, 1}, {1, 1}, {1, 1}, 1},
    {"sprites/effects/Dust.ppm", kSet666, {0, 0}, {1, 1}, {1, 1}, {1, 1}, 16},
    {"sprites/effects/TankerFlame.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/spotfire_nofade.ppm", kSet670, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15},
    {"sprites/effects/plasmathrower.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 32.0f / 129.0f}, {0.25f, 32.0f / 129.0f}, 16},
    {"sprites/effects/fx_01.ppm", kSet666, {0.5f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 2},
    {"sprites/effects/fx_01.ppm", kSet668, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 2},
    {"sprites/effects/fx_01.ppm", kSet668, {0, 0.5f}, {0.5f, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 2},
    {"sprites/effects/TeleGlow.ppm", kSet670, {0, 0}, {1, 1}, {1, 1}, {1, 1}, 15},
    {"sprites/effects/laserhits02.ppm", kSet667, {0, 0.5625f}, {0.8671875f, 1}, {37 * k256, 37 * k256}, {37 * k256, 37 * k256}, 16},
    {"sprites/effects/laserhits02.ppm", kSet668, {0, 0}, {0.9375f, 1}, {0.1875f, 0.1875f}, {0.1875f, 0.1875f}, 15},
    {"sprites/effects/laserhits02.ppm", kSet667, {0, 0.5625f}, {0.8671875f, 1}, {37 * k256, 37 * k256}, {37 * k256, 37 * k256}, 5},
    {"sprites/effects/Cons_lightningDest.ppm", kSet666, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/globule_impact.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 7},
    {"sprites/effects/mistmiss.ppm", kSet668, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, 4},
    {"sprites/effects/lemon64.ppm", kSet669, {0.5f, 0.25f}, {0.75f, 0.5f}, {0, 0}, {0.25f, 0.25f}, 1},
    {"sprites/effects/plasma_trail.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15},
    {"sprites/effects/bugplasma.ppm", kSet800, {0, 0}, {1, 1}, {1.0f / 3.0f, 0.2f}, {1.0f / 3.0f, 0.2f}, 16},
    {"sprites/effects/plasmaair.ppm", kSet800, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/globule.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/mushstart.ppm", kSet669, {k256, k256}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/AirExplode.ppm", kSet666, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 16},
    {"sprites/effects/airexplode2.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15},
    {"sprites/effects/airexplode3.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/airexplode4.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/airexplode5.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/airexplode6.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/airexplode7.ppm", kSet667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
    {"sprites/effects/Rain.ppm", kSet666, {0, 0}, {1, 1}, {1, 1}, {1, 1}, 1},
    {"sprites/effects/LENSGlow.ppm", kSet666, {0, 0}, {1, 1}, {1, 1}, {1, 1}, 1},
};

// The live table. It goes with its task: an effect that asks after the mission gets nothing
// rather than a set that was freed.
VNEFFECT_TABLE* g_table = nullptr;

// Builds every class in index order, then publishes the table. The row index is the class index
// that vnEFFECT_GetClass takes: row 34 is AirExplode.ppm with 16 frames.
void Create(VNEFFECT_TABLE* self) {
  PLAT_Trace("[SPRITEDEFS] Creating all sprite references.\n");
  for (int32_t i = 0; i < VNEFFECT_CLASSES; ++i) {
    const CLASSDEF& c = kClasses[i];
    self->afFrames[i] = c.fFrames;
    // The texture id is looked up by the row's full path. If this call yields null, the slot stays
    // null: Destroy skips it and vnEFFECT_GetClass hands the null on.
    self->apClasses[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(c.pszTexture), c.dwSet,
                                             &c.start, &c.end, &c.step, &c.size, c.fFrames);
  }
  // Set only after the loop, so vnEFFECT_GetClass finds no table until all 43 slots are filled.
  g_table = self;
}

// Every sprite of a class's set id goes, whoever drew it; the sets go by pointer, since others
// (the air explosions, the mines) make sets under the same ids and free their own.
void Destroy(VNEFFECT_TABLE* self) {
  // Runs over all 43 slots and nulls each one, whether or not it held a set, so the table holds no
  // dangling pointers afterwards.
  for (int32_t i = 0; i < VNEFFECT_CLASSES; ++i) {
    if (self->apClasses[i]) {
      // Because keys are shared, the same id is passed once for every live class that uses it.
      SPW_DestroySpritesOfSetId(kClasses[i].dwSet);
      SPW_FreeSpriteSet(self->apClasses[i]);
    }
    self->apClasses[i] = nullptr;
  }
  // Clears the global only if it points at this table, so destroying some other table leaves a
  // live one reachable.
  if (g_table == self) g_table = nullptr;
  PLAT_Trace("[SPRITEDEFS] All sprite references deleted\n");
}

// Needs both a live table and an index from 0 to 42. For example, 43 or -1 fails even while the
// table lives.
bool Valid(int32_t index) { return g_table && index >= 0 && index < VNEFFECT_CLASSES; }

}  // namespace

// Only creation and destruction do work here. Every message, including those two, then goes on to
// SGE_DefaultTaskHandler.
SGE_RESULT vnSPRITEDEFS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // With no task data nothing is made or freed; the default handler still runs.
  if (VNEFFECT_TABLE* self = SGE_TaskData<VNEFFECT_TABLE>(task)) {
    if (msg == SGM_TASK_CREATE) Create(self);
    if (msg == SGM_TASK_DESTROY) Destroy(self);
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// SGE_TTF_ALLOC_DATA with the table's size gives the task the VNEFFECT_TABLE that the handler
// reads back through SGE_TaskData.
int32_t vnSPRITEDEFS_Register() {
  // The table shares the windmill's registration name; a lookup by name meets the windmill
  // first (types are scanned in id order), so the table is only ever made by its type id.
  return SGE_RegisterTaskType(VNTT_SPRITEDEFS, vnSPRITEDEFS_Handler, SGE_TTF_ALLOC_DATA,
                              static_cast<int32_t>(sizeof(VNEFFECT_TABLE)), "Windmill");
}

// For example, index 34 gives the AirExplode.ppm set, and index 50 gives null.
SPW_SPRITESET* vnEFFECT_GetClass(int32_t index) { return Valid(index) ? g_table->apClasses[index] : nullptr; }

// For example, index 9 gives 1.0 and index 34 gives 16.0. Outside the range, or with no table, it
// gives 0.0.
float vnEFFECT_GetClassValue(int32_t index) { return Valid(index) ? g_table->afFrames[index] : 0.0f; }

// The explosion effect: explosion sprites of its two sets on its sequence's named messages, with
// their sounds, or on a mission script's direct requests, silent.
#include <cstdio>
#include <iterator>

#include "effects/setpieces/scriptfx.h"
#include "effects/setpieces/scriptfx_internal.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/ssbind.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/unitman/unitman.h"

namespace {

constexpr float k31_128 = 31.0f / 128.0f;
enum { kSetA, kSetB };
// These are indexed by kSetA and kSetB, the values that the kNamed rows and the direct messages
// pass as the set; both are built in Create and freed when the task is destroyed.
constexpr VNSCRIPTFX_SETDEF kSets[VNEXPLOSIONFX_SETS] = {
    {"sprites/effects/airexplode.ppm", 0x667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15},
    {"sprites/effects/mushstart.ppm", 0x667, {0, 0}, {1, 1}, {0.25f, 0.25f}, {k31_128, k31_128}, 16},
};

// The named messages, by sub-message number.
enum { kExplosion1, kExplosion2, kExplosion3_0, kExplosion3_1 };
constexpr VNSS_MSGNAME kNames[] = {{"Explosion1", kExplosion1},
                                   {"Explosion2", kExplosion2},
                                   {"Explosion3_0", kExplosion3_0},
                                   {"Explosion3_1", kExplosion3_1}};
constexpr int32_t kNameCount = static_cast<int32_t>(std::size(kNames));

struct NAMED {
  int32_t nSet;
  bool bOffset;
  int32_t nSound;
};
// Rows are indexed by sub-message number, so their order must follow the kExplosion enum.
// Explosion1 is set A at the component and Explosion2 is set A with an offset; Explosion3_0 and
// Explosion3_1 do the same for set B. Each row has its own sound.
constexpr NAMED kNamed[] = {{kSetA, false, 789}, {kSetA, true, 790}, {kSetB, false, 791},
                            {kSetB, true, 792}};

void Create(VNEXPLOSIONFX* self, SGE_PARAM p1, SGE_PARAM p2) {
  *self = VNEXPLOSIONFX{};
  vnSCRIPTFX_Bind(p1, p2, &self->pDef, &self->pComponent, kNames, kNameCount);
  vnSCRIPTFX_MakeSets(kSets, VNEXPLOSIONFX_SETS, self->apSets);
}

void Show(VNEXPLOSIONFX* self, int32_t set, const SPW_VECTOR& at, float size, float value) {
  vnSCRIPTFX_Sprite(self->apSets[set], at, size, value, nullptr, VNSCRIPTFX_FLAGS);
}

// "size value" or "size value dx dy dz"; an argument short of its count shows nothing.
void Named(VNEXPLOSIONFX* self, SGE_PARAM sender, const VNSS_COMMAND* command) {
  const int32_t id = vnSCRIPTFX_MessageId(command, kNames, kNameCount);
  SPW_VECTOR c{};
  // An unknown message, or a component whose position cannot be found, shows nothing; c is that
  // component's position and the base for any offset.
  if (id < 0 || id >= kNameCount || !vnSCRIPTFX_Where(self->pComponent, sender, &c)) return;
  const NAMED& n = kNamed[id];
  const char* text = vnSCRIPTFX_Argument(command);
  float size = 0.0f, value = 0.0f;
  SPW_VECTOR offset{};
  // sscanf counts the values it reads. With "3 0.5", Explosion1 gets size 3 and value 0.5, but
  // Explosion2 reads 2 of its 5 and is refused. With "3 0.5 0 0 10", the explosion lands 10 above
  // the component on z.
  const int32_t want = n.bOffset ? 5 : 2;
  if (!text || std::sscanf(text, "%f %f %f %f %f", &size, &value, &offset.x, &offset.y,
                           &offset.z) < want) {
    PLAT_Trace("EXPLOSIONFX: argument [%s] does not give %d values\n", text ? text : "", want);
    return;
  }
  const SPW_VECTOR at{c.x + offset.x, c.y + offset.y, c.z + offset.z};
  Show(self, n.nSet, at, size, value);
  const float pos[3] = {at.x, at.y, at.z};
  // Only named messages play a sound; the direct requests below stay silent.
  vnSOUND_PlayEffect(n.nSound, pos);
}

void Direct(VNEXPLOSIONFX* self, int32_t set, bool offset, SGE_PARAM p1) {
  // p1 carries the request record, which gives the position, offset, size and value.
  const auto* r = SGE_ParamPtr<const VNEXPLOSIONFX_REQUEST>(p1);
  if (!r) {
    PLAT_Trace("EXPLOSIONFX: request without its record\n");
    return;
  }
  const SPW_VECTOR at = offset ? SPW_VECTOR{r->vPos.x + r->vOffset.x, r->vPos.y + r->vOffset.y,
                                            r->vPos.z + r->vOffset.z}
                               : r->vPos;
  Show(self, set, at, r->fSize, r->fValue);
}

SGE_RESULT Answer(VNEXPLOSIONFX* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, p1, p2); return 0;
    case SGM_TASK_DESTROY: vnSCRIPTFX_FreeSets(self->apSets, VNEXPLOSIONFX_SETS); return 0;
    case SGM_SS_MESSAGE: Named(self, p1, SGE_ParamPtr<const VNSS_COMMAND>(p2)); return 0;
    // The destroy is posted rather than handled here, so it arrives as a later message once the
    // sequence is over.
    case SGM_SS_SEQUENCE_ENDED: SGE_Post(task, SGM_TASK_DESTROY, 0, 0); return 0;
    // The direct requests answer 1, and every other message answers 0.
    case SGM_EXPLOSIONFX_A: Direct(self, kSetA, false, p1); return 1;
    case SGM_EXPLOSIONFX_A_OFFSET: Direct(self, kSetA, true, p1); return 1;
    case SGM_EXPLOSIONFX_B: Direct(self, kSetB, false, p1); return 1;
    case SGM_EXPLOSIONFX_B_OFFSET: Direct(self, kSetB, true, p1); return 1;
    default: return 0;
  }
}

}  // namespace

int32_t vnEXPLOSIONFX_Register() {
  return vnUNIT_RegisterController<VNEXPLOSIONFX, Answer>(
      VNTT_EXPLOSIONEFFECT, SGE_TTF_ALLOC_DATA, "ExplosionEffect");
}

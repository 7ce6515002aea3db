// The psychic's powers: its energy, the concealment aura, freeing or seizing a mind, sensing
// hidden bugs, and the flares that show each.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/kernel/frametime.h"
#include "engine/sprite/sprite.h"
#include "missions/control/services/striketeam.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/psychic.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Sound effect ids played at the psychic's position by Sense, Aura and Mind in that order.
constexpr int32_t kSoundSense = 409;
constexpr int32_t kSoundAura = 410;
constexpr int32_t kSoundMind = 412;

// The flare sprite's half width and half height, both passed to SPW_CreateSprite together with
// kFlareFlags.
constexpr float kFlareHalfSize = 0.1f;
constexpr uint32_t kFlareFlags = 0x180888;
// A creature that a psychic can seize rather than free.
constexpr uint32_t kSeizable = VNUNIT_F_IMMUNE2;

// Energy lives in the unit's attribute table rather than in the psychic record, so every read and
// write goes through the attribute calls.
float Energy(const VNTERUNIT* s) { return vnUNIT_AttrFloat(s->unit, VN_ATTR_PSI_ENERGY); }
void SetEnergy(VNTERUNIT* s, float value) { vnUNIT_SetAttrFloat(s->unit, VN_ATTR_PSI_ENERGY, value); }

// What a mind or a hidden bug of the type costs to touch: attribute 16 of its row.
float Cost(int32_t type) {
  // A type with no loaded row costs nothing, so its mind can be touched with any energy above
  // zero, and Sense reports the full energy to it.
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(type);
  return row ? vnUNITATTR_Float(*row, VN_ATTR_PSI_ENERGY) : 0.0f;
}

// Squared distance, compared with squared reaches so no square root is taken; a unit 3 across and
// 4 up gives 25, inside a reach of 6 (36).
float Distance2(const VNUNIT* a, const VNUNIT* b) {
  const float dx = a->vPos.x - b->vPos.x, dy = a->vPos.y - b->vPos.y, dz = a->vPos.z - b->vPos.z;
  return dx * dx + dy * dy + dz * dz;
}

// The whole strength left; a creature's handler reads its amounts as float bits.
SGE_PARAM Amount(const VNUNIT* to, float strength) {
  // Truncates toward zero: 7.9 left sends 7, as the bits of 7.0f to a seizable creature and as the
  // integer 7 to any other; -0.5 becomes 0.
  const auto whole = static_cast<int32_t>(strength);
  if (to->dwFlags & kSeizable) return std::bit_cast<uint32_t>(static_cast<float>(whole));
  return whole;
}

// Mind answers 0 for these types before any range or energy check; the zombie span covers every
// type id from ACTIVE to FEM inclusive.
bool Untouchable(int32_t type) {
  return type == VN_UNIT_TYPE_BUG_CORTEX || type == VN_UNIT_TYPE_BUG_GRAVEN ||
         type == VN_UNIT_TYPE_BUG_TANKER ||
         (type >= VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE && type <= VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM);
}

// Shared with SenseOne through the for-each call's user parameter; energy is read once before the
// walk, so every sensed bug is measured against the same figure.
struct SENSE {
  VNPSYCHIC* self;
  float energy;
};

// Called by the unit manager for each unit during Sense and returns 1 for every unit.
int32_t SenseOne(VNUNIT* unit, SGE_PARAM user) {
  auto* sense = reinterpret_cast<SENSE*>(user);
  VNPSYCHIC* self = sense->self;
  const VNUNIT* me = self->foot.soldier.unit;
  // Only enemy chameleon bugs and bug holes go on; units of the psychic's own player and every
  // other type are passed over.
  if (unit->dwPlayer == me->dwPlayer ||
      (unit->nType != VN_UNIT_TYPE_BUG_CHAMELEON && unit->nType != VN_UNIT_TYPE_PE_BUGHOLE))
    return 1;
  constexpr float kReach2 = VNPSYCHIC_SENSE_RANGE * VNPSYCHIC_SENSE_RANGE;
  // A bug in range with a controller is sent the psychic's energy less the bug type's cost, with
  // the psychic's player; 50 energy against a cost of 20 sends 30.
  if (Distance2(unit, me) < kReach2 && unit->pController)
    SGE_Send(unit->pController, SGM_PSYCHIC_SENSED, Amount(unit, sense->energy - Cost(unit->nType)),
             me->dwPlayer);
  // Sense clears flareShown before the walk, so the psychic's flare is made at most once per pass.
  if (!self->flareShown) {
    vnPSYCHIC_Flare(self, me);
    self->flareShown = 1;
  }
  return 1;
}

}  // namespace

// Per-frame energy update: each active power, the dome mode and the aura state, drains separately,
// so with both on the frame's loss is doubled.
void vnTERUNIT_PsychicEnergy(VNPSYCHIC* self) {
  VNTERUNIT* s = &self->foot.soldier;
  const float dt = SGE_GetFrameTime();
  const float most = vnTERUNIT_BaseValue(s, VNTERUNIT_BASE_PSI_ENERGY);
  // Full energy 100, a frame of 0.05 and a drain rate of 0.2 take 1 per active power per frame.
  const float drain = dt * most * VNPSYCHIC_DRAIN;
  // A power that runs out this frame still kept the energy from coming back in it.
  const bool powered = (s->modeFlags & VNTERUNIT_MF_DOME) || (s->stateFlags & VNTERUNIT_SF_AURA);
  if (s->modeFlags & VNTERUNIT_MF_DOME) {
    SetEnergy(s, Energy(s) - drain);
    if (Energy(s) < 0.0f) {
      // The dome's end is left to the psychic's own handler through a message, while the aura flag
      // is cleared right here.
      vnTERUNIT_SendSelf(s, SGM_UNIT_SHIELD_EXPIRED, 0, 0);
      SetEnergy(s, 0.0f);
    }
  }
  if (s->stateFlags & VNTERUNIT_SF_AURA) {
    SetEnergy(s, Energy(s) - drain);
    if (Energy(s) < 0.0f) {
      s->stateFlags &= ~VNTERUNIT_SF_AURA;
      SetEnergy(s, 0.0f);
    }
  }
  // With the dome up and the aura off nothing comes back either.
  if (!powered && Energy(s) < most) SetEnergy(s, std::min(Energy(s) + dt * most * VNPSYCHIC_REGAIN, most));
}

// Tells each allied, sighted unit within the aura range to add this psychic's id for
// VNPSYCHIC_AURA_SECONDS; Aura calls it every time the aura is set on.
void vnTERUNIT_VeilAura(VNPSYCHIC* self) {
  VNUNIT* me = self->foot.soldier.unit;
  const VNPLAYER* player =
      SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_ID, me->dwPlayer, 0);
  // Needs both the player record, for its ally mask, and a sighted list; without either nothing is
  // sent.
  if (!player || !me->ppSighted) return;
  constexpr float kReach2 = VNPSYCHIC_AURA_RANGE * VNPSYCHIC_AURA_RANGE;
  for (int32_t i = 0; i < me->nSighted; ++i) {
    VNUNIT* other = me->ppSighted[i];
    // Null entries, units without a controller and units whose player bits miss the ally mask are
    // skipped.
    if (!other || !other->pController || !(other->dwPlayer & player->dwAllyMask)) continue;
    if (Distance2(other, me) < kReach2)
      SGE_Send(other->pController, SGM_TERUNIT_ADD_ATTACKER_ID, VNPSYCHIC_AURA_SECONDS,
               static_cast<SGE_PARAM>(me->dwId));
  }
}

SGE_RESULT vnPSYCHIC_Mind(VNPSYCHIC* self, SGE_PARAM targetId) {
  VNTERUNIT* s = &self->foot.soldier;
  // A dying psychic, or one whose own lower state is possessed, cannot use the power.
  if (vnTERUNIT_IsDying(s) || s->lowerState == VN_TERUNIT_LOWER_POSSESSED) return -1;
  VNUNIT* target = vnUNITMAN_GetUnit(static_cast<uint32_t>(targetId));
  if (!target || !target->pController) return -1;
  if (Untouchable(target->nType)) return 0;
  constexpr float kReach2 = VNPSYCHIC_MIND_RANGE * VNPSYCHIC_MIND_RANGE;
  if (Distance2(target, s->unit) > kReach2) return -1;
  const float cost = Cost(target->nType);
  const float left = Energy(s) - cost;
  // Energy must stay strictly above zero after paying: 20 against a cost of 20 fails, and the
  // negated test also rejects a NaN.
  if (!(left > 0.0f)) return -1;
  // Seizable creatures get a seize message, pay the cost here and earn kill credit; any other
  // target is asked to be possessed by the psychic's id, and a 0 reply stops before any flare or
  // sound.
  if (target->dwFlags & kSeizable) {
    SGE_Send(target->pController, SGM_PSYCHIC_SEIZE, Amount(target, left), s->unit->dwPlayer);
    SetEnergy(s, Energy(s) - cost);
    vnMISSCONT_SendCreditKill(s->unit, VNPSYCHIC_SEIZE_POINTS);
  } else if (SGE_Send(target->pController, SGM_INFANTRY_POSSESS, -1,
                      static_cast<SGE_PARAM>(s->unit->dwId)) == 0) {
    return -1;
  }
  // Flares mark both the psychic and the target, then the sound plays at the psychic's position.
  vnPSYCHIC_Flare(self, s->unit);
  vnPSYCHIC_Flare(self, target);
  vnSOUND_PlayEffect(kSoundMind, &s->unit->vPos.x);
  return -1;
}

void vnPSYCHIC_Sense(VNPSYCHIC* self) {
  VNTERUNIT* s = &self->foot.soldier;
  self->flareShown = 0;
  SENSE sense{self, Energy(s)};
  // sense lives on this stack frame, so the pointer handed to the walk is only valid while this
  // call runs.
  SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&SenseOne),
           reinterpret_cast<SGE_PARAM>(&sense));
  vnSOUND_PlayEffect(kSoundSense, &s->unit->vPos.x);
}

// With toggle non-zero the current state flips and on is ignored; otherwise on decides, so aura on
// with toggle 1 turns it off.
void vnPSYCHIC_Aura(VNPSYCHIC* self, SGE_PARAM on, SGE_PARAM toggle) {
  VNTERUNIT* s = &self->foot.soldier;
  const bool was = (s->stateFlags & VNTERUNIT_SF_AURA) != 0;
  const bool now = toggle ? !was : on != 0;
  if (now)
    s->stateFlags |= VNTERUNIT_SF_AURA;
  else
    s->stateFlags &= ~VNTERUNIT_SF_AURA;
  // Switching off only clears the flag; setting it on refreshes the allies through VeilAura each
  // time, with the flare and sound only on an off-to-on change.
  if (!now) return;
  if (!was) {
    vnPSYCHIC_Flare(self, s->unit);
    vnSOUND_PlayEffect(kSoundAura, &s->unit->vPos.x);
  }
  vnTERUNIT_VeilAura(self);
}

// The flare sits at the unit's position lifted by VNPSYCHIC_FLARE.fHeight; nothing is made without
// a scene, a flare sprite set or a unit.
void vnPSYCHIC_Flare(VNPSYCHIC* self, const VNUNIT* over) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !self->flares || !over) return;
  SPW_SPRITEPLACE place{};
  place.x = over->vPos.x;
  place.y = over->vPos.y;
  place.z = over->vPos.z + VNPSYCHIC_FLARE.fHeight;
  place.fScale = 1.0f;
  SPW_SPRITE* flare = SPW_CreateSprite(scene, self->flares, &place, kFlareHalfSize, kFlareHalfSize,
                                       1.0f, nullptr, kFlareFlags);
  // The unit may go before its flare: the follow routine finds it by id each frame.
  if (flare)
    SPW_SetSpriteUserData(flare, vnTERUNIT_FlareFollow,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(over->dwId)));
}

// Moves the flare to its unit while the id still resolves, otherwise leaves it where it was; both
// spare slots gain the frame time either way, and 1 is returned each call.
int32_t vnTERUNIT_FlareFollow(SPW_SPRITE* sprite, void* user) {
  const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
  if (const VNUNIT* unit = vnUNITMAN_GetUnit(id)) {
    sprite->place.x = unit->vPos.x;
    sprite->place.y = unit->vPos.y;
    sprite->place.z = unit->vPos.z + VNPSYCHIC_FLARE.fHeight;
  }
  const float dt = SGE_GetFrameTime();
  sprite->place.fSpare[0] += dt;
  sprite->place.fSpare[1] += dt;
  return 1;
}

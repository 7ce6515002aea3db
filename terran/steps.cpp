// Footsteps and the jump's flight sounds.
#include "engine/kernel/frametime.h"
#include "shell/sound/sound.h"
#include "terran/terunit.h"
#include "terran/unitfx.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

// Seconds between steps.
struct STEP_INTERVALS {
  float walk, run, suitRun;
};
// A running tier-0 suit steps every 0.75 s, any other runner every 0.5 s, a stealth walker every 1
// s.
constexpr STEP_INTERVALS kInterval{.walk = 1.0f, .run = 0.5f, .suitRun = 0.75f};
constexpr int32_t kLaunchSound = 398;
constexpr int32_t kLandSound = 397;
constexpr int32_t kDustKind = 2;  // the ground whose steps raise a puff

// The first sound of each soldier group's bank.
struct STEP_BANKS {
  int32_t suit0, suit1, suit2, foot;
};
constexpr STEP_BANKS kBank{.suit0 = 439, .suit1 = 453, .suit2 = 463, .foot = 415};

bool Walking(int32_t lowerState) {
  return lowerState == VN_TERUNIT_LOWER_STEALTHWALK ||
         lowerState == VN_TERUNIT_LOWER_STEALTHWALKBACKWARDS;
}

// With no mover the structure kind of a null region is asked for.
int32_t Surface(const VNTERUNIT* r) {
  const VNMOVER_RECORD* move = r->unit->pMove;
  return vnCOMBAT_StructureKind(move ? move->pRegion : nullptr);
}

}  // namespace

int32_t vnTERUNIT_StepSound(int32_t type, int32_t lowerState, int32_t surface, int32_t side) {
  // Kinds 2-7 have sounds of their own; every other kind sounds as kind 0.
  const int32_t g = surface >= 2 && surface <= 7 ? surface - 1 : 0;
  // The walk offset 2 picks the walking pair in a group of four, used only by tier-2 suits and
  // unsuited feet.
  const int32_t walk = Walking(lowerState) ? 2 : 0;
  if (vnTERUNIT_IsTier0Suit(type)) return kBank.suit0 + 2 * g + side;
  if (vnTERUNIT_IsTier1Suit(type)) {
    // Tier-1 suits have distinct sounds only for kinds 4–7: kind 5, side 0 gives 453 + 4 = 457.
    if (surface < 4 || surface > 7) return kBank.suit1 + side;
    return kBank.suit1 + 2 * (surface - 3) + side;
  }
  if (vnTERUNIT_IsTier2SuitOnly(type)) return kBank.suit2 + 4 * g + walk + side;
  // Unsuited feet share kind 5's sounds on kind 6, and use kind 6's on kind 7.
  const int32_t g2 = surface == 6 ? 4 : surface == 7 ? 5 : g;
  // Kind 7, walking, side 1: g2 5 gives 415 + 20 + 2 + 1 = 438.
  return kBank.foot + 4 * g2 + walk + side;
}

void vnTERUNIT_PlaySteps(VNTERUNIT* r, int32_t /*mode*/) {
  if (!r || !r->unit) return;
  const float* at = &r->unit->vPos.x;
  // The timer also grows in the jump states, which return before the reset below, so the first
  // step after a jump may come at once.
  r->stepTimer += SGE_GetFrameTime();
  float interval;
  switch (r->lowerState) {
    case VN_TERUNIT_LOWER_STEALTHWALK:
    case VN_TERUNIT_LOWER_STEALTHWALKBACKWARDS:
      interval = kInterval.walk;
      break;
    case VN_TERUNIT_LOWER_RUNNING:
      interval = vnTERUNIT_IsTier0Suit(r->unit->nType) ? kInterval.suitRun : kInterval.run;
      break;
    case VN_TERUNIT_LOWER_BOUNCELAUNCH:
      vnSOUND_PlayEffect(kLaunchSound, at);
      return;
    case VN_TERUNIT_LOWER_BOUNCELAND:
      vnSOUND_PlayEffect(kLandSound, at);
      return;
    case VN_TERUNIT_LOWER_BOUNCETRAVEL:
      // -1 means no flight sound is playing; otherwise the channel follows the soldier.
      if (r->flightSound != -1) vnSOUND_SetChannelPosition(r->flightSound, at);
      return;
    default:
      return;
  }
  // Strictly greater: with 0.3 s frames and a 0.5 s interval, a step falls at 0.6 s.
  if (r->stepTimer <= interval) return;
  r->stepTimer = 0.0f;
  const int32_t side = r->stepSide;
  // The side flips between 0 and 1, so successive steps alternate between the two sounds of a
  // pair.
  r->stepSide ^= 1;
  const int32_t surface = Surface(r);
  if (surface == kDustKind) vnFX_StatePuff(r);
  vnSOUND_PlayEffect(vnTERUNIT_StepSound(r->unit->nType, r->lowerState, surface, side), at);
}

/*
 * Steps that keep a single bug's timers and damage bookkeeping, each reading and writing only that
 * bug's VNBUG_AI fields and flag words. The death check returns whether it just started the dying
 * mode. The per-frame alert step relies on the bump bits being set afresh each frame, because it
 * clears them after counting.
 */
#include "creatures/bugtimers.h"

#include <algorithm>

#include "creatures/bugai.h"
#include "world/unitman/unitman.h"

namespace {

// Seconds of quiet after which a bug consults a friend: with an unhandled noise held, and without.
constexpr float kConsultWithNoise = 4.0f;
constexpr float kConsultQuiet = 30.0f;

}  // namespace

int32_t vnBug_CheckDeath(VNBUG_AI* ai) {
  // Returns 0 while health is above 0, for a missing AI or unit, and for a bug already dying or
  // dead, so it returns 1 once per death.
  if (!ai || !ai->unit || vnUNIT_AttrFloat(ai->unit, VN_ATTR_HEALTH) > 0.0f) return 0;
  if (ai->mode == VNBUG_MODE_DYING || ai->mode == VNBUG_MODE_DEAD) return 0;
  ai->mode = VNBUG_MODE_DYING;
  ai->flags |= VNBUG_F_HELD;
  return 1;
}

void vnBug_ShiftDamage(VNBUG_AI* ai) {
  ai->lastTickDamage = ai->tickDamage;
  ai->tickDamage = 0.0f;
}

void vnBug_NoiseTick(VNBUG_AI* ai) {
  // In the first state, aggression falls by 1 per tick and never goes below 0.
  if (ai->baseAiState == VNBUG_AISTATE_FIRST) ai->aggression = std::max(ai->aggression - 1, 0);
  const bool unhandledNoise = ai->noiseKey != 0 && !ai->noiseHandled;
  const float quiet = unhandledNoise ? kConsultWithNoise : kConsultQuiet;
  // The consult flag is raised once lifeTime2 passes 4 s while a noise is held and unhandled, and
  // 30 s otherwise.
  if (ai->lifeTime2 > quiet) ai->flags |= VNBUG_F_CONSULT;
  if (!(ai->flags2 & VNBUG_F2_NO_SWEEP)) ai->flags |= VNBUG_F_SWEEP_PAIR;
}

void vnBug_SustainedAlert(VNBUG_AI* ai, float frameTime) {
  // The timer is capped at 6 s, so a single frame without bump bits resets it to 0.
  if (ai->flags2 & (VNBUG_F2_BUMPED_BY_NAME | VNBUG_F2_BUMPED_BY_RESISTANCE))
    ai->alertTime = std::min(ai->alertTime + frameTime, VNBUG_SUSTAINED_ALERT);
  else
    ai->alertTime = 0.0f;
  if (ai->alertTime >= VNBUG_SUSTAINED_ALERT)
    ai->flags2 |= VNBUG_F2_BUMPED_LONG;
  else
    ai->flags2 &= ~VNBUG_F2_BUMPED_LONG;
  ai->flags2 &= ~(VNBUG_F2_BUMPED_BY_NAME | VNBUG_F2_BUMPED_BY_RESISTANCE);
}

void vnBug_ClearAttackFlags(VNBUG_AI* ai) {
  // The hold is kept while the heading flag is set.
  if (!(ai->flags & VNBUG_F_HEADING)) ai->flags &= ~VNBUG_F_HELD;
  ai->flags2 &= ~VNBUG_F2_CALLING;
}

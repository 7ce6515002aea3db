// The bug AI's life cycle: set-up on create, the per-frame step, the 200 ms tick, noises and
// targets.
#include <algorithm>
#include <cmath>

#include "creatures/bugai.h"
#include "creatures/bugcore_internal.h"
#include "creatures/buggoal.h"
#include "creatures/bugtimers.h"
#include "creatures/perception.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/prefetch.h"
#include "world/bstar/search.h"
#include "world/marker/marker.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// A bug sees nothing that is a weapon or never sighted.
constexpr uint32_t kBugExcludeMask = VNUNIT_F_WEAPON | VNUNIT_F_NEVER_SIGHTED;
// A new bug's own copy of its sight range.
constexpr float kInitialRange = 15.0f;
constexpr uint32_t kTickMs = 200;
// Noises age only while younger than this; older than kForgetNoise they are forgotten.
constexpr float kAgeingNoise = 900.0f;
constexpr float kForgetNoise = 300.0f;
// A repeat of the held noise is one whose age is this near the held age.
constexpr float kSameNoise = 0.1f;
// The 200 ms ticks of the three-second check, and of the one-second check within them.
constexpr int32_t kTicksPerCycle = 15;
constexpr int32_t kTicksPerSecond = 5;
// The status bar: armour while any is left, else health.
constexpr uint32_t kArmourCorners[4] = {0xffffff00u, 0xffff0000u, 0xff0000ffu, 0xff00ff00u};
constexpr uint32_t kHealthCorners[4] = {0xff000000u, 0xff000000u, 0xffffff00u, 0xffff0000u};
constexpr uint32_t kBarBackground = 0xff000000u;
constexpr float kArmourLeft = 0.01f;
constexpr float kBarAboveScale = 5.0f;
constexpr float kFullLight = 255.0f;
// km/h to m/s.
constexpr float kKmhToMs = 0.2777778f;

VNBUG_HOOKS g_hooks;

void ForgetNoise(VNBUG_AI* ai) {
  ai->noiseKey = 0;
  ai->noiseAge = VNBUG_NO_NOISE;
  ai->noiseHandled = 0;
}

void AgeNoise(VNBUG_AI* ai, float frameTime) {
  if (vnBug_IsCortexType(ai->unit->nType) || ai->noiseAge >= kAgeingNoise) return;
  ai->noiseAge += frameTime;
  if (ai->noiseAge > kForgetNoise) ForgetNoise(ai);
}

float TypeValue(const VNUNIT* unit, int32_t attribute) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  return row ? vnUNITATTR_Float(*row, attribute) : 0.0f;
}

void ShowStatusBar(VNBUG_AI* ai) {
  VNMARKER* bar = ai->statusBar;
  const VNUNIT* unit = ai->unit;
  const float armour = vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR);
  const bool armoured = armour > kArmourLeft;
  const uint32_t* corners = armoured ? kArmourCorners : kHealthCorners;
  const float level = armoured ? vnMARK_BarLevel(armour, TypeValue(unit, VN_ATTR_ARMOUR))
                               : vnMARK_BarLevel(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH),
                                                 TypeValue(unit, VN_ATTR_HEALTH));
  bar->data.adwLook[0] = kBarBackground;
  for (int32_t i = 0; i < 4; ++i) bar->data.adwLook[i + 1] = corners[i];
  vnMARK_Send2581(bar, level);
  SPW_VECTOR at = unit->vPos;
  at.z += vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS) + kBarAboveScale;
  vnMARK_Send2585(bar, &at);
}

// A stunned bug stands still until its stun runs out; a dying one is released from it at once.
void RunStun(VNBUG_AI* ai, float frameTime) {
  ai->stunTime -= frameTime;
  if (ai->stunTime > 0.0f && !vnBug_IsDying(ai)) {
    if (ai->sceneObject) ai->sceneObject->fFlags |= SPW_DOBJ_NOT_ANIMATED;
    ai->mode = VNBUG_MODE_STUNNED;
  } else {
    ai->stunTime = 0.0f;
    if (ai->sceneObject) ai->sceneObject->fFlags &= ~SPW_DOBJ_NOT_ANIMATED;
    ai->flags &= ~VNBUG_F_STUNNED;
  }
  vnBug_Stop(ai);
}

// The model's place, scene and light, which the orientation and the relighting read at the
// frame's end, asked for as the update begins.
void FetchModel(const VNBUG_AI* ai) {
  if (const SPW_DOBJECT* model = ai->sceneObject) {
    __builtin_prefetch(&model->t);
    __builtin_prefetch(&model->pScene);
    __builtin_prefetch(&model->colourA);
  }
}

// A held bug counts its hold down and lets itself go at the end; 1 while the hold keeps the AI
// off.
bool RunHold(VNBUG_AI* ai, SGE_TASK* task, float frameTime) {
  if (!(ai->flags2 & VNBUG_F2_HELD)) return false;
  if (ai->holdTime > 0.0f) {
    ai->holdTime -= frameTime;
    if (ai->holdTime <= 0.0f) {
      ai->holdTime = 0.0f;
      SGE_Send(task, SGM_BUG_HOLD, 0, 0);
    }
  }
  if (ai->flags2 & VNBUG_F2_COMMUNICATE_HOLD) {
    vnBug_Stop(ai);
    ai->returnMode = VNBUG_MODE_NORMAL;
  }
  return true;
}

void RunGoals(VNBUG_AI* ai, uint32_t player, SGE_TASK* task, float frameTime) {
  if (ai->commander && (ai->flags & VNBUG_F_BOUND)) vnBug_ReportSightings(ai);
  vnBug_SustainedAlert(ai, frameTime);
  vnBug_EvaluateTriggers(player, task, ai);
  if (g_hooks.executeGoal) g_hooks.executeGoal(ai, player, task);
  vnBug_FinishGoal(ai);
  vnBug_DamageTimers(ai);
}

}  // namespace

VNBUG_HOOKS* vnBug_Hooks() { return &g_hooks; }

void vnBug_FetchUnit(const VNUNIT* unit) {
  if (!unit) return;
  // The list's start and its length may lie in two cache lines.
  __builtin_prefetch(&unit->ppSighted);
  __builtin_prefetch(&unit->nSighted);
  if (const SGE_TASK* mover = unit->pMover) {
    // With the entry that says it is live: a standing bug's stop checks that first.
    SGE_PrefetchTask(mover);
    __builtin_prefetch(&mover->pInstance);
  }
  if (unit->pMove) __builtin_prefetch(unit->pMove);
}

bool vnBug_IsCortexType(int32_t type) {
  return type == VN_UNIT_TYPE_BUG_CORTEX || type == VN_UNIT_TYPE_BUG_GRAVEN;
}

bool vnBug_IsDying(const VNBUG_AI* ai) {
  return ai->mode == VNBUG_MODE_DYING || ai->mode == VNBUG_MODE_DEAD;
}

VNBUG_NOISE* vnBug_Noise(VNBUG_AI* ai) { return reinterpret_cast<VNBUG_NOISE*>(&ai->noisePos); }

void vnBug_InitAI(VNBUG_AI* ai, void* classRecord, SGE_TASK* task) {
  if (!ai || !ai->unit) return;
  VNUNIT* unit = ai->unit;
  ai->classRecord = classRecord;
  ai->lastPlayer = 0;
  ai->damageTaken = ai->hitsTaken = 0.0f;
  ai->tickDamage = ai->lastTickDamage = 0.0f;
  ai->velocity = {};
  ai->regionNode = nullptr;
  ai->path = ai->path2 = nullptr;
  ai->noisePos = {};
  ai->noiseKey = 0;
  ai->noiseHandled = 0;
  ai->flags = ai->flags2 = 0;
  ai->group = nullptr;
  ai->lifeTime = ai->lifeTime2 = 0.0f;
  ai->lastFriend = 0;
  ai->moveRequest = nullptr;
  ai->targetId = ai->lastTargetId = 0;
  ai->carried = nullptr;
  ai->childUnitId = 0;
  ai->homeHoleId = 0;
  ai->commander = 0;
  ai->shadow = nullptr;
  ai->ambushZone = nullptr;
  ai->patrolZone = ai->lastPatrolZone = nullptr;
  ai->ownerCallback = nullptr;
  ai->pathEndFlags = 0;
  ai->statusBar = nullptr;
  ai->stunTime = ai->holdTime = 0.0f;
  ai->blob = nullptr;
  ai->tick = 0;
  ai->noiseAge = VNBUG_NO_NOISE;
  ai->aggression = 1;
  ai->groupDistSq = VNBUG_DEFAULT_GROUP_DIST_SQ;
  ai->heading = {0.0f, 1.0f, 0.0f};
  ai->step = 1;
  ai->threatScale = 1.0f;
  ai->sightScale = 1.0f;
  ai->upVector = {0.0f, 0.0f, 1.0f};
  ai->fade = 100.0f;
  ai->mode = ai->returnMode = VNBUG_MODE_NORMAL;

  unit->dwExcludeMask = kBugExcludeMask;
  vnUNIT_SetAttrFloat(unit, VN_ATTR_RANGE, kInitialRange);

  SGE_ListInit(&ai->goals);
  ai->goalSlotsUsed = ai->goalSlotsDecaying = 0;
  ai->goalsInBlock = 0;
  ai->light = {};
  ai->turn = {};
  ai->aiState = ai->baseAiState;
  ai->currentGoalType = VNBUG_NO_GOAL;
  vnBug_AddStandingGoals(ai, vnBug_GoalDataSize);

  ai->regionNode = BSTAR_CurrentNetwork ? BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &unit->vPos)
                                        : nullptr;
  if (ai->sceneObject) ai->sceneObject->colourA = {kFullLight, kFullLight, kFullLight, kFullLight};
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&unit->vPos), 0);

  ai->msTimer = SGE_AddTimer(task, kTickMs, nullptr, SGE_TIMER_REPEAT);
  if (ai->sceneObject) vnUNIT_SampleGroundLight(ai->sceneObject);
}

void vnBug_UpdateAI(VNBUG_AI* ai, uint32_t player, SGE_TASK* task) {
  if (!ai || !ai->unit) return;
  vnBug_FetchUnit(ai->unit);
  FetchModel(ai);
  const float frameTime = SGE_GetFrameTime();
  vnBug_CheckDeath(ai);
  vnBug_DecayGoals(ai);
  ai->lifeTime += frameTime;
  ai->lifeTime2 += frameTime;
  AgeNoise(ai, frameTime);
  // A bug has a status bar only while its change of side lasts: the flag spares a standing
  // battle's bugs a line of their record that nothing else of their frame reads.
  if ((ai->flags & VNBUG_F_SIDE_CHANGED) && ai->statusBar) ShowStatusBar(ai);

  if (ai->flags & VNBUG_F_STUNNED)
    RunStun(ai, frameTime);
  else if (vnBug_IsDying(ai) || (ai->flags & VNBUG_F_SCRIPTED))
    vnBug_Stop(ai);
  else if (!RunHold(ai, task, frameTime))
    RunGoals(ai, player, task, frameTime);
  ai->flags &= ~VNBUG_F_GOAL_CHANGED;
}

void vnBug_Tick(VNBUG_AI* ai) {
  if (vnBug_IsDying(ai)) return;
  if (++ai->tick > kTicksPerCycle - 1) {
    ai->tick = 0;
    if (!vnBug_IsCortexType(ai->unit->nType) && !(ai->flags & VNBUG_F_BOUND))
      vnBug_UpdateCommander(ai);
  }
  if (ai->tick % kTicksPerSecond == 0) vnBug_NoiseTick(ai);
  vnBug_ShiftDamage(ai);
}

void vnBug_HearNoise(VNBUG_AI* ai, const VNBUG_NOISE* noise) {
  if (!ai || !noise || noise->key == 0) return;
  if (vnBug_IsCortexType(ai->unit->nType)) {
    if (ai->unit->pController)
      SGE_Send(ai->unit->pController, SGM_BUG_NOISE_TO_COMMANDER, ai->unit->dwId,
               SGE_PtrParam(noise));
    return;
  }
  if (noise->kind == VNBUG_NOISE_REPEAT && noise->key == ai->noiseKey &&
      std::abs(noise->age - ai->noiseAge) < kSameNoise) {
    ai->noiseHandled = 1;
    return;
  }
  if (ai->noiseKey != 0 && noise->age >= ai->noiseAge) return;
  ai->noiseAge = noise->age;
  ai->noisePos = noise->pos;
  ai->noiseKey = noise->key;
  ai->noiseHandled = 0;
  if (!(ai->flags & VNBUG_F_BOUND)) return;
  const VNUNIT* commander = ai->commander ? vnUNITMAN_GetUnit(ai->commander) : nullptr;
  if (commander && commander->pController)
    SGE_Send(commander->pController, SGM_BUG_NOISE_TO_COMMANDER, ai->unit->dwId,
             SGE_PtrParam(noise));
}

// The old target is released and the new one told, so that their attacker counts stay even.
void vnBug_SetTarget(VNBUG_AI* ai, uint32_t unitId) {
  if (!ai) return;
  vnBug_ClearTarget(ai);
  const VNUNIT* target = unitId ? vnUNITMAN_GetUnit(unitId) : nullptr;
  if (target && target->pController)
    SGE_Send(target->pController, SGM_BUG_TARGETED, ai->unit->dwId, 0);
  ai->targetId = unitId;
  if (ai->lastTargetId != unitId) {
    ai->lastTargetId = unitId;
    ai->flags |= VNBUG_F_TARGET_CHANGED;
  }
}

void vnBug_ClearTarget(VNBUG_AI* ai) {
  if (!ai) return;
  const VNUNIT* target = ai->targetId ? vnUNITMAN_GetUnit(ai->targetId) : nullptr;
  if (target && target->pController)
    SGE_Send(target->pController, SGM_BUG_RELEASED, ai->unit->dwId, 0);
  ai->targetId = 0;
}

uint32_t vnBug_GetTarget(const VNBUG_AI* ai) { return ai ? ai->targetId : 0; }

void vnBug_RestoreMotionLimits(VNBUG_AI* ai) {
  VNUNIT* unit = ai->unit;
  VNMOVER_RECORD* body = unit ? unit->pMove : nullptr;
  if (!body) return;
  body->fArrival = vnUNIT_AttrFloat(unit, VN_ATTR_ARRIVAL);
  body->fMaxSpeed = vnUNIT_AttrFloat(unit, VN_ATTR_SPEED) * kKmhToMs;
  body->fStopValue = vnUNIT_AttrFloat(unit, VN_ATTR_STOP_VALUE);
  body->fTurnRate = vnUNIT_AttrFloat(unit, VN_ATTR_TURN_RATE);
}

void vnBug_GoalChangeReset(VNBUG_AI* ai) {
  if (!(ai->flags2 & VNBUG_F2_HELD)) ai->flags2 &= ~VNBUG_F2_BLIND;
  ai->step = 1;
  ai->flags2 &= ~(VNBUG_F2_COMMUNICATING | VNBUG_F2_CALLING);
  ai->flags &= ~VNBUG_F_GOAL_STATE;
  ai->flags |= VNBUG_F_GOAL_CHANGED;
  ai->stepTime[3] = 0.0f;
  vnBug_RestoreMotionLimits(ai);
}

// The worker class: emerging with a rock, picking up, carrying, dropping and throwing its item,
// burrowing, its animations by mode and its goal tables.
#include "creatures/worker.h"

#include <cstddef>
#include <iterator>

#include "creatures/bugfight.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "world/fobj/prop.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// The emerging worker's rock is made with this class parameter.
constexpr int32_t kRockParam = 100;

constexpr float kWalkAnimSpeed = 0.3f;  // times the ground speed
// Carrying: the body's share of its speed and turn rate; otherwise the full turn at full speed.
constexpr float kCarrySpeed = 0.16666667f;
constexpr float kCarryTurn = 0.6f;
constexpr float kFullSpeed = 0.2777778f;
// Burrowed, the goal's steps 2 to 16 move on one in three ticks.
constexpr int32_t kBurrowFirstStep = 2, kBurrowLastStep = 16;
// An item the worker set down is seen again.
constexpr uint32_t kItemHeld = VNUNIT_F_NEVER_SIGHTED;
constexpr int32_t kSoundDeath = 561;  // three
constexpr int32_t kSoundErupt = 564;  // also the carrying stand
constexpr int32_t kSoundCall = 565;   // and the next one
constexpr int32_t kSoundHurt = 567;   // two

constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNWORKER_PICKUPHEAVY, VNWORKER_TAKE_HOLD_FRAME, VNWORKER_TAKE_HOLD},
    {VNWORKER_DROP, VNWORKER_LET_GO_FRAME, VNWORKER_LET_GO}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/cworkm.pow", .sizeFactor = 1.8f, .raise = 0.55f,
                              .names = VNWORKER_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNWORKER_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.15f, 0, 0, 0, 0}};
bool Carrying(const VNBUG_AI* ai) { return (ai->flags & VNBUG_F_AMBUSH) != 0; }

VNUNIT* Item(const VNBUG_AI* ai) { return ai->childUnitId ? vnUNITMAN_GetUnit(ai->childUnitId) : nullptr; }

SGE_RESULT TellItem(const VNUNIT* item, int32_t msg, SGE_PARAM p1 = 0) {
  return item && item->pController ? SGE_Send(item->pController, msg, p1, 0) : 0;
}

// The item in hand: the worker carries. The carrying bit is the ambush bit of the AI, but the
// item is no ambush zone: the zone stays as it is.
void TakeUp(VNBUG_AI* ai) {
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_PICK_UP);
  ai->flags |= VNBUG_F_AMBUSH;
  ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_ITEM_REACHED);
  vnBug_FireTrigger(ai, VNBUG_TRIGGER_AMBUSH_ZONE, vnBug_GoalDataSize);
}

void EmptyHanded(VNBUG_AI* ai) {
  vnBug_RemoveGoalByType(ai, VNBUG_GOAL_PICK_UP);
  ai->flags &= ~(VNBUG_F_HEADING | VNBUG_F_AMBUSH | VNBUG_F_ITEM_REACHED);
}

void Limits(VNBUG_AI* ai, float speedShare, float turnShare) {
  VNMOVER_RECORD* body = ai->unit->pMove;
  if (!body) return;
  body->fMaxSpeed = vnUNIT_AttrFloat(ai->unit, VN_ATTR_SPEED) * speedShare;
  body->fTurnRate = vnUNIT_AttrFloat(ai->unit, VN_ATTR_TURN_RATE) * turnShare;
}

void Walk(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  const bool carrying = Carrying(ai);
  Limits(ai, carrying ? kCarrySpeed : kFullSpeed, carrying ? kCarryTurn : 1.0f);
  if (speed > 0.0f) {
    vnBugFight_Play(f, carrying ? VNWORKER_CARRYWALK : VNWORKER_WALK, false);
    vnBugFight_SetSpeed(f, carrying ? speed : speed * kWalkAnimSpeed);
  } else if (carrying) {
    vnBugFight_Start(f, VNWORKER_CARRYSTATIONARY, false, {kSoundErupt, 1});
  } else {
    vnBugFight_Play(f, VNWORKER_STATIONARY, false);
  }
}

// Dying, the worker lets go of its item and throws it forward along its facing.
void Die(const VNBUGFIGHTER& f) {
  VNBUG_AI* ai = f.ai;
  if (*f.state == VNWORKER_DEATH1) return;
  if (VNUNIT* item = Item(ai)) {
    TellItem(item, SGM_PROP_RELEASE);
    ai->childUnitId = 0;
    const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
    VNPROP_LAUNCH launch{};
    launch.vVelocity = {facing.x * VNWORKER_THROW_SPEED, facing.y * VNWORKER_THROW_SPEED,
                        facing.z * VNWORKER_THROW_SPEED};
    TellItem(item, SGM_PROP_LAUNCH, SGE_PtrParam(&launch));
  }
  vnBugFight_Die(f, {VNWORKER_DEATH1}, {kSoundDeath, 3});
}

// A dead worker that still carries sets its item down where it lies.
void SetDown(VNBUG_AI* ai) {
  if (!Carrying(ai)) return;
  if (VNUNIT* item = Item(ai)) {
    if (SPW_DOBJECT* object = vnUNIT_FirstObject(item)) {
      SPW_DetachObject(object);
      object->fFlags &= ~SPW_DOBJ_HIDDEN;
    }
    if (SGE_TASK* manager = vnUNITMAN_GetTask()) vnUNITMAN_SetUnitPosition(manager, item, &ai->unit->vPos);
    item->dwFlags &= ~kItemHeld;
  }
  ai->flags &= ~VNBUG_F_AMBUSH;
}

void ByMode(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
    case VNBUG_MODE_AGGRESSIVE: Walk(f, speed); break;
    case VNBUG_MODE_ERUPTING: vnBugFight_Start(f, VNWORKER_ERUPT, false, {kSoundErupt, 1}); break;
    case VNBUG_MODE_BURROWING: vnBugFight_Play(f, VNWORKER_BURROW, true); break;
    case VNBUG_MODE_COMMUNICATING:
      // Called to, the worker answers with one of two calls.
      vnBugFight_Start(f, VNWORKER_COMMUNICATE, true, {kSoundCall, (ai->flags & VNBUG_F_COMMUNICATING) ? 2 : 1});
      break;
    case VNBUG_MODE_BEING_WOUNDED: vnBugFight_Start(f, VNWORKER_KNOCKEDBACK, false, {kSoundHurt, 2}); break;
    case VNBUG_MODE_BEING_THROWN: vnBugFight_Thrown(f, VNWORKER_KNOCKEDBACK, true, {kSoundHurt, 2}, 1.0f); break;
    case VNBUG_MODE_DYING: Die(f); break;
    case VNBUG_MODE_DEAD:
      SetDown(ai);
      vnBugClass_Fade(ai);
      break;
    case VNBUG_MODE_PICKINGUP: vnBugFight_Play(f, VNWORKER_PICKUPHEAVY, false); break;
    case VNBUG_MODE_PICKINGUP_CORPSE: vnBugFight_Play(f, VNWORKER_PICKUPLIGHT, false); break;
    case VNBUG_MODE_DROPPING: vnBugFight_Play(f, VNWORKER_DROP, false); break;
    default: break;
  }
}

// 55 frames into "pickupheavy" the item is taken hold of; one that refuses leaves the worker
// empty-handed.
void TakeHold(VNBUG_AI* ai) {
  VNUNIT* item = Item(ai);
  if (!item) return;
  if (TellItem(item, SGM_PROP_HOLD, ai->unit->dwId) == 0) {
    ai->childUnitId = 0;
    EmptyHanded(ai);
  }
}

void Event(const VNBUGFIGHTER& f, int32_t context) {
  VNBUG_AI* ai = f.ai;
  switch (context) {
    case VNWORKER_WALK:
    case VNWORKER_AGGRESSIVEWALK:
    case VNWORKER_CARRYWALK: vnBugFight_Back(ai); return;
    case VNWORKER_STATIONARY:
    case VNWORKER_CARRYSTATIONARY:
      vnBug_StepAfterCall(ai);
      vnBugFight_Back(ai);
      break;
    case VNWORKER_PICKUPHEAVY:
    case VNWORKER_PICKUPLIGHT:
      if (Item(ai))
        TakeUp(ai);
      else
        EmptyHanded(ai);
      vnBugFight_Back(ai);
      break;
    case VNWORKER_DROP:
      vnBug_LeaveWork(ai);
      vnBugFight_Back(ai);
      break;
    case VNWORKER_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNWORKER_KNOCKEDBACK:
      if (ai->mode != VNBUG_MODE_BEING_THROWN && !(ai->flags & VNBUG_F_HELD)) ai->flags &= ~VNBUG_F_SCRIPTED;
      break;
    case VNWORKER_COMMUNICATE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      break;
    case VNWORKER_ERUPT:
    case VNWORKER_BURROW: vnBugFight_Back(ai); break;
    case VNWORKER_TAKE_HOLD: TakeHold(ai); return;
    case VNWORKER_LET_GO:
      if (VNUNIT* item = Item(ai)) {
        TellItem(item, SGM_PROP_RELEASE);
        ai->childUnitId = 0;
      }
      return;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

int32_t RocksInPlay() {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  int32_t rocks = 0;
  for (int32_t i = 0; manager && manager->pUnitPool && i < manager->nUnits; ++i)
    rocks += manager->pUnitPool[i].nType == VN_UNIT_TYPE_PE_ROCK;
  return rocks;
}

// A worker (not a psycho worker) comes out of its hole with a rock while fewer than 30 lie about;
// any worker then erupts.
void Emerge(VNBUG_AI* ai) {
  if (ai->unit->nType != VN_UNIT_TYPE_BUG_WORKER) return;
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (manager && RocksInPlay() < VNWORKER_MAX_ROCKS) {
    VNUNIT_CREATE create{};
    create.nType = VN_UNIT_TYPE_PE_ROCK;
    create.dwPlayer = ai->unit->dwPlayer;
    create.vPos = ai->unit->vPos;
    create.nBinding = 1;
    create.vDir = {1.0f, 0.0f, 0.0f};
    create.nVariant = kRockParam;
    if (auto* rock = SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&create), 0)) {
      ai->childUnitId = rock->dwId;
      TellItem(rock, SGM_PROP_HOLD, ai->unit->dwId);
    }
  }
  ai->mode = VNBUG_MODE_ERUPTING;
  ai->returnMode = VNBUG_MODE_NORMAL;
  ai->flags |= VNBUG_F_SCRIPTED;
  vnBug_FireTrigger(ai, VNWORKER_TRIGGER_EMERGED, vnBug_GoalDataSize);
}

// Burrowed, the goal's steps move on by chance each 200 ms tick.
void Tick(VNBUG_AI* ai) {
  if ((ai->flags & VNBUG_F_BURROWED) && ai->step >= kBurrowFirstStep && ai->step <= kBurrowLastStep &&
      PLAT_Rand() % 3 == 0)
    ++ai->step;
}

void Own(const VNBUGFIGHTER& f, int32_t msg, SGE_PARAM, SGE_PARAM) {
  if (msg == SGM_TASK_TIMER) Tick(f.ai);
  if (msg == SGM_WORKER_EMERGE) Emerge(f.ai);
}

void Created(const VNBUGFIGHTER& f) {
  if (f.ai->unit->nType == VN_UNIT_TYPE_BUG_PSYCHO_WORKER)
    vnUNIT_SetAttrFloat(f.ai->unit, VN_ATTR_SPEED, VNWORKER_PSYCHO_SPEED);
}

// The two types read two tables.
int32_t GoalTableOf(const VNUNIT* unit) {
  return unit->nType == VN_UNIT_TYPE_BUG_PSYCHO_WORKER ? VNWORKER_PSYCHO_GOAL_TABLE : VNWORKER_GOAL_TABLE;
}

// The worker strikes at nothing: no strike.
constexpr VNBUGFIGHT_CLASS kClass{VNTT_BUG_WORKER, &kBody, offsetof(VNWORKER, anims),
                                  offsetof(VNWORKER, animState), 5, 9, false,
                                  vnBugFight_AnimationEnded<&kClass>, GoalTableOf, Created, ByMode,
                                  Event, nullptr, Own};

}  // namespace

SGE_RESULT vnWorkerBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnBugFight_Handler(&kClass, task, data, msg, p1, p2);
}

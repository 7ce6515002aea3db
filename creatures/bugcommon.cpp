// The common handler of every bug class: the bug protocol.
#include <cstring>

#include "creatures/ambush.h"
#include "creatures/bugai.h"
#include "creatures/bugcore_internal.h"
#include "creatures/buggoal.h"
#include "creatures/bughole.h"
#include "creatures/bugpath.h"
#include "creatures/bugtext.h"
#include "creatures/patrolzone.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/sprite/sprite.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/marker/marker.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mission/ssdef.h"
#include "world/mover/mover.h"
#include "world/placement/placement.h"
#include "world/shadow/shadow.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// The goals of the built-in rows that zones and scripts ask for (trigger, goal, decay,
// priority): report to the parent zone, go to a child zone, scout the zone tree, launch, attack
// a point.
constexpr VNBUG_GOALTRIGGER kReportToZone{
    {}, VNBUG_TRIGGER_ZONE_ALERTED, VNBUG_GOAL_REPORT_TO_ZONE, 0.0f, 15, 0, 0};
constexpr VNBUG_GOALTRIGGER kGoToChildZone{
    {}, VNBUG_TRIGGER_CHILD_ZONE, VNBUG_GOAL_GO_TO_CHILD_ZONE, 0.0f, 15, 0, 0};
constexpr VNBUG_GOALTRIGGER kScoutZones{
    {}, VNBUG_TRIGGER_SCOUT_ZONES, VNBUG_GOAL_SCOUT_ZONES, 0.0f, 6, 0, 0};
constexpr VNBUG_GOALTRIGGER kLaunch{{}, VNBUG_TRIGGER_LAUNCH, VNBUG_GOAL_LAUNCH, 0.0f, 11, 0, 0};
// The only built-in row that fires on the standing trigger instead of a trigger of its own;
// priorities in these rows are 15, 15, 6, 11 and 4.
constexpr VNBUG_GOALTRIGGER kAttackPoint{
    {}, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_ATTACK_POINT, 0.0f, 4, 0, 0};
// A scout goal starts walking (state 1) towards its zone, not yet alerted.
constexpr uint32_t kScoutStart = 1;

// A bug in flight aims its walk this much above the given point.
constexpr float kFlightGoalLift = 2.0f;
// Obstacles whose names begin so are other bugs' nests: a bug walks into them.
constexpr char kBugObstacle[] = "BUG";

SGE_RESULT Default(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Message parameters carry a float as its bit pattern in the low 32 bits; memcpy reads it back
// without breaking aliasing rules, so 0x3f800000 gives 1.0f.
float FloatOf(SGE_PARAM p) {
  const auto bits = static_cast<uint32_t>(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Only exactly 1 counts as on: 2, -1 or any other non-zero value switches off.
bool On(SGE_PARAM p) { return p == 1; }

void Switch(uint32_t* word, uint32_t bits, SGE_PARAM p) {
  if (On(p))
    *word |= bits;
  else
    *word &= ~bits;
}

// Id 0 is never looked up; callers check the result for null.
VNUNIT* LiveUnit(uint32_t id) { return id ? vnUNITMAN_GetUnit(id) : nullptr; }

void SendToUnit(uint32_t id, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  const VNUNIT* unit = LiveUnit(id);
  if (unit && unit->pController) SGE_Send(unit->pController, msg, p1, p2);
}

// With no home hole (id 0) nothing is sent; p1 is the bug's unit id, p2 its unit type.
void TellHomeHole(VNBUG_AI* ai) {
  SendToUnit(ai->homeHoleId, SGM_BUGHOLE_BUG_GONE, ai->unit->dwId, ai->unit->nType);
}

// Every built-in goal's data is sized by vnBug_GoalDataSize; callers check for a null goal before
// writing its data.
VNBUG_GOAL* AddBuiltIn(VNBUG_AI* ai, const VNBUG_GOALTRIGGER& row) {
  return vnBug_AddGoal(ai, &row, vnBug_GoalDataSize);
}

// Frees every goal and adds the standing goals of the state list again.
void ResetGoals(VNBUG_AI* ai, int32_t state) {
  // The goals are cleared before the state changes, so the standing goals added belong to the new
  // state.
  vnBug_ClearGoals(ai);
  ai->aiState = state;
  vnBug_AddStandingGoals(ai, vnBug_GoalDataSize);
}

void Destroy(VNBUG_AI* ai, SGE_TASK* task) {
  VNUNIT* unit = ai->unit;
  if (ai->blob) SPW_DestroySprite(ai->blob);
  ai->blob = nullptr;
  VNUNIT* child = LiveUnit(ai->childUnitId);
  // Only a scenery-prop child is destroyed, and by a posted message, so the unit manager removes
  // it after this handler returns.
  if (child && vnUNITTYPE_IsSceneryProp(child->nType))
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(child), 0);
  vnBug_ClearTarget(ai);
  if (ai->statusBar) vnMARK_Send2580(ai->statusBar);
  ai->statusBar = nullptr;
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
  // At the mission's end the manager is going and its groups have gone before its units.
  if (VNUNITMAN* manager = vnUNITMAN_Get(); manager && ai->group)
    vnUNITMAN_GroupRemoveUnit(manager, unit, ai->group->nKey);
  ai->group = nullptr;
  if (SGE_TASK* zones = vnMISSCONT_GetAmbushZoneTask())
    SGE_Send(zones, SGM_AMBUSH_LEAVE, unit->dwId, 0);
  // Sent to the bug's own task, so it passes through the class handler to LeaveZone here, which
  // takes the bug out of its patrol zone.
  SGE_Send(task, SGM_BUG_LEAVE_PATROL_ZONE, 0, 0);
  vnBug_AbortLeap(ai);
  // The hole hears of the leaving while homeHoleId is still set.
  TellHomeHole(ai);
  vnBug_ClearGoals(ai);
  if (ai->msTimer) SGE_KillTimer(ai->msTimer);
  ai->msTimer = nullptr;
  if (const SPW_DOBJECT* object = vnUNIT_FirstObject(unit))
    PLAT_Trace("[PLASMA OR OTHER BUG] Destructor:- About to destroy dobject for unitID [%d], "
               "dObjectID [%d]\n",
               static_cast<int>(unit->dwId), object->nType);
  PLAT_Trace("[PLASMA OR OTHER BUG] Destructor:- Destroying all objects for unitID [%d]\n",
             static_cast<int>(unit->dwId));
  // The scene object lives among the unit's objects, so the pointer is dropped with them.
  vnUNIT_DestroyObjects(unit);
  ai->sceneObject = nullptr;
}

// A bug that a unit without the bug name bumps, or one that is not as tough, gives way.
SGE_RESULT CompareResistance(VNBUG_AI* ai, const VNMOVER_RECORD* other) {
  // The flag is set whatever the answer.
  ai->flags2 |= VNBUG_F2_BUMPED_BY_RESISTANCE;
  const VNUNIT* unit = other ? LiveUnit(other->dwUnitId) : nullptr;
  const bool walking = ai->mode == VNBUG_MODE_NORMAL || ai->mode == VNBUG_MODE_AGGRESSIVE;
  // Answers 0 only when the bumping unit is live, the bug walks in normal or aggressive mode,
  // carries nothing and the bumper's stun resistance is strictly lower; a null record, equal
  // resistance or any other mode answers 1.
  if (unit && walking && !ai->carried &&
      vnUNIT_AttrFloat(unit, VN_ATTR_STUN_RESISTANCE) <
          vnUNIT_AttrFloat(ai->unit, VN_ATTR_STUN_RESISTANCE))
    return 0;
  return 1;
}

SGE_RESULT CheckName(VNBUG_AI* ai, const BSTAR_Node* obstacle) {
  // With the check off, every obstacle answers 1.
  if (ai->flags2 & VNBUG_F2_NAME_CHECK_OFF) return 1;
  // The length minus one compares the three letters without the terminator; a null obstacle falls
  // through and counts as a bug nest.
  if (obstacle && std::strncmp(obstacle->szName, kBugObstacle, sizeof kBugObstacle - 1) != 0)
    return 1;
  ai->flags2 |= VNBUG_F2_BUMPED_BY_NAME;
  return 0;
}

// A movement request of the bug's leap: the request's offset follows the leap's velocity over
// the frame.
SGE_RESULT RunRequest(VNBUG_AI* ai, VNMOVER_REQUEST* request) {
  // Requests without the velocity flag are left alone and answered 0.
  if (!request || !(request->dwFlags & VNMOVER_REQ_VELOCITY)) return 0;
  const float dt = SGE_GetFrameTime();
  // The leap moves the request only in the plane: velocity (10, -4) over a 0.02 s frame gives the
  // offset (0.2, -0.08, 0).
  request->vOffset = {ai->velocity.x * dt, ai->velocity.y * dt, 0.0f};
  return VNMOVER_REQ_OFFSET;
}

SGE_RESULT Position(VNBUG_AI* ai) {
  SPW_VECTOR flight{};
  const VNBUG_HOOKS* hooks = vnBug_Hooks();
  // The flight hook is used only for a ballistic bug and only when it exists and succeeds;
  // otherwise the ordinary motion step runs over the frame time.
  if ((ai->flags & VNBUG_F_BALLISTIC) && hooks->flightStep && hooks->flightStep(ai, &flight))
    ai->newPosition = flight;
  else
    vnBug_MotionStep(ai, SGE_GetFrameTime());
  // The answer always points at the record's newPosition.
  return SGE_PtrResult(&ai->newPosition);
}

SGE_RESULT IsDead(const VNBUG_AI* ai) {
  return vnUNIT_AttrFloat(ai->unit, VN_ATTR_HEALTH) <= 0.0f || vnBug_IsDying(ai);
}

void Hit(VNBUG_AI* ai, SGE_PARAM amount) {
  ai->flags |= VNBUG_F_WAS_HIT;
  // The amount comes as float bits and accumulates over every hit.
  ai->hitsTaken += FloatOf(amount);
}

// Nothing handed over takes back what the bug held, and tells no one.
void HandOver(VNBUG_AI* ai, SGE_PARAM object) {
  ai->carried = SGE_ParamPtr<void>(object);
  if (ai->carried) vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_BUG_TAKEN, ai->unit->dwId, 0);
}

// Whoever holds the bug is asked for by unit id.
SGE_RESULT CarriedId(const VNBUG_AI* ai) {
  // The carried pointer is read as a unit to answer its id.
  return ai->carried ? static_cast<SGE_RESULT>(static_cast<const VNUNIT*>(ai->carried)->dwId) : 0;
}

// Damage that turns the bug over to another side; only the first change counts.
void ChangeSide(VNBUG_AI* ai, SGE_TASK* task, SGE_PARAM amount, SGE_PARAM player) {
  // Goals are reset and the damage added on every such message, even when the side does not
  // change.
  SGE_Send(task, SGM_BUG_RESET_GOALS, 0, 0);
  ai->damageTaken += FloatOf(amount);
  VNUNIT* unit = ai->unit;
  const auto newPlayer = static_cast<uint32_t>(player);
  // Once the side has changed, later changes are ignored, as is a change to the bug's own player.
  if ((ai->flags & VNBUG_F_SIDE_CHANGED) || newPlayer == unit->dwPlayer) return;
  ai->lastPlayer = unit->dwPlayer;
  unit->dwPlayer = newPlayer;
  ai->flags |= VNBUG_F_SIDE_CHANGED;
  // The status bar is made once; UpdateAI draws it each frame while the side change lasts.
  if (ai->statusBar) return;
  ai->statusBar = vnMARK_Send2579(&unit->vPos, 0);
  if (ai->statusBar) vnMARK_SetDefaults(ai->statusBar);
}

void SetHomeHole(VNBUG_AI* ai, SGE_PARAM hole) {
  // The old hole is told before the id changes; setting the same hole again also sends it the
  // leaving message.
  TellHomeHole(ai);
  ai->homeHoleId = static_cast<uint32_t>(hole);
}

// Weapons aim this high above the bug's position: about the middle of its body.
float AimHeight(int32_t type) {
  // Unlisted types aim 3 above the position.
  switch (type) {
    case VN_UNIT_TYPE_BUG_CORTEX:
    case VN_UNIT_TYPE_BUG_GRAVEN: return 6.0f;
    case VN_UNIT_TYPE_BUG_CHAMELEON: return 3.5f;
    case VN_UNIT_TYPE_BUG_CHARIOT:
    case VN_UNIT_TYPE_BUG_WORKER: return 1.0f;
    case VN_UNIT_TYPE_BUG_BLISTERBOMBER:
    case VN_UNIT_TYPE_BUG_LARVAL:
    case VN_UNIT_TYPE_BUG_SPITBUG: return 2.0f;
    case VN_UNIT_TYPE_BUG_CONSORT:
    case VN_UNIT_TYPE_BUG_RHINO: return 4.0f;
    case VN_UNIT_TYPE_BUG_PLASMA:
    case VN_UNIT_TYPE_BUG_TANKER: return 10.0f;
    case VN_UNIT_TYPE_BUG_WARRIOR: return 2.5f;
    default: return 3.0f;
  }
}

SGE_RESULT AimPoint(const VNBUG_AI* ai, SPW_VECTOR* out) {
  // A null out still answers 1.
  if (!out) return 1;
  *out = ai->unit->vPos;
  // A warrior standing at z 10 gives an aim point at z 12.5.
  out->z += AimHeight(ai->unit->nType);
  return 1;
}

void SetAirborne(VNBUG_AI* ai, SGE_PARAM on) {
  // Scripted and airborne switch together; the body is marked to match.
  Switch(&ai->flags, VNBUG_F_SCRIPTED | VNBUG_F_AIRBORNE, on);
  vnBug_MarkBody(ai, On(on));
}

void Hold(VNBUG_AI* ai, SGE_PARAM on, SGE_PARAM seconds) {
  // Off releases both blind and held and zeroes the clock; RunHold sends exactly this at the end
  // of a timed hold.
  if (!On(on)) {
    ai->flags2 &= ~(VNBUG_F2_BLIND | VNBUG_F2_HELD);
    ai->holdTime = 0.0f;
    return;
  }
  ai->flags2 |= VNBUG_F2_BLIND | VNBUG_F2_HELD;
  vnBug_ClearTarget(ai);
  ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
  ai->step = 1;
  // RunHold counts only a positive time down: a hold of 0 seconds or less stays until an off
  // message comes.
  ai->holdTime = FloatOf(seconds);
  vnBug_RestoreMotionLimits(ai);
  vnBug_Stop(ai);
  if (const VNBUG_HOOKS* hooks = vnBug_Hooks(); hooks->clearFlightTarget)
    hooks->clearFlightTarget(ai);
}

void GoTo(VNBUG_AI* ai, const SPW_VECTOR* point, int32_t trigger) {
  if (!point) return;
  ai->goalPoint = *point;
  // The lift applies to the plain go-to only: a ballistic bug told to z 5 aims at z 7, while the
  // alternative go-to keeps z 5.
  if (trigger == VNBUG_TRIGGER_GOTO && (ai->flags & VNBUG_F_BALLISTIC))
    ai->goalPoint.z += kFlightGoalLift;
  vnBug_FireTrigger(ai, trigger, vnBug_GoalDataSize);
}

SGE_RESULT Mouth(const VNBUG_AI* ai, SPW_VECTOR* out) {
  SPW_MATRIX m{};
  float scale = 1.0f;
  // The position is the translation row of the node named "f"; without a body or that node the
  // answer is 0 and out is untouched.
  if (!ai->sceneObject || !SPW_GetNamedNodeTransform(ai->sceneObject, "f", &m, &scale)) return 0;
  if (out) *out = {m.m[3][0], m.m[3][1], m.m[3][2]};
  return 1;
}

// A noise given with its position and source: heard fresh, then the mouth's position goes back.
SGE_RESULT NoiseAt(VNBUG_AI* ai, VNBUG_NOISE* noise) {
  // Unlike HearNoise, this replaces whatever noise the bug held, younger or not, and marks it
  // unhandled.
  if (noise) {
    ai->noiseAge = 0.0f;
    ai->noiseKey = noise->key;
    ai->noisePos = noise->pos;
    ai->noiseHandled = 0;
  }
  // The caller's noise record gets the mouth's position in place of its own when the mouth is
  // found.
  return Mouth(ai, noise ? &noise->pos : nullptr);
}

void BindCommander(VNBUG_AI* ai, SGE_PARAM commander) {
  ai->commander = static_cast<uint32_t>(commander);
  // Any non-zero commander binds the bug; 0 unbinds it but the old id stays in commander.
  Switch(&ai->flags, VNBUG_F_BOUND, commander ? 1 : 0);
}

// Another bug's report: the bug consults the sender back unless it was told not to.
SGE_RESULT ReportNoise(VNBUG_AI* ai, SGE_PARAM sender, const VNBUG_NOISE* noise) {
  // HearNoise may keep a younger held noise over this one, so the answer is the bug's held noise,
  // not necessarily the one reported.
  vnBug_HearNoise(ai, noise);
  ai->flags |= VNBUG_F_REPORTED;
  if (!(ai->flags & VNBUG_F_NO_CONSULT))
    if (VNBUG_GOAL* goal = vnBug_FireTrigger(ai, VNBUG_TRIGGER_CONSULT, vnBug_GoalDataSize))
      if (vnBug_GoalDataSize(goal->goalType) > 0) vnBug_GoalData(goal)[0] = static_cast<uint32_t>(sender);
  return SGE_PtrResult(vnBug_Noise(ai));
}

SGE_RESULT PlayAnim(VNBUG_AI* ai, const VNBUG_ANIMPLAY* play) {
  // Every case answers 1, including a missing name or an animation the body lacks.
  if (!play || !play->name || !ai->sceneObject) return 1;
  const int32_t anim = SPW_LookupAnimationByName(ai->sceneObject, play->name);
  if (anim < 0) return 1;
  ai->flags |= VNBUG_F_SCRIPTED;
  // Puppet mode with the scripted flag keeps UpdateAI from running the goals until Release.
  ai->mode = VNBUG_MODE_PUPPET;
  // The time is reset so the animation starts from its beginning even when it was already playing.
  SPW_SetAnimationTime(ai->sceneObject, anim, 0.0f);
  SPW_PlayAnimation(ai->sceneObject, anim, -1, SPW_DefaultNodeProc, 0,
                    play->loop ? SPW_ANIM_LOOP_FLAGS : SPW_ANIM_ONCE_FLAGS, play->speed);
  return 1;
}

void Release(VNBUG_AI* ai) {
  ai->flags &= ~(VNBUG_F_SCRIPTED | VNBUG_F_HELD);
  // Both modes go back to normal, so a held mode's return mode is dropped.
  ai->mode = ai->returnMode = VNBUG_MODE_NORMAL;
  vnBug_MarkBody(ai, false);
}

void SetPath(VNBUG_AI* ai, SGE_PARAM path, SGE_PARAM path2) {
  ai->path = SGE_ParamPtr<BSTAR_Node>(path);
  ai->path2 = SGE_ParamPtr<BSTAR_Node>(path2);
  // A null path leaves the path flag as it was; nothing here clears it.
  if (ai->path) ai->flags |= VNBUG_F_PATH;
}

void NearestPath(VNBUG_AI* ai) {
  BSTAR_Node* const* paths = vnBugPath_GetPaths();
  // Without a path list the path becomes null, and the flag, again, is only set.
  ai->path = paths ? vnBugPath_Nearest(paths, &ai->unit->vPos) : nullptr;
  if (ai->path) ai->flags |= VNBUG_F_PATH;
}

// Only the two state lists can be chosen: any other number would index past the table.
void SelectGoalList(VNBUG_AI* ai, SGE_PARAM state) {
  if (state != VNBUG_AISTATE_FIRST && state != VNBUG_AISTATE_SECOND) return;
  // Kept as the base state for later re-initialisation; RESET_GOALS itself uses aiState, which is
  // set to the same value here.
  ai->baseAiState = static_cast<int32_t>(state);
  ResetGoals(ai, ai->baseAiState);
}

void GoHome(VNBUG_AI* ai, SGE_PARAM homeward) {
  // The homeward flag is only set here; SGM_BUG_SWITCH_HOMEWARD clears it.
  if (On(homeward)) ai->flags2 |= VNBUG_F2_HOMEWARD;
  vnBug_FireTrigger(ai, VNBUG_TRIGGER_GO_HOME, vnBug_GoalDataSize);
}

void LeaveHole(VNBUG_AI* ai) {
  // Unlike SetHomeHole, the hole is not told the bug has gone.
  ai->homeHoleId = 0;
  ai->flags |= VNBUG_F_REPORTED;
  if (VNBUG_GOAL* goal = vnBug_FireTrigger(ai, VNBUG_TRIGGER_CONSULT, vnBug_GoalDataSize))
    if (vnBug_GoalDataSize(goal->goalType) > 0) vnBug_GoalData(goal)[0] = 0;
}

// A stun lasts the seconds over the bug's stun resistance. A bug without resistance cannot be
// stunned: the quotient would be infinite or undefined.
void Daze(VNBUG_AI* ai, const float* seconds) {
  if (!seconds || vnBug_IsDying(ai)) return;
  const float resistance = vnUNIT_AttrFloat(ai->unit, VN_ATTR_STUN_RESISTANCE);
  if (resistance == 0.0f) return;
  // Three seconds against a resistance of 1.5 add two seconds of stun; a negative amount shortens
  // the stun and RunStun clears the flag when it runs out.
  ai->stunTime += *seconds / resistance;
  if (ai->stunTime > 0.0f) ai->flags |= VNBUG_F_STUNNED;
}

SGE_RESULT JoinZone(VNBUG_AI* ai, VNPATROLZONE* zone, SGE_PARAM byRule) {
  if (!zone) return 0;
  // The zone joined may differ from the one asked for, and a null answer leaves the bug's
  // membership untouched.
  VNPATROLZONE* joined = byRule == 1 ? vnPatrolZone_Join(zone, ai->unit->dwId)
                                     : vnPatrolZone_AddMember(zone, ai->unit->dwId);
  if (!joined) return 0;
  // The old zone is left only when the joined one differs, so rejoining the same zone keeps the
  // membership.
  if (ai->patrolZone && ai->patrolZone != joined)
    vnPatrolZone_RemoveMember(ai->patrolZone, ai->unit->dwId);
  ai->patrolZone = joined;
  // The step restarts so the current goal sees the new zone from its first step.
  ai->step = 1;
  ai->flags2 &= ~VNBUG_F2_CALLING;
  return SGE_PtrResult(joined);
}

SGE_RESULT LeaveZone(VNBUG_AI* ai) {
  if (!ai->patrolZone) return 0;
  // The zone left is remembered; with no zone the answer is 0.
  ai->lastPatrolZone = ai->patrolZone;
  vnPatrolZone_RemoveMember(ai->patrolZone, ai->unit->dwId);
  ai->patrolZone = nullptr;
  return 1;
}

void GoToChildZone(VNBUG_AI* ai, SGE_PARAM zone) {
  if (VNBUG_GOAL* goal = AddBuiltIn(ai, kGoToChildZone)) vnBug_ChildZoneData(goal)->zone = SGE_ParamPtr<VNPATROLZONE>(zone);
}

void ScoutZones(VNBUG_AI* ai, SGE_PARAM zone) {
  if (VNBUG_GOAL* goal = AddBuiltIn(ai, kScoutZones)) {
    VNBUG_SCOUTDATA* data = vnBug_ScoutData(goal);
    // The scout goal starts at its first walking state with no alert seen.
    data->state = kScoutStart;
    data->zone = SGE_ParamPtr<VNPATROLZONE>(zone);
    data->alerted = 0;
  }
}

void AttackPoint(VNBUG_AI* ai, const SPW_VECTOR* point) {
  if (!point) return;
  // The point's bytes are copied as they stand into the goal's data.
  if (VNBUG_GOAL* goal = AddBuiltIn(ai, kAttackPoint))
    std::memcpy(vnBug_GoalData(goal), point, sizeof *point);
}

void Communicate(VNBUG_AI* ai, SGE_PARAM on, SGE_PARAM seconds) {
  constexpr uint32_t kHeld = VNBUG_F2_BLIND | VNBUG_F2_HELD | VNBUG_F2_COMMUNICATE_HOLD;
  if (!On(on)) {
    // Off ends the hold flags and the clock but leaves the communicating flag and the mode as they
    // are.
    ai->holdTime = 0.0f;
    ai->flags2 &= ~kHeld;
    return;
  }
  ai->flags |= VNBUG_F_COMMUNICATING;
  ai->flags2 |= kHeld;
  ai->mode = VNBUG_MODE_COMMUNICATING;
  // On has passed, so the return mode becomes 1 here.
  ai->returnMode = static_cast<int32_t>(on);
  vnBug_ClearTarget(ai);
  // RunHold counts this down like Hold's time and, while the communicate hold lasts, stops the bug
  // each frame.
  ai->holdTime = FloatOf(seconds);
}

SGE_RESULT Place(VNBUG_AI* ai, const VNSS_COMPONENT* component) {
  SGE_TASK* mover = vnBug_Mover(ai);
  // Every case answers 1, with or without a component or mover.
  if (!component || !mover) return 1;
  const SPW_TRANSFORM placed = vnSS_Transform(*component);
  const SPW_VECTOR at = placed.vPos;
  const SPW_QUAT turn = placed.qRot;
  const SPW_VECTOR back{0.0f, -1.0f, 0.0f};
  SPW_VECTOR facing{};
  // The facing is the component's rotation applied to (0, -1, 0), the body's rest direction.
  SPW_QuatRotateVector(&turn, &back, &facing);
  SGE_Send(mover, SGM_MOVER_MOVE_TO, SGE_PtrParam(&at), SGE_PtrParam(&facing));
  return 1;
}

}  // namespace

SGE_RESULT vnBug_CommonHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  VNBUG_AI* ai = SGE_TaskData<VNBUG_AI>(task);
  // A task without AI data or unit goes straight to the default handler.
  if (!ai || !ai->unit) return Default(task, data, msg, p1, p2);
  // Cases that return skip the default handler; cases that break do their work and then pass the
  // message on to it.
  switch (msg) {
    // Destruction breaks, so the default handler also sees the message after the bug has torn its
    // parts down.
    case SGM_TASK_DESTROY: Destroy(ai, task); break;
    // The only timer the bug adds is the 200 ms repeat made in vnBug_InitAI.
    case SGM_TASK_TIMER: vnBug_Tick(ai); return 1;
    case SGM_BUG_ARRIVED: ai->flags &= ~VNBUG_F_MOVING; return 1;
    case SGM_BUG_COMPARE_RESISTANCE:
      return CompareResistance(ai, SGE_ParamPtr<const VNMOVER_RECORD>(p2));
    case SGM_BUG_CHECK_NAME: return CheckName(ai, SGE_ParamPtr<const BSTAR_Node>(p2));
    case SGM_BUG_RUN_REQUEST: return RunRequest(ai, SGE_ParamPtr<VNMOVER_REQUEST>(p1));
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(ai->unit);
    case SGM_BUG_APPLY_TEXT:
      if (const auto* block = SGE_ParamPtr<const VNPLACE_COMMANDBLOCK>(p1))
        vnBug_ReadTextFile(ai, block->pszText);
      return 1;
    case SGM_BUG_GET_POSITION: return Position(ai);
    case SGM_BUG_GET_FIRST_ATTACHMENT: return SGE_PtrResult(vnUNIT_FirstObject(ai->unit));
    case SGM_BUG_GET_FACING:
      if (auto* out = SGE_ParamPtr<SPW_VECTOR>(p1))
        *out = ai->unit->pMove ? ai->unit->pMove->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
      return 1;
    case SGM_BUG_DAMAGED: return vnBug_TakeDamage(ai, p1, SGE_ParamPtr<const VNDAMAGE>(p2));
    case SGM_BUG_IS_DEAD: return IsDead(ai);
    case SGM_BUG_IS_AIRBORNE: return (ai->flags & VNBUG_F_AIRBORNE) ? 1 : 0;
    case SGM_BUG_HIT: Hit(ai, p1); break;
    case SGM_BUG_HAND_OVER: HandOver(ai, p1); break;
    case SGM_BUG_CHANGE_SIDE: ChangeSide(ai, task, p1, p2); break;
    case SGM_BUG_SET_HOME_HOLE: SetHomeHole(ai, p1); return 1;
    case SGM_BUG_GET_HOME_HOLE: return ai->homeHoleId;
    // Both answer 1 and do nothing else.
    case SGM_BUG_DYING_AT:
    case SGM_UNIT_GET_CLASS: return 1;
    case SGM_BUG_GET_CARRIED: return CarriedId(ai);
    case SGM_BUG_GET_AIM_POINT: return AimPoint(ai, SGE_ParamPtr<SPW_VECTOR>(p1));
    case SGM_BUG_SET_AIRBORNE: SetAirborne(ai, p1); return 1;
    // The answer points at the record's own threat scale.
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&ai->threatScale);
    case SGM_BUG_HOLD: Hold(ai, p1, p2); break;
    case SGM_BUG_SET_TARGET: vnBug_SetTarget(ai, static_cast<uint32_t>(p1)); break;
    case SGM_BUG_GOTO: GoTo(ai, SGE_ParamPtr<const SPW_VECTOR>(p1), VNBUG_TRIGGER_GOTO); return 1;
    case SGM_BUG_GOTO_ALT:
      GoTo(ai, SGE_ParamPtr<const SPW_VECTOR>(p1), VNBUG_TRIGGER_GOTO_ALT);
      return 1;
    case SGM_BUG_NOISE_AT: return NoiseAt(ai, SGE_ParamPtr<VNBUG_NOISE>(p1));
    case SGM_BUG_BIND_COMMANDER: BindCommander(ai, p1); break;
    // The commander's id is answered only while the bug is bound.
    case SGM_BUG_GET_COMMANDER: return (ai->flags & VNBUG_F_BOUND) ? ai->commander : 0;
    case SGM_BUG_REPORT_NOISE: return ReportNoise(ai, p1, SGE_ParamPtr<const VNBUG_NOISE>(p2));
    case SGM_BUG_HEAR_NOISE:
      vnBug_HearNoise(ai, SGE_ParamPtr<const VNBUG_NOISE>(p2));
      return SGE_PtrResult(vnBug_Noise(ai));
    case SGM_BUG_SET_REGION: ai->regionNode = SGE_ParamPtr<BSTAR_Node>(p1); return 1;
    case SGM_BUG_PLAY_ANIM: return PlayAnim(ai, SGE_ParamPtr<const VNBUG_ANIMPLAY>(p1));
    case SGM_BUG_SET_MODE_HELD:
      ai->mode = static_cast<int32_t>(p1);
      ai->returnMode = static_cast<int32_t>(p2);
      ai->flags |= VNBUG_F_SCRIPTED | VNBUG_F_HELD;
      return 1;
    case SGM_BUG_SET_MODE:
      ai->mode = static_cast<int32_t>(p1);
      ai->flags |= VNBUG_F_SCRIPTED;
      return 1;
    case SGM_BUG_RELEASE: Release(ai); return 1;
    case SGM_BUG_GET_NOISE: return SGE_PtrResult(vnBug_Noise(ai));
    case SGM_BUG_IS_COMMANDER:
      return (ai->flags & VNBUG_F_BOUND) && static_cast<uint32_t>(p1) == ai->commander;
    case SGM_BUG_TRIGGER_30:
      vnBug_FireTrigger(ai, VNBUG_TRIGGER_SCRIPT, vnBug_GoalDataSize);
      return 1;
    case SGM_BUG_GET_MOUTH: return Mouth(ai, SGE_ParamPtr<SPW_VECTOR>(p1));
    // The current state's standing goals are re-added, and the target released so its attacker
    // count drops.
    case SGM_BUG_RESET_GOALS:
      ResetGoals(ai, ai->aiState);
      vnBug_ClearTarget(ai);
      break;
    case SGM_BUG_SET_PATH: SetPath(ai, p1, p2); break;
    case SGM_BUG_NEAREST_PATH: NearestPath(ai); break;
    case SGM_BUG_GET_PATH: return SGE_PtrResult(ai->path);
    case SGM_BUG_GET_PATH2: return SGE_PtrResult(ai->path2);
    case SGM_BUG_SET_CALLBACK:
      // The callback arrives as the parameter's bits and replaces any earlier one.
      ai->ownerCallback = reinterpret_cast<VNBUG_OWNERCALLBACK>(p1);
      break;
    case SGM_BUG_SET_PATH_END_FLAGS: ai->pathEndFlags = static_cast<int32_t>(p1); break;
    case SGM_BUG_SWITCH_QUIET:
      // Quiet switches a flag in each word together.
      Switch(&ai->flags, VNBUG_F_QUIET, p1);
      Switch(&ai->flags2, VNBUG_F2_NO_SWEEP, p1);
      break;
    case SGM_BUG_SELECT_GOAL_LIST: SelectGoalList(ai, p1); break;
    case SGM_BUG_SWITCH_NO_CONSULT: Switch(&ai->flags, VNBUG_F_NO_CONSULT, p1); break;
    case SGM_BUG_SWITCH_SCRIPT: Switch(&ai->flags, VNBUG_F_SCRIPT_SWITCH, p1); break;
    case SGM_BUG_GO_HOME: GoHome(ai, p1); break;
    case SGM_BUG_LEAVE_HOLE: LeaveHole(ai); break;
    // The scale is truncated to an integer answer: 1.5 gives 1.
    case SGM_BUG_GET_SIGHT_SCALE: return static_cast<SGE_RESULT>(ai->sightScale);
    case SGM_BUG_SET_SIGHT_SCALE:
      if (const auto* scale = SGE_ParamPtr<const float>(p1)) ai->sightScale = *scale;
      break;
    case SGM_BUG_DAZE: Daze(ai, SGE_ParamPtr<const float>(p1)); break;
    case SGM_BUG_SWITCH_ATTACK_ANYONE: Switch(&ai->flags2, VNBUG_F2_ATTACK_ANYONE, p1); break;
    case SGM_BUG_SWITCH_ATTACK_CONSORTS: Switch(&ai->flags2, VNBUG_F2_ATTACK_CONSORTS, p1); break;
    case SGM_BUG_GET_ATTACK_CONSORTS: return (ai->flags2 & VNBUG_F2_ATTACK_CONSORTS) ? 1 : 0;
    case SGM_BUG_SWITCH_HOMEWARD: Switch(&ai->flags2, VNBUG_F2_HOMEWARD, p1); break;
    case SGM_BUG_FIRE_TRIGGER:
      vnBug_FireTrigger(ai, static_cast<int32_t>(p1), vnBug_GoalDataSize);
      // Unlike the other trigger messages, this one answers 0 and skips the default handler.
      return 0;
    case SGM_BUG_JOIN_PATROL_ZONE: return JoinZone(ai, SGE_ParamPtr<VNPATROLZONE>(p1), p2);
    case SGM_BUG_LEAVE_PATROL_ZONE: return LeaveZone(ai);
    case SGM_BUG_ZONE_ALERTED: AddBuiltIn(ai, kReportToZone); break;
    case SGM_BUG_GO_TO_CHILD_ZONE: GoToChildZone(ai, p1); break;
    case SGM_BUG_SCOUT_ZONES: ScoutZones(ai, p1); break;
    case SGM_BUG_LAUNCH: AddBuiltIn(ai, kLaunch); break;
    case SGM_BUG_ATTACK_POINT: AttackPoint(ai, SGE_ParamPtr<const SPW_VECTOR>(p1)); break;
    case SGM_BUG_ZONE_MOVED:
      // Only a bug patrolling a zone restarts its step when the zone moves.
      if (ai->currentGoalType == VNBUG_GOAL_PATROL_ZONE) ai->step = 1;
      break;
    case SGM_BUG_COMMUNICATE: Communicate(ai, p1, p2); break;
    case SGM_BUG_SWITCH_NAME_CHECK_OFF: Switch(&ai->flags2, VNBUG_F2_NAME_CHECK_OFF, p1); break;
    case SGM_UNIT_SEQUENCE_TRANSFORM: return Place(ai, SGE_ParamPtr<const VNSS_COMPONENT>(p1));
    default: break;
  }
  // Every message that breaks out of the switch, or that the switch does not know, ends here.
  return Default(task, data, msg, p1, p2);
}

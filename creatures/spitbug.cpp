// The spit bug class: its animations by mode, the strafe's hops, the spit and its goal-trigger
// table.
#include "creatures/spitbug.h"

#include <cstddef>
#include <cstring>

#include "creatures/bugfight.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// The hop's speed: 10 x (1 + 0.1 x (rand % 6 - 3)), 7 to 12.
constexpr float kHopSpeed = 10.0f;

// The spit's animation speed, set again on every call in attacking mode.
constexpr float kAttackSpeed = 1.3f;
constexpr float kHopAnimSpeed = 1.3f;
// Sounds.
constexpr struct {
  // callAlert plays while the communicating flag is set. Otherwise call plays.
  VNBUGFIGHT_SOUND callAlert, hurt, death, call;
} kSound{.callAlert = {592, 1}, .hurt = {593, 2}, .death = {595, 1}, .call = {596, 2}};

// The contexts 11 to 13 lie above the animation indices 0 to 9 and the none state 10. One "jump"
// carries two rows: frame 6 starts the slide and frame 14 stops it.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNSPITBUG_ATTACK1, VNSPITBUG_SPIT_FRAME, VNSPITBUG_SPIT},
    {VNSPITBUG_JUMP, VNSPITBUG_HOP_START_FRAME, VNSPITBUG_HOP_START},
    {VNSPITBUG_JUMP, VNSPITBUG_HOP_END_FRAME, VNSPITBUG_HOP_END}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/CspitM.pow", .sizeFactor = 1.8f, .raise = 0.55f,
                              .names = VNSPITBUG_ANIM_NAMES, .breakpoints = kBreakpoints,
                              .goalTable = VNSPITBUG_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.17f, 0, 0, 0, 0}};

void Once(const VNBUGFIGHTER& f, int32_t state, VNBUGFIGHT_SOUND sound) { vnBugFight_Start(f, state, true, sound); }

void ByMode(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: vnBugFight_Walk(f, speed, VNSPITBUG_WALK, VNSPITBUG_STATIONARY); break;
    case VNBUG_MODE_AGGRESSIVE:
      vnBugFight_Walk(f, speed, VNSPITBUG_AGGRESSIVEWALK, VNSPITBUG_STATIONARY);
      break;
    case VNBUG_MODE_ATTACKING:
      // Unlike walking, the attack gets no in-state check here. Its speed is set to 1.3 on every
      // call.
      Once(f, VNSPITBUG_ATTACK1, VNBUGFIGHT_SILENT);
      vnBugFight_SetSpeed(f, kAttackSpeed);
      break;
    // Erupting plays no animation in this class. It only clears the scripted flag.
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      Once(f, VNSPITBUG_COMMUNICATE,
           (ai->flags & VNBUG_F_COMMUNICATING) ? kSound.callAlert : kSound.call);
      break;
    case VNBUG_MODE_BEING_WOUNDED: Once(f, VNSPITBUG_WOUNDED, kSound.hurt); break;
    case VNBUG_MODE_BEING_THROWN:
      vnBugFight_Thrown(f, VNSPITBUG_KNOCKEDBACK, true, kSound.hurt, 1.0f);
      break;
    case VNBUG_MODE_DYING:
      vnBugFight_Die(f, {VNSPITBUG_DEATH1, VNSPITBUG_DEATH2}, kSound.death);
      break;
    // Both strafes play the same looping "jump". HopStart gives each hop its direction at frame 6.
    case VNBUG_MODE_STRAFE_LEFT:
    case VNBUG_MODE_STRAFE_RIGHT:
      vnBugFight_Play(f, VNSPITBUG_JUMP, false);
      vnBugFight_SetSpeed(f, kHopAnimSpeed);
      break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

// The hop slides the bug along its side axis (to the left against it) at 7 to 12; only a strafe
// gives it a direction.
void HopStart(VNBUG_AI* ai) {
  // stepTime[3] holds the slide speed. rand % 6 gives 0 to 5, and minus 3 that is -3 to 2. That
  // makes a factor of 0.7 to 1.2 and a speed of 7 to 12. Example: a draw of 5 gives 10 × 1.2 = 12.
  ai->stepTime[3] = kHopSpeed * (1.0f + 0.1f * static_cast<float>(PLAT_Rand() % 6 - 3));
  const VNMOVER_RECORD* body = ai->unit->pMove;
  // Without a mover record only the speed is set. stepTime[0..2] keep whatever direction they held
  // before.
  if (!body) return;
  // A right strafe slides along the side axis and a left strafe against it. Any other mode leaves
  // the old direction in place, though the speed above is already set.
  const float sign = ai->mode == VNBUG_MODE_STRAFE_RIGHT ? 1.0f : ai->mode == VNBUG_MODE_STRAFE_LEFT ? -1.0f : 0.0f;
  if (sign == 0.0f) return;
  ai->stepTime[0] = sign * body->vSide.x;
  ai->stepTime[1] = sign * body->vSide.y;
  ai->stepTime[2] = sign * body->vSide.z;
}

// Walk and breakpoint contexts return and skip vnBugFight_EndOfAction. The other handled ends
// break into it.
void Event(const VNBUGFIGHTER& f, int32_t context) {
  VNBUG_AI* ai = f.ai;
  switch (context) {
    case VNSPITBUG_WALK:
      vnBug_StepStrafe(ai);
      vnBugFight_Back(ai);
      return;
    case VNSPITBUG_ATTACK1:
      vnBug_StepStrafe(ai);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      break;
    case VNSPITBUG_DEATH1:
    case VNSPITBUG_DEATH2:
      ai->mode = VNBUG_MODE_DEAD;
      break;
    case VNSPITBUG_WOUNDED: vnBugFight_Back(ai); break;
    case VNSPITBUG_COMMUNICATE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      vnBug_StepAfterCall(ai);
      break;
    case VNSPITBUG_STATIONARY:
      vnBug_StepAfterCall(ai);
      vnBugFight_Back(ai);
      break;
    case VNSPITBUG_JUMP:
      vnBug_StepStrafe(ai);
      vnBugFight_Back(ai);
      break;
    case VNSPITBUG_SPIT: vnBugFight_StrikeNow(ai, 0); return;
    case VNSPITBUG_HOP_START: HopStart(ai); return;
    // The hop's end zeroes only the speed, stopping the slide but keeping the direction.
    case VNSPITBUG_HOP_END: ai->stepTime[3] = 0.0f; return;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

// The spit leaves the muzzle node: at the target, or without one at the point of a best goal
// of attacking a point; a bug carrying something does not spit.
void Strike(const VNBUGFIGHTER& f, SGE_PARAM) {
  // Nothing is fired without weapon slot 0, its controller, a scene object and the muzzle node's
  // transform.
  VNBUG_AI* ai = f.ai;
  VNUNIT* weapon = vnBugFight_Weapon(ai, 0);
  SPW_MATRIX m{};
  if (!weapon || !weapon->pController || !ai->sceneObject ||
      !SPW_GetNamedNodeTransform(ai->sceneObject, VNSPITBUG_MUZZLE, &m, nullptr))
    return;
  if (ai->carried) return;
  // The node matrix's fourth row is taken as the muzzle's position.
  const SPW_VECTOR muzzle{m.m[3][0], m.m[3][1], m.m[3][2]};
  const uint32_t targetId = vnBug_GetTarget(ai);
  // A target id of zero, or an id no unit answers to, falls through to the best-goal branch.
  if (VNUNIT* target = targetId ? vnUNITMAN_GetUnit(targetId) : nullptr) {
    SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), SGE_PtrParam(&muzzle));
    return;
  }
  VNBUG_GOAL* best = vnBug_BestGoal(&ai->goals);
  // Only a best goal of type attack-point gives a place to spit at. Any other goal, or none, ends
  // the strike.
  if (!best || best->goalType != VNBUG_GOAL_ATTACK_POINT) return;
  SPW_VECTOR point;
  // The goal's data begins with the point, and it is copied out byte for byte.
  std::memcpy(&point, vnBug_GoalData(best), sizeof(point));
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&point), SGE_PtrParam(&muzzle));
  // The weapon may have gone with the first shot.
  if (vnBugFight_Weapon(ai, 0) == weapon && weapon->pController)
    SGE_Send(weapon->pController, SGM_WEAPON_FIRE, 0, SGE_PtrParam(&muzzle));
}

// Unlike the royal warrior, this class has no Own callback and passes false in the seventh field.
constexpr VNBUGFIGHT_CLASS kClass{VNTT_BUG_SPITBUG, &kBody, offsetof(VNSPITBUG, anims),
                                  offsetof(VNSPITBUG, animState), 5, 9, false,
                                  vnBugFight_AnimationEnded<&kClass>, nullptr, nullptr, ByMode,
                                  Event, Strike, nullptr};

}  // namespace

SGE_RESULT vnSpitBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnBugFight_Handler(&kClass, task, data, msg, p1, p2);
}

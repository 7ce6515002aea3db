// The rhino bug class: its animations by mode, its footfalls, its two strikes and its
// goal-trigger table.
#include "creatures/rhino.h"

#include <cstddef>

#include "creatures/bugfight.h"

namespace {

// Timed breakpoints: the horn's blow 25 frames into "attack1"; the footfalls of the walks.
constexpr int32_t kGore = 10;
// Contexts 10 and 11 lie above the nine animation indices 0 to 8, so Event can tell the timed
// events from the ends of animations.
constexpr int32_t kFootfall = 11;
constexpr float kGoreFrame = 25.0f;

// The weapon is told to strike at full strength.
constexpr float kStrikeStrength = 1.0f;
// Sounds.
constexpr struct {
  VNBUGFIGHT_SOUND footfall, death, callAlert, hurt, call;
} kSound{.footfall = {607, 2}, .death = {655, 1}, .callAlert = {656, 1}, .hurt = {657, 1},
        .call = {658, 1}};

// There are two footfalls per walk cycle: at frames 15 and 30 in "walk" and at 8 and 16 in the
// faster "aggressivewalk".
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNRHINO_ATTACK1, kGoreFrame, kGore},
    {VNRHINO_WALK, VNRHINO_WALK_STEPS[0], kFootfall},
    {VNRHINO_WALK, VNRHINO_WALK_STEPS[1], kFootfall},
    {VNRHINO_AGGRESSIVEWALK, VNRHINO_AGGRESSIVE_STEPS[0], kFootfall},
    {VNRHINO_AGGRESSIVEWALK, VNRHINO_AGGRESSIVE_STEPS[1], kFootfall}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/crhim.pow", .sizeFactor = 0.525f,
                              .raise = 0.55f, .names = VNRHINO_ANIM_NAMES,
                              .breakpoints = kBreakpoints, .goalTable = VNRHINO_GOAL_TABLE,
                              .shadow = {VNBUG_SHADOW_FLAGS, 0.3f, 0, 0, 0, 0}};

// Starts the state looping (once is false) with that sound.
void Looped(const VNBUGFIGHTER& f, int32_t state, VNBUGFIGHT_SOUND sound) { vnBugFight_Start(f, state, false, sound); }

void ByMode(const VNBUGFIGHTER& f, float speed) {
  VNBUG_AI* ai = f.ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL: vnBugFight_Walk(f, speed, VNRHINO_WALK, VNRHINO_STATIONARY); break;
    case VNBUG_MODE_AGGRESSIVE:
      vnBugFight_Walk(f, speed, VNRHINO_AGGRESSIVEWALK, VNRHINO_STATIONARYALERT);
      break;
    case VNBUG_MODE_STATIONARY_ALERT: Looped(f, VNRHINO_STATIONARYALERT, VNBUGFIGHT_SILENT); break;
    case VNBUG_MODE_ATTACKING: Looped(f, VNRHINO_ATTACK1, VNBUGFIGHT_SILENT); break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      // The alert call plays while VNBUG_F_COMMUNICATING is set, and the plain call plays
      // otherwise.
      Looped(f, VNRHINO_COMMUNICATE, (ai->flags & VNBUG_F_COMMUNICATING) ? kSound.callAlert : kSound.call);
      break;
    case VNBUG_MODE_BEING_WOUNDED: Looped(f, VNRHINO_WOUNDED, kSound.hurt); break;
    case VNBUG_MODE_BEING_THROWN: vnBugFight_Thrown(f, VNRHINO_KNOCKEDBACK, false, kSound.hurt, 1.0f); break;
    case VNBUG_MODE_DYING: vnBugFight_Die(f, {VNRHINO_DEATH1}, kSound.death); break;
    // Once DEATH1 has ended, Event sets this mode and the body fades.
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    default: break;
  }
}

void Event(const VNBUGFIGHTER& f, int32_t context) {
  VNBUG_AI* ai = f.ai;
  switch (context) {
    case VNRHINO_WALK:
      // The end of a walk cycle steps back and marks VNBUG_F_SWEEP_PAIR, then returns without
      // ending the action, so the walk goes on.
      vnBugFight_Back(ai);
      ai->flags |= VNBUG_F_SWEEP_PAIR;
      return;
    case VNRHINO_AGGRESSIVEWALK:
      vnBugFight_Back(ai);
      return;
    case VNRHINO_STATIONARYALERT:
      vnBugFight_Back(ai);
      vnBug_PickIdleStep(ai);
      ai->flags |= VNBUG_F_SWEEP_PAIR;
      break;
    case VNRHINO_STATIONARY:
      vnBugFight_Back(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNRHINO_COMMUNICATE:
      *f.state = vnBugFight_None(f);
      vnBugFight_Back(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNRHINO_DEATH1: ai->mode = VNBUG_MODE_DEAD; break;
    case VNRHINO_WOUNDED: vnBugFight_Back(ai); break;
    case VNRHINO_ATTACK1:
      vnBugFight_Back(ai);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    // The timed events act and return, so they never end the action.
    case kGore: vnBugFight_StrikeNow(ai, VNRHINO_HORN); return;
    case kFootfall: vnBugFight_Sound(ai, kSound.footfall); return;
    default: break;
  }
  vnBugFight_EndOfAction(ai);
}

// The first parameter picks the weapon: the horn or the charge.
void Strike(const VNBUGFIGHTER& f, SGE_PARAM p1) {
  // Static, so the pointer passed as a parameter stays valid after Strike returns.
  static const float kStrength = kStrikeStrength;
  // Any other first parameter strikes nothing.
  if (p1 != VNRHINO_HORN && p1 != VNRHINO_CHARGE) return;
  // The horn fires weapon 0 and the charge fires weapon 1.
  vnBugFight_Strike(f.ai, p1 == VNRHINO_HORN ? 0 : 1, SGE_PtrParam(&kStrength));
}

void Created(const VNBUGFIGHTER& f) {
  // The charge goal starts having seen nothing.
  static_cast<VNRHINO*>(f.ai->classRecord)->charge.nearestSq = VNBUG_CHARGE_NONE_SEEN;
}

// Its size classes split at 6 and 12.5: counts are whole, so at 12.
constexpr VNBUGFIGHT_CLASS kClass{VNTT_BUG_RHINO, &kBody, offsetof(VNRHINO, anims),
                                  offsetof(VNRHINO, animState), 6, 12, true,
                                  vnBugFight_AnimationEnded<&kClass>, nullptr, Created, ByMode,
                                  Event, Strike, nullptr};

}  // namespace

SGE_RESULT vnRhinoBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnBugFight_Handler(&kClass, task, data, msg, p1, p2);
}

// The Cortex class handler: creation, the per-frame steps, the post-move step that picks its
// animation by mode, its animation callback and its capture.
#include "creatures/cortex.h"

#include "creatures/bugfight.h"
#include "creatures/patrolzone.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// Walk multiplies the ground speed by this to get the animation rate. For example, a ground speed
// of 2.0 plays the walk at 0.2.
constexpr float kWalkAnimSpeed = 0.1f;  // times the ground speed
// Any speed at or below this counts as standing. PostMove sets the moved flag only above it, and
// ByMode picks a walk only above it.
constexpr float kMovingSpeed = 0.00001f;
constexpr float kRange = 30.0f;
constexpr int32_t kAggressionRange = 6;  // 0..5 at creation
// Each point of aggression adds this much to the starting energy. For example, a psi energy of 40
// with aggression 3 starts at 40 + 5 * 3 = 55.
constexpr int32_t kEnergyPerAggression = 5;
// Sounds.
constexpr struct {
  VNBUGFIGHT_SOUND death, wounded, call, callCommunicating;
} kSound{.death = {659, 1}, .wounded = {660, 2}, .call = {662, 1}, .callCommunicating = {663, 1}};
// This is the looping hum started in Create. Its channel follows the unit in PostMove and is
// stopped in Destroy.
constexpr int32_t kSoundHum = 665;

// Create and Capture share this definition, so the Cortex, Graven and captured bodies differ only
// in their model and keep the same size, raise, animation names, goal table and shadow.
VNBUG_BODYDEF Body(const char* model) {
  return {.model = model, .sizeFactor = 0.4f, .raise = 0.55f, .names = VNCORTEX_ANIM_NAMES,
          .goalTable = VNBUG_GOALTABLE_CORTEX, .shadow = {VNBUG_SHADOW_FLAGS, 0.4f, 0, 0, 0, 0}};
}

// Both the dying and the dead mode count, so Update skips the command steps for the whole death
// and the fade that follows it.
bool Dying(const VNBUG_AI* ai) {
  return ai->mode == VNBUG_MODE_DYING || ai->mode == VNBUG_MODE_DEAD;
}

// The class helper is given the slot for this state and the animState tracker. The result is
// turned into a bool so callers can play a sound only when the helper answered non-zero.
bool Play(VNBUG_CORTEX* c, int32_t state, bool once) {
  return vnBugClass_Play(&c->ai, &c->animState, state, c->anims[state], once) != 0;
}

// A walk restarts whenever another animation ran, and follows the ground speed.
void Walk(VNBUG_CORTEX* c, int32_t state, float speed) {
  // The walk is played as a loop (once is false). Walk runs every frame that the bug moves, so the
  // rate below keeps tracking the current ground speed.
  Play(c, state, false);
  // The rate can only be set while a scene object exists. Destroy clears sceneObject, so after
  // that this step is skipped.
  if (c->ai.sceneObject)
    SPW_SetAnimationSpeed(c->ai.sceneObject, c->anims[state], speed * kWalkAnimSpeed);
}

// AnimationEnded is handed to the body before AnimationEvent is defined, so it needs this
// declaration.
void AnimationEvent(VNBUG_CORTEX* c, int32_t context);

// This callback is registered with the body in both Create and Capture. It only reaches
// AnimationEvent when the instance lookup, checked against the Cortex type, yields a record. The
// context word says which animation ended.
void AnimationEnded(void* object, uint32_t* values) {
  if (auto* c =
          static_cast<VNBUG_CORTEX*>(vnBugClass_CallbackInstance(object, values, VNTT_BUG_CORTEX)))
    AnimationEvent(c, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

// A missing weapon costs 0. So with a single weapon, the second attack's cost is 0.
float WeaponPsi(const VNUNIT* weapon) {
  return weapon ? vnUNIT_AttrFloat(weapon, VN_ATTR_PSI_ENERGY) : 0.0f;
}

// Aggression is rolled before energy because energy depends on it, and energy and maxEnergy start
// equal. The lists are initialised here so that later walks over them, and the frees in Destroy,
// start from empty lists.
void InitClass(VNBUG_CORTEX* c) {
  VNUNIT* unit = c->ai.unit;
  c->ai.aggression = PLAT_Rand() % kAggressionRange;
  c->maxEnergy = c->energy = static_cast<int32_t>(vnUNIT_AttrFloat(unit, VN_ATTR_PSI_ENERGY)) +
                             kEnergyPerAggression * c->ai.aggression;
  const VNUNIT* first = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
  // The second weapon is looked up only when a first one exists. Its cost, like the first, comes
  // from the weapon's psi energy.
  const VNUNIT* second =
      first ? SGE_ListNextRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS], first) : nullptr;
  c->attackCost[0] = WeaponPsi(first);
  c->attackCost[1] = WeaponPsi(second);
  c->victimId = 0;
  c->zoneCount = 0;
  // A channel of -1 means no sound is playing. Destroy and PostMove test for it.
  c->channel = -1;
  SGE_ListInit(&c->threats);
  SGE_ListInit(&c->freeThreats);
  SGE_ListInit(&c->swarms);
}

void Create(VNBUG_CORTEX* c, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // Without a unit, Create returns before building anything.
  if (!unit) return;
  const VNBUG_BODYDEF def =
      Body(unit->nType == VN_UNIT_TYPE_BUG_GRAVEN ? VNCORTEX_GRAVEN_MODEL : VNCORTEX_MODEL);
  // The class creation runs before InitClass, which reads c->ai.unit and its weapon children.
  vnBugClass_Create(&c->ai, c, task, unit, create, &def, c->anims, AnimationEnded);
  InitClass(c);
  // The own zone has to exist before any chariot is made, because AddChariot fails without it.
  vnCortex_CreateOwnZone(c);
  // Chariots are made at creation only when bit 0 of the unit manager's mode is set. Otherwise
  // Reinforce fills the zone later from open holes.
  if (const VNUNITMAN* manager = vnUNITMAN_Get(); manager && (manager->dwMode & 1))
    vnCortex_CreateChariots(c);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_RANGE, kRange);
  // No animation is recorded as running yet.
  c->animState = VNCORTEX_ANIMS;
  vnCortex_RelinkHoleZones(c);
  // Setting the moved flag makes the first timer tick relink the hole zones once more.
  c->flags |= VNBUG_CORTEX_F_MOVED;
  // This is a repeating 10 s timer. Timer recognises its ticks by comparing against this pointer.
  c->timer = SGE_AddTimer(task, VNCORTEX_TIMER_MS, nullptr, SGE_TIMER_REPEAT);
  c->channel = vnSOUND_PlayEffect(kSoundHum, &unit->vPos.x);
  // The task is made the channel's owner only when a channel was actually obtained.
  if (c->channel >= 0) vnSOUND_SetChannelOwner(c->channel, task);
}

void Destroy(VNBUG_CORTEX* c) {
  // The sound stops first. Threats and swarms (with their zones) are freed before the own zone,
  // then the timer, the shadow and the unit's objects go.
  if (c->channel >= 0) vnSOUND_StopChannel(c->channel);
  c->channel = -1;
  vnCortex_FreeThreats(c);
  vnCortex_FreeSwarms(c);
  vnPatrolZone_Destroy(c->ownZone);
  c->ownZone = nullptr;
  if (c->timer) SGE_KillTimer(c->timer);
  c->timer = nullptr;
  if (c->ai.shadow) vnShadow_Remove(c->ai.shadow);
  c->ai.shadow = nullptr;
  if (c->ai.unit) vnUNIT_DestroyObjects(c->ai.unit);
  // Clearing the scene object makes Walk skip setting the animation speed from here on.
  c->ai.sceneObject = nullptr;
}

SGE_RESULT Timer(VNBUG_CORTEX* c, const SGE_TIMER* timer, SGE_TASK* task, SGE_DATAREF* data,
                 SGE_PARAM p1, SGE_PARAM p2) {
  // The AI's own tick shares the message.
  if (!timer || timer != c->timer) return vnBug_CommonHandler(task, data, SGM_TASK_TIMER, p1, p2);
  // Hole zones are relinked at most once per tick, and only after the Cortex moved. Clearing the
  // flag waits for the next move.
  if (c->flags & VNBUG_CORTEX_F_MOVED) {
    vnCortex_RelinkHoleZones(c);
    c->flags &= ~VNBUG_CORTEX_F_MOVED;
  }
  // Every tick may hand one random led zone to a chariot, and then rebuilds the threat clusters.
  vnCortex_HandOverZone(c);
  vnCortex_AssessThreats(c);
  // Returning 1 consumes the message, so the common handler does not see the Cortex's own timer.
  return 1;
}

void Update(VNBUG_CORTEX* c, SGE_TASK* task) {
  VNBUG_AI* ai = &c->ai;
  // The command steps run before the AI update, and missile turning and reinforcement run after
  // it.
  if (!Dying(ai)) {
    vnCortex_CheckVictim(c);
    vnCortex_UpdateOwnZone(c);
    vnBug_PruneAttackers(ai);
    vnCortex_StartSwarm(c);
    vnCortex_StepSwarms(c);
  }
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, task);
  // Dying is tested again after the AI update. A mode change made there then stops missile turning
  // and reinforcement in the same frame.
  if (!Dying(ai)) {
    vnCortex_TurnMissiles(c);
    vnCortex_Reinforce(c);
  }
}

void Psychic(VNBUG_CORTEX* c, int32_t attack) {
  VNBUG_AI* ai = &c->ai;
  // Attack 1 needs energy of at least its cost. Attack 2 also needs no victim to be held. For
  // example, with energy 30 and costs 20 and 40, attack 1 plays and attack 2 falls back to
  // standing. Energy is paid later, in vnCortex_Strike.
  const bool ready =
      attack == 1 ? c->energy >= c->attackCost[0] : c->energy >= c->attackCost[1] && !c->victimId;
  if (!ready) {
    Play(c, VNCORTEX_STATIONARY, false);
    return;
  }
  Play(c, VNCORTEX_PSYATTACK, false);
  // The flag records which attack this is. When the attack animation ends, AnimationEvent uses it
  // to send strike 1 or 2.
  if (attack == 1)
    ai->flags &= ~VNCORTEX_AI_F_SECOND_ATTACK;
  else
    ai->flags |= VNCORTEX_AI_F_SECOND_ATTACK;
}

void Die(VNBUG_CORTEX* c) {
  // ByMode calls Die every frame in the dying mode. This guard stops a death that has already
  // started from being repeated.
  if (c->animState == VNCORTEX_DEATH1 || c->animState == VNCORTEX_DEATH2) return;
  vnBug_OnDeath(&c->ai);
  vnCortex_DeathOrders(c);
  // One of the two deaths is picked at random using the low bit.
  const int32_t state = (PLAT_Rand() & 1) ? VNCORTEX_DEATH2 : VNCORTEX_DEATH1;
  // Without a body the state still marks the death as done.
  if (Play(c, state, true))
    vnBugFight_Sound(&c->ai, kSound.death);
  else
    c->animState = state;
}

void ByMode(VNBUG_CORTEX* c, float speed) {
  VNBUG_AI* ai = &c->ai;
  const bool moving = speed > kMovingSpeed;
  // ByMode runs every frame from PostMove with the speed just measured. Modes it does not list do
  // nothing.
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
    case VNBUG_MODE_AGGRESSIVE:
      if (moving)
        Walk(c, ai->mode == VNBUG_MODE_NORMAL ? VNCORTEX_WALK : VNCORTEX_AGGRESSIVEWALK, speed);
      else
        Play(c, VNCORTEX_STATIONARY, false);
      break;
    // The scripted flag is cleared on each frame spent erupting.
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_COMMUNICATING:
      // The call sound depends on the communicating flag. Both sounds play only when the animation
      // starts.
      if (Play(c, VNCORTEX_COMMUNICATE, true))
        vnBugFight_Sound(ai, (ai->flags & VNBUG_F_COMMUNICATING) ? kSound.callCommunicating
                                                                  : kSound.call);
      break;
    case VNBUG_MODE_BEING_WOUNDED:
    case VNBUG_MODE_BEING_THROWN:
      if (Play(c, VNCORTEX_WOUNDED, true)) vnBugFight_Sound(&c->ai, kSound.wounded);
      break;
    case VNBUG_MODE_DYING: Die(c); break;
    case VNBUG_MODE_DEAD: vnBugClass_Fade(ai); break;
    case VNBUG_MODE_PSYCHIC1: Psychic(c, 1); break;
    case VNBUG_MODE_PSYCHIC2: Psychic(c, 2); break;
    default: break;
  }
}

void PostMove(VNBUG_CORTEX* c) {
  VNBUG_AI* ai = &c->ai;
  // The hum's position follows the unit every frame.
  if (c->channel >= 0) vnSOUND_SetChannelPosition(c->channel, &ai->unit->vPos.x);
  vnBug_UpdateOrientation(ai);
  const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
  vnBugClass_FaceShadow(ai, &facing);
  const float speed = vnBugClass_Speed(ai);
  if (speed > kMovingSpeed) c->flags |= VNBUG_CORTEX_F_MOVED;
  // speeds[0] holds this frame's speed and speeds[1] the previous one.
  c->speeds[1] = c->speeds[0];
  c->speeds[0] = speed;
  ByMode(c, speed);
}

void AnimationEvent(VNBUG_CORTEX* c, int32_t context) {
  VNBUG_AI* ai = &c->ai;
  // Every ended animation except a walk ends with vnBugClass_EndOfAction, unknown contexts
  // included. A walk only restores the return mode.
  switch (context) {
    case VNCORTEX_WALK:
    case VNCORTEX_AGGRESSIVEWALK: ai->mode = ai->returnMode; return;
    case VNCORTEX_WOUNDED:
      ai->mode = ai->returnMode;
      vnBugClass_EndOfWound(ai);
      break;
    case VNCORTEX_DEATH1:
    // The dead mode makes ByMode fade the body from the next frame on.
    case VNCORTEX_DEATH2: ai->mode = VNBUG_MODE_DEAD; break;
    case VNCORTEX_PICKEDUP:
    case VNCORTEX_CARRIED:
    case VNCORTEX_PUTDOWN: ai->mode = ai->returnMode; break;
    case VNCORTEX_STATIONARY:
      vnBug_PickIdleStep(ai);
      ai->mode = ai->returnMode;
      break;
    case VNCORTEX_COMMUNICATE:
      // Resetting the state to none lets the next Play start an animation from scratch.
      c->animState = VNCORTEX_ANIMS;
      ai->mode = ai->returnMode;
      vnBug_StepAfterCall(ai);
      vnBug_PickIdleStep(ai);
      break;
    case VNCORTEX_PSYATTACK:
      ai->mode = ai->returnMode;
      // The strike goes back to its own controller, where the handler routes it to
      // vnCortex_Strike. This happens only if a controller exists.
      if (ai->unit->pController)
        SGE_Send(ai->unit->pController, SGM_BUG_STRIKE,
                 (ai->flags & VNCORTEX_AI_F_SECOND_ATTACK) ? 2 : 1, 0);
      break;
    default: break;
  }
  vnBugClass_EndOfAction(ai);
}

void Capture(VNBUG_CORTEX* c) {
  // The captured model gets the same definition and callback. The animation state is cleared
  // because the new body has nothing running yet.
  const VNBUG_BODYDEF def = Body(VNCORTEX_CAPTURED_MODEL);
  vnBugClass_ReplaceBody(&c->ai, &def, c->anims, AnimationEnded);
  c->animState = VNCORTEX_ANIMS;
  c->flags |= VNBUG_CORTEX_F_CAPTURED;
}

// p2 is read as an array of int32 words, and word 7 (the eighth) is set to 1. A null record is
// left alone. The result is 1 either way.
SGE_RESULT MarkRecord(SGE_PARAM p2) {
  constexpr int32_t kMarkedWord = 7;
  if (auto* record = SGE_ParamPtr<int32_t>(p2)) record[kMarkedWord] = 1;
  return 1;
}

}  // namespace

SGE_RESULT vnCortexBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  auto* c = SGE_TaskData<VNBUG_CORTEX>(task);
  // Without task data, the default handler takes the message.
  if (!c) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) {
    Create(c, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  } else if (c->ai.unit) {
    switch (msg) {
      case SGM_TASK_DESTROY: Destroy(c); break;
      case SGM_TASK_TIMER: return Timer(c, SGE_ParamPtr<const SGE_TIMER>(p1), task, data, p1, p2);
      case SGM_UNIT_UPDATE: Update(c, task); break;
      // Returning 1 keeps the post-move step away from the common handler.
      case SGM_UNIT_FRAME_EXTRA: PostMove(c); return 1;
      case SGM_BUG_STRIKE: vnCortex_Strike(c, static_cast<int32_t>(p1)); break;
      // The size class is computed from the query with the values 5 and 9.
      case SGM_BUG_SIZE_CLASS: return vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), 5, 9);
      // Returning 0 here means the common handler never sees this message.
      case SGM_BUG_NOISE_TO_COMMANDER: return 0;
      case SGM_CORTEX_MARK_RECORD: return MarkRecord(p2);
      case SGM_BUG_REPORT_ATTACKER: vnCortex_ReportAttacker(c, static_cast<uint32_t>(p1)); return 1;
      case SGM_CORTEX_CAPTURED: Capture(c); break;
      case SGM_BUG_LEAD_ZONE: return vnCortex_RegisterZone(c, SGE_ParamPtr<VNPATROLZONE>(p1));
      case SGM_BUG_UNLEAD_ZONE: return vnCortex_UnregisterZone(c, SGE_ParamPtr<VNPATROLZONE>(p1));
      default: break;
    }
  }
  return vnBug_CommonHandler(task, data, msg, p1, p2);
}

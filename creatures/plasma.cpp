// The plasma bug's class handler: creation, the post-move step that picks its animation by mode,
// the shot from its muzzle, its burst on dying and its animation callbacks.
#include "creatures/plasma.h"

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// One scale serves both the body and the burst, so the explosion models come out at the bug's own
// size.
constexpr float kSizeFactor = 0.1f;
constexpr float kBoundingRadius = 20.0f;
constexpr float kTurn = 0.7853982f;         // an eighth of a turn per "turnleft"
constexpr float kTurnFrames = 102.0f;       // of "turnleft" at speed 1
// The attack animation's speed is 1 + (Rand01() - 0.5) * 0.3, so it runs between 0.85 and 1.15.
constexpr float kAttackSpeedSpread = 0.3f;
// Sounds.
constexpr struct {
  // ByMode plays idle.first + pick for a pick of 0 or 1, so the two idle sounds are chosen one at
  // a time rather than by the entry's count.
  VNBUGFIGHT_SOUND idle, attack, roar, step, death;
} kSound{.idle = {569, 2}, .attack = {571, 3}, .roar = {574, 1}, .step = {575, 2},
        .death = {577, 1}};
// The name of the model node that Strike fires from.
constexpr const char* kMuzzle = "w";

// Each row gives an animation, a frame in it and the context that AnimationEvent receives at that
// frame. The contexts 4 to 6 sit above the animation indices 0 to 2, so the switch can tell the
// timed events from the ends of animations.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNPLASMA_ATTACK, VNPLASMA_SHOT_FRAME, VNPLASMA_SHOT},
    {VNPLASMA_ATTACK, VNPLASMA_ROAR_FRAME, VNPLASMA_ROAR},
    {VNPLASMA_TURNLEFT, VNPLASMA_STEP_FRAMES[0], VNPLASMA_STEP},
    {VNPLASMA_TURNLEFT, VNPLASMA_STEP_FRAMES[1], VNPLASMA_STEP}};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/plasma.pow", .sizeFactor = kSizeFactor,
                              .raise = 0.55f, .names = VNPLASMA_ANIM_NAMES,
                              .breakpoints = kBreakpoints, .goalTable = VNPLASMA_GOAL_TABLE,
                              .shadow = {371, 0.5f, 0.0f, 0.0f, 0.0f, 150.0f}};
// There are two frames, which is why kBurst passes 2 beside this array.
constexpr float kDieSoundFrames[] = {35.0f, 117.0f};
constexpr VNBUG_BURSTDEF kBurst{"Export/Pows/plasmaexplode.pow",
                                "Export/Pows/plasmaxpldngabdmn.pow",
                                kSizeFactor,
                                kDieSoundFrames,
                                2,
                                VN_UNIT_TYPE_PE_GIB_PLASMA,
                                15,
                                100,
                                0,
                                0.4f};

// Gives 0 to 1 inclusive, so the speeds 0.5f + Rand01() fall between 0.5 and 1.5.
float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

// Starts the animation of the state afresh at that speed when the state changes; 1 when it did.
bool Play(VNPLASMABUG* b, int32_t state, bool once, float speed) {
  // The speed is set only on a fresh start, so a running loop keeps the random speed it began
  // with.
  if (!vnBugClass_Play(&b->ai, &b->animState, state, b->anims[state], once)) return false;
  SPW_SetAnimationSpeed(b->ai.sceneObject, b->anims[state], speed);
  return true;
}

// Both callers treat null as an object that is not this bug's, and then do nothing.
VNPLASMABUG* Instance(void* object, const uint32_t* values) {
  return vnBugBurst_Instance<VNPLASMABUG>(object, values, VNTT_BUG_PLASMA);
}

void AnimationEvent(VNPLASMABUG* b, int32_t context) {
  VNBUG_AI* ai = &b->ai;
  switch (context) {
    case VNPLASMA_ATTACK:
      ai->mode = ai->returnMode;
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      // With the state set to none, the next Play restarts even the same animation, so each attack
      // draws a new speed and a new attack sound.
      b->animState = VNPLASMA_ANIMS;
      // SGM_PLASMA_HOLD_CYCLE with p1 1 sets this flag, which keeps the goal step where it is
      // after an attack.
      if (!(b->classFlags & VNPLASMA_F_HOLD_CYCLE)) vnBug_StepCycle3(ai);
      break;
    case VNPLASMA_STATIONARY:
      ai->mode = ai->returnMode;
      vnBug_StepCycle3(ai);
      break;
    case VNPLASMA_TURNLEFT:
      ai->mode = ai->returnMode;
      vnBug_StepCycle3(ai);
      vnBug_FaceBody(ai);
      break;
    case VNPLASMA_SHOT:
      // The shot goes out as a message to the controller, so Strike runs through Own and not from
      // inside the animation pass.
      if (ai->unit->pController) SGE_Send(ai->unit->pController, SGM_BUG_STRIKE, 0, 0);
      // The timed events return here, so only the ends of animations and unknown contexts reach
      // vnBugClass_EndOfAction.
      return;
    case VNPLASMA_ROAR: vnBugFight_Sound(&b->ai, kSound.roar); return;
    case VNPLASMA_STEP: vnBugFight_Sound(&b->ai, kSound.step); return;
    default: break;
  }
  vnBugClass_EndOfAction(ai);
}

void AnimationEnded(void* object, uint32_t* values) {
  if (VNPLASMABUG* b = Instance(object, values)) AnimationEvent(b, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

void DieEvent(void* object, uint32_t* values) {
  VNPLASMABUG* b = Instance(object, values);
  // Events from any other object, such as the gibs model, are ignored.
  if (!b || object != b->ai.sceneObject) return;
  // When the burst ends the bug is dead. Clearing DYING matters little because ByMode no longer
  // calls Die once the mode is DEAD.
  if (values[VNBUG_ANIM_CONTEXT] == VNBUG_BURST_DIE_END) {
    b->ai.mode = VNBUG_MODE_DEAD;
    b->classFlags &= ~VNPLASMA_F_DYING;
  } else if (values[VNBUG_ANIM_CONTEXT] == VNBUG_BURST_DIE_SOUND) {
    vnBugFight_Sound(&b->ai, kSound.step);
  }
}

// The second model goes through the bug's own queue, not from inside the animation pass.
void GibsEnded(void* object, uint32_t* values) {
  VNPLASMABUG* b = Instance(object, values);
  if (b && object == b->burst.gibsObject) SGE_Post(b->ai.unit->pController, SGM_PLASMA_GIBS_ENDED, 0, 0);
}

void Create(VNPLASMABUG* b, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  if (!unit) return;
  vnBugClass_Create(&b->ai, b, task, unit, create, &kBody, b->anims, AnimationEnded);
  vnBugBurst_SetBoundingRadius(&b->ai, kBoundingRadius);
  b->classFlags = 0;
  b->animState = VNPLASMA_ANIMS;
  // Standing still in its first pose until the first post-move step, unless the mission runs.
  const VNUNITMAN* manager = vnUNITMAN_Get();
  // animState stays VNPLASMA_ANIMS, so the first post-move Play still restarts "stationary" at a
  // random speed.
  if (b->ai.sceneObject && !(manager && (manager->dwMode & 1))) {
    const int32_t anim = b->anims[VNPLASMA_STATIONARY];
    SPW_SetAnimationTime(b->ai.sceneObject, anim, 0.0f);
    SPW_PlayAnimation(b->ai.sceneObject, anim, -1, SPW_DefaultNodeProc, 0, SPW_ANIM_LOOP_FLAGS, 0.0f);
  }
  // Null until a burst makes gibs, so GibsEnded matches no object before then.
  b->burst.gibsObject = nullptr;
}

void Die(VNPLASMABUG* b) {
  // ByMode calls Die on every post-move step while the mode is dying, and this guard makes every
  // call after the first do nothing.
  if (b->classFlags & VNPLASMA_F_DYING) return;
  vnBug_OnDeath(&b->ai);
  vnBugFight_Sound(&b->ai, kSound.death);
  // EXPLODED is kept apart from DYING, so the burst happens once even after DieEvent has cleared
  // DYING.
  if (!(b->classFlags & VNPLASMA_F_EXPLODED)) {
    vnBugBurst_Explode(&b->ai, &b->burst, &kBurst, DieEvent, GibsEnded);
    b->classFlags |= VNPLASMA_F_EXPLODED;
  }
  b->classFlags |= VNPLASMA_F_DYING;
  b->animState = VNPLASMA_ANIMS;
}

void ByMode(VNPLASMABUG* b) {
  VNBUG_AI* ai = &b->ai;
  switch (ai->mode) {
    case VNBUG_MODE_NORMAL:
      if (Play(b, VNPLASMA_STATIONARY, false, 0.5f + Rand01())) {
        // Picks 0 to 3: 0 plays the first idle sound, 1 plays the next, and 2 or 3 play none, so a
        // new idle loop sounds half the time.
        const int32_t pick = PLAT_Rand() % 4;
        if (pick < 2) vnBugFight_Sound(&b->ai, {kSound.idle.first + pick, 1});
      }
      break;
    case VNBUG_MODE_AGGRESSIVE: Play(b, VNPLASMA_STATIONARY, false, 0.5f + Rand01()); break;
    case VNBUG_MODE_ATTACKING:
      if (Play(b, VNPLASMA_ATTACK, false, 1.0f + (Rand01() - 0.5f) * kAttackSpeedSpread))
        vnBugFight_Sound(&b->ai, kSound.attack);
      break;
    case VNBUG_MODE_ERUPTING: ai->flags &= ~VNBUG_F_SCRIPTED; break;
    case VNBUG_MODE_DYING: Die(b); break;
    case VNBUG_MODE_TURN_LEFT: {
      const float speed = 0.5f + Rand01();
      // The turn's length is kTurnFrames / (speed * 30): 3.4 at speed 1, 6.8 at 0.5 and about 2.27
      // at 1.5, so it scales with the animation's speed.
      if (Play(b, VNPLASMA_TURNLEFT, false, speed)) vnBug_TurnBy(ai, kTurn, kTurnFrames / (speed * 30.0f));
      break;
    }
    default: break;
  }
}

void PostMove(VNPLASMABUG* b) {
  VNBUG_AI* ai = &b->ai;
  // The orientation is updated first, so the shadow follows the new body facing before the mode
  // picks the animation.
  vnBug_UpdateOrientation(ai);
  if (ai->sceneObject) {
    const SPW_VECTOR facing = vnBugClass_BodyFacing(ai);
    vnBugClass_FaceShadow(ai, &facing);
  }
  ByMode(b);
}

// The muzzle's shot goes where the muzzle points; no target is looked up.
void Strike(VNPLASMABUG* b) { vnBugBurst_FireFromNode(&b->ai, kMuzzle, 0, 1.0f); }

bool Own(VNPLASMABUG* b, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer) {
  switch (msg) {
    case SGM_UNIT_UPDATE: vnBug_UpdateAI(&b->ai, b->ai.unit->dwPlayer, task); break;
    case SGM_UNIT_FRAME_EXTRA: PostMove(b); break;
    case SGM_BUG_STRIKE: Strike(b); break;
    case SGM_BUG_SIZE_CLASS:
      *answer = vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), 10, 15);
      return true;
    case SGM_PLASMA_HOLD_CYCLE:
      // Any p1 other than 1 clears the hold.
      if (p1 == 1)
        b->classFlags |= VNPLASMA_F_HOLD_CYCLE;
      else
        b->classFlags &= ~VNPLASMA_F_HOLD_CYCLE;
      break;
    // Arrives by the post from GibsEnded, so the gibs model is destroyed outside the animation
    // callback.
    case SGM_PLASMA_GIBS_ENDED: vnBugBurst_DestroyGibsModel(&b->burst); break;
    case SGM_TASK_DESTROY: vnBugBurst_Destroy(&b->ai, &b->burst); break;
    default: break;
  }
  return false;
}

}  // namespace

SGE_RESULT vnPlasmaBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnBugClass_Handler<VNPLASMABUG, Create, Own>(task, data, msg, p1, p2);
}

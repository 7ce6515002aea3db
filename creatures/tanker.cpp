// The tanker's class handler: creation, the flame shot each frame while the flame runs, its
// animation callbacks and its burst's callbacks.
#include "creatures/tanker.h"

#include "creatures/tanker_internal.h"

#include "creatures/bugclass.h"
#include "creatures/bugfight.h"
#include "engine/dobject/dobject.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Used by both the body and the burst, so the explosion models and the body take one scale.
constexpr float kSizeFactor = 0.2f;
constexpr float kBoundingRadius = 50.0f;
// Added to the AI's aggression at the end of each attack animation.
constexpr int32_t kAggressionPerAttack = 5;
// A footstep plays 607 or 608, chosen by the random low bit in AnimationEvent.
constexpr int32_t kSoundFootstep = 607;  // and the next one
constexpr const char* kNozzle = "w";

// The flame runs from frame 20 to frame 53 of "attack1". Frame 75 of a turn ends the turning. The
// contexts 13 to 17 lie above the animation indices 0 to 11 and the none state 12.
constexpr VNBUG_BREAKPOINT kBreakpoints[] = {
    {VNTANKER_ATTACK1, 20.0f, VNTANKER_FLAME_ON},     {VNTANKER_ATTACK1, 53.0f, VNTANKER_FLAME_OFF},
    {VNTANKER_TURNRIGHT, 75.0f, VNTANKER_TURNED_RIGHT}, {VNTANKER_TURNLEFT, 75.0f, VNTANKER_TURNED_LEFT},
    {VNTANKER_TURNLEFT, 26.0f, VNTANKER_FOOTSTEP},    {VNTANKER_TURNLEFT, 36.0f, VNTANKER_FOOTSTEP},
    {VNTANKER_TURNLEFT, 60.0f, VNTANKER_FOOTSTEP},    {VNTANKER_TURNLEFT, 66.0f, VNTANKER_FOOTSTEP},
    {VNTANKER_TURNRIGHT, 29.0f, VNTANKER_FOOTSTEP},   {VNTANKER_TURNRIGHT, 36.0f, VNTANKER_FOOTSTEP},
    {VNTANKER_TURNRIGHT, 39.0f, VNTANKER_FOOTSTEP},   {VNTANKER_TURNRIGHT, 43.0f, VNTANKER_FOOTSTEP},
    {VNTANKER_NEWWALK, 24.0f, VNTANKER_FOOTSTEP},     {VNTANKER_NEWWALK, 33.0f, VNTANKER_FOOTSTEP},
    {VNTANKER_NEWWALK, 38.0f, VNTANKER_FOOTSTEP},     {VNTANKER_NEWWALK, 41.0f, VNTANKER_FOOTSTEP}};
constexpr VNBUG_BURSTDEF kBurst{"Export/Pows/tankerexplode.pow",
                                "Export/Pows/tankergibs.pow",
                                kSizeFactor,
                                nullptr,
                                0,
                                VN_UNIT_TYPE_PE_GIB_TANKER,
                                5,
                                20,
                                60,
                                1.0f};
constexpr VNBUG_BODYDEF kBody{.model = "Export/Pows/tanker.pow", .sizeFactor = kSizeFactor,
                              .raise = 0.55f, .names = VNTANKER_ANIM_NAMES,
                              .breakpoints = kBreakpoints, .goalTable = VNTANKER_GOAL_TABLE,
                              .shadow = {499, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}};

// Maps an animation callback's object and values to this tanker's record through
// vnBugBurst_Instance for type VNTT_BUG_TANKER. Callers treat null as not theirs.
VNTANKER* Instance(void* object, const uint32_t* values) {
  return vnBugBurst_Instance<VNTANKER>(object, values, VNTT_BUG_TANKER);
}

void DieEvent(void* object, uint32_t* values) {
  VNTANKER* t = Instance(object, values);
  // Only the burst's die-end context on the tanker's own scene object counts. Other objects and
  // contexts are ignored.
  if (!t || object != t->ai.sceneObject || values[VNBUG_ANIM_CONTEXT] != VNBUG_BURST_DIE_END) return;
  t->ai.mode = VNBUG_MODE_DEAD;
  // Dead mode, with the dying flag gone, ends the burst's death.
  t->classFlags &= ~VNTANKER_F_DYING;
}

// The gibs model goes through the bug's own queue, not from inside the animation pass.
void GibsEnded(void* object, uint32_t* values) {
  VNTANKER* t = Instance(object, values);
  if (t && object == t->burst.gibsObject) SGE_Post(t->ai.unit->pController, SGM_TANKER_GIBS_ENDED, 0, 0);
}

// Restores the mode the AI saved in returnMode.
void BackToReturnMode(VNBUG_AI* ai) { ai->mode = ai->returnMode; }

// Handled animation ends that break fall through to vnBugClass_EndOfAction. "newwalk", "walkstart"
// and every breakpoint return and skip it.
void AnimationEvent(VNTANKER* t, int32_t context) {
  VNBUG_AI* ai = &t->ai;
  switch (context) {
    case VNTANKER_ERUPT: BackToReturnMode(ai); break;
    case VNTANKER_WOUNDED:
      BackToReturnMode(ai);
      vnBugClass_EndOfWound(ai);
      break;
    case VNTANKER_ATTACK1:
    case VNTANKER_ATTACK2:
      // Setting animState to none lets the next post-move step start the animation again.
      t->animState = VNTANKER_ANIMS;
      BackToReturnMode(ai);
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      vnBug_AddAggression(ai, kAggressionPerAttack);
      break;
    case VNTANKER_DEATH: ai->mode = VNBUG_MODE_DEAD; break;
    case VNTANKER_STATIONARY:
      BackToReturnMode(ai);
      t->animState = VNTANKER_ANIMS;
      break;
    // The head counts as up only after "headup" ends. Until then RaiseHead leaves it rising, and
    // Attack and Turn wait.
    case VNTANKER_HEADUP: t->head = VNTANKER_HEAD_UP; break;
    case VNTANKER_TURNRIGHT:
    case VNTANKER_TURNLEFT:
      BackToReturnMode(ai);
      t->animState = VNTANKER_ANIMS;
      ai->flags &= ~VNBUG_F_STAND_AND_FIGHT;
      break;
    case VNTANKER_HEADDOWN: t->head = VNTANKER_HEAD_DOWN; break;
    case VNTANKER_NEWWALK:
      BackToReturnMode(ai);
      // A held bug keeps its scripted flag through the end of a walk cycle.
      if (!(ai->flags & VNBUG_F_HELD)) ai->flags &= ~VNBUG_F_SCRIPTED;
      return;
    // After "walkstart" ends, Walk switches to the "newwalk" loop.
    case VNTANKER_WALKSTART: t->walkPhase = 0; return;
    // While flame is 1, Update sends the bug a strike each update, which Own turns into one flame
    // shot.
    case VNTANKER_FLAME_ON: t->flame = 1; return;
    case VNTANKER_FLAME_OFF: t->flame = 0; return;
    case VNTANKER_TURNED_RIGHT:
    case VNTANKER_TURNED_LEFT:
      t->turning = 0;
      vnBug_FaceBody(ai);
      return;
    case VNTANKER_FOOTSTEP: vnTanker_Sound(t, kSoundFootstep + (PLAT_Rand() & 1)); return;
    default: return;
  }
  vnBugClass_EndOfAction(ai);
}

void AnimationEnded(void* object, uint32_t* values) {
  if (VNTANKER* t = Instance(object, values)) AnimationEvent(t, static_cast<int32_t>(values[VNBUG_ANIM_CONTEXT]));
}

// A null unit leaves the record untouched. The head starts down and walkPhase 1, so the first walk
// begins with "walkstart".
void Create(VNTANKER* t, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  if (!unit) return;
  vnBugClass_Create(&t->ai, t, task, unit, create, &kBody, t->anims, AnimationEnded);
  vnBugBurst_SetBoundingRadius(&t->ai, kBoundingRadius);
  t->classFlags = 0;
  t->animState = VNTANKER_ANIMS;
  t->head = VNTANKER_HEAD_DOWN;
  t->walkPhase = 1;
  t->flame = 0;
  t->turning = 0;
  // The range attribute is copied from the loaded row's divisor attribute. Without a loaded row it
  // keeps its value.
  if (const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType))
    vnUNIT_SetAttrFloat(unit, VN_ATTR_RANGE, vnUNITATTR_Float(*row, VN_ATTR_DIVISOR));
  // Null here means Die will lay a carcass node and the burst's destroy step finds no gibs model
  // yet.
  t->burst.gibsObject = nullptr;
  t->carcass = nullptr;
}

// One flame shot a frame from the head's nozzle, along minus its y axis.
void Flame(VNTANKER* t) { vnBugBurst_FireFromNode(&t->ai, kNozzle, 1, -1.0f); }

void Update(VNTANKER* t, SGE_TASK* task) {
  vnBug_UpdateAI(&t->ai, t->ai.unit->dwPlayer, task);
  // This sends one SGM_BUG_STRIKE per update for as long as the flame runs.
  if (t->flame == 1) SGE_Send(task, SGM_BUG_STRIKE, 0, 0);
}

// Returns true only for the size-class query, after writing *answer.
bool Own(VNTANKER* t, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_RESULT* answer) {
  switch (msg) {
    case SGM_UNIT_UPDATE: Update(t, task); break;
    case SGM_UNIT_FRAME_EXTRA: vnTanker_PostMove(t); break;
    case SGM_BUG_STRIKE: Flame(t); break;
    case SGM_BUG_SIZE_CLASS:
      *answer = vnBugClass_SizeClass(SGE_ParamPtr<const int32_t>(p1), 10, 15);
      return true;
    // Its gibs model is destroyed here, on the bug's own queue, after GibsEnded posts the message.
    case SGM_TANKER_GIBS_ENDED: vnBugBurst_DestroyGibsModel(&t->burst); break;
    // The gibs model goes with the task too: its end would post to a freed task.
    case SGM_TASK_DESTROY: vnBugBurst_Destroy(&t->ai, &t->burst); break;
    default: break;
  }
  return false;
}

}  // namespace

// Plays at the unit's position. A bug with no unit stays silent.
void vnTanker_Sound(const VNTANKER* t, int32_t id) {
  if (t->ai.unit) vnSOUND_PlayEffect(id, &t->ai.unit->vPos.x);
}

// animState is set even without a scene object, so Is and SetSpeed still follow the state. The
// time is moved to fromFrame before play starts.
void vnTanker_Play(VNTANKER* t, int32_t state, bool once, float speed, float fromFrame) {
  SPW_DOBJECT* object = t->ai.sceneObject;
  t->animState = state;
  if (!object) return;
  const int32_t anim = t->anims[state];
  SPW_SetAnimationTimeFrames(object, anim, fromFrame);
  SPW_PlayAnimation(object, anim, -1, SPW_DefaultNodeProc, 0,
                    once ? SPW_ANIM_ONCE_FLAGS : SPW_ANIM_LOOP_FLAGS, speed);
}

void vnTanker_Burst(VNTANKER* t) {
  vnBugBurst_Explode(&t->ai, &t->burst, &kBurst, DieEvent, GibsEnded);
  // The exploded flag keeps Die from bursting the bug a second time.
  t->classFlags |= VNTANKER_F_EXPLODED;
}

SGE_RESULT vnTankerBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  return vnBugClass_Handler<VNTANKER, Create, Own>(task, data, msg, p1, p2);
}

// The story characters: units drawn with a model and a few animations of their own, moved by
// their sequences' components and switched between animations by state name. Each character is
// a row (model, animations, states, what follows an animation's end) over one controller.
#include <iterator>

#include "engine/dobject/dobject.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// Bounds each row's animation names and each character's slot table. A row's nAnims must not
// exceed it, and a state or end index at or above nAnims finds a slot of -1, which Start skips.
constexpr int32_t kMaxAnims = 4;

// What a state name does: start an animation (-1: none), or mark the death to come.
struct STATE {
  const char* pszName;
  // Index into the row's apszAnims, so 1 in the colonel's tables means "activeloop".
  int32_t nAnim;
  // True plays the animation once; false loops it.
  bool bOnce;
  // Once SetState sets it, the mark stays set for the character's life, since only Create clears
  // it.
  bool bDeathMark;
};

// What follows the end of an animation.
struct ANIMEND {
  int32_t nAnim;
  // Index started when nAnim ends. AnimEnded acts on the first entry whose nAnim matches and whose
  // mark condition holds.
  int32_t nNext;
  bool bOnce;
  bool bNeedsDeathMark;
};

// One row per character type. RowOf finds it by task type, and Register<N> finds it by its place
// in kRows.
struct CHARACTER_ROW {
  int32_t nTypeId;
  const char* pszName;
  const char* pszModel;
  const char* apszAnims[kMaxAnims];
  int32_t nAnims;
  const STATE* pStates;
  int32_t nStates;
  const ANIMEND* pEnds;
  int32_t nEnds;
  int32_t nFirstAnim;  // started at creation
  bool bFirstOnce;
  // Playback speed of the first animation; 0 holds it on its first frame.
  float fFirstSpeed;
};

struct CHARACTER {
  VNUNIT* pUnit;
  SPW_DOBJECT* pModel;
  // The model's animation slot for each row index, or -1 where the model lacks the name or the row
  // has fewer names.
  int32_t anAnim[kMaxAnims];
  // Handed out by SGM_UNIT_GET_SCALE; Create sets it to 1.
  float fScale;
  bool bDeathMark;
};

// Colonel trace: "Die" only sets the mark and starts nothing (-1). When "activeloop" (1) next
// ends, kColonelEnds' entry sees the mark and plays "die" (2) once.
constexpr STATE kColonelStates[] = {
    {"Inactive", 0, false, false}, {"activeloop", 1, false, false}, {"Die", -1, false, true}};
// "Die" waits for the end of the running "activeloop" cycle.
constexpr ANIMEND kColonelEnds[] = {{1, 2, true, true}};

// Sergeant states 2 and 3 start nothing, because those animations come only through kSergeantEnds:
// when "H1_bodyhitB" (1) ends, "H1_knockedoverB" (2) plays once, and its end loops
// "H1_knockedoverF" (3).
constexpr STATE kSergeantStates[] = {{"H1_bodyhitF", 0, false, false},
                                     {"H1_bodyhitB", 1, false, false},
                                     {"H1_knockedoverB", -1, false, false},
                                     {"H1_knockedoverF", -1, false, false}};
// Hit from behind he falls once, then lies.
constexpr ANIMEND kSergeantEnds[] = {{1, 2, true, false}, {2, 3, false, false}};

constexpr STATE kVolunteerStates[] = {{"Run", 0, false, false},
                                      {"GiveDogTags", 1, true, false},
                                      {"Idle", 2, false, false},
                                      {"LookUp", 3, false, false}};
// When "giveDogTags" (1) or "lookUp" (3) ends, the volunteer loops "stationary" (2).
constexpr ANIMEND kVolunteerEnds[] = {{1, 2, false, false}, {3, 2, false, false}};

// The order must match the indices the Register wrappers at the end pass: 0 colonel, 1 sergeant, 2
// volunteer.
constexpr CHARACTER_ROW kRows[] = {
    {VNTT_ZR_COL_KORVALD, "ZR_COL_KORVALD", "Export/Pows/Col_korvald.pow",
     {"inactiveloop", "activeloop", "die"}, 3, kColonelStates, int32_t(std::size(kColonelStates)),
     kColonelEnds, int32_t(std::size(kColonelEnds)), 0, false, 1.0f},
    {VNTT_ZR_SGT_DUNWELL, "ZR_SGT_DUNWELL", "Export/Pows/Sgt_Dunwell.POW",
     {"H1_bodyhitF", "H1_bodyhitB", "H1_knockedoverB", "H1_knockedoverF"}, 4, kSergeantStates,
     int32_t(std::size(kSergeantStates)), kSergeantEnds, int32_t(std::size(kSergeantEnds)), 0, true,
     1.0f},
    // The volunteer stands frozen on his first frame until a state is set.
    {VNTT_ZR_C2M5_VOLUNTEER, "ZR_C2M5_VOLUNTEER", "Export/Pows/CondemnedTrooper.pow",
     {"run", "giveDogTags", "stationary", "lookUp"}, 4, kVolunteerStates,
     int32_t(std::size(kVolunteerStates)), kVolunteerEnds, int32_t(std::size(kVolunteerEnds)), 2,
     false, 0.0f},
};

// Linear search. A type with no row gives null, which sends Handler to the default handler and
// makes Instance return null.
const CHARACTER_ROW* RowOf(int32_t typeId) {
  for (const CHARACTER_ROW& row : kRows)
    if (row.nTypeId == typeId) return &row;
  return nullptr;
}

// Set to time 0 and played on all nodes.
void Start(CHARACTER* self, int32_t anim, bool once, float speed = 1.0f) {
  // With no model, a state with no animation (-1), or an animation the model lacks, the running
  // animation is left as it is.
  if (!self->pModel || anim < 0 || self->anAnim[anim] < 0) return;
  const int32_t slot = self->anAnim[anim];
  SPW_PlayAnimation(self->pModel, slot, -1, nullptr, 0,
                    once ? SPW_ANIM_ONCE_FLAGS : SPW_ANIM_LOOP_FLAGS, speed);
  // Restarts from the beginning even when the same animation was already playing.
  SPW_SetAnimationTime(self->pModel, slot, 0.0f);
}

// Turns the id a breakpoint carries back into its character. Gives null when the unit is gone or
// its controller is not one of the character types.
CHARACTER* Instance(uint32_t unitId) {
  VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  return task && RowOf(task->nTypeId) ? SGE_TaskData<CHARACTER>(task) : nullptr;
}

// The end of an animation: values are the unit's id and the animation's place in the row.
void AnimEnded(void*, uint32_t* values) {
  CHARACTER* self = Instance(values[0]);
  // The row comes from the controller's task type, the same one Handler uses.
  const CHARACTER_ROW* row = self ? RowOf(self->pUnit->pController->nTypeId) : nullptr;
  if (!row) return;
  for (int32_t i = 0; i < row->nEnds; i++) {
    const ANIMEND& end = row->pEnds[i];
    // values[1] is the row index that Create stored with the breakpoint; it is compared with the
    // end's nAnim.
    if (end.nAnim != int32_t(values[1]) || (end.bNeedsDeathMark && !self->bDeathMark)) continue;
    Start(self, end.nNext, end.bOnce);
    // Only the first matching end is acted on.
    return;
  }
}

int32_t Create(const CHARACTER_ROW& row, CHARACTER* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  *self = CHARACTER{};
  self->pUnit = unit;
  self->fScale = 1.0f;
  // Set before any early return, so Start sees -1 for every animation that was not found.
  for (int32_t& a : self->anAnim) a = -1;
  // With no unit, returning 0 reports the creation as failed.
  if (!unit) return 0;
  // Half a turn about the vertical: the models face the other way from the units.
  const SPW_TRANSFORM at{create ? create->vPos : unit->vPos, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
  // Placed at the creation record's position when one is given, otherwise at the unit's.
  self->pModel = vnUNIT_CreateObject(unit, row.pszModel, 1.0f, &at);
  if (!self->pModel) {
    PLAT_Trace("SSTASK: the character [%s] has no model [%s]\n", row.pszName, row.pszModel);
    // Returns 1 even without a model; every later use checks pModel.
    return 1;
  }
  self->pModel->fFlags |= VNUNIT_WORLD_OBJECT;
  for (int32_t i = 0; i < row.nAnims; i++) {
    self->anAnim[i] = SPW_LookupAnimationByName(self->pModel, row.apszAnims[i]);
    if (self->anAnim[i] < 0) {
      PLAT_Trace("SSTASK: the character [%s] has no animation [%s]\n", row.pszName, row.apszAnims[i]);
      continue;
    }
    // The breakpoint carries the unit's id rather than a pointer, so AnimEnded looks the character
    // up again through Instance.
    const uint32_t values[2] = {unit->dwId, static_cast<uint32_t>(i)};
    SPW_AddAnimEndBreakpoint(self->pModel, 0, self->anAnim[i], AnimEnded, values);
  }
  // The volunteer's row starts "stationary" at speed 0, so he holds its first frame.
  Start(self, row.nFirstAnim, row.bFirstOnce, row.fFirstSpeed);
  return 1;
}

void SetState(const CHARACTER_ROW& row, CHARACTER* self, const char* name) {
  // A null name changes nothing, and an unknown name falls through the loop without effect.
  if (!name) return;
  for (int32_t i = 0; i < row.nStates; i++) {
    const STATE& state = row.pStates[i];
    // Names compare without case, so "die" matches "Die".
    if (!PLAT_EqualNoCase(state.pszName, name)) continue;
    if (state.bDeathMark) self->bDeathMark = true;
    Start(self, state.nAnim, state.bOnce);
    return;
  }
}

// The unit takes the component's place and facing.
void Follow(CHARACTER* self, const VNSS_COMPONENT* c) {
  if (!c || !self->pUnit) return;
  // The component's rotation turns the back axis (0, -1, 0) into the facing the mover is sent.
  const SPW_QUAT rot{c->afRot[0], c->afRot[1], c->afRot[2], c->afRot[3]};
  const SPW_VECTOR back{0.0f, -1.0f, 0.0f};
  SPW_VECTOR dir{};
  SPW_QuatRotateVector(&rot, &back, &dir);
  if (self->pUnit->pMover)
    SGE_Send(self->pUnit->pMover, SGM_MOVER_MOVE_TO, SGE_PtrParam(&c->vPos), SGE_PtrParam(&dir));
  // Also set directly, so the unit stands at the component's place this frame;
  // SGM_UNIT_FRAME_EXTRA then copies it onto the model.
  self->pUnit->vPos = c->vPos;
}

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  const CHARACTER_ROW* row = RowOf(task->nTypeId);
  auto* self = SGE_TaskData<CHARACTER>(task);
  // A task whose type has no row, or which has no data, is left to the default handler.
  if (!row || !self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      return Create(*row, self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    case SGM_TASK_DESTROY:
      // Destroys the unit's objects, then clears pModel so no later message uses it. The message
      // still goes on to the default handler.
      if (self->pUnit) vnUNIT_DestroyObjects(self->pUnit);
      self->pModel = nullptr;
      break;
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_UNIT_FRAME_POSITION:
      if (self->pUnit && self->pUnit->pMover) SGE_Send(self->pUnit->pMover, SGM_MOVER_STEP, 0, 0);
      // The mover steps first, then the model's transform is returned; with no model the answer is
      // 0.
      return self->pModel ? SGE_PtrResult(&self->pModel->t) : 0;
    case SGM_UNIT_FRAME_EXTRA:
      if (self->pModel && self->pUnit) self->pModel->t.vPos = self->pUnit->vPos;
      return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pUnit ? vnUNIT_FirstObject(self->pUnit) : nullptr);
    case SGM_UNIT_GET_CLASS: return 1;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->fScale);
    case SGM_UNIT_GOTO_POINT:
      if (self->pUnit && self->pUnit->pMover) SGE_Send(self->pUnit->pMover, SGM_MOVER_GOTO, p1, 0);
      return 0;
    case SGM_UNIT_SEQUENCE_TRANSFORM: Follow(self, SGE_ParamPtr<const VNSS_COMPONENT>(p1)); return 0;
    case SGM_SS_CHARACTER_STATE: SetState(*row, self, SGE_ParamPtr<const char>(p1)); return 0;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Index picks the kRows entry. The task data is allocated zeroed at sizeof(CHARACTER), which
// SGE_TaskData<CHARACTER> reads back in Handler and Instance.
template <int32_t Index>
int32_t Register() {
  const CHARACTER_ROW& row = kRows[Index];
  if (SGE_RegisterTaskType(row.nTypeId, Handler, SGE_TTF_ALLOC_DATA | SGE_TTF_ZERO_DATA,
                           sizeof(CHARACTER), row.pszName))
    return 1;
  PLAT_Trace("SSTASK: task type %d [%s] not registered\n", row.nTypeId, row.pszName);
  return 0;
}

}  // namespace

int32_t vnSSCharacter_RegisterKorvald() { return Register<0>(); }
int32_t vnSSCharacter_RegisterDunwell() { return Register<1>(); }
int32_t vnSSCharacter_RegisterVolunteer() { return Register<2>(); }

// Set-up of a soldier's animations: the shared animation map, the body-half node selections,
// the torso node, the end callbacks, the hold set; and placing the model.
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "terran/anim_internal.h"
#include "terran/terunit.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Frame at which bounce_takeoff fires an extra end event, as well as its real end.
constexpr float kTakeoffMarkFrames = 12.0f;  // bounce_takeoff also ends its climb here

// The turn reads the facing's x and y only; bit for bit, so that a negative zero or a NaN is
// not taken for another.
bool SameTurn(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// The count comes from the array's own size through Names, so it cannot disagree with the list it
// describes.
struct NODENAMES {
  uint32_t count;
  const char* const* names;
};

template <size_t N>
constexpr NODENAMES Names(const char* const (&names)[N]) {
  return {static_cast<uint32_t>(N), names};
}

// Each string must match a node name in the model. Every upper list begins with the pelvis, and
// its second entry is the one TorsoName returns for the same type.
constexpr const char* kUpperSuit0[] = {"pelvis", "neck+torso+shoulderR+shoulderL", "bisepL",
                                       "forearmL", "bisepR", "forearmR"};
constexpr const char* kUpperBrakkar2Fem[] = {"pelvis", "torso+neck+shoulderR+shoulderL",
                                             "bisepL", "forearmL", "handL", "bisepR",
                                             "forearmR", "handR", "head"};
constexpr const char* kUpperScout0[] = {"pelvis", "neck+torso+shoulderR+shoulderL"};
constexpr const char* kUpperScout1[] = {"pelvis", "head+neck+torso+shoulderR+shoulderL",
                                        "bisepL", "forearmL", "handL", "bisepR", "forearmR",
                                        "handR"};
constexpr const char* kUpperScout2[] = {"pelvis", "neck+torso+shoulderR+shoulderL", "antena03",
                                        "antena02", "antena01", "bisepL", "forearmL", "handL",
                                        "bisepR", "forearmR", "handR"};
constexpr const char* kUpperEngineer[] = {"pelvis", "neck+torso+shoulderL+shoulderR", "clawarm",
                                          "claw_lower", "claw_upper"};
constexpr const char* kUpperOther[] = {"pelvis", "neck+torso+shoulderR+shoulderL", "bisepL",
                                       "forearmL", "handL", "bisepR", "forearmR", "handR", "head"};

constexpr const char* kLowerBrakkar0[] = {"thighL", "calfL", "footL01", "footL02",
                                          "thighR", "calfR", "footR01", "footR02"};
constexpr const char* kLowerDravik[] = {"thighL", "calfL", "footL", "coatskirt_left",
                                        "thighR", "calfR"};
constexpr const char* kLowerOther[] = {"thighL", "calfL", "footL", "thighR", "calfR", "footR"};

// Male and female variants share a list, except for Brakkar 2, where only the female type has its
// own list. Every type not named here gets kUpperOther.
NODENAMES UpperNodes(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_COMMAND_0:
    case VN_UNIT_TYPE_SUIT_COMMAND_0_FEM:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0_FEM:
      return Names(kUpperSuit0);
    case VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM:
      return Names(kUpperBrakkar2Fem);
    case VN_UNIT_TYPE_SUIT_SCOUT_0:
    case VN_UNIT_TYPE_SUIT_SCOUT_0_FEM:
      return Names(kUpperScout0);
    case VN_UNIT_TYPE_SUIT_SCOUT_1:
    case VN_UNIT_TYPE_SUIT_SCOUT_1_FEM:
      return Names(kUpperScout1);
    case VN_UNIT_TYPE_SUIT_SCOUT_2:
    case VN_UNIT_TYPE_SUIT_SCOUT_2_FEM:
      return Names(kUpperScout2);
    case VN_UNIT_TYPE_TERRAN_COMBATENG:
    case VN_UNIT_TYPE_TERRAN_COMBATENG_FEM:
      return Names(kUpperEngineer);
    default:
      return Names(kUpperOther);
  }
}

// Only Brakkar 0 and Dravik differ from the plain six-node legs.
NODENAMES LowerNodes(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0_FEM:
      return Names(kLowerBrakkar0);
    case VN_UNIT_TYPE_TERRAN_ZR_DRAVIK:
      return Names(kLowerDravik);
    default:
      return Names(kLowerOther);
  }
}

// Each name equals the second entry of the upper list that UpperNodes gives the same type, so the
// torso node is always one of the upper-half nodes.
const char* TorsoName(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM:
      return "torso+neck+shoulderR+shoulderL";
    case VN_UNIT_TYPE_SUIT_SCOUT_1:
    case VN_UNIT_TYPE_SUIT_SCOUT_1_FEM:
      return "head+neck+torso+shoulderR+shoulderL";
    case VN_UNIT_TYPE_TERRAN_COMBATENG:
    case VN_UNIT_TYPE_TERRAN_COMBATENG_FEM:
      return "neck+torso+shoulderL+shoulderR";
    default:
      return "neck+torso+shoulderR+shoulderL";
  }
}

// The soldier is looked up by unit id at every callback: the unit may be gone, or its model
// replaced, by the time an animation of the old one ends.
void AnimationEndedEvent(void* object, uint32_t* values) {
  // values holds the unit id and the name index, in the order vnTERUNIT_BindAnimationEvents packs
  // them.
  VNUNIT* unit = vnUNITMAN_GetUnit(values[0]);
  VNTERUNIT* record = unit ? SGE_TaskData<VNTERUNIT>(unit->pController) : nullptr;
  // Events from a model the soldier no longer uses are dropped.
  if (!record || record->model != object) return;
  vnTERUNIT_AnimationEnded(record, static_cast<int32_t>(values[1]));
}

// True for the takeoff animation of any hold set.
bool IsTakeoff(int32_t nameIndex) {
  return nameIndex % VNTERUNIT_SET_SLOTS == VNTERUNIT_SLOT_BOUNCE_TAKEOFF;
}

}  // namespace

// The previous selections are freed before new ones are made, so the function can be called again
// for a replacement model. halvesOn is reset together with them. It returns 1 only when both
// halves were found.
int32_t vnTERUNIT_MakeBoneSets(VNTERUNIT* record, int32_t type, SPW_DOBJECT* model) {
  record->halvesOn = nullptr;
  SPW_FreeNodeSelection(record->upperBones);
  SPW_FreeNodeSelection(record->lowerBones);
  const NODENAMES upper = UpperNodes(type);
  const NODENAMES lower = LowerNodes(type);
  record->upperBones = SPW_SelectNodes(model, upper.count, upper.names);
  record->lowerBones = SPW_SelectNodes(model, lower.count, lower.names);
  return record->upperBones && record->lowerBones ? 1 : 0;
}

// Stores and returns whatever SPW_FindNodeByName yields, a miss included.
int32_t vnTERUNIT_FindTorsoNode(VNTERUNIT* record, int32_t type, SPW_DOBJECT* model) {
  record->torsoNode = SPW_FindNodeByName(model, TorsoName(type));
  return record->torsoNode;
}

// Unmapped names (a negative map entry) get no events. Each mapped animation is set to play once
// and to report its end, and the takeoff also reports at frame 12. That is why TakeoffEnded has to
// tolerate being called twice.
void vnTERUNIT_BindAnimationEvents(VNTERUNIT* record, SPW_DOBJECT* model) {
  if (!record->animMap || !record->unit || !model) return;
  for (int32_t i = 0; i < VNTERUNIT_ANIM_NAMES; ++i) {
    const int32_t anim = record->animMap[i];
    if (anim < 0) continue;
    const uint32_t user[2] = {record->unit->dwId, static_cast<uint32_t>(i)};
    SPW_AddAnimEndBreakpoint(model, 0, anim, AnimationEndedEvent, user);
    SPW_SetAnimationFlags(model, anim, SPW_ANIM_ONCE);
    if (IsTakeoff(i))
      SPW_AddAnimBreakpointFrames(model, kTakeoffMarkFrames, 0, anim, AnimationEndedEvent, user);
  }
}

// The map is looked up by unit type, name count and the model's object type. Without a map, the
// bone sets and torso node are still made but no events are bound, and the result is 0. animSet is
// zeroed before the idle animation is taken, so both halves start from the first hold set.
int32_t vnTERUNIT_SetUpAnimation(VNTERUNIT* record, SPW_DOBJECT* model) {
  if (!record || !record->unit || !model) return 0;
  const int32_t type = record->unit->nType;
  const VNUNITMAN_ANIMREQUEST request{type, VNTERUNIT_ANIM_NAMES, SPW_GetObjectType(model->nType),
                                      vnTERUNIT_GetAnimNames()};
  if (!vnUNITMAN_QueryRecord(&request, &record->animMap)) {
    PLAT_Trace("TERUNIT: no animation map for unit type %d\n", type);
    record->animMap = nullptr;
  }
  vnTERUNIT_MakeBoneSets(record, type, model);
  vnTERUNIT_FindTorsoNode(record, type, model);
  record->animSet = 0;
  record->upperAnim = record->lowerAnim = vnTERUNIT_Anim(record, VNTERUNIT_SLOT_IDLE_LKAROUND);
  for (int32_t i = 0; record->animMap && i < VNTERUNIT_ANIM_NAMES; ++i)
    if (record->animMap[i] >= 0) SPW_SetAnimationSpeed(model, record->animMap[i], 1.0f);
  vnTERUNIT_BindAnimationEvents(record, model);
  return record->animMap ? 1 : 0;
}

// Tier-0 suits always use the first set. Hold kind 1 moves the offset to the second block of
// VNTERUNIT_SET_SLOTS names, kind 2 to the third, and any other kind back to the first. With no
// weapon or weapon controller, animSet is left unchanged.
void vnTERUNIT_SelectHoldSet(VNTERUNIT* record) {
  VNUNIT* unit = record->unit;
  if (!unit || vnTERUNIT_IsTier0Suit(unit->nType)) {
    record->animSet = 0;
    return;
  }
  VNUNIT* weapon = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
  if (!weapon || !weapon->pController) return;
  switch (SGE_Send(weapon->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0)) {
    case 1:
      record->animSet = VNTERUNIT_SET_SLOTS;
      break;
    case 2:
      record->animSet = 2 * VNTERUNIT_SET_SLOTS;
      break;
    default:
      record->animSet = 0;
      break;
  }
}

// Without a mover, the facing defaults to +y. The rotation is recomputed only when the facing's x
// or y bits change. For facing (0, 1), half = π/2 and the stored parts are (0, 0, 1, 0). For (1,
// 0), atan2(-1, 0) = -π/2, half = π/4, and the parts are (0, 0, 0.707, 0.707).
void vnTERUNIT_PlaceModel(VNTERUNIT* record, SPW_DOBJECT* model) {
  if (!record->unit || !model) return;
  const VNMOVER_RECORD* move = record->unit->pMove;
  const SPW_VECTOR facing = move ? move->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  if (!record->placedKept || !SameTurn(facing, record->placedFacing)) {
    const float half = 0.5f * (std::atan2(-facing.x, facing.y) + SPW_PI);
    record->placedTurn = {0.0f, 0.0f, std::sin(half), std::cos(half)};
    record->placedFacing = facing;
    record->placedKept = 1;
  }
  model->t.vPos = record->unit->vPos;
  model->t.qRot = record->placedTurn;
  model->t.fScale = 1.0f;
}

// The kind argument is not used; every call sends the same stop.
void vnTERUNIT_StopMover(VNTERUNIT* record, int32_t /*kind*/) {
  if (record->unit && record->unit->pMover)
    SGE_Send(record->unit->pMover, SGM_MOVER_STOP, 0, 0);
}

// Both halves are set idle and unlocked before the mover is told to stop.
void vnTERUNIT_SetIdle(VNTERUNIT* record) {
  record->lowerState = VN_TERUNIT_LOWER_IDLE;
  record->upperState = VN_TERUNIT_UPPER_IDLE;
  record->lowerLocked = 0;
  record->upperLocked = 0;
  vnTERUNIT_StopMover(record, 0);
}

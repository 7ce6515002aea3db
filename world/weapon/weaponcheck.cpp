// The weapon's side of its contract with the holder: rounds, the fire check and the model.
#include <cstdio>

#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "world/combat/combat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Variant 3 ("h4"): the guns of the double weapon.
constexpr int32_t kDoubleGunVariant = 8;
// The accuracy roll: a shot misses when accuracy + this is below a roll of 1 to 100.
constexpr int32_t kAccuracyMargin = 40;
// With kAccuracyMargin, an accuracy of 50 gives 90, so rolls of 91 to 100 miss and 1 to 90 hit.
constexpr int32_t kRollSides = 100;

// The const_cast lets callers holding a const weapon read or target its round list.
SGE_DLLNODE* Rounds(const VNUNIT* weapon) {
  return const_cast<SGE_DLLNODE*>(&weapon->aChildren[VNUNIT_CHILD_ITEMS]);
}

// The holder's first item, in list order, that the weapon accepts and that has rounds left.
VNUNIT* StockItem(const VNUNIT* weapon) {
  return vnWEAPON_AcceptedItem(vnWEAPON_GetHolder(weapon), weapon->nType, 1);
}

// Nothing is sent when there is no holder or it has no controller.
void SendCredit(VNUNIT* holder, VNWEAPON_CREDIT* credit) {
  if (holder && holder->pController)
    SGE_Send(holder->pController, SGM_WEAPON_CREDIT_KILL, SGE_PtrParam(credit), 0);
}

}  // namespace

// A gun inside the double weapon is held by the double's parent, so exactly one level is skipped;
// any other parent is the holder.
VNUNIT* vnWEAPON_GetHolder(const VNUNIT* weapon) {
  VNUNIT* holder = weapon ? weapon->pParent : nullptr;
  if (holder && holder->nType == VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE) holder = holder->pParent;
  return holder;
}

VNUNIT* vnWEAPON_FirstRound(const VNUNIT* weapon) {
  return weapon ? SGE_ListFirstRecord<VNUNIT>(Rounds(weapon)) : nullptr;
}

int32_t vnWEAPON_HasRoundLoaded(const VNUNIT* weapon) { return vnWEAPON_FirstRound(weapon) != nullptr; }

// Loads only into an empty weapon: a round of the stock item's type is created in the weapon's
// round list for the holder's player, and the item's count drops by one only when creation
// succeeds.
VNUNIT* vnWEAPON_LoadRound(VNUNIT* weapon) {
  if (!weapon || vnWEAPON_HasRoundLoaded(weapon)) return nullptr;
  VNUNIT* item = StockItem(weapon);
  if (!item) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = item->nType;
  // The holder is non-null here, since StockItem could only find an item through it.
  create.dwPlayer = vnWEAPON_GetHolder(weapon)->dwPlayer;
  create.pTargetList = Rounds(weapon);
  create.pParent = weapon;
  create.nBinding = 1;
  VNUNIT* round = vnUNITMAN_CreateUnit(&create, nullptr);
  if (round) vnUNIT_SetAttrInt(item, VNAMMO_ATTR_COUNT, vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT) - 1);
  return round;
}

// True with a round loaded or with any accepted holder item that has at least one round left.
int32_t vnWEAPON_HasAmmo(const VNUNIT* weapon) {
  return weapon && (vnWEAPON_HasRoundLoaded(weapon) || StockItem(weapon));
}

// An empty weapon asks its controller to load; the result is whether the controller answered
// non-zero, and 0 without a weapon or controller.
int32_t vnWEAPON_EnsureLoaded(VNUNIT* weapon) {
  if (vnWEAPON_HasRoundLoaded(weapon)) return 1;
  return weapon && weapon->pController &&
         SGE_Send(weapon->pController, SGM_WEAPON_LOAD_ROUND, 0, 0) != 0;
}

void vnWEAPON_UseRound(VNUNIT* weapon) {
  if (weapon) vnWEAPON_UseRoundCharge(weapon, vnUNIT_AttrFloat(weapon, VNWEAPON_ATTR_SHOT_CHARGE));
}

void vnWEAPON_UseRoundCharge(VNUNIT* weapon, float charge) {
  VNUNIT* round = vnWEAPON_FirstRound(weapon);
  if (!round) return;
  const float left = vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) + charge;
  vnUNIT_SetAttrFloat(round, VNAMMO_ATTR_AMOUNT, left);
  if (left > 0.0f) return;
  // Unlinking first keeps the freed round out of the list, so the reload that follows sees the
  // weapon as empty.
  SGE_ListUnlink(&round->link);
  vnUNITMAN_DestroyUnit(round);
  vnWEAPON_EnsureLoaded(weapon);
}

// Returns a mask of reasons the shot cannot go, 0 meaning it may fire; after the null checks every
// test runs, so the caller sees all reasons at once.
int32_t vnWEAPON_CheckFire(float distance, const SPW_VECTOR* direction, VNUNIT* weapon,
                           int32_t* outRoundType, VNUNIT** outRound, const SPW_VECTOR* muzzle,
                           const SPW_VECTOR* axis, SPW_VECTOR* outBlock, VNUNIT* target,
                           float checkValue, float threshold, float coneCosine, float minRange,
                           float accuracy, VNUNIT* creditTo) {
  if (!weapon || !direction || !muzzle || !axis) return VNWEAPON_CANNOT_FIRE;
  int32_t reasons = 0;
  if (distance > vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE)) reasons |= VNWEAPON_OUT_OF_RANGE;
  if (distance < minRange) reasons |= VNWEAPON_TOO_CLOSE;
  VNUNIT* round = vnWEAPON_FirstRound(weapon);
  // An empty weapon gets one load request before the ammo test, so a check can itself load a
  // round.
  if (!round && weapon->pController) {
    SGE_Send(weapon->pController, SGM_WEAPON_LOAD_ROUND, 0, 0);
    round = vnWEAPON_FirstRound(weapon);
  }
  // outRoundType is left untouched when there is no round, while outRound is always written.
  if (outRound) *outRound = round;
  if (!round)
    reasons |= VNWEAPON_NO_AMMO;
  else if (outRoundType)
    *outRoundType = round->nType;
  if (SPW_VDot(*direction, *axis) < coneCosine) reasons |= VNWEAPON_OFF_AIM;
  if (checkValue < threshold) reasons |= VNWEAPON_NOT_READY;
  if (!vnCOMBAT_TestLineOfFire(direction, &distance, muzzle, outBlock, target, weapon))
    reasons |= VNWEAPON_BLOCKED;
  VNWEAPON_CREDIT credit{};
  // The accuracy roll is made on every check, even one already failing for other reasons.
  const int32_t roll = PLAT_Rand() % kRollSides + 1;
  if (static_cast<int32_t>(accuracy) + kAccuracyMargin < roll) {
    reasons |= VNWEAPON_MISSED;
    credit.nMisses = 1;
  } else {
    credit.nHits = 1;
  }
  // Credit is sent only when the shot is otherwise clear: no reasons, or a miss alone; it then
  // carries one hit or one miss.
  if (creditTo && (reasons == 0 || reasons == VNWEAPON_MISSED)) SendCredit(creditTo, &credit);
  return reasons;
}

// Returns the loaded object slot, or -1 with no weapon, no holder or no model file.
int32_t vnWEAPON_LoadModel(const VNUNIT* weapon, int32_t hand, const SPW_DOBJECT* holderObject) {
  const VNUNIT* holder = vnWEAPON_GetHolder(weapon);
  if (!weapon || !holder) return -1;
  const bool gun = hand == VNWEAPON_HAND_LEFT || hand == VNWEAPON_HAND_RIGHT;
  const int32_t shared = vnUNITTYPE_SharedFlags(holder->nType, weapon->nType);
  // A pair with no shared flags shows an error box but still goes on to load, with zero variants
  // unless it is a gun hand.
  if (!shared) {
    char text[160];
    std::snprintf(text, sizeof text, "This unit [%s] cannot hold this weapon [%s].",
                  vnUNITMAN_GetTypeInfo(holder->nType)->pszName,
                  vnUNITMAN_GetTypeInfo(weapon->nType)->pszName);
    PLAT_MessageBox(nullptr, text, "Unit/Weapon Combination Error", PLAT_MsgBoxButtons::Ok,
                    PLAT_MsgBoxIcon::Error);
  }
  // Gun hands always use the fixed double gun variant; other hands use the flags the holder and
  // weapon types share.
  const int32_t variants = gun ? kDoubleGunVariant : shared;
  const char* side = hand == VNWEAPON_HAND_LEFT ? "L" : hand == VNWEAPON_HAND_RIGHT ? "R" : "";
  const char* file = vnUNITMAN_BuildPowName(weapon->nType, variants, "m", side);
  // The model is loaded at the holder object's scale, or at 1 when there is none.
  const float scale = holderObject ? holderObject->t.fScale : 1.0f;
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(file, nullptr, &slot, scale)) {
    PLAT_Trace("TERRANWEAPONS: no weapon model %s\n", file);
    return -1;
  }
  return slot;
}

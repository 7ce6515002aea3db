// Which weapon a soldier holds: taking one up, the next one with rounds, the fallback, and the
// weapon classes the other routines ask about.
#include "interface/hud/refresh.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/terunit.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr uint32_t kRevolverLine = 0x400;  // voice event: down to the revolver

SGE_DLLNODE* Weapons(VNUNIT* unit) { return &unit->aChildren[VNTERUNIT_WEAPON_LIST]; }

// Both ends are included, so every type id from first to last counts as one class.
bool Between(int32_t type, int32_t first, int32_t last) { return type >= first && type <= last; }

// Props no attack order takes a gun to.
constexpr int32_t kFirstProp = 51, kLastProp = 54, kOtherProp = 59;


// Weapons a soldier carries beside its main one.
bool IsSecondary(int32_t type) {
  // SelectFallbackWeapon and the general branch of SelectWeaponFor never pick these.
  // NextUsableWeapon does not skip them, and SelectItem takes them by key.
  return type == VN_UNIT_TYPE_WEAPON_MINE || type == VN_UNIT_TYPE_WEAPON_REVOLVER ||
         type == VN_UNIT_TYPE_WEAPON_ENGSHOCK;
}

// Rounds in hand or in stock, or a weapon that needs none (psychokinesis) says it is ready.
bool HasAmmo(VNUNIT* weapon) {
  // vnWEAPON_HasAmmo is asked first. SGM_WEAPON_HAS_AMMO is sent to the weapon only when that says
  // no.
  return vnWEAPON_HasAmmo(weapon) || vnTERUNIT_SendUnit(weapon, SGM_WEAPON_HAS_AMMO) != 0;
}

// Makes the weapon current: the old one is put away, the new one taken out and put first.
void TakeUp(VNTERUNIT* s, VNUNIT* weapon) {
  VNUNIT* old = vnTERUNIT_CurrentItem(s->unit);
  // A weapon made first in the list is current without ever having been taken out.
  if (old == weapon) {
    // An already current weapon is attached again and the hold set is rechosen. It is not detached
    // or moved in the list, the upper state is unchanged and the HUD is not refreshed.
    vnTERUNIT_SendUnit(weapon, SGM_WEAPON_ATTACH, VNWEAPON_HAND_SINGLE);
    vnTERUNIT_SelectHoldSet(s);
    return;
  }
  // The old weapon is detached before the new one is attached.
  if (old) vnTERUNIT_SendUnit(old, SGM_WEAPON_DETACH);
  vnTERUNIT_SendUnit(weapon, SGM_WEAPON_ATTACH, VNWEAPON_HAND_SINGLE);
  // Unlinking and re-adding at the head puts the list in order of most recent take-up. Every
  // first-match search below follows that order.
  SGE_ListUnlink(&weapon->link);
  SGE_ListAddHead(Weapons(s->unit), &weapon->link);
  vnTERUNIT_SelectHoldSet(s);
  // The upper body enters the weapon-change state with its lock cleared, and the HUD is redrawn to
  // show the new weapon.
  s->upperState = VN_TERUNIT_UPPER_CHANGEWEAPON;
  s->upperLocked = 0;
  vnHUD_Refresh();
}

}  // namespace

// Gives 1 for the grenade range and for everything from the first missile to the last nuke
// missile.
int32_t vnTERUNIT_IsGrenadeOrMissile(int32_t type) {
  return Between(type, VN_UNIT_TYPE_WEAPON_GRENADE_0, VN_UNIT_TYPE_WEAPON_GRENADE_1) ||
                 Between(type, VN_UNIT_TYPE_WEAPON_MISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1)
             ? 1
             : 0;
}

int32_t vnTERUNIT_IsCaptureWeapon(int32_t type) {
  return Between(type, VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0, VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
             ? 1
             : 0;
}

// Mode 1 matches key against the item's type; any other mode matches the unit id. Only in mode 1
// do tier-1 suits skip types vnWEAPON_UnitCanUse refuses. The first match in list order is taken
// up and returned. On no match the result is null and the hand is unchanged.
VNUNIT* vnTERUNIT_SelectItem(VNTERUNIT* s, int32_t key, int32_t mode) {
  const bool tier1 = vnTERUNIT_IsTier1Suit(s->unit->nType) != 0;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
    const int32_t value = mode == 1 ? item->nType : static_cast<int32_t>(item->dwId);
    if (value != key) continue;
    if (mode == 1 && tier1 && !vnWEAPON_UnitCanUse(s->unit->nType, 0, item->nType)) continue;
    TakeUp(s, item);
    return item;
  }
  return nullptr;
}

// Skips the current weapon and snipers, and takes the first other weapon vnWEAPON_HasAmmo calls
// loaded. SGM_WEAPON_HAS_AMMO is not asked here, so a weapon that needs no rounds is not counted.
VNUNIT* vnTERUNIT_NextUsableWeapon(VNTERUNIT* s) {
  VNUNIT* current = vnTERUNIT_CurrentItem(s->unit);
  VNUNIT* revolver = nullptr;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
    if (item == current) continue;
    if (item->nType == VN_UNIT_TYPE_WEAPON_REVOLVER && !revolver) revolver = item;
    if (item->nType == VN_UNIT_TYPE_WEAPON_SNIPER || !vnWEAPON_HasAmmo(item)) continue;
    TakeUp(s, item);
    return item;
  }
  // Reached only when no other weapon is loaded, so the revolver here is one vnWEAPON_HasAmmo
  // calls empty. For example, with an empty rifle in hand and an empty revolver, the 0x400 line is
  // queued, the revolver is taken up and null is returned.
  if (revolver) {
    vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kRevolverLine, 0);
    TakeUp(s, revolver);
  }
  return nullptr;
}

// No weapon in hand counts as heavy, as do grenades, missiles, capture weapons and the sniper.
int32_t vnTERUNIT_HoldsHeavyWeapon(const VNUNIT* unit) {
  const VNUNIT* weapon = vnTERUNIT_CurrentItem(unit);
  if (!weapon) return 1;
  const int32_t t = weapon->nType;
  return vnTERUNIT_IsGrenadeOrMissile(t) || vnTERUNIT_IsCaptureWeapon(t) || t == VN_UNIT_TYPE_WEAPON_SNIPER ? 1 : 0;
}

// No weapon in hand also gives 1.
int32_t vnTERUNIT_HoldsCaptureWeapon(const VNUNIT* unit) {
  const VNUNIT* weapon = vnTERUNIT_CurrentItem(unit);
  return !weapon || vnTERUNIT_IsCaptureWeapon(weapon->nType) ? 1 : 0;
}

// Unlike NextUsableWeapon, this may pick the current weapon again, uses HasAmmo, skips secondaries
// and queues no voice line. If nothing qualifies, the first revolver is taken up whatever its
// rounds. The result is that revolver, or null when none is carried.
VNUNIT* vnTERUNIT_SelectFallbackWeapon(VNTERUNIT* s) {
  VNUNIT* revolver = nullptr;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
    const int32_t t = item->nType;
    if (t == VN_UNIT_TYPE_WEAPON_REVOLVER && !revolver) revolver = item;
    if (vnTERUNIT_IsGrenadeOrMissile(t) || vnTERUNIT_IsCaptureWeapon(t) || t == VN_UNIT_TYPE_WEAPON_SNIPER || IsSecondary(t))
      continue;
    if (!HasAmmo(item)) continue;
    TakeUp(s, item);
    return item;
  }
  if (revolver) TakeUp(s, revolver);
  return revolver;
}

// Does nothing for non-engineers or when the shock tool is already in hand. SelectItem by type
// leaves the hand unchanged when no usable shock tool is carried.
void vnTERUNIT_SelectEngineerTool(VNTERUNIT* s) {
  if (!vnTERUNIT_IsEngineer(s->unit->nType)) return;
  const VNUNIT* current = vnTERUNIT_CurrentItem(s->unit);
  if (current && current->nType == VN_UNIT_TYPE_WEAPON_ENGSHOCK) return;
  vnTERUNIT_SelectItem(s, VN_UNIT_TYPE_WEAPON_ENGSHOCK, 1);
}

void vnTERUNIT_RaiseAlert(VNTERUNIT* s) {
  // The alert is sent only from stealth engagement.
  if ((s->engagementMode & VNTERUNIT_ENGAGE_MASK) == VNTERUNIT_ENGAGE_STEALTH)
    vnTERUNIT_SendSelf(s, SGM_TERUNIT_ALERT, 1);
}

// LAUNCHED is compared as a whole value, while ARTILLERY and NO_CAPTURE are tested as bits. The
// LAUNCHED branch ignores the target.
VNUNIT* vnTERUNIT_SelectWeaponFor(VNTERUNIT* s, int32_t purpose, int32_t targetId) {
  const VNUNIT* target = vnUNITMAN_GetUnit(static_cast<uint32_t>(targetId));
  if (purpose == VNTERUNIT_PURPOSE_LAUNCHED) {
    for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
      const int32_t t = item->nType;
      // This range starts at FLAME_0, so flame types count as launched here though
      // IsGrenadeOrMissile leaves them out.
      const bool launched = Between(t, VN_UNIT_TYPE_WEAPON_FLAME_0, VN_UNIT_TYPE_WEAPON_GRENADE_1) ||
                            Between(t, VN_UNIT_TYPE_WEAPON_MISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1);
      if (!launched || !vnWEAPON_HasAmmo(item)) continue;
      TakeUp(s, item);
      return item;
    }
    return nullptr;
  }
  if (purpose & VNTERUNIT_PURPOSE_ARTILLERY) {
    // Artillery needs a target. An id that finds no unit gives null and changes nothing.
    if (!target) return nullptr;
    for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
      const int32_t t = item->nType;
      if (!vnTERUNIT_IsGrenadeOrMissile(t) || !vnTERUNIT_IsValidTarget(t, 0, target) ||
          !vnWEAPON_HasAmmo(item))
        continue;
      TakeUp(s, item);
      // A bug hole hears of a shell coming, unless it is the nuke's.
      const bool nuke = Between(t, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1);
      // The bug hole is told the attacker's id after the weapon is taken up.
      if (target->nType == VN_UNIT_TYPE_PE_BUGHOLE && !nuke)
        vnTERUNIT_SendUnit(const_cast<VNUNIT*>(target), SGM_UNIT_ATTACKED_BY,
                           static_cast<SGE_PARAM>(s->unit->dwId));
      return item;
    }
    return nullptr;
  }
  // Any other attack: a gun, never at a prop.
  if (target && (Between(target->nType, kFirstProp, kLastProp) || target->nType == kOtherProp))
    return nullptr;
  // An engineer tries the shock tool first, and it is returned only if it is now in hand.
  // Otherwise the general list search follows.
  if (vnTERUNIT_IsEngineer(s->unit->nType)) {
    vnTERUNIT_SelectEngineerTool(s);
    VNUNIT* tool = vnTERUNIT_CurrentItem(s->unit);
    if (tool && tool->nType == VN_UNIT_TYPE_WEAPON_ENGSHOCK) return tool;
  }
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
    const int32_t t = item->nType;
    // Takes the first weapon with rounds that is not a grenade, missile, sniper or secondary.
    // Capture weapons are excluded only when the NO_CAPTURE bit is set.
    if (vnTERUNIT_IsGrenadeOrMissile(t) || t == VN_UNIT_TYPE_WEAPON_SNIPER || IsSecondary(t) ||
        ((purpose & VNTERUNIT_PURPOSE_NO_CAPTURE) && vnTERUNIT_IsCaptureWeapon(t)) ||
        !HasAmmo(item))
      continue;
    TakeUp(s, item);
    return item;
  }
  return nullptr;
}

// The tool tips of the HUD's controls: a command's name with its key, a soldier's rank and name
// or his weapon, a weapon's or item's name (a launcher's with its key), the other buttons' names
// with their keys.
#include <array>
#include <cstdio>
#include <cstring>

#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "shell/locale.h"
#include "shell/ownlines.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Locale tables: unit type names, control names.
constexpr int32_t kTypeNames = 0;
constexpr int32_t kControlNames = 515;

constexpr int32_t kHookButton = VNHUD_CTRL_STANDARD + VNHUD_STD_MISSION_HOOK;
constexpr int32_t kLastStandard = VNHUD_CTRL_SPECIAL - 1;

// Keys of the other controls that have one.
const char* OtherHint(int32_t control) {
  static constexpr std::array<const char*, 4> kAggression{"(v)", "(c)", "(x)", "(z)"};
  static constexpr std::array<const char*, 8> kFormations{"(f1)", "(f2)", "(f3)", "(f4)",
                                                          "(f5)", "(f6)", "(f7)", "(f8)"};
  if (control == VNHUD_CTRL_EXTEND) return "(f9)";
  if (control == VNHUD_CTRL_PORTRAIT_KIND) return "(f11)";
  if (control >= VNHUD_CTRL_AGGRESSION && control < VNHUD_CTRL_FORMATIONS)
    return kAggression[static_cast<size_t>(control - VNHUD_CTRL_AGGRESSION)];
  if (control >= VNHUD_CTRL_FORMATIONS && control < VNHUD_CTRL_PORTRAIT_KIND)
    return kFormations[static_cast<size_t>(control - VNHUD_CTRL_FORMATIONS)];
  return nullptr;
}

void Join(char* out, size_t size, const char* a, const char* b) {
  std::snprintf(out, size, b ? "%s %s" : "%s", a, b);
}

// The line a specialist's tool tip ends with, a caption in the game font's own letters; none
// for the others.
const char* SpecialistLine(int32_t type) {
  enum : int32_t { kEngineer, kMedic, kSniper, kPsychic };
  static_assert(vnLOCALE_OwnWords(VNHUD_LINE_SPECIALIST0 + kPsychic), "a specialist without words");
  int32_t specialist = -1;
  if (vnHUD_IsEngineer(type)) specialist = kEngineer;
  else if (vnHUD_IsMedic(type)) specialist = kMedic;
  else if (type == VN_UNIT_TYPE_TERRAN_MIST || type == VN_UNIT_TYPE_TERRAN_MIST_FEM) specialist = kSniper;
  else if (vnHUD_IsPsychic(type)) specialist = kPsychic;
  return specialist < 0 ? nullptr : vnLOCALE_GetLine(VNHUD_LINE_SPECIALIST0 + specialist);
}

// A launcher is fired by the artillery key, which has no button of its own: its name says the
// key.
const char* WeaponHint(int32_t type) {
  return vnHUD_IsArtilleryWeapon(type) ? vnHUD_SpecialCommand(VNHUD_SPC_ARTILLERY)->pszHint : nullptr;
}

// The type of the weapon a portrait shows: the first of the soldier's weapons.
int32_t PortraitWeapon(int32_t slot) {
  const VNPLATOON_UNIT* m = vnhud::Member(slot);
  return m ? m->anWeapons[0] : VNPLATOON_NONE;
}

}  // namespace

void vnHUD_ToolTipText(const VNHUD_DATA* self, int32_t control, char* out, size_t size) {
  out[0] = '\0';
  if (control < 0 || control >= VNHUD_CONTROLS) return;
  if (control < VNHUD_SLOTS) {
    const VNPLATOON_UNIT* m = vnhud::Member(control);
    if (!m) return;
    if (self->dwDisplayFlags & VNHUD_SHOW_EXTENDED) {
      Join(out, size, vnPLATMAN_GetRankName(m->nRank), m->szName);
      if (const char* line = SpecialistLine(m->nUnitType)) {
        const size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, " - %s", line);
      }
    } else if (const int32_t weapon = PortraitWeapon(control); weapon >= 0)
      Join(out, size, vnLOCALE_GetString(kTypeNames, weapon), WeaponHint(weapon));
    return;
  }
  if (control >= VNHUD_CTRL_STANDARD && control <= kLastStandard) {
    const int32_t bit = control - VNHUD_CTRL_STANDARD;
    const int32_t slot = self->iCurrentSlot;
    if (control == kHookButton && (slot < 0 || !(self->aSlots[slot].dwStandard & (1u << bit))))
      return;
    Join(out, size, vnHUD_CommandName(VNHUD_KIND_STANDARD, bit), vnHUD_StandardCommand(bit)->pszHint);
    return;
  }
  if (control >= VNHUD_CTRL_SPECIAL && control < VNHUD_CTRL_WEAPONS) {
    const int32_t bit = self->aSpecial[control - VNHUD_CTRL_SPECIAL].iBit;
    if (bit < 0) return;
    Join(out, size, vnHUD_CommandName(VNHUD_KIND_SPECIAL, bit), vnHUD_SpecialCommand(bit)->pszHint);
    return;
  }
  if (control >= VNHUD_CTRL_WEAPONS && control < VNHUD_CTRL_AGGRESSION) {
    const VNPLATOON_UNIT* m = vnhud::Member(self->iCurrentSlot);
    if (!m) return;
    const bool weapon = control < VNHUD_CTRL_TECH;
    const int32_t type = weapon ? m->anWeapons[control - VNHUD_CTRL_WEAPONS]
                                : m->anEquipment[control - VNHUD_CTRL_TECH];
    if (type >= 0) Join(out, size, vnLOCALE_GetString(kTypeNames, type), WeaponHint(type));
    return;
  }
  Join(out, size, vnLOCALE_GetString(kControlNames, control), OtherHint(control));
}

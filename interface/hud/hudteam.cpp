// The HUD's strike team: its slots, the current unit, selections by portrait, squad and group,
// formations, and the clicks on the HUD's controls.
#include <algorithm>

#include "interface/hud/commands.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudinternal.h"
#include "interface/input/userinput.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/formation/rank.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace vnhud {

namespace {

// Sound effect number passed to vnSOUND_PlayEffect for every HUD click, including a click that a
// pending pick takes.
constexpr int32_t kClickSound = 59;
// Count of squad buttons; Click accepts controls from VNHUD_CTRL_SQUADS up to VNHUD_CTRL_SQUADS +
// 2.
constexpr int32_t kSquads = 3;
// SGM_TERUNIT_VOICE_EVENT bits: a selected soldier answers, the formation is taken.
constexpr SGE_PARAM kVoiceSelected = 1;
constexpr SGE_PARAM kVoiceFormation = 4;
constexpr SGE_PARAM kVoiceFormationClear = 2;
// SGM_UNIT_TAKE_WEAPON finds the weapon by its type.
constexpr SGE_PARAM kByType = 1;

// True for the first slot of each of the three squads (0, VNHUD_SQUAD_SIZE, 2 * VNHUD_SQUAD_SIZE),
// the same slots where ClickSquad starts each squad's members.
bool IsLeaderSlot(int32_t slot) { return slot == 0 || slot == VNHUD_SQUAD_SIZE || slot == 2 * VNHUD_SQUAD_SIZE; }

void Tell(const VNUNIT* unit, SGE_PARAM set) {
  if (unit) vnUNITMAN_SendToUnit(unit->dwId, SGM_TERUNIT_VOICE_EVENT, set, 0);
}

void SendManager(int32_t msg, const VNUNIT* unit) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, msg, SGE_PtrParam(const_cast<VNUNIT*>(unit)), 0);
}

}  // namespace

// Portrait slot to platoon entry: HUD slot 0 maps to apUnits[VNPLATOON_FIRST_FIELDED]. Returns
// null when there is no platoon or the slot is outside 0..VNHUD_SLOTS-1, so callers may pass
// iCurrentSlot even when it is -1.
VNPLATOON_UNIT* Member(int32_t slot) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon || slot < 0 || slot >= VNHUD_SLOTS) return nullptr;
  return platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
}

VNUNIT* UnitOf(int32_t slot) {
  const VNPLATOON_UNIT* m = Member(slot);
  // A roster id of zero or less marks an empty slot and yields null without asking the unit
  // manager.
  return m && m->nRosterId > 0 ? vnUNITMAN_GetUnit(static_cast<uint32_t>(m->nRosterId)) : nullptr;
}

bool Selected(const VNUNIT* unit) { return unit && (unit->dwFlags & VNUNIT_F_SELECTED); }

// An id of 0 fails the loop condition at once and gives -1, as does an id that no slot holds.
int32_t SlotOfUnit(uint32_t id) {
  for (int32_t slot = 0; id && slot < VNHUD_SLOTS; ++slot) {
    const VNPLATOON_UNIT* m = Member(slot);
    if (m && static_cast<uint32_t>(m->nRosterId) == id) return slot;
  }
  return -1;
}

// Snapshot of the unit in every slot, with null for empty slots, so that one pass can test
// selection without looking each unit up again.
TEAM TeamUnits() {
  TEAM team;
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) team.apUnits[slot] = UnitOf(slot);
  return team;
}

void ChooseCurrent(VNHUD_DATA* self) { ChooseCurrent(self, TeamUnits()); }

// Counts the selected units and picks the current one in a single pass. If none is selected,
// iCurrentSlot becomes -1 and the selected unit id becomes 0.
void ChooseCurrent(VNHUD_DATA* self, const TEAM& team) {
  self->iSelectedCount = 0;
  int32_t best = -1;
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    if (!Selected(team.apUnits[slot])) continue;
    ++self->iSelectedCount;
    // Once a leader slot has been chosen, later units are still counted but can no longer replace
    // it. Example: slot 2 (rank 3) is chosen, then the first selected leader slot replaces it, and
    // a later leader slot does not.
    if (best >= 0 && IsLeaderSlot(best)) continue;
    // A squad leader wins; else the highest rank, the first among equals.
    if (best < 0 || IsLeaderSlot(slot) || Member(slot)->nRank > Member(best)->nRank) best = slot;
  }
  self->iCurrentSlot = best;
  const VNUNIT* unit = best >= 0 ? team.apUnits[best] : nullptr;
  self->dwCurrentUnit = unit ? unit->dwId : 0;
  // Copies the choice into the mission record, where vnHUD_GetSelectedUnitID reads it.
  vnHUD_SetSelectedUnitID(self->dwCurrentUnit);
}

// ChooseCurrent runs after the portraits are shown and before the command and panel steps, so
// iCurrentSlot and dwCurrentUnit are already updated when those run.
void Rebuild(VNHUD_DATA* self) {
  ++self->nRebuilds;
  ShowPortraits(self);
  ChooseCurrent(self);
  SetCommandFromPlatoon(self);
  ShowPanels(self);
}

void ClearSelection() {
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
}

// With toggle set, an already selected unit is deselected silently. In every other case the unit
// is selected again and answers with the selected voice event.
void SelectMember(int32_t slot, int32_t toggle) {
  VNUNIT* unit = UnitOf(slot);
  if (!unit) return;
  if (toggle && Selected(unit)) {
    SendManager(SGM_UNITMAN_DESELECT, unit);
    return;
  }
  SendManager(SGM_UNITMAN_SELECT, unit);
  Tell(unit, kVoiceSelected);
}

// An index with no formation name does nothing and marks no bit. Otherwise the selected units
// answer, and bit `formation` is set in dwFormationsUsed (formation 2 sets 0x4).
void SetFormation(VNHUD_DATA* self, int32_t formation) {
  const char* name = vnHUD_FormationName(formation);
  if (!name) return;
  vnRANK_ApplyFormation(vnUNITMAN_GetTask(), name);
  vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceFormation, kVoiceFormationClear);
  self->dwFormationsUsed |= 1u << formation;
}

// Groups start at 1; group 0, a negative group, or a group with no name is ignored.
void SelectGroup(int32_t group) {
  if (const char* name = group >= 1 ? vnHUD_GroupName(group) : nullptr)
    vnRANK_ChangeFormation(vnUNITMAN_GetTask(), name);
}

// The selection is saved before SelectGroup changes it, then each saved unit is selected again, so
// the result holds both the group and the earlier selection. The kept array has one entry per
// slot, so it cannot overflow.
void AddGroup(VNHUD_DATA* self, int32_t group) {
  VNUNIT* kept[VNHUD_SLOTS];
  int32_t n = 0;
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot)
    if (VNUNIT* u = UnitOf(slot); Selected(u)) kept[n++] = u;
  SelectGroup(group);
  for (int32_t i = 0; i < n; ++i) SendManager(SGM_UNITMAN_SELECT, kept[i]);
  self->dwLockFlags |= VNHUD_LOCK_SELECTION_CHANGED;
}

// Stored groups are recorded above the formation bits: group 1 sets bit 8 and group 3 sets bit 10.
void StoreGroup(VNHUD_DATA* self, int32_t group) {
  const char* name = group >= 1 ? vnHUD_GroupName(group) : nullptr;
  if (!name) return;
  vnRANK_Store(vnUNITMAN_GetTask(), name);
  self->dwFormationsUsed |= 1u << (group + 7);
}

namespace {

// A pending pick reacts to the click first; true when the click ends there.
bool TakePick(int32_t control) {
  // Without UI data no pick is pending, and the click goes on.
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return false;
  switch (ui->iPickState) {
    case VNUI_PICK_NONE: return false;
    case VNUI_PICK_OWN_UNIT:
      // Only a portrait control (below VNHUD_SLOTS) holding a unit finishes an own-unit pick.
      // Anything else falls through and cancels the pick.
      if (control < VNHUD_SLOTS) {
        if (const VNUNIT* unit = UnitOf(control)) {
          ui->dwPickedUnit = static_cast<int32_t>(unit->dwId);
          ui->iPickState = VNUI_PICKED_OWN_UNIT;
          return true;
        }
      }
      break;
    case VNUI_PICK_ANY_UNIT: return false;  // mind control keeps waiting
    // Clicking go-to-waypoints or patrol while placing waypoints closes the waypoint list. It
    // returns false so that the same click still reaches ClickCommand.
    case VNUI_PICK_WAYPOINTS:
      if (control == VNHUD_CTRL_STANDARD + VNHUD_STD_GO_WAYPOINTS ||
          control == VNHUD_CTRL_STANDARD + VNHUD_STD_PATROL) {
        ui->iPickState = VNUI_WAYPOINTS_FULL;
        return false;
      }
      break;
    default: break;
  }
  // Every case that breaks out of the switch cancels the pending pick and lets the click go on.
  ui->iPickState = VNUI_PICK_NONE;
  return false;
}

// A plain click replaces the selection with this member. With ctrl held, the member is toggled in
// or out of the current selection.
void ClickPortrait(VNHUD_DATA* self, int32_t slot, int32_t ctrl) {
  if (!ctrl) ClearSelection();
  SelectMember(slot, ctrl);
  self->dwLockFlags |= VNHUD_LOCK_SELECTION_CHANGED;
  Rebuild(self);
}

void ClickSquad(VNHUD_DATA* self, int32_t squad, int32_t ctrl) {
  if (!ctrl) ClearSelection();
  // Selects the squad's members and then its specialist. Toggle 0 means a ctrl-click only adds to
  // the selection and never removes anyone. For squad 1 these are slots
  // VNHUD_SQUAD_SIZE..2*VNHUD_SQUAD_SIZE-1 plus VNHUD_FIRST_SPECIALIST + 1.
  for (int32_t i = 0; i < VNHUD_SQUAD_SIZE; ++i) SelectMember(squad * VNHUD_SQUAD_SIZE + i, 0);
  SelectMember(VNHUD_FIRST_SPECIALIST + squad, 0);
  self->dwLockFlags |= VNHUD_LOCK_SELECTION_CHANGED;
  Rebuild(self);
}

// The member's weapon of the type comes into his hands: 582 by type (mode 1).
void TakeWeapon(const VNUNIT* unit, int32_t type) {
  // A negative type means no weapon in that place and sends nothing.
  if (unit && type >= 0) vnUNITMAN_SendToUnit(unit->dwId, SGM_UNIT_TAKE_WEAPON, type, kByType);
}

void ClickWeapon(VNHUD_DATA* self, int32_t weapon) {
  // Works on the current soldier only; with no current slot, Member returns null and the click
  // does nothing.
  const VNPLATOON_UNIT* m = Member(self->iCurrentSlot);
  if (!m) return;
  TakeWeapon(UnitOf(self->iCurrentSlot), m->anWeapons[weapon]);
  Rebuild(self);
}

// A tech item waits for its unit or point, or is used at once.
void ClickTech(VNHUD_DATA* self, int32_t button, bool wasPending) {
  const int32_t slot = self->iCurrentSlot;
  VNPLATOON_UNIT* m = Member(slot);
  // Button 0 checks and sets the first item's used flag; any other button uses the second item's
  // flag.
  const int32_t item = button == 0 ? VNPLATOON_UNIT_ITEM1_USED : VNPLATOON_UNIT_ITEM2_USED;
  // Ignored when there is no item in that place or the item was already used.
  if (!m || m->anEquipment[button] < 0 || (m->dwFlags & static_cast<uint32_t>(item))) return;
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return;
  // A second click on the button whose item is waiting cancels the armed command and the pick.
  if (wasPending) {
    ui->iCommand = VNUI_CMD_NONE;
    ui->iPickState = VNUI_PICK_NONE;
    self->iPendingTech = -1;
    return;
  }
  switch (m->anEquipment[button]) {
    case VN_UNIT_TYPE_TECH_NERVEGAS:
      ui->iCommand = VNUI_CMD_TECH_TARGET;
      ui->iPickState = VNUI_PICK_TECH_TARGET;
      break;
    case VN_UNIT_TYPE_TECH_NOVABOMB:
      ui->iCommand = VNUI_CMD_TECH_POINT;
      ui->iPickState = VNUI_PICK_GROUND;
      break;
    // Boosters act at once: the item is marked used and sent to the unit, and nothing is left
    // pending. Item types not listed here do nothing.
    case VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1:
    case VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_2:
      m->dwFlags |= static_cast<uint32_t>(item);
      if (const VNUNIT* unit = UnitOf(slot))
        vnUNITMAN_SendToUnit(unit->dwId, SGM_INFANTRY_TECH_ITEM, m->anEquipment[button], 0);
      Rebuild(self);
      return;
    default: return;
  }
  // Records which tech button is waiting and for whose unit; Click compares this button with later
  // clicks.
  self->iPendingTech = VNHUD_CTRL_TECH + button;
  self->dwPendingTechOwner = self->dwCurrentUnit;
  Rebuild(self);
}

void ClickCommand(VNHUD_DATA* self, int32_t control) {
  const bool special = control >= VNHUD_CTRL_SPECIAL;
  // Special buttons come from aSpecial and the others from aStandard, each indexed by the
  // control's offset in its own range.
  const int32_t bit = special ? self->aSpecial[control - VNHUD_CTRL_SPECIAL].iBit
                              : self->aStandard[control - VNHUD_CTRL_STANDARD].iBit;
  const int32_t enabled = special ? self->aSpecial[control - VNHUD_CTRL_SPECIAL].bEnabled
                                  : self->aStandard[control - VNHUD_CTRL_STANDARD].bEnabled;
  // A button with no command (bit < 0) or a disabled one is ignored. Otherwise the press is
  // recorded, and vnHUD_ClearPressed later sets these fields back to -1.
  if (bit < 0 || !enabled) return;
  self->iPressedControl = control;
  self->iPressedCode = control;
  self->iPressedBit = bit;
}

}  // namespace

void Click(VNHUD_DATA* self, int32_t control, int32_t ctrl) {
  vnSOUND_PlayEffect(kClickSound, nullptr);
  // Checked before any handler runs, so that ClickTech can tell a second click on the same waiting
  // tech button.
  const bool techPending = self->iPendingTech == control;
  if (TakePick(control)) return;
  if (control >= VNHUD_CTRL_PORTRAITS && control < VNHUD_SLOTS) {
    ClickPortrait(self, control, ctrl);
  } else if (control >= VNHUD_CTRL_SQUADS && control < VNHUD_CTRL_SQUADS + kSquads) {
    ClickSquad(self, control - VNHUD_CTRL_SQUADS, ctrl);
  } else if (control == VNHUD_CTRL_EXTEND) {
    self->dwDisplayFlags ^= VNHUD_SHOW_EXTENDED;
  } else if (control >= VNHUD_CTRL_STANDARD && control < VNHUD_CTRL_WEAPONS) {
    ClickCommand(self, control);
  } else if (control >= VNHUD_CTRL_WEAPONS && control < VNHUD_CTRL_TECH) {
    ClickWeapon(self, control - VNHUD_CTRL_WEAPONS);
  } else if (control >= VNHUD_CTRL_TECH && control < VNHUD_CTRL_AGGRESSION) {
    ClickTech(self, control - VNHUD_CTRL_TECH, techPending);
  } else if (control >= VNHUD_CTRL_AGGRESSION && control < VNHUD_CTRL_FORMATIONS) {
    SGE_Send(self->pTask, SGM_VN_HUD_AGGRESSION, control - VNHUD_CTRL_AGGRESSION, 0);
  } else if (control >= VNHUD_CTRL_FORMATIONS && control < VNHUD_CTRL_PORTRAIT_KIND) {
    SetFormation(self, control - VNHUD_CTRL_FORMATIONS);
    // After a formation button, the UI's command becomes the formation and any pick is dropped.
    if (VNUI_DATA* ui = vnUI_Get()) {
      ui->iCommand = VNUI_CMD_FORMATION;
      ui->iPickState = VNUI_PICK_NONE;
    }
  } else if (control == VNHUD_CTRL_PORTRAIT_KIND) {
    SGE_Send(self->pTask, SGM_VN_HUD_PORTRAIT_MODE, 0, 0);
  }
}

void SwapWeapons(VNHUD_DATA* self) {
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    const VNPLATOON_UNIT* m = Member(slot);
    // Member is not null here, because a selected unit came from a slot that has a platoon entry.
    if (!Selected(unit)) continue;
    // The soldier's weapon list starts with the weapon in his hands.
    int32_t loadout[4] = {-1, -1, -1, -1};
    vnUNITMAN_SendToUnit(unit->dwId, SGM_TERUNIT_GET_LOADOUT, SGE_PtrParam(loadout), 0);
    // A first entry still at -1 means no held weapon was reported, and the soldier is skipped.
    if (loadout[0] < 0) continue;
    // The held weapon switches between the soldier's first two weapons. A held weapon that is
    // neither of them is left alone.
    if (loadout[0] == m->anWeapons[0]) TakeWeapon(unit, m->anWeapons[1]);
    else if (loadout[0] == m->anWeapons[1]) TakeWeapon(unit, m->anWeapons[0]);
  }
  // One rebuild after all soldiers, rather than one per soldier.
  Rebuild(self);
}

}  // namespace vnhud

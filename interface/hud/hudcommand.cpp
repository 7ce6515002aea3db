// The HUD's command buttons and its step: which commands the current soldier offers, what a
// button or key arms in the user-input record, and the orders a picked target becomes.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "effects/weapons/mine.h"
#include "engine/gui/gui.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/layout.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/engineer.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/scoutorders.h"
#include "terran/suit.h"
#include "terran/weapons.h"
#include "world/bstar/bstar.h"
#include "world/formation/rank.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace vnhud {

namespace {

constexpr int32_t kClickSound = 59;
// SGM_TERUNIT_VOICE_EVENT bits that tell a soldier why nothing happened.
constexpr SGE_PARAM kVoiceNoArtilleryAmmo = 0x10000000;
constexpr SGE_PARAM kVoiceNoRockets = 0x20000000;
constexpr SGE_PARAM kVoiceMoving = 2;

// Attack purposes: the larger when two or more strike-team members are selected.
constexpr SGE_PARAM kAttackAlone = 0, kAttackGroup = 2;
constexpr SGE_PARAM kArtilleryAlone = 4, kArtilleryGroup = 6;
constexpr SGE_PARAM kRocketsAlone = 1, kRocketsGroup = 3;
// A point pick finds an enemy this close.
constexpr float kTargetNear = 5.0f;

// Voice lines of the mission's voice bank, and sounds.
constexpr int32_t kVoiceRetrievalCalled = 58;
constexpr int32_t kVoiceRetrievalRefused = 59;
constexpr int32_t kVoiceMedevac = 60;
constexpr int32_t kVoiceNoBoat = 61;
constexpr int32_t kAirstrikeSound = 380;

// The points a medic earns for a fallen soldier taken home.
constexpr int32_t kMedevacPoints = 100;
// A living soldier this near a fallen one's unit (in the ground plane) takes up his tags.
constexpr float kTagReach2 = 40.0f;

constexpr int32_t kTechTarget = 195;
constexpr int32_t kTechPoint = 196;

uint32_t Bit(int32_t bit) { return 1u << bit; }

// Artillery refused for want of shells: the soldiers say so, the HUD's line too for a game
// without sound, and the log for a fight's reader.
void SayNoArtilleryAmmo() {
  PLAT_Trace("HUD: artillery refused: the selection's launchers are out of shells\n");
  vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceNoArtilleryAmmo, 0);
  vnHUD_TimedMessage(vnLOCALE_GetLine(VNHUD_LINE_NO_SHELLS), VNHUD_REFUSAL_SECONDS);
}

// The best mine and rocket counts of the selected members, and whether one has mines.
struct SELECTION {
  int32_t nMines = 0, nRockets = 0;
  bool bMedic = false, bEngineer = false, bPoweredSuit = false;
  bool bArtillery = false, bArtilleryAmmo = false;
  bool bSpecialPicker = false;  // a plain trooper, who may point the special pickers
};

SELECTION ScanSelection(const TEAM& team) {
  SELECTION s;
  for (const VNUNIT* unit : team.apUnits) {
    if (!Selected(unit)) continue;
    s.bSpecialPicker |= unit->nType == VN_UNIT_TYPE_TERRAN_ZR_0 ||
                        unit->nType == VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
    s.bMedic |= vnHUD_IsMedic(unit->nType);
    s.bEngineer |= vnHUD_IsEngineer(unit->nType);
    s.bPoweredSuit |= vnHUD_IsPoweredSuit(unit->nType);
    const auto* answer = unit->pController ? SGE_Ask<VNWEAPON_AMMOQUERY>(
                                                 unit->pController, SGM_TERUNIT_QUERY_AMMO, 0, -1)
                                           : nullptr;
    if (!answer) continue;
    const VNWEAPON_AMMOQUERY q = *answer;
    s.nMines = std::max(s.nMines, static_cast<int32_t>(q.fMines));
    s.nRockets = std::max(s.nRockets, static_cast<int32_t>(q.fMicroRockets));
    for (const int32_t weapon : {q.nPrimaryType, q.nSecondaryType}) {
      if (!vnHUD_IsArtilleryWeapon(weapon)) continue;
      s.bArtillery = true;
      s.bArtilleryAmmo |= (weapon == q.nPrimaryType ? q.fPrimary : q.fSecondary) > 0.0f;
    }
  }
  return s;
}

SELECTION ScanSelection() { return ScanSelection(TeamUnits()); }

bool AllBouncing() {
  bool any = false;
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    if (!Selected(unit)) continue;
    if (!vnHUD_IsBouncingSuit(unit->nType)) return false;
    any = true;
  }
  return any;
}

bool SearchLightMission() {
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  return def && (def->dwFlags & VNMISSION_FLAG_SEARCHLIGHT);
}

void Voice(int32_t line) {
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  vnSOUND_PlayVoice(def ? def->nVoiceType : 0, line, nullptr);
}

bool StandardEnabled(const VNHUD_DATA* self, int32_t bit) {
  const uint32_t locks = self->dwLockFlags;
  switch (bit) {
    case VNHUD_STD_SEARCH_LIGHT: {
      const VNUNIT* unit = UnitOf(self->iCurrentSlot);
      const bool light = (unit && vnHUD_IsScoutSuit(unit->nType)) ||
                         (self->aSlots[self->iCurrentSlot].dwFlags & VNHUD_SLOT_LIGHT);
      return SearchLightMission() && light;
    }
    case VNHUD_STD_RETRIEVAL_ZONE: return !(locks & VNHUD_LOCK_NO_RETRIEVAL_ZONE);
    case VNHUD_STD_BOUNCE: return !(locks & VNHUD_LOCK_NO_BOUNCE);
    case VNHUD_STD_PICK_UP_BUG: return !(locks & VNHUD_LOCK_NO_PICK_UP_BUG);
    default: return true;
  }
}

bool AirstrikeAllowed(const VNHUD_DATA* self) {
  return !(self->dwLockFlags & VNHUD_LOCK_NO_AIRSTRIKE) && vnMISSCONT_HasAllowance();
}

bool MedevacAllowed(const VNHUD_DATA* self) {
  return !(self->dwLockFlags & VNHUD_LOCK_NO_MEDEVAC) && vnRETBOAT_GetAvailableCount() > 0;
}

// Whether a special button can be pressed; the ones with counters are remembered.
bool SpecialEnabled(VNHUD_DATA* self, int32_t bit, const SELECTION& sel) {
  switch (bit) {
    case VNHUD_SPC_LAY_MINES:
      if (sel.nMines <= 0) return false;
      self->dwRememberedSpecials |= VNHUD_SHOW_MINES;
      return true;
    case VNHUD_SPC_MEDEVAC:
      if (!MedevacAllowed(self)) return false;
      self->dwRememberedSpecials |= VNHUD_SHOW_BOATS;
      return true;
    case VNHUD_SPC_CALL_RETRIEVAL: return !(self->dwLockFlags & VNHUD_LOCK_NO_CALL_RETRIEVAL);
    case VNHUD_SPC_AIRSTRIKE:
      if (!AirstrikeAllowed(self)) return false;
      self->dwRememberedSpecials |= VNHUD_SHOW_AIRSTRIKES;
      return true;
    case VNHUD_SPC_MICRO_ROCKET: self->dwRememberedSpecials |= VNHUD_SHOW_ROCKETS; return true;
    default: return true;
  }
}

void DisarmWithoutHealer(const SELECTION& sel) {
  VNUI_DATA* ui = vnUI_Get();
  if (!ui) return;
  if ((ui->iCommand == VNUI_CMD_HEAL && !sel.bMedic) ||
      (ui->iCommand == VNUI_CMD_REPAIR && !sel.bEngineer)) {
    ui->iCommand = VNUI_CMD_NONE;
    ui->iPickState = VNUI_PICK_NONE;
  }
}

// The pressed reference follows its command to whichever button carries it now.
void RepointPressed(VNHUD_DATA* self) {
  if (self->iPressedCode < 0) return;
  const bool special = self->iPressedCode >= VNHUD_CTRL_SPECIAL;
  const VNHUD_BUTTON* buttons = special ? self->aSpecial : self->aStandard;
  const int32_t n = special ? VNHUD_SPECIAL_BUTTONS : VNHUD_STANDARD_COMMANDS;
  const int32_t first = special ? VNHUD_CTRL_SPECIAL : VNHUD_CTRL_STANDARD;
  for (int32_t i = 0; i < n; ++i)
    if (buttons[i].iBit == self->iPressedBit) {
      self->iPressedControl = self->iPressedCode = first + i;
      return;
    }
  self->iPressedControl = self->iPressedCode = self->iPressedBit = -1;
}

SPW_B2DFRAME* Sprite(const VNHUD_DATA* self, int32_t set, int32_t id) {
  const SPW_B2DSET* s = self->pScreen->ppSets[set];
  return s ? GUI_GetSprite(s, id) : nullptr;
}

// A command button shows its command's picture alone; one without a command gets back the
// pictures of its layout.
void ShowButtonImage(const VNHUD_DATA* self, int32_t control, int32_t set, int32_t bit) {
  SetButtonPicture(self, control, bit >= 0 ? Sprite(self, set, bit) : nullptr);
}

void ShowButtonImages(const VNHUD_DATA* self) {
  if (!self->pScreen) return;
  for (int32_t i = 0; i < VNHUD_STANDARD_COMMANDS; ++i)
    ShowButtonImage(self, VNHUD_CTRL_STANDARD + i, VNHUD_SET_COMMANDS_STD, self->aStandard[i].iBit);
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i)
    ShowButtonImage(self, VNHUD_CTRL_SPECIAL + i, VNHUD_SET_COMMANDS_UNIQUE, self->aSpecial[i].iBit);
}

}  // namespace

void SetCommandFromPlatoon(VNHUD_DATA* self) {
  self->dwRememberedSpecials = 0;
  self->dwDisplayFlags &=
      ~(VNHUD_SHOW_AIRSTRIKES | VNHUD_SHOW_BOATS | VNHUD_SHOW_ROCKETS | VNHUD_SHOW_MINES);
  for (VNHUD_BUTTON& b : self->aStandard) b = {-1, 0};
  for (VNHUD_BUTTON& b : self->aSpecial) b = {-1, 0};
  const int32_t slot = self->iCurrentSlot;
  if (slot < 0) {
    ShowButtonImages(self);
    RepointPressed(self);
    return;
  }
  uint32_t standard = 0, special = 0;
  vnHUD_GetCommandMasks(UnitOf(slot), slot, self->dwBaseStandard, self->dwBaseSpecial,
                        (self->dwLockFlags & VNHUD_LOCK_NO_AIRSTRIKE) != 0, &standard, &special);
  if (slot == 0) special |= Bit(VNHUD_SPC_CALL_RETRIEVAL);
  self->aSlots[slot].dwStandard = standard;
  self->aSlots[slot].dwSpecial = special;

  for (int32_t bit = 0; bit < VNHUD_STANDARD_COMMANDS; ++bit)
    if (standard & Bit(bit)) self->aStandard[bit] = {bit, StandardEnabled(self, bit)};
  const SELECTION sel = ScanSelection();
  self->nMines = sel.nMines;
  self->nRockets = sel.nRockets;
  int32_t shown[VNHUD_SPECIAL_BUTTONS];
  vnHUD_SpecialButtons(special, shown);
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i)
    if (shown[i] >= 0) self->aSpecial[i] = {shown[i], SpecialEnabled(self, shown[i], sel)};
  self->dwDisplayFlags |= self->dwRememberedSpecials;
  ShowButtonImages(self);

  if (VNUI_DATA* ui = vnUI_Get()) {
    const int32_t type = UnitOf(slot) ? UnitOf(slot)->nType : -1;
    if ((ui->iCommand == VNUI_CMD_HEAL && !vnHUD_IsMedic(type)) ||
        (ui->iCommand == VNUI_CMD_REPAIR && !vnHUD_IsEngineer(type))) {
      ui->iCommand = VNUI_CMD_NONE;
      ui->iPickState = VNUI_PICK_NONE;
    }
  }
  RepointPressed(self);
}

int32_t ArtilleryReady(int32_t* hasAmmo) {
  const SELECTION sel = ScanSelection();
  if (hasAmmo) *hasAmmo = sel.bArtilleryAmmo;
  return sel.bArtillery;
}

int32_t RocketsReady(int32_t* hasRockets) {
  const SELECTION sel = ScanSelection();
  if (hasRockets) *hasRockets = sel.nRockets > 0;
  return sel.bPoweredSuit;
}

namespace {

void Arm(int32_t command, int32_t pick) {
  if (VNUI_DATA* ui = vnUI_Get()) {
    ui->iCommand = command;
    ui->iPickState = pick;
  }
}

void ClickSpecialButton(VNHUD_DATA* self, int32_t button) {
  Click(self, VNHUD_CTRL_SPECIAL + button, 0);
}

void PressCommand(VNHUD_DATA* self, bool special, int32_t bit, VNUI_DATA* ui);

// Special commands a key arms even without a button of their own; true when it was one.
bool PressWithoutButton(VNHUD_DATA* self, int32_t bit) {
  int32_t ready = 0;
  switch (bit) {
    case VNHUD_SPC_ARTILLERY:
      // Pressed as its button is, out of shells too.
      if (ArtilleryReady(&ready) && ready) vnSOUND_PlayEffect(kClickSound, nullptr);
      if (VNUI_DATA* ui = vnUI_Get()) PressCommand(self, true, bit, ui);
      return true;
    case VNHUD_SPC_MICRO_ROCKET:
      if (!RocketsReady(&ready)) return true;
      if (!ready) {
        vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceNoRockets, 0);
        return true;
      }
      Arm(VNUI_CMD_MICRO_ROCKET, VNUI_PICK_TARGET);
      return true;
    case VNHUD_SPC_AIRSTRIKE:
      if (AirstrikeAllowed(self)) Arm(VNUI_CMD_AIRSTRIKE, VNUI_PICK_GROUND);
      return true;
    default: return false;
  }
}

}  // namespace

void PressByKey(VNHUD_DATA* self, int32_t kind, int32_t bit) {
  const int32_t slot = self->iCurrentSlot;
  if (slot < 0) return;
  const VNHUD_SLOT& masks = self->aSlots[slot];
  if (kind == VNHUD_KIND_STANDARD) {
    if (bit >= 0 && bit < VNHUD_STANDARD_COMMANDS && (masks.dwStandard & Bit(bit)))
      Click(self, VNHUD_CTRL_STANDARD + bit, 0);
    return;
  }
  if (bit < 0 || bit >= VNHUD_SPECIAL_COMMANDS) return;
  if (!(masks.dwSpecial & Bit(bit))) {
    PressWithoutButton(self, bit);
    return;
  }
  int32_t ready = 0;
  const int32_t button = vnHUD_SpecialButtonOf(masks.dwSpecial, bit);
  if (bit == VNHUD_SPC_ARTILLERY) {
    if (!ArtilleryReady(&ready)) return;
    // A command past the fourth has no button to click, but out of shells it is refused as its
    // button would refuse it: the player hears why, and the click after F is refused too.
    if (button < 0 && !ready) {
      if (VNUI_DATA* ui = vnUI_Get()) PressCommand(self, true, bit, ui);
      return;
    }
  } else if (bit == VNHUD_SPC_MICRO_ROCKET) {
    RocketsReady(&ready);
    if (!ready) {
      vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceNoRockets, 0);
      return;
    }
  }
  if (button >= 0) ClickSpecialButton(self, button);
}

namespace {

void SearchLights(const VNHUD_DATA* self) {
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    if (!Selected(unit)) continue;
    const bool leader = slot % VNHUD_SQUAD_SIZE == 0 && slot < VNHUD_FIRST_SPECIALIST;
    if (leader && !(self->aSlots[slot].dwFlags & VNHUD_SLOT_LIGHT)) continue;
    const SGE_PARAM c = leader || vnHUD_IsScoutSuit(unit->nType);
    vnUNITMAN_SendToUnit(unit->dwId, SGM_INFANTRY_HELMET_LIGHTS, c, c);
  }
}

void SendWaypoints(const VNUI_DATA* ui) {
  if (ui->iPickState == VNUI_WAYPOINTS_FULL && ui->iWaypointCount > 0)
    vnUNITMAN_OrderSelected(SGM_INFANTRY_SET_WAYPOINTS, ui->iWaypointCount,
                            SGE_PtrParam(const_cast<SPW_VECTOR*>(ui->vWaypoints)));
}

// The selected units set out for the active retrieval zone: straight in when its door is open
// or an icon marks it, else in their formation.
void GoToRetrievalZone(const VNHUD_DATA* self) {
  if (self->dwLockFlags & VNHUD_LOCK_NO_RETRIEVAL_ZONE) return;
  const BSTAR_Node* zone = vnMISSCONT_GetActiveRZone();
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!zone || !manager) return;
  vnUNITMAN_OrderSelected(SGM_TERUNIT_SET_ANIM_SPEED, 0, 0);
  SPW_VECTOR point = zone->vCentre;
  if (vnMISSCONT_ActiveRZoneBit20() || vnMISSCONT_ActiveRZoneHasMarker()) {
    vnUNITMAN_OrderSelected(SGM_UNIT_GOTO_POINT, SGE_PtrParam(&point), 0);
    return;
  }
  vnRANK_MoveTo(manager, SGM_UNIT_GOTO_POINT, &point, nullptr, nullptr, 1, 0);
  vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceMoving, 0);
}

// A special power's switch: each message in turn to every selected unit, which takes the one its
// kind knows.
void SwitchOn(std::initializer_list<int32_t> messages) {
  for (int32_t msg : messages) vnUNITMAN_OrderSelected(msg, 1, 1);
}

void DetonateMines() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (int32_t slot = 0; human && slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    if (Selected(unit) && vnHUD_IsEngineer(unit->nType))
      vnUNITMAN_SendToPlayerType(human->dwId, VN_UNIT_TYPE_PROJECTILE_MINE_0, SGM_MINE_DETONATE,
                                 unit->dwId, 0);
  }
}

// What a button does at once, after arming.
void Immediate(VNHUD_DATA* self, bool special, int32_t bit, VNUI_DATA* ui) {
  if (!special) {
    switch (bit) {
      case VNHUD_STD_FREEZE:
        vnUNITMAN_OrderSelected(SGM_INFANTRY_HALT, 0, 0);
        vnUNITMAN_OrderSelected(SGM_INFANTRY_END_PATROL, 0, 0);
        if (self->pFreezeCB) self->pFreezeCB(0);
        return;
      case VNHUD_STD_HOLD_GROUND:
        vnUNITMAN_OrderSelected(SGM_INFANTRY_HOLD_POSITION, 0, SGE_PtrParam(&ui->vPressPoint));
        return;
      case VNHUD_STD_SEARCH_LIGHT: SearchLights(self); return;
      case VNHUD_STD_RETRIEVAL_ZONE: GoToRetrievalZone(self); return;
      case VNHUD_STD_GO_WAYPOINTS:
      case VNHUD_STD_PATROL:
        SendWaypoints(ui);
        vnUNITMAN_OrderSelected(SGM_INFANTRY_PATROL, bit == VNHUD_STD_GO_WAYPOINTS, 0);
        vnUI_HideWaypointMarkers();
        return;
      case VNHUD_STD_MISSION_HOOK:
        self->dwHookState ^= 1;
        vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, self->dwHookState & 1, 0);
        return;
      default: return;
    }
  }
  switch (bit) {
    case VNHUD_SPC_SENSE_BUG: SwitchOn({SGM_PSYCHIC_SENSE}); return;
    case VNHUD_SPC_FORCE_SHIELD:
      SwitchOn({SGM_UNIT_SHIELD_EXPIRED, SGM_SUIT_SHIELD_EXPIRED});
      return;
    case VNHUD_SPC_PSYCHIC_SHADOW: SwitchOn({SGM_PSYCHIC_AURA, SGM_MIST_CLOAK}); return;
    case VNHUD_SPC_CLOAK: SwitchOn({SGM_MIST_CLOAK, SGM_PSYCHIC_AURA}); return;
    case VNHUD_SPC_POWER_SHIELD:
      SwitchOn({SGM_SUIT_SHIELD_EXPIRED, SGM_UNIT_SHIELD_EXPIRED});
      return;
    case VNHUD_SPC_DETONATE: DetonateMines(); return;
    default: return;
  }
}

// Buttons whose press fails some condition arm nothing; true when it went ahead.
bool Precondition(VNHUD_DATA* self, bool special, int32_t bit, VNUI_DATA* ui) {
  if (!special) {
    if (bit == VNHUD_STD_BOUNCE) return AllBouncing();
    if (bit == VNHUD_STD_WAYPOINTS && ui->iCommand == VNUI_CMD_ASSIGN_WAYPOINTS) {
      // Pressed again: the waypoints go.
      ui->iWaypointCount = 0;
      ui->iCommand = VNUI_CMD_NONE;
      ui->iPickState = VNUI_PICK_NONE;
      vnUI_HideWaypointMarkers();
      return false;
    }
    if (bit == VNHUD_STD_MISSION_HOOK) return self->dwBaseStandard & Bit(VNHUD_STD_MISSION_HOOK);
    return true;
  }
  switch (bit) {
    case VNHUD_SPC_MEDEVAC: {
      if (vnRETBOAT_GetAvailableCount() <= 0) {
        Voice(kVoiceNoBoat);
        return false;
      }
      const VNUNIT* unit = UnitOf(self->iCurrentSlot);
      if (unit && vnHUD_IsMedic(unit->nType)) self->dwMedic = unit->dwId;
      return true;
    }
    case VNHUD_SPC_CALL_RETRIEVAL:
      if (self->dwLockFlags & VNHUD_LOCK_NO_CALL_RETRIEVAL) {
        Voice(kVoiceRetrievalRefused);
        return false;
      }
      vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
      Voice(kVoiceRetrievalCalled);
      return true;
    case VNHUD_SPC_AIRSTRIKE: return AirstrikeAllowed(self);
    case VNHUD_SPC_MICRO_ROCKET: {
      int32_t left = 0;
      if (!RocketsReady(&left)) return false;
      if (!left) vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, kVoiceNoRockets, 0);
      return left;
    }
    case VNHUD_SPC_ARTILLERY: {
      // Armed without shells too, for the click that follows; the pick refuses it.
      int32_t ammo = 0;
      if (!ArtilleryReady(&ammo)) return false;
      if (!ammo) SayNoArtilleryAmmo();
      return true;
    }
    default: return true;
  }
}

// The scope takes the screen: the map shown is noted so that leaving the view brings it back,
// then both maps and the tool tips go.
void ClearScreenForScope(VNUI_DATA* ui) {
  if (vnTactMap_IsBigShown()) ui->dwPointerFlags |= VNUI_PF_RESTORE_BIG;
  else if (vnTactMap_IsSmallShown() && !vnTactMap_IsTimerBar()) ui->dwPointerFlags |= VNUI_PF_RESTORE_SMALL;
  else ui->dwPointerFlags |= VNUI_PF_RESTORE_TIMER;
  vnTactMap_HideBig();
  vnTactMap_HideSmall();
  vnPOINTER_EnableToolTip(0);
  vnUnitIcon_DisableAll();
}

void EnterView(VNHUD_DATA* self, int32_t order, SGE_PARAM a, SGE_PARAM b, VNUI_DATA* ui) {
  VNUNIT* unit = UnitOf(self->iCurrentSlot);
  if (!unit) return;
  SGE_Send(self->pTask, SGM_VN_HUD_CLEAR_SELECTION, 0, 0);
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), 0);
  const int32_t answer = vnUNITMAN_SendToUnit(unit->dwId, order, a, b);
  if (order == SGM_TERUNIT_SCOUTCAM_TOGGLE) {
    if (!answer) ui->iPickState = VNUI_PICK_NONE;
    Rebuild(self);
  } else {
    SGE_Send(self->pTask, SGM_VN_HUD_HIDE_PANEL, 0, 0);
    ClearScreenForScope(ui);
  }
}

// A command pressed, by its button or by a key where none shows it: its condition, then the
// command armed and what it does at once.
void PressCommand(VNHUD_DATA* self, bool special, int32_t bit, VNUI_DATA* ui) {
  const VNHUD_COMMAND_ENTRY* entry = special ? vnHUD_SpecialCommand(bit) : vnHUD_StandardCommand(bit);
  if (!entry || !Precondition(self, special, bit, ui)) return;
  ui->iCommand = entry->iCommand;
  ui->iPickState = entry->iPickState;
  Immediate(self, special, bit, ui);
  if (special && bit == VNHUD_SPC_SNIPE) EnterView(self, SGM_MIST_SNIPER_VIEW, 1, 0, ui);
  if (special && bit == VNHUD_SPC_SPY_CAMERA)
    EnterView(self, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1, ui);
}

void ExecuteButton(VNHUD_DATA* self, VNUI_DATA* ui) {
  const bool special = self->iPressedCode >= VNHUD_CTRL_SPECIAL;
  self->iPressedCode = -1;
  PressCommand(self, special, self->iPressedBit, ui);
}

// How a pick near the unit takes it, as the unit's class answers.
int32_t PointPick(const VNUNIT* u) {
  return u->pController ? static_cast<int32_t>(SGE_Send(u->pController, SGM_UNIT_POINT_PICK, 0, 0))
                        : VNUNIT_POINT_PICK_AS_ANY;
}

// A unit a pick may take: one with health left that stands, never a scenery prop (a rock, a
// burst bug's gibs), as a box pick takes none; a unit whose class says how stands as it says.
bool Standing(VNUNIT* u) {
  if (vnUNITTYPE_IsSceneryProp(u->nType) || !(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) > 0.0f)) return false;
  switch (PointPick(u)) {
    case VNUNIT_POINT_PICK_GROUND: return true;
    case VNUNIT_POINT_PICK_NEVER: return false;
    default: return !vnUNIT_IsDeadUnit(u);
  }
}

// The nearest standing unit hostile to the human player within kTargetNear of the point.
VNUNIT* EnemyNear(const SPW_VECTOR& point) {
  struct SEARCH {
    SPW_VECTOR p;
    uint32_t enemies;
    VNUNIT* best;
    float bestD2;
  } s{point, vnUNITMAN_GetHumanPlayer() ? vnUNITMAN_GetHumanPlayer()->dwEnemyMask : 0, nullptr,
      kTargetNear * kTargetNear};
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager || !s.enemies) return nullptr;
  const VNUNIT_FUNC visit = [](VNUNIT* u, SGE_PARAM user) -> int32_t {
    auto* search = reinterpret_cast<SEARCH*>(user);
    if (!(u->dwPlayer & search->enemies) || !Standing(u)) return 1;
    const float dx = u->vPos.x - search->p.x, dy = u->vPos.y - search->p.y,
                dz = u->vPos.z - search->p.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 <= search->bestD2) {
      search->best = u;
      search->bestD2 = d2;
    }
    return 1;
  };
  SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(visit),
           reinterpret_cast<SGE_PARAM>(&s));
  return s.best;
}

void AttackUnit(const VNHUD_DATA* self, int32_t command, uint32_t target) {
  const bool group = self->iSelectedCount >= 2;
  vnUNITMAN_OrderSelected(SGM_TERUNIT_SET_ANIM_SPEED, 0, 0);
  if (command == VNUI_CMD_ATTACK)
    vnUNITMAN_OrderSelected(SGM_INFANTRY_ENGAGE, target, group ? kAttackGroup : kAttackAlone);
  else if (command == VNUI_CMD_MICRO_ROCKET)
    vnUNITMAN_OrderSelected(SGM_SUIT_ROCKET_ATTACK, target, 0);
  else
    vnUNITMAN_OrderSelected(SGM_INFANTRY_ENGAGE, target,
                            group ? kArtilleryGroup : kArtilleryAlone);
}

// A ground pick's order, and in the log what it went at: the enemy nearest the point, or the
// ground itself. By a unit aimed at on its ground (a bug hole) the ground picked is shelled, not
// the unit nor a guard beside it: the player aims at it where he clicks.
void AttackPoint(const VNHUD_DATA* self, int32_t command, const SPW_VECTOR& point) {
  VNUNIT* enemy = EnemyNear(point);
  if (enemy && PointPick(enemy) != VNUNIT_POINT_PICK_GROUND) {
    PLAT_Trace("HUD: command %d at (%.1f, %.1f) goes at unit %u of type %d at (%.1f, %.1f)\n", command,
               static_cast<double>(point.x), static_cast<double>(point.y), enemy->dwId, enemy->nType,
               static_cast<double>(enemy->vPos.x), static_cast<double>(enemy->vPos.y));
    AttackUnit(self, command, enemy->dwId);
    return;
  }
  PLAT_Trace("HUD: command %d at (%.1f, %.1f) goes at the ground%s\n", command, static_cast<double>(point.x),
             static_cast<double>(point.y), enemy ? " by a bug hole" : "");
  const bool group = self->iSelectedCount >= 2;
  const SGE_PARAM p = SGE_PtrParam(const_cast<SPW_VECTOR*>(&point));
  if (command == VNUI_CMD_MICRO_ROCKET)
    vnUNITMAN_OrderSelected(SGM_TERUNIT_ORDER_ATTACK_POINT, p, group ? kRocketsGroup : kRocketsAlone);
  else if (command == VNUI_CMD_ARTILLERY)
    vnUNITMAN_OrderSelected(SGM_TERUNIT_ORDER_ATTACK_POINT, p,
                            group ? kArtilleryGroup : kArtilleryAlone);
}

// A credit record for one deed (and its points) to the unit's controller.
void Credit(const VNUNIT* unit, int32_t points) {
  if (!unit->pController) return;
  VNWEAPON_CREDIT credit{};
  credit.nKills = 1;
  credit.nPoints = points;
  SGE_Send(unit->pController, SGM_WEAPON_CREDIT_KILL, SGE_PtrParam(&credit), 0);
}

// A bug someone has captured is carried off by a boat, and only when its type is one the mission
// had not captured yet.
void PickUpBug(uint32_t id) {
  const VNUNIT* bug = vnUNITMAN_GetUnit(id);
  if (!bug || !vnUNITMAN_SendToUnit(id, SGM_UNIT_GET_CAPTURER, 0, 0)) return;
  if (vnMISSCONT_RecordCapturedBugType(bug->nType)) vnRETBOAT_AddBoat(id);
}

void Medevac(VNHUD_DATA* self, VNUI_DATA* ui) {
  const int32_t slot = SlotOfUnit(static_cast<uint32_t>(ui->dwPickedUnit));
  VNPLATOON_UNIT* m = Member(slot);
  const uint32_t id = static_cast<uint32_t>(ui->dwPickedUnit);
  if (!m || !vnUNIT_IsDead(id) || (m->dwFlags & (VNHUD_SLOT_RECOVERED | VNHUD_SLOT_LOST))) {
    ui->iPickState = VNUI_PICK_OWN_UNIT;
    ui->iCommand = VNUI_CMD_NONE;
    return;
  }
  vnRETBOAT_AddBoat(id);
  if (const VNUNIT* medic = vnUNITMAN_GetUnit(self->dwMedic)) Credit(medic, kMedevacPoints);
  vnPLATMAN_SetUnitMedal7(m);
  m->dwFlags |= VNHUD_SLOT_RECOVERED;
  Voice(kVoiceMedevac);
  Rebuild(self);
  ui->iCommand = VNUI_CMD_NONE;
  ui->iPickState = VNUI_PICK_NONE;
}

void Done(VNUI_DATA* ui) {
  ui->iCommand = VNUI_CMD_NONE;
  ui->iPickState = VNUI_PICK_NONE;
}

void ExecuteTarget(VNHUD_DATA* self, VNUI_DATA* ui) {
  const int32_t pick = ui->iPickState;
  const uint32_t picked = static_cast<uint32_t>(ui->dwPickedUnit);
  const SPW_VECTOR point = ui->vWaypoints[0];
  switch (ui->iCommand) {
    case VNUI_CMD_MOVE:
      if (pick != VNUI_PICKED_GROUND) return;
      if (self->pMoveCB) self->pMoveCB(0);
      return Done(ui);
    case VNUI_CMD_BOUNCE:
      if (pick == VNUI_PICKED_GROUND) Done(ui);
      return;
    case VNUI_CMD_ATTACK:
    case VNUI_CMD_MICRO_ROCKET:
    case VNUI_CMD_ARTILLERY:
      if (pick != VNUI_PICKED_TARGET && pick != VNUI_PICKED_GROUND) return;
      if (ui->iCommand == VNUI_CMD_ARTILLERY && !ScanSelection().bArtilleryAmmo) {
        SayNoArtilleryAmmo();
        return Done(ui);
      }
      if (pick == VNUI_PICKED_TARGET) AttackUnit(self, ui->iCommand, picked);
      else AttackPoint(self, ui->iCommand, point);
      return Done(ui);
    case VNUI_CMD_TECH_TARGET:
      if (pick != VNUI_PICKED_TECH_TARGET) return;
      vnUNITMAN_SendToUnit(self->dwCurrentUnit, SGM_INFANTRY_TECH_ITEM, kTechTarget, picked);
      return Done(ui);
    case VNUI_CMD_GUARD:
      if (pick != VNUI_PICKED_OWN_UNIT) return;
      vnUNITMAN_OrderSelected(SGM_INFANTRY_ESCORT, picked, 0);
      return Done(ui);
    case VNUI_CMD_HEAL:
    case VNUI_CMD_REPAIR:
      if (pick != VNUI_PICKED_OWN_UNIT) return;
      vnUNITMAN_OrderSelected(
          ui->iCommand == VNUI_CMD_HEAL ? SGM_INFANTRY_HEAL : SGM_ENGINEER_REPAIR, 1,
          SGE_PtrParam(&ui->dwPickedUnit));
      ui->iPickState = VNUI_PICK_OWN_UNIT;  // go on healing
      return;
    case VNUI_CMD_CONTROL_MIND:
      if (pick != VNUI_PICKED_ANY_UNIT) return;
      vnUNITMAN_OrderSelected(SGM_PSYCHIC_MIND, picked, 0);
      return Done(ui);
    case VNUI_CMD_LAY_MINES:
      if (pick != VNUI_PICKED_GROUND) return;
      vnUNITMAN_OrderSelected(SGM_ENGINEER_LAY_MINE, SGE_PtrParam(&ui->vWaypoints[0]), 0);
      return Done(ui);
    case VNUI_CMD_MEDEVAC:
      if (pick == VNUI_PICKED_OWN_UNIT) Medevac(self, ui);
      return;
    case VNUI_CMD_ASSIGN_WAYPOINTS:
      if (pick != VNUI_WAYPOINTS_FULL) return;
      for (int32_t slot = 0; ui->iWaypointCount > 0 && slot < VNHUD_SLOTS; ++slot)
        if (const VNUNIT* u = UnitOf(slot); Selected(u))
          vnUNITMAN_SendToUnit(u->dwId, SGM_INFANTRY_SET_WAYPOINTS, ui->iWaypointCount,
                               SGE_PtrParam(ui->vWaypoints));
      ui->iPickState = VNUI_PICK_NONE;
      return;
    case VNUI_CMD_AIRSTRIKE:
      if (pick != VNUI_PICKED_GROUND) return;
      if (AirstrikeAllowed(self) && self->dwCurrentUnit) {
        vnSOUND_PlayEffect(kAirstrikeSound, nullptr);
        vnUNITMAN_SendToUnit(self->dwCurrentUnit, SGM_TERUNIT_CALL_AIRSTRIKE,
                             SGE_PtrParam(&ui->vWaypoints[0]), 0);
        vnMISSCONT_UseAllowance();
      }
      Done(ui);
      Rebuild(self);
      return;
    case VNUI_CMD_PICKUP_BUG:
      if (pick != VNUI_PICKED_TARGET) return;
      PickUpBug(picked);
      return Done(ui);
    case VNUI_CMD_TECH_POINT:
      if (pick != VNUI_PICKED_GROUND) return;
      vnUNITMAN_SendToUnit(self->dwCurrentUnit, SGM_INFANTRY_TECH_ITEM, kTechPoint,
                           SGE_PtrParam(&ui->vWaypoints[0]));
      return Done(ui);
    default: return;
  }
}

}  // namespace

namespace {

// Hover bits of the portrait under the pointer.
void MarkHover(VNHUD_DATA* self, const TEAM& team) {
  const int32_t slot = self->iHoverSlot;
  const VNUNIT* hovered = slot >= 0 && slot < VNHUD_SLOTS ? team.apUnits[slot] : nullptr;
  if (!hovered) return;
  const uint32_t gone = VNHUD_SLOT_RECOVERED | VNHUD_SLOT_LOST;
  if (!vnUNIT_IsDeadUnit(hovered)) self->dwLockFlags |= VNHUD_LOCK_HOVER_ALIVE;
  else if (!(Member(self->iHoverSlot)->dwFlags & gone)) self->dwLockFlags |= VNHUD_LOCK_HOVER_DEAD;
  if (hovered->dwId == self->dwCurrentUnit) self->dwLockFlags |= VNHUD_LOCK_HOVER_CURRENT;
}

void MarkSelection(VNHUD_DATA* self, const SELECTION& sel) {
  self->nMines = sel.nMines;
  self->nRockets = sel.nRockets;
  self->dwLockFlags &= ~(VNHUD_LOCK_ROCKETS | VNHUD_LOCK_ARTILLERY | VNHUD_LOCK_ARTILLERY_AMMO);
  if (sel.bPoweredSuit) self->dwLockFlags |= VNHUD_LOCK_ROCKETS;
  if (sel.bArtillery) self->dwLockFlags |= VNHUD_LOCK_ARTILLERY;
  if (sel.bArtilleryAmmo) self->dwLockFlags |= VNHUD_LOCK_ARTILLERY_AMMO;
  if (sel.bSpecialPicker) self->dwLockFlags |= VNHUD_LOCK_SPECIAL_PICKER;
}

// A fallen soldier whose tags still lie where he fell.
bool TagsOnGround(int32_t slot) {
  const VNPLATOON_UNIT* m = Member(slot);
  const uint32_t lying = VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST;
  return m && (m->dwFlags & lying) == lying && !(m->dwFlags & VNHUD_SLOT_TAGS);
}

// A living soldier who comes near a fallen one takes up his tags.
void CollectTags(VNHUD_DATA* self, const TEAM& team) {
  for (int32_t fallen = 0; fallen < VNHUD_SLOTS; ++fallen) {
    const VNUNIT* body = team.apUnits[fallen];
    if (!body || !TagsOnGround(fallen)) continue;
    for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
      const VNUNIT* u = team.apUnits[slot];
      if (!u || slot == fallen || vnUNIT_IsDeadUnit(u)) continue;
      const float dx = u->vPos.x - body->vPos.x, dy = u->vPos.y - body->vPos.y;
      if (dx * dx + dy * dy > kTagReach2) continue;
      Member(fallen)->dwFlags |= VNHUD_SLOT_TAGS;
      self->dwLockFlags |= VNHUD_LOCK_TAGS_COLLECTED;
      vnUNITMAN_SendToUnit(body->dwId, SGM_TERUNIT_REMOVE_ICON, 0, 0);
      Credit(u, 0);
      break;
    }
  }
}

// The formation buttons work while a current unit shows on the extended panel.
void FormationButtons(VNHUD_DATA* self) {
  const bool active = self->iCurrentSlot >= 0 && self->bPanelShown &&
                      (self->dwDisplayFlags & VNHUD_SHOW_EXTENDED);
  if (active) self->dwLockFlags |= VNHUD_LOCK_FORMATIONS_ACTIVE;
  else self->dwLockFlags &= ~VNHUD_LOCK_FORMATIONS_ACTIVE;
  for (int32_t i = 0; i < VNHUD_FORMATIONS; ++i)
    if (GUI_CONTROL* c = self->apControls[VNHUD_CTRL_FORMATIONS + i]) GUI_SetActive(c, active);
}

}  // namespace

void Step(VNHUD_DATA* self) {
  self->dwLockFlags &= ~(VNHUD_LOCK_HOVER_ALIVE | VNHUD_LOCK_SPECIAL_PICKER | VNHUD_LOCK_HOVER_DEAD |
                         VNHUD_LOCK_HOVER_CURRENT);
  const uint32_t before = self->dwCurrentUnit;
  // Nothing below makes or ends a unit before the buttons run.
  const TEAM team = TeamUnits();
  ChooseCurrent(self, team);
  MarkHover(self, team);
  const SELECTION sel = ScanSelection(team);
  MarkSelection(self, sel);
  if (self->dwLockFlags & VNHUD_LOCK_SELECTION_CHANGED) {
    // A new selection leaves the initial formation's rank.
    if (self->dwLockFlags & VNHUD_LOCK_FORMATION_APPLIED) vnRANK_Reset(vnUNITMAN_GetTask());
    self->dwLockFlags &= ~VNHUD_LOCK_SELECTION_CHANGED;
  }
  DisarmWithoutHealer(sel);
  CollectTags(self, team);
  if (self->dwLockFlags & VNHUD_LOCK_TAGS_COLLECTED) {
    self->dwLockFlags &= ~VNHUD_LOCK_TAGS_COLLECTED;
    Rebuild(self);
  } else if (self->dwCurrentUnit != before) {
    SetCommandFromPlatoon(self);
  }

  if (VNUI_DATA* ui = vnUI_Get()) {
    if (self->iPressedCode >= 0) ExecuteButton(self, ui);
    ExecuteTarget(self, ui);
    if (ui->iPickState == VNUI_PICK_NONE) self->iPressedControl = -1;
    ui->iLastPickState = ui->iPickState;
  }
  FormationButtons(self);
}

}  // namespace vnhud

int32_t vnHUD_ArtilleryReady(int32_t* hasAmmo) { return vnhud::ArtilleryReady(hasAmmo); }

int32_t vnHUD_RocketsReady(int32_t* hasRockets) { return vnhud::RocketsReady(hasRockets); }

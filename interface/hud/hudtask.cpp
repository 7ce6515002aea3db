// The HUD task.
#include "interface/hud/hudtask.h"

#include <cstdio>
#include <utility>

#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/refresh.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "missions/control/services/striketeam.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/scoutorders.h"
#include "world/formation/rank.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

using namespace vnhud;

// Sound effect id played on the extended-panel toggle and on the weapon swap.
constexpr int32_t kClickSound = 59;
// Exit code of SGM_VN_HUD_MISSION_RESULT that counts as a win; no other code is acted on.
constexpr int32_t kMissionWon = 1;
// The message line's text until a mission sets one.
constexpr const char* kCaption = "STRIKE TEAM DEPLOYED";

// Zeroes the whole record first, so only the fields whose start is not zero are set here: the -1
// "none" indices, the guard words, the compass and the lock flags at creation. The task enters
// itself in the mission context before the screen is built, and CreateScreen runs before the first
// Rebuild so that Rebuild finds the controls.
void Create(VNHUD_DATA* self, SGE_TASK* task) {
  *self = VNHUD_DATA{};
  self->pTask = task;
  self->bPanelShown = 1;
  self->dwGuard1 = VNHUD_GUARD1;
  self->dwGuard2 = VNHUD_GUARD2;
  self->dwDisplayFlags = VNHUD_SHOW_COMPASS;
  self->dwLockFlags = VNHUD_LOCK_AT_CREATION;
  self->iCurrentSlot = -1;
  self->iHoverSlot = -1;
  self->iPressedControl = self->iPressedCode = self->iPressedBit = -1;
  self->iPendingTech = -1;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  std::snprintf(self->szMessage, sizeof self->szMessage, "%s", kCaption);
  vnMISSION_Context().pHud = task;
  // Flags slots 0, 6 and 12, the first slot of each of the three squads of VNHUD_SQUAD_SIZE.
  for (int32_t squad = 0; squad < 3; ++squad)
    self->aSlots[squad * VNHUD_SQUAD_SIZE].dwFlags |= VNHUD_SLOT_LIGHT;
  CreateScreen(self);
  Rebuild(self);
}

// Tears down in the reverse order of Create. The context entry is cleared only while it still
// names this task, so another HUD registered since then keeps its entry.
void Destroy(VNHUD_DATA* self) {
  DestroyScreen(self);
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (vnMISSION_Context().pHud == self->pTask) vnMISSION_Context().pHud = nullptr;
  vnHUD_SetSelectedUnitID(0);
}

// Clamps at zero instead of going negative: with 0.5 s left and dt 0.8 the timer becomes 0, not
// -0.3.
void CountDown(float* seconds, float dt) { *seconds = *seconds > dt ? *seconds - dt : 0.0f; }

void Frame(VNHUD_DATA* self) {
  const float dt = SGE_GetFrameTime();
  self->fTime += dt;
  CountDown(&self->fMessageTime, dt);
  CountDown(&self->fFlashTime, dt);
  // vnHUD_TakeRefresh is called before the guard test is looked at, so it runs on every frame even
  // when a broken guard word stops the rebuild.
  const bool intact = self->dwGuard1 == VNHUD_GUARD1 && self->dwGuard2 == VNHUD_GUARD2;
  if (vnHUD_TakeRefresh() > 0 && intact) Rebuild(self);
  // After a win the timers and refreshes still run, but the HUD no longer steps or tells the unit
  // icons the current unit.
  if (self->bMissionWon) return;
  Step(self);
  // The icons over the soldiers know which one the panel shows.
  if (SGE_TASK* icons = vnUnitIcon_GetTask()) SGE_Send(icons, SGM_VN_UNITICON_SET_UNIT, self->dwCurrentUnit, 0);
}

void SetPanel(VNHUD_DATA* self, int32_t shown) {
  self->bPanelShown = shown;
  // Hiding the panel clears the hovered portrait, so nothing stays hovered while no portrait is
  // shown.
  if (!shown) self->iHoverSlot = -1;
  Rebuild(self);
}

// The pending tech item is dropped whatever the ids are, and the HUD is rebuilt even when no
// soldier matches.
void TechUsed(VNHUD_DATA* self, SGE_PARAM unitId, SGE_PARAM item) {
  self->iPendingTech = -1;
  VNPLATOON_UNIT* soldier =
      vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(unitId));
  if (soldier) {
    // Equipment slot 0 is marked first and slot 1 only after that. When both slots hold the same
    // item, the first use marks ITEM1 and the second marks ITEM2. When slot 0 matches but is
    // already used and slot 1 holds something else, nothing is marked.
    if (soldier->anEquipment[0] == item && !(soldier->dwFlags & VNPLATOON_UNIT_ITEM1_USED))
      soldier->dwFlags |= VNPLATOON_UNIT_ITEM1_USED;
    else if (soldier->anEquipment[1] == item)
      soldier->dwFlags |= VNPLATOON_UNIT_ITEM2_USED;
  }
  Rebuild(self);
}

void SelectAll(VNHUD_DATA* self) {
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNUNIT* unit = UnitOf(slot);
    if (!unit) continue;
    // The selection-changed lock is set only when at least one fielded member was not already
    // selected.
    if (!Selected(unit)) self->dwLockFlags |= VNHUD_LOCK_SELECTION_CHANGED;
    SelectMember(slot, 0);
  }
  Rebuild(self);
}

int32_t SquadOf(uint32_t unitId) {
  const int32_t slot = SlotOfUnit(unitId);
  // Squad slots 0-17 map to squads 1-3; slot 7 gives 7 / 6 + 1 = 2. Specialist slots, or a unit in
  // no slot (-1), trace and return 0.
  if (slot >= 0 && slot < VNHUD_FIRST_SPECIALIST) return slot / VNHUD_SQUAD_SIZE + 1;
  PLAT_Trace("Error here: SGM_VN_HUD_GET_SQUADID: dwUnitID[%d] is not belongs to any group\n",
             static_cast<int32_t>(unitId));
  return 0;
}

void Aggression(SGE_PARAM level) {
  vnUNITMAN_OrderSelected(SGM_INFANTRY_ENGAGEMENT, level, 0);
  // Levels 0 and 1 also send the selected units an animation-speed order with 0.
  if (level <= 1) vnUNITMAN_OrderSelected(SGM_TERUNIT_SET_ANIM_SPEED, 0, 0);
}

void EndView(int32_t order) {
  vnUNITMAN_OrderSelected(order, 0, 0);
  // Ending the view also drops any pick in progress.
  if (VNUI_DATA* ui = vnUI_Get()) ui->iPickState = VNUI_PICK_NONE;
}

void InitialFormation(VNHUD_DATA* self) {
  // The formation is applied only once, guarded by its lock bit. Later calls only turn on the
  // extended panel and rebuild.
  if (!(self->dwLockFlags & VNHUD_LOCK_FORMATION_APPLIED)) {
    self->dwLockFlags |= VNHUD_LOCK_FORMATION_APPLIED;
    SGE_TASK* manager = vnUNITMAN_GetTask();
    vnRANK_SelectProgram(manager, vnMISSCONT_GetPlatoon());
    vnRANK_SelectProgram(manager, vnMISSCONT_GetPlatoon());
    SelectAll(self);
    if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) SGE_Send(camera, SGM_CAMERA_NEXT_GROUP, 0, 0);
    vnRANK_Reset(manager);
  }
  self->dwDisplayFlags |= VNHUD_SHOW_EXTENDED;
  Rebuild(self);
}

// Ctrl on the keyboard, read as the click arrives.
int32_t CtrlHeld() {
  KOINPUT_DEVICE* keyboard = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
  // Returns 0 when there is no keyboard device.
  return keyboard && KOINPUT_IsCtrlDown(keyboard);
}

// The HUD's id of a control the GUI names, -1 for none.
int32_t ControlId(SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  return c ? c->nId : -1;
}

void Hover(VNHUD_DATA* self, int32_t control) {
  // Portrait controls are ids 0-20, the same numbers as the slots. A ControlId of -1, or any hover
  // while the panel is hidden, leaves no hovered slot.
  const bool portrait = control >= VNHUD_CTRL_PORTRAITS && control < VNHUD_SLOTS;
  self->iHoverSlot = self->bPanelShown && portrait ? control : -1;
}

// A control held down may be dragged: the pointer draws it under itself.
void HoldControl(SGE_PARAM control, SGE_PARAM event) {
  // The event arrives as a data ref whose payload is the pointer event. Without it, the hover
  // target gets no point.
  const auto* ref = SGE_ParamPtr<SGE_DATAREF>(event);
  const auto* e = ref ? static_cast<const GUI_POINTEREVENT*>(ref->pData) : nullptr;
  const SPW_POINT at{e ? static_cast<float>(e->x) : 0.0f, e ? static_cast<float>(e->y) : 0.0f};
  vnPOINTER_SetHoverTarget(SGE_ParamPtr<GUI_CONTROL>(control), e ? &at : nullptr);
}

// A portrait dropped on another of the squads' slots: the two members change places.
void Drop(VNHUD_DATA* self, int32_t dragged, int32_t target) {
  // Only slots 1-17 take part: slot 0, whose unit the leader messages report, and the specialists
  // 18-20 can neither be dragged nor take a drop. Dragging 2 onto 9 swaps
  // apUnits[VNPLATOON_FIRST_FIELDED + 2] and apUnits[VNPLATOON_FIRST_FIELDED + 9].
  const auto squadSlot = [](int32_t c) { return c >= 1 && c < VNHUD_FIRST_SPECIALIST; };
  VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon || !squadSlot(dragged) || !squadSlot(target) || dragged == target) return;
  std::swap(platoon->apUnits[VNPLATOON_FIRST_FIELDED + dragged],
            platoon->apUnits[VNPLATOON_FIRST_FIELDED + target]);
  Rebuild(self);
}

void ToolTip(VNHUD_DATA* self, int32_t control) {
  char text[VNHUD_MESSAGE_SIZE];
  vnHUD_ToolTipText(self, control, text, sizeof text);
  // An empty tooltip text clears the tooltip.
  vnPOINTER_SetToolTip(text[0] ? text : nullptr);
}

void ExtendedPanel(VNHUD_DATA* self, SGE_PARAM on, SGE_PARAM toggle) {
  vnSOUND_PlayEffect(kClickSound, nullptr);
  // When p2 asks for a toggle, p1 is ignored.
  if (toggle) self->dwDisplayFlags ^= VNHUD_SHOW_EXTENDED;
  else if (on) self->dwDisplayFlags |= VNHUD_SHOW_EXTENDED;
  else self->dwDisplayFlags &= ~VNHUD_SHOW_EXTENDED;
}

void Message(VNHUD_DATA* self, const char* text, SGE_PARAM flash) {
  // A null text gives an empty line; a longer text is cut to the buffer's 255 characters.
  std::snprintf(self->szMessage, sizeof self->szMessage, "%s", text ? text : "");
  // A flashing message also unhides the message line; a plain one hides it.
  if (flash) {
    self->dwLockFlags &= ~VNHUD_LOCK_MESSAGE_HIDDEN;
    self->fFlashTime = VNHUD_FLASH_SECONDS;
  } else {
    self->dwLockFlags |= VNHUD_LOCK_MESSAGE_HIDDEN;
  }
}

void TimedMessage(VNHUD_DATA* self, const char* text, SGE_PARAM seconds) {
  // A zero or negative time is ignored and keeps the previous timed message.
  if (seconds <= 0) return;
  std::snprintf(self->szTimedMessage, sizeof self->szTimedMessage, "%s", text ? text : "");
  self->fMessageTime = static_cast<float>(seconds);
}

void SetLock(VNHUD_DATA* self, uint32_t lock, bool set) {
  if (set) self->dwLockFlags |= lock;
  else self->dwLockFlags &= ~lock;
}

void ForgetCommand(VNHUD_DATA* self) {
  self->iPressedControl = self->iPressedCode = self->iPressedBit = -1;
  if (VNUI_DATA* ui = vnUI_Get()) ui->iPickState = VNUI_PICK_NONE;
}

// Most messages return 0; the query messages return their answer. For the ENABLE_* messages only
// p1 == 1 enables, by clearing the matching NO_ lock, so any other value disables. SET_LOCK8000
// works the other way round: p1 == 1 sets its lock.
SGE_RESULT Answer(VNHUD_DATA* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_VN_HUD_SHOW_PANEL: SetPanel(self, 1); return 0;
    case SGM_VN_HUD_HIDE_PANEL: SetPanel(self, 0); return 0;
    case SGM_VN_HUD_TOGGLE_PANEL: SetPanel(self, !self->bPanelShown); return 0;
    case SGM_VN_HUD_PANEL_SHOWN: return self->bPanelShown;
    case SGM_VN_HUD_SELECT_GROUP: SelectGroup(static_cast<int32_t>(p1)); Rebuild(self); return 0;
    case SGM_VN_HUD_ADD_GROUP: AddGroup(self, static_cast<int32_t>(p1)); Rebuild(self); return 0;
    case SGM_VN_HUD_STORE_GROUP: StoreGroup(self, static_cast<int32_t>(p1)); return 0;
    case SGM_VN_HUD_LEADER_ID: return UnitOf(0) ? UnitOf(0)->dwId : 0;
    case SGM_VN_HUD_LEADER_SELECTED: return Selected(UnitOf(0));
    case SGM_VN_HUD_LEADER_FLAG2:
      return UnitOf(0) ? static_cast<SGE_RESULT>(UnitOf(0)->dwFlags & VNHUD_LEADER_FLAG) : 0;
    case SGM_VN_HUD_REBUILD_PORTRAITS: Rebuild(self); return 0;
    case SGM_VN_HUD_REMOVE_ICON:
      vnUNITMAN_SendToUnit(static_cast<uint32_t>(p1), SGM_TERUNIT_REMOVE_ICON, 0, 0);
      Rebuild(self);
      return 0;
    case SGM_VN_HUD_REBUILD: Rebuild(self); return 0;
    case SGM_VN_HUD_SELECT_ALL: SelectAll(self); return 0;
    case SGM_VN_HUD_CLEAR_SELECTION:
      ClearSelection();
      self->dwLockFlags |= VNHUD_LOCK_SELECTION_CHANGED;
      Rebuild(self);
      return 0;
    case SGM_VN_HUD_PRESS_COMMAND:
      PressByKey(self, static_cast<int32_t>(p1), static_cast<int32_t>(p2));
      return 0;
    case SGM_VN_HUD_AGGRESSION: Aggression(p1); return 0;
    case SGM_VN_HUD_SHOW_COMPASS: self->dwDisplayFlags |= VNHUD_SHOW_COMPASS; return 0;
    case SGM_VN_HUD_HIDE_COMPASS: self->dwDisplayFlags &= ~VNHUD_SHOW_COMPASS; return 0;
    case SGM_VN_HUD_MESSAGE: Message(self, SGE_ParamPtr<const char>(p1), p2); return 0;
    case SGM_VN_HUD_TOGGLE_MESSAGE_LINE: self->dwLockFlags ^= VNHUD_LOCK_MESSAGE_HIDDEN; return 0;
    case SGM_VN_HUD_TIMED_MESSAGE: TimedMessage(self, SGE_ParamPtr<const char>(p1), p2); return 0;
    case SGM_VN_HUD_END_SNIPE: EndView(SGM_MIST_SNIPER_VIEW); return 0;
    case SGM_VN_HUD_END_SPY: EndView(SGM_TERUNIT_SCOUTCAM_TOGGLE); return 0;
    case SGM_VN_HUD_GET_SQUADID: return SquadOf(static_cast<uint32_t>(p1));
    case SGM_VN_HUD_SET_FORMATION: SetFormation(self, static_cast<int32_t>(p1)); return 0;
    case SGM_VN_HUD_EXTENDED_PANEL: ExtendedPanel(self, p1, p2); return 0;
    case SGM_VN_HUD_INITIAL_FORMATION: InitialFormation(self); return 0;
    case SGM_VN_HUD_PORTRAIT_MODE:
      self->dwLockFlags ^= VNHUD_LOCK_SOLDIER_PORTRAITS;
      Rebuild(self);
      return 0;
    case SGM_VN_HUD_FORGET_COMMAND: ForgetCommand(self); return 0;
    case SGM_VN_HUD_SELECTED_COUNT: return self->iSelectedCount;
    case SGM_VN_HUD_ENABLE_MEDEVAC: SetLock(self, VNHUD_LOCK_NO_MEDEVAC, p1 != 1); return 0;
    case SGM_VN_HUD_ENABLE_AIRSTRIKE: SetLock(self, VNHUD_LOCK_NO_AIRSTRIKE, p1 != 1); return 0;
    case SGM_VN_HUD_ENABLE_PICK_UP_BUG: SetLock(self, VNHUD_LOCK_NO_PICK_UP_BUG, p1 != 1); return 0;
    case SGM_VN_HUD_SET_LOCK8000: SetLock(self, VNHUD_LOCK_PICK_SPECIAL_TYPES, p1 == 1); return 0;
    case SGM_VN_HUD_ENABLE_BOUNCE: SetLock(self, VNHUD_LOCK_NO_BOUNCE, p1 != 1); return 0;
    case SGM_VN_HUD_TECH_USED: TechUsed(self, p1, p2); return 0;
    case SGM_VN_HUD_SWAP_WEAPONS:
      vnSOUND_PlayEffect(kClickSound, nullptr);
      SwapWeapons(self);
      return 0;
    // Ctrl is read as the click is handled, not as it was pressed.
    case SGM_GUI_PRESSED: Click(self, ControlId(p1), CtrlHeld()); return 0;
    case SGM_GUI_HIGHLIGHTED: Hover(self, ControlId(p1)); return 0;
    case SGM_GUI_DOWN: HoldControl(p1, p2); return 0;
    case SGM_GUI_UP: vnPOINTER_SetHoverTarget(nullptr, nullptr); return 0;
    case SGM_GUI_DROP: Drop(self, ControlId(p1), ControlId(p2)); return 0;
    case SGM_GUI_POINTER_OTHER: ToolTip(self, ControlId(p1)); return 0;
    case SGM_VN_HUD_MISSION_RESULT:
      // bMissionWon is never cleared for the rest of the task's life.
      if (p1 == kMissionWon) self->bMissionWon = 1;
      return 0;
    default: return 0;
  }
}

// Returns 0 when the mission has no HUD task, so the wrappers below do nothing then.
SGE_RESULT Send(int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* hud = vnHUD_GetObject();
  return hud ? SGE_Send(hud, msg, p1, p2) : 0;
}

}  // namespace

SGE_RESULT vnHUD_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNHUD_DATA, Answer>(task, data, msg, p1, p2);
}

int32_t vnHUD_Register() {
  // The kernel zeroes the record and sizes it to VNHUD_DATA; Create still resets it on
  // SGM_TASK_CREATE.
  return SGE_RegisterTaskType(VNTT_HUD, vnHUD_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNHUD_DATA)), "");
}

SGE_TASK* vnHUD_GetObject() { return vnMISSION_Context().pHud; }

// Answered by SGM_VN_HUD_SELECTED_COUNT from iSelectedCount as it was last computed.
int32_t vnHUD_GetState1846() { return static_cast<int32_t>(Send(SGM_VN_HUD_SELECTED_COUNT, 0, 0)); }

void vnHUD_ShowPanel() { Send(SGM_VN_HUD_SHOW_PANEL, 0, 0); }

void vnHUD_HidePanel() { Send(SGM_VN_HUD_HIDE_PANEL, 0, 0); }

void vnHUD_ReplaceUnit(uint32_t oldId, uint32_t newId) {
  // The player is read from the old unit's icon before that icon is removed.
  const uint32_t player = vnUnitIcon_GetPlayer(oldId);
  // When the platoon swap fails, the icons and the HUD are left as they were.
  if (!vnMISSCONT_ReplacePlatoonUnit(oldId, newId)) return;
  vnUnitIcon_Remove(oldId);
  vnUnitIcon_Remove(newId);
  // The new unit gets an icon only if the old unit had a player.
  if (player) vnUnitIcon_AddIcon(newId, player);
  VNHUD_DATA* self = SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject());
  if (!self) return;
  Rebuild(self);
}

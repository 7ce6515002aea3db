// The HUD's services to missions.
#include "interface/hud/services.h"

#include <cmath>

#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "missions/control/services/rzone.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/formation/rank.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"

namespace {

// Sound effect number played before each message.
constexpr int32_t kMessageSound = 54;

// The HUD task's data; every caller checks for null before use.
VNHUD_DATA* Hud() { return SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject()); }

// Returns 0 without sending when no HUD is running.
SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  SGE_TASK* hud = vnHUD_GetObject();
  return hud ? SGE_Send(hud, msg, p1, p2) : 0;
}

void RebuildNow() { Send(SGM_VN_HUD_REBUILD); }

// Sets or clears lock bits and rebuilds only while a HUD is running.
void SetLock(uint32_t lock, bool set) {
  if (VNHUD_DATA* self = Hud()) {
    if (set) self->dwLockFlags |= lock;
    else self->dwLockFlags &= ~lock;
    RebuildNow();
  }
}

void SetHook(VNHUD_DATA* self, uint32_t state) {
  // Replaces only the on bit and keeps the other hook state bits, such as the opening states, then
  // raises the mission hook event with the new value.
  self->dwHookState = (self->dwHookState & ~VNHUD_HOOK_ON) | state;
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_MISSION_HOOK, state, 0);
}

}  // namespace

void vnHUD_TogglePanel() { Send(SGM_VN_HUD_TOGGLE_PANEL); }

void vnHUD_ClearPanelFlag() { Send(SGM_VN_HUD_HIDE_COMPASS); }

void vnHUD_Message(const char* text, int32_t flash) {
  if (!vnHUD_GetObject()) return;
  vnSOUND_PlayEffect(kMessageSound, nullptr);
  Send(SGM_VN_HUD_MESSAGE, SGE_PtrParam(text), flash);
}

void vnHUD_ToggleMessageLine(int32_t value) { Send(SGM_VN_HUD_TOGGLE_MESSAGE_LINE, value); }

void vnHUD_TimedMessage(const char* text, float seconds) {
  if (!vnHUD_GetObject()) return;
  vnSOUND_PlayEffect(kMessageSound, nullptr);
  // Negative or not-a-number seconds show nothing rather than wrapping to a long wait.
  const SGE_PARAM whole = seconds >= 1.0f ? static_cast<SGE_PARAM>(seconds) : 0;
  Send(SGM_VN_HUD_TIMED_MESSAGE, SGE_PtrParam(text), whole);
}

void vnHUD_ResetBaseMasks() {
  if (VNHUD_DATA* self = Hud()) self->dwBaseStandard = self->dwBaseSpecial = 0;
}

void vnHUD_EnableMissionHook(int32_t flag) {
  VNHUD_DATA* self = Hud();
  if (!self) return;
  VNUI_DATA* ui = vnUI_Get();
  if (flag) {
    // The base standard mask becomes only the hook bit, replacing any other bits; disabling clears
    // the mask completely.
    self->dwBaseStandard = 1u << VNHUD_STD_MISSION_HOOK;
    SetHook(self, 0);
    if (ui) ui->dwPointerFlags |= VNUI_PF_HOOK_ACTIVE;
  } else {
    self->dwBaseStandard = 0;
    if (ui) ui->dwPointerFlags &= ~VNUI_PF_HOOK_ACTIVE;
  }
  RebuildNow();
}

void vnHUD_ToggleMissionHook() {
  // Flips the on bit: on becomes 0, off becomes VNHUD_HOOK_ON.
  if (VNHUD_DATA* self = Hud()) SetHook(self, (self->dwHookState & VNHUD_HOOK_ON) ^ VNHUD_HOOK_ON);
}

void vnHUD_SetMissionHookBit2() {
  if (VNHUD_DATA* self = Hud()) self->dwHookState |= VNHUD_HOOK_OPENING_STATES;
}

// Only 1 enables; 0, 2 or any other value sets the lock.
void vnHUD_EnableRetrievalZone(int32_t flag) { SetLock(VNHUD_LOCK_NO_RETRIEVAL_ZONE, flag != 1); }

void vnHUD_EnableCallRetrieval(int32_t flag) { SetLock(VNHUD_LOCK_NO_CALL_RETRIEVAL, flag != 1); }

void vnHUD_EnableMedevac(int32_t flag) {
  if (!vnHUD_GetObject()) return;
  Send(SGM_VN_HUD_ENABLE_MEDEVAC, flag);
  vnUnitIcon_SetRescue(flag == 1);
  RebuildNow();
}

void vnHUD_EnableAirstrike(int32_t flag) {
  Send(SGM_VN_HUD_ENABLE_AIRSTRIKE, flag);
  RebuildNow();
}

void vnHUD_EnablePickUpBug(int32_t flag) {
  Send(SGM_VN_HUD_ENABLE_PICK_UP_BUG, flag);
  RebuildNow();
}

void vnHUD_EnableBounce(int32_t flag) {
  Send(SGM_VN_HUD_ENABLE_BOUNCE, flag);
  RebuildNow();
}

void vnHUD_SetLockFlag8000(int32_t flag) {
  Send(SGM_VN_HUD_SET_LOCK8000, flag);
  RebuildNow();
}

int32_t vnHUD_CanPickSpecialTypes() {
  const VNHUD_DATA* self = Hud();
  const uint32_t both = VNHUD_LOCK_PICK_SPECIAL_TYPES | VNHUD_LOCK_SPECIAL_PICKER;
  // Both lock bits must be set; one of them alone gives 0.
  return self && (self->dwLockFlags & both) == both;
}

void vnHUD_SetHidden(int32_t flag) {
  VNHUD_DATA* self = Hud();
  if (!self) return;
  if (flag) {
    self->dwLockFlags |= VNHUD_LOCK_HIDDEN;
    Send(SGM_VN_HUD_HIDE_PANEL);
  } else {
    self->dwLockFlags &= ~VNHUD_LOCK_HIDDEN;
    Send(SGM_VN_HUD_SHOW_PANEL);
  }
}

void vnHUD_SetFreezeCallback(VNHUD_CALLBACK callback) {
  if (VNHUD_DATA* self = Hud()) self->pFreezeCB = callback;
}

void vnHUD_SetMoveCallback(VNHUD_CALLBACK callback) {
  if (VNHUD_DATA* self = Hud()) self->pMoveCB = callback;
}

void vnHUD_SetInitialFormation(const float* position, const float* direction, const float* scale) {
  VNHUD_FORMATION_INIT init{};
  for (int32_t i = 0; i < 3; ++i) {
    init.vPosition[i] = position ? position[i] : 0.0f;
    init.vDirection[i] = direction ? direction[i] : 0.0f;
  }
  // Flag bit 1 marks a position, 2 a direction, and 4 a scale. A missing vector is sent as zeros,
  // and the scale pointer is passed unchanged.
  init.dwFlags = (position ? 1u : 0u) | (direction ? 2u : 0u) | (scale ? 4u : 0u);
  init.pScale = scale;
  Send(SGM_VN_HUD_INITIAL_FORMATION, SGE_PtrParam(&init));
}

// All null arguments send flags 0.
void vnHUD_LockFormation() { vnHUD_SetInitialFormation(nullptr, nullptr, nullptr); }

int32_t vnHUD_IsFormationUsed(uint32_t mask) {
  const VNHUD_DATA* self = Hud();
  return self && (self->dwFormationsUsed & mask) != 0;
}

// Returns the bits and clears them, so each use is reported once.
uint32_t vnHUD_TakeFormationsUsed() {
  VNHUD_DATA* self = Hud();
  if (!self) return 0;
  const uint32_t used = self->dwFormationsUsed;
  self->dwFormationsUsed = 0;
  return used;
}

void vnHUD_SetFlag80000(int32_t) {}

void vnHUD_CancelOrders() {
  if (!vnHUD_GetObject()) return;
  if (VNUI_DATA* ui = vnUI_Get()) vnUI_CancelCommand(ui);
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) {
    // Selects the unit in slot 0 through the unit manager, then resets the rank.
    if (VNUNIT* leader = vnhud::UnitOf(0)) SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(leader), 0);
    vnRANK_Reset(manager);
  }
  RebuildNow();
}

void vnHUD_SwapWeapons() { Send(SGM_VN_HUD_SWAP_WEAPONS); }

void vnHUD_ClearPressed() {
  if (VNHUD_DATA* self = Hud()) self->iPressedControl = self->iPressedCode = self->iPressedBit = -1;
}

int32_t vnHUD_IsHoverAlive() {
  const VNHUD_DATA* self = Hud();
  return self && (self->dwLockFlags & VNHUD_LOCK_HOVER_ALIVE);
}

int32_t vnHUD_IsHoverDead() {
  const VNHUD_DATA* self = Hud();
  return self && (self->dwLockFlags & VNHUD_LOCK_HOVER_DEAD);
}

int32_t vnHUD_GetRetrievalMarker(SPW_VECTOR* out) {
  const VNHUD_DATA* self = Hud();
  const BSTAR_Node* zone = vnMISSCONT_GetActiveRZone();
  // 0 without a HUD or an active zone, or while the retrieval-zone lock is set.
  if (!self || !zone || (self->dwLockFlags & VNHUD_LOCK_NO_RETRIEVAL_ZONE)) return 0;
  if (!vnMISSCONT_ActiveRZoneBit20() && !vnMISSCONT_ActiveRZoneHasMarker()) return 0;
  // out is optional; the answer is the same without it.
  if (out) *out = zone->vCentre;
  return 1;
}

// The player's selection around a moment that shows one unit: saved, narrowed to the unit, and
// given back when the moment is over.
#include <algorithm>

#include "interface/camera/camstate.h"
#include "interface/hud/hud.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "world/formation/rank.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// The camera looks from one of the nine keypad directions.
constexpr SGE_PARAM kViewFromBehind = 7;

// A null unit counts as not alive.
bool IsAlive(const VNUNIT* unit) { return unit && !vnUNIT_IsDeadUnit(unit); }

void Select(SGE_TASK* manager, VNUNIT* unit) {
  // The unit's player id travels as the second parameter.
  SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), unit->dwPlayer);
}

SGE_RESULT TellCamera(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  SGE_TASK* camera = vnMISSCONT_GetCameraTask();
  // Returns 0 without a camera task, so ViewPlayer's comparison then fails and it tries to set the
  // player anyway.
  return camera ? SGE_Send(camera, msg, p1, p2) : 0;
}

// The camera views the player's side.
void ViewPlayer(VNPLAYER* player) {
  if (!player) return;
  if (TellCamera(SGM_CAMERA_GET_PLAYER) != SGE_PtrParam(player))
    TellCamera(SGM_CAMERA_SET_PLAYER, SGE_PtrParam(player));
}

// Every step of a shown moment leaves the camera where it is.
void HoldCamera() {
  // The rotation values live on the stack and are valid only during the synchronous Send.
  int32_t none[2] = {0, 0};
  TellCamera(SGM_CAMERA_ROTATE, SGE_PtrParam(&none[0]), SGE_PtrParam(&none[1]));
}

}  // namespace

void vnMISSCONT_SaveSelection() {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  s.nSavedSelection = 0;
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon) return;
  // The scan runs from the first fielded slot to the end of the platoon.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    // Once VNMISSCONT_SAVED_SELECTION ids are stored, the remaining slots are skipped.
    if (!soldier || s.nSavedSelection == VNMISSCONT_SAVED_SELECTION) continue;
    const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
    if (unit && (unit->dwFlags & VNUNIT_F_SELECTED) && IsAlive(unit))
      s.adwSavedSelection[s.nSavedSelection++] = unit->dwId;
  }
}

void vnMISSCONT_RestoreSelection() {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  SGE_TASK* manager = vnUNITMAN_GetTask();
  int32_t back = 0;
  // Without a unit manager nothing is reselected, yet the saved count is still cleared below.
  for (int32_t i = 0; manager && i < s.nSavedSelection; ++i) {
    VNUNIT* unit = vnUNITMAN_GetUnit(s.adwSavedSelection[i]);
    if (!IsAlive(unit)) continue;
    // Units that are still selected are not sent again, but they still count as restored.
    if (!(unit->dwFlags & VNUNIT_F_SELECTED)) Select(manager, unit);
    ++back;
  }
  // The rank lost a soldier while the selection was away.
  if (manager && back < s.nSavedSelection) vnRANK_Reset(manager);
  s.nSavedSelection = 0;
}

int32_t vnMISSCONT_GetSavedSelection(const uint32_t** ids) {
  const VNMISSCONT_STATE& s = vnMISSCONT_State();
  // The pointer addresses controller state and is overwritten by the next save or reset.
  if (ids) *ids = s.adwSavedSelection;
  return s.nSavedSelection;
}

void vnMISSCONT_SelectOnlyUnit(uint32_t unitId, float seconds) {
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_ON);
  vnMISSCONT_State().selectionTimer = {seconds, 0.0f, 1};
  VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  // An unknown id falls back to the unit the HUD has selected.
  if (!unit) unit = vnUNITMAN_GetUnit(vnHUD_GetSelectedUnitID());
  // The selection is saved before it is cleared, so the player's previous choice survives.
  vnMISSCONT_SaveSelection();
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (manager) SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  // The letterbox and timer stay on even without a unit, and the restore step ends them when the
  // time runs out.
  if (!manager || !unit) return;
  Select(manager, unit);
  ViewPlayer(SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_ID, unit->dwPlayer, 0));
  TellCamera(SGM_CAMERA_NEXT_GROUP);
  TellCamera(SGM_CAMERA_VIEW_DIRECTION, kViewFromBehind);
  TellCamera(SGM_CAMERA_AUTO_ZOOM);
}

void vnMISSCONT_SelectionRestoreStep(float delta) {
  VNMISSCONT_SELECTIONTIMER& timer = vnMISSCONT_State().selectionTimer;
  if (!timer.bActive) return;
  timer.fElapsed += delta;
  // The test is strict: with a 3-second duration and 1-second frames, the moment ends on the
  // fourth frame.
  if (timer.fElapsed > timer.fDuration) {
    timer = {};
    vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_OFF);
    vnMISSCONT_RestoreSelection();
    ViewPlayer(vnUNITMAN_GetHumanPlayer());
  }
  // The camera is held on every active frame, including the one that ends the moment.
  HoldCamera();
}

int32_t vnMISSCONT_IsShowingUnit() { return vnMISSCONT_State().selectionTimer.bActive; }

void vnMISSCONT_ResetSelection() {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  s.nSavedSelection = 0;
  // The letterbox and the current selection are left untouched.
  s.selectionTimer = {};
}

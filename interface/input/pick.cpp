// What a left press of the user-input task ends in: a click on a unit or the ground, a box
// selection, or a move whose facing and spread were dragged out.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/internal.h"
#include "platform/random.h"
#include "terran/engineer.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/formation/rank.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"

namespace {

// Scenery props a box passes over.
bool IsProp(int32_t type) { return (type >= 51 && type <= 54) || (type >= 57 && type <= 59); }
// The tech item's target type in a box.
constexpr int32_t kTechTargetType = 34;
// A spread the drag cannot take below or above.
constexpr float kSpreadMin = 1.0f, kSpreadMax = 3.0f;

SGE_TASK* Manager() { return vnUNITMAN_GetTask(); }

VNPLAYER* Player(uint32_t id) {
  SGE_TASK* m = Manager();
  return m ? SGE_Ask<VNPLAYER>(m, SGM_UNITMAN_PLAYER_BY_ID, static_cast<SGE_PARAM>(id), 0) : nullptr;
}

VNPLAYER* Computer() { return Player(vnUNITMAN_GetComputerPlayerId()); }

// Straight to the unit in hand: looking its id up again costs a walk of all units.
void Ack(const VNUNIT* u, SGE_PARAM bits, SGE_PARAM clear = 0) {
  if (u && u->pController) SGE_Send(u->pController, SGM_TERUNIT_VOICE_EVENT, bits, clear);
}

bool Alive(const VNUNIT* u) { return u && !vnUNIT_IsDeadUnit(u); }

float Ratio(const VNUNIT* u, int32_t value) {
  const VNUNIT_ATTR* attrs = vnUNITMAN_Get() ? vnUNITMAN_Get()->pAttrs : nullptr;
  const float full = attrs ? std::bit_cast<float>(attrs[u->nType].adwValues[value]) : 0.0f;
  return full > 0.0f ? vnUNIT_AttrFloat(u, value) / full : 0.0f;
}

int32_t Kind(const VNUNIT* u) {
  return u->pController ? static_cast<int32_t>(SGE_Send(u->pController, SGM_UNIT_GET_CLASS, 0, 0))
                        : VNUI_KIND_NONE;
}

void Select(VNUNIT* u) {
  if (Manager()) SGE_Send(Manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0);
}
void Deselect(VNUNIT* u) {
  if (Manager()) SGE_Send(Manager(), SGM_UNITMAN_DESELECT, SGE_PtrParam(u), 0);
}
void ClearSelection() {
  if (Manager()) SGE_Send(Manager(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
}
void Toggle(VNUNIT* u) {
  if (u->dwFlags & VNUNIT_F_SELECTED) Deselect(u);
  else Select(u);
}
void ResetRank() {
  if (Manager()) vnRANK_Reset(Manager());
}

// A click by the active retrieval zone's marker (its door open, or an icon marking it) walks
// each selected soldier straight to it, as the zone's own command does: in formation the ranks
// would stand about the zone instead of walking in to board.
constexpr float kNearRetrievalMarker = 10.0f;

void MoveSelectionTo(const SPW_VECTOR* point) {
  vnUI_SendSpeed();
  SPW_VECTOR marker{};
  if (vnHUD_GetRetrievalMarker(&marker) &&
      SPW_VecDistSq(point, &marker) <= kNearRetrievalMarker * kNearRetrievalMarker)
    vnUNITMAN_OrderSelected(SGM_UNIT_GOTO_POINT, SGE_PtrParam(&marker), 0);
  else if (Manager())
    vnRANK_MoveTo(Manager(), SGM_UNIT_GOTO_POINT, point, nullptr, nullptr, 1, 0);
  vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, VNUI_ACK_MOVE, 0);
}

int32_t StrikeTeamSelected() {
  VNUNIT* selected[VNUI_MAX_BOX_UNITS];
  return vnUI_ListSelected(selected, VNUI_MAX_BOX_UNITS);
}

void Attack(const VNUNIT* target) {
  vnUI_SendSpeed();
  vnUNITMAN_OrderSelected(SGM_INFANTRY_ENGAGE, static_cast<SGE_PARAM>(target->dwId),
                          StrikeTeamSelected() < 2 ? 0 : 2);
}

// The living enemy inside the box nearest to the HUD's current unit, with its acknowledgement.
VNUNIT* NearestEnemy(const VNUI_BOXPLANES& planes, bool acknowledge) {
  VNPLAYER* computer = Computer();
  VNUNIT* current = vnUI_CurrentUnit();
  if (!computer || !current) return nullptr;
  VNUNIT* best = nullptr;
  float bestSq = 0.0f;
  for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (IsProp(u->nType) || !vnUI_InBox(planes, u->vPos) || !Alive(u)) continue;
    const float sq = SPW_VecDistSq(&u->vPos, &current->vPos);
    if (!best || sq < bestSq) best = u, bestSq = sq;
  }
  if (best && acknowledge && bestSq < VNUI_ENEMY_ACK_RANGE * VNUI_ENEMY_ACK_RANGE)
    Ack(current, PLAT_Rand() & 1 ? VNUI_ACK_ENEMY_NEAR_A : VNUI_ACK_ENEMY_NEAR_B);
  return best;
}

void PickEnemy(VNUI_DATA* ui, VNUNIT* enemy) {
  ui->dwPickedUnit = static_cast<int32_t>(enemy->dwId);
  ui->iPickState = VNUI_PICKED_TARGET;
}

// An armed command picks from the box instead of selecting; true when it did.
bool BoxPick(VNUI_DATA* ui, const VNUI_BOXPLANES& planes, VNPLAYER* side) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  switch (ui->iCommand) {
    case VNUI_CMD_GUARD:
    case VNUI_CMD_MEDEVAC: {
      VNUNIT* best = nullptr;
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(const_cast<SGE_DLLNODE*>(&human->units))) {
        if (!vnUI_InBox(planes, u->vPos)) continue;
        if (ui->iCommand == VNUI_CMD_GUARD ? !Alive(u) : !vnUI_Recoverable(u)) continue;
        if (!best || vnUNIT_AttrInt(u, VN_ATTR_RANK) > vnUNIT_AttrInt(best, VN_ATTR_RANK)) best = u;
      }
      if (best) {
        ui->dwPickedUnit = static_cast<int32_t>(best->dwId);
        ui->iPickState = VNUI_PICKED_OWN_UNIT;
      }
      return true;
    }
    case VNUI_CMD_HEAL:
    case VNUI_CMD_REPAIR: {
      const int32_t value = ui->iCommand == VNUI_CMD_HEAL ? VN_ATTR_HEALTH : VN_ATTR_ARMOUR;
      const int32_t order = ui->iCommand == VNUI_CMD_HEAL ? SGM_INFANTRY_HEAL : SGM_ENGINEER_REPAIR;
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(const_cast<SGE_DLLNODE*>(&human->units))) {
        const float r = vnUI_InBox(planes, u->vPos) ? Ratio(u, value) : 0.0f;
        // The order takes a list of patients: one id, by pointer.
        const int32_t patient = static_cast<int32_t>(u->dwId);
        if (r > 0.0f && r < 1.0f) vnUNITMAN_OrderSelected(order, 1, SGE_PtrParam(&patient));
      }
      return true;
    }
    default: break;
  }
  if (ui->iPickState == VNUI_PICK_TARGET) {
    if (VNUNIT* enemy = NearestEnemy(planes, true)) PickEnemy(ui, enemy);
    return true;
  }
  if (ui->iPickState == VNUI_PICK_TECH_TARGET && side) {
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&side->units))
      if (u->nType == kTechTargetType && vnUI_InBox(planes, u->vPos)) {
        ui->dwPickedUnit = static_cast<int32_t>(u->dwId);
        ui->iPickState = VNUI_PICKED_TECH_TARGET;
        break;
      }
    return true;
  }
  return false;
}

// A box walks every unit of a side: the tests go cheapest and most telling first, one flag
// compare, then the planes, which leave out most units.
bool InsideBox(const VNUNIT* u, uint32_t flags, const VNUI_BOXPLANES& planes) {
  constexpr uint32_t need = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTABLE;
  return (flags & (need | VNUNIT_F_NEVER_SIGHTED)) == need && vnUI_InBox(planes, u->vPos);
}
// The messages, only for the few units inside.
bool Boxable(const VNUNIT* u) {
  return !IsProp(u->nType) && Alive(u) && Kind(u) == VNUI_KIND_SELECTABLE;
}

// A unit of the player clicked with no command armed.
void ClickOwn(VNUI_DATA* ui, VNUNIT* u, bool ctrl) {
  switch (ui->iHoverKind) {
    case VNUI_KIND_SELECTABLE:
    case VNUI_KIND_SELECTABLE2:
      if (!(u->dwFlags & VNUNIT_F_SELECTABLE)) return;
      if (ctrl) {
        Toggle(u);
      } else {
        ClearSelection();
        Select(u);
      }
      Ack(u, VNUI_ACK_SELECTED, ctrl ? 1 : 0);
      ResetRank();
      return;
    case VNUI_KIND_WALK_TO:
      if (Manager()) vnRANK_MoveTo(Manager(), SGM_UNIT_GOTO_POINT, &u->vPos, nullptr, nullptr, 1, 0);
      vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, VNUI_ACK_MOVE, 0);
      return;
    case VNUI_KIND_BOARD:
      vnUNITMAN_OrderSelected(SGM_INFANTRY_TURRET, 18, static_cast<SGE_PARAM>(u->dwId));
      return;
    case VNUI_KIND_MISSION_HOOK: ui->dwPointerFlags ^= VNUI_PF_HOOK_ACTIVE; return;
    default: return;
  }
}

void ClickUnit(VNUI_DATA* ui, VNUNIT* u, bool ctrl) {
  const bool own = ui->iHoverSide == VNUI_SIDE_HUMAN;
  const int32_t kind = ui->iHoverKind;
  if (kind == VNUI_KIND_CLICK || kind == VNUI_KIND_SELECTABLE_CLICK) {
    vnUNITMAN_SendToUnit(u->dwId, VNUI_MSG_CLICKED, 0, 0);
    if (kind == VNUI_KIND_CLICK) return;
  }
  if (kind == VNUI_KIND_OBJECT_CLICK) {
    vnUNITMAN_SendToUnit(u->dwId, VNUI_MSG_OBJECT_CLICK, vnUI_HoverObjectParam(ui), 0);
    return;
  }
  if (kind == VNUI_KIND_MISSION_HOOK && (ui->dwPointerFlags & VNUI_PF_HOOK_ACTIVE) &&
      ui->iCommand != VNUI_CMD_GUARD) {
    ui->dwPointerFlags ^= VNUI_PF_HOOK_ACTIVE;
    return;
  }
  const SGE_PARAM id = static_cast<SGE_PARAM>(u->dwId);
  switch (ui->iPickState) {
    case VNUI_PICK_OWN_UNIT:
      if (ui->iCommand == VNUI_CMD_HEAL || ui->iCommand == VNUI_CMD_REPAIR) {
        // The order takes a list of patients: one id, by pointer.
        const int32_t patient = static_cast<int32_t>(id);
        const int32_t order =
            ui->iCommand == VNUI_CMD_HEAL ? SGM_INFANTRY_HEAL : SGM_ENGINEER_REPAIR;
        vnUNITMAN_OrderSelected(order, 1, SGE_PtrParam(&patient));
      } else if (own) {
        ui->dwPickedUnit = static_cast<int32_t>(id), ui->iPickState = VNUI_PICKED_OWN_UNIT;
      } else {
        ui->iPickState = VNUI_PICK_NONE;
      }
      return;
    case VNUI_PICK_TARGET:
      if (!own) PickEnemy(ui, u);
      return;
    case VNUI_PICK_ANY_UNIT:
      ui->dwPickedUnit = static_cast<int32_t>(id);
      ui->iPickState = VNUI_PICKED_ANY_UNIT;
      return;
    case VNUI_PICK_TECH_TARGET:
      if (!own) ui->dwPickedUnit = static_cast<int32_t>(id), ui->iPickState = VNUI_PICKED_TECH_TARGET;
      return;
    case VNUI_PICK_NONE: break;
    default: return;
  }
  if (own && (ui->dwUIFlags & VNUI_COMPUTER_VIEW)) {
    vnUNITMAN_OrderPlayerSelected(vnUNITMAN_GetComputerPlayerId(), SGM_INFANTRY_ENGAGE, id, 0);
  } else if (own) {
    ClickOwn(ui, u, ctrl);
  } else if (ui->iCommand == VNUI_CMD_AIRSTRIKE) {
    ui->iCommand = VNUI_CMD_NONE;
  } else {
    Attack(u);
  }
}

void ClickGround(VNUI_DATA* ui) {
  const bool reachable = ui->iHoverGround == VNUI_GROUND_REACHABLE;
  const SPW_VECTOR point = ui->vHoverPoint;
  switch (ui->iPickState) {
    case VNUI_PICK_NONE:
      if (!reachable) {
        vnUI_SayRefused(&point);
        return;
      }
      if (ui->dwUIFlags & VNUI_COMPUTER_VIEW) {
        vnUNITMAN_OrderPlayerSelected(vnUNITMAN_GetComputerPlayerId(), SGM_UNIT_GOTO_POINT,
                                      SGE_PtrParam(&point), 0);
        return;
      }
      MoveSelectionTo(&point);
      return;
    case VNUI_PICK_OWN_UNIT:
      if (ui->iCommand == VNUI_CMD_HEAL || ui->iCommand == VNUI_CMD_REPAIR ||
          ui->iCommand == VNUI_CMD_MEDEVAC)
        ui->iCommand = VNUI_CMD_NONE, ui->iPickState = VNUI_PICK_NONE;
      return;
    case VNUI_PICK_GROUND:
      if (reachable) ui->vWaypoints[0] = point, ui->iPickState = VNUI_PICKED_GROUND;
      else vnUI_SayRefused(&point);
      return;
    case VNUI_PICK_WAYPOINTS:
      if (ui->iWaypointCount >= VNUI_MAX_WAYPOINTS) {
        ui->iPickState = VNUI_WAYPOINTS_FULL;
        return;
      }
      if (SPW_DOBJECT* marker = ui->pWaypointMarker[ui->iWaypointCount]) {
        marker->t.vPos = point;
        marker->fFlags &= ~SPW_DOBJ_HIDDEN;
      }
      ui->vWaypoints[ui->iWaypointCount++] = point;
      return;
    default: break;
  }
  if (ui->iCommand == VNUI_CMD_ATTACK || ui->iCommand == VNUI_CMD_MICRO_ROCKET ||
      ui->iCommand == VNUI_CMD_ARTILLERY) {
    ui->vWaypoints[0] = point;
    ui->iPickState = VNUI_PICKED_GROUND;
  }
}

void Click(VNUI_DATA* ui) {
  if (ui->pHoverUnit) ClickUnit(ui, ui->pHoverUnit, vnUI_Ctrl());
  else ClickGround(ui);
}

}  // namespace

int32_t vnUI_BoxPlanes(const float box[4], VNUI_BOXPLANES* out) {
  SPW_VECTOR eye, dir[4];
  const float xs[4] = {box[0], box[2], box[2], box[0]}, ys[4] = {box[1], box[1], box[3], box[3]};
  for (int32_t i = 0; i < 4; ++i)
    if (!vnUI_PointerRay(xs[i], ys[i], &eye, &dir[i])) return 0;
  SPW_VECTOR centre{};
  for (const SPW_VECTOR& d : dir) centre = {centre.x + d.x, centre.y + d.y, centre.z + d.z};
  for (int32_t i = 0; i < 4; ++i) {
    SPW_VECTOR n;
    SPW_VecCross(&dir[i], &dir[(i + 1) & 3], &n);
    // Whichever way the corners wind, the box's middle ray is inside.
    if (n.x * centre.x + n.y * centre.y + n.z * centre.z < 0.0f) n = {-n.x, -n.y, -n.z};
    out->n[i] = n;
    out->d[i] = -(n.x * eye.x + n.y * eye.y + n.z * eye.z);
  }
  return 1;
}

void vnUI_BoxSelect(VNUI_DATA* ui, const VNUI_BOXPLANES& planes, int32_t ctrl) {
  const bool otherSide = (ui->dwUIFlags & VNUI_COMPUTER_VIEW) ||
                         ui->iPickState == VNUI_PICK_TARGET || ui->iPickState == VNUI_PICK_TECH_TARGET;
  VNPLAYER* side = otherSide ? Computer() : vnUNITMAN_GetHumanPlayer();
  if (!side || BoxPick(ui, planes, side)) return;
  // One walk collects the boxed units and notes the selection as it stands.
  VNUNIT* found[VNUI_MAX_BOX_UNITS];
  VNUNIT* selected[VNUI_MAX_BOX_UNITS];
  int32_t n = 0, m = 0, selectedFound = 0, selectedAll = 0;
  // The walk's own copy: the planes stay in registers across the stores into the lists.
  const VNUI_BOXPLANES box = planes;
  for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&side->units)) {
    const uint32_t flags = u->dwFlags;
    // Few units are selected: a branch costs less than counting every unit.
    if (flags & VNUNIT_F_SELECTED) [[unlikely]] {
      ++selectedAll;
      if (m < VNUI_MAX_BOX_UNITS) selected[m++] = u;
    }
    if (!InsideBox(u, flags, box) || n == VNUI_MAX_BOX_UNITS || !Boxable(u)) continue;
    found[n++] = u;
    selectedFound += (flags & VNUNIT_F_SELECTED) != 0;
  }
  if (n == 0) {
    if (VNUNIT* enemy = NearestEnemy(planes, true)) {
      ui->iCommand = VNUI_CMD_ATTACK;
      PickEnemy(ui, enemy);
    } else if (PLAT_Rand() % 3 == 0) {
      Ack(vnUI_CurrentUnit(), VNUI_ACK_NO_TARGET);
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) Ack(found[i], VNUI_ACK_SELECTED);
  if (selectedAll == n && selectedFound == n) return;
  if (!Manager()) return;
  // The boxed units were found alive a moment ago: they are selected as a batch rather than one
  // message each that asks every unit again.
  if (ctrl) {
    VNUNIT* on[VNUI_MAX_BOX_UNITS];
    VNUNIT* off[VNUI_MAX_BOX_UNITS];
    int32_t nOn = 0, nOff = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (found[i]->dwFlags & VNUNIT_F_SELECTED) off[nOff++] = found[i];
      else on[nOn++] = found[i];
    }
    vnUNITMAN_DeselectAll(off, nOff);
    vnUNITMAN_SelectLiving(on, nOn);
  } else {
    // The units the walk saw selected go; the whole selection only when there are more of them
    // or the box looked at the computer's side.
    if (otherSide || selectedAll > m) ClearSelection();
    else vnUNITMAN_DeselectAll(selected, m);
    vnUNITMAN_SelectLiving(found, n);
    // The player's selection is now the boxed units, in his list's order: the rank takes them
    // as they are rather than from another walk of all his units.
    if (!otherSide) {
      vnRANK_ResetTo(Manager(), found, n);
      return;
    }
  }
  ResetRank();
}

void vnUI_EndBox(VNUI_DATA* ui) {
  ui->bBoxActive = 0;
  const float box[4] = {std::min(ui->fBox[0], ui->fBox[2]), std::min(ui->fBox[1], ui->fBox[3]),
                        std::max(ui->fBox[0], ui->fBox[2]), std::max(ui->fBox[1], ui->fBox[3])};
  const float area = (box[2] - box[0]) * (box[3] - box[1]);
  VNUI_BOXPLANES planes;
  if (area > VNUI_CLICK_AREA && vnUI_BoxPlanes(box, &planes)) vnUI_BoxSelect(ui, planes, vnUI_Ctrl());
  else Click(ui);
}

bool vnUI_Recoverable(const VNUNIT* u) {
  const VNPLATOON_UNIT* member =
      u ? vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(u->dwId)) : nullptr;
  return member && vnUNIT_IsDeadUnit(u) && !(member->dwFlags & (VNHUD_SLOT_RECOVERED | VNHUD_SLOT_LOST));
}

float vnUI_GetSelectionSpeed() {
  VNUNIT* selected[VNUI_MAX_BOX_UNITS];
  const int32_t n = vnUI_ListSelected(selected, VNUI_MAX_BOX_UNITS);
  float least = VNUI_SPEED_UNSELECTED;
  for (int32_t i = 0; i < n; ++i) least = std::min(least, vnUNIT_AttrFloat(selected[i], VN_ATTR_SPEED));
  return least;
}

void vnUI_SendSpeed() {
  float speed = vnUI_GetSelectionSpeed();
  if (speed < VNUI_SPEED_NONE)
    vnUNITMAN_OrderSelected(SGM_TERUNIT_SET_ANIM_SPEED, SGE_PtrParam(&speed), 0);
}

void vnUI_DragMove(VNUI_DATA* ui, int32_t msg, int32_t final, int32_t keepOrder) {
  const SPW_VECTOR press = ui->vPressPoint;
  SPW_VECTOR v{press.x - ui->vHoverPoint.x, press.y - ui->vHoverPoint.y, 0.0f};
  const float d = std::sqrt(v.x * v.x + v.y * v.y);
  if (d != 0.0f) ui->vFacing = {v.x / d, v.y / d, 0.0f};
  if (const SPW_VDISPLAY* view = vnMISSCONT_GetDisplay()) {
    const SPW_VECTOR eye{view->mCamera.m[3][0], view->mCamera.m[3][1], view->mCamera.m[3][2]};
    const float far = std::max(view->fFar, view->fNear);
    const float dist = std::clamp(SPW_VecDist(&eye, &press), view->fNear, far);
    const float spread = dist > 0.0f ? view->fNear / (0.5f * dist) * d * 2.0f : kSpreadMin;
    ui->fSpread = std::clamp(spread, kSpreadMin, kSpreadMax);
  }
  if (final || msg == SGM_UNIT_GOTO_POINT) vnUI_SendSpeed();
  if (Manager())
    vnRANK_MoveTo(Manager(), msg, &press, &ui->vFacing, &ui->fSpread, final, keepOrder);
}

void vnUI_FinishHold(VNUI_DATA* ui) {
  if (!(ui->dwPointerFlags & VNUI_PF_HOLD) || (ui->dwPointerFlags & VNUI_PF_PRESS_PENDING)) return;
  ui->dwPointerFlags &= ~VNUI_PF_HOLD;
  if (ui->iCommand == VNUI_CMD_BOUNCE) {
    vnUI_DragMove(ui, SGM_UNIT_BOUNCE_TO_POINT, 1, 1);
    ui->iPickState = VNUI_PICKED_GROUND;
    return;
  }
  vnUI_DragMove(ui, SGM_UNIT_GOTO_POINT, 1, ui->iCommand != VNUI_CMD_MOVE);
  if (ui->iCommand == VNUI_CMD_MOVE) ui->iPickState = VNUI_PICKED_GROUND;
  vnUNITMAN_OrderSelected(SGM_TERUNIT_VOICE_EVENT, VNUI_ACK_MOVE, 0);
}

void vnUI_ClickMapPoint(VNUI_DATA* ui, const SPW_VECTOR* point) {
  ui->pHoverUnit = nullptr;
  ui->vHoverPoint = *point;
  ui->iHoverGround = vnUI_GroundAt(point);
  ClickGround(ui);
}

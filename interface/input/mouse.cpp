// The user-input task's mouse: the hover under the pointer, the buttons, the drags, the wheel,
// the sniper and spy views, and the pointer's shape.
#include <cmath>

#include "engine/collide/collide.h"
#include "engine/feature/feature.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/scene/scene.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/camera/camstate.h"
#include "interface/hud/commands.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/internal.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "interface/ui/screenview.h"
#include "terran/mist.h"
#include "terran/scoutorders.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"

namespace {

// Unit types the hover takes whatever their flags, and debris, which it never takes.
constexpr int32_t kAlwaysHovered[] = {34, 36, 45};
// IsDebris takes the inclusive range 51 to 54 plus 59 alone, so type 53 is debris while 55 to 58
// are not.
constexpr int32_t kDebrisFirst = 51, kDebrisLast = 54, kDebrisExtra = 59;
// The reach of the hover's terrain and scene queries; the best distances that go with it start as
// its square, 1000 × 1000 = 1,000,000.
constexpr float kSceneRange = 1000.0f;
// Units the special pickers may point at, and the mission hook's unit while the hook is on.
constexpr int32_t kSpecialPickFirst = 198, kSpecialPickLast = 199;
constexpr int32_t kHookType = 201;

bool IsDebris(int32_t type) {
  return (type >= kDebrisFirst && type <= kDebrisLast) || type == kDebrisExtra;
}

// The checks run in order: no unit or debris is refused before anything else, so debris stays
// refused even with the observable flag; then the flag, then the listed types; the special types
// only while the HUD allows them; the hook's type only while the hook flag is set and the unit is
// alive; every other unit is refused.
bool Hoverable(const VNUI_DATA* ui, const VNUNIT* u) {
  if (!u || IsDebris(u->nType)) return false;
  if (u->dwFlags & VNUNIT_F_OBSERVABLE) return true;
  for (int32_t type : kAlwaysHovered)
    if (u->nType == type) return true;
  if (u->nType == kSpecialPickFirst || u->nType == kSpecialPickLast) return vnHUD_CanPickSpecialTypes();
  if (u->nType == kHookType)
    return (ui->dwPointerFlags & VNUI_PF_HOOK_ACTIVE) && !vnUNIT_IsDeadUnit(u);
  return false;
}

// A unit is the human's when its dwPlayer equals the human player's id; with no human player every
// unit counts as the other side, and no unit gives none.
int32_t SideOf(const VNUNIT* u) {
  if (!u) return VNUI_SIDE_NONE;
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  return human && u->dwPlayer == human->dwId ? VNUI_SIDE_HUMAN : VNUI_SIDE_OTHER;
}

// The kind is whatever the unit's controller answers to the class request; a unit without a
// controller, or no unit, has no kind.
int32_t KindOf(const VNUNIT* u) {
  return u && u->pController ? static_cast<int32_t>(SGE_Send(u->pController, SGM_UNIT_GET_CLASS, 0, 0))
                             : VNUI_KIND_NONE;
}

}  // namespace

// Ground the selected units can reach: some selected unit's path search finds a way there.
// Without a network any ground hit is reachable.
int32_t vnUI_GroundAt(const SPW_VECTOR* point) {
  // Only two answers come back, so the caller's none value stays for the case where no ground was
  // hit.
  return vnUI_RefusalAt(point) == VNUI_REFUSAL::None ? VNUI_GROUND_REACHABLE : VNUI_GROUND_UNREACHABLE;
}

namespace {

// The nearest shown object of the scene that the ray meets before *best, with its point.
SPW_DOBJECT* NearestObject(SPW_SCENE* scene, const SPW_VECTOR& eye, const SPW_VECTOR& dir,
                           float* best, SPW_VECTOR* hit) {
  // Every test gets the same best and hit, and the loop keeps the last object whose test reports a
  // hit.
  SPW_DOBJECT* nearest = nullptr;
  // With no scene nothing is tested and best and hit are left as they were.
  if (!scene) return nullptr;
  for (SPW_DOBJECT* o : SGE_ListRecords<SPW_DOBJECT>(&scene->dobjects))
    if (!(o->fFlags & SPW_DOBJ_HIDDEN) && SPW_CollideDynamicObject(o, &eye, &dir, best, hit, nullptr))
      nearest = o;
  return nearest;
}

// The pick finds a unit only by its own object: a body or a wreck the unit left stands for the
// unit through the object's mark.
VNUNIT* ObjectsUnit(VNUI_DATA* ui, const SPW_VECTOR& eye, const SPW_VECTOR& dir, float best,
                    SPW_VECTOR* hit) {
  SPW_VECTOR at{};
  SPW_DOBJECT* object = NearestObject(vnMISSCONT_GetScene(), eye, dir, &best, &at);
  if (!object) return nullptr;
  // The object is recorded even when its unit is refused below, so the hover object can outlive a
  // null hover unit.
  ui->pHoverObject = object;
  // A zero unit id marks an object that stands for no unit.
  VNUNIT* unit = object->dwUnitId ? vnUNITMAN_GetUnit(object->dwUnitId) : nullptr;
  if (!Hoverable(ui, unit)) return nullptr;
  *hit = at;
  return unit;
}

// A scenery item nearer than the ground stands for the unit that answers for it (a
// teleporter's switch), while that unit lasts.
VNUNIT* ItemsUnit(VNUI_DATA* ui, const SPW_VECTOR& eye, const SPW_VECTOR& dir, float best,
                  SPW_VECTOR* hit) {
  SPW_VECTOR at{};
  // best is a copy of the ground distance, so the query is limited to that distance and the
  // caller's best stays unchanged.
  SPW_FEATUREINST* item = SPW_CollideQuery(vnMISSCONT_GetScene(), &eye, &dir, kSceneRange, &at, &best);
  VNUNIT* unit = item && item->dwUnitId ? vnUNITMAN_GetUnit(item->dwUnitId) : nullptr;
  // No Hoverable check is made here: any living unit that answers for the item is taken.
  if (!unit || vnUNIT_IsDeadUnit(unit)) return nullptr;
  ui->pHoverItem = item;
  *hit = at;
  return unit;
}

// Every hover field is cleared first, so a pointer ray that fails, or one that meets nothing,
// leaves nothing hovered.
void UpdateHover(VNUI_DATA* ui) {
  ui->pHoverUnit = nullptr;
  ui->pHoverObject = nullptr;
  ui->pHoverItem = nullptr;
  ui->iHoverSide = VNUI_SIDE_NONE;
  ui->iHoverKind = VNUI_KIND_NONE;
  ui->iHoverGround = VNUI_GROUND_NONE;
  SPW_VECTOR eye, dir;
  if (!vnUI_PointerRay(static_cast<float>(ui->iPointerX), static_cast<float>(ui->iPointerY), &eye,
                       &dir))
    return;
  SPW_VECTOR hit{};
  // The squared reach, so a miss of the terrain still leaves the later queries their full range.
  float best = kSceneRange * kSceneRange;
  const bool ground = SPW_CollideTerrain(vnMISSCONT_GetScene(), &eye, &dir, kSceneRange, &hit,
                                         &best) != 0;
  // The ground's distance is kept before the unit pick gets best, so the object and item fallbacks
  // search up to the ground and not up to a unit that was then refused.
  const float groundBest = best;
  SGE_TASK* manager = vnUNITMAN_GetTask();
  VNUNITMAN_PICK ray{&eye, &dir, &best, &hit, nullptr};
  VNUNIT* unit = manager ? SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_PICK, SGE_PtrParam(&ray), 0) : nullptr;
  // The picked unit's own object is recorded even if Hoverable refuses the unit on the next line.
  if (unit && unit->pController)
    ui->pHoverObject = SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0);
  if (!Hoverable(ui, unit)) unit = ObjectsUnit(ui, eye, dir, groundBest, &hit);
  if (!unit) unit = ItemsUnit(ui, eye, dir, groundBest, &hit);
  // With neither a unit nor ground the point is not updated and every other hover field stays
  // cleared.
  if (!unit && !ground) return;
  ui->vHoverPoint = hit;
  if (unit) {
    ui->pHoverUnit = unit;
    ui->iHoverSide = SideOf(unit);
    ui->iHoverKind = KindOf(unit);
  } else {
    // Reachability is judged only for bare ground; a hovered unit leaves the ground field at none.
    ui->iHoverGround = vnUI_GroundAt(&hit);
  }
}

// fPressTime starts at VNUI_PRESS_AT_ONCE for Move, Bounce or with Alt held, else at zero;
// LeftReleased compares it with VNUI_HOLD_TIME to tell a quick press, and the watch point kept
// here is where that quick press's box opens.
void StartPress(VNUI_DATA* ui) {
  ui->fPressTime = (ui->iCommand == VNUI_CMD_MOVE || ui->iCommand == VNUI_CMD_BOUNCE || vnUI_Alt())
                       ? VNUI_PRESS_AT_ONCE
                       : 0.0f;
  ui->dwPointerFlags |= VNUI_PF_PRESS_PENDING;
  ui->vPressPoint = ui->vHoverPoint;
  ui->fWatchX = static_cast<float>(ui->iPointerX);
  ui->fWatchY = static_cast<float>(ui->iPointerY);
}

void LeftPressed(VNUI_DATA* ui) {
  // The ground press needs no pick in progress, unless the pick belongs to Move or Bounce.
  const bool pickFree = ui->iPickState == VNUI_PICK_NONE || ui->iCommand == VNUI_CMD_MOVE ||
                        ui->iCommand == VNUI_CMD_BOUNCE;
  if (!ui->pHoverUnit && ui->iHoverGround == VNUI_GROUND_REACHABLE && pickFree &&
      vnUI_CurrentUnit()) {
    StartPress(ui);
    // RIGHT_HELD is still last event's value here, since Buttons refreshes it only after this
    // call.
    if ((ui->dwPointerFlags & VNUI_PF_RIGHT_HELD) && vnUI_Shift())
      ui->dwPointerFlags |= VNUI_PF_BOX_AT_POINTER;
  } else {
    vnUI_OpenBox(ui, static_cast<float>(ui->iPointerX), static_cast<float>(ui->iPointerY));
  }
  // Runs after either branch: an airstrike aimed at an enemy takes the enemy's position as its
  // first waypoint and counts as a ground pick.
  if (ui->iCommand == VNUI_CMD_AIRSTRIKE && ui->pHoverUnit && ui->iHoverSide == VNUI_SIDE_OTHER) {
    ui->vWaypoints[0] = ui->pHoverUnit->vPos;
    ui->iPickState = VNUI_PICKED_GROUND;
  }
}

void LeftReleased(VNUI_DATA* ui) {
  // Read before the clear below, which vnUI_FinishHold and later events must see.
  const bool wasPending = ui->dwPointerFlags & VNUI_PF_PRESS_PENDING;
  ui->dwPointerFlags &= ~VNUI_PF_PRESS_PENDING;
  vnUI_FinishHold(ui);
  // A quick press opens its box at the press and ends it here: the box's size tells a click.
  if (wasPending && ui->fPressTime < VNUI_HOLD_TIME && !ui->bBoxActive) {
    vnUI_OpenBox(ui, ui->fWatchX, ui->fWatchY);
    vnUI_StretchBox(ui);
  }
  if (ui->bBoxActive) vnUI_EndBox(ui);
}

void WatchReset(VNUI_DATA* ui) {
  ui->fWatchTime = 0.0f;
  ui->dwPointerFlags &= ~VNUI_PF_WATCH_MOVED;
  ui->fWatchX = static_cast<float>(ui->iPointerX);
  ui->fWatchY = static_cast<float>(ui->iPointerY);
}

// Over the HUD presses are ignored and only a left release without the right button held ends the
// press, the hold and any box; off it a left press counts only with the right button up or Shift
// held.
void Buttons(VNUI_DATA* ui, const KOINPUT_DEVICE* m, bool overHud) {
  const bool rightHeld = m->dwButtons & KOINPUT_MOUSE_RIGHT;
  if (overHud) {
    if ((m->dwReleased & KOINPUT_MOUSE_LEFT) && !rightHeld) {
      ui->dwPointerFlags &= ~VNUI_PF_PRESS_PENDING;
      vnUI_FinishHold(ui);
      if (ui->bBoxActive) vnUI_EndBox(ui);
    }
  } else {
    if ((m->dwPressed & KOINPUT_MOUSE_LEFT) && (!rightHeld || vnUI_Shift())) LeftPressed(ui);
    if (m->dwReleased & KOINPUT_MOUSE_LEFT) LeftReleased(ui);
    if (m->dwPressed & KOINPUT_MOUSE_RIGHT) {
      vnUI_FinishHold(ui);
      // The box is dropped without vnUI_EndBox, so a right press abandons a drag rather than
      // finishing it.
      ui->bBoxActive = 0;
      // WATCH_RIGHT makes only the first right press of a watch restart it; the right release
      // clears it and restarts the watch again.
      if ((ui->dwPointerFlags & VNUI_PF_WATCH) && !(ui->dwPointerFlags & VNUI_PF_WATCH_RIGHT)) {
        WatchReset(ui);
        ui->dwPointerFlags |= VNUI_PF_WATCH_RIGHT;
      }
    }
    if (m->dwReleased & KOINPUT_MOUSE_RIGHT) {
      ui->dwPointerFlags &= ~VNUI_PF_WATCH_RIGHT;
      if (ui->dwPointerFlags & VNUI_PF_WATCH) WatchReset(ui);
    }
    // The same press, kind 0 bit 16, that the F key sends through the HUD.
    if ((m->dwPressed & KOINPUT_MOUSE_MIDDLE) && vnHUD_GetObject())
      SGE_Send(vnHUD_GetObject(), SGM_VN_HUD_PRESS_COMMAND, 0, 16);
  }
  // Updated after the button handling so that LeftPressed saw the previous event's state.
  if (rightHeld) ui->dwPointerFlags |= VNUI_PF_RIGHT_HELD;
  else ui->dwPointerFlags &= ~VNUI_PF_RIGHT_HELD;
  // The markers stay only while Assign waypoints is armed, and are hidden on the event where the
  // pick state has just left waypoint picking.
  const bool markersWanted = ui->iCommand == VNUI_CMD_ASSIGN_WAYPOINTS &&
                             !(ui->iLastPickState == VNUI_PICK_WAYPOINTS &&
                               ui->iPickState != VNUI_PICK_WAYPOINTS);
  if (!markersWanted) vnUI_HideWaypointMarkers();
}

// The camera gets pointers to a and b, which exist only during this call.
void Camera(VNUI_DATA* ui, int32_t msg, int32_t a, int32_t b) {
  if (ui->pCameraState) SGE_Send(ui->pCameraState, msg, SGE_PtrParam(&a), SGE_PtrParam(&b));
}

// Both buttons zoom with vertical motion unless Shift is held or a hold is running; left alone
// stretches an open box; right alone rotates. The wheel gives a fixed step against its sign: a
// positive nDZ zooms by -10.
void Drag(VNUI_DATA* ui, const KOINPUT_DEVICE* m) {
  const bool left = m->dwButtons & KOINPUT_MOUSE_LEFT, right = m->dwButtons & KOINPUT_MOUSE_RIGHT;
  if (left && right) {
    if (!vnUI_Shift() && !(ui->dwPointerFlags & VNUI_PF_HOLD) && m->nDY)
      Camera(ui, SGM_CAMERA_ZOOM_DELTA, m->nDY, 0);
  } else if (left) {
    if (ui->bBoxActive) vnUI_StretchBox(ui);
  } else if (right && (m->nDX || m->nDY)) {
    Camera(ui, SGM_CAMERA_ROTATE, m->nDX, m->nDY);
  }
  if (m->nDZ) Camera(ui, SGM_CAMERA_ZOOM_DELTA, m->nDZ > 0 ? -10 : 10, 0);
}

// The sniper and spy views take every mouse event.
void SniperView(VNUI_DATA* ui, const KOINPUT_DEVICE* m) {
  // Vertical motion is sent negated; the wheel sends 1 for a positive step and 0 otherwise.
  if (m->nDX || m->nDY) vnUNITMAN_OrderSelected(SGM_MIST_SNIPER_AIM, m->nDX, -m->nDY);
  if (m->nDZ) vnUNITMAN_OrderSelected(SGM_MIST_ZOOM, m->nDZ > 0 ? 1 : 0, 20);
  // The keypad flags stay set while their keys are held, so every mouse event repeats the zoom
  // order.
  if (ui->dwUIFlags & VNUI_KEYPAD_MINUS) vnUNITMAN_OrderSelected(SGM_MIST_ZOOM, 0, 0);
  if (ui->dwUIFlags & VNUI_KEYPAD_PLUS) vnUNITMAN_OrderSelected(SGM_MIST_ZOOM, 1, 0);
  if (m->dwPressed & KOINPUT_MOUSE_LEFT) vnUNITMAN_OrderSelected(SGM_MIST_SNIPER_VIEW, 0, 1);
  if (m->dwPressed & KOINPUT_MOUSE_RIGHT) {
    // Leaving the view goes with the HUD forgetting its armed command.
    vnUI_LeaveSniperView(ui);
    if (vnHUD_GetObject()) SGE_Send(vnHUD_GetObject(), SGM_VN_HUD_FORGET_COMMAND, 0, 0);
  }
}

void SpyView(const KOINPUT_DEVICE* m) {
  // Buttons held, not pressed, move the camera on every event; the turn order goes even with no
  // motion.
  if (m->dwButtons & KOINPUT_MOUSE_LEFT) vnUNITMAN_OrderSelected(SGM_TERUNIT_SCOUTCAM_MOVE, 256, 0);
  if (m->dwButtons & KOINPUT_MOUSE_RIGHT) vnUNITMAN_OrderSelected(SGM_TERUNIT_SCOUTCAM_MOVE, 4, 0);
  vnUNITMAN_OrderSelected(SGM_TERUNIT_SCOUTCAM_TURN, m->nDX, m->nDY);
}

// The shape of an armed command over an acceptable target, or over any other place.
int32_t CommandShape(int32_t command, bool acceptable) {
  // The HUD supplies both shapes of the command; the flag picks one.
  int32_t yes = 0, no = 0;
  vnHUD_CommandShapes(command, &yes, &no);
  return acceptable ? yes : no;
}
// The shape shown when Micro Rocket or Artillery points at reachable ground instead of an enemy.
constexpr int32_t kShapeGroundForFire = 30;

// groundShape is written only for Micro Rocket and Artillery, so the caller has to set it to false
// first.
bool Acceptable(const VNUI_DATA* ui, bool* groundShape) {
  const bool enemy = ui->pHoverUnit && ui->iHoverSide == VNUI_SIDE_OTHER;
  const bool own = ui->pHoverUnit && ui->iHoverSide == VNUI_SIDE_HUMAN;
  const bool ground = !ui->pHoverUnit && ui->iHoverGround == VNUI_GROUND_REACHABLE;
  switch (ui->iCommand) {
    case VNUI_CMD_MOVE: case VNUI_CMD_BOUNCE: case VNUI_CMD_ASSIGN_WAYPOINTS:
    case VNUI_CMD_LAY_MINES: case VNUI_CMD_TECH_POINT:
      return ground;
    case VNUI_CMD_ATTACK: case VNUI_CMD_TECH_TARGET: case VNUI_CMD_CONTROL_MIND:
    case VNUI_CMD_PICKUP_BUG:
      return enemy;
    case VNUI_CMD_GUARD: case VNUI_CMD_HEAL: case VNUI_CMD_REPAIR:
      return own && !vnUNIT_IsDeadUnit(ui->pHoverUnit);
    case VNUI_CMD_MEDEVAC: return own && vnUI_Recoverable(ui->pHoverUnit);
    case VNUI_CMD_AIRSTRIKE: return ground || enemy;
    case VNUI_CMD_MICRO_ROCKET: case VNUI_CMD_ARTILLERY:
      *groundShape = ground;
      return enemy;
    default: return false;
  }
}

// Over the HUD the portrait under the pointer is the target: a living soldier for Guard, heal
// and repair, a fallen one still to recover for medevac; every other command shows no shape.
int32_t HudShape(int32_t command) {
  switch (command) {
    case VNUI_CMD_GUARD: case VNUI_CMD_HEAL: case VNUI_CMD_REPAIR:
      return CommandShape(command, vnHUD_IsHoverAlive());
    case VNUI_CMD_MEDEVAC: return CommandShape(command, vnHUD_IsHoverDead());
    default: return 0;
  }
}

// Over the big map's picture the pointer stands for the ground under its point: while an order is
// pending, a point to go to, the airstrike's own shape while one is aimed at the ground, and
// the refusal where the point is no ground the soldiers reach.
constexpr int32_t kShapeMapPoint = VN_POINTER_SHAPE_REACHABLE, kShapeMapRefused = VN_POINTER_SHAPE_UNREACHABLE;
constexpr int32_t kShapeMapAirstrike = 14;
// Without a selection or a pick nothing is shown; otherwise the map point is dropped onto the
// terrain and judged by the same reachability as the scene's ground.
int32_t MapShape(const VNUI_DATA* ui, const SPW_POINT& world) {
  if (!vnUI_HasSelection() && ui->iPickState == VNUI_PICK_NONE) return 0;
  SPW_VECTOR ground{};
  vnUI_DropToGround(world.x, world.y, &ground);
  if (vnUI_GroundAt(&ground) != VNUI_GROUND_REACHABLE) return kShapeMapRefused;
  if (ui->iPickState == VNUI_PICK_GROUND && ui->iCommand == VNUI_CMD_AIRSTRIKE) return kShapeMapAirstrike;
  return kShapeMapPoint;
}

// Order matters: the big map wins over everything, then the clickable unit kinds, then the
// selection without a pick, and only then the armed command.
int32_t ShapeFor(const VNUI_DATA* ui, bool overHud) {
  SPW_POINT onMap{};
  if (vnTactMap_BigMapPointAt(ui->iPointerX, ui->iPointerY, &onMap)) return MapShape(ui, onMap);
  const int32_t kind = ui->pHoverUnit ? ui->iHoverKind : VNUI_KIND_NONE;
  if (ui->pHoverUnit) {
    if (kind == VNUI_KIND_SELECTABLE2 || kind == VNUI_KIND_CLICK) return 7;
    if (kind >= VNUI_KIND_SELECTABLE_CLICK && kind <= VNUI_KIND_BOARD) return 1;
    if (kind == VNUI_KIND_MISSION_HOOK && (ui->dwPointerFlags & VNUI_PF_HOOK_ACTIVE)) return 1;
  }
  const bool own = ui->pHoverUnit && ui->iHoverSide == VNUI_SIDE_HUMAN;
  const bool enemy = ui->pHoverUnit && ui->iHoverSide == VNUI_SIDE_OTHER;
  if (!vnUI_HasSelection() || ui->iPickState == VNUI_PICK_NONE) {
    if (own && kind == VNUI_KIND_NONE) return 7;
    if (own && kind == VNUI_KIND_SELECTABLE) return 6;
    if (!vnUI_HasSelection()) return 0;
    if (enemy) return kind == 9 ? VN_POINTER_SHAPE_UNREACHABLE : 4;
    if (ui->iHoverGround == VNUI_GROUND_REACHABLE) return VN_POINTER_SHAPE_REACHABLE;
    if (ui->iHoverGround == VNUI_GROUND_UNREACHABLE) return VN_POINTER_SHAPE_UNREACHABLE;
    return 0;
  }
  // A command outside the command table gets shape 0, so CommandShape is never asked for it.
  if (ui->iCommand < 0 || ui->iCommand >= VNUI_NUM_COMMANDS) return 0;
  if (overHud) return HudShape(ui->iCommand);
  bool groundShape = false;
  if (Acceptable(ui, &groundShape)) return CommandShape(ui->iCommand, true);
  return groundShape ? kShapeGroundForFire : CommandShape(ui->iCommand, false);
}

void SendShape(VNUI_DATA* ui, bool overHud) {
  // Shared by every caller for the whole run; it starts at -1 so the first shape is always sent.
  static int32_t last = -1;
  const int32_t shape = ShapeFor(ui, overHud);
  // A unit that works by the object under the pointer hears of it while it is pointed at.
  if (ui->pHoverUnit && ui->iHoverKind == VNUI_KIND_OBJECT_CLICK && !overHud)
    vnUNITMAN_SendToUnit(ui->pHoverUnit->dwId, VNUI_MSG_OBJECT_HOVER, vnUI_HoverObjectParam(ui), 0);
  // VNUI_PF_RESEND_SHAPE forces a send of an unchanged shape, as after the map bar steps.
  if (shape != last || (ui->dwPointerFlags & VNUI_PF_RESEND_SHAPE)) vnPOINTER_SetShape(shape);
  last = shape;
  ui->dwPointerFlags &= ~VNUI_PF_RESEND_SHAPE;
}

}  // namespace

// A box of zero size at the given point; StretchBox then moves only the second corner.
void vnUI_OpenBox(VNUI_DATA* ui, float x, float y) {
  ui->fBox[0] = ui->fBox[2] = x;
  ui->fBox[1] = ui->fBox[3] = y;
  ui->dwBoxCorner = 4;
  ui->bBoxActive = 1;
}

void vnUI_StretchBox(VNUI_DATA* ui) {
  ui->fBox[2] = static_cast<float>(ui->iPointerX);
  ui->fBox[3] = static_cast<float>(ui->iPointerY);
  const bool right = ui->fBox[2] >= ui->fBox[0], below = ui->fBox[3] >= ui->fBox[1];
  // Example: opened at (100, 100) with the pointer at (80, 120) gives right false and below true,
  // so corner 3; above and right gives 1, above and left 2, below and right 4.
  ui->dwBoxCorner = below ? (right ? 4 : 3) : (right ? 1 : 2);
}

// Each modifier query reads false when no keyboard device is found.
bool vnUI_Shift() {
  KOINPUT_DEVICE* k = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
  return k && KOINPUT_IsShiftDown(k);
}
bool vnUI_Ctrl() {
  KOINPUT_DEVICE* k = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
  return k && KOINPUT_IsCtrlDown(k);
}
bool vnUI_Alt() {
  KOINPUT_DEVICE* k = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
  return k && KOINPUT_IsAltDown(k);
}

SGE_PARAM vnUI_HoverObjectParam(const VNUI_DATA* ui) {
  // An item found behind the unit wins over the object.
  return ui->pHoverItem ? SGE_PtrParam(ui->pHoverItem) : SGE_PtrParam(ui->pHoverObject);
}

VNUNIT* vnUI_CurrentUnit() {
  // A selected id of zero means no current unit.
  const uint32_t id = vnHUD_GetSelectedUnitID();
  return id ? vnUNITMAN_GetUnit(id) : nullptr;
}

int32_t vnUI_HasSelection() {
  // Asks for at most one unit, enough to tell whether any is selected.
  VNUNIT* one[1];
  return vnUI_ListSelected(one, 1) > 0;
}

int32_t vnUI_ListSelected(VNUNIT** out, int32_t capacity) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  return manager ? static_cast<int32_t>(
                       SGE_Send(manager, SGM_UNITMAN_LIST_SELECTED, SGE_PtrParam(out), capacity))
                 : 0;
}

// The eye is the translation row of the camera matrix; the view vector from the screen point is
// rotated by that matrix and normalised. With no display or no mapping of the point the call fails
// and leaves eye and direction unwritten.
int32_t vnUI_PointerRay(float x, float y, SPW_VECTOR* eye, SPW_VECTOR* direction) {
  const SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  SPW_VECTOR near{};
  if (!view || !vnUI_ScreenToViewVector(x, y, &near)) return 0;
  *eye = {view->mCamera.m[3][0], view->mCamera.m[3][1], view->mCamera.m[3][2]};
  SPW_MatRotateVector(&view->mCamera, &near, direction);
  SPW_VecNormalise(direction);
  return 1;
}

int32_t vnUI_ScreenToViewRay(float x, float y, SPW_VECTOR* direction) {
  // The eye is computed and discarded; only the direction is returned.
  SPW_VECTOR eye{};
  return vnUI_PointerRay(x, y, &eye, direction);
}

int32_t vnUI_PickWorldPoint(float x, float y, float distance, SPW_VECTOR* out) {
  SPW_VECTOR eye{}, direction{};
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !vnUI_PointerRay(x, y, &eye, &direction)) return 0;
  // The query's limit is a squared distance along the unit direction.
  float best = distance * distance;
  SPW_VECTOR hit{};
  // The scene's items first, then the ground when it is nearer.
  bool met = SPW_CollideQuery(scene, &eye, &direction, distance, &hit, &best) != nullptr;
  // The terrain test is written before the old result so it always runs, even after an item was
  // met.
  met = SPW_CollideTerrain(scene, &eye, &direction, distance, &hit, &best) || met;
  if (!met) return 0;
  *out = hit;
  return 1;
}

void vnUI_OnMouse(VNUI_DATA* ui, const KOINPUT_DEVICE* m) {
  ui->iPointerX = m->nX;
  ui->iPointerY = m->nY;
  // The sniper and spy views take the event before any hover, button or shape handling.
  if (ui->iPickState == VNUI_SNIPER_VIEW) return SniperView(ui, m);
  if (ui->iPickState == VNUI_SPY_VIEW) return SpyView(m);
  const bool overHud = GUI_GetHover() != nullptr;
  // Over the HUD the hover fields keep their values from the last event off it.
  if (!overHud) UpdateHover(ui);
  // Buttons run before the shape so a press on this event shows in the pointer at once.
  Buttons(ui, m, overHud);
  SendShape(ui, overHud);
  Drag(ui, m);
  // While a hold runs, the units are sent to the pointer with Bounce's or the plain go-to order;
  // the last argument is true for every command but Move and Bounce.
  if (ui->dwPointerFlags & VNUI_PF_HOLD)
    vnUI_DragMove(ui, ui->iCommand == VNUI_CMD_BOUNCE ? SGM_UNIT_BOUNCE_TO_POINT : SGM_UNIT_GOTO_POINT,
                  0, ui->iCommand != VNUI_CMD_MOVE && ui->iCommand != VNUI_CMD_BOUNCE);
}

int32_t vnUI_DropToGround(float x, float y, SPW_VECTOR* out) {
  // The drop starts at height 500 and reaches 1000 down, so terrain as low as -500 is found.
  constexpr float kTop = 500.0f, kDrop = 1000.0f;
  const SPW_VECTOR start{x, y, kTop}, down{0.0f, 0.0f, -1.0f};
  float best = kDrop * kDrop;
  SPW_VECTOR hit{};
  *out = SPW_CollideTerrain(vnMISSCONT_GetScene(), &start, &down, kDrop, &hit, &best) ? hit : start;
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  // The return value tells only whether the path network has a node at the point; with no planner
  // or network it is 0 even when the terrain was hit.
  return planner && planner->pNetwork && BSTAR_FindNodeAtPoint(planner->pNetwork, out) ? 1 : 0;
}

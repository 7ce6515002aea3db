// The editor's task: its status lines each frame while shown, and the designer's keys and
// mouse gestures, which it takes whether or not it is shown.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/aiedit.h"
#include "editor/dialogs.h"
#include "engine/collide/collide.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/input/koinput.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "interface/input/userinput.h"
#include "interface/text/textpanel.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/placement/placefile.h"

namespace {

// DirectInput scan codes of the editor's keys.
enum Key : int32_t {
  // Only these keys are acted on. OnKey's default branch treats the codes from F4 upward, one per
  // switch, as a run of switch keys, so those switches rely on the keys having consecutive codes
  // starting at 62.
  kKey1 = 2, kKey9 = 10, kKeyQ = 16, kKeyR = 19, kKeyT = 20, kKeyI = 23, kKeyO = 24, kKeyP = 25,
  kKeyA = 30, kKeyS = 31, kKeyD = 32, kKeyF = 33, kKeyG = 34, kKeyH = 35, kKeyJ = 36, kKeyK = 37,
  kKeyZ = 44, kKeyX = 45, kKeyC = 46, kKeyB = 48, kKeyN = 49, kKeyM = 50, kKeySpace = 57,
  kKeyF4 = 62, kKeyF9 = 67, kKeyHome = 199, kKeyPageUp = 201, kKeyEnd = 207, kKeyPageDown = 209,
};
// The render layer M switches off and on.
constexpr int32_t kToggledLayer = 5;
// PrintStatus shows switch i as kSwitchOn[i] while it is set and kSwitchOff[i] while it is clear,
// one character per switch. For example, the first switch set and the second clear start the line
// with "^X".
constexpr char kSwitchOn[VNAIEDIT_SWITCHES] = {'^', 'D', 'T', 'F', 'N'};
constexpr char kSwitchOff[VNAIEDIT_SWITCHES] = {'_', 'X', 'X', 'X', 'X'};
// NewRegion gives a new node of the region kind a radius of 5 and a node of any other kind a
// radius of 2.
constexpr float kRedRadius = 5.0f, kOtherRadius = 2.0f;

// Per-task data, fetched through SGE_TaskData, sized by vnAIEDIT_Register, and shared with
// vnAIEDIT_SubscribeInput.
struct EDITOR {
  // The repeating one-frame timer added on create and killed on destroy.
  SGE_TIMER* pTimer;
  int32_t bSwitchApplied;  // the aiedit switch was looked at
  // The task's own subscription: an editor opened before the last one's end has gone through
  // must not take the old one's, which that end cancels.
  KOINPUT_SUBSCRIBER* pInput;
};

// The single editing state used by every handler here and handed out read-only by
// vnAIEDIT_GetState. Every editor task shares this one instance.
VNAIEDIT_STATE g_state;

// Restores the defaults: link type 1, all switches on, bindings (1, 0) and a draw scale of 1.
// dwNextId is carried over so that a new editor never falls back below ids it has already handed
// out; NewRegion takes the larger of this and the network's own counter.
void ResetState() {
  const uint32_t next = g_state.dwNextId;
  g_state = VNAIEDIT_STATE{};
  g_state.nLinkType = 1;
  for (int32_t& s : g_state.abSwitches) s = 1;
  g_state.abBindings[0] = 1;
  g_state.fDrawScale = 1.0f;
  g_state.dwNextId = next;
}

// Drops every pointer the state holds into the network and cancels any gesture in progress.
// Callers run it after a reload, a regeneration or a deletion, so that nothing freed is drawn or
// used by the next release.
void ClearPointer() {
  g_state.bHasPoint = 0;
  g_state.pHighlight = nullptr;
  g_state.pGate = nullptr;
  g_state.op = VNAIEDIT_Op::None;
  g_state.pDragged = nullptr;
  g_state.fDragRadius = 0.0f;
}

// Returns null when the mission has no display node, and callers then fall back to their own
// defaults.
SPW_DISPLAY* GameDisplay() {
  SPW_DISPLAYNODE* node = vnMISSCONT_GetDisplayNode();
  return node ? node->pDisplay : nullptr;
}

BSTAR_Network* Network() { return BSTAR_CurrentNetwork; }
// Returns an empty name when there is no definition or it has no name, so the prompts and the file
// path still format.
const char* MissionName() {
  const VNMISSION_DEF* def = vnMISSION_Context().pDef;
  return def && def->pszName ? def->pszName : "";
}

// The network's drawing shows the regions with F4's switch, the bindings with K's second, the
// labels while O's counter is even, and what the pointer is over.
void PushDrawSettings() {
  const VNAIEDIT_STATE& s = g_state;
  BSTAR_SetDrawSettings({s.abSwitches[0], s.abBindings[1], s.fDrawScale, s.nDrawCounter % 2 == 0,
                         s.pHighlight, s.pGate, s.bHasPoint, s.vPoint, s.szPosLabel});
}

// ---- Status -----------------------------------------------------------------------------------

void PrintStatus() {
  // With no root panel there is nowhere to print, so nothing is shown.
  VNTEXT_PANEL* panel = vnTEXT_GetRootPanel();
  if (!panel) return;
  static const char* const kModes[] = {"Edit(Red)", "Edit(Green)", "Edit(Blue)"};
  // User kinds are printed in hex with the same offset of 3 that NewKind adds. For example, user
  // kind 10 prints "Edit(User d)". The other modes index kModes directly by their mode value.
  if (g_state.nEditMode == VNAIEDIT_MODE_USER)
    vnTEXT_AppendLine(panel, "Edit(User %x)", g_state.nUserKind + 3);
  else
    vnTEXT_AppendLine(panel, "%s", kModes[g_state.nEditMode]);
  if (g_state.abBindings[1]) vnTEXT_PrintLine(panel, VNAIEDIT_LINE_BINDINGS, "+Bindings shown");
  vnTEXT_PrintLine(panel, VNAIEDIT_LINE_LINKTYPE, "LinkType=%d", g_state.nLinkType);
  // One character per switch. The zero fill leaves the last byte as the terminator.
  char switches[VNAIEDIT_SWITCHES + 1] = {};
  for (int32_t i = 0; i < VNAIEDIT_SWITCHES; ++i)
    switches[i] = g_state.abSwitches[i] ? kSwitchOn[i] : kSwitchOff[i];
  vnTEXT_PrintLine(panel, VNAIEDIT_LINE_SWITCHES, "%s", switches);
  // During a radius drag, this shows the radius that releasing the button would apply.
  if (g_state.op == VNAIEDIT_Op::Radius) vnTEXT_AppendLine(panel, "newR=%f", g_state.fDragRadius);
}

// ---- Keys -------------------------------------------------------------------------------------

bool Asked(const char* verb) {
  // Any answer other than Yes, including closing the box, declines. A long mission name is cut off
  // to fit the buffer.
  char text[256];
  std::snprintf(text, sizeof text, "Are you sure you want to %s the placement file for [%s]?", verb,
                MissionName());
  return PLAT_MessageBox(SGE_GetWindow(), text, "AI Edit", PLAT_MsgBoxButtons::YesNo,
                         PLAT_MsgBoxIcon::Question) == PLAT_MsgBoxAnswer::Yes;
}

// For example, mission "alpha" gives "missions/alpha/bstarnetwork.txt". The result is cut off to
// fit the given size.
void NetworkPath(char* out, size_t size) {
  std::snprintf(out, size, "missions/%s/bstarnetwork.txt", MissionName());
}

void ToggleLayer() {
  // The flag flips even when no display or driver is found. The layer is enabled while the flag is
  // clear and disabled while it is set.
  g_state.bLayerOff = !g_state.bLayerOff;
  SPW_DISPLAY* display = GameDisplay();
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (drv && drv->SPPD_EnableLayer) drv->SPPD_EnableLayer(display, kToggledLayer, g_state.bLayerOff ? 0 : 1);
}

void Reload() {
  BSTAR_Network* network = Network();
  if (!network) return;
  char path[300];
  NetworkPath(path, sizeof path);
  // The mission's holes and domes keep their nodes through the reload and free them as they end.
  if (SPW_SCENE* scene = vnMISSCONT_GetScene()) SPW_CollideReset(scene);
  // The scene is fetched again here, so the reload gets the same scene that was just reset.
  BSTAR_NetworkReload(vnMISSCONT_GetScene(), network, path);
  BSTAR_BuildDebugLabels(network);
  // Pointers into the old nodes are dropped once the reload is done.
  ClearPointer();
}

// Writes to the same path that Reload reads from. Unlike P and Q, it does not ask first.
void Save() {
  char path[300];
  NetworkPath(path, sizeof path);
  if (Network()) BSTAR_NetworkSaveFile(vnMISSCONT_GetScene(), Network(), path);
}

// One key going down.
void OnKey(KOINPUT_DEVICE* k, int32_t key) {
  VNAIEDIT_STATE& s = g_state;
  switch (key) {
    case kKeyB: s.nEditMode = VNAIEDIT_MODE_RED; break;
    case kKeyG: s.nEditMode = VNAIEDIT_MODE_GREEN; break;
    case kKeyH: s.nEditMode = VNAIEDIT_MODE_BLUE; break;
    case kKeyJ: s.nEditMode = VNAIEDIT_MODE_USER; break;
    case kKeyPageUp:
      // The user kind stays within 0 to VNAIEDIT_MAX_USER_KIND and changes only in user mode.
      if (s.nEditMode == VNAIEDIT_MODE_USER && s.nUserKind < VNAIEDIT_MAX_USER_KIND) ++s.nUserKind;
      break;
    case kKeyPageDown:
      if (s.nEditMode == VNAIEDIT_MODE_USER && s.nUserKind > 0) --s.nUserKind;
      break;
    case kKeyEnd:
      // End and Home keep the link type within 0 to VNAIEDIT_MAX_LINK_TYPE.
      if (s.nLinkType > 0) --s.nLinkType;
      break;
    case kKeyHome:
      if (s.nLinkType < static_cast<int32_t>(VNAIEDIT_MAX_LINK_TYPE)) ++s.nLinkType;
      break;
    case kKeyP:
      if (Asked("IMPORT")) vnPLACE_ImportFile(MissionName());
      break;
    case kKeyQ:
      if (Asked("EXPORT")) vnPLACE_ExportFile(MissionName());
      break;
    case kKeyM: ToggleLayer(); break;
    // Toggles the draw scale between 1 and 0.2. Any other value goes back to 1.
    case kKeyX: s.fDrawScale = s.fDrawScale == 1.0f ? 0.2f : 1.0f; break;
    // The labels are drawn while the counter is even, so each press of O turns them on or off.
    case kKeyO: ++s.nDrawCounter; break;
    case kKeyF9:
      // Only Shift+F9 regenerates the network; a plain F9 does nothing. The labels are rebuilt and
      // the pointer cleared, as after a reload.
      if ((KOINPUT_GetKeyState(k, KOINPUT_KEY_LSHIFT) || KOINPUT_GetKeyState(k, KOINPUT_KEY_RSHIFT)) && Network()) {
        BSTAR_NetworkRegenerate(Network());
        BSTAR_BuildDebugLabels(Network());
        ClearPointer();
      }
      break;
    case kKey9: Reload(); break;
    case kKey1: Save(); break;
    // Space, T and Z leave edit mode for a camera mode. Releasing the right button returns to edit
    // mode, as OnMouse shows.
    case kKeySpace: s.nCameraMode = VNAIEDIT_CAMERA_TURN; break;
    case kKeyT: s.nCameraMode = VNAIEDIT_CAMERA_MOVE; break;
    case kKeyZ: s.nCameraMode = VNAIEDIT_CAMERA_RAISE; break;
    case kKeyK:
      // (1, 0) -> (1, 1) -> (0, 1) -> (1, 0)
      if (s.abBindings[0] && !s.abBindings[1]) s.abBindings[1] = 1;
      else if (s.abBindings[0]) s.abBindings[0] = 0;
      else s.abBindings[0] = 1, s.abBindings[1] = 0;
      break;
    default:
      // For example, F6 (code 64) flips switch 2. Switch 0, flipped by F4, decides whether the
      // regions are drawn.
      if (key >= kKeyF4 && key < kKeyF4 + VNAIEDIT_SWITCHES) s.abSwitches[key - kKeyF4] ^= 1;
      break;
  }
}

// Every key code is scanned, so several keys pressed together are all handled, in ascending code
// order. The drawing is updated once, after all of them.
void OnKeyboard(KOINPUT_DEVICE* k) {
  for (int32_t key = 0; key < KOINPUT_NUM_KEYS; ++key)
    if (KOINPUT_KeyPressed(k, key)) OnKey(k, key);
  PushDrawSettings();
}

// ---- Mouse ------------------------------------------------------------------------------------

float Distance(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The region whose circle holds the point, the nearest centre first.
BSTAR_Node* RegionAt(const SPW_VECTOR& p) {
  BSTAR_Network* network = Network();
  if (!network) return nullptr;
  BSTAR_Node* best = nullptr;
  float bestDistance = 0.0f;
  // Only x and y count here; height is ignored. A circle that holds the point wins only when its
  // centre is strictly nearer. For example, a point 3 from the centre of a radius-5 region and 1
  // from the centre of a radius-2 region picks the second; on a tie, the first one found is kept.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    const float dx = node->vCentre.x - p.x, dy = node->vCentre.y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > node->fRadius || (best && d >= bestDistance)) continue;
    best = node;
    bestDistance = d;
  }
  return best;
}

// The gate under the point: the nearest whose line between its regions' centres passes within
// reach of it, outside both regions' circles (inside one the region is what is under it).
BSTAR_Link* GateAt(const SPW_VECTOR& p) {
  BSTAR_Network* network = Network();
  if (!network) return nullptr;
  BSTAR_Link* best = nullptr;
  // Starting at the reach means a gate farther than that is never picked.
  float bestDistance = VNAIEDIT_GATE_REACH;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
      BSTAR_Link* link = cell->pLink;
      if (link->pX != node) continue;  // each gate once
      const SPW_VECTOR& a = link->pX->vCentre;
      const SPW_VECTOR& b = link->pY->vCentre;
      const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      // A gate whose two centres coincide has no line, so it is skipped before dividing by its
      // length.
      if (len2 <= 0.0f) continue;
      // t is the point's projection onto the line from a to b, clamped to the segment. For
      // example, with a=(0,0), b=(10,0) and p=(4,1), t is 0.4, q is (4,0) and d is 1. The gate is
      // taken if d is within reach, 4 exceeds X's radius and 6 exceeds Y's radius.
      float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
      t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
      const float qx = a.x + t * dx, qy = a.y + t * dy;
      const float d = std::hypot(p.x - qx, p.y - qy);
      if (d >= bestDistance || std::hypot(qx - a.x, qy - a.y) <= link->pX->fRadius ||
          std::hypot(qx - b.x, qy - b.y) <= link->pY->fRadius)
        continue;
      best = link;
      bestDistance = d;
    }
  return best;
}

// User kinds are numbered from 3 up, so user kind 0 becomes kind 3. The other modes use their mode
// value as the kind.
uint32_t NewKind() {
  return g_state.nEditMode == VNAIEDIT_MODE_USER ? 3u + static_cast<uint32_t>(g_state.nUserKind)
                                                 : static_cast<uint32_t>(g_state.nEditMode);
}

// A new region of the edit kind at the pointer, with its kind's defaults; linked to `from`
// when given.
BSTAR_Node* NewRegion(uint32_t extraFlags, BSTAR_Node* from) {
  // The network is not checked here; every caller shown has already checked it.
  BSTAR_Network* network = Network();
  BSTAR_Node record{};
  const uint32_t kind = NewKind();
  // For example, a state counter of 12 and a network counter of 9 give id 12, and the next id
  // becomes 13.
  record.dwId = g_state.dwNextId > network->dwNextId ? g_state.dwNextId : network->dwNextId;
  g_state.dwNextId = record.dwId + 1;
  record.vCentre = g_state.vPoint;
  record.dwFlags = kind << BSTAR_KIND_SHIFT;
  record.fRadius = kind == BSTAR_KIND_REGION ? kRedRadius : kOtherRadius;
  record.fZMax = -1000.0f;
  record.fZMin = 1000.0f;
  // The defaults go in before extraFlags is ORed in, so they cannot clear the extra flag.
  vnAIEDIT_LoadNodeDefaults(&record, 1, 1, 1);
  record.dwFlags |= extraFlags;
  BSTAR_LINKDESC link{};
  if (from) {
    link.dwThisId = record.dwId;
    link.dwOtherId = from->dwId;
    // The new link's weight is the 3D distance between the two centres.
    link.fWeight = Distance(record.vCentre, from->vCentre);
    link.dwType = static_cast<uint32_t>(g_state.nLinkType);
  }
  return BSTAR_NetworkAddNode(network, &record, from ? &link : nullptr, from ? 1 : 0);
}

void Pick(int32_t x, int32_t y) {
  VNAIEDIT_STATE& s = g_state;
  // On a miss, the label, the highlight and the gate keep the values they had from the last hit.
  s.bHasPoint = vnUI_PickWorldPoint(static_cast<float>(x), static_cast<float>(y),
                                    VNAIEDIT_PICK_DISTANCE, &s.vPoint);
  if (!s.bHasPoint) return;
  std::snprintf(s.szPosLabel, sizeof s.szPosLabel, "(%4.1f,%4.1f,%4.1f)", s.vPoint.x, s.vPoint.y,
                s.vPoint.z);
  s.pHighlight = RegionAt(s.vPoint);
  s.pGate = GateAt(s.vPoint);
}

VNAIEDIT_Op OpOfHeldKey(KOINPUT_DEVICE* keyboard) {
  static const struct {
    int32_t key;
    VNAIEDIT_Op op;
  } kOps[] = {{kKeyA, VNAIEDIT_Op::Place},  {kKeyS, VNAIEDIT_Op::Merge},  {kKeyD, VNAIEDIT_Op::Delete},
              {kKeyR, VNAIEDIT_Op::Radius}, {kKeyF, VNAIEDIT_Op::Feature}};
  // The first held key in table order wins, so A beats S. With no keyboard, or none of these keys
  // held, the gesture is a drag.
  for (const auto& o : kOps)
    if (keyboard && KOINPUT_GetKeyState(keyboard, o.key)) return o.op;
  return VNAIEDIT_Op::Drag;
}

void Press(KOINPUT_DEVICE* keyboard) {
  VNAIEDIT_STATE& s = g_state;
  BSTAR_Network* network = Network();
  // In any camera mode, presses do nothing to the network.
  if (!network || s.nCameraMode != VNAIEDIT_CAMERA_EDIT) return;
  // Holding C opens the dialog for the highlighted region, or else for the gate. No gesture
  // starts.
  if (keyboard && KOINPUT_GetKeyState(keyboard, kKeyC)) {
    if (s.pHighlight) vnAIEDIT_EditNode(network, s.pHighlight);
    else if (s.pGate) vnAIEDIT_EditLink(network, s.pGate);
    return;
  }
  // N picks a fresh point at the press position instead of using the highlight, and deletes the
  // region found there. No gesture starts.
  if (keyboard && KOINPUT_GetKeyState(keyboard, kKeyN)) {
    SPW_VECTOR p{};
    BSTAR_Node* node = vnUI_PickWorldPoint(static_cast<float>(s.nX), static_cast<float>(s.nY),
                                           VNAIEDIT_PICK_DISTANCE, &p) ? RegionAt(p) : nullptr;
    if (node && vnAIEDIT_DeleteRegion(network, node)) {
      BSTAR_BuildDebugLabels(network);
      ClearPointer();
    }
    return;
  }
  // Whatever region is under the pointer becomes the dragged one; it may be null. A radius drag
  // starts from that region's current radius.
  s.op = OpOfHeldKey(keyboard);
  s.pDragged = s.pHighlight;
  s.vPressPoint = s.vPoint;
  if (s.op == VNAIEDIT_Op::Radius && s.pDragged) s.fDragRadius = s.pDragged->fRadius;
}

void Release() {
  VNAIEDIT_STATE& s = g_state;
  BSTAR_Network* network = Network();
  const VNAIEDIT_Op op = s.op;
  BSTAR_Node* dragged = s.pDragged;
  // The gesture is cleared before any early return, so it never outlives the release.
  s.op = VNAIEDIT_Op::None;
  s.pDragged = nullptr;
  // Releasing where no world point was picked abandons the gesture.
  if (!network || !s.bHasPoint) return;
  // Releasing on the same region that was pressed gives no target.
  BSTAR_Node* target = s.pHighlight != dragged ? s.pHighlight : nullptr;
  switch (op) {
    // Dropping on another region links the two through BSTAR_FindOrCreateLink. Dropping on open
    // ground makes a new region at the pointer, linked back to the dragged one.
    case VNAIEDIT_Op::Drag:
      if (!dragged) return;
      if (target) {
        BSTAR_LINKDESC d{};
        d.dwThisId = dragged->dwId;
        d.dwOtherId = target->dwId;
        d.fWeight = Distance(dragged->vCentre, target->vCentre);
        d.dwType = static_cast<uint32_t>(s.nLinkType);
        BSTAR_FindOrCreateLink(network, dragged, target, &d);
      } else {
        NewRegion(0, dragged);
      }
      break;
    case VNAIEDIT_Op::Place: {
      BSTAR_Link* gate = s.pGate;
      // The new region is marked VNAIEDIT_NODE_FREE. If the release lands on a gate, that gate is
      // split through the new region.
      BSTAR_Node* placed = NewRegion(VNAIEDIT_NODE_FREE, nullptr);
      if (placed && gate)
        BSTAR_SplitLink(network, gate->pX, gate->pY, placed, static_cast<uint32_t>(s.nLinkType));
      break;
    }
    case VNAIEDIT_Op::Merge:
      if (!dragged || !target) return;
      vnAIEDIT_MergeRegion(network, dragged, target);
      break;
    case VNAIEDIT_Op::Delete:
      // A gate under the release point is deleted in preference to a region. The pointer's
      // position at the release decides, not its position at the press.
      if (s.pGate) BSTAR_RemoveLink(network, s.pGate->pX, s.pGate->pY);
      else if (s.pHighlight) vnAIEDIT_DeleteRegion(network, s.pHighlight);
      break;
    case VNAIEDIT_Op::Radius:
      // The radius is the one tracked by OnMouse while the button was held. It is applied only if
      // it is positive.
      if (dragged && s.fDragRadius > 0.0f) dragged->fRadius = s.fDragRadius;
      break;
    case VNAIEDIT_Op::Feature:
      if (dragged) BSTAR_CheckFeatureBindings(network, dragged);
      break;
    case VNAIEDIT_Op::None: return;
  }
  // After every operation except None, the labels are rebuilt and the highlight is found again.
  // The gate is dropped until the next Pick.
  BSTAR_BuildDebugLabels(network);
  s.pHighlight = RegionAt(s.vPoint);
  s.pGate = nullptr;
}

// The camera modes: while the left button is held the mouse drives the mission's camera, which
// stands free of the units from the first motion on. Space turns it, T moves it across the
// ground as it faces, Z raises it as the mouse goes up and lowers it as it goes down.
void MoveCamera(const KOINPUT_DEVICE* m) {
  SGE_TASK* camera = vnMISSCONT_GetCameraStateTask();
  // Nothing happens without the left button held and some motion.
  if (!camera || !(m->dwButtons & KOINPUT_MOUSE_LEFT) || (m->nDX == 0 && m->nDY == 0)) return;
  const auto* state = SGE_TaskData<VNCAMERA_STATE>(camera);
  // The camera is freed only if its state still shows it bound.
  if (state && !(state->dwFlags & VNCAMERA_FREE)) SGE_Send(camera, SGM_CAMERA_FREE, 1, 0);
  // The messages take pointers, so the deltas are copied into locals first.
  int32_t dx = m->nDX, dy = m->nDY;
  switch (g_state.nCameraMode) {
    case VNAIEDIT_CAMERA_TURN: SGE_Send(camera, SGM_CAMERA_ROTATE, SGE_PtrParam(&dx), SGE_PtrParam(&dy)); break;
    case VNAIEDIT_CAMERA_MOVE: SGE_Send(camera, SGM_CAMERA_SCROLL, SGE_PtrParam(&dx), SGE_PtrParam(&dy)); break;
    // Raising uses only the vertical motion.
    case VNAIEDIT_CAMERA_RAISE: SGE_Send(camera, SGM_CAMERA_ZOOM_DELTA, SGE_PtrParam(&dy), 0); break;
    default: break;
  }
}

void OnMouse(KOINPUT_DEVICE* m) {
  VNAIEDIT_STATE& s = g_state;
  const SPW_DISPLAY* display = GameDisplay();
  // Without a display, the pointer is clamped to 640 by 480.
  const int32_t w = display ? static_cast<int32_t>(display->fWidth) : 640;
  const int32_t h = display ? static_cast<int32_t>(display->fHeight) : 480;
  // For example, x=700 on a screen 640 wide becomes 639, and -5 becomes 0.
  s.nX = m->nX < 0 ? 0 : m->nX >= w ? w - 1 : m->nX;
  s.nY = m->nY < 0 ? 0 : m->nY >= h ? h - 1 : m->nY;
  // A right-button release always returns to edit mode, even in the middle of a camera move.
  if (m->dwReleased & KOINPUT_MOUSE_RIGHT) s.nCameraMode = VNAIEDIT_CAMERA_EDIT;
  // In a camera mode, none of the gesture handling below runs.
  if (s.nCameraMode != VNAIEDIT_CAMERA_EDIT) return MoveCamera(m);
  // A press's gesture starts where the pointer stands; a release ends it where it stands now.
  if (m->dwPressed & KOINPUT_MOUSE_LEFT) {
    Pick(s.nX, s.nY);
    Press(KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD));
  }
  // Picking again on every event keeps the highlight and gate following the pointer and sets the
  // point that Release acts on.
  Pick(s.nX, s.nY);
  // A radius drag tracks the flat distance from the region's centre to the pointer.
  if (s.op == VNAIEDIT_Op::Radius && s.pDragged && s.bHasPoint) {
    const float dx = s.vPoint.x - s.pDragged->vCentre.x, dy = s.vPoint.y - s.pDragged->vCentre.y;
    s.fDragRadius = std::sqrt(dx * dx + dy * dy);
  }
  if (m->dwReleased & KOINPUT_MOUSE_LEFT) Release();
  PushDrawSettings();
}

void ApplySwitch(EDITOR* e) {
  // The flag is marked first, so this runs once even when there are no switches or the switch is
  // off.
  e->bSwitchApplied = 1;
  const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches();
  if (!sw || !sw->bAIEdit) return;
  vnAIEDIT_SetDisplay(1);
  vnAIEDIT_SubscribeInput();
}

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* e = SGE_TaskData<EDITOR>(task);
  if (!e) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      // One repeating timer for each editor task.
      e->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
      ResetState();
      ClearPointer();
      PushDrawSettings();
      break;
    case SGM_TASK_DESTROY:
      if (e->pTimer) SGE_KillTimer(e->pTimer);
      e->pTimer = nullptr;
      // Only this task's own subscription is cancelled; see pInput.
      if (e->pInput) KOINPUT_Unsubscribe(e->pInput);
      e->pInput = nullptr;
      ClearPointer();
      PushDrawSettings();
      // Called last, after the timer, the input and the pointer are cleaned up.
      vnAIEDIT_TaskEnded(task);
      break;
    case SGM_TASK_INPUT: {
      auto* dev = SGE_ParamPtr<KOINPUT_DEVICE>(p2);
      if (dev && dev->nType == KOINPUT_TYPE_KEYBOARD) OnKeyboard(dev);
      if (dev && dev->nType == KOINPUT_TYPE_MOUSE) OnMouse(dev);
      // Input is reported handled whether or not the device is a keyboard or a mouse.
      return 1;
    }
    case SGM_TASK_FRAME:
      // The mission's view stands by its first frame: the switch shows the editor then.
      if (!e->bSwitchApplied) ApplySwitch(e);
      // Status lines are printed only while the display is on. Input above is handled either way.
      if (vnAIEDIT_IsDisplayOn()) PrintStatus();
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

const VNAIEDIT_STATE& vnAIEDIT_GetState() { return g_state; }

namespace {

bool Editable(const BSTAR_Node* node, const char* edit) {
  // Run-time nodes are refused, with a trace line such as "node 7 is a run-time node (...); it is
  // not deleted".
  if (!BSTAR_IsRunTimeNode(node)) return true;
  PLAT_Trace("AIEDIT: node %u is a run-time node (%s); it is not %s\n", node->dwId, node->szName,
             edit);
  return false;
}

}  // namespace

int32_t vnAIEDIT_DeleteRegion(BSTAR_Network* network, BSTAR_Node* node) {
  // Returns 0 for a null network, a null node or a run-time node. Otherwise it returns
  // BSTAR_RemoveNode's result.
  if (!network || !node || !Editable(node, "deleted")) return 0;
  return BSTAR_RemoveNode(network, node);
}

int32_t vnAIEDIT_MergeRegion(BSTAR_Network* network, BSTAR_Node* from, BSTAR_Node* into) {
  if (!network || !from || !into || from == into) return 0;
  // Gates merged into a run-time node would go with it.
  if (!Editable(from, "merged") || !Editable(into, "merged into")) return 0;
  // The links are copied before the removal; the other order would lose them along with from.
  BSTAR_CopyNodeLinks(network, into, from);
  return BSTAR_RemoveNode(network, from);
}

int32_t vnAIEDIT_SubscribeInput() {
  SGE_TASK* task = vnAIEDIT_GetTask();
  if (!task) return 0;
  auto* e = SGE_TaskData<EDITOR>(task);
  if (!e) return 0;
  // A second call keeps the existing subscription. The result is 1 only while a subscription is
  // held, and 0 when there is no editor task or no data.
  if (!e->pInput) e->pInput = KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD | KOINPUT_TYPE_MOUSE, 0, task);
  return e->pInput ? 1 : 0;
}

int32_t vnAIEDIT_Register() {
  // Each task's data block is sized to hold one EDITOR.
  return SGE_RegisterTaskType(VNTT_AIEDIT, Handler, SGE_TTF_ZERO_DATA, static_cast<int32_t>(sizeof(EDITOR)),
                              "AIEDIT");
}

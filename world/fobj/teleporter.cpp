// The teleporter's controller: the pad and its switches from the path network, the charge, the
// jump of the units on the pad and their release at the destination.
#include "world/fobj/teleporter.h"

#include <algorithm>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/common_scenery.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The teleporter's tuning: a phase's length, the charge, the pad's light and the sounds.
constexpr struct TUNING {
  // The charging phase and the arriving phase each last this long before Update moves the
  // teleporter on.
  float phaseSeconds = 0.9f;
  // At 30 frames a second, each message adds 0.6 / 30 = 0.02.
  float chargeRate = 0.6f;  // per second of SGM_TELEPORTER_CHARGE
  // The light's radius is the charge times this: a charge of 0.5 gives a radius of 5.
  float lightScale = 10.0f;
  float lightLift = 2.0f;
  uint32_t lightColour = 0xFFFFFFFFu;
  int32_t chargeSound = 326;
  int32_t sendSound = 327;
  // The one animation that MakeEffect primes and PlayEffect replays.
  int32_t effectAnimation = 0;
} kTuning{};
// The pointer's pick kind of a unit that takes 557 and 558 with the item under the pointer: the
// player works a switch by pointing at it (it charges) and clicking it (it starts).
constexpr int32_t kPickObjectClick = 5;
// The strike team in play: selectable, neither out of play nor never sighted.
constexpr uint32_t kTeamExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// Used together with kTeamExclude when listing the live platoon units.
constexpr uint32_t kTeamInclude = VNUNIT_F_SELECTABLE;

// The effect hides itself again once it has played.
void EffectEnded(void* user, uint32_t*) {
  static_cast<SPW_DOBJECT*>(user)->fFlags |= SPW_DOBJ_HIDDEN;
}

// Creates the effect at the pad, hidden, and primes its animation at time 0; a false return makes
// Create remove the teleporter.
bool MakeEffect(VNTELEPORTER* self) {
  const SPW_TRANSFORM t = vnFOBJ_At(self->vPos, 0.0f);
  SPW_DOBJECT* o = vnUNIT_CreateObject(self->pUnit, VNTELEPORTER_EFFECT, 1.0f, &t);
  if (!o) return false;
  o->fFlags |= SPW_DOBJ_HIDDEN | VNUNIT_WORLD_OBJECT;
  SPW_PlayAnimation(o, kTuning.effectAnimation, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 0.0f);
  SPW_SetAnimationTime(o, kTuning.effectAnimation, 0.0f);
  SPW_AddAnimEndBreakpoint(o, 0, kTuning.effectAnimation, EffectEnded, nullptr);
  self->pEffect = o;
  return true;
}

// Moves the effect, shows it, rewinds it and plays it again; it does nothing when there is no
// effect.
void PlayEffect(VNTELEPORTER* self, const SPW_VECTOR& at) {
  SPW_DOBJECT* o = self->pEffect;
  if (!o) return;
  o->t.vPos = at;
  o->fFlags &= ~(SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED);
  SPW_SetAnimationTime(o, kTuning.effectAnimation, 0.0f);
  SPW_PlayAnimation(o, kTuning.effectAnimation, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
}

// True when any of the node's feature bindings resolves to the feature; a node with no list never
// binds.
bool Binds(const BSTAR_Node* node, const SPW_FEATUREINST* feature) {
  const BSTAR_FEATURELIST* list = node->pFeatures;
  for (int32_t i = 0; list && i < list->nCount; ++i)
    if (vnFOBJ_BoundFeature(&list->aBinding[i]) == feature) return true;
  return false;
}

// Search state passed through BSTAR_ForEachNode's user pointer.
struct NODESEARCH {
  const SPW_FEATUREINST* pFeature;
  const BSTAR_Node* pSkip;
  bool bPad;  // only pad nodes
  BSTAR_Node* pFound;
};

// Returns 0 once a node matches and 1 to go on, so pFound is the first match in network order.
int32_t FindBinder(BSTAR_Network*, BSTAR_Node* node, void* user) {
  auto* s = static_cast<NODESEARCH*>(user);
  if (node == s->pSkip || !Binds(node, s->pFeature)) return 1;
  // A pad search accepts only a region node that carries the pad flag.
  if (s->bPad && (BSTAR_NodeKind(node) != BSTAR_KIND_REGION ||
                  !(node->dwFlags & VNTELEPORTER_PAD_NODE)))
    return 1;
  s->pFound = node;
  return 0;
}

// Null when there is no current network or no feature.
BSTAR_Node* NodeBinding(const SPW_FEATUREINST* feature, const BSTAR_Node* skip, bool pad) {
  if (!BSTAR_CurrentNetwork || !feature) return nullptr;
  NODESEARCH s{feature, skip, pad, nullptr};
  BSTAR_ForEachNode(BSTAR_CurrentNetwork, FindBinder, &s);
  return s.pFound;
}

// The first link of the teleporter type decides the result: if its other end is missing or has no
// "teleport destination" number, the result is -1 and no further links are tried.
int32_t DestinationId(const BSTAR_Node* source) {
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&source->lLinks)) {
    const BSTAR_Link* link = cell->pLink;
    if (link->dwType != VNTELEPORTER_LINK_TYPE) continue;
    const BSTAR_Node* dest = BSTAR_LinkOther(link, source);
    int32_t id = -1;
    if (!dest || !BSTAR_NodeNameNumber(dest, "teleport destination", &id)) id = -1;
    return id;
  }
  PLAT_Trace("[TELEPORTER] Error: Switch object source node has no associated destination node\n");
  return -1;
}

// A switch bound to the pad's node: the node that binds it elsewhere leads to the destination.
void AddSwitch(VNTELEPORTER* self, const BSTAR_Node* padNode, const BSTAR_FEATUREBINDING* b) {
  // The slot is claimed only once the feature is found; a switch with no source keeps destination
  // -1, and Start refuses it.
  SPW_FEATUREINST* f = vnFOBJ_BoundFeature(b);
  if (!f) {
    PLAT_Trace("[TELEPORTER] Error: Switch objects Not Found\n");
    return;
  }
  // FindSwitches stops at VNTELEPORTER_MAX_SWITCHES, which keeps this index in range.
  VNTELEPORTER_SWITCH& s = self->aSwitches[self->nSwitches++];
  // The switch's source is the other node that binds the same feature; the pad node is skipped.
  s = {f, NodeBinding(f, padNode, false), -1, 0.0f, nullptr};
  // The pointer meets the switch, not the teleporter: the switch names it.
  f->dwUnitId = self->pUnit->dwId;
  if (!s.pSource) {
    PLAT_Trace("[TELEPORTER] Error: Switch object has no associated source node\n");
    return;
  }
  s.nDestination = DestinationId(s.pSource);
}

// Every switch is a pad, enabled until the mission says otherwise.
void MakePadTable(VNTELEPORTER* self) {
  // Pad entries share their index with the switches, which Start relies on when it checks the pad
  // of switch s - aSwitches.
  self->pads.dwCount = static_cast<uint32_t>(self->nSwitches);
  for (int32_t i = 0; i < self->nSwitches; ++i) {
    const VNTELEPORTER_SWITCH& s = self->aSwitches[i];
    VNTELEPORTER_PADENTRY& pad = self->pads.aPads[i];
    pad = {};
    // A switch with no source gets pad id 0, which Pad never matches.
    pad.dwPad = s.pSource ? s.pSource->dwId : 0;
    pad.dwFlags = VNTELEPORTER_PAD_ENABLED;
    pad.nIndex = s.nDestination;
  }
}

// A zero pad parameter always returns null.
VNTELEPORTER_PADENTRY* Pad(VNTELEPORTER* self, SGE_PARAM pad) {
  for (uint32_t i = 0; pad && i < self->pads.dwCount; ++i)
    if (static_cast<SGE_PARAM>(self->pads.aPads[i].dwPad) == pad) return &self->pads.aPads[i];
  return nullptr;
}

// Returns 1 when the pad is known, whether or not its flag changed.
int32_t Enable(VNTELEPORTER* self, SGE_PARAM on, SGE_PARAM pad) {
  VNTELEPORTER_PADENTRY* entry = Pad(self, pad);
  if (!entry) return 0;
  if (on) entry->dwFlags |= VNTELEPORTER_PAD_ENABLED;
  else entry->dwFlags &= ~VNTELEPORTER_PAD_ENABLED;
  return 1;
}

// The pad node is the flagged region node that binds the pad feature; each of its other bindings
// counts as a switch, and the unit takes the node's name as its label.
void FindSwitches(VNTELEPORTER* self) {
  const BSTAR_Node* padNode = NodeBinding(self->pPad, nullptr, true);
  const BSTAR_FEATURELIST* list = padNode ? padNode->pFeatures : nullptr;
  if (padNode) vnUNIT_SetLabel(self->pUnit, padNode->szName);
  int32_t bound = 0;
  for (int32_t i = 0; list && i < list->nCount && bound < VNTELEPORTER_MAX_SWITCHES; ++i) {
    if (vnFOBJ_BoundFeature(&list->aBinding[i]) == self->pPad) continue;
    // Counts bindings tried, including ones AddSwitch drops, so nSwitches never exceeds bound.
    ++bound;
    AddSwitch(self, padNode, &list->aBinding[i]);
  }
  if (!bound)
    PLAT_Trace("[TELEPORTER] Error: No switch objects found, this teleporter won't do much!\n");
}

// bRemoved is set before removal, so IsDead reports it and Start and Update stop.
void SelfDestruct(VNTELEPORTER* self) {
  self->bRemoved = 1;
  vnFOBJ_RemoveUnit(self->pUnit);
}

void Create(VNTELEPORTER* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->fScale = 1.0f;
  // -1 means that no switch is active.
  self->nActive = -1;
  // Faces -y when there is no create request.
  self->vDir = create ? create->vDir : SPW_VECTOR{0.0f, -1.0f, 0.0f};
  if (!unit) return;
  self->vPos = create ? create->vPos : unit->vPos;
  self->pPad = vnFOBJ_NearestFeature(VNTELEPORTER_PAD, self->vPos);
  if (!self->pPad) {
    PLAT_Trace(
        "[TELEPORTER] Error: Teleport Pad feature object not found, unit self-destructing.\n");
    SelfDestruct(self);
    return;
  }
  // Snaps the teleporter onto the pad feature.
  self->vPos = vnFOBJ_FeaturePosition(self->pPad);
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &self->vPos);
  if (!MakeEffect(self)) {
    PLAT_Trace("[FEATURE_UNIT] Failed to create teleporter dynamic object: \n");
    SelfDestruct(self);
    return;
  }
  FindSwitches(self);
  MakePadTable(self);
}

// The switch is matched by its feature pointer, which is passed as the parameter.
VNTELEPORTER_SWITCH* Switch(VNTELEPORTER* self, SGE_PARAM feature) {
  for (int32_t i = 0; i < self->nSwitches; ++i)
    if (SGE_PtrParam(self->aSwitches[i].pFeature) == feature)
      return &self->aSwitches[i];
  return nullptr;
}

// Only soldiers take a hold; any other unit on the pad is just stopped.
void Hold(VNUNIT* unit, int32_t how) {
  if (unit->pController && (unit->dwFlags & VNUNIT_F_SOLDIER))
    SGE_Send(unit->pController, SGM_TELEPORTER_HOLD, how, 0);
}

// Calls fn for each unit held for the jump that still exists.
template <typename Fn>
void ForEachHeld(VNTELEPORTER* self, Fn fn) {
  for (int32_t i = 0; i < self->nHeld; ++i)
    if (VNUNIT* unit = vnUNITMAN_GetUnit(self->adwHeld[i])) fn(unit);
}

// Refused for an unknown switch, a switch with no destination, a busy or removed teleporter, or a
// disabled pad; returns 1 when charging begins.
int32_t Start(VNTELEPORTER* self, SGE_PARAM feature) {
  VNTELEPORTER_SWITCH* s = Switch(self, feature);
  if (!s || s->nDestination < 0 || self->nState != VNTELEPORTER_IDLE || self->bRemoved) return 0;
  if (!(self->pads.aPads[s - self->aSwitches].dwFlags & VNTELEPORTER_PAD_ENABLED)) return 0;
  self->nState = VNTELEPORTER_CHARGING;
  self->nActive = static_cast<int32_t>(s - self->aSwitches);
  self->fTimer = 0.0f;
  vnSOUND_PlayEffect(kTuning.chargeSound, &self->vPos.x);
  PlayEffect(self, self->vPos);
  // The units on the pad now are the ones sent; units that enter later are not held.
  self->nHeld = self->nUnits;
  std::memcpy(self->adwHeld, self->adwUnits, sizeof self->adwHeld);
  ForEachHeld(self, [](VNUNIT* unit) {
    // Movers are stopped before the hold, so the units do not walk off the pad during the charge.
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_STOP, 0, 0);
    Hold(unit, VNTELEPORTER_HOLD);
  });
  return 1;
}

// The charge only grows, by the rate times the frame time for each message.
void Charge(VNTELEPORTER* self, SGE_PARAM feature) {
  if (VNTELEPORTER_SWITCH* s = Switch(self, feature))
    s->fCharge += kTuning.chargeRate * SGE_GetFrameTime();
}

// A switch's light is made on its first positive charge, 2 above the switch; after that only its
// radius changes.
void ShowCharges(VNTELEPORTER* self) {
  for (int32_t i = 0; i < self->nSwitches; ++i) {
    VNTELEPORTER_SWITCH& s = self->aSwitches[i];
    if (!(s.fCharge > 0.0f)) continue;
    const float radius = s.fCharge * kTuning.lightScale;
    if (s.pLight) {
      SPW_SetLightRadius(s.pLight, radius);
      continue;
    }
    SPW_VECTOR at = vnFOBJ_FeaturePosition(s.pFeature);
    at.z += kTuning.lightLift;
    s.pLight = SPW_CreateLight(vnMISSCONT_GetScene(), &at, radius, kTuning.lightColour, 0, 0);
  }
}

// Emptying the held list makes a second call, such as End after Arrive, send nothing.
void ReleaseUnits(VNTELEPORTER* self) {
  ForEachHeld(self, [](VNUNIT* unit) { Hold(unit, VNTELEPORTER_RELEASE); });
  self->nHeld = 0;
}

// A unit with a mover is moved through it; any other unit is moved through the unit manager.
void MoveUnit(VNUNIT* unit, const SPW_VECTOR& to) {
  if (unit->pMover)
    SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&to), 0);
  else
    vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &to);
}

bool Held(const VNTELEPORTER* self, uint32_t id) {
  for (int32_t i = 0; i < self->nHeld; ++i)
    if (self->adwHeld[i] == id) return true;
  return false;
}

// The strike team's soldiers by the pad that are not among those it sends: traced one by one,
// and told to the mission.
void TellLeftBehind(const VNTELEPORTER* self, int32_t sent) {
  // n is clamped so the list fits the array.
  uint32_t team[VNPLATOON_FIELDED];
  const int32_t n = std::min(vnUNITMAN_ListLivePlatoonUnits(kTeamExclude, kTeamInclude, team),
                             VNPLATOON_FIELDED);
  VNTELEPORTER_LEFT left{self->pUnit->szLabel, sent, 0, {}};
  // At most VNTELEPORTER_MAX_UNITS soldiers are listed.
  for (int32_t i = 0; i < n && left.nCount < VNTELEPORTER_MAX_UNITS; ++i) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(team[i]);
    // Distances are compared squared to the pad, with no square root.
    if (!unit || Held(self, unit->dwId) ||
        SPW_VecDistSq(&unit->vPos, &self->vPos) > VNTELEPORTER_LEFT_REACH * VNTELEPORTER_LEFT_REACH)
      continue;
    PLAT_Trace("[TELEPORTER] %s leaves unit %u behind at (%.1f, %.1f, %.1f)\n", left.pszPad, unit->dwId,
               static_cast<double>(unit->vPos.x), static_cast<double>(unit->vPos.y),
               static_cast<double>(unit->vPos.z));
    left.adwUnits[left.nCount++] = unit->dwId;
  }
  // Raised only when someone is left behind, with the teleporter's id as the second parameter;
  // left lives on the stack, so it is valid only during the call.
  if (left.nCount)
    vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_LEFT_BEHIND, SGE_PtrParam(&left),
                          static_cast<SGE_PARAM>(self->pUnit->dwId));
}

// A missing destination releases the held units, returns to idle and removes the teleporter.
void Send(VNTELEPORTER* self) {
  const VNTELEPORTER_SWITCH& s = self->aSwitches[self->nActive];
  const BSTAR_Node* dest =
      BSTAR_CurrentNetwork ? BSTAR_FindNodeById(BSTAR_CurrentNetwork, s.nDestination) : nullptr;
  if (!dest) {
    PLAT_Trace("[TELEPORTER] Error: Teleport Destination Node not found, unit self-destructing.\n");
    ReleaseUnits(self);
    self->nState = VNTELEPORTER_IDLE;
    SelfDestruct(self);
    return;
  }
  // Lands on the pad feature nearest the destination node, or on the node's centre when there is
  // none.
  const SPW_FEATUREINST* pad = vnFOBJ_NearestFeature(VNTELEPORTER_PAD, dest->vCentre);
  self->vDestination = pad ? vnFOBJ_FeaturePosition(pad) : dest->vCentre;
  const SPW_VECTOR from = self->vPos, to = self->vDestination;
  uint32_t moved = 0;
  int32_t sent = 0;
  ForEachHeld(self, [&](VNUNIT* unit) {
    // Each unit keeps its offset from the pad: from (10,0,0) a unit at (11,2,0) sent to (50,50,5)
    // arrives at (51,52,5).
    MoveUnit(unit, {to.x + unit->vPos.x - from.x, to.y + unit->vPos.y - from.y,
                    to.z + unit->vPos.z - from.z});
    // The first unit moved is the one the camera follows.
    if (!moved) moved = unit->dwId;
    ++sent;
  });
  PLAT_Trace("[TELEPORTER] %s sends %d units to node %d\n", self->pUnit->szLabel, sent,
             s.nDestination);
  // Called before release, so the held list still excludes the units that were sent.
  TellLeftBehind(self, sent);
  vnSOUND_PlayEffect(kTuning.sendSound, &to.x);
  // The camera regroups the units where they now stand and follows the group of one of them.
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) {
    SGE_Send(camera, SGM_CAMERA_NEXT_GROUP, 0, 0);
    if (moved) SGE_Send(camera, SGM_CAMERA_FOCUS_UNIT, static_cast<SGE_PARAM>(moved), 0);
  }
  // The timer restarts for the arrival phase.
  self->nState = VNTELEPORTER_ARRIVING;
  self->fTimer = 0.0f;
}

// Plays the effect at the destination, lets the units go and clears the active switch.
void Arrive(VNTELEPORTER* self) {
  PlayEffect(self, self->vDestination);
  ReleaseUnits(self);
  self->nState = VNTELEPORTER_IDLE;
  self->nActive = -1;
}

// Charge lights update even while idle. Start begins charging; 0.9 s later Send moves to arriving;
// 0.9 s after that Arrive returns to idle.
int32_t Update(VNTELEPORTER* self) {
  ShowCharges(self);
  if (self->nState == VNTELEPORTER_IDLE || self->bRemoved) return 0;
  self->fTimer += SGE_GetFrameTime();
  if (self->fTimer < kTuning.phaseSeconds) return 0;
  if (self->nState == VNTELEPORTER_CHARGING)
    Send(self);
  else
    Arrive(self);
  return 0;
}

// Duplicates are ignored, and a unit arriving at a full list is not recorded.
void Entered(VNTELEPORTER* self, const VNUNIT* unit) {
  if (!unit || self->nUnits >= VNTELEPORTER_MAX_UNITS) return;
  for (int32_t i = 0; i < self->nUnits; ++i)
    if (self->adwUnits[i] == unit->dwId) return;
  self->adwUnits[self->nUnits++] = unit->dwId;
}

// The last entry fills the freed slot, so the order is not kept.
void Left(VNTELEPORTER* self, const VNUNIT* unit) {
  for (int32_t i = 0; unit && i < self->nUnits; ++i) {
    if (self->adwUnits[i] != unit->dwId) continue;
    self->adwUnits[i] = self->adwUnits[--self->nUnits];
    return;
  }
}

void End(VNTELEPORTER* self) {
  // A teleporter that goes mid-jump leaves no soldier held.
  ReleaseUnits(self);
  for (int32_t i = 0; i < self->nSwitches; ++i) {
    VNTELEPORTER_SWITCH& s = self->aSwitches[i];
    SPW_FreeLight(s.pLight);
    s.pLight = nullptr;
    // A switch's unit id is cleared only if it still names this teleporter.
    if (s.pFeature && self->pUnit && s.pFeature->dwUnitId == self->pUnit->dwId)
      s.pFeature->dwUnitId = 0;
  }
  vnUNIT_DestroyObjects(self->pUnit);
  self->pEffect = nullptr;
}

SGE_RESULT Answer(VNTELEPORTER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_UNIT_UPDATE: return Update(self);
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(&self->vPos);
    case SGM_UNIT_GET_FACING:
      return vnFOBJ_WriteVector(SGE_ParamPtr<SPW_VECTOR>(p1), self->vDir);
    case SGM_UNIT_IS_DEAD: return self->bRemoved;
    // Makes the pointer treat the teleporter as a point-and-click object.
    case SGM_UNIT_GET_CLASS: return kPickObjectClick;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->fScale);
    case SGM_TELEPORTER_START: return Start(self, p1);
    case SGM_TELEPORTER_CHARGE: Charge(self, p1); return 0;
    case SGM_TELEPORTER_ENABLE: return Enable(self, p1, p2);
    case SGM_TELEPORTER_PAD: {
      const VNTELEPORTER_PADENTRY* entry = Pad(self, p1);
      return entry && (entry->dwFlags & VNTELEPORTER_PAD_ENABLED) ? 1 : 0;
    }
    // Hands out a pointer to the live pad table.
    case SGM_TELEPORTER_STATE: return SGE_PtrResult(&self->pads);
    // Area events carry the unit in p2.
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED: Entered(self, SGE_ParamPtr<VNUNIT>(p2)); return 0;
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: Left(self, SGE_ParamPtr<VNUNIT>(p2)); return 0;
    default: return 0;
  }
}

}  // namespace

// The unit class template runs Create, End and Answer with the teleporter's instance.
SGE_RESULT vnTELEPORTER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNTELEPORTER, Create, End, Answer>(task, data, msg, p1, p2);
}

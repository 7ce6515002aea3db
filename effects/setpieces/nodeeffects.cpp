// The effect nodes of the path network become scenery emitters at mission start.
#include "effects/setpieces/nodeeffects.h"


#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/missiontasks.h"

namespace {

// One row per effect number; the fields not named are 0.
struct NODEEFFECT {
  int32_t nClass;
  float fSpread;
  float fSpeed, fSpeedVar;
  float fSize, fSizeVar, fHeightVar;
  int32_t nFrames;
  float fRate;
  float fLife;
  float fForceZ, fForceDrag;
  float fSpin;  // spins between -spin and spin
  float fWindDrag;
  float fGrowth;
  uint32_t dwFlags;
};

// kChimney and kSmoke differ only in rate (20 against 25 a second); kJet and kWideJet differ only
// in spread (0.1 against 0.4).
constexpr NODEEFFECT kChimney{9, 0.1f, 10.0f, 0.4f, 0.7f, 0.3f, 0.0f, 14, 20.0f, 2.5f,
                              0.0f, 0.0f, 4.0f, 1.0f, 0.8f, 242};
constexpr NODEEFFECT kSteam{15, 0.4f, 2.0f, 0.4f, 0.7f, 0.1f, 0.1f, 16, 20.0f, 2.5f,
                            2.0f, 0.7f, 3.0f, 0.1f, 0.8f, 8418};
constexpr NODEEFFECT kFire{6, 0.1f, 9.0f, 0.4f, 1.5f, 0.3f, 0.0f, 16, 25.0f, 1.5f,
                           0.0f, 0.0f, 4.0f, 1.0f, 0.8f, 754};
constexpr NODEEFFECT kJet{9, 0.1f, 15.0f, 5.0f, 0.9f, 0.5f, 0.0f, 14, 25.0f, 2.5f,
                          0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 150};
constexpr NODEEFFECT kWideJet{9, 0.4f, 12.0f, 5.0f, 0.9f, 0.5f, 0.0f, 14, 25.0f, 2.5f,
                              0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 150};
constexpr NODEEFFECT kSmoke{9, 0.1f, 10.0f, 0.4f, 0.7f, 0.3f, 0.0f, 14, 25.0f, 2.5f,
                            0.0f, 0.0f, 4.0f, 1.0f, 0.8f, 242};

// Rows cover effect numbers 0 to 9. Any other number has no row, and its node makes no emitter.
const NODEEFFECT* Row(int32_t number) {
  switch (number) {
    case 0: return &kChimney;
    case 1: case 2: case 3: return &kSteam;
    case 4: case 5: return &kFire;
    case 6: return &kJet;
    case 7: return &kWideJet;
    case 8: case 9: return &kSmoke;
    default: return nullptr;
  }
}

bool IsEffectNode(const BSTAR_Node* node) { return BSTAR_NodeKind(node) == VNEFFECT_NODE_TAG; }
bool Marked(const BSTAR_Node* node) { return (node->dwFlags & BSTAR_NODE_USERMARK) != 0; }

// The request of a node's name; false when the name is no effect number that makes one.
bool NodeRequest(const BSTAR_Node* node, VNJET_REQUEST* out) {
  int32_t number = 0;
  // This is also false when the name gives no number, so such a node is still marked and followed
  // but emits nothing.
  return BSTAR_NodeNameNumber(node, "effect number", &number) &&
         vnEFFECT_NodeEffectRequest(number, out);
}

int32_t Send(SGE_TASK* jets, const VNJET_REQUEST& r) {
  // Returns 1 when the jet task returns an emitter for the request, else 0.
  return SGE_Ask<VNJET>(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0) ? 1 : 0;
}

// Every unmarked effect node linked to this one emits along its link, then its own links are
// followed the same way.
int32_t FollowLinks(SGE_TASK* jets, BSTAR_Node* node) {
  int32_t made = 0;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
    // Non-effect neighbours are neither emitted nor followed. Marked ones are skipped, which ends
    // the recursion on cycles, since marks are set only on effect nodes.
    if (!other || !IsEffectNode(other) || Marked(other)) continue;
    VNJET_REQUEST r{};
    if (NodeRequest(other, &r)) {
      r.dwFlags |= VNJET_F_BOX | VNJET_F_SCENERY;
      r.vPos = other->vCentre;
      // The emitter spans from the reached node's centre to the centre of the node it was reached
      // from. With S linked to A, FollowLinks(S) gives A an emitter towards S; then, through A's
      // link back, S gets one towards A if its name gives an effect number.
      r.vCorner = node->vCentre;
      made += Send(jets, r);
    }
    // The node is marked whether or not it emitted, so a node with a bad name is visited only
    // once.
    BSTAR_SetNodeMark(other, 1);
    made += FollowLinks(jets, other);
  }
  return made;
}

int32_t PlaceLone(SGE_TASK* jets, BSTAR_Node* node) {
  // A lone node emits at a point, without the box flag.
  BSTAR_SetNodeMark(node, 1);
  VNJET_REQUEST r{};
  if (!NodeRequest(node, &r)) return 0;
  r.dwFlags |= VNJET_F_SCENERY;
  r.vPos = node->vCentre;
  return Send(jets, r);
}

}  // namespace

bool vnEFFECT_NodeEffectRequest(int32_t number, VNJET_REQUEST* out) {
  // Every emitter points straight up, with its force only along z and its spin between the row's
  // negative and positive values. For example, number 2 gives steam of class 15 at 20 a second,
  // living 2.5 s, with force 2.0 upward and spin ±3.
  const NODEEFFECT* e = Row(number);
  if (!e || !out) return false;
  *out = {.dwFlags = e->dwFlags,
          .vDir = {0.0f, 0.0f, 1.0f},
          .fSpread = e->fSpread,
          .fSpeed = e->fSpeed,
          .fSpeedVar = e->fSpeedVar,
          .fSize = e->fSize,
          .fSizeVar = e->fSizeVar,
          .fHeightVar = e->fHeightVar,
          .pSet = vnEFFECT_GetClass(e->nClass),
          .nFrames = e->nFrames,
          .fRate = e->fRate,
          .fLife = e->fLife,
          .vForce = {0.0f, 0.0f, e->fForceZ},
          .fWindDrag = e->fWindDrag,
          .fForceDrag = e->fForceDrag,
          .fSpinMin = -e->fSpin,
          .fSpinMax = e->fSpin,
          .fGrowth = e->fGrowth};
  return true;
}

int32_t vnEFFECT_PlaceNodeEffects(BSTAR_Network* network) {
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (!network || !jets) return 0;
  int32_t made = 0;
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(network, VNEFFECT_NODE_TAG); node;
       node = BSTAR_NextNodeByTag(network, node)) {
    // Nodes already reached through an earlier node's links were handled there.
    if (Marked(node)) continue;
    if (SGE_ListIsEmpty(&node->lLinks)) made += PlaceLone(jets, node);
    else made += FollowLinks(jets, node);
  }
  // Marks are cleared on every tagged node, which covers each node that was marked. The network is
  // left with no marks, so a later call sees all nodes again.
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(network, VNEFFECT_NODE_TAG); node;
       node = BSTAR_NextNodeByTag(network, node))
    BSTAR_SetNodeMark(node, 0);
  PLAT_Trace("EFFECT: %d emitters from the network's effect nodes\n", made);
  return made;
}

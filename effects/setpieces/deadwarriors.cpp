// Corpses of warrior bugs at the network's dead-warrior nodes.
#include "effects/setpieces/deadwarriors.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/math/vecmath.h"
#include "engine/object/object.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"

namespace {

// A normal whose z is at or below this, including the zero normal left by a missed trace, gives no
// tilt and the corpse stays upright.
constexpr float kTiltAbove = 0.01f;
constexpr float kProbeLength = 1000.0f;
// A node lies on the ground, often a hair below the terrain's own triangles: its trace starts
// this much higher so that it meets the surface the node stands on.
constexpr float kProbeRaise = 0.5f;
constexpr const char* kDeaths[] = {"death1", "death2", "death3"};
constexpr uint32_t kPoseFlags = 3;
constexpr float kTicksToFrames = 0.00625f;

// The corpse keeps the last pose of a death drawn at random.
void LastPoseOfADeath(SPW_DOBJECT* corpse) {
  int32_t deaths[3];
  for (int32_t i = 0; i < 3; ++i) deaths[i] = SPW_LookupAnimationByName(corpse, kDeaths[i]);
  // One of the three lookups is picked at random before any of them is checked. A model that lacks
  // some deaths therefore fails only on some corpses.
  const int32_t anim = deaths[PLAT_Rand() % 3];
  const SPW_DOBJTYPE* type = SPW_GetObjectType(corpse->nType);
  // On failure the corpse keeps its default pose but is still counted by the caller.
  if (anim < 0 || !type || static_cast<uint32_t>(anim) >= type->dwNumAnims) {
    PLAT_Trace("DEADWARRIORS: the corpse model has no such death\n");
    return;
  }
  // The length in ticks times 0.00625 gives frames, so 1600 ticks become 10 frames. Setting the
  // time to the end and then marking the object not animated holds that last pose.
  const float frames = static_cast<float>(type->pAnims[anim].dwLength) * kTicksToFrames;
  SPW_SetAnimationTimeFrames(corpse, anim, frames);
  SPW_PlayAnimation(corpse, anim, -1, SPW_DefaultNodeProc, 0, kPoseFlags, 0.0f);
  corpse->fFlags |= SPW_DOBJ_NOT_ANIMATED;
}

bool IsDeadWarriorNode(const BSTAR_Node* node) {
  // A node found by tag is only used when its name also matches, compared without regard to case.
  return PLAT_EqualNoCase(node->szName, VNDEADWARRIOR_NODE_NAME);
}

}  // namespace

void vnEFFECT_CorpseTurn(const SPW_VECTOR* normal, float heading, SPW_QUAT* out) {
  SPW_QUAT tilt{0.0f, 0.0f, 0.0f, 1.0f};
  const SPW_VECTOR up{0.0f, 0.0f, 1.0f};
  // The tilt turns up onto the surface normal. It is then combined with a turn of heading about z,
  // built as the quaternion (0, 0, sin(h/2), cos(h/2)).
  if (normal && normal->z > kTiltAbove) SPW_QuatFromVectors(&up, normal, &tilt);
  const SPW_QUAT turn{0.0f, 0.0f, std::sin(0.5f * heading), std::cos(0.5f * heading)};
  SPW_QuatMultiply(&tilt, &turn, out);
}

int32_t vnEFFECT_PlaceDeadWarriors() {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!network || !scene) return 0;
  int32_t type = SPW_NO_OBJECT_TYPE;
  int32_t laid = 0;
  for (BSTAR_Node* node = BSTAR_FindNodeByTag(network, VNDEADWARRIOR_NODE_TAG); node;
       node = BSTAR_NextNodeByTag(network, node)) {
    if (!IsDeadWarriorNode(node)) continue;
    const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
    const SPW_VECTOR from{node->vCentre.x, node->vCentre.y, node->vCentre.z + kProbeRaise};
    SPW_VECTOR hit{}, normal{};
    if (!vnCOMBAT_TraceShot(&from, &down, kProbeLength, &hit, &normal, nullptr, 0, nullptr))
      normal = {};
    // The heading is r·2π − π. For example, r = 0.25 gives −π/2.
    const float r = static_cast<float>(PLAT_Rand()) / 32767.0f;
    // The corpse stands at the node's centre, not at the traced hit point. Only the rotation
    // depends on the trace.
    SPW_TRANSFORM at{node->vCentre, {}, 1.0f};
    vnEFFECT_CorpseTurn(&normal, r * 2.0f * SPW_PI - SPW_PI, &at.qRot);
    // The model is loaded once, on the first matching node. If it fails to load, placement stops
    // and returns the count so far.
    if (type == SPW_NO_OBJECT_TYPE && !SPW_LoadObject(VNDEADWARRIOR_MODEL, nullptr, &type, 1.0f)) {
      PLAT_Trace("DEADWARRIORS: %s not loaded\n", VNDEADWARRIOR_MODEL);
      return laid;
    }
    SPW_DOBJECT* corpse = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
    // A corpse that cannot be created skips its node and is not counted.
    if (!corpse) continue;
    LastPoseOfADeath(corpse);
    ++laid;
  }
  return laid;
}

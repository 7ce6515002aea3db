// What the weapon classes share: their model, muzzle, loading and hanging on the holder.
#include "world/weapon/weapon.h"

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "shell/sound/sound.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Model node whose transform gives the muzzle position and firing axis.
constexpr const char* kMuzzleNode = "g";
// The holder's hand locators: single, then left and right of the double weapon.
constexpr const char* kHandLocators[3] = {"p", "pL", "pR"};

}  // namespace

// The model is placed at the given point with identity rotation and unit scale; a failed load
// passes slot -1 on to vnUNIT_PlaceObject.
SPW_DOBJECT* vnWEAPON_CreateModel(VNUNIT* weapon, int32_t hand, const SPW_VECTOR* at) {
  if (!weapon || !at) return nullptr;
  const int32_t slot = vnWEAPON_LoadModel(weapon, hand, vnWEAPON_ObjectOf(vnWEAPON_GetHolder(weapon)));
  const SPW_TRANSFORM place{*at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  return vnUNIT_PlaceObject(weapon, slot, &place);
}

// Null when there is no unit or it has no controller to ask.
SPW_DOBJECT* vnWEAPON_ObjectOf(const VNUNIT* unit) {
  return unit && unit->pController ? SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0)
                                   : nullptr;
}

// Position is the node matrix's translation row and the axis its first row; 0 when there is no
// model or no such node.
int32_t vnWEAPON_GetMuzzle(SPW_DOBJECT* model, SPW_VECTOR* outPos, SPW_VECTOR* outAxis) {
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!model || !SPW_GetNamedNodeTransform(model, kMuzzleNode, &m, &scale)) return 0;
  if (outPos) *outPos = {m.m[3][0], m.m[3][1], m.m[3][2]};
  if (outAxis) *outAxis = {m.m[0][0], m.m[0][1], m.m[0][2]};
  return 1;
}

// *node caches the muzzle index: a negative or stale index is looked up again by name, and a node
// found on another object is not cached, so that case reads by name on every call.
int32_t vnWEAPON_GetMuzzleKept(SPW_DOBJECT* model, int32_t* node, SPW_VECTOR* outPos, SPW_VECTOR* outAxis) {
  if (!model || !node) return 0;
  if (*node < 0 || !SPW_NamedNodeStillFirst(model, *node)) {
    *node = -1;
    SPW_DOBJECT* owner = nullptr;
    int32_t found = -1;
    if (!SPW_FindNamedNode(model, kMuzzleNode, &owner, &found)) return 0;
    if (owner != model) return vnWEAPON_GetMuzzle(model, outPos, outAxis);
    *node = found;
  }
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!SPW_GetNodeWorldTransform(model, *node, &m, &scale)) return 0;
  if (outPos) *outPos = {m.m[3][0], m.m[3][1], m.m[3][2]};
  if (outAxis) *outAxis = {m.m[0][0], m.m[0][1], m.m[0][2]};
  return 1;
}

// Node 0's world position is preferred; an object without nodes, or whose node 0 has no world
// transform, gives its own stored position.
SPW_VECTOR vnWEAPON_ModelPosition(SPW_DOBJECT* model) {
  SPW_MATRIX m{};
  if (!model) return {};
  if (!model->pNodes || !SPW_GetNodeWorldTransform(model, 0, &m, nullptr)) return model->t.vPos;
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The sound plays at the model only when a round was loaded, a model was given, silent is zero and
// sound is not negative.
VNUNIT* vnWEAPON_LoadRoundWithSound(VNUNIT* weapon, SPW_DOBJECT* model, SGE_PARAM silent,
                                    int32_t sound) {
  VNUNIT* round = vnWEAPON_LoadRound(weapon);
  if (round && model && !silent && sound >= 0) {
    const SPW_VECTOR p = vnWEAPON_ModelPosition(model);
    const float pos[3] = {p.x, p.y, p.z};
    vnSOUND_PlayEffect(sound, pos);
  }
  return round;
}

void vnWEAPON_AttachModel(VNUNIT* weapon, SPW_DOBJECT* model, SGE_PARAM hand, const char* locator,
                          const char* pairLocator) {
  const VNUNIT* holder = vnWEAPON_GetHolder(weapon);
  SPW_DOBJECT* holderObject = vnWEAPON_ObjectOf(holder);
  if (!holder || !holderObject || !model) return;
  const bool paired = hand == VNWEAPON_HAND_LEFT || hand == VNWEAPON_HAND_RIGHT;
  // A single weapon attaches only if the holder type may use it in slot 0; paired guns skip that
  // test.
  if (!paired && !vnWEAPON_UnitCanUse(holder->nType, 0, weapon->nType)) return;
  // Paired guns index the locator table by their hand value and use pairLocator; others use the
  // first locator with locator.
  SPW_AttachObjectName(holderObject, model, 0, 0, kHandLocators[paired ? hand : 0],
                       paired ? pairLocator : locator);
}

int32_t vnWEAPON_InPair(const VNUNIT* weapon) {
  const VNUNIT* parent = weapon ? weapon->pParent : nullptr;
  return parent && parent->nType == VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE ? 1 : 0;
}

// Only a gun inside a double weapon has a side: a right variant in its create data gives right,
// any other gives left.
int32_t vnWEAPON_HandOf(const VNUNIT* weapon, const VNUNIT_CREATE* create) {
  if (!vnWEAPON_InPair(weapon) || !create) return VNWEAPON_HAND_SINGLE;
  return create->nVariant == VNWEAPON_HAND_RIGHT ? VNWEAPON_HAND_RIGHT : VNWEAPON_HAND_LEFT;
}

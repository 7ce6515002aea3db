// Helpers of the scenery classes.
#include "world/fobj/common_scenery.h"

#include <cmath>

#include "engine/collide/collide.h"
#include "engine/feature/feature.h"
#include "engine/math/bits.h"
#include "world/mission/missionevents.h"
#include "world/bstar/bstar.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

SPW_QUAT vnFOBJ_TurnZ(float angle) {
  // A standard quaternion for a turn about z, built from half the angle. TurnZ(π) gives (0, 0, 1,
  // 0), a half turn.
  return {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}

SPW_TRANSFORM vnFOBJ_At(const SPW_VECTOR& pos, float turn) {
  // The transform has scale 1.
  return {pos, vnFOBJ_TurnZ(turn), 1.0f};
}

int32_t vnFOBJ_WriteVector(SPW_VECTOR* out, const SPW_VECTOR& v) {
  // A null destination writes nothing and answers 0.
  if (!out) return 0;
  *out = v;
  return 1;
}

SPW_VECTOR vnFOBJ_Ahead(const SPW_QUAT& rot) {
  // Scenery faces -y. This is the opposite of vnFOBJPLAY_Forward, which uses +y.
  const SPW_VECTOR ahead{0.0f, -1.0f, 0.0f};
  SPW_VECTOR out{};
  SPW_QuatRotateVector(&rot, &ahead, &out);
  return out;
}

// This inverts vnFOBJ_Ahead(vnFOBJ_TurnZ(a)). TurnZ(a) takes -y onto (sin a, -cos a), so atan2(x,
// -y) gives back a. For example, (0, -1) gives 0.
float vnFOBJ_Heading(const SPW_VECTOR& dir) { return std::atan2(dir.x, -dir.y); }

SPW_VECTOR vnFOBJ_FeaturePosition(const SPW_FEATUREINST* f) {
  // The translation is read from the fourth row of the object-to-world matrix.
  return {f->mObjectToWorld.m[3][0], f->mObjectToWorld.m[3][1], f->mObjectToWorld.m[3][2]};
}

void vnFOBJ_ShowFeature(SPW_FEATUREINST* f, bool shown) {
  // A hidden feature is marked SPW_FINST_IGNORED rather than removed, so showing it again only
  // clears the flag. A null feature is ignored.
  if (f) SPW_SetBits(&f->dwFlags, SPW_FINST_IGNORED, !shown);
}

SPW_FEATUREINST* vnFOBJ_NearestFeature(const char* className, const SPW_VECTOR& at) {
  SPW_TREENODE* node = nullptr;
  // Null when the scene has no feature of that class name. The feature is the tree node's item.
  if (!SPW_CollideNearestByName(vnMISSCONT_GetScene(), className, &at, &node) || !node)
    return nullptr;
  return node->pItem;
}

SPW_FEATUREINST* vnFOBJ_BoundFeature(const BSTAR_FEATUREBINDING* binding) {
  if (!binding) return nullptr;
  // A binding that already holds its feature pointer skips the lookup by name.
  if (binding->pFeature) return static_cast<SPW_FEATUREINST*>(binding->pFeature);
  return SPW_CollideFindByName(vnMISSCONT_GetScene(), binding->szName);
}

void vnFOBJ_RemoveUnit(VNUNIT* unit) {
  // The unit is handed to the unit manager to destroy, rather than destroyed here. Nothing is sent
  // without a manager or a unit.
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

void vnFOBJ_ReportKill(const VNUNIT* unit) {
  if (unit)
    vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, static_cast<SGE_PARAM>(unit->dwId),
                          static_cast<SGE_PARAM>(unit->nType));
}

// The burst of a plasma bug or a tanker: explosion model, gib units, gibs model and flash.
#include "creatures/bugburst.h"

#include <cmath>

#include "creatures/bugai.h"
#include "creatures/gibs.h"
#include "creatures/perception.h"
#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/combat/combat.h"
#include "world/fobj/prop.h"
#include "world/mission/misscont.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr const char* kDie = "die";
constexpr const char* kExplode = "explode";

constexpr const char* kGibNode = "g";  // the nodes the gib units leave from
// Each gib unit asks the gibs for this many pieces, of this size and speed.
constexpr struct {
  int32_t count;
  float size, speed;
} kGibRequest{.count = 10, .size = 7.0f, .speed = 20.0f};
// The gib units' launch: the node's x axis turned by up to a quarter turn about x and y, at a
// speed value in this range. Gib units are debris: the values are on the debris scale, as a bug
// hole's rocks, and taken as they stand they would throw the gibs kilometres off.
constexpr struct {
  float maxTurn, minSpeed, speedRange;
} kLaunch{.maxTurn = 0.7853982f, .minSpeed = 4666.6665f, .speedRange = 2333.3333f};

// The flash: animated, coloured, additive and gone at its last frame.
constexpr struct {
  const char* node;
  float size, value;
  uint32_t flags;
} kFlash{.node = "e", .size = 25.0f, .value = 0.4f, .flags = 0x180A88};

float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

struct NodeSearch {
  int32_t wanted;  // 0: count them all
  int32_t seen;
  SPW_DOBJECT* object;
  int32_t index;
};

int32_t VisitGibNode(SPW_DOBJECT* object, int32_t index, void* data) {
  auto* s = static_cast<NodeSearch*>(data);
  if (++s->seen != s->wanted) return 1;
  s->object = object;
  s->index = index;
  return 0;
}

// The k-th "g" node (from 1) and its world matrix; false when there is none.
bool GibNode(SPW_DOBJECT* object, int32_t k, SPW_MATRIX* out) {
  NodeSearch s{k, 0, nullptr, -1};
  SPW_FindNamedNodeEx(object, kGibNode, nullptr, nullptr, VisitGibNode, &s);
  float scale = 1.0f;
  return s.object && SPW_GetNodeWorldTransform(s.object, s.index, out, &scale);
}

SPW_DOBJECT* MakeModel(const char* file, float size, const SPW_TRANSFORM& at) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadShownObject(file, nullptr, vnMAIN_GetDisplay(), &slot, size)) {
    PLAT_Trace("BUG: cannot load the model %s\n", file);
    return nullptr;
  }
  SPW_DOBJECT* object = SPW_CreateDynamicObject(vnMISSCONT_GetScene(), slot, nullptr, 0, &at, 0);
  if (!object) PLAT_Trace("BUG: no scene object for %s\n", file);
  return object;
}

void PlayFrom0(SPW_DOBJECT* object, int32_t anim, bool once) {
  SPW_SetAnimationTime(object, anim, 0.0f);
  SPW_PlayAnimation(object, anim, -1, SPW_DefaultNodeProc, 0,
                    once ? SPW_ANIM_ONCE_FLAGS : SPW_ANIM_LOOP_FLAGS, 1.0f);
}

// The body's objects go; the explosion model takes the unit's list and the bug's scene object.
SPW_DOBJECT* ReplaceBody(VNBUG_AI* ai, VNBUG_BURST* burst, const VNBUG_BURSTDEF* def,
                         const SPW_TRANSFORM& at, float size, VNBUG_BURSTFN dieEnded) {
  VNUNIT* unit = ai->unit;
  vnUNIT_DestroyObjects(unit);
  ai->sceneObject = nullptr;
  SPW_DOBJECT* object = MakeModel(def->explosionModel, size, at);
  if (!object) return nullptr;
  if (!vnUNIT_AddObject(unit, object)) {
    PLAT_Trace("BUG: no list node for the explosion of unit %u\n", unit->dwId);
    SPW_DestroyDynamicObject(object);
    return nullptr;
  }
  ai->sceneObject = object;
  burst->dieAnim = SPW_FindAnimationByName(object, kDie);
  const uint32_t end[2] = {unit->dwId, VNBUG_BURST_DIE_END};
  SPW_AddAnimEndBreakpoint(object, 0, burst->dieAnim, dieEnded, end);
  const uint32_t sound[2] = {unit->dwId, VNBUG_BURST_DIE_SOUND};
  for (int32_t i = 0; i < def->dieFrameCount; ++i)
    SPW_AddAnimBreakpointFrames(object, def->dieFrames[i], 0, burst->dieAnim, dieEnded, sound);
  PlayFrom0(object, burst->dieAnim, true);
  return object;
}

VNUNIT* MakeGibUnit(const VNBUG_AI* ai, const VNBUG_BURSTDEF* def, const SPW_VECTOR& at) {
  VNPLAYER* player = vnBug_Player(ai->unit->dwPlayer);
  if (!player) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = def->gibType;
  create.dwPlayer = player->dwId;
  create.vPos = at;
  create.pTargetList = &player->units;
  create.nBinding = 1;
  create.nVariant = def->gibVariant + (def->gibVariantRange > 0 ? PLAT_Rand() % def->gibVariantRange : 0);
  return vnUNITMAN_CreateUnit(&create, nullptr);
}

// The node's x axis turned by random angles about x and y, at a random launch speed.
SPW_VECTOR LaunchVector(const SPW_MATRIX& m) {
  const float a = (2.0f * Rand01() - 1.0f) * kLaunch.maxTurn;
  const float b = (2.0f * Rand01() - 1.0f) * kLaunch.maxTurn;
  const SPW_QUAT qa{std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f)};
  const SPW_QUAT qb{0.0f, std::sin(b * 0.5f), 0.0f, std::cos(b * 0.5f)};
  SPW_QUAT q;
  SPW_QuatMultiply(&qa, &qb, &q);
  const SPW_VECTOR axis{m.m[0][0], m.m[0][1], m.m[0][2]};
  SPW_VECTOR v;
  SPW_QuatRotateVector(&q, &axis, &v);
  const float speed = (kLaunch.minSpeed + Rand01() * kLaunch.speedRange) * VNCOMBAT_DEBRIS_SPEED_SCALE;
  return {v.x * speed, v.y * speed, v.z * speed};
}

// One gib unit at the k-th "g" node, launched, with its showers of gib pieces; a failure skips
// this gib only.
void SpawnGib(VNBUG_AI* ai, const VNBUG_BURSTDEF* def, SPW_DOBJECT* object, int32_t k) {
  SPW_MATRIX m{};
  if (!GibNode(object, k, &m)) return;
  VNUNIT* gib = MakeGibUnit(ai, def, {m.m[3][0], m.m[3][1], m.m[3][2]});
  if (!gib) return;
  if (gib->pController) {
    VNPROP_LAUNCH launch{};
    launch.vVelocity = LaunchVector(m);
    SGE_Send(gib->pController, SGM_PROP_LAUNCH, SGE_PtrParam(&launch), 0);
  }
  SGE_TASK* gibs = vnUNITMAN_GetBugGibs();
  if (!gibs) return;
  const VNGIB_REQUEST request{ai->unit->vPos, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, ai->unit,
                              kGibRequest.size, kGibRequest.speed, def->requestSpread};
  for (int32_t i = 0; i < kGibRequest.count; ++i)
    SGE_Send(gibs, SGM_GIBS_THROW, SGE_PtrParam(&request), 0);
}

// A model without "g" nodes throws no gib.
void SpawnGibs(VNBUG_AI* ai, const VNBUG_BURSTDEF* def, SPW_DOBJECT* object) {
  const int32_t count = vnBugBurst_CountGibNodes(object);
  if (count <= 0) {
    PLAT_Trace("BUG: the explosion of unit %u has no gib node\n", ai->unit->dwId);
    return;
  }
  for (int32_t i = 0; i < def->gibCount; ++i) SpawnGib(ai, def, object, PLAT_Rand() % count + 1);
}

void StartGibsModel(VNBUG_AI* ai, VNBUG_BURST* burst, const VNBUG_BURSTDEF* def,
                    const SPW_TRANSFORM& at, float size, VNBUG_BURSTFN gibsEnded) {
  SPW_DOBJECT* object = MakeModel(def->gibsModel, size, at);
  if (!object) return;
  burst->gibsObject = object;
  burst->explodeAnim = SPW_FindAnimationByName(object, kExplode);
  const uint32_t user[2] = {ai->unit->dwId, 0};
  SPW_AddAnimEndBreakpoint(object, 0, burst->explodeAnim, gibsEnded, user);
  object->fFlags |= SPW_DOBJ_OWN_COLOUR;
  if (const SPW_SCENE* scene = vnMISSCONT_GetScene()) burst->colours = scene->ambient;
  object->colourA = burst->colours;
  PlayFrom0(object, burst->explodeAnim, false);
}

void Flash(SPW_DOBJECT* object) {
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!SPW_GetNamedNodeTransform(object, kFlash.node, &m, &scale)) return;
  SPW_SPRITEPLACE place{};
  place.x = m.m[3][0];
  place.y = m.m[3][1];
  place.z = m.m[3][2];
  place.fScale = 1.0f;
  const float half = 0.5f * kFlash.size;
  SPW_CreateSprite(vnMISSCONT_GetScene(), vnEFFECT_GetClass(VNEFFECT_CLASS_FLASH), &place, half,
                   half, kFlash.value, nullptr, kFlash.flags);
}

}  // namespace

int32_t vnBugBurst_CountGibNodes(SPW_DOBJECT* object) {
  NodeSearch s{0, 0, nullptr, -1};
  if (object) SPW_FindNamedNodeEx(object, kGibNode, nullptr, nullptr, VisitGibNode, &s);
  return s.seen;
}

int32_t vnBugBurst_Explode(VNBUG_AI* ai, VNBUG_BURST* burst, const VNBUG_BURSTDEF* def,
                           VNBUG_BURSTFN dieEnded, VNBUG_BURSTFN gibsEnded) {
  VNUNIT* unit = ai->unit;
  if (!unit) return 0;
  const SPW_TRANSFORM at = ai->sceneObject ? ai->sceneObject->t
                                           : SPW_TRANSFORM{unit->vPos, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  const float size = vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS) * def->sizeFactor;
  SPW_DOBJECT* object = ReplaceBody(ai, burst, def, at, size, dieEnded);
  unit->dwFlags &= ~(VNUNIT_F_UPDATE | VNUNIT_F_POSITION);
  if (object) SpawnGibs(ai, def, object);
  vnBugBurst_DestroyGibsModel(burst);
  StartGibsModel(ai, burst, def, at, size, gibsEnded);
  if (object) Flash(object);
  return object ? 1 : 0;
}

void vnBugBurst_DestroyGibsModel(VNBUG_BURST* burst) {
  if (burst->gibsObject) SPW_DestroyDynamicObject(burst->gibsObject);
  burst->gibsObject = nullptr;
}

void vnBugBurst_Destroy(VNBUG_AI* ai, VNBUG_BURST* burst) {
  if (ai->shadow) vnShadow_Remove(ai->shadow);
  ai->shadow = nullptr;
  if (ai->unit) vnUNIT_DestroyObjects(ai->unit);
  ai->sceneObject = nullptr;
  vnBugBurst_DestroyGibsModel(burst);
}

void vnBugBurst_SetBoundingRadius(VNBUG_AI* ai, float radius) {
  if (ai->sceneObject) ai->sceneObject->fRadius = radius;
}

SGE_TASK* vnBugBurst_Controller(uint32_t unitId, int32_t taskType) {
  VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  SGE_TASK* task = unit ? unit->pController : nullptr;
  return task && task->nTypeId == taskType ? task : nullptr;
}

void vnBugBurst_FireFromNode(VNBUG_AI* ai, const char* node, int32_t axis, float sign) {
  VNUNIT* weapon = ai->unit ? SGE_ListFirstRecord<VNUNIT>(&ai->unit->aChildren[VNUNIT_CHILD_WEAPONS]) : nullptr;
  SPW_MATRIX m{};
  float scale = 1.0f;
  if (!weapon || !weapon->pController || !ai->sceneObject ||
      !SPW_GetNamedNodeTransform(ai->sceneObject, node, &m, &scale))
    return;
  SPW_VECTOR at{m.m[3][0], m.m[3][1], m.m[3][2]};
  SPW_VECTOR along{sign * m.m[axis][0], sign * m.m[axis][1], sign * m.m[axis][2]};
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&at), SGE_PtrParam(&along));
}

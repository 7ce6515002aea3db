#pragma once
// The burst of a dying plasma bug or tanker: the body gives way to an explosion model, gib units
// fly off its "g" nodes with showers of gib pieces each, a second model of flying gibs plays once
// and goes, and a flash shows at the node "e".
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct SPW_DOBJECT;
struct VNBUG_AI;

// The class fields of the burst, in this order in each class.
struct VNBUG_BURST {
  int32_t dieAnim;           // "die" on the explosion model
  SPW_DOBJECT* gibsObject;   // the second model, null when none
  SPW_COLOUR colours;        // the scene's, given to the second model
  int32_t explodeAnim;       // "explode" on the second model
};

// The callbacks get the unit id and a context.
using VNBUG_BURSTFN = void (*)(void* object, uint32_t* values);

struct VNBUG_BURSTDEF {
  const char* explosionModel;
  const char* gibsModel;
  float sizeFactor;           // times the unit's scale attribute
  const float* dieFrames;     // timed breakpoints on "die" (context VNBUG_BURST_DIE_SOUND)
  int32_t dieFrameCount;
  int32_t gibType;            // the unit type of the gib units
  int32_t gibCount;
  int32_t gibVariant;         // their creation records' class word: this plus rand() % range
  int32_t gibVariantRange;    // 0: the word alone
  float requestSpread;        // of each gib unit's ten gib requests
};

// Contexts of the burst's callbacks.
constexpr uint32_t VNBUG_BURST_DIE_END = 0;
constexpr uint32_t VNBUG_BURST_DIE_SOUND = 2;

// The burst, once: the body is replaced by the explosion model (the bug's scene object from then
// on, playing "die" once with `dieEnded` at its end and breakpoints), the gib units are thrown,
// the second model plays "explode" with `gibsEnded` at its end, and the flash shows. 1 when the
// explosion model stands.
int32_t vnBugBurst_Explode(VNBUG_AI* ai, VNBUG_BURST* burst, const VNBUG_BURSTDEF* def,
                           VNBUG_BURSTFN dieEnded, VNBUG_BURSTFN gibsEnded);
// The nodes named "g" of the object, attached objects included.
int32_t vnBugBurst_CountGibNodes(SPW_DOBJECT* object);
// Destroys the second model if there is one.
void vnBugBurst_DestroyGibsModel(VNBUG_BURST* burst);
// The task's end: the shadow, the unit's objects and the second model go.
void vnBugBurst_Destroy(VNBUG_AI* ai, VNBUG_BURST* burst);
// The class's scene object keeps its bounding radius whole through its animations.
void vnBugBurst_SetBoundingRadius(VNBUG_AI* ai, float radius);

// The controller of the unit when it is a task of the type; null otherwise.
SGE_TASK* vnBugBurst_Controller(uint32_t unitId, int32_t taskType);
// A burst bug's class instance from an animation callback's values (the unit id first): the
// unit's controller of the type, when the object is the bug's scene object or its second model.
template <typename T>
T* vnBugBurst_Instance(void* object, const uint32_t* values, int32_t taskType) {
  SGE_TASK* task = vnBugBurst_Controller(values[0], taskType);
  T* c = task ? SGE_TaskData<T>(task) : nullptr;
  return c && (c->ai.sceneObject == object || c->burst.gibsObject == object) ? c : nullptr;
}
// The bug's first weapon fires at a point (SGM_WEAPON_FIRE_AT_POINT) from the node of its scene
// object along a row of the node's world matrix (0 its x axis, 1 its y axis) times the sign;
// nothing without the weapon or the node.
void vnBugBurst_FireFromNode(VNBUG_AI* ai, const char* node, int32_t axis, float sign);

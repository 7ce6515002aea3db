// Goals of a flier: the flight target and the flight order. Both steer the hopper's flight
// record, which the flight step reads each frame; a bug without one flies nowhere.
#include "creatures/bugexec.h"
#include "creatures/bugexec_internal.h"
#include "creatures/hopper.h"
#include "creatures/patrolzone.h"
#include "creatures/perception.h"
#include "engine/terrain/terrain.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"

using namespace vnbugexec;

namespace {

constexpr float kAboveNoise = 40.0f;
constexpr float kAboveZone = 20.0f;
// A glide climbs until it is this high over the terrain, then the flier dives and turns.
constexpr float kDiveHeight = 60.0f;

void FlyTo(VNBUG_FLIGHT* f, const SPW_VECTOR& point, float above) {
  f->targetPoint = {point.x, point.y, point.z + above};
  f->mode = VNBUG_FLIGHT_GOTO;
}

float HeightOverTerrain(const SPW_VECTOR& at) {
  SPW_VECTOR ground = at;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_GetTerrainHeight(scene, &ground)) return 0.0f;
  return at.z - ground.z;
}

}  // namespace

void vnBug_GoalFlightTarget(VNBUG_AI* ai, VNBUG_GOAL*) {
  SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
  VNBUG_FLIGHT* f = vnHopper_Flight(ai);
  const VNUNIT* enemy = vnBug_GetLiveTarget(ai, 1);
  if (!enemy) {
    vnBug_FindIsolatedTarget(ai);
    enemy = vnBug_GetLiveTarget(ai, 1);
  }
  if (enemy) {
    if (f) vnFlight_SetTargetUnit(f, enemy->dwId);
    return;
  }
  const VNUNIT* source = ai->noiseKey ? vnUNITMAN_GetUnit(ai->noiseKey) : nullptr;
  if (!source) {
    vnBug_RemoveGoalByType(ai, VNBUG_GOAL_FLIGHT_TARGET);
    return;
  }
  if (f) FlyTo(f, source->vPos, kAboveNoise);
}

void vnBug_GoalFlightOrder(VNBUG_AI* ai, VNBUG_GOAL*) {
  VNBUG_FLIGHT* f = vnHopper_Flight(ai);
  if (!f) return;
  if (ai->patrolZone) {
    FlyTo(f, ai->patrolZone->vCentre, kAboveZone);
    return;
  }
  if (ai->step == 1) {
    f->mode = VNBUG_FLIGHT_GLIDE;
    SetModes(ai, VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL);
    if (HeightOverTerrain(ai->unit->vPos) > kDiveHeight) ai->step = 2;
    return;
  }
  f->mode = VNBUG_FLIGHT_DIVE_TURN;
}

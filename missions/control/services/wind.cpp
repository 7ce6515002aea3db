// The running mission's wind, a direction and a speed that drift on their own, and the other
// services' start at load.
#include <cmath>

#include "engine/math/vecmath.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "platform/random.h"

namespace {

constexpr float kTwoPi = 2.0f * SPW_PI;
// How often a second, on average, each drift changes its mind.
constexpr float kAngleModeRate = 0.5f;
constexpr float kSpeedModeRate = 1.0f;
// Radians a second the angle drifts at most; a wandering drift is centred on zero by taking off
// half its largest step.
constexpr float kAngleDrift = 0.5f;
constexpr float kAngleWander = 0.25f;
constexpr float kSpeedWander = 0.5f;
constexpr int32_t kDriftModes = 3;

float Fraction() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }
int32_t DrawMode() { return PLAT_Rand() % kDriftModes; }

// Mode 0 grows by the step, mode 1 shrinks by it, mode 2 wanders about it.
float Drift(int32_t mode, float dt, float step, float wander) {
  switch (mode) {
    case 0: return dt * step;
    case 1: return -dt * step;
    default: return dt * (step - wander);
  }
}

void Point(VNMISSCONT_WIND& wind) {
  wind.vDirection = {std::cos(wind.fAngle), std::sin(wind.fAngle), 0.0f};
}

}  // namespace

void vnMISSCONT_InitServices() {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  VNMISSCONT_WIND& wind = s.wind;
  wind.fAngle = Fraction() * kTwoPi;
  Point(wind);
  wind.fSpeed = s.def.fWindMin + Fraction() * (s.def.fWindMax - s.def.fWindMin);
  wind.nAngleMode = DrawMode();
  wind.nSpeedMode = DrawMode();
  s.nSpawnedBugs = 0;
  s.nSpawnedBugCap = s.def.nSpawnedBugCap;
  s.bugHoles = {};
  s.nAllowanceUsed = 0;
  for (auto& table : s.anCaptured)
    for (int32_t& type : table) type = 0;
  s.cameraControl = {};
  s.nRetriesLeft = VNMISSCONT_RETRIES;
  s.nMusicFlag = 0;
}

void vnMISSCONT_WindStep(float dt) {
  const VNMISSION_DEF& def = vnMISSCONT_State().def;
  VNMISSCONT_WIND& wind = vnMISSCONT_State().wind;
  if (Fraction() < dt * kAngleModeRate) wind.nAngleMode = DrawMode();
  wind.fAngle += Drift(wind.nAngleMode, dt, Fraction() * kAngleDrift, kAngleWander);
  wind.fAngle = std::fmod(wind.fAngle, kTwoPi);
  if (wind.fAngle < 0.0f) wind.fAngle += kTwoPi;
  Point(wind);
  if (Fraction() < dt * kSpeedModeRate) wind.nSpeedMode = DrawMode();
  wind.fSpeed += Drift(wind.nSpeedMode, dt, Fraction(), kSpeedWander);
  wind.fSpeed = std::fmax(def.fWindMin, std::fmin(def.fWindMax, wind.fSpeed));
}

void vnMISSCONT_GetWind(SPW_VECTOR* direction, float* speed) {
  const VNMISSCONT_WIND& wind = vnMISSCONT_State().wind;
  if (direction) *direction = wind.vDirection;
  if (speed) *speed = wind.fSpeed;
}

void vnMISSCONT_GetWindAngle(float* angle, float* speed) {
  const VNMISSCONT_WIND& wind = vnMISSCONT_State().wind;
  if (angle) *angle = wind.fAngle;
  if (speed) *speed = wind.fSpeed;
}

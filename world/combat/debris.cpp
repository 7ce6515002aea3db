// Debris thrown from a point: units of a prop type of the computer player, launched upwards in
// random directions.
#include <cmath>

#include "engine/math/vecmath.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/fobj/prop.h"
#include "world/unitman/unitman.h"

namespace {

// Debris starts this far above the point, clear of the ground it comes out of.
constexpr float kLift = 1.0f;
// The steepest and the flattest throw above the horizontal.
constexpr float kSteepest = 1.4f;
constexpr float kFlattest = 0.8f;
// A piece keeps between two thirds and all of the speed.
constexpr float kSlowest = 2.0f / 3.0f;
constexpr float kMostSpin = 2.0f * SPW_PI;

float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

VNPROP_LAUNCH RandomLaunch(float speed) {
  const float heading = Rand01() * 2.0f * SPW_PI;
  const float pitch = kFlattest + Rand01() * (kSteepest - kFlattest);
  const float v = speed * VNCOMBAT_DEBRIS_SPEED_SCALE * (kSlowest + Rand01() * (1.0f - kSlowest));
  VNPROP_LAUNCH launch{};
  launch.vVelocity = {v * std::cos(pitch) * std::cos(heading), v * std::cos(pitch) * std::sin(heading),
                      v * std::sin(pitch)};
  launch.vSpinAxis = {std::cos(heading + 0.5f * SPW_PI), std::sin(heading + 0.5f * SPW_PI), 0.0f};
  launch.fSpin = Rand01() * kMostSpin;
  return launch;
}

}  // namespace

int32_t vnCOMBAT_SpawnDebris(const SPW_VECTOR* point, int32_t count, int32_t type, float speed) {
  if (!point || count <= 0) return 0;
  int32_t thrown = 0;
  for (int32_t i = 0; i < count; ++i) {
    VNUNIT_CREATE create{};
    create.nType = type;
    create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
    create.vPos = {point->x, point->y, point->z + kLift};
    create.nBinding = 1;
    create.vDir = {0.0f, 1.0f, 0.0f};
    VNUNIT* piece = vnUNITMAN_CreateUnit(&create, nullptr);
    if (!piece || !piece->pController) continue;
    const VNPROP_LAUNCH launch = RandomLaunch(speed);
    if (SGE_Send(piece->pController, SGM_PROP_LAUNCH, SGE_PtrParam(&launch), 0)) ++thrown;
  }
  return thrown;
}

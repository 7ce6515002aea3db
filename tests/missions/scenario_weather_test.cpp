// The demo mission's weather from the program's start: the mission controller makes the weather
// task and starts it from the mission definition, which asks for rain and the lens flare; the
// drops fall in a box that follows the camera.
#include <cmath>

#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/sprite/sprite.h"
#include "tests/missions/scenario_fixture.h"

namespace {

using namespace vnscenario;

TEST_F(Scenario, TheDemoMissionRainsAroundTheCameraUnderTheLensFlare) {
  PlayMission();
  if (HasFatalFailure()) return;
  SGE_TASK* task = vnMISSCONT_GetWeatherTask();
  ASSERT_NE(task, nullptr);
  const VNWEATHER_STATE* weather = SGE_TaskData<VNWEATHER_STATE>(task);
  EXPECT_EQ(weather->nState, SGM_WEATHER_RAIN);
  for (const SPW_SPRITE* piece : weather->apFlare) EXPECT_NE(piece, nullptr);
  // Two seconds of rain: the first drops have all begun, near the camera.
  frameMs = 50;
  Frames(45);
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  ASSERT_NE(eye, nullptr);
  int32_t drops = 0, near = 0;
  for (const VNWEATHER_PARTICLE& p : weather->aParticles) {
    if (!p.pSprite) continue;
    ++drops;
    // Within the 30 x 30 box 5 ahead of the camera (drops fall far below it in their life).
    const float dx = p.pSprite->place.x - eye->t.vPos.x, dy = p.pSprite->place.y - eye->t.vPos.y;
    near += std::hypot(dx, dy) < 30.0f;
  }
  EXPECT_GT(drops, 300);
  EXPECT_EQ(near, drops);
}

}  // namespace

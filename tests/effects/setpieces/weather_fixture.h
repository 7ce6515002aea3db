#pragma once
// The weather task in the headless test world: a camera object looking along +y, the task made
// as the mission controller makes it, frames through its timer and draws through SGM_TASK_DRAW.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"

namespace weathertest {

constexpr float kFrame = 0.05f;  // 20 frames a second

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnWEATHER_Register(), 1);
    const float h = std::sqrt(0.5f);
    eye.t.qRot = {h, 0.0f, 0.0f, h};  // looking along +y with z up
    eye.t.vPos = {0.0f, 0.0f, 2.0f};
    vnMISSCONT_SetCameraDObject(&eye);
    task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetCameraDObject(nullptr);
    vnMISSCONT_SetMissionDef(nullptr);
    w.Stop();
  }
  VNWEATHER_STATE* State() const { return SGE_TaskData<VNWEATHER_STATE>(task); }
  int32_t Send(int32_t msg, const void* p1 = nullptr) {
    return static_cast<int32_t>(SGE_Send(task, msg, SGE_PtrParam(p1), 0));
  }
  // A frame, then the draw pass of the effect list.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      w.RunFrames(1);
      SGE_Send(task, SGM_TASK_DRAW, 0, 0);
    }
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }
  int32_t Alive() const { return vnWEATHER_CountAlive(State()); }
  int32_t WithSprites() const {
    int32_t n = 0;
    for (const VNWEATHER_PARTICLE& p : State()->aParticles) n += p.pSprite ? 1 : 0;
    return n;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{kFrame};
  SPW_DOBJECT eye{};
  SGE_TASK* task = nullptr;
};

}  // namespace weathertest

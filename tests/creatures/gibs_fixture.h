#pragma once
// The gib service of the real unit manager in the headless world, with the mission's effect
// classes and particle jets: what it throws is read back from the scene's sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "creatures/gibs.h"
#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

class GibsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The draws of these tests leave the other tests' random sequence as they found it.
    randState = PLAT_RandState();
    ASSERT_EQ(vnGIB_Register(), 1);
    constexpr uint32_t kHits = VNUNIT_F_HIT_BURNS | VNUNIT_F_HIT_GIBS;
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, VNUNIT_F_OBSERVABLE | kHits),
                  vnworld::Row(VN_UNIT_TYPE_BUG_TANKER, VNUNIT_F_OBSERVABLE),
                  vnworld::Row(VN_UNIT_TYPE_WEAPON_TANKERFLAME, VNUNIT_F_WEAPON | kHits, {}, 0.5f, 0.0f, -10.0f)});
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    w.RegisterRecorder(VNTT_WEAPON_TANKERFLAME);
    // The shot traces run over the path network's scene.
    w.WriteNetwork(vnWRITE_BstarGrid(4, 4, 10.0f, 0.0f));
    w.RegisterRecorder(VNTT_BUG_TANKER);
    ASSERT_TRUE(w.Start());
    gibs = vnUNITMAN_GetBugGibs();
    ASSERT_NE(gibs, nullptr);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    ASSERT_NE(effects = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0), nullptr);
    ASSERT_EQ(vnPARTICLEJET_Register(), 1);
    ASSERT_NE(jets = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0), nullptr);
  }
  void TearDown() override {
    w.Stop();
    if (jets) SGE_Send(jets, SGM_TASK_DESTROY, 0, 0);
    if (effects) SGE_Send(effects, SGM_TASK_DESTROY, 0, 0);
    PLAT_SRand(randState);
  }

  VNGIBS* State(SGE_TASK* task = nullptr) const { return SGE_TaskData<VNGIBS>(task ? task : gibs); }

  // A request at the point whose two directions both point along dir, from a unit of the type.
  VNGIB_REQUEST Request(SPW_VECTOR at, SPW_VECTOR dir, float speed, float spread = 0.0f,
                        VNUNIT* unit = nullptr) const {
    return {at, dir, dir, unit, 1.0f, speed, spread};
  }
  // The first seed under which the draws pass the test; the draws then restart from it.
  static uint32_t Seed(const std::function<bool()>& draws) {
    for (uint32_t seed = 1; seed < 10000; ++seed) {
      PLAT_SRand(seed);
      if (draws()) {
        PLAT_SRand(seed);
        return seed;
      }
    }
    ADD_FAILURE() << "no seed gives those draws";
    return 0;
  }
  // The sprites of the scene whose step is the callback, oldest first.
  std::vector<SPW_SPRITE*> Sprites(SPW_SPRITEFN step) const {
    std::vector<SPW_SPRITE*> out;
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pfnCallback == step) out.insert(out.begin(), s);
    return out;
  }
  int32_t LiveDecals() const { return SGE_ListCount(&w.scene()->tessLive); }
  // The sprite pass of n frames.
  void Pass(int32_t n) {
    for (int32_t i = 0; i < n; ++i) SPW_SpritePass();
  }

  uint32_t randState = 0;
  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.05f};
  SGE_TASK* gibs = nullptr;
  SGE_TASK* effects = nullptr;
  SGE_TASK* jets = nullptr;
};

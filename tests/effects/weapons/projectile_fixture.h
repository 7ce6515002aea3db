#pragma once
// Projectiles over the real unit manager: the headless test world with the mission's effect
// list on a recording view, a frame clock the test moves, and stand-ins (recorders) for the
// soldiers and bugs they are fired by and at. A bug's recorder says it is dead once its health
// is gone.
#include <gtest/gtest.h>

#include <vector>

#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace projectiletest {

constexpr int32_t kBugType = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kSoldierType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr float kBugHealth = 100.0f;

class ProjectileTest : public ::testing::Test {
 protected:
  // The rows of the projectiles under test and their class; the frames last `frame` seconds.
  void StartWorld(std::vector<VNWRITE_UNITATTR> rows, const VNUNIT_CLASSROW& cls, float frame) {
    frame_ = frame;
    rows.push_back(vnworld::Row(kBugType, VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER, {}, 0.5f, 0.0f, kBugHealth));
    rows.push_back(vnworld::Row(kSoldierType, VNUNIT_F_SOLDIER));
    w.WriteAttrs(rows);
    w.SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f;
      return -1;
    });
    ASSERT_TRUE(w.Start());
    w.RegisterObserved(cls);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    view.Start();
    effectview::SetFrameTime(frame);
    SGE_UpdateClock();
    SGE_UpdateTimers();  // timers count from here
    soldier = w.Create(kSoldierType, w.Human(), {20, 20, 0});
    ASSERT_NE(soldier, nullptr);
  }
  void TearDown() override {
    w.Stop();
    view.Stop();
  }

  // A bug standing at the point, in the spatial grid as its mover would put it.
  VNUNIT* Bug(SPW_VECTOR at) {
    VNUNIT* bug = w.Create(kBugType, w.Computer(), at);
    if (bug) w.Place(bug, at);
    return bug;
  }
  // The clock runs the seconds on, a frame at a time.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += frame_) {
      effectview::g_clockMs += static_cast<uint32_t>(frame_ * 1000.0f + 0.5f);
      SGE_UpdateClock();
      SGE_UpdateTimers();
      w.RunFrames(1);
    }
  }
  // Runs frames until the unit is gone, at most the limit: where it was before its last frame.
  SPW_VECTOR LastPosition(const VNUNIT* unit, int32_t limit) {
    const uint32_t id = unit->dwId;
    SPW_VECTOR last = unit->vPos;
    for (int32_t frame = 0; frame < limit && Alive(id); ++frame) {
      last = unit->vPos;
      Run(frame_);
    }
    return last;
  }
  static bool Alive(uint32_t id) { return vnUNITMAN_GetUnit(id) != nullptr; }
  static float Health(const VNUNIT* u) { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }

  vnworld::TestWorld w;
  effectview::EffectView view;
  VNUNIT* soldier = nullptr;

 private:
  float frame_ = 0.1f;
};

}  // namespace projectiletest

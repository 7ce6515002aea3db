#pragma once
// The airstrike and the rocket salvo over the real unit manager: the headless world with ground
// shadows, the mission's effect classes and smoke-trail manager, a recording air-explosion task,
// the plane and bomb models, a frame clock the test moves, and recorders for the soldier that
// calls them and the bugs they hit (a bug says it is dead once its health is gone).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/services/airexplode.h"
#include "effects/services/effectclass.h"
#include "effects/services/smoketrail.h"
#include "engine/kernel/tasktypes.h"
#include "platform/files.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/models/shields.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/missiontasks.h"
#include "world/mission/smoketrail.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace airsupporttest {

constexpr int32_t kBugType = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kSoldierType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr float kBugHealth = 1000.0f;
// Exact in binary, so that times add up.
constexpr float kFrame = 0.05f;

inline std::vector<VNAIREXPLODE_REQUEST>& Flashes() {
  static std::vector<VNAIREXPLODE_REQUEST> flashes;
  return flashes;
}
constexpr int32_t kFlashRecorderType = 409;
inline SGE_RESULT FlashRecorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_AIREXPLODE_START) Flashes().push_back(*SGE_ParamPtr<const VNAIREXPLODE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// A weapon row whose every hit takes `health` off at the burst point and less further out.
inline VNWRITE_UNITATTR WeaponRow(int32_t type, uint32_t flags, float range, float health) {
  VNWRITE_UNITATTR r = vnworld::Row(type, VNUNIT_F_WEAPON | flags, {}, 0.5f, range, health);
  r.floats[VN_ATTR_DIVISOR - 11] = 1.0f;
  return r;
}

class AirSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Flashes().clear();
    vnworld::Options o;
    o.shadows = true;
    o.patches = 32;  // 320 x 320
    w = std::make_unique<vnworld::TestWorld>(o);
  }
  // The rows of the weapon under test and its class; the soldier carries the kit's items.
  void StartWorld(std::vector<VNWRITE_UNITATTR> rows, const VNUNIT_CLASSROW& cls,
                  std::vector<int32_t> kit = {}) {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/tacfighter.pow", vnMODELS_Fighter()));
    vnMODEL ball = vnMODELS_Sphere();
    ball.name = "grenade";
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/grenade.pow", ball));
    rows.push_back(vnworld::Row(kBugType, VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER, {}, 0.5f, 0.0f, kBugHealth));
    rows.push_back(vnworld::Row(kSoldierType, VNUNIT_F_SOLDIER, kit));
    w->WriteAttrs(rows);
    w->SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f;
      return -1;
    });
    ASSERT_TRUE(w->Start());
    w->RegisterObserved(cls);
    w->RegisterRecorder(VNTT_BUG_WARRIOR);
    w->RegisterRecorder(VNTT_TERRAN_INFANTRY);
    view.Start();
    effectview::SetFrameTime(kFrame);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
    trails = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    ASSERT_NE(trails, nullptr);
    vnMISSCONT_SetSmokeTrailTask(trails);
    ASSERT_NE(SGE_RegisterTaskType(kFlashRecorderType, FlashRecorder, 0, 0, ""), 0);
    flashes = SGE_CreateTask(kFlashRecorderType, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetAirExplosionTask(flashes);
    soldier = w->Create(kSoldierType, w->Human(), {20, 20, 0});
    ASSERT_NE(soldier, nullptr);
  }
  void TearDown() override {
    vnMISSCONT_SetAirExplosionTask(nullptr);
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    w->Stop();
    for (SGE_TASK* t : {trails, flashes, classes})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    view.Stop();
    w.reset();
  }

  // A unit of the type for the human player at the point, with the creation word.
  VNUNIT* Make(int32_t type, SPW_VECTOR at, int32_t variant = 0, VNUNIT* parent = nullptr) {
    VNUNIT_CREATE c{};
    c.nType = type;
    c.dwPlayer = w->Human();
    c.vPos = at;
    c.pParent = parent;
    c.nBinding = 1;
    c.vDir = {0.0f, 1.0f, 0.0f};
    c.nVariant = variant;
    VNUNIT* u = vnUNITMAN_CreateUnit(&c, nullptr);
    if (u) id = u->dwId;
    return u;
  }
  // A bug standing at the point, in the spatial grid as its mover would put it.
  VNUNIT* Bug(SPW_VECTOR at) {
    VNUNIT* bug = w->Create(kBugType, w->Computer(), at);
    if (bug) w->Place(bug, at);
    return bug;
  }
  void Frame() {
    effectview::g_clockMs += static_cast<uint32_t>(kFrame * 1000.0f + 0.5f);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    w->RunFrames(1);
    ++frames;
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) Frame();
  }
  bool Alive() const { return vnUNITMAN_GetUnit(id) != nullptr; }
  static float Lost(const VNUNIT* bug) { return kBugHealth - vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH); }
  size_t Credits() const {
    size_t n = 0;
    for (const vnworld::Event& e : w->EventsOf(SGM_WEAPON_CREDIT_KILL)) n += e.unitId == soldier->dwId;
    return n;
  }

  std::unique_ptr<vnworld::TestWorld> w;
  effectview::EffectView view;
  SGE_TASK* classes = nullptr;
  SGE_TASK* trails = nullptr;
  SGE_TASK* flashes = nullptr;
  VNUNIT* soldier = nullptr;
  uint32_t id = 0;
  int32_t frames = 0;
};

}  // namespace airsupporttest

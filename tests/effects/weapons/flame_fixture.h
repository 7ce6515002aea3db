#pragma once
// A tanker of the computer holding its flame and a soldier of the human holding a flame thrower
// with a stock of fuel, with bugs to burn, in the headless test world with the real weapon
// classes: holders, bugs and the flame manager are recorders. The manager keeps the fire spots it
// is sent; the frames run on a clock of the fixture's, so that the damage timer ticks.
#include <gtest/gtest.h>

#include <vector>

#include "effects/bugweapons/bugfart.h"
#include "effects/bugweapons/tankerflame.h"
#include "effects/services/effectclass.h"
#include "effects/weapons/firespot.h"
#include "effects/weapons/flamestream.h"
#include "effects/weapons/flamethrower.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "shell/classes/unitclasses.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace flametest {

constexpr int32_t kTanker = VN_UNIT_TYPE_BUG_TANKER;
constexpr int32_t kTankerFlame = VN_UNIT_TYPE_WEAPON_TANKERFLAME;
constexpr int32_t kGas = VN_UNIT_TYPE_WEAPON_BUGFART;
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kFlamer = VN_UNIT_TYPE_WEAPON_FLAME_1;
constexpr int32_t kFuel = VN_UNIT_TYPE_AMMO_FUEL;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kSpotManager = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
constexpr uint32_t kWeaponFlags = VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP | VNUNIT_F_UPDATE;
constexpr uint32_t kFrameMs = 50;
constexpr float kFrame = 0.05f;
constexpr float kStreamRange = 20.0f;
constexpr float kStreamSpeed = 10.0f;  // units a second: 0.5 a frame
constexpr float kFlamerRange = 16.0f;
constexpr float kFlamerSpeed = 20.0f;  // 1 a frame
constexpr float kBurn = -1.0f;
constexpr float kBugHealth = 1000.0f;

inline uint32_t g_clockMs = 0;
inline uint32_t Clock() { return g_clockMs; }

inline VNWRITE_UNITATTR StreamRow(int32_t type, uint32_t flags, float range, float speed) {
  VNWRITE_UNITATTR r = vnworld::Row(type, kWeaponFlags | flags, {}, 0.1f, range, kBurn);
  r.floats[VN_ATTR_SPEED - 11] = speed;
  return r;
}

class FlameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    randState = PLAT_RandState();
    PLAT_SetClockOverride(Clock);
    g_clockMs = 100000;
    WriteContent();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    w.RegisterObserved(VNTANKERFLAME_CLASSROW);
    w.RegisterObserved(VNBUGFART_CLASSROW);
    for (int32_t t : {VNTT_TERRAN_INFANTRY, VNTT_BUG_WARRIOR, VNTT_BUG_TANKER, VNTT_PROJECTILE_FLAME_MANAGER})
      w.RegisterRecorder(t);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    ASSERT_NE(effects = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0), nullptr);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_GET_LOCATOR) {
        *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
        return 1;
      }
      if (msg == SGM_UNIT_IS_DEAD) return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f;
      if (msg == SGM_FLAME_ADDSPOT && u->nType == kSpotManager) {
        spots.push_back(*SGE_ParamPtr<VNFIRESPOT_RECORD>(p1));
        return 0;
      }
      return -1;
    });
    tanker = w.Create(kTanker, w.Computer(), {50, 50, 0});
    ASSERT_NE(tanker, nullptr);
    flame = SGE_ListFirstRecord<VNUNIT>(&tanker->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(flame, nullptr);
    ASSERT_EQ(flame->nType, kTankerFlame);
    // The first step on this clock measures nothing; three more fill the mean frame time.
    for (int i = 0; i < 4; ++i) Tick();
  }
  void TearDown() override {
    w.Stop();
    if (effects) SGE_Send(effects, SGM_TASK_DESTROY, 0, 0);
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    PLAT_SetClockOverride(nullptr);
    PLAT_SRand(randState);
  }

  void WriteContent() {
    VNWRITE_UNITATTR fuel = vnworld::Row(kFuel, VNUNIT_F_ITEM);
    fuel.ints[4] = 3;  // value 7, the count of a new item
    fuel.floats[VNAMMO_ATTR_AMOUNT - 11] = 100.0f;
    VNWRITE_UNITATTR flamer = StreamRow(kFlamer, VNUNIT_F_SOLDIER, kFlamerRange, kFlamerSpeed);
    flamer.linked = {kFuel};
    flamer.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = -1.0f;
    VNWRITE_UNITATTR soldier = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE, {kFlamer, kFuel});
    soldier.floats[VNWEAPON_ATTR_ACCURACY - 11] = 100.0f;
    w.WriteAttrs({StreamRow(kTankerFlame, 0, kStreamRange, kStreamSpeed),
                  StreamRow(kGas, 0, kStreamRange, kStreamSpeed), flamer, fuel, soldier,
                  vnworld::Row(kTanker, VNUNIT_F_OBSERVABLE, {kTankerFlame}),
                  vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f, 0.0f, kBugHealth),
                  vnworld::Row(kSpotManager, 0)});
    // The shot traces see the terrain through the mission's path network.
    w.WriteNetwork(vnWRITE_BstarGrid(4, 4, 40.0f, 0.0f));
    const vntest::TempDir& c = w.content();
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export/POWs").c_str()));
    const std::string model =
        vnUNITMAN_BuildPowName(kFlamer, vnUNITTYPE_SharedFlags(kSoldier, kFlamer), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(c.file(model.c_str()), vnMODELS_Twin50()));
  }

  // The clock on by a frame of 50 ms, with the millisecond timers.
  void Tick() {
    g_clockMs += kFrameMs;
    SGE_UpdateFrameTiming();
    SGE_UpdateClock();
    SGE_UpdateTimers();
  }
  // Frames: the clock, the units' frame, the sprite pass.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      Tick();
      w.RunFrames(1);
      SPW_SpritePass();
    }
  }

  // The weapon's stream record.
  static VNFLAME* Stream(VNUNIT* weapon) { return SGE_TaskData<VNFLAME>(weapon->pController); }
  static int32_t Particles(VNUNIT* weapon) { return SGE_ListCount(&Stream(weapon)->particles); }
  static VNFLAME_PARTICLE* Newest(VNUNIT* weapon) {
    return SGE_ListLastRecord<VNFLAME_PARTICLE>(&Stream(weapon)->particles);
  }
  static int32_t Spray(VNUNIT* weapon, SPW_VECTOR at, SPW_VECTOR along) {
    return static_cast<int32_t>(
        SGE_Send(weapon->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&at), SGE_PtrParam(&along)));
  }
  // The weapon's messages of the number since the events were cleared.
  int32_t Count(const VNUNIT* weapon, int32_t msg) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(msg)) n += e.unitId == weapon->dwId ? 1 : 0;
    return n;
  }
  VNUNIT* Bug(SPW_VECTOR at, uint32_t player = 0) {
    VNUNIT* bug = w.Create(kBug, player ? player : w.Human(), at);
    EXPECT_NE(bug, nullptr);
    if (bug) w.Place(bug, at);
    return bug;
  }
  static float Health(const VNUNIT* u) { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }

  uint32_t randState = 0;
  vnworld::TestWorld w;
  SGE_TASK* effects = nullptr;
  VNUNIT* tanker = nullptr;
  VNUNIT* flame = nullptr;
  std::vector<VNFIRESPOT_RECORD> spots;
};

}  // namespace flametest

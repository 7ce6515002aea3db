#pragma once
// The lesser bug classes (chameleon, chariot, blister bomber, consort, larval) with the real unit
// manager in the demo mission: soldiers and the bugs' weapons are recorders, and every message a
// weapon gets is kept with the weapon's unit type.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "creatures/blisterbomber.h"
#include "creatures/chameleon.h"
#include "creatures/chariot.h"
#include "creatures/consort.h"
#include "creatures/larval.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

inline constexpr float kBugFrame = 0.05f;

class LesserBugTest : public ::testing::Test {
 protected:
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.shadows = true;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    Prepare();
    ASSERT_TRUE(w.Start());
    for (const VNUNIT_CLASSROW& row : {VNCHAMELEON_CLASSROW, VNCHARIOT_CLASSROW, VNBLISTER_CLASSROW,
                                       VNCONSORT_CLASSROW, VNLARVAL_CLASSROW})
      w.RegisterObserved(row);
    RegisterWeapons();
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (!u || u->nType == VN_UNIT_TYPE_TERRAN_ZR_0 || msg == SGM_TASK_CREATE || msg == SGM_TASK_DESTROY)
        return -1;
      WeaponMessage m{u->nType, msg, p1, p2};
      // A shot at a point passes its muzzle and its direction by pointer: kept as they were.
      if (msg == SGM_WEAPON_FIRE_AT_POINT && p1 && p2) {
        m.from = *SGE_ParamPtr<const SPW_VECTOR>(p1);
        m.direction = *SGE_ParamPtr<const SPW_VECTOR>(p2);
      }
      weaponMessages.push_back(m);
      return msg == SGM_WEAPON_FIRE || msg == SGM_WEAPON_FIRE_AT_POINT ? VNWEAPON_FIRED : -1;
    });
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }
  // What a test registers before the world starts (the manager's services).
  virtual void Prepare() {}
  // The bugs' weapons record what they are told; a test of a real weapon registers its class.
  virtual void RegisterWeapons() {
    for (int32_t type : {VNTT_WEAPON_BUG_CLAW, VNTT_WEAPON_BUGFART, VNTT_WEAPON_BUGSPARK,
                         VNTT_WEAPON_LARVALSPIT, VNTT_WEAPON_BUGEXPLODE})
      w.RegisterRecorder(type);
  }

  // A bug of the type on the demo terrain; its class instance.
  template <typename T>
  T* Make(int32_t type, VNUNIT** out = nullptr, SPW_VECTOR at = {110.0f, 112.0f, 0.0f}) {
    SPW_GetTerrainHeight(w.scene(), &at);
    VNUNIT* unit = w.Create(type, w.Computer(), at);
    EXPECT_NE(unit, nullptr);
    if (!unit || !unit->pController) return nullptr;
    if (out) *out = unit;
    EXPECT_NE(SGE_TaskData<VNBUG_AI>(unit->pController)->sceneObject, nullptr);
    return SGE_TaskData<T>(unit->pController);
  }
  static SGE_RESULT Send(const VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(unit->pController, msg, p1, p2);
  }
  // A script puts the bug in the mode (794).
  static void SetMode(const VNUNIT* unit, int32_t mode) { Send(unit, SGM_BUG_SET_MODE, mode); }
  // Post-move steps of a frame each.
  static void Steps(const VNUNIT* unit, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Send(unit, SGM_UNIT_FRAME_EXTRA);
  }
  // The model's animations run on by that many animation frames, a game frame at a time, with
  // the callbacks they raise.
  static void Animate(SPW_DOBJECT* object, float animFrames) {
    const int32_t steps = static_cast<int32_t>(std::ceil(animFrames / (kBugFrame * 30.0f)));
    for (int32_t i = 0; i < steps; ++i) {
      SPW_AnimateObjects(object);
      SPW_EventPass();
    }
  }
  VNUNIT* Soldier(SPW_VECTOR at = {112.0f, 112.0f, 0.0f}) {
    SPW_GetTerrainHeight(w.scene(), &at);
    return w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
  }
  // The messages the weapons of a type got.
  struct WeaponMessage {
    int32_t weaponType, msg;
    SGE_PARAM p1, p2;
    SPW_VECTOR direction{}, from{};
  };
  int32_t Count(int32_t msg) const {
    int32_t n = 0;
    for (const WeaponMessage& m : weaponMessages) n += m.msg == msg;
    return n;
  }

  vnworld::TestWorld w{Demo()};
  vnworld::FrameClock clock{kBugFrame};
  std::vector<WeaponMessage> weaponMessages;
};

#pragma once
// A plasma bug or a tanker of the real class in the demo mission with the real unit manager and
// path planner: weapons and gib units are recorders, the weapons' shots are kept with their
// point and direction, and the gib service counts the gib requests it gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "creatures/bugclass.h"
#include "creatures/gibs.h"
#include "creatures/plasma.h"
#include "creatures/tanker.h"
#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "tests/world/support/testworld.h"
#include "world/fobj/prop.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

inline constexpr float kBurstFrame = 0.05f;

// The gib requests the service got since the test began.
inline int32_t g_gibRequests = 0;
inline SGE_RESULT CountingGibs(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_GIBS_THROW) ++g_gibRequests;
  return vnGIB_Handler(task, data, msg, p1, p2);
}

class BurstBugTest : public ::testing::Test {
 protected:
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.shadows = true;
    o.planner = true;
    o.standInMovers = false;
    return o;
  }
  void SetUp() override {
    // The draws of these tests leave the other tests' random sequence as they found it.
    randState = PLAT_RandState();
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    Prepare();
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    g_gibRequests = 0;
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_BUGGIBS, CountingGibs, SGE_TTF_ZERO_DATA, sizeof(VNGIBS), "BugGibs"), 1);
    ASSERT_TRUE(w.Start());
    w.RegisterObserved(VNPLASMA_CLASSROW);
    w.RegisterObserved(VNTANKER_CLASSROW);
    for (int32_t type : {VNTT_WEAPON_BUGPLASMA, VNTT_WEAPON_TANKERFLAME}) w.RegisterRecorder(type);
    if (RealProps())
      w.RegisterObserved(VNPROP_CLASSROW);
    else
      w.RegisterRecorder(VNTT_PE_PROP);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    ASSERT_NE(effects = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0), nullptr);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg == SGM_WEAPON_FIRE_AT_POINT) {
        shots.push_back({u->nType, *SGE_ParamPtr<SPW_VECTOR>(p1), *SGE_ParamPtr<SPW_VECTOR>(p2)});
        return VNWEAPON_FIRED;
      }
      return -1;
    });
  }
  void TearDown() override {
    w.Stop();
    if (effects) SGE_Send(effects, SGM_TASK_DESTROY, 0, 0);
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    PLAT_SRand(randState);
  }
  // Content a test writes over the demo tree's before the world starts.
  virtual void Prepare() {}
  // Gib units of the real prop class, which fly, instead of recorders.
  virtual bool RealProps() const { return false; }

  VNUNIT* Make(int32_t type) {
    SPW_VECTOR at{110.0f, 112.0f, 0.0f};
    SPW_GetTerrainHeight(w.scene(), &at);
    VNUNIT* unit = w.Create(type, w.Computer(), at);
    EXPECT_NE(unit, nullptr);
    EXPECT_NE(unit ? unit->pController : nullptr, nullptr);
    return unit;
  }
  static SGE_RESULT Send(VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(unit->pController, msg, p1, p2);
  }
  // The objects run on by that many animation frames (of 1/30 s), a game frame at a time, with
  // the callbacks they raise.
  static void Animate(const std::vector<SPW_DOBJECT*>& objects, float animFrames) {
    const int32_t steps = static_cast<int32_t>(std::ceil(animFrames / (kBurstFrame * 30.0f)));
    for (int32_t i = 0; i < steps; ++i) {
      for (SPW_DOBJECT* o : objects)
        if (o) SPW_AnimateObjects(o);
      SPW_EventPass();
    }
  }
  // The gib units of the type that were launched.
  int32_t Launched(int32_t type) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_PROP_LAUNCH)) {
      const VNUNIT* gib = vnUNITMAN_GetUnit(e.unitId);
      if (gib && gib->nType == type) ++n;
    }
    return n;
  }
  static std::string TypeName(const SPW_DOBJECT* o) {
    const SPW_DOBJTYPE* t = o ? SPW_GetObjectType(o->nType) : nullptr;
    return t ? std::string(t->szName, strnlen(t->szName, SPW_OBJECT_NAME_SIZE)) : "";
  }

  uint32_t randState = 0;
  vnworld::TestWorld w{Demo()};
  vnworld::FrameClock clock{kBurstFrame};
  SGE_TASK* effects = nullptr;
  struct Shot {
    int32_t weaponType;
    SPW_VECTOR at, along;
  };
  std::vector<Shot> shots;
};

#pragma once
// A hopper of the real class in the demo mission with the real unit manager: soldiers and claws
// are recorders, a claw's shots are kept with its damage amounts of that moment, and the test
// answers whether the soldier it names is airborne.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "creatures/hopper.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "tests/creatures/demobug_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

inline constexpr float kHopperFrame = 0.05f;

class HopperTest : public DemoBugTest {
 protected:
  void SetUp() override {
    StartDemo();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNHOPPER_CLASSROW);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    RegisterClaw();
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_BUG_IS_AIRBORNE && u->dwId == soldierId) return airborneAnswer;
      if (msg == SGM_WEAPON_FIRE) {
        shots.push_back({SGE_ParamPtr<VNUNIT>(p1), vnUNIT_AttrFloat(u, VN_ATTR_ARMOUR),
                         vnUNIT_AttrFloat(u, VN_ATTR_HEALTH)});
        return VNWEAPON_FIRED;
      }
      return -1;
    });
    SPW_VECTOR at{110.0f, 112.0f, 0.0f};
    SPW_GetTerrainHeight(w.scene(), &at);
    unit = w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), at);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->pController, nullptr);
    h = SGE_TaskData<VNHOPPER>(unit->pController);
    ASSERT_NE(h->ai.sceneObject, nullptr);
  }

  // The claws record what they are told to fire at; a test of the real claw registers its class.
  virtual void RegisterClaw() { w.RegisterRecorder(VNTT_WEAPON_BUG_CLAW); }

  SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(unit->pController, msg, p1, p2);
  }
  // The model's animations run on by that many animation frames (of 1/30 s), a game frame at a
  // time, with the callbacks they raise.
  void Animate(float animFrames) {
    const int32_t steps = static_cast<int32_t>(std::ceil(animFrames / (kHopperFrame * 30.0f)));
    for (int32_t i = 0; i < steps; ++i) {
      SPW_AnimateObjects(h->ai.sceneObject);
      SPW_EventPass();
    }
  }
  void Launch() {
    h->ai.mode = VNBUG_MODE_LAUNCHING;
    Send(SGM_UNIT_FRAME_EXTRA);
    ASSERT_EQ(h->animState, VNHOPPER_LAUNCH);
    // To the end of "launch", which gives the bug back to its AI.
    Animate(static_cast<float>(VNMODELS_HOPPER_LAUNCH_TICKS) / SPW_TICKS_PER_FRAME + 1.0f);
  }

  vnworld::FrameClock clock{kHopperFrame};
  VNUNIT* unit = nullptr;
  VNHOPPER* h = nullptr;
  uint32_t soldierId = 0;
  SGE_RESULT airborneAnswer = 0;
  // What the claw was told to fire at, and its damage amounts at that moment.
  struct Shot {
    VNUNIT* target;
    float armour, health;
  };
  std::vector<Shot> shots;
};

#pragma once
// A walking bug of a real class (warrior, rhino, royal warrior or spit bug) in the demo mission
// with the real unit manager: soldiers and the bugs' weapons are recorders; a weapon's shots are
// kept with what their second parameter pointed to at that moment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "creatures/bugfight.h"
#include "creatures/perception.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/spitbug.h"
#include "creatures/warrior.h"
#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "tests/world/support/testworld.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

inline constexpr float kFighterFrame = 0.05f;

class FighterTest : public ::testing::Test {
 protected:
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.shadows = true;
    // The real movers: a bug's body turns and slides as in play.
    o.standInMovers = false;
    o.planner = true;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_TRUE(w.Start());
    for (const VNUNIT_CLASSROW& row :
         {VNWARRIOR_CLASSROW, VNRHINO_CLASSROW, VNROYALWARRIOR_CLASSROW, VNSPITBUG_CLASSROW})
      w.RegisterObserved(row);
    for (int32_t type : {VNTT_TERRAN_INFANTRY, VNTT_WEAPON_BUG_CLAW, VNTT_WEAPON_BUG_RHINOCHARGE,
                         VNTT_WEAPON_BUGSPIT})
      w.RegisterRecorder(type);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg != SGM_WEAPON_FIRE && msg != SGM_WEAPON_FIRE_AT_POINT) return -1;
      Shot s{u, msg, p1, p2, 0.0f, {}, {}};
      if (u->nType == VN_UNIT_TYPE_WEAPON_BUG_RHINOCHARGE || u->nType == VN_UNIT_TYPE_WEAPON_BUG_CLAW_RHINO)
        s.strength = p2 ? *SGE_ParamPtr<const float>(p2) : -1.0f;
      if (u->nType == VN_UNIT_TYPE_WEAPON_BUGSPIT_0 && p2) s.muzzle = *SGE_ParamPtr<const SPW_VECTOR>(p2);
      if (msg == SGM_WEAPON_FIRE_AT_POINT && p1) s.point = *SGE_ParamPtr<const SPW_VECTOR>(p1);
      shots.push_back(s);
      return VNWEAPON_FIRED;
    });
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // A bug of the type on the ground at (x, y).
  VNUNIT* Bug(int32_t type, float x = 110.0f, float y = 112.0f) {
    SPW_VECTOR at{x, y, 0.0f};
    SPW_GetTerrainHeight(w.scene(), &at);
    VNUNIT* unit = w.Create(type, w.Computer(), at);
    EXPECT_NE(unit, nullptr);
    if (unit) {
      EXPECT_NE(unit->pController, nullptr);
    }
    return unit;
  }
  VNUNIT* Soldier(SPW_VECTOR at) {
    SPW_GetTerrainHeight(w.scene(), &at);
    VNUNIT* s = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
    w.Place(s, at);
    return s;
  }
  template <typename T>
  static T* Instance(VNUNIT* unit) {
    return SGE_TaskData<T>(unit->pController);
  }
  static VNBUG_AI* Ai(VNUNIT* unit) { return SGE_TaskData<VNBUG_AI>(unit->pController); }
  static SGE_RESULT Send(VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(unit->pController, msg, p1, p2);
  }
  // The script's way into a mode: held there until the mode's one-shot animation ends.
  static void Hold(VNUNIT* unit, int32_t mode, int32_t returnMode) {
    Send(unit, SGM_BUG_SET_MODE_HELD, mode, returnMode);
  }
  // The post-move step of one frame.
  static void Step(VNUNIT* unit) { Send(unit, SGM_UNIT_FRAME_EXTRA); }
  // The model's animations run on one game frame (1.5 animation frames), with their callbacks.
  static void AnimateFrame(VNUNIT* unit) {
    SPW_AnimateObjects(Ai(unit)->sceneObject);
    SPW_EventPass();
  }
  static float AnimFrames(SGE_RESULT ticks) { return static_cast<float>(ticks) / SPW_TICKS_PER_FRAME; }
  // The time into the animation of the state, in animation frames.
  static float TimeIn(VNUNIT* unit, const int32_t* anims, int32_t state) {
    const SPW_DOBJECT* o = Ai(unit)->sceneObject;
    return o->pSlots[anims[state]].fTime / SPW_TICKS_PER_FRAME;
  }
  static VNUNIT* Weapon(VNUNIT* unit, int32_t index) { return vnBugFight_Weapon(Ai(unit), index); }

  vnworld::TestWorld w{Demo()};
  vnworld::FrameClock clock{kFighterFrame};
  // What a weapon was told: the shot's message, target and second parameter, the strength or
  // muzzle it pointed to, the point of a shot at a point.
  struct Shot {
    VNUNIT* weapon;
    int32_t msg;
    SGE_PARAM p1, p2;
    float strength;
    SPW_VECTOR muzzle;
    SPW_VECTOR point;
  };
  std::vector<Shot> shots;
};

// A chain cannon in the hopper mission played from the program's start: the sergeant who carries
// one beside his rifle is picked out with a click and swaps weapons with the "W" key, then fires
// the cannon at the hoppers by himself.
#include <map>
#include <set>
#include <utility>

#include "terran/behave.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m1c.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kWKey = 17;  // swap weapons
constexpr int32_t kLoopSounds[] = {707, 708};
constexpr int32_t kLoadSound = 752;
constexpr float kNear = 3.0f;  // a sound this close to the soldier plays at his cannon

// What the cannon's fire messages did: shots that went off, and those whose target lost health.
struct Shots {
  int32_t fired = 0;
  int32_t harmed = 0;
  std::set<int32_t> targetTypes;
};
Shots g_shots;
SGE_TASKHANDLER g_cannonHandler = nullptr;

// Only watches: every message goes on to the cannon.
SGE_RESULT WatchFire(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg != SGM_WEAPON_FIRE) return g_cannonHandler(task, data, msg, p1, p2);
  const VNUNIT* target = SGE_ParamPtr<const VNUNIT>(p1);
  const float before = target ? vnUNIT_AttrFloat(target, VN_ATTR_HEALTH) : 0.0f;
  const SGE_RESULT r = g_cannonHandler(task, data, msg, p1, p2);
  if (r == VNWEAPON_FIRED && target) {
    ++g_shots.fired;
    g_shots.targetTypes.insert(target->nType);
    if (vnUNIT_AttrFloat(target, VN_ATTR_HEALTH) < before) ++g_shots.harmed;
  }
  return r;
}

VNUNIT* HeldOfType(VNUNIT* soldier, int32_t type) {
  for (VNUNIT* w : SGE_ListRecords<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (w->nType == type) return w;
  return nullptr;
}

// The hopper mission, watching the chain cannon of its platoon's sergeant.
class ChainCannonScenario : public HopperSlotScenario {
 protected:
  void TearDown() override {
    if (watched && g_cannonHandler) watched->pHandler = g_cannonHandler;
    watched = nullptr;
    g_cannonHandler = nullptr;
    Scenario::TearDown();
  }

  // One frame; each sound effect that started in it is noted with its owner and how far from
  // the soldier watched it plays.
  struct Heard {
    int32_t id;
    SGE_TASK* owner;
    float away;
  };
  void Step() {
    Frame();
    for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) {
      const VNSOUND_CHANNEL* c = vnSOUND_GetSlot(i);
      const bool playing = c && c->nId >= 0 && (c->dwFlags & VN_SOUND_SLOT_PLAYING);
      const std::pair<int32_t, int32_t> now{playing ? c->hChannel : -1, playing ? c->nId : -1};
      if (playing && now != slots[static_cast<size_t>(i)])
      {
        const SPW_VECTOR at{c->afPos[0], c->afPos[1], c->afPos[2]};
        heard.push_back({c->nId, c->pOwner, near ? SPW_VecDist(&at, &near->vPos) : -1.0f});
      }
      slots[static_cast<size_t>(i)] = now;
    }
  }

  SGE_TASK* watched = nullptr;
  const VNUNIT* near = nullptr;
  std::vector<Heard> heard;
  std::array<std::pair<int32_t, int32_t>, VN_SOUND_NUM_SLOTS> slots{};
};

// The sergeant's suit comes with its rifle in his hands. Clicked and given "W", he takes up the
// chain cannon the platoon file gives him and turns it on the hoppers by himself: its shots
// harm them, its firing loop plays and is owned by the cannon, and once a round is spent the
// next one is loaded with its sound at the cannon.
TEST_F(ChainCannonScenario, TheSergeantSwapsToHisChainCannonAndFiresItAtTheHoppers) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  ASSERT_TRUE(Settle());
  VNUNIT* sergeant = nullptr;
  VNUNIT* cannon = nullptr;
  for (const Soldier& s : StrikeTeam())
    if (VNUNIT* w = HeldOfType(s.unit, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0)) {
      sergeant = s.unit;
      cannon = w;
    }
  ASSERT_NE(cannon, nullptr) << "no soldier in view carries the chain cannon";
  ASSERT_NE(vnTERUNIT_CurrentItem(sergeant), nullptr);
  EXPECT_EQ(vnTERUNIT_CurrentItem(sergeant)->nType, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0)
      << "the suit's own rifle is in his hands at the landing";

  Pixel at{};
  ASSERT_TRUE(Hover(sergeant, &at)) << "the sergeant is not under the pointer";
  MoveTo(at);
  Buttons(KOINPUT_MOUSE_LEFT);
  Buttons(0);
  ASSERT_NE(sergeant->dwFlags & VNUNIT_F_SELECTED, 0u);
  Tap(kWKey);
  ASSERT_EQ(vnTERUNIT_CurrentItem(sergeant), cannon) << "\"W\" did not put the cannon in his hands";

  ASSERT_NE(cannon->pController, nullptr);
  g_shots = {};
  watched = cannon->pController;
  g_cannonHandler = watched->pHandler;
  watched->pHandler = WatchFire;

  // A round lasts some shots; he fires until one has been spent and the next loaded. The sound
  // of the loading plays at the cannon in his hands.
  const auto loaded = [&] {
    for (const Heard& h : heard)
      if (h.id == kLoadSound && h.away >= 0.0f && h.away < kNear) return true;
    return false;
  };
  near = sergeant;
  frameMs = 50;
  for (int32_t i = 0; i < 2400 && !(loaded() && g_shots.harmed > 0) && !HasFatalFailure(); ++i)
    Step();
  ASSERT_GT(g_shots.fired, 0) << "the cannon never fired";
  EXPECT_GT(g_shots.harmed, 0) << "no shot of the cannon did harm";
  // The hoppers, and the capture exercise's psycho workers that charge the team on this ground.
  EXPECT_TRUE(g_shots.targetTypes.count(VN_UNIT_TYPE_BUG_HOPPER)) << "no hopper was fired at";
  for (int32_t type : g_shots.targetTypes)
    EXPECT_TRUE(type == VN_UNIT_TYPE_BUG_HOPPER || type == VN_UNIT_TYPE_BUG_PSYCHO_WORKER) << type;
  EXPECT_TRUE(loaded()) << "no round was loaded with its sound after " << g_shots.fired << " shots";

  std::map<int32_t, int32_t> loops;
  for (const Heard& h : heard)
    for (int32_t id : kLoopSounds)
      if (h.id == id) {
        EXPECT_EQ(h.owner, watched) << "the firing loop " << id << " is the cannon's";
        EXPECT_LT(h.away, kNear) << "the firing loop " << id << " plays away from the cannon";
        ++loops[id];
      }
  EXPECT_FALSE(loops.empty()) << "the firing loop never played";
  EXPECT_EQ(vnTERUNIT_CurrentItem(sergeant), cannon) << "he put the cannon away";
}

}  // namespace

}  // namespace VN_UNITY_ID

// The strike team's weapons in the mission played from the program's start: the platoon's
// grenadier, walked by the player's move orders until the open bug hole shows, is given the
// artillery command by it or on the hole itself and shells it from where he stands.
#include "tests/missions/scenario_fixture.h"

#include <map>
#include <set>
#include <utility>

#include "terran/behave.h"
#include "terran/infantry.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kArtilleryKey = 33;  // "F": the artillery command
constexpr float kShort = 3.0f;          // the shells land this far short of the hole

// The removals the unit manager is handed, by the unit's id as the message finds it; a removal of
// a unit already gone counts under 0. Only counted: every message goes on to the manager.
std::map<uint32_t, int32_t> g_removals;
std::set<uint32_t> g_grenades;
SGE_TASKHANDLER g_managerHandler = nullptr;

SGE_RESULT CountRemovals(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_UNITMAN_DESTROY_UNIT) {
    const VNUNIT* u = SGE_ParamPtr<const VNUNIT>(p1);
    const bool gone = !u || u->nType == VN_UNIT_TYPE_FREE;
    ++g_removals[gone ? 0u : u->dwId];
    if (!gone && u->nType == VN_UNIT_TYPE_PROJECTILE_GRENADE_0) g_grenades.insert(u->dwId);
  }
  return g_managerHandler(task, data, msg, p1, p2);
}

bool Holds(const VNUNIT* soldier, int32_t type) {
  for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&const_cast<VNUNIT*>(soldier)->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (w->nType == type) return true;
  return false;
}

class WeaponsScenario : public Scenario {
 protected:
  void TearDown() override {
    if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && g_managerHandler)
      manager->pHandler = g_managerHandler;
    g_managerHandler = nullptr;
    Scenario::TearDown();
  }

  // One frame; the sound effects that started in it are noted.
  void Step() {
    Frame();
    for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) {
      const VNSOUND_CHANNEL* c = vnSOUND_GetSlot(i);
      const bool playing = c && c->nId >= 0 && (c->dwFlags & VN_SOUND_SLOT_PLAYING);
      const std::pair<int32_t, int32_t> now{playing ? c->hChannel : -1, playing ? c->nId : -1};
      if (playing && now != slots[static_cast<size_t>(i)]) heard.insert(c->nId);
      slots[static_cast<size_t>(i)] = now;
    }
  }
  bool Heard(int32_t id) const { return heard.count(id) != 0; }
  static int32_t Width() { return static_cast<int32_t>(vnMAIN_GetDisplay()->fWidth); }
  static int32_t Height() { return static_cast<int32_t>(vnMAIN_GetDisplay()->fHeight); }

  // A small box around the unit on screen that takes no other of its side: true when drawn.
  bool BoxAlone(const VNUNIT* unit) {
    constexpr int32_t kHalf = 6;
    Pixel at{};
    if (!OnScreen(unit->vPos, &at)) return false;
    for (const Soldier& s : StrikeTeam())
      if (s.unit != unit && std::abs(s.at.x - at.x) <= kHalf + 2 && std::abs(s.at.y - at.y) <= kHalf + 2)
        return false;
    Drag({at.x - kHalf, at.y - kHalf}, {at.x + kHalf, at.y + kHalf});
    return true;
  }

  // The mission played; the grenadier boxed alone and walked by move orders until the open hole
  // shows well inside the view; the unit manager's removals counted from then on.
  void ApproachTheHole() {
    PlayMission();
    if (HasFatalFailure()) return;
    for (const Soldier& s : StrikeTeam())
      if (Holds(s.unit, VN_UNIT_TYPE_WEAPON_GRENADE_0)) grenadier = s.unit;
    ASSERT_NE(grenadier, nullptr) << "the platoon's grenadier";
    VNUNITMAN_BUGHOLES holes{};
    vnUNITMAN_CollectBugHoles(&holes);
    for (int32_t i = 0; i < holes.nCount; ++i) {
      VNUNIT* u = vnUNITMAN_GetUnit(holes.aHoles[i].dwId);
      if (u && (u->dwFlags & VNUNIT_F_OBSERVABLE)) hole = u;
    }
    ASSERT_NE(hole, nullptr) << "an open hole";
    health = vnUNIT_AttrFloat(hole, VN_ATTR_HEALTH);

    SGE_TASK* manager = vnUNITMAN_GetTask();
    ASSERT_NE(manager, nullptr);
    g_removals.clear();
    g_grenades.clear();
    g_managerHandler = manager->pHandler;
    manager->pHandler = CountRemovals;

    ASSERT_TRUE(BoxAlone(grenadier));
    Frames(2);
    ASSERT_NE(grenadier->dwFlags & VNUNIT_F_SELECTED, 0u);
    for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
    // Well inside the view, away from the panels along its edges.
    Pixel at{};
    const auto inside = [&] {
      return OnScreen(hole->vPos, &at) && at.x > Width() / 6 && at.x < Width() * 5 / 6 &&
             at.y > Height() / 6 && at.y < Height() * 3 / 4;
    };
    for (int32_t leg = 0; leg < 8 && !inside(); ++leg) {
      const SPW_VECTOR from = grenadier->vPos;
      const SPW_VECTOR to{hole->vPos.x - from.x, hole->vPos.y - from.y, 0.0f};
      const float left = std::hypot(to.x, to.y);
      const float step = std::min(10.0f, left - 15.0f);
      ASSERT_GT(step, 0.0f);
      const SPW_VECTOR spot{from.x + to.x / left * step, from.y + to.y / left * step, from.z};
      Pixel press{};
      ASSERT_TRUE(OnScreen(spot, &press)) << "leg " << leg;
      Tap(kMKey);
      MoveTo(press);
      ASSERT_EQ(vnUI_Get()->iHoverGround, VNUI_GROUND_REACHABLE) << "leg " << leg;
      Drag(press, {press.x + 20, press.y + 20});
      ASSERT_TRUE(Settle(1500));
      Tap(kSpaceKey);
      drawn = false;  // the walk is read from the units, not the picture
      Frames(100);
      drawn = true;
    }
    ASSERT_TRUE(inside()) << "the hole never came well into view: " << at.x << ", " << at.y;
  }

  // "F" and a click at the pixel, once for each shell: each order fires one, the next given once
  // the last has gone off.
  void Shell(Pixel click, size_t shells) {
    frameMs = 50;
    for (size_t shell = 1; shell <= shells; ++shell) {
      Tap(kArtilleryKey);
      ASSERT_EQ(vnUI_Get()->iCommand, VNUI_CMD_ARTILLERY);
      MoveTo(click);
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      AwaitShell(shell);
      if (HasFatalFailure()) return;
    }
    Frames(20);  // any late removal would come now
  }
  // Frames until the numbered shell has gone off and been removed.
  void AwaitShell(size_t shell) {
    drawn = false;  // the shell is followed through the unit manager and the sounds
    for (int32_t i = 0; i < 400 && g_grenades.size() < shell; ++i) Step();
    drawn = true;
    ASSERT_EQ(g_grenades.size(), shell) << "shell " << shell << " went off and was removed";
  }

  // The grenades flew and burst with their sounds, each removed once, and the hole took the damage.
  void ExpectTheHoleShelled() {
    EXPECT_TRUE(Heard(698)) << "a grenade launched";
    EXPECT_TRUE(Heard(746)) << "the launcher loaded its next grenade";
    EXPECT_TRUE(Heard(700) || Heard(701) || Heard(702)) << "a grenade burst";
    for (uint32_t id : g_grenades) EXPECT_EQ(g_removals[id], 1) << "grenade " << id;
    EXPECT_EQ(g_removals[0], 0) << "a removal of a unit already gone";
    EXPECT_LT(vnUNIT_AttrFloat(hole, VN_ATTR_HEALTH), health) << "the hole takes the blasts";
  }

  // One shell at the hole itself from where the grenadier was brought: by a click on its middle
  // or, with `clicked` false, by the order the HUD gives a lone soldier for an artillery pick on
  // a unit.
  void ShellTheHoleItself(bool clicked) {
    ApproachTheHole();
    if (HasFatalFailure()) return;
    if (clicked) {
      Pixel click{};
      ASSERT_TRUE(OnScreen(hole->vPos, &click));
      Shell(click, 1);
    } else {
      frameMs = 50;
      vnUNITMAN_OrderSelected(SGM_INFANTRY_ENGAGE, hole->dwId, VNTERUNIT_PURPOSE_ARTILLERY);
      AwaitShell(1);
      Frames(20);
    }
    const float apart = std::hypot(grenadier->vPos.x - hole->vPos.x, grenadier->vPos.y - hole->vPos.y);
    EXPECT_GT(apart, VNWEAPON_LAUNCH_MIN_RANGE) << "the grenadier walked up to the hole";
    if (HasFatalFailure()) return;
    ExpectTheHoleShelled();
  }

  std::set<int32_t> heard;
  std::array<std::pair<int32_t, int32_t>, VN_SOUND_NUM_SLOTS> slots{};
  VNUNIT* grenadier = nullptr;
  VNUNIT* hole = nullptr;
  float health = 0.0f;  // the hole's before the shelling
};

// The grenadier boxed alone and walked by move orders until the open hole shows well inside the
// view; "F" and a click just short of the hole, twice: his launcher shells it. The grenades fly
// and burst with their sounds, each removed once, and the hole takes the damage.
TEST_F(WeaponsScenario, TheGrenadierShellsABugHoleOnTheArtilleryCommand) {
  ApproachTheHole();
  if (HasFatalFailure()) return;
  // The ground a few metres short of the hole, where its own model does not stand in the way.
  const SPW_VECTOR back{grenadier->vPos.x - hole->vPos.x, grenadier->vPos.y - hole->vPos.y, 0.0f};
  const float away = std::hypot(back.x, back.y);
  const SPW_VECTOR aim{hole->vPos.x + back.x / away * kShort, hole->vPos.y + back.y / away * kShort,
                       hole->vPos.z};
  Pixel click{};
  ASSERT_TRUE(OnScreen(aim, &click));
  Shell(click, 2);
  if (HasFatalFailure()) return;
  ExpectTheHoleShelled();
}

// The hole itself as the aim: "F" and a click on its middle, where its own model stands over the
// ground, or the artillery engagement of the hole as a unit. The grenadier shells it from where he
// stands, in his launcher's range, and never walks onto it.
TEST_F(WeaponsScenario, TheGrenadierShellsABugHoleClickedInItsMiddle) { ShellTheHoleItself(true); }
TEST_F(WeaponsScenario, TheGrenadierShellsABugHoleEngagedAsAUnit) { ShellTheHoleItself(false); }

}  // namespace

}  // namespace VN_UNITY_ID

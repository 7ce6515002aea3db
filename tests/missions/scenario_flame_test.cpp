// The Cortex mission with a flame trooper, played from the program's start: the trooper walked up
// to a swarm hole sprays it and leaves fire spots, and the Mist soldier raises her sniper scope
// from the panel. Frames the program presents are read back as the window's pictures are.
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include "effects/weapons/flamemanager.h"
#include "effects/weapons/flamethrower.h"
#include "effects/weapons/sniper.h"
#include "engine/math/vecops.h"
#include "terran/behave.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/c1m2.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kNKey = 49;  // the panel's snipe button
constexpr int32_t kWKey = 17;  // swap weapons
constexpr float kShort = 8.0f;  // where the trooper stops from the hole
constexpr float kClose = 3.0f;  // where he stands to spray the hole's mouth

VNUNIT* HeldOfType(VNUNIT* soldier, int32_t type) {
  for (VNUNIT* w : SGE_ListRecords<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (w->nType == type) return w;
  return nullptr;
}

struct Standing {
  int32_t type;
  float health;
};

// The enemy units standing near a point.
std::map<uint32_t, Standing> EnemiesNear(const SPW_VECTOR& at, float reach) {
  std::map<uint32_t, Standing> out;
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (const VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&vnUNITMAN_Get()->players))
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
      if (human && (unit->dwPlayer & human->dwEnemyMask) && SPW_VecDist(&unit->vPos, &at) < reach)
        out[unit->dwId] = {unit->nType, vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH)};
  return out;
}

// The types of the units that lost health in the flame thrower's own updates: only the flame acts
// in them, so that health was burnt.
std::map<uint32_t, int32_t> g_burnt;
SGE_TASKHANDLER g_flamerHandler = nullptr;

SGE_RESULT WatchBurns(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg != SGM_UNIT_UPDATE) return g_flamerHandler(task, data, msg, p1, p2);
  const VNFLAMETHROWER* self = SGE_TaskData<VNFLAMETHROWER>(task);
  const VNUNIT* holder = self->flame.pOwner ? vnWEAPON_GetHolder(self->flame.pOwner) : nullptr;
  const SPW_VECTOR at = holder ? holder->vPos : SPW_VECTOR{};
  const std::map<uint32_t, Standing> before = EnemiesNear(at, 30.0f);
  const SGE_RESULT r = g_flamerHandler(task, data, msg, p1, p2);
  for (const auto& [id, was] : before) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(id);
    if (!unit || vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) < was.health) g_burnt[id] = was.type;
  }
  return r;
}

class FlameScenario : public PictureScenario {
 protected:
  void BeforeStart() override {
    loadSlot = VNMKCONTENT_FLAME_SLOT_NUMBER;
    PictureScenario::BeforeStart();
  }
  void TearDown() override {
    if (watched && g_flamerHandler) watched->pHandler = g_flamerHandler;
    watched = nullptr;
    g_flamerHandler = nullptr;
    PictureScenario::TearDown();
  }

  // A weapon of the type, with its class, that a soldier in view carries; the soldier.
  static VNUNIT* Carried(int32_t type, VNUNIT** holder) {
    for (const Soldier& s : StrikeTeam())
      if (VNUNIT* w = HeldOfType(s.unit, type); w && w->pController) {
        *holder = s.unit;
        return w;
      }
    return nullptr;
  }

  // Zoomed out, the trooper picked out with a click and given "W": the flame thrower in his hands.
  void TakeUpTheFlameThrower(VNUNIT* trooper, const VNUNIT* flamer) {
    for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
    Pixel at{};
    ASSERT_TRUE(Hover(trooper, &at)) << "the flame trooper is not in view";
    ClickAt(at);
    ASSERT_NE(trooper->dwFlags & VNUNIT_F_SELECTED, 0u);
    Tap(kWKey);
    ASSERT_EQ(vnTERUNIT_CurrentItem(trooper), flamer) << "\"W\" did not put the flame thrower in his hands";
  }

  SGE_TASK* watched = nullptr;
};

// The flame trooper lands with his armour's rifle in his hands and the flame thrower beside it.
// Picked out with a click and given "W", he takes up the flame thrower; walked alone up to the
// east swarm hole, he turns the flame on the bugs at it by himself: its updates burn what the
// stream reaches, and its particles that meet something (the standing stone behind the hole)
// leave fire spots, which its flame manager keeps burning. A picture of the window while the
// stream flies shows it: about its particles the additive quads have brightened the picture from
// the one before he fired.
TEST_F(FlameScenario, TheFlameTrooperBurnsWhatHisStreamReachesLeavesBurningFireSpotsAndTheFlameShows) {
  PlayMission();
  VNUNIT* trooper = nullptr;
  VNUNIT* flamer = Carried(VN_UNIT_TYPE_WEAPON_FLAME_0, &trooper);
  ASSERT_NE(flamer, nullptr) << "no soldier in view carries a flame thrower of its class";
  ASSERT_EQ(flamer->pController->nTypeId, VNTT_WEAPON_FLAME);
  VNFLAMETHROWER* self = SGE_TaskData<VNFLAMETHROWER>(flamer->pController);
  g_burnt.clear();
  watched = flamer->pController;
  g_flamerHandler = watched->pHandler;
  watched->pHandler = WatchBurns;

  // From the south, the stream at the bugs about the hole flies over it into the stone.
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_SWARM_HOLE_EAST);
  ASSERT_NE(hole, nullptr);
  TakeUpTheFlameThrower(trooper, flamer);
  if (HasFatalFailure()) return;

  // Walked leg after leg towards a point short of the hole until the flame flies at the bugs that
  // come out; a picture each leg is the one before he fired.
  const SPW_VECTOR& holeAt = hole->pUnit->vPos;
  SPW_VECTOR back = SPW_VSub(trooper->vPos, holeAt);
  back.z = 0.0f;
  SPW_VecNormalise(&back);
  const SPW_VECTOR goal = SPW_VAdd(holeAt, SPW_VScale(back, kShort));
  const auto firing = [&] { return SGE_ListCount(&self->flame.particles) > 0; };
  std::optional<Picture> before;
  // The hole stands beyond the team's reach from the landing area: a dozen legs at most.
  for (int32_t leg = 0; leg < 12 && !firing() && !HasFatalFailure(); ++leg) {
    before = ReadFrame();
    Tap(kMKey);
    SPW_VECTOR clicked{};
    if (!ClickGroundTowards(trooper->vPos, goal, &clicked)) break;
    FramesUntil(firing, 60);
  }
  ASSERT_TRUE(FramesUntil(firing, 200)) << "the flame never flew; he stands "
                                         << SPW_VecDist(&trooper->vPos, &holeAt) << " from the hole";
  ASSERT_TRUE(before.has_value());

  // The stream in a picture: about its particles the additive quads of the stream texture's blue,
  // brighter than in the picture before he fired. Some may stand behind the hole's model.
  Frames(8);
  const std::optional<Picture> during = ReadFrame();
  ASSERT_TRUE(during.has_value()) << "no picture was presented";
  Pixel lo{during->width, during->height}, hi{-1, -1};
  for (const VNFLAME_PARTICLE* p : SGE_ListRecords<VNFLAME_PARTICLE>(&self->flame.particles)) {
    Pixel px{};
    if (!InPicture(*during, p->vPos, &px)) continue;
    lo = {std::min(lo.x, px.x), std::min(lo.y, px.y)};
    hi = {std::max(hi.x, px.x), std::max(hi.y, px.y)};
  }
  ASSERT_GE(hi.x, 0) << "no particle of the stream in view";
  constexpr int32_t kAbout = 10;
  int32_t lit = 0;
  for (int32_t y = std::max(0, lo.y - kAbout); y <= std::min(during->height - 1, hi.y + kAbout); ++y)
    for (int32_t x = std::max(0, lo.x - kAbout); x <= std::min(during->width - 1, hi.x + kAbout); ++x) {
      const uint8_t* now = during->At(x, y);
      const uint8_t* was = before->At(x, y);
      lit += now[2] >= 200 && now[0] + now[1] + now[2] > was[0] + was[1] + was[2] + 150;
    }
  EXPECT_GE(lit, 20) << "the stream's pixels about (" << lo.x << "," << lo.y << ")-(" << hi.x << "," << hi.y << ")";

  // What stands in the stream burns, and fire spots burn on the ground.
  const auto spots = [&] {
    const VNUNIT* manager = vnUNITMAN_GetUnit(self->flame.dwSpotUnitId);
    if (!manager || !manager->pController) return 0;
    return SGE_TaskData<VNFLAMEMAN>(manager->pController)->dwSpots;
  };
  // He keeps walking at the hole's mouth, leg after leg, so that his stream stays on the hole and
  // the bugs at it, whichever bugs came out, until its lines meet them and the ground: a fifth of
  // the particles that meet something leave a spot.
  const SPW_VECTOR mouth = SPW_VAdd(holeAt, SPW_VScale(back, kClose));
  for (int32_t leg = 0; leg < 8 && !HasFatalFailure() && spots() == 0 &&
                        SPW_VecDist(&trooper->vPos, &mouth) > 1.5f;
       ++leg) {
    Tap(kMKey);
    SPW_VECTOR clicked{};
    if (!ClickGroundTowards(trooper->vPos, mouth, &clicked)) break;
    FramesUntil([&] { return spots() > 0; }, 60);
  }
  ASSERT_TRUE(FramesUntil([&] { return !g_burnt.empty() && spots() > 0; }, 300))
      << g_burnt.size() << " units burnt, " << spots() << " fire spots burning";
  const VNUNIT* manager = vnUNITMAN_GetUnit(self->flame.dwSpotUnitId);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->nType, VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER);
  const VNFLAMEMAN* man = SGE_TaskData<VNFLAMEMAN>(manager->pController);
  int32_t burning = 0;
  for (const VNFLAMEMAN_SPOT& s : man->aSpots) {
    if (!(s.dwFlags & VNFLAMEMAN_BURNING)) continue;
    ++burning;
    EXPECT_LT(SPW_VecDist(&s.vPos, &trooper->vPos), 25.0f) << "a spot far from the stream";
  }
  EXPECT_EQ(burning, man->dwSpots);
  EXPECT_GT(vnUNIT_AttrFloat(trooper, VN_ATTR_HEALTH), 0.0f);
}

bool IsBug(int32_t type) { return type >= VN_UNIT_TYPE_BUG_CORTEX && type <= VN_UNIT_TYPE_BUG_PSYCHO_WORKER; }

// What a unit can still lose, armour before health.
float Toughness(const VNUNIT* unit) {
  return vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR) + vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
}

// The flame trooper, picked out with a click and given "W", walks alone north, beyond the reach of
// the weapons of the team left at the landing area, up to the Cortex come out of its hole, and
// turns his flame on the bugs there by himself. A bug burns: it loses armour, then health, frame
// after frame, and on each such frame the stream's particles stand at its aim point and no other
// soldier's weapon in hand reaches it. (The Cortex's aim point stands high: the stream flies up
// at it and meets nothing to leave fire spots on, which the swarm hole's test shows.)
TEST_F(FlameScenario, TheLoneFlameTrooperBurnsABugBeyondTheReachOfTheTeamsWeapons) {
  PlayMission();
  VNUNIT* trooper = nullptr;
  VNUNIT* flamer = Carried(VN_UNIT_TYPE_WEAPON_FLAME_0, &trooper);
  ASSERT_NE(flamer, nullptr) << "no soldier in view carries a flame thrower of its class";
  const VNFLAMETHROWER* self = SGE_TaskData<VNFLAMETHROWER>(flamer->pController);
  VNBUGHOLE* home = HoleOn(VNMKCONTENT_CORTEX_HOLE);
  ASSERT_NE(home, nullptr);
  uint32_t cortexId = 0;
  const auto out = [&] {
    for (int32_t i = 0; i < home->nLive && !cortexId; ++i) {
      const VNUNIT* u = vnUNITMAN_GetUnit(home->adwLive[i]);
      if (u && u->nType == VN_UNIT_TYPE_BUG_CORTEX && (u->dwFlags & VNUNIT_F_OBSERVABLE)) cortexId = u->dwId;
    }
    return cortexId != 0;
  };
  frameMs = 100;
  ASSERT_TRUE(FramesUntil(out, 50)) << "the Cortex did not come out";
  frameMs = kFrameMs;

  TakeUpTheFlameThrower(trooper, flamer);
  if (HasFatalFailure()) return;

  // Leg after leg towards a point 10 short of the Cortex, which may come to meet him, until his
  // flame flies; the walk on frames of 0.1 s.
  const auto firing = [&] { return SGE_ListCount(&self->flame.particles) > 0; };
  for (int32_t leg = 0; leg < 6 && !firing() && !HasFatalFailure(); ++leg) {
    const VNUNIT* cortex = vnUNITMAN_GetUnit(cortexId);
    ASSERT_NE(cortex, nullptr) << "the Cortex went";
    SPW_VECTOR back = SPW_VSub(trooper->vPos, cortex->vPos);
    back.z = 0.0f;
    SPW_VecNormalise(&back);
    Tap(kMKey);
    SPW_VECTOR clicked{};
    if (!ClickGroundTowards(trooper->vPos, SPW_VAdd(cortex->vPos, SPW_VScale(back, 10.0f)), &clicked)) break;
    frameMs = 100;
    FramesUntil(firing, 5);
    frameMs = kFrameMs;
  }
  ASSERT_TRUE(FramesUntil(firing, 50)) << "the flame never flew";

  // Each frame: the bugs about him that lost armour or health, whether the stream's particles stood
  // at their aim points, and whether another soldier's weapon reached them.
  std::map<uint32_t, float> was;
  const auto lookAround = [&] {
    std::map<uint32_t, float> now;
    for (const auto& [id, standing] : EnemiesNear(trooper->vPos, 25.0f))
      if (IsBug(standing.type)) now[id] = Toughness(vnUNITMAN_GetUnit(id));
    return now;
  };
  const auto inStream = [&](VNUNIT* bug) {
    SPW_VECTOR aim = bug->vPos;
    SGE_Send(bug->pController, SGM_UNIT_GET_LOCATOR, SGE_PtrParam(&aim), 0);
    for (const VNFLAME_PARTICLE* p : SGE_ListRecords<VNFLAME_PARTICLE>(&self->flame.particles))
      if (SPW_VecDist(&p->vPos, &aim) < self->flame.fStreamRadius) return true;
    return false;
  };
  const auto othersReach = [&](const VNUNIT* bug) {
    for (const Soldier& s : StrikeTeam()) {
      const VNUNIT* weapon = s.unit == trooper ? nullptr : vnTERUNIT_CurrentItem(s.unit);
      // The sniper rifle fires only from its scope.
      if (!weapon || (weapon->nType == VN_UNIT_TYPE_WEAPON_SNIPER && !SGE_TaskData<VNSNIPER>(weapon->pController)->bScopeOn))
        continue;
      if (SPW_VecDist(&s.unit->vPos, &bug->vPos) <= vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE)) return true;
    }
    return false;
  };
  int32_t burnt = 0, streamed = 0, reached = 0, swapped = 0;
  was = lookAround();
  constexpr int32_t kBurntFrames = 25;
  ASSERT_TRUE(FramesUntil([&] {
    const std::map<uint32_t, float> now = lookAround();
    swapped += vnTERUNIT_CurrentItem(trooper) != flamer;
    bool lost = false, streamedNow = false, reachedNow = false;
    for (const auto& [id, toughness] : now) {
      const auto before = was.find(id);
      if (before == was.end() || toughness >= before->second) continue;
      VNUNIT* bug = vnUNITMAN_GetUnit(id);
      lost = true;
      streamedNow |= inStream(bug);
      reachedNow |= othersReach(bug);
    }
    burnt += lost;
    streamed += streamedNow;
    reached += reachedNow;
    was = now;
    return burnt >= kBurntFrames;
  }, 150)) << burnt << " frames a bug lost armour or health";
  EXPECT_EQ(streamed, burnt) << "a bug lost armour or health with no particle of the stream at it";
  EXPECT_EQ(reached, 0) << "another soldier's weapon reached a bug that lost armour or health";
  EXPECT_EQ(swapped, 0) << "he put the flame thrower down";

}

// Picked out with a click, the Mist soldier is given the panel's snipe key: the panel hides and
// her rifle's scope comes up. The picture then shows the crosshair at the screen's centre in the
// colour that says what is under it (red nothing, green a unit, white a forced target), which no
// pixel about the centre had before.
TEST_F(FlameScenario, TheMistSoldiersScopeShowsItsCrosshairAtTheScreensCentre) {
  PlayMission();
  VNUNIT* mist = nullptr;
  VNUNIT* rifle = Carried(VN_UNIT_TYPE_WEAPON_SNIPER, &mist);
  ASSERT_NE(rifle, nullptr) << "no soldier in view carries a sniper rifle of its class";
  const VNSNIPER* sniper = SGE_TaskData<VNSNIPER>(rifle->pController);

  Pixel at{};
  ASSERT_TRUE(Hover(mist, &at)) << "the Mist soldier is not in view";
  ClickAt(at);
  ASSERT_NE(mist->dwFlags & VNUNIT_F_SELECTED, 0u);
  MoveTo({320, 200});
  const std::optional<Picture> before = ReadFrame();
  ASSERT_TRUE(before.has_value());
  Tap(kNKey);
  ASSERT_TRUE(FramesUntil([&] { return sniper->bScopeOn != 0; }, 10)) << "the scope did not come up";
  EXPECT_EQ(vnUI_Get()->iPickState, VNUI_SNIPER_VIEW);
  Frames(5);
  const std::optional<Picture> during = ReadFrame();
  ASSERT_TRUE(during.has_value());
  const uint32_t colour = sniper->dwCrossColour;
  ASSERT_TRUE(colour == VNSNIPER_CROSS_EMPTY || colour == VNSNIPER_CROSS_TRACKED ||
              colour == VNSNIPER_CROSS_FORCED)
      << std::hex << colour;

  // The cross's lines about the centre, outside its gap, within its 30 by 50 half-sizes of a
  // 640 x 480 screen.
  const auto crossPixels = [&](const Picture& p) {
    const uint8_t want[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour)};
    const int32_t cx = p.width / 2, cy = p.height / 2;
    const int32_t hw = 28 * p.width / 640, hh = 48 * p.height / 480;
    int32_t n = 0;
    for (int32_t y = cy - hh; y <= cy + hh; ++y)
      for (int32_t x = cx - hw; x <= cx + hw; ++x) {
        const uint8_t* c = p.At(x, y);
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(c[k] - want[k]) < 48;
        n += same;
      }
    return n;
  };
  EXPECT_EQ(crossPixels(*before), 0) << "the crosshair's colour before the scope";
  EXPECT_GT(crossPixels(*during), 20) << "no crosshair of colour " << std::hex << colour;
}

}  // namespace

}  // namespace VN_UNITY_ID

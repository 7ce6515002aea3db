// The Cortex mission played from the program's start: a Cortex bug comes out of its hole and
// leads the swarms of two holes at a platoon of every soldier class.
#include <set>

#include "creatures/cortex.h"
#include "creatures/patrolzone.h"
#include "creatures/plasma.h"
#include "creatures/tanker.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/psychic.h"
#include "terran/terunit.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/cortexmission.h"
#include "world/unittype/attributes.h"

namespace {

using namespace vnscenario;

class CortexScenario : public Scenario {
 protected:
  void BeforeStart() override {
    ASSERT_TRUE(fs::copy_file(dir.file(VNMKCONTENT_CORTEX_SLOT), dir.file(VNFRONTEND_INPLAY_PLATOON),
                              fs::copy_options::overwrite_existing));
  }
  static VNUNIT* SoldierOfType(int32_t type) {
    for (const Soldier& s : StrikeTeam())
      if (s.unit->nType == type) return s.unit;
    return nullptr;
  }
  // The Cortex the mission's hole sent out, or null.
  static VNBUG_CORTEX* Cortex(VNBUGHOLE* hole) {
    for (int32_t i = 0; hole && i < hole->nLive; ++i) {
      const VNUNIT* u = vnUNITMAN_GetUnit(hole->adwLive[i]);
      if (u && u->nType == VN_UNIT_TYPE_BUG_CORTEX && u->pController)
        return SGE_TaskData<VNBUG_CORTEX>(u->pController);
    }
    return nullptr;
  }
};

// The bug types the swarm holes send out.
bool SwarmType(int32_t type) {
  return type == VN_UNIT_TYPE_BUG_WARRIOR || type == VN_UNIT_TYPE_BUG_PLASMA ||
         type == VN_UNIT_TYPE_BUG_TANKER || type == VN_UNIT_TYPE_BUG_WORKER;
}

// The mission makes its three holes from the network and the strike team from the saved
// platoon: rifles, a marine, a command and a scout suit, the engineer, the Mist soldier and the
// psychic. The Cortex's hole sends out the Cortex, far beyond the soldiers' reach; the swarm holes
// fill their zones with their own bugs and a worker each. On its first 10 s timer the Cortex takes
// the lead of the zones of all three holes and weighs the landed strike team as its threat; with
// its own zone quiet it sends no swarm yet.
TEST_F(CortexScenario, TheCortexLeadsTheZonesOfTheHolesAndWeighsThePlatoonAsItsThreat) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, VNMKCONTENT_CORTEX_MISSION);
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 3);
  VNBUGHOLE* home = HoleOn(VNMKCONTENT_CORTEX_HOLE);
  VNBUGHOLE* swarms[] = {HoleOn(VNMKCONTENT_SWARM_HOLE_WEST), HoleOn(VNMKCONTENT_SWARM_HOLE_EAST)};
  ASSERT_NE(home, nullptr);
  for (VNBUGHOLE* hole : swarms) ASSERT_NE(hole, nullptr);

  std::set<int32_t> types;
  SPW_VECTOR team{};
  const std::vector<Soldier> soldiers = StrikeTeam();
  for (const Soldier& s : soldiers) {
    types.insert(s.unit->nType);
    team = {team.x + s.unit->vPos.x, team.y + s.unit->vPos.y, team.z + s.unit->vPos.z};
  }
  ASSERT_FALSE(soldiers.empty());
  const float n = static_cast<float>(soldiers.size());
  team = {team.x / n, team.y / n, team.z / n};
  for (int32_t type : {VN_UNIT_TYPE_TERRAN_ZR_0, VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_SUIT_COMMAND_0,
                       VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_TERRAN_COMBATENG,
                       VN_UNIT_TYPE_TERRAN_MIST_FEM, VN_UNIT_TYPE_TERRAN_PSYCHIC})
    EXPECT_EQ(types.count(type), 1u) << "no soldier of type " << type << " landed";

  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return Cortex(home) != nullptr; }, 50)) << "no Cortex came out";
  const VNUNIT* cortex = Cortex(home)->ai.unit;
  const uint32_t id = cortex->dwId;
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(cortex, VN_ATTR_HEALTH), 600.0f) << "the demo row's health";
  auto leads = [&] {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    const VNBUG_CORTEX* c = u && u->pController ? SGE_TaskData<VNBUG_CORTEX>(u->pController) : nullptr;
    return c && c->zoneCount == 3 && c->bestThreat;
  };
  ASSERT_TRUE(FramesUntil(leads, 120)) << "the Cortex took no lead on its timer";
  const VNBUG_CORTEX* c = SGE_TaskData<VNBUG_CORTEX>(cortex->pController);
  std::set<const VNPATROLZONE*> led(c->zones, c->zones + c->zoneCount);
  EXPECT_EQ(led.count(home->pPatrolZone), 1u);
  for (const VNBUGHOLE* hole : swarms) {
    EXPECT_EQ(led.count(hole->pPatrolZone), 1u) << "a swarm hole's zone is not led";
    EXPECT_EQ(hole->pPatrolZone->dwLeaderId, id);
  }
  EXPECT_LT(std::hypot(c->bestThreat->centre.x - team.x, c->bestThreat->centre.y - team.y), 30.0f)
      << "the threat is not the landed strike team";
  EXPECT_EQ(SGE_ListCount(&c->swarms), 0) << "a swarm went while the Cortex's own zone was quiet";
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(cortex, VN_ATTR_HEALTH), 600.0f) << "the Cortex was within reach";

  // The swarm holes sent out only their own bugs, into their zones.
  int32_t fighters = 0;
  for (const VNBUGHOLE* hole : swarms)
    for (int32_t i = 0; i < hole->nLive; ++i) {
      const VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
      ASSERT_NE(bug, nullptr);
      EXPECT_TRUE(SwarmType(bug->nType)) << "type " << bug->nType;
      fighters += bug->nType != VN_UNIT_TYPE_BUG_WORKER;
    }
  EXPECT_GT(fighters, 0);
}


// The units of the Cortex's own zone and of its swarms' zones.
std::vector<uint32_t> Followers(const VNBUG_CORTEX* c) {
  std::vector<uint32_t> ids;
  auto add = [&](const VNPATROLZONE* zone) {
    if (zone) ids.insert(ids.end(), zone->adwMembers, zone->adwMembers + zone->nMembers);
  };
  add(c->ownZone);
  for (const VNCORTEX_SWARM* swarm : SGE_ListRecords<VNCORTEX_SWARM>(&c->swarms)) add(swarm->zone);
  return ids;
}

// The Mist soldier comes with her type's sniper rifle, which fires only from its scope, and the
// platoon's rifle beside it. The player walks her alone north, beyond the reach of the team left
// at the landing area, to within reach of the Cortex: its chariots see her, its own zone is
// alerted and it starts a swarm against its threat. She holds the rifle (what the panel's weapon
// button asks for, if her own choice has not made it so) and shoots the Cortex down; the kill is
// hers, its last orders send the chariots of its own zone home to its hole, and the hole counts it
// off as it goes.
TEST_F(CortexScenario, TheLoneMistSoldierDrawsASwarmShootsTheCortexDownAndItsChariotsAreSentHome) {
  PlayMission();
  VNBUGHOLE* home = HoleOn(VNMKCONTENT_CORTEX_HOLE);
  ASSERT_NE(home, nullptr);
  VNUNIT* mist = nullptr;
  for (const Soldier& s : StrikeTeam())
    if (s.unit->nType == VN_UNIT_TYPE_TERRAN_MIST_FEM) mist = s.unit;
  ASSERT_NE(mist, nullptr);
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return Cortex(home) != nullptr; }, 50));
  const uint32_t id = Cortex(home)->ai.unit->dwId;
  const SPW_VECTOR cortexAt = Cortex(home)->ai.unit->vPos;

  frameMs = kFrameMs;
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  Pixel at{};
  ASSERT_TRUE(Hover(mist, &at)) << "the Mist soldier is not in view";
  ClickAt(at);
  const SPW_VECTOR goal{cortexAt.x, cortexAt.y - 30.0f, cortexAt.z};
  for (int32_t leg = 0; leg < 5 && std::hypot(mist->vPos.x - goal.x, mist->vPos.y - goal.y) > 3.0f; ++leg) {
    Tap(kMKey);
    SPW_VECTOR clicked{};
    if (!ClickGroundTowards(mist->vPos, goal, &clicked)) break;
    Frames(40);
  }

  // Within reach of its chariots she alerts its own zone; with the landed team weighed as its
  // threat it starts a swarm.
  frameMs = 100;
  const VNBUG_CORTEX* c = SGE_TaskData<VNBUG_CORTEX>(vnUNITMAN_GetUnit(id)->pController);
  ASSERT_TRUE(FramesUntil([&] { return SGE_ListCount(&c->swarms) == 1; }, 150))
      << "no swarm; its own zone " << (c->flags & VNBUG_CORTEX_F_ZONE_ALERTED ? "alerted" : "quiet");
  EXPECT_NE(c->flags & VNBUG_CORTEX_F_ZONE_ALERTED, 0u);

  // What the panel's weapon button sends.
  const VNUNIT* rifle = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 1);
  ASSERT_NE(rifle, nullptr) << "the platoon's rifle did not come with her";
  vnUNITMAN_SendToUnit(mist->dwId, SGM_UNIT_TAKE_WEAPON, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 1);
  ASSERT_TRUE(FramesUntil([&] { return vnTERUNIT_CurrentItem(mist) == rifle; }, 30))
      << "she holds " << (vnTERUNIT_CurrentItem(mist) ? vnTERUNIT_CurrentItem(mist)->nType : -1);

  // Followers seen while it lived; its death.
  std::vector<uint32_t> followers, homesBefore;
  auto dead = [&] {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    if (u && vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) > 0.0f) {
      followers = Followers(SGE_TaskData<VNBUG_CORTEX>(u->pController));
      homesBefore.clear();
      for (uint32_t f : followers)
        homesBefore.push_back(static_cast<uint32_t>(vnUNITMAN_SendToUnit(f, SGM_BUG_GET_HOME_HOLE, 0, 0)));
      return false;
    }
    return true;
  };
  ASSERT_TRUE(FramesUntil(dead, 600)) << "the Mist soldier at " << SPW_VecDist(&mist->vPos, &cortexAt)
                                      << " did not bring the Cortex down";
  // Her totals: [4] kills, [6] hits.
  const auto* totals = SGE_Ask<const int32_t>(mist->pController, SGM_TERUNIT_GET_TOTALS, 0, 0);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals[4], 1) << "the kill is not hers";
  EXPECT_GT(totals[6], 0);
  // Its chariots had no home of their own; its last orders give them its nearest open hole.
  ASSERT_EQ(followers.size(), static_cast<size_t>(VNCORTEX_CHARIOTS)) << "its own zone was not full";
  for (size_t k = 0; k < followers.size(); ++k) {
    EXPECT_EQ(homesBefore[k], 0u) << "chariot " << followers[k];
    EXPECT_EQ(vnUNITMAN_SendToUnit(followers[k], SGM_BUG_GET_HOME_HOLE, 0, 0),
              static_cast<SGE_RESULT>(home->pUnit->dwId))
        << "chariot " << followers[k] << " was not sent home";
  }
  ASSERT_TRUE(FramesUntil([&] { return home->nLive == 0; }, 300)) << "the hole still counts the Cortex";
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "the dead Cortex stays";
}


// What the swarm holes' bugs were seen to do.
struct SwarmTally {
  std::set<uint32_t> plasmaBurst, tankerBurst, rocks, seen;
  bool plasmaGibs = false, tankerGibs = false;
  void LookForGibs() {
    for (const VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&vnUNITMAN_Get()->players))
      for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units)) {
        plasmaGibs |= unit->nType == VN_UNIT_TYPE_PE_GIB_PLASMA;
        tankerGibs |= unit->nType == VN_UNIT_TYPE_PE_GIB_TANKER;
      }
  }
  void Look(const VNBUGHOLE* hole) {
    for (int32_t i = 0; i < hole->nLive; ++i) {
      const VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
      if (!bug || !bug->pController) continue;
      seen.insert(bug->dwId);
      if (bug->nType == VN_UNIT_TYPE_BUG_PLASMA &&
          (SGE_TaskData<VNPLASMABUG>(bug->pController)->classFlags & VNPLASMA_F_EXPLODED))
        plasmaBurst.insert(bug->dwId);
      if (bug->nType == VN_UNIT_TYPE_BUG_TANKER &&
          (SGE_TaskData<VNTANKER>(bug->pController)->classFlags & VNTANKER_F_EXPLODED))
        tankerBurst.insert(bug->dwId);
      if (bug->nType == VN_UNIT_TYPE_BUG_WORKER) {
        const VNUNIT* rock = vnUNITMAN_GetUnit(SGE_TaskData<VNBUG_AI>(bug->pController)->childUnitId);
        if (rock && rock->nType == VN_UNIT_TYPE_PE_ROCK) rocks.insert(rock->dwId);
      }
    }
  }
};

// The player sends the strike team up to the west swarm hole. It shoots the hole's bugs down as
// they come: plasma bugs and tankers burst into their explosions and gib units, and the holes'
// workers come out each with a rock of its own.
TEST_F(CortexScenario, AtTheSwarmHolePlasmaBugsAndTankersBurstAndWorkersBringRocks) {
  PlayMission();
  VNBUGHOLE* swarms[] = {HoleOn(VNMKCONTENT_SWARM_HOLE_WEST), HoleOn(VNMKCONTENT_SWARM_HOLE_EAST)};
  for (VNBUGHOLE* hole : swarms) ASSERT_NE(hole, nullptr);
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  const SPW_VECTOR& west = swarms[0]->pUnit->vPos;
  SPW_VECTOR clicked{};
  ASSERT_TRUE(SendTeamTowards({west.x + 12.0f, west.y - 12.0f, west.z}, &clicked))
      << "no ground on the way to the hole in view";
  SwarmTally tally;
  frameMs = 100;
  auto done = [&] {
    for (VNBUGHOLE* hole : swarms) tally.Look(hole);
    tally.LookForGibs();
    return !tally.plasmaBurst.empty() && !tally.tankerBurst.empty() && !tally.rocks.empty() &&
           tally.plasmaGibs && tally.tankerGibs;
  };
  EXPECT_TRUE(FramesUntil(done, 400))
      << tally.seen.size() << " bugs seen, " << tally.plasmaBurst.size() << " plasma bugs and "
      << tally.tankerBurst.size() << " tankers burst, gib units " << tally.plasmaGibs << " and "
      << tally.tankerGibs << ", " << tally.rocks.size() << " rocks";
}


constexpr int32_t kBounceKey = 48;        // B
constexpr int32_t kShieldKey = 16;        // Q: the command suit's power shield, its dome

const VNTERUNIT* Record(const VNUNIT* unit) {
  return SGE_Ask<VNTERUNIT>(unit->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0);
}

// The player's keys and clicks, one soldier at a time: the marine suit, picked out with a click,
// jumps to the ground clicked after "B" and lands there; "Q" raises the command suit's dome;
// the psychic, picked out, gets the panel's control-mind order for a warrior of a swarm hole
// (the pointer found no warrior to pick in this view) and seizes its mind: it goes over to the
// player's side.
TEST_F(CortexScenario, TheSuitJumpsTheDomeRisesAndThePsychicSeizesAWarrior) {
  PlayMission();
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  VNUNIT* marine = SoldierOfType(VN_UNIT_TYPE_SUIT_BRAKKAR_0);
  VNUNIT* command = SoldierOfType(VN_UNIT_TYPE_SUIT_COMMAND_0);
  VNUNIT* psychic = SoldierOfType(VN_UNIT_TYPE_TERRAN_PSYCHIC);
  ASSERT_NE(marine, nullptr);
  ASSERT_NE(command, nullptr);
  ASSERT_NE(psychic, nullptr);

  Pixel at{};
  // A click on a soldier as a player makes it, again when a bug or soldier moving past took it.
  auto Select = [&](VNUNIT* soldier) {
    for (int32_t attempt = 0; attempt < 20; ++attempt) {
      if (Hover(soldier, &at)) ClickAt(at);
      if (soldier->dwFlags & VNUNIT_F_SELECTED) return true;
      Frames(5);
    }
    return false;
  };
  ASSERT_TRUE(Hover(marine, &at)) << "the marine suit is not in view";
  ClickAt(at);
  Tap(kBounceKey);
  const SPW_VECTOR from = marine->vPos;
  SPW_VECTOR landing{};
  ASSERT_TRUE(ClickGroundTowards(from, {from.x, from.y + 16.0f, from.z}, &landing));
  std::vector<int32_t> states{VN_TERUNIT_LOWER_IDLE};
  auto landed = [&] {
    const int32_t state = Record(marine)->lowerState;
    if (states.empty() || states.back() != state) states.push_back(state);
    return states.size() > 1 && state == VN_TERUNIT_LOWER_IDLE;
  };
  EXPECT_TRUE(FramesUntil(landed, 300)) << "the suit did not come down";
  EXPECT_EQ(states, (std::vector<int32_t>{VN_TERUNIT_LOWER_IDLE, VN_TERUNIT_LOWER_BOUNCELAUNCH,
                                          VN_TERUNIT_LOWER_BOUNCETRAVEL, VN_TERUNIT_LOWER_BOUNCELAND,
                                          VN_TERUNIT_LOWER_IDLE}));
  EXPECT_GT(std::hypot(from.x - landing.x, from.y - landing.y), 10.0f);
  EXPECT_LT(std::hypot(marine->vPos.x - landing.x, marine->vPos.y - landing.y), 1.0f)
      << "the suit did not land where it was sent";

  VNBUGHOLE* swarms[] = {HoleOn(VNMKCONTENT_SWARM_HOLE_WEST), HoleOn(VNMKCONTENT_SWARM_HOLE_EAST)};
  VNUNIT* warrior = nullptr;
  auto findWarrior = [&] {
    for (VNBUGHOLE* hole : swarms)
      for (int32_t i = 0; hole && i < hole->nLive && !warrior; ++i) {
        VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
        // Out of the hole (a bug still in it cannot be seen) and alive.
        if (bug && bug->nType == VN_UNIT_TYPE_BUG_WARRIOR && (bug->dwFlags & VNUNIT_F_OBSERVABLE) &&
            vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH) > 0.0f)
          warrior = bug;
      }
    return warrior != nullptr;
  };
  frameMs = 100;
  ASSERT_TRUE(FramesUntil(findWarrior, 300)) << "no warrior came out of the swarm holes";
  frameMs = kFrameMs;
  ASSERT_TRUE(Select(psychic)) << "no click selected the psychic";
  // What the panel's control-mind command sends once its pick names the warrior.
  vnUNITMAN_OrderSelected(SGM_PSYCHIC_MIND, warrior->dwId, 0);
  Frames(10);
  EXPECT_EQ(warrior->dwPlayer, vnUNITMAN_GetHumanPlayer()->dwId) << "the warrior kept its side";
  EXPECT_NE(SGE_TaskData<VNBUG_AI>(warrior->pController)->flags & VNBUG_F_SIDE_CHANGED, 0u);

  // The dome last: once up it covers the soldiers around the command suit and takes their clicks.
  ASSERT_TRUE(Select(command)) << "no click selected the command suit";
  EXPECT_EQ(Record(command)->modeFlags & VNTERUNIT_MF_DOME, 0u);
  Tap(kShieldKey);
  EXPECT_TRUE(FramesUntil([&] { return (Record(command)->modeFlags & VNTERUNIT_MF_DOME) != 0; }, 10))
      << "the dome did not rise";
  EXPECT_EQ(Record(marine)->modeFlags & VNTERUNIT_MF_DOME, 0u) << "the key reached the marine";
}


// The mission played for half a minute (the Cortex and its chariots out, the swarm holes'
// bugs fighting, bursting and carrying rocks) and quit as the settings panel's quit does: every
// task the mission made goes with it.
TEST_F(CortexScenario, QuittingTheMissionLeavesNoTaskBehind) {
  const int32_t before = SGE_GetTaskCount();
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  const int32_t loaded = SGE_GetTaskCount();
  VNBUGHOLE* home = HoleOn(VNMKCONTENT_CORTEX_HOLE);
  ASSERT_NE(home, nullptr);
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return Cortex(home) && Cortex(home)->ownZone->nMembers > 0; }, 100));
  Frames(250);
  EXPECT_GT(SGE_GetTaskCount(), loaded) << "nothing came out to play";
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 300)) << "the mission did not end";
  EXPECT_EQ(SGE_GetTaskCount(), before);
}

}  // namespace

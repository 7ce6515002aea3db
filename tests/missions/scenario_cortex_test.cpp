// The Cortex mission played from the program's start: a Cortex bug comes out of its hole and
// leads the swarms of two holes at a platoon of every soldier class.
#include <map>
#include <set>

#include "creatures/bugai.h"
#include "creatures/cortex.h"
#include "creatures/patrolzone.h"
#include "creatures/plasma.h"
#include "creatures/tanker.h"
#include "effects/weapons/sniper.h"
#include "engine/dobject/dobject.h"
#include "shell/state.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/terunit.h"
#include "frontend/loadscreen.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m2.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

using namespace vnscenario;

constexpr int32_t kSnipeKey = 49;  // N: the panel's snipe button
constexpr int32_t kHeadNode = 3;   // of the demo soldiers' models

class CortexScenario : public Scenario {
 protected:
  void BeforeStart() override {
    loadSlot = VNMKCONTENT_CORTEX_SLOT_NUMBER;
  }
  static VNUNIT* SoldierOfType(int32_t type) {
    for (const Soldier& s : StrikeTeam())
      if (s.unit->nType == type) return s.unit;
    return nullptr;
  }
  // A click on a soldier as a player makes it, again when a bug or soldier moving past took it.
  bool Select(VNUNIT* soldier) {
    Pixel at{};
    for (int32_t attempt = 0; attempt < 20; ++attempt) {
      if (Hover(soldier, &at)) ClickAt(at);
      if (soldier->dwFlags & VNUNIT_F_SELECTED) return true;
      Frames(5);
    }
    return false;
  }
  // The selected soldier walks towards a point in legs of "M" and a click on the ground.
  // `each` looks at the world after every frame of the walk.
  template <typename Each>
  void WalkTowards(const VNUNIT* soldier, const SPW_VECTOR& goal, Each each) {
    for (int32_t leg = 0; leg < 5 && std::hypot(soldier->vPos.x - goal.x, soldier->vPos.y - goal.y) > 3.0f; ++leg) {
      // No order is armed while no ground shows: an armed one would take the next HUD key's pick.
      Pixel ground{};
      if (!GroundTowards(soldier->vPos, goal, &ground)) break;
      Tap(kMKey);
      SPW_VECTOR clicked{};
      if (!ClickGroundTowards(soldier->vPos, goal, &clicked)) break;
      for (int32_t i = 0; i < 40 && !HasFatalFailure(); ++i) {
        Frame();
        each();
      }
    }
  }
  // One frame of the player's pointer in the sniper view: it steers the barrel towards the point
  // (the pointer's steps over the rifle's zoom are the turn in radians), or clicks once the
  // crosshair holds the unit and the rifle is ready again.
  void SnipeStep(const VNSNIPER* sniper, const VNUNIT* unit, const SPW_VECTOR& point) {
    SPW_VECTOR muzzle{}, axis{};
    const float interval = 1.0f / vnUNIT_AttrFloat(sniper->pUnit, VNWEAPON_ATTR_RATE);
    if (sniper->dwTrackedId == unit->dwId && sniper->fSinceShot >= interval) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      return;
    }
    if (!vnWEAPON_GetMuzzle(sniper->pObject, &muzzle, &axis)) return Frame();
    const float yaw = std::remainder(std::atan2(point.y - muzzle.y, point.x - muzzle.x) -
                                         std::atan2(axis.y, axis.x), 2.0f * SPW_PI);
    const float pitch =
        std::atan2(point.z - muzzle.z, std::hypot(point.x - muzzle.x, point.y - muzzle.y)) -
        std::atan2(axis.z, std::hypot(axis.x, axis.y));
    const float steps = sniper->fZoom * VNMIST_AIM_STEPS;
    const auto clamp = [](float v) { return static_cast<int32_t>(std::lround(std::fmax(-300.0f, std::fmin(300.0f, v)))); };
    // Rightwards turns the barrel clockwise; down on the mouse raises it.
    PLAT_InputInjectMouse(clamp(-yaw * steps), clamp(-pitch * steps), 0, buttons);
    Frame();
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
// the lead of the zones of all four holes and weighs the landed strike team as its threat; with
// its own zone quiet it sends no swarm yet.
TEST_F(CortexScenario, TheCortexLeadsTheZonesOfTheHolesAndWeighsThePlatoonAsItsThreat) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, VNMKCONTENT_CORTEX_MISSION);
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 4);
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
    return c && c->zoneCount == 4 && c->bestThreat;
  };
  ASSERT_TRUE(FramesUntil(leads, 120)) << "the Cortex took no lead on its timer";
  const VNBUG_CORTEX* c = SGE_TaskData<VNBUG_CORTEX>(cortex->pController);
  std::set<const VNPATROLZONE*> led(c->zones, c->zones + c->zoneCount);
  EXPECT_EQ(led.count(home->pPatrolZone), 1u);
  ASSERT_NE(HoleOn(VNMKCONTENT_GUARD_HOLE), nullptr);
  EXPECT_EQ(led.count(HoleOn(VNMKCONTENT_GUARD_HOLE)->pPatrolZone), 1u);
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


// The Cortex stands out of its hole by the guard hole, whose warriors' zone is now the registered
// zone nearest it. The player walks the Mist soldier alone north until its chariots see her: its
// own zone is alerted and it starts a swarm against its threat, the team at the landing area. She
// walks back south-east of the team. The swarm fills from the guard hole's zone, binding its
// recruits to the Cortex with no home of their own, and its zone stands out from the Cortex
// towards the team. From there she raises her sniper rifle's scope ("N"), steers it onto the
// Cortex with the mouse and fires with the left button: the kill is hers and worth 250 points.
// Its last orders unbind the swarm and send it and the chariots of its own zone to its nearest
// open hole, and they walk back to it; its own hole counts it off as it goes.
TEST_F(CortexScenario, TheLoneMistSoldierDrawsASwarmShootsTheCortexDownAndItsChariotsAreSentHome) {
  PlayMission();
  VNBUGHOLE* home = HoleOn(VNMKCONTENT_CORTEX_HOLE);
  VNBUGHOLE* guard = HoleOn(VNMKCONTENT_GUARD_HOLE);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(guard, nullptr);
  VNUNIT* mist = SoldierOfType(VN_UNIT_TYPE_TERRAN_MIST_FEM);
  ASSERT_NE(mist, nullptr);
  const uint32_t mistId = mist->dwId;
  const SPW_VECTOR landed = mist->vPos;
  auto alive = [&] { return vnUNITMAN_GetUnit(mistId) == mist && vnUNIT_AttrFloat(mist, VN_ATTR_HEALTH) > 0.0f; };
  // The registered zone nearest the Cortex, the one its swarms recruit from.
  auto nearestZone = [](const VNBUG_CORTEX* c) {
    const VNPATROLZONE* best = nullptr;
    for (int32_t i = 0; i < c->zoneCount; ++i)
      if (!best || SPW_VecDistSq(&c->zones[i]->vCentre, &c->ai.unit->vPos) <
                       SPW_VecDistSq(&best->vCentre, &c->ai.unit->vPos))
        best = c->zones[i];
    return best;
  };
  VNBUGHOLE* swarmHoles[] = {HoleOn(VNMKCONTENT_SWARM_HOLE_WEST), HoleOn(VNMKCONTENT_SWARM_HOLE_EAST)};
  for (VNBUGHOLE* hole : swarmHoles) ASSERT_NE(hole, nullptr);
  // The bugs seen in the guard hole's zone and in the swarm holes' zones.
  std::set<uint32_t> guards, others;
  auto lookZones = [&] {
    if (const VNPATROLZONE* zone = guard->pPatrolZone)
      guards.insert(zone->adwMembers, zone->adwMembers + zone->nMembers);
    for (const VNBUGHOLE* hole : swarmHoles)
      if (const VNPATROLZONE* zone = hole->pPatrolZone)
        others.insert(zone->adwMembers, zone->adwMembers + zone->nMembers);
  };
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { lookZones(); return Cortex(home) && Cortex(home)->zoneCount == 4 &&
                                       nearestZone(Cortex(home)) == guard->pPatrolZone; }, 200))
      << "the guard hole's zone is not the one nearest the Cortex";
  VNUNIT* cortex = Cortex(home)->ai.unit;
  const uint32_t id = cortex->dwId;
  const VNBUG_CORTEX* c = SGE_TaskData<VNBUG_CORTEX>(cortex->pController);

  frameMs = kFrameMs;
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  ASSERT_TRUE(Select(mist)) << "no click selected the Mist soldier";
  WalkTowards(mist, {landed.x + 3.0f, cortex->vPos.y - 55.0f, cortex->vPos.z}, lookZones);
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { lookZones(); return SGE_ListCount(&c->swarms) == 1; }, 100))
      << "no swarm; its own zone " << (c->flags & VNBUG_CORTEX_F_ZONE_ALERTED ? "alerted" : "quiet");
  EXPECT_NE(c->flags & VNBUG_CORTEX_F_ZONE_ALERTED, 0u);

  // What the swarm and its zone were seen to hold while the Cortex lived.
  std::set<uint32_t> recruits, homed, unbound;
  std::vector<uint32_t> chariots, swarmed;
  float zoneAhead = 0.0f;  // how much nearer the threat than the Cortex its zone stood, at most
  float threatOff = 1e9f;  // how near the landing area its threat came
  auto look = [&] {
    lookZones();
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    if (!u || vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f) return;
    chariots.assign(c->ownZone->adwMembers, c->ownZone->adwMembers + c->ownZone->nMembers);
    swarmed.clear();
    if (c->bestThreat)
      threatOff = std::fmin(threatOff, std::hypot(c->bestThreat->centre.x - landed.x, c->bestThreat->centre.y - landed.y));
    for (const VNCORTEX_SWARM* swarm : SGE_ListRecords<VNCORTEX_SWARM>(&c->swarms)) {
      swarmed.insert(swarmed.end(), swarm->zone->adwMembers, swarm->zone->adwMembers + swarm->zone->nMembers);
      if (c->bestThreat)
        zoneAhead = std::fmax(zoneAhead, SPW_VecDist(&u->vPos, &c->bestThreat->centre) -
                                             SPW_VecDist(&swarm->zone->vCentre, &c->bestThreat->centre));
    }
    recruits.insert(swarmed.begin(), swarmed.end());
    for (uint32_t f : swarmed) {
      if (vnUNITMAN_SendToUnit(f, SGM_BUG_GET_HOME_HOLE, 0, 0)) homed.insert(f);
      const VNUNIT* bug = vnUNITMAN_GetUnit(f);
      const VNBUG_AI* ai = bug && bug->pController ? SGE_TaskData<VNBUG_AI>(bug->pController) : nullptr;
      if (ai && ai->commander != id) unbound.insert(f);
    }
  };
  frameMs = kFrameMs;
  if (!(mist->dwFlags & VNUNIT_F_SELECTED)) {
    ASSERT_TRUE(Select(mist)) << "no click selected the Mist soldier";
  }
  WalkTowards(mist, {landed.x + 30.0f, landed.y - 40.0f, landed.z}, look);
  ASSERT_TRUE(alive()) << "the Mist soldier fell";
  frameMs = 100;
  EXPECT_TRUE(FramesUntil([&] { look(); return recruits.size() >= static_cast<size_t>(VNCORTEX_SWARM_SIZE); }, 100))
      << "the swarm took " << recruits.size();

  // The player's sniper view: "N", the mouse and its left button.
  const VNUNIT* sniperRifle = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_SNIPER, 1);
  ASSERT_NE(sniperRifle, nullptr) << "she carries no sniper rifle";
  const VNSNIPER* sniper = SGE_TaskData<VNSNIPER>(sniperRifle->pController);
  frameMs = kFrameMs;
  // A click on her makes her the HUD's soldier, whose panel the key presses.
  ASSERT_TRUE(Select(mist)) << "no click selected the Mist soldier";
  Tap(kSnipeKey);
  ASSERT_TRUE(FramesUntil([&] { return sniper->bScopeOn != 0; }, 10)) << "the scope did not come up";
  const auto* totals = SGE_Ask<const int32_t>(mist->pController, SGM_TERUNIT_GET_TOTALS, 0, 0);
  ASSERT_NE(totals, nullptr);
  // Her totals: [4] kills, [5] points, [6] hits; as they stood before the shot that killed it.
  int32_t kills = totals[4], points = totals[5];
  frameMs = 100;
  const float distance = SPW_VecDist(&mist->vPos, &cortex->vPos);
  for (int32_t i = 0; i < 300 && alive(); ++i) {
    look();
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    if (!u || vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f) break;
    kills = totals[4];
    points = totals[5];
    SnipeStep(sniper, cortex, {cortex->vPos.x, cortex->vPos.y, cortex->vPos.z + 2.5f});
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(alive()) << "the Mist soldier fell";
  ASSERT_FALSE(vnUNITMAN_GetUnit(id) && vnUNIT_AttrFloat(cortex, VN_ATTR_HEALTH) > 0.0f)
      << "the Mist soldier at " << distance << " did not bring the Cortex down";
  EXPECT_EQ(totals[4], kills + 1) << "the kill is not hers";
  EXPECT_EQ(totals[5] - points, 250) << "a sniper's kill of the Cortex";

  // Its swarm took the guard hole's warriors and bound them to itself with no home of
  // their own; its zone stood out towards the team.
  ASSERT_EQ(chariots.size(), static_cast<size_t>(VNCORTEX_CHARIOTS)) << "its own zone was not full";
  EXPECT_GE(recruits.size(), static_cast<size_t>(VNCORTEX_SWARM_SIZE));
  // A newcomer to the guard zone may be taken in the frame it joins, before it is seen there.
  size_t seenInGuard = 0;
  for (uint32_t bug : recruits) {
    EXPECT_EQ(others.count(bug), 0u) << "bug " << bug << " came from a swarm hole's zone";
    seenInGuard += guards.count(bug);
  }
  EXPECT_GT(seenInGuard, 0u) << "no recruit was seen in the guard hole's zone";
  EXPECT_TRUE(homed.empty()) << homed.size() << " of its swarm's bugs had a home hole";
  EXPECT_TRUE(unbound.empty()) << unbound.size() << " of its swarm's bugs had another commander";
  EXPECT_GT(zoneAhead, 30.0f) << "its swarm's zone did not stand out towards its threat";
  EXPECT_LT(threatOff, 30.0f) << "its threat was not the team at the landing area";

  // Its last orders: its chariots and its swarm's bugs get its nearest open hole and the swarm
  // is unbound; they walk back to it.
  Frames(2);
  const VNBUGHOLE* nearest = SPW_VecDist(&guard->pUnit->vPos, &cortex->vPos) <
                                     SPW_VecDist(&home->pUnit->vPos, &cortex->vPos)
                                 ? guard
                                 : home;
  std::vector<uint32_t> told = chariots;
  told.insert(told.end(), swarmed.begin(), swarmed.end());
  std::vector<std::pair<uint32_t, float>> walkers;  // each told bug and how far it had to go
  for (uint32_t bug : told) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(bug);
    if (!unit || vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) <= 0.0f) continue;
    EXPECT_EQ(vnUNITMAN_SendToUnit(bug, SGM_BUG_GET_HOME_HOLE, 0, 0),
              static_cast<SGE_RESULT>(nearest->pUnit->dwId))
        << "bug " << bug << " was not sent home";
    walkers.emplace_back(bug, SPW_VecDist(&unit->vPos, &nearest->pUnit->vPos));
  }
  for (uint32_t bug : swarmed) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(bug);
    if (unit && unit->pController) {
      EXPECT_EQ(SGE_TaskData<VNBUG_AI>(unit->pController)->flags & VNBUG_F_BOUND, 0u)
          << "bug " << bug << " stays bound";
    }
  }
  // Half or more are soon gone into the hole, dead, or half way there; a bug in a fight with the
  // team may finish it first.
  auto back = [&] {
    size_t n = 0;
    for (const auto& [bug, far] : walkers) {
      const VNUNIT* unit = vnUNITMAN_GetUnit(bug);
      n += !unit || vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) <= 0.0f ||
           SPW_VecDist(&unit->vPos, &nearest->pUnit->vPos) <= std::fmax(0.5f * far, 8.0f);
    }
    return n * 2 >= walkers.size();
  };
  EXPECT_TRUE(FramesUntil(back, 300)) << "the Cortex's bugs did not walk home: " << [&] {
    std::string o;
    for (const auto& [bug, far] : walkers) {
      const VNUNIT* unit = vnUNITMAN_GetUnit(bug);
      o += " [" + std::to_string(far) + " -> " +
           (unit ? std::to_string(SPW_VecDist(&unit->vPos, &nearest->pUnit->vPos)) : "gone") + "]";
    }
    return o;
  }();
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

// A minute of the strike team fighting at the west swarm hole: the soldiers' and bugs' shadows,
// the splats and the scorch marks lay hundreds of overlay pieces, and every one finds room.
TEST_F(CortexScenario, AMinuteOfFightingFindsRoomForEveryOverlayPiece) {
  PlayMission();
  VNBUGHOLE* west = HoleOn(VNMKCONTENT_SWARM_HOLE_WEST);
  ASSERT_NE(west, nullptr);
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  const SPW_VECTOR at = west->pUnit->vPos;
  SPW_VECTOR clicked{};
  vntest::TraceCapture trace;
  ASSERT_TRUE(SendTeamTowards({at.x + 12.0f, at.y - 12.0f, at.z}, &clicked))
      << "no ground on the way to the hole in view";
  std::set<uint32_t> bugs;
  frameMs = 100;
  for (int32_t frame = 0; frame < 600 && !HasFatalFailure(); ++frame) {
    Frame();
    for (int32_t i = 0; i < west->nLive; ++i) bugs.insert(west->adwLive[i]);
  }
  EXPECT_GE(bugs.size(), 10u) << "no fight";
  int32_t refused = 0;
  for (const std::string& line : trace.lines())
    refused += line.find("no room for") != std::string::npos || line.find("is spent") != std::string::npos;
  EXPECT_EQ(refused, 0);
}

constexpr int32_t kBounceKey = 48;        // B
constexpr int32_t kShieldKey = 16;        // Q: the command suit's power shield, its dome
constexpr int32_t kHoldGroundKey = 34;    // G, with Ctrl
constexpr float kAtTheHole = 10.0f;       // by a hole's mouth, where its bugs come out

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
  const int32_t before = menuTasks;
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
  // Back on the start screen, as many tasks as when it first showed.
  ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_START) && !vnLOADSCREEN_GetTask(); }, 300));
  EXPECT_EQ(SGE_GetTaskCount(), before);
}

// An unsuited soldier walked alone to the west swarm hole, beyond the team's reach from the
// landing area, and told to hold his ground at its mouth falls to the bugs there, mostly while a
// bite's hit plays: their claws reach only what stands against them, and a soldier left to
// himself backs off from them as he shoots. Every unsuited soldier the bugs kill falls: his bones
// go over to his death and on to its twitch, and he lies on the ground, his head far below where
// it was while he stood.
TEST_F(CortexScenario, EverySoldierTheBugsKillFallsWithHisDeath) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  const auto unsuited = [] {
    std::vector<VNUNIT*> out;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot) {
      const VNPLATOON_UNIT* s = platoon->apUnits[slot];
      VNUNIT* unit = s ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId)) : nullptr;
      if (unit && unit->pController && vnTERUNIT_GetSuitTier(unit->nType) == VNTERUNIT_TIER_OTHER)
        out.push_back(unit);
    }
    return out;
  };
  const auto head = [](const VNUNIT* unit) {
    SPW_MATRIX m{};
    const VNTERUNIT* r = Record(unit);
    if (!r || !r->model || !SPW_GetNodeWorldTransform(r->model, kHeadNode, &m, nullptr)) return -1.0f;
    return m.m[3][2] - unit->vPos.z;
  };
  std::map<uint32_t, float> standing;
  for (const VNUNIT* unit : unsuited()) standing[unit->dwId] = head(unit);
  ASSERT_FALSE(standing.empty());
  const auto twitching = [](const VNTERUNIT* r) {
    const int32_t playing = r->lowerBones && r->lowerBones->dwCount ? r->lowerBones->ppNodes[0]->nPrimary : -1;
    return playing == vnTERUNIT_Anim(r, VNTERUNIT_SLOT_DEATH1TWITCH);
  };
  VNBUGHOLE* west = HoleOn(VNMKCONTENT_SWARM_HOLE_WEST);
  ASSERT_NE(west, nullptr);
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  // Picked out with a click, he walks there alone; the rest of the team stays at the landing area.
  VNUNIT* walker = unsuited().front();
  ASSERT_TRUE(Select(walker)) << "no click selected the soldier";
  WalkTowards(walker, west->pUnit->vPos, [] {});
  // Ctrl+G: he holds where the last click sent him, by the hole.
  PLAT_InputInjectKey(KOINPUT_KEY_LCTRL, true);
  Tap(kHoldGroundKey);
  PLAT_InputInjectKey(KOINPUT_KEY_LCTRL, false);
  ASSERT_LT(SPW_VecDist(&walker->vPos, &west->pUnit->vPos), kAtTheHole)
      << "the walker stopped short of the hole";
  drawn = false;
  frameMs = 100;
  std::set<uint32_t> fallen;
  std::map<uint32_t, int32_t> dead;  // the frame of each death
  std::map<uint32_t, float> lying;  // the head's height a frame into the twitch
  int32_t frame = 0;
  // The lieutenant's death loses the mission, whose panel pauses the game mid-fall.
  for (; frame < 1800 && !HasFatalFailure() && vnMISSCONT_IsRunning() && !vnMAIN_IsPaused();
       ++frame) {
    Frame();
    for (const VNUNIT* unit : unsuited()) {
      const VNTERUNIT* r = Record(unit);
      if (!r || (r->lowerState != VN_TERUNIT_LOWER_DEATH && r->lowerState != VN_TERUNIT_LOWER_DEAD)) continue;
      dead.emplace(unit->dwId, frame);
      if (!twitching(r)) continue;
      if (fallen.count(unit->dwId)) lying.emplace(unit->dwId, head(unit));
      fallen.insert(unit->dwId);
    }
    if (dead.size() >= 2 && lying.size() == dead.size()) break;
  }
  ASSERT_GE(dead.size(), 1u) << "no soldier died; the walker stands "
                             << SPW_VecDist(&walker->vPos, &west->pUnit->vPos) << " from the hole";
  // A death lasts well under five seconds of frames of 100 ms before its twitch.
  constexpr int32_t kDeathFrames = 50;
  for (const auto& [id, at] : dead)
    EXPECT_TRUE(fallen.count(id) || !vnUNITMAN_GetUnit(id) || frame - at < kDeathFrames)
        << "soldier " << id << " died without playing his death";
  EXPECT_FALSE(lying.empty()) << "no soldier was seen lying";
  for (const auto& [id, height] : lying) {
    EXPECT_GT(standing[id], 0.0f) << id;
    EXPECT_LT(height, 0.35f * standing[id]) << "soldier " << id << " died standing";
  }
}

}  // namespace

// The walkers that stand in for a unit class in the class and 10,000-fighter benchmarks give each
// unit what its class gives it when it is made (a warrior's 15 m sight range, a bug's sighting
// masks): otherwise the framework's side sights, buckets and hits another world than the
// classes' side, and the ratio compares two jobs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/demoworld.h"
#include "creatures/blisterbomber.h"
#include "creatures/chameleon.h"
#include "creatures/chariot.h"
#include "creatures/consort.h"
#include "creatures/cortex.h"
#include "creatures/hopper.h"
#include "creatures/larval.h"
#include "creatures/plasma.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/spitbug.h"
#include "creatures/tanker.h"
#include "creatures/warrior.h"
#include "creatures/worker.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/scoutsuit.h"
#include "terran/suit.h"
#include "tools/models/terrain.h"

namespace {

struct ClassCase {
  const char* name;
  VNUNIT_CLASSROW row;
  int32_t type;
};

// Every class a benchmark stands walkers in for.
const ClassCase kClasses[] = {
    {"infantry", VNINFANTRY_CLASSROW, VN_UNIT_TYPE_TERRAN_ZR_0},
    {"zombie", VNINFANTRY_CLASSROW, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE},
    {"warrior", VNWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_WARRIOR},
    {"hopper", VNHOPPER_CLASSROW, VN_UNIT_TYPE_BUG_HOPPER},
    {"cortex", VNCORTEX_CLASSROW, VN_UNIT_TYPE_BUG_CORTEX},
    {"chameleon", VNCHAMELEON_CLASSROW, VN_UNIT_TYPE_BUG_CHAMELEON},
    {"chariot", VNCHARIOT_CLASSROW, VN_UNIT_TYPE_BUG_CHARIOT},
    {"blister_bomber", VNBLISTER_CLASSROW, VN_UNIT_TYPE_BUG_BLISTERBOMBER},
    {"consort", VNCONSORT_CLASSROW, VN_UNIT_TYPE_BUG_CONSORT},
    {"worker", VNWORKER_CLASSROW, VN_UNIT_TYPE_BUG_WORKER},
    {"rhino", VNRHINO_CLASSROW, VN_UNIT_TYPE_BUG_RHINO},
    {"royal_warrior", VNROYALWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_ROYALWARRIOR},
    {"spit_bug", VNSPITBUG_CLASSROW, VN_UNIT_TYPE_BUG_SPITBUG},
    {"tanker", VNTANKER_CLASSROW, VN_UNIT_TYPE_BUG_TANKER},
    {"plasma", VNPLASMA_CLASSROW, VN_UNIT_TYPE_BUG_PLASMA},
    {"larval", VNLARVAL_CLASSROW, VN_UNIT_TYPE_BUG_LARVAL},
    {"brakkar_suit", VNBRAKKARSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_BRAKKAR_0},
    {"command_suit", VNCOMMANDSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_COMMAND_0},
    {"scout_suit", VNSCOUTSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_SCOUT_0},
    {"psychic", VNPSYCHIC_CLASSROW, VN_UNIT_TYPE_TERRAN_PSYCHIC},
    {"civilian", VNCIVILIAN_CLASSROW, VN_UNIT_TYPE_TERRAN_CIVILIAN},
    {"mist", VNMIST_CLASSROW, VN_UNIT_TYPE_TERRAN_MIST},
    {"engineer", VNENGINEER_CLASSROW, VN_UNIT_TYPE_TERRAN_COMBATENG},
};

// Every value of a unit's record that is not its identity, place or links, named.
std::vector<std::string> Differences(const VNUNIT& a, const VNUNIT& b) {
  std::vector<std::string> out;
  if (a.dwFlags != b.dwFlags) out.push_back("flags");
  if (a.nType != b.nType) out.push_back("type");
  if (a.fRadius != b.fRadius) out.push_back("radius");
  if (a.dwIncludeMask != b.dwIncludeMask) out.push_back("include mask");
  if (a.dwExcludeMask != b.dwExcludeMask) out.push_back("exclude mask");
  for (int32_t i = 0; i < VN_ATTR_VALUES; ++i)
    if (a.adwAttr[i] != b.adwAttr[i]) out.push_back("attribute " + std::to_string(i));
  if (std::strncmp(a.szLabel, b.szLabel, sizeof a.szLabel)) out.push_back("label");
  if (a.fHitPointScale != b.fHitPointScale) out.push_back("hit point scale");
  if (a.nTotal != b.nTotal) out.push_back("total");
  if (a.nState != b.nState) out.push_back("state");
  return out;
}

// One demo world for the program: its tree is the build's, copied in where the benchmarks run
// mkcontent.
vnBENCH_DEMOWORLD& TheWorld() {
  constexpr VNUNITMAN_CREATE kPools{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS, VNUNITMAN_MISSION_LINKNODES,
                                    VNUNITMAN_MISSION_PLAYERS, nullptr};
  static vnBENCH_DEMOWORLD world("cp -r " VN_DEMOTREE_PATH "/.", "walkers", "C1M1A", kPools);
  return world;
}

SPW_VECTOR OnThePad() {
  return {vnMODELS_TERRAIN_PAD_X, vnMODELS_TERRAIN_PAD_Y,
          vnMODELS_TerrainHeight(vnMODELS_TERRAIN_PAD_X, vnMODELS_TERRAIN_PAD_Y)};
}

}  // namespace

TEST(BenchWalkers, EachWalkerMakesItsUnitAsItsClassDoes) {
  vnBENCH_DEMOWORLD& w = TheWorld();
  const SPW_VECTOR at = OnThePad();
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    vnBENCH_RegisterClassOrWalkers(c.row, false);
    std::vector<VNUNIT*> made{w.Create(c.type, computer, at)};
    const VNUNIT byClass = *made[0];
    w.Destroy(&made);
    vnBENCH_RegisterClassOrWalkers(c.row, true);
    made = {w.Create(c.type, computer, at)};
    const VNUNIT byWalker = *made[0];
    w.Destroy(&made);
    vnBENCH_RegisterClassOrWalkers(c.row, false);
    EXPECT_EQ(Differences(byClass, byWalker), std::vector<std::string>{});
  }
}

// The case the fighters' benchmark was drawn wrong by: a warrior sees 15 m, not its row's range.
TEST(BenchWalkers, AWarriorsWalkerSeesAsFarAsTheWarrior) {
  vnBENCH_DEMOWORLD& w = TheWorld();
  const SPW_VECTOR at = OnThePad();
  vnBENCH_RegisterClassOrWalkers(VNWARRIOR_CLASSROW, false);
  std::vector<VNUNIT*> made{w.Create(VN_UNIT_TYPE_BUG_WARRIOR, vnUNITMAN_GetComputerPlayerId(), at)};
  w.Destroy(&made);
  vnBENCH_RegisterClassOrWalkers(VNWARRIOR_CLASSROW, true);
  made = {w.Create(VN_UNIT_TYPE_BUG_WARRIOR, vnUNITMAN_GetComputerPlayerId(), at)};
  EXPECT_EQ(vnUNIT_AttrFloat(made[0], VN_ATTR_RANGE), 15.0f);
  w.Destroy(&made);
  vnBENCH_RegisterClassOrWalkers(VNWARRIOR_CLASSROW, false);
}

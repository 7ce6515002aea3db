// C3M1 played with its script from the program's start on the demo tree, by mouse and keys: the
// opening stands the platoon at the landing zone; a nova bomb set far from the site loses the
// mission and the retry goes on; the carrier's second bomb, set at the marked site with the team
// clear of it, opens the way past the hill and wakes the armed bug hole.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "creatures/bughole.h"
#include "missions/scripts/c3m1.h"
#include "missions/scripts/frameverbs.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/blastmission.h"
#include "world/bstar/bstar.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M1Playthrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon(VNMKCONTENT_BLAST_MISSION); }
  static VNC3M1_STATE* Script() { return ScriptOf<VNC3M1_STATE>(VNTT_C3M1); }
  void Watch() override { lines.insert(HudLine()); }

  // Play begins once the opening has ended and the blast site is marked.
  void Begun() {
    PlayingScript(VNTT_C3M1);
    if (HasFatalFailure()) return;
    ASSERT_NE(Script(), nullptr);
    ASSERT_TRUE(Until([] { return Script()->nPhase == 3; }, 400)) << "the opening did not end";
  }
  static VNUNIT* Carrier() { return Fielded(VNMKCONTENT_BLAST_CARRIERS[0]); }
  // The carrier's bomb from that tech button set at the point, gone off with the team clear of
  // it: the blast counted, or the mission lost.
  void Bomb(int32_t button, const SPW_VECTOR& at) {
    ASSERT_TRUE(NovaBombAndClear(Carrier(), button, at, [] {
      return (Script()->dwEvents & VNC3M1_E_BLAST) || FailedPanel() != nullptr;
    }, kSpread, kLegFrames)) << "the bomb never went off";
  }
  static VNUNIT* ArmedHole() {
    VNPLAYER* computer = vnMISSION_ComputerPlayer();
    if (!computer) return nullptr;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units))
      if (u->nType == VN_UNIT_TYPE_PE_BUGHOLE) return u;
    return nullptr;
  }
  // The links of "Hill" still shut.
  static int32_t HillLinksShut() {
    BSTAR_Node* hill = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "Hill");
    int32_t shut = 0;
    if (hill)
      for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&hill->lLinks))
      shut += cell->pLink && (cell->pLink->dwFlags & BSTAR_LINK_DISABLED) != 0;
    return shut;
  }
  static constexpr float kAstray = 33.0f;  // from "SS1"
  static constexpr float kTowardsHole = 4.0f;
  static constexpr float kSpread = 6.0f;
  static constexpr int32_t kLegFrames = 80;

  std::set<std::string> lines;
};

// A bomb 30 or more from "SS1" loses with line 831; the retry goes on with the site still
// marked. The second bomb at "Blast": the way past the hill opens and the armed hole wakes.
TEST_F(C3M1Playthrough, ABombAstrayLosesThenTheBombAtTheSiteOpensTheHillAndWakesTheArmedHole) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M1_STATE* s = Script();
  EXPECT_NE(s->nBlastIcon, -1);
  EXPECT_NE(s->pRZone, nullptr);
  EXPECT_GT(s->nLiveUnits, 0) << "the platoon is in the field";
  const SPW_VECTOR lz = NodeAt("LZ"), ss1 = NodeAt("SS1");
  const SPW_VECTOR centre = TeamCentre();
  ASSERT_LT(SPW_VecDist(&centre, &lz), 8.0f) << "the opening stood the team at the landing zone";
  // South of the landing zone, beyond the site's reach.
  const float across = ss1.x - lz.x;
  const SPW_VECTOR astray{lz.x, ss1.y + std::sqrt(kAstray * kAstray - across * across), lz.z};
  EXPECT_GT(HillLinksShut(), 0) << "the hill is open before the blast";
  Bomb(0, astray);
  if (HasFatalFailure()) return;
  LostAndRetried(831);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(s->dwEvents & VNC3M1_E_BLAST);
  EXPECT_EQ(s->nPhase, 3) << "the site still waits for the bomb";
  // The second bomb at the site.
  {
    VNUNIT* h = ArmedHole();
    int n = 0;
    Until([&] { ++n; return SGE_Send(h->pController, SGM_BUGHOLE_GET_STATE, 0, 0) == VNBUGHOLE_OPEN; }, 900);
    std::printf("DBG open after %d\n", n);
  }
  // By the site, on the hole's side: the blast wrecks the open hole.
  const SPW_VECTOR site = NodeAt("Blast");
  Bomb(1, {site.x, site.y - kTowardsHole, site.z});
  if (HasFatalFailure()) return;
  ASSERT_EQ(FailedPanel(), nullptr);
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_BLAST);
  EXPECT_EQ(s->nBlastIcon, -1) << "the site's icon stayed";
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(820)), 1u) << "the HUD never said the way is open";
  EXPECT_EQ(HillLinksShut(), 0) << "the hill stayed shut";
  ASSERT_TRUE(Until([&] { return s->nPhase >= 4; }, 30));
  VNUNIT* hole = ArmedHole();
  ASSERT_NE(hole, nullptr);
  std::printf("DBG hole state %d health %f events %x\n", (int)SGE_Send(hole->pController, SGM_BUGHOLE_GET_STATE, 0, 0), vnUNIT_AttrFloat(hole, VN_ATTR_HEALTH), s->dwEvents);
  EXPECT_NE(SGE_Send(hole->pController, SGM_BUGHOLE_GET_STATE, 0, 0), VNBUGHOLE_INERT)
      << "the blast left the armed hole asleep";
  ASSERT_TRUE(Until([&] { return s->nPhase >= 5; }, 120)) << "phase " << s->nPhase;
  MoveTeamFromAbove(NodeAt("SgtDun"), [&] { return (s->dwEvents & VNC3M1_E_SERGEANT_FOUND) != 0; }, nullptr, kSpread, kLegFrames);
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_SERGEANT_FOUND);
  ASSERT_TRUE(Until([&] { return (s->dwEvents & VNC3M1_E_SERGEANT_JOINED) != 0; }, 400));
  std::printf("DBG sergeant %u zombies %d\n", s->dwSergeant, s->nZombiesLeft);
  ASSERT_TRUE(Until([&] { return s->nPhase == 9; }, 300));
  std::printf("DBG phase 9 zombies %d spots %d\n", s->nZombiesLeft, s->nSpots);
  for (int i = 0; i < 5; ++i) {
    Until([] { return false; }, 100);
    VNUNIT* z = LiveOfType(VN_UNIT_TYPE_TERRAN_ZOMBIE);
    std::printf("DBG zombie %p %f %f spots %d left %d team %zu\n", (void*)z, z ? z->vPos.x : 0.f, z ? z->vPos.y : 0.f, s->nSpots, s->nZombiesLeft, Team().size());
  }
}

}  // namespace
}  // namespace VN_UNITY_ID

// C3M1 played with its script from the program's start on the demo tree, by mouse and keys: the
// opening stands the platoon at the landing zone; a carrier sets a nova bomb by the marked site
// with the team clear of it, which opens the way past the hill and wrecks the armed bug hole;
// the team finds the sergeant, a second carrier bombs the zombies his sequence wakes, their
// places are reached, and the team walks into the retrieval zone under the flares.
#include <cmath>
#include <set>
#include <string>

#include "creatures/bughole.h"
#include "engine/dobject/dobject.h"
#include "engine/sprite/sprite.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/scripts/c3m1.h"
#include "missions/scripts/frame.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c3m1.h"
#include "world/bstar/bstar.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M1Playthrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon(VNMKCONTENT_BLAST_MISSION); }
  static VNC3M1_STATE* Script() { return ScriptOf<VNC3M1_STATE>(VNTT_C3M1); }
  void Watch() override {
    lines.insert(HudLine());
    SGE_TASK* head = vnMISSCONT_GetTalkingHeadTask();
    const auto* talk = head ? SGE_TaskData<VNTALKHEAD_STATE>(head) : nullptr;
    if (talk && talk->pDialogue) said.insert(talk->pDialogue);
  }

  // Play begins once the opening has ended and the blast site is marked.
  void Begun() {
    PlayingScript(VNTT_C3M1);
    if (HasFatalFailure()) return;
    ASSERT_NE(Script(), nullptr);
    ASSERT_TRUE(Until([] { return Script()->nPhase == 3; }, 400)) << "the opening did not end";
  }
  static VNUNIT* Carrier(int32_t k) { return Fielded(VNMKCONTENT_BLAST_CARRIERS[k]); }
  template <typename Pred>
  void Walk(const SPW_VECTOR& goal, Pred met) {
    MoveTeamFromAbove(goal, met, nullptr, kSpread, kLegFrames);
  }
  // The carrier's bomb from that tech button set at the point, gone off with the team clear of
  // it: the blast counted, or the mission lost.
  void Bomb(int32_t button, const SPW_VECTOR& at) {
    ASSERT_TRUE(NovaBombAndClear(Carrier(0), button, at, [] {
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
  static VNUNIT* Zombie() {
    for (int32_t type : {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM,
                         VN_UNIT_TYPE_TERRAN_ZOMBIE, VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM})
      if (VNUNIT* z = LiveOfType(type)) return z;
    return nullptr;
  }
  static constexpr float kClear = 26.0f;  // beyond a nova bomb's reach
  static constexpr float kAstray = 33.0f;  // from "SS1"
  static constexpr float kTowardsHole = 4.0f;
  static constexpr float kSpread = 6.0f;
  static constexpr int32_t kLegFrames = 80;

  std::set<std::string> lines;
  std::set<const VNTH_DEF*> said;  // the dialogues the talking head played
};

// The losses and their retries share the run with the win: a bomb 30 or more from "SS1" loses
// with line 831 and the retry goes on with the site still marked; the bomb at the site opens
// the hill and wrecks the armed hole; the sergeant joins, and his death loses with line 816
// until the retry brings him back; the zombies are bombed and the places they fell reached; the
// team walks out under the flares and the mission is won.
TEST_F(C3M1Playthrough, ABombAstrayAndTheSergeantsDeathLoseThenTheTeamBlastsTheHillPutsDownTheZombiesAndGetsOut) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M1_STATE* s = Script();
  EXPECT_NE(s->anIcons[VNC3M1_ICON_BLAST], -1);
  EXPECT_NE(s->pRZone, nullptr);
  EXPECT_GT(s->nLiveUnits, 0) << "the platoon is in the field";
  const auto* hud = SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject());
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->dwLockFlags & VNHUD_LOCK_NO_BOUNCE) << "the bounce command is open";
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
  // The armed hole beside the site woke as the team came; once it stands open, the second bomb
  // by the site, on the hole's side: the blast wrecks the hole.
  VNUNIT* hole = ArmedHole();
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(Until([&] { return SGE_Send(hole->pController, SGM_BUGHOLE_GET_STATE, 0, 0) == VNBUGHOLE_OPEN; }, 900));
  const SPW_VECTOR site = NodeAt("Blast");
  Bomb(1, {site.x, site.y - kTowardsHole, site.z});
  if (HasFatalFailure()) return;
  ASSERT_EQ(FailedPanel(), nullptr);
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_BLAST);
  EXPECT_EQ(s->anIcons[VNC3M1_ICON_BLAST], -1) << "the site's icon stayed";
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(820)), 1u) << "the HUD never said the way is open";
  EXPECT_EQ(HillLinksShut(), 0) << "the hill stayed shut";
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_BUGHOLE) << "the hole stood the blast";
  // The sergeant's post, on the way while the call to find him comes.
  ASSERT_TRUE(Until([&] { return s->nPhase >= 5; }, 120)) << "phase " << s->nPhase;
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(821)), 1u) << "the HUD never sent the team to the sergeant";
  Walk(NodeAt("SgtDun"), [&] { return (s->dwEvents & VNC3M1_E_SERGEANT_FOUND) != 0; });
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_SERGEANT_FOUND);
  ASSERT_TRUE(Until([&] { return (s->dwEvents & VNC3M1_E_SERGEANT_JOINED) != 0; }, 400));
  ASSERT_TRUE(Until([&] { return s->nPhase == 9; }, 300));
  EXPECT_EQ(s->nZombiesLeft, VNMKCONTENT_BLAST_ZOMBIES) << "the sergeant's sequence woke them all";
  EXPECT_EQ(said.count(C3M1_Dialogue_C), 1u) << "the sergeant never spoke as he joined";
  // The sergeant's death loses with line 816; the retry brings him back.
  VNUNIT* sergeant = vnUNITMAN_GetUnit(s->dwSergeant);
  ASSERT_NE(sergeant, nullptr);
  Blast(sergeant);
  LostAndRetried(816);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDeadUnit(sergeant)) << "the retry left him dead";
  // The zombies: the second carrier runs a bomb among them and back to the team, which stands
  // off by the sergeant's post.
  ASSERT_NE(Zombie(), nullptr);
  const SPW_VECTOR zombies = Zombie()->vPos, post = NodeAt("SgtDun");
  const auto clear = [&] {
    for (const VNUNIT* unit : Team())
      if (SPW_VecDist(&unit->vPos, &zombies) < kClear) return false;
    return true;
  };
  Walk(post, clear);
  ASSERT_TRUE(clear()) << "the team stood among the zombies";
  ASSERT_TRUE(SetNovaBomb(Carrier(1), 0, zombies)) << "no bomb was set";
  Walk(post, clear);
  ASSERT_TRUE(Until([] { return Zombie() == nullptr; }, 120)) << "a zombie stood the bomb";
  ASSERT_EQ(s->nSpots, VNMKCONTENT_BLAST_ZOMBIES);
  // Where each fell, reached by the soldier nearest it, picked out with a click, the view turned
  // towards the place when it does not show, "M" and a click on the ground there.
  for (int32_t i = 0; i < s->nSpots && !HasFatalFailure(); ++i) {
    const SPW_VECTOR at = s->aSpots[i].vPos;
    const int32_t& icon = s->anIcons[VNC3M1_ICON_SPOT + i];
    for (int32_t order = 0; order < 4 && icon != -1; ++order) {
      VNUNIT* nearest = nullptr;
      for (VNUNIT* u : Team())
        if (!nearest || SPW_VecDist(&u->vPos, &at) < SPW_VecDist(&nearest->vPos, &at)) nearest = u;
      ASSERT_NE(nearest, nullptr);
      if (!ClickUnitUntil(nearest, [&] { return SelectedAlone(nearest); })) continue;
      drawn = true;
      if (Pixel shown{}; !OnScreen(at, &shown)) TurnViewTowards(nearest->vPos, at);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      if (ClickGroundTowards(nearest->vPos, at, &clicked))
        Until([&] { return icon == -1; }, 150);
    }
  }
  ASSERT_TRUE(s->dwEvents & VNC3M1_E_ZOMBIES_DONE);
  const std::string oneLeft = std::string(vnLOCALE_GetLine(829)) + " (1 " + vnLOCALE_GetLine(830) + ")";
  EXPECT_EQ(lines.count(oneLeft), 1u) << "the HUD never counted the zombies down";
  // The flares lit, the retrieval zone takes the team out as it walks in.
  ASSERT_TRUE(Until([&] { return s->nPhase == 11; }, 50));
  EXPECT_NE(s->apFlareLights[0], nullptr);
  Until([] { return false; }, 2);
  for (int32_t i = 0; i < VNC3M1_FLARES; ++i) {
    ASSERT_NE(s->apFlareSmoke[i], nullptr) << "no smoke over flare " << i;
    if (s->apFlares[i]) {
      EXPECT_NEAR(s->apFlareSmoke[i]->place.z, s->apFlares[i]->t.vPos.z + VNMISSION_GLOW_RAISE, 0.01f);
    }
  }
  Walk(NodeAt("RZone"), [] { return Team().empty(); });
  // Won with a ten-second closing fade.
  float fade = 0.0f;
  ASSERT_TRUE(Until([&] {
    if (vnMISSCONT_IsRunning()) fade = vnMISSCONT_State().fFadeOut;
    return vnMISSCONT_IsRunning() == 0;
  }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  EXPECT_FLOAT_EQ(fade, 10.0f);
}

}  // namespace
}  // namespace VN_UNITY_ID

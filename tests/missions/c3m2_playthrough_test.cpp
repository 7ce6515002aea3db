// C3M2 played with its script from the program's start on the demo tree, by mouse and keys: the
// drop ship sets the platoon down on the first island, whose warrior's kill comes back as two by
// that island's spawn pad while its Cortex lives. On each island the team puts the Cortex down,
// is set aggressive (X) so that it fires on the chariots and left so, clears the island and
// rings its gong, then crosses to the next by a click on its pad's pole, until the islands are
// clear and the pad home is on; home by that pad, but for one soldier walked off it, whom the HUD
// names; Ctrl+R beside the zone calls the boat, which takes the others and waits for him, naming
// him; he crosses alone, and everybody in wins.
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/frametime.h"
#include "interface/input/internal.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m2.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c3m2.h"
#include "world/fobj/common_scenery.h"
#include "world/fobj/teleporter.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M2Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    commandLine = "";  // the script runs
    ScriptedMissionPlatoon("C3M2");
  }
  static VNC3M2_STATE* Script() { return ScriptOf<VNC3M2_STATE>(VNTT_C3M2); }
  // The line the HUD draws: a timed line over the message line while its time runs.
  static std::string HudShown() {
    SGE_TASK* hud = vnHUD_GetObject();
    const auto* h = hud ? SGE_TaskData<VNHUD_DATA>(hud) : nullptr;
    return !h ? "" : h->fMessageTime > 0.0f ? h->szTimedMessage : h->szMessage;
  }
  // Every line the HUD shows, on its message line or timed over it, every bug seen alive, and the
  // most the spawn stack held.
  void Watch() override {
    lines.insert(HudLine());
    lines.insert(HudShown());
    VNUNIT_FUNC seen = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      if (IsBug(unit)) SGE_ParamPtr<std::set<uint32_t>>(user)->insert(unit->dwId);
      return 1;
    };
    if (SGE_TASK* manager = vnUNITMAN_GetTask())
      SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(seen), SGE_PtrParam(&bugs));
    if (const VNC3M2_STATE* s = Script()) {
      mostStacked = std::max(mostStacked, s->dwSpawnCount);
      // What the HUD draws once the islands are clear, and three seconds on.
      if (s->nPhase >= VN_C3M2_STATE_WAIT_RETRIEVAL_LAND) {
        const float now = SGE_GetSeconds();
        if (clearAt < 0.0f) clearAt = now, clearShown[0] = HudShown();
        else if (now - clearAt >= 3.0f && clearShown[1].empty()) clearShown[1] = HudShown();
      }
    }
  }
  // A living bug of the computer's side, as the script's last-bug test counts it.
  static bool IsBug(const VNUNIT* unit) {
    return (unit->dwFlags & VNUNIT_F_IMMUNE2) && !vnUNIT_IsDeadUnit(unit) &&
           unit->dwPlayer == vnUNITMAN_GetComputerPlayerId();
  }
  static SPW_VECTOR At(VNMKCONTENT_ISLE_PLACE p) {
    const VNMKCONTENT_ISLE_POINT at = VNMKCONTENT_IslePoint(p);
    return {at.x, at.y, at.z};
  }
  // A living bug on the island, the nearest to the team first.
  static VNUNIT* BugOn(int32_t isle) {
    const SPW_VECTOR temple = At(VNMKCONTENT_ISLE_TEMPLES[isle]), team = TeamCentre();
    VNUNIT* best = nullptr;
    VNPLAYER* computer = vnMISSION_ComputerPlayer();
    if (!computer) return nullptr;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units))
      if (IsBug(u) && SPW_VecDist(&u->vPos, &temple) < kIsleReach &&
          (!best || SPW_VecDist(&u->vPos, &team) < SPW_VecDist(&best->vPos, &team)))
        best = u;
    return best;
  }
  static constexpr float kIsleReach = 150.0f;
  // The team sent at the unit from above and, once it shows, ordered to attack it (a click on
  // it), until it is down.
  void PutDown(uint32_t id) {
    const auto down = [id] {
      const VNUNIT* b = vnUNITMAN_GetUnit(id);
      return !b || vnUNIT_IsDeadUnit(b);
    };
    for (int32_t order = 0; order < 8 && !HasFatalFailure() && !down(); ++order) {
      const SPW_VECTOR there = vnUNITMAN_GetUnit(id)->vPos;
      MoveTeamFromAbove(there, [&] {
        const SPW_VECTOR centre = TeamCentre();
        return down() || SPW_VecDist(&centre, &there) < kNear;
      });
      if (Until(down, 60)) return;
      drawn = true;
      Pixel at{};
      if (Hover(vnUNITMAN_GetUnit(id), &at)) ClickAt(at);
      Until(down, 90);
    }
  }
  static constexpr float kNear = 12.0f;  // the team stands about the bug
  static constexpr int32_t kFirstFormationKey = 59;  // F1
  // The teleporter of the pad node of that name.
  static VNTELEPORTER* Teleporter(const char* pad) {
    struct Search {
      const char* pad;
      VNUNIT* found;
    } search{pad, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (unit->nType != VN_UNIT_TYPE_PE_TELEPORTER || std::string(unit->szLabel) != s->pad) return 1;
      s->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found && search.found->pController
               ? SGE_TaskData<VNTELEPORTER>(search.found->pController)
               : nullptr;
  }
  // The whole team set to that engagement by its key.
  void Engage(int32_t key) {
    drawn = true;
    Tap(kBackquoteKey);
    Tap(key);
    drawn = false;
  }
  // The island's Cortex; then, the team set aggressive so that it fires on the chariots, every
  // bug left on it; then its gong. The team stays aggressive from then on, as a player leaves it:
  // an aggressive soldier stops for what he may shoot within his reach, and walks on once it is
  // down, also off the pad he arrived on, whose teleporter he must not take for a target.
  void Clear(VNC3M2_STATE* s, int32_t isle) {
    if (s->anCortex[isle] != -1) PutDown(static_cast<uint32_t>(s->anCortex[isle]));
    EXPECT_EQ(s->anCortex[isle], -1) << "the Cortex of island " << isle + 1 << " stands";
    Engage(kAggressiveKey);
    for (int32_t i = 0; i < 24 && !HasFatalFailure(); ++i) {
      VNUNIT* bug = BugOn(isle);
      if (!bug) bug = Until([isle] { return BugOn(isle) != nullptr; }, 50) ? BugOn(isle) : nullptr;
      if (!bug) break;
      PutDown(bug->dwId);
    }
    if (const VNUNIT* left = BugOn(isle))
      ADD_FAILURE() << "a bug of type " << left->nType << " left on island " << isle + 1 << " at "
                    << left->vPos.x << ", " << left->vPos.y << ", " << left->vPos.z;
    const uint32_t flag = VNC3M2_F_GONG_1 << isle;
    MoveTeamFromAbove(At(VNMKCONTENT_ISLE_TEMPLES[isle]), [&] { return (s->dwFlags & flag) != 0; });
    EXPECT_TRUE(s->dwFlags & flag) << "gong " << isle + 1;
  }
  // Every soldier of the team but one standing apart stands within `half` of the point, in x and
  // in y.
  static bool TeamWithin(const SPW_VECTOR& at, float half, const VNUNIT* apart = nullptr) {
    const std::vector<VNUNIT*> team = Team();
    for (const VNUNIT* u : team)
      if (u != apart && (std::fabs(u->vPos.x - at.x) > half || std::fabs(u->vPos.y - at.y) > half))
        return false;
    return !team.empty();
  }
  static constexpr float kHalfCell = VNMKCONTENT_ISLE_CELL_SIDE / 2 - 1;
  // The cell beside the pad on the side of the island's temple.
  static SPW_VECTOR Aside(VNMKCONTENT_ISLE_PLACE pad) {
    const SPW_VECTOR near = At(pad), temple = At(VNMKCONTENT_ISLE_TEMPLES[pad.isle]);
    const float dx = temple.x - near.x, dy = temple.y - near.y, d = std::hypot(dx, dy);
    return {near.x + dx / d * VNMKCONTENT_ISLE_CELL_SIDE, near.y + dy / d * VNMKCONTENT_ISLE_CELL_SIDE, near.z};
  }
  // The whole team onto the pad and, the view from above, a click on its pole, until every
  // soldier stands in the far pad's cell; but for one who `stays` apart, left out of the orders.
  void Cross(const char* pad, VNMKCONTENT_ISLE_PLACE from, VNMKCONTENT_ISLE_PLACE to,
             const VNUNIT* stays = nullptr) {
    const VNTELEPORTER* teleporter = Teleporter(pad);
    ASSERT_NE(teleporter, nullptr) << pad;
    ASSERT_GE(teleporter->nSwitches, 1) << pad;
    const SPW_VECTOR near = At(from), far = At(to);
    const auto over = [&] { return TeamWithin(far, kHalfCell, stays); };
    for (int32_t attempt = 0; attempt < 9 && !over() && !HasFatalFailure(); ++attempt) {
      const SPW_VECTOR foot = vnFOBJ_FeaturePosition(teleporter->aSwitches[0].pFeature);
      // Shifted about the middle when a soldier is left beside the cell.
      constexpr float kShift[][2] = {{3, 0}, {-5, 0}, {0, 5}, {0, -5}, {-5, 5}, {-5, -5}};
      const SPW_VECTOR aim{near.x + kShift[attempt % 6][0], near.y + kShift[attempt % 6][1], near.z};
      // Closed up in the first formation (F1): a move keeps each soldier's place about the
      // lieutenant, and a team spread out by a fight stands wider than the cell.
      drawn = true;
      Tap(kBackquoteKey);
      if (stays) Deselect(stays);
      Tap(kFirstFormationKey);
      MoveTeamFromAbove(aim, [&] { return over() || TeamWithin(near, kHalfCell, stays); }, nullptr, 4.0f, 150,
                        stays);
      if (over()) break;
      if (!TeamWithin(near, kHalfCell, stays)) continue;
      // The view from above, turned towards the pole when it shows beyond; the pointer up the
      // pole from its foot until it finds the pole, and a click there.
      const SPW_FEATUREINST* pole = teleporter->aSwitches[0].pFeature;
      drawn = true;
      Tap(kBackquoteKey);
      Tap(kFromAboveKey);
      Until([] { return false; }, 3);
      drawn = true;
      if (Pixel shown{}; !OnScreen({foot.x, foot.y, foot.z + 1.5f}, &shown)) TurnViewTowards(TeamCentre(stays), foot);
      for (float up = 0.0f; up < 7.0f; up += 0.5f) {
        Pixel at{};
        if (!OnScreen({foot.x, foot.y, foot.z + up}, &at)) continue;
        MoveTo(at);
        if (vnUI_Get() && vnUI_Get()->pHoverItem == pole) {
          ClickAt(at);
          break;
        }
      }
      Until(over, 100);
    }
    ASSERT_TRUE(over()) << "the team did not cross by " << pad;
  }
  // The script once the team is set down; null, with the failure recorded, when it never is.
  VNC3M2_STATE* Deployed() {
    PlayingScript(VNTT_C3M2);
    if (HasFatalFailure()) return nullptr;
    VNC3M2_STATE* s = Script();
    if (!s) {
      ADD_FAILURE() << "no script";
      return nullptr;
    }
    if (!Until([&] { return s->nPhase == VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD; }, 400)) {
      ADD_FAILURE() << "no deployment";
      return nullptr;
    }
    return s;
  }
  std::set<std::string> lines;
  std::set<uint32_t> bugs;
  uint32_t mostStacked = 0;
  float clearAt = -1.0f;
  std::string clearShown[2];
};

// The team set down and left alone for a minute keeps its lieutenant: the warrior by the drop
// zone and what comes back of it fall to the team before they reach him.
TEST_F(C3M2Playthrough, TheTeamLeftAloneAfterTheLandingKeepsItsLieutenantForAMinute) {
  VNC3M2_STATE* s = Deployed();
  if (!s) return;
  const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lt, nullptr);
  const size_t team = Team().size();
  Until([&] { return vnUNIT_IsDeadUnit(lt) != 0; }, 600);
  EXPECT_FALSE(vnUNIT_IsDeadUnit(lt)) << "the lieutenant fell untouched";
  EXPECT_EQ(Team().size(), team) << "soldiers fell untouched";
}

// The three islands as a player plays them, until they are clear and the pad home is on, then
// home and away on the boat: won. On the way the first island's kills come back there until its
// Cortex falls, the HUD names what is left, and says the islands are clear when they are; the HUD
// names the soldier the pad home left behind, and the boat waits for him saying so, until he
// crosses too.
TEST_F(C3M2Playthrough, IsPlayedIslandByIslandAndHomeToItsWinAndTheFirstIslandsKillsComeBackThere) {
  VNC3M2_STATE* s = Deployed();
  if (!s) return;
  ASSERT_EQ(s->nCortexes, 3);
  BarsGone();
  // The warrior by the drop zone: a kill of the first island's alone, which its living Cortex
  // sends back as two by the island's spawn pad.
  const VNUNIT* warrior = LiveOfType(VN_UNIT_TYPE_BUG_WARRIOR);
  ASSERT_NE(warrior, nullptr);
  PutDown(warrior->dwId);
  ASSERT_TRUE(vnUNIT_IsDeadUnit(warrior));
  EXPECT_EQ(s->nSpawnIsland, 0);
  EXPECT_EQ(mostStacked, 2u) << "a kill on the first island came back as more than two";
  const size_t placed = bugs.size();
  ASSERT_TRUE(Until([&] { return bugs.size() > placed; }, 150)) << "the kill came back as nothing";
  const SPW_VECTOR spawnPad = NodeAt("TP2");
  for (uint32_t id : bugs) {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    if (u && u->nType == VN_UNIT_TYPE_BUG_WARRIOR && u != warrior) {
      EXPECT_LT(SPW_VecDist(&u->vPos, &spawnPad), kIsleReach) << "a warrior came back off the first island";
    }
  }
  // The way home from the third island is a pad the gongs open.
  const VNTELEPORTER* home = Teleporter("TP9");
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->pads.aPads[0].nIndex, 10) << "the way home is a pad the gongs open";
  EXPECT_FALSE(home->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "on before the gongs";
  // The Cortex, its chariots (the team set aggressive) and what came back: nothing is left on
  // the first island, and its gong rings.
  Clear(s, 0);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(home->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "on after one gong";
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD) << "the other islands' bugs live";
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(VNC3M2_LINE_DEPLOYED)), 1u);
  EXPECT_EQ(lines.count("Gongs to ring: 2, 3. Islands to clear: 2, 3."), 1u)
      << "the HUD never named the gongs and islands left";
  // On round the ring: the second island, the third.
  constexpr VNMKCONTENT_ISLE_PLACE kArrivals[] = {{1, 0, 2}, {2, 4, 2}};
  constexpr const char* kPads[] = {"TP3", "TP6"};
  for (int32_t isle = 1; isle < VNMKCONTENT_ISLES && !HasFatalFailure(); ++isle) {
    Cross(kPads[isle - 1], VNMKCONTENT_ISLE_ONWARD_PADS[isle - 1], kArrivals[isle - 1]);
    if (HasFatalFailure()) return;
    Clear(s, isle);
  }
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M2_STATE_WAIT_RETRIEVAL_LAND; }, 100)) << "bugs left";
  EXPECT_TRUE(home->pads.aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED) << "off after three gongs";
  // The islands' clear line shows as the last bug falls and stays for the player to read, the
  // retrieval zone closed in the same frame.
  const std::string clear = vnLOCALE_GetLine(VNC3M2_LINE_ALL_DEAD);
  EXPECT_EQ(clearShown[0], clear);
  EXPECT_EQ(clearShown[1], clear) << "the islands' clear line went unread";
  // Home by the pad the gongs opened, but for one soldier left beside it: the pad leaves him on
  // the third island, and the HUD names him and says where.
  VNUNIT* stays = Team().back();
  ASSERT_NE(stays, Fielded(VNPLATOON_FIRST_FIELDED)) << "the lieutenant calls the boat";
  const VNPLATOON_UNIT* soldier =
      vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(stays->dwId));
  ASSERT_NE(soldier, nullptr);
  const std::string named = std::string(" ") + soldier->szName + " (island 3).";
  // The team gathers beside the pad; he stays there, Ctrl and his portrait leaving him out of the
  // orders that take the others onto it.
  const SPW_VECTOR aside = Aside(VNMKCONTENT_ISLE_ONWARD_PADS[2]);
  MoveTeamFromAbove(aside, [&] { return TeamWithin(aside, kHalfCell); });
  ASSERT_TRUE(TeamWithin(aside, kHalfCell)) << "the team never gathered beside the pad";
  Cross("TP9", VNMKCONTENT_ISLE_ONWARD_PADS[2], {0, 2, 0}, stays);
  if (HasFatalFailure()) return;
  EXPECT_EQ(lines.count("Left behind by the pad:" + named), 1u)
      << "the pad left a soldier behind without a word";
  // Beside the zone, north of it, Ctrl+R calls the boat; once it is down, ` and R walk everybody
  // in who can walk there, and the boat waits for the one on the third island, saying so.
  const SPW_VECTOR zone = At(VNMKCONTENT_ISLE_RZONE);
  const SPW_VECTOR beside{zone.x, zone.y + VNMKCONTENT_ISLE_CELL_SIDE, zone.z};
  MoveTeamFromAbove(beside, [&] {
    const SPW_VECTOR centre = TeamCentre(stays);
    return SPW_VecDist(&centre, &beside) < 8.0f;
  }, nullptr, 4.0f, 150, stays);
  ASSERT_TRUE(CallBoat([&] { return (s->dwFlags & VNC3M2_F_RETRIEVAL_CALLED) != 0; })) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE; }, 300))
      << "the boat never came";
  const std::string waits = "The boat waits for:" + named;
  for (int32_t order = 0; order < 4 && !lines.count(waits); ++order) {
    Tap(kBackquoteKey);
    Tap(kRKey);
    Until([&] { return lines.count(waits) != 0; }, 150);
  }
  ASSERT_EQ(lines.count(waits), 1u) << "the boat waits without a word";
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE);
  EXPECT_EQ(Team(), std::vector<VNUNIT*>{stays}) << "others than him left out";
  // He crosses alone and walks in: won.
  Cross("TP9", VNMKCONTENT_ISLE_ONWARD_PADS[2], {0, 2, 0});
  if (HasFatalFailure()) return;
  for (int32_t order = 0; order < 4 && s->nPhase == VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE; ++order) {
    Tap(kBackquoteKey);
    Tap(kRKey);
    Until([&] { return s->nPhase != VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE; }, 150);
  }
  ASSERT_GE(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_GONE) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400)) << "no result";
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

// C3M2 in free play: its islands stand apart over the sea, joined only by the teleporters' pads.
// The whole team picked with `, a click on the big map at the next island's temple is refused
// in words that name the pads, where it once moved nobody and said nothing; its own island's
// temple is walked to.
class C3M2FreePlay : public C3M2Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C3M2");
    commandLine = "nomissiontask";
  }
};

TEST_F(C3M2FreePlay, AMoveToAnotherIslandIsRefusedInWordsThatNameThePads) {
  PlayMission();
  if (HasFatalFailure()) return;
  Tap(kBackquoteKey);
  ASSERT_FALSE(Team().empty());
  const SPW_VECTOR home = At(VNMKCONTENT_ISLE_TEMPLES[0]), away = At(VNMKCONTENT_ISLE_TEMPLES[1]);
  ASSERT_LT(SPW_VecDist(&Team()[0]->vPos, &home), kIsleReach) << "the team stands on the first island";
  EXPECT_EQ(vnUI_RefusalAt(&home), VNUI_REFUSAL::None);
  vnUI_ClickMapPoint(vnUI_Get(), &away);
  const std::string said = HudShown();
  EXPECT_EQ(said.rfind(vnLOCALE_GetLine(VNUI_LINE_PADS_ONLY), 0), 0u) << said;
  Frames(20);
  EXPECT_LT(SPW_VecDist(&Team()[0]->vPos, &home), kIsleReach) << "the team went off its island";
}

}  // namespace

}  // namespace VN_UNITY_ID

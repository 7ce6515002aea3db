// The three islands' script over the headless test world: the spawn stack of the islands, the
// last-bug test, the gongs and markers, the egg clusters and the one retrieval boat.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/mappointer.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "missions/scripts/c3m2.h"
#include "missions/control/services/rzone.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/teleporter.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

constexpr uint32_t kBugFlags = VNUNIT_F_IMMUNE2 | VNUNIT_F_OBSERVABLE;

vnworld::Options WithPlanner() {
  vnworld::Options o;
  o.planner = true;
  return o;
}

// The small map's pointer list while the test runs, as the map enters it.
struct PointerList {
  PointerList() {
    SGE_ListInit(&list.pointers);
    vnTactMap_SetPointerList(&list);
  }
  ~PointerList() {
    vnTactMap_SetPointerList(nullptr);
    vnTactMap_FreePointers(&list);
  }
  VNTACTMAP_POINTERS list{};
};

class Islands : public vnscripttest::ScriptTest {
 protected:
  Islands() : ScriptTest(WithPlanner()) {}
  void SetUp() override {
    Build({"TEMP1", "ISLE2", "TEMP3", "TEMP2", "TP1", "TP2", "TP5", "TP8", "RZone"},
          {{vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, kBugFlags),
            vnworld::Row(VN_UNIT_TYPE_BUG_CHAMELEON, kBugFlags),
            vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, kBugFlags),
            vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, kBugFlags),
            vnworld::Row(VN_UNIT_TYPE_BUG_BLISTERBOMBER, kBugFlags),
            vnworld::Row(VN_UNIT_TYPE_PE_EGG_CLUSTER, VNUNIT_F_OBSERVABLE)},
           {VNTT_BUG_CORTEX, VNTT_BUG_CHAMELEON, VNTT_BUG_HOPPER, VNTT_BUG_WARRIOR,
            VNTT_BUG_BLISTERBOMBER, VNTT_FEATURE_UNIT}});
    if (HasFatalFailure()) return;
    // The temples on a line: TEMP1 at x 0, ISLE2 at 200, TEMP3 at 800.
    Place("TEMP1", 0.0f);
    Place("ISLE2", 200.0f);
    Place("TEMP3", 800.0f);
  }
  void Place(const char* name, float x) {
    BSTAR_Node* node = BSTAR_FindNodeByName(w.network(), name);
    ASSERT_NE(node, nullptr);
    node->vCentre = {x, 0.0f, 0.0f};
  }
  VNC3M2_STATE* Start() {
    for (int i = 0; i < 3; ++i) cortexes.push_back(w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(), {-900, 0, 0}));
    EXPECT_NE(StartScript(VNMISSION_C3M2), nullptr);
    return static_cast<VNC3M2_STATE*>(head);
  }
  uint32_t Bug(int32_t type, float x) { return w.Create(type, w.Computer(), {x, 0, 0})->dwId; }
  // The locale's lines of those numbers, written and loaded.
  void Lines(const std::map<int, std::string>& lines) {
    EXPECT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), VNWRITE_LOCALE_CODES[0], lines));
    EXPECT_EQ(vnLOCALE_Init(), 1);
  }
  // The lines that name soldiers, short so that the cases read, and a list's own joint; the
  // temples within the network's row, at 0, 40 and 70; the script; then a strike team of the
  // names, a soldier at each point.
  VNC3M2_STATE* StartWithTeam(const std::vector<SPW_VECTOR>& places, const std::vector<const char*>& names) {
    Lines({{VNC3M2_LINE_LEFT_BEHIND, "Left: %s."},
           {VNC3M2_LINE_BOAT_WAITS, "Waits for: %s!"},
           {VNC3M2_LINE_ISLAND, "%s (isle %d)"},
           {VNC3M2_LINE_NAMELESS, "someone"},
           {VNC3M2_LINE_LIST, "%s & %s"}});
    Place("TEMP2", 40.0f);
    Place("TEMP3", 70.0f);
    VNC3M2_STATE* s = Start();
    // The team made after the start: the opening without its sequence stands the team there.
    StrikeTeam(places);
    if (!s || HasFailure()) return nullptr;
    for (size_t i = 0; i < names.size(); ++i)
      std::snprintf(strikeTeam->apUnits[VNPLATOON_FIRST_FIELDED + i]->szName, VNPLATOON_NAME_SIZE, "%s", names[i]);
    return s;
  }
  // The HUD's lines the script traced since the last look.
  std::vector<std::string> HudLines(const vntest::TraceCapture& traces) {
    std::vector<std::string> hud;
    constexpr std::string_view sign = "C3M2: HUD \"";
    for (; read < traces.lines().size(); ++read) {
      const std::string& line = traces.lines()[read];
      if (const size_t at = line.find(sign); at != std::string::npos)
        hud.push_back(line.substr(at + sign.size(), line.rfind('"') - at - sign.size()));
    }
    return hud;
  }
  size_t read = 0;
  // Units made after the start by the script, of that type.
  int32_t MadeOfType(int32_t type) const {
    std::set<uint32_t> made;
    for (const vnworld::Event& e : w.EventsOf(SGM_TASK_CREATE))
      if (const VNUNIT* u = vnUNITMAN_GetUnit(e.unitId); u && u->nType == type) made.insert(u->dwId);
    return static_cast<int32_t>(made.size());
  }
  std::vector<VNUNIT*> cortexes;
};

TEST_F(Islands, KillsNearATempleFillTheStackForTheLastIslandInRange) {
  struct Case {
    float x;
    uint32_t before;  // entries already waiting
    uint32_t after;
    int32_t island;
  } cases[] = {
      {-200.0f, 0, 2, 0},   // TEMP1 only
      {150.0f, 0, 4, 1},    // TEMP1 and ISLE2: the later island wins
      {600.0f, 0, 2, 2},    // TEMP3 only
      {1300.0f, 0, 0, -1},  // none in range
      {-200.0f, 98, 100, 0},  // room for one more pair
      {-200.0f, 99, 99, 0},   // full: the island is taken, nothing pushed
  };
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    s->dwSpawnCount = c.before;
    s->nSpawnIsland = -1;
    s->bSpawnPending = 0;
    const uint32_t id = Bug(VN_UNIT_TYPE_BUG_WARRIOR, c.x);
    vnC3M2_BugKilled(s, static_cast<int32_t>(id), VN_UNIT_TYPE_BUG_RHINO);
    EXPECT_EQ(s->dwSpawnCount, c.after) << c.x;
    EXPECT_EQ(s->nSpawnIsland, c.island) << c.x;
    EXPECT_EQ(s->bSpawnPending, c.after > c.before ? 1 : 0) << c.x;
    if (c.after > c.before) {
      EXPECT_EQ(s->anSpawnStack[c.after - 1], VN_UNIT_TYPE_BUG_RHINO);
    }
  }
}

TEST_F(Islands, RhinosCortexesAndWorkersComeBackAsBombers) {
  const int32_t cases[][2] = {{VN_UNIT_TYPE_BUG_RHINO, VN_UNIT_TYPE_BUG_BLISTERBOMBER},
                              {VN_UNIT_TYPE_BUG_CORTEX, VN_UNIT_TYPE_BUG_BLISTERBOMBER},
                              {VN_UNIT_TYPE_BUG_WORKER, VN_UNIT_TYPE_BUG_BLISTERBOMBER},
                              {VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_WARRIOR},
                              {VN_UNIT_TYPE_BUG_HOPPER, VN_UNIT_TYPE_BUG_HOPPER}};
  for (const auto& c : cases) EXPECT_EQ(vnC3M2_SpawnType(c[0]), c[1]) << c[0];
}

TEST_F(Islands, AKillRespawnsTwoOnlyWhileItsIslandsCortexLives) {
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->nCortexes, 3);
  // The first island's Cortex dies: its kills are popped without a bug.
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, cortexes[0]->dwId, VN_UNIT_TYPE_BUG_CORTEX);
  EXPECT_EQ(s->anCortex[0], -1);
  vnC3M2_BugKilled(s, static_cast<int32_t>(Bug(VN_UNIT_TYPE_BUG_WARRIOR, -200.0f)),
                   VN_UNIT_TYPE_BUG_RHINO);
  RunSeconds(25.0f);
  EXPECT_EQ(s->dwSpawnCount, 0u);
  EXPECT_EQ(s->bSpawnPending, 0);
  EXPECT_EQ(MadeOfType(VN_UNIT_TYPE_BUG_BLISTERBOMBER), 0);
  // The third island's lives: a rhino comes back as two bombers.
  vnC3M2_BugKilled(s, static_cast<int32_t>(Bug(VN_UNIT_TYPE_BUG_WARRIOR, 600.0f)),
                   VN_UNIT_TYPE_BUG_RHINO);
  RunSeconds(25.0f);
  EXPECT_EQ(MadeOfType(VN_UNIT_TYPE_BUG_BLISTERBOMBER), 2);
  EXPECT_EQ(s->bSpawnPending, 0);
}

TEST_F(Islands, TheLastBugTestPassesChameleonsAndHoppersButNotEggClusters) {
  struct Case {
    std::vector<int32_t> alive;
    bool allDead;
  } cases[] = {
      {{}, true},
      {{VN_UNIT_TYPE_BUG_CHAMELEON, VN_UNIT_TYPE_BUG_HOPPER}, true},
      {{VN_UNIT_TYPE_BUG_HOPPER, VN_UNIT_TYPE_BUG_WARRIOR}, false},
      {{VN_UNIT_TYPE_PE_EGG_CLUSTER}, false},
  };
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  for (VNUNIT* c : cortexes) vnUNITMAN_DestroyUnit(c);
  for (const Case& c : cases) {
    std::vector<VNUNIT*> made;
    for (int32_t type : c.alive) made.push_back(w.Create(type, w.Computer(), {900, 0, 0}));
    s->dwFlags &= ~VNC3M2_F_ALL_BUGS_DEAD;
    vnC3M2_CheckAllBugsDead(s);
    EXPECT_EQ((s->dwFlags & VNC3M2_F_ALL_BUGS_DEAD) != 0, c.allDead) << c.alive.size();
    for (VNUNIT* u : made) vnUNITMAN_DestroyUnit(u);
  }
}

TEST_F(Islands, AGongRingsOnceAndAMarkerWithoutItsItemIsSkippedWithATrace) {
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  VNUNIT* soldier = Soldier();
  vntest::TraceCapture traces;
  s->nPhase = VN_C3M2_STATE_WAIT_RETRIEVAL_LAND;
  Area("TEMP1", soldier);
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_RING_GONG_1);
  EXPECT_TRUE(s->dwFlags & VNC3M2_F_GONG_1);
  s->nPhase = VN_C3M2_STATE_WAIT_RETRIEVAL_LAND;
  Area("TEMP1", soldier);
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_LAND);
  Area("TP1", soldier);
  Area("TP1", soldier);
  EXPECT_EQ(s->abMarkers[0], 1);
  int32_t named = 0;
  for (const std::string& line : traces.lines())
    if (line.find("no \"Strange Asthetic Th\" by \"TP1\"") != std::string::npos) ++named;
  EXPECT_EQ(named, 1);
  // Two seconds on, a late gong sends the states back to the last bug.
  s->nPhase = VN_C3M2_STATE_RING_GONG_1;
  s->fGongTime = 0.0f;
  s->dwFlags &= ~VNC3M2_F_ALL_BUGS_DEAD;
  w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {900, 0, 0});
  RunSeconds(2.2f);
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD);
}

TEST_F(Islands, AnEggClusterKilledWithoutABugHoleIsTraced) {
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dwBugHole, 0u);
  vntest::TraceCapture traces;
  const uint32_t egg = w.Create(VN_UNIT_TYPE_PE_EGG_CLUSTER, w.Computer(), {900, 0, 0})->dwId;
  Event(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, egg, VN_UNIT_TYPE_PE_EGG_CLUSTER);
  EXPECT_TRUE(traces.contains("an egg cluster fell but no bug hole is kept"));
}

TEST_F(Islands, AnEggClusterKilledStopsTheKeptBugHole) {
  w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {900, 0, 0});
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->dwBugHole, 0u);
  const uint32_t egg = w.Create(VN_UNIT_TYPE_PE_EGG_CLUSTER, w.Computer(), {900, 0, 0})->dwId;
  Event(SGM_VN_MISSCONT_EVENT_FEATURE_KILLED, egg, VN_UNIT_TYPE_PE_EGG_CLUSTER);
  int32_t stops = 0;
  for (const vnworld::Event& e : w.EventsOf(835)) stops += e.unitId == s->dwBugHole;
  EXPECT_EQ(stops, 1);
}

TEST_F(Islands, EachRetrievalCallWhileTheBoatFliesMakesNoSecondBoat) {
  WriteSequence("Export/SSE/c3m2/c3m2_retin.sse", 5.0f);
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  SGE_TASK* first = vnMISSION_Runner(s, VNC3M2_SEQ_RET_IN);
  ASSERT_NE(first, nullptr);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnMISSION_Runner(s, VNC3M2_SEQ_RET_IN), first);
  EXPECT_TRUE(s->dwFlags & VNC3M2_F_RETRIEVAL_CALLED);
}

// The HUD gives the landing's orders, then, at each change, the gongs still to ring and the
// islands (by their nearest temple) still holding a bug that counts, until the islands are clear.
TEST_F(Islands, TheHudSaysWhichGongsAndIslandsAreLeftAsTheyChange) {
  Lines({{VNC3M2_LINE_DEPLOYED, "Ring the gongs."},
         {VNC3M2_LINE_ALL_DEAD, "Clear."},
         {VNC3M2_LINE_GONGS_LEFT, "Gongs: %s."},
         {VNC3M2_LINE_ISLANDS_LEFT, "Islands: %s."}});
  if (HasFailure()) return;
  Place("TEMP2", 400.0f);
  PointerList pointers;
  VNC3M2_STATE* s = Start();  // its Cortexes stand on the first island
  ASSERT_NE(s, nullptr);
  VNUNIT* second = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {380, 0, 0});
  VNUNIT* third = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {820, 0, 0});
  w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), {420, 0, 0});  // does not count
  VNUNIT* soldier = Soldier();
  vntest::TraceCapture traces;
  const auto lines = [&] { return HudLines(traces); };
  RunSeconds(0.5f);
  ASSERT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Ring the gongs."}));
  // A pointer on each temple, taken down as its gong rings.
  const auto marked = [s] {
    std::vector<bool> up;
    for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) up.push_back(s->anPointers[VNC3M2_GONG_POINTER + i] != -1);
    return up;
  };
  EXPECT_EQ(marked(), (std::vector<bool>{true, true, true}));
  const struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> hud;
  } steps[] = {
      {"nothing changes", [] {}, {}},
      {"the second gong", [&] { Area("TEMP2", soldier); }, {"Gongs: 1, 3. Islands: 1, 2, 3."}},
      {"the second island's bug", [&] {
         vnUNITMAN_DestroyUnit(second);
         EXPECT_EQ(marked(), (std::vector<bool>{true, false, true}));
       }, {"Gongs: 1, 3. Islands: 1, 3."}},
      {"the first and third gongs", [&] { Area("TEMP1", soldier), Area("TEMP3", soldier); }, {"Islands: 1, 3."}},
      {"the Cortexes", [&] { for (VNUNIT* c : cortexes) vnUNITMAN_DestroyUnit(c); }, {"Islands: 3."}},
      // On the message line, and over it for its time.
      {"the last bug", [&] { vnUNITMAN_DestroyUnit(third); }, {"Clear.", "Clear."}},
  };
  for (const Step& step : steps) {
    step.act();
    RunSeconds(2.5f);
    EXPECT_EQ(lines(), step.hud) << step.what;
  }
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_LAND);
  vnLOCALE_Free();
}

// Each Cortex the script found is marked on the maps by a violet pointer of its own that follows
// it, ringed, from the landing until it falls; the others keep theirs.
TEST_F(Islands, EachLivingCortexHasAMapPointerOfItsOwnUntilItFalls) {
  PointerList pointers;
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->nCortexes, 3);
  RunSeconds(0.5f);
  ASSERT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD);
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) {
    const VNTACTMAP_POINTER* p = vnTactMap_FindPointer(s->anPointers[VNC3M2_CORTEX_POINTER + i]);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->nKey, static_cast<int32_t>(cortexes[i]->dwId)) << i;
    EXPECT_EQ(vnTactMap_BlipColour(p->nKind), 0xffa800ffu) << "not violet on the maps: kind " << p->nKind;
    EXPECT_EQ(p->dwFlags & (VNTACTMAP_POINTER_SHOWN | VNTACTMAP_POINTER_PULSE),
              VNTACTMAP_POINTER_SHOWN | VNTACTMAP_POINTER_PULSE) << i;
    EXPECT_TRUE(vnTactMap_IsFollowed(cortexes[i]->dwId)) << i;
  }
  const int32_t second = s->anPointers[VNC3M2_CORTEX_POINTER + 1];
  Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, cortexes[1]->dwId, VN_UNIT_TYPE_BUG_CORTEX);
  EXPECT_EQ(s->anPointers[VNC3M2_CORTEX_POINTER + 1], -1);
  EXPECT_EQ(vnTactMap_FindPointer(second), nullptr) << "the fallen Cortex keeps its mark";
  EXPECT_NE(vnTactMap_FindPointer(s->anPointers[VNC3M2_CORTEX_POINTER]), nullptr);
  EXPECT_NE(vnTactMap_FindPointer(s->anPointers[VNC3M2_CORTEX_POINTER + 2]), nullptr);
}

// A pad that left soldiers of the team by it: the HUD names each, by the platoon's name or the
// word for one it has none for, and the island of the temple nearest him, in one sentence of the
// locale's, over the message line; a unit gone since is left out, and a record with none to name
// shows nothing.
TEST_F(Islands, APadsLeftBehindAreNamedWithTheIslandsTheyStandOn) {
  // By the third temple, the first two.
  ASSERT_NE(StartWithTeam({{70, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {"Dorn", ""}), nullptr);
  const uint32_t dorn = Fielded(0)->dwId, nameless = Fielded(1)->dwId, gone = Fielded(2)->dwId;
  w.Destroy(Fielded(2));
  const struct Case {
    const char* what;
    VNTELEPORTER_LEFT left;
    std::vector<std::string> hud;
  } cases[] = {
      {"two and one gone", {"TP9", 4, 3, {dorn, nameless, gone}},
       {"Left: Dorn (isle 3) & someone (isle 1)."}},
      {"only one gone", {"TP9", 4, 1, {gone}}, {}},
      {"a count below none", {"TP9", 4, -1, {dorn}}, {}},
      {"a count past the record", {"TP9", 4, 99, {dorn}}, {"Left: Dorn (isle 3)."}},
  };
  vntest::TraceCapture traces;
  for (const Case& c : cases) {
    Event(SGM_VN_MISSCONT_EVENT_LEFT_BEHIND, SGE_PtrParam(&c.left), 0);
    EXPECT_EQ(HudLines(traces), c.hud) << c.what;
  }
  vnLOCALE_Free();
}

// Once the boat is down the team walks in: while nobody is aboard, the zone's own line speaks;
// once some are, those still out are named when none has come in for three seconds, once, and
// the line waits again after the next comes in.
TEST_F(Islands, TheBoatNamesWhomItStillWaitsForOnceTheOthersAreAboard) {
  // Two by the first temple, one by the second, one by the third.
  VNC3M2_STATE* s = StartWithTeam({{0, 0, 0}, {0, 0, 0}, {40, 0, 0}, {70, 0, 0}}, {"Ash", "Brin", "Cole", "Dorn"});
  ASSERT_NE(s, nullptr);
  std::vector<VNUNIT*> team;
  for (int32_t i = 0; i < 4; ++i) team.push_back(Fielded(i));
  s->dwFlags |= VNC3M2_F_BOAT_LANDED;
  vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_RETRIEVAL_LAND);
  ASSERT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE);
  vntest::TraceCapture traces;
  const auto waits = [&] {
    std::vector<std::string> said;
    for (const std::string& line : HudLines(traces))
      if (line.rfind("Waits for:", 0) == 0) said.push_back(line);
    return said;
  };
  RunSeconds(5.0f);
  EXPECT_TRUE(waits().empty()) << "named before anyone was aboard";
  vnMISSCONT_RetrieveUnit(team[0]);
  RunSeconds(2.0f);
  EXPECT_TRUE(waits().empty()) << "named while the team still walked in";
  vnMISSCONT_RetrieveUnit(team[1]);
  RunSeconds(2.0f);
  EXPECT_TRUE(waits().empty()) << "named two seconds after the last came in";
  RunSeconds(1.5f);
  EXPECT_EQ(waits(), (std::vector<std::string>{"Waits for: Cole (isle 2) & Dorn (isle 3)!"}));
  RunSeconds(5.0f);
  EXPECT_TRUE(waits().empty()) << "named again with nobody come in";
  vnMISSCONT_RetrieveUnit(team[2]);
  RunSeconds(3.5f);
  EXPECT_EQ(waits(), (std::vector<std::string>{"Waits for: Dorn (isle 3)!"}));
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE);
  vnMISSCONT_RetrieveUnit(team[3]);
  RunSeconds(0.5f);
  EXPECT_EQ(s->nPhase, VN_C3M2_STATE_WAIT_RETRIEVAL_GONE);
  vnLOCALE_Free();
}

// Two teleporters report their pads; only the gong pads 4, 7 and 10 are switched, off at the
// start and on once the third gong rang. A pad index out of 0-11 is left out.
TEST_F(Islands, TheGongPadsGoOffAtTheStartAndOnWithTheThirdGong) {
  w.RegisterRecorder(VNTT_PE_TELEPORTER);
  static VNTELEPORTER_PADS west{3, {{41, 1, {}, 4}, {42, 1, {}, 1}, {43, 1, {}, 12}}};
  static VNTELEPORTER_PADS east{2, {{51, 1, {}, 7}, {52, 1, {}, 10}}};
  const uint32_t a = w.Create(VN_UNIT_TYPE_PE_TELEPORTER, w.Computer(), {900, 0, 0})->dwId;
  const uint32_t b = w.Create(VN_UNIT_TYPE_PE_TELEPORTER, w.Computer(), {950, 0, 0})->dwId;
  w.SetHook([a, b](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_TELEPORTER_STATE) return -1;
    return unit->dwId == a ? SGE_PtrResult(&west) : unit->dwId == b ? SGE_PtrResult(&east) : -1;
  });
  VNC3M2_STATE* s = Start();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->adwPads[4], 41u);
  EXPECT_EQ(s->adwPads[1], 42u);
  EXPECT_EQ(s->adwPads[7], 51u);
  EXPECT_EQ(s->adwPads[10], 52u);
  struct Sent {
    uint32_t unit;
    SGE_PARAM on, pad;
    bool operator==(const Sent&) const = default;
  };
  const auto sent = [this] {
    std::vector<Sent> all;
    for (const vnworld::Event& e : w.EventsOf(SGM_TELEPORTER_ENABLE)) all.push_back({e.unitId, e.p1, e.p2});
    w.ClearEvents();
    return all;
  };
  EXPECT_EQ(sent(), (std::vector<Sent>{{a, 0, 41}, {b, 0, 51}, {b, 0, 52}}));
  VNUNIT* soldier = Soldier();
  Area("TEMP1", soldier);
  Area("TEMP2", soldier);
  EXPECT_TRUE(sent().empty());
  Area("TEMP3", soldier);
  EXPECT_EQ(sent(), (std::vector<Sent>{{a, 1, 41}, {b, 1, 51}, {b, 1, 52}}));
}

// What the world lacks, and the trace that names it: the script starts and runs on.
struct BadInput {
  const char* missingNode;  // "" none
  const char* sequence;     // written, cut short; "" none written
  const char* trace;
};

class IslandsBadInput : public vnscripttest::ScriptTest,
                        public ::testing::WithParamInterface<BadInput> {
 protected:
  IslandsBadInput() : ScriptTest(WithPlanner()) {}
};

TEST_P(IslandsBadInput, IsTracedByNameAndTheScriptRunsOn) {
  const BadInput& c = GetParam();
  std::vector<const char*> nodes = {"TEMP1", "TEMP2", "TEMP3", "TP1", "TP8", "TP10", "RZone"};
  for (const char*& name : nodes)
    if (std::string(name) == c.missingNode) name = "Other";
  Build(nodes);
  if (HasFatalFailure()) return;
  if (c.sequence[0]) WriteSequence(c.sequence, 2.0f, true);
  vntest::TraceCapture traces;
  ASSERT_NE(StartScript(VNMISSION_C3M2), nullptr);
  VNUNIT* soldier = Soldier();
  for (const char* area : {"TEMP1", "TEMP2", "TEMP3", "TP1"}) Area(area, soldier);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  RunSeconds(3.0f);
  EXPECT_TRUE(traces.contains(c.trace)) << c.trace;
  EXPECT_NE(vnMISSION_HeadOf(script), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IslandsBadInput,
    ::testing::Values(
        BadInput{"RZone", "", "C3M2: no node \"RZone\""},
        BadInput{"TP10", "", "C3M2: no node \"TP10\""},
        BadInput{"TEMP2", "", "C3M2: no node \"TEMP2\""},
        BadInput{"", "", "no sequence \"Export/SSE/c3m2/c3m2_retin.sse\""},
        BadInput{"", "Export/SSE/c3m2/c3m2_retin.sse", "c3m2_retin.sse"},
        BadInput{"", "Export/SSE/c3m2/c3m2_dropship.SSE", "c3m2_dropship.SSE"}));

}  // namespace
}  // namespace VN_UNITY_ID

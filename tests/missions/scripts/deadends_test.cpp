// The places where a mission could be left neither won nor lost, one row each: a row builds its
// mission's world, drives it into the spot and on, and the mission must end in a win, a loss, or
// show the player a way on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c1m2.h"
#include "missions/scripts/c1m4.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/script_fixture.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

enum class Way { kWon, kLost, kOn, kStuck };

std::ostream& operator<<(std::ostream& out, Way way) {
  constexpr const char* kNames[] = {"won", "lost", "a way on", "stuck"};
  return out << kNames[static_cast<int>(way)];
}

class DeadEnds;

// A row drives its mission into the spot and on; it answers whether the player is shown a way
// on (the mission's result, when one came, says more).
struct DeadEnd {
  const char* name;
  bool (*play)(DeadEnds& t);
  Way expected;
};

void PrintTo(const DeadEnd& row, std::ostream* out) { *out << row.name; }

// The talking head plays the last line it was given: a line given over another cuts it.
std::vector<const VNTH_DEF*> g_lines;
SGE_RESULT TalkingHead(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_PLAY) g_lines.push_back(SGE_ParamPtr<const VNTH_DEF>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

class DeadEnds : public vnscripttest::ScriptTest, public ::testing::WithParamInterface<DeadEnd> {
 public:
  using ScriptTest::Build;
  using ScriptTest::Event;
  using ScriptTest::Fielded;
  using ScriptTest::ForwardSequenceEnds;
  using ScriptTest::RunSeconds;
  using ScriptTest::RZoneDoorOpen;
  using ScriptTest::Soldier;
  using ScriptTest::Still;
  using ScriptTest::StrikeTeam;
  using ScriptTest::WriteSequenceOf;
  using ScriptTest::head;
  using ScriptTest::strikeTeam;
  using ScriptTest::w;

  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pTalkingHead = nullptr;
    g_lines.clear();
  }
  // From now on the mission's lines go to a talking head that plays the last one given.
  void TalkingHeadPlaysTheLastLine() {
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_TALKINGHEAD, TalkingHead, 0, 0, ""), 1);
    ctx().pTalkingHead = SGE_CreateTask(VNTT_TALKINGHEAD, nullptr, nullptr, 0, 0);
  }
  // The line the head was playing comes to its end.
  void LineEnds() {
    if (!g_lines.empty()) Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(g_lines.back()), 0);
  }

  // The row's mission made as the controller makes it, its state; null when it was not.
  template <class State>
  State* Start(const VNMISSION_ROW& row) {
    ForwardSequenceEnds();
    Soldier({5, 5, 0});
    return StartScript(row) ? static_cast<State*>(head) : nullptr;
  }
  // The mission's results heard, or whether the row showed a way on.
  Way Ended(bool wayOn) const {
    const std::vector<SGE_PARAM> results = Got(SGM_VN_MISSCONT_RESULT);
    if (results.empty()) return wayOn ? Way::kOn : Way::kStuck;
    return results.front() == VNMISSCONT_EXIT_WON ? Way::kWon : Way::kLost;
  }
};

// C1M4: a boat whose sequence cannot start opens the zone all the same, and the retrieval wins.
bool ConvoyBoatThatCannotCome(DeadEnds& t) {
  t.Build({"SS1", "FEN1", "FEN2", "truck1", "truck2", "truck3", "RZone", "RDOOR"},
          {{vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, 0)}, {VNTT_VEHICLE_TRANSPORT}});
  std::vector<VNWRITE_SSE_COMPONENT> trucks;
  float x = 30.0f;
  for (const char* name : VNC1M4_TRUCK_COMPONENTS) trucks.push_back(DeadEnds::Still(name, x += 10.0f));
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_DropShip.SSE", {DeadEnds::Still("Ship")});
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_init.SSE", trucks);
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_Transports.SSE", trucks, 60.0f);
  t.WriteSequenceOf("Export/SSE/c1m4/c1m4_RetOUT.SSE", {DeadEnds::Still("Boat")});
  auto* s = t.Start<VNC1M4_STATE>(VNMISSION_C1M4);
  if (!s) return false;
  t.RunSeconds(3.0f);
  s->nPhase = VN_C1M4_RETRIEVAL;
  t.Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  const bool open = DeadEnds::RZoneDoorOpen(s->apZones[VNC1M4_ZONE_MAIN]);
  t.RunSeconds(VNC1M4_WIN_DELAY + 1.0f);
  return open;
}

// C1M5: the same boat; the zone's door opens for the team to walk in. (Without a platoon the
// test world's mission would win with nobody to retrieve, door or no door.)
bool RescueBoatThatCannotCome(DeadEnds& t) {
  t.Build({"SS1", "SS2", "SS3", "SS4", "RZone", "RDoor"},
          {{vnworld::Row(VN_UNIT_TYPE_TERRAN_COMBATENG, VNUNIT_F_SOLDIER),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, 0), vnworld::Row(VN_UNIT_TYPE_TERRAN_CHILD, 0),
            vnworld::Row(VN_UNIT_TYPE_PE_DROPCAPSULE, 0)},
           {VNTT_TERRAN_COMBATENG, VNTT_TERRAN_CIVILIAN, VNTT_DROPCAPSULE}});
  for (const char* name : {"c1m5s2Initialise", "DropShip", "Ret-out"})
    t.WriteSequenceOf(std::string("Export/SSE/c1m5/") + name + ".SSE", {DeadEnds::Still("Boat")});
  auto* s = t.Start<VNC1M5_STATE>(VNMISSION_C1M5);
  if (!s) return false;
  t.RunSeconds(2.5f);
  t.Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  return DeadEnds::RZoneDoorOpen(s->pMainZone);
}

// C1M1C: the cadet's words said in the cool-down after the opening line; the cool-down lapses
// and a trooper is tagged while he still speaks. A taunt said over his words would cut them, and
// the loss that waits for their end would never come.
bool CadetsWordsInTheCoolDown(DeadEnds& t) {
  t.Build({"LZ", "RZone", "Start", "loser1", "loser2"},
          {{vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, 0)}, {VNTT_BUG_HOPPER}});
  t.TalkingHeadPlaysTheLastLine();
  t.StrikeTeam(3, {100.0f, 100.0f, 0.0f});
  t.strikeTeam->apUnits[VNPLATOON_FIRST_FIELDED]->anWeapons[0] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
  auto* s = t.Start<VNC1M1C_STATE>(VNMISSION_C1M1C);
  if (!s) return false;
  // The line-up runs on the first frame; the cadet is the HUD's leader.
  t.w.RunFrames(1);
  VNUNIT* tagged = t.Fielded(1);
  VNUNIT* cadet = t.Fielded(2);
  s->dwCadet = cadet->dwId;
  for (int32_t i = 0; i < 3; ++i) t.Fielded(i)->vPos = {100.0f + 10 * i, 100.0f, 0.0f};
  t.RunSeconds(5.2f);
  t.LineEnds();
  t.RunSeconds(1.0f);
  t.w.Create(VN_UNIT_TYPE_BUG_HOPPER, t.w.Computer(), {cadet->vPos.x + 1.0f, cadet->vPos.y, 0.0f});
  t.w.RunFrames(1);
  t.RunSeconds(1.5f);
  t.w.Create(VN_UNIT_TYPE_BUG_HOPPER, t.w.Computer(), {tagged->vPos.x + 1.0f, tagged->vPos.y, 0.0f});
  t.w.RunFrames(1);
  t.LineEnds();
  t.w.RunFrames(1);
  return false;
}

// C1M2: the wounded hold strike-team places from the start, so the player sees them as squad
// members.
bool WoundedOutOfTheTeam(DeadEnds& t) {
  t.Build({"SS2", "SS2A", "SS2B", "SS2C", "SS3", "SS4", "RZone"});
  t.StrikeTeam(1, {5, 5, 0});
  for (const char* file : VNC1M2_SSE_FILES) t.WriteSequenceOf(file, {DeadEnds::Still("Ship")});
  auto* s = t.Start<VNC1M2_STATE>(VNMISSION_C1M2);
  if (!s) return false;
  int32_t placed = 0;
  for (const VNPLATOON_UNIT* const* group : {s->apGroupB, s->apGroupC})
    for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
      placed += group[i] && vnPLATMAN_GetUnitSlot(t.strikeTeam, group[i]) >= VNPLATOON_FIRST_FIELDED;
  return placed == 2 * VNC1M2_GROUP;
}

TEST_P(DeadEnds, EachEndsInAWinALossOrAWayOn) {
  const DeadEnd& row = GetParam();
  const bool wayOn = row.play(*this);
  ASSERT_FALSE(HasFatalFailure()) << row.name;
  EXPECT_EQ(Ended(wayOn), row.expected) << row.name;
}

const DeadEnd kDeadEnds[] = {
    {"c1m1c cadet's words in the cool-down", CadetsWordsInTheCoolDown, Way::kLost},
    {"c1m2 wounded out of the team", WoundedOutOfTheTeam, Way::kOn},
    {"c1m4 boat that cannot come", ConvoyBoatThatCannotCome, Way::kWon},
    {"c1m5 boat that cannot come", RescueBoatThatCannotCome, Way::kOn},
};

INSTANTIATE_TEST_SUITE_P(Missions, DeadEnds, ::testing::ValuesIn(kDeadEnds),
                         [](const ::testing::TestParamInfo<DeadEnd>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace VN_UNITY_ID

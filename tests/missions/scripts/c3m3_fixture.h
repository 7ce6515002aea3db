/*
 * Builds C3M3's script over a headless world for each test. Build lays out the named nodes, unit
 * rows, sequence files and three locale lines, installs a weather task whose flashes land in
 * g_flashes, and fields a lieutenant tied to a trooper. It starts the script last, so all of this
 * is in place when it begins, and keeps the script's state in s. The helpers read recorded events
 * per unit, bring the truck to the students, board them and collect results. TearDown clears the
 * shared context and the locale.
 */
#pragma once
// C3M3's script over the headless test world, as its tests and the dead ends' table make it:
// every node, sequence and failure text the script names (or all but one), the weather's flashes
// recorded, the lieutenant fielded, and the script started under the controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "terran/infantry.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/fobj/transport.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace vnscripttest::c3m3 {

// Shared by every test in the process; Build empties it, so it holds only the current test's
// flashes.
inline std::vector<VNWEATHER_FLASH> g_flashes;
// Answers 1 to SGM_TASK_CREATE and passes every other message to the default handler, the flash
// included after it is copied.
inline SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH) {
    // The record's words as sent: a word left unset would show as other than 0.
    g_flashes.push_back(*SGE_ParamPtr<const VNWEATHER_FLASH>(p1));
  }
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

inline vnworld::Options Ground() {
  vnworld::Options o;
  o.cellSize = 20.0f;
  return o;
}

class C3M3Script : public vnscripttest::ScriptTest {
 protected:
  C3M3Script() : ScriptTest(Ground()) {}
  void SetUp() override { Build(); }
  // The context's weather task and platoon pointer are cleared after the base teardown; the
  // platoon is a member of this fixture and dies with it, so the next test must not see its
  // address.
  void TearDown() override {
    ScriptTest::TearDown();
    ctx().pWeather = nullptr;
    ctx().pPlatoon = nullptr;
    vnLOCALE_Free();
  }
  // Every node and sequence the script names but the ones given, and a sequence cut short.
  void Build(const char* missingNode = nullptr, const char* missingSequence = nullptr,
             const char* cutSequence = nullptr, bool truckComponent = true) {
    g_flashes.clear();
    // "RZone" is listed three times, so a missingNode of "RZone" renames all three to "Other".
    std::vector<const char*> nodes = {"SS1", "SS2", "SS3", "SS5",  "SS6", "SS8",  "SS11",
                                      "RZone", "RDoor", "A",  "RZone", "SDoor", "B", "RZone",
                                      "TDoor"};
    for (const char*& node : nodes)
      if (missingNode && std::string(node) == missingNode) node = "Other";
    std::vector<VNWRITE_UNITATTR> rows = {
        vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, VNUNIT_F_SOLDIER),
        vnworld::Row(VN_UNIT_TYPE_VEHICLE_TRANSPORT, 0, {}, 3.0f),
        vnworld::Row(VN_UNIT_TYPE_TERRAN_PSYCHIC, 0),
        vnworld::Row(VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM, 0)};
    // Adds one row for each type id from the first civilian through the third female civilian,
    // inclusive.
    for (int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN; type <= VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM; ++type)
      rows.push_back(vnworld::Row(type, 0));
    ScriptTest::Build(nodes, {rows, {VNTT_VEHICLE_TRANSPORT, VNTT_TERRAN_PSYCHIC, VNTT_TERRAN_CIVILIAN}});
    if (HasFatalFailure()) return;
    for (const char* folder : {"Export", "Export/SSE", "Export/SSE/c3m3"})
      ASSERT_TRUE(PLAT_MakeDirectory(w.content().file(folder).c_str()));
    // Names are matched by substring: "StudentTruckA" skips or cuts "c3m3_StudentTruckA.SSE". Each
    // file holds one still lasting 10 seconds; files whose names contain "StudentTruck" get the
    // truck component only while truckComponent is true, and "Craft" otherwise.
    for (const char* file : VNC3M3_SSE_FILES) {
      const std::string name = file;
      if (missingSequence && name.find(missingSequence) != std::string::npos) continue;
      const bool cut = cutSequence && name.find(cutSequence) != std::string::npos;
      const bool truck = name.find("StudentTruck") != std::string::npos;
      WriteSequenceOf(name, {Still(truck && truckComponent ? VNC3M3_TRUCK_COMPONENT : "Craft", 10.0f)},
                      2.0f, cut);
    }
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{847, "Tovar fell."},
                                        {848, "The students are lost."},
                                        {849, "Time ran out."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
    ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    // The lieutenant's roster id is set to the trooper's unit id, and both are in place before
    // StartScript runs.
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &lieutenant;
    ctx().pPlatoon = &platoon;
    ForwardSequenceEnds();
    trooper = Soldier({5, 5, 0});
    lieutenant.nRosterId = static_cast<int32_t>(trooper->dwId);
    ASSERT_NE(StartScript(VNMISSION_C3M3), nullptr);
    s = static_cast<VNC3M3_STATE*>(head);
  }
  std::vector<vnworld::Event> To(uint32_t id, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == id) out.push_back(e);
    return out;
  }
  // Returns null when that slot has no sequence running, and also when the running sequence lacks
  // the truck component.
  VNSS_COMPONENT* TruckIn(int32_t slot) const {
    return s->apSequences[slot] ? vnSS_FindComponent(s->apSequences[slot], VNC3M3_TRUCK_COMPONENT)
                                : nullptr;
  }
  void Ended(const VNTH_DEF* dialogue) { Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue)); }
  // The academy reached: the truck drives to the students and stops at the pick-up point.
  void TruckAtStudents() {
    s->nPhase = VN_C3M3_STUDENTS;
    s->dwSteps |= SGF_C3M3_SS8;
    RunSeconds(1.1f);
    ASSERT_NE(vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_A), nullptr) << "truck A did not start";
    ScriptTest::Ended(VNC3M3_SSE_TRUCK_A);
    ASSERT_TRUE(s->dwE & VNC3M3_E_AT_PICKUP);
  }
  // Sends one pick-up per student, in the order of adwStudents, counting from index 0; count must
  // not exceed that array's length.
  void Board(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      Event(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP, s->dwTruck, s->adwStudents[i]);
  }
  // Each result event's two parameters, in order: p1 is the exit code and p2 the fade.
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }

  VNPLATOON platoon{};
  VNPLATOON_UNIT lieutenant{};
  VNUNIT* trooper = nullptr;
  VNC3M3_STATE* s = nullptr;
};

}  // namespace vnscripttest::c3m3

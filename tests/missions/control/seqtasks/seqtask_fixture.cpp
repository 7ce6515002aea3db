/*
 * Builds the headless world that each sequence-task test runs in, plus the helpers that write,
 * start and observe sequences. SetUp writes unit attributes, the cast's model files and a
 * three-node path network, then starts the world. It registers one recording handler under two
 * task types, makes the controller and script tasks from them, and creates the sequence manager on
 * the controller. Everything the two tasks receive beyond the basic task messages goes into one
 * report list that Reports filters, and Answer sets what they return.
 */
#include "tests/missions/control/seqtasks/seqtask_fixture.h"

#include "engine/object/object.h"
#include "engine/scenepass/scenepass.h"
#include "platform/files.h"
#include "world/bstar/bstar.h"
#include "tools/models/sequencecast.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/unittype.h"

namespace vnseqtest {
namespace {

// Both type numbers are registered with the same Script handler, so the controller's messages are
// recorded alongside the script's.
constexpr int32_t kScriptType = 496;
constexpr int32_t kControllerType = 498;

// Shared by every task that uses the Script handler and cleared only in SetUp, so reports build up
// across a whole test, including across the cases of a table.
std::vector<Report> g_reports;
// Answers are looked up by message number; a message with no entry is answered with 0.
std::map<int32_t, SGE_RESULT> g_answers;

SGE_RESULT Script(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) return 1;
  // Messages numbered up to SGM_TASK_DRAW go to the default handler unrecorded. Every higher one
  // is recorded in arrival order and answered from g_answers.
  if (msg <= SGM_TASK_DRAW) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  g_reports.push_back({msg, p1, p2});
  auto answer = g_answers.find(msg);
  return answer == g_answers.end() ? 0 : answer->second;
}

}  // namespace

VNWRITE_SSE_COMPONENT Comp(const std::string& name, std::vector<VNWRITE_SSE_CMDKEY> keys,
                           SPW_VECTOR at) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  // The position is scaled by 100 as it is written: a component at {40, 40, 0} is stored as {4000,
  // 4000, 0}, as a single position at tick 0.
  c.positions.push_back({0, {}, {}, {at.x * 100.0f, at.y * 100.0f, at.z * 100.0f}});
  c.commands = std::move(keys);
  return c;
}

VNWRITE_SSE_COMMAND CreateTask(const std::string& type, const std::string& name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}

VNWRITE_SSE_COMMAND Send(const std::string& task, const std::string& message,
                         const std::string& argument) {
  return {SSCOMMAND_SENDMESSAGE, {task, message, argument}};
}

void SeqTaskTest::SetUp() {
  g_reports.clear();
  g_answers.clear();
  // Only the plain soldier type carries VNUNIT_F_SOLDIER; the bug types get no flags.
  world.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE),
                    vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0),
                    vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, 0),
                    vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_SGT_DUNWELL, VNUNIT_F_OBSERVABLE),
                    vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD, VNUNIT_F_OBSERVABLE),
                    vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER, VNUNIT_F_OBSERVABLE)});
  ASSERT_TRUE(PLAT_MakeDirectory(world.content().file("Export").c_str()));
  ASSERT_TRUE(PLAT_MakeDirectory(world.content().file("Export/Pows").c_str()));
  // Every model in the sequence cast is written into Export/Pows, and tests that need a different
  // model overwrite its file afterwards.
  for (const auto& [file, model] : vnMODELS_SequenceCast())
    ASSERT_TRUE(vnWRITE_POW(world.content().file("Export/Pows/" + file), model)) << file;
  world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
  world.RegisterRecorder(VNTT_BUG_WARRIOR);
  world.RegisterRecorder(VNTT_BUG_PLASMA);
  // The nodes members name: the bridge's "B1", the doors' "SS3" with its neighbour "D".
  VNWRITE_BSTARNET net;
  net.nodes = {{.id = 1, .x = 10, .y = 50, .name = "B1"},
               {.id = 2, .x = 30, .y = 50, .name = "SS3"},
               {.id = 3, .x = 50, .y = 50, .name = "D"}};
  net.links = {{.a = 1, .b = 2}, {.a = 2, .b = 3}};
  world.WriteNetwork(net);
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  ASSERT_TRUE(world.Start());
  // The tasks' path lookups go through the current network, which TearDown clears again.
  BSTAR_CurrentNetwork = world.network();
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, Script, 0, 0, "Script"), 0);
  ASSERT_NE(SGE_RegisterTaskType(kControllerType, Script, 0, 0, "Controller"), 0);
  ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
  controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
  script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
  const VNMISSION_WORLD record{controller, world.scene(), nullptr};
  vnMISSCONT_SetWorld(&record);
  vnMISSCONT_SetMissionTask(script);
  ASSERT_EQ(vnSS_CreateManager(controller), 1);
  // Reports and events raised while setting up are dropped, so each test sees only its own.
  g_reports.clear();
  world.ClearEvents();
}

void SeqTaskTest::TearDown() {
  // The manager goes first, while the controller it was created on still exists. The mission task
  // is cleared before the script task it names is destroyed.
  vnSS_DestroyManager();
  vnSS_FreeAll();
  vnMISSCONT_SetMissionTask(nullptr);
  BSTAR_CurrentNetwork = nullptr;
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
  world.Stop();
  SPW_FreeAllObjectTypes();
  SPW_ReleaseObjectTypes();
}

VNSS_DEF* SeqTaskTest::Sequence(const std::string& name,
                                std::vector<VNWRITE_SSE_COMPONENT> components, int32_t ticks) {
  // The file name comes from the sequence's name, so the sequences within one test need distinct
  // names.
  const std::string file = "export/sse/" + name + ".sse";
  std::string text;
  // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function that
  // returns nothing.
  EXPECT_TRUE(vnWRITE_SseText({name, ticks, std::move(components)}, &text));
  world.content().write(file, text);
  return vnSS_LoadDefinition(file.c_str());
}

std::vector<Report> SeqTaskTest::Reports(int32_t msg) const {
  std::vector<Report> out;
  for (const Report& r : g_reports)
    if (r.msg == msg) out.push_back(r);
  return out;
}

// A later answer to the same message replaces the earlier one.
void SeqTaskTest::Answer(int32_t msg, SGE_RESULT answer) { g_answers[msg] = answer; }

VNUNIT* SeqTaskTest::Soldier(SPW_VECTOR at) {
  return world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), at);
}

VNUNIT* SeqTaskTest::Bug(SPW_VECTOR at) {
  return world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), at);
}

std::vector<vnworld::Event> SeqTaskTest::UnitGot(const VNUNIT* unit, int32_t msg) const {
  // A null unit gives no events.
  return unit ? UnitGot(unit->dwId, msg) : std::vector<vnworld::Event>{};
}

std::vector<vnworld::Event> SeqTaskTest::UnitGot(uint32_t id, int32_t msg) const {
  std::vector<vnworld::Event> out;
  for (const vnworld::Event& e : world.EventsOf(msg))
    if (e.unitId == id) out.push_back(e);
  return out;
}

}  // namespace vnseqtest

namespace vnseqtest {

void SeqTaskTest::RunScene(int32_t n) {
  // Each frame also runs the animation and event passes, which the tests use whenever a task waits
  // on an animation's end.
  for (int32_t i = 0; i < n; i++) {
    world.RunFrames(1);
    SPW_AnimatePass();
    SPW_EventPass();
  }
}

}  // namespace vnseqtest

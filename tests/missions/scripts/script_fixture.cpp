/*
 * Stands up the headless world a mission script runs in, sends the script what the mission would,
 * and keeps a record of what the controller heard. Build writes the node row and unit attributes,
 * starts the world, and registers a recording controller with the sequence manager under it. It
 * must come first, because StartScript, StrikeTeam and Soldier all use the world and the
 * controller it makes. The file-level g_heard log and g_forwardEnds flag are shared by every test;
 * Build resets both. TearDown undoes Build and StrikeTeam in reverse order.
 */
#include "tests/missions/scripts/script_fixture.h"

#include <string>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "platform/files.h"
#include "tools/writers/sse_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/unittype.h"

namespace vnscripttest {
namespace {

// One message as the controller task received it, kept for Got and GotBoth.
struct Heard {
  int32_t msg;
  SGE_PARAM p1, p2;
};
// Not cleared by TearDown, so a test reads only its own messages because Build and Forget clear
// it.
std::vector<Heard> g_heard;
bool g_forwardEnds = false;

// Records only messages numbered above SGM_TASK_DRAW. When forwarding is on and a mission task is
// set, a sequence end goes to the script and the script's result is returned; otherwise the
// default handler answers.
SGE_RESULT Controller(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg > SGM_TASK_DRAW) g_heard.push_back({msg, p1, p2});
  if (msg == SGM_SS_SEQUENCE_ENDED && g_forwardEnds)
    if (SGE_TASK* script = vnMISSCONT_GetMissionTask()) return SGE_Send(script, msg, p1, p2);
  return SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

}  // namespace

VNMISSION_CONTEXT& ScriptTest::ctx() { return vnMISSION_Context(); }

bool ScriptTest::RZoneDoorOpen(const BSTAR_Node* region) {
  // A null region skips the scan, so it returns false, as does a region with no zone.
  for (int32_t k = 0; region && k < ctx().nRZones; ++k)
    if (ctx().aRZones[k].pRegion == region) return ctx().aRZones[k].bDoorOpen != 0;
  return false;
}

void ScriptTest::Build(const std::vector<const char*>& nodes, const Kinds& kinds, float west) {
  // One row of nodes spaced 10 apart. Then each x is shifted by west: with west = -5, three nodes
  // sit at -5, 5 and 15.
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(static_cast<int32_t>(nodes.size()), 1, 10.0f, 0.0f);
  for (size_t i = 0; i < nodes.size(); ++i) net.nodes[i].name = nodes[i];
  for (VNWRITE_BSTARNODE& node : net.nodes) node.x += west;
  w.WriteNetwork(net);
  std::vector<VNWRITE_UNITATTR> attrs = {
      vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE),
      vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)};
  attrs.insert(attrs.end(), kinds.attrs.begin(), kinds.attrs.end());
  w.WriteAttrs(attrs);
  w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
  w.RegisterRecorder(VNTT_BUGHOLE);
  for (int32_t type : kinds.recorders) w.RegisterRecorder(type);
  ASSERT_TRUE(w.Start());
  // Shared state is reset so that messages or forwarding left by an earlier test don't leak into
  // this one.
  g_heard.clear();
  g_forwardEnds = false;
  BSTAR_CurrentNetwork = w.network();
  BSTAR_CurrentNetwork = w.network();
  // The mission's own memory, which keeps the failure text.
  vnMISSCONT_Outside().pLevelBlock = w.block();
  vnMISSCONT_SetPlayState(1);
  // The controller must exist before the sequence manager, which is created under it.
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_MISSCONT, Controller, 0, 0, ""), 1);
  ctx().pController = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
  ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
  ASSERT_EQ(vnSS_CreateManager(ctx().pController), 1);
}

void ScriptTest::ForwardSequenceEnds() { g_forwardEnds = true; }

void ScriptTest::WriteSequence(const char* file, float seconds, bool cut) {
  VNWRITE_SSE_COMPONENT c;
  c.name = "Boat";
  c.positions.push_back({0, {}, {}, {0.0f, 0.0f, 0.0f}});
  std::string text;
  // Length in ticks is seconds × 4800, cast down to an int: 2.0 s gives 9600.
  ASSERT_TRUE(vnWRITE_SseText({"S", static_cast<int32_t>(seconds * 4800), {c}}, &text));
  // A cut sequence writes only the first half of the text's characters, so the file is left
  // unfinished.
  w.content().write(file, cut ? text.substr(0, text.size() / 2) : text);
}

VNWRITE_SSE_COMPONENT ScriptTest::Still(const std::string& name, float x) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions.push_back({0, {}, {}, {x * 100.0f, 0.0f, 0.0f}});
  return c;
}

void ScriptTest::WriteSequenceOf(const std::string& file,
                                 std::vector<VNWRITE_SSE_COMPONENT> components, float seconds,
                                 bool cut) {
  // Makes each parent folder in turn: "a/b/c.SSE" makes "a" and then "a/b".
  for (size_t at = file.find('/'); at != std::string::npos; at = file.find('/', at + 1))
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file(file.substr(0, at)).c_str()));
  std::string text;
  ASSERT_TRUE(vnWRITE_SseText({"S", static_cast<int32_t>(seconds * 4800), std::move(components)},
                              &text));
  w.content().write(file, cut ? text.substr(0, text.size() / 2) : text);
}

VNMISSION_HEAD* ScriptTest::StartScript(const VNMISSION_ROW& row) {
  const VNMISSION_ROW* rows[] = {&row};
  // The row must register as exactly one. If not, the method returns null and no script is made.
  if (vnMISSION_RegisterRows(rows, 1) != 1) return nullptr;
  script = SGE_CreateTask(row.nTypeId, ctx().pController, nullptr, 0, 0);
  // Setting the script as the mission task lets Controller find it when forwarding sequence ends.
  vnMISSCONT_SetMissionTask(script);
  head = vnMISSION_HeadOf(script);
  return head;
}

VNUNIT* ScriptTest::Soldier(SPW_VECTOR at) {
  VNUNIT* unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
  if (unit) unit->dwFlags |= VNUNIT_F_SOLDIER;
  return unit;
}

void ScriptTest::StrikeTeam(int32_t soldiers, SPW_VECTOR at) {
  StrikeTeam(std::vector<SPW_VECTOR>(static_cast<size_t>(soldiers), at));
}

void ScriptTest::StrikeTeam(const std::vector<SPW_VECTOR>& places) {
  strikeTeam = vnPLATMAN_CreatePlatoon();
  ASSERT_NE(strikeTeam, nullptr);
  for (size_t i = 0; i < places.size(); ++i) {
    VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, "Trooper");
    ASSERT_NE(soldier, nullptr);
    // The roster id ties the platoon entry to its world unit. Fielded follows this id back through
    // vnUNITMAN_GetUnit.
    soldier->nRosterId = static_cast<int32_t>(Soldier(places[i])->dwId);
    // The i-th point fills slot VNPLATOON_FIRST_FIELDED + i.
    strikeTeam->apUnits[VNPLATOON_FIRST_FIELDED + i] = soldier;
  }
  ctx().pPlatoon = strikeTeam;
}

VNUNIT* ScriptTest::Fielded(int32_t i) const {
  const VNPLATOON_UNIT* soldier =
      strikeTeam ? strikeTeam->apUnits[VNPLATOON_FIRST_FIELDED + i] : nullptr;
  // Returns null when there is no team, the slot is empty, or the unit manager has no unit with
  // that id.
  return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
}

void ScriptTest::TearDown() {
  // The mission task and forwarding are cleared before the controller is destroyed, so a late
  // sequence end is never forwarded to the script.
  vnMISSCONT_SetMissionTask(nullptr);
  g_forwardEnds = false;
  if (ctx().pController) SGE_Send(ctx().pController, SGM_TASK_DESTROY, 0, 0);
  // Handles the queued destroy before the sequences are freed.
  SGE_DispatchMessages();
  vnSS_FreeAll();
  // The mission's zones end with it, as a mission's end frees them.
  vnMISSCONT_ClearRZones();
  vnMISSCONT_SetFailureText(nullptr);
  vnMISSCONT_Outside().pLevelBlock = nullptr;
  ctx().pController = nullptr;
  BSTAR_CurrentNetwork = nullptr;
  BSTAR_CurrentNetwork = nullptr;
  if (strikeTeam) {
    // The context lets go of the platoon before it is freed, so it never points at freed memory.
    ctx().pPlatoon = nullptr;
    vnPLATMAN_FreePlatoon(strikeTeam);
  }
  strikeTeam = nullptr;
}

SGE_RESULT ScriptTest::Area(const char* node, const VNUNIT* unit) {
  return SGE_Send(script, SGM_VN_MISSCONT_EVENT_AREA_ENTERED,
                  SGE_PtrParam(BSTAR_FindNodeByName(w.network(), node)),
                  SGE_PtrParam(const_cast<VNUNIT*>(unit)));
}

SGE_RESULT ScriptTest::Event(int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_Send(script, msg, p1, p2);
}

void ScriptTest::Ended(int32_t slot) {
  // Stops the test if the slot has no live runner.
  SGE_TASK* runner = vnSS_Resolve(head->aRunners[slot]);
  ASSERT_NE(runner, nullptr) << "no runner in slot " << slot;
  Event(SGM_SS_SEQUENCE_ENDED, SGE_PtrParam(runner), SGE_PtrParam(head->apSequences[slot]));
}

void ScriptTest::RunSeconds(float seconds) {
  // The clock lasts only for this call, so every frame runs at 0.1 s.
  vnworld::FrameClock clock(0.1f);
  // Two extra frames go past the time: 6.0 s runs 62 frames.
  w.RunFrames(static_cast<int32_t>(seconds * 10.0f) + 2);
}

std::vector<SGE_PARAM> ScriptTest::Got(int32_t msg) const {
  std::vector<SGE_PARAM> out;
  for (const Heard& h : g_heard)
    if (h.msg == msg) out.push_back(h.p1);
  return out;
}

std::vector<ScriptTest::Params> ScriptTest::GotBoth(int32_t msg) const {
  std::vector<Params> out;
  for (const Heard& h : g_heard)
    if (h.msg == msg) out.push_back({h.p1, h.p2});
  return out;
}

void ScriptTest::Forget() { g_heard.clear(); }

}  // namespace vnscripttest

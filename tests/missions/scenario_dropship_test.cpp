// The demo tree's drop ship in the mission, headless: started as a mission script starts it,
// the ship comes down beside the strike team and opens its doors; the script hears the doors,
// three soldiers leave by them into the launch formation in front of the doors while the
// sequence waits, the script hears they are out, and the ship closes its doors and reports its
// landing.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/math/vecops.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/vehicles/vehicles.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/vehicles.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kScriptType = 496;

// Stands in for a mission's script: what the controller passes on to it, with the frame it came
// in, and what a script does with the open doors: the three soldiers leave, the sequence waits.
struct Heard {
  int32_t msg;
  int32_t frame;
};
std::vector<Heard> g_heard;
int32_t g_frame = 0;
SGE_TASK* g_runner = nullptr;
std::vector<int32_t> g_leaving;
std::array<float, 16> g_doors{};
SGE_TASK* g_leave = nullptr;

SGE_RESULT DropShipScript(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  if (msg >= SGM_KERNEL_BAND_END) g_heard.push_back({msg, g_frame});
  if (msg == SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK && !g_leave) {
    const float* doors = SGE_ParamPtr<const float>(p1);
    if (doors) std::copy(doors, doors + 16, g_doors.begin());
    VNSS_DISEMBARK_REQUEST request{};
    request.pDoors = doors;
    request.pSequence = g_runner;
    request.pUnitIds = g_leaving.data();
    request.nUnitIds = static_cast<int32_t>(g_leaving.size());
    request.dwFlags = VNSS_DISEMBARK_IDS;
    g_leave = SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, nullptr, nullptr, SGE_PtrParam(&request), 0);
  }
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t FirstFrame(int32_t msg) {
  for (const Heard& h : g_heard)
    if (h.msg == msg) return h.frame;
  return -1;
}
// A door's place as the event gave it: 0 the left, 8 the right.
SPW_VECTOR Door(int32_t at) { return {g_doors[at], g_doors[at + 1], g_doors[at + 2]}; }
// Apart over the ground.
float Across(const SPW_VECTOR& a, const SPW_VECTOR& b) { return std::hypot(a.x - b.x, a.y - b.y); }

size_t Count(int32_t msg) {
  return static_cast<size_t>(
      std::count_if(g_heard.begin(), g_heard.end(), [&](const Heard& h) { return h.msg == msg; }));
}

class DropShipScenario : public Scenario {
 protected:
  void TearDown() override {
    vnMISSCONT_SetMissionTask(nullptr);
    if (script) SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    g_runner = g_leave = nullptr;
    Scenario::TearDown();
  }
  SGE_TASK* script = nullptr;
};

TEST_F(DropShipScenario, TheDemoDropShipOpensItsDoorsThreeSoldiersFormUpThenItLands) {
  PlayMission();
  if (HasFatalFailure()) return;
  std::vector<VNUNIT*> three;
  for (const Soldier& s : StrikeTeam())
    if (s.unit->pController && three.size() < 3) three.push_back(s.unit);
  ASSERT_EQ(three.size(), 3u) << "the demo mission fields three soldiers that move";
  g_leaving.clear();
  for (const VNUNIT* u : three) g_leaving.push_back(static_cast<int32_t>(u->dwId));
  g_heard.clear();
  g_frame = 0;
  g_leave = nullptr;
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, DropShipScript, 0, 0, "DropShipScript"), 0);
  script = SGE_CreateTask(kScriptType, vnMISSCONT_GetTask(), nullptr, 0, 0);
  vnMISSCONT_SetMissionTask(script);

  VNSS_DEF* def = vnSS_LoadDefinition(VNMKCONTENT_DROPSHIP_SSE);
  ASSERT_NE(def, nullptr);
  g_runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(g_runner, nullptr);
  const SPW_VECTOR pad = three[0]->vPos;
  vnSS_SetOffset(g_runner, &pad);

  // Frames of 0.1 s until the ship reports its landing; each soldier's frame out of a door.
  drawn = false;
  frameMs = 100;
  std::array<int32_t, 3> out{-1, -1, -1};
  const VNSS_HANDLE playing = vnSS_Handle(g_runner);
  for (g_frame = 1; g_frame <= 300 && Count(SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED) == 0 &&
                    vnSS_Resolve(playing) && !HasFatalFailure();
       ++g_frame) {
    Frame();
    if (!g_leave) continue;
    for (size_t i = 0; i < three.size(); ++i) {
      if (out[i] >= 0) continue;
      if (std::min(Across(three[i]->vPos, Door(0)), Across(three[i]->vPos, Door(8))) < 1.0f)
        out[i] = g_frame;
    }
  }
  if (HasFatalFailure()) return;

  ASSERT_EQ(Count(SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK), 1u)
      << "the script heard the doors open";
  ASSERT_NE(g_leave, nullptr);
  EXPECT_EQ(Count(SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED), 1u) << "the ship reported its landing";
  ASSERT_EQ(Count(SGM_SS_DISEMBARK_DONE), 1u) << "the script heard the soldiers are out";
  const int32_t open = FirstFrame(SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
  const int32_t done = FirstFrame(SGM_SS_DISEMBARK_DONE);
  const int32_t landed = FirstFrame(SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED);
  for (size_t i = 0; i < three.size(); ++i) {
    EXPECT_GT(out[i], open) << "soldier " << i << " came out of a door after it opened";
    EXPECT_LT(out[i], done) << "soldier " << i << " was out before the script was told";
  }
  EXPECT_LT(done, landed) << "the sequence waited for the soldiers before closing the doors";

  // Each door faces out level, both the same way; each soldier walks off the doors to a slot of
  // his own about the formation's centre, 32 units out in front of them.
  ASSERT_TRUE(Settle());
  const SPW_VECTOR facing{g_doors[4], g_doors[5], g_doors[6]};
  EXPECT_NEAR(std::hypot(facing.x, facing.y), 1.0f, 0.01f) << "the left door faces out level";
  EXPECT_NEAR(facing.x * g_doors[12] + facing.y * g_doors[13], 1.0f, 0.01f)
      << "both doors face the same way";
  const SPW_VECTOR mid = SPW_VScale(SPW_VAdd(Door(0), Door(8)), 0.5f);
  const SPW_VECTOR centre{mid.x + 32.0f * facing.x, mid.y + 32.0f * facing.y, mid.z};
  for (size_t i = 0; i < three.size(); ++i) {
    const SPW_VECTOR at = three[i]->vPos;
    EXPECT_GT(std::min(Across(at, Door(0)), Across(at, Door(8))), 2.0f)
        << "soldier " << i << " left the doors";
    EXPECT_LT(Across(at, centre), 6.0f) << "soldier " << i << " stands in the formation";
    EXPECT_GT((at.x - mid.x) * facing.x + (at.y - mid.y) * facing.y, 24.0f)
        << "soldier " << i << " stands in front of the doors";
    for (size_t k = i + 1; k < three.size(); ++k)
      EXPECT_GT(Across(at, three[k]->vPos), 2.0f)
          << "soldiers " << i << " and " << k << " share a slot";
  }
  ASSERT_TRUE(FramesUntil([&] { return !vnSS_Resolve(playing); }, 100)) << "the sequence ended";
}

// A mission that ends while its drop ship is still flying: the sequence ends the ship, whose
// object lives in the mission's scene, before the scene goes, so nothing is freed twice.
TEST_F(DropShipScenario, AMissionEndedWhileItsDropShipFliesFreesTheShipOnce) {
  PlayMission();
  if (HasFatalFailure()) return;
  VNSS_DEF* def = vnSS_LoadDefinition(VNMKCONTENT_DROPSHIP_SSE);
  ASSERT_NE(def, nullptr);
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  drawn = false;
  frameMs = 100;
  Frames(20);
  ASSERT_NE(vnSS_Resolve(vnSS_Handle(runner)), nullptr) << "the ship still flies";
  vntest::TraceCapture traces;
  vnMAIN_Stop();
  started = false;
  EXPECT_FALSE(traces.contains("freed twice")) << "the ship's object was freed with the scene";
}

}  // namespace

}  // namespace VN_UNITY_ID

// The mission services that keep their state in the mission's record: wind, spawned bugs,
// captured types, allowance, retries, failure text, spinners and the scripted camera.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller_internal.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/unitattr_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

class StateServices : public ::testing::Test {
 protected:
  // Value-initializing the shared record zeroes every cap, count and table, so no test sees counts
  // left over from another test.
  void SetUp() override { vnMISSCONT_State() = {}; }
  // Clears the kept failure text, then zeroes the record again, so each test ends with the same
  // empty state it started from.
  void TearDown() override {
    vnMISSCONT_SetFailureText(nullptr);
    vnMISSCONT_State() = {};
  }
};

// Three ranges are tried: an ordinary span, a zero-width span where the speed must be exactly 4,
// and a narrow span starting at zero. Each range runs 2000 steps of 0.1 (200 seconds of wind).
// Speed must stay inside the range, the angle inside [0, 2π), and the direction must be the flat
// unit vector (cos, sin, 0) of that angle.
TEST_F(StateServices, TheWindKeepsToItsRangeAndItsDirectionToItsAngle) {
  const struct {
    float min, max;
  } ranges[] = {{2.0f, 9.0f}, {4.0f, 4.0f}, {0.0f, 0.5f}};
  for (const auto& r : ranges) {
    vnMISSCONT_State().def.fWindMin = r.min;
    vnMISSCONT_State().def.fWindMax = r.max;
    // The range is written into the definition first and then InitServices restarts the wind from
    // it, so each range begins afresh rather than carrying on the previous range's wind.
    vnMISSCONT_InitServices();
    for (int32_t step = 0; step < 2000; ++step) {
      vnMISSCONT_WindStep(0.1f);
      SPW_VECTOR dir;
      float speed, angle, speed2;
      // GetWind and GetWindAngle read the same wind two ways, a vector and an angle; the
      // assertions below tie one to the other.
      vnMISSCONT_GetWind(&dir, &speed);
      vnMISSCONT_GetWindAngle(&angle, &speed2);
      ASSERT_GE(speed, r.min) << r.min << ".." << r.max << " step " << step;
      ASSERT_LE(speed, r.max) << r.min << ".." << r.max << " step " << step;
      ASSERT_GE(angle, 0.0f);
      ASSERT_LT(angle, 2.0f * std::numbers::pi_v<float>);
      // The 1e-5 tolerance absorbs float rounding between the stored direction and cos/sin of the
      // reported angle.
      ASSERT_NEAR(dir.x, std::cos(angle), 1e-5f);
      ASSERT_NEAR(dir.y, std::sin(angle), 1e-5f);
      ASSERT_EQ(dir.z, 0.0f);
    }
  }
}

// Only the maximum is set; the minimum stays zero from SetUp. After 100 steps of 0.1 seconds the
// angle must differ from where it began; how far it turns is not checked.
TEST_F(StateServices, TheWindTurnsOverTime) {
  vnMISSCONT_State().def.fWindMax = 5.0f;
  vnMISSCONT_InitServices();
  float first, last, speed;
  vnMISSCONT_GetWindAngle(&first, &speed);
  for (int32_t step = 0; step < 100; ++step) vnMISSCONT_WindStep(0.1f);
  vnMISSCONT_GetWindAngle(&last, &speed);
  EXPECT_NE(first, last);
}

// Every field is made nonzero before InitServices. Afterwards the live cap takes the definition's
// 7, while counts, the captured table and the music flag are back at zero. Retries come back as 2
// even though they were 0.
TEST_F(StateServices, LoadStartsEveryServiceAfresh) {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  s.def.nSpawnedBugCap = 7;
  s.nSpawnedBugs = 3;
  s.nAllowanceUsed = 2;
  s.anCaptured[1][4] = 15;
  s.nRetriesLeft = 0;
  s.nMusicFlag = 1;
  vnMISSCONT_InitServices();
  EXPECT_EQ(s.nSpawnedBugCap, 7);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);
  EXPECT_EQ(s.nAllowanceUsed, 0);
  EXPECT_EQ(s.anCaptured[1][4], 0);
  EXPECT_EQ(vnMISSCONT_GetRetriesLeft(), 2);
  EXPECT_EQ(s.nMusicFlag, 0);
}

// Add and Remove return the count before the change. With a cap of 2: the first add goes 0→1 and
// spawning is still allowed. The second add goes 1→2 and reaches the cap, so spawning is refused.
// The removes walk back down, and a remove at zero returns 0 and leaves the count at 0 rather than
// going negative.
TEST_F(StateServices, SpawnedBugsReturnTheCountBeforeAndACapOfZeroSpawnsNone) {
  EXPECT_EQ(vnMISSCONT_CanSpawnBug(), 0);  // cap 0
  // The live cap is written directly, not the definition's, so no InitServices call is needed to
  // take effect.
  vnMISSCONT_State().nSpawnedBugCap = 2;
  const struct {
    int32_t (*step)();
    int32_t before, alive, can;
  } steps[] = {
      {vnMISSCONT_AddSpawnedBug, 0, 1, 1},    {vnMISSCONT_AddSpawnedBug, 1, 2, 0},
      {vnMISSCONT_RemoveSpawnedBug, 2, 1, 1}, {vnMISSCONT_RemoveSpawnedBug, 1, 0, 1},
      {vnMISSCONT_RemoveSpawnedBug, 0, 0, 1},
  };
  // i only labels failure messages with the step they came from.
  int32_t i = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(s.step(), s.before) << "step " << i;
    EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), s.alive) << "step " << i;
    EXPECT_EQ(vnMISSCONT_CanSpawnBug(), s.can) << "step " << i;
    ++i;
  }
  // With the cap set to the unlimited marker, 50 adds still leave spawning allowed.
  vnMISSCONT_State().nSpawnedBugCap = VNMISSION_UNLIMITED;
  for (int32_t k = 0; k < 50; ++k) vnMISSCONT_AddSpawnedBug();
  EXPECT_EQ(vnMISSCONT_CanSpawnBug(), 1);
}

// Four computer-owned holes are made with waves 1, 3, 1 and 0, plus one human hole. The refresh
// keeps only the computer's four, in creation order. anLive is indexed by wave minus one: two
// holes for wave 1, none for wave 2, one for wave 3. The wave-0 hole counts in nLive only.
TEST_F(StateServices, TheBugHoleTableHoldsTheComputersHolesWithTheirWaves) {
  vnworld::TestWorld w;
  w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)});
  w.RegisterRecorder(VNTT_BUGHOLE);
  ASSERT_TRUE(w.Start());
  const int32_t waves[] = {1, 3, 1, 0};
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < std::size(waves); ++i) {
    const VNUNIT* hole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {10, 10, 0});
    ASSERT_NE(hole, nullptr);
    ids.push_back(hole->dwId);
  }
  w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Human(), {20, 20, 0});  // not the computer's
  // The hook answers the wave query by looking up the hole's id in the ids list. The human hole is
  // not in the list and answers 0; any other message returns -1.
  w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_BUGHOLE_GET_WAVE) return -1;
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == unit->dwId) return waves[i];
    return 0;
  });
  // The return is 4, the same as nLive, because the human player's hole is not counted.
  ASSERT_EQ(vnMISSCONT_RefreshBugHoles(), 4);
  const VNMISSCONT_BUGHOLES& table = vnMISSCONT_State().bugHoles;
  EXPECT_EQ(table.nLive, 4);
  EXPECT_EQ(table.anLive[0], 2);  // wave 1
  EXPECT_EQ(table.anLive[1], 0);
  EXPECT_EQ(table.anLive[2], 1);  // wave 3
  for (int32_t i = 0; i < 4; ++i) {
    const VNUNITMAN_BUGHOLE* hole = vnMISSCONT_GetBugHole(i);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->dwId, ids[static_cast<size_t>(i)]);
    EXPECT_EQ(hole->nWave, waves[i]);
  }
  // An index past the last entry and a negative index both return null.
  EXPECT_EQ(vnMISSCONT_GetBugHole(4), nullptr);
  EXPECT_EQ(vnMISSCONT_GetBugHole(-1), nullptr);
}

// nRetBoats gives an allowance of 2. Each use lowers what is left by one: 2, 1, 0. A third use at
// 0 still reads 0, and HasAllowance turns 0 as soon as nothing is left.
TEST_F(StateServices, TheAllowanceNeverGoesBelowZero) {
  vnMISSCONT_State().def.nRetBoats = 2;
  const int32_t left[] = {2, 1, 0, 0};
  for (int32_t use = 0; use < 4; ++use) {
    EXPECT_EQ(vnMISSCONT_GetAllowanceLeft(), left[use]) << "after " << use;
    EXPECT_EQ(vnMISSCONT_HasAllowance(), left[use] > 0 ? 1 : 0) << "after " << use;
    vnMISSCONT_UseAllowance();
  }
}

TEST_F(StateServices, RetriesAreKeptAndAFailureTextNeedsAMissionsMemory) {
  // The world is made but never started and no level block is set, so there is no mission memory
  // to keep a failure text in.
  vnworld::TestWorld w;  // the game memory, but no mission's
  // Setting retries to 1 returns 1, and the getter reads the same value back.
  EXPECT_EQ(vnMISSCONT_SetRetriesLeft(1), 1);
  EXPECT_EQ(vnMISSCONT_GetRetriesLeft(), 1);
  EXPECT_EQ(vnMISSCONT_SetFailureText("No mission yet."), nullptr);  // traced, not kept
  EXPECT_EQ(vnMISSCONT_GetFailureText(), nullptr);
}

// With the world started and the level block pointing at its memory, the text is kept. Passing the
// kept pointer straight back into the setter must still leave the whole string, so setting from
// its own buffer must not cut it short.
TEST_F(StateServices, AFailureTextSetFromTheKeptOneStaysWhole) {
  vnworld::TestWorld w;
  ASSERT_TRUE(w.Start());
  vnMISSCONT_Outside().pLevelBlock = w.block();
  ASSERT_NE(vnMISSCONT_SetFailureText("The lieutenant fell."), nullptr);
  EXPECT_STREQ(vnMISSCONT_SetFailureText(vnMISSCONT_GetFailureText()), "The lieutenant fell.");
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), "The lieutenant fell.");
  // The text and the level block are cleared before the world goes out of scope at the end of the
  // test.
  vnMISSCONT_SetFailureText(nullptr);
  vnMISSCONT_Outside().pLevelBlock = nullptr;
}

// The frame clock gives 0.5 s per frame and the rate is π, so the angle becomes π/2. A turn of θ
// about z is the quaternion (0, 0, sin θ/2, cos θ/2), and at θ = π/2 both z and w are √0.5 ≈
// 0.7071.
TEST_F(StateServices, ASpinnerTurnsByRateTimesFrameTimeAboutItsAxis) {
  vnworld::FrameClock clock(0.5f);
  // The spinner has no object, turns about the z axis, and starts from the identity rotation at
  // angle 0.
  VNMISSCONT_SPINNER spinner{nullptr, {0, 0, 1}, {0, 0, 0, 1}, 0.0f};
  vnMISSCONT_RotateObject(&spinner, std::numbers::pi_v<float>);
  EXPECT_NEAR(spinner.fAngle, std::numbers::pi_v<float> / 2, 1e-5f);
  const float h = std::sqrt(0.5f);
  EXPECT_NEAR(spinner.qRotation.z, h, 1e-5f);
  EXPECT_NEAR(spinner.qRotation.w, h, 1e-5f);
  EXPECT_NEAR(spinner.qRotation.x, 0.0f, 1e-6f);
}

// Four rows are written. Types 15 and 16 carry the creature flag and a float of 1.0, type 17
// carries the flag with 0.5, and type 19 has no flag. Only 15 and 16 report as not yet captured;
// 0, a negative type, 17 and 19 all report captured, and recording any of them returns 0.
TEST_F(StateServices, OnlyCaptureTargetsNotYetTakenAreRecordedFromTheEndOfTheSecondTable) {
  constexpr uint32_t kCreature = 0x20000;
  const auto target = [](int32_t type, uint32_t flags, float value) {
    VNWRITE_UNITATTR r = vnworld::Row(type, flags);
    // Writes the row's float at index 1.
    r.floats[12 - 11] = value;
    return r;
  };
  vnworld::TestWorld w;
  w.WriteAttrs({target(15, kCreature, 1.0f), target(16, kCreature, 1.0f),
                target(17, kCreature, 0.5f), target(19, 0, 1.0f)});
  ASSERT_TRUE(w.Start());
  const struct {
    int32_t type, captured;
  } before[] = {{0, 1}, {-3, 1}, {17, 1}, {19, 1}, {15, 0}, {16, 0}};
  for (const auto& c : before) EXPECT_EQ(vnMISSCONT_BugTypeCaptured(c.type), c.captured) << c.type;
  for (const int32_t type : {0, -3, 17, 19}) EXPECT_EQ(vnMISSCONT_RecordCapturedBugType(type), 0) << type;

  VNMISSCONT_STATE& s = vnMISSCONT_State();
  // The first record of 15 lands in the last slot of the second table. After that 15 reports
  // captured, and recording it again returns 0.
  EXPECT_EQ(vnMISSCONT_RecordCapturedBugType(15), 1);
  EXPECT_EQ(s.anCaptured[1][VNMISSCONT_CAPTURED_TYPES - 1], 15);
  EXPECT_EQ(vnMISSCONT_BugTypeCaptured(15), 1);
  EXPECT_EQ(vnMISSCONT_RecordCapturedBugType(15), 0);
  // A type in the first table counts as taken too.
  s.anCaptured[0][3] = 16;
  EXPECT_EQ(vnMISSCONT_BugTypeCaptured(16), 1);
  EXPECT_EQ(vnMISSCONT_RecordCapturedBugType(16), 0);
  // With the second table full nothing more is recorded.
  s.anCaptured[0][3] = 0;
  // Every slot of the second table now holds 15, so no free slot is left. Type 16 is neither
  // recorded nor reported captured.
  for (int32_t& t : s.anCaptured[1]) t = 15;
  EXPECT_EQ(vnMISSCONT_RecordCapturedBugType(16), 0);
  EXPECT_EQ(vnMISSCONT_BugTypeCaptured(16), 0);
}

// A mission with a stand-in script and camera state that note what they hear.
std::vector<std::pair<int32_t, SGE_PARAM>> g_heard;
// The listener notes only messages numbered 1500 and up, with their first parameter, in the shared
// g_heard; anything lower is dropped.
SGE_RESULT Listener(SGE_TASK*, SGE_DATAREF*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg >= 1500) g_heard.push_back({msg, p1});
  return 0;
}

// Two listener tasks are made, one as the camera task and one as the mission script, together with
// a display object for the camera control to move. The member TestWorld is built before SetUp
// runs, so the kernel already exists. g_heard is cleared after the wiring, so anything the setters
// sent is not counted.
class CameraControl : public StateServices {
 protected:
  void SetUp() override {
    StateServices::SetUp();
    camera = Listening(VNTT_CAMERA_STATE);
    script = Listening(kScript);
    vnMISSCONT_SetCameraTask(camera);
    vnMISSCONT_SetMissionTask(script);
    vnMISSCONT_SetCameraDObject(&object);
    g_heard.clear();
  }
  void TearDown() override {
    // The hooks to the tasks and the object are dropped before the tasks are destroyed.
    vnMISSCONT_SetCameraDObject(nullptr);
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetMissionTask(nullptr);
    SGE_Send(camera, SGM_TASK_DESTROY, 0, 0);
    SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    StateServices::TearDown();
  }
  // Registers the type, expecting 1, and creates a task of it with no parent.
  static SGE_TASK* Listening(int32_t type) {
    EXPECT_EQ(SGE_RegisterTaskType(type, Listener, 0, 0, "Listener"), 1);
    return SGE_CreateTask(type, nullptr, nullptr, 0, 0);
  }
  std::vector<int32_t> Heard() const {
    std::vector<int32_t> out;
    for (const auto& h : g_heard) out.push_back(h.first);
    return out;
  }

  static constexpr int32_t kScript = 301;
  vnworld::TestWorld w;  // the kernel
  SPW_DOBJECT object{};
  SGE_TASK* camera = nullptr;
  SGE_TASK* script = nullptr;
};

// The flight runs from (0,0,10) to (30,40,10), so its length is √(30²+40²) = 50, over 2 seconds.
// After 0.5 s it is a quarter of the way, at (7.5, 10), and after 1.0 s halfway, at (15, 20). A
// further 5 s overshoots, and the camera must stop at the end point (30, 40).
TEST_F(CameraControl, AFlightMovesTheCameraFromStartToEndAndReportsItsEnd) {
  const SPW_VECTOR from{0, 0, 10}, to{30, 40, 10};
  const SPW_QUAT level{0, 0, 0, 1};
  VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  c->dwFlags = VNMISSCONT_CAMCTL_REPORT;
  c->nReportValue = 17;
  vnMISSCONT_CameraControlBegin(2.0f, &from, &level, &to, nullptr);
  // The mask keeps the low four flag bits, so the set REPORT flag does not affect the comparison.
  EXPECT_EQ(c->dwFlags & 0xf, VNMISSCONT_CAMCTL_ACTIVE | VNMISSCONT_CAMCTL_FLY | VNMISSCONT_CAMCTL_FLYING);
  EXPECT_FLOAT_EQ(c->fLength, 50.0f);
  EXPECT_EQ(Heard(), std::vector<int32_t>{SGM_CAMERA_FREEZE});
  EXPECT_EQ(g_heard[0].second, 1);
  // Begin already places the object at the start height.
  EXPECT_FLOAT_EQ(object.t.vPos.z, 10.0f);
  const struct {
    float delta, x, y;
  } steps[] = {{0.5f, 7.5f, 10.0f}, {0.5f, 15.0f, 20.0f}, {5.0f, 30.0f, 40.0f}};
  for (const auto& step : steps) {
    vnMISSCONT_CameraControlUpdate(step.delta);
    EXPECT_NEAR(object.t.vPos.x, step.x, 1e-4f) << "after " << c->fElapsed;
    EXPECT_NEAR(object.t.vPos.y, step.y, 1e-4f) << "after " << c->fElapsed;
  }
  // At the end the listeners hear the end event carrying the report value 17, then FREEZE with 0
  // and RESUME, and the control is no longer active.
  EXPECT_EQ(Heard(), (std::vector<int32_t>{SGM_CAMERA_FREEZE, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END,
                                           SGM_CAMERA_FREEZE, SGM_CAMERA_RESUME}));
  EXPECT_EQ(g_heard[1].second, 17);
  EXPECT_EQ(g_heard[2].second, 0);
  EXPECT_EQ(c->dwFlags & VNMISSCONT_CAMCTL_ACTIVE, 0u);
  g_heard.clear();
  // Once the control is inactive, an update sends nothing.
  vnMISSCONT_CameraControlUpdate(1.0f);
  EXPECT_TRUE(g_heard.empty());
}

// With a duration of 0 the FLYING bit is never set. The object stays at the start (x 5), and the
// first update ends the control. No end event is heard because the REPORT flag is not set.
TEST_F(CameraControl, AFlightOfNoTimeStaysPutAndEndsAtTheNextUpdate) {
  const SPW_VECTOR from{5, 5, 10}, to{30, 40, 10};
  const SPW_QUAT level{0, 0, 0, 1};
  vnMISSCONT_CameraControlBegin(0.0f, &from, &level, &to, &level);
  VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  EXPECT_EQ(c->dwFlags & VNMISSCONT_CAMCTL_FLYING, 0u);
  vnMISSCONT_CameraControlUpdate(0.1f);
  EXPECT_FLOAT_EQ(object.t.vPos.x, 5.0f);
  EXPECT_EQ(c->dwFlags & VNMISSCONT_CAMCTL_ACTIVE, 0u);
  EXPECT_EQ(Heard(), (std::vector<int32_t>{SGM_CAMERA_FREEZE, SGM_CAMERA_FREEZE, SGM_CAMERA_RESUME}));
}

// With STAY set, two updates totalling 4 s run past the 1 s flight, yet the control stays active
// and only the first FREEZE is heard. Only the explicit End clears ACTIVE.
TEST_F(CameraControl, AFlightThatStaysKeepsTheCamera) {
  const SPW_VECTOR from{0, 0, 10}, to{10, 0, 10};
  const SPW_QUAT level{0, 0, 0, 1};
  vnMISSCONT_GetCameraControl()->dwFlags = VNMISSCONT_CAMCTL_STAY;
  vnMISSCONT_CameraControlBegin(1.0f, &from, &level, &to, nullptr);
  vnMISSCONT_CameraControlUpdate(2.0f);
  vnMISSCONT_CameraControlUpdate(2.0f);
  EXPECT_TRUE(vnMISSCONT_GetCameraControl()->dwFlags & VNMISSCONT_CAMCTL_ACTIVE);
  EXPECT_EQ(Heard(), std::vector<int32_t>{SGM_CAMERA_FREEZE});
  vnMISSCONT_CameraControlEnd();
  EXPECT_FALSE(vnMISSCONT_GetCameraControl()->dwFlags & VNMISSCONT_CAMCTL_ACTIVE);
}

}  // namespace

namespace {

// The mission's table names the holes by unit id and wave; a wave wakes its own holes only.
TEST(MissionBugHoles, AWaveWakesEachOfItsHolesAndNoOther) {
  // This test has no fixture, so it fills the table by hand with three infantry units standing in
  // as holes, on waves 1, 2 and 2, and zeroes the record itself both before and after.
  vnworld::TestWorld w;
  w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, 0)});
  w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
  ASSERT_TRUE(w.Start());
  vnMISSCONT_State() = {};
  VNMISSCONT_BUGHOLES& table = vnMISSCONT_State().bugHoles;
  const int32_t waves[] = {1, 2, 2};
  for (int32_t wave : waves) {
    const VNUNIT* hole = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer());
    ASSERT_NE(hole, nullptr);
    table.aHoles[table.nCount++] = {hole->dwId, wave, 0};
  }
  w.ClearEvents();
  // Wave 2 sends TRIGGER_A and then TRIGGER_B to each wave-2 hole in table order; the wave-1 hole
  // hears nothing.
  vnMISSCONT_TriggerBugHoleWave(2);
  std::vector<std::pair<uint32_t, int32_t>> sent;
  for (const vnworld::Event& e : w.events()) sent.emplace_back(e.unitId, e.msg);
  EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{
                      {table.aHoles[1].dwId, SGM_BUGHOLE_TRIGGER_A},
                      {table.aHoles[1].dwId, SGM_BUGHOLE_TRIGGER_B},
                      {table.aHoles[2].dwId, SGM_BUGHOLE_TRIGGER_A},
                      {table.aHoles[2].dwId, SGM_BUGHOLE_TRIGGER_B}}));
  w.ClearEvents();
  // No hole is on wave 5, so nothing is sent.
  vnMISSCONT_TriggerBugHoleWave(5);
  EXPECT_TRUE(w.events().empty());
  vnMISSCONT_State() = {};
}

}  // namespace

// The mission camera over soldiers of the test world: groups of selected units, the current
// camera and its pose, zoom, free mode, shakes and the stored "CameraState".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "interface/camera/camstate.h"
#include "platform/bytes.h"
#include "platform/random.h"
#include "shell/options.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/registry_writer.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Two soldier types from the test world's table. SetUp gives the private an ordering value of 1
// and the sergeant 5, so among the camera's targets a sergeant comes before a private.
constexpr int32_t kPrivate = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kSergeant = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;

// Builds an attribute row for a soldier that can be selected, with its ordering value in ints[1].
// The targets test depends on a higher value being taken first.
VNWRITE_UNITATTR Ranked(int32_t type, int32_t ordering) {
  VNWRITE_UNITATTR row = vnworld::Row(type, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE);
  row.ints[1] = ordering;  // the third column
  return row;
}

// Each test gets a fresh headless world with the two ranked types. The infantry class is a
// recorder, the fixture's eye is the mission's camera object, and one camera state task is
// created; tests read the view from eye and the camera's records through State and CurrentMotion.
class Camera : public ::testing::Test {
 protected:
  // The steps must run in this order. The attribute rows are written before the world starts. The
  // eye is handed to the mission before the task exists, and vnCAMERA_Register runs before
  // SGE_CreateTask asks for VNTT_CAMERA_STATE, which the ASSERT_NE then confirms.
  void SetUp() override {
    w.WriteAttrs({Ranked(kPrivate, 1), Ranked(kSergeant, 5)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(w.Start());
    vnMISSCONT_SetCameraDObject(&eye);
    ASSERT_EQ(vnCAMERA_Register(), 1);
    task = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
  }
  // task is null when a test has already destroyed the camera itself, so the destroy message is
  // sent at most once.
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    w.RunFrames(1);  // the motion tasks end by their posted message
    vnMISSCONT_SetCameraDObject(nullptr);
    w.Stop();
  }

  // The camera state record lives in the state task's data.
  VNCAMERA_STATE* State() const { return SGE_TaskData<VNCAMERA_STATE>(task); }
  SGE_RESULT Tell(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return SGE_Send(task, msg, p1, p2); }
  // Creates a unit of the human player and selects it through the unit manager, which must answer
  // 1. On a failed create it records the failure and returns null, and later uses in the test then
  // fail.
  VNUNIT* Selected(SPW_VECTOR at, int32_t type = kPrivate) {
    VNUNIT* u = w.Create(type, w.Human(), at);
    EXPECT_NE(u, nullptr);
    if (u) {
      EXPECT_EQ(SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0), 1);
    }
    return u;
  }
  // Gives the motion task of the current camera, or null when the state has no current camera, as
  // in the tests that select nothing.
  SGE_TASK* Current() const { return State()->pCurrent ? State()->pCurrent->pMotion : nullptr; }
  VNCAMERA_MOTION* Motion(SGE_TASK* motion) const { return SGE_TaskData<VNCAMERA_MOTION>(motion); }
  VNCAMERA_MOTION* CurrentMotion() const { return Motion(Current()); }

  vnworld::TestWorld w;
  // Frames step 0.1 s unless a test calls clock.Set to change the next step.
  vnworld::FrameClock clock{0.1f};
  // Starts zeroed. The camera writes its pose here, and tests read eye.t.vPos and eye.t.qRot as
  // the view.
  SPW_DOBJECT eye{};
  SGE_TASK* task = nullptr;
};

// Compares the three axes separately against one tolerance, labelling each failure with what.
void ExpectNear(const SPW_VECTOR& got, const SPW_VECTOR& want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(Camera, UnitsUnderTwentyApartShareACameraAndFurtherApartGetTwo) {
  const struct {
    float apart;
    uint32_t cameras;
  } cases[] = {{19.9f, 1}, {20.0f, 2}};
  // Both cases use the same world, so each case removes its units and lets the emptied cameras end
  // before the next one starts.
  for (const auto& c : cases) {
    VNUNIT* a = Selected({60, 60, 0});
    VNUNIT* b = Selected({60 + c.apart, 60, 0});
    w.RunFrames(1);
    EXPECT_EQ(State()->dwCount, c.cameras) << c.apart;
    EXPECT_EQ(static_cast<uint32_t>(SGE_ListCount(&State()->cameras)), c.cameras) << c.apart;
    EXPECT_NE(State()->dwFlags & VNCAMERA_HAS_CURRENT, 0u);
    w.Destroy(a);
    w.Destroy(b);
    w.RunFrames(2);  // the camera left without a group ends
  }
}

// Units 60 apart give two groups. With three NEXT_GROUP messages the current camera goes other,
// first, other, and after each frame the eye's x matches the unit of whichever camera is current.
TEST_F(Camera, NextGroupAlternatesBetweenTheGroupsAndTheViewFollows) {
  VNUNIT* a = Selected({40, 60, 0});
  VNUNIT* b = Selected({100, 60, 0});
  w.RunFrames(1);
  ASSERT_EQ(State()->dwCount, 2u);
  SGE_TASK* first = Current();
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(eye.t.vPos.x, a->vPos.x, 1e-3f);
  std::vector<SGE_TASK*> seen;
  for (int i = 0; i < 3; ++i) {
    Tell(SGM_CAMERA_NEXT_GROUP);
    w.RunFrames(1);
    seen.push_back(Current());
    const VNUNIT* followed = Current() == first ? a : b;
    EXPECT_NEAR(eye.t.vPos.x, followed->vPos.x, 1e-3f) << i;
  }
  EXPECT_NE(seen[0], first);
  EXPECT_EQ(seen[1], first);
  EXPECT_EQ(seen[2], seen[0]);
  // The views of both cameras, one of them current.
  VNCAMERA_VIEW views[VNCAMERA_VIEWS];
  // Of the VNCAMERA_VIEWS entries, exactly two of the first three are valid and exactly one of the
  // first two is current. fOne is 1.
  Tell(SGM_CAMERA_GET_VIEWS, SGE_PtrParam(views));
  EXPECT_EQ(views[0].bValid + views[1].bValid + views[2].bValid, 2);
  EXPECT_EQ(views[0].bCurrent + views[1].bCurrent, 1);
  EXPECT_FLOAT_EQ(views[0].fOne, 1.0f);
}

// A focus request for an id no unit has leaves the current camera as it was. Giving b's id
// switches at once, before any frame runs, and the eye reaches b's x after one frame.
TEST_F(Camera, FocusingAUnitMakesItsGroupsCameraCurrent) {
  Selected({40, 60, 0});
  VNUNIT* b = Selected({100, 60, 0});
  w.RunFrames(1);
  SGE_TASK* before = Current();
  Tell(SGM_CAMERA_FOCUS_UNIT, 999999);  // no such target
  EXPECT_EQ(Current(), before);
  Tell(SGM_CAMERA_FOCUS_UNIT, static_cast<SGE_PARAM>(b->dwId));
  EXPECT_NE(Current(), before);
  w.RunFrames(1);
  EXPECT_NEAR(eye.t.vPos.x, b->vPos.x, 1e-3f);
}

// Three selected units stand within a metre of each other and form one group, while the fourth is
// never selected and so is no target. The expected order is two sergeants in creation order, then
// the private.
TEST_F(Camera, TargetsRunFromTheHighestOrderingValueAndTiesKeepTheirOrder) {
  VNUNIT* low = Selected({60, 60, 0}, kPrivate);
  VNUNIT* high1 = Selected({61, 60, 0}, kSergeant);
  VNUNIT* high2 = Selected({62, 60, 0}, kSergeant);
  w.Create(kPrivate, w.Human(), {63, 60, 0});  // not selected
  w.RunFrames(1);
  std::vector<VNUNIT*> order;
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&State()->targets)) order.push_back(t->pUnit);
  EXPECT_EQ(order, (std::vector<VNUNIT*>{high1, high2, low}));
}

// Three units 50 apart give three cameras. Once all are deselected, two frames leave one camera,
// and the task count drops by exactly two, one for each camera that ended.
TEST_F(Camera, CamerasLeftWithoutUnitsEndUntilOneIsLeft) {
  VNUNIT* units[] = {Selected({20, 60, 0}), Selected({70, 60, 0}), Selected({120, 60, 0})};
  w.RunFrames(1);
  ASSERT_EQ(State()->dwCount, 3u);
  const int32_t tasks = SGE_GetTaskCount();
  for (VNUNIT* u : units) SGE_Send(w.manager(), SGM_UNITMAN_DESELECT, SGE_PtrParam(u), 0);
  w.RunFrames(2);
  EXPECT_EQ(State()->dwCount, 1u);
  EXPECT_EQ(SGE_ListCount(&State()->cameras), 1);
  EXPECT_EQ(SGE_GetTaskCount(), tasks - 2);
  EXPECT_NE(Current(), nullptr) << "the current camera stays";
}

// The target is the unit's point raised by VNCAMERA_TARGET_LIFT. At VNCAMERA_ZOOM_MID and a pitch
// of 0.5, the eye sits zoom·cos(0.5) behind it in y and zoom·sin(0.5) above it in z.
TEST_F(Camera, TheCameraOrbitsItsGroupAndLooksAtIt) {
  VNUNIT* u = Selected({80, 60, 0});
  w.RunFrames(1);
  const SPW_VECTOR target{80, 60, VNCAMERA_TARGET_LIFT};
  const float zoom = VNCAMERA_ZOOM_MID, pitch = 0.5f;
  ExpectNear(eye.t.vPos, {80, 60 - zoom * std::cos(pitch), target.z + zoom * std::sin(pitch)}, 1e-3f,
             "behind and above");
  // The view (down -z in the camera's own space) points at the target.
  SPW_VECTOR look;
  // Rotating the camera's forward axis by the eye's quaternion gives the world view direction. It
  // must match the unit vector from the eye to the target within 1e-4.
  const SPW_VECTOR ahead{0, 0, -1};
  SPW_QuatRotateVector(&eye.t.qRot, &ahead, &look);
  SPW_VECTOR toTarget = SPW_VSub(target, eye.t.vPos);
  SPW_VecNormalise(&toTarget);
  ExpectNear(look, toTarget, 1e-4f, "looks at the target");

  // Zoom input moves it out along the same line; automatic zoom fits the group.
  const int32_t out = 10;
  // A delta of 10 makes the distance exactly MID + 10. Auto zoom then brings one lone unit down to
  // VNCAMERA_ZOOM_MIN.
  Tell(SGM_CAMERA_ZOOM_DELTA, SGE_PtrParam(&out));
  w.RunFrames(1);
  EXPECT_NEAR(SPW_VLength(SPW_VSub(eye.t.vPos, target)), zoom + out, 1e-3f);
  Tell(SGM_CAMERA_AUTO_ZOOM);
  w.RunFrames(1);
  EXPECT_NEAR(SPW_VLength(SPW_VSub(eye.t.vPos, target)), VNCAMERA_ZOOM_MIN, 1e-3f)
      << "one unit fits at the nearest zoom";

  // Straight above (keypad 5), and following the unit as it moves.
  Tell(SGM_CAMERA_VIEW_DIRECTION, 5);
  // After the straight-above view is chosen, moving the unit to (90, 70) moves the eye with it.
  // The eye ends at lift + ZOOM_MIN over the new point.
  w.Place(u, {90, 70, 0});
  w.RunFrames(1);
  ExpectNear(eye.t.vPos, {90, 70, VNCAMERA_TARGET_LIFT + VNCAMERA_ZOOM_MIN}, 1e-3f, "above");
}

// No unit is selected here, so zoom is tracked on the state alone. The first check shows that
// creating the state task made it the mission's camera task.
TEST_F(Camera, TheZoomStaysInItsRangeAndStepsByLevels) {
  EXPECT_EQ(vnMISSCONT_GetCameraTask(), task);
  Tell(SGM_CAMERA_AUTO_ZOOM);
  // Deltas clamp to the range 15..50: +30 reaches 50, -100 reaches 15, and +5 from 15 gives 20.
  // The level steps are 15, 32.5 and 50, and a step starts from the band the zoom is in. From 15,
  // +8 gives 23, still the near band, so out goes to 32.5. From 32.5, +1 gives 33.5, the middle
  // band, so out goes to 50. From 32.5, +17 gives 49.5, the far band, so in goes to 32.5.
  const int32_t far = 30, near = -100, little = 5, eight = 8, one = 1, seventeen = 17;
  const struct {
    const char* what;
    int32_t msg;
    const int32_t* delta;
    float zoom;
  } steps[] = {
      {"out past the far end", SGM_CAMERA_ZOOM_DELTA, &far, 50.0f},
      {"in past the near end", SGM_CAMERA_ZOOM_DELTA, &near, 15.0f},
      {"a little out", SGM_CAMERA_ZOOM_DELTA, &little, 20.0f},
      {"a level out from the near level", SGM_CAMERA_ZOOM_OUT_STEP, nullptr, 32.5f},
      {"a level out", SGM_CAMERA_ZOOM_OUT_STEP, nullptr, 50.0f},
      {"no level beyond the far one", SGM_CAMERA_ZOOM_OUT_STEP, nullptr, 50.0f},
      {"a level in", SGM_CAMERA_ZOOM_IN_STEP, nullptr, 32.5f},
      {"to the nearest", SGM_CAMERA_ZOOM_IN_STEP, nullptr, 15.0f},
      {"no level before the near one", SGM_CAMERA_ZOOM_IN_STEP, nullptr, 15.0f},
      {"23 is still the near level", SGM_CAMERA_ZOOM_DELTA, &eight, 23.0f},
      {"so out goes to the middle", SGM_CAMERA_ZOOM_OUT_STEP, nullptr, 32.5f},
      {"33.5 is the middle level", SGM_CAMERA_ZOOM_DELTA, &one, 33.5f},
      {"so out goes to the far one", SGM_CAMERA_ZOOM_OUT_STEP, nullptr, 50.0f},
      {"in again", SGM_CAMERA_ZOOM_IN_STEP, nullptr, 32.5f},
      {"49.5 is the far level", SGM_CAMERA_ZOOM_DELTA, &seventeen, 49.5f},
      {"so in goes to the middle", SGM_CAMERA_ZOOM_IN_STEP, nullptr, 32.5f},
  };
  // Each message is sent without running a frame, and every one must leave the auto zoom flag
  // cleared.
  for (const auto& s : steps) {
    Tell(s.msg, SGE_PtrParam(s.delta));
    EXPECT_FLOAT_EQ(State()->fZoom, s.zoom) << s.what;
    EXPECT_EQ(State()->dwFlags & VNCAMERA_AUTO_ZOOM, 0u) << s.what;
  }
}

// A sideways scroll enters free mode and sets fZoom to 0. After that the eye sits on the motion's
// own target rather than orbiting it.
TEST_F(Camera, FreeModeMovesTheTargetAndNextGroupFollowsAgainAtAShortDistance) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  const int32_t right = 10, none = 0;
  Tell(SGM_CAMERA_SCROLL, SGE_PtrParam(&right), SGE_PtrParam(&none));
  EXPECT_NE(State()->dwFlags & VNCAMERA_FREE, 0u);
  EXPECT_FLOAT_EQ(State()->fZoom, 0.0f);
  w.RunFrames(1);
  const SPW_VECTOR scrolled = eye.t.vPos;
  EXPECT_NE(scrolled.x, 80.0f) << "the target moved sideways";
  ExpectNear(scrolled, CurrentMotion()->vTarget, 1e-4f, "the camera sits on its target");
  // Zoom input raises or lowers the camera itself.
  const int32_t down = 3;
  // In free mode a zoom delta of 3 lowers the eye's z by 3 and leaves fZoom at 0.
  Tell(SGM_CAMERA_ZOOM_DELTA, SGE_PtrParam(&down));
  w.RunFrames(1);
  EXPECT_NEAR(eye.t.vPos.z, scrolled.z - 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(State()->fZoom, 0.0f);

  // NEXT_GROUP clears free mode before any frame runs. The next frame puts the eye
  // VNCAMERA_ZOOM_AFTER_FREE from the target, and a nudge of 1 then reads as VNCAMERA_ZOOM_MIN.
  Tell(SGM_CAMERA_NEXT_GROUP);
  EXPECT_EQ(State()->dwFlags & VNCAMERA_FREE, 0u);
  w.RunFrames(1);
  EXPECT_NEAR(SPW_VLength(SPW_VSub(eye.t.vPos, CurrentMotion()->vTarget)), VNCAMERA_ZOOM_AFTER_FREE, 1e-3f);
  const int32_t nudge = 1;
  Tell(SGM_CAMERA_ZOOM_DELTA, SGE_PtrParam(&nudge));
  EXPECT_FLOAT_EQ(State()->fZoom, VNCAMERA_ZOOM_MIN);
}

// Leaving free mode turns auto zoom on and starts a transition. At 0.1 s a frame it must end
// within 31 frames, about three seconds. The cap of 40 makes a transition that never ends fail
// instead of hang.
TEST_F(Camera, ResumingBlendsBackToTheFittingZoomWithinThreeSeconds) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  Tell(SGM_CAMERA_FREE, 1);
  w.RunFrames(1);
  Tell(SGM_CAMERA_FREE, 0);
  EXPECT_EQ(State()->dwFlags & VNCAMERA_FREE, 0u);
  EXPECT_NE(State()->dwFlags & VNCAMERA_AUTO_ZOOM, 0u);
  ASSERT_NE(CurrentMotion()->dwFlags & VNCAMMOTION_TRANSITION, 0u);
  int frames = 0;
  while ((CurrentMotion()->dwFlags & VNCAMMOTION_TRANSITION) && frames < 40) {
    w.RunFrames(1);
    ++frames;
  }
  EXPECT_LE(frames, 31);
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(State()->fZoom, VNCAMERA_ZOOM_MIN);
  EXPECT_NEAR(SPW_VLength(SPW_VSub(eye.t.vPos, CurrentMotion()->vTarget)), VNCAMERA_ZOOM_MIN, 1e-3f);
}

// A sequence's camera lets go wherever its flight ended, often farther than the zoom reaches, and
// the player zooms while the view comes back: the view that follows is within the zoom's range,
// at a short frame as at a long one.
TEST_F(Camera, AViewHandedBackFromBeyondTheZoomsRangeComesWithinIt) {
  // One case is a 57 m pose over 1/60 s frames and the other an 80 m pose over 0.1 s frames.
  const struct {
    float distance, frame;
  } cases[] = {{57.0f, 1.0f / 60.0f}, {80.0f, 0.1f}};
  Selected({80, 60, 0});
  w.RunFrames(1);
  const SPW_VECTOR target{80, 60, VNCAMERA_TARGET_LIFT};
  for (const auto& c : cases) {
    clock.Set(c.frame);
    // The sequence's last pose: that far off, looking at the group.
    constexpr float kYaw = SPW_PI / 4.0f, kPitch = 0.55f;
    // The eye is put distance away from the target along a yaw of π/4 and a pitch of 0.55. The
    // Euler angles (π/2 − pitch, 0, yaw + π) turn it to face the target.
    eye.t.vPos = {target.x - c.distance * std::sin(kYaw) * std::cos(kPitch),
                  target.y + c.distance * std::cos(kYaw) * std::cos(kPitch),
                  target.z + c.distance * std::sin(kPitch)};
    const SPW_VECTOR angles{SPW_PI / 2.0f - kPitch, 0.0f, kYaw + SPW_PI};
    SPW_QuatFromEuler(&angles, &eye.t.qRot);
    // The zoom step is sent straight after the resume, while the view is still coming back.
    Tell(SGM_CAMERA_RESUME);
    Tell(SGM_CAMERA_ZOOM_OUT_STEP);
    // 400 frames bound the transition. The two extra frames let the view settle before the zoom
    // and the eye's distance are checked against the range.
    for (int frames = 0; (CurrentMotion()->dwFlags & VNCAMMOTION_TRANSITION) && frames < 400; ++frames)
      w.RunFrames(1);
    w.RunFrames(2);
    EXPECT_GE(State()->fZoom, VNCAMERA_ZOOM_MIN) << c.distance;
    EXPECT_LE(State()->fZoom, VNCAMERA_ZOOM_MAX) << c.distance;
    EXPECT_LE(SPW_VLength(SPW_VSub(eye.t.vPos, target)), VNCAMERA_ZOOM_MAX + 1e-3f) << c.distance;
  }
}

// A view handed back over a long frame (a slow machine, a game stepped a second at a time) comes
// to rest as over short ones: each step of the way back goes no further than the rest pose, so
// the view ends above its group looking down at it, not past it below the ground.
TEST_F(Camera, AViewHandedBackOverLongFramesComesToRestAboveItsGroup) {
  // Frames of 0.1, 0.5 and 1 s start from one pose: 40 m in front in y and 38 m up, turned 0.8
  // about x.
  Selected({80, 60, 0});
  w.RunFrames(1);
  const SPW_VECTOR target{80, 60, VNCAMERA_TARGET_LIFT};
  for (const float frame : {0.1f, 0.5f, 1.0f}) {
    clock.Set(frame);
    // A sequence's last pose: low in front of the group, looking back at it.
    eye.t.vPos = {target.x, target.y + 40.0f, target.z + 38.0f};
    const SPW_VECTOR angles{0.8f, 0.0f, 0.0f};
    SPW_QuatFromEuler(&angles, &eye.t.qRot);
    Tell(SGM_CAMERA_RESUME);
    for (int frames = 0; (CurrentMotion()->dwFlags & VNCAMMOTION_TRANSITION) && frames < 400; ++frames)
      w.RunFrames(1);
    w.RunFrames(1);
    // Once at rest, the pitch is within 0.02 of the rest pitch, the eye is more than 5 m over the
    // lifted target, and its distance equals fZoom within 0.01.
    EXPECT_NEAR(CurrentMotion()->fPitch, CurrentMotion()->fRestPitch, 0.02f) << frame;
    EXPECT_GT(eye.t.vPos.z, target.z + 5.0f) << frame;
    EXPECT_NEAR(SPW_VLength(SPW_VSub(eye.t.vPos, target)), State()->fZoom, 1e-2f) << frame;
  }
}

// Freezing clears free look, which had been set just before, and leaves only the frozen flag.
TEST_F(Camera, FreezingLeavesTheViewToAnotherAndFreeLookIsCleared) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  Tell(SGM_CAMERA_FREE_LOOK, 1);
  Tell(SGM_CAMERA_FREEZE, 1);
  EXPECT_EQ(State()->dwFlags & (VNCAMERA_FROZEN | VNCAMERA_FREE_LOOK), VNCAMERA_FROZEN);
  eye.t.vPos = {1, 2, 3};  // a scripted sequence moves the camera object
  w.RunFrames(2);
  // While frozen, the camera writes nothing to the eye over two frames, so the tolerance is 0. One
  // frame after unfreezing, the eye is back over the unit at x 80.
  ExpectNear(eye.t.vPos, {1, 2, 3}, 0.0f, "frozen");
  Tell(SGM_CAMERA_FREEZE, 0);
  w.RunFrames(1);
  EXPECT_NEAR(eye.t.vPos.x, 80.0f, 1e-3f);
}

// Both requests have 0.5 in the third field and differ in the fourth. After the second frame one
// shake is left, it survives two more frames, and it ends on the fifth.
TEST_F(Camera, AShakeEndsAfterItsDurationAndAFadingOneRunsDownFirst) {
  VNCAMERA_SHAKE_REQUEST plain{{10, 10, 0}, 1.0f, 0.5f, 0, 100.0f, 50};
  VNCAMERA_SHAKE_REQUEST fading{{10, 10, 0}, 0.35f, 0.5f, 1, 100.0f, 50};
  Tell(SGM_CAMERA_SHAKE, SGE_PtrParam(&plain));
  Tell(SGM_CAMERA_SHAKE, SGE_PtrParam(&fading));
  EXPECT_EQ(vnCAMERA_CountShakes(), 2);
  clock.Set(0.1f);  // 0.3 s on
  w.RunFrames(1);
  EXPECT_EQ(vnCAMERA_CountShakes(), 2);
  clock.Set(0.1f);  // 0.6 s on: past the duration
  w.RunFrames(1);
  EXPECT_EQ(vnCAMERA_CountShakes(), 1) << "the fading one runs down by the frame time";
  w.RunFrames(2);
  EXPECT_EQ(vnCAMERA_CountShakes(), 1);
  w.RunFrames(1);
  EXPECT_EQ(vnCAMERA_CountShakes(), 0);
}

// How long a shake lasts is counted on the frame clock alike whenever the game started: its end
// decides how many random numbers the view draws, and so the fight that follows.
TEST_F(Camera, AShakeLastsAsManyFramesWhateverTheClockReadWhenTheGameStarted) {
  // The start times run from 1 s to 7 days in milliseconds, and each builds a new FrameClock. The
  // loop stops at 20 frames, so a shake that never ended would show 20 rather than hang.
  const VNCAMERA_SHAKE_REQUEST shake{{10, 10, 0}, 1.0f, 0.9f, 0, 100.0f, 50};
  for (uint32_t startMs : {1000u, 16500u, 100000u, 2600000u, 86400000u, 604800000u}) {
    vnworld::FrameClock steps(0.1f, startMs);
    Tell(SGM_CAMERA_SHAKE, SGE_PtrParam(&shake));
    int32_t frames = 0;
    for (; frames < 20 && vnCAMERA_CountShakes() > 0; ++frames) {
      steps.Set(0.1f);  // 0.3 s on
      w.RunFrames(1);
    }
    EXPECT_EQ(frames, 3) << "the clock started at " << startMs << " ms";
  }
}

// Both cases reseed the random numbers with 7, so they draw alike and only the radius differs. The
// shake is 10 m from the unit, so a radius of 5 leaves the view still and 100 turns it.
TEST_F(Camera, OnlyAShakeWithinItsRadiusTurnsTheView) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  const SPW_QUAT still = eye.t.qRot;
  const struct {
    const char* what;
    float radius;
    bool turns;
  } cases[] = {{"out of reach", 5.0f, false}, {"within reach", 100.0f, true}};
  for (const auto& c : cases) {
    PLAT_SRand(7);
    VNCAMERA_SHAKE_REQUEST shake{{80, 50, 0}, 20.0f, 0.05f, 0, c.radius, 50};
    Tell(SGM_CAMERA_SHAKE, SGE_PtrParam(&shake));
    w.RunFrames(1);
    // The rotation counts as turned when the x, z and w parts of the quaternion together moved by
    // more than 1e-4.
    const bool turned = std::fabs(eye.t.qRot.x - still.x) + std::fabs(eye.t.qRot.z - still.z) +
                            std::fabs(eye.t.qRot.w - still.w) > 1e-4f;
    EXPECT_EQ(turned, c.turns) << c.what;
    clock.Set(0.1f);  // 0.3 s on: the shake is over
    w.RunFrames(1);
    EXPECT_EQ(vnCAMERA_CountShakes(), 0) << c.what;
  }
}

// With nothing selected there is no current camera. The angle query answers 0, setting angles has
// no effect, and a view matrix is refused with 0.
TEST_F(Camera, WithoutACurrentCameraTheAnglesAreNotThere) {
  EXPECT_EQ(Tell(SGM_CAMERA_GET_ANGLES), 0);
  const SPW_VECTOR angles{1, 2, 3};
  Tell(SGM_CAMERA_SET_ANGLES, SGE_PtrParam(&angles));  // nothing to reach
  float matrix[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  EXPECT_EQ(Tell(SGM_CAMERA_VIEW_FROM_MATRIX, SGE_PtrParam(matrix)), 0);
}

TEST_F(Camera, AViewGivenAsAMatrixPlacesTheCameraObject) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  EXPECT_EQ(Tell(SGM_CAMERA_VIEW_FROM_MATRIX, 0), 0) << "no matrix";
  // Right along +y, eye at (5, 6, 7): a level view along -x.
  const float matrix[16]{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 5, 6, 7, 1};
  ASSERT_EQ(Tell(SGM_CAMERA_VIEW_FROM_MATRIX, SGE_PtrParam(matrix)), 1);
  ExpectNear(eye.t.vPos, {5, 6, 7}, 0.0f, "the eye");
  const auto* angles = SGE_Ask<SPW_VECTOR>(task, SGM_CAMERA_GET_ANGLES, 0, 0);
  ASSERT_NE(angles, nullptr);
  ExpectNear(*angles, {SPW_PI / 2, 0, 0}, 1e-5f, "level, no turn");
}

// The stored record is 32-bit little-endian words. Words 0–2 are zero because word 0 is written as
// zero and the task and state pointers are not stored. Word 3 holds the flags. Words 4–20 hold the
// 17 floats in field order, from vTarget through fClock, so the values 1..17 land at 4·(value +
// 3).
TEST_F(Camera, TheStoredStateIsTheRecordWordByWordWithoutPointers) {
  VNCAMERA_MOTION m{};
  m.pTask = task;
  m.pState = State();
  m.dwFlags = VNCAMMOTION_TRANSITION;
  m.vTarget = {1, 2, 3};
  m.fYaw = 4;
  m.fPitch = 5;
  m.fFitDistance = 6;
  m.vPos = {7, 8, 9};
  m.vAngles = {10, 11, 12};
  m.fRestPitch = 13;
  m.vWanted = {14, 15, 16};
  m.fClock = 17;
  uint8_t bytes[VNCAMERA_STATE_BYTES];
  vnCAMERA_MotionToBytes(m, bytes);
  EXPECT_EQ(PLAT_LoadLE32(bytes + 0), 0u);
  EXPECT_EQ(PLAT_LoadLE32(bytes + 4), 0u) << "the task";
  EXPECT_EQ(PLAT_LoadLE32(bytes + 8), 0u) << "the state";
  EXPECT_EQ(PLAT_LoadLE32(bytes + 12), VNCAMMOTION_TRANSITION);
  for (int word = 4; word < 21; ++word)
    EXPECT_FLOAT_EQ(PLAT_FloatFromBits(PLAT_LoadLE32(bytes + 4 * word)), static_cast<float>(word - 3))
        << "offset " << 4 * word;
  VNCAMERA_MOTION back{};
  // Reading back fills only the pose fields, target through angles, and leaves fRestPitch at its
  // zero start.
  ASSERT_EQ(vnCAMERA_PoseFromBytes(bytes, &back), 1);
  EXPECT_EQ(back.vTarget.y, 2.0f);
  EXPECT_EQ(back.vAngles.z, 12.0f);
  EXPECT_EQ(back.fRestPitch, 0.0f) << "only the pose words are read";
}

TEST_F(Camera, CameraStateRoundTripsThroughTheRegistry) {
  vntest::ScopedRegistry registry;
  VNUNIT* u = Selected({80, 60, 0});
  w.RunFrames(1);
  Tell(SGM_CAMERA_SAVE_STATE);
  // The buffer is 4 bytes longer than the record, so a stored value that was too long would show
  // in read.
  uint8_t stored[VNCAMERA_STATE_BYTES + 4];
  uint32_t read = 0;
  ASSERT_EQ(SGE_ReadRegistryValue(VNCAMERA_STATE_VALUE, stored, sizeof stored, &read), 1);
  ASSERT_EQ(read, VNCAMERA_STATE_BYTES);
  const VNCAMERA_MOTION saved = *CurrentMotion();

  // The unit is moved first so the current motion differs from the saved one. Loading then puts
  // the camera in free mode, and the pose fields are compared bit for bit.
  w.Place(u, {120, 100, 0});
  w.RunFrames(1);
  ASSERT_NE(CurrentMotion()->vPos.x, saved.vPos.x);
  Tell(SGM_CAMERA_LOAD_STATE);
  EXPECT_NE(State()->dwFlags & VNCAMERA_FREE, 0u);
  const VNCAMERA_MOTION& loaded = *CurrentMotion();
  EXPECT_EQ(std::memcmp(&loaded.vTarget, &saved.vTarget, sizeof saved.vTarget), 0);
  EXPECT_EQ(loaded.fYaw, saved.fYaw);
  EXPECT_EQ(loaded.fPitch, saved.fPitch);
  EXPECT_EQ(std::memcmp(&loaded.vPos, &saved.vPos, sizeof saved.vPos), 0);
  EXPECT_EQ(std::memcmp(&loaded.vAngles, &saved.vAngles, sizeof saved.vAngles), 0);
}

TEST_F(Camera, OnlyAValueOfTheRecordsSizeWithNumbersIsLoaded) {
  vntest::ScopedRegistry registry;
  Selected({80, 60, 0});
  w.RunFrames(1);
  const VNCAMERA_MOTION before = *CurrentMotion();
  std::vector<uint8_t> good(VNCAMERA_STATE_BYTES, 0);
  std::vector<uint8_t> nan = good;
  // Byte 40 is word 10, where the first coordinate of vPos is stored. NaN written there must make
  // the whole record refused.
  PLAT_StoreLE32(nan.data() + 40, PLAT_FloatBits(std::nanf("")));
  const struct {
    const char* what;
    std::vector<uint8_t> value;
  } cases[] = {{"short", std::vector<uint8_t>(VNCAMERA_STATE_BYTES - 1, 0)},
               {"long", std::vector<uint8_t>(VNCAMERA_STATE_BYTES + 1, 0)},
               {"not a number", nan}};
  // Each bad value is written over the last and loaded in turn. Each must leave free mode off and
  // the pose unchanged, and must trace a message naming CameraState.
  for (const auto& c : cases) {
    vntest::TraceCapture traces;
    ASSERT_TRUE(vnWRITE_RegistryBinary(VNWRITE_GAME_KEY, VNCAMERA_STATE_VALUE, c.value.data(),
                                       static_cast<uint32_t>(c.value.size())));
    Tell(SGM_CAMERA_LOAD_STATE);
    EXPECT_EQ(State()->dwFlags & VNCAMERA_FREE, 0u) << c.what;
    EXPECT_EQ(CurrentMotion()->vPos.y, before.vPos.y) << c.what;
    EXPECT_TRUE(traces.contains("CameraState")) << c.what;
  }
}

TEST_F(Camera, TheCameraLeavesTheMissionWhenItEnds) {
  Selected({80, 60, 0});
  w.RunFrames(1);
  const int32_t tasks = SGE_GetTaskCount();
  // task is cleared so TearDown does not send a second destroy. The mission forgets its camera
  // task and the shakes are gone at once, while the count of two tasks is checked after a frame.
  Tell(SGM_TASK_DESTROY);
  task = nullptr;
  EXPECT_EQ(vnMISSCONT_GetCameraTask(), nullptr);
  EXPECT_EQ(vnCAMERA_CountShakes(), 0);
  w.RunFrames(1);
  EXPECT_EQ(SGE_GetTaskCount(), tasks - 2) << "its camera went with it";
}

}  // namespace

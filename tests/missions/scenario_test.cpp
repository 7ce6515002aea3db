// The mission's shell played from the program's start: loading, selection and orders, the HUD's
// panel, sound and the end of a mission.
#include <map>

#include "tests/missions/scenario_fixture.h"
#include "tools/writers/registry_writer.h"
#include "world/mission/context.h"

namespace {

using namespace vnscenario;

// The front end starts the platoon's next mission; it loads paused with its tree suspended,
// nothing of it running, until the root task resumes it.
TEST_F(Scenario, TheMissionLoadsPausedAndTheRootTaskResumesIt) {
  drawOneIn = 1;  // the strike team is looked for in the view the frames drawn placed
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() != nullptr; }, 200));
  SGE_TASK* mission = vnMISSCONT_GetTask();
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, kMission);
  ASSERT_NE(RootChild(VNTT_MISSCONT), nullptr) << "the root task's child";
  EXPECT_EQ(RootChild(VNTT_FE_ROOT), nullptr) << "the front end gave way";
  EXPECT_EQ(vnMAIN_IsPaused(), 1);
  EXPECT_NE(mission->dwSuspend, 0u);
  EXPECT_EQ(StrikeTeam().size(), Fielded()) << "the platoon's strike team stands in view";
  // A soldier whose platoon weapon his type brought along already holds it once, not a pair.
  for (const Soldier& s : StrikeTeam()) {
    std::map<int32_t, int32_t> held;
    for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&s.unit->aChildren[VNUNIT_CHILD_WEAPONS])) ++held[w->nType];
    for (const auto& [type, n] : held) EXPECT_EQ(n, 1) << "soldier " << s.unit->dwId << " holds " << n << " of type " << type;
  }
  const float elapsed = vnMISSCONT_State().fElapsed;
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  EXPECT_EQ(mission->dwSuspend, 0u);
  EXPECT_EQ(vnMISSCONT_GetTask(), mission);
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 1);
  Frames(10);
  EXPECT_GT(vnMISSCONT_State().fElapsed, elapsed) << "the mission's clock runs once resumed";
  // Shown with the view, the network's drawing stays off without the editor's display.
  const SPW_DISPLAYCB* drawing = vnMISSCONT_GetNetworkDisplayNode();
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->bEnabled, 0);
  EXPECT_EQ(vnMISSION_Context().bAIEditDisplay, 0);
}

// A result that reaches the mission while it still waits, paused, under the loading screen ends
// it all the same, and the game it leaves is not paused: the front end's world runs again.
TEST_F(Scenario, AResultWhileTheMissionWaitsUnderTheLoadingScreenLeavesTheGameUnpaused) {
  drawn = false;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() != nullptr; }, 200));
  ASSERT_EQ(vnMAIN_IsPaused(), 1);
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr && RootChild(VNTT_FE_ROOT); }, 300))
      << "the mission did not end";
  Frames(30);
  EXPECT_EQ(vnMAIN_IsPaused(), 0);
}

// A box over three soldiers selects them and no other; the camera takes them as one group and
// Space brings the view over them.
// "M", a press on the ground and a drag send them there, looking the way the drag went and
// spread apart; the others stay.
TEST_F(Scenario, ABoxSelectsThreeSoldiersAndAMoveOrderWalksThemThere) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::vector<Soldier> team = StrikeTeam();
  ASSERT_GE(team.size(), 4u);
  Soldier three[3]{};
  Pixel box[2]{};
  ASSERT_TRUE(ThreeToBox(team, three, box)) << "no three soldiers stand apart on screen";
  Drag(box[0], box[1]);
  Frames(2);
  for (const Soldier& s : team) {
    const bool boxed = s.unit == three[0].unit || s.unit == three[1].unit || s.unit == three[2].unit;
    EXPECT_EQ((s.unit->dwFlags & VNUNIT_F_SELECTED) != 0, boxed) << "unit " << s.unit->dwId;
  }
  // The three stand close: one camera is theirs.
  const auto* camera = SGE_TaskData<VNCAMERA_STATE>(vnMISSCONT_GetCameraStateTask());
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->pCurrent, nullptr);
  std::vector<uint32_t> followed;
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&camera->targets)) {
    followed.push_back(t->dwUnitId);
    EXPECT_EQ(t->pMotion, camera->pCurrent->pMotion) << "unit " << t->dwUnitId;
  }
  std::sort(followed.begin(), followed.end());
  std::vector<uint32_t> ids{three[0].unit->dwId, three[1].unit->dwId, three[2].unit->dwId};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(followed, ids);
  // Space brings the view to the group: the camera's own group becomes the three.
  Tap(kSpaceKey);
  Frames(150);
  SPW_VECTOR mid{};
  for (const Soldier& s : three)
    mid = {mid.x + s.unit->vPos.x / 3, mid.y + s.unit->vPos.y / 3, mid.z + s.unit->vPos.z / 3};
  const auto* motion = SGE_TaskData<VNCAMERA_MOTION>(camera->pCurrent->pMotion);
  EXPECT_NEAR(motion->vTarget.x, mid.x, 0.5f);
  EXPECT_NEAR(motion->vTarget.y, mid.y, 0.5f);

  // The order: a spot on the ground some way above the three on screen, dragged towards them.
  std::vector<Soldier> now = StrikeTeam();
  const std::vector<SPW_VECTOR> before = Places(now);
  Pixel centre{};
  for (const Soldier& s : now)
    for (const Soldier& t : three)
      if (s.unit == t.unit) centre = {centre.x + s.at.x / 3, centre.y + s.at.y / 3};
  const Pixel press{centre.x, std::max(30, centre.y - 90)};
  Tap(kMKey);
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_MOVE);
  MoveTo(press);
  const SPW_VECTOR target = ui->vHoverPoint;
  ASSERT_EQ(ui->iHoverGround, VNUI_GROUND_REACHABLE) << "the press lands on open ground";
  Drag(press, {press.x, press.y + 30});
  const SPW_VECTOR facing = ui->vFacing;
  const float spread = ui->fSpread;
  EXPECT_GE(spread, 1.0f);
  EXPECT_LE(spread, 3.0f);
  ASSERT_TRUE(Settle(3000));
  std::vector<SPW_VECTOR> arrived;
  for (size_t i = 0; i < now.size(); ++i) {
    const VNUNIT* u = now[i].unit;
    const bool sent = u == three[0].unit || u == three[1].unit || u == three[2].unit;
    if (!sent) {
      EXPECT_LT(SPW_VecDist(&u->vPos, &before[i]), 0.5f) << "unit " << u->dwId << " stays";
      continue;
    }
    const float dx = u->vPos.x - target.x, dy = u->vPos.y - target.y;
    EXPECT_LT(std::hypot(dx, dy), 4.0f * spread) << "unit " << u->dwId << " reaches the spot";
    // The order's facing points back from the drag; the soldiers look the way it went.
    const SPW_VECTOR heading = Heading(u);
    EXPECT_LT(heading.x * facing.x + heading.y * facing.y, -0.9f)
        << "unit " << u->dwId << " looks the way the drag went";
    arrived.push_back(u->vPos);
  }
  ASSERT_EQ(arrived.size(), 3u);
  for (size_t i = 0; i < arrived.size(); ++i)
    for (size_t j = i + 1; j < arrived.size(); ++j)
      EXPECT_GT(SPW_VecDist(&arrived[i], &arrived[j]), 0.9f) << "spread apart";
}

// Every effect texture the loading asks for is found: the lookup goes through the mission's
// effect draw list to the driver, and the demo tree holds each picture.
TEST_F(Scenario, TheLoadingFindsEveryEffectTextureItAsksFor) {
  vntest::TraceCapture trace;
  PlayMission();
  if (HasFatalFailure()) return;
  std::string missing;
  for (const std::string& line : trace.lines())
    if (line.find("no texture for") != std::string::npos ||
        (line.find("cannot open the source") != std::string::npos &&
         line.find("effects") != std::string::npos))
      missing += line;
  EXPECT_EQ(missing, "");
  EXPECT_TRUE(trace.contains("MISSCONT: strike team unit")) << "the mission was played";
}

// The player chose the lowest texture detail the options offer: the mission's models, scenery
// and effects load their low-detail pictures, each of which the demo tree holds.
class LowDetailScenario : public Scenario {
 protected:
  void BeforeStart() override {
    VNWRITE_OPTIONS options = vnWRITE_DefaultOptions();
    options.dwTextureDetail = 0;
    ASSERT_TRUE(vnWRITE_RegistryOptions(options));
  }
};

TEST_F(LowDetailScenario, TheLowestTextureDetailFindsEveryLowDetailPicture) {
  vntest::TraceCapture trace;
  PlayMission();
  if (HasFatalFailure()) return;
  std::string missing;
  for (const std::string& line : trace.lines())
    if (line.find("low-detail source") != std::string::npos) missing += line;
  EXPECT_EQ(missing, "");
  EXPECT_TRUE(trace.contains("MISSCONT: strike team unit")) << "the mission was played";
}

// The listener of the 3D sound stands where the view is drawn from, frame by frame.
TEST_F(Scenario, TheSoundListenerFollowsTheView) {
  PlayMission();
  if (HasFatalFailure()) return;
  const SPW_VDISPLAY* view = SPW_GetVDisplay(vnMISSION_Context().pDisplayNode);
  ASSERT_NE(view, nullptr);
  const VNSOUND_STATE* listener = vnSOUND_GetStateRecord();
  ASSERT_NE(listener, nullptr);
  std::vector<SPW_VECTOR> seen;
  for (int32_t key : {kZoomOutKey, kZoomInKey}) {
    Tap(key);
    Frames(10);
    const SPW_VECTOR eye{view->mCamera.m[3][0], view->mCamera.m[3][1], view->mCamera.m[3][2]};
    EXPECT_NEAR(listener->afPrevPos[0], eye.x, 1e-3f) << key;
    EXPECT_NEAR(listener->afPrevPos[1], eye.y, 1e-3f) << key;
    EXPECT_NEAR(listener->afPrevPos[2], eye.z, 1e-3f) << key;
    seen.push_back(eye);
  }
  EXPECT_GT(SPW_VecDist(&seen.front(), &seen.back()), 1.0f) << "the view moved meanwhile";
}

// The mission's voices are loaded with it, the ensign's among them, and go with it.
TEST_F(Scenario, TheMissionsVoicesComeAndGoWithIt) {
  PlayMission();
  if (HasFatalFailure()) return;
  const int32_t ensign = vnMISSCONT_State().def.nVoiceType;
  EXPECT_GE(vnSOUND_PlayVoice(ensign, kLieutenantDownLine, nullptr), 0);
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 100));
  EXPECT_EQ(vnSOUND_PlayVoice(ensign, kLieutenantDownLine, nullptr), -1);
}

TEST_F(Scenario, TabHidesTheHudsPanelAndShowsItAgain) {
  PlayMission();
  if (HasFatalFailure()) return;
  SGE_TASK* hud = vnHUD_GetObject();
  ASSERT_NE(hud, nullptr);
  const auto* data = SGE_TaskData<VNHUD_DATA>(hud);
  ASSERT_EQ(data->bPanelShown, 1) << "shown once the mission is in play";
  Tap(kTabKey);
  EXPECT_EQ(data->bPanelShown, 0);
  Tap(kTabKey);
  EXPECT_EQ(data->bPanelShown, 1);
}

// A won result fades the mission out, ends it with 1, writes the platoon file and brings the
// front end back.
TEST_F(Scenario, AWonResultFadesOutEndsWithOneAndWritesThePlatoon) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::string platoon = dir.file(VNFRONTEND_INPLAY_PLATOON);
  VNPLATOON* played = vnPLATMAN_OpenPlatoon(platoon.c_str());
  ASSERT_NE(played, nullptr);
  const std::string name = played->szName;
  vnPLATMAN_FreePlatoon(played);
  ASSERT_TRUE(fs::remove(platoon));
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_WON, 0);
  const VNFADE* fade = SGE_TaskData<VNFADE>(vnFADE_GetController());
  ASSERT_NE(fade, nullptr);
  Frames(25);  // half the second the fade takes
  ASSERT_NE(vnMISSCONT_GetTask(), nullptr) << "the mission stays while it fades";
  EXPECT_LT(fade->fLevel, 0.75f);
  EXPECT_GT(fade->fLevel, 0.25f);
  EXPECT_FALSE(fs::exists(platoon));
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 100));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  ASSERT_TRUE(fs::exists(platoon)) << "a won mission writes the platoon back";
  VNPLATOON* back = vnPLATMAN_OpenPlatoon(platoon.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->szName, name);
  vnPLATMAN_FreePlatoon(back);
  ASSERT_TRUE(FramesUntil([] { return RootChild(VNTT_FE_ROOT) != nullptr; }, 200));
  EXPECT_EQ(SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->nStartKind,
            VNFRONTEND_START_DEBRIEFING);
}

}  // namespace

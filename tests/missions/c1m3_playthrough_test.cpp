// The night rescue, C1M3, played with its script from the program's start on the demo tree with
// its own platoon, by the mouse and keys: the squad stands by the camp fire, is sent to each
// wounded soldier until all have woken and joined, fights the plasma bugs north of the camp, lets
// the countdown run out once and retries, then the lieutenant calls the boat with Ctrl+R beside
// the zone and everybody goes in.
#include <algorithm>
#include <set>
#include <string>

#include "creatures/plasma.h"

#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m3.h"
#include "missions/scripts/frame.h"
#include "tests/missions/playthrough.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/c1m3.h"
#include "tools/mkcontent/platoon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

// The chitin of the demo's plasma bug: red its strongest channel and blue its weakest, by more
// than the night's grey ground, blue sky and white soldiers show.
bool Chitin(const uint8_t* c) { return c[0] >= c[1] + 12 && c[1] >= c[2] + 8; }

class C1M3Playthrough : public PictureScenarioOf<Playthrough> {
 protected:
  void BeforeStart() override {
    PictureScenarioOf<Playthrough>::BeforeStart();
    commandLine = "";
    zoomOuts = 3;
    fs::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(VNMKCONTENT_CAMPFIRE_MISSION)),
                  dir.file(VNFRONTEND_INPLAY_PLATOON), fs::copy_options::overwrite_existing);
  }
  static VNC1M3_STATE* Script() {
    SGE_TASK* task = vnMISSCONT_GetMissionTask();
    return task && task->nTypeId == VNTT_C1M3 ? SGE_TaskData<VNC1M3_STATE>(task) : nullptr;
  }
  void Watch() override { lines.insert(HudLine()); }
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the night rescue's script did not start";
    frameMs = 100;
  }
  // The wounded still asleep: the team goes to each in turn.
  void WakeTheWounded() {
    VNC1M3_STATE* s = Script();
    for (int32_t i = 0; i < VNC1M3_WOUNDED && s->nWoundedLeft > 0 && !HasFatalFailure(); ++i) {
      if (s->dwFound & (1u << i)) continue;
      const VNUNIT* wounded = vnUNITMAN_GetUnit(s->adwWounded[i]);
      if (!wounded) continue;
      MoveTeamUntil(wounded->vPos, [&] { return (s->dwFound & (1u << i)) != 0; }, 150);
    }
  }
  static VNUNIT* PlasmaBug() { return LiveOfType(VN_UNIT_TYPE_BUG_PLASMA); }
  // The type of the model a unit shows: its list's first object's.
  static const SPW_DOBJTYPE* ShownType(VNUNIT* unit) {
    const VNUNIT_LINKNODE* node = unit ? SGE_ListFirstRecord<VNUNIT_LINKNODE>(&unit->list) : nullptr;
    const auto* object = node ? static_cast<const SPW_DOBJECT*>(node->pData) : nullptr;
    return object ? SPW_GetObjectType(object->nType) : nullptr;
  }
  // The bug's model's feet (its six shins' ground points) where the picture shows them; false
  // when one is out of the picture.
  static bool FeetInPicture(const Picture& p, const VNUNIT* bug, int32_t* lowest, int32_t* left, int32_t* right) {
    const SPW_DOBJECT* model = bug->pController ? SGE_TaskData<VNPLASMABUG>(bug->pController)->ai.sceneObject : nullptr;
    if (!model) return false;
    *lowest = 0, *left = p.width, *right = 0;
    for (const float side : {-2.3f, 2.3f})
      for (const float along : {-1.6f, 0.0f, 1.6f}) {
        const SPW_VECTOR foot{side, along, 0.0f};
        SPW_VECTOR turned;
        SPW_QuatRotateVector(&model->t.qRot, &foot, &turned);
        Pixel at{};
        if (!InPicture(p, SPW_VAdd(model->t.vPos, turned), &at)) return false;
        *lowest = std::max(*lowest, at.y), *left = std::min(*left, at.x), *right = std::max(*right, at.x);
      }
    return true;
  }
  // A click on the lieutenant alone, "M" and a click on the ground short of the zone, until he
  // stands within reach of it with no soldier inside.
  void LieutenantBesideTheZone(const SPW_VECTOR& zone) {
    VNUNIT* lieutenant = Fielded(VNPLATOON_FIRST_FIELDED);
    ASSERT_NE(lieutenant, nullptr);
    const SPW_VECTOR near{zone.x - 12.0f, zone.y + 12.0f, zone.z};
    const auto there = [&] { return SPW_VecDist(&lieutenant->vPos, &near) < 6.0f; };
    for (int32_t order = 0; order < 6 && !there() && !HasFatalFailure(); ++order) {
      drawn = true;
      Pixel at{};
      if (Hover(lieutenant, &at)) {
        Buttons(KOINPUT_MOUSE_LEFT);
        Buttons(0);
        Tap(kMKey);
        SPW_VECTOR clicked{};
        ClickGroundTowards(lieutenant->vPos, near, &clicked);
      } else {
        Tap(kSpaceKey);
      }
      drawn = false;
      Until(there, 150);
    }
    ASSERT_TRUE(there()) << "the lieutenant did not come to the zone";
  }
  static const BSTAR_Node* Node(const char* name) {
    return BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
  }

  std::set<std::string> lines;
};

TEST_F(C1M3Playthrough, TheWoundedJoinThePlasmaBugsDieAndARetryAfterTheTimeOutReachesTheBoat) {
  Landed();
  if (HasFatalFailure()) return;
  VNC1M3_STATE* s = Script();
  EXPECT_EQ(s->nPlasmaBugs, VNMKCONTENT_CAMPFIRE_PLASMA_BUGS);
  // The plasma bug in view from the camp shows as a bug in its chitin, standing on the ground:
  // its lowest chitin pixels are its feet's.
  {
    // The mission's first picture is still dark.
    Frames(1);
    const std::optional<Picture> camp = ReadFrame();
    ASSERT_TRUE(camp);
    KeepLastPicture("mission-c1m3-plasma-bug.png");
    const VNUNIT* shown = nullptr;
    int32_t feet = 0, left = 0, right = 0;
    for (const uint32_t id : s->adwPlasmaBugs)
      if (const VNUNIT* bug = vnUNITMAN_GetUnit(id); bug && !shown && FeetInPicture(*camp, bug, &feet, &left, &right))
        shown = bug;
    ASSERT_NE(shown, nullptr) << "no plasma bug in view from the camp";
    constexpr int32_t kMargin = 6;
    int32_t pixels = 0, lowest = -1;
    for (int32_t y = 0; y < std::min(camp->height, feet + 3 * kMargin); ++y)
      for (int32_t x = std::max(0, left - kMargin); x < std::min(camp->width, right + kMargin); ++x)
        if (Chitin(camp->At(x, y))) ++pixels, lowest = std::max(lowest, y);
    EXPECT_GT(pixels, 200) << "hardly any chitin where the bug stands";
    EXPECT_NEAR(lowest, feet, 4) << "the bug's lowest pixel is not at its feet on the ground";
  }
  // The game has a display: the soldiers and the bugs in view show from their packed images, every
  // face in its texture, not untextured from their POW files as flat grey.
  for (const int32_t classId : {VNTT_TERRAN_INFANTRY, VNTT_BUG_PLASMA}) {
    SCOPED_TRACE(classId);
    const SPW_DOBJTYPE* type = ShownType(LiveOfClass(classId));
    ASSERT_NE(type, nullptr) << "no unit of the class shows a model";
    EXPECT_NE(type->pPacked, nullptr) << type->szName << " loaded from its POW file";
    for (uint32_t n = 0; n < type->pLods[0].dwNumNodes; ++n)
      for (uint32_t f = 0; f < type->pLods[0].pNodes[n].dwNumFaces; ++f)
        ASSERT_NE(type->pLods[0].pNodes[n].pFaceSet[f].nTexture, 0) << type->szName << " untextured";
  }
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M3_BRIEFING); }, 100));
  WakeTheWounded();
  if (HasFatalFailure()) return;
  ASSERT_EQ(s->nWoundedLeft, 0);
  EXPECT_EQ(s->dwFound, (1u << VNC1M3_WOUNDED) - 1) << "a wounded soldier did not join";
  for (int32_t order = 0; order < 8 && PlasmaBug() && !HasFatalFailure(); ++order) {
    MoveTeamTo(PlasmaBug()->vPos);
    Until([&] { return PlasmaBug() == nullptr; }, 200);
  }
  ASSERT_EQ(PlasmaBug(), nullptr) << "the plasma bugs live";
  EXPECT_TRUE(vnMISSION_Done(s, SGF_C1M3_BUGS_DEAD));
  // Cleared: the countdown runs. The lieutenant alone walks up beside the zone and calls the
  // boat with Ctrl+R.
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M3_COUNTDOWN); }, 600));
  const BSTAR_Node* rzone = Node("RZone");
  ASSERT_NE(rzone, nullptr);
  LieutenantBesideTheZone(rzone->vCentre);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(CallBoat([&] { return vnMISSION_Done(s, SGF_C1M3_RET_IN); })) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M3_DOOR_OPEN); }, 200));
  // The squad brought up short of the zone and left there, the countdown runs out: lost with its
  // line.
  MoveTeamTo({rzone->vCentre.x - 16.0f, rzone->vCentre.y + 16.0f, rzone->vCentre.z});
  Until([] { return false; }, 150);
  ASSERT_TRUE(Until([] { return MissionPanel(VNTT_MISSION_FAILED) != nullptr; }, 2300))
      << "the countdown did not run out";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M3_LINE_TIME_OUT));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !MissionPanel(VNTT_MISSION_FAILED); }, 200));
  EXPECT_GE(vnTactMap_GetTimerValue(), 52.0f) << "the retry's countdown";
  // Everybody into the zone (` and R, the retrieval zone's command): the boat leaves and the
  // mission is won 24 s later.
  for (int32_t order = 0; order < 4 && !vnMISSION_Done(s, SGF_C1M3_RET_OUT); ++order) {
    Tap(kBackquoteKey);
    Tap(kRKey);
    Until([&] { return vnMISSION_Done(s, SGF_C1M3_RET_OUT); }, 150);
  }
  ASSERT_TRUE(vnMISSION_Done(s, SGF_C1M3_RET_OUT)) << "soldiers left on the field";
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M3_WON); }, 300));
  EXPECT_EQ(vnMISSCONT_State().fFadeOut, 5.0f) << "the win fades out over 5 s";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 200));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

}  // namespace

}  // namespace VN_UNITY_ID

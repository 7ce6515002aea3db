// The tactical maps: where the world falls on either map, the blips each frame makes, the mission
// timer, and the maps' showing and hiding, with the maps' tasks in the headless test world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "tests/world/support/testworld.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

constexpr float kDisplayWidth = 640.0f;

struct BigCase {
  int32_t cells;
  float margin;  // of the picture
  float side;    // pixels
};

TEST(TactMapProjection, TheBigMapsMarginsAndSideFollowTheTerrainsCells) {
  const BigCase cases[] = {{129, 64.0f / 256, 160.0f}, {257, 0.0f, 320.0f}, {65, 96.0f / 256, 80.0f},
                           {256, 0.0f, 320.0f}, {200, 28.0f / 256, 250.0f}};
  for (const BigCase& c : cases) {
    const VNTACTMAP_BIGRECT r = vnTactMap_BigRect(c.cells, c.cells, 0.5f, kDisplayWidth);
    EXPECT_FLOAT_EQ(r.marginX, c.margin) << c.cells;
    EXPECT_FLOAT_EQ(r.marginY, c.margin) << c.cells;
    EXPECT_FLOAT_EQ(r.width, c.side) << c.cells;
    EXPECT_FLOAT_EQ(r.height, c.side) << c.cells;
    EXPECT_FLOAT_EQ(r.left, kDisplayWidth - 11.0f - c.side) << c.cells;
    EXPECT_FLOAT_EQ(r.top, 15.0f) << c.cells;
    EXPECT_FLOAT_EQ(r.scale, 0.625f) << c.cells;
  }
}

TEST(TactMapProjection, APointBeyondTheTerrainSticksToTheBigMapsEdge) {
  // 129 cells of 2 units: 256 units a side on 160 pixels.
  const VNTACTMAP_BIGRECT r = vnTactMap_BigRect(129, 129, 0.5f, kDisplayWidth);
  const struct {
    float x, y, sx, sy;
  } cases[] = {{128, 128, 549, 95},   {0, 0, 469, 175},    {256, 256, 629, 15},
               {-50, 40, 469, 150},   {300, 40, 629, 150}, {40, -10, 494, 175},
               {40, 1000, 494, 15},   {-5, 900, 469, 15}};
  for (const auto& c : cases) {
    const SPW_POINT s = vnTactMap_BigToScreen(r, c.x, c.y);
    EXPECT_FLOAT_EQ(s.x, c.sx) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(s.y, c.sy) << c.x << ", " << c.y;
  }
  // The pointer over the map finds the world point under it.
  const SPW_POINT back = vnTactMap_BigToWorld(r, 549.0f, 95.0f);
  EXPECT_FLOAT_EQ(back.x, 128.0f);
  EXPECT_FLOAT_EQ(back.y, 128.0f);
}

struct WindowCase {
  int32_t cells;
  SPW_VECTOR at;  // cells
  float u0, v0;   // in picture cells
};

TEST(TactMapProjection, TheSmallWindowFollowsThePointAndStopsAtThePicturesEdge) {
  // A terrain as wide as the picture lets the window go from edge to edge; one narrower than
  // the window keeps it in the middle (129 cells across the 160 of the window, not the 120 down).
  const WindowCase cases[] = {{257, {128, 128, 0}, 48, 68},  {257, {0, 0, 0}, 0, 136},
                              {257, {256, 256, 0}, 96, 0},   {257, {100, 30, 0}, 20, 136},
                              {129, {0, 0, 0}, 48, 73},      {129, {128, 128, 0}, 48, 63},
                              {201, {0, 128, 0}, 27, 40},    {201, {200, 0, 0}, 69, 109}};
  for (const WindowCase& c : cases) {
    const VNTACTMAP_WINDOW w = vnTactMap_SmallWindow(c.cells, c.cells, 1.0f, &c.at);
    EXPECT_FLOAT_EQ(w.u0 * 256, c.u0) << c.cells << " at " << c.at.x << ", " << c.at.y;
    EXPECT_FLOAT_EQ(w.v0 * 256, c.v0) << c.cells << " at " << c.at.x << ", " << c.at.y;
    EXPECT_FLOAT_EQ((w.u1 - w.u0) * 256, 160.0f);
    EXPECT_FLOAT_EQ((w.v1 - w.v0) * 256, 120.0f);
    // The world window is the picture's window over the terrain in the picture's middle.
    const float margin = static_cast<float>(256 - (c.cells - 1)) / 2;
    EXPECT_FLOAT_EQ(w.x0, c.u0 - margin) << c.cells;
    EXPECT_FLOAT_EQ(w.y1, 256 - c.v0 - margin) << c.cells;
  }
  const VNTACTMAP_WINDOW d = vnTactMap_SmallWindow(129, 129, 2.0f, nullptr);
  EXPECT_FLOAT_EQ(d.u0, 0.1875f);
  EXPECT_FLOAT_EQ(d.v1, 0.734375f);
  EXPECT_FLOAT_EQ(d.x0, 2.0f * (64 - 80));
  EXPECT_FLOAT_EQ(d.y1, 2.0f * (64 + 60));
}

TEST(TactMapProjection, AUnitJustOutsideTheSmallWindowMakesNoBlip) {
  const SPW_VECTOR centre{128, 128, 0};
  const VNTACTMAP_WINDOW w = vnTactMap_SmallWindow(257, 257, 1.0f, &centre);  // x 48-208, y 68-188
  const struct {
    float x, y;
    bool shown;
    float sx, sy;
  } cases[] = {{48, 68, true, 479, 119},      {208, 188, true, 639, -1},
               {128, 128, true, 559, 59},     {47.9f, 100, false, 0, 0},
               {208.1f, 100, false, 0, 0},    {100, 67.9f, false, 0, 0},
               {100, 188.1f, false, 0, 0}};
  for (const auto& c : cases) {
    SPW_POINT s{};
    ASSERT_EQ(vnTactMap_SmallToScreen(w, 1.0f, 480.0f, 0.0f, c.x, c.y, &s), c.shown) << c.x << ", " << c.y;
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(s.x, c.sx) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(s.y, c.sy) << c.x << ", " << c.y;
  }
}

TEST(TactMapBlips, TheListKeeps250BlipsAndDropsTheRest) {
  static VNTACTMAP_BLIPS list{};
  for (int32_t i = 0; i < 250; ++i)
    ASSERT_TRUE(vnTactMap_AddBlip(&list, static_cast<float>(i), 0, i % 20, 0, 0)) << i;
  EXPECT_FALSE(vnTactMap_AddBlip(&list, 999, 0, 1, 0, 0));
  EXPECT_EQ(list.nCount, 250);
  EXPECT_FLOAT_EQ(list.a[249].x, 249.0f);
}

TEST(TactMapBlips, OnlyTheTwentyKindsMakeBlipsAndHaveATint) {
  const struct {
    int32_t kind;
    bool blip;
    uint32_t tint;
  } cases[] = {{-1, false, 0}, {-7, false, 0}, {0, true, 0x7f7f7f00}, {2, true, 0xff0000ff},
               {11, true, 0xff4e1c00}, {19, true, 0xff00ff00}, {20, false, 0}, {1000, false, 0}};
  for (const auto& c : cases) {
    VNTACTMAP_BLIPS list{};
    EXPECT_EQ(vnTactMap_AddBlip(&list, 0, 0, c.kind, 0, 0), c.blip) << c.kind;
    EXPECT_EQ(vnTactMap_BlipColour(c.kind), c.tint) << c.kind;
  }
}

VNUNIT UnitWith(uint32_t flags, float health) {
  VNUNIT u{};
  u.dwFlags = flags;
  std::memcpy(&u.adwAttr[VN_ATTR_HEALTH], &health, sizeof health);
  return u;
}

TEST(TactMapBlips, AUnitsKindFollowsItsFlagsHealthAndTheMapsFeatures) {
  constexpr uint32_t kAll = VNTACTMAP_FEATURES_AT_CREATE;
  constexpr uint32_t kNoAlt = kAll & ~VNTACTMAP_FEATURE_ALT_PICTURE;
  const struct {
    uint32_t flags;
    float health;
    uint32_t features;
    bool big;
    int32_t kind;
  } cases[] = {
      {VNUNIT_F_SOLDIER, 100, kAll, false, 2},
      {VNUNIT_F_SOLDIER, 0, kAll, false, -1},
      {VNUNIT_F_SOLDIER | VNUNIT_F_ITEM, 100, kAll, false, -1},
      {VNUNIT_F_SOLDIER | VNUNIT_F_PROJECTILE, 100, kAll, false, -1},
      {VNUNIT_F_SOLDIER, 100, kAll & ~VNTACTMAP_FEATURE_UNITS, false, -1},
      {VNUNIT_F_SOLDIER | VNUNIT_F_OUT_OF_PLAY, 0, kAll, false, 0},
      {VNUNIT_F_SOLDIER | VNUNIT_F_OUT_OF_PLAY, 0, kAll, true, 0},
      {VNUNIT_F_SOLDIER | VNUNIT_F_OUT_OF_PLAY, 0, kNoAlt, true, -1},
      {VNUNIT_F_SOLDIER | VNUNIT_F_OUT_OF_PLAY, 0, kNoAlt, false, 0},
      {VNUNIT_F_IMMUNE2 | VNUNIT_F_MOVER, 100, kAll, false, 4},
      {VNUNIT_F_SOLDIER | VNUNIT_F_IMMUNE2 | VNUNIT_F_MOVER, 0, kAll, true, 4},
      {VNUNIT_F_IMMUNE2 | VNUNIT_F_MOVER, 100, kAll & ~VNTACTMAP_FEATURE_MOVERS, false, -1},
      {VNUNIT_F_MOVER, 100, kAll, false, -1},
      {0, 100, kAll, false, -1},
  };
  for (const auto& c : cases) {
    const VNUNIT u = UnitWith(c.flags, c.health);
    EXPECT_EQ(vnTactMap_UnitKind(&u, c.features, c.big), c.kind)
        << std::hex << c.flags << " health " << c.health << " features " << c.features << " big " << c.big;
  }
}

TEST(TactMapTimer, TheTextIsMinutesAndSecondsAndNothingBelowZero) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{120.0f, "02:00"}, {119.99f, "01:59"}, {0.0f, "00:00"}, {59.999f, "00:59"},
               {3599.5f, "59:59"}, {6000.0f, "100:00"}, {-0.01f, nullptr}};
  for (const auto& c : cases) {
    char text[16] = "unchanged";
    EXPECT_EQ(vnTactMap_TimerText(c.seconds, text, sizeof text), c.text != nullptr) << c.seconds;
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.seconds;
    }
  }
}

// What the controller and a talking head would be: one records the events it gets, the other
// speaks while told to.
std::vector<int32_t> g_events;
int32_t g_speaking = 0;
int32_t g_callbacks = 0;

SGE_RESULT ControllerStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED) g_events.push_back(msg);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SGE_RESULT TalkingHeadStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_IS_PLAYING) return g_speaking;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

void Expired() { ++g_callbacks; }

constexpr int32_t kControllerType = 480, kTalkingHeadType = 481;

class TactMapTask : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_speaking = 0;
    g_callbacks = 0;
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER),
                  vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)});
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZR_0)->nClassId);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_PE_BUGHOLE)->nClassId);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(SGE_RegisterTaskType(kControllerType, ControllerStandIn, 0, 0, "controller"));
    ASSERT_TRUE(SGE_RegisterTaskType(kTalkingHeadType, TalkingHeadStandIn, 0, 0, "talking head"));
    ASSERT_EQ(vnTactMap_Register(), 1);
    VNMISSION_CONTEXT& c = vnMISSION_Context();
    c.pController = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    c.pTalkingHead = SGE_CreateTask(kTalkingHeadType, nullptr, nullptr, 0, 0);
    // The maps enter themselves in the mission's record.
    ASSERT_NE(SGE_CreateTask(VNTT_SMALL_TACTMAP, c.pController, nullptr, 0, 0), nullptr);
    ASSERT_NE(SGE_CreateTask(VNTT_BIG_TACTMAP, c.pController, nullptr, 0, 0), nullptr);
    ASSERT_NE(c.pSmallTactMap, nullptr);
    ASSERT_NE(c.pBigTactMap, nullptr);
  }
  void TearDown() override {
    VNMISSION_CONTEXT& c = vnMISSION_Context();
    if (c.pTalkingHead) SGE_Send(c.pTalkingHead, SGM_TASK_DESTROY, 0, 0);
    if (c.pController) SGE_Send(c.pController, SGM_TASK_DESTROY, 0, 0);
    c.pTalkingHead = c.pController = nullptr;
    EXPECT_EQ(c.pSmallTactMap, nullptr) << "the small map stayed in the record";
    EXPECT_EQ(c.pMapPointers, nullptr) << "the pointer list stayed in the record";
    w.Stop();
  }
  VNTACTMAP_SMALL* Small() { return SGE_TaskData<VNTACTMAP_SMALL>(vnMISSION_Context().pSmallTactMap); }
  std::string Shows() {
    char text[16] = "";
    return vnTactMap_TimerText(Small()->timer.fValue, text, sizeof text) ? text : "(nothing)";
  }
  int Expiries() { return static_cast<int>(g_events.size()); }

  vnworld::TestWorld w;
};

TEST_F(TactMapTask, ACountDownFrom120ReadsTwoMinutesThenOneFiftyNineAndExpiresOnce) {
  vnworld::FrameClock clock(0.5f);
  ASSERT_EQ(vnTactMap_SetTimer(120.0f, 0.0f, Expired, 1, 0xff112233u), 1);
  vnTactMap_ShowTimer();
  w.RunFrames(3);
  EXPECT_EQ(Shows(), "02:00") << "before it runs";
  vnTactMap_StartTimer();
  w.RunFrames(1);
  EXPECT_EQ(Shows(), "01:59");
  // 240 half-second frames bring it to 0; the next frame finds it there.
  w.RunFrames(239);
  EXPECT_EQ(Expiries(), 0);
  EXPECT_EQ(Shows(), "00:00");
  w.RunFrames(1);
  EXPECT_EQ(Expiries(), 1);
  EXPECT_EQ(g_callbacks, 1);
  w.RunFrames(20);
  EXPECT_EQ(Expiries(), 1) << "expired again";
  EXPECT_EQ(g_callbacks, 1);
  EXPECT_EQ(Shows(), "00:00");
  EXPECT_FLOAT_EQ(vnTactMap_GetTimerValue(), 0.0f);
}

TEST_F(TactMapTask, ATimerSetAgainWithoutADirectionStillCountsDown) {
  vnworld::FrameClock clock(0.5f);
  vnTactMap_SetTimer(10.0f, 0.0f, nullptr, 1, VNTACTMAP_TIMER_COLOUR);
  vnTactMap_SetTimer(5.0f, 0.0f, nullptr, 0, VNTACTMAP_TIMER_COLOUR);
  vnTactMap_StartTimer();
  w.RunFrames(2);
  EXPECT_FLOAT_EQ(Small()->timer.fValue, 4.0f);
}

TEST_F(TactMapTask, APausedTimerNeitherAdvancesNorExpires) {
  vnworld::FrameClock clock(0.5f);
  vnTactMap_SetTimer(0.0f, 1.0f, nullptr, 0, VNTACTMAP_TIMER_COLOUR);
  vnTactMap_StartTimer();
  SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TACTMAP_TIMER_PAUSE, 1, 0);
  w.RunFrames(10);
  EXPECT_FLOAT_EQ(Small()->timer.fValue, 0.0f);
  EXPECT_EQ(Expiries(), 0);
  SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TACTMAP_TIMER_PAUSE, 0, 0);
  w.RunFrames(3);
  EXPECT_EQ(Expiries(), 1);
  EXPECT_FLOAT_EQ(vnTactMap_GetTimerValue(), 1.0f);
}

TEST_F(TactMapTask, WithoutMapsTheFunctionsAnswerTheirFailureValues) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  SGE_Send(c.pSmallTactMap, SGM_TASK_DESTROY, 0, 0);
  SGE_Send(c.pBigTactMap, SGM_TASK_DESTROY, 0, 0);
  ASSERT_EQ(c.pSmallTactMap, nullptr);
  ASSERT_EQ(c.pBigTactMap, nullptr);
  EXPECT_EQ(vnTactMap_SetTimer(1.0f, 0.0f, nullptr, 1, 0), 0);
  EXPECT_FLOAT_EQ(vnTactMap_GetTimerValue(), 0.0f);
  EXPECT_EQ(vnTactMap_IsTimerBar(), 1);
  EXPECT_EQ(vnTactMap_IsSmallShown(), 0);
  EXPECT_EQ(vnTactMap_IsBigShown(), 0);
  EXPECT_EQ(vnTactMap_GetPointerList(), nullptr);
  const SPW_VECTOR at{1, 2, 3};
  EXPECT_EQ(vnTactMap_AddDefaultPointer(&at), -1);
  vnTactMap_StartTimer();
  vnTactMap_ShowSmallView(1);
}

// A shown pointer becomes a blip of its kind at its place, or at its unit's; one of no kind
// makes none, where the colour table has no entry for it.
TEST_F(TactMapTask, ShownPointersMakeBlipsOfTheirKindAndOneOfNoKindMakesNone) {
  // The flat terrain's default window covers x -120..280 and y -70..230.
  const SPW_VECTOR a{40, 50, 0}, b{60, 70, 0}, c{80, 90, 0}, hidden{100, 100, 0};
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {10, 20, 0});
  ASSERT_NE(soldier, nullptr);
  EXPECT_GE(vnTactMap_AddPointer(&a, 0, -1, 0, 0, 1), 0);
  const int32_t ringed = vnTactMap_AddDefaultPointer(&b);
  ASSERT_GE(ringed, 0);
  EXPECT_GE(vnTactMap_AddPointer(&c, static_cast<int32_t>(soldier->dwId), 5, 0, 0, 1), 0);
  EXPECT_GE(vnTactMap_AddPointer(&hidden, 0, 3, 0, 0, 0), 0);
  // Units show only when the human player saw them: none here.
  w.RunFrames(1);
  const VNTACTMAP_SMALL* s = Small();
  ASSERT_EQ(s->view.blips.nCount, 2);
  SPW_POINT at{};
  ASSERT_TRUE(vnTactMap_SmallToScreen(s->window, s->view.fInvCellSize, s->ox, s->oy, b.x, b.y, &at));
  EXPECT_EQ(s->view.blips.a[0].nKind, 1);
  EXPECT_FLOAT_EQ(s->view.blips.a[0].x, at.x);
  EXPECT_EQ(s->view.blips.a[0].dwFlags, 0x620u);
  EXPECT_EQ(s->view.blips.a[0].dwColour, 0xffffff00u);
  ASSERT_TRUE(vnTactMap_SmallToScreen(s->window, s->view.fInvCellSize, s->ox, s->oy, 10, 20, &at));
  EXPECT_EQ(s->view.blips.a[1].nKind, 5);
  EXPECT_FLOAT_EQ(s->view.blips.a[1].x, at.x) << "not at its unit";
  EXPECT_FLOAT_EQ(s->view.blips.a[1].y, at.y) << "not at its unit";
  // The big map reads the same pointers.
  const auto* big = SGE_TaskData<VNTACTMAP_BIG>(vnMISSION_Context().pBigTactMap);
  ASSERT_EQ(big->view.blips.nCount, 2);
  EXPECT_EQ(big->view.blips.a[0].nKind, 1);
  EXPECT_EQ(big->view.blips.a[1].nKind, 5);
}

TEST_F(TactMapTask, SeenSoldiersMakeBlipsOnBothMaps) {
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {30, 40, 0});
  ASSERT_NE(soldier, nullptr);
  soldier->dwSeenBy = w.Human();
  // The manager's sighting pass sets the mask every frame; the test sets it and steps the maps.
  SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TASK_FRAME, 0, 0);
  SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TASK_FRAME, 0, 0);
  const VNTACTMAP_SMALL* s = Small();
  ASSERT_EQ(s->view.blips.nCount, 1);
  EXPECT_EQ(s->view.blips.a[0].nKind, VNTACTMAP_KIND_SOLDIER);
  const auto* big = SGE_TaskData<VNTACTMAP_BIG>(vnMISSION_Context().pBigTactMap);
  ASSERT_EQ(big->view.blips.nCount, 1);
  const SPW_POINT at = vnTactMap_BigToScreen(big->rect, 30, 40);
  EXPECT_FLOAT_EQ(big->view.blips.a[0].x, at.x);
  EXPECT_FLOAT_EQ(big->view.blips.a[0].y, at.y);
  soldier->dwSeenBy = 0;
  SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TASK_FRAME, 0, 0);
  EXPECT_EQ(Small()->view.blips.nCount, 0) << "an unseen unit showed";
}

// A seen unit that a shown pointer follows shows on both maps as that pointer alone, where its
// own blip drawn after the pointer's would cover it; with the pointer hidden its own blip is back.
TEST_F(TactMapTask, AUnitAShownPointerFollowsShowsAsThatPointerAlone) {
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {30, 40, 0});
  ASSERT_NE(soldier, nullptr);
  constexpr int32_t kKind = 13;
  const int32_t id = vnTactMap_AddPointer(&soldier->vPos, static_cast<int32_t>(soldier->dwId), kKind,
                                          VNTACTMAP_POINTER_PULSE, 0xffa800ffu, 1);
  ASSERT_GE(id, 0);
  const auto kinds = [&] {
    soldier->dwSeenBy = w.Human();
    SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TASK_FRAME, 0, 0);
    SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TASK_FRAME, 0, 0);
    std::vector<int32_t> both;
    for (const VNTACTMAP_BLIPS* blips : {&Small()->view.blips,
                                         &SGE_TaskData<VNTACTMAP_BIG>(vnMISSION_Context().pBigTactMap)->view.blips})
      for (int32_t i = 0; i < blips->nCount; ++i) both.push_back(blips->a[i].nKind);
    return both;
  };
  EXPECT_EQ(kinds(), (std::vector<int32_t>{kKind, kKind}));
  vnTactMap_HidePointerBlip(id);
  EXPECT_EQ(kinds(), (std::vector<int32_t>{VNTACTMAP_KIND_SOLDIER, VNTACTMAP_KIND_SOLDIER}));
}

TEST_F(TactMapTask, ASeenBugHoleGetsOneShownPointerThatFollowsIt) {
  VNUNIT* hole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {50, 60, 0});
  VNUNIT* unseen = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {70, 60, 0});
  ASSERT_NE(hole, nullptr);
  ASSERT_NE(unseen, nullptr);
  for (int i = 0; i < 3; ++i) {
    hole->dwSeenBy = w.Human();
    SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TASK_FRAME, 0, 0);
  }
  int32_t pointers = 0;
  for (const VNTACTMAP_POINTER* p : SGE_ListRecords<VNTACTMAP_POINTER>(&Small()->pointers.pointers)) {
    ++pointers;
    EXPECT_EQ(p->nKey, static_cast<int32_t>(hole->dwId));
    EXPECT_EQ(p->nKind, VNTACTMAP_KIND_BUGHOLE);
    EXPECT_EQ(p->dwFlags, VNTACTMAP_POINTER_SHOWN | VNTACTMAP_POINTER_RING_ALLOWED);
  }
  EXPECT_EQ(pointers, 1);
  // Its blip stands where the hole stands now.
  hole->vPos = {90, 100, 0};
  SGE_Send(vnMISSION_Context().pSmallTactMap, SGM_TASK_FRAME, 0, 0);
  const VNTACTMAP_SMALL* s = Small();
  SPW_POINT at{};
  ASSERT_TRUE(vnTactMap_SmallToScreen(s->window, s->view.fInvCellSize, s->ox, s->oy, 90, 100, &at));
  ASSERT_EQ(s->view.blips.nCount, 1);
  EXPECT_EQ(s->view.blips.a[0].nKind, VNTACTMAP_KIND_BUGHOLE);
  EXPECT_FLOAT_EQ(s->view.blips.a[0].x, at.x);
}

struct ViewCase {
  const char* name;
  int32_t small;  // -1 hidden, 0 the timer bar, 1 the full map
  bool big;
};

void Arrange(const ViewCase& c) {
  if (c.small >= 0) vnTactMap_ShowSmallView(c.small);
  if (c.big) SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TACTMAP_SHOW, 1, 0);
}

void ExpectShows(const ViewCase& c) {
  EXPECT_EQ(vnTactMap_IsSmallShown(), c.small >= 0) << c.name;
  if (c.small >= 0) {
    EXPECT_EQ(vnTactMap_IsTimerBar(), c.small == 0) << c.name;
  }
  EXPECT_EQ(vnTactMap_IsBigShown(), c.big ? 1 : 0) << c.name;
}

// What the player may have on screen when a talking head starts.
const ViewCase kViews[] = {{"full small map", 1, false}, {"timer bar", 0, false},
                           {"big map", -1, true}, {"nothing", -1, false}};

TEST_F(TactMapTask, TheMapsHideWhileATalkingHeadSpeaksAndComeBackAsTheyWere) {
  for (const ViewCase& c : kViews) {
    vnTactMap_HideSmall();
    vnTactMap_HideBig();
    Arrange(c);
    ExpectShows(c);
    g_speaking = 1;
    w.RunFrames(1);
    EXPECT_EQ(vnTactMap_IsSmallShown(), 0) << c.name;
    EXPECT_EQ(vnTactMap_IsBigShown(), 0) << c.name;
    // Asked to show while the head speaks, they stay hidden.
    vnTactMap_ShowSmall();
    vnTactMap_ShowBig();
    vnTactMap_HideSmall();
    EXPECT_EQ(vnTactMap_IsSmallShown(), 0) << c.name;
    w.RunFrames(2);
    g_speaking = 0;
    w.RunFrames(1);
    ExpectShows(c);
  }
}

// The map bar turns to the big map in the frame a talking head has stopped speaking, before the
// map's own frame has seen it stop: the big map shows, and stays once that frame has run.
TEST_F(TactMapTask, TheBigMapAskedForInTheFrameATalkingHeadStoppedShows) {
  for (const ViewCase& c : kViews) {
    vnTactMap_HideSmall();
    vnTactMap_HideBig();
    Arrange(c);
    g_speaking = 1;
    w.RunFrames(1);
    g_speaking = 0;
    vnTactMap_HideSmall();
    SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TACTMAP_SHOW, 1, 0);
    EXPECT_EQ(vnTactMap_IsBigShown(), 1) << c.name;
    w.RunFrames(1);
    EXPECT_EQ(vnTactMap_IsBigShown(), 1) << c.name;
  }
}

// A dialogue played through the talking head's own task, as a mission script plays one: the
// maps hide from the first frame it speaks and each comes back as it was once it has spoken.
TEST_F(TactMapTask, AfterAPlayedDialogueEachMapComesBackAsItWas) {
  vnworld::FrameClock clock(0.5f);
  VNMISSION_CONTEXT& mission = vnMISSION_Context();
  SGE_Send(mission.pTalkingHead, SGM_TASK_DESTROY, 0, 0);
  ASSERT_EQ(vnTALKHEAD_Register(), 1);
  mission.pTalkingHead = vnTALKHEAD_Create(mission.pController, nullptr);
  ASSERT_NE(mission.pTalkingHead, nullptr);
  static const VNTH_DEF dialogue[] = {{0, 1, 0}, {VNTH_END_LINE, 0, 0}};
  for (const ViewCase& c : kViews) {
    vnTactMap_HideSmall();
    vnTactMap_HideBig();
    Arrange(c);
    vnTALKHEAD_Play(mission.pTalkingHead, dialogue);
    w.RunFrames(1);
    ASSERT_EQ(vnTALKHEAD_IsPlaying(mission.pTalkingHead), 1) << c.name;
    EXPECT_EQ(vnTactMap_IsSmallShown(), 0) << c.name;
    EXPECT_EQ(vnTactMap_IsBigShown(), 0) << c.name;
    for (int i = 0; i < 40 && vnTALKHEAD_IsPlaying(mission.pTalkingHead); ++i) w.RunFrames(1);
    ASSERT_EQ(vnTALKHEAD_IsPlaying(mission.pTalkingHead), 0) << c.name;
    w.RunFrames(1);
    ExpectShows(c);
  }
}

// A cut-scene's lock and a talking head hide the maps together, in either order and ending in
// either order: once both are over each map comes back as it was, the big map as the big map.
TEST_F(TactMapTask, MapsHiddenByALockAndATalkingHeadTogetherComeBackAsTheyWere) {
  for (const bool lockFirst : {true, false})
    for (const bool lockEndsFirst : {true, false})
      for (const ViewCase& c : kViews) {
        vnTactMap_HideSmall();
        vnTactMap_HideBig();
        Arrange(c);
        const auto lock = [&] { vnTactMap_LockMap(1); };
        const auto speak = [&] { g_speaking = 1, w.RunFrames(1); };
        if (lockFirst) lock(), speak();
        else speak(), lock();
        EXPECT_EQ(vnTactMap_IsSmallShown() + vnTactMap_IsBigShown(), 0) << c.name;
        if (lockEndsFirst) vnTactMap_LockMap(0), g_speaking = 0, w.RunFrames(1);
        else g_speaking = 0, w.RunFrames(1), vnTactMap_LockMap(0);
        ExpectShows(c);
      }
}

TEST_F(TactMapTask, HidingRecordsTheViewAndShowingBringsItBack) {
  vnTactMap_ShowSmallView(1);
  vnTactMap_HideSmall();
  EXPECT_EQ(vnTactMap_IsSmallShown(), 0);
  vnTactMap_ShowSmall();
  ExpectShows({"full map again", 1, false});
  // Hidden while hidden: nothing to come back.
  vnTactMap_HideSmall();
  vnTactMap_HideSmall();
  vnTactMap_ShowSmall();
  EXPECT_EQ(vnTactMap_IsSmallShown(), 0);
  // A locked map stays hidden until unlocked, then shows what it showed.
  vnTactMap_ShowSmallView(0);
  vnTactMap_LockMap(1);
  vnTactMap_ShowSmallView(1);
  EXPECT_EQ(vnTactMap_IsSmallShown(), 0);
  vnTactMap_LockMap(0);
  ExpectShows({"full map after the lock", 1, false});
  // The big map shows only once it was recorded as shown.
  vnTactMap_ShowBig();
  EXPECT_EQ(vnTactMap_IsBigShown(), 0);
  SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TACTMAP_SHOW, 1, 0);
  vnTactMap_HideBig();
  vnTactMap_ShowBig();
  EXPECT_EQ(vnTactMap_IsBigShown(), 1);
}

// The buttons as the GUI reports their presses to their map, by their ids in the screens.
TEST_F(TactMapTask, TheMapsButtonsSwitchThePanels) {
  const struct {
    const char* name;
    bool onBig;
    int32_t id;
    ViewCase after;
  } cases[] = {{"small: to the timer bar", false, 1, {"timer bar", 0, false}},
               {"small: to the big map", false, 2, {"big map", -1, true}},
               {"small: to the full map", false, 3, {"full map", 1, false}},
               {"big: hidden", true, 1, {"nothing", -1, false}},
               {"big: to the small map", true, 2, {"full map", 1, false}}};
  for (const auto& c : cases) {
    vnTactMap_HideBig();
    vnTactMap_ShowSmallView(1);
    if (c.onBig) {
      vnTactMap_HideSmall();
      SGE_Send(vnMISSION_Context().pBigTactMap, SGM_TACTMAP_SHOW, 1, 0);
    }
    GUI_CONTROL button{};
    button.nId = c.id;
    SGE_TASK* map = c.onBig ? vnMISSION_Context().pBigTactMap : vnMISSION_Context().pSmallTactMap;
    SGE_Send(map, SGM_GUI_PRESSED, SGE_PtrParam(&button), 0);
    ViewCase want = c.after;
    want.name = c.name;
    ExpectShows(want);
  }
}

// The pan button: the window follows the pointer's movement, a pixel a cell, over a terrain as
// wide as the picture, until the left button comes up.
TEST(TactMapPanning, ThePointerDragsTheWindowUntilTheButtonComesUp) {
  vnworld::Options o;
  o.patches = 64;  // 257 cells
  vnworld::TestWorld w(o);
  ASSERT_TRUE(w.Start());
  ASSERT_EQ(vnTactMap_Register(), 1);
  SGE_TASK* map = SGE_CreateTask(VNTT_SMALL_TACTMAP, nullptr, nullptr, 0, 0);
  ASSERT_NE(map, nullptr);
  const auto* self = SGE_TaskData<VNTACTMAP_SMALL>(map);
  const SPW_VECTOR middle{128, 128, 0};
  SGE_Send(map, SGM_TACTMAP_PLACE, SGE_PtrParam(&middle), 0);
  GUI_CONTROL pan{};  // id 0
  SGE_Send(map, SGM_GUI_PRESSED, SGE_PtrParam(&pan), 0);
  const auto mouse = [&](int32_t dx, int32_t dy, int32_t released) {
    KOINPUT_DEVICE m{};
    m.nType = KOINPUT_TYPE_MOUSE;
    m.nDX = dx, m.nDY = dy;
    m.dwReleased = released;
    SGE_Send(map, SGM_TASK_INPUT, 0, SGE_PtrParam(&m));
  };
  mouse(10, 0, 0);
  EXPECT_FLOAT_EQ(self->window.u0 * 256, 58.0f);
  mouse(0, 20, 0);
  EXPECT_FLOAT_EQ(self->window.v0 * 256, 88.0f) << "down the screen is south";
  // Far beyond the edge it stops there.
  mouse(-500, 0, 0);
  EXPECT_FLOAT_EQ(self->window.u0, 0.0f);
  mouse(5, 0, KOINPUT_MOUSE_LEFT);
  EXPECT_FLOAT_EQ(self->window.u0 * 256, 5.0f);
  EXPECT_EQ(self->dwFlags & VNTACTMAP_SMALL_PANNING, 0u);
  mouse(30, 0, 0);
  EXPECT_FLOAT_EQ(self->window.u0 * 256, 5.0f) << "panned after the release";
  SGE_Send(map, SGM_TASK_DESTROY, 0, 0);
  w.Stop();
}

}  // namespace

// The capture net over the real unit manager: it chases its bug, closes on it, drains away and
// leaves, reports the capture once, and frees what it made.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/weapons/capture.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "tests/effects/weapons/projectile_fixture.h"
#include "tools/models/netsphere.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugType;

// The net's row is written under this type, and Net() creates units of it.
constexpr int32_t kNetType = VN_UNIT_TYPE_PROJECTILE_CAPTURE_0;
constexpr float kFrame = 0.1f;
constexpr float kNetSpeed = 10.0f;     // it chases at twice this
constexpr float kNetStrength = 10.0f;  // its health
constexpr float kDrainValue = 500.0f;  // hundredths a second: 5 a second, spent in 2 s
// The net model's strip count. Test 118 shows it opening on its last two thirds, kStrips - kStrips
// / 3.
constexpr int32_t kStrips = VNMODELS_NET_BANDS * VNMODELS_NET_SECTORS;

class CaptureTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    VNWRITE_UNITATTR net = vnworld::Row(kNetType, VNUNIT_F_PROJECTILE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION |
                                                      VNUNIT_F_FRAME_EXTRA,
                                        {}, 0.5f, 0.0f, kNetStrength);
    // The row's floats start at attribute 11, so each float attribute is written at its index
    // minus 11.
    net.floats[VN_ATTR_SPEED - 11] = kNetSpeed;
    net.floats[VNCAPTURE_ATTR_DRAIN - 11] = kDrainValue;
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/Pows").c_str()));
    // The net's model must be on disk as a POW before the world starts, so its directories are
    // made first.
    ASSERT_TRUE(vnWRITE_POW(w.content().file(VNCAPTURE_MODEL), vnMODELS_Netsphere()));
    // Types are reset before StartWorld and freed and released in TearDown, after the base
    // fixture's own teardown.
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    StartWorld({net}, VNCAPTURE_CLASSROW, kFrame);
    // Held questions about bugs get heldBy, which is 0 unless a test sets it. Kill credits are
    // copied into credits. Other messages get -1.
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_CAPTURE_ASK_HELD && u->nType == kBugType) return heldBy;
      if (msg == SGM_WEAPON_CREDIT_KILL) credits.push_back(*SGE_ParamPtr<const VNWEAPON_CREDIT>(p1));
      return -1;
    });
  }
  void TearDown() override {
    ProjectileTest::TearDown();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // A net launched at the point and fired at the bug, as the capture gun does.
  VNUNIT* Net(SPW_VECTOR at, const VNUNIT* target, uint32_t firer) {
    VNUNIT_CREATE c{};
    c.nType = kNetType;
    c.dwPlayer = w.Human();
    c.vPos = at;
    c.nBinding = 1;
    VNUNIT* net = vnUNITMAN_CreateUnit(&c, nullptr);
    EXPECT_NE(net, nullptr);
    if (!net) return nullptr;
    // The target goes by id in p1 and the firer's id in p2, as the capture gun sends them.
    SGE_Send(net->pController, SGM_WEAPON_FIRE, static_cast<SGE_PARAM>(target->dwId), static_cast<SGE_PARAM>(firer));
    return net;
  }
  static const VNCAPTURE* Of(const VNUNIT* net) { return SGE_TaskData<VNCAPTURE>(net->pController); }
  static bool Closed(const VNUNIT* net) { return (Of(net)->dwState & VNCAPTURE_S_CLOSED) != 0; }
  static float Distance(const VNUNIT* a, const VNUNIT* b) { return SPW_VecDist(&a->vPos, &b->vPos); }
  // A net closed on a bug beside it, and the bug.
  VNUNIT* ClosedNet(VNUNIT** outBug = nullptr, SPW_VECTOR at = {40, 40, 0}) {
    VNUNIT* bug = Bug(at);
    VNUNIT* net = Net({at.x + 1.0f, at.y, 0.0f}, bug, soldier->dwId);
    Frames(1);
    EXPECT_TRUE(net && Closed(net));
    if (outBug) *outBug = bug;
    return net;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Run(kFrame);
  }
  void Remove(VNUNIT* unit) {
    // Posted and then dispatched at once, so the unit is gone before the next frame runs.
    SGE_Post(vnUNITMAN_GetTask(), SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
    SGE_DispatchMessages();
  }

  SGE_RESULT heldBy = 0;
  std::vector<VNWEAPON_CREDIT> credits;
};

TEST_F(CaptureTest, TheNetChasesAtTwiceItsSpeedOverTheGroundAndClosesWithinThree) {
  VNUNIT* bug = Bug({60, 40, 0});
  // Launched below the ground: its first step lifts it to 1 above.
  VNUNIT* net = Net({40, 40, -5.0f}, bug, soldier->dwId);
  ASSERT_NE(net, nullptr);
  // The 3D distance from launch to bug: hypot(20, 5) ≈ 20.62.
  const float launch = std::hypot(60.0f - 40.0f, 5.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(net->vPos.z, 1.0f);
  // A step of 2 units (2 × 10 × 0.1) along that line moves x by 2 × 20 / 20.62 ≈ 1.94, so x ≈
  // 41.94.
  EXPECT_NEAR(net->vPos.x, 40.0f + 2.0f * kNetSpeed * kFrame * 20.0f / launch, 1e-3f);
  EXPECT_FALSE(Closed(net));
  // Where it stood before each further frame, until it closed.
  std::vector<float> before;
  // The 50-frame cap ends the loop if the net never closes.
  while (!Closed(net) && before.size() < 50) {
    before.push_back(Distance(net, bug));
    Frames(1);
  }
  ASSERT_TRUE(Closed(net));
  ASSERT_GE(before.size(), 2u);
  EXPECT_LT(before.back(), 3.0f) << "it closes from within 3";
  EXPECT_GE(before[before.size() - 2], 3.0f) << "and not before";
  // The first two recorded distances differ by one chase step of 2 units.
  EXPECT_NEAR(before[0] - before[1], 2.0f * kNetSpeed * kFrame, 0.05f);
  EXPECT_FLOAT_EQ(net->vPos.x, bug->vPos.x);
  EXPECT_FLOAT_EQ(net->vPos.y, bug->vPos.y);
  EXPECT_EQ(Of(net)->nFirstStrip, kStrips - kStrips / 3) << "two thirds of the net show at once";
  // It then builds up a strip a frame and keeps to the bug.
  w.Place(bug, {45, 42, 0});
  Frames(1);
  EXPECT_EQ(Of(net)->nFirstStrip, kStrips - kStrips / 3 - 1);
  EXPECT_FLOAT_EQ(net->vPos.x, 45.0f);
  EXPECT_FLOAT_EQ(net->vPos.y, 42.0f);
}

TEST_F(CaptureTest, ABugThatIsHeldAlreadyIsNotNettedAgain) {
  // A nonzero answer to the held question makes the net leave within two frames without closing.
  heldBy = 77;
  VNUNIT* bug = Bug({40, 40, 0});
  VNUNIT* net = Net({41, 40, 0}, bug, soldier->dwId);
  const uint32_t id = net->dwId;
  Frames(2);
  EXPECT_FALSE(Alive(id));
}

// Its strength runs out at 5 a second from the moment it closes; once spent it leaves.
TEST_F(CaptureTest, TheClosedNetDrainsAtItsRowsRateAndLeavesWhenSpent) {
  VNUNIT* net = ClosedNet();
  const uint32_t id = net->dwId;
  EXPECT_FLOAT_EQ(Health(net), kNetStrength) << "nothing is lost in the frame it closes";
  const struct {
    int32_t frames;
    float left;
  } steps[] = {{1, kNetStrength - 0.5f}, {4, kNetStrength - 2.5f}, {10, kNetStrength - 7.5f}};
  for (const auto& s : steps) {
    Frames(s.frames);
    ASSERT_TRUE(Alive(id)) << s.frames;
    EXPECT_NEAR(Health(net), s.left, 1e-3f) << s.frames;
  }
  // After 19 frames, 0.5 is left. The 20th spends it, and the net has gone by the 21st.
  Frames(4);
  ASSERT_TRUE(Alive(id)) << "0.5 left";
  Frames(2);
  EXPECT_FALSE(Alive(id)) << "spent after 2 s";
}

TEST_F(CaptureTest, ANetWhoseBugIsGoneLeavesAtItsNextFrame) {
  for (const bool closed : {false, true}) {
    VNUNIT* bug = nullptr;
    VNUNIT* net = nullptr;
    if (closed) {
      // The flying case below starts 20 units off, too far to close in one 2-unit step, so that
      // net is still in flight when its bug goes.
      net = ClosedNet(&bug, {30, 60, 0});
    } else {
      bug = Bug({30, 30, 0});
      net = Net({50, 30, 0}, bug, soldier->dwId);
    }
    ASSERT_NE(net, nullptr);
    const uint32_t id = net->dwId;
    Remove(bug);
    Frames(1);
    EXPECT_FALSE(Alive(id)) << (closed ? "closed" : "flying");
  }
}

TEST_F(CaptureTest, TheCaptureIsReportedToTheFirerOnceWithTheBugsValue) {
  VNUNIT* net = ClosedNet();
  // The report is sent twice, but only one voice event and one credit may follow.
  SGE_Send(net->pController, SGM_CAPTURE_REPORT, 0, 0);
  SGE_Send(net->pController, SGM_CAPTURE_REPORT, 0, 0);
  std::vector<SGE_PARAM> voices;
  for (const vnworld::Event& e : w.EventsOf(SGM_CAPTURE_VOICE_EVENT))
    if (e.unitId == soldier->dwId) voices.push_back(e.p1);
  EXPECT_EQ(voices, std::vector<SGE_PARAM>{VNCAPTURE_VOICE_CAPTURED});
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0].nReserved3, 1);
  EXPECT_EQ(credits[0].nPoints, 40) << "a warrior";
  // A capture earns the bug's 40 points but counts no kill.
  EXPECT_EQ(credits[0].nKills, 0);
}

// Each net frees its own four sets; another net's stay until it leaves too.
TEST_F(CaptureTest, ALeavingNetFreesItsOwnSpriteSets) {
  VNUNIT* firstBug = nullptr;
  VNUNIT* secondBug = nullptr;
  VNUNIT* first = ClosedNet(&firstBug, {30, 30, 0});
  VNUNIT* second = ClosedNet(&secondBug, {60, 60, 0});
  SPW_SPRITESET* kept[VNCAPTURE_SETS];
  // The second net's sets are copied before the first net leaves, so the found sets can be matched
  // against them.
  for (int32_t i = 0; i < VNCAPTURE_SETS; ++i) kept[i] = Of(second)->apSets[i];
  const uint32_t firstId = first->dwId;
  Remove(firstBug);
  Frames(1);
  ASSERT_FALSE(Alive(firstId));
  for (uint32_t id : {VNCAPTURE_GLOW_SET_ID, VNCAPTURE_SPARK_SET_ID}) {
    const SPW_SPRITESET* found = SPW_FindSpriteSet(id);
    ASSERT_NE(found, nullptr) << id;
    EXPECT_TRUE(found == kept[0] || found == kept[1] || found == kept[2] || found == kept[3]) << id;
  }
  Remove(secondBug);
  Frames(1);
  // Once both nets have left, neither set id is found.
  EXPECT_EQ(SPW_FindSpriteSet(VNCAPTURE_GLOW_SET_ID), nullptr);
  EXPECT_EQ(SPW_FindSpriteSet(VNCAPTURE_SPARK_SET_ID), nullptr);
}

}  // namespace

}  // namespace VN_UNITY_ID

// The plasma bug's bolt over the real unit manager: which flight messages its type's flag word
// brings, its end above 250 or after 100 s, its one removal whether it is drawn or not, and the
// streak it hands the driver.
#include "effects/bugweapons/bugplasma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/kernel/frametime.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kBoltType = VN_UNIT_TYPE_PROJECTILE_BUGPLASMA;
constexpr int32_t kGunType = VN_UNIT_TYPE_WEAPON_BUGPLASMA;
constexpr float kSpeed = 40.0f;
constexpr float kFrame = 0.25f;  // 10 units of flight a frame
constexpr uint32_t kFlightFlags = VNUNIT_F_UPDATE | VNUNIT_F_POSITION | VNUNIT_F_FRAME_EXTRA;

VNWRITE_UNITATTR BoltRow(uint32_t flags) {
  VNWRITE_UNITATTR r = vnworld::Row(kBoltType, VNUNIT_F_PROJECTILE | flags);
  r.floats[VN_ATTR_SPEED - 11] = kSpeed;
  return r;
}

// A world whose bolts carry the flags, a plasma bug's gun to launch them, and the effect list
// of a recording view.
class BoltWorld {
 public:
  explicit BoltWorld(uint32_t flags) {
    w.WriteAttrs({BoltRow(flags), vnworld::Row(kGunType, VNUNIT_F_WEAPON)});
    EXPECT_TRUE(w.Start());
    w.RegisterObserved(VNBUGPLASMA_BOLT_CLASSROW);
    EXPECT_EQ(vnUNITMAN_RegisterClass(VNBUGPLASMA_WEAPON_CLASSROW), 1);
    view.Start();
    effectview::SetFrameTime(kFrame);
    gun = w.Create(kGunType, w.Computer(), {50, 50, 0});
    EXPECT_NE(gun, nullptr);
  }
  ~BoltWorld() {
    w.Stop();
    view.Stop();
  }

  // Fires the gun from the point along the direction; the bolt's unit.
  VNUNIT* Launch(SPW_VECTOR at, SPW_VECTOR dir) {
    w.ClearEvents();
    SGE_Send(gun->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&at), SGE_PtrParam(&dir));
    const auto created = w.EventsOf(SGM_TASK_CREATE);
    if (created.size() != 1) return nullptr;
    VNUNIT* bolt = SGE_ParamPtr<VNUNIT>(created[0].p1);
    id = bolt->dwId;
    return bolt;
  }
  bool Alive() const { return vnUNITMAN_GetUnit(id) != nullptr; }
  // The flight messages the bolt got, in order.
  std::vector<int32_t> Received() const {
    std::vector<int32_t> out;
    for (const vnworld::Event& e : w.events())
      if (e.unitId == id && (e.msg == SGM_UNIT_UPDATE || e.msg == SGM_UNIT_FRAME_POSITION ||
                             e.msg == SGM_UNIT_FRAME_EXTRA || e.msg == SGM_TASK_DESTROY))
        out.push_back(e.msg);
    return out;
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  VNUNIT* gun = nullptr;
  uint32_t id = 0;
};

TEST(BugPlasmaBolt, TheTypesFlagWordChoosesTheFlightMessages) {
  const struct {
    uint32_t flags;
    std::vector<int32_t> received;
  } cases[] = {
      {0, {}},
      {VNUNIT_F_UPDATE, {SGM_UNIT_UPDATE}},
      {VNUNIT_F_POSITION, {SGM_UNIT_FRAME_POSITION}},
      {VNUNIT_F_FRAME_EXTRA, {SGM_UNIT_FRAME_EXTRA}},
      {kFlightFlags, {SGM_UNIT_UPDATE, SGM_UNIT_FRAME_POSITION, SGM_UNIT_FRAME_EXTRA}},
  };
  for (const auto& c : cases) {
    BoltWorld b(c.flags);
    VNUNIT* bolt = b.Launch({20, 30, 5}, {1, 0, 0});
    ASSERT_NE(bolt, nullptr) << std::hex << c.flags;
    b.w.ClearEvents();
    b.w.RunFrames(1);
    EXPECT_EQ(b.Received(), c.received) << std::hex << c.flags;
    // Only the move message moves it: frame time x speed along its direction.
    const float x = (c.flags & VNUNIT_F_POSITION) ? 30.0f : 20.0f;
    EXPECT_FLOAT_EQ(bolt->vPos.x, x) << std::hex << c.flags;
  }
}

TEST(BugPlasmaBolt, AboveTheCeilingItEndsItsTurnAndLeavesOnceUndrawn) {
  BoltWorld b(kFlightFlags);
  VNUNIT* bolt = b.Launch({20, 30, VNBUGPLASMA_CEILING + 10.0f}, {0, 0, 1});
  ASSERT_NE(bolt, nullptr);
  b.w.ClearEvents();
  b.w.RunFrames(3);
  // The first move finds it above; the next update posts the removal and answers non-zero, so
  // the move and the after-move of that frame never come; the manager then ends it once.
  EXPECT_EQ(b.Received(), (std::vector<int32_t>{SGM_UNIT_UPDATE, SGM_UNIT_FRAME_POSITION,
                                                SGM_UNIT_FRAME_EXTRA, SGM_UNIT_UPDATE,
                                                SGM_TASK_DESTROY}));
  EXPECT_FALSE(b.Alive());
}

TEST(BugPlasmaBolt, ARisingBoltLeavesAtTheFirstDrawAfterItIsAboveTheCeiling) {
  BoltWorld b(VNUNIT_F_POSITION);  // no update: only a draw can remove it
  ASSERT_NE(b.Launch({20, 30, VNBUGPLASMA_CEILING - 10.0f}, {0, 0, 1}), nullptr);
  // Heights before each move: 240, 250 (at, not above), 260: that move finds it above, and the
  // draw after it posts the removal, which the next frame delivers.
  const bool aliveAfter[] = {true, true, true, false};
  for (size_t step = 0; step < std::size(aliveAfter); ++step) {
    b.view.Draw();
    b.w.RunFrames(1);
    EXPECT_EQ(b.Alive(), aliveAfter[step]) << step;
  }
  EXPECT_EQ(b.w.EventsOf(SGM_TASK_DESTROY).size(), 1u);
}

TEST(BugPlasmaBolt, AfterItsHundredSecondsABoltWithNoDrawNodeStillLeaves) {
  BoltWorld b(kFlightFlags);
  vnMISSCONT_SetAttachDisplay(nullptr);  // the effect list is gone: the bolt gets no node
  SGE_UpdateClock();
  SGE_UpdateTimers();  // the life counts from here
  VNUNIT* bolt = b.Launch({20, 30, 5}, {1, 0, 0});
  ASSERT_NE(bolt, nullptr);
  vnMISSCONT_SetAttachDisplay(b.view.list);
  b.w.RunFrames(2);
  effectview::g_clockMs += VNBUGPLASMA_LIFE_MS - 1;
  SGE_UpdateClock();
  SGE_UpdateTimers();
  b.w.RunFrames(2);
  EXPECT_TRUE(b.Alive());
  effectview::g_clockMs += 1;
  SGE_UpdateClock();
  SGE_UpdateTimers();
  b.w.RunFrames(2);
  EXPECT_FALSE(b.Alive());
  EXPECT_EQ(b.w.EventsOf(SGM_TASK_DESTROY).size(), 1u);
}

TEST(BugPlasmaBolt, AfterItsRemovalTheFreedRecordsNextUnitIsLeftAlone) {
  BoltWorld b(kFlightFlags);
  ASSERT_NE(b.Launch({20, 30, VNBUGPLASMA_CEILING + 10.0f}, {0, 0, 1}), nullptr);
  b.w.RunFrames(1);
  // Done: the draw posts the removal, and the same frame's update must not post a second.
  b.view.Draw();
  b.w.RunFrames(1);
  EXPECT_FALSE(b.Alive());
  VNUNIT* next = b.Launch({20, 30, 5}, {1, 0, 0});
  ASSERT_NE(next, nullptr);
  b.view.Draw();
  b.w.RunFrames(2);
  EXPECT_TRUE(b.Alive());
}

// The streak of a bolt seen from the side: one additive quad of the bolt's texture, the cell
// following the frame counter, 2.5 frames a draw at 0.25 s.
TEST(BugPlasmaBolt, TheStreakStepsThroughTheTextureCellsAndWraps) {
  BoltWorld b(0);
  ASSERT_NE(b.Launch({0, 0, -50}, {1, 0, 0}), nullptr);
  const int32_t cells[] = {0, 2, 5, 7, 10, 12, 0, 2};
  for (int32_t n : cells) {
    const std::vector<effectview::Drawn> drawn = b.view.Draw();
    ASSERT_EQ(drawn.size(), 1u) << n;
    const effectview::Drawn& d = drawn[0];
    EXPECT_TRUE(d.additive);
    EXPECT_EQ(d.textureId, b.view.TextureId(VNBUGPLASMA_TEXTURE));
    ASSERT_EQ(d.v.size(), 4u);
    const float u0 = static_cast<float>(n % 3) * 85.0f / 256.0f;
    const float v0 = static_cast<float>(n / 3) * 51.0f / 256.0f;
    EXPECT_FLOAT_EQ(d.v[0].u, u0) << n;
    EXPECT_FLOAT_EQ(d.v[0].v, v0) << n;
    EXPECT_FLOAT_EQ(d.v[2].u, u0 + 0.33203125f) << n;
    EXPECT_FLOAT_EQ(d.v[2].v, v0 + 0.19921875f) << n;
    for (const SPPD_VERTEX& v : d.v) EXPECT_EQ(v.dwColour, 0xFFFFFFFFu);
  }
}

TEST(BugPlasmaBolt, AStreakSeenEndOnIsNotDrawn) {
  BoltWorld b(0);
  ASSERT_NE(b.Launch({0, 0, -50}, {0, 0, -1}), nullptr);  // straight away from the camera
  EXPECT_TRUE(b.view.Draw().empty());
}

}  // namespace

}  // namespace VN_UNITY_ID

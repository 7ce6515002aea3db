// The airstrike over the real unit manager: five planes in a V over the target at the drop time,
// five bombs from each in consecutive frames, the bursts with their damage, flashes and kill
// credits, and the unit's removal only once the run is flown and the last bomb has burst.
#include "effects/weapons/airstrike.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "tests/effects/weapons/airsupport_fixture.h"
#include "world/shadow/shadow.h"

namespace VN_UNITY_ID {

namespace {

using namespace airsupporttest;

constexpr int32_t kStrikeType = VN_UNIT_TYPE_WEAPON_AIRSTRIKE;
constexpr float kReach = 8.0f;
constexpr float kHit = -1.0f;  // health at the burst point

class AirstrikeTest : public AirSupportTest {
 protected:
  void Start() { StartWorld({WeaponRow(kStrikeType, VNUNIT_F_UPDATE, kReach, kHit)}, VNAIRSTRIKE_CLASSROW); }
  // An airstrike called by the soldier on the point, as the soldier calls it.
  VNUNIT* Call(SPW_VECTOR target, uint32_t caller) {
    VNUNIT* u = Make(kStrikeType, soldier->vPos);
    if (u) SGE_Send(u->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&target), caller);
    return u;
  }
  static VNAIRSTRIKE* Self(const VNUNIT* u) { return SGE_TaskData<VNAIRSTRIKE>(u->pController); }
  static uint32_t Dropped(const VNAIRSTRIKE* s) {
    uint32_t n = 0;
    for (uint32_t d : s->dwDropped) n += d;
    return n;
  }
};

float Horizontal(const SPW_VECTOR& a, const SPW_VECTOR& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The planes fly from the side of the world's origin at 160 a second, 40 above the target, the
// lead over the target at 13.75 s; the others trail it in a V, all facing along the flight, each
// with its ground shadow and two trails.
TEST_F(AirstrikeTest, TheLeadPlanePassesOverTheTargetAtTheDropTimeWithTheOthersInAV) {
  Start();
  const SPW_VECTOR target{180.0f, 240.0f, 0.0f};
  const SPW_VECTOR dir{0.6f, 0.8f, 0.0f};
  const SPW_VECTOR side{dir.y, -dir.x, 0.0f};
  VNUNIT* strike = Call(target, soldier->dwId);
  ASSERT_NE(strike, nullptr);
  const VNAIRSTRIKE* s = Self(strike);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 10);
  Run(13.75f);
  EXPECT_LT(Horizontal(s->vPlanePos[0], target), 0.5f);
  EXPECT_NEAR(s->vPlanePos[0].z, 40.0f, 1e-3f);
  const float offsets[VNAIRSTRIKE_PLANES][2] = {{0, 0}, {10, -8}, {-10, -8}, {20, -16}, {-20, -16}};
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i) {
    const SPW_VECTOR offset = SPW_VAdd(SPW_VScale(side, offsets[i][0]), SPW_VScale(dir, offsets[i][1]));
    const SPW_VECTOR want = SPW_VAdd(s->vPlanePos[0], offset);
    EXPECT_LT(SPW_VecDist(&s->vPlanePos[i], &want), 1e-2f) << "plane " << i;
    const SPW_DOBJECT* plane = s->pPlane[i];
    ASSERT_NE(plane, nullptr) << "plane " << i;
    EXPECT_LT(SPW_VecDist(&plane->t.vPos, &s->vPlanePos[i]), 1e-3f) << "plane " << i;
    SPW_VECTOR forward{};
    const SPW_VECTOR model{0.0f, -1.0f, 0.0f};
    SPW_QuatRotateVector(&plane->t.qRot, &model, &forward);
    EXPECT_LT(SPW_VecDist(&forward, &dir), 1e-4f) << "plane " << i;
    const VNSHADOW* shadow = vnShadow_Find(plane);
    ASSERT_NE(shadow, nullptr) << "plane " << i;
    EXPECT_EQ(shadow->nTexture, 9);
  }
  EXPECT_EQ(vnSmokeTrail_Count(trails), 10) << "the trails live on while points are added";
}

// From the drop time each plane drops a bomb in each of five frames 0.05 s apart; the 25 bombs
// burst on the ground, each with its flash above the burst point.
TEST_F(AirstrikeTest, FiveDropsAFrameApartMakeTwentyFiveBombsThatAllBurstOnTheGround) {
  Start();
  VNUNIT* strike = Call({160.0f, 120.0f, 0.0f}, soldier->dwId);
  ASSERT_NE(strike, nullptr);
  const VNAIRSTRIKE* s = Self(strike);
  std::vector<uint32_t> perFrame;
  float firstDrop = 0.0f;
  for (int32_t f = 0; f < 400 && Dropped(s) < VNAIRSTRIKE_BOMBS; ++f) {
    const uint32_t before = Dropped(s);
    Frame();
    if (Dropped(s) == before) continue;
    if (perFrame.empty()) firstDrop = static_cast<float>(frames) * kFrame;
    perFrame.push_back(Dropped(s) - before);
  }
  EXPECT_EQ(perFrame, (std::vector<uint32_t>{5, 5, 5, 5, 5}));
  EXPECT_GT(firstDrop, 13.75f - 1e-3f);
  EXPECT_LT(firstDrop, 13.85f + 1e-3f);
  for (uint32_t d : s->dwDropped) EXPECT_EQ(d, 5u);
  Run(5.0f);
  ASSERT_EQ(Flashes().size(), 25u);
  for (const VNAIREXPLODE_REQUEST& f : Flashes()) {
    EXPECT_EQ(f.dwFlags, 71u);
    EXPECT_EQ(f.nPuffs, 2);
    EXPECT_GE(f.fSize, 7.0f);
    EXPECT_LT(f.fSize, 14.0f);
    // Burst within a frame's fall (at most 1.6) below the ground at 0, the flash 2 to 4 above.
    EXPECT_GT(f.vPos.z, 0.4f);
    EXPECT_LT(f.vPos.z, 4.0f);
  }
}

// The unit stays while a bomb is falling, even after the run has ended, and goes once both are
// over: a low target's bombs burst during the run and the removal waits for its end; a target
// high above the ground has its bombs burst after the run.
TEST_F(AirstrikeTest, TheUnitIsRemovedOnlyOnceTheRunIsOverAndTheLastBombHasBurst) {
  Start();
  struct Case {
    const char* name;
    SPW_VECTOR target;
    uint32_t id = 0;
    float lastBurst = -1.0f, removed = -1.0f;
  } cases[] = {{"low", {100.0f, 100.0f, 0.0f}}, {"high above the ground", {200.0f, 60.0f, 300.0f}}};
  for (Case& c : cases) {
    VNUNIT* u = Call(c.target, soldier->dwId);
    ASSERT_NE(u, nullptr) << c.name;
    c.id = u->dwId;
  }
  // Each flash is put down to the strike whose target it lies near.
  size_t seen = 0;
  for (int32_t f = 0; f < 700; ++f) {
    Frame();
    const float now = static_cast<float>(frames) * kFrame;
    for (; seen < Flashes().size(); ++seen)
      for (Case& c : cases)
        if (Horizontal(Flashes()[seen].vPos, c.target) < 60.0f) c.lastBurst = now;
    for (Case& c : cases)
      if (c.removed < 0.0f && !vnUNITMAN_GetUnit(c.id)) c.removed = now;
  }
  for (const Case& c : cases) {
    ASSERT_GE(c.removed, 0.0f) << c.name;
    ASSERT_GE(c.lastBurst, 0.0f) << c.name;
    EXPECT_GE(c.removed, VNAIRSTRIKE_RUN_TIME) << c.name;
    EXPECT_GE(c.removed, c.lastBurst) << c.name;
    EXPECT_LE(c.removed, std::max(c.lastBurst, VNAIRSTRIKE_RUN_TIME) + 0.2f) << c.name;
  }
  EXPECT_LT(cases[0].lastBurst, VNAIRSTRIKE_RUN_TIME);
  EXPECT_GT(cases[1].lastBurst, VNAIRSTRIKE_RUN_TIME + 2.0f);
  EXPECT_EQ(Flashes().size(), 50u);
}

// A target straight above the origin gives the flight no direction: the planes hang at the
// target's height + 40 and bomb straight down on it; the strike still ends.
TEST_F(AirstrikeTest, ATargetAtTheOriginIsBombedFromPlanesStandingAboveIt) {
  Start();
  VNUNIT* bug = Bug({1.0f, 1.0f, 0.0f});
  ASSERT_NE(bug, nullptr);
  VNUNIT* strike = Call({0.0f, 0.0f, 0.0f}, soldier->dwId);
  ASSERT_NE(strike, nullptr);
  const VNAIRSTRIKE* s = Self(strike);
  Run(10.0f);
  const SPW_VECTOR above{0.0f, 0.0f, 40.0f};
  for (int32_t i = 0; i < VNAIRSTRIKE_PLANES; ++i) {
    EXPECT_TRUE(std::isfinite(s->vPlanePos[i].x)) << "plane " << i;
    EXPECT_LT(SPW_VecDist(&s->vPlanePos[i], &above), 1e-3f) << "plane " << i;
  }
  Run(12.0f);
  EXPECT_FALSE(Alive());
  ASSERT_EQ(Flashes().size(), 25u);
  for (const VNAIREXPLODE_REQUEST& f : Flashes()) EXPECT_LT(std::hypot(f.vPos.x, f.vPos.y), 1e-3f);
  EXPECT_GT(Lost(bug), 0.0f);
}

// Each burst hurts the units within the strike's range of it, less the further they are, and
// credits the caller with each hit while the caller exists; a unit well off the run is spared.
TEST_F(AirstrikeTest, BurstsHurtTheUnitsInReachAndCreditTheCaller) {
  Start();
  const SPW_VECTOR target{160.0f, 120.0f, 0.0f};
  const SPW_VECTOR dir{0.8f, 0.6f, 0.0f};
  // Under the lead plane's third bomb, and 40 to the side of the run.
  VNUNIT* near = Bug(SPW_VAdd(target, SPW_VScale(dir, 24.0f)));
  VNUNIT* far = Bug({target.x + 24.0f, target.y - 32.0f, 0.0f});
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  VNUNIT* strike = Call(target, soldier->dwId);
  ASSERT_NE(strike, nullptr);
  w->ClearEvents();
  Run(22.0f);
  EXPECT_FALSE(Alive());
  EXPECT_GT(Lost(near), 0.0f);
  EXPECT_EQ(Lost(far), 0.0f);
  size_t hits = 0;
  for (const vnworld::Event& e : w->EventsOf(SGM_UNIT_DAMAGED)) hits += e.unitId == near->dwId;
  EXPECT_GT(hits, 0u);
  EXPECT_EQ(Credits(), hits);
  // No burst point comes within 8 of the bug: each hit took less than a whole one.
  EXPECT_LT(Lost(near), static_cast<float>(hits) * -kHit);
}

// A caller that is gone by the time the bombs burst gets no credit, but the bombs still hurt.
TEST_F(AirstrikeTest, WithoutItsCallerTheBombsStillHurt) {
  Start();
  const SPW_VECTOR target{0.0f, 100.0f, 0.0f};  // straight along y
  VNUNIT* bug = Bug({0.0f, 116.0f, 0.0f});
  ASSERT_NE(bug, nullptr);
  VNUNIT* caller = w->Create(kSoldierType, w->Human(), {40, 40, 0});
  ASSERT_NE(caller, nullptr);
  VNUNIT* strike = Call(target, caller->dwId);
  ASSERT_NE(strike, nullptr);
  w->Destroy(caller);
  w->ClearEvents();
  Run(22.0f);
  EXPECT_GT(Lost(bug), 0.0f);
  EXPECT_TRUE(w->EventsOf(SGM_WEAPON_CREDIT_KILL).empty());
}

}  // namespace

}  // namespace VN_UNITY_ID

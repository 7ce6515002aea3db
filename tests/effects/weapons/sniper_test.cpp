// The sniper rifle through the real unit manager: the scope's zoom and the camera's field of view,
// the tracking and lock of the unit under the crosshair, the shot with its head hits, and what
// stops a shot.
#include <cmath>

#include "tests/effects/weapons/sniper_fixture.h"

namespace VN_UNITY_ID {

namespace {

using snipertest::SniperTest;
using snipertest::kBodyMiddle;
using snipertest::kHeadMiddle;

constexpr float kDegrees = 3.14159265f / 180.0f;

float VerticalFovDegrees(const SPW_VDISPLAY& v) { return v.fFovY / kDegrees; }

// The scope opens at zoom 1 and runs up to 2.25 by itself, taking no steps meanwhile; then steps
// move the zoom but never past 1 or 3.8, and the field of view follows as 40 - 10 x zoom degrees.
// Down again, the camera gets its own fields of view back.
TEST_F(SniperTest, TheZoomStaysBetweenOneAndThreePointEightAndSetsTheFieldOfView) {
  Send(SGM_SNIPER_SCOPE, 1, 0);
  EXPECT_FLOAT_EQ(Rifle()->fZoom, 1.0f);
  Frames(2);  // 0.2 s of 2.5 a second
  EXPECT_NEAR(Rifle()->fZoom, 1.5f, 1e-4f);
  Send(SGM_SNIPER_ZOOM_STEP, 1, 50);
  EXPECT_NEAR(Rifle()->fZoom, 1.5f, 1e-4f) << "no step while it starts up";
  Frames(5);
  ASSERT_FLOAT_EQ(Rifle()->fZoom, 2.25f) << "the start-up stops at 2.25";
  EXPECT_NEAR(VerticalFovDegrees(view), 17.5f, 1e-3f);
  EXPECT_NEAR(view.fTanHalfY, std::tan(view.fFovY / 2), 1e-6f);

  const struct {
    const char* what;
    SGE_PARAM in, hundredths;
    float zoom;
  } steps[] = {
      {"in by 0.5", 1, 50, 2.75f},     {"in by a tenth when no step is given", 1, 0, 2.85f},
      {"in past the top", 1, 200, 3.8f}, {"in at the top", 1, 10, 3.8f},
      {"out by 1.3", 0, 130, 2.5f},    {"out past the bottom", 0, 900, 1.0f},
      {"out at the bottom", 0, 0, 1.0f},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Send(SGM_SNIPER_ZOOM_STEP, s.in, s.hundredths), 0) << s.what;
    EXPECT_NEAR(Rifle()->fZoom, s.zoom, 1e-4f) << s.what;
    EXPECT_NEAR(VerticalFovDegrees(view), 40.0f - 10.0f * s.zoom, 1e-3f) << s.what;
  }
  const auto* zoom = SGE_ParamPtr<const float>(Send(SGM_SNIPER_ZOOM));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(*zoom, Rifle()->fZoom);

  Send(SGM_SNIPER_SCOPE, 0, 0);
  EXPECT_FLOAT_EQ(view.fFovX, 1.2f);
  EXPECT_FLOAT_EQ(view.fFovY, 0.9f);
  EXPECT_NEAR(view.fTanHalfY, std::tan(0.45f), 1e-6f);
}

// A toggle brings the scope up and down; brought up twice, the camera still gets back the view
// it had before the first.
TEST_F(SniperTest, TheScopeTogglesAndGivesBackTheViewItFound) {
  Send(SGM_SNIPER_SCOPE, 0, 1);
  EXPECT_TRUE(Rifle()->bScopeOn);
  Frames(8);
  Send(SGM_SNIPER_SCOPE, 1, 0);
  Send(SGM_SNIPER_SCOPE, 0, 1);
  EXPECT_FALSE(Rifle()->bScopeOn);
  EXPECT_FLOAT_EQ(view.fFovY, 0.9f);
}

// A rifle destroyed with its scope up lets its tinted target and the camera's view go.
TEST_F(SniperTest, ARifleDestroyedWithItsScopeUpGivesTheViewBackAndUntints) {
  VNUNIT* bug = BugOnLine(30.0f, kBodyMiddle);
  SPW_DOBJECT* model = models[bug];
  model->colourA = {1.0f, 2.0f, 3.0f, 4.0f};
  Send(SGM_SNIPER_SCOPE, 1, 0);
  Frames(8);
  ASSERT_TRUE(Rifle()->dwState & VNSNIPER_LOCKED);
  vnSNIPER_Tint(Rifle());  // as the lock box does when it settles in a draw
  ASSERT_FLOAT_EQ(model->colourA.g, 200.0f);
  w.Destroy(rifle);
  rifle = nullptr;
  EXPECT_FLOAT_EQ(view.fFovY, 0.9f);
  EXPECT_FLOAT_EQ(model->colourA.g, 2.0f);
}

// The overlay's two colours pulse against each other: red and blue of the first rise while the
// second's fall, turn at the ends, and never leave 0x20 to 0xE0; alpha stays full.
TEST_F(SniperTest, TheOverlayColoursPulseBetweenTheirEndsAndTurnThere) {
  VNSNIPER* r = Rifle();
  ASSERT_EQ(r->adwPulse[0], VNSNIPER_PULSE_LOW);
  ASSERT_EQ(r->adwPulse[1], VNSNIPER_PULSE_HIGH);
  int32_t turns = 0;
  bool down = false;
  for (int32_t i = 0; i < 200; ++i) {
    vnSNIPER_PulseStep(r, 16.0f * (1.0f + 0.03f * static_cast<float>(i % 7)));  // 160 x 0.1 s, give or take
    for (const uint32_t c : r->adwPulse) {
      EXPECT_EQ(c >> 24, 0xFFu) << i;
      EXPECT_EQ(c & 0xFFu, (c >> 16) & 0xFFu) << "red and blue move together, step " << i;
      EXPECT_GE(c & 0xFFu, 0x20u) << i;
      EXPECT_LE(c & 0xFFu, 0xE0u) << i;
    }
    EXPECT_EQ((r->adwPulse[0] & 0xFFu) + (r->adwPulse[1] & 0xFFu), 0x100u) << "mirror images, step " << i;
    const bool nowDown = (r->dwState & VNSNIPER_PULSE_DOWN) != 0;
    turns += nowDown != down;
    down = nowDown;
  }
  EXPECT_GE(turns, 10) << "about every 12 steps";
}

// The crosshair is red over nothing, green over a unit; held on one unit for half a second it
// locks. A second unit under it before then starts the count again.
TEST_F(SniperTest, AUnitHeldHalfASecondLocksAndASecondUnitRestartsTheCount) {
  Send(SGM_SNIPER_SCOPE, 1, 0);
  Frames(1);
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_EMPTY);
  EXPECT_EQ(Rifle()->dwTrackedId, 0u);

  VNUNIT* first = BugOnLine(30.0f, kBodyMiddle);
  Frames(3);
  EXPECT_EQ(Rifle()->dwTrackedId, first->dwId);
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_TRACKED);
  EXPECT_FALSE(Rifle()->dwState & VNSNIPER_LOCKED) << "0.3 s";

  StepAside(first);
  VNUNIT* second = BugOnLine(40.0f, kBodyMiddle);
  Frames(3);
  EXPECT_EQ(Rifle()->dwTrackedId, second->dwId);
  EXPECT_FALSE(Rifle()->dwState & VNSNIPER_LOCKED) << "0.3 s on the second, 0.6 s in all";
  Frames(3);
  EXPECT_TRUE(Rifle()->dwState & VNSNIPER_LOCKED) << "0.6 s on the second";
  EXPECT_FLOAT_EQ(Rifle()->box.vTarget.x, second->vPos.x);

  // Off the line, the lock goes.
  StepAside(second);
  Frames(1);
  EXPECT_EQ(Rifle()->dwTrackedId, 0u);
  EXPECT_FALSE(Rifle()->dwState & (VNSNIPER_LOCKED | VNSNIPER_SETTLED));
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_EMPTY);
}

TEST_F(SniperTest, AForcedTargetTurnsTheCrosshairWhite) {
  VNUNIT* bug = BugOnLine(30.0f, kBodyMiddle);
  Send(SGM_SNIPER_SCOPE, 1, 0);
  Send(SGM_SNIPER_FORCE_TARGET, SGE_PtrParam(bug));
  Frames(1);
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_FORCED);
  Send(SGM_SNIPER_FORCE_TARGET, 0);
  Frames(1);
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_TRACKED);
  // The scope opens with no forced target.
  Send(SGM_SNIPER_FORCE_TARGET, SGE_PtrParam(bug));
  Send(SGM_SNIPER_SCOPE, 0, 0);
  Send(SGM_SNIPER_SCOPE, 1, 0);
  Frames(1);
  EXPECT_EQ(Rifle()->dwCrossColour, VNSNIPER_CROSS_TRACKED);
}

// A head hit deals three times the weapon's damage, once: the next body hit deals it plainly, and
// the weapon's own values stay as they were.
TEST_F(SniperTest, AHeadHitTriplesTheDamageOfThatShotOnly) {
  Send(SGM_SNIPER_SCOPE, 1, 0);
  const struct {
    const char* what;
    float height;
    float factor;
  } shots[] = {{"body", kBodyMiddle, 1.0f}, {"head", kHeadMiddle, 3.0f}, {"body after the head", kBodyMiddle, 1.0f}};
  for (const auto& s : shots) {
    VNUNIT* bug = BugOnLine(20.0f, s.height);
    Frames(6);  // ready again
    ASSERT_EQ(Fire(), VNWEAPON_FIRED) << s.what;
    EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), snipertest::kBugHealth + s.factor * snipertest::kDamage)
        << s.what;
    EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(rifle, VN_ATTR_HEALTH), snipertest::kDamage) << s.what;
    StepAside(bug);
  }
  EXPECT_EQ(SpritesOf(27), 3) << "a hit sprite a hit";
}

// A shot takes one from the round and leaves a spent round for the next; it is not ready again
// within one interval, and with nothing left to load it answers 64.
TEST_F(SniperTest, AShotUsesOneOfTheRoundAndWaitsItsIntervalAndEmptyItAnswersNotReady) {
  BugOnLine(20.0f, kBodyMiddle);
  EXPECT_EQ(Fire(), VNWEAPON_NOT_READY) << "no round loaded yet";
  Send(SGM_SNIPER_SCOPE, 1, 0);  // loads one
  ASSERT_FLOAT_EQ(RoundLeft(), snipertest::kRoundShots);
  ASSERT_EQ(Fire(), VNWEAPON_FIRED);
  EXPECT_FLOAT_EQ(RoundLeft(), snipertest::kRoundShots - 1.0f);
  EXPECT_EQ(Send(SGM_WEAPON_GET_ROUND_TYPE), snipertest::kBullets);
  Frames(4);
  EXPECT_EQ(Fire(), VNWEAPON_NOT_READY) << "0.4 s of 0.5";
  Frames(1);
  EXPECT_EQ(Fire(), VNWEAPON_FIRED);
  // The stock's rounds one after another, each loaded as the last is spent.
  int32_t shots = 2;
  for (int32_t i = 0; i < 100; ++i) {
    Frames(6);
    if (Fire() == VNWEAPON_FIRED) ++shots;
  }
  EXPECT_EQ(shots, static_cast<int32_t>(snipertest::kRoundShots) * (snipertest::kStock))
      << "every shot of every round, and no more";
  EXPECT_EQ(vnWEAPON_FirstRound(rifle), nullptr);
  EXPECT_EQ(Send(SGM_WEAPON_HAS_AMMO), 0);
}

// Every shot that goes counts to its holder: a unit hit as a hit, one into the open as a miss; a
// blocked shot is no shot.
TEST_F(SniperTest, EachShotFiredCountsAHitOrAMissToItsHolder) {
  Send(SGM_SNIPER_SCOPE, 1, 0);
  const struct {
    const char* what;
    float pitchDegrees;  // about the rifle's x axis; positive turns the barrel down
    bool bug;
    int32_t hits, misses;
  } cases[] = {{"at a bug", 0.0f, true, 1, 0},
               {"into the sky", -45.0f, false, 0, 1},
               {"at the ground", 45.0f, false, 0, 0}};
  for (const auto& c : cases) {
    VNUNIT* bug = c.bug ? BugOnLine(20.0f, kBodyMiddle) : nullptr;
    const float half = 0.5f * c.pitchDegrees * kDegrees;
    if (!c.bug) Rifle()->pObject->t.qRot = {std::sin(half), 0.0f, 0.0f, std::cos(half)};
    Frames(6);  // ready again
    credits.clear();
    Fire();
    int32_t hits = 0, misses = 0;
    for (const VNWEAPON_CREDIT& credit : credits) {
      hits += credit.nHits;
      misses += credit.nMisses;
    }
    EXPECT_EQ(hits, c.hits) << c.what;
    EXPECT_EQ(misses, c.misses) << c.what;
    if (bug) StepAside(bug);
  }
}

// The rifle never fires on the plain fire messages.
TEST_F(SniperTest, TheFireMessagesOfOtherWeaponsFireNothing) {
  VNUNIT* bug = BugOnLine(20.0f, kBodyMiddle);
  Send(SGM_SNIPER_SCOPE, 1, 0);
  const SPW_VECTOR aim = bug->vPos;
  EXPECT_EQ(Send(SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1), 0);
  EXPECT_EQ(Send(SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0), 0);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), snipertest::kBugHealth);
  EXPECT_FLOAT_EQ(RoundLeft(), snipertest::kRoundShots);
}

// Pointed at the ground the line of fire is blocked: the answer says so and nothing is spent; into
// the open sky the shot goes, spending its share and hitting nothing.
TEST_F(SniperTest, ABlockedShotAnswersNoLineOfFireAndSpendsNothing) {
  Send(SGM_SNIPER_SCOPE, 1, 0);
  const struct {
    const char* what;
    float pitchDegrees;  // about the rifle's x axis; positive turns the barrel down
    int32_t answer;
    float roundLeft;
  } cases[] = {{"at the ground", 45.0f, VNWEAPON_BLOCKED, snipertest::kRoundShots},
               {"into the sky", -45.0f, VNWEAPON_FIRED, snipertest::kRoundShots - 1.0f}};
  for (const auto& c : cases) {
    const float half = 0.5f * c.pitchDegrees * kDegrees;
    Rifle()->pObject->t.qRot = {std::sin(half), 0.0f, 0.0f, std::cos(half)};
    const float since = Rifle()->fSinceShot;
    SPW_VECTOR m{}, a{};
    ASSERT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &m, &a), 1);
    ASSERT_EQ(a.z < 0.0f, c.pitchDegrees > 0.0f) << c.what << a.x << " " << a.y << " " << a.z;
    EXPECT_EQ(Fire(), c.answer) << c.what;
    EXPECT_FLOAT_EQ(RoundLeft(), c.roundLeft) << c.what;
    EXPECT_EQ(SpritesOf(27), 0) << c.what;
    if (c.answer == VNWEAPON_BLOCKED) {
      EXPECT_EQ(Rifle()->fSinceShot, since) << c.what << ": still ready";
    }
  }
}

}  // namespace

}  // namespace VN_UNITY_ID

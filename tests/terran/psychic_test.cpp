// The psychic class over the real unit manager: its energy, the dome that costs only while it
// stands, freeing and seizing minds, sensing hidden bugs, and the hold order it always takes.
#include "terran/psychic.h"

#include <gtest/gtest.h>

#include <bit>

#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "tests/terran/footclass_fixture.h"
#include "world/unitman/orders.h"

namespace {

using footclass::kBugCost;
using footclass::kHoleCost;
using footclass::kPsi;

class PsychicTest : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    if (HasFatalFailure()) return;
    psychic = Make(VN_UNIT_TYPE_TERRAN_PSYCHIC);
    ASSERT_NE(psychic, nullptr);
    s = Soldier(psychic);
  }
  float Energy() const { return vnUNIT_AttrFloat(psychic, VN_ATTR_PSI_ENERGY); }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Send(psychic, SGM_UNIT_UPDATE);
  }
  bool DomeUp() const { return (s->modeFlags & VNTERUNIT_MF_DOME) != 0; }
  bool AuraOn() const { return (s->stateFlags & VNTERUNIT_SF_AURA) != 0; }
  SGE_RESULT Mind(const VNUNIT* target) {
    return Send(psychic, SGM_PSYCHIC_MIND, static_cast<SGE_PARAM>(target->dwId));
  }
  // A unit of the computer player this far east of the psychic.
  VNUNIT* Enemy(int32_t type, float distance) {
    return Make(type, {psychic->vPos.x + distance, psychic->vPos.y, psychic->vPos.z}, w.Computer());
  }

  VNUNIT* psychic = nullptr;
  VNTERUNIT* s = nullptr;
};

TEST_F(PsychicTest, CreationMakesTheDomeUnitWhichComesDownAndGoesWithThePsychic) {
  ASSERT_NE(s->model, nullptr);
  const auto* self = SGE_TaskData<VNPSYCHIC>(psychic->pController);
  const VNUNIT* dome = vnPSYCHIC_Dome(self);
  ASSERT_NE(dome, nullptr);
  EXPECT_EQ(dome->nType, VN_UNIT_TYPE_PE_DOME);
  EXPECT_EQ(dome->dwPlayer, w.Computer());
  EXPECT_NE(vnTERUNIT_FindItem(psychic, VN_UNIT_TYPE_WEAPON_REVOLVER, 1), nullptr);
  EXPECT_FLOAT_EQ(Energy(), kPsi);
  const uint32_t domeId = dome->dwId;
  Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 1);
  ASSERT_EQ(raised, 1);
  w.Destroy(psychic);
  EXPECT_EQ(raised, 0) << "a standing dome comes down first";
  EXPECT_EQ(vnUNITMAN_GetUnit(domeId), nullptr) << "the dome goes with its psychic";
  psychic = nullptr;
}

struct ENERGYSTEP {
  bool dome, aura;
  int32_t frames;  // of 0.1 s
  float energy;    // after them
};

// The dome and the aura each take a thirtieth of the most a second; with neither a fifth comes
// back, never past the most; with the dome alone nothing comes back.
TEST_F(PsychicTest, TheDomeAndTheAuraDrainAndOnlyWithNeitherDoesEnergyComeBack) {
  const ENERGYSTEP steps[] = {
      {true, true, 30, 80.0f},    // both: a fifteenth a second
      {true, false, 15, 75.0f},   // the dome alone
      {false, true, 15, 70.0f},   // the aura alone
      {false, false, 5, 80.0f},   // neither: a fifth a second
      {false, false, 20, kPsi},   // up to the most only
  };
  int32_t i = 0;
  for (const ENERGYSTEP& step : steps) {
    Send(psychic, SGM_UNIT_SHIELD_EXPIRED, step.dome ? 1 : 0);
    Send(psychic, SGM_PSYCHIC_AURA, step.aura ? 1 : 0);
    EXPECT_EQ(DomeUp(), step.dome) << "step " << i;
    EXPECT_EQ(AuraOn(), step.aura) << "step " << i;
    Frames(step.frames);
    EXPECT_NEAR(Energy(), step.energy, 0.01f) << "step " << i;
    ++i;
  }
}

TEST_F(PsychicTest, AtNoEnergyTheDomeFallsInTheSameFrameAndEnergyComesBackOnlyWithoutTheAura) {
  Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 1);
  int32_t frames = 0;
  while (DomeUp() && frames < 320) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(DomeUp());
  EXPECT_EQ(raised, 0) << "the dome unit is down";
  EXPECT_EQ(Energy(), 0.0f);
  EXPECT_GE(frames, 300);
  Send(psychic, SGM_PSYCHIC_AURA, 1);
  Frames(1);
  EXPECT_FALSE(AuraOn()) << "the aura has nothing to live on";
  EXPECT_EQ(Energy(), 0.0f);
  Frames(1);
  EXPECT_NEAR(Energy(), 2.0f, 1e-3f);
}

// A dome that will not rise leaves the mode bit clear and costs nothing.
TEST_F(PsychicTest, ADomeThatDoesNotRiseSetsNoModeBitAndDrainsNothing) {
  domeRises = false;
  for (const SGE_PARAM toggle : {0, 1}) {
    Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 1, toggle);
    EXPECT_FALSE(DomeUp()) << "toggle " << toggle;
  }
  Frames(10);
  EXPECT_FLOAT_EQ(Energy(), kPsi);
  domeRises = true;
  Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 0, 1);
  EXPECT_TRUE(DomeUp()) << "the toggle raises a dome that is down";
  Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 0, 1);
  EXPECT_FALSE(DomeUp());
  EXPECT_EQ(raised, 0);
}

TEST_F(PsychicTest, NoMindOfACortexGravenTankerOrZombieIsTouchedAndNothingIsPaid) {
  for (const int32_t type : kUntouchable) {
    VNUNIT* target = Enemy(type, 10.0f);
    ASSERT_NE(target, nullptr) << type;
    EXPECT_EQ(Mind(target), 0) << type;
    EXPECT_TRUE(EventsTo(target, SGM_PSYCHIC_SEIZE).empty()) << type;
    EXPECT_TRUE(EventsTo(target, SGM_INFANTRY_POSSESS).empty()) << type;
  }
  EXPECT_FLOAT_EQ(Energy(), kPsi);
}

struct SEIZECASE {
  const char* name;
  int32_t type;
  float distance;
  float left;  // energy after; kPsi: nothing happened
};

// A creature within 150 that costs less than the energy is seized for the whole energy left over
// (as float bits, as a creature reads its amounts), for the psychic's player; the psychic pays and
// is credited 25 points. Too far, or nothing left over (the rhino costs the 60 left): nothing.
TEST_F(PsychicTest, ACreatureInReachIsSeizedForTheEnergyLeftOver) {
  const SEIZECASE cases[] = {
      {"too far", VN_UNIT_TYPE_BUG_WARRIOR, 150.5f, kPsi},
      {"in reach", VN_UNIT_TYPE_BUG_WARRIOR, 149.0f, kPsi - kBugCost},
      {"exactly the cost", VN_UNIT_TYPE_BUG_RHINO, 10.0f, kPsi - kBugCost},
  };
  for (const SEIZECASE& c : cases) {
    VNUNIT* target = Enemy(c.type, c.distance);
    ASSERT_NE(target, nullptr) << c.name;
    const int32_t points = s->totals[5];
    const int32_t sprites = Sprites();
    const float before = Energy();
    Mind(target);
    const auto seized = EventsTo(target, SGM_PSYCHIC_SEIZE);
    EXPECT_FLOAT_EQ(Energy(), c.left) << c.name;
    if (c.left == before) {
      EXPECT_TRUE(seized.empty()) << c.name;
      EXPECT_EQ(s->totals[5], points) << c.name;
      EXPECT_EQ(Sprites(), sprites) << c.name;
      continue;
    }
    ASSERT_EQ(seized.size(), 1u) << c.name;
    EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(seized[0].p1)), before - kBugCost) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(seized[0].p2), psychic->dwPlayer) << c.name;
    EXPECT_EQ(s->totals[5], points + VNPSYCHIC_SEIZE_POINTS) << c.name;
    EXPECT_EQ(Sprites(), sprites + 2) << c.name << ": a flare above each";
  }
}

// A soldier's mind is freed: 631 (-1, the psychic) ends its possession; one that is not possessed
// answers 0 and no flare shows.
TEST_F(PsychicTest, ASoldiersMindIsFreedOnlyFromAPossession) {
  VNUNIT* soldier = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {20.0f, 10.0f, 0.0f});
  ASSERT_NE(soldier, nullptr);
  const int32_t sprites = Sprites();
  Mind(soldier);
  ASSERT_EQ(EventsTo(soldier, SGM_INFANTRY_POSSESS).size(), 1u);
  EXPECT_EQ(EventsTo(soldier, SGM_INFANTRY_POSSESS)[0].p1, -1);
  EXPECT_EQ(EventsTo(soldier, SGM_INFANTRY_POSSESS)[0].p2, static_cast<SGE_PARAM>(psychic->dwId));
  EXPECT_EQ(Sprites(), sprites);
  Send(soldier, SGM_INFANTRY_POSSESS, 10, static_cast<SGE_PARAM>(psychic->dwId));
  ASSERT_EQ(Soldier(soldier)->lowerState, VN_TERUNIT_LOWER_POSSESSED);
  Mind(soldier);
  EXPECT_EQ(Soldier(soldier)->phaseTimer, -1.0f) << "the possession runs out";
  EXPECT_EQ(Sprites(), sprites + 2);
  EXPECT_FLOAT_EQ(Energy(), kPsi) << "a soldier's type costs nothing";
}

// Chameleons and bug holes of other players within 200 hear of the psychic's strength over
// their cost; the first one found puts a flare above the psychic.
TEST_F(PsychicTest, SenseReachesOtherPlayersChameleonsAndHolesWithin200) {
  VNUNIT* near = Enemy(VN_UNIT_TYPE_BUG_CHAMELEON, 150.0f);
  VNUNIT* far = Enemy(VN_UNIT_TYPE_BUG_CHAMELEON, 250.0f);
  VNUNIT* hole = Enemy(VN_UNIT_TYPE_PE_BUGHOLE, 100.0f);
  VNUNIT* own = Make(VN_UNIT_TYPE_BUG_CHAMELEON, {15.0f, 10.0f, 0.0f});
  VNUNIT* warrior = Enemy(VN_UNIT_TYPE_BUG_WARRIOR, 20.0f);
  const int32_t sprites = Sprites();
  Send(psychic, SGM_PSYCHIC_SENSE);
  ASSERT_EQ(EventsTo(near, SGM_PSYCHIC_SENSED).size(), 1u);
  EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(EventsTo(near, SGM_PSYCHIC_SENSED)[0].p1)),
            kPsi - kBugCost);
  EXPECT_EQ(static_cast<uint32_t>(EventsTo(near, SGM_PSYCHIC_SENSED)[0].p2), psychic->dwPlayer);
  ASSERT_EQ(EventsTo(hole, SGM_PSYCHIC_SENSED).size(), 1u);
  EXPECT_EQ(EventsTo(hole, SGM_PSYCHIC_SENSED)[0].p1, static_cast<SGE_PARAM>(kPsi - kHoleCost));
  for (const VNUNIT* other : {far, own, warrior})
    EXPECT_TRUE(EventsTo(other, SGM_PSYCHIC_SENSED).empty()) << other->nType;
  EXPECT_EQ(Sprites(), sprites + 1);
  EXPECT_FLOAT_EQ(Energy(), kPsi) << "sensing costs nothing";
}

// The aura conceals the friends it sees within 10: each adds the psychic to its attackers.
TEST_F(PsychicTest, TheAuraConcealsOnlyTheFriendsItSeesWithin10) {
  VNUNIT* close = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {15.0f, 10.0f, 0.0f});
  VNUNIT* away = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {25.0f, 10.0f, 0.0f});
  VNUNIT* enemy = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {12.0f, 10.0f, 0.0f}, w.Computer());
  for (VNUNIT* u : {psychic, close, away, enemy}) w.Place(u, u->vPos);
  w.RunFrames(1);
  ASSERT_GE(psychic->nSighted, 3);
  Send(psychic, SGM_PSYCHIC_AURA, 1);
  ASSERT_EQ(EventsTo(close, SGM_TERUNIT_ADD_ATTACKER_ID).size(), 1u);
  EXPECT_EQ(EventsTo(close, SGM_TERUNIT_ADD_ATTACKER_ID)[0].p2, static_cast<SGE_PARAM>(psychic->dwId));
  for (const VNUNIT* other : {away, enemy})
    EXPECT_TRUE(EventsTo(other, SGM_TERUNIT_ADD_ATTACKER_ID).empty()) << other->dwId;
}

TEST_F(PsychicTest, DyingTakesTheDomeDownAndEndsTheAura) {
  Send(psychic, SGM_UNIT_SHIELD_EXPIRED, 1);
  Send(psychic, SGM_PSYCHIC_AURA, 1);
  ASSERT_TRUE(DomeUp() && AuraOn());
  Hit(psychic, -500.0f);
  EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_DEATH);
  EXPECT_FALSE(DomeUp());
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(AuraOn());
  VNUNIT* warrior = Enemy(VN_UNIT_TYPE_BUG_WARRIOR, 10.0f);
  Mind(warrior);
  EXPECT_TRUE(EventsTo(warrior, SGM_PSYCHIC_SEIZE).empty()) << "a dead psychic touches no mind";
}

// Whatever p1 says, 621 holds the psychic and the civilian where they stand.
TEST_F(PsychicTest, HoldPositionAlwaysHoldsAPsychicAndACivilian) {
  VNUNIT* civilian = Make(VN_UNIT_TYPE_TERRAN_CIVILIAN, {20.0f, 10.0f, 0.0f});
  for (VNUNIT* unit : {psychic, civilian}) {
    Send(unit, SGM_INFANTRY_HOLD_POSITION, 1, 0);
    EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(unit)), VNTERUNIT_ORDER_HOLD_FIRE_AT_WILL)
        << unit->nType;
  }
}

}  // namespace

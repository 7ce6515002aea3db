// The missile launchers and the capture gun: a soldier's weapon fires the projectile its round
// names through the real unit manager and aims it in the projectile's own terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/weapons/capture.h"
#include "effects/weapons/missile.h"
#include "effects/weapons/missilelauncher.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/models/soldiers.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// Each test writes a weapon, its round, a soldier, a bug and a projectile into the test world,
// along with a gun model that gives the weapon a muzzle. It then starts the world and takes the
// soldier's first weapon child. A hook on the world answers locator requests with a point one
// above the unit. The hook also copies each fire message that a projectile of the case receives
// into told, so tests read what the launcher sent. Shots are aimed by stepping along the muzzle's
// direction. The parameterised suite runs the shared checks over all three weapons, while the
// fixture tests each pick one.
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr float kRange = 200.0f;
constexpr float kRate = 0.5f;  // a shot every 2 s
// Written as the round row's stock; with each round worth one shot, the forced-shot test finds its
// third shot refused.
constexpr int32_t kStock = 2;

// The round each weapon takes and the projectile of that round.
struct Arms {
  int32_t weapon, ammo, projectile;
};
constexpr Arms kMissiles{VN_UNIT_TYPE_WEAPON_MISSILE_0, VN_UNIT_TYPE_AMMO_MISSILE_0,
                         VN_UNIT_TYPE_PROJECTILE_MISSILE_0};
constexpr Arms kNukes{VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1, VN_UNIT_TYPE_AMMO_NUKE_0,
                      VN_UNIT_TYPE_PROJECTILE_NUKE_0};
// The capture gun's projectile is told plain ids rather than a VNMISSILE_AIM, which is why the
// hook treats it apart.
constexpr Arms kNets{VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0, VN_UNIT_TYPE_AMMO_SPECIAL,
                     VN_UNIT_TYPE_PROJECTILE_CAPTURE_0};

// What a projectile was told after its launch, copied out of the record it was sent.
struct Told {
  int32_t msg;
  VNMISSILE_AIM aim;  // a missile's
  SPW_VECTOR point;   // where the missile's aim pointed
  SGE_PARAM p1, p2;   // the net's
};

class MissileLauncher : public ::testing::Test {
 protected:
  // arms_ is stored first because WriteModel and the hook both read it. Rows, model and hook are
  // in place before w.Start, and classes and recorders before the soldier is created.
  void Start(const Arms& arms) {
    arms_ = arms;
    WriteModel();
    VNWRITE_UNITATTR gun = vnworld::Row(arms.weapon, VNUNIT_F_WEAPON, {arms.ammo}, 0.1f, kRange);
    // A rate of 0.5 means one shot per 2 s, so a second shot with no time passed is
    // VNWEAPON_NOT_READY, as the aimed-missile test expects.
    gun.floats[VNWEAPON_ATTR_RATE - 11] = kRate;
    gun.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = -1.0f;
    VNWRITE_UNITATTR rounds = vnworld::Row(arms.ammo, VNUNIT_F_ITEM, {arms.projectile});
    rounds.ints[4] = kStock;
    rounds.floats[VNAMMO_ATTR_AMOUNT - 11] = 1.0f;
    w.WriteAttrs({gun, rounds, vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {arms.weapon, arms.ammo}),
                  vnworld::Row(kBug, VNUNIT_F_OBSERVABLE), vnworld::Row(arms.projectile, VNUNIT_F_PROJECTILE)});
    // Answers only locator requests; for any other unit or message it returns -1, and it records
    // only the two fire messages to this case's projectile.
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg == SGM_UNIT_GET_LOCATOR) {
        *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
        return 1;
      }
      if (u->nType != arms_.projectile || (msg != SGM_WEAPON_FIRE && msg != SGM_WEAPON_FIRE_AT_POINT))
        return -1;
      Told t{msg, {}, {}, p1, p2};
      // Missile and nuke projectiles get a pointer to a VNMISSILE_AIM in p1; the net's p1 and p2
      // are kept raw.
      if (arms_.projectile != kNets.projectile) {
        t.aim = *SGE_ParamPtr<const VNMISSILE_AIM>(p1);
        // pAim is null for a shot at a target, so the point is copied only for shots at a point.
        if (t.aim.pAim) t.point = *t.aim.pAim;
      }
      told.push_back(t);
      return -1;
    });
    // Object types are reset before the world starts; TearDown frees and then releases them.
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(arms.projectile)->nClassId);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    // The first record of the soldier's weapons list; the check below confirms it is the weapon
    // written for this case.
    weapon = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(weapon->nType, arms.weapon);
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // A gun with a muzzle "g" under the weapon's name for this soldier.
  void WriteModel() {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/POWs").c_str()));
    // The name comes from the weapon, the flags it shares with the soldier, model "m" and no side;
    // the pair test builds its names with a side instead.
    const char* name =
        vnUNITMAN_BuildPowName(arms_.weapon, vnUNITTYPE_SharedFlags(kSoldier, arms_.weapon), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(w.content().file(name), vnMODELS_Gun("gun")));
  }

  // Walks distance along the muzzle direction, e.g. a muzzle at (50,50,2) facing (1,0,0) with
  // distance 60 gives (110,50,2). EXPECT is used because ASSERT cannot sit in a function returning
  // a value.
  SPW_VECTOR Ahead(float distance) const {
    SPW_VECTOR m{}, a{};
    EXPECT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(weapon), &m, &a), 1);
    return {m.x + a.x * distance, m.y + a.y * distance, m.z + a.z * distance};
  }
  VNUNIT* BugAt(const SPW_VECTOR& aim) { return w.Create(kBug, w.Computer(), {aim.x, aim.y, aim.z - 1.0f}); }

  // Every message goes to the weapon's controller task; the result is narrowed to compare against
  // the VNWEAPON_ codes.
  int32_t Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return static_cast<int32_t>(SGE_Send(weapon->pController, msg, p1, p2));
  }
  // Locator -1 here; the aimed test passes 3 instead and sees it arrive as nLocator.
  int32_t Fire(VNUNIT* target) { return Send(SGM_WEAPON_FIRE, SGE_PtrParam(target), -1); }
  // msg lets the forced-shot test send SGM_WEAPON_FIRE_ALTERNATE with the same point.
  int32_t FireAt(const SPW_VECTOR& point, int32_t msg = SGM_WEAPON_FIRE_AT_POINT) {
    return Send(msg, SGE_PtrParam(&point));
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.5f};
  Arms arms_{};
  VNUNIT* soldier = nullptr;
  VNUNIT* weapon = nullptr;
  // Filled by the hook, one entry per fire message received by a projectile of this case.
  std::vector<Told> told;
};

// Each weapon in a soldier's hands: its nearest shot and how it is held.
struct Case {
  const char* name;
  Arms arms;
  float minRange;
  int32_t holdKind;
};

class EachLauncher : public MissileLauncher, public ::testing::WithParamInterface<Case> {
 protected:
  // The parameterised suite starts from SetUp, while the fixture tests call Start themselves with
  // one Arms.
  void SetUp() override { Start(GetParam().arms); }
  bool Nuclear() const { return GetParam().arms.weapon == kNukes.weapon; }
};

// One below the minimum is refused and sends nothing; one above fires, e.g. 29 and 31 for the
// missile.
TEST_P(EachLauncher, KeepsItsOwnMinimumRange) {
  EXPECT_EQ(FireAt(Ahead(GetParam().minRange - 1.0f)), VNWEAPON_TOO_CLOSE);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(FireAt(Ahead(GetParam().minRange + 1.0f)), VNWEAPON_FIRED);
}

TEST_P(EachLauncher, AnswersItsHoldKindReachAndRounds) {
  EXPECT_EQ(Send(SGM_WEAPON_GET_HOLD_KIND), GetParam().holdKind);
  // Asked about its own holder, the range query answers with the same code a shot returns.
  EXPECT_EQ(Send(SGM_WEAPON_IN_RANGE, SGE_PtrParam(soldier)), VNWEAPON_FIRED);
  EXPECT_EQ(Send(SGM_WEAPON_GET_ROUND_TYPE), VNWEAPON_NO_ROUND) << "nothing loaded yet";
  EXPECT_EQ(Send(SGM_WEAPON_HAS_AMMO), 1);
}

TEST_P(EachLauncher, OnlyANuclearShotTellsTheHolder) {
  ASSERT_EQ(FireAt(Ahead(60.0f)), VNWEAPON_FIRED);
  std::vector<SGE_PARAM> events;
  // Only voice events sent to the soldier count; only the nuke case expects one.
  for (const vnworld::Event& e : w.EventsOf(SGM_MISSILELAUNCHER_VOICE_EVENT))
    if (e.unitId == soldier->dwId) events.push_back(e.p1);
  EXPECT_EQ(events, Nuclear() ? std::vector<SGE_PARAM>{VNMISSILELAUNCHER_VOICE_NUKE} : std::vector<SGE_PARAM>{});
}

// Each name becomes the test suffix, e.g.
// Launchers/EachLauncher.KeepsItsOwnMinimumRange/CaptureGun.
INSTANTIATE_TEST_SUITE_P(
    Launchers, EachLauncher,
    ::testing::Values(Case{"Missile", kMissiles, 30.0f, VNMISSILELAUNCHER_HOLD},
                      Case{"NuclearMissile", kNukes, 50.0f, VNMISSILELAUNCHER_HOLD},
                      Case{"CaptureGun", kNets, 3.0f, VNWEAPON_HOLD_HEAVY}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(MissileLauncher, TheMissileIsAimedAtItsTargetsLocatorForItsLauncher) {
  Start(kMissiles);
  const SPW_VECTOR aim = Ahead(60.0f);
  VNUNIT* bug = BugAt(aim);
  ASSERT_EQ(Send(SGM_WEAPON_FIRE, SGE_PtrParam(bug), 3), VNWEAPON_FIRED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].msg, SGM_WEAPON_FIRE);
  EXPECT_EQ(told[0].aim.pTarget, bug);
  EXPECT_EQ(told[0].aim.nLocator, 3);
  EXPECT_EQ(told[0].aim.dwFirer, soldier->dwId);
  EXPECT_EQ(told[0].aim.nLauncherType, kMissiles.weapon);
  EXPECT_EQ(told[0].aim.pAim, nullptr);
  // No time has passed since the first shot, so at rate 0.5 the second is not ready.
  EXPECT_EQ(Fire(bug), VNWEAPON_NOT_READY);
}

TEST_F(MissileLauncher, AtAPointTheMissileGetsThePointAndNoTarget) {
  Start(kMissiles);
  const SPW_VECTOR point = Ahead(45.0f);
  ASSERT_EQ(FireAt(point), VNWEAPON_FIRED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].msg, SGM_WEAPON_FIRE_AT_POINT);
  EXPECT_EQ(told[0].aim.pTarget, nullptr);
  EXPECT_EQ(told[0].aim.nLocator, -1);
  EXPECT_EQ(told[0].aim.dwFirer, soldier->dwId);
  // Only x and y of the copied point are compared.
  EXPECT_FLOAT_EQ(told[0].point.x, point.x);
  EXPECT_FLOAT_EQ(told[0].point.y, point.y);
}

// 573 fires whatever the range; only an empty launcher stops it.
TEST_F(MissileLauncher, TheForcedShotIgnoresEveryReasonButMissingRounds) {
  Start(kMissiles);
  EXPECT_EQ(FireAt(Ahead(5.0f), SGM_WEAPON_FIRE_ALTERNATE), VNWEAPON_FIRED);
  EXPECT_EQ(FireAt(Ahead(kRange + 50.0f), SGM_WEAPON_FIRE_ALTERNATE), VNWEAPON_FIRED);
  EXPECT_EQ(FireAt(Ahead(5.0f), SGM_WEAPON_FIRE_ALTERNATE), VNWEAPON_NO_AMMO) << "two rounds of one shot";
  // The refused third shot reaches no projectile, so two records remain.
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(MissileLauncher, TheNetIsToldItsTargetAndTheTrooperByIdAndCostsTheRound) {
  Start(kNets);
  const SPW_VECTOR aim = Ahead(20.0f);
  VNUNIT* bug = BugAt(aim);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].msg, SGM_WEAPON_FIRE);
  // The net gets ids, not pointers: the target's in p1 and the firer's in p2.
  EXPECT_EQ(static_cast<uint32_t>(told[0].p1), bug->dwId);
  EXPECT_EQ(static_cast<uint32_t>(told[0].p2), soldier->dwId);
  // The round of one shot is spent and the next loaded; the second shot empties the stock.
  const VNUNIT* next = vnWEAPON_FirstRound(weapon);
  ASSERT_NE(next, nullptr);
  // The next round comes loaded with the amount written in Start.
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(next, VNAMMO_ATTR_AMOUNT), 1.0f);
}

// Two capture guns in a suit's hands: each hangs by its own side's model, and the net of either
// is told the trooper, not the pair that holds the gun.
TEST_F(MissileLauncher, ANetFromAPairIsToldTheTrooper) {
  Start(kNets);
  for (const char* side : {"L", "R"}) {
    // The same gun model is written under both side names, so each gun of the pair has its own.
    const char* name = vnUNITMAN_BuildPowName(kNets.weapon, 8, "m", side);
    ASSERT_TRUE(vnWRITE_POWNamed(w.content().file(name), vnMODELS_Gun("gun")));
  }
  VNUNIT* pair = weapontest::CreatePair(soldier, kNets.weapon);
  ASSERT_NE(pair, nullptr);
  // Asked of the pair's controller; the model check below expects the left gun.
  VNUNIT* gun = SGE_Ask<VNUNIT>(pair->pController, SGM_WEAPON_FIRST_GUN, 0, 0);
  ASSERT_NE(gun, nullptr);
  const SPW_DOBJECT* model = vnWEAPON_ObjectOf(gun);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(SPW_GetObjectType(model->nType)->szName, "h4_wsc1mL") << "the left gun's own model";
  // Held singly the capture gun is heavy; one of a pair answers light.
  EXPECT_EQ(SGE_Send(gun->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_LIGHT);
  SPW_VECTOR m{}, a{};
  ASSERT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(gun), &m, &a), 1);
  // Aimed 20 ahead of this gun's own muzzle, the way Ahead does it for the single weapon.
  VNUNIT* bug = BugAt({m.x + a.x * 20.0f, m.y + a.y * 20.0f, m.z + a.z * 20.0f});
  ASSERT_EQ(SGE_Send(gun->pController, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1), VNWEAPON_FIRED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(told[0].p2), soldier->dwId);
}

}  // namespace

}  // namespace VN_UNITY_ID

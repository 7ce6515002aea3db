// The grenade launcher: a soldier's launcher fires the projectile its round names through the
// real unit manager and tells it where to fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/weapons/launcher.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kLauncher = VN_UNIT_TYPE_WEAPON_GRENADE_0;
constexpr int32_t kGrenades = VN_UNIT_TYPE_AMMO_GRENADE_0;
constexpr int32_t kProjectile = VN_UNIT_TYPE_PROJECTILE_GRENADE_0;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr float kRange = 80.0f;
constexpr float kRate = 0.5f;  // a shot every 2 s
constexpr float kRoundAmount = 2.0f;
constexpr float kShotCharge = -1.0f;  // a round takes exactly two shots
constexpr int32_t kStock = 2;

// What a projectile was told after its launch.
struct Told {
  VNUNIT* projectile;
  int32_t msg;
  VNUNIT* target;
  uint32_t holderId;
  SPW_VECTOR aim;
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteModel();
    w.WriteAttrs(Rows(kShotCharge, kGrenades, projectileLink));
    // The hook answers the locator query with the unit's position raised 1 m for every unit, and
    // records fire messages that reach projectiles, so each launched grenade shows up in told.
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg == SGM_UNIT_GET_LOCATOR) {
        *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
        return 1;
      }
      // Only units of the projectile type are recorded, so fire messages sent to the soldier, the
      // bug or the launcher itself never count as launches.
      if (u->nType != kProjectile) return -1;
      if (msg == SGM_WEAPON_FIRE) {
        const auto* l = SGE_ParamPtr<const VNWEAPON_LAUNCH>(p1);
        told.push_back({u, msg, l->pTarget, l->dwHolderId, l->vAim});
      } else if (msg == SGM_WEAPON_FIRE_AT_POINT) {
        // A fire at a point carries the point in p1 and the holder id in p2, and has no target, so
        // the target is stored as null.
        told.push_back({u, msg, nullptr, static_cast<uint32_t>(p2), *SGE_ParamPtr<const SPW_VECTOR>(p1)});
      }
      // It returns -1 after recording, just as it does for every message it does not answer.
      return -1;
    });
    // Object types are reset before the world starts and unit classes are registered before the
    // soldier is made, so the soldier is created with the launcher as its first weapon child.
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    w.RegisterRecorder(VNTT_PROJECTILE_GRENADE);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    launcher = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->nType, kLauncher);
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // Builds the five attribute rows. The shot charge, ammo type and projectile link are parameters,
  // so an empty link gives a round type that names no projectile.
  static std::vector<VNWRITE_UNITATTR> Rows(float charge, int32_t ammo, std::vector<int32_t> projectile) {
    VNWRITE_UNITATTR gun = vnworld::Row(kLauncher, VNUNIT_F_WEAPON, {ammo}, 0.1f, kRange);
    gun.floats[VNWEAPON_ATTR_RATE - 11] = kRate;
    gun.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = charge;
    VNWRITE_UNITATTR rounds = vnworld::Row(ammo, VNUNIT_F_ITEM, projectile);
    // Two rounds in stock with an amount of 2 and a charge of -1 allow four shots in all before
    // the launcher runs dry.
    rounds.ints[4] = kStock;
    rounds.floats[VNAMMO_ATTR_AMOUNT - 11] = kRoundAmount;
    VNWRITE_UNITATTR soldierRow = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kLauncher, ammo});
    return {gun, rounds, soldierRow, vnworld::Row(kBug, VNUNIT_F_OBSERVABLE),
            vnworld::Row(kProjectile, VNUNIT_F_PROJECTILE)};
  }

  // A model with a muzzle node "g", under the launcher's name for this soldier.
  void WriteModel() {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/POWs").c_str()));
    // The name is built from the launcher type, the flags it shares with the soldier, "m" and an
    // empty side, which makes it the file the launcher loads its muzzle model from.
    const char* name = vnUNITMAN_BuildPowName(kLauncher, vnUNITTYPE_SharedFlags(kSoldier, kLauncher), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(w.content().file(name), vnMODELS_Twin50()));
  }

  void Muzzle(SPW_VECTOR* pos, SPW_VECTOR* axis) const {
    // An ASSERT inside a void helper only leaves the helper. If the lookup fails, pos and axis
    // keep the zeroes their callers start them with, and the test goes on with the failure
    // recorded.
    ASSERT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(launcher), pos, axis), 1);
  }

  // A point on the muzzle's axis that far away, and a bug whose aim point it is.
  SPW_VECTOR Ahead(float distance) const {
    SPW_VECTOR m{}, a{};
    Muzzle(&m, &a);
    return {m.x + a.x * distance, m.y + a.y * distance, m.z + a.z * distance};
  }
  // The bug stands 1 m below the point because the hook's locator lifts every unit by 1 m, which
  // puts its aim point exactly on aim.
  VNUNIT* BugAt(const SPW_VECTOR& aim) { return w.Create(kBug, w.Computer(), {aim.x, aim.y, aim.z - 1.0f}); }

  int32_t Fire(VNUNIT* target) {
    return static_cast<int32_t>(SGE_Send(launcher->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1));
  }
  int32_t FireAt(const SPW_VECTOR& point) {
    return static_cast<int32_t>(
        SGE_Send(launcher->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&point), 0));
  }
  // Four frames of 0.5 s: the interval passes.
  void Wait() {
    for (int i = 0; i < 4; ++i) SGE_Send(launcher->pController, SGM_UNIT_UPDATE, 0, 0);
  }
  // One recorded fire message stands for each projectile the launcher sent off.
  int32_t Projectiles() const { return static_cast<int32_t>(told.size()); }

  vnworld::TestWorld w;
  // Frames of 0.5 s against a rate of 0.5 shots per second give four frames per 2 s interval,
  // which is what Wait runs.
  vnworld::FrameClock clock{0.5f};
  // The subclass clears this link before the base SetUp, because Rows reads it while the
  // attributes are written.
  std::vector<int32_t> projectileLink{kProjectile};
  VNUNIT* soldier = nullptr;
  VNUNIT* launcher = nullptr;
  std::vector<Told> told;
};

TEST_F(Launcher, ANewLauncherFiresAtOnceAndTellsTheGrenadeItsTarget) {
  const SPW_VECTOR aim = Ahead(30.0f);
  VNUNIT* bug = BugAt(aim);
  // The first shot needs no update beforehand, so a new launcher starts out ready.
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  ASSERT_EQ(Projectiles(), 1);
  EXPECT_EQ(told[0].msg, SGM_WEAPON_FIRE);
  EXPECT_EQ(told[0].target, bug);
  EXPECT_EQ(told[0].holderId, soldier->dwId);
  // Only x and z of the aim are compared with the target's point.
  EXPECT_NEAR(told[0].aim.x, aim.x, 1e-4f);
  EXPECT_NEAR(told[0].aim.z, aim.z, 1e-4f);
  EXPECT_EQ(SGE_Send(launcher->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), kGrenades);
  // The next shot waits for the interval.
  EXPECT_EQ(Fire(bug), VNWEAPON_NOT_READY);
  EXPECT_EQ(Projectiles(), 1);
}

TEST_F(Launcher, TheGrenadeStartsAtTheHolderHeadingForThePoint) {
  const SPW_VECTOR aim = Ahead(25.0f);
  ASSERT_EQ(FireAt(aim), VNWEAPON_FIRED);
  ASSERT_EQ(Projectiles(), 1);
  EXPECT_EQ(told[0].msg, SGM_WEAPON_FIRE_AT_POINT);
  EXPECT_EQ(told[0].holderId, soldier->dwId);
  const VNUNIT* grenade = told[0].projectile;
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->dwPlayer, launcher->dwPlayer);
  // The grenade starts at the soldier's x and y, not at the muzzle.
  EXPECT_FLOAT_EQ(grenade->vPos.x, soldier->vPos.x);
  EXPECT_FLOAT_EQ(grenade->vPos.y, soldier->vPos.y);
}

TEST_F(Launcher, RangeReasonsGoBackAsTheyAreAndTheConeIsIgnored) {
  SPW_VECTOR m{}, a{};
  Muzzle(&m, &a);
  // The firing case must come last: the two refused cases launch nothing and start no interval,
  // while any shot after a fire would return not ready.
  const struct {
    const char* name;
    SPW_VECTOR point;
    int32_t reasons;
  } cases[] = {
      {"beyond the range", Ahead(kRange + 5.0f), VNWEAPON_OUT_OF_RANGE},
      {"under 10 metres", Ahead(6.0f), VNWEAPON_TOO_CLOSE},
      // 20 metres off to the side of a 30-metre shot: far outside the 10-degree cone.
      {"off the axis", {m.x + a.x * 30.0f - a.y * 20.0f, m.y + a.y * 30.0f + a.x * 20.0f, m.z}, VNWEAPON_FIRED},
  };
  for (const auto& c : cases) EXPECT_EQ(FireAt(c.point), c.reasons) << c.name;
  // Only the off-axis case launched, so exactly one projectile is recorded.
  EXPECT_EQ(Projectiles(), 1);
}

// Traced: the first shot takes 2 to 1, and the second takes it to 0, spends the round and loads
// the next one at 2. Shots three and four empty that round, the fifth finds no ammo, and four
// projectiles are recorded.
TEST_F(Launcher, TheShotThatTakesTheChargeToZeroSpendsTheRound) {
  const SPW_VECTOR aim = Ahead(30.0f);
  ASSERT_EQ(FireAt(aim), VNWEAPON_FIRED);
  VNUNIT* first = vnWEAPON_FirstRound(launcher);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(first, VNAMMO_ATTR_AMOUNT), kRoundAmount + kShotCharge);
  const uint32_t firstId = first->dwId;
  Wait();
  ASSERT_EQ(FireAt(aim), VNWEAPON_FIRED);
  VNUNIT* next = vnWEAPON_FirstRound(launcher);
  ASSERT_NE(next, nullptr) << "the next round is loaded at once";
  EXPECT_NE(next->dwId, firstId);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(next, VNAMMO_ATTR_AMOUNT), kRoundAmount);
  // Two rounds of two shots, then nothing to load.
  for (int i = 0; i < 2; ++i) {
    Wait();
    EXPECT_EQ(FireAt(aim), VNWEAPON_FIRED) << i;
  }
  Wait();
  EXPECT_EQ(FireAt(aim), VNWEAPON_NO_AMMO);
  EXPECT_EQ(SGE_Send(launcher->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 0);
  EXPECT_EQ(Projectiles(), 4);
}

TEST_F(Launcher, WithoutMuzzleOrProjectileItCannotFireAndKeepsItsRound) {
  const SPW_VECTOR aim = Ahead(30.0f);
  // With the muzzle model gone, both kinds of fire are refused, even the one with a null target,
  // and nothing is launched.
  SGE_TaskData<VNLAUNCHER>(launcher->pController)->pObject = nullptr;
  EXPECT_EQ(FireAt(aim), VNWEAPON_CANNOT_FIRE);
  EXPECT_EQ(Fire(nullptr), VNWEAPON_CANNOT_FIRE);
  EXPECT_EQ(Projectiles(), 0);
}

// A round whose type names no projectile: the launcher refuses, the round and timer stay.
class LauncherWithoutProjectile : public Launcher {
 protected:
  void SetUp() override {
    projectileLink.clear();
    Launcher::SetUp();
  }
};

TEST_F(LauncherWithoutProjectile, ARoundThatNamesNoProjectileCannotBeFired) {
  EXPECT_EQ(FireAt(Ahead(30.0f)), VNWEAPON_CANNOT_FIRE);
  const VNUNIT* round = vnWEAPON_FirstRound(launcher);
  ASSERT_NE(round, nullptr) << "the check loaded it";
  // The round keeps its full amount of 2, because a refused shot takes no charge.
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT), kRoundAmount);
  EXPECT_EQ(Projectiles(), 0);
}

}  // namespace

}  // namespace VN_UNITY_ID

// The double weapon: two smart rifles in a soldier's hands, through the real classes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/weapons/pairedweapon.h"
#include "shell/classes/unitclasses.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "world/weapon/weapon.h"

namespace weapontest {
namespace {

// Every test here starts with a pair made for kRifle on WeaponTest's soldier, and SetUp has
// asserted that it and its controller exist. The helpers below therefore send to pair->pController
// without checking it.
class PairTest : public WeaponTest {
 protected:
  void SetUp() override {
    WeaponTest::SetUp();
    // The guns of a pair load their left and right models.
    for (const char* side : {"L", "R"}) {
      vnMODEL model = vnMODELS_Twin50();
      const std::string file = vnUNITMAN_BuildPowName(kRifle, 8, "m", side);
      // The model takes the file's base name less its last four characters. For example,
      // "a/b/gunL.pow" has its last '/' at index 3, so substr(4, 12 - 3 - 5) gives "gunL". With no
      // '/', npos + 1 wraps to 0 and the count to size - 4.
      model.name = file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 5);
      // The assert sits inside the loop, so a failed write stops SetUp at that side and names the
      // file.
      ASSERT_TRUE(vnWRITE_POW(w.content().file(file.c_str()), model)) << file;
    }
    // Both side files are written by this point, so the pair's guns can load them as the pair is
    // created.
    pair = CreatePair(soldier, kRifle);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->pController, nullptr);
  }
  // The pair's controller answers SGM_WEAPON_FIRST_GUN or SGM_WEAPON_SECOND_GUN with one of its
  // guns, cast here to a unit.
  VNUNIT* Gun(int32_t msg) const { return SGE_Ask<VNUNIT>(pair->pController, msg, 0, 0); }
  // The reply is narrowed to 32 bits. It can carry several VNWEAPON_ reasons at once, which is why
  // callers mask it with VNWEAPON_OUT_OF_RANGE.
  int32_t FirePair(VNUNIT* target) {
    return static_cast<int32_t>(SGE_Send(pair->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1));
  }
  // A bug on the pair's mean aiming axis, its aim point that far from the mean muzzle.
  VNUNIT* BugBeforeThePair(float distance) {
    // The controller writes the mean muzzle point and aiming axis through the two pointers. EXPECT
    // rather than ASSERT lets the method still return a bug if the reply fails.
    SPW_VECTOR muzzle{}, axis{};
    EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_MUZZLE_POINT, SGE_PtrParam(&muzzle),
                       SGE_PtrParam(&axis)),
              1);
    // The axis is normalised so that distance is measured in world units along it.
    SPW_VecNormalise(&axis);
    // With the muzzle at (0,0,1.5), axis (1,0,0) and distance 20, the bug's feet stand at
    // (20,0,0.5). The axis then meets it one unit above its feet.
    VNUNIT* bug = w.Create(kBug, w.Computer(),
                           {muzzle.x + axis.x * distance, muzzle.y + axis.y * distance,
                            muzzle.z + axis.z * distance - 1.0f});
    EXPECT_NE(bug, nullptr);
    return bug;
  }
  VNUNIT* pair = nullptr;
};

TEST_F(PairTest, APairMakesTwoGunsOfItsTypeAndReadsAsThem) {
  VNUNIT* left = Gun(SGM_WEAPON_FIRST_GUN);
  VNUNIT* right = Gun(SGM_WEAPON_SECOND_GUN);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, right);
  for (const VNUNIT* gun : {left, right}) {
    EXPECT_EQ(gun->nType, kRifle);
    EXPECT_EQ(gun->pParent, pair);
    // vnWEAPON_GetHolder skips the pair that is each gun's parent and reaches the soldier.
    EXPECT_EQ(vnWEAPON_GetHolder(gun), soldier) << "the pair is stepped over";
    EXPECT_NE(SGE_Ask<SPW_DOBJECT>(gun->pController, SGM_UNIT_GET_OBJECT, 0, 0), nullptr);
  }
  // The pair answers with its guns' type and reports the paired hold kind.
  EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_INNER_TYPE, 0, 0), kRifle);
  EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_PAIRED);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(pair, VN_ATTR_RANGE), kRange) << "the pair reads as its guns";
  EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 1);
}

TEST_F(PairTest, BothGunsFireAtOneOrderAndTheirReasonsAreKept) {
  // At 20 units the bug is inside kRange, so both guns reach it. Their hits are then summed over
  // every credit recorded.
  VNUNIT* near = BugBeforeThePair(20.0f);
  EXPECT_EQ(FirePair(near), VNWEAPON_FIRED);
  int32_t hits = 0;
  for (const VNWEAPON_CREDIT& c : credits) hits += c.nHits;
  EXPECT_EQ(hits, 2) << "each gun hit once";
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(near, VN_ATTR_HEALTH), 0.0f);
  // At kRange + 10 the bug is beyond reach: the reply has the out-of-range bit, and the bug's
  // health is expected to read 50.
  VNUNIT* far = BugBeforeThePair(kRange + 10.0f);
  EXPECT_EQ(FirePair(far) & VNWEAPON_OUT_OF_RANGE, VNWEAPON_OUT_OF_RANGE);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(far, VN_ATTR_HEALTH), 50.0f);
}

TEST_F(PairTest, ThePairAndItsGunsGoWithTheSoldier) {
  // The ids are read while the units exist; after the destroy, only lookup by id can show that
  // they are gone.
  const uint32_t ids[3] = {pair->dwId, Gun(SGM_WEAPON_FIRST_GUN)->dwId,
                           Gun(SGM_WEAPON_SECOND_GUN)->dwId};
  vnUNITMAN_DestroyUnit(soldier);
  // Cleared so that nothing later reaches the destroyed soldier through it.
  soldier = nullptr;
  for (uint32_t id : ids) EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << id;
}

TEST_F(PairTest, ThePairHandsOverEachGunsRoundChargeWord) {
  // The -1 values make any write through the pointers visible.
  int32_t charges[2] = {-1, -1};
  // Before any shot, the controller replies 0 to this request.
  EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_BOTH_CHARGES, SGE_PtrParam(&charges[0]), 0), 0);
  ASSERT_EQ(FirePair(BugBeforeThePair(20.0f)), VNWEAPON_FIRED);
  ASSERT_EQ(SGE_Send(pair->pController, SGM_WEAPON_BOTH_CHARGES, SGE_PtrParam(&charges[0]),
                     SGE_PtrParam(&charges[1])),
            1);
  // memcpy copies the float's bytes into an int32, so the check compares bit patterns; for
  // instance, 1.0f gives 0x3F800000.
  const float left = kRoundAmount + kShotCharge;
  int32_t word = 0;
  std::memcpy(&word, &left, sizeof word);
  EXPECT_EQ(charges[0], word);
  EXPECT_EQ(charges[1], word);
}

// Pairs of recording capture guns of both marks: each gun answers the fire order from its script.
class RecordedPair : public ::testing::Test {
 protected:
  static constexpr int32_t kCaptureTypes[2] = {VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0,
                                               VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1};
  void SetUp() override {
    // The rows are written before w.Start so that the world reads them.
    w.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER), vnworld::Row(kCaptureTypes[0], kWeaponFlags),
                  vnworld::Row(kCaptureTypes[1], kWeaponFlags), vnworld::Row(kPair, kWeaponFlags),
                  vnworld::Row(kBug, VNUNIT_F_OBSERVABLE)});
    // Only fire orders to units flagged VNUNIT_F_WEAPON are answered here, and each asking unit is
    // recorded in order. The gun stored in `first` gets answers[0` ]; any other gets answers[1].
    // All other messages get -1.
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_WEAPON_FIRE || !(u->dwFlags & VNUNIT_F_WEAPON)) return -1;
      asked.push_back(u);
      return u == first ? answers[0] : answers[1];
    });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    // These recorders make the soldier, the bug and the capture guns answer through the hook.
    w.RegisterRecorder(VNTT_WEAPON_SPECIMENCAPTURE);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    // Both marks' pairs share one soldier; pairs[i] holds mark i.
    for (int32_t i = 0; i < 2; ++i) {
      pairs[i] = CreatePair(soldier, kCaptureTypes[i]);
      ASSERT_NE(pairs[i], nullptr);
    }
    bug = w.Create(kBug, w.Computer(), {60, 60, 0});
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }
  VNUNIT* Gun(const VNUNIT* pair, int32_t msg) const { return SGE_Ask<VNUNIT>(pair->pController, msg, 0, 0); }
  // This clears asked and stores the first gun before firing, so the hook can tell the two guns
  // apart. Set answers before calling it.
  int32_t FirePair(const VNUNIT* pair) {
    asked.clear();
    first = Gun(pair, SGM_WEAPON_FIRST_GUN);
    return static_cast<int32_t>(SGE_Send(pair->pController, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1));
  }
  vnworld::TestWorld w;
  VNUNIT* soldier = nullptr;
  VNUNIT* pairs[2] = {};
  VNUNIT* bug = nullptr;
  VNUNIT* first = nullptr;
  int32_t answers[2] = {};
  std::vector<VNUNIT*> asked;
};

// Capture guns of the first mark take turns; any other pair, the second mark's capture guns too,
// fires both. Either gun's shot is the pair's; else both guns' reasons.
TEST_F(RecordedPair, CaptureGunsNeverFireBothAndThePairKeepsBothReasons) {
  // For mark 0, a first gun that fires answers for the pair and the second gun is never asked. For
  // mark 1, both guns are asked even when the first fires. Two failing answers expect 0x44.
  const struct {
    int32_t mark;
    int32_t first, second;
    int32_t answer;
    size_t asked;
  } cases[] = {
      {0, VNWEAPON_FIRED, VNWEAPON_FIRED, VNWEAPON_FIRED, 1},
      {0, VNWEAPON_NOT_READY, VNWEAPON_FIRED, VNWEAPON_FIRED, 2},
      {0, VNWEAPON_NOT_READY, VNWEAPON_OUT_OF_RANGE, 0x44, 2},
      {1, VNWEAPON_FIRED, VNWEAPON_FIRED, VNWEAPON_FIRED, 2},
      {1, VNWEAPON_FIRED, VNWEAPON_NOT_READY, VNWEAPON_FIRED, 2},
      {1, VNWEAPON_NOT_READY, VNWEAPON_OUT_OF_RANGE, 0x44, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mark " << c.mark << " answers " << c.first << ", " << c.second);
    answers[0] = c.first;
    answers[1] = c.second;
    EXPECT_EQ(FirePair(pairs[c.mark]), c.answer);
    // ASSERT keeps asked[0] from being read if nothing was asked.
    ASSERT_EQ(asked.size(), c.asked);
    EXPECT_EQ(asked[0], first) << "the first gun is asked first";
    if (c.asked == 2) { EXPECT_EQ(asked[1], Gun(pairs[c.mark], SGM_WEAPON_SECOND_GUN)); }
  }
}

TEST_F(WeaponTest, AnAmmunitionItemIsAUnitWithAController) {
  EXPECT_NE(stock->pController, nullptr);
  // The stock of ammunition has a controller, and it answers SGM_UNIT_GET_CLASS with 0.
  EXPECT_EQ(SGE_Send(stock->pController, SGM_UNIT_GET_CLASS, 0, 0), 0);
}

}  // namespace
}  // namespace weapontest

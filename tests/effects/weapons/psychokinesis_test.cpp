// Psychokinesis in a recording psychic's hands, thrown at recording bugs through the real unit
// manager and the mission's effect classes: the push, the glow, a gone target, the reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/services/effectclass.h"
#include "effects/weapons/psychokinesis.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "shell/classes/unitclasses.h"
#include "tests/world/support/testworld.h"
#include "world/combat/combat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kPsychic = VN_UNIT_TYPE_TERRAN_PSYCHIC;
constexpr int32_t kThrow = VN_UNIT_TYPE_WEAPON_PSYCHIC_PSYCHOKINESIS;
constexpr int32_t kSmallBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kBigBug = VN_UNIT_TYPE_BUG_RHINO;
// kWeaponReach is the weapon's own reach and kRange its range. Both enter the weapon's row and the
// reach sums in the range test.
constexpr float kWeaponReach = 0.5f, kRange = 10.0f;
constexpr float kSmallReach = 0.5f, kBigReach = 3.0f;
// This is the effect class whose sprites Glows counts as the throw's glow.
constexpr int32_t kGlowClass = 25;
// Every target offset in the tests is taken from this point.
const SPW_VECTOR kHolderAt{50, 50, 0};

class Psychokinesis : public ::testing::Test {
 protected:
  void SetUp() override {
    // The psychic's row lists kThrow, so the psychic is created already holding that weapon. The
    // bugs' rows give their own reaches.
    w.WriteAttrs({vnworld::Row(kPsychic, VNUNIT_F_SOLDIER, {kThrow}),
                  vnworld::Row(kThrow, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, {}, kWeaponReach, kRange, -5.0f),
                  vnworld::Row(kSmallBug, VNUNIT_F_OBSERVABLE, {}, kSmallReach),
                  vnworld::Row(kBigBug, VNUNIT_F_OBSERVABLE, {}, kBigReach)});
    // The hook records the direction of each SGM_UNIT_DAMAGED it sees; this is how the tests
    // observe a push. It returns -1 for every message.
    w.SetHook([this](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM p2) -> SGE_RESULT {
      if (msg == SGM_UNIT_DAMAGED) pushes.push_back(SGE_ParamPtr<const VNDAMAGE>(p2)->vDir);
      return -1;
    });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    // This task holds the sprite definitions; TearDown destroys it before the world stops.
    table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(table, nullptr);
    for (int32_t type : {VNTT_TERRAN_PSYCHIC, VNTT_BUG_WARRIOR, VNTT_BUG_RHINO}) w.RegisterRecorder(type);
    psychic = w.Create(kPsychic, w.Human(), kHolderAt);
    ASSERT_NE(psychic, nullptr);
    // The weapon is the first record in the psychic's weapons list, created from its row.
    weapon = SGE_ListFirstRecord<VNUNIT>(&psychic->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(weapon->nType, kThrow);
  }
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }
  // A target and -1 are sent in the same shape for both fire and range queries.
  int32_t Ask(int32_t msg, const VNUNIT* target) {
    return static_cast<int32_t>(SGE_Send(weapon->pController, msg, SGE_PtrParam(target), -1));
  }
  std::vector<const SPW_SPRITE*> Glows() const {
    std::vector<const SPW_SPRITE*> out;
    // Only sprites whose set is the glow class are kept.
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == vnEFFECT_GetClass(kGlowClass)) out.push_back(s);
    return out;
  }

  vnworld::TestWorld w;
  SGE_TASK* table = nullptr;
  VNUNIT* psychic = nullptr;
  VNUNIT* weapon = nullptr;
  std::vector<SPW_VECTOR> pushes;
};

// The push leads from the psychic to the target; its unit vector's z becomes 0.3 before it is
// made a unit vector again, so a target above or below is thrown upward as well.
TEST_F(Psychokinesis, AThrowPushesTheTargetUpAndAwayUnderAGlow) {
  // Take the case below: (0,4,-3) normalises to (0,0.8,-0.6). Its z becomes 0.3, and 0.8 /
  // sqrt(0.73) gives 0.936329 and 0.3 / sqrt(0.73) gives 0.351123.
  const struct {
    SPW_VECTOR offset;
    SPW_VECTOR push;
  } cases[] = {
      {{8, 0, 0}, {0.957826f, 0.0f, 0.287348f}},
      {{0, -6, 0}, {0.0f, -0.957826f, 0.287348f}},
      {{3, 4, 5}, {0.552345f, 0.736460f, 0.390567f}},  // above
      {{0, 4, -3}, {0.0f, 0.936329f, 0.351123f}},      // below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
    const SPW_VECTOR at{kHolderAt.x + c.offset.x, kHolderAt.y + c.offset.y, kHolderAt.z + c.offset.z};
    VNUNIT* bug = w.Create(kSmallBug, w.Computer(), at);
    ASSERT_NE(bug, nullptr);
    pushes.clear();
    // Clearing the sprites leaves only this throw's glow to count.
    SPW_DestroyAllSprites(w.scene());
    EXPECT_EQ(Ask(SGM_WEAPON_FIRE, bug), VNWEAPON_FIRED);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NEAR(pushes[0].x, c.push.x, 1e-4f);
    EXPECT_NEAR(pushes[0].y, c.push.y, 1e-4f);
    EXPECT_NEAR(pushes[0].z, c.push.z, 1e-4f);
    const std::vector<const SPW_SPRITE*> glows = Glows();
    ASSERT_EQ(glows.size(), 1u);
    // The glow stands 1.5 above the target's feet, 3 wide on each side.
    EXPECT_FLOAT_EQ(glows[0]->place.z, at.z + 1.5f);
    EXPECT_FLOAT_EQ(glows[0]->fHalfWidth, 3.0f);
    // Each bug is destroyed so that the next case's bug is the only target.
    w.Destroy(bug);
  }
}

TEST_F(Psychokinesis, AThrowAtAUnitThatIsGoneDoesNothing) {
  VNUNIT* bug = w.Create(kSmallBug, w.Computer(), {55, 50, 0});
  ASSERT_NE(bug, nullptr);
  // The holder still hands over the unit it aimed at; its record is free now.
  w.Destroy(bug);
  pushes.clear();
  // The reply is 0, with no push and no glow.
  EXPECT_EQ(Ask(SGM_WEAPON_FIRE, bug), 0);
  EXPECT_TRUE(pushes.empty());
  EXPECT_TRUE(Glows().empty());
}

// The reach adds the weapon's and the target's own to its range: a bigger target is reached
// from farther away.
TEST_F(Psychokinesis, ItsReachGrowsWithTheSizeOfTheTarget) {
  const struct {
    int32_t type;
    float distance;
    int32_t answer;
  } cases[] = {
      {kSmallBug, kWeaponReach + kRange + kSmallReach - 0.1f, VNWEAPON_FIRED},
      {kSmallBug, kWeaponReach + kRange + kSmallReach + 0.1f, VNWEAPON_OUT_OF_RANGE},
      {kBigBug, kWeaponReach + kRange + kSmallReach + 0.1f, VNWEAPON_FIRED},
      {kBigBug, kWeaponReach + kRange + kBigReach - 0.1f, VNWEAPON_FIRED},
      {kBigBug, kWeaponReach + kRange + kBigReach + 0.1f, VNWEAPON_OUT_OF_RANGE},
  };
  for (const auto& c : cases) {
    // Equal x and y steps of d put the bug c.distance away in the plane; for example, 10.9 gives d
    // = 7.7075.
    const float d = c.distance / std::sqrt(2.0f);
    VNUNIT* bug = w.Create(c.type, w.Computer(), {kHolderAt.x + d, kHolderAt.y + d, 0});
    ASSERT_NE(bug, nullptr);
    EXPECT_EQ(Ask(SGM_WEAPON_IN_RANGE, bug), c.answer) << c.type << " at " << c.distance;
    w.Destroy(bug);
  }
}

TEST_F(Psychokinesis, ItNeedsNoAmmunitionAndHasNoModel) {
  EXPECT_EQ(SGE_Send(weapon->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 1);
  EXPECT_EQ(SGE_Send(weapon->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), VNWEAPON_NO_ROUND);
  // A reply of 0 to SGM_UNIT_GET_OBJECT means the weapon has no model object.
  EXPECT_EQ(SGE_Send(weapon->pController, SGM_UNIT_GET_OBJECT, 0, 0), 0);
}

}  // namespace

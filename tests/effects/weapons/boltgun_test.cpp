// The bolt guns: a scout suit fires a light cannon or a plasma cannon at a bug through the real
// unit manager; its bolts fly on the frame update and show in a view whose driver records what
// it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "effects/services/effectclass.h"
#include "effects/weapons/boltgun.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// The scout suit is the holder, and its weapon child is the gun under test. Start takes both
// types, so the plasma test swaps both.
constexpr int32_t kSuit = VN_UNIT_TYPE_SUIT_SCOUT_1;  // its own gun is the light cannon
constexpr int32_t kCannon = VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0;
constexpr int32_t kBullets = VN_UNIT_TYPE_AMMO_STANDARD_BULLET;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kPair = VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE;
constexpr float kRange = 60.0f;
constexpr float kRoundAmount = 100.0f;
// Added to the loaded round's amount on each shot that uses a round: a full round of 100 reads 99
// after one fired or missed shot.
constexpr float kShotCharge = -1.0f;
constexpr float kBugHealth = 1000.0f;
constexpr float kFrame = 0.05f;      // 1.5 of the light cannon's flight a frame
// Impact and the bolt-landing cases look for sprites of this effect class.
constexpr int32_t kImpactClass = 31;
// Multiplies degrees into radians for std::cos and std::sin in BugAt.
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr const char* kBoltTexture = "sprites/effects/lightcannon.ppm";
constexpr const char* kFlashTexture = "sprites/effects/muzzlf03.ppm";

class Bolts : public ::testing::Test {
 protected:
  void SetUp() override {}
  // Every test calls this before anything else, since Gun, BugAt and Fire dereference gun. The
  // view is started and its frame time set before the world starts. The sprite-definition task is
  // made only after its type is registered.
  void Start(int32_t holderType, int32_t gunType, float accuracy = 100.0f) {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/POWs").c_str()));
    // A zero from the holder and gun types fails here, before any model is written under a variant
    // built from it.
    const int32_t variant = vnUNITTYPE_SharedFlags(holderType, gunType);
    ASSERT_NE(variant, 0);
    // The same twin model is written under the variant's name and under the L and R side names
    // built with variant 8, so the gun finds a model under whichever name it asks for.
    WriteNamed(vnUNITMAN_BuildPowName(gunType, variant, "m", ""));
    for (const char* side : {"L", "R"}) WriteNamed(vnUNITMAN_BuildPowName(gunType, 8, "m", side));
    // Each row's float slots are indexed by attribute id less 11, as in every row in this file.
    VNWRITE_UNITATTR g = vnworld::Row(
        gunType, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP | VNUNIT_F_UPDATE, {kBullets}, 0.1f, kRange, -1.0f);
    g.floats[VNWEAPON_ATTR_RATE - 11] = 100.0f;
    g.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = kShotCharge;
    VNWRITE_UNITATTR b = vnworld::Row(kBullets, VNUNIT_F_ITEM);
    b.ints[4] = 3;
    b.floats[VNAMMO_ATTR_AMOUNT - 11] = kRoundAmount;
    VNWRITE_UNITATTR s = vnworld::Row(holderType, VNUNIT_F_SOLDIER, {gunType, kBullets});
    // Accuracy sits on the holder's row, so one gun row serves both the sure-hit and the sure-miss
    // tests.
    s.floats[VNWEAPON_ATTR_ACCURACY - 11] = accuracy;
    w.WriteAttrs({g, b, s, vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f, 0.0f, kBugHealth),
                  vnworld::Row(kPair, VNUNIT_F_WEAPON)});
    // The hook aims a metre above each unit. BugAt lowers each bug by that metre so the aim point
    // falls at the asked distance.
    w.SetHook(weapontest::AimAMetreUp());
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(table, nullptr);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(holderType)->nClassId);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    holder = w.Create(holderType, w.Human(), {50, 50, 0});
    ASSERT_NE(holder, nullptr);
    // The gun is the holder's first weapon child. Its object must exist, because BugAt reads its
    // muzzle.
    gun = SGE_ListFirstRecord<VNUNIT>(&holder->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->nType, gunType);
    ASSERT_NE(vnWEAPON_ObjectOf(gun), nullptr);
  }
  // The sprite-definition task is destroyed while the world it was made in still runs. The view
  // stops last, after the world.
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }
  void WriteNamed(const std::string& file) {
    ASSERT_TRUE(vnWRITE_POWNamed(w.content().file(file.c_str()), vnMODELS_Twin50())) << file;
  }

  // Reads the bolt-gun state straight from the controller task's data. With no unit given, it
  // reads the holder's gun.
  const VNBOLTGUN* Gun(const VNUNIT* with = nullptr) const {
    return SGE_TaskData<VNBOLTGUN>((with ? with : gun)->pController);
  }
  int32_t Flying(const VNUNIT* with = nullptr) const {
    int32_t n = 0;
    for (const VNBOLT& b : Gun(with)->aBolts) n += b.bActive;
    return n;
  }
  const VNBOLT& Bolt(int32_t i = 0) const { return Gun()->aBolts[i]; }

  // A bug whose aim point is that far from the gun's muzzle, turned that many degrees off its
  // axis about the vertical.
  VNUNIT* BugAt(float distance, float degrees = 0.0f, const VNUNIT* from = nullptr) {
    SPW_VECTOR m{}, a{};
    EXPECT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(from ? from : gun), &m, &a), 1);
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    const SPW_VECTOR d{a.x * c - a.y * s, a.x * s + a.y * c, a.z};
    return w.Create(kBug, w.Computer(), {m.x + d.x * distance, m.y + d.y * distance, m.z + d.z * distance - 1.0f});
  }
  // Passes the target unit itself, not its id. The result is the weapon's answer, such as fired,
  // missed, not ready or off aim.
  int32_t Fire(VNUNIT* target, const VNUNIT* with = nullptr) {
    return static_cast<int32_t>(
        SGE_Send((with ? with : gun)->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1));
  }
  // One frame of the world, through the unit manager.
  void Frame(int32_t n = 1) { w.RunFrames(n); }
  // A run flag of 0 pauses the unit manager, and 1 lets it run again.
  void Pause(bool paused) { SGE_Send(w.manager(), SGM_UNITMAN_SET_RUN, paused ? 0 : 1, 0); }

  // A sprite counts when its set is that effect class's registered set.
  int32_t SpritesOf(int32_t effectClass) const {
    int32_t n = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == vnEFFECT_GetClass(effectClass)) ++n;
    return n;
  }
  const SPW_SPRITE* Impact() const {
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == vnEFFECT_GetClass(kImpactClass)) return s;
    return nullptr;
  }
  float Health(const VNUNIT* u) const { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }
  float RoundLeft() const { return vnUNIT_AttrFloat(vnWEAPON_FirstRound(gun), VNAMMO_ATTR_AMOUNT); }
  // The ammo count of the holder's first item, the bullets written into its row.
  int32_t Stock() const {
    return vnUNIT_AttrInt(SGE_ListFirstRecord<VNUNIT>(&holder->aChildren[VNUNIT_CHILD_ITEMS]), VNAMMO_ATTR_COUNT);
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* table = nullptr;
  VNUNIT* holder = nullptr;
  VNUNIT* gun = nullptr;
};

TEST_F(Bolts, ASixthShotWhileFiveBoltsFlyAnswersNotReadyAndUsesNothing) {
  Start(kSuit, kCannon);
  VNUNIT* bug = BugAt(50.0f);
  // One shot a frame until every bolt slot holds a flying bolt.
  for (int32_t shot = 0; shot < VNBOLTGUN_BOLTS; ++shot) {
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << shot;
    Frame();
  }
  ASSERT_EQ(Flying(), VNBOLTGUN_BOLTS);
  const float round = RoundLeft();
  const int32_t stock = Stock();
  // Refused with all slots full, the shot leaves both the round and the stock untouched.
  EXPECT_EQ(Fire(bug), VNWEAPON_NOT_READY);
  EXPECT_FLOAT_EQ(RoundLeft(), round);
  EXPECT_EQ(Stock(), stock);
  EXPECT_EQ(Flying(), VNBOLTGUN_BOLTS);
  // The first bolt's landing frees its slot for the next shot.
  while (Bolt(0).bActive) Frame();
  EXPECT_EQ(Fire(bug), VNWEAPON_FIRED);
  // The freed slot's shot costs exactly one charge, like every fired shot.
  EXPECT_FLOAT_EQ(RoundLeft(), round + kShotCharge);
}

TEST_F(Bolts, AMissedRollCostsTheRoundAndLaunchesNoBolt) {
  // No roll of 1 to 100 is at or under -40 + 40.
  Start(kSuit, kCannon, -40.0f);
  VNUNIT* bug = BugAt(20.0f);
  EXPECT_EQ(Fire(bug), VNWEAPON_MISSED);
  EXPECT_FLOAT_EQ(RoundLeft(), kRoundAmount + kShotCharge);
  EXPECT_EQ(Flying(), 0);
  EXPECT_TRUE(view.Draw().empty());
}

// What becomes of a bolt by what its target does while it flies.
TEST_F(Bolts, ABoltLandsOnlyOnATargetItReaches) {
  enum class Target { Stands, RunsAway, IsRemoved };
  const struct {
    const char* name;
    Target target;
    bool hurt;
    float impactSize;  // 0: none
  } cases[] = {
      {"standing", Target::Stands, true, 2.0f},
      {"running away", Target::RunsAway, false, 1.0f},
      {"removed", Target::IsRemoved, false, 0.0f},
  };
  Start(kSuit, kCannon);
  for (const auto& c : cases) {
    VNUNIT* bug = BugAt(20.0f);
    const uint32_t id = bug->dwId;
    const SPW_VECTOR from = bug->vPos;
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << c.name;
    // The bolt's push direction at launch is kept, so the runaway case can move the bug along the
    // bolt's own line.
    const SPW_VECTOR axis = Bolt().vPush;
    const size_t reports = w.EventsOf(SGM_WEAPON_CREDIT_KILL).size();
    if (c.target == Target::IsRemoved) {
      // Destroying and recreating at the same point tests that the bolt follows the unit's id, not
      // its record or position.
      w.Destroy(bug);
      // A new unit may take the record over; the bolt must not land on it.
      bug = w.Create(kBug, w.Computer(), from);
      ASSERT_NE(bug->dwId, id);
    }
    int32_t frames = 0;
    // The cap of 100 frames stops a bolt that never lands from hanging the test.
    for (; Bolt().bActive && frames < 100; ++frames) {
      if (c.target == Target::RunsAway) {
        // Faster than the bolt: it never closes; its end rides on the target's locator.
        w.Place(bug, SPW_VAdd(bug->vPos, SPW_VScale(axis, 2.0f)));
        Frame();
        if (Bolt().bActive) {
          EXPECT_NEAR(Bolt().vEnd.x, bug->vPos.x, 1e-4f) << c.name;
          EXPECT_NEAR(Bolt().vEnd.z, bug->vPos.z + 1.0f, 1e-4f) << c.name;
          // The bound allows one frame of 1.5 beyond 16, so the bolt never flies far past that
          // mark while chasing.
          EXPECT_LT(Bolt().fTravelled, 20.0f - 4.0f + 1.5f) << c.name;
        }
      } else {
        Frame();
      }
    }
    EXPECT_FALSE(Bolt().bActive) << c.name;
    if (c.target == Target::RunsAway) { EXPECT_GE(Bolt().fTravelled, 20.0f - 4.0f) << c.name; }
    // A removed target ends the bolt on the very next frame.
    if (c.target == Target::IsRemoved) { EXPECT_EQ(frames, 1) << c.name << ": ends at the next step"; }
    EXPECT_EQ(Health(bug) < kBugHealth, c.hurt) << c.name;
    // The holder hears of a landing (its kill report), of nothing else.
    EXPECT_EQ(w.EventsOf(SGM_WEAPON_CREDIT_KILL).size() - reports, c.hurt ? 1u : 0u) << c.name;
    const SPW_SPRITE* impact = Impact();
    if (c.impactSize == 0.0f) {
      EXPECT_EQ(impact, nullptr) << c.name;
    } else if (impact) {
      EXPECT_FLOAT_EQ(impact->fHalfWidth, c.impactSize) << c.name;
    } else {
      ADD_FAILURE() << c.name << ": no impact";
    }
    // Clearing sprites and the bug keeps one case's impact out of the next case's Impact lookup.
    SPW_DestroyAllSprites(w.scene());
    w.Destroy(bug);
  }
}

TEST_F(Bolts, APausedWorldHoldsItsBoltsAndTheDrawOnlyShowsThem) {
  Start(kSuit, kCannon);
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  Frame();
  const float travelled = Bolt().fTravelled;
  // One frame at 30 a second over 0.05 s carries the light cannon bolt 1.5.
  EXPECT_FLOAT_EQ(travelled, 30.0f * kFrame);
  Pause(true);
  // Forty paused frames, each drawn, must leave the bolt's distance, its slot and the bug's health
  // as they were.
  for (int32_t frame = 0; frame < 40; ++frame) {
    Frame();
    view.Draw();
  }
  EXPECT_FLOAT_EQ(Bolt().fTravelled, travelled);
  EXPECT_TRUE(Bolt().bActive);
  EXPECT_FLOAT_EQ(Health(bug), kBugHealth);
  // Running again, undrawn, the bolt lands.
  Pause(false);
  // With the bolt at 1.5 of 20, about 13 more frames land it, inside the cap of 20.
  for (int32_t frame = 0; frame < 20 && Bolt().bActive; ++frame) Frame();
  EXPECT_FALSE(Bolt().bActive);
  EXPECT_LT(Health(bug), kBugHealth);
}

// Measures the flash quad from its first corner to its fourth.
float Length(const SPPD_VERTEX& a, const SPPD_VERTEX& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

TEST_F(Bolts, ABoltShowsItsFlashOnceThenItselfUntilItLands) {
  Start(kSuit, kCannon);
  const int32_t flash = view.TextureId(kFlashTexture);
  const int32_t bolt = view.TextureId(kBoltTexture);
  ASSERT_NE(flash, 0);
  ASSERT_NE(bolt, 0);
  VNUNIT* bug = BugAt(30.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  Frame();
  std::vector<effectview::Drawn> drawn = view.Draw();
  // The first draw after firing holds the muzzle flash, then the bolt, both additive.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].textureId, flash);
  EXPECT_NEAR(Length(drawn[0].v[0], drawn[0].v[3]), 1.2f, 1e-3f);
  EXPECT_EQ(drawn[1].textureId, bolt);
  for (const effectview::Drawn& d : drawn) EXPECT_TRUE(d.additive);
  std::set<float> columns;
  for (int32_t frame = 0; Bolt().bActive; ++frame) {
    // At 1.5 a frame, a bolt 30 away lands in about 20 frames, well inside 40.
    ASSERT_LT(frame, 40);
    drawn = view.Draw();
    ASSERT_EQ(drawn.size(), 1u) << frame;
    EXPECT_EQ(drawn[0].textureId, bolt);
    // The first vertex's u coordinate tells which texture cell the bolt shows on that frame.
    columns.insert(drawn[0].v[0].u);
    Frame();
  }
  EXPECT_EQ(columns, (std::set<float>{0.0f, 0.5f})) << "the frame counter steps the cells";
  // Once the bolt lands, two draws in a row are empty, so the flash is not shown again.
  EXPECT_TRUE(view.Draw().empty());
  EXPECT_TRUE(view.Draw().empty());
}

// A light cannon in a pair takes targets about 30 degrees off its axis, alone only 10.
TEST_F(Bolts, ALightCannonInAPairAimsWider) {
  Start(kSuit, kCannon);
  VNUNIT* pair = weapontest::CreatePair(holder, kCannon);
  ASSERT_NE(pair, nullptr);
  // The pair's first gun is asked for through its controller and then fired like a single gun.
  VNUNIT* left = SGE_Ask<VNUNIT>(pair->pController, SGM_WEAPON_FIRST_GUN, 0, 0);
  ASSERT_NE(left, nullptr);
  const struct {
    float degrees;
    bool paired;
    int32_t reasons;
  } cases[] = {{8.0f, false, VNWEAPON_FIRED},  {20.0f, false, VNWEAPON_OFF_AIM},
               {20.0f, true, VNWEAPON_FIRED},  {35.0f, true, VNWEAPON_OFF_AIM}};
  for (const auto& c : cases) {
    const VNUNIT* with = c.paired ? left : gun;
    // A frame passes before each case, between one case's shot and the next.
    Frame();
    EXPECT_EQ(Fire(BugAt(20.0f, c.degrees, with), with), c.reasons) << c.degrees << " paired " << c.paired;
  }
}

TEST_F(Bolts, APlasmaCannonFliesFasterAndHoldsLight) {
  Start(VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_WEAPON_PLASMACANNON_0);
  EXPECT_EQ(SGE_Send(gun->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_LIGHT);
  ASSERT_EQ(Fire(BugAt(30.0f)), VNWEAPON_FIRED);
  Frame();
  // The plasma bolt covers 40 a second, so 2.0 in one frame against the light cannon's 1.5.
  EXPECT_FLOAT_EQ(Bolt().fTravelled, 40.0f * kFrame);
  EXPECT_NE(view.TextureId("sprites/effects/plasmaair.ppm"), 0);
}

}  // namespace

}  // namespace VN_UNITY_ID

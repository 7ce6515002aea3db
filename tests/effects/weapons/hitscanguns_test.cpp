// The hit-scan guns one by one: a soldier fires a chain cannon, a revolver or a shotgun at a bug
// through the real unit manager, with the mission's effect classes and the sound system on the
// null output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/hitscan.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "platform/sound/sound.h"
#include "shell/classes/unitclasses.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kCannon = VN_UNIT_TYPE_WEAPON_CHAINCANNON_0;
constexpr int32_t kRevolver = VN_UNIT_TYPE_WEAPON_REVOLVER;
constexpr int32_t kShotgun = VN_UNIT_TYPE_WEAPON_SHOTGUN_0;
constexpr int32_t kSmartRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr int32_t kBullets = VN_UNIT_TYPE_AMMO_STANDARD_BULLET;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kPair = VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE;
constexpr float kRange = 60.0f;
constexpr float kRoundAmount = 100.0f;
constexpr float kShotCharge = -1.0f;
constexpr float kBugHealth = 1000.0f;
constexpr int32_t kSmokeClass = 8;
constexpr float kDegrees = 3.14159265f / 180.0f;

// A gun of the type in the soldier's hands, a bug to shoot at, the effect classes.
class Guns : public ::testing::Test {
 protected:
  void Start(int32_t gunType, float rate, float accuracy = 100.0f) {
    gun = nullptr;
    clock = std::make_unique<vnworld::FrameClock>(0.05f);
    WriteModel(gunType);
    VNWRITE_UNITATTR g = vnworld::Row(gunType, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, {kBullets},
                                      0.1f, kRange, -1.0f);
    g.floats[VNWEAPON_ATTR_RATE - 11] = rate;
    g.floats[VNWEAPON_ATTR_SHOT_CHARGE - 11] = kShotCharge;
    VNWRITE_UNITATTR b = vnworld::Row(kBullets, VNUNIT_F_ITEM);
    b.ints[4] = 3;
    b.floats[VNAMMO_ATTR_AMOUNT - 11] = kRoundAmount;
    VNWRITE_UNITATTR s = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {gunType, kBullets});
    s.floats[VNWEAPON_ATTR_ACCURACY - 11] = accuracy;
    w.WriteAttrs({g, b, s, vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f, 0.0f, kBugHealth),
                  vnworld::Row(kPair, VNUNIT_F_WEAPON)});
    w.SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_UNIT_GET_LOCATOR) return -1;
      *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
      return 1;
    });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    BeforeUnits();
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnWEAPON_RegisterShotgun(), 1);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(table, nullptr);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    gun = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->nType, gunType);
    ASSERT_NE(vnWEAPON_ObjectOf(gun), nullptr);
  }
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    if (sound) {
      vnSOUND_Close();
      PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    }
    clock.reset();
  }

  virtual void BeforeUnits() {}

  // Sound on the null output with the effects given loaded.
  void StartSound(std::initializer_list<int32_t> ids) {
    sound = true;
    effecttest::StartNullSound(w.content().path(), ids);
  }


  // A model with the muzzle node "g" under the name the gun loads for this soldier.
  void WriteModel(int32_t gunType) {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/POWs").c_str()));
    std::string file = gunType == kRevolver
                           ? std::string("Export/Pows/h1_wrevolverm.pow")
                           : vnUNITMAN_BuildPowName(gunType, vnUNITTYPE_SharedFlags(kSoldier, gunType), "m", "");
    ASSERT_TRUE(WriteNamed(file)) << file;
    ASSERT_TRUE(WriteNamed("Export/Pows/shell.pow"));
  }
  // The twin gun's model, with its muzzle "g", under the name of the file.
  bool WriteNamed(const std::string& file) {
    return vnWRITE_POWNamed(w.content().file(file.c_str()), vnMODELS_Twin50());
  }

  VNHITSCAN* Gun() const { return SGE_TaskData<VNHITSCAN>(gun->pController); }

  // A bug whose aim point is that far from the gun's muzzle, turned that many degrees off its
  // axis about the vertical.
  VNUNIT* BugAt(float distance, float degrees = 0.0f, VNUNIT* from = nullptr) {
    SPW_VECTOR m{}, a{};
    EXPECT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(from ? from : gun), &m, &a), 1);
    const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    const SPW_VECTOR d{a.x * c - a.y * s, a.x * s + a.y * c, a.z};
    return w.Create(kBug, w.Computer(),
                    {m.x + d.x * distance, m.y + d.y * distance, m.z + d.z * distance - 1.0f});
  }

  int32_t Fire(VNUNIT* target, VNUNIT* with = nullptr) {
    return static_cast<int32_t>(
        SGE_Send((with ? with : gun)->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1));
  }
  void Update(VNUNIT* with = nullptr) { SGE_Send((with ? with : gun)->pController, SGM_UNIT_UPDATE, 0, 0); }

  int32_t SpritesOf(int32_t effectClass) const {
    int32_t n = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == vnEFFECT_GetClass(effectClass)) ++n;
    return n;
  }
  int32_t Sprites() const {
    int32_t n = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) n += s != nullptr;
    return n;
  }
  float RoundLeft() const { return vnUNIT_AttrFloat(vnWEAPON_FirstRound(gun), VNAMMO_ATTR_AMOUNT); }

  vnworld::TestWorld w;
  SGE_TASK* table = nullptr;
  VNUNIT* soldier = nullptr;
  VNUNIT* gun = nullptr;
  bool sound = false;
  std::unique_ptr<vnworld::FrameClock> clock;  // frames of 0.05 s unless a test sets another
};

TEST_F(Guns, AChainCannonTakesTargetsWithinTenDegreesOfItsAxis) {
  Start(kCannon, 100.0f);
  const struct {
    float degrees;
    int32_t reasons;
  } cases[] = {{0.0f, VNWEAPON_FIRED}, {8.0f, VNWEAPON_FIRED}, {12.0f, VNWEAPON_OFF_AIM}, {25.0f, VNWEAPON_OFF_AIM}};
  for (const auto& c : cases) {
    Update();
    EXPECT_EQ(Fire(BugAt(20.0f, c.degrees)), c.reasons) << c.degrees;
  }
  EXPECT_EQ(SGE_Send(gun->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_HEAVY);
}

// The muzzle node found on the first shot is kept; every shot still leaves from where the search
// by name finds the muzzle, bit for bit, as the gun's model moves between shots.
TEST_F(Guns, EveryShotLeavesFromTheMuzzleTheSearchFindsAsTheGunMoves) {
  Start(kCannon, 100.0f);
  SPW_DOBJECT* model = vnWEAPON_ObjectOf(gun);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(Gun()->nMuzzleNode, -1) << "nothing kept before a shot";
  for (const float step : {0.0f, 3.0f, -7.5f}) {
    model->t.vPos.x += step;
    model->t.vPos.z += step * 0.5f;
    Update();
    VNUNIT* bug = BugAt(20.0f);
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << step;
    SPW_VECTOR found{}, axis{};
    ASSERT_EQ(vnWEAPON_GetMuzzle(model, &found, &axis), 1);
    EXPECT_EQ(std::memcmp(&Gun()->flash.vMuzzle, &found, sizeof found), 0) << step;
    EXPECT_GE(Gun()->nMuzzleNode, 0) << step;
    vnUNITMAN_DestroyUnit(bug);
  }
}

TEST_F(Guns, AChainCannonInAPairTakesTargetsAboutThirtyDegreesOff) {
  Start(kCannon, 100.0f);
  for (const char* side : {"L", "R"}) {
    const std::string file = vnUNITMAN_BuildPowName(kCannon, 8, "m", side);
    ASSERT_TRUE(WriteNamed(file)) << file;
  }
  VNUNIT* pair = weapontest::CreatePair(soldier, kCannon);
  ASSERT_NE(pair, nullptr);
  VNUNIT* left = SGE_Ask<VNUNIT>(pair->pController, SGM_WEAPON_FIRST_GUN, 0, 0);
  ASSERT_NE(left, nullptr);
  const struct {
    float degrees;
    int32_t reasons;
  } cases[] = {{12.0f, VNWEAPON_FIRED}, {25.0f, VNWEAPON_FIRED}, {35.0f, VNWEAPON_OFF_AIM}};
  for (const auto& k : cases) {
    Update(left);
    EXPECT_EQ(Fire(BugAt(20.0f, k.degrees, left), left), k.reasons) << k.degrees;
  }
}

TEST_F(Guns, AMissedRollUsesTheRoundAndShowsNothing) {
  // No roll of 1 to 100 is at or under -40 + 40.
  Start(kCannon, 100.0f, -40.0f);
  VNUNIT* bug = BugAt(20.0f);
  const int32_t before = Sprites();
  EXPECT_EQ(Fire(bug), VNWEAPON_MISSED);
  EXPECT_FLOAT_EQ(RoundLeft(), kRoundAmount + kShotCharge);
  EXPECT_EQ(Sprites(), before);
  EXPECT_EQ(Gun()->flash.pLight, nullptr);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), kBugHealth);
}

TEST_F(Guns, AShotShowsItsHitSpriteAndLightAndHurts) {
  Start(kCannon, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  EXPECT_EQ(SpritesOf(22), 1);
  EXPECT_NE(Gun()->flash.pLight, nullptr);
  EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), kBugHealth);
  // The light lives until the next draw.
  SGE_Send(gun->pController, SGM_TASK_DRAW, 0, 0);
  EXPECT_EQ(Gun()->flash.pLight, nullptr);
}

TEST_F(Guns, SmokeComesOncePerPeriodOfFiringAndAPauseBanksAtMostOnePuff) {
  Start(kCannon, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  // Two seconds of a shot every frame: about one puff per 0.3 s, not one a shot.
  for (int frame = 0; frame < 40; ++frame) {
    Update();
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << frame;
  }
  EXPECT_NEAR(SpritesOf(kSmokeClass), 6, 1);
  const int32_t puffs = SpritesOf(kSmokeClass);
  // Five seconds without a shot, then three quick shots: one puff.
  for (int frame = 0; frame < 100; ++frame) Update();
  for (int shot = 0; shot < 3; ++shot) {
    Update();
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << shot;
  }
  EXPECT_EQ(SpritesOf(kSmokeClass), puffs + 1);
}

TEST_F(Guns, TheChainCannonsLoopPlaysOnWhileShotsKeepComing) {
  Start(kCannon, 100.0f);
  StartSound({707, 708, 752});
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  const int32_t first = Gun()->loop.nChannel;
  ASSERT_GE(first, 0);
  EXPECT_EQ(Gun()->loop.bRetrigger, 0);
  Update();
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  EXPECT_EQ(Gun()->loop.nChannel, first) << "no second sound while the loop plays";
  EXPECT_EQ(Gun()->loop.bRetrigger, 1);
  // The loop's end plays it again for the shot that came meanwhile...
  vnSOUND_StopChannel(first);
  const int32_t second = Gun()->loop.nChannel;
  EXPECT_GE(second, 0);
  EXPECT_EQ(Gun()->loop.bRetrigger, 0);
  const VNSOUND_CHANNEL* slot = vnSOUND_GetSlot(second);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->nId == 707 || slot->nId == 708) << slot->nId;
  // ...and after a loop with no shot the sound stops.
  vnSOUND_StopChannel(second);
  EXPECT_EQ(Gun()->loop.nChannel, -1);
}

TEST_F(Guns, ARevolverNeverSpendsItsRound) {
  Start(kRevolver, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  for (int shot = 0; shot < 15; ++shot) {
    Update();
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << shot;
  }
  EXPECT_FLOAT_EQ(RoundLeft(), kRoundAmount);
  VNUNIT* stock = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_ITEMS]);
  ASSERT_NE(stock, nullptr);
  stock->adwAttr[VNAMMO_ATTR_COUNT] = 0;
  EXPECT_EQ(SGE_Send(gun->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 1);
}

TEST_F(Guns, AShotgunThrowsACaseAShotAndDropsTheSixth) {
  Start(kShotgun, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  for (int shot = 0; shot < 6; ++shot) {
    Update();
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << shot;
  }
  int32_t flying = 0;
  for (const VNSHELLCASING& c : Gun()->aCasings) flying += c.bActive;
  EXPECT_EQ(flying, VNSHELL_POOL_SIZE);
}

TEST_F(Guns, AShotgunsKeptHitSpriteGoesWithTheShotgun) {
  Start(kShotgun, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  ASSERT_NE(Gun()->hit.pSprite, nullptr);
  EXPECT_EQ(SpritesOf(22), 1);
  // The next shot keeps the one sprite.
  Update();
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  EXPECT_EQ(SpritesOf(22), 1);
  // The shotgun goes first: its sprite must not write into it afterwards.
  w.Destroy(gun);
  gun = nullptr;
  EXPECT_EQ(SpritesOf(22), 0);
  SPW_SpritePass();
}

TEST_F(Guns, AKeptHitSpriteEndsAfterThreeSecondsAndTheNextShotMakesAnother) {
  Start(kShotgun, 100.0f);
  clock->Set(0.1f);
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  for (int pass = 0; pass < 25; ++pass) SPW_SpritePass();
  EXPECT_NE(Gun()->hit.pSprite, nullptr);
  for (int pass = 0; pass < 10; ++pass) SPW_SpritePass();
  EXPECT_EQ(Gun()->hit.pSprite, nullptr);
  EXPECT_EQ(SpritesOf(22), 0);
  Update();
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  EXPECT_NE(Gun()->hit.pSprite, nullptr);
}

// The smart rifle's hit sprite is kept on its target for its class's frames less 2: a few frames
// on it has gone, even with its target dead, and does not hang where the bug fell until the next.
TEST_F(Guns, ASmartRiflesKeptHitSpriteEndsAfterItsFramesWithItsTargetGone) {
  constexpr int32_t kHitClass = 24;
  Start(kSmartRifle, 100.0f);
  VNUNIT* bug = BugAt(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  ASSERT_NE(Gun()->hit.pSprite, nullptr);
  EXPECT_EQ(SpritesOf(kHitClass), 1);
  w.Destroy(bug);
  for (int pass = 0; pass < 4; ++pass) SPW_SpritePass();
  EXPECT_EQ(Gun()->hit.pSprite, nullptr);
  EXPECT_EQ(SpritesOf(kHitClass), 0);
}

// The chain cannon drawn into a view whose driver records what it is handed.
class GunFlash : public Guns {
 protected:
  void BeforeUnits() override { view.Start(); }
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    table = nullptr;
    w.Stop();
    view.Stop();
    clock.reset();
  }
  effectview::EffectView view;
};

float Distance(const SPPD_VERTEX& a, const SPPD_VERTEX& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

TEST_F(GunFlash, TheChainCannonsTracerTakesATopRowCellOfItsFlashOnceAfterAShot) {
  Start(kCannon, 100.0f);
  const int32_t flash = view.TextureId("sprites/effects/muzzlf02.ppm");
  ASSERT_NE(flash, 0);
  VNUNIT* bug = BugAt(20.0f);
  EXPECT_TRUE(view.Draw().empty()) << "nothing before a shot";
  std::set<float> cells;
  for (int shot = 0; shot < 30; ++shot) {
    Update();
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED) << shot;
    const std::vector<effectview::Drawn> drawn = view.Draw();
    ASSERT_EQ(drawn.size(), 1u) << "a level shot across the view: the tracer alone";
    const effectview::Drawn& q = drawn[0];
    EXPECT_TRUE(q.additive);
    EXPECT_EQ(q.textureId, flash);
    ASSERT_EQ(q.v.size(), 4u);
    // 0.8 to either side of the muzzle, 1.6 along the shot.
    EXPECT_NEAR(Distance(q.v[0], q.v[1]), 1.6f, 1e-3f);
    EXPECT_NEAR(Distance(q.v[0], q.v[3]), 1.6f, 1e-3f);
    // One of the three left cells of the top row, a quarter of the sheet each way.
    const float u0 = q.v[0].u;
    EXPECT_TRUE(u0 == 0.0f || u0 == 0.25f || u0 == 0.5f) << u0;
    EXPECT_FLOAT_EQ(q.v[2].u, u0 + 0.25f);
    EXPECT_FLOAT_EQ(q.v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(q.v[1].v, 0.25f);
    cells.insert(u0);
    // Drawn once: the next pass without a shot shows nothing.
    EXPECT_TRUE(view.Draw().empty()) << shot;
  }
  EXPECT_EQ(cells.size(), 3u) << "the cell is chosen at random";
}

}  // namespace

}  // namespace VN_UNITY_ID

// The Brakkar and command suit classes over the real unit manager in the headless world: their
// models and kit by tier, the jump and its flames, the jet gauge, the death on armour that leaves
// a pilot, and the command suit's dome charge.
#include "terran/suit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/services/shockwave.h"
#include "effects/weapons/hitscan.h"
#include "effects/weapons/pairedweapon.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "terran/unitfx.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "world/combat/combat.h"
#include "world/dome/dome.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// Class id that SetUp registers as a recorder and then uses to create the mission task handed to
// vnMISSCONT_SetWorld.
constexpr int32_t kMissionController = 4;
using suitfix::Flat;
using suitfix::kSoldier;
// Frame length in seconds given to the effect view, so 10 frames make one second in the jump and
// refill expectations; the dome test replaces it with 0.5.
constexpr float kFrame = 0.1f;
// Every suit row gets these values, so a hit of -kArmour takes the armour exactly to zero in the
// death tests.
constexpr float kHealth = 300.0f, kArmour = 200.0f;

// What a model function is expected to fill in for one unit type and set of row flags: the model
// file, the shared animation set loaded before it, whether the wreck explodes, and the starting
// animation.
struct MODELCASE {
  int32_t type;
  uint32_t rowFlags;
  const char* path;
  const char* set;
  int32_t exploding;
  int32_t startAnim;
};

// The tables show that the path follows the row flags rather than the type name. BRAKKAR_2 with
// the female flag expects the "fem" file, and BRAKKAR_2_FEM without it expects "mam". Types
// outside a class also fall to its tier-2 model: the pilot type passed to the Brakkar function,
// and BRAKKAR_0 passed to the command function.
TEST(SuitModels, EachTierLoadsItsModelAfterItsSharedSet) {
  // Shared set of every tier-2 case; each of those cases expects no exploding wreck and start
  // animation 0.
  const char* capSet = "EXPORT/Pows/TCapMaMAnims.pow";
  const MODELCASE brakkar[] = {
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 0, "Export/POWs/tmar1manims.pow", "EXPORT/Pows/TMar1MAnims.pow", 1, 5},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tmar2manims.pow",
       "EXPORT/Pows/TMar2MAnims.pow", 1, 7},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_2, VNINFANTRY_ROW_FEMALE, "Export/POWs/tmar3femanims.pow", capSet, 0, 0},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM, 0, "Export/POWs/tmar3mamanims.pow", capSet, 0, 0},
      {VN_UNIT_TYPE_TERRAN_ZR_0, VNINFANTRY_ROW_FEMALE, "Export/POWs/tmar3mamanims.pow", capSet, 0, 0},
  };
  // COMMAND_1 expects the Brakkar tier-1 set TMar2MAnims as its shared set, not a command one.
  const MODELCASE command[] = {
      {VN_UNIT_TYPE_SUIT_COMMAND_0_FEM, 0, "Export/POWs/tcom1manims.pow", "EXPORT/Pows/TCom1MAnims.pow", 1, 5},
      {VN_UNIT_TYPE_SUIT_COMMAND_1, 0, "Export/POWs/tcom2manims.pow", "EXPORT/Pows/TMar2MAnims.pow", 1, 1},
      {VN_UNIT_TYPE_SUIT_COMMAND_2_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcom3femanims.pow", capSet, 0, 0},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 0, "Export/POWs/tcom3mamanims.pow", capSet, 0, 0},
  };
  using MODELFN = void (*)(int32_t, uint32_t, VNSUIT_MODEL*);
  // Pairs each class's model function with its table so one loop checks both classes; the vectors
  // copy the arrays.
  const std::pair<MODELFN, std::vector<MODELCASE>> classes[] = {
      {vnSUIT_BrakkarModel, {std::begin(brakkar), std::end(brakkar)}},
      {vnSUIT_CommandModel, {std::begin(command), std::end(command)}}};
  for (const auto& [modelFor, cases] : classes) {
    for (const MODELCASE& c : cases) {
      // Zero-initialised so any field the function leaves unset reads as null or 0 and fails the
      // comparison plainly.
      VNSUIT_MODEL m{};
      modelFor(c.type, c.rowFlags, &m);
      EXPECT_STREQ(m.path, c.path) << c.type;
      EXPECT_STREQ(m.set, c.set) << c.type;
      EXPECT_EQ(m.exploding, c.exploding) << c.type;
      EXPECT_EQ(m.startAnim, c.startAnim) << c.type;
    }
  }
}

// Fixes health and armour to the file's constants; `linked` lists unit types attached to the row.
VNWRITE_UNITATTR SuitRow(int32_t type, std::vector<int32_t> linked) {
  return suitfix::SuitRow(type, std::move(linked), kHealth, kArmour);
}

// A flat 160 m world under a network of 10 m regions, with every suit type, its guns, the pilot
// and a dome that stands in as a recorder (raising unless told to refuse). The views' effect list
// draws the jets.
class SuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure while writing the model files must stop SetUp before rows and world start
    // are attempted.
    suitfix::WriteModels({"TMar1MAnims", "TMar2MAnims", "tmar3mamanims", "TCom1MAnims", "tcom2manims",
                          "tcom3mamanims", "TCapMaMAnims"});
    if (HasFatalFailure()) return;
    std::vector<VNWRITE_UNITATTR> rows;
    // Relies on every suit type lying between COMMAND_0 and BRAKKAR_2_FEM in the type enum. Only
    // tier-0 types at or past BRAKKAR_0, the tier-0 Brakkars, get a chaincannon linked; the
    // double-weapon test checks that this gun ends up inside the pair.
    for (int32_t type = VN_UNIT_TYPE_SUIT_COMMAND_0; type <= VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM; ++type)
      rows.push_back(SuitRow(type, vnTERUNIT_IsTier0Suit(type) && type >= VN_UNIT_TYPE_SUIT_BRAKKAR_0
                                       ? std::vector<int32_t>{VN_UNIT_TYPE_WEAPON_CHAINCANNON_0}
                                       : std::vector<int32_t>{}));
    // Row for the dome unit that a command suit raises.
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_PE_DOME, 0));
    suitfix::AddKitRows(&rows);
    w.WriteAttrs(rows);
    // 16 by 16 cells of 10 m, giving the 160 m square that all spawn points stay inside.
    w.WriteNetwork(vnWRITE_BstarGrid(16, 16, 10.0f, 0.0f));
    w.RegisterRecorder(kMissionController);
    w.RegisterRecorder(VNTT_DOME);
    // Answers only messages to dome units and returns -1 for anything else. A raise stores 1, or 0
    // while refuseDome is set, and returns what it stored, so later IS_RAISED queries agree with
    // the raise answer; a collapse stores 0. An unseen dome id reads 0 through map::operator[].
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (!u || u->nType != VN_UNIT_TYPE_PE_DOME) return -1;
      if (msg == SGM_DOME_RAISE) return raised[u->dwId] = refuseDome ? 0 : 1;
      if (msg == SGM_DOME_COLLAPSE) return raised[u->dwId] = 0;
      if (msg == SGM_DOME_IS_RAISED) return raised[u->dwId];
      return -1;
    });
    // Mover registration has to succeed before the world starts.
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_TRUE(w.Start());
    view.Start();
    if (HasFatalFailure()) return;
    effectview::SetFrameTime(kFrame);
    // Both suit classes, the infantry class the pilot uses, the paired weapon and the two hitscan
    // guns of the kit must all register, each answering 1.
    for (const VNUNIT_CLASSROW& row :
         {VNBRAKKARSUIT_CLASSROW, VNCOMMANDSUIT_CLASSROW, VNINFANTRY_CLASSROW,
          VNPAIREDWEAPON_CLASSROW, VNHITSCAN_CHAINCANNON_CLASSROW, VNHITSCAN_REVOLVER_CLASSROW})
      ASSERT_EQ(vnUNITMAN_RegisterClass(row), 1);
    // The mission goes to misscont with the scene and no platoon record.
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
  }
  void TearDown() override {
    // The hook captures this, so it is cleared before the world stops; no dome message can then
    // reach it during shutdown.
    w.SetHook(nullptr);
    w.Stop();
    view.Stop();
    // SetUp can return before the mission task exists, hence the null check.
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
  }

  // Creates the unit for the human player and returns its controller's task data as the suit.
  // Returns null when creation fails or no controller is attached, which each test turns into a
  // failed ASSERT.
  VNSUIT* Make(int32_t type, SPW_VECTOR at = {20.0f, 80.0f, 0.0f}) {
    VNUNIT* unit = w.Create(type, w.Human(), at);
    if (!unit || !unit->pController) return nullptr;
    return SGE_TaskData<VNSUIT>(unit->pController);
  }
  static VNTERUNIT* S(VNSUIT* suit) { return &suit->infantry.soldier; }
  // Goes through the unit's controller task, so the message runs the class handler as game code
  // would.
  static SGE_RESULT Send(VNSUIT* suit, int32_t msg, SGE_PARAM a = 0, SGE_PARAM b = 0) {
    return SGE_Send(S(suit)->unit->pController, msg, a, b);
  }
  // Copies the unit's weapons child list so the result stays usable when later sends change the
  // list.
  static std::vector<VNUNIT*> Weapons(VNSUIT* suit) {
    std::vector<VNUNIT*> out;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&S(suit)->unit->aChildren[VNUNIT_CHILD_WEAPONS]))
      out.push_back(u);
    return out;
  }
  static int32_t CountOf(const std::vector<VNUNIT*>& units, int32_t type) {
    int32_t n = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (const VNUNIT* u : units) n += u->nType == type;
    return n;
  }
  // A hit as the damage model delivers it: the values already changed, then the message.
  void Hit(VNSUIT* suit, float health, float armour) { suitfix::Hit(S(suit)->unit, health, armour, hitRecord); }
  // The living pilots of the human player.
  static std::vector<VNUNIT*> Pilots() {
    std::vector<VNUNIT*> out;
    // Pilots are found only by their unit type among the human player's units. Without a human
    // player the list is empty.
    const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
    if (!human) return out;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&human->units))
      if (u->nType == VN_UNIT_TYPE_TERRAN_ZR_0) out.push_back(u);
    return out;
  }
  // The thruster flames of one draw: additive quads of the flame sheet.
  std::vector<effectview::Drawn> Flames() {
    std::vector<effectview::Drawn> out;
    // Only additive draws using the thruster sheet count, so the suit model and any other effect
    // are ignored.
    const int32_t sheet = view.TextureId(VNTERUNIT_THRUSTER_TEXTURE);
    for (const effectview::Drawn& d : view.Draw())
      if (d.additive && d.textureId == sheet) out.push_back(d);
    return out;
  }
  // Runs frames until the suit is down from its jump (a few seconds at most).
  void Land(VNSUIT* suit) {
    // Capped at 100 frames, 10 s at kFrame, so a suit that never lands ends the loop instead of
    // hanging the test.
    for (int32_t i = 0; i < 100 && vnTERUNIT_IsBouncing(S(suit)); ++i) w.RunFrames(1);
  }
  SGE_RESULT DomeRaised(VNSUIT* suit) {
    // Reads the hook's record for this suit's dome. This is valid only for command suits, because
    // the task data is read as VNCOMMANDSUIT.
    return raised[SGE_TaskData<VNCOMMANDSUIT>(S(suit)->unit->pController)->domeId];
  }
  // The suit's own flag, separate from the hook's record; the dome tests check both.
  bool DomeUp(VNSUIT* suit) const { return (S(suit)->modeFlags & VNTERUNIT_MF_DOME) != 0; }

  vnworld::TestWorld w{Flat()};
  effectview::EffectView view;
  SGE_TASK* mission = nullptr;
  std::map<uint32_t, SGE_RESULT> raised;
  bool refuseDome = false;
  // Scratch buffer that suitfix::Hit receives with every hit.
  uint32_t hitRecord[32] = {};
};

TEST_F(SuitTest, EachTierStartsWithItsGaugeChargeWreckShadowAndKit) {
  struct Case {
    // An energy or charge of -1 marks a suit with no jet gauge or no dome charge: every tier-2
    // suit, and every Brakkar for the charge. Command tiers 0 and 1 start full at 1.0.
    int32_t type;
    float energy, charge;
    bool exploding;
    int32_t revolvers, doubles, rockets;
  };
  const Case cases[] = {
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 250.0f, -1.0f, true, 0, 1, 1},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_1, 150.0f, -1.0f, true, 1, 0, 1},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM, -1.0f, -1.0f, false, 1, 0, 1},
      {VN_UNIT_TYPE_SUIT_COMMAND_0, 250.0f, 1.0f, true, 0, 0, 0},
      {VN_UNIT_TYPE_SUIT_COMMAND_1_FEM, 150.0f, 1.0f, true, 1, 0, 0},
      {VN_UNIT_TYPE_SUIT_COMMAND_2, -1.0f, -1.0f, false, 1, 0, 0},
  };
  // Suits stand 15 m apart at x 10, 25, ... 85, so none overlaps the next.
  float x = 10.0f;
  for (const Case& c : cases) {
    VNSUIT* suit = Make(c.type, {x, 30.0f, 0.0f});
    x += 15.0f;
    ASSERT_NE(suit, nullptr) << c.type;
    const VNTERUNIT* s = S(suit);
    ASSERT_NE(s->model, nullptr) << c.type;
    // Exact float equality holds because these are starting values, not results of arithmetic.
    EXPECT_EQ(s->jumpEnergy, c.energy) << c.type;
    EXPECT_EQ(s->domeCharge, c.charge) << c.type;
    EXPECT_EQ(s->deathModel != SPW_NO_OBJECT_TYPE, c.exploding) << c.type;
    EXPECT_EQ(s->shockwavePool != nullptr, c.exploding) << c.type;
    EXPECT_NE(suit->infantry.shadow, nullptr) << c.type;
    const std::vector<VNUNIT*> weapons = Weapons(suit);
    EXPECT_EQ(CountOf(weapons, VN_UNIT_TYPE_WEAPON_REVOLVER), c.revolvers) << c.type;
    EXPECT_EQ(CountOf(weapons, VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE), c.doubles) << c.type;
    EXPECT_EQ(vnWEAPON_HasMicroRockets(s->unit), c.rockets) << c.type;
    // Every suit is alive when made.
    EXPECT_EQ(Send(suit, SGM_UNIT_IS_DEAD), 0) << c.type;
  }
}

TEST_F(SuitTest, ATierZeroSuitCarriesOneDoubleWeaponAndRefusesASecond) {
  VNSUIT* suit = Make(VN_UNIT_TYPE_SUIT_BRAKKAR_0);
  ASSERT_NE(suit, nullptr);
  std::vector<VNUNIT*> weapons = Weapons(suit);
  // Only the pair is left, and its inner type is the chaincannon.
  ASSERT_EQ(weapons.size(), 1u) << "the row's plain gun gave way to the pair";
  VNUNIT* pair = weapons[0];
  EXPECT_EQ(pair->nType, VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE);
  EXPECT_EQ(S(suit)->doubleWeaponId, static_cast<int32_t>(pair->dwId));
  EXPECT_EQ(SGE_Send(pair->pController, SGM_WEAPON_INNER_TYPE, 0, 0), VN_UNIT_TYPE_WEAPON_CHAINCANNON_0);
  EXPECT_EQ(vnTERUNIT_CurrentItem(S(suit)->unit), pair);
  // A second gun is refused with 0, and the weapon count stays at 1.
  EXPECT_EQ(Send(suit, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0), 0);
  EXPECT_EQ(Weapons(suit).size(), 1u);
  // A tier-1 suit takes a gun as it is.
  VNSUIT* advanced = Make(VN_UNIT_TYPE_SUIT_BRAKKAR_1, {60.0f, 80.0f, 0.0f});
  ASSERT_NE(advanced, nullptr);
  // For a suit that takes the gun, the give answer is the new weapon unit.
  const auto* gun = reinterpret_cast<VNUNIT*>(
      Send(advanced, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0));
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->nType, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0);
}

// 5 m stays a refused jump and 90 m makes a real one. The 90 m jump gets a half time of 1.5 s, so
// it flies 3 s at 90 / 3 = 30 m/s across. Gravity is -9.8/1.2 ≈ -8.17, so the peak is g·T²/8 =
// 8.17·9/8 ≈ 9.2 m. The drain of 30 a second leaves 250 - 90 = 160, with two frames' worth (6) of
// tolerance.
TEST_F(SuitTest, AFiveMetreJumpIsRefusedAndANinetyMetreOneFliesThreeSeconds) {
  VNSUIT* suit = Make(VN_UNIT_TYPE_SUIT_BRAKKAR_0, {20.0f, 80.0f, 0.0f});
  ASSERT_NE(suit, nullptr);
  VNTERUNIT* s = S(suit);
  const SPW_VECTOR near{25.0f, 80.0f, 0.0f};
  Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&near));
  // A refused jump still enters its launch state, but it gets no flight time and no thruster node.
  EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_BOUNCELAUNCH);
  EXPECT_EQ(s->bounceHalfTime, -1.0f) << "a sixth of a second is no flight";
  EXPECT_EQ(suit->thrusterNode, nullptr);
  w.RunFrames(10);
  // Within one second the suit is either down or only in its landing state.
  EXPECT_FALSE(vnTERUNIT_IsBouncing(s) && s->lowerState != VN_TERUNIT_LOWER_BOUNCELAND);
  EXPECT_TRUE(SGE_ListIsEmpty(&s->unit->orders)) << "the refused jump ends at once";
  EXPECT_NEAR(s->unit->vPos.x, 20.0f, 0.5f);
  // Gives the refused jump time to settle before the next jump.
  w.RunFrames(20);

  const SPW_VECTOR far{110.0f, 80.0f, 0.0f};
  Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&far));
  EXPECT_FLOAT_EQ(s->bounceHalfTime, 1.5f);
  EXPECT_FLOAT_EQ(s->bounceGravity, -9.8f / 1.2f);
  EXPECT_FLOAT_EQ(s->bounceVelocity.x, 30.0f);
  EXPECT_NE(suit->thrusterNode, nullptr);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(s->unit)), VNTERUNIT_ORDER_JUMP);
  float highest = 0.0f;
  // Half a second's takeoff, then three seconds of flight.
  for (int32_t i = 0; i < 60 && s->lowerState != VN_TERUNIT_LOWER_BOUNCELAND; ++i) {
    w.RunFrames(1);
    highest = std::max(highest, s->bouncePosition.z);
  }
  EXPECT_GT(highest, 8.0f) << "T^2 g / 8 up at the top";
  EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_BOUNCELAND);
  EXPECT_NEAR(s->jumpEnergy, 250.0f - 30.0f * 3.0f, 2 * 30.0f * kFrame) << "drained 30 a second";
  Land(suit);
  EXPECT_NEAR(s->unit->vPos.x, 110.0f, 0.5f);
  EXPECT_TRUE(SGE_ListIsEmpty(&s->unit->orders));
}

TEST_F(SuitTest, TheJetsBurnTwoFlamesOnTierZeroAndOneOnTierOneInSixCells) {
  struct Case {
    int32_t type;
    size_t flames;
  };
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_BRAKKAR_0, 2}, Case{VN_UNIT_TYPE_SUIT_COMMAND_1, 1}}) {
    // Puts the tier-0 suit at y 120 and the tier-1 suit at y 80, so the two runs stay apart.
    VNSUIT* suit = Make(c.type, {20.0f, 40.0f + 40.0f * static_cast<float>(c.flames), 0.0f});
    ASSERT_NE(suit, nullptr) << c.type;
    EXPECT_TRUE(Flames().empty()) << c.type;
    const SPW_VECTOR to{110.0f, S(suit)->unit->vPos.y, 0.0f};
    Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&to));
    std::vector<int32_t> cells;
    // No frames run in this loop. Each Flames() call draws once and moves the thruster one cell
    // on, so the cells go 1..5, wrap to 0, then continue.
    for (int32_t i = 0; i < 8; ++i) {
      const std::vector<effectview::Drawn> flames = Flames();
      ASSERT_EQ(flames.size(), c.flames) << c.type << " draw " << i;
      // Every flame of a draw shows the same cell of the sheet.
      for (const effectview::Drawn& f : flames) EXPECT_FLOAT_EQ(f.v[0].u, flames[0].v[0].u) << c.type;
      cells.push_back(suit->thruster.frame);
    }
    EXPECT_EQ(cells, (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 1, 2})) << c.type;
    Land(suit);
    EXPECT_EQ(suit->thrusterNode, nullptr) << c.type;
    EXPECT_TRUE(Flames().empty()) << c.type << ": landed";
  }
}

TEST_F(SuitTest, TheJetGaugeRefillsAfterAJumpUpToItsCapOnly) {
  struct Case {
    int32_t type;
    float cap, rate;
  };
  // Rates per second: 250/6 ≈ 41.67 and 150/12 = 12.5, so an empty gauge refills in 6 s and 12 s.
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_BRAKKAR_0, 250.0f, 41.666668f},
                        Case{VN_UNIT_TYPE_SUIT_BRAKKAR_1, 150.0f, 12.5f}}) {
    VNSUIT* suit = Make(c.type, {20.0f, c.cap == 250.0f ? 30.0f : 130.0f, 0.0f});
    ASSERT_NE(suit, nullptr);
    VNTERUNIT* s = S(suit);
    const SPW_VECTOR to{110.0f, s->unit->vPos.y, 0.0f};
    Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&to));
    Land(suit);
    const float landed = s->jumpEnergy;
    // A 90 m jump drains 90, for example 150 down to about 60, which is below 150 - 80 = 70.
    EXPECT_LT(landed, c.cap - 80.0f) << c.type;
    w.RunFrames(10);
    // Ten frames is one second of refill, clamped at the cap.
    EXPECT_NEAR(s->jumpEnergy, std::min(landed + c.rate, c.cap), 0.01f) << c.type;
    // 15 more seconds is longer than either full refill.
    w.RunFrames(150);
    EXPECT_EQ(s->jumpEnergy, c.cap) << c.type;
    w.RunFrames(5);
    EXPECT_EQ(s->jumpEnergy, c.cap) << c.type << ": no further";
  }
}

TEST_F(SuitTest, TiersZeroAndOneDieOnArmourAndLeaveAPilotTierTwoOnHealth) {
  struct Case {
    int32_t type;
    bool diesOnArmour;
  };
  // Suits stand 20 m apart along y at x 40, which is where the pilot is expected to appear.
  float y = 20.0f;
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_BRAKKAR_0, true}, Case{VN_UNIT_TYPE_SUIT_BRAKKAR_1, true},
                        Case{VN_UNIT_TYPE_SUIT_COMMAND_1, true}, Case{VN_UNIT_TYPE_SUIT_BRAKKAR_2, false}}) {
    VNSUIT* suit = Make(c.type, {40.0f, y, 0.0f});
    y += 20.0f;
    ASSERT_NE(suit, nullptr) << c.type;
    const size_t pilots = Pilots().size();
    w.ClearEvents();
    // Takes 10 health and all of the armour.
    Hit(suit, -10.0f, -kArmour);
    // Tiers 0 and 1 die at once and send one killed event. The tier-2 suit lives on.
    EXPECT_EQ(Send(suit, SGM_UNIT_IS_DEAD), c.diesOnArmour ? 1 : 0) << c.type;
    EXPECT_EQ(w.EventsOf(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED).size(), c.diesOnArmour ? 1u : 0u);
    w.RunFrames(5);  // the model settles from its first step, then goes down
    if (c.diesOnArmour) {
      EXPECT_TRUE(S(suit)->modeFlags & VNTERUNIT_MF_SUIT_DESTROYED) << c.type;
      ASSERT_EQ(Pilots().size(), pilots + 1) << c.type;
      const VNUNIT* pilot = Pilots().back();
      EXPECT_GT(vnUNIT_AttrFloat(pilot, VN_ATTR_HEALTH), 0.0f) << c.type << ": out alive";
      EXPECT_NEAR(pilot->vPos.x, 40.0f, 0.5f) << c.type;
      // A dead exploding suit has its first shockwave slot active.
      EXPECT_TRUE(S(suit)->shockwavePool[0].bActive) << c.type << ": the first blast";
      continue;
    }
    w.RunFrames(5);
    // With full health removed, the tier-2 suit dies but no pilot climbs out.
    Hit(suit, -kHealth, 0.0f);
    EXPECT_EQ(Send(suit, SGM_UNIT_IS_DEAD), 1) << c.type;
    EXPECT_EQ(Pilots().size(), pilots) << c.type << ": no suit to climb out of";
  }
}

TEST_F(SuitTest, TheDomeStandsFortySecondsOnTierZeroTwentyOnTierOneAndRefillsInHalfThat) {
  // Half-second frames: tier 0 runs 80 frames and tier 1 runs 40 before the dome runs out.
  effectview::SetFrameTime(0.5f);
  struct Case {
    int32_t type;
    float lasts, refills;
  };
  float y = 20.0f;
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_COMMAND_0, 40.0f, 20.0f},
                        Case{VN_UNIT_TYPE_SUIT_COMMAND_1, 20.0f, 10.0f}}) {
    VNSUIT* suit = Make(c.type, {60.0f, y, 0.0f});
    y += 40.0f;
    ASSERT_NE(suit, nullptr);
    VNTERUNIT* s = S(suit);
    // Raises the dome when the first parameter is VNSUIT_DOME_UP; the refusal test also uses the
    // form (0, 1), which toggles.
    Send(suit, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_UP, 0);
    ASSERT_TRUE(DomeUp(suit)) << c.type;
    const auto frames = static_cast<int32_t>(c.lasts / 0.5f);
    w.RunFrames(frames - 1);
    EXPECT_TRUE(DomeUp(suit)) << c.type;
    // One frame short of the end, charge = 1 - 79/80 = 1/80 = 0.5/40 for tier 0.
    EXPECT_NEAR(s->domeCharge, 0.5f / c.lasts, 1e-3f) << c.type;
    w.RunFrames(2);
    EXPECT_FALSE(DomeUp(suit)) << c.type << ": ran out";
    EXPECT_EQ(DomeRaised(suit), 0) << c.type << ": the dome came down";
    // The refill takes half the standing time. One frame short it is still below full, and the
    // next frames clamp it to exactly 1.0.
    w.RunFrames(static_cast<int32_t>(c.refills / 0.5f) - 1);
    EXPECT_LT(s->domeCharge, 1.0f) << c.type;
    w.RunFrames(2);
    EXPECT_EQ(s->domeCharge, 1.0f) << c.type;
  }
  VNSUIT* closed = Make(VN_UNIT_TYPE_SUIT_COMMAND_2, {120.0f, 20.0f, 0.0f});
  ASSERT_NE(closed, nullptr);
  Send(closed, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_UP, 0);
  w.RunFrames(10);
  // A tier-2 command suit ignores the raise, and its charge stays at -1.
  EXPECT_EQ(S(closed)->domeCharge, -1.0f) << "a tier-2 suit keeps no charge";
}

TEST_F(SuitTest, ADomeThatRefusesToRiseNeitherCountsAsUpNorDrains) {
  // The hook answers 0 to raises from here on, so the suit sets no dome flag and its charge does
  // not drain.
  refuseDome = true;
  VNSUIT* suit = Make(VN_UNIT_TYPE_SUIT_COMMAND_0);
  ASSERT_NE(suit, nullptr);
  Send(suit, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_UP, 0);
  EXPECT_FALSE(DomeUp(suit));
  w.RunFrames(20);
  EXPECT_EQ(S(suit)->domeCharge, 1.0f);
  refuseDome = false;
  Send(suit, SGM_SUIT_SHIELD_EXPIRED, 0, 1);  // the toggle
  EXPECT_TRUE(DomeUp(suit));
  w.RunFrames(20);
  EXPECT_LT(S(suit)->domeCharge, 1.0f);
  Send(suit, SGM_SUIT_SHIELD_EXPIRED, 0, 1);
  EXPECT_FALSE(DomeUp(suit));
}

TEST_F(SuitTest, ADyingCommandSuitTakesItsDomeDown) {
  VNSUIT* suit = Make(VN_UNIT_TYPE_SUIT_COMMAND_0);
  ASSERT_NE(suit, nullptr);
  Send(suit, SGM_SUIT_SHIELD_EXPIRED, VNSUIT_DOME_UP, 0);
  ASSERT_TRUE(DomeUp(suit));
  // Reeling from a first hit, then killed by the second.
  Hit(suit, -10.0f, -100.0f);
  ASSERT_EQ(S(suit)->lowerState, VN_TERUNIT_LOWER_TAKINGDAMAGE);
  Hit(suit, -10.0f, -100.0f);
  EXPECT_EQ(Send(suit, SGM_UNIT_IS_DEAD), 1);
  EXPECT_FALSE(DomeUp(suit));
  // Death clears both the suit's flag and the hook's record.
  EXPECT_EQ(DomeRaised(suit), 0);
}

TEST_F(SuitTest, AJumpingSuitRefusesOrdersHoldsAndModeChanges) {
  VNSUIT* suit = Make(VN_UNIT_TYPE_SUIT_BRAKKAR_1);
  ASSERT_NE(suit, nullptr);
  VNTERUNIT* s = S(suit);
  const SPW_VECTOR to{110.0f, 80.0f, 0.0f};
  Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&to));
  w.RunFrames(2);
  const SPW_VECTOR walk{30.0f, 30.0f, 0.0f};
  // In flight, move, halt, hold and engagement orders are all ignored: the jump order stays, and
  // the suit is neither held nor invulnerable.
  Send(suit, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&walk));
  Send(suit, SGM_INFANTRY_HALT);
  Send(suit, SGM_TERUNIT_HOLD, VNTERUNIT_HOLD);
  Send(suit, SGM_INFANTRY_ENGAGEMENT, VNTERUNIT_ENGAGE_FAST);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(s->unit)), VNTERUNIT_ORDER_JUMP);
  EXPECT_FALSE(s->stateFlags & VNTERUNIT_SF_HELD);
  EXPECT_EQ(s->engagementMode & VNTERUNIT_ENGAGE_MASK, VNTERUNIT_ENGAGE_NORMAL);
  EXPECT_EQ(Send(suit, SGM_UNIT_IS_INVULNERABLE), 0);
  Land(suit);
  // Once landed, a hold sticks, makes the suit invulnerable and blocks any further jump.
  Send(suit, SGM_TERUNIT_HOLD, VNTERUNIT_HOLD);
  EXPECT_TRUE(s->stateFlags & VNTERUNIT_SF_HELD);
  EXPECT_EQ(Send(suit, SGM_UNIT_IS_INVULNERABLE), 1) << "a held suit takes no damage";
  Send(suit, SGM_SUIT_JUMP, SGE_PtrParam(&walk));
  EXPECT_FALSE(vnTERUNIT_IsBouncing(s)) << "nor jumps";
}

TEST_F(SuitTest, OnlyABrakkarOfTierZeroOrOneAttacksWithItsMicroRockets) {
  // A pilot-type unit of the computer player, used only as a target id.
  VNUNIT* enemy = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {60.0f, 120.0f, 0.0f});
  ASSERT_NE(enemy, nullptr);
  const auto target = static_cast<SGE_PARAM>(enemy->dwId);
  struct Case {
    int32_t type;
    bool attacks;
  };
  float x = 20.0f;
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_BRAKKAR_0, true}, Case{VN_UNIT_TYPE_SUIT_BRAKKAR_1, true},
                        Case{VN_UNIT_TYPE_SUIT_BRAKKAR_2, false}, Case{VN_UNIT_TYPE_SUIT_COMMAND_0, false}}) {
    VNSUIT* suit = Make(c.type, {x, 40.0f, 0.0f});
    x += 15.0f;
    ASSERT_NE(suit, nullptr) << c.type;
    VNTERUNIT* s = S(suit);
    // Only Brakkar tiers 0 and 1 set the rocket flag and take an attack order on the target; tier
    // 2 and the command suit do neither.
    Send(suit, SGM_SUIT_ROCKET_ATTACK, target);
    EXPECT_EQ((s->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS) != 0, c.attacks) << c.type;
    const VNORDER* order = vnORDER_Current(s->unit);
    EXPECT_EQ(order && order->anWord[VNTERUNIT_ORDER_WORD_TARGET] == static_cast<int32_t>(enemy->dwId) &&
                  vnTERUNIT_OrderKind(order) == VNTERUNIT_ORDER_ATTACK_UNIT,
              c.attacks)
        << c.type;
  }
  // In flight the salvo goes at the landing's target; a new jump forgets it.
  VNSUIT* jumper = Make(VN_UNIT_TYPE_SUIT_BRAKKAR_0, {20.0f, 80.0f, 0.0f});
  ASSERT_NE(jumper, nullptr);
  const SPW_VECTOR to{110.0f, 80.0f, 0.0f};
  Send(jumper, SGM_SUIT_JUMP, SGE_PtrParam(&to));
  // In flight the target goes into the jump order's second word, and the jump stays the current
  // order.
  Send(jumper, SGM_SUIT_ROCKET_ATTACK, target);
  const VNORDER* jump = vnORDER_Current(S(jumper)->unit);
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(vnTERUNIT_OrderKind(jump), VNTERUNIT_ORDER_JUMP);
  EXPECT_EQ(jump->anWord[VNTERUNIT_ORDER_WORD_SECOND], static_cast<int32_t>(enemy->dwId));
  EXPECT_TRUE(S(jumper)->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS);
}

}  // namespace

}  // namespace VN_UNITY_ID

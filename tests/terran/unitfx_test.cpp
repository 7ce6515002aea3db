// The jump-jet ground effect and the shield dome in the headless world at a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "terran/terunit.h"
#include "terran/unitfx.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/search.h"
#include "world/dome/dome.h"
#include "world/unittype/unittype.h"

namespace {

// JetTest builds a started world with one suit unit at (10, 10, 0) and a created jet record.
// TearDown frees the jet before destroying the sprite sets and stopping the world, so the jet's
// glow and puff sprites are removed while the record they belong to still exists.
class JetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_SUIT_BRAKKAR_0, VNUNIT_F_SOLDIER, {}, 0.6f)});
    w.RegisterRecorder(VNTT_SUIT_BRAKKAR);
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    unit = w.Create(VN_UNIT_TYPE_SUIT_BRAKKAR_0, w.Human(), {10.0f, 10.0f, 0.0f});
    ASSERT_NE(unit, nullptr);
    // vnFX_JetCreate returns 1 on success, so every test begins with a created jet that is idle,
    // as the first test checks before any start.
    ASSERT_EQ(vnFX_JetCreate(&jet), 1);
  }
  void TearDown() override {
    vnFX_JetFree(&jet);
    SPW_DestroyAllSpriteSets();
    w.Stop();
  }
  // LivePuffs sums the live field over the VNFX_JET_PUFFS slots. The jet.puffs guard makes it
  // return 0 once the puff block is gone, which is what vnFX_JetFree leaves behind.
  int32_t LivePuffs() const {
    int32_t n = 0;
    for (int32_t i = 0; jet.puffs && i < VNFX_JET_PUFFS; ++i) n += jet.puffs[i].live;
    return n;
  }
  // Sprites counts every sprite in the scene, so it counts the glow as well as the puffs: one glow
  // and one puff give 2.
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }

  vnworld::TestWorld w;
  // At 0.06 s a frame, the first update reaches 0.06 s, short of the tenth of a second a puff
  // waits for, and the second reaches 0.12 s.
  vnworld::FrameClock clock{0.06f};
  VNUNIT* unit = nullptr;
  // Value-initialised, so puffs and glow are null until vnFX_JetCreate and vnFX_JetStart fill
  // them.
  VNFX_JET jet{};
};

// A start returns 1 only on an idle jet. The refused second start with word 8 leaves the word 7
// from the first start in place.
TEST_F(JetTest, ASecondStartIsRefusedWhileActive) {
  EXPECT_EQ(vnFX_JetIsIdle(&jet), 1);
  EXPECT_EQ(vnFX_JetStart(&jet, unit->dwId, 7), 1);
  EXPECT_EQ(vnFX_JetIsIdle(&jet), 0);
  EXPECT_EQ(vnFX_JetStart(&jet, unit->dwId, 8), 0);
  EXPECT_EQ(jet.word, 7);
}

// Trace: update 1 at 0.06 s gives no puff but already a glow, and update 2 at 0.12 s gives one
// puff, so two sprites. After that, at 0.5 s a frame, every frame is past the spawn time, yet the
// live count grows by at most one and never passes the slot count.
TEST_F(JetTest, OnePuffAFrameOnceATenthHasPassedAndNeverMoreThanTheSlots) {
  ASSERT_EQ(vnFX_JetStart(&jet, unit->dwId, 0), 1);
  EXPECT_EQ(vnFX_JetUpdate(&jet), 1);  // 0.06 s: too soon
  EXPECT_EQ(LivePuffs(), 0);
  EXPECT_NE(jet.glow, nullptr);
  EXPECT_EQ(vnFX_JetUpdate(&jet), 1);  // 0.12 s
  EXPECT_EQ(LivePuffs(), 1);
  EXPECT_EQ(Sprites(), 2);  // the glow and the puff
  clock.Set(0.5f);  // every frame past the spawn time: still one a frame
  int32_t before = LivePuffs();
  // Before is refreshed each frame, so the check bounds the growth of a single frame and not the
  // total.
  for (int32_t frame = 0; frame < 40; ++frame) {
    vnFX_JetUpdate(&jet);
    EXPECT_LE(LivePuffs(), before + 1);
    EXPECT_LE(LivePuffs(), VNFX_JET_PUFFS);
    before = LivePuffs();
  }
}

// Six frames of 0.06 s leave more than one puff. Stopping drops the glow at once, so the sprites
// are then just the live puffs. Later updates add none until the effect goes idle, which takes
// more than one update. An idle jet then has no sprites, and its update returns 0.
TEST_F(JetTest, AStopLetsThePuffsFinishBeforeTheEffectEnds) {
  ASSERT_EQ(vnFX_JetStart(&jet, unit->dwId, 0), 1);
  for (int32_t frame = 0; frame < 6; ++frame) vnFX_JetUpdate(&jet);
  ASSERT_GT(LivePuffs(), 1);
  vnFX_JetStop(&jet);
  EXPECT_EQ(jet.glow, nullptr);
  EXPECT_EQ(Sprites(), LivePuffs());
  int32_t frames = 0;
  // The 100-frame cap ends the loop if the jet never goes idle, so the test fails on the idle
  // check instead of hanging.
  while (!vnFX_JetIsIdle(&jet) && frames < 100) {
    const int32_t live = LivePuffs();
    vnFX_JetUpdate(&jet);
    EXPECT_LE(LivePuffs(), live);  // none new
    ++frames;
  }
  EXPECT_EQ(vnFX_JetIsIdle(&jet), 1);
  EXPECT_GT(frames, 1);
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(vnFX_JetUpdate(&jet), 0);
}

// With its unit destroyed, the very next update returns 0, leaves the jet idle and removes the
// glow and every puff sprite in that one call.
TEST_F(JetTest, TheEffectOfAUnitThatIsGoneEndsWithAllItsSprites) {
  ASSERT_EQ(vnFX_JetStart(&jet, unit->dwId, 0), 1);
  for (int32_t frame = 0; frame < 4; ++frame) vnFX_JetUpdate(&jet);
  ASSERT_GT(Sprites(), 1);
  w.Destroy(unit);
  EXPECT_EQ(vnFX_JetUpdate(&jet), 0);
  EXPECT_EQ(vnFX_JetIsIdle(&jet), 1);
  EXPECT_EQ(Sprites(), 0);
}

// Freeing the record used to free the puff block under live sprites whose callbacks read it.
TEST_F(JetTest, FreeingTheEffectDestroysTheSpritesThatReadIt) {
  ASSERT_EQ(vnFX_JetStart(&jet, unit->dwId, 0), 1);
  for (int32_t frame = 0; frame < 4; ++frame) vnFX_JetUpdate(&jet);
  ASSERT_GT(LivePuffs(), 0);
  // The free must destroy the puff sprites as well as null the block. The sprite pass after it
  // would run those sprites' callbacks, which read the puff block.
  vnFX_JetFree(&jet);
  EXPECT_EQ(jet.puffs, nullptr);
  EXPECT_EQ(Sprites(), 0);
  SPW_SpritePass();  // no callback left to run
}

// Two jets created separately hold the same glow set and the same puff set pointers, and the glow
// set is not the puff set.
TEST_F(JetTest, EveryJetSharesTheTwoSpriteSets) {
  VNFX_JET other{};
  ASSERT_EQ(vnFX_JetCreate(&other), 1);
  EXPECT_EQ(other.glowSet, jet.glowSet);
  EXPECT_EQ(other.puffSet, jet.puffSet);
  EXPECT_NE(jet.glowSet, jet.puffSet);
}

// The dome stands in as a recorder that raises when asked.
class DomeFxTest : public ::testing::Test {
 protected:
  DomeFxTest() = default;
  // The options constructor lets a derived fixture hand world options such as the planner to
  // TestWorld before SetUp runs.
  explicit DomeFxTest(const vnworld::Options& options) : w(options) {}
  // BeforeStart runs after the attributes, recorders and hook are in place and just before Start,
  // so a derived fixture can write data there that Start will read.
  virtual void BeforeStart() {}
  void SetUp() override {
    const uint32_t eyes = VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_PE_DOME, 0),
                  vnworld::Row(VN_UNIT_TYPE_SUIT_COMMAND_0, eyes, {}, 0.5f, 20.0f),
                  vnworld::Row(VN_UNIT_TYPE_TERRAN_PSYCHIC, VNUNIT_F_SOLDIER),
                  vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, eyes, {}, 0.5f, 20.0f),
                  vnworld::Row(VN_UNIT_TYPE_TERRAN_CIVILIAN, VNUNIT_F_SOLDIER)});
    // Each of these types is registered as a recorder, so messages sent to units of these types
    // show up in EventsOf.
    for (int32_t type : {VNTT_DOME, VNTT_SUIT_COMMAND, VNTT_TERRAN_PSYCHIC,
                         VNTT_TERRAN_INFANTRY, VNTT_TERRAN_CIVILIAN})
      w.RegisterRecorder(type);
    // The hook answers only for the dome type and returns -1 for any other unit or message. A
    // raise copies its VNDOME_RAISE into lastRaise and marks that dome id as raised (1), and a
    // collapse sets it to 0. Is-raised returns the stored value, and map operator[] inserts 0 for
    // a dome never raised, so such a dome reads as down.
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (!u || u->nType != VN_UNIT_TYPE_PE_DOME) return -1;
      if (msg == SGM_DOME_RAISE) {
        lastRaise = *SGE_ParamPtr<VNDOME_RAISE>(p1);
        return raised[u->dwId] = 1;
      }
      if (msg == SGM_DOME_COLLAPSE) return raised[u->dwId] = 0;
      if (msg == SGM_DOME_IS_RAISED) return raised[u->dwId];
      return -1;
    });
    BeforeStart();
    ASSERT_TRUE(w.Start());
  }
  void TearDown() override {
    // The hook captures this, so it is cleared before the world stops.
    w.SetHook(nullptr);
    w.Stop();
  }
  // HoldsTo keeps the SGM_TERUNIT_HOLD events whose p1 matches what (hold or release) and returns
  // their unit ids in the order they were sent.
  std::vector<uint32_t> HoldsTo(int32_t what) const {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : w.EventsOf(SGM_TERUNIT_HOLD))
      if (e.p1 == what) ids.push_back(e.unitId);
    return ids;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.1f};
  // The raised map is keyed by dome unit id, and its value is what the hook answers to
  // SGM_DOME_IS_RAISED.
  std::map<uint32_t, SGE_RESULT> raised;
  VNDOME_RAISE lastRaise{};
};

// Trace: a civilian's raise returns 0, leaves the state at 0, and its lower also returns 0. A
// psychic's raise returns 1 and sends one raise message, and a second raise returns 0 without
// sending another. The first lower releases the psychic and collapses the dome, and the second
// lower still returns 1 but sends no second collapse. A null dome is refused.
TEST_F(DomeFxTest, OnlyCommandSuitsAndPsychicsRaiseADomeAndOnlyOnce) {
  VNUNIT* dome = vnFX_DomeCreate();
  ASSERT_NE(dome, nullptr);
  EXPECT_EQ(dome->nType, VN_UNIT_TYPE_PE_DOME);
  EXPECT_EQ(dome->dwPlayer, w.Computer());
  VNUNIT* civilian = w.Create(VN_UNIT_TYPE_TERRAN_CIVILIAN, w.Human(), {5.0f, 5.0f, 0.0f});
  VNUNIT* psychic = w.Create(VN_UNIT_TYPE_TERRAN_PSYCHIC, w.Human(), {8.0f, 5.0f, 0.0f});
  BSTAR_HELDNODE node{};
  EXPECT_EQ(vnFX_DomeRaise(dome, civilian, nullptr, &node), 0);
  EXPECT_EQ(vnFX_DomeState(dome), 0);
  EXPECT_EQ(vnFX_DomeLower(dome, civilian, &node), 0);
  // Clearing here means the raise and hold counts below see only the psychic's calls.
  w.ClearEvents();
  EXPECT_EQ(vnFX_DomeRaise(dome, psychic, nullptr, &node), 1);
  EXPECT_EQ(vnFX_DomeState(dome), 1);
  EXPECT_EQ(w.EventsOf(SGM_DOME_RAISE).size(), 1u);
  EXPECT_EQ(vnFX_DomeRaise(dome, psychic, nullptr, &node), 0);
  EXPECT_EQ(w.EventsOf(SGM_DOME_RAISE).size(), 1u);
  // It sees nobody: the psychic holds itself.
  EXPECT_EQ(HoldsTo(VNTERUNIT_HOLD), std::vector<uint32_t>{psychic->dwId});
  EXPECT_EQ(vnFX_DomeLower(dome, psychic, &node), 1);
  EXPECT_EQ(HoldsTo(VNTERUNIT_RELEASE), std::vector<uint32_t>{psychic->dwId});
  EXPECT_EQ(vnFX_DomeLower(dome, psychic, &node), 1);  // down already: nothing more
  EXPECT_EQ(w.EventsOf(SGM_DOME_COLLAPSE).size(), 1u);
  EXPECT_EQ(vnFX_DomeRaise(nullptr, psychic, nullptr, &node), 0);
}

TEST_F(DomeFxTest, TheRaiseHoldsTheFriendsTheSuitSeesWithinReach) {
  VNUNIT* dome = vnFX_DomeCreate();
  VNUNIT* suit = w.Create(VN_UNIT_TYPE_SUIT_COMMAND_0, w.Human(), {20.0f, 20.0f, 0.0f});
  VNUNIT* near = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {24.0f, 20.0f, 0.0f});
  VNUNIT* edge = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {20.0f, 25.5f, 0.0f});
  VNUNIT* far = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {20.0f, 26.0f, 0.0f});
  VNUNIT* enemy = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {21.0f, 20.0f, 0.0f});
  // Placing each unit and running one frame gives the suit a sighting list. The nSighted check
  // confirms the list is not empty before the raise reads it.
  for (VNUNIT* u : {suit, near, edge, far, enemy}) w.Place(u, u->vPos);
  w.RunFrames(1);
  ASSERT_GT(suit->nSighted, 0);
  // The frame's own events are cleared, so HoldsTo sees only the raise's holds.
  w.ClearEvents();
  BSTAR_HELDNODE node{};
  ASSERT_EQ(vnFX_DomeRaise(dome, suit, nullptr, &node), 1);
  std::vector<uint32_t> held = HoldsTo(VNTERUNIT_HOLD);
  std::sort(held.begin(), held.end());
  std::vector<uint32_t> expected{suit->dwId, near->dwId, edge->dwId};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(held, expected);
  ASSERT_EQ(w.EventsOf(SGM_DOME_RAISE).size(), 1u);
  EXPECT_EQ(lastRaise.nKind, VNDOME_KIND_COMMAND);
  EXPECT_EQ(lastRaise.fScale, VNFX_DOME_RADIUS);
  EXPECT_EQ(lastRaise.nMode, VNDOME_MODE_DOWN);
  EXPECT_EQ(lastRaise.dwFlags, VNDOME_F_KEEP_UNIT | VNDOME_F_SCROLL);
  EXPECT_EQ(lastRaise.dwUnitId, suit->dwId);
}

// The dome over a path network, which its node keeps walkers out of.
class DomeOverNetworkTest : public DomeFxTest {
 protected:
  static vnworld::Options WithPlanner() {
    vnworld::Options o;
    o.planner = true;
    return o;
  }
  DomeOverNetworkTest() : DomeFxTest(WithPlanner()) {}
  // The 4 by 4 grid is written in BeforeStart, so the world starts with the network loaded and the
  // planner on.
  void BeforeStart() override { w.WriteNetwork(vnWRITE_BstarGrid(4, 4, 10.0f, 0.0f)); }
};

// The editor's reload clears the network under a standing dome and reads its file back into the
// same block: lowering the dome then takes nothing from the network read back.
TEST_F(DomeOverNetworkTest, ADomeLoweredAfterTheNetworksReloadLeavesTheNetworkReadBackWhole) {
  // Trace: the raise adds the dome's node, giving fileNodes + 1, and the reload brings the count
  // back to fileNodes. Lowering the dome then still returns 1, removes nothing from the reloaded
  // network and clears node.pNode.
  VNUNIT* dome = vnFX_DomeCreate();
  VNUNIT* psychic = w.Create(VN_UNIT_TYPE_TERRAN_PSYCHIC, w.Human(), {15.0f, 15.0f, 0.0f});
  const int32_t fileNodes = w.NetworkNodes();
  BSTAR_HELDNODE node{};
  ASSERT_EQ(vnFX_DomeRaise(dome, psychic, nullptr, &node), 1);
  ASSERT_EQ(w.NetworkNodes(), fileNodes + 1) << "the dome's node";
  ASSERT_TRUE(w.ReloadNetwork());
  ASSERT_EQ(w.NetworkNodes(), fileNodes);
  EXPECT_EQ(vnFX_DomeLower(dome, psychic, &node), 1);
  EXPECT_EQ(w.NetworkNodes(), fileNodes);
  EXPECT_EQ(node.pNode, nullptr);
}

}  // namespace

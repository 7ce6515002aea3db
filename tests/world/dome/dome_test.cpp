// Shield domes in the headless world: raising and collapsing face by face, timed domes, the
// raise answers and the faces handed to the driver.
#include "world/dome/dome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/shields.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

using effectview::Drawn;

// Fifty-one steps of two faces give 102 faces, and a third of that is the 34 that a downward
// collapse keeps.
constexpr int32_t kFaces = VNMODELS_DOME_FACES;
constexpr int32_t kThird = kFaces / 3;  // 34
// SetFrameTime rounds this to 250 ms, so 5 s is exactly 20 frames and a rate of 1 a second moves
// 0.25 a frame.
constexpr float kFrame = 0.25f;         // exact in binary: countdowns land on whole seconds

// Scale 2 around (10, 20, -30). Mode 0 shows every face at once, and a time counts only with
// VNDOME_F_TIMED.
VNDOME_RAISE Raise(int32_t mode, uint32_t flags = 0, int32_t kind = 0, float time = 0.0f,
                   uint32_t unitId = 0) {
  return VNDOME_RAISE{2.0f, kind, mode, {10.0f, 20.0f, -30.0f}, 0, flags, unitId, time};
}

class DomeTest : public ::testing::Test {
 protected:
  // The sphere model is written to Export/Pows for the default dome kind. The two soldier rows and
  // their recorders let the expiry messages sent to those units be read back as events.
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/sphere.pow", vnMODELS_ShieldSphere()));
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_PE_DOME, VNUNIT_F_UPDATE),
                  vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER),
                  vnworld::Row(VN_UNIT_TYPE_SUIT_COMMAND_0, VNUNIT_F_SOLDIER)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_SUIT_COMMAND);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNDOME_CLASSROW), 1);
    view.Start();
    effectview::SetFrameTime(kFrame);
    unit = w.Create(VN_UNIT_TYPE_PE_DOME, w.Human(), {});
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->pController, nullptr);
    // Tests keep the id rather than the pointer, because the unit is removed when a collapse
    // finishes and vnUNITMAN_GetUnit(id) then answers null.
    id = unit->dwId;
  }
  void TearDown() override {
    w.Stop();
    view.Stop();
  }

  SGE_TASK* Controller() const {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    // Null once the unit is gone, so Dome() must only be called while the unit still exists.
    return u ? u->pController : nullptr;
  }
  VNDOME* Dome() const { return SGE_TaskData<VNDOME>(Controller()); }
  int32_t Send(int32_t msg, const void* record = nullptr) {
    return SGE_Send(Controller(), msg, SGE_PtrParam(record), 0);
  }
  int32_t RaiseWith(const VNDOME_RAISE& r) { return Send(SGM_DOME_RAISE, &r); }
  void Collapse(int32_t mode, float time = 0.0f) {
    const VNDOME_COLLAPSE c{mode, time};
    Send(SGM_DOME_COLLAPSE, &c);
  }
  // The faces drawn: each face goes to the driver twice.
  int32_t DrawnFaces() { return static_cast<int32_t>(view.Draw().size()) / 2; }
  // Each spark of a raise step is counted as one sprite in the world scene's list.
  int32_t SparkCount() const {
    return SGE_ListCount(&w.scene()->sprites);
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  VNUNIT* unit = nullptr;
  uint32_t id = 0;
};

TEST_F(DomeTest, NothingIsDrawnBeforeTheFirstRaise) {
  EXPECT_EQ(view.Draw().size(), 0u);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  // A dome that was never raised has no loop channel and no scene node.
  EXPECT_EQ(Dome()->nLoopChannel, -1);
  EXPECT_EQ(Dome()->pNode, nullptr);
}

TEST_F(DomeTest, RaisedUpwardsItGainsTwoFacesAStepAndIsWholeAfter51Steps) {
  // The raise sets the face count at once, but faces only appear from the first frame on.
  ASSERT_EQ(RaiseWith(Raise(VNDOME_MODE_UP)), 1);
  EXPECT_EQ(Dome()->nFaces, kFaces);
  EXPECT_EQ(DrawnFaces(), 0);
  for (int32_t step = 1; step <= 51; ++step) {
    w.RunFrames(1);
    ASSERT_EQ(Dome()->nReveal, 2 * step) << step;
    ASSERT_EQ(DrawnFaces(), 2 * step) << step;
  }
  // The three extra frames show the count holding at the full sphere.
  w.RunFrames(3);
  EXPECT_EQ(DrawnFaces(), kFaces);
  // The first step has no face behind it to spark from; every later one does.
  EXPECT_EQ(SparkCount(), 50);
}

TEST_F(DomeTest, CollapsedFromTheFrontItKeepsTheLastThirdAndThenItsUnitGoes) {
  ASSERT_EQ(RaiseWith(Raise(VNDOME_MODE_UP)), 1);
  w.RunFrames(51);
  Collapse(VNDOME_MODE_DOWN);
  // The dome stops answering raised as soon as the collapse starts, though every face is still
  // drawn.
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  EXPECT_EQ(DrawnFaces(), kFaces);
  // Each step takes off two faces, from every face down to the last third.
  for (int32_t step = 1; step <= (kFaces - kThird) / 2; ++step) {
    w.RunFrames(1);
    ASSERT_EQ(DrawnFaces(), kFaces - 2 * step) << step;
  }
  EXPECT_EQ(DrawnFaces(), kThird);
  // The frame after the last step marks the dome finished, and only the frame after that removes
  // the unit.
  w.RunFrames(1);  // finished
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr);
  w.RunFrames(1);  // gone with its unit
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
  EXPECT_EQ(view.Draw().size(), 0u);
}

TEST_F(DomeTest, RaisedDownwardsItShowsTheLastThirdAtOnceAndGrowsBackwards) {
  // Downward it starts with nReveal at kFaces - kThird, so the last third is shown at once. Each
  // frame then lowers nReveal by two.
  ASSERT_EQ(RaiseWith(Raise(VNDOME_MODE_DOWN)), 1);
  EXPECT_EQ(DrawnFaces(), kThird);
  EXPECT_EQ(Dome()->nReveal, kFaces - kThird);
  w.RunFrames(1);
  EXPECT_EQ(Dome()->nReveal, kFaces - kThird - 2);
  EXPECT_EQ(DrawnFaces(), kThird + 2);
  // From 66, reaching 0 takes 33 frames, so the seven frames beyond that show nReveal held at 0.
  w.RunFrames(40);
  EXPECT_EQ(Dome()->nReveal, 0);
  EXPECT_EQ(DrawnFaces(), kFaces);
  // Collapsed the other way round, it loses its faces from the back until none is left.
  Collapse(VNDOME_MODE_UP);
  EXPECT_EQ(DrawnFaces(), kFaces);
  w.RunFrames(1);
  EXPECT_EQ(DrawnFaces(), kFaces - 2);
  w.RunFrames(50);
  EXPECT_EQ(DrawnFaces(), 0);
  w.RunFrames(1);
  EXPECT_TRUE(Dome()->bFinished);
}

// After ten upward steps only 20 faces are out. The mode-0 raise shows all of them, so the
// collapse counts down from the whole sphere and not from 20.
TEST_F(DomeTest, AWholeDomeCollapsesFromTheWholeSphere) {
  ASSERT_EQ(RaiseWith(Raise(VNDOME_MODE_UP)), 1);
  w.RunFrames(10);
  ASSERT_EQ(RaiseWith(Raise(0)), 1);  // shown whole, its count left where it was
  EXPECT_EQ(DrawnFaces(), kFaces);
  Collapse(VNDOME_MODE_UP);
  EXPECT_EQ(DrawnFaces(), kFaces);
  w.RunFrames(1);
  EXPECT_EQ(DrawnFaces(), kFaces - 2);
}

TEST_F(DomeTest, ATimedDomeThatCollapsesByItselfEndsAfterItsTimeAndTakesItsUnit) {
  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_TIMED | VNDOME_F_SELF_COLLAPSE, 0, 5.0f)), 1);
  // The 21st frame takes the countdown below 0. The dome then stops answering raised, and one
  // frame later its unit is removed.
  w.RunFrames(static_cast<int32_t>(5.0f / kFrame));  // exactly 5 s: not yet below 0
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 1);
  w.RunFrames(1);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr);
  w.RunFrames(1);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
}

TEST_F(DomeTest, AKeptDomeLeavesItsUnitAndCanBeRaisedAgain) {
  // After 1 s (four frames) it collapses by itself, but the kept unit survives. Its node and flags
  // are cleared, and a new raise draws again.
  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_TIMED | VNDOME_F_SELF_COLLAPSE | VNDOME_F_KEEP_UNIT, 0,
                            1.0f)),
            1);
  EXPECT_EQ(DrawnFaces(), kFaces);
  w.RunFrames(6);
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr);
  EXPECT_EQ(Dome()->pNode, nullptr);
  EXPECT_EQ(Dome()->dwFlags, 0u);
  EXPECT_EQ(view.Draw().size(), 0u);
  ASSERT_EQ(RaiseWith(Raise(0)), 1);
  EXPECT_EQ(DrawnFaces(), kFaces);
}

TEST_F(DomeTest, ATimedDomeTellsItsUnitThatTheShieldRanOutByTheUnitsSuitTier) {
  struct Case {
    int32_t type;
    int32_t msg;
  } cases[] = {{VN_UNIT_TYPE_TERRAN_ZR_0, SGM_UNIT_SHIELD_EXPIRED},
               {VN_UNIT_TYPE_SUIT_COMMAND_0, SGM_SUIT_SHIELD_EXPIRED}};
  for (const Case& c : cases) {
    VNUNIT* soldier = w.Create(c.type, w.Human(), {});
    ASSERT_NE(soldier, nullptr) << c.type;
    w.ClearEvents();
    // The unit id names who is told when the time runs out. Without VNDOME_F_SELF_COLLAPSE the
    // dome stays raised.
    ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_TIMED, 0, 1.0f, soldier->dwId)), 1);
    w.RunFrames(10);
    std::vector<vnworld::Event> told;
    // Both expiry messages are gathered, so exactly one message of the right kind, sent to this
    // soldier, is required.
    for (int32_t msg : {SGM_UNIT_SHIELD_EXPIRED, SGM_SUIT_SHIELD_EXPIRED})
      for (const vnworld::Event& e : w.EventsOf(msg)) told.push_back(e);
    ASSERT_EQ(told.size(), 1u) << c.type;
    EXPECT_EQ(told[0].msg, c.msg) << c.type;
    EXPECT_EQ(told[0].unitId, soldier->dwId) << c.type;
    // The dome itself stays up.
    EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 1) << c.type;
  }
}

TEST_F(DomeTest, ItAnswersRaisedFromARaiseUntilTheNextCollapse) {
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  ASSERT_EQ(RaiseWith(Raise(VNDOME_MODE_UP)), 1);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 1);
  w.RunFrames(3);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 1);
  // A flickering collapse also stops the raised answer at once.
  Collapse(VNDOME_MODE_FLICKER, 1.0f);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  // Raised again while it still flickers: the collapse is over.
  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_KEEP_UNIT)), 1);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 1);
  // Ten frames (2.5 s) outlast the 1 s flicker, yet every face is still drawn, so the new raise
  // ended the flicker.
  w.RunFrames(10);
  EXPECT_EQ(DrawnFaces(), kFaces);
}

TEST_F(DomeTest, AFlickeringCollapseHidesSomeFramesAndEndsAfterItsTime) {
  // A fixed seed makes the pattern of hidden frames repeat from run to run.
  PLAT_SRand(1);
  ASSERT_EQ(RaiseWith(Raise(0)), 1);
  Collapse(VNDOME_MODE_FLICKER, 5.0f);
  int32_t hidden = 0, shown = 0;
  // Twenty frames make exactly 5 s, so the countdown reaches 0 but does not go below it, and the
  // unit stays for all of them.
  for (int32_t i = 0; i < 20; ++i) {
    w.RunFrames(1);
    const int32_t faces = DrawnFaces();
    // A flicker hides or shows the whole dome, never part of it.
    ASSERT_TRUE(faces == 0 || faces == kFaces) << i;
    (faces == 0 ? hidden : shown)++;
    ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr) << i;
  }
  EXPECT_GT(hidden, 0);
  EXPECT_GT(shown, hidden);
  w.RunFrames(1);  // below 0: finished
  w.RunFrames(1);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
}

TEST_F(DomeTest, AKindBeyondTheFourthOrAMissingModelRaisesNothing) {
  // VNDOME_KINDS is one past the last kind, so the raise is refused and nothing changes.
  EXPECT_EQ(RaiseWith(Raise(0, 0, VNDOME_KINDS)), 0);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  EXPECT_EQ(view.Draw().size(), 0u);
  // No command shield model in this folder.
  EXPECT_EQ(RaiseWith(Raise(0, 0, VNDOME_KIND_COMMAND)), 0);
  // The refused model load leaves the face count at 0.
  EXPECT_EQ(Dome()->nFaces, 0);
  EXPECT_EQ(Send(SGM_DOME_IS_RAISED), 0);
  EXPECT_EQ(view.Draw().size(), 0u);
  // A raise that works afterwards draws again.
  ASSERT_EQ(RaiseWith(Raise(0)), 1);
  EXPECT_EQ(DrawnFaces(), kFaces);
}

TEST_F(DomeTest, EachFaceIsDrawnFromBothSidesScaledAroundTheDomeInItsColour) {
  const VNDOME_RAISE r = Raise(0);
  ASSERT_EQ(RaiseWith(r), 1);
  EXPECT_FLOAT_EQ(unit->vPos.x, r.vPos.x);
  EXPECT_FLOAT_EQ(unit->vPos.y, r.vPos.y);
  const std::vector<Drawn> drawn = view.Draw();
  // Two polygons per face: the front, then the back.
  ASSERT_EQ(drawn.size(), static_cast<size_t>(2 * kFaces));
  const SPW_DOBJTYPE* type = SPW_GetObjectType(Dome()->nModelType);
  ASSERT_NE(type, nullptr);
  const SPW_DOBJNODE& mesh = type->pLods[0].pNodes[0];
  for (int32_t f = 0; f < kFaces; ++f) {
    const Drawn& front = drawn[2 * f];
    const Drawn& back = drawn[2 * f + 1];
    ASSERT_EQ(front.v.size(), 3u);
    ASSERT_EQ(back.v.size(), 3u);
    EXPECT_FALSE(front.additive);
    for (int32_t k = 0; k < 3; ++k) {
      const SPW_DOBJVERTEX& mv = mesh.pVertexSet[mesh.pFaceSet[f].adwIndex[k]];
      const SPPD_VERTEX& v = front.v[k];
      EXPECT_NEAR(v.x, r.fScale * mv.vPos.x + r.vPos.x, 1e-4f) << f;
      EXPECT_NEAR(v.y, r.fScale * mv.vPos.y + r.vPos.y, 1e-4f) << f;
      EXPECT_NEAR(v.z, r.fScale * mv.vPos.z + r.vPos.z, 1e-4f) << f;
      // The vertex u is the model's u plus the dome's resting offset of 63, the value the swing
      // test below starts from.
      EXPECT_FLOAT_EQ(v.u, mv.fU + 63.0f) << f;
      EXPECT_FLOAT_EQ(v.v, mv.fV) << f;
      EXPECT_EQ(v.dwColour, 0x40FFFF00u) << f;
      // The back polygon holds the same vertices in reverse order, so the face is also seen from
      // inside.
      EXPECT_EQ(std::memcmp(&back.v[2 - k], &v, sizeof v), 0) << f;
    }
  }
}

TEST_F(DomeTest, TheAdditiveFlagDrawsAdditivelyInTheSecondColour) {
  struct Case {
    int32_t kind;
    uint32_t colour;
  } cases[] = {{0, 0xFFFFFF00u}, {1, 0xFF4040FFu}, {2, 0x004000E0u}};
  for (const Case& c : cases) {
    // Each raise replaces the one before, so every round draws one dome of kFaces faces.
    ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_ADDITIVE, c.kind)), 1) << c.kind;
    const std::vector<Drawn> drawn = view.Draw();
    ASSERT_EQ(drawn.size(), static_cast<size_t>(2 * kFaces)) << c.kind;
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
      return d.additive && d.v[0].dwColour == c.colour;
    })) << c.kind;
  }
}

TEST_F(DomeTest, TheSurfaceSwingsScrollsOrPulses) {
  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_SWING | VNDOME_F_SCROLL)), 1);
  // The swing wins over the scroll: up to 65 at 1 a second, then back down to 63.
  w.RunFrames(8);
  // Two seconds at 1 a second take fU from 63 to 65. In the same time fV has moved by 2.
  EXPECT_FLOAT_EQ(Dome()->fU, 65.0f);
  EXPECT_FLOAT_EQ(Dome()->fV, 2.0f);
  w.RunFrames(4);
  EXPECT_FLOAT_EQ(Dome()->fU, 64.0f);
  w.RunFrames(4);
  EXPECT_FLOAT_EQ(Dome()->fU, 63.0f);
  w.RunFrames(1);
  // Having reached 63, the swing turns upward again: 63 + 0.25.
  EXPECT_FLOAT_EQ(Dome()->fU, 63.25f);

  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_SCROLL)), 1);
  w.RunFrames(1);
  // From this raise, one frame moves fU by +0.25 and fV by -0.025, that is 1 and -0.1 a second.
  EXPECT_FLOAT_EQ(Dome()->fU, 0.25f);
  EXPECT_FLOAT_EQ(Dome()->fV, -0.025f);

  // The pulse falls first by 30 a frame, turns below 48 at 96, and rises to 255.
  ASSERT_EQ(RaiseWith(Raise(0, VNDOME_F_PULSE, 1)), 1);
  ASSERT_EQ(Dome()->dwColour >> 24, 0x40u);
  w.RunFrames(1);
  EXPECT_EQ(Dome()->dwColour >> 24, 96u);
  w.RunFrames(1);
  EXPECT_EQ(Dome()->dwColour >> 24, 126u);
  w.RunFrames(5);
  // 126 then rises by 30 a frame to 156, 186, 216 and 246, and the next rise is held at 255.
  EXPECT_EQ(Dome()->dwColour >> 24, 255u);
  w.RunFrames(1);
  EXPECT_EQ(Dome()->dwColour >> 24, 225u);
  // The pulse changes only the alpha byte and leaves the kind's colour in place.
  EXPECT_EQ(Dome()->dwColour & 0xFFFFFFu, 0x4040FFu);
}

TEST_F(DomeTest, EveryKindRaisesTheModelOfTheDemoTree) {
  // The demo tree gives a model for every kind, not only the sphere written in SetUp.
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, w.content().path()));
  for (int32_t kind = 0; kind < VNDOME_KINDS; ++kind) {
    ASSERT_EQ(RaiseWith(Raise(0, 0, kind)), 1) << kind;
    EXPECT_EQ(Dome()->nFaces, kFaces) << kind;
    EXPECT_EQ(DrawnFaces(), kFaces) << kind;
  }
  // NameTexture hands out ids from 1, so an id above 0 means the driver was asked for this
  // texture.
  EXPECT_GT(view.TextureId("sprites/effects/laserhits02.ppm"), 0);
  EXPECT_TRUE(PLAT_FileExists("sprites/effects/laserhits02.ppm"));
}

}  // namespace

// Flares of scripted sequences: a glowing sprite at the component that follows it, resized by
// "SetSize", ended with the sequence; the smoking kind trails an emitter that follows too. Each
// flare's sets go with it alone.
#include <gtest/gtest.h>

#include <cstdio>

#include "effects/services/particlejet.h"
#include "effects/setpieces/flare.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "shell/options.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

// Seconds per frame, handed to the test world's frame clock.
constexpr float kFrame = 0.05f;

// Every test starts a world with default options and with the jet and both flare classes
// registered. It also gets a jet manager task that holds the smoking flares' emitters, and a
// one-component definition whose command sends SetSize to the flare.
class FlareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());
    ASSERT_EQ(vnPARTICLEJET_Register(), 1);
    ASSERT_EQ(vnFLARE_Register(), 1);
    ASSERT_EQ(vnFLARE2_Register(), 1);
    jets = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
    ASSERT_NE(jets, nullptr);
    // One component "Flare" sending "SetSize" to the flare.
    def = vnSS_AllocDefinition(1);
    ASSERT_NE(def, nullptr);
    component = &vnSS_Components(def)[0];
    std::snprintf(component->Name, sizeof component->Name, "Flare");
    component->vPos = {10.0f, 20.0f, 5.0f};
    component->nCmdKeys = 1;
    component->pCmdKeys = static_cast<VNSS_CMDKEY*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNSS_CMDKEY)));
    const char* texts[] = {"Flare", "SetSize", "4.0"};
    // Kept so tests can check and reset the command's message id, which binding at flare creation
    // changes from VNSS_UNBOUND to VNSS_MESS_SETSIZE.
    setSize = vnSS_AddTextCommand(component->pCmdKeys, SSCOMMAND_SENDMESSAGE, texts, 3);
    ASSERT_NE(setSize, nullptr);
  }
  void TearDown() override {
    // Flares are destroyed before the jet manager and before the definition they were made with.
    // The dispatch delivers any posted messages before the definition is freed and the world
    // stopped.
    for (SGE_TASK* t : flares) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    SGE_Send(jets, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    vnSS_FreeDefinition(def);
    w.Stop();
  }
  SGE_TASK* Make(int32_t type) {
    // The create info lives only for this call and names the component the flare follows.
    VNSS_CREATEINFO info{component, nullptr};
    SGE_TASK* t = SGE_CreateTask(type, nullptr, nullptr, SGE_PtrParam(def), SGE_PtrParam(&info));
    flares.push_back(t);
    return t;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      // Each frame runs the world once and then a sprite pass, so sprites and emitters catch up
      // with moved components.
      w.RunFrames(1);
      SPW_SpritePass();
    }
  }
  // The flare sprites (set 1639) in the scene.
  std::vector<const SPW_SPRITE*> FlareSprites() const {
    std::vector<const SPW_SPRITE*> out;
    // Only sprites whose set has the flare set id count; smoke and other sprites are left out.
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet->dwId == VNFLARE_SET_ID) out.push_back(s);
    return out;
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }
  int32_t Emitters() const { return SGE_ListCount(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters); }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{kFrame};
  SGE_TASK* jets = nullptr;
  VNSS_DEF* def = nullptr;
  VNSS_COMPONENT* component = nullptr;
  VNSS_COMMAND* setSize = nullptr;
  std::vector<SGE_TASK*> flares;
};

TEST_F(FlareTest, AFlareGlowsAtItsComponentFollowsItAndBindsSetSize) {
  const struct {
    int32_t type;
    float half;      // of the first sprite
    int32_t smoke;   // emitters made
  } cases[] = {{VNTT_FLAREEFFECT, 5.0f, 0}, {VNTT_FLAREEFFECT2, 1.0f, 1}};
  for (const auto& c : cases) {
    // Clearing the bound flag and resetting the message id lets each case see the flare bind
    // SetSize again at creation.
    def->dwFlags &= ~VNSS_DEF_BOUND;
    setSize->send.nMessageId = VNSS_UNBOUND;
    component->vPos = {10.0f, 20.0f, 5.0f};
    SGE_TASK* flare = Make(c.type);
    ASSERT_NE(flare, nullptr) << c.type;
    EXPECT_EQ(setSize->send.nMessageId, VNSS_MESS_SETSIZE) << c.type;
    EXPECT_NE(def->dwFlags & VNSS_DEF_BOUND, 0u) << c.type;
    ASSERT_EQ(FlareSprites().size(), 1u) << c.type;
    const SPW_SPRITE* s = FlareSprites()[0];
    EXPECT_FLOAT_EQ(s->fHalfWidth, c.half) << c.type;
    EXPECT_FLOAT_EQ(s->place.x, 10.0f) << c.type;
    EXPECT_NE(s->fFlags & SPW_SPRITE_ADDITIVE, 0u) << c.type;
    EXPECT_EQ(Emitters(), c.smoke) << c.type;
    // Moving the component and running two frames must carry the sprite to the new place, and for
    // the smoking kind the emitter too.
    component->vPos = {30.0f, 40.0f, 7.0f};
    Frames(2);
    EXPECT_FLOAT_EQ(s->place.x, 30.0f) << c.type;
    EXPECT_FLOAT_EQ(s->place.z, 7.0f) << c.type;
    if (c.smoke) {
      const VNJET* jet = SGE_ListFirstRecord<VNJET>(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters);
      EXPECT_FLOAT_EQ(jet->req.vPos.x, 30.0f);
      EXPECT_EQ(jet->req.pSet->dwId, VNFLARE_SMOKE_SET_ID);
      EXPECT_GT(vnPARTICLEJET_CountParticles(jet), 0) << "it smokes";
    }
    SGE_Send(flare, SGM_TASK_DESTROY, 0, 0);
    // Emptied so TearDown does not destroy this flare a second time.
    flares.clear();
    EXPECT_EQ(Sprites(), 0) << c.type << ": sprite and smoke go with the flare";
    EXPECT_EQ(Emitters(), 0) << c.type;
    EXPECT_EQ(SPW_FindSpriteSet(VNFLARE_SET_ID), nullptr) << c.type;
    EXPECT_EQ(SPW_FindSpriteSet(VNFLARE_SMOKE_SET_ID), nullptr) << c.type;
  }
}

TEST_F(FlareTest, SetSizeReplacesTheSpriteAndABadSizeKeepsIt) {
  SGE_TASK* flare = Make(VNTT_FLAREEFFECT);
  const struct {
    const char* argument;
    float half;  // after the message
    bool traced;
  } cases[] = {{"4.0", 2.0f, false}, {"big", 2.0f, true}, {"-3", 2.0f, true}, {"30", 15.0f, false}};
  for (const auto& c : cases) {
    const char* texts[] = {"Flare", "SetSize", c.argument};
    VNSS_COMMAND* cmd = vnSS_AddTextCommand(component->pCmdKeys, SSCOMMAND_SENDMESSAGE, texts, 3);
    ASSERT_NE(cmd, nullptr);
    // The command is added after the flare bound its commands, so its message id is set here by
    // hand.
    cmd->send.nMessageId = VNSS_MESS_SETSIZE;
    vntest::TraceCapture trace;
    SGE_Send(flare, SGM_SS_MESSAGE, SGE_PtrParam(component), SGE_PtrParam(cmd));
    ASSERT_EQ(FlareSprites().size(), 1u) << c.argument;
    EXPECT_FLOAT_EQ(FlareSprites()[0]->fHalfWidth, c.half) << c.argument;
    EXPECT_FLOAT_EQ(FlareSprites()[0]->place.y, 20.0f) << c.argument;
    EXPECT_EQ(trace.contains("SetSize"), c.traced) << c.argument;
  }
}

// The sequence's end ends the flare by a posted message; the other flare's sprite and sets,
// of the same ids, stay.
TEST_F(FlareTest, TheSequencesEndEndsOnlyThatFlare) {
  SGE_TASK* first = Make(VNTT_FLAREEFFECT2);
  SGE_TASK* second = Make(VNTT_FLAREEFFECT2);
  Frames(5);
  ASSERT_EQ(FlareSprites().size(), 2u);
  ASSERT_EQ(Emitters(), 2);
  SGE_Send(first, SGM_SS_SEQUENCE_ENDED, SGE_PtrParam(def), 0);
  EXPECT_EQ(FlareSprites().size(), 2u) << "it ends when the posted message is dispatched";
  SGE_DispatchMessages();
  // Only second is left for TearDown to destroy.
  flares = {second};
  ASSERT_EQ(FlareSprites().size(), 1u);
  EXPECT_EQ(Emitters(), 1);
  EXPECT_NE(SPW_FindSpriteSet(VNFLARE_SET_ID), nullptr);
  EXPECT_NE(SPW_FindSpriteSet(VNFLARE_SMOKE_SET_ID), nullptr);
  // All sprites except the one flare sprite are smoke, and they must all belong to the one emitter
  // left.
  const int32_t smoke = Sprites() - 1;
  EXPECT_EQ(smoke, vnPARTICLEJET_CountParticles(
                       SGE_ListFirstRecord<VNJET>(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters)))
      << "the ended flare's smoke went with it";
  Frames(5);
  EXPECT_EQ(FlareSprites().size(), 1u);
}

}  // namespace

}  // namespace VN_UNITY_ID

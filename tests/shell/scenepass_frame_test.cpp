// The scene passes as the engine start installs them, run by the game's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/scenepass/scenepass.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/state.h"
#include "tests/engine/scenepass/scene_fixture.h"

namespace VN_UNITY_ID {

// Object type slot that SetUp fills with one animation and TearDown clears again.
constexpr int32_t kClass = 7;
// Fake clock that the platform reads through Clock once SetUp installs the override, so each
// frame's length is exactly what Frame adds.
uint32_t g_now = 5000;
uint32_t Clock() { return g_now; }
// Callbacks append here as they fire, so a test can check the order of the passes.
std::vector<std::string> g_log;

class ScenePassFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override goes in before the engine starts, so the engine's start time is read from
    // g_now.
    PLAT_SetClockOverride(Clock);
    ASSERT_EQ(SPW_InitEngine(), 1);
    g_log.clear();
    anim.dwLength = 100 * 160;
    SPW_DOBJTYPE* type = SPW_GetObjectType(kClass);
    // Marking the type in use with one animation lets the object pass animate objects of kClass.
    type->dwFlags = SPW_OBJTYPE_IN_USE;
    type->dwNumAnims = 1;
    type->pAnims = &anim;

    scene = scenetest::MakeScene();
    ASSERT_NE(scene, nullptr);

    // Calloc zeroes fFrame and vPos. With speed, time factor and velocity all 1, one frame at
    // scale 1.0 leaves fFrame and vPos.x at exactly 1.
    object = static_cast<SPW_ANIMOBJECT*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(SPW_ANIMOBJECT)));
    object->nClass = kClass;
    object->fSpeed = 1.0f;
    object->fTimeFactor = 1.0f;
    object->vVelocity = {1.0f, 0.0f, 0.0f};
    SGE_ListInit(&object->children);
    SGE_ListAddTail(&scene->objects, &object->link.link);
    // A breakpoint just past the start: its event comes in the first frame.
    breakpoints = static_cast<SGE_DLLNODE*>(SGE_MemAlloc(SPW_ObjsMem, sizeof(SGE_DLLNODE)));
    SGE_ListInit(breakpoints);
    auto* bp = static_cast<SPW_BREAKPOINT*>(SGE_MemCalloc(SPW_BrkPtsMem, sizeof(SPW_BREAKPOINT)));
    // At 0.5 the breakpoint lies inside the first frame's step from 0 to 1, so "event" is logged
    // in that frame.
    bp->fTime = 0.5f;
    bp->pfnCallback = [](void*, uint32_t*) { g_log.push_back("event"); };
    SGE_ListAddTail(breakpoints, &bp->link);
    object->pBreakpoints = breakpoints;
    object->pCurrentBreakpoint = bp;
    object->dwNumBreakpoints = 1;

    auto* p = static_cast<SPW_PROCEDURE*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(SPW_PROCEDURE)));
    SGE_ListInit(&p->members);
    // A zeroed 16-byte member, so the procedure's member list is not empty.
    SGE_ListAddTail(&p->members, static_cast<SGE_DLLNODE*>(SGE_MemCalloc(SPW_ObjsMem, 16)));
    p->pfnFrame = [](SPW_PROCEDURE*) { g_log.push_back("procedure"); };
    SGE_ListAddTail(&scene->procedures, &p->link);

    SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 4.0f);
    sprite = SPW_CreateSprite(scene, set, nullptr, 1.0f, 1.0f, 1.0f, nullptr,
                              SPW_SPRITE_ANIMATED | SPW_SPRITE_LOOP);
    SPW_SetSpriteUserData(sprite, [](SPW_SPRITE*, void*) {
      g_log.push_back("sprite");
      return 1;
    }, nullptr);
  }
  void TearDown() override {
    // Unpauses, so a paused state does not carry into the next test, and detaches the scene before
    // the engine shuts down.
    vnMAIN_SetPaused(0);
    SGE_ListUnlink(&scene->link.link);
    // anim belongs to the fixture, so the type must stop pointing at it before the fixture goes
    // away.
    SPW_GetObjectType(kClass)->pAnims = nullptr;
    SPW_ShutdownEngine();
    PLAT_SetClockOverride(nullptr);
  }
  // Advances the fake clock by ms, then runs one frame; 0 is the result the tests expect.
  int32_t Frame(uint32_t ms) {
    g_now += ms;
    return vnMAIN_Frame();
  }

  SPW_ANIMATION anim{};
  SPW_SCENE* scene = nullptr;
  SPW_ANIMOBJECT* object = nullptr;
  SGE_DLLNODE* breakpoints = nullptr;
  SPW_SPRITE* sprite = nullptr;
};

TEST_F(ScenePassFrameTest, EachUnpausedFrameRunsThePassesInOrderAtTheLastFramesTimeScale) {
  ASSERT_EQ(Frame(60), 0);
  // The first frame runs at scale 1.0; it lasted 60 ms, so the next one runs at 2.
  EXPECT_FLOAT_EQ(object->fFrame, 1.0f);
  EXPECT_FLOAT_EQ(object->vPos.x, 1.0f);
  EXPECT_FLOAT_EQ(sprite->fFrame, 1.0f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"procedure", "sprite", "event"}));
  EXPECT_NEAR(SPW_TimeScale, 60 * SPW_TIMESCALE_PER_MS, 1e-5f);

  g_log.clear();
  ASSERT_EQ(Frame(600), 0);
  EXPECT_NEAR(object->fFrame, 1.0f + 60 * SPW_TIMESCALE_PER_MS, 1e-4f);
  EXPECT_NEAR(object->vPos.x, 1.0f + 60 * SPW_TIMESCALE_PER_MS, 1e-4f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"procedure", "sprite"}));
  EXPECT_EQ(SPW_TimeScale, SPW_MAX_TIMESCALE) << "600 ms is more than ten frames";

  // While paused, the frame runs no pass, so fFrame, the log and the time scale all stay as they
  // were.
  vnMAIN_SetPaused(1);
  const float frame = object->fFrame;
  g_log.clear();
  ASSERT_EQ(Frame(20), 0);
  EXPECT_EQ(object->fFrame, frame);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(SPW_TimeScale, SPW_MAX_TIMESCALE) << "a paused frame leaves the scale";
}

}  // namespace VN_UNITY_ID

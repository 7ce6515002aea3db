// Sprite sets and sprites: creation, the frame walk of the sprite pass, removal, and the quads
// the display callback hands the driver.
#include "engine/sprite/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/kernel/frametime.h"
#include "engine/vdisplay/vdisplay.h"
#include "tests/engine/scenepass/scene_fixture.h"

namespace scenetest {
namespace {

using SpriteTest = SceneTest;

// A step and cell size of a quarter in both u and v: four cells to a row and four rows to the
// texture.
constexpr SPW_UV kQuarter{0.25f, 0.25f};

// Makes an animated sprite with no place and sets its frame afterwards, so the origin stays on the
// set's start cell. Callers that need the matching cell must move the origin themselves.
SPW_SPRITE* Animated(SPW_SCENE* scene, SPW_SPRITESET* set, float frame, float speed,
                     uint32_t flags) {
  SPW_SPRITE* s =
      SPW_CreateSprite(scene, set, nullptr, 1.0f, 1.0f, speed, nullptr, SPW_SPRITE_ANIMATED | flags);
  EXPECT_NE(s, nullptr);
  s->fFrame = frame;
  return s;
}

TEST_F(SpriteTest, SetsAndSpritesStartFromTheirDefaults) {
  // The checks read the arguments back as texture, id, start, end, step, cell size and frame
  // count. With no start, end, step or size given, the set covers the whole texture in one cell:
  // start 0, end 1, step 0, size 1.
  SPW_SPRITESET* a = SPW_CreateSpriteSet(11, 1, nullptr, nullptr, nullptr, nullptr, 8.0f);
  const SPW_UV start{0.5f, 0.25f}, end{0.75f, 1.0f}, step{0.125f, 0.25f}, size{0.125f, 0.5f};
  SPW_SPRITESET* b = SPW_CreateSpriteSet(12, 1, &start, &end, &step, &size, 2.0f);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->start.u, 0.0f);
  EXPECT_EQ(a->end.v, 1.0f);
  EXPECT_EQ(a->step.u, 0.0f);
  EXPECT_EQ(a->size.u, 1.0f);
  // a and b share id 1, and b, made later, is the one found.
  EXPECT_EQ(SPW_FindSpriteSet(1), b) << "newest first";
  EXPECT_EQ(SPW_FindSpriteSet(2), nullptr);

  SPW_SCENE* scene = Scene();
  const uint32_t four[4] = {1, 2, 3, 4};
  const SPW_SPRITEPLACE place{1, 2, 3, 0.5f, {0, 0}, 2};
  // Without SPW_SPRITE_FOUR_COLOURS only the first colour is used, on all four corners. Without
  // colours the sprite is white.
  SPW_SPRITE* one = SPW_CreateSprite(scene, b, &place, 2.0f, 3.0f, 0.5f, four, 0);
  SPW_SPRITE* all = SPW_CreateSprite(scene, b, nullptr, 2.0f, 3.0f, 0.5f, four,
                                     SPW_SPRITE_FOUR_COLOURS);
  SPW_SPRITE* white = SPW_CreateSprite(scene, a, nullptr, 2.0f, 3.0f, 0.5f, nullptr, 0);
  ASSERT_TRUE(one && all && white);
  EXPECT_EQ(std::vector<uint32_t>(one->adwColour, one->adwColour + 4),
            (std::vector<uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(std::vector<uint32_t>(all->adwColour, all->adwColour + 4),
            (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(white->adwColour[3], SPW_SPRITE_WHITE);
  // A new sprite's origin is its set's start cell and its frame is 0. The place's last field
  // becomes its scale.
  EXPECT_EQ(one->origin.u, 0.5f);
  EXPECT_EQ(one->origin.v, 0.25f);
  EXPECT_EQ(one->place.fScale, 2.0f);
  EXPECT_EQ(one->fFrame, 0.0f);
  EXPECT_EQ(SGE_ListFirst(&scene->sprites), &white->link) << "newest first";
  // A sprite needs both a scene and a set.
  EXPECT_EQ(SPW_CreateSprite(nullptr, a, nullptr, 1, 1, 1, nullptr, 0), nullptr);
  EXPECT_EQ(SPW_CreateSprite(scene, nullptr, nullptr, 1, 1, 1, nullptr, 0), nullptr);
}

TEST_F(SpriteTest, AFullSpriteBlockGivesNoSetAndNoSprite) {
  SPW_SCENE* scene = Scene();
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 1.0f);
  ASSERT_NE(set, nullptr);
  // Takes 64-byte chunks from SPW_SpritesMem until allocation fails, so both creations below run
  // out of room.
  std::vector<void*> filler;
  while (void* p = SGE_MemAlloc(SPW_SpritesMem, 64)) filler.push_back(p);
  EXPECT_EQ(SPW_CreateSpriteSet(1, 2, nullptr, nullptr, nullptr, nullptr, 1.0f), nullptr);
  EXPECT_EQ(SPW_CreateSprite(scene, set, nullptr, 1, 1, 1, nullptr, 0), nullptr);
  // The failed set was not half made: nothing with id 2 can be found and no sprite was linked.
  EXPECT_EQ(SPW_FindSpriteSet(2), nullptr);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->sprites));
  for (void* p : filler) SGE_MemFree(p);
  // Once the chunks are freed, the surviving set serves a new sprite again.
  EXPECT_NE(SPW_CreateSprite(scene, set, nullptr, 1, 1, 1, nullptr, 0), nullptr);
}

TEST_F(SpriteTest, TheFrameWalkMovesTheOriginAlongRowsAndWrapsOrStops) {
  // Each case runs one pass from frame to frame + speed over the 4-by-4 grid. For 8 frames from 0
  // at speed 5, frames 1 to 3 move u to 0.75. Frame 4 would push the cell past u = 1, so u returns
  // to 0 and v moves to 0.25, and frame 5 ends at (0.25, 0.25). Looping wraps 6 + 5.5 = 11.5 to
  // 3.5; without looping the frame stays at 8 on frame 7's cell.
  struct Case {
    std::string name;
    float frames, frame, speed;
    uint32_t flags;
    float wantFrame, wantU, wantV;
  } cases[] = {
      {"looping wraps to the start", 8, 7.5f, 1.0f, SPW_SPRITE_LOOP, 0.5f, 0.0f, 0.0f},
      {"four along the row, then the next row", 8, 0.0f, 5.0f, 0, 5.0f, 0.25f, 0.25f},
      {"the last row returns to the first", 20, 0.0f, 16.0f, 0, 16.0f, 0.0f, 0.0f},
      {"looping past the end walks on from the start", 8, 6.0f, 5.5f, SPW_SPRITE_LOOP, 3.5f,
       0.75f, 0.0f},
      {"without looping it stops on the count", 8, 6.0f, 5.0f, 0, 8.0f, 0.75f, 0.25f},
      {"a fraction stays on the frame", 8, 0.0f, 0.5f, 0, 0.5f, 0.0f, 0.0f},
      {"a looping set without frames does not animate", 0, 1.5f, 1.0f, SPW_SPRITE_LOOP, 1.5f,
       0.0f, 0.0f},
      {"a huge step stops on the count", 8, 0.0f, 1e30f, 0, 8.0f, 0.75f, 0.25f},
  };
  SPW_SCENE* scene = Scene();
  for (const Case& c : cases) {
    SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, &kQuarter, &kQuarter, c.frames);
    SPW_SPRITE* s = Animated(scene, set, c.frame, c.speed, c.flags);
    // Frames before the start are taken as walked.
    for (int i = 1; i <= static_cast<int>(c.frame) && c.frames > 0; ++i) {
      s->origin.u += 0.25f;
      if (s->origin.u + 0.25f > 1.0f) {
        s->origin.u = 0.0f;
        s->origin.v += 0.25f;
      }
    }
    // Advances the sprite by its speed, in frames per pass, and walks its origin cell by cell.
    SPW_SpritePass();
    EXPECT_FLOAT_EQ(s->fFrame, c.wantFrame) << c.name;
    EXPECT_FLOAT_EQ(s->origin.u, c.wantU) << c.name;
    EXPECT_FLOAT_EQ(s->origin.v, c.wantV) << c.name;
    SPW_DestroySprite(s);
  }
}

// A sprite put on a frame shows that frame's cell: the origin the walk would have reached.
TEST_F(SpriteTest, ASpritePutOnAFrameTakesThatFramesCell) {
  // SPW_SetSpriteFrame takes the frame modulo the count and treats a negative frame as 0, then
  // finds the cell from the set's start. For example, 9 of 8 is frame 1 at (0.25, 0), and 5 is
  // (0.25, 0.25).
  const struct {
    const char* name;
    int32_t frame;
    float wantFrame, wantU, wantV;
  } cases[] = {{"the first", 0, 0.0f, 0.0f, 0.0f},
               {"along the first row", 3, 3.0f, 0.75f, 0.0f},
               {"on the next row", 5, 5.0f, 0.25f, 0.25f},
               {"the count wraps to the start", 8, 0.0f, 0.0f, 0.0f},
               {"past the count wraps on", 9, 1.0f, 0.25f, 0.0f},
               {"below the start is the start", -2, 0.0f, 0.0f, 0.0f}};
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, &kQuarter, &kQuarter, 8.0f);
  SPW_SPRITE* s = Animated(Scene(), set, 0.0f, 1.0f, 0);
  ASSERT_NE(s, nullptr);
  for (const auto& c : cases) {
    SPW_SetSpriteFrame(s, 2);  // from elsewhere first: the origin does not carry over
    SPW_SetSpriteFrame(s, c.frame);
    EXPECT_FLOAT_EQ(s->fFrame, c.wantFrame) << c.name;
    EXPECT_FLOAT_EQ(s->origin.u, c.wantU) << c.name;
    EXPECT_FLOAT_EQ(s->origin.v, c.wantV) << c.name;
  }
  SPW_DestroySprite(s);
}

// With SPW_SPRITE_REAL_TIME the step is speed x frame time x 30 instead of speed. The 100 frames
// keep it from wrapping.
TEST_F(SpriteTest, RealTimeSpeedCountsThirtiethsOfASecond) {
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 100.0f);
  SPW_SPRITE* s = Animated(Scene(), set, 0.0f, 2.0f, SPW_SPRITE_REAL_TIME);
  SPW_SpritePass();
  EXPECT_NEAR(s->fFrame, SGE_GetFrameTime() * 2.0f * 30.0f, 1e-5f);
}

// Counts its calls and returns the int that user points at: 1 keeps the sprite, and 0 has the pass
// remove it.
int32_t g_calls = 0;
int32_t CountAndKeep(SPW_SPRITE*, void* user) {
  ++g_calls;
  return *static_cast<int32_t*>(user);
}

TEST_F(SpriteTest, SpritesGoAtTheirEndOrWhenTheirCallbackSaysSo) {
  SPW_SCENE* scene = Scene();
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 8.0f);
  int32_t keep = 1, drop = 0;
  g_calls = 0;
  SPW_SPRITE* ending = Animated(scene, set, 7.5f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
  SPW_SetSpriteUserData(ending, CountAndKeep, &keep);
  SPW_SPRITE* dropped = Animated(scene, set, 0.0f, 1.0f, 0);
  SPW_SetSpriteUserData(dropped, CountAndKeep, &drop);
  SPW_SPRITE* kept = Animated(scene, set, 6.5f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
  SPW_SetSpriteUserData(kept, CountAndKeep, &keep);
  SPW_SPRITE* still = SPW_CreateSprite(scene, set, nullptr, 1, 1, 1, nullptr, 0);
  SPW_SetSpriteUserData(still, CountAndKeep, &drop);
  // ending reaches 8.5 of 8 and goes without its callback. dropped steps to 1 and its callback
  // returns 0. kept steps to 7.5 and its callback keeps it. still is not animated, so it is
  // neither stepped nor called.
  SPW_SpritePass();
  EXPECT_EQ(g_calls, 2) << "the ended sprite's callback is not called; the still one is not stepped";
  ASSERT_EQ(SGE_ListCount(&scene->sprites), 2);
  // Newest first: still was made last, and kept before it.
  EXPECT_EQ(SGE_ListFirst(&scene->sprites), &still->link);
  EXPECT_EQ(SGE_ListLast(&scene->sprites), &kept->link);
  EXPECT_EQ(kept->fFrame, 7.5f);

  EXPECT_EQ(SPW_DestroyAllSprites(scene), 1);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->sprites));
  // Destroying a null sprite reports 0.
  EXPECT_EQ(SPW_DestroySprite(nullptr), 0);
}

TEST_F(SpriteTest, ASpriteThatEndedItselfIsNoLongerInItsScene) {
  SPW_SCENE* scene = Scene();
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 8.0f);
  SPW_SPRITE* ending = Animated(scene, set, 7.5f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
  SPW_SPRITE* kept = Animated(scene, set, 0.0f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
  EXPECT_TRUE(SPW_SpriteInScene(scene, ending));
  SPW_SpritePass();
  // Only the address is compared: a holder asks before it touches what it kept.
  EXPECT_FALSE(SPW_SpriteInScene(scene, ending));
  EXPECT_TRUE(SPW_SpriteInScene(scene, kept));
  // A null sprite or a null scene gives false.
  EXPECT_FALSE(SPW_SpriteInScene(scene, nullptr));
  EXPECT_FALSE(SPW_SpriteInScene(nullptr, kept));
  EXPECT_EQ(SPW_DestroyAllSprites(scene), 1);
}

// Destroying a set by id removes its sprites from every scene. A second call finds no such set and
// reports 0.
TEST_F(SpriteTest, DestroyingASetTakesItsSpritesInEveryScene) {
  SPW_SCENE* a = Scene(1);
  SPW_SCENE* b = Scene(2);
  SPW_SPRITESET* gone = SPW_CreateSpriteSet(1, 7, nullptr, nullptr, nullptr, nullptr, 1.0f);
  SPW_SPRITESET* other = SPW_CreateSpriteSet(1, 8, nullptr, nullptr, nullptr, nullptr, 1.0f);
  SPW_CreateSprite(a, gone, nullptr, 1, 1, 1, nullptr, 0);
  SPW_SPRITE* stays = SPW_CreateSprite(a, other, nullptr, 1, 1, 1, nullptr, 0);
  SPW_CreateSprite(b, gone, nullptr, 1, 1, 1, nullptr, 0);
  EXPECT_EQ(SPW_DestroySpriteSet(7), 1);
  EXPECT_EQ(SPW_DestroySpriteSet(7), 0);
  EXPECT_EQ(SPW_FindSpriteSet(7), nullptr);
  EXPECT_EQ(SGE_ListFirst(&a->sprites), &stays->link);
  EXPECT_EQ(SGE_ListCount(&a->sprites), 1);
  EXPECT_TRUE(SGE_ListIsEmpty(&b->sprites));

  SGE_MEMSTATS before{}, after{};
  // Set 8, its sprite stays in a, and set 9 are what remain. Destroying all sets takes three
  // chunks, one per set and sprite, and empties a's sprite list.
  SPW_CreateSpriteSet(1, 9, nullptr, nullptr, nullptr, nullptr, 1.0f);
  SGE_GetMemBlockStats(&before, SPW_SpritesMem);
  EXPECT_EQ(SPW_DestroyAllSpriteSets(), 1);
  SGE_GetMemBlockStats(&after, SPW_SpritesMem);
  EXPECT_EQ(SPW_FindSpriteSet(8), nullptr);
  EXPECT_TRUE(SGE_ListIsEmpty(&a->sprites));
  EXPECT_EQ(after.dwUsedChunks, before.dwUsedChunks - 3);
}

// A released set lives on while a sprite shows it, in any scene, and goes with the last one:
// at the end of its frames, destroyed, or with its scene.
TEST_F(SpriteTest, AReleasedSetGoesWithItsLastSprite) {
  SPW_SCENE* a = Scene(1);
  SPW_SCENE* b = Scene(2);
  // Each case makes a two-frame set shown by one sprite in a at frame 0 and one in b at frame 1.5.
  // It releases the set, destroys a's sprite, then ends b's; a pass takes b's sprite from 1.5 to
  // 2.5, past the end.
  const struct {
    const char* what;
    void (*end)(SPW_SCENE* a, SPW_SCENE* b, SPW_SPRITE* last);
  } cases[] = {
      {"played to its end", [](SPW_SCENE*, SPW_SCENE*, SPW_SPRITE*) { SPW_SpritePass(); }},
      {"destroyed", [](SPW_SCENE*, SPW_SCENE*, SPW_SPRITE* last) { SPW_DestroySprite(last); }},
      {"with its scene", [](SPW_SCENE*, SPW_SCENE* b, SPW_SPRITE*) { SPW_DestroyAllSprites(b); }},
  };
  for (const auto& c : cases) {
    SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 21, nullptr, nullptr, nullptr, nullptr, 2.0f);
    SPW_SPRITE* first = Animated(a, set, 0.0f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
    Animated(b, set, 1.5f, 1.0f, SPW_SPRITE_DESTROY_AT_END);
    // The release succeeds at once, but the set stays findable while sprites show it.
    EXPECT_EQ(SPW_ReleaseSpriteSet(set), 1) << c.what;
    EXPECT_EQ(SPW_FindSpriteSet(21), set) << c.what << ": two sprites show it";
    SPW_DestroySprite(first);
    EXPECT_EQ(SPW_FindSpriteSet(21), set) << c.what << ": one sprite shows it";
    SPW_SPRITE* last = SGE_ListFirstRecord<SPW_SPRITE>(&b->sprites);
    ASSERT_NE(last, nullptr) << c.what;
    c.end(a, b, last);
    EXPECT_TRUE(SGE_ListIsEmpty(&b->sprites)) << c.what;
    EXPECT_EQ(SPW_FindSpriteSet(21), nullptr) << c.what;
  }
  // Without a sprite it goes at once; freeing a released set takes it once only.
  SPW_SPRITESET* idle = SPW_CreateSpriteSet(1, 22, nullptr, nullptr, nullptr, nullptr, 2.0f);
  EXPECT_EQ(SPW_ReleaseSpriteSet(idle), 1);
  EXPECT_EQ(SPW_FindSpriteSet(22), nullptr);
  SPW_SPRITESET* freed = SPW_CreateSpriteSet(1, 23, nullptr, nullptr, nullptr, nullptr, 2.0f);
  Animated(a, freed, 0.0f, 1.0f, 0);
  // freed is released while a sprite still shows it, then freed directly.
  SPW_ReleaseSpriteSet(freed);
  SGE_MEMSTATS before{}, after{};
  SGE_GetMemBlockStats(&before, SPW_SpritesMem);
  EXPECT_EQ(SPW_FreeSpriteSet(freed), 1);
  SGE_GetMemBlockStats(&after, SPW_SpritesMem);
  EXPECT_EQ(after.dwUsedChunks, before.dwUsedChunks - 2) << "the sprite and the set, once each";
  // Releasing a null set reports 0.
  EXPECT_EQ(SPW_ReleaseSpriteSet(nullptr), 0);
}

// The hook table's sprite step is filled in, and calling it empties the scene's sprite list.
TEST_F(SpriteTest, ASceneHookDestroysItsSprites) {
  SPW_SCENE* scene = Scene();
  SPW_SPRITESET* set = SPW_CreateSpriteSet(1, 1, nullptr, nullptr, nullptr, nullptr, 1.0f);
  SPW_CreateSprite(scene, set, nullptr, 1, 1, 1, nullptr, 0);
  ASSERT_NE(SPW_SceneHooks.pfnDestroySprites, nullptr);
  EXPECT_EQ(SPW_SceneHooks.pfnDestroySprites(scene), 1);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->sprites));
}

// The display callback over a table that records the polygon calls.
struct Drawn {
  std::string call;
  std::vector<SPPD_VERTEX> v;
  int32_t texture;
  uint32_t clipMask;
};
std::vector<Drawn> g_drawn;
// Kind indexes kNames, so one template yields a recorder for each of the three polygon entry
// points. The other arguments are ignored.
template <int Kind>
int32_t RecordDraw(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t count, int32_t, int32_t texture,
               int32_t, uint32_t clipMask) {
  static const char* const kNames[] = {"polygon", "alpha", "additive"};
  g_drawn.push_back({kNames[Kind], std::vector<SPPD_VERTEX>(v, v + count), texture, clipMask});
  return 1;
}

// Wires a display to a driver table of recorders, plus a virtual display looking at a fresh scene
// and a 640 by 480 node and viewport, so SPW_RenderSprites runs without a real driver.
class SpriteDrawTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    g_drawn.clear();
    table.SPPD_RenderFVFPolygon = RecordDraw<0>;
    table.SPPD_RenderFVFPolygonAlpha = RecordDraw<1>;
    table.SPPD_RenderFVFPolygonAdditive = RecordDraw<2>;
    // The display reaches its driver table through this data reference.
    display.pDriver = &driverRef;
    display.fWidth = 640;
    display.fHeight = 480;
    scene = Scene();
    view.pScene = scene;
    // The near plane of 2 and the tangents 1 and 0.75 set the frustum and the pixel size of screen
    // sprites.
    view.fNear = 2.0f;
    view.fTanHalfX = 1.0f;
    view.fTanHalfY = 0.75f;
    SPW_MatIdentity(&view.mView);
    view.mView.m[3][2] = -10.0f;  // the camera 10 units back along +z
    node.pDisplay = &display;
    // The node targets the virtual display through viewRef.
    node.pTarget = &viewRef;
    node.rect = {0, 0, 640, 480};
    vp.fWidth = 640;
    vp.fHeight = 480;
    // Texture 33, four frames, and one quarter-sized cell.
    set = SPW_CreateSpriteSet(33, 1, nullptr, nullptr, nullptr, &kQuarter, 4.0f);
  }
  SPPD_DRIVERTABLE table{};
  SGE_DATAREF driverRef{1, sizeof(SPPD_DRIVERTABLE), &table};
  SPW_DISPLAY display{};
  SPW_VDISPLAY view{};
  SGE_DATAREF viewRef{1, SPW_VDISPLAY_RECORD_SIZE, &view};
  SPW_DISPLAYNODE node{};
  SPPD_VIEWPORT vp{};
  SPW_SCENE* scene = nullptr;
  SPW_SPRITESET* set = nullptr;
};

// Positions are compared within 1e-5, texture coordinates as floats.
void ExpectCorner(const SPPD_VERTEX& v, float x, float y, float z, float u, float tv,
                  const std::string& what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
  EXPECT_FLOAT_EQ(v.u, u) << what;
  EXPECT_FLOAT_EQ(v.v, tv) << what;
}

// At (1, 2, 3) with half sizes 0.5 and 1.5, the corners run from x 0.5 to 1.5 and y 0.5 to 3.5,
// and the view's offset moves z from 3 to -7. Corners come top left, top right, bottom right,
// bottom left, with v growing downward.
TEST_F(SpriteDrawTest, AWorldSpriteFacesTheCameraAroundItsViewPosition) {
  const SPW_SPRITEPLACE place{1, 2, 3, 0, {0, 0}, 1};
  const uint32_t colours[4] = {0x11, 0x22, 0x33, 0x44};
  SPW_CreateSprite(scene, set, &place, 0.5f, 1.5f, 0, colours,
                   SPW_SPRITE_FOUR_COLOURS | SPW_SPRITE_COLOURED);
  EXPECT_EQ(SPW_RenderSprites(&node, &vp, nullptr), 1);
  ASSERT_EQ(g_drawn.size(), 1u);
  const Drawn& d = g_drawn[0];
  EXPECT_EQ(d.call, "polygon");
  EXPECT_EQ(d.texture, 33);
  // fFar is left at 0, so the sprite is not wholly inside and every plane is set.
  EXPECT_EQ(d.clipMask, 0xFFFFFFFFu);
  ASSERT_EQ(d.v.size(), 4u);
  ExpectCorner(d.v[0], 0.5f, 3.5f, -7.0f, 0.0f, 0.0f, "top left");
  ExpectCorner(d.v[1], 1.5f, 3.5f, -7.0f, 0.25f, 0.0f, "top right");
  ExpectCorner(d.v[2], 1.5f, 0.5f, -7.0f, 0.25f, 0.25f, "bottom right");
  ExpectCorner(d.v[3], 0.5f, 0.5f, -7.0f, 0.0f, 0.25f, "bottom left");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.v[i].dwColour, colours[i]);
}

// The driver clips only what may cross the view's planes: a sprite wholly inside the frustum
// goes without a clip mask, any other with every plane.
TEST_F(SpriteDrawTest, OnlySpritesReachingOutOfTheViewAreClipped) {
  // The sprites have half sizes 0.5 and 1.5. Across the top, y reaches 4.5 + 1.5 = 6 at depth 7,
  // where the view reaches 7 x 0.75 = 5.25. At z 8.5 the sprite is 1.5 from the eye, inside the
  // near distance 2. At z -95 it is 105 away, past 100.
  view.fFar = 100.0f;
  const struct {
    const char* what;
    SPW_VECTOR at;  // the camera looks down -z from z = 10
    uint32_t clipMask;
  } cases[] = {{"inside", {1, 2, 3}, 0},
               {"across the right side", {6.5f, 0, 3}, 0xFFFFFFFFu},
               {"across the top", {0, 4.5f, 3}, 0xFFFFFFFFu},
               {"across the near plane", {0, 0, 8.5f}, 0xFFFFFFFFu},
               {"beyond the far plane", {0, 0, -95}, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    g_drawn.clear();
    const SPW_SPRITEPLACE place{c.at.x, c.at.y, c.at.z, 0, {0, 0}, 1};
    SPW_SPRITE* sprite = SPW_CreateSprite(scene, set, &place, 0.5f, 1.5f, 0, nullptr, 0);
    SPW_RenderSprites(&node, &vp, nullptr);
    ASSERT_EQ(g_drawn.size(), 1u) << c.what;
    EXPECT_EQ(g_drawn[0].clipMask, c.clipMask) << c.what;
    SPW_DestroySprite(sprite);
  }
}

// Newest first, so the additive sprite is drawn before the turned one. With both alpha and
// additive set, the alpha call is used.
TEST_F(SpriteDrawTest, FlagsChooseTheDriverCallMirrorColoursAndRotation) {
  const SPW_SPRITEPLACE turned{0, 0, 0, SPW_PI / 2, {0, 0}, 1};
  const uint32_t red = 0xFFFF0000;
  SPW_CreateSprite(scene, set, nullptr, 1, 1, 0, &red, SPW_SPRITE_HIDDEN);
  SPW_CreateSprite(scene, set, &turned, 2.0f, 1.0f, 0, &red,
                   SPW_SPRITE_ALPHA | SPW_SPRITE_ADDITIVE | SPW_SPRITE_MIRROR_U);
  SPW_CreateSprite(scene, set, nullptr, 1, 1, 0, &red, SPW_SPRITE_ADDITIVE | SPW_SPRITE_MIRROR_V);
  EXPECT_EQ(SPW_RenderSprites(&node, &vp, nullptr), 1);
  ASSERT_EQ(g_drawn.size(), 2u) << "the hidden sprite is not drawn";
  const Drawn& additive = g_drawn[0];
  EXPECT_EQ(additive.call, "additive");
  EXPECT_EQ(additive.v[0].v, 0.25f) << "mirrored vertically";
  EXPECT_EQ(additive.v[0].u, 0.0f);
  EXPECT_EQ(additive.v[0].dwColour, SPW_SPRITE_WHITE) << "colours only with 0x200";
  const Drawn& alpha = g_drawn[1];
  EXPECT_EQ(alpha.call, "alpha");
  EXPECT_EQ(alpha.v[0].u, 0.25f) << "mirrored horizontally";
  // A quarter turn takes the top-left corner (-2, 1) to (-1, -2).
  ExpectCorner(alpha.v[0], -1.0f, -2.0f, -10.0f, 0.25f, 0.0f, "turned top left");

  // A null node or a null viewport gives -1.
  EXPECT_EQ(SPW_RenderSprites(nullptr, &vp, nullptr), -1);
  EXPECT_EQ(SPW_RenderSprites(&node, nullptr, nullptr), -1);
}

TEST_F(SpriteDrawTest, AScreenSpriteIsSizedInPixelsAtItsDepth) {
  // One pixel is 2 near tan(half fov) / size view units at the near plane: 1/160 across.
  const SPW_SPRITEPLACE place{160, 120, -2.0f, 0, {0, 0}, 2.0f};
  // Scale 2 doubles the half sizes to 20 by 10 pixels. Pixels count from the view's centre, so
  // (160, 120) sits at x = 1 and y = -0.75.
  SPW_CreateSprite(scene, set, &place, 10.0f, 5.0f, 0, nullptr, SPW_SPRITE_SCREEN);
  // With SPW_SPRITE_DISPLAY_COORDS the node's origin is taken off first: (260, 170) less (100, 50)
  // is the same (160, 120), so both quads match.
  node.origin = {100, 50};
  const SPW_SPRITEPLACE atDisplay{260, 170, -2.0f, 0, {0, 0}, 2.0f};
  SPW_CreateSprite(scene, set, &atDisplay, 10.0f, 5.0f, 0, nullptr,
                   SPW_SPRITE_SCREEN | SPW_SPRITE_DISPLAY_COORDS);
  SPW_RenderSprites(&node, &vp, nullptr);
  ASSERT_EQ(g_drawn.size(), 2u);
  // These are 2 x 2 x 1 / 640 and 2 x 2 x 0.75 / 480, both 1/160.
  const float sx = 1.0f / 160.0f, sy = 1.5f / 240.0f;
  for (const Drawn& d : g_drawn) {
    ExpectCorner(d.v[0], (160 - 20) * sx, -(120 - 10) * sy, -2.0f, 0.0f, 0.0f, "top left");
    ExpectCorner(d.v[2], (160 + 20) * sx, -(120 + 10) * sy, -2.0f, 0.25f, 0.25f,
                 "bottom right");
  }
}

}  // namespace
}  // namespace scenetest

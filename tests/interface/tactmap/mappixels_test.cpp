// The tactical maps drawn through the driver's code in offscreen OpenGL over the demo screen
// files, read back as pixels: the blips of soldiers and pointers where their places fall on the
// big map and on the small one, in their kinds' colours, and none for a pointer of no kind.
#include <gtest/gtest.h>

#include <array>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "world/mission/missiondef.h"
#include "shell/state.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/mission/context.h"
#include "world/unittype/unittype.h"

namespace {

using drawtest::Near;

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

class MapPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    BindDriverTable();
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    w.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER)});
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(kSoldier)->nClassId);
    ASSERT_TRUE(w.Start());
    shown = SPW_CreateDisplay(0, surfaceWidth, surfaceHeight, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    GUI_ResetState();
    ASSERT_EQ(GUI_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnTactMap_Register(), 1);
    // The demo's first mission names the map picture; the test world's terrain is smaller.
    vnMISSCONT_SetMissionDef(vnMISSCONT_FindMissionDef("C1M1A"));
    small = SGE_CreateTask(VNTT_SMALL_TACTMAP, nullptr, nullptr, 0, 0);
    big = SGE_CreateTask(VNTT_BIG_TACTMAP, nullptr, nullptr, 0, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(SGE_TaskData<VNTACTMAP_BIG>(big)->view.pPicture, nullptr) << "no map picture";
  }
  void TearDown() override {
    if (big) SGE_Send(big, SGM_TASK_DESTROY, 0, 0);
    if (small) SGE_Send(small, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetMissionDef(nullptr);
    GUI_ResetState();
    vnMAIN_SetDisplay(nullptr);
    if (shown) SPW_DestroyDisplay(shown);
    w.Stop();
    drawtest::DrawTest::TearDown();
  }
  // The maps' frame with the soldiers seen by the player, as the sighting pass leaves them.
  void Render() {
    for (VNUNIT* u : soldiers) u->dwSeenBy = w.Human();
    SGE_Send(small, SGM_TASK_FRAME, 0, 0);
    SGE_Send(big, SGM_TASK_FRAME, 0, 0);
    if (drawn) {
      ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);  // the set-up began the first
    }
    drawn = true;
    Clear(0xFF000000);
    SPW_RenderDisplays();
    EndFrame();
  }
  // A blip of the colour covers the pixel and those a pixel round it.
  ::testing::AssertionResult BlipAt(SPW_POINT at, uint32_t colour) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!Near(Pixel(x + dx, y + dy), colour, 24))
          return ::testing::AssertionFailure() << "at (" << x + dx << ", " << y + dy << ") "
                                               << std::hex << Pixel(x + dx, y + dy);
    return ::testing::AssertionSuccess();
  }
  void Place() {
    for (const SPW_VECTOR& at : {SPW_VECTOR{40, 40, 0}, SPW_VECTOR{120, 100, 0}}) {
      soldiers.push_back(w.Create(kSoldier, w.Human(), at));
      ASSERT_NE(soldiers.back(), nullptr);
    }
    ASSERT_GE(vnTactMap_AddPointer(&hole, 0, VNTACTMAP_KIND_BUGHOLE, 0, 0, 1), 0);
    ASSERT_GE(vnTactMap_AddPointer(&nothing, 0, -1, 0, 0, 1), 0);
  }

  vnworld::TestWorld w;
  SPW_DISPLAY* shown = nullptr;
  SGE_TASK* small = nullptr;
  SGE_TASK* big = nullptr;
  std::vector<VNUNIT*> soldiers;
  const SPW_VECTOR hole{20, 120, 0}, nothing{80, 130, 0};
  bool drawn = false;
};

TEST_F(MapPixels, TheBigMapShowsBlipsWhereItsUnitsAndPointersStand) {
  Place();
  SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
  Render();
  const VNTACTMAP_BIGRECT& r = SGE_TaskData<VNTACTMAP_BIG>(big)->rect;
  // The test terrain's 65 cells of 2.5 units: 80 pixels a side at half a pixel a unit.
  ASSERT_FLOAT_EQ(r.width, 80.0f);
  for (const VNUNIT* u : soldiers) EXPECT_TRUE(BlipAt(vnTactMap_BigToScreen(r, u->vPos.x, u->vPos.y), kBlue));
  EXPECT_TRUE(BlipAt(vnTactMap_BigToScreen(r, hole.x, hole.y), kRed));
  // The picture lies under a pointer of no kind: neither black nor any blip's colour.
  const SPW_POINT none = vnTactMap_BigToScreen(r, nothing.x, nothing.y);
  const uint32_t under = Pixel(static_cast<int>(none.x), static_cast<int>(none.y));
  EXPECT_FALSE(Near(under, 0xFF000000, 8)) << std::hex << under;
  for (int32_t kind = 0; kind < VNTACTMAP_BLIP_KINDS; ++kind)
    EXPECT_FALSE(Near(under, vnTactMap_BlipColour(kind) | 0xFF000000u, 8)) << kind << std::hex << " " << under;
  // Hidden, it draws nothing there.
  SGE_Send(big, SGM_TACTMAP_HIDE, 0, 0);
  Render();
  EXPECT_TRUE(Near(Pixel(static_cast<int>(none.x), static_cast<int>(none.y)), 0xFF000000, 8));
}

// A soldier that a pointer follows shows on the big map in the pointer's colour, not his own.
TEST_F(MapPixels, AUnitAPointerFollowsShowsInThePointersColour) {
  Place();
  constexpr int32_t kViolet = 13;
  ASSERT_GE(vnTactMap_AddPointer(&soldiers[1]->vPos, static_cast<int32_t>(soldiers[1]->dwId), kViolet,
                                 0, 0, 1),
            0);
  SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
  Render();
  const VNTACTMAP_BIGRECT& r = SGE_TaskData<VNTACTMAP_BIG>(big)->rect;
  EXPECT_TRUE(BlipAt(vnTactMap_BigToScreen(r, soldiers[0]->vPos.x, soldiers[0]->vPos.y), kBlue));
  EXPECT_TRUE(BlipAt(vnTactMap_BigToScreen(r, soldiers[1]->vPos.x, soldiers[1]->vPos.y),
                     vnTactMap_BlipColour(kViolet) | 0xFF000000u));
}

TEST_F(MapPixels, TheBoundaryRimsThePictureInsideTheFrame) {
  SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
  Render();
  const VNTACTMAP_BIGRECT& r = SGE_TaskData<VNTACTMAP_BIG>(big)->rect;
  const int left = static_cast<int>(r.left), top = static_cast<int>(r.top);
  const int right = static_cast<int>(r.left + r.width), bottom = static_cast<int>(r.top + r.height);
  const int midX = (left + right) / 2, midY = (top + bottom) / 2;
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  // The demo's rim is white and 2 pixels thick, the frame's grey 2 pixels more beyond it.
  const struct {
    int x, y;
    bool rim;
    const char* what;
  } cases[] = {
      {midX, top - 1, true, "over the top"},        {midX, bottom, true, "under the bottom"},
      {left - 2, midY, true, "left"},               {right + 1, midY, true, "right"},
      {left - 1, top - 1, true, "a corner"},        {right + 1, bottom + 1, true, "the opposite corner"},
      {left - 3, midY, false, "the frame beyond it"}, {midX, top - 3, false, "the frame above it"},
      {midX, midY, false, "the picture"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Near(Pixel(c.x, c.y), kWhite, 8), c.rim) << c.what << std::hex << " " << Pixel(c.x, c.y);
}

TEST_F(MapPixels, TheSmallMapTintsItsBlipsByKindInsideItsWindow) {
  Place();
  vnTactMap_ShowSmallView(1);
  Render();
  const auto* self = SGE_TaskData<VNTACTMAP_SMALL>(small);
  const auto onMap = [&](float x, float y) {
    SPW_POINT at{};
    EXPECT_TRUE(vnTactMap_SmallToScreen(self->window, self->view.fInvCellSize, self->ox, self->oy, x, y, &at));
    return at;
  };
  for (const VNUNIT* u : soldiers) EXPECT_TRUE(BlipAt(onMap(u->vPos.x, u->vPos.y), kBlue));
  EXPECT_TRUE(BlipAt(onMap(hole.x, hole.y), kRed));
  const SPW_POINT none = onMap(nothing.x, nothing.y);
  const uint32_t under = Pixel(static_cast<int>(none.x), static_cast<int>(none.y));
  EXPECT_FALSE(Near(under, 0xFF000000, 8)) << "a dark blip where none belongs: " << std::hex << under;
  // The timer's bar alone shows no map and no blips.
  vnTactMap_ShowSmallView(0);
  Render();
  EXPECT_FALSE(Near(Pixel(static_cast<int>(onMap(40, 40).x), static_cast<int>(onMap(40, 40).y)), kBlue, 24));
}

}  // namespace

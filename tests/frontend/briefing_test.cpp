// The briefing's tactical map markers, read from a map set as the writer makes it, and their
// pulse.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/briefing.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/b2d_writer.h"

namespace {

vnB2D_FRAME At(int32_t id, int x, int y) { return {"M", -1, id, x, y, 10, 20, 0.0f, 0.0f, 0.0f, 0.0f}; }

TEST(BriefingMarkers, AlphaPulsesWithTwiceTheClock) {
  const float pi = 3.14159265f;
  const struct {
    float t;
    uint32_t alpha;
  } cases[] = {{0.0f, 127}, {pi / 4, 255}, {3 * pi / 4, 0}, {pi / 12, 191}, {pi, 127}};
  for (const auto& c : cases) EXPECT_NEAR(vnBRIEF_MarkerAlpha(c.t), c.alpha, 1) << c.t;
}

TEST(BriefingMarkers, EachKindKeepsAHundredAndTheFirstZonesCount) {
  vnworld::TestWorld w;  // the sets' memory
  ASSERT_TRUE(w.Start());
  vntest::TempDir dir;
  vnB2D_FILE file;
  vnB2D_SET set{"tacmap_c1m2", {0, 0}, {At(0, 0, 0), At(1, 30, 40), At(1, 90, 90), At(4, 0, 0)}};
  for (int i = 0; i < 120; ++i) set.frames.push_back(At(3, i, 2 * i));
  file.sets.push_back(set);
  ASSERT_TRUE(vnWRITE_B2DFile(dir.file("maps.b2d"), file));
  SPW_B2DSET* read = SPW_B2D_LoadSet(dir.file("maps.b2d").c_str(), "TACMAP_C1M2", 0);
  ASSERT_NE(read, nullptr);
  VNBRIEF_MARKERS_READ m;
  vnBRIEF_ReadMarkers(read, &m);
  EXPECT_NE(m.pPicture, nullptr);
  // A set's frames run from its last "B" key: the landing zone is the later frame's centre.
  EXPECT_EQ(m.landing.x, 95);
  EXPECT_EQ(m.landing.y, 100);
  EXPECT_EQ(m.retrieval.x, -1) << "no frame of id 2";
  EXPECT_EQ(m.retrieval.y, -1);
  EXPECT_EQ(m.anCount[0], VNBRIEF_MARKERS) << "the rest dropped";
  EXPECT_EQ(m.anCount[1], 1);
  SPW_B2D_FreeSet(read);
  vnBRIEF_ReadMarkers(nullptr, &m);
  EXPECT_EQ(m.pPicture, nullptr);
  EXPECT_EQ(m.anCount[0], 0);
}

}  // namespace

namespace {

// The bug page starts on the mission's first bug; a step fades it out at 3 a second and the
// next shows once faded, at full strength; no step goes past the ends of the mission's bugs.
TEST(BriefingBugs, AStepFadesTheBugOutThenShowsTheNext) {
  VNMISSION_INTERFACE table{};
  table.aRows[5].bBug = table.aRows[9].bBug = 1;
  VNBRIEF_BUGFADE fade;
  vnBRIEF_FirstBug(&fade, &table);
  EXPECT_EQ(fade.nBug, 5);
  vnBRIEF_StepBug(&fade, &table, -1);
  EXPECT_EQ(fade.fSpeed, 0.0f) << "no bug before the first";
  vnBRIEF_StepBug(&fade, &table, 1);
  vnBRIEF_AdvanceFade(&fade, 0.2f);
  EXPECT_EQ(fade.nBug, 5);
  EXPECT_NEAR(fade.fValue, 0.4f, 1e-5f);
  vnBRIEF_AdvanceFade(&fade, 0.2f);
  EXPECT_EQ(fade.nBug, 9);
  EXPECT_EQ(fade.fValue, 1.0f);
  EXPECT_EQ(fade.fSpeed, 0.0f);
  vnBRIEF_StepBug(&fade, &table, 1);
  EXPECT_EQ(fade.fSpeed, 0.0f) << "no bug after the last";
  VNMISSION_INTERFACE none{};
  vnBRIEF_FirstBug(&fade, &none);
  EXPECT_EQ(fade.nBug, -1);
}

}  // namespace

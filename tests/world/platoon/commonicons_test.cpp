// The common icon table read from a written "common/common.b2d".
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/b2d_writer.h"
#include "world/platoon/commonicons.h"

namespace {

// A set of n frames named after it, whose widths count up from base in the file's order.
vnB2D_SET Set(const std::string& name, int32_t n, int32_t base, int32_t firstId = 0) {
  // Frame i of the set is named after the set plus i, has id firstId + i and width base + i. A
  // returned frame's width therefore shows which set and which position it came from; for example,
  // the RankIcons frame at index 8 is 100 + 8 = 108 wide.
  vnB2D_SET set;
  set.name = name;
  for (int32_t i = 0; i < n; ++i) {
    vnB2D_FRAME f;
    f.name = name + std::to_string(i);
    f.id = firstId + i;
    f.width = base + i;
    f.height = 16;
    set.frames.push_back(f);
  }
  return set;
}

class CommonIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is written with sets but no textures, so only the set copies can be checked, not
    // the type icons.
    ASSERT_TRUE(PLAT_MakeDirectory((w.content().path() + "/common").c_str()));
    vnB2D_FILE file;
    // The insignia set starts at frame id 0, but insignia index i is the frame with id i + 1. So
    // index 0 gives width 301, and index 10 would need id 11, which is not there.
    file.sets = {Set("RankIcons", 9, 100), Set("MiscIcons", 8, 200),
                 // The insignia go by frame id: a frame 0 before them is not one of them.
                 Set("InsigniaIcons", 11, 300, 0), Set("TalkingHeadIcons", 27, 400),
                 Set("MedalIcons", 6, 500)};
    ASSERT_TRUE(vnWRITE_B2DFile(w.content().path() + "/common/common.b2d", file));
    // Load must give a table before any getter is called; TearDown frees it.
    icons = vnCommonIcons_Load(nullptr);
    ASSERT_NE(icons, nullptr);
  }
  void TearDown() override { vnCommonIcons_Free(icons); }
  vnworld::TestWorld w;
  VNCOMMON_ICONS* icons = nullptr;
};

// Stands for a missing frame with -1 so the tables can hold both outcomes.
int32_t Width(const SPW_B2DFRAME* f) { return f ? f->nWidth : -1; }

TEST_F(CommonIcons, EachSetIsCopiedInTheFilesOrderAndInsigniaByFrameId) {
  const struct {
    const SPW_B2DFRAME* (*get)(const VNCOMMON_ICONS*, int32_t);
    int32_t index;
    int32_t width;  // -1: none
  } cases[] = {
      {vnCommonIcons_GetRankIcon, 0, 100},        {vnCommonIcons_GetRankIcon, 8, 108},
      {vnCommonIcons_GetRankIcon, 9, -1},         {vnCommonIcons_GetMiscIcon, 7, 207},
      {vnCommonIcons_GetInsigniaIcon, 0, 301},    {vnCommonIcons_GetInsigniaIcon, 9, 310},
      {vnCommonIcons_GetInsigniaIcon, 10, -1},    {vnCommonIcons_GetTalkingHeadIcon, 26, 426},
      {vnCommonIcons_GetMedalIcon, 5, 505},       {vnCommonIcons_GetMedalIcon, 6, -1},  // short set
      {vnCommonIcons_GetMedalIcon, -1, -1},
  };
  // Index 9 of the nine rank icons, index 6 of the six medals and index -1 all give no frame.
  for (const auto& c : cases) EXPECT_EQ(Width(c.get(icons, c.index)), c.width) << c.index;
  EXPECT_EQ(vnCommonIcons_GetRankIcon(nullptr, 0), nullptr);
  // A null table gives no frame, and a copied frame keeps no name.
  EXPECT_EQ(vnCommonIcons_GetRankIcon(icons, 0)->pszName, nullptr);
}

TEST_F(CommonIcons, AFallenSoldiersIconSaysHowHeFell) {
  // A plain man with no suit and no specialist type.
  VNPLATOON_UNIT soldier{};
  soldier.nUnitType = VN_UNIT_TYPE_TERRAN_ZR_0;
  soldier.nSuitType = soldier.nSpecialistType = VNPLATOON_NONE;
  const struct {
    uint32_t flags;
    int32_t width;
  } cases[] = {{VNPLATOON_UNIT_FELL | VNPLATOON_UNIT_CASUALTY_A, 201},
               {VNPLATOON_UNIT_FELL | VNPLATOON_UNIT_CASUALTY_B, 202},
               {VNPLATOON_UNIT_FELL, 203},
               {0, -1}};  // standing: his type's icon, which a file without textures lacks
  for (const auto& c : cases) {
    soldier.dwFlags = c.flags;
    EXPECT_EQ(Width(vnCommonIcons_GetUnitIcon(icons, &soldier)), c.width) << c.flags;
  }
}

TEST_F(CommonIcons, APortraitWithoutAProfileIsMiscIconSeven) {
  // No profile, and profile 0 (whose portrait path is empty), both fall back to misc icon 7, width
  // 207.
  EXPECT_EQ(Width(vnCommonIcons_GetPortraitIcon(icons, nullptr, nullptr, 0)), 207);
  EXPECT_EQ(Width(vnCommonIcons_GetPortraitIcon(icons, nullptr, vnPLATMAN_GetProfile(0), 0)), 207);
  // A real profile gives a square portrait frame of VNCOMMON_PORTRAIT_SIZE with du 1.0.
  const SPW_B2DFRAME* p = vnCommonIcons_GetPortraitIcon(icons, nullptr, vnPLATMAN_GetProfile(2), 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nWidth, VNCOMMON_PORTRAIT_SIZE);
  EXPECT_EQ(p->nHeight, VNCOMMON_PORTRAIT_SIZE);
  EXPECT_FLOAT_EQ(p->du, 1.0f);
}

}  // namespace

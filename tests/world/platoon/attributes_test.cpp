// The platoon manager's own attribute rows and their unit-type icon ids, read at start-up.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/b2d_writer.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The three unit types whose attribute rows the fixture writes; kSpecialist is the medic row's
// flag word, and the first test reads it back unchanged.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr uint32_t kSpecialist = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST;

// Builds a 32 by 32 icon frame named after the unit type's own name, so the icon reader can match
// the frame to the type. The texture argument is the texture index the frame points at, which
// decides whether the type gets an icon.
vnB2D_FRAME Frame(int32_t type, int32_t id, int32_t texture) {
  vnB2D_FRAME f;
  f.name = vnUNITMAN_GetTypeInfo(type)->pszName;
  f.id = id;
  f.texture = texture;
  f.width = f.height = 32;
  return f;
}

// No mission runs: the front end reads the rows itself.
class PlatoonAttributesAtStart : public ::testing::Test {
 protected:
  // Writes the rows, a promotion file and the common directory but starts no world. vnPLATMAN_Init
  // therefore has to read the rows from the content itself.
  void SetUp() override {
    VNWRITE_UNITATTR man = vnworld::Row(kMan, 0);
    man.floats[7] = 42.0f;  // stat 0
    w.WriteAttrs({man, vnworld::Row(kMedic, kSpecialist), vnworld::Row(kRifle, 0)});
    // An all-default promotion file is enough, but one must exist: the last test shows Init
    // failing without it.
    ASSERT_TRUE(vnWRITE_PromoteFile(Path("units/vn_promote.txt"), VNWRITE_PROMOTIONS{}));
    ASSERT_TRUE(PLAT_MakeDirectory(Path("common").c_str()));
  }
  // Shutdown after every test, so the next test's Init starts with no rows held.
  void TearDown() override { vnPLATMAN_Shutdown(); }
  std::string Path(const std::string& name) const { return w.content().path() + "/" + name; }
  void WriteIcons(const vnB2D_SET& set) {
    vnB2D_FILE file;
    // The file holds one texture, index 3; any frame pointing at another index counts as having no
    // texture.
    file.textures = {{"icons.ppm", 3, {}}};
    file.sets = {set};
    ASSERT_TRUE(vnWRITE_B2DFile(Path("common/common.b2d"), file));
  }
  vnworld::TestWorld w;
};

TEST_F(PlatoonAttributesAtStart, TheRowsAreReadWithoutAMission) {
  // No mission has loaded rows yet, so the rows checked below can only come from the manager's own
  // read.
  ASSERT_EQ(vnUNITATTR_LoadedRow(0), nullptr);
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[kMedic].dwFlags, kSpecialist);
  VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(kMan, 0, 22, "Ola Brant");
  ASSERT_NE(s, nullptr);
  // The man's stat 0 in his row is 42, and the rolled factor is at least 0.96, so the stat is at
  // least 42 × 0.96 = 40.32, less a small float slack.
  EXPECT_GE(s->stats.afStats[0], 42.0f * 0.96f - 1e-3f) << "stats rolled from the man's row";
  vnPLATMAN_FreeUnit(s);
  vnPLATMAN_Shutdown();
  // Shutdown releases the rows, and the getter returns null again until the next Init.
  EXPECT_EQ(vnPLATMAN_GetAttributes(), nullptr);
}

TEST_F(PlatoonAttributesAtStart, EachTypeGetsTheIdOfItsNamedFrameThatHasATexture) {
  vnB2D_SET set;
  set.name = "UnitTypeIcons";
  // The man's frame points at texture 3 and gets its id 17. The medic's frame names its type
  // correctly but points at texture 9, so the medic gets no icon.
  set.frames = {Frame(kMan, 17, 3), Frame(kMedic, 18, 9)};  // no texture 9 in the file
  WriteIcons(set);
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  const struct {
    int32_t type, icon;
  } cases[] = {{kMan, 17}, {kMedic, VNPLATMAN_NO_ICON}, {kRifle, VNPLATMAN_NO_ICON}, {0, VNPLATMAN_NO_ICON}};
  for (const auto& c : cases) EXPECT_EQ(vnUNITATTR_Int(rows[c.type], VN_ATTR_ICON), c.icon) << c.type;
}

// A frame that matches the man by name, but sits in a set not called "UnitTypeIcons", gives no
// icon.
TEST_F(PlatoonAttributesAtStart, WithoutTheIconSetOrTheFileNoTypeHasAnIcon) {
  vnB2D_SET other;
  other.name = "RankIcons";
  other.frames = {Frame(kMan, 17, 3)};
  WriteIcons(other);
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  EXPECT_EQ(vnUNITATTR_Int(vnPLATMAN_GetAttributes()[kMan], VN_ATTR_ICON), VNPLATMAN_NO_ICON);
  // With the icon file gone, Init still returns 1: missing icons never fail the start.
  std::remove(Path("common/common.b2d").c_str());
  ASSERT_EQ(vnPLATMAN_Init(), 1);
  EXPECT_EQ(vnUNITATTR_Int(vnPLATMAN_GetAttributes()[kMan], VN_ATTR_ICON), VNPLATMAN_NO_ICON);
}

TEST_F(PlatoonAttributesAtStart, AFailedPromotionFileReadsNoRows) {
  // Without the promotion file, Init returns 0 and keeps no rows.
  std::remove(Path("units/vn_promote.txt").c_str());
  EXPECT_EQ(vnPLATMAN_Init(), 0);
  EXPECT_EQ(vnPLATMAN_GetAttributes(), nullptr);
}

}  // namespace

}  // namespace VN_UNITY_ID

// A unit icon on screen: drawn by the unit-icon task from its node of the effect list through the
// driver's own code, read back as pixels. Over a soldier his rank's icon, and while he is selected
// two bars under it: armour of his armour stat while he has some, else health of his health stat,
// then the weapon in his hands as his controller reports it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/uniticon.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/writers/b2d_writer.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr uint32_t kBlack = 0xFF000000;
// The platoon's stats in their order: health the fourth, armour the last.
constexpr int32_t kStatHealth = 3, kStatArmour = 6;
constexpr float kArmourStat = 40.0f, kHealthStat = 20.0f;
// The head's point in the middle of the view; the bars 40 pixels wide from 20 left of it, the
// first 2 to 5 rows under it, the second 8 to 11.
constexpr int kMiddleX = 320, kMiddleY = 240, kBarW = 40, kFirstRow = 243, kSecondRow = 249;
constexpr int kIconCell = 16;

// The icons the numbered cells of a sheet, standing on the point; the bars white.
vnB2D_FILE Sheet() {
  vnB2D_FILE file;
  file.textures.push_back({"cells.ppm", 0, vnPPM_NumberedCells(7, 128, 8, 8, kIconCell, kIconCell)});
  vnPPM_IMAGE white;
  white.kind = 7;
  white.width = white.height = 8;
  for (int i = 0; i < 64; ++i) white.pixels.insert(white.pixels.end(), {255, 255, 255, 255});
  file.textures.push_back({"white.ppm", 1, white});
  file.sets.resize(VNUNITICON_SETS);
  for (int set = 0; set < VNUNITICON_SETS; ++set) file.sets[static_cast<size_t>(set)].name = VNUNITICON_SET_NAMES[set];
  for (int i = 0; i < VNUNITICON_ICON_FRAMES; ++i)
    file.sets[VNUNITICON_SET_ICONS].frames.push_back(
        {"Icon", 0, i, -kIconCell / 2, -kIconCell, kIconCell, kIconCell, static_cast<float>(i % 8) / 8.0f,
         static_cast<float>(i / 8) / 8.0f, 1.0f / 8.0f, 1.0f / 8.0f});
  file.sets[VNUNITICON_SET_BAR].frames.push_back({"Bar", 1, 0, -kBarW / 2, 3, kBarW, 3, 0, 0, 1, 1});
  file.sets[VNUNITICON_SET_WEAPON_BAR].frames.push_back({"Weapon", 1, 0, -kBarW / 2, 9, kBarW, 3, 0, 0, 1, 1});
  return file;
}

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

VNWEAPON_AMMOQUERY g_ammo{};

class UnitIconPixels : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld();
    w->WriteAttrs({vnworld::Row(kTrooper, VNUNIT_F_SOLDIER)});
    w->RegisterRecorder(vnUNITMAN_GetTypeInfo(kTrooper)->nClassId);
    StartView(1.0f, 0.05f);
    if (HasFatalFailure()) return;
    // Into the world's content, where the game looks.
    std::filesystem::create_directories("hud");
    ASSERT_TRUE(vnWRITE_B2DFile((std::filesystem::current_path() / VNUNITICON_FILE).string(), Sheet()));
    vnMAIN_SetDisplay(&display);
    const VNMISSION_WORLD world{nullptr, w->scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    // His controller reports the weapon in his hands.
    g_ammo = {};
    w->SetHook([](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_TERUNIT_QUERY_AMMO ? SGE_PtrResult(&g_ammo) : -1;
    });
    // Camera at the origin looking along +y: his head 4 over his feet, 20 ahead.
    soldier = w->Create(kTrooper, w->Human(), {0.0f, 20.0f, -VNUNITICON_HEIGHT});
    ASSERT_NE(soldier, nullptr);
    ASSERT_FLOAT_EQ(soldier->vPos.z, -VNUNITICON_HEIGHT);
    member.nRosterId = static_cast<int32_t>(soldier->dwId);
    member.stats.afStats[kStatArmour] = kArmourStat;
    member.stats.afStats[kStatHealth] = kHealthStat;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + 1] = &member;
    ASSERT_EQ(vnUnitIcon_Register(), 1);
    ASSERT_NE(icons = SGE_CreateTask(VNTT_UNIT_ICONS, nullptr, nullptr, 0, 0), nullptr);
    ASSERT_EQ(vnUnitIcon_AddIcon(soldier->dwId, soldier->dwPlayer), 1);
    StartClock();
  }
  void TearDown() override {
    if (icons) SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetWorld(nullptr);
    vnMAIN_SetDisplay(nullptr);
    WorldPixelsTest::TearDown();
  }
  // The pixels of the row from the bars' left edge on that are near the colour, counted to the
  // first that is not.
  int Run(int y, uint32_t colour) {
    int n = 0;
    while (n < kBarW + 2 && Near(Pixel(kMiddleX - kBarW / 2 + n, y), colour, 12)) ++n;
    return n;
  }

  VNPLATOON platoon{};
  VNPLATOON_UNIT member{};
  VNUNIT* soldier = nullptr;
  SGE_TASK* icons = nullptr;
};

TEST_F(UnitIconPixels, ASelectedSoldiersBarsShowHisArmourOrHealthAndHisWeapon) {
  const struct {
    float armour, health;
    uint32_t flags;
    float primary, secondary;
    uint32_t firstColour;
    int first, second;  // pixels
    const char* what;
  } cases[] = {
      {30.0f, 40.0f, 0, 0.5f, 0.25f, VNUNITICON_COLOUR_ARMOUR, 30, 20, "armour of his stat, his primary"},
      {0.0f, 10.0f, 0, 0.5f, 0.25f, VNUNITICON_COLOUR_HEALTH, 20, 20, "no armour: health of his health stat"},
      {60.0f, 40.0f, VNWEAPON_QUERY_SECONDARY_FIRST, 0.5f, 0.25f, VNUNITICON_COLOUR_ARMOUR, 40, 10,
       "capped; the secondary first"},
      {30.0f, 40.0f, VNWEAPON_QUERY_REVOLVER_FIRST, 0.5f, 0.25f, VNUNITICON_COLOUR_ARMOUR, 30, 0,
       "his sidearm first: an empty second bar"},
  };
  soldier->dwFlags |= VNUNIT_F_SELECTED;
  for (const auto& c : cases) {
    vnUNIT_SetAttrFloat(soldier, VN_ATTR_ARMOUR, c.armour);
    vnUNIT_SetAttrFloat(soldier, VN_ATTR_HEALTH, c.health);
    g_ammo = {};
    g_ammo.dwFlags = c.flags;
    g_ammo.fPrimary = c.primary;
    g_ammo.fSecondary = c.secondary;
    Frame();
    EXPECT_EQ(Run(kFirstRow, c.firstColour), c.first) << c.what;
    EXPECT_EQ(Run(kSecondRow, VNUNITICON_COLOUR_WEAPON), c.second) << c.what;
    EXPECT_TRUE(Near(Pixel(kMiddleX - kBarW / 2 + c.first, kFirstRow), kBlack, 12)) << c.what;
  }
  // His rank's icon (rank 0, the eighth frame) stands on the point over his head.
  EXPECT_TRUE(Near(Pixel(kMiddleX, kMiddleY - kIconCell / 2), Argb(vnPPM_CellColour(8)), 12));
  // Not selected, only the icon.
  soldier->dwFlags &= ~VNUNIT_F_SELECTED;
  Frame();
  EXPECT_EQ(Run(kFirstRow, VNUNITICON_COLOUR_ARMOUR), 0);
  EXPECT_TRUE(Near(Pixel(kMiddleX, kMiddleY - kIconCell / 2), Argb(vnPPM_CellColour(8)), 12));
  // All icons off: nothing.
  vnUnitIcon_DisableAll();
  Frame();
  EXPECT_TRUE(Near(Pixel(kMiddleX, kMiddleY - kIconCell / 2), kBlack, 12));
}

}  // namespace

}  // namespace VN_UNITY_ID

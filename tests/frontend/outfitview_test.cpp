// The outfitting view as the mission screen's reserve page shows it: items and tech items
// dropped on the soldier's equipment words, the lists' scrolling across its own changes, the
// suits and defaults its buttons give, the drag flag, and the soldier drawn in his 3D view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/display/display.h"
#include "frontend/outfitview.h"
#include "tests/frontend/missionpages_fixture.h"
#include "tools/mkcontent/common.h"

namespace screentest {
namespace {

// SetUp opens the mission screen's outfit page, and d points into that panel's task data, so the
// checks below read the live lists and scroll state.
class OutfitView : public MissionPages {
 protected:
  void SetUp() override {
    MissionPages::SetUp();
    if (HasFatalFailure()) return;
    panel = OpenPage(VNFE_PAGE_OUTFIT);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->nTypeId, VNTT_FE_OUTFIT);
    d = SGE_TaskData<VNFE_OUTFIT_DATA>(panel);
  }
  // Clears every weapon and equipment word so that each drop lands in an empty word and the
  // default buttons have something to fill.
  static void EmptyHanded(VNPLATOON_UNIT* s) {
    for (int32_t& w : s->anWeapons) w = VNPLATOON_NONE;
    for (int32_t& w : s->anEquipment) w = VNPLATOON_NONE;
  }
  // Searches each of the page's button sets, starting at VNFE_SET_UNITEQUIP, and returns the first
  // control with the id, or null if none has it.
  GUI_CONTROL* Button(int32_t id) const {
    for (int32_t set = VNFE_SET_UNITEQUIP; set < VNFE_SET_UNITEQUIP + VNFE_OUTFIT_SETS; ++set)
      if (GUI_CONTROL* c = Control(set, id)) return c;
    return nullptr;
  }
  // A list button dragged onto an equipment word, as the dragged button reports it.
  void Drop(int32_t from, int32_t onto) {
    // The messages go in the order a real drag reports them: down starts the drag, up ends it, and
    // the drop carries the target word as its second parameter.
    SGE_Send(panel, SGM_GUI_DOWN, SGE_PtrParam(Button(from)), 0);
    SGE_Send(panel, SGM_GUI_UP, SGE_PtrParam(Button(from)), 0);
    SGE_Send(panel, SGM_GUI_DROP, SGE_PtrParam(Button(from)), SGE_PtrParam(Button(onto)));
  }

  SGE_TASK* panel = nullptr;
  VNFE_OUTFIT_DATA* d = nullptr;
};

TEST_F(OutfitView, DropsFillTheWordsUpToTheStrikeTeamsTechLimit) {
  VNPLATOON_UNIT* second = Soldier(Platoon(), kLieutenantSlot + 1, 1, "Oda Pell");
  for (VNPLATOON_UNIT* s : {lieutenant, second, recruit}) EmptyHanded(s);
  // The refresh rebuilds the lists after the soldiers were emptied, so the item and tech buttons
  // show what may now be carried.
  SGE_Send(mission, SGM_FE_REFRESH, 1, 0);
  const int32_t item = vnFEOUTFIT_ButtonType(d, VNFE_OUTFIT_ITEM0);
  const int32_t tech = vnFEOUTFIT_ButtonType(d, VNFE_OUTFIT_TECH0);
  ASSERT_GE(item, 0) << "no item to carry";
  ASSERT_EQ(tech, VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1) << "C1M2 allows two targeting systems";
  const struct {
    VNPLATOON_UNIT* soldier;
    int32_t from, onto;
    int32_t word;    // the equipment word that takes it
    int32_t holds;   // what it holds after the drop
  } cases[] = {
      {lieutenant, VNFE_OUTFIT_ITEM0, VNFE_OUTFIT_WORD0, 0, item},
      {lieutenant, VNFE_OUTFIT_TECH0, VNFE_OUTFIT_WORD0 + 2, 2, tech},
      {lieutenant, VNFE_OUTFIT_TECH0, VNFE_OUTFIT_WORD0 + 3, 3, tech},
      // The strike team holds its two: a third is refused in the team, taken in the reserve.
      {second, VNFE_OUTFIT_TECH0, VNFE_OUTFIT_WORD0 + 2, 2, VNPLATOON_NONE},
      {recruit, VNFE_OUTFIT_TECH0, VNFE_OUTFIT_WORD0 + 2, 2, tech},
  };
  // The cases run in order. The lieutenant's two targeting systems use up the strike team's limit,
  // so the second team soldier is refused while the recruit in the reserve takes one.
  for (const auto& c : cases) {
    Select(c.soldier);
    Drop(c.from, c.onto);
    // Words below VNPLATOON_WEAPONS are read from anWeapons, and higher ones from anEquipment at
    // the word minus VNPLATOON_WEAPONS.
    const int32_t held = c.word < VNPLATOON_WEAPONS ? c.soldier->anWeapons[c.word]
                                                    : c.soldier->anEquipment[c.word - VNPLATOON_WEAPONS];
    EXPECT_EQ(held, c.holds) << c.soldier->szName << " word " << c.word;
  }
  EXPECT_FALSE(Active(Button(VNFE_OUTFIT_TECH0))) << "the limit reached, the entry is off for a team soldier";
}

TEST_F(OutfitView, ItsOwnChangesKeepTheListsScrolledAndTheMissionScreensRefreshResetsThem) {
  EmptyHanded(lieutenant);
  SGE_Send(mission, SGM_FE_REFRESH, 1, 0);
  ASSERT_GT(d->items.nCount, VNFE_OUTFIT_LIST_ROWS) << "too few items to scroll";
  EXPECT_FALSE(Active(Button(VNFE_OUTFIT_ITEMS_UP)));
  EXPECT_TRUE(Active(Button(VNFE_OUTFIT_ITEMS_DOWN)));
  // One press scrolls by one row, so ITEM0 then shows the list's second entry.
  Press(panel, Button(VNFE_OUTFIT_ITEMS_DOWN));
  EXPECT_EQ(d->nItemScroll, 1);
  EXPECT_TRUE(Active(Button(VNFE_OUTFIT_ITEMS_UP)));
  const int32_t second = d->items.aEntries[1].nType;
  EXPECT_EQ(vnFEOUTFIT_ButtonType(d, VNFE_OUTFIT_ITEM0), second);
  Drop(VNFE_OUTFIT_ITEM0, VNFE_OUTFIT_WORD0);
  EXPECT_EQ(lieutenant->anWeapons[0], second);
  EXPECT_EQ(d->nItemScroll, 1) << "the drop's refresh scrolled the list back";
  // A refresh from the mission screen, unlike the drop's own refresh, puts the scroll back to the
  // top.
  SGE_Send(mission, SGM_FE_REFRESH, 1, 0);
  EXPECT_EQ(d->nItemScroll, 0);
}

TEST_F(OutfitView, DraggingSetsTheScreensDragFlagUntilLetGo) {
  const struct {
    int32_t from;
    int32_t flag;
  } cases[] = {{VNFE_OUTFIT_ITEM0, VNFE_DRAG_ITEM}, {VNFE_OUTFIT_TECH0, VNFE_DRAG_TECH}, {VNFE_OUTFIT_SUIT0, 0}};
  for (const auto& c : cases) {
    SGE_Send(panel, SGM_GUI_DOWN, SGE_PtrParam(Button(c.from)), 0);
    EXPECT_EQ(root->bDragging, c.flag) << c.from;
    SGE_Send(panel, SGM_GUI_UP, SGE_PtrParam(Button(c.from)), 0);
    EXPECT_EQ(root->bDragging, 0) << c.from;
  }
}

TEST_F(OutfitView, ASuitButtonPutsHimInItsSuitAndTheDefaultsComeBack) {
  const int32_t suit = vnFEOUTFIT_ButtonType(d, VNFE_OUTFIT_SUIT0);
  ASSERT_GE(suit, VN_UNIT_TYPE_SUIT_COMMAND_0) << "no suit for a rank 2 soldier in the first campaign";
  // The same button both puts the suit on and takes it off: once worn, its entry becomes the
  // soldier's own type.
  Press(panel, Button(VNFE_OUTFIT_SUIT0));
  EXPECT_EQ(lieutenant->nSuitType, suit);
  EXPECT_EQ(vnFEOUTFIT_ButtonType(d, VNFE_OUTFIT_SUIT0), lieutenant->nUnitType) << "the worn suit's entry takes it off";
  Press(panel, Button(VNFE_OUTFIT_SUIT0));
  EXPECT_EQ(lieutenant->nSuitType, VNPLATOON_NONE);
  EmptyHanded(lieutenant);
  Press(panel, Button(VNFE_OUTFIT_DEFAULT_ITEMS));
  EXPECT_EQ(lieutenant->anWeapons[0], vnUNITMAN_GetTypeInfo(lieutenant->nUnitType)->anLinked[0]);
  EXPECT_NE(d->pModel, nullptr) << "no setup model";
  EXPECT_NE(d->apWeapons[0], nullptr) << "no gun in his hand";
}

TEST_F(OutfitView, RenamingTheLieutenantNamesThePlatoonsLieutenant) {
  ASSERT_NE(d->pNameField, nullptr);
  // A 101-character name is cut to the 63 characters shown, and the platoon's lieutenant name
  // follows the unit's.
  Type(panel, d->pNameField, std::string(100, 'x').append("\"").c_str());
  EXPECT_EQ(std::string(lieutenant->szName), std::string(63, 'x'));
  EXPECT_STREQ(Platoon()->szLtName, lieutenant->szName);
}

// Returns the largest difference over the low three bytes, ignoring the top byte. For example,
// 0xFF102030 against 0x00122A30 differs by 0, 10 and 2, giving 10.
int32_t Differ(uint32_t a, uint32_t b) {
  int32_t most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
  return most;
}

TEST_F(OutfitView, TheOutfittedSoldierShowsInHisView) {
  ASSERT_NE(d->pModel, nullptr);
  ASSERT_NE(d->apWeapons[0], nullptr);
  Clear(0xFF000000);
  SPW_RenderDisplays();
  EndFrame();
  const VNMKCONTENT_RECT v = VNMKCONTENT_OUTFIT_VIEW;
  // A pixel two in from the view's corner must be within 8 of the ground colour, which shows the
  // view's background was drawn.
  EXPECT_LT(Differ(Pixel(v.x + 2, v.y + 2), VNFE_OUTFIT_VIEW_COLOUR), 8) << "the view's ground does not show";
  int32_t soldier = 0;
  for (int32_t y = v.y; y < v.y + v.h; ++y)
    for (int32_t x = v.x; x < v.x + v.w; ++x) soldier += Differ(Pixel(x, y), VNFE_OUTFIT_VIEW_COLOUR) > 24 ? 1 : 0;
  EXPECT_GT(soldier, 200) << "no soldier drawn in the view";
  EXPECT_LT(soldier, v.w * v.h / 2) << "the view is covered";
}

}  // namespace
}  // namespace screentest

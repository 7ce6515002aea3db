// The unit stats panel as the mission screen's reserve page shows it: its medal pages, the
// soldier it follows, and his name field, which renames him and the platoon's lieutenant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/outfitview.h"
#include "frontend/statspanel.h"
#include "tests/frontend/missionpages_fixture.h"

namespace screentest {
namespace {

class StatsPanel : public MissionPages {
 protected:
  void SetUp() override {
    MissionPages::SetUp();
    // Stops here when the base fixture's SetUp failed fatally, since a failed ASSERT only returns
    // from the function it is in and the page would otherwise be opened on a half-built fixture.
    if (HasFatalFailure()) return;
    panel = OpenPage(VNFE_PAGE_STATS);
    ASSERT_NE(panel, nullptr);
    // Checking the task's type first makes the cast of its data to VNFE_STATS_DATA on the next
    // line match what the panel holds.
    ASSERT_EQ(panel->nTypeId, VNTT_FE_UNITSTATS);
    d = SGE_TaskData<VNFE_STATS_DATA>(panel);
  }
  // Copies the VNFE_MEDAL_PLACES shown medal indices into a vector so a whole page compares in one
  // EXPECT_EQ; -1 marks a place with no medal.
  std::vector<int32_t> Shown() const { return {d->medals.anShown, d->medals.anShown + VNFE_MEDAL_PLACES}; }
  // The page buttons are looked up in the unit description set on each call rather than kept, so a
  // test still finds them after the screen's controls are replaced.
  GUI_CONTROL* Prev() const { return Control(VNFE_SET_UNITDESCRIPTION, VNFE_STATS_PREV_MEDALS); }
  GUI_CONTROL* Next() const { return Control(VNFE_SET_UNITDESCRIPTION, VNFE_STATS_NEXT_MEDALS); }

  SGE_TASK* panel = nullptr;
  VNFE_STATS_DATA* d = nullptr;
};

// The offset counts medal indices, not held medals: with 0, 2, 3, 5 and 7 held, offset 0 shows {0,
// 2, 3}, offsets 1 and 2 both start at medal 2, and offset 3 shows {3, 5, 7}, the last held one,
// so Next goes off.
TEST_F(StatsPanel, TheMedalButtonsPageThroughFiveHeldMedals) {
  for (int32_t m : {0, 2, 3, 5, 7}) lieutenant->anMedals[m] = 1;
  SGE_Send(mission, SGM_FE_REFRESH, 1, 0);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_FALSE(Active(Prev()));
  EXPECT_TRUE(Active(Next()));
  const struct {
    int32_t offset;
    std::vector<int32_t> shown;
    bool next;
  } steps[] = {{1, {2, 3, 5}, true}, {2, {2, 3, 5}, true}, {3, {3, 5, 7}, false}};
  for (const auto& s : steps) {
    Press(panel, Next());
    EXPECT_EQ(d->medals.nOffset, s.offset);
    EXPECT_EQ(Shown(), s.shown) << "offset " << s.offset;
    EXPECT_TRUE(Active(Prev())) << "offset " << s.offset;
    EXPECT_EQ(Active(Next()), s.next) << "offset " << s.offset;
  }
  // Prev steps the offset back by one index, from 3 to 2, not back a whole page.
  Press(panel, Prev());
  EXPECT_EQ(d->medals.nOffset, 2);
  // A new soldier starts at his first medals.
  Select(recruit);
  EXPECT_EQ(d->medals.nOffset, 0);
  // The recruit holds no medals here, so all three places are empty and neither button can page.
  EXPECT_EQ(Shown(), (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_FALSE(Active(Prev()));
  EXPECT_FALSE(Active(Next()));
}

TEST_F(StatsPanel, RenamingTheLieutenantNamesThePlatoonsLieutenant) {
  ASSERT_NE(d->pNameField, nullptr);
  // Before the field has focus it shows the rank name, a comma and the soldier's name.
  const std::string shown = std::string(vnPLATMAN_GetRankName(lieutenant->nRank)) + ", Ira Vole";
  EXPECT_EQ(FieldText(d->pNameField), shown);
  // Gaining focus strips the rank so only the name is edited.
  SGE_Send(panel, SGM_GUI_FOCUS_GAINED, SGE_PtrParam(d->pNameField), 0);
  EXPECT_EQ(FieldText(d->pNameField), "Ira Vole") << "the name alone is edited";
  // Typing commits the text: the double quotes are dropped, and the lieutenant's new name is
  // copied to the platoon's szLtName.
  Type(panel, d->pNameField, "Ira \"Hawk\" Vole");
  EXPECT_STREQ(lieutenant->szName, "Ira Hawk Vole");
  EXPECT_STREQ(Platoon()->szLtName, "Ira Hawk Vole");
  EXPECT_EQ(FieldText(d->pNameField), std::string(vnPLATMAN_GetRankName(lieutenant->nRank)) + ", Ira Hawk Vole");
  // An empty name changes nothing; a soldier out of slot 36 leaves the lieutenant's name.
  Type(panel, d->pNameField, "");
  EXPECT_STREQ(lieutenant->szName, "Ira Hawk Vole");
  Select(recruit);
  Type(panel, d->pNameField, "Tam Rusk");
  EXPECT_STREQ(recruit->szName, "Tam Rusk");
  EXPECT_STREQ(Platoon()->szLtName, "Ira Hawk Vole");
}

TEST_F(StatsPanel, EscapeShowsTheRankAndNameAgain) {
  SGE_Send(panel, SGM_GUI_FOCUS_GAINED, SGE_PtrParam(d->pNameField), 0);
  // The text is set on the field's task directly, not through Type, so nothing is committed before
  // the cancel.
  SGE_Send(d->pNameField->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam("half typed"), 0);
  SGE_Send(panel, SGM_EDIT_CANCEL, 0, SGE_PtrParam(d->pNameField));
  EXPECT_EQ(FieldText(d->pNameField), std::string(vnPLATMAN_GetRankName(lieutenant->nRank)) + ", Ira Vole");
  EXPECT_STREQ(lieutenant->szName, "Ira Vole");
}

// Opening another page hands the stats panel's buttons back to the frontend task and hides them,
// and removes its name field from the set.
TEST_F(StatsPanel, ThePageGivesBackItsControlsAndTheOutfittingViewTakesItsPlace) {
  ASSERT_NE(Prev(), nullptr);
  EXPECT_EQ(Prev()->pTask->pParent, panel);
  SGE_TASK* outfit = OpenPage(VNFE_PAGE_OUTFIT);
  ASSERT_NE(outfit, nullptr);
  EXPECT_EQ(outfit->nTypeId, VNTT_FE_OUTFIT);
  EXPECT_EQ(Prev()->pTask->pParent, fe);
  EXPECT_TRUE(Prev()->fFlags & GUI_CONTROL_HIDDEN);
  EXPECT_EQ(GUI_FindControl(&root->pScreen->pButtons[VNFE_SET_UNITDESCRIPTION], VNFE_STATS_NAME_FIELD), nullptr)
      << "the name field outlived its panel";
}

// The root frees its screen and loads it anew when video memory was lost: both panels take
// their sets and name fields from the new one.
TEST_F(StatsPanel, AfterAVideoMemoryFlushThePanelsTakeTheNewScreensControls) {
  for (const int32_t page : {VNFE_PAGE_STATS, VNFE_PAGE_OUTFIT}) {
    SGE_TASK* shown = OpenPage(page);
    ASSERT_NE(shown, nullptr);
    SGE_Broadcast(fe, SGM_VRAM_FLUSH, 0, 0);
    // Each page is checked against a control of its own set: the medal Prev button for the stats
    // page, the default items button for the outfitting view.
    const int32_t set = page == VNFE_PAGE_STATS ? VNFE_SET_UNITDESCRIPTION : VNFE_SET_UNITEQUIP;
    const int32_t id = page == VNFE_PAGE_STATS ? VNFE_STATS_PREV_MEDALS : VNFE_OUTFIT_DEFAULT_ITEMS;
    GUI_CONTROL* c = Control(set, id);
    ASSERT_NE(c, nullptr) << page;
    EXPECT_EQ(c->pTask->pParent, shown) << page;
    EXPECT_FALSE(c->fFlags & GUI_CONTROL_HIDDEN) << page;
    const int32_t field = page == VNFE_PAGE_STATS ? VNFE_STATS_NAME_FIELD : VNFE_OUTFIT_NAME_FIELD;
    EXPECT_NE(Control(set, field), nullptr) << page;
  }
  // Paging still reaches the new buttons.
  SGE_TASK* stats = OpenPage(VNFE_PAGE_STATS);
  // Four held medals are one more than the three places, so Next is on at offset 0.
  for (int32_t m : {0, 1, 2, 3}) lieutenant->anMedals[m] = 1;
  SGE_Send(mission, SGM_FE_REFRESH, 1, 0);
  EXPECT_TRUE(Active(Next()));
  Press(stats, Next());
  // Offset 1 shows that the press reached the panel through the button taken from the new screen.
  EXPECT_EQ(SGE_TaskData<VNFE_STATS_DATA>(stats)->medals.nOffset, 1);
}

// Only the number is filled: "%%" becomes "%", other specifiers such as %s and %n stay literal, a
// lone trailing % is copied as is, and a null format gives an empty string.
TEST(StatsPanelText, TheLevelLineFillsOnlyItsNumber) {
  const struct {
    const char* format;
    const char* out;
  } cases[] = {{"Level %d", "Level 7"}, {"%d%% %s %n", "7% %s %n"}, {"trailing %", "trailing %"}, {nullptr, ""}};
  for (const auto& c : cases) {
    char out[32];
    vnFESTATS_FormatNumber(out, sizeof out, c.format, 7);
    EXPECT_STREQ(out, c.out) << (c.format ? c.format : "null");
  }
}

}  // namespace
}  // namespace screentest

// A soldier as the unit stats panel shows him: the page of held medals, the stat lines with the
// bonus of his equipment, and renaming, which keeps 63 characters and drops double quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/unitstats.h"
#include "world/platoon/platman.h"

namespace {

// A value of 1 counts as held and 2 as pending: with medals 1, 2, 4, 6 and 7 held, each page shows
// the first three held at or after the offset.
TEST(UnitStats, MedalPagesShowThreeHeldMedalsFromTheOffset) {
  VNPLATOON_UNIT soldier{};
  // Five held (1, 2, 4, 6, 7); medal 3 only pending.
  const int32_t medals[VNPLATOON_MEDALS] = {0, 1, 1, 2, 1, 0, 1, 1};
  std::copy(std::begin(medals), std::end(medals), soldier.anMedals);
  struct Case {
    int32_t offset;
    int32_t wantOffset;
    std::vector<int32_t> shown;
    // bPrev is set whenever the offset is above 0, even at offset 1 where the page matches offset
    // 0; bNext is set only while a held medal lies past the last one shown.
    int32_t prev, next;
  } cases[] = {
      {0, 0, {1, 2, 4}, 0, 1},   {1, 1, {1, 2, 4}, 1, 1},  {2, 2, {2, 4, 6}, 1, 1},
      {3, 3, {4, 6, 7}, 1, 0},   {5, 5, {6, 7, -1}, 1, 0}, {-4, 0, {1, 2, 4}, 0, 1},
      {12, 7, {7, -1, -1}, 1, 0},
  };
  for (const Case& c : cases) {
    VNFE_MEDALPAGE page;
    vnFE_PageMedals(&soldier, c.offset, &page);
    EXPECT_EQ(page.nOffset, c.wantOffset) << c.offset;
    EXPECT_EQ(std::vector<int32_t>(page.anShown, page.anShown + VNFE_MEDAL_PLACES), c.shown) << c.offset;
    EXPECT_EQ(page.bPrev, c.prev) << c.offset;
    EXPECT_EQ(page.bNext, c.next) << c.offset;
  }
  VNFE_MEDALPAGE none;
  // With no soldier, every place is empty and Next stays off.
  vnFE_PageMedals(nullptr, 0, &none);
  EXPECT_EQ(std::vector<int32_t>(none.anShown, none.anShown + VNFE_MEDAL_PLACES), (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_EQ(none.bNext, 0);
}

// Both values are truncated before they are compared: 55.7 against 55.2 is 55 against 55, so there
// is no difference text and no colour, while 55.0 against 60.9 gives "+5".
TEST(UnitStats, StatLinesShowTheDifferenceOfTheEffectiveValue) {
  struct Case {
    int32_t stat;
    float own, effective;
    const char *value, *difference;
    // Stat 1 is shown with a "%" unit and stat 2 with "m"; stats 0 and 6 have none. A gain takes
    // the gain colour and a loss the loss colour.
    uint32_t colour;
  } cases[] = {
      {0, 55.7f, 55.2f, "55", "", 0},
      {0, 55.0f, 60.9f, "55", "+5", VNFE_STAT_GAIN_COLOUR},
      {1, 40.0f, 35.0f, "40%", "-5%", VNFE_STAT_LOSS_COLOUR},
      {1, 40.0f, 52.0f, "40%", "+12%", VNFE_STAT_GAIN_COLOUR},
      {2, 30.0f, 45.0f, "30m", "+15m", VNFE_STAT_GAIN_COLOUR},
      {2, 30.0f, 22.0f, "30m", "-8m", VNFE_STAT_LOSS_COLOUR},
      {6, 9.0f, 9.0f, "9", "", 0},
      {6, 9.0f, 7.0f, "9", "-2", VNFE_STAT_LOSS_COLOUR},
  };
  for (const Case& c : cases) {
    VNFE_STATLINE line;
    vnFE_StatLine(c.stat, c.own, c.effective, &line);
    EXPECT_STREQ(line.szValue, c.value) << c.stat << " " << c.own << " " << c.effective;
    EXPECT_STREQ(line.szDifference, c.difference) << c.stat << " " << c.own << " " << c.effective;
    EXPECT_EQ(line.dwColour, c.colour) << c.stat << " " << c.own << " " << c.effective;
  }
}

// Text that is empty or made only of quotes renames no one and returns 0; any other text loses its
// quotes and is cut to 63 characters.
TEST(UnitStats, RenamingKeepsSixtyThreeCharactersDropsQuotesAndNamesTheLieutenant) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT lieutenant{}, soldier{};
  std::snprintf(lieutenant.szName, sizeof lieutenant.szName, "Ira Vole");
  std::snprintf(soldier.szName, sizeof soldier.szName, "Tam Roe");
  std::snprintf(platoon.szLtName, sizeof platoon.szLtName, "Ira Vole");
  // The cases expect that renaming the unit in the first fielded slot also sets the platoon's
  // szLtName, while renaming the unit next to him does not.
  platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &lieutenant;
  platoon.apUnits[VNPLATOON_FIRST_FIELDED + 1] = &soldier;
  const std::string longName(100, 'x');
  struct Case {
    VNPLATOON_UNIT* who;
    std::string text;
    int32_t renamed;
    std::string name, ltName;
  } cases[] = {
      {&soldier, "Dax \"Hammer\" Orr", 1, "Dax Hammer Orr", "Ira Vole"},
      {&soldier, "", 0, "Dax Hammer Orr", "Ira Vole"},
      {&soldier, "\"\"", 0, "Dax Hammer Orr", "Ira Vole"},
      {&lieutenant, "Kel Brand", 1, "Kel Brand", "Kel Brand"},
      {&lieutenant, longName, 1, std::string(63, 'x'), std::string(63, 'x')},
  };
  // The cases run in order on the same units, so each one starts from the names the case before it
  // left.
  for (const Case& c : cases) {
    EXPECT_EQ(vnFE_RenameUnit(&platoon, c.who, c.text.c_str()), c.renamed) << c.text;
    EXPECT_EQ(std::string(c.who->szName), c.name) << c.text;
    EXPECT_EQ(std::string(platoon.szLtName), c.ltName) << c.text;
  }
}

}  // namespace

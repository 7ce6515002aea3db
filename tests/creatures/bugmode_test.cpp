// Bug behaviour modes looked up by the names mission scripts use.
#include <gtest/gtest.h>

#include "creatures/bugai.h"

namespace {

// The literals pin the numbers scripts get for two names: together with the next test's constants,
// this passes only while stationary-alert is mode 3, pickingup-corpse is mode 14 and pouncing is
// the last mode before VNBUG_MODES. Matching is exact and case-sensitive, a trailing space is not
// trimmed, and an empty or null name gives -1.
TEST(BugModes, NamesAreMatchedExactlyInTheirOrder) {
  const struct {
    const char* name;
    int32_t mode;
  } cases[] = {{"puppet", VNBUG_MODE_PUPPET}, {"normal", VNBUG_MODE_NORMAL},
               {"stationary-alert", 3},       {"dying", VNBUG_MODE_DYING},
               {"dead", VNBUG_MODE_DEAD},     {"pickingup-corpse", 14},
               {"pouncing", VNBUG_MODES - 1}, {"Normal", -1},
               {"normal ", -1},               {"", -1},
               {nullptr, -1}};
  // The message falls back to "null" because streaming a null char pointer is undefined.
  for (const auto& c : cases) EXPECT_EQ(vnBug_ModeFromName(c.name), c.mode) << (c.name ? c.name : "null");
}

// Each named mode is checked on its own, so a name dropped or misspelled in the lookup fails here.
TEST(BugModes, EachModeIsFoundByItsExactName) {
  struct Case {
    const char* name;
    int32_t mode;
  };
  const Case cases[] = {
      {"puppet", VNBUG_MODE_PUPPET},
      {"normal", VNBUG_MODE_NORMAL},
      {"aggressive", VNBUG_MODE_AGGRESSIVE},
      {"stationary-alert", VNBUG_MODE_STATIONARY_ALERT},
      {"attacking", VNBUG_MODE_ATTACKING},
      {"self-destructing", VNBUG_MODE_SELF_DESTRUCTING},
      {"erupting", VNBUG_MODE_ERUPTING},
      {"burrowing", VNBUG_MODE_BURROWING},
      {"communicating", VNBUG_MODE_COMMUNICATING},
      {"being_wounded", VNBUG_MODE_BEING_WOUNDED},
      {"being_thrown", VNBUG_MODE_BEING_THROWN},
      {"dying", VNBUG_MODE_DYING},
      {"dead", VNBUG_MODE_DEAD},
      {"pickingup", VNBUG_MODE_PICKINGUP},
      {"pickingup-corpse", VNBUG_MODE_PICKINGUP_CORPSE},
      {"dropping", VNBUG_MODE_DROPPING},
      {"strafe-left", VNBUG_MODE_STRAFE_LEFT},
      {"strafe-right", VNBUG_MODE_STRAFE_RIGHT},
      {"turn-left", VNBUG_MODE_TURN_LEFT},
      {"turn-right", VNBUG_MODE_TURN_RIGHT},
      {"turn-pi", VNBUG_MODE_TURN_PI},
      {"psychic1", VNBUG_MODE_PSYCHIC1},
      {"psychic2", VNBUG_MODE_PSYCHIC2},
      {"launching", VNBUG_MODE_LAUNCHING},
      {"pouncing", VNBUG_MODE_POUNCING},
      // Near misses name no mode; the stunned mode has no name.
      {"Normal", -1},
      {"strafe_left", -1},
      {"stunned", -1},
      {"", -1},
  };
  // Every name must map to its own constant, and each near miss must give -1.
  for (const Case& c : cases) EXPECT_EQ(vnBug_ModeFromName(c.name), c.mode) << c.name;
}

}  // namespace

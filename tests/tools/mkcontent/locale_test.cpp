// The demo's locale. The lines that carry a count, composed by the game's own code: exactly as
// their formats give them, whatever words a locale file holds there, and with the demo's lines
// reading right at every count the format can take. The game's own lines, past the table's.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "frontend/debrief.h"
#include "frontend/hub.h"
#include "frontend/ingame.h"
#include "frontend/interface.h"
#include "frontend/letterbox.h"
#include "frontend/missioninterface.h"
#include "missions/control/controller/controller.h"
#include "missions/scripts/c2m2.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/c3m7.h"
#include "platform/ini.h"
#include "shell/app.h"
#include "shell/discover.h"
#include "shell/locale.h"
#include "tests/support/support.h"
#include "tools/mkcontent/locale.h"
#include "tools/writers/locale_writer.h"
#include "world/mission/missiondef.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

// Zero, one and more than one: the counts at which a plural or a singular form would show, plus
// five, which is past the small numbers.
constexpr int32_t kCounts[] = {0, 1, 2, 5};

// Composes the line through the mission's own HUD routine on a fresh, value-initialised state, so
// only the count differs from zero.
std::string SitesLeft(int32_t count) {
  auto s = std::make_unique<VNC3M7_STATE>();
  s->nSitesLeft = count;
  vnC3M7_ShowSitesLeft(s.get());
  return s->szHud;
}

// Same path as SitesLeft, for the fires line, which the routine leaves in szLine.
std::string FiresLeft(int32_t count) {
  auto s = std::make_unique<VNC2M2_STATE>();
  s->nFiresLeft = count;
  vnC2M2_ShowFiresLeft(s.get());
  return s->szLine;
}

// The farm count is read back from the HUD line's trace.
std::string FarmsLeft(int32_t count) {
  auto s = std::make_unique<VNC2M4_STATE>();
  // The routine works from farms reached, so leaving count farms means reaching the total minus
  // count.
  s->nFarmsReached = static_cast<uint32_t>(VNC2M4_FARMS - count);
  vntest::TraceCapture traces;
  vnC2M4_FarmCountMessage(s.get());
  const std::string tag = "HUD \"";
  // Takes the first trace line that holds HUD followed by a quote, and returns everything between
  // that quote and the line's last quote. For example, X: HUD "Visit (2 farms)" gives Visit (2
  // farms).
  for (const std::string& line : traces.lines())
    if (const size_t at = line.find(tag); at != std::string::npos)
      return line.substr(at + tag.size(), line.rfind('"') - at - tag.size());
  return "(no HUD line)";
}

// The mission screen's line of a type the mission asks that many of, none held.
std::string Mandatory(int32_t type, int32_t count) {
  // Only the row for the given type is marked mandatory. Every other row stays as
  // value-initialisation left it.
  auto table = std::make_unique<VNMISSION_INTERFACE>();
  table->aRows[type].bMandatory = 1;
  table->aRows[type].nMandatoryCount = count;
  VNFEMISSION_LINE line{};
  // Asks for at most one line. Any other count than exactly one comes back as the marker, so the
  // case fails on the text it shows.
  if (vnFEMISSION_MandatoryLines(table.get(), nullptr, &line, 1) != 1) return "(no line)";
  return line.szText;
}

// Memory and engine blocks come up before each test. The locale is freed before they are released,
// the reverse of the order they were made in.
class DemoLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemory(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
  }
  void TearDown() override {
    vnLOCALE_Free();
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownMemory();
  }
  // English from these lines alone, or the demo's whole file when none are given.
  void Load(const std::map<int, std::string>& lines) {
    // Flushed both before and after the write, so the locale reads the file just written and not
    // one cached by an earlier case.
    PLAT_IniFlushCache();
    // An empty map means the demo's whole locale tree. Otherwise only the first locale code's file
    // is written, holding just the given keys.
    if (lines.empty())
      ASSERT_TRUE(vnMKCONTENT_Locale(dir.path()));
    else
      ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0], lines));
    PLAT_IniFlushCache();
    ASSERT_EQ(vnLOCALE_Init(), 1);
  }
  vntest::TempDir dir;
  // Declared after dir, so it is destroyed first: the working directory moves back before the
  // folder is removed.
  vntest::ScopedWorkingDir cwd{dir.path()};
};

// Each case loads its own locale and reads the composed line at every count in kCounts. The case
// names carry the format the game fills.
TEST_F(DemoLocale, CountLinesAreComposedAsTheirFormatsSayAndTheDemosReadRightAtEveryCount) {
  constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
  constexpr int32_t kLauncher = VN_UNIT_TYPE_WEAPON_GRENADE_0;
  constexpr int32_t kSniper = VN_UNIT_TYPE_WEAPON_SNIPER;
  struct Case {
    const char* name;
    std::map<int, std::string> lines;  // none: the demo's
    std::string (*show)(int32_t count);
    // One expected text for each count, in the order of kCounts.
    const char* want[std::size(kCounts)];
  } cases[] = {
      {"sites, \"%s %d %s\"", {{888, "Sites"}, {889, "left"}}, SitesLeft,
       {"Sites 0 left", "Sites 1 left", "Sites 2 left", "Sites 5 left"}},
      {"the demo's sites", {}, SitesLeft,
       {"Sites left: 0 to bomb", "Sites left: 1 to bomb", "Sites left: 2 to bomb",
        "Sites left: 5 to bomb"}},
      // No word of the line is bent to the count.
      {"fires, \"%d %s\"", {{740, "wells burn"}}, FiresLeft,
       {"0 wells burn", "1 wells burn", "2 wells burn", "5 wells burn"}},
      {"the demo's fires", {}, FiresLeft,
       {"0 of 5 wells still burning", "1 of 5 wells still burning", "2 of 5 wells still burning",
        "5 of 5 wells still burning"}},
      {"farms, \"%s (%d %s)\"", {{768, "Visit"}, {777, "farms"}}, FarmsLeft,
       {"Visit (0 farms)", "Visit (1 farms)", "Visit (2 farms)", "Visit (5 farms)"}},
      {"the demo's farms", {}, FarmsLeft,
       {"Visit the farms' beacons (0 left)", "Visit the farms' beacons (1 left)",
        "Visit the farms' beacons (2 left)", "Visit the farms' beacons (5 left)"}},
      // The mission screen's own format adds an "s" at the end unless one is asked for.
      {"mandatory, \"%d/%d %s%s\"", {{1 + kMedic, "Medic"}},
       [](int32_t n) { return Mandatory(kMedic, n); },
       {"0/0 Medics", "0/1 Medic", "0/2 Medics", "0/5 Medics"}},
      {"the demo's launchers", {}, [](int32_t n) { return Mandatory(kLauncher, n); },
       {"0/0 Grenade launchers", "0/1 Grenade launcher", "0/2 Grenade launchers",
        "0/5 Grenade launchers"}},
      {"the demo's sniper rifles", {}, [](int32_t n) { return Mandatory(kSniper, n); },
       {"0/0 Sniper rifles", "0/1 Sniper rifle", "0/2 Sniper rifles", "0/5 Sniper rifles"}},
  };
  // SCOPED_TRACE names the case in any failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.lines);
    // An ASSERT failing inside Load only returns from Load, so the test checks for it here and
    // stops.
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < std::size(kCounts); ++i)
      EXPECT_EQ(c.show(kCounts[i]), c.want[i]) << "at " << kCounts[i];
    // Freed before the next case's Load, so that case's Init starts from nothing.
    vnLOCALE_Free();
  }
}

// Every line the game reads that no table numbers lies past the table, in the file's reach, and
// the demo writes it.
TEST_F(DemoLocale, TheGamesOwnLinesArePastTheTableAndWrittenByTheDemo) {
  // The demo's whole locale, as the game ships it.
  Load({});
  if (HasFatalFailure()) return;
  const int32_t own[] = {VNLETTERBOX_LINE_REFUSED,     VNDEBRIEF_LINE_RETRIES_USED,
                         VNDEBRIEF_LINE_TALLY,         VNFE_LINE_NONE_MANDATORY,
                         VNFE_LINE_MISSION_ABSENT,     VNFE_LINE_EMPTY_POSITION,
                         VNFE_LINE_TRAINING_TITLE,     VNFE_LINE_TRAINING_CHOOSE,
                         VNFE_LINE_TRAINING_PASSED,    VNINGAME_LINE_VOLUME0,
                         VNINGAME_LINE_VOLUME0 + 1,    VNINGAME_LINE_VOLUME0 + 2,
                         VNFE_LINE_NEW_PLATOON_TITLE,  VNFE_LINE_NEW_PLATOON_LABEL0,
                         VNFE_LINE_NEW_PLATOON_LABEL0 + 1, VNFE_LINE_NEW_PLATOON_LABEL0 + 2,
                         VNFE_LINE_NEW_PLATOON_LABEL0 + 3, VNFE_LINE_STATS_TITLE,
                         VNFE_LINE_OPTIONS_TITLE,      VNFE_LINE_OPTIONS_SOUND_TITLE,
                         VNFE_LINE_OPTIONS_COLOUR_DEPTH, VNFE_LINE_OPTIONS_TEXTURE_DEPTH,
                         VNFE_LINE_OPTIONS_HARDWARE_SOUND, VNFE_LINE_OPTIONS_BITS,
                         VNFE_LINE_OPTIONS_SOUND_OFF,  VNFE_LINE_OPTIONS_SOUND_OFF + 1,
                         VNFE_LINE_FILES_EMPTY_NAME,   VNFE_LINE_FILES_EMPTY_TEXT,
                         VNFE_LINE_FILES_SAVED,        VNFE_LINE_FILES_LOAD_TITLE,
                         VNFE_LINE_FILES_SAVE_TITLE,   VNFE_LINE_FILES_LOAD_PROMPT,
                         VNFE_LINE_FILES_SAVE_PROMPT,  VNFE_LINE_FILES_DESCRIPTION,
                         VNMISSCONT_LINE_NO_PLATOON,   VNMISSCONT_LINE_UNKNOWN_MISSION,
                         VNMISSCONT_LINE_NO_MEMORY,    VNMISSCONT_LINE_NO_SCENE_MEMORY,
                         VNMISSCONT_LINE_NO_TERRAIN,   VNMISSCONT_LINE_NO_PATHS,
                         VNMAIN_LINE_REINSTALL,        VNMAIN_LINE_REINSTALL_CAPTION,
                         VNMAIN_LINE_NO_DRIVER,        VNMAIN_LINE_NO_DRIVER + 1,
                         VNMAIN_LINE_DRIVER_NOT_LOADED, VNMAIN_LINE_DRIVER_NOT_LOADED + 1,
                         VNMAIN_LINE_NO_TERRAIN_DRAWING, VNMAIN_LINE_NO_TERRAIN_DRAWING + 1,
                         VNMAIN_LINE_NO_MEMORY,        VNMAIN_LINE_NO_MEMORY + 1,
                         VNMAIN_LINE_ENGINE_FAILED,    VNMAIN_LINE_ENGINE_FAILED + 1,
                         VNMAIN_LINE_NO_WINDOW,        VNMAIN_LINE_NO_WINDOW + 1,
                         VNMAIN_LINE_LIBRARY_NOT_LOADED, VNMAIN_LINE_LIBRARY_NOT_LOADED + 1,
                         VNMAIN_LINE_NO_DISPLAY,       VNMAIN_LINE_NO_DISPLAY + 1};
  // The single lines first; the lines that come in runs are added after.
  std::vector<int32_t> lines(std::begin(own), std::end(own));
  // The lines that come in runs: the options' labels and quality names, the stats panel's labels
  // and every mission's title.
  for (int32_t i = 0; i < 5; ++i) lines.push_back(VNFE_LINE_OPTIONS_QUALITY0 + i);
  // Runs of three, from the first line of each run.
  for (int32_t i = 0; i < 3; ++i) lines.push_back(VNFE_LINE_OPTIONS_VOLUME0 + i);
  for (int32_t i = 0; i < 3; ++i) lines.push_back(VNFE_LINE_OPTIONS_LEVEL0 + i);
  for (int32_t i = 0; i < VNFE_STATS_LINES; ++i) lines.push_back(VNFE_LINE_STATS_LABEL0 + i);
  // One title line for each mission definition, found through the controller's own lookup.
  for (int32_t i = 0; i < VNMISSION_DEFS; ++i) lines.push_back(vnMISSCONT_GetMissionDefByIndex(i)->nTitleLine);
  // Each line must lie in [VN_LOCALE_FIRST_OWN_LINE, VN_LOCALE_NUM_LINES). No line may be listed
  // twice, since two uses of one number would share one text. Each must read back non-empty from
  // the demo's file.
  std::set<int32_t> seen;
  for (const int32_t line : lines) {
    EXPECT_GE(line, VN_LOCALE_FIRST_OWN_LINE);
    EXPECT_LT(line, VN_LOCALE_NUM_LINES);
    // insert returns false in second when the number was already seen.
    EXPECT_TRUE(seen.insert(line).second) << line << " twice";
    EXPECT_STRNE(vnLOCALE_GetLine(line), "") << line;
  }
}

}  // namespace
}  // namespace VN_UNITY_ID

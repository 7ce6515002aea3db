// The demo's locale. The lines that carry a count, composed by the game's own code: exactly as
// their formats give them, whatever words a locale file holds there, and with the demo's lines
// reading right at every count the format can take. The game's own lines, past the table's, and
// a line two writers give.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "frontend/hub.h"
#include "frontend/ingame.h"
#include "frontend/letterbox.h"
#include "frontend/missioninterface.h"
#include "missions/scripts/c2m2.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/c3m7.h"
#include "platform/ini.h"
#include "shell/locale.h"
#include "shell/ownlines.h"
#include "tests/support/support.h"
#include "tools/mkcontent/locale.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/writers/locale_writer.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

constexpr int32_t kCounts[] = {0, 1, 2, 5};

std::string SitesLeft(int32_t count) {
  auto s = std::make_unique<VNC3M7_STATE>();
  s->nSitesLeft = count;
  vnC3M7_ShowSitesLeft(s.get());
  return s->szHud;
}

std::string FiresLeft(int32_t count) {
  auto s = std::make_unique<VNC2M2_STATE>();
  s->nFiresLeft = count;
  vnC2M2_ShowFiresLeft(s.get());
  return s->szLine;
}

// The farm count is read back from the HUD line's trace.
std::string FarmsLeft(int32_t count) {
  auto s = std::make_unique<VNC2M4_STATE>();
  s->nFarmsReached = static_cast<uint32_t>(VNC2M4_FARMS - count);
  vntest::TraceCapture traces;
  vnC2M4_FarmCountMessage(s.get());
  const std::string tag = "HUD \"";
  for (const std::string& line : traces.lines())
    if (const size_t at = line.find(tag); at != std::string::npos)
      return line.substr(at + tag.size(), line.rfind('"') - at - tag.size());
  return "(no HUD line)";
}

// The mission screen's line of a type the mission asks that many of, none held.
std::string Mandatory(int32_t type, int32_t count) {
  auto table = std::make_unique<VNMISSION_INTERFACE>();
  table->aRows[type].bMandatory = 1;
  table->aRows[type].nMandatoryCount = count;
  VNFEMISSION_LINE line{};
  if (vnFEMISSION_MandatoryLines(table.get(), nullptr, &line, 1) != 1) return "(no line)";
  return line.szText;
}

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
    PLAT_IniFlushCache();
    if (lines.empty())
      ASSERT_TRUE(vnMKCONTENT_Locale(dir.path()));
    else
      ASSERT_TRUE(vnWRITE_LocaleFileKeys(dir.path(), VNWRITE_LOCALE_CODES[0], lines));
    PLAT_IniFlushCache();
    ASSERT_EQ(vnLOCALE_Init(), 1);
  }
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(DemoLocale, CountLinesAreComposedAsTheirFormatsSayAndTheDemosReadRightAtEveryCount) {
  constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
  constexpr int32_t kLauncher = VN_UNIT_TYPE_WEAPON_GRENADE_0;
  constexpr int32_t kSniper = VN_UNIT_TYPE_WEAPON_SNIPER;
  struct Case {
    const char* name;
    std::map<int, std::string> lines;  // none: the demo's
    std::string (*show)(int32_t count);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.lines);
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < std::size(kCounts); ++i)
      EXPECT_EQ(c.show(kCounts[i]), c.want[i]) << "at " << kCounts[i];
    vnLOCALE_Free();
  }
}

// Every own line lies past the original table and in the file's reach, and the demo's file
// gives it the words the game keeps for it.
TEST_F(DemoLocale, TheDemoWritesEveryOwnLineWithItsWords) {
  Load({});
  if (HasFatalFailure()) return;
  const std::string file = dir.file("Locale/LocaleData.eng");
  for (const VNLOCALE_OWNLINE& own : VN_LOCALE_OWN_LINES) {
    EXPECT_GE(own.nLine, VN_LOCALE_FIRST_OWN_LINE);
    EXPECT_LT(own.nLine, VN_LOCALE_NUM_LINES);
    char value[VN_LOCALE_MAX_LINE_CHARS + 1];
    PLAT_IniGetString(VN_LOCALE_SECTION, ("line" + std::to_string(own.nLine)).c_str(), "", value, sizeof value,
                      file.c_str());
    EXPECT_STREQ(value, own.pszWords) << own.nLine;
  }
}

// A line that two writers of the demo's table give (a mission's and a panel's, a mission's and
// an own line, two missions') is refused, said with its number and both texts, as is a line past
// the file's reach; a line nobody else gives is taken.
TEST(DemoLocaleRows, ALineTwoWritersGiveIsRefusedAndSaid) {
  std::map<int, std::string> lines;
  ASSERT_TRUE(vnMKCONTENT_EnglishLines(vnMKCONTENT_MissionRows(), &lines));
  int free = 0;
  while (lines.count(free)) ++free;
  const VNMKCONTENT_LINE panel[] = {{VNINGAME_LINE_RESUME, "Go on"}}, own[] = {{VNLETTERBOX_LINE_REFUSED, "Mine"}},
                         other[] = {{free, "First"}}, again[] = {{free, "Second"}},
                         past[] = {{VN_LOCALE_NUM_LINES, "Far"}};
  const VNMKCONTENT_MISSIONROW rows[] = {{.code = "PANEL", .lines = panel}, {.code = "OWN", .lines = own},
                                         {.code = "OTHER", .lines = other}, {.code = "AGAIN", .lines = again},
                                         {.code = "PAST", .lines = past}};
  const struct Case {
    const char* what;
    std::vector<const VNMKCONTENT_MISSIONROW*> rows;
    std::string said;  // empty: taken
  } cases[] = {
      {"a panel's line", {&rows[0]}, "locale line 493 given twice: \"Resume\" and \"Go on\""},
      {"an own line", {&rows[1]},
       "locale line 1002 given twice: \"" + std::string(vnLOCALE_OwnWords(VNLETTERBOX_LINE_REFUSED)) + "\" and \"Mine\""},
      {"two missions' line", {&rows[2], &rows[3]},
       "locale line " + std::to_string(free) + " given twice: \"First\" and \"Second\""},
      {"a line past the file", {&rows[4]}, "locale line 1200 is past the file's 1200 lines: \"Far\""},
      {"a line of its own", {&rows[2]}, ""},
  };
  static_assert(VNINGAME_LINE_RESUME == 493 && VNLETTERBOX_LINE_REFUSED == 1002);
  for (const Case& c : cases) {
    vntest::TraceCapture traces;
    std::map<int, std::string> out;
    EXPECT_EQ(vnMKCONTENT_EnglishLines(c.rows, &out), c.said.empty()) << c.what;
    EXPECT_EQ(c.said.empty() || traces.contains(c.said), true) << c.what;
    EXPECT_EQ(traces.lines().size(), c.said.empty() ? 0u : 1u) << c.what;
  }
}

}  // namespace
}  // namespace VN_UNITY_ID

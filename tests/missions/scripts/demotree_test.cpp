// The demo tree holds every file its missions name: each mission's network, sequences and the
// objects they preload, the feature units' models, the voice lines of every profile, and the
// placed units' command files hold only keys a reader takes. Read in place: nothing is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "creatures/bugtext.h"
#include "creatures/textlines.h"
#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/sound/sound.h"
#include "tests/support/support.h"
#include "world/bstar/bstar.h"
#include "world/featunit/featunit.h"
#include "world/mission/context.h"
#include "world/placement/placement.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {
namespace {

class DemoTree : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SGE_InitMemory(0), 1); }
  void TearDown() override {
    vnSS_FreeAll();
    vnMISSION_ClearContext();
    SGE_ShutdownMemory();
  }
  // Unless the tree holds the file (in any case), it is listed with who names it.
  void Need(const std::string& who, const std::string& file) {
    bool exists = false;
    PLAT_ResolvePath(file.c_str(), &exists);
    if (!exists) missing.push_back(who + ": " + file);
  }

  vntest::ScopedWorkingDir cwd{VN_DEMOTREE_PATH};
  std::vector<std::string> missing;
};

TEST_F(DemoTree, HoldsEveryMissionsNetworkAndSequencesWholeAndTheObjectsTheyPreload) {
  std::vector<std::string> damaged;
  for (const VNMISSION_ROW* row : VNMISSION_ROWS) {
    char network[64];
    std::snprintf(network, sizeof network, BSTAR_NETWORK_FILE, row->pszCode);
    Need(row->pszCode, network);
    for (const char* file : row->sequences) {
      if (!file) continue;
      Need(row->pszCode, file);
      // Whole: it loads, and without a trace of damage.
      vntest::TraceCapture trace;
      if (!vnSS_LoadDefinition(file) || !trace.lines().empty())
        damaged.push_back(std::string(row->pszCode) + ": " + file + " " +
                          ::testing::PrintToString(trace.lines()));
    }
    for (const char* file : row->preload) Need(row->pszCode, file);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_TRUE(damaged.empty()) << ::testing::PrintToString(damaged);
}

TEST_F(DemoTree, HoldsTheFeatureUnitsModelsAndEveryVoiceLine) {
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (const VNFEATUNIT_TYPE* row = vnFEATUNIT_GetType(type))
      for (const char* file : {row->pszDestruction, row->pszComponent})
        if (file) Need(row->pszIntact, file);
  for (int32_t voice = 0; voice < VN_SOUND_NUM_VOICE_TYPES; ++voice)
    for (int32_t line = 0; line < VN_SOUND_VOICE_LINES; ++line) {
      char file[64];
      std::snprintf(file, sizeof file, "sound/profiles/Voice%d/Line%02d.wav", voice, line);
      Need("voice", file);
    }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// A placed unit's command file is read by the placement commands and, for a bug, by the bug
// text reader: each of its lines is a key one of them takes.
bool TakenByAReader(const std::string& line) {
  std::string copy = line;
  VNPLACE_PARSED parsed{};
  if (vnPLParser_ParseCommand(copy.data(), &parsed) && parsed.nCode != VNPL_NONE) return true;
  bool taken = false;
  vnBugText_ForEachLine(line, [&](const char* lower) {
    taken = vnBugText_MatchKeyword(lower, vnBug_TextKeywords, VNBTK_COUNT) >= 0;
  });
  return taken;
}

TEST_F(DemoTree, EveryPlacedUnitsCommandFileHoldsOnlyKeysAReaderTakes) {
  std::vector<std::string> unknown;
  int32_t files = 0;
  for (const VNMISSION_ROW* row : VNMISSION_ROWS) {
    const std::string placement = "missions/" + std::string(row->pszCode) + "/placement.txt";
    bool exists = false;
    const std::string path = PLAT_ResolvePath(placement.c_str(), &exists);
    if (!exists) continue;
    std::istringstream lines(vntest::readFile(path));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("F ", 0) != 0) continue;
      const std::string file = line.substr(2, line.find_last_not_of(" \r") - 1);
      Need(row->pszCode, file);
      const std::string resolved = PLAT_ResolvePath(file.c_str(), &exists);
      if (!exists) continue;
      ++files;
      std::istringstream keys(vntest::readFile(resolved));
      for (std::string key; std::getline(keys, key);)
        if (!key.empty() && !TakenByAReader(key)) unknown.push_back(file + ": " + key);
    }
  }
  EXPECT_GT(files, 0) << "no placed unit names a command file";
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

}  // namespace
}  // namespace VN_UNITY_ID

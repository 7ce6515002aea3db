// The network for the editor's display: node labels by kind and name, and the lines drawn.
#include <map>
#include <string>
#include <vector>

#include "bstar_fixture.h"

namespace {

class NetworkDisplay : public BstarFixture {
 protected:
  // Red 1 "pad" joined to Green 2 and to Blue 3; user kind 30 node 4; Red 1's forced binding
  // names Green 2 twice.
  BSTAR_Network* Small() {
    WriteText(
        "N 1 0 (0,0,0) 4\n"
        "\tL 1 2 0 10 1\n"
        "\tL 1 3 0 10 1\n"
        "\tB 1 131074\n"
        "\tA 1 pad\n"
        "N 2 65536 (10,0,0) 2\n"
        "\tA 2 edge\n"
        "N 3 131072 (0,10,0) 2\n"
        "N 4 1966080 (5,5,0) 2\n"
        "\tA 4 spot\n");
    return Construct();
  }
  struct Lines {
    std::map<uint32_t, int> byColour;
    static void Add(const SPW_VECTOR&, const SPW_VECTOR&, uint32_t colour, void* user) {
      ++static_cast<Lines*>(user)->byColour[colour];
    }
  };
};

TEST_F(NetworkDisplay, LabelsNameRedAndUserRegionsByIdAndTheOthersByName) {
  BSTAR_Network* n = Small();
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(BSTAR_DebugLabel(n, BSTAR_FindNodeById(n, 1)), "") << "none before they are built";
  ASSERT_EQ(BSTAR_BuildDebugLabels(n), 1);
  const std::map<uint32_t, std::string> want = {
      {1, "ID1:\"pad\""}, {2, "\"edge\""}, {3, ""}, {4, "(30:4):\"spot\""}};
  for (const auto& [id, label] : want) EXPECT_EQ(BSTAR_DebugLabel(n, BSTAR_FindNodeById(n, id)), label) << id;
  const uint32_t used = Used(n->pBlock);
  for (int i = 0; i < 5; ++i) BSTAR_BuildDebugLabels(n);
  EXPECT_EQ(Used(n->pBlock), used) << "a rebuild gives the old labels back";
}

TEST_F(NetworkDisplay, EachGateIsOneLineAndTheSettingsAddCirclesAndBindings) {
  BSTAR_Network* n = Small();
  ASSERT_NE(n, nullptr);
  BSTAR_FindLink(BSTAR_FindNodeById(n, 1), BSTAR_FindNodeById(n, 3))->dwFlags |= BSTAR_LINK_ONEWAY_XY;
  struct Case {
    BSTAR_DRAWSETTINGS settings;
    std::map<uint32_t, int> lines;
  } const cases[] = {
      {{0, 0, 1.0f}, {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}}},
      {{1, 0, 1.0f},
       {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}, {BSTAR_DRAW_RED, 8}, {BSTAR_DRAW_GREEN, 8},
        {BSTAR_DRAW_BLUE, 8}, {BSTAR_DRAW_USER, 8}}},
      {{0, 1, 1.0f}, {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}, {BSTAR_DRAW_BINDING, 2}}},
  };
  for (const Case& c : cases) {
    Lines lines;
    BSTAR_DrawLines(n, c.settings, Lines::Add, &lines);
    EXPECT_EQ(lines.byColour, c.lines) << c.settings.bRegions << c.settings.bBindings;
  }
}

}  // namespace

// The network for the editor's display: node labels by kind and name, and the lines drawn.
#include <map>
#include <ostream>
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
  static BSTAR_DRAWSETTINGS Settings(int32_t regions, int32_t bindings, int32_t labels = 1) {
    return {regions, bindings, 1.0f, labels, nullptr, nullptr, 0, {}, nullptr};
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
      {Settings(0, 0), {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}}},
      {Settings(1, 0),
       {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}, {BSTAR_DRAW_RED, 8}, {BSTAR_DRAW_GREEN, 8},
        {BSTAR_DRAW_BLUE, 8}, {BSTAR_DRAW_USER, 8}}},
      {Settings(0, 1), {{BSTAR_DRAW_GATE, 1}, {BSTAR_DRAW_ONEWAY, 1}, {BSTAR_DRAW_BINDING, 2}}},
  };
  for (const Case& c : cases) {
    Lines lines;
    BSTAR_DrawLines(n, c.settings, Lines::Add, &lines);
    EXPECT_EQ(lines.byColour, c.lines) << c.settings.bRegions << c.settings.bBindings;
  }
}

// One sprite as the drawing gives it: which, where above its node, its tint and label.
struct SpriteSeen {
  BSTAR_Sprite sprite;
  float x, y, z;
  uint32_t colour;
  std::string label;
  bool operator==(const SpriteSeen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const SpriteSeen& s) {
  return o << static_cast<int>(s.sprite) << " (" << s.x << "," << s.y << "," << s.z << ") " << std::hex
           << s.colour << std::dec << " \"" << s.label << "\"";
}
void AddSprite(const BSTAR_SPRITEDRAW& s, void* user) {
  static_cast<std::vector<SpriteSeen>*>(user)->push_back(
      {s.sprite, s.vAt.x, s.vAt.y, s.vAt.z, s.dwColour, s.pszLabel});
}
std::vector<SpriteSeen> Sprites(const BSTAR_Network* n, const BSTAR_DRAWSETTINGS& settings) {
  std::vector<SpriteSeen> seen;
  BSTAR_DrawSprites(n, settings, AddSprite, &seen);
  return seen;
}

constexpr float kUp = BSTAR_DRAW_SPRITE_SIZE;
constexpr float kBall = BSTAR_DRAW_BALL_LIFT;

// A Red region shows netreg, the other kinds netnode, each in its kind's colour with its label;
// the bindings add a whole ball over a node whose features the scene gave objects and an unball
// over one missing any; the pointer's point is a ball with its label.
TEST_F(NetworkDisplay, SpritesShowTheKindsTheFeaturesAndThePointer) {
  WriteText(
      "N 1 0 (0,0,0) 4\n"
      "\tL 1 2 0 10 1\n"
      "\tA 1 pad\n"
      "N 2 65536 (10,0,0) 2\n"
      "\tF rock\n"
      "N 3 131072 (0,10,0) 2\n"
      "\tF gone\n"
      "N 4 1966080 (5,5,0) 2\n");
  BSTAR_Network* n = Construct();
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(BSTAR_BuildDebugLabels(n), 1);
  int found = 0;
  BSTAR_FindNodeById(n, 2)->pFeatures->aBinding[0].pFeature = &found;  // the scene had a rock
  const std::vector<SpriteSeen> regions = {
      {BSTAR_Sprite::Region, 0, 0, kUp, BSTAR_DRAW_RED, "ID1:\"pad\""},
      {BSTAR_Sprite::Node, 10, 0, kUp, BSTAR_DRAW_GREEN, ""},
      {BSTAR_Sprite::Node, 0, 10, kUp, BSTAR_DRAW_BLUE, ""},
      {BSTAR_Sprite::Node, 5, 5, kUp, BSTAR_DRAW_USER, "(30:4)"}};
  EXPECT_EQ(Sprites(n, Settings(1, 0)), regions);
  std::vector<SpriteSeen> unlabelled = regions;
  for (SpriteSeen& s : unlabelled) s.label = "";
  EXPECT_EQ(Sprites(n, Settings(1, 0, 0)), unlabelled);
  EXPECT_EQ(Sprites(n, Settings(0, 1)),
            (std::vector<SpriteSeen>{{BSTAR_Sprite::Ball, 10, 0, kBall, BSTAR_DRAW_BINDING, ""},
                                     {BSTAR_Sprite::Unball, 0, 10, kBall, BSTAR_DRAW_BINDING, ""}}));
  BSTAR_DRAWSETTINGS pointed = Settings(0, 0);
  pointed.bPoint = 1;
  pointed.vPoint = {3, 4, 1};
  pointed.pszPoint = "( 3.0, 4.0, 1.0)";
  EXPECT_EQ(Sprites(n, pointed),
            (std::vector<SpriteSeen>{{BSTAR_Sprite::Ball, 3, 4, 1 + kUp, BSTAR_DRAW_HIGHLIGHT, "( 3.0, 4.0, 1.0)"}}));
  BSTAR_DRAWSETTINGS highlighted = Settings(1, 0);
  highlighted.pHighlight = BSTAR_FindNodeById(n, 3);
  EXPECT_EQ(Sprites(n, highlighted)[2].colour, BSTAR_DRAW_HIGHLIGHT);
}

// A node removed since the labels were built takes its label with it and leaves the others'.
TEST_F(NetworkDisplay, ARemovedNodeLeavesTheOtherLabels) {
  BSTAR_Network* n = Small();
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(BSTAR_BuildDebugLabels(n), 1);
  ASSERT_EQ(BSTAR_RemoveNode(n, BSTAR_FindNodeById(n, 2)), 1);
  std::vector<std::string> labels;
  for (const SpriteSeen& s : Sprites(n, Settings(1, 0))) labels.push_back(s.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"ID1:\"pad\"", "", "(30:4):\"spot\""}));
}

}  // namespace

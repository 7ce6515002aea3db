// A refused ground order's words: why the team will not go, and how far and which way from
// there the nearest ground lies that it can reach from where it stands. Over a row of four
// 10-unit regions from the origin, the soldier in the first; the last region's ways are made
// closed or too rough for him as a case asks.
#include <gtest/gtest.h>

#include <string>

#include "interface/input/internal.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kWalks = 1;  // the soldier's highest link type, the grid's own

class Refusal : public ::testing::Test {
 protected:
  static vnworld::Options WithPlanner() {
    vnworld::Options o;
    o.planner = true;
    return o;
  }
  void SetUp() override {
    VNWRITE_UNITATTR row = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE);
    row.floats[VN_ATTR_LINK_TYPE - 11] = static_cast<float>(kWalks);
    w.WriteAttrs({row});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.WriteNetwork(vnWRITE_BstarGrid(4, 1, 10.0f, 0.0f));
    ASSERT_TRUE(w.Start());
    soldier = w.Create(kSoldier, w.Human(), {5.0f, 5.0f, 0.0f});
    ASSERT_NE(soldier, nullptr);
  }
  void TearDown() override { w.Stop(); }

  void Select() { SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_SELECT, SGE_PtrParam(soldier), 0); }
  // Every link of the last region of the row takes that type.
  void LastRegionsLinks(uint32_t type) {
    BSTAR_Node* last = BSTAR_FindNodeById(w.network(), 3);
    ASSERT_NE(last, nullptr);
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&last->lLinks)) BSTAR_SetLinkType(w.network(), cell->pLink, type);
  }
  std::string Line(VNUI_REFUSAL why, SPW_VECTOR at) {
    char line[VNUI_REFUSAL_LINE_SIZE];
    vnUI_RefusalLine(why, &at, line, sizeof line);
    return line;
  }

  vnworld::TestWorld w{WithPlanner()};
  VNUNIT* soldier = nullptr;
};

TEST_F(Refusal, TheLineSaysWhyAndHowFarWhichWayTheTeamCanGo) {
  struct Case {
    const char* what;
    bool selected;
    uint32_t lastLinks;  // the last region's link type
    SPW_VECTOR at;
    VNUI_REFUSAL why;
    const char* line;
  };
  const Case cases[] = {
      {"open ground", true, kWalks, {15, 5, 0}, VNUI_REFUSAL::None, ""},
      {"off the network", true, kWalks, {5, 25, 0}, VNUI_REFUSAL::NoGround,
       "No ground to walk on there. Open ground 15 m south."},
      {"off the network's far end", true, kWalks, {52, 17, 0}, VNUI_REFUSAL::NoGround,
       "No ground to walk on there. Open ground 14 m south-west."},
      {"a region of closed ways", true, 11, {35, 5, 0}, VNUI_REFUSAL::Closed,
       "The way there is closed. Open ground 5 m west."},
      {"ways too rough for the soldier", true, kWalks + 1, {35, 5, 0}, VNUI_REFUSAL::TooRough,
       "The team cannot cross that ground. Open ground 5 m west."},
      {"nobody to go", false, kWalks, {15, 5, 0}, VNUI_REFUSAL::Nobody, ""},
  };
  for (const Case& c : cases) {
    if (c.selected) Select();
    else SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
    LastRegionsLinks(c.lastLinks);
    if (HasFatalFailure()) return;
    EXPECT_EQ(vnUI_RefusalAt(&c.at), c.why) << c.what;
    EXPECT_EQ(vnUI_GroundAt(&c.at), c.why == VNUI_REFUSAL::None ? VNUI_GROUND_REACHABLE : VNUI_GROUND_UNREACHABLE)
        << c.what;
    EXPECT_EQ(Line(c.why, c.at), c.line) << c.what;
  }
}

// Ground the team stands on but cannot leave for: the nearest ground it can reach is where it
// stands, not the rough region beside the point.
TEST_F(Refusal, TheGroundToGoToIsGroundTheTeamCanReachFromWhereItStands) {
  Select();
  LastRegionsLinks(kWalks + 1);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Line(VNUI_REFUSAL::NoGround, {35, 25, 0}), "No ground to walk on there. Open ground 16 m south.");
}

}  // namespace

}  // namespace VN_UNITY_ID

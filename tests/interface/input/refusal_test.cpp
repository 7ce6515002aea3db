// A refused ground order: whether the team will go, as the path search its movers plan with
// finds it, and the words that say why not and how far which way it can go. Over a row of five
// 10-unit regions from the origin, a soldier of radius 1 in the first; a case closes, roughens,
// narrows or cuts off the regions as it asks. The words are the demo's locale lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "interface/input/internal.h"
#include "shell/locale.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/fobj/teleporter.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kWalks = 1;  // the soldier's highest link type, the grid's own
constexpr float kSoldierRadius = 1.0f;
constexpr int32_t kRegions = 5;

class Refusal : public ::testing::Test {
 public:
  static vnworld::Options Options() {
    vnworld::Options o;
    o.planner = true;
    o.standInMovers = false;
    return o;
  }
  void SetUp() override {
    VNWRITE_UNITATTR row = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_MOVER,
                                        {}, kSoldierRadius);
    row.floats[VN_ATTR_LINK_TYPE - 11] = static_cast<float>(kWalks);
    w.WriteAttrs({row, vnworld::Row(VN_UNIT_TYPE_PE_TELEPORTER, 0)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_PE_TELEPORTER)->nClassId);
    // A teleporter answers its pad table, as the scenery's teleporter does.
    w.SetHook([this](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_TELEPORTER_STATE ? SGE_PtrResult(&pads) : -1;
    });
    w.WriteNetwork(vnWRITE_BstarGrid(kRegions, 1, 10.0f, 0.0f));
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_TRUE(w.Start());
    soldier = w.Create(kSoldier, w.Human(), {5.0f, 5.0f, 0.0f});
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->pMover, nullptr);
  }
  void TearDown() override {
    vnLOCALE_Free();
    w.Stop();
  }

  void Select(bool on) {
    SGE_Send(w.manager(), on ? SGM_UNITMAN_SELECT : SGM_UNITMAN_CLEAR_SELECTION, on ? SGE_PtrParam(soldier) : 0, 0);
  }
  BSTAR_Node* Region(uint32_t id) { return BSTAR_FindNodeById(w.network(), id); }
  // Every link of the region takes the type and is enabled or not.
  void Links(uint32_t region, uint32_t type, bool enabled) {
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&Region(region)->lLinks)) {
      BSTAR_SetLinkType(w.network(), cell->pLink, type);
      BSTAR_SetLinkEnabled(w.network(), cell->pLink, enabled ? 1 : 0);
    }
  }
  // The row as the grid made it: every way open to the soldier, every region wide enough.
  void Open() {
    for (uint32_t r = 0; r < kRegions; ++r) {
      Links(r, kWalks, true);
      Region(r)->fRadius = 5.0f;
    }
  }
  // Only the link between two neighbouring regions closed.
  void Cut(uint32_t a, uint32_t b) {
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&Region(a)->lLinks))
      if (BSTAR_LinkOther(cell->pLink, Region(a)) == Region(b)) BSTAR_SetLinkEnabled(w.network(), cell->pLink, 0);
  }
  // Whether the soldier's mover plans a way to the point, as a move order asks it.
  bool MoverGoes(SPW_VECTOR at) {
    const SGE_RESULT planned = SGE_Send(soldier->pMover, SGM_MOVER_GOTO, SGE_PtrParam(&at), 0);
    SGE_Send(soldier->pMover, SGM_MOVER_STOP, 0, 0);
    return planned == 1;
  }
  std::string Line(VNUI_REFUSAL why, SPW_VECTOR at) {
    char line[VNUI_REFUSAL_LINE_SIZE];
    vnUI_RefusalLine(why, &at, line, sizeof line);
    return line;
  }
  // The demo's locale with one of its lines written otherwise.
  void LoadLocale(int32_t line = -1, const std::string& text = "") {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    if (line >= 0) {
      const std::string path = w.content().path() + "/Locale/LocaleData.eng";
      std::ifstream in(path);
      const std::string was((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::regex key("line" + std::to_string(line) + "=[^\r\n]*");
      std::ofstream(path) << std::regex_replace(was, key, "line" + std::to_string(line) + "=" + text);
    }
    ASSERT_EQ(vnLOCALE_Init(), 1);
  }

  vnworld::TestWorld w{Options()};
  VNUNIT* soldier = nullptr;
  VNTELEPORTER_PADS pads{};
};

// The refusal asks the path search the soldier's mover plans with: the order is refused exactly
// where the mover would find no way. A walk of its own once told these apart: it let ground cut
// off from the team, or too narrow for the soldier, be ordered, and refused his own region when
// its ways were too rough to leave.
TEST_F(Refusal, AnOrderIsRefusedExactlyWhereTheSoldiersMoverFindsNoWay) {
  struct Case {
    const char* what;
    void (*shape)(Refusal*);
    SPW_VECTOR at;
    VNUI_REFUSAL why;
  };
  const Case cases[] = {
      {"open ground", [](Refusal*) {}, {25, 5, 0}, VNUI_REFUSAL::None},
      {"off the network", [](Refusal*) {}, {5, 25, 0}, VNUI_REFUSAL::NoGround},
      {"ground cut off from the team", [](Refusal* t) { t->Cut(2, 3); }, {45, 5, 0}, VNUI_REFUSAL::CutOff},
      {"a region narrower than the soldier", [](Refusal* t) { t->Region(3)->fRadius = kSoldierRadius / 2; },
       {35, 5, 0}, VNUI_REFUSAL::TooRough},
      {"ground beyond the narrow region", [](Refusal* t) { t->Region(3)->fRadius = kSoldierRadius / 2; },
       {45, 5, 0}, VNUI_REFUSAL::CutOff},
      {"a region of closed ways", [](Refusal* t) { t->Links(4, kWalks, false); }, {45, 5, 0}, VNUI_REFUSAL::Closed},
      {"ways too rough for the soldier", [](Refusal* t) { t->Links(4, kWalks + 1, true); }, {45, 5, 0},
       VNUI_REFUSAL::TooRough},
      {"his own region, whose ways are too rough", [](Refusal* t) { t->Links(0, kWalks + 1, true); }, {8, 5, 0},
       VNUI_REFUSAL::None},
  };
  Select(true);
  for (const Case& c : cases) {
    Open();
    c.shape(this);
    EXPECT_EQ(vnUI_RefusalAt(&c.at), c.why) << c.what;
    EXPECT_EQ(vnUI_GroundAt(&c.at), c.why == VNUI_REFUSAL::None ? VNUI_GROUND_REACHABLE : VNUI_GROUND_UNREACHABLE)
        << c.what;
    EXPECT_EQ(MoverGoes(c.at), c.why == VNUI_REFUSAL::None) << c.what;
  }
}

TEST_F(Refusal, TheLineSaysWhyAndHowFarWhichWayTheTeamCanGo) {
  LoadLocale();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    bool selected;
    void (*shape)(Refusal*);
    SPW_VECTOR at;
    const char* line;
  };
  const Case cases[] = {
      {"open ground", true, [](Refusal*) {}, {15, 5, 0}, ""},
      {"off the network", true, [](Refusal*) {}, {5, 25, 0}, "No ground to walk on there. Open ground 15 m south."},
      {"off the network's far end", true, [](Refusal*) {}, {62, 17, 0},
       "No ground to walk on there. Open ground 14 m south-west."},
      {"ground cut off", true, [](Refusal* t) { t->Cut(2, 3); }, {45, 5, 0},
       "No way leads there from where the team stands. Open ground 15 m west."},
      {"a region of closed ways", true, [](Refusal* t) { t->Links(4, kWalks, false); }, {45, 5, 0},
       "The way there is closed. Open ground 5 m west."},
      {"ways too rough for the soldier", true, [](Refusal* t) { t->Links(4, kWalks + 1, true); }, {45, 5, 0},
       "The team cannot cross that ground. Open ground 5 m west."},
      // The ground he reaches is where he stands, not the rough region beside the point.
      {"off the network by rough ground", true, [](Refusal* t) { t->Links(4, kWalks + 1, true); }, {45, 25, 0},
       "No ground to walk on there. Open ground 16 m south."},
      {"nobody to go", false, [](Refusal*) {}, {15, 5, 0}, "Nobody is selected to take the order."},
  };
  for (const Case& c : cases) {
    Open();
    c.shape(this);
    Select(c.selected);
    EXPECT_EQ(Line(vnUI_RefusalAt(&c.at), c.at), c.line) << c.what;
  }
}

// Ground that no walk reaches but the far pad of a teleporter does is refused in words that name
// the pads: the islands of a mission that the team crosses only by them.
TEST_F(Refusal, GroundOnlyATeleportersPadsLeadToIsRefusedNamingThePads) {
  LoadLocale();
  if (HasFatalFailure()) return;
  VNUNIT* teleporter = w.Create(VN_UNIT_TYPE_PE_TELEPORTER, w.Human(), {15, 5, 0});
  ASSERT_NE(teleporter, nullptr);
  Open();
  Cut(2, 3);
  Select(true);
  const SPW_VECTOR island{45, 5, 0};
  EXPECT_EQ(vnUI_RefusalAt(&island), VNUI_REFUSAL::CutOff) << "no pad yet";
  // A pad whose far end lands on the island; one that lands nowhere leads nowhere.
  pads.dwCount = 2;
  pads.aPads[0] = {10, VNTELEPORTER_PAD_ENABLED, {}, -1};
  pads.aPads[1] = {11, VNTELEPORTER_PAD_ENABLED, {}, 3};
  EXPECT_EQ(vnUI_RefusalAt(&island), VNUI_REFUSAL::PadsOnly);
  EXPECT_EQ(Line(VNUI_REFUSAL::PadsOnly, island),
            "Only the teleporter pads lead there: walk onto a pad and click its pole. Open ground 15 m west.");
  EXPECT_FALSE(MoverGoes(island));
  // Ground the team walks to stays its own, pad or none.
  const SPW_VECTOR home{15, 5, 0};
  EXPECT_EQ(vnUI_RefusalAt(&home), VNUI_REFUSAL::None);
}

// The line's format comes from a locale file a translator or a player may write: its markers take
// the three texts in its own order, and no other conversion is ever handed to a formatter.
TEST_F(Refusal, ALocaleFormatIsFilledAsWordsAndNeverFormatted) {
  LoadLocale(VNUI_LINE_OPEN_GROUND, "%d m %s|%s|%n|%x|%%");
  if (HasFatalFailure()) return;
  Open();
  Select(true);
  EXPECT_EQ(Line(VNUI_REFUSAL::NoGround, {5, 25, 0}), "No ground to walk on there. m 15|south|%n|%x|%");
}

}  // namespace

}  // namespace VN_UNITY_ID

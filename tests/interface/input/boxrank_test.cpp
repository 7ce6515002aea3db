// Box selection as the user-input task makes it, over soldiers with bodies that face a way:
// what it leaves as the rank the player commands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/input/userinput.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/formation_writer.h"
#include "world/formation/rank.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kUnits = 5;

// The planes of a ground box seen from straight above: x0 <= x <= x1, y0 <= y <= y1.
VNUI_BOXPLANES Box(float x0, float y0, float x1, float y1) {
  VNUI_BOXPLANES p{};
  p.n[0] = {1, 0, 0}, p.d[0] = -x0;
  p.n[1] = {-1, 0, 0}, p.d[1] = x1;
  p.n[2] = {0, 1, 0}, p.d[2] = -y0;
  p.n[3] = {0, -1, 0}, p.d[3] = y1;
  return p;
}

class BoxRank : public ::testing::Test {
 protected:
  void SetUp() override {
    VNWRITE_UNITATTR row = vnworld::Row(
        kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER);
    row.floats[VN_ATTR_DIVISOR - 11] = 18.0f;  // a walking speed: the body faces its way
    w.WriteAttrs({row});
    VNWRITE_FORMATION line{"Line", {}};
    for (int32_t i = 0; i < 3; ++i) line.slots.push_back({{0, -1, 0}, {2.0f * i, 0, 0}});
    ASSERT_TRUE(vnWRITE_Formations(w.content().path(), {line}));
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.SetHook([](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_UNIT_GET_CLASS ? VNUI_KIND_SELECTABLE : -1;
    });
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUI_Register(), 1);
    task = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
    ui = vnUI_Get();
    for (int32_t i = 0; i < kUnits; ++i) {
      units[i] = w.Create(kSoldier, w.Human(), {10.0f + 2.0f * i, 10.0f, 0.0f});
      ASSERT_NE(units[i], nullptr);
      ASSERT_NE(units[i]->pMove, nullptr);
    }
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
  }
  // Units i to j (x 10 + 2i) in a box.
  void BoxAround(int32_t i, int32_t j, int32_t ctrl = 0) {
    vnUI_BoxSelect(ui, Box(9.0f + 2.0f * i, 9.0f, 11.0f + 2.0f * j, 11.0f), ctrl);
  }
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (const VNUNIT* u : units) out.push_back((u->dwFlags & VNUNIT_F_SELECTED) != 0);
    return out;
  }
  std::vector<bool> Rank() const {
    std::vector<bool> in(kUnits, false);
    const VNRANK_PROGRAM* p = vnRANK_Find(vnUNITMAN_GetTask(), VNRANK_PLAYER_RANK);
    EXPECT_NE(p, nullptr);
    for (int32_t s = 0; p && s < p->nCount; ++s)
      for (size_t k = 0; k < kUnits; ++k) in[k] = in[k] || p->pSlots[s].pUnit == units[k];
    return in;
  }

  vnworld::TestWorld w;
  SGE_TASK* task = nullptr;
  VNUI_DATA* ui = nullptr;
  VNUNIT* units[kUnits]{};
};

// Whether a box replaces the selection, toggles it with Ctrl or takes in more units than were
// selected, the rank the player commands is then exactly the selection.
TEST_F(BoxRank, AfterEveryBoxThePlayersRankIsTheSelection) {
  struct Case {
    const char* what;
    int32_t from, to, ctrl;
    std::vector<bool> selected;
  } cases[] = {
      {"a box", 0, 1, 0, {true, true, false, false, false}},
      {"a box elsewhere", 3, 4, 0, {false, false, false, true, true}},
      {"Ctrl toggles", 2, 3, 1, {false, false, true, false, true}},
      {"a wider box", 0, 4, 0, {true, true, true, true, true}},
      {"a narrower one", 2, 2, 0, {false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    BoxAround(c.from, c.to, c.ctrl);
    ASSERT_EQ(Selected(), c.selected) << c.what;
    EXPECT_EQ(Rank(), c.selected) << c.what;
    const VNRANK_PROGRAM* p = vnRANK_Find(vnUNITMAN_GetTask(), VNRANK_PLAYER_RANK);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pSource, nullptr) << c.what;
  }
}

// A box elsewhere ends the whole earlier selection, whether the walk's list of selected units
// held all of it, was just full, or overflowed.
TEST_F(BoxRank, ABoxEndsTheWholeEarlierSelectionHoweverLarge) {
  constexpr int32_t kRow = 40;  // a row's units are boxed at most this many at a time
  static_assert(kRow <= VNUI_MAX_BOX_UNITS);
  const int32_t sizes[] = {VNUI_MAX_BOX_UNITS - 1, VNUI_MAX_BOX_UNITS, VNUI_MAX_BOX_UNITS + 1,
                           2 * kRow};
  for (const int32_t size : sizes) {
    std::vector<VNUNIT*> earlier;
    for (int32_t i = 0; i < size; ++i) {
      const SPW_VECTOR at{50.0f + 2.0f * (i % kRow), 50.0f + 10.0f * (i / kRow), 0.0f};
      earlier.push_back(w.Create(kSoldier, w.Human(), at));
      ASSERT_NE(earlier.back(), nullptr) << size;
    }
    // Row by row with Ctrl: each box takes in one row.
    for (int32_t row = 0; row * kRow < size; ++row)
      vnUI_BoxSelect(ui, Box(49.0f, 49.0f + 10.0f * row, 51.0f + 2.0f * kRow, 51.0f + 10.0f * row), 1);
    int32_t on = 0;
    for (const VNUNIT* u : earlier) on += (u->dwFlags & VNUNIT_F_SELECTED) != 0;
    ASSERT_EQ(on, size) << size;

    BoxAround(0, 4);
    EXPECT_EQ(Selected(), std::vector<bool>(kUnits, true)) << size;
    on = 0;
    for (const VNUNIT* u : earlier) on += (u->dwFlags & VNUNIT_F_SELECTED) != 0;
    EXPECT_EQ(on, 0) << size << " units were selected before the box";
    for (VNUNIT* u : earlier) w.Destroy(u);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID

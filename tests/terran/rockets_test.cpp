// A launch suit's micro-rocket salvo: the rocket unit it makes is told the point, the suit to
// credit and the launch pods on the suit's back, the second pod only where the suit has two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/weapons/microrocket.h"
#include "engine/dobject/dobject.h"
#include "platform/files.h"
#include "terran/behave.h"
#include "terran/update.h"
#include "tests/terran/protocol_fixture.h"
#include "tools/models/soldiers.h"
#include "tools/writers/pow_writer.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

using soldiertest::kSoldier;
using vnworld::Row;

// Each test starts from a fresh export of the soldier model, with a world holding the two Brakkar
// suit rows and the micro-rocket weapon row, and a hook that watches every message sent to a unit.
class SuitRockets : public soldiertest::SoldierTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    ASSERT_TRUE(vnWRITE_POW(soldiertest::kSoldierModel, vnMODELS_Suit("soldier", {"H1_run"}, 480)));
    world.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      // Only fire messages to a micro-rocket unit that carry a record in p1 are kept; the record
      // is copied by value, so the test reads it after the send has returned.
      if (u && u->nType == VN_UNIT_TYPE_WEAPON_MICROROCKETS && msg == SGM_WEAPON_FIRE && p1)
        salvos.push_back(*SGE_ParamPtr<const VNMICROROCKET_SALVO>(p1));
      return -1;
    });
    Start({Row(VN_UNIT_TYPE_SUIT_BRAKKAR_0, kSoldier), Row(VN_UNIT_TYPE_SUIT_BRAKKAR_1, kSoldier),
           Row(VN_UNIT_TYPE_WEAPON_MICROROCKETS, VNUNIT_F_WEAPON)},
          {VNTT_WEAPON_MICROROCKETS});
  }
  // Looks up a named node on the suit's model; a lookup that does not answer 1 fails the test,
  // names the node, and gives back the zeroed vector.
  static SPW_VECTOR Node(const VNTERUNIT* s, const char* name) {
    SPW_VECTOR p{};
    EXPECT_EQ(vnTERUNIT_GetNodePoint(s->model, &p, name), 1) << name;
    return p;
  }
  std::vector<VNMICROROCKET_SALVO> salvos;
};

TEST_F(SuitRockets, TheSalvoRecordCarriesThePointTheCreditAndTheSuitsPods) {
  const struct {
    int32_t type;
    int32_t split;
    const char* a;
    const char* b;
  } cases[] = {{VN_UNIT_TYPE_SUIT_BRAKKAR_0, 1, "rR", "rL"}, {VN_UNIT_TYPE_SUIT_BRAKKAR_1, 0, "r", "r"}};
  float x = 10.0f;
  for (const auto& c : cases) {
    VNTERUNIT* s = Spawn(c.type, {x, 10.0f, 0.0f});
    // The suits stand at x 10 and 30, 20 m apart.
    x += 20.0f;
    ASSERT_NE(s, nullptr) << c.type;
    const SPW_VECTOR point{s->unit->vPos.x, s->unit->vPos.y + 30.0f, 0.0f};
    salvos.clear();
    bool launched = false;
    // A launch may be refused at first, so it is retried for up to 30 frames, with one frame run
    // after each refusal; the first success ends the loop, which is why exactly one salvo is
    // expected.
    for (int32_t f = 0; f < 30 && !launched; ++f) {
      launched = vnTERUNIT_LaunchRockets(s->unit->pController, s, nullptr, &point) != 0;
      if (!launched) world.RunFrames(1);
    }
    ASSERT_TRUE(launched) << c.type;
    ASSERT_EQ(salvos.size(), 1u) << c.type;
    const VNMICROROCKET_SALVO& r = salvos.front();
    EXPECT_EQ(r.dwCredit, s->unit->dwId) << c.type;
    EXPECT_EQ(r.bSplit, c.split) << c.type;
    // The target must be the point passed in, to the exact value.
    EXPECT_EQ(SPW_VecDist(&r.vTarget, &point), 0.0f) << c.type;
    const SPW_VECTOR a = Node(s, c.a), b = Node(s, c.b);
    EXPECT_LT(SPW_VecDist(&r.vLaunchA, &a), 1e-4f) << c.type;
    EXPECT_LT(SPW_VecDist(&r.vLaunchB, &b), 1e-4f) << c.type;
  }
}

}  // namespace

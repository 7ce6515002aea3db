// The consort's sparks in a world of the real unit manager seen through a camera: a shot asks the
// effect list for one draw, which builds the bolt from the holder's node "w" to the target and
// draws it; from the next frame on the target burns, and no bolt is drawn without a new shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "effects/bugweapons/bugspark.h"
#include "engine/dobject/dobject.h"
#include "platform/files.h"
#include "tests/effects/lightning_sheet.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/models/bugbodies.h"
#include "tools/writers/pow_writer.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;
constexpr int32_t kHolderType = VN_UNIT_TYPE_BUG_CONSORT;
constexpr int32_t kSparkType = VN_UNIT_TYPE_WEAPON_BUGSPARK;
constexpr int32_t kTargetType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr char kBody[] = "Export/Pows/cons.pow";

class SparkWorldTest : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld();
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    static constexpr const char* kAnims[] = {"stationary"};
    ASSERT_TRUE(vnWRITE_POW(kBody, vnMODELS_BugBody("cons", VNTT_BUG_CONSORT, kAnims, 1, {})));
    ASSERT_TRUE(lightningsheet::Write());
    w->WriteAttrs({vnworld::Row(kHolderType, VNUNIT_F_OBSERVABLE, {kSparkType}),
                   vnworld::Row(kSparkType, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE, {}, 0.5f, 20.0f, -2.0f),
                   vnworld::Row(kTargetType, VNUNIT_F_OBSERVABLE)});
    StartView(0.5f, 0.05f);
    if (HasFatalFailure()) return;
    w->RegisterObserved(VNBUGSPARK_CLASSROW);
    w->RegisterRecorder(VNTT_BUG_CONSORT);
    w->RegisterRecorder(VNTT_TERRAN_INFANTRY);
    // The holder's model is its first object, as a bug's is.
    w->SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (u->nType == kHolderType && msg == SGM_UNIT_GET_OBJECT) return SGE_PtrResult(vnUNIT_FirstObject(u));
      return -1;
    });
    StartClock();
  }
  int32_t Damaged(const VNUNIT* unit) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w->EventsOf(SGM_UNIT_DAMAGED)) n += e.unitId == unit->dwId;
    return n;
  }
  // The screen point of a world point in the view (the camera at the origin along +y, z up).
  static int ScreenX(const SPW_VECTOR& p) { return static_cast<int>(320.0f + 320.0f * p.x / p.y); }
  static int ScreenY(const SPW_VECTOR& p) { return static_cast<int>(240.0f - 320.0f * p.z / p.y); }
};

TEST_F(SparkWorldTest, AShotDrawsOneBoltOnTheNextFrameAndItsTargetBurnsFromThen) {
  const SPW_VECTOR at{-6.0f, 12.0f, -1.0f};
  VNUNIT* holder = w->Create(kHolderType, w->Computer(), at);
  ASSERT_NE(holder, nullptr);
  const SPW_TRANSFORM place{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SPW_DOBJECT* body = vnUNIT_CreateObject(holder, kBody, 1.0f, &place);
  ASSERT_NE(body, nullptr);
  SPW_MATRIX m{};
  ASSERT_TRUE(SPW_GetNamedNodeTransform(body, VNBUGSPARK_MUZZLE, &m, nullptr));
  const SPW_VECTOR muzzle{m.m[3][0], m.m[3][1], m.m[3][2]};
  const SPW_VECTOR aim{muzzle.x + 9.0f, muzzle.y, muzzle.z};
  VNUNIT* target = w->Create(kTargetType, w->Human(), aim);
  VNUNIT* spark = SGE_ListFirstRecord<VNUNIT>(&holder->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(spark, nullptr);
  const auto* self = SGE_TaskData<VNBUGSPARK>(spark->pController);

  ASSERT_EQ(SGE_Send(spark->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), 0), VNWEAPON_FIRED);
  EXPECT_NE(self->pAttach, nullptr);
  EXPECT_EQ(SGE_Send(spark->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), 0), VNWEAPON_NOT_READY)
      << "a draw is due";
  Frame();
  EXPECT_EQ(self->pAttach, nullptr) << "one draw a shot";
  EXPECT_NE(std::find(std::begin(self->adwHit), std::end(self->adwHit), target->dwId), std::end(self->adwHit));
  EXPECT_EQ(Damaged(target), 0) << "burnt from the frame after the bolt";
  // Along the bolt, a row of the sheet; well above it, nothing.
  const SPW_VECTOR mid{muzzle.x + 4.5f, muzzle.y, muzzle.z};
  const uint32_t lit = Pixel(ScreenX(mid), ScreenY(mid));
  EXPECT_FALSE(Near(lit, kBlack)) << std::hex << lit;
  EXPECT_TRUE(Near(Pixel(ScreenX(mid), ScreenY(mid) - 40), kBlack));

  Frame();
  EXPECT_EQ(Damaged(target), 1);
  EXPECT_TRUE(Near(Pixel(ScreenX(mid), ScreenY(mid)), kBlack)) << "no new shot, no bolt";
  Frame();
  EXPECT_EQ(Damaged(target), 2);
}

}  // namespace

}  // namespace VN_UNITY_ID

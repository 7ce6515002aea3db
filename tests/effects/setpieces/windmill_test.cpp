// Windmills: made on the windmill shafts of the mission's scenery, they face the wind, turn with
// its speed from a random point of their turn, and take their turning breakpoint with them.
#include "effects/setpieces/windmill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/scene/scene.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/worldunits.h"
#include "missions/control/services/services.h"
#include "platform/random.h"
#include "tests/world/featunit/featunit_fixture.h"
#include "tools/models/windmill.h"

namespace {

using featunittest::Boxes;

class WindmillTest : public featunittest::PlacedObjectTest {
 protected:
  void StartWith(uint32_t turnTicks, float wind, const vnFEATURE_SET& scenery = {}) {
    WriteModel(VNWINDMILL_MODEL, vnMODELS_Windmill(turnTicks));
    Start({}, {});
    if (HasFatalFailure()) return;
    if (!scenery.groups.empty()) LoadScenery(scenery);
    ASSERT_EQ(vnWINDMILL_Register(), 1);
    vnMISSCONT_State().def.fWindMin = wind;
    vnMISSCONT_State().def.fWindMax = wind;
    vnMISSCONT_InitServices();
  }
  void TearDown() override {
    for (SGE_TASK* t : made) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    PlacedObjectTest::TearDown();
    vnMISSCONT_State() = {};
  }
  SGE_TASK* Make(SPW_VECTOR at) {
    SGE_TASK* t = SGE_CreateTask(VNTT_WINDMILL, mission, nullptr, SGE_PtrParam(&at), 0);
    if (t) made.push_back(t);
    return t;
  }
  static SPW_DOBJECT* ObjectOf(SGE_TASK* t) { return SGE_TaskData<VNWINDMILL>(t)->pObject; }
  static float WindAngle() {
    float angle = 0.0f, speed = 0.0f;
    vnMISSCONT_GetWindAngle(&angle, &speed);
    return angle;
  }
  // A windmill made in that wind, after four frames: its heading, its speed and whether its
  // sails moved over the last three.
  void ExpectTurning(float wind, float speed, bool turns) {
    StartWith(VNMODELS_WINDMILL_TURN_TICKS, wind);
    SGE_TASK* t = Make({10.0f, 20.0f, 13.5f});
    ASSERT_NE(t, nullptr);
    SPW_DOBJECT* o = ObjectOf(t);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->t.vPos.x, 10.0f);
    EXPECT_FLOAT_EQ(o->t.vPos.z, 13.5f);
    RunFrames(1);
    const float before = o->pSlots[0].fTime;
    RunFrames(3);
    const float a = WindAngle();
    EXPECT_NEAR(o->t.qRot.z, std::sin(a / 2), 1e-5f);
    EXPECT_NEAR(o->t.qRot.w, std::cos(a / 2), 1e-5f);
    EXPECT_FLOAT_EQ(o->pSlots[0].fSpeed, speed);
    EXPECT_EQ(o->pSlots[0].fTime != before, turns) << before << " then " << o->pSlots[0].fTime;
  }
  std::vector<SGE_TASK*> made;
};

// In a wind of 5 the sails turn at half speed and move on.
TEST_F(WindmillTest, AWindmillFacesTheWindAndTurnsWithItsSpeed) { ExpectTurning(5.0f, 0.5f, true); }

// In still air the sails stop, but the windmill still faces the wind.
TEST_F(WindmillTest, AWindmillInStillAirStopsButKeepsItsHeading) { ExpectTurning(0.0f, 0.0f, false); }

// A turn starts at a random whole frame within it; a turn shorter than a frame always at 0.
TEST_F(WindmillTest, ATurnStartsAtARandomWholeFrameUnlessShorterThanOne) {
  StartWith(VNMODELS_WINDMILL_TURN_TICKS, 1.0f);
  std::set<float> starts;
  for (int32_t seed = 1; seed <= 6; ++seed) {
    PLAT_SRand(static_cast<uint32_t>(seed));
    SPW_DOBJECT* o = ObjectOf(Make({0, 0, 0}));
    ASSERT_NE(o, nullptr);
    const float t = o->pSlots[0].fTime;
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(t, static_cast<float>(VNMODELS_WINDMILL_TURN_TICKS));
    starts.insert(t);
  }
  EXPECT_GT(starts.size(), 3u);
}

TEST_F(WindmillTest, ATurnShorterThanAFrameStartsAtZero) {
  StartWith(100, 1.0f);
  for (int32_t seed = 1; seed <= 4; ++seed) {
    PLAT_SRand(static_cast<uint32_t>(seed));
    SPW_DOBJECT* o = ObjectOf(Make({0, 0, 0}));
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->pSlots[0].fTime, 0.0f) << seed;
  }
}

// The object stays in the scene when its task ends, and its end-of-turn breakpoint goes: the
// next turn calls back into nothing.
TEST_F(WindmillTest, TheTurnBreakpointGoesWithTheTask) {
  StartWith(VNMODELS_WINDMILL_TURN_TICKS, 5.0f);
  SGE_TASK* t = Make({0, 0, 0});
  ASSERT_NE(t, nullptr);
  SPW_DOBJECT* o = ObjectOf(t);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(SGE_ListCount(&o->pBreakpoints[0]), 1);
  EXPECT_FLOAT_EQ(SGE_ListFirstRecord<SPW_BREAKPOINT>(&o->pBreakpoints[0])->fTime,
                  static_cast<float>(VNMODELS_WINDMILL_TURN_TICKS));
  SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  made.clear();
  EXPECT_EQ(SGE_ListCount(&o->pBreakpoints[0]), 0);
  bool inScene = false;
  for (SGE_DLLNODE* n = SGE_ListFirst(&w.scene()->dobjects); n; n = SGE_ListNext(&w.scene()->dobjects, n))
    inScene = inScene || reinterpret_cast<SPW_DOBJECT*>(n) == o;
  EXPECT_TRUE(inScene);
}

// The mission's scenery pass gives every windmill shaft a windmill, its hub 13.5 above the shaft.
TEST_F(WindmillTest, EveryWindmillShaftGetsAWindmillUnderTheMission) {
  vnFEATURE_SET scenery;
  scenery.groups = {Boxes("WindMillShaft", {{20, 30, 0}, {50, 60, 2}})};
  StartWith(VNMODELS_WINDMILL_TURN_TICKS, 1.0f, scenery);
  const int32_t before = SGE_GetTaskCount();
  vnMISSCONT_CreateSceneryUnits();
  ASSERT_EQ(SGE_GetTaskCount(), before + 2);
  std::vector<SPW_VECTOR> hubs;
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&mission->children)) {
    if (t->nTypeId != VNTT_WINDMILL) continue;
    made.push_back(t);
    ASSERT_NE(ObjectOf(t), nullptr);
    hubs.push_back(ObjectOf(t)->t.vPos);
  }
  ASSERT_EQ(hubs.size(), 2u);
  EXPECT_FLOAT_EQ(hubs[0].x, 20.0f);
  EXPECT_FLOAT_EQ(hubs[0].z, 13.5f);
  EXPECT_FLOAT_EQ(hubs[1].y, 60.0f);
  EXPECT_FLOAT_EQ(hubs[1].z, 15.5f);
}

// The table of effect classes shares the windmill's name: a lookup by name, as sequences make
// their tasks, finds the windmill whichever registered first, and the table keeps its own id.
TEST(WindmillName, ALookupByNameFindsTheWindmillNotTheEffectTable) {
  for (bool windmillFirst : {true, false}) {
    vnworld::TestWorld w;
    ASSERT_TRUE(w.Start());
    if (windmillFirst) { ASSERT_EQ(vnWINDMILL_Register(), 1); }
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    if (!windmillFirst) { ASSERT_EQ(vnWINDMILL_Register(), 1); }
    const SGE_TASKTYPE* named = SGE_FindTaskType("Windmill");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->nTypeId, VNTT_WINDMILL) << windmillFirst;
    const SGE_TASKTYPE* table = SGE_GetTaskType(VNTT_SPRITEDEFS);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->pHandler, &vnSPRITEDEFS_Handler) << windmillFirst;
  }
}

}  // namespace

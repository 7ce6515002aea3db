#pragma once
// Bug holes over the real unit manager: the mission makes them on the tagged nodes of a written
// network, with the mission's definition and the holes' own files; their bugs are the stand-in
// bugs of BugWorldTest. A recording mission controller keeps the events it is sent.
//
// The network: regions of 50 over (-25, -25) to (175, 75); hole "H1" at (50, 50) facing its
// direction node at (50, 70); hole "H2" at (150, 50) with no direction node (a hopper hole).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bug_fixture.h"
#include "creatures/bughole.h"
#include "creatures/bugholetask.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/worldunits.h"
#include "missions/control/services/services.h"
#include "tests/creatures/standin_controller.h"
#include "tools/writers/bughole_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missionevents.h"

class BugHoleTest : public BugWorldTest {
 protected:
  static constexpr uint32_t kHoleNode = (9u << 16) | 0x1000000;
  static constexpr uint32_t kDirectionNode = 9u << 16;

  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE, {},
                                 2.0f, 60.0f, 400.0f));
  }
  void Prepare() override {
    VNWRITE_BSTARNET net = vnWRITE_BstarGrid(4, 2, 50.0f, 0.0f);
    for (VNWRITE_BSTARNODE& n : net.nodes) n.x -= 25, n.y -= 25;  // the holes in mid-region
    auto node = [&](int id, uint32_t flags, float x, float y, const char* name) {
      net.nodes.push_back({.id = id, .flags = flags, .x = x, .y = y, .radius = 2, .name = name, .features = {}});
    };
    node(1001, kHoleNode, 50, 50, "H1");
    node(1002, kDirectionNode, 50, 70, "");
    node(1003, kHoleNode, 150, 50, "H2");
    net.links.push_back({.a = 1001, .b = 1002});
    world.WriteNetwork(net);
    world.RegisterObserved(VNBUGHOLE_CLASSROW);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_MISSCONT, Controller::Handler, SGE_TTF_ZERO_DATA, 4, "Controller"), 1);
  }
  void SetUp() override {
    BugWorldTest::SetUp();
    events().clear();
    VNMISSCONT_STATE& s = vnMISSCONT_State();
    s.def = VNMISSION_DEF{};
    s.def.pszName = "test";
    s.def.fViewDistance = 100.0f;
    s.def.nWorkersPerHole = 0;
    s.def.nCentreBugs = 3;
    s.def.nAlertReserve = 0;
    s.def.nPassiveRateMs = 20000;
    s.def.nAlertRateMs = 5000;
    s.def.nBugsPerHole = VNMISSION_UNLIMITED;
    s.def.nSpawnedBugCap = -1;
    vnMISSCONT_SetMissionDef(&s.def);
    controller = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD w{controller, world.scene(), nullptr};
    vnMISSCONT_SetWorld(&w);
  }
  void TearDown() override {
    vnMISSCONT_SetMissionDef(nullptr);
    VNMISSION_WORLD w{};
    vnMISSCONT_SetWorld(&w);
  }

  // Applies the definition's caps as the mission does at its start, then makes the holes.
  void MakeHoles() {
    vnMISSCONT_InitServices();
    ASSERT_EQ(vnMISSCONT_CreateNodeUnits(), 2);
    for (const vnworld::Event& e : world.EventsOf(SGM_TASK_CREATE)) {
      VNUNIT* u = vnUNITMAN_GetUnit(e.unitId);
      if (!u || u->nType != VN_UNIT_TYPE_PE_BUGHOLE) continue;
      if (u->vPos.x < 100.0f) h1 = u;
      else h2 = u;
    }
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
  }
  void WriteFile(const char* node, const VNWRITE_BUGHOLEFILE& file) {
    ASSERT_TRUE(vnWRITE_BugHoleFile(world.content().path(), "test", node, file));
  }
  static VNBUGHOLE* Record(const VNUNIT* hole) { return SGE_TaskData<VNBUGHOLE>(hole->pController); }
  static SGE_RESULT Send(const VNUNIT* hole, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(hole->pController, msg, p1, p2);
  }
  // One spawn asked of the hole: the type of the bug made, 0 for none.
  int32_t SpawnType(const VNUNIT* hole) {
    const size_t before = world.EventsOf(SGM_TASK_CREATE).size();
    if (!Send(hole, SGM_BUGHOLE_SPAWN)) return 0;
    const std::vector<vnworld::Event> made = world.EventsOf(SGM_TASK_CREATE);
    if (made.size() <= before) return -1;
    const VNUNIT* bug = vnUNITMAN_GetUnit(made.back().unitId);
    return bug ? bug->nType : -1;
  }

  using Controller = VNTEST_STANDINCONTROLLER<SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED>;
  static std::vector<VNTEST_CONTROLLEREVENT>& events() { return Controller::events(); }

  SGE_TASK* controller = nullptr;
  VNUNIT* h1 = nullptr;
  VNUNIT* h2 = nullptr;
};

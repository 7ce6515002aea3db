#pragma once
// A Cortex of the real class in the demo mission with the real unit manager. Soldiers, bug holes,
// chariots and warriors are recorders: soldiers answer their exposure and whether they are still
// seized, holes their state and zone, and bugs join and leave zones as the bug protocol does.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "creatures/bughole.h"
#include "creatures/cortex.h"
#include "creatures/patrolzone.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/terrain/terrain.h"
#include "terran/handler.h"
#include "tests/creatures/demobug_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

class CortexTest : public DemoBugTest {
 protected:
  void SetUp() override {
    StartDemo();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNCORTEX_CLASSROW);
    for (int32_t type : {VNTT_TERRAN_INFANTRY, VNTT_TERRAN_PSYCHIC, VNTT_BUGHOLE, VNTT_BUG_CHARIOT,
                         VNTT_BUG_WARRIOR})
      w.RegisterRecorder(type);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
      return Answer(u, msg, p1, p2);
    });
    Prepare();
    unit = w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(), Ground(kAt));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->pController, nullptr);
    c = SGE_TaskData<VNBUG_CORTEX>(unit->pController);
    ASSERT_NE(c->ai.sceneObject, nullptr);
  }
  // What a test sets up before the Cortex is made.
  virtual void Prepare() {}

  SGE_RESULT Answer(VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
    switch (msg) {
      case SGM_UNIT_GET_SCALE:
        if (auto e = exposure.find(u->dwId); e != exposure.end()) return SGE_PtrResult(&e->second);
        return 0;
      case SGM_CORTEX_STILL_SEIZED: return stillSeized;
      case SGM_BUGHOLE_GET_STATE: return holeState;
      case SGM_BUGHOLE_GET_PATROLZONE: return SGE_PtrResult(holeZone);
      case SGM_BUG_JOIN_PATROL_ZONE: return Join(u, SGE_ParamPtr<VNPATROLZONE>(p1), p2);
      case SGM_BUG_LEAVE_PATROL_ZONE: return Leave(u);
      default: return -1;
    }
  }
  SGE_RESULT Join(VNUNIT* u, VNPATROLZONE* zone, SGE_PARAM byRule) {
    if (refuseJoins) return 0;
    VNPATROLZONE* joined =
        byRule == 1 ? vnPatrolZone_Join(zone, u->dwId) : vnPatrolZone_AddMember(zone, u->dwId);
    VNPATROLZONE*& own = zoneOf[u->dwId];
    if (joined && own && own != joined) vnPatrolZone_RemoveMember(own, u->dwId);
    if (joined) own = joined;
    return SGE_PtrResult(joined);
  }
  SGE_RESULT Leave(VNUNIT* u) {
    VNPATROLZONE*& own = zoneOf[u->dwId];
    if (!own) return 0;
    vnPatrolZone_RemoveMember(own, u->dwId);
    own = nullptr;
    return 1;
  }

  SPW_VECTOR Ground(SPW_VECTOR at) {
    SPW_GetTerrainHeight(w.scene(), &at);
    return at;
  }
  SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(unit->pController, msg, p1, p2);
  }
  // The Cortex's 10-second timer fires.
  void Timer() { Send(SGM_TASK_TIMER, SGE_PtrParam(c->timer)); }
  VNUNIT* Soldier(SPW_VECTOR at, float exposed = 1.0f, int32_t type = VN_UNIT_TYPE_TERRAN_ZR_0) {
    VNUNIT* s = w.Create(type, w.Human(), Ground(at));
    EXPECT_NE(s, nullptr);
    if (s) exposure[s->dwId] = exposed;
    return s;
  }
  // A zone of warriors that joined it through the protocol.
  VNPATROLZONE* WarriorZone(SPW_VECTOR at, int count) {
    VNPATROLZONE* zone =
        vnPatrolZone_Create(nullptr, 0, &at, VNPATROLZONE_ROOT_RADIUS, w.Computer(),
                            VNPATROLZONE_F_NO_LEADER_SEARCH, 20, 0, nullptr, 1);
    EXPECT_NE(zone, nullptr);
    for (int i = 0; i < count; ++i) {
      VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), Ground(at));
      EXPECT_NE(bug, nullptr);
      if (bug) Join(bug, zone, 0);
    }
    zones.push_back(zone);
    return zone;
  }
  // The computer's units of the type.
  std::vector<VNUNIT*> UnitsOfType(int32_t type) const {
    std::vector<VNUNIT*> found;
    for (const VNPLAYER* p : SGE_ListRecords<VNPLAYER>(&w.state()->players))
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
        if (u->nType == type) found.push_back(u);
    return found;
  }
  // A bug hole of the computer's side, answering the state the test sets.
  VNUNIT* Hole(SPW_VECTOR at) {
    return w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), Ground(at));
  }
  // A swarm under way: a led zone of warriors, a soldier to go at, and the own zone alerted.
  void StartSwarm(int warriors) {
    VNPATROLZONE* from = WarriorZone(Ground({kAt.x, kAt.y - 30.0f, 0.0f}), warriors);
    ASSERT_EQ(Send(SGM_BUG_LEAD_ZONE, SGE_PtrParam(from)), 1);
    Soldier({kAt.x + 60.0f, kAt.y, 0.0f});
    Timer();
    ASSERT_NE(c->bestThreat, nullptr);
    vnPatrolZone_Alert(c->ownZone, 0);
    Send(SGM_UNIT_UPDATE);
    ASSERT_FALSE(SGE_ListIsEmpty(&c->swarms));
  }
  VNCORTEX_SWARM* Swarm() const { return SGE_ListFirstRecord<VNCORTEX_SWARM>(&c->swarms); }
  // The events of a message to one unit.
  std::vector<vnworld::Event> EventsTo(uint32_t id, int32_t msg) const {
    std::vector<vnworld::Event> found;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == id) found.push_back(e);
    return found;
  }
  // A soldier beside it as its target, and the psychic mode's animation chosen.
  VNUNIT* PsychicAtSoldier(int32_t mode) {
    VNUNIT* target = Soldier(kAt);
    Send(SGM_BUG_SET_TARGET, target->dwId);
    Send(SGM_BUG_SET_MODE, mode);
    Send(SGM_UNIT_FRAME_EXTRA);
    return target;
  }
  static std::string ModelName(const SPW_DOBJECT* object) {
    const SPW_DOBJTYPE* type = object ? SPW_GetObjectType(object->nType) : nullptr;
    return type ? std::string(type->szName, strnlen(type->szName, sizeof type->szName)) : "";
  }
  std::vector<uint32_t> Receivers(int32_t msg) const {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId != unit->dwId) ids.push_back(e.unitId);
    return ids;
  }
  static std::vector<uint32_t> Members(const VNPATROLZONE* zone) {
    return std::vector<uint32_t>(zone->adwMembers, zone->adwMembers + zone->nMembers);
  }

  static constexpr SPW_VECTOR kAt{110.0f, 112.0f, 0.0f};
  VNUNIT* unit = nullptr;
  VNBUG_CORTEX* c = nullptr;
  std::map<uint32_t, float> exposure;
  std::map<uint32_t, VNPATROLZONE*> zoneOf;
  std::vector<VNPATROLZONE*> zones;
  SGE_RESULT stillSeized = 1;
  SGE_RESULT holeState = VNBUGHOLE_OPEN;
  VNPATROLZONE* holeZone = nullptr;
  bool refuseJoins = false;
};

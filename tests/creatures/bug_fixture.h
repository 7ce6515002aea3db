#pragma once
// A headless world with stand-in bugs: recording controllers of the bug classes that answer the
// zone messages as the bug protocol does (a join moves the bug from its zone to the one that
// takes it, a leave takes it out), so that zone tests see the members move.
#include <gtest/gtest.h>

#include <map>

#include "creatures/bugai.h"
#include "creatures/patrolzone.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

class BugWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<VNWRITE_UNITATTR> rows;
    for (int32_t type : {VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_LARVAL, VN_UNIT_TYPE_BUG_HOPPER,
                         VN_UNIT_TYPE_BUG_WORKER})
      rows.push_back(vnworld::Row(type, VNUNIT_F_IMMUNE2 | VNUNIT_F_OBSERVABLE));
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, VNUNIT_F_OBSERVABLE));
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE));
    AddRows(&rows);
    world.WriteAttrs(rows);
    for (int32_t type : {VNTT_BUG_WARRIOR, VNTT_BUG_LARVAL, VNTT_BUG_HOPPER, VNTT_BUG_WORKER,
                         VNTT_BUG_CORTEX, VNTT_TERRAN_INFANTRY})
      world.RegisterRecorder(type);
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
      return Answer(unit, msg, p1, p2);
    });
    Prepare();
    ASSERT_TRUE(world.Start());
  }
  // Content a test writes before the world starts.
  virtual void AddRows(std::vector<VNWRITE_UNITATTR>*) {}
  // The bugs of the rows watch their surroundings with that sight.
  static void GiveSight(std::vector<VNWRITE_UNITATTR>* rows, float sight) {
    for (VNWRITE_UNITATTR& row : *rows)
      if (row.type != VN_UNIT_TYPE_TERRAN_ZR_0) {
        row.flags |= VNUNIT_F_OBSERVER;
        row.floats[VN_ATTR_RANGE - 11] = sight;
      }
  }
  virtual void Prepare() {}

  // How a bug answers a zone: the bug protocol's join and leave.
  SGE_RESULT Answer(VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
    if (refuseJoins && msg == SGM_BUG_JOIN_PATROL_ZONE) return 0;
    if (msg == SGM_BUG_JOIN_PATROL_ZONE) {
      auto* zone = SGE_ParamPtr<VNPATROLZONE>(p1);
      VNPATROLZONE* joined = p2 == 1 ? vnPatrolZone_Join(zone, unit->dwId)
                                     : vnPatrolZone_AddMember(zone, unit->dwId);
      VNPATROLZONE*& own = zoneOf[unit->dwId];
      if (joined && own && own != joined) vnPatrolZone_RemoveMember(own, unit->dwId);
      if (joined) own = joined;
      return SGE_PtrResult(joined);
    }
    if (msg == SGM_BUG_LEAVE_PATROL_ZONE) {
      VNPATROLZONE*& own = zoneOf[unit->dwId];
      if (!own) return 0;
      vnPatrolZone_RemoveMember(own, unit->dwId);
      own = nullptr;
      return 1;
    }
    return -1;
  }

  uint32_t Bug(int32_t type = VN_UNIT_TYPE_BUG_WARRIOR, SPW_VECTOR at = {50, 50, 0}) {
    VNUNIT* unit = world.Create(type, world.Computer(), at);
    EXPECT_NE(unit, nullptr);
    return unit ? unit->dwId : 0;
  }
  // A zone on the terrain without a leader search.
  VNPATROLZONE* Zone(VNPATROLZONE* parent, int32_t capacity, uint32_t flags = 0,
                     SPW_VECTOR at = {50, 50, 0}) {
    return vnPatrolZone_Create(parent, 0, &at, VNPATROLZONE_CHILD_RADIUS, world.Computer(),
                               flags | VNPATROLZONE_F_NO_LEADER_SEARCH, capacity, 0, nullptr, 1);
  }
  // Bugs that joined the zone through the protocol.
  std::vector<uint32_t> Fill(VNPATROLZONE* zone, int count, int32_t type = VN_UNIT_TYPE_BUG_WARRIOR) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i) {
      const uint32_t id = Bug(type);
      EXPECT_EQ(vnPatrolZone_AddMember(zone, id), zone);
      zoneOf[id] = zone;
      ids.push_back(id);
    }
    return ids;
  }
  static std::vector<uint32_t> Members(const VNPATROLZONE* zone) {
    return std::vector<uint32_t>(zone->adwMembers, zone->adwMembers + zone->nMembers);
  }
  // The units that received the message, in order.
  std::vector<uint32_t> Receivers(int32_t msg) const {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : world.EventsOf(msg)) ids.push_back(e.unitId);
    return ids;
  }

  vnworld::TestWorld world;
  std::map<uint32_t, VNPATROLZONE*> zoneOf;
  bool refuseJoins = false;
};

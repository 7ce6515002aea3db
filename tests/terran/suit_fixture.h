#pragma once
// What the suit classes' tests share around the headless world: the suits' models and sets, the
// guns and ammunition rows their kit needs, a flat world with a path network and shadows, and a
// hit delivered as the damage model delivers it.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitclass.h"
#include "world/unittype/unittype.h"

namespace suitfix {

// Soldiers as the demo tree makes them: updated each frame, placed where the mover puts them.
constexpr uint32_t kSoldier = VNUNIT_F_SOLDIER | VNUNIT_F_MOVER | VNUNIT_F_UPDATE | VNUNIT_F_POSITION |
                              VNUNIT_F_FRAME_EXTRA;
constexpr int32_t kBullet = VN_UNIT_TYPE_AMMO_STANDARD_BULLET;

inline std::vector<std::string> AllAnimNames() {
  const char* const* names = vnTERUNIT_GetAnimNames();
  return {names, names + VNTERUNIT_ANIM_NAMES};
}

// A flat world under a path network whose soldiers move on the real movers, with shadows.
inline vnworld::Options Flat() {
  vnworld::Options o;
  o.standInMovers = false;
  o.planner = true;
  o.shadows = true;
  return o;
}

// The suits' models and sets named, the victim model and the wreck, in the working folder.
inline void WriteModels(std::initializer_list<const char*> names) {
  ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
  for (const char* name : names)
    ASSERT_TRUE(vnWRITE_POW(std::string("Export/Pows/") + name + ".pow",
                            vnMODELS_Suit(name, AllAnimNames(), 480)));
  ASSERT_TRUE(vnWRITE_POW("Export/Pows/TCapMaMVictim.pow",
                          vnMODELS_Soldier("TCapMaMVictim", {"pleading1"}, 480)));
  ASSERT_TRUE(vnWRITE_POW("Export/Pows/TMar1Explode.pow",
                          vnMODELS_OneShot("TMar1Explode", "explode", 4800)));
}

// The pilot, the suits' guns and the micro rockets with their ammunition.
inline void AddKitRows(std::vector<VNWRITE_UNITATTR>* rows) {
  rows->push_back(vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier, {}, 0.5f, 40.0f));
  for (int32_t gun : {VN_UNIT_TYPE_WEAPON_CHAINCANNON_0, VN_UNIT_TYPE_WEAPON_REVOLVER,
                      VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE})
    rows->push_back(vnworld::Row(gun, VNUNIT_F_WEAPON, {kBullet}, 0.1f, 50.0f));
  rows->push_back(vnworld::Row(VN_UNIT_TYPE_WEAPON_MICROROCKETS, VNUNIT_F_WEAPON,
                               {VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK}, 0.1f, 60.0f));
  rows->push_back(vnworld::Row(kBullet, VNUNIT_F_ITEM));
  rows->push_back(vnworld::Row(VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK, VNUNIT_F_ITEM));
}

// A suit's row with health and armour.
inline VNWRITE_UNITATTR SuitRow(int32_t type, std::vector<int32_t> linked, float health, float armour) {
  VNWRITE_UNITATTR row = vnworld::Row(type, kSoldier, std::move(linked), 0.6f, 40.0f, health);
  row.floats[VN_ATTR_ARMOUR - 11] = armour;
  return row;
}

// A hit as the damage model delivers it: the values already changed, then the message with the
// record (kept in the caller's words) of a hit that makes soldiers react.
inline void Hit(VNUNIT* unit, float health, float armour, uint32_t (&record)[32]) {
  vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) + health);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_ARMOUR, vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR) + armour);
  VNDAMAGE damage{};
  damage.fHealth = health;
  damage.fArmour = armour;
  damage.vImpulse = {0.0f, -1.0f, 0.0f};
  std::memcpy(record, &damage, sizeof damage);
  record[13] = VNINFANTRY_HIT_REACTS;
  SGE_Send(unit->pController, SGM_UNIT_DAMAGED, 0, SGE_PtrParam(record));
}

// The demo tree as mkcontent writes it, under a world whose classes are the program's class table
// and whose mission controller is a recorder.
class DemoTree : public ::testing::Test {
 protected:
  static constexpr int32_t kMissionController = 4;
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    w.RegisterRecorder(kMissionController);
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
  }
  void TearDown() override {
    w.Stop();
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    SPW_DestroyAllSpriteSets();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // Ground shadows, as in a mission: a suit lays its shadow when it is made.
  static vnworld::Options WithShadows() {
    vnworld::Options o;
    o.shadows = true;
    return o;
  }
  vnworld::TestWorld w{WithShadows()};
  SGE_TASK* mission = nullptr;
};

}  // namespace suitfix

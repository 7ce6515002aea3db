#pragma once
// The psychic, Mist, engineer and civilian classes in the headless world with the real unit manager:
// their models written where each class looks, the attribute rows they read, ground shadows and a
// recording mission controller. The dome, the creatures, the particle jets and the engineer's
// tools are recorders that the hook answers for.
//
//   class PsychicTest : public footclass::FootClassTest {};
//   TEST_F(PsychicTest, X) { VNUNIT* psychic = Make(VN_UNIT_TYPE_TERRAN_PSYCHIC); }
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/services/particlejet.h"
#include "effects/weapons/hitscan.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "platform/files.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "tests/world/support/testworld.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "world/combat/combat.h"
#include "world/dome/dome.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/shadow/shadow.h"
#include "world/unitman/unitclass.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace footclass {

constexpr int32_t kMissionController = 4;
constexpr int32_t kJetTask = 5;
constexpr int32_t kCameraTask = 6;
constexpr uint32_t kSoldier = VNUNIT_F_SOLDIER | VNUNIT_F_MOVER;
constexpr uint32_t kEyes = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
constexpr uint32_t kWornOver = 0x80000000u;  // an attached suit's model replaces its wearer's
constexpr uint32_t kSeizable = VNUNIT_F_IMMUNE2;
constexpr float kPsi = 100.0f;       // a psychic's most energy
constexpr float kBugCost = 40.0f;    // what a warrior or a chameleon costs to touch
constexpr float kRhinoCost = 60.0f;  // what is left after one warrior
constexpr float kHoleCost = 50.0f;

inline std::vector<std::string> AllAnimNames() {
  const char* const* names = vnTERUNIT_GetAnimNames();
  return {names, names + VNTERUNIT_ANIM_NAMES};
}

// An attribute row with its psi value (value 16).
inline VNWRITE_UNITATTR PsiRow(int32_t type, uint32_t flags, float psi, float range = 0.0f) {
  VNWRITE_UNITATTR row = vnworld::Row(type, flags, {}, 0.5f, range);
  row.floats[VN_ATTR_PSI_ENERGY - 11] = psi;
  return row;
}

// A row whose units come with 50 armour, which an engineer can repair.
inline VNWRITE_UNITATTR Armoured(VNWRITE_UNITATTR row) {
  row.floats[VN_ATTR_ARMOUR - 11] = 50.0f;
  return row;
}

// A main gun with six rounds of its bullets, in reach to 50.
inline VNWRITE_UNITATTR Rifle() {
  VNWRITE_UNITATTR rifle = vnworld::Row(VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, VNUNIT_F_WEAPON,
                                        {VN_UNIT_TYPE_AMMO_STANDARD_BULLET}, 0.1f, 50.0f);
  rifle.ints[4] = 6;
  return rifle;
}

// The sniper rifle, a shot a second to 80 for 10, and a stock of two rounds of five shots.
inline VNWRITE_UNITATTR SniperRifle() {
  VNWRITE_UNITATTR r = vnworld::Row(VN_UNIT_TYPE_WEAPON_SNIPER, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE,
                                    {VN_UNIT_TYPE_AMMO_SNIPER_BULLET}, 0.1f, 80.0f, -10.0f);
  r.floats[VNWEAPON_ATTR_RATE - 11] = 1.0f;
  return r;
}
inline VNWRITE_UNITATTR SniperBullets() {
  VNWRITE_UNITATTR b = vnworld::Row(VN_UNIT_TYPE_AMMO_SNIPER_BULLET, VNUNIT_F_ITEM);
  b.ints[4] = 2;  // value 7, the rounds of a new item
  b.floats[VNAMMO_ATTR_AMOUNT - 11] = 5.0f;
  return b;
}

class FootClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    WriteModels();
    WriteRows();
    for (int32_t type : {kMissionController, kJetTask, VNTT_DOME, VNTT_BUG_CORTEX, VNTT_BUG_TANKER,
                         VNTT_BUG_WARRIOR, VNTT_BUG_RHINO, VNTT_BUG_CHAMELEON, VNTT_BUGHOLE, VNTT_WEAPON_MINE,
                         VNTT_WEAPON_ENGSHOCK, VNTT_WEAPON_LIGHTRIFLE, VNTT_SUIT_COMMAND,
                         VNTT_WEAPON_SNIPER, kCameraTask})
      w.RegisterRecorder(type);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) { return Answer(u, msg, p1, p2); });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    for (const VNUNIT_CLASSROW& row : {VNINFANTRY_CLASSROW, VNPSYCHIC_CLASSROW, VNENGINEER_CLASSROW,
                                       VNMIST_CLASSROW,
                                       VNCIVILIAN_CLASSROW, VNHITSCAN_REVOLVER_CLASSROW,
                                       VNHITSCAN_SMARTRIFLE_CLASSROW})
      w.RegisterObserved(row);
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    jets = SGE_CreateTask(kJetTask, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(kCameraTask, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetParticleJetTask(jets);
    vnMISSCONT_SetCameraTask(camera);
  }

  void TearDown() override {
    w.SetHook(nullptr);
    vnMISSCONT_SetParticleJetTask(nullptr);
    vnMISSCONT_SetCameraTask(nullptr);
    w.Stop();
    SPW_DestroyAllSpriteSets();
    for (SGE_TASK* task : {camera, jets, mission})
      if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // A model per file the classes of the types made here look for, and their shared sets.
  void WriteModels() {
    std::vector<std::string> files = {"EXPORT/Pows/TCapMaMAnims.pow", VNENGINEER_SHARED_SET,
                                      VNCIVILIAN_SET, VNCIVILIAN_CHILD_SET};
    VNINFANTRY_MODEL model{};
    vnPSYCHIC_ModelFor(VN_UNIT_TYPE_TERRAN_PSYCHIC, 0, &model);
    files.push_back(model.path);
    for (uint32_t rowFlags : {0u, VNINFANTRY_ROW_FEMALE}) {
      vnMIST_ModelFor(VN_UNIT_TYPE_TERRAN_MIST, rowFlags, &model);
      files.push_back(model.path);
    }
    vnENGINEER_ModelFor(VN_UNIT_TYPE_TERRAN_COMBATENG, &model);
    files.push_back(model.path);
    for (int32_t type : kCivilians) {
      vnCIVILIAN_ModelFor(type, 0, &model);
      files.push_back(model.path);
    }
    // One folder (the lookup ignores case, the file system does not); a model names itself as
    // its file does.
    for (const std::string& file : files) {
      const std::string base = file.substr(file.rfind('/') + 1);
      const std::string name = base.substr(0, base.size() - 4);
      ASSERT_TRUE(vnWRITE_POW("Export/Pows/" + base, vnMODELS_Soldier(name, AllAnimNames(), 480)))
          << file;
    }
    ASSERT_TRUE(vnWRITE_POW(VNENGINEER_DEATH_MODEL, vnMODELS_OneShot("TMar1Explode", "explode", 480)));
    // The Mist's rifle, with its muzzle and grips.
    const std::string rifle = vnUNITMAN_BuildPowName(
        VN_UNIT_TYPE_WEAPON_SNIPER,
        vnUNITTYPE_SharedFlags(VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_WEAPON_SNIPER), "m", "");
    ASSERT_TRUE(vnWRITE_POWNamed(rifle, vnMODELS_Gun("rifle")));
    ASSERT_TRUE(vnWRITE_POW(VNINFANTRY_VICTIM_MODEL,
                            vnMODELS_Soldier("TCapMaMVictim", {std::begin(VNINFANTRY_VICTIM_NAMES),
                                                               std::end(VNINFANTRY_VICTIM_NAMES)}, 480)));
  }

  void WriteRows() {
    std::vector<VNWRITE_UNITATTR> rows = {
        PsiRow(VN_UNIT_TYPE_TERRAN_PSYCHIC, kSoldier | kEyes, kPsi, 20.0f),
        vnworld::Row(VN_UNIT_TYPE_TERRAN_COMBATENG, kSoldier),
        vnworld::Row(VN_UNIT_TYPE_TERRAN_MIST, kSoldier | kEyes,
                     {VN_UNIT_TYPE_WEAPON_SNIPER, VN_UNIT_TYPE_AMMO_SNIPER_BULLET}),
        vnworld::Row(VN_UNIT_TYPE_TERRAN_MIST_FEM, kSoldier | kEyes | VNINFANTRY_ROW_FEMALE),
        SniperRifle(),
        SniperBullets(),
        Armoured(vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier | kEyes)),
        vnworld::Row(VN_UNIT_TYPE_PE_DOME, 0),
        PsiRow(VN_UNIT_TYPE_BUG_WARRIOR, kSeizable, kBugCost),
        PsiRow(VN_UNIT_TYPE_BUG_RHINO, kSeizable, kRhinoCost),
        PsiRow(VN_UNIT_TYPE_BUG_CHAMELEON, kSeizable, kBugCost),
        PsiRow(VN_UNIT_TYPE_PE_BUGHOLE, 0, kHoleCost),
        vnworld::Row(VN_UNIT_TYPE_WEAPON_MINE, VNUNIT_F_WEAPON),
        vnworld::Row(VN_UNIT_TYPE_WEAPON_ENGSHOCK, VNUNIT_F_WEAPON),
        vnworld::Row(VN_UNIT_TYPE_WEAPON_REVOLVER, VNUNIT_F_WEAPON),
        Rifle(),
        vnworld::Row(VN_UNIT_TYPE_SUIT_COMMAND_0, kWornOver),
        vnworld::Row(VN_UNIT_TYPE_AMMO_STANDARD_BULLET, VNUNIT_F_ITEM),
    };
    // Minds no psychic touches, whatever they cost.
    for (int32_t type : kUntouchable) rows.push_back(PsiRow(type, kSeizable, 0.0f));
    for (int32_t type : kCivilians) rows.push_back(vnworld::Row(type, VNUNIT_F_MOVER));
    w.WriteAttrs(rows);
  }

  // The recorders' answers: the dome rises unless told not to, a soldier freed from possession
  // answers as set, the jet task hands out a jet.
  SGE_RESULT Answer(VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
    // A suit made while suitsHaveModels wears the wreck's model, as its class would its own.
    if (u && u->nType == VN_UNIT_TYPE_SUIT_COMMAND_0 && msg == SGM_TASK_CREATE && suitsHaveModels) {
      int32_t slot = -1;
      const SPW_TRANSFORM at{u->vPos, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
      if (SPW_LoadObject(VNENGINEER_DEATH_MODEL, nullptr, &slot, 1.0f))
        if (SPW_DOBJECT* object = SPW_CreateDynamicObject(w.scene(), slot, nullptr, 0, &at, 0))
          vnUNIT_AddObject(u, object);
      return -1;
    }
    if (u && u->nType == VN_UNIT_TYPE_PE_DOME) {
      if (msg == SGM_DOME_RAISE) return raised = domeRises ? 1 : 0;
      if (msg == SGM_DOME_COLLAPSE) return raised = 0;
      if (msg == SGM_DOME_IS_RAISED) return raised;
    }
    if (u && u->nType == VN_UNIT_TYPE_WEAPON_SNIPER && msg == SGM_SNIPER_ZOOM)
      return SGE_PtrResult(&zoom);
    if (!u && msg == SGM_EFFECT_ADD) {
      jetRequests.push_back(*SGE_ParamPtr<const VNJET_REQUEST>(p1));
      return SGE_PtrResult(&jet);
    }
    if (!u && msg == SGM_EFFECT_REMOVE) {
      removedJets.push_back(SGE_ParamPtr<VNJET>(p1));
      return 0;
    }
    return -1;
  }

  VNUNIT* Make(int32_t type, SPW_VECTOR at = {10.0f, 10.0f, 0.0f}, uint32_t player = 0) {
    VNUNIT* unit = w.Create(type, player ? player : w.Human(), at);
    EXPECT_NE(unit, nullptr) << type;
    return unit;
  }
  static VNTERUNIT* Soldier(const VNUNIT* unit) { return SGE_TaskData<VNTERUNIT>(unit->pController); }
  static SGE_RESULT Send(const VNUNIT* unit, int32_t msg, SGE_PARAM a = 0, SGE_PARAM b = 0) {
    return SGE_Send(unit->pController, msg, a, b);
  }
  // A hit as the damage model delivers it: health already changed, then the message.
  void Hit(VNUNIT* unit, float change) {
    VNDAMAGE damage{};
    damage.fHealth = change;
    damage.vImpulse = {0.0f, -1.0f, 0.0f};
    std::memcpy(hitRecord, &damage, sizeof damage);
    hitRecord[13] = VNINFANTRY_HIT_REACTS;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) + change);
    Send(unit, SGM_UNIT_DAMAGED, 0, SGE_PtrParam(hitRecord));
  }
  // The events of the message sent to the unit.
  std::vector<vnworld::Event> EventsTo(const VNUNIT* unit, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == unit->dwId) out.push_back(e);
    return out;
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }

  static constexpr int32_t kCivilians[] = {
      VN_UNIT_TYPE_TERRAN_CIVILIAN, VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND,
      VN_UNIT_TYPE_TERRAN_CAMERAMAN, VN_UNIT_TYPE_TERRAN_SCIENTIST, VN_UNIT_TYPE_TERRAN_CHILD};
  static constexpr int32_t kUntouchable[] = {
      VN_UNIT_TYPE_BUG_CORTEX, VN_UNIT_TYPE_BUG_GRAVEN, VN_UNIT_TYPE_BUG_TANKER,
      VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM,
      VN_UNIT_TYPE_TERRAN_ZOMBIE, VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM};

  static vnworld::Options WithShadows() {
    vnworld::Options o;
    o.shadows = true;
    return o;
  }

  vnworld::TestWorld w{WithShadows()};
  vnworld::FrameClock clock{0.1f};
  SGE_TASK* mission = nullptr;
  SGE_TASK* jets = nullptr;
  SGE_TASK* camera = nullptr;
  float zoom = 1.0f;  // the sniper rifle's
  SGE_RESULT raised = 0;
  bool domeRises = true;
  bool suitsHaveModels = false;
  VNJET jet{};
  std::vector<VNJET_REQUEST> jetRequests;
  std::vector<VNJET*> removedJets;
  uint32_t hitRecord[32] = {};
};

}  // namespace footclass

#pragma once
// A soldier holding the sniper rifle with a stock of its bullets, in the headless test world with
// the real unit manager and the rifle's real class; targets are bugs whose models (a body box and a
// head box above it) the bugs' recorders answer with, so that the rifle's trace meets them. The
// mission's view record takes the camera's fields of view.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/services/effectclass.h"
#include "effects/weapons/sniper_internal.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/files.h"
#include "shell/classes/unitclasses.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace snipertest {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SNIPER;
constexpr int32_t kBullets = VN_UNIT_TYPE_AMMO_SNIPER_BULLET;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr float kRange = 80.0f;
constexpr float kDamage = -10.0f;
constexpr float kRate = 2.0f;  // a shot every half second
constexpr int32_t kStock = 3;
constexpr float kRoundShots = 4.0f;
constexpr float kBugHealth = 1000.0f;
constexpr float kFrame = 0.1f;
constexpr SPW_VECTOR kHeld{50.0f, 50.0f, 1.5f};
// The target's boxes: a body from the ground to 1.0, a head from 1.2 to 1.8.
constexpr float kBodyMiddle = 0.5f, kHeadMiddle = 1.5f;

// A bug's model: the root, a "Body" box and a "BugHead" box above it.
inline vnMODEL TargetModel() {
  vnMODEL m;
  m.name = "target";
  m.id = 150;
  m.radius = 200;
  m.centre[2] = 100;
  vnMODEL_MATERIAL material;
  material.name = "target";
  material.textures.push_back({1, "sprites/editor/ball.ppm"});
  m.materials.push_back(material);
  vnMODEL_LOD lod;
  vnMODEL_NODE root;
  root.name = "Root";
  vnMODEL_NODE body;
  body.id = 1;
  body.name = "Body";
  body.parentId = 0;
  const float bc[3] = {0, 0, 50}, bh[3] = {40, 40, 50};
  vnMODELS_AddBox(body, bc, bh, 0);
  vnMODEL_NODE head;
  head.id = 2;
  head.name = "BugHead";
  head.parentId = 0;
  const float hc[3] = {0, 0, 150}, hh[3] = {30, 30, 30};
  vnMODELS_AddBox(head, hc, hh, 0);
  root.childCount = 2;
  lod.nodes = {root, body, head};
  m.lods.push_back(lod);
  return m;
}

// The rows of the rifle, its bullets, the soldier who holds them and the bug; the rifle's model
// (muzzle "g"), the casing's and the bugs' target model.
inline void WriteSniperContent(vnworld::TestWorld& w) {
  VNWRITE_UNITATTR r = vnworld::Row(kRifle, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, {kBullets},
                                    0.1f, kRange, kDamage);
  r.floats[VNWEAPON_ATTR_RATE - 11] = kRate;
  VNWRITE_UNITATTR b = vnworld::Row(kBullets, VNUNIT_F_ITEM);
  b.ints[4] = kStock;
  b.floats[VNAMMO_ATTR_AMOUNT - 11] = kRoundShots;
  w.WriteAttrs({r, b, vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kRifle, kBullets}),
                vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f, 0.0f, kBugHealth)});
  const vntest::TempDir& c = w.content();
  ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export").c_str()));
  ASSERT_TRUE(PLAT_MakeDirectory(c.file("Export/POWs").c_str()));
  const std::string model =
      vnUNITMAN_BuildPowName(kRifle, vnUNITTYPE_SharedFlags(kSoldier, kRifle), "m", "");
  ASSERT_TRUE(vnWRITE_POWNamed(c.file(model.c_str()), vnMODELS_Gun("rifle")));
  ASSERT_TRUE(vnWRITE_POWNamed(c.file("Export/Pows/shell.pow"), vnMODELS_Gun("shell")));
  ASSERT_TRUE(vnWRITE_POW(c.file("Export/target.pow"), TargetModel()));
}

class SniperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_unique<vnworld::FrameClock>(kFrame);
    WriteContent();
    if (HasFatalFailure()) return;
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_WEAPON_CREDIT_KILL && u == soldier && p1) {
        credits.push_back(*SGE_ParamPtr<const VNWEAPON_CREDIT>(p1));
        return -1;
      }
      if (msg == SGM_UNIT_GET_OBJECT) {
        const auto it = models.find(u);
        return SGE_PtrResult(it == models.end() ? nullptr : it->second);
      }
      if (msg == SGM_UNIT_IS_DEAD) return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f;
      return -1;
    });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(SPW_LoadObjectFile("Export/target.pow", nullptr, &targetSlot, 1.0f, 0), 1);
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnWEAPON_RegisterSniper(), 1);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    ASSERT_NE(table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0), nullptr);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    view.fFovX = 1.2f;
    view.fFovY = 0.9f;
    vnMISSCONT_SetDisplay(&view);
    soldier = w.Create(kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    rifle = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->nType, kRifle);
    ASSERT_NE(Rifle()->pObject, nullptr);
    // Where the holder's hands would hold it: over the middle of the ground.
    Rifle()->pObject->t.vPos = kHeld;
    ASSERT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &muzzle, &axis), 1);
    SPW_VecNormalise(&axis);
  }
  void TearDown() override {
    vnMISSCONT_SetDisplay(nullptr);
    for (auto& [unit, model] : models) SPW_DestroyDynamicObject(model);
    models.clear();
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    clock.reset();
  }

  void WriteContent() { WriteSniperContent(w); }

  VNSNIPER* Rifle() const { return SGE_TaskData<VNSNIPER>(rifle->pController); }
  SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) const {
    return SGE_Send(rifle->pController, msg, p1, p2);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Send(SGM_UNIT_UPDATE);
  }
  int32_t Fire(SGE_PARAM alternate = 0) { return static_cast<int32_t>(Send(SGM_SNIPER_FIRE, alternate)); }

  // A bug with its model, standing so that the barrel's line meets it that far from the muzzle
  // at the height given above its feet.
  VNUNIT* BugOnLine(float distance, float height) {
    const SPW_VECTOR on = SPW_VAdd(muzzle, SPW_VScale(axis, distance));
    const SPW_VECTOR feet{on.x, on.y, on.z - height};
    VNUNIT* bug = w.Create(kBug, w.Computer(), feet);
    const SPW_TRANSFORM at{feet, {0, 0, 0, 1}, 1};
    SPW_DOBJECT* model = SPW_CreateDynamicObject(w.scene(), targetSlot, nullptr, 0, &at, 0);
    EXPECT_TRUE(bug && model);
    models[bug] = model;
    return bug;
  }
  // The bug and its model step aside, off the line.
  void StepAside(VNUNIT* bug) {
    bug->vPos.x += 10.0f;
    bug->vPos.y += 10.0f;
    models[bug]->t.vPos = bug->vPos;
  }

  int32_t SpritesOf(int32_t effectClass) const {
    int32_t n = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == vnEFFECT_GetClass(effectClass)) ++n;
    return n;
  }
  float RoundLeft() const {
    const VNUNIT* round = vnWEAPON_FirstRound(rifle);
    return round ? vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) : 0.0f;
  }

  vnworld::TestWorld w;
  std::unique_ptr<vnworld::FrameClock> clock;
  SPW_VDISPLAY view{};
  SGE_TASK* table = nullptr;
  VNUNIT* soldier = nullptr;
  VNUNIT* rifle = nullptr;
  SPW_VECTOR muzzle{}, axis{};
  int32_t targetSlot = -1;
  std::map<VNUNIT*, SPW_DOBJECT*> models;
  std::vector<VNWEAPON_CREDIT> credits;  // what the holder was credited with, in order
};

}  // namespace snipertest

// A medevac in the mission played from the program's start: a soldier goes down, the medic is
// selected, Ctrl+H arms the medevac and a box over the body orders it; 15 seconds later the boat
// of "Export/SSE/Med_Evac.SSE" flies in with its thrusters burning, picks the soldier up and
// carries him off, and its closing door hands him over.
#include "engine/dobject/dobject.h"
#include "engine/scene/scene.h"
#include "interface/hud/commands.h"
#include "missions/control/vehicles/vehicles.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m2.h"
#include "world/combat/combat.h"
#include "world/retboat/retboat.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kCtrlKey = 29;
constexpr int32_t kHKey = 35;

// The first mission whose definition grants a boat, its slot loaded on the platoon files screen.
class MedevacScenario : public Scenario {
 protected:
  void BeforeStart() override { loadSlot = VNMKCONTENT_CORTEX_SLOT_NUMBER; }

  void CtrlTap(int32_t key) {
    PLAT_InputInjectKey(kCtrlKey, true);
    Tap(key);
    PLAT_InputInjectKey(kCtrlKey, false);
    Frame();
  }
};

SGE_TASK* FindTask(SGE_DLLNODE* list, int32_t type) {
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(list)) {
    if (t->nTypeId == type) return t;
    if (SGE_TASK* found = FindTask(&t->children, type)) return found;
  }
  return nullptr;
}

TEST_F(MedevacScenario, TheMedicsOrderBringsTheBoatWhichCarriesTheFallenSoldierAway) {
  PlayMission();
  if (HasFatalFailure()) return;
  ASSERT_EQ(vnRETBOAT_GetAvailableCount(), 1) << "the mission grants one boat";
  const std::vector<Soldier> team = StrikeTeam();
  VNUNIT* medic = nullptr;
  VNUNIT* fallen = nullptr;
  for (const Soldier& s : team) {
    if (!s.unit->pController) continue;
    if (!medic && vnHUD_IsMedic(s.unit->nType)) medic = s.unit;
    else if (!fallen && !vnHUD_IsMedic(s.unit->nType) && s.unit != team.front().unit) fallen = s.unit;
  }
  ASSERT_NE(medic, nullptr);
  ASSERT_NE(fallen, nullptr);
  const uint32_t id = fallen->dwId;
  // A blast too small to reach anyone else downs him.
  VNAREA_DAMAGE blast{};
  blast.vCentre = fallen->vPos;
  blast.damage = {-100000.0f, -100000.0f, 0, {}, fallen->vPos, {0, 0, -1}, -1, 0};
  vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  ASSERT_TRUE(FramesUntil([&] { return vnUNIT_IsDead(id) != 0; }, 50));
  ASSERT_FALSE(vnUNIT_IsDead(medic->dwId));

  // The player picks the medic, arms the medevac and draws a box over the body.
  Pixel at{};
  ASSERT_TRUE(Hover(medic, &at));
  Buttons(KOINPUT_MOUSE_LEFT);
  Buttons(0);
  CtrlTap(kHKey);
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_EQ(ui->iCommand, VNUI_CMD_MEDEVAC);
  // A box over the body picks him: nobody else in it has fallen.
  ASSERT_TRUE(OnScreen(fallen->vPos, &at));
  Drag({at.x - 8, at.y - 8}, {at.x + 8, at.y + 8});
  Frame();
  EXPECT_EQ(vnRETBOAT_GetAvailableCount(), 0) << "the boat is on its way";
  const uint32_t ordered = g_clockMs;

  // Nothing is drawn while the boat is on its way; 0.1 s frames.
  drawn = false;
  frameMs = 100;
  SGE_TASK* boat = nullptr;
  ASSERT_TRUE(FramesUntil([&] { return (boat = FindTask(SGE_GetTaskList(), VNTT_MEDEVACBOAT)); }, 200));
  const uint32_t waited = g_clockMs - ordered;
  EXPECT_GE(waited, VNRETBOAT_EVAC_DELAY_MS);
  EXPECT_LE(waited, VNRETBOAT_EVAC_DELAY_MS + 2 * frameMs);
  const VNSS_VEHICLE* v = SGE_TaskData<VNSS_VEHICLE>(boat);
  ASSERT_NE(v->pObject, nullptr);
  EXPECT_STREQ(v->pObject->szName, "MedevacBoat");
  EXPECT_NE(v->thrust.apNode[VNTHRUST_BOTTOM], nullptr) << "the bottom thrusters burn";
  EXPECT_NE(v->thrust.apNode[VNTHRUST_BACK], nullptr) << "the back thrusters burn";
  const VNPLATOON_UNIT* member = vnPLATMAN_FindUnit(vnMISSCONT_GetPlatoon(), id);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->dwFlags & VNPLATOON_UNIT_CASUALTY_A, VNPLATOON_UNIT_CASUALTY_A);

  // "PickUp": he rides with the boat; "DoorClose": he is handed over.
  ASSERT_TRUE(FramesUntil([&] { return (v->dwCarryFlags & VNSS_CARRY_ABOARD) != 0; }, 60));
  Frames(2);
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr);
  EXPECT_NEAR(fallen->vPos.x, v->pObject->t.vPos.x, 1e-3f);
  EXPECT_NEAR(fallen->vPos.z, v->pObject->t.vPos.z, 1e-3f);
  constexpr uint32_t kHandedOver = 0x10E00000;
  ASSERT_TRUE(FramesUntil([&] { return (fallen->dwFlags & kHandedOver) == 0; }, 30));
  ASSERT_NE(fallen->pController, nullptr);
  const auto* body = SGE_ParamPtr<SPW_DOBJECT>(SGE_Send(fallen->pController, SGM_UNIT_GET_OBJECT, 0, 0));
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->fFlags & 0x40) << "hidden aboard";
  // The sequence ends and takes the boat with it.
  ASSERT_TRUE(FramesUntil([] { return FindTask(SGE_GetTaskList(), VNTT_MEDEVACBOAT) == nullptr; }, 60));
  EXPECT_EQ(SPW_FindObjectByName(vnMISSCONT_GetScene(), "MedevacBoat"), nullptr);
}

}  // namespace

}  // namespace VN_UNITY_ID

#pragma once
// The front end's screens of a platoon bound for C1M2, drawn through the driver's code over the demo
// tree: the real front end (started without a first screen) with its interface screen and
// icons, the platoon in play handed to it as a load does, the mission's interface read as the
// campaign map reads it; and the mission screen under it, whose pages the tests open. The front
// end with its empty platoon alone is FrontEndRoot.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/gui/gui.h"
#include "engine/object/object.h"
#include "frontend/frontend.h"
#include "frontend/screens.h"
#include "tests/frontend/frontscreen_fixture.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace screentest {

// The real front end over the demo tree, started without a first screen, with its interface
// screen and icons, and an empty platoon in play handed to it as a load does.
class FrontEndRoot : public FrontScreenTest {
 protected:
  void SetUp() override {
    FrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    // The object types as the program starts them, the camera's among them.
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_EQ(GUI_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnFRONTEND_RegisterTasks(), 1);
    fe = SGE_CreateTask(VNTT_FE_ROOT, nullptr, nullptr, VNFRONTEND_START_NOTHING, 0);
    ASSERT_NE(fe, nullptr);
    root = SGE_TaskData<VNFE_ROOT_DATA>(fe);
    ASSERT_NE(root->pScreen, nullptr) << "the demo tree's interface screen did not load";
    root->pPlatoon = vnPLATMAN_CreatePlatoon();  // the front end frees it as it ends
    ASSERT_NE(root->pPlatoon, nullptr);
  }
  void TearDown() override {
    if (fe) SGE_Send(fe, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
    vnPLATMAN_Shutdown();
    SPW_ReleaseObjectTypes();
    FrontScreenTest::TearDown();
  }

  SGE_TASK* fe = nullptr;
  VNFE_ROOT_DATA* root = nullptr;
};

// The front end with the platoon in play bound for C1M2 and the mission's interface read, as the
// campaign map leaves them; no screen of its own yet.
class PlatoonFrontEnd : public FrontEndRoot {
 protected:
  static constexpr int32_t kLieutenantSlot = VNPLATOON_FIRST_FIELDED;
  static constexpr int32_t kReserveSlot = 0;

  void SetUp() override {
    FrontEndRoot::SetUp();
    if (HasFatalFailure()) return;
    VNPLATOON* platoon = root->pPlatoon;
    std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "C1M2");
    lieutenant = Soldier(platoon, kLieutenantSlot, 2, "Ira Vole");
    recruit = Soldier(platoon, kReserveSlot, 1, "Tam Oskar");
    vnFRONTEND_ReadMissionInterface(root);
  }

  static VNPLATOON_UNIT* Soldier(VNPLATOON* platoon, int32_t slot, int32_t rank, const char* name) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(VN_UNIT_TYPE_TERRAN_ZR_0, rank, 22, name);
    if (s) s->nRosterId = slot + 1;
    platoon->apUnits[slot] = s;
    return s;
  }
  VNPLATOON_UNIT* lieutenant = nullptr;
  VNPLATOON_UNIT* recruit = nullptr;
};

class MissionPages : public PlatoonFrontEnd {
 protected:
  void SetUp() override {
    PlatoonFrontEnd::SetUp();
    if (HasFatalFailure()) return;
    mission = SGE_CreateTask(VNTT_FE_MISSION, fe, nullptr, SGE_PtrParam(root), 0);
    ASSERT_NE(mission, nullptr);
  }

  VNPLATOON* Platoon() const { return root->pPlatoon; }
  // Opens the page and gives the task beside the reserve.
  SGE_TASK* OpenPage(int32_t page) {
    SGE_Send(mission, SGM_FE_MISSION_PAGE, page, 0);
    return SGE_TaskData<VNFE_SCREEN>(mission)->hub.apPage[1];
  }
  void Select(const VNPLATOON_UNIT* soldier) { SGE_Send(mission, SGM_FE_SELECT_UNIT, soldier->nRosterId, 0); }
  // A control of the front end's screen by set and id; none when it lacks it.
  GUI_CONTROL* Control(int32_t set, int32_t id) const { return GUI_FindControl(&root->pScreen->pButtons[set], id); }
  static bool Active(const GUI_CONTROL* c) { return c && (c->fFlags & GUI_CONTROL_ACTIVE); }
  // The control's owner hears it activated, as a click on it tells it.
  void Press(SGE_TASK* owner, const GUI_CONTROL* c) {
    ASSERT_NE(c, nullptr);
    SGE_Send(owner, SGM_GUI_ACTIVATE, SGE_PtrParam(c), 0);
  }
  // The text typed into a name field and confirmed with Enter.
  static void Type(SGE_TASK* owner, GUI_CONTROL* field, const char* text) {
    ASSERT_NE(field, nullptr);
    SGE_Send(field->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam(text), 0);
    SGE_Send(owner, SGM_EDIT_ACCEPT, 0, SGE_PtrParam(field));
  }
  static std::string FieldText(GUI_CONTROL* field) {
    char text[GUI_EDIT_TEXT_SIZE] = {};
    if (field) SGE_Send(field->pTask, SGM_EDIT_GET_TEXT, SGE_PtrParam(text), sizeof text);
    return text;
  }

  SGE_TASK* mission = nullptr;
};

}  // namespace screentest

// The sets, the selected soldier and the name field of the mission screen's soldier panels.
#include "frontend/unitpanel.h"

#include <cstdio>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/unitstats.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/state.h"

namespace {

// The field shows at most this many characters; a confirmed name is read at its full size.
constexpr int32_t kShownLength = 32;
// Sent again on every ShowName after the reset; EditName leaves the colour alone.
constexpr uint32_t kNameColour = 0xFFCFE1FFu;

GUI_SCREEN* ScreenOf(const VNFE_ROOT_DATA* root) { return root ? root->pScreen : nullptr; }

}  // namespace

SGE_DLLNODE* vnFEPANEL_TakeSet(VNFE_ROOT_DATA* root, int32_t set, SGE_TASK* task) {
  GUI_SCREEN* gui = ScreenOf(root);
  // A missing screen, an out-of-range set or an empty button list gives null before any list is
  // touched.
  if (!gui || set < 0 || set >= gui->nCount || SGE_ListIsEmpty(&gui->pButtons[set])) {
    PLAT_Trace("FRONTEND: no controls of set %d; the panel shows without them\n", set);
    return nullptr;
  }
  SGE_DLLNODE* list = &gui->pButtons[set];
  GUI_SetListActive(list, 1);
  GUI_ShowList(list, 1);
  // Reparenting last hands the active, shown controls to the panel's task; GiveBackSet reverses
  // this.
  GUI_ReparentList(list, task);
  return list;
}

void vnFEPANEL_GiveBackSet(VNFE_ROOT_DATA* root, SGE_DLLNODE* list) {
  // An ending front end has freed its screen, the lists with it, before its screens end.
  if (!list || vnFEPANEL_RootEnding(root)) return;
  // Back under the root's task, then hidden; the active state set by TakeSet is left as it is.
  GUI_ReparentList(list, root ? root->pTask : nullptr);
  GUI_ShowList(list, 0);
}

int32_t vnFEPANEL_RootEnding(const VNFE_ROOT_DATA* root) { return root && root->bEnding ? 1 : 0; }

void vnFEPANEL_RemoveField(VNFE_ROOT_DATA* root, SGE_DLLNODE* list, GUI_CONTROL* field) {
  if (field && !vnFEPANEL_RootEnding(root)) GUI_RemoveControl(list, field);
}

const SPW_B2DFRAME* vnFEPANEL_Frame(const VNFE_ROOT_DATA* root, int32_t set, int32_t id) {
  GUI_SCREEN* gui = ScreenOf(root);
  // Same bounds as TakeSet, plus a check that the set's sprites were loaded.
  if (!gui || set < 0 || set >= gui->nCount || !gui->ppSets[set]) return nullptr;
  return SPW_B2D_GetFrame(gui->ppSets[set], nullptr, id);
}

void vnFEPANEL_DrawSet(SPW_DISPLAYNODE* node, const VNFE_ROOT_DATA* root, int32_t set) {
  GUI_SCREEN* gui = ScreenOf(root);
  if (gui && set >= 0 && set < gui->nCount && gui->ppSets[set])
    SPW_DrawNodeItems(node, gui->ppSets[set], 0.0f, 0.0f, VNFE_BACK_DEPTH);
}

void vnFEPANEL_DrawField(SPW_DISPLAYNODE* node, GUI_CONTROL* field) {
  if (field && field->pTask) SGE_Send(field->pTask, SGM_GUI_DRAW, SGE_PtrParam(node), 0);
}

VNPLATOON_UNIT* vnFEPANEL_SelectedUnit(const SGE_TASK* task) {
  if (!task || !task->pParent) return nullptr;
  // The parent's answer carries the soldier's pointer, cast back through SGE_PARAM.
  return SGE_ParamPtr<VNPLATOON_UNIT>(static_cast<SGE_PARAM>(
      SGE_Send(task->pParent, SGM_FE_GET_SELECTED_UNIT, 0, 0)));
}

void vnFEPANEL_TellParent(const SGE_TASK* task) {
  if (task && task->pParent) SGE_Send(task->pParent, SGM_FE_REFRESH, 0, 0);
}

GUI_CONTROL* vnFEPANEL_AddNameField(VNFE_ROOT_DATA* root, SGE_DLLNODE* list, SGE_TASK* task,
                                    int32_t id, int32_t set, int32_t frameId) {
  const SPW_B2DFRAME* place = vnFEPANEL_Frame(root, set, frameId);
  // root is dereferenced only after vnFEPANEL_Frame succeeded, which needs a non-null root and
  // screen.
  if (!list || !place || !root->pNode) return nullptr;
  GUI_CONTROL* field = vnPOINTER_AddWidget(list, root->pNode, task, id, place->nOffsetX, place->nOffsetY,
                                           place->nWidth, place->nHeight);
  if (field) SGE_Send(field->pTask, SGM_EDIT_SET_FONT, SGE_PtrParam(vnMAIN_GetTextFont()), 0);
  return field;
}

void vnFEPANEL_ShowName(GUI_CONTROL* field, const VNPLATOON_UNIT* soldier) {
  if (!field || !field->pTask) return;
  // Zeroed, so with no soldier the field is set to an empty text.
  char text[GUI_EDIT_TEXT_SIZE] = {};
  // Rank name R and name N give "R, N", cut to the buffer's size.
  if (soldier) std::snprintf(text, sizeof text, "%s, %s", vnPLATMAN_GetRankName(soldier->nRank), soldier->szName);
  // The reset takes kShownLength (32) and comes before the colour and text, as in EditName.
  SGE_Send(field->pTask, SGM_EDIT_RESET, kShownLength, 0);
  SGE_Send(field->pTask, SGM_EDIT_SET_COLOUR, static_cast<SGE_PARAM>(kNameColour), 0);
  SGE_Send(field->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam(text), 0);
}

void vnFEPANEL_EditName(GUI_CONTROL* field, const VNPLATOON_UNIT* soldier) {
  if (!field || !field->pTask) return;
  SGE_Send(field->pTask, SGM_EDIT_RESET, kShownLength, 0);
  // Only the bare name is offered for editing; with no soldier the field is set empty.
  SGE_Send(field->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam(soldier ? soldier->szName : ""), 0);
}

int32_t vnFEPANEL_AcceptName(GUI_CONTROL* field, VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  if (!field || !field->pTask) return 0;
  char text[GUI_EDIT_TEXT_SIZE] = {};
  SGE_Send(field->pTask, SGM_EDIT_GET_TEXT, SGE_PtrParam(text), sizeof text);
  const int32_t renamed = vnFE_RenameUnit(platoon, soldier, text);
  // The name is shown again whatever the rename returned, so a rejected text (empty, or only
  // double quotes) reverts to "rank, name".
  vnFEPANEL_ShowName(field, soldier);
  return renamed;
}

int32_t vnFEPANEL_NameEdited(VNFE_SCREEN* panel, int32_t msg) {
  VNPLATOON_UNIT* soldier = vnFEPANEL_SelectedUnit(panel->pTask);
  // Only SGM_EDIT_ACCEPT renames; any other message just restores the shown name.
  if (msg == SGM_EDIT_ACCEPT)
    return vnFEPANEL_AcceptName(panel->pNameField, panel->pRoot ? panel->pRoot->pPlatoon : nullptr, soldier);
  vnFEPANEL_ShowName(panel->pNameField, soldier);
  return 0;
}

int32_t vnFEPANEL_NameFocus(VNFE_SCREEN* panel, int32_t msg, SGE_PARAM p1) {
  if (msg == SGM_GUI_FOCUS_GAINED) {
    // p1 is the control that gained focus; only this panel's name field switches to the bare name,
    // but the message is claimed either way.
    if (panel->pNameField && SGE_ParamPtr<GUI_CONTROL>(p1) == panel->pNameField)
      vnFEPANEL_EditName(panel->pNameField, vnFEPANEL_SelectedUnit(panel->pTask));
    return 1;
  }
  if (msg != SGM_GUI_FOCUS_LOST) return 0;
  // A lost focus sends SGM_EDIT_CANCEL to the panel's task, not to the field; other messages
  // return 0 untouched.
  SGE_Send(panel->pTask, SGM_EDIT_CANCEL, 0, 0);
  return 1;
}

#pragma once
// What the mission screen's two soldier panels share (the unit stats, type 45, and the
// outfitting view, type 46): the sets of the front end's screen they take while they are up, the
// soldier the mission screen has selected, and his name field, which shows "rank, name" and
// takes a new name when confirmed.
#include <cstdint>

#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/screens.h"

// The set's controls of the root's screen come to the task, active and shown; none, after a
// trace, when the screen lacks them (headless, or a screen that did not load).
SGE_DLLNODE* vnFEPANEL_TakeSet(VNFE_ROOT_DATA* root, int32_t set, SGE_TASK* task);
// They go back under the front end's task, hidden; an ending front end keeps them, having freed
// its screen with them before its screens end.
void vnFEPANEL_GiveBackSet(VNFE_ROOT_DATA* root, SGE_DLLNODE* list);
int32_t vnFEPANEL_RootEnding(const VNFE_ROOT_DATA* root);
// A frame of a set of the root's screen; none when it lacks it.
const SPW_B2DFRAME* vnFEPANEL_Frame(const VNFE_ROOT_DATA* root, int32_t set, int32_t id);
// The set's sprites from the screen's top-left, under the controls; nothing without the set.
void vnFEPANEL_DrawSet(SPW_DISPLAYNODE* node, const VNFE_ROOT_DATA* root, int32_t set);
// A text field draws itself.
void vnFEPANEL_DrawField(SPW_DISPLAYNODE* node, GUI_CONTROL* field);

// The soldier the parent (the mission screen) has selected; none without one.
VNPLATOON_UNIT* vnFEPANEL_SelectedUnit(const SGE_TASK* task);
// Tells the parent that the panel changed the platoon.
void vnFEPANEL_TellParent(const SGE_TASK* task);

// The name field over a frame of the set, its task a child of the panel's; none without the
// frame or the list.
GUI_CONTROL* vnFEPANEL_AddNameField(VNFE_ROOT_DATA* root, SGE_DLLNODE* list, SGE_TASK* task,
                                    int32_t id, int32_t set, int32_t frameId);
// Takes the field out of the set's list and ends it, unless the ending front end did.
void vnFEPANEL_RemoveField(VNFE_ROOT_DATA* root, SGE_DLLNODE* list, GUI_CONTROL* field);
// Not focused: "rank, name" in the text colour. Focused: his name alone, to be edited.
void vnFEPANEL_ShowName(GUI_CONTROL* field, const VNPLATOON_UNIT* soldier);
void vnFEPANEL_EditName(GUI_CONTROL* field, const VNPLATOON_UNIT* soldier);
// The text confirmed becomes his name (vnFE_RenameUnit); then his name shows again. 1 when
// renamed.
int32_t vnFEPANEL_AcceptName(GUI_CONTROL* field, VNPLATOON* platoon, VNPLATOON_UNIT* soldier);
// The panel's name field (the frame's pNameField) ended its edit (SGM_EDIT_ACCEPT or
// SGM_EDIT_CANCEL): a confirmed text renames the selected soldier; 1 when renamed.
int32_t vnFEPANEL_NameEdited(VNFE_SCREEN* panel, int32_t msg);
// Its focus (SGM_GUI_FOCUS_GAINED, SGM_GUI_FOCUS_LOST): his name alone to edit, or the edit
// cancelled; 1 when the message was one of these.
int32_t vnFEPANEL_NameFocus(VNFE_SCREEN* panel, int32_t msg, SGE_PARAM p1);

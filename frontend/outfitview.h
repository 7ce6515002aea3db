#pragma once
// The outfitting view (type 46): the reserve page's view of the soldier selected on the mission
// screen as a turning 3D model with the weapon in his hands, the suits he may wear, the items he
// may carry and the mission's tech items, taken by button or dragged onto his four equipment
// words; his defaults back; his name field renames him.
//
// The mission screen makes it on its reserve-and-outfitting page:
//   SGE_CreateTask(VNTT_FE_OUTFIT, screen, nullptr, SGE_PtrParam(root), 0);
// it asks its parent for the soldier (SGM_FE_GET_SELECTED_UNIT) and tells it of every change
// (SGM_FE_REFRESH), which refreshes it in turn; its controls' messages come to it as their owner.
// It runs on the screen frame (screens.h) as a page: its name field is the frame's pNameField,
// its clock the frame's fElapsed.
#include <cstdint>

#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/outfit.h"
#include "frontend/screens.h"

struct SPW_SCENE;
struct SPW_DOBJECT;
struct VNMISSION_DEF;

constexpr int32_t VNFE_OUTFIT_NAME_FIELD = 170;
// The 3D view's display layer, under the panels' layer 7.
constexpr int32_t VNFE_OUTFIT_VIEW_LAYER = 9;
constexpr uint32_t VNFE_OUTFIT_VIEW_COLOUR = 0xFF101820u;
// The parent's drag flag while an item (2) or a tech item (3) is dragged.
constexpr int32_t VNFE_DRAG_ITEM = 2;
constexpr int32_t VNFE_DRAG_TECH = 3;

struct VNFE_OUTFIT_DATA : VNFE_SCREEN {
  const VNMISSION_DEF* pDef;
  SGE_DLLNODE* apLists[VNFE_OUTFIT_SETS];  // sets 22-28's, none where the screen lacks them
  int32_t nItemScroll, nTechScroll;
  int32_t bKeepScroll;  // across the parent's refresh that a change of its own asks for
  VNOUTFIT_LIST suits, items, tech;
  // The 3D view: its scene, camera and viewport, the soldier's model and his one or two guns.
  SPW_SCENE* pScene;
  SPW_DOBJECT* pCamera;
  SPW_DISPLAYNODE* pView;
  SPW_DOBJECT* pModel;
  SPW_DOBJECT* apWeapons[2];
};

// The type a list button (129-141) shows, -1 for none.
int32_t vnFEOUTFIT_ButtonType(const VNFE_OUTFIT_DATA* outfit, int32_t id);

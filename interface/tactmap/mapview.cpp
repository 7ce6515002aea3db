// What both maps share: their node over the display, their sprite file with its buttons, the
// mission's picture, the units' blips and the timer's text.
#include <cstdio>

#include "engine/b2d/b2d.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace vntactmap {
namespace {

// Over the HUD's pictures, under the pointer.
constexpr float kNodeValue = 11.0f;
constexpr float kTimerDepth = 1.1f;
constexpr int32_t kMaxButtons = 7;
constexpr float kButtonDepth = 1.1f;  // over the panel and the map

struct COLLECT {
  VNTACTMAP_VIEW* view;
  const VNTACTMAP_PROJECTION* projection;
  uint32_t viewer;
  bool showAll;
  bool anyFollowed;  // at the walk's start: a bug hole's own pointer may come during it
};

// Once the big map's list is full no later unit can show there: its walk stops. The small map
// walks on for the bug holes' pointers.
bool OneUnit(const VNUNIT* unit, const COLLECT& c) {
  if (unit->dwFlags & VNUNIT_F_NEVER_SIGHTED) return true;
  if (!c.showAll && !(unit->dwSeenBy & c.viewer)) return true;
  bool pointed = c.anyFollowed;
  if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && !c.projection->bBig) {
    vnTactMap_AddPointer(&unit->vPos, static_cast<int32_t>(unit->dwId), VNTACTMAP_KIND_BUGHOLE, 0, 0, 1);
    pointed = true;
  }
  const int32_t kind = vnTactMap_UnitKind(unit, c.view->dwFeatures, c.projection->bBig);
  SPW_POINT at{};
  // A unit's blip would hide the pointer that marks it: pointers are collected first.
  if (kind >= 0 && !(pointed && vnTactMap_IsFollowed(unit->dwId)) &&
      vnTactMap_Project(*c.projection, unit->vPos.x, unit->vPos.y, &at))
    vnTactMap_AddBlip(&c.view->blips, at.x, at.y, kind, 0, 0);
  return !c.projection->bBig || c.view->blips.nCount < VNTACTMAP_MAX_BLIPS;
}

}  // namespace

float DisplayWidth() {
  const SPW_DISPLAY* d = vnMAIN_GetDisplay();
  return d ? d->fWidth : 640.0f;
}

void LoadPicture(VNTACTMAP_VIEW* v) {
  if (v->pPictures) SPW_B2D_Free(v->pPictures);
  v->pPictures = nullptr;
  v->pPicture = nullptr;
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  if (!def || !def->pszName) return;
  char name[SPW_B2D_NAME_SIZE];
  const char* form = (v->dwFeatures & VNTACTMAP_FEATURE_ALT_PICTURE) ? "tacmap_%s_b" : "tacmap_%s";
  std::snprintf(name, sizeof name, form, def->pszName);
  v->pPictures = SPW_B2D_Load(kPictureFile, vnMAIN_GetDisplay());
  const SPW_B2DSET* set = v->pPictures ? SPW_B2D_FindSet(v->pPictures, name) : nullptr;
  v->pPicture = set ? SPW_B2D_GetFrame(set, nullptr, 0) : nullptr;
  // The map without its picture still shows its frame, blips and timer.
  if (!v->pPicture) PLAT_Trace("TACTMAP: no picture \"%s\" in %s\n", name, kPictureFile);
}

void OpenView(VNTACTMAP_VIEW* v, SGE_TASK* task, void* self, const char* file,
              const char* const* buttons, const char* group, SPW_NODEFN render) {
  v->dwFeatures = VNTACTMAP_FEATURES_AT_CREATE;
  v->fPulse = 0.25f;
  if (const SPW_SCENE* scene = vnMISSCONT_GetScene(); scene && scene->pTerrain) {
    v->cellsW = static_cast<int32_t>(scene->pTerrain->dwVertsX);
    v->cellsH = static_cast<int32_t>(scene->pTerrain->dwVertsY);
    v->fCellSize = scene->pTerrain->fCellSize;
    v->fInvCellSize = scene->pTerrain->fInvCellSize;
  } else {
    // Without a terrain the maps cover a picture's worth of unit cells.
    v->cellsW = v->cellsH = VNTACTMAP_PICTURE_CELLS + 1;
    v->fCellSize = v->fInvCellSize = 1.0f;
  }
  LoadPicture(v);
  v->pNode = SPW_CreateFullScreenNode(vnMAIN_GetDisplay(), VNHUD_LAYER, kNodeValue);
  if (!v->pNode) {
    PLAT_Trace("TACTMAP: no display; %s is not drawn\n", file);
    return;
  }
  GUI_NAMEVALUE names[kMaxButtons + 1];
  int32_t n = 0;
  for (; buttons[n] && n < kMaxButtons; ++n) names[n] = {buttons[n], n};
  names[n] = {nullptr, 0};
  const GUI_SCREENENTRY entry{group, 0, 0};
  v->pScreen = GUI_LoadScreen(file, task, v->pNode, &entry, names, 1);
  v->pSprites = v->pScreen ? v->pScreen->pFile : nullptr;
  if (v->pScreen) GUI_SetListScale(&v->pScreen->pButtons[0], kButtonDepth);
  if (!v->pSprites) PLAT_Trace("TACTMAP: %s not loaded\n", file);
  v->pRef = SGE_CreateDataRef(self, 0);
  v->pRender = SPW_AddDisplayNode(v->pNode, render, 0, v->pRef);
}

void CloseView(VNTACTMAP_VIEW* v) {
  SPW_FreeDisplayCallback(v->pRender);
  v->pRender = nullptr;
  if (v->pRef) SGE_ReleaseDataRef(v->pRef);
  v->pRef = nullptr;
  GUI_FreeScreen(v->pScreen);
  v->pScreen = nullptr;
  v->pSprites = nullptr;
  if (v->pPictures) SPW_B2D_Free(v->pPictures);
  v->pPictures = nullptr;
  v->pPicture = nullptr;
  SPW_DestroyDisplayNode(v->pNode);
  v->pNode = nullptr;
}

const SPW_B2DFRAME* Frame(const VNTACTMAP_VIEW* v, const char* set, int32_t id) {
  const SPW_B2DSET* s = v->pSprites ? SPW_B2D_FindSet(v->pSprites, set) : nullptr;
  return s ? SPW_B2D_GetFrame(s, nullptr, id) : nullptr;
}

GUI_CONTROL* Button(const VNTACTMAP_VIEW* v, const char*, int32_t id) {
  return v->pScreen ? GUI_FindControl(&v->pScreen->pButtons[0], id) : nullptr;
}

void ShowButtons(VNTACTMAP_VIEW* v, const char*, int32_t shown) {
  if (v->pScreen) GUI_ShowList(&v->pScreen->pButtons[0], shown);
}

void StepPulse(VNTACTMAP_VIEW* v, float dt) {
  v->fPulse += dt;
  if (v->fPulse > 2.0f) v->fPulse = 0.25f;
}

void CollectBlips(VNTACTMAP_VIEW* v, const VNTACTMAP_PROJECTION& projection, uint32_t viewer,
                  bool showAll) {
  auto* manager = SGE_TaskData<VNUNITMAN>(vnUNITMAN_GetTask());
  if (!manager) return;
  const COLLECT c{v, &projection, viewer, showAll, vnTactMap_AnyFollowed()};
  // The players' top-level units, in the order the manager's own walk visits them. Nothing here
  // ends a unit, so the lists need no walk cursor: both maps walk them every frame.
  for (const VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&manager->players))
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
      if (!OneUnit(unit, c)) return;
}

void CameraBlips(VNTACTMAP_VIEW* v, const VNTACTMAP_PROJECTION& projection, bool currentOnly) {
  v->blips.nCount = 0;
  v->cameras.nCount = 0;
  SGE_TASK* camera = vnMISSCONT_GetCameraStateTask();
  if (!camera) return;
  VNCAMERA_VIEW views[VNCAMERA_VIEWS]{};
  SGE_Send(camera, SGM_CAMERA_GET_VIEWS, SGE_PtrParam(views), 0);
  for (const VNCAMERA_VIEW& view : views) {
    if (!view.bValid || (currentOnly && !view.bCurrent)) continue;
    SPW_POINT at{};
    if (!vnTactMap_Project(projection, view.vPos.x, view.vPos.y, &at)) continue;
    vnTactMap_AddBlip(&v->blips, at.x, at.y, VNTACTMAP_KIND_CAMERA, 0, 0);
    VNTACTMAP_CAMERAMARKS& marks = v->cameras;
    if (marks.nCount < VNTACTMAP_CAMERAS) {
      marks.at[marks.nCount] = at;
      marks.fTurn[marks.nCount++] = -view.vAngles.z;
    }
  }
}

void DrawCameras(const VNTACTMAP_VIEW* v, SPW_DISPLAYNODE* node, float depth, const SPW_RECT* clip) {
  const SPW_B2DFRAME* icon = Frame(v, "camera_icon", 0);
  for (int32_t i = 0; icon && i < v->cameras.nCount; ++i) {
    const float w = static_cast<float>(icon->nWidth), h = static_cast<float>(icon->nHeight);
    SPW_DrawFrameRotatedClipped(node, icon, -w * 0.5f, -h * 0.5f, depth, 0xffffffffu,
                                v->cameras.fTurn[i], v->cameras.at[i].x, v->cameras.at[i].y, clip);
  }
}

void DrawButtons(const VNTACTMAP_VIEW* v, SPW_DISPLAYNODE* node) {
  if (!v->pScreen) return;
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&v->pScreen->pButtons[0])) {
    const GUI_CONTROL* c = ref->pControl;
    uint32_t tint = 0;
    if (const SPW_B2DFRAME* f = GUI_GetButtonLook(c, &tint))
      SPW_DrawFrameColoured(node, f, c->centre.x + c->rect.x0, c->centre.y + c->rect.y0,
                            c->fDepth + GUI_DRAW_DEPTH_STEP, tint);
  }
}

void DrawTimer(SPW_DISPLAYNODE* node, float seconds, float x, float y, uint32_t colour) {
  char text[16];
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (font && vnTactMap_TimerText(seconds, text, sizeof text))
    SPW_DrawTextCentred(node, font, text, x, y, kTimerDepth, colour);
}

}  // namespace vntactmap

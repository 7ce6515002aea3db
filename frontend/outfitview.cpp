// The outfitting view beside the reserve roster, with the soldier turning in his 3D view.
#include "frontend/outfitview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/font/font.h"
#include "engine/object/object.h"
#include "engine/quad/quad.h"
#include "engine/scene/scene.h"
#include "engine/vdisplay/vdisplay.h"
#include "frontend/unitpanel.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/missiondef.h"
#include "world/unittype/unittype.h"

namespace {

// The depth each taken set's controls are scaled to, and the depth labels are drawn at.
constexpr float kListDepth = 1.5f, kTextDepth = 1.2f;
// The locale table the unit types' names are read from, indexed by type.
constexpr int32_t kTypeNames = 0;
constexpr uint32_t kLabelColour = 0xFFCFE1FFu;
// Equipment words 0 and 1 are the hands (anWeapons), 2 and 3 the tech words (anEquipment).
constexpr int32_t kWords = 4;
// The camera stands 9 back and 1.3 up, turned a quarter about x to look along +y at the soldier.
constexpr float kCameraTurn = 0.7853982f;
constexpr SPW_VECTOR kCameraAt{0.0f, -9.0f, 1.3f};
// The vertical field of view is in radians. The horizontal one is derived from the viewport's
// shape in MakeView.
constexpr float kViewNear = 1.0f, kViewFar = 50.0f, kViewFovY = 0.3f;
constexpr SPW_COLOUR kLight{150.0f, 150.0f, 150.0f, 255.0f};
constexpr SPW_COLOUR kAmbient{140.0f, 140.0f, 140.0f, 255.0f};
// A quarter of the clock is the turn: once round in about 25 seconds.
constexpr float kTurnRate = 0.25f;
// The right hand's locator for the first gun, the left's for the second. Each is matched by index
// with kPairSides, whose "L" names the left gun's model.
constexpr const char* kHandLocators[2] = {"pR", "pL"};
constexpr const char* kPairSides[2] = {"", "L"};
constexpr int32_t kPairedVariant = 3;  // "h4": a gun in each hand

// The kind's nBytes sizes each screen block as a whole VNFE_OUTFIT_DATA, so the cast holds for
// screens of this kind.
VNFE_OUTFIT_DATA* Outfit(VNFE_SCREEN* screen) { return static_cast<VNFE_OUTFIT_DATA*>(screen); }
const VNFE_OUTFIT_DATA* Outfit(const VNFE_SCREEN* screen) { return static_cast<const VNFE_OUTFIT_DATA*>(screen); }

// Without a root there is no platoon and no table. The item list then skips only the exclusion
// check, and the tech list comes out empty.
VNPLATOON* PlatoonOf(const VNFE_OUTFIT_DATA* d) { return d->pRoot ? d->pRoot->pPlatoon : nullptr; }
const VNMISSION_INTERFACE* RowsOf(const VNFE_OUTFIT_DATA* d) {
  return d->pRoot ? &d->pRoot->interfaceTable : nullptr;
}
VNPLATOON_UNIT* Soldier(const VNFE_OUTFIT_DATA* d) { return vnFEPANEL_SelectedUnit(d->pTask); }

// Searches the taken sets in order and returns the first control with the id. Sets the screen
// lacks are skipped, and null comes back when none has it.
GUI_CONTROL* Control(const VNFE_OUTFIT_DATA* d, int32_t id) {
  for (SGE_DLLNODE* list : d->apLists)
    if (GUI_CONTROL* c = list ? GUI_FindControl(list, id) : nullptr) return c;
  return nullptr;
}

// Shows or hides through the control's task. A control is active only while shown and asked to be.
void Show(GUI_CONTROL* c, bool shown, bool active) {
  if (!c) return;
  if (c->pTask) SGE_Send(c->pTask, shown ? SGM_GUI_SHOW : SGM_GUI_HIDE, 0, 0);
  GUI_SetActive(c, shown && active ? 1 : 0);
}

// The 3D view ---------------------------------------------------------------------------------

void FreeModel(VNFE_OUTFIT_DATA* d) {
  // The guns first: each is detached from the model as it goes.
  for (SPW_DOBJECT*& gun : d->apWeapons) {
    if (gun) SPW_DestroyDynamicObject(gun);
    gun = nullptr;
  }
  if (d->pModel) SPW_DestroyDynamicObject(d->pModel);
  d->pModel = nullptr;
}

// A null or empty path counts as a failed load. A failure is traced and yields null, so callers go
// on without that object.
SPW_DOBJECT* Create(SPW_SCENE* scene, const char* path) {
  int32_t slot = -1;
  if (!path || !*path || !SPW_LoadObject(path, nullptr, &slot, 1.0f)) {
    PLAT_Trace("OUTFIT: no model [%s]\n", path ? path : "");
    return nullptr;
  }
  // The object is placed at the origin with no rotation and scale 1. The view's camera looks at
  // this point.
  const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  return SPW_CreateDynamicObject(scene, slot, nullptr, 0, &at, 0);
}

// The angle is computed from the clock, not added to the last one, so a rebuilt model takes up the
// turn where it was. The quaternion about z uses half the angle: at fElapsed 4 the model stands
// turned 1 radian.
void Turn(VNFE_OUTFIT_DATA* d) {
  if (!d->pModel) return;
  const float half = kTurnRate * d->fElapsed / 2;
  d->pModel->t.qRot = {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// His setup model, a man's or a woman's, with the gun of word 0 in the hand variant he and the gun
// share, posed in that variant's animation.
void BuildModel(VNFE_OUTFIT_DATA* d) {
  // Freed first, so a rebuild never leaves the old model or guns in the scene.
  FreeModel(d);
  const VNPLATOON_UNIT* soldier = Soldier(d);
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  const int32_t type = soldier ? vnPLATMAN_GetUnitType(soldier) : -1;
  // The type is bounds-checked before it indexes the attribute rows.
  if (!d->pScene || type < 0 || type >= VN_UNIT_TYPE_COUNT) return;
  const bool woman = rows && (rows[type].dwFlags & VNPLATMAN_ATTR_WOMAN);
  d->pModel = Create(d->pScene, vnUNITMAN_BuildPowPath(type, woman ? "fe" : "ma", "hsetup"));
  if (!d->pModel) return;
  Turn(d);
  const int32_t item = soldier->anWeapons[0];
  // The variant is the flag bits his type and the gun in word 0 share. With an empty hand, or no
  // bit in common, the model stays bare and unposed.
  const int32_t variant = item == VNPLATOON_NONE ? 0 : vnUNITTYPE_SharedFlags(type, item);
  if (!variant) return;
  const char* grip = vnUNITTYPE_FlagBitName(variant);
  // Only the variant whose bit index is kPairedVariant takes two guns. The second gun is built
  // from the "L" name and hangs on the left locator.
  const int32_t guns = vnUNITTYPE_FlagBitIndex(variant) == kPairedVariant ? 2 : 1;
  for (int32_t i = 0; i < guns; ++i) {
    d->apWeapons[i] = Create(d->pScene, vnUNITMAN_BuildPowName(item, variant, "h", kPairSides[i]));
    // A gun that fails to attach is only traced. It stays in apWeapons and is freed with the
    // model.
    if (d->apWeapons[i] && !SPW_AttachObjectName(d->pModel, d->apWeapons[i], 0, 0, kHandLocators[i], grip))
      PLAT_Trace("OUTFIT: the gun of type %d has no grip [%s] for [%s]\n", item, grip, kHandLocators[i]);
  }
  // The pose is the animation named after the grip. Without such an animation the model stands
  // unposed.
  const int32_t pose = SPW_LookupAnimationByName(d->pModel, grip);
  if (pose >= 0) SPW_PlayAnimation(d->pModel, pose, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
}

void MakeView(VNFE_OUTFIT_DATA* d) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  // The view is placed by the outfit-view frame of the equipment set. Without that frame or a
  // display there is no 3D view, and the rest of the screen works without it.
  const SPW_B2DFRAME* place = vnFEPANEL_Frame(d->pRoot, VNFE_SET_UNITEQUIP, VNFE_FRAME_OUTFIT_VIEW);
  if (!display || !place) {
    PLAT_Trace("OUTFIT: no display or no place for the 3D view\n");
    return;
  }
  d->pScene = SPW_CreateScene(0, 1.0f, 1, 0);
  if (!d->pScene) return;
  d->pScene->ambient = kAmbient;
  d->pScene->sunColour = kLight;
  // A unit vector pointing along +y and down at 45 degrees, falling on the soldier from behind the
  // camera.
  d->pScene->vSunDirection = {0.0f, 0.7071068f, -0.7071068f};
  // kCameraTurn is the quaternion's half angle, so the camera turns twice it, a quarter turn about
  // x.
  const SPW_TRANSFORM eye{kCameraAt, {std::sin(kCameraTurn), 0.0f, 0.0f, std::cos(kCameraTurn)}, 1.0f};
  d->pCamera = SPW_CreateDynamicObject(d->pScene, SPW_CAMERA_TYPE, nullptr, 0, &eye, 0);
  // The viewport's rectangle is centred on its own origin, and the centre puts it on the frame.
  // For example, a 200 x 300 frame at (20, 40) gives hw 100, hh 150 and centre (120, 190). fovX is
  // then 2·atan(tan 0.15 · 100/150), about 0.20.
  const float hw = static_cast<float>(place->nWidth) / 2, hh = static_cast<float>(place->nHeight) / 2;
  const SPW_RECT rect{-hw, -hh, hw, hh};
  const SPW_POINT centre{static_cast<float>(place->nOffsetX) + hw, static_cast<float>(place->nOffsetY) + hh};
  const float fovX = 2.0f * std::atan(std::tan(kViewFovY / 2) * hw / hh);
  d->pView = d->pCamera ? SPW_CreateVDisplay(display, d->pScene, d->pCamera, nullptr, VNFE_OUTFIT_VIEW_LAYER, &rect,
                                             &centre, 0, 0, SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr,
                                             kViewNear, kViewFar, 0, 0, 0, fovX, kViewFovY, 0)
                        : nullptr;
  // An early return leaves the scene or camera made so far in the record. FreeView destroys
  // whichever exist.
  if (!d->pView) {
    PLAT_Trace("OUTFIT: no 3D view\n");
    return;
  }
  SPW_SetDisplayNodeColour(d->pView, VNFE_OUTFIT_VIEW_COLOUR);
  // The dynamic-object render task on this node draws the scene's model and guns into the
  // viewport.
  SPW_AddDisplayNode(d->pView, SPW_DObjectRenderTask, SPW_DOBJRENDER_PRIORITY, nullptr);
}

void FreeView(VNFE_OUTFIT_DATA* d) {
  // The viewport goes before the camera and scene it refers to, and the model and guns before the
  // scene holding them.
  if (d->pView) SPW_DestroyVDisplay(d->pView);
  d->pView = nullptr;
  FreeModel(d);
  if (d->pCamera) SPW_DestroyDynamicObject(d->pCamera);
  d->pCamera = nullptr;
  if (d->pScene) SPW_DestroyScene(d->pScene);
  d->pScene = nullptr;
}

// The lists ------------------------------------------------------------------------------------

void ShowList(const VNFE_OUTFIT_DATA* d, const VNOUTFIT_LIST& list, int32_t first, int32_t scroll, int32_t rows) {
  // Row i shows entry scroll + i. Rows past the list's end are hidden, and disabled entries are
  // shown but inactive.
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t at = scroll + i;
    Show(Control(d, first + i), at < list.nCount, at < list.nCount && list.aEntries[at].bEnabled);
  }
}

void ShowScroll(const VNFE_OUTFIT_DATA* d, int32_t up, int32_t down, int32_t scroll, int32_t count) {
  // Up is live once scrolled. Down is live while entries lie below the last row: with three
  // entries more than the rows, down stays live until the scroll reaches 3.
  GUI_SetActive(Control(d, up), scroll > 0 ? 1 : 0);
  GUI_SetActive(Control(d, down), scroll + VNFE_OUTFIT_LIST_ROWS < count ? 1 : 0);
}

void ShowWords(const VNFE_OUTFIT_DATA* d, const VNPLATOON_UNIT* soldier) {
  // Word 0 needs a hand, and word 1 two hands and room for a second item. The tech words are live
  // whenever a soldier is selected.
  const int32_t hands = soldier ? vnPLATMAN_HandCount(soldier) : 0;
  GUI_SetActive(Control(d, VNFE_OUTFIT_WORD0), hands >= 1 ? 1 : 0);
  GUI_SetActive(Control(d, VNFE_OUTFIT_WORD0 + 1),
                hands == 2 && vnPLATMAN_HasRoomForSecondItem(soldier) ? 1 : 0);
  for (int32_t w = 2; w < kWords; ++w) GUI_SetActive(Control(d, VNFE_OUTFIT_WORD0 + w), soldier ? 1 : 0);
}

void RefreshLists(VNFE_OUTFIT_DATA* d) {
  const VNPLATOON_UNIT* soldier = Soldier(d);
  // Campaign 0 is used when the level has no mission definition.
  vnOUTFIT_SuitList(soldier, d->pDef ? d->pDef->nCampaign : 0, &d->suits);
  vnOUTFIT_ItemList(PlatoonOf(d), soldier, RowsOf(d), &d->items);
  vnOUTFIT_TechList(PlatoonOf(d), soldier, RowsOf(d), &d->tech);
  // The scroll is kept to the range where the last page is full: 12 entries in an 8-row list allow
  // 0..4. A list shorter than its rows allows only 0. This also undoes a scroll button pressed
  // past the end.
  d->nItemScroll = std::clamp(d->nItemScroll, 0, std::max(d->items.nCount - VNFE_OUTFIT_LIST_ROWS, 0));
  d->nTechScroll = std::clamp(d->nTechScroll, 0, std::max(d->tech.nCount - VNFE_OUTFIT_LIST_ROWS, 0));
  // The suit rows never scroll.
  ShowList(d, d->suits, VNFE_OUTFIT_SUIT0, 0, VNFE_OUTFIT_SUITS);
  ShowList(d, d->items, VNFE_OUTFIT_ITEM0, d->nItemScroll, VNFE_OUTFIT_LIST_ROWS);
  ShowList(d, d->tech, VNFE_OUTFIT_TECH0, d->nTechScroll, VNFE_OUTFIT_LIST_ROWS);
  ShowScroll(d, VNFE_OUTFIT_ITEMS_UP, VNFE_OUTFIT_ITEMS_DOWN, d->nItemScroll, d->items.nCount);
  ShowScroll(d, VNFE_OUTFIT_TECH_UP, VNFE_OUTFIT_TECH_DOWN, d->nTechScroll, d->tech.nCount);
  ShowWords(d, soldier);
}

void Refresh(VNFE_OUTFIT_DATA* d) {
  if (!d->bKeepScroll) d->nItemScroll = d->nTechScroll = 0;
  RefreshLists(d);
  BuildModel(d);
  // The field is taken out of focus before the selected soldier's name is put in it.
  if (d->pNameField && GUI_GetFocus() == d->pNameField) GUI_ReleaseFocus(1);
  vnFEPANEL_ShowName(d->pNameField, Soldier(d));
}

void RefreshKeepingScroll(VNFE_OUTFIT_DATA* d) {
  // The flag is set only for this refresh, so the next plain refresh goes back to the top.
  d->bKeepScroll = 1;
  Refresh(d);
  d->bKeepScroll = 0;
}

// A change of the screen's own: the parent hears of it and refreshes its pages, this one
// keeping its scroll positions.
void Changed(VNFE_OUTFIT_DATA* d) {
  d->bKeepScroll = 1;
  vnFEPANEL_TellParent(d->pTask);
  Refresh(d);
  d->bKeepScroll = 0;
}

// Controls -------------------------------------------------------------------------------------

int32_t WordOf(int32_t id) { return id >= VNFE_OUTFIT_WORD0 && id < VNFE_OUTFIT_WORD0 + kWords ? id - VNFE_OUTFIT_WORD0 : -1; }

// Unlike the equipment-only check in the outfit lists, this one looks through his hand words as
// well.
bool Carries(const VNPLATOON_UNIT* soldier, int32_t type) {
  return std::find(std::begin(soldier->anWeapons), std::end(soldier->anWeapons), type) != std::end(soldier->anWeapons) ||
         std::find(std::begin(soldier->anEquipment), std::end(soldier->anEquipment), type) !=
             std::end(soldier->anEquipment);
}

void OnButton(VNFE_OUTFIT_DATA* d, int32_t id) {
  VNPLATOON_UNIT* soldier = Soldier(d);
  VNPLATOON* platoon = PlatoonOf(d);
  switch (id) {
    case VNFE_OUTFIT_ITEMS_UP:
    case VNFE_OUTFIT_ITEMS_DOWN:
      // Scrolling works without a soldier and redraws only the lists; the model is left as it is.
      // RefreshLists clamps the new scroll.
      d->nItemScroll += id == VNFE_OUTFIT_ITEMS_UP ? -1 : 1;
      RefreshLists(d);
      return;
    case VNFE_OUTFIT_TECH_UP:
    case VNFE_OUTFIT_TECH_DOWN:
      d->nTechScroll += id == VNFE_OUTFIT_TECH_UP ? -1 : 1;
      RefreshLists(d);
      return;
    default:
      break;
  }
  // Every other button needs a selected soldier.
  if (!soldier) return;
  if (id == VNFE_OUTFIT_DEFAULT_ITEMS) {
    vnPLATMAN_GiveDefaultItems(soldier);
  } else if (id == VNFE_OUTFIT_DEFAULT_TECH) {
    // The harness gives a second hand; without it the second item goes.
    if (Carries(soldier, VN_UNIT_TYPE_TECH_COMBAT_HARNESS) && soldier->anWeapons[1] != VNPLATOON_NONE)
      vnPLATMAN_GiveDefaultItems(soldier);
    vnPLATMAN_GiveDefaultTech(soldier);
  } else if (const int32_t type = vnFEOUTFIT_ButtonType(d, id);
             type >= 0 && id >= VNFE_OUTFIT_SUIT0 && id < VNFE_OUTFIT_SUIT0 + VNFE_OUTFIT_SUITS) {
    vnPLATMAN_SetUnitType(platoon, soldier, type);
  } else {
    return;
  }
  // Only the default buttons are followed by equipment validation, not a suit change.
  if (id == VNFE_OUTFIT_DEFAULT_ITEMS || id == VNFE_OUTFIT_DEFAULT_TECH) vnPLATMAN_ValidateEquipment(platoon, soldier);
  Changed(d);
}

void OnDrop(VNFE_OUTFIT_DATA* d, const GUI_CONTROL* dropped, const GUI_CONTROL* target) {
  VNPLATOON_UNIT* soldier = Soldier(d);
  // The drop counts only on one of the four word controls, and only with a list button that shows
  // a type.
  const int32_t word = target ? WordOf(target->nId) : -1;
  const int32_t type = dropped ? vnFEOUTFIT_ButtonType(d, dropped->nId) : -1;
  if (!soldier || word < 0 || type < 0) return;
  if (vnOUTFIT_Drop(PlatoonOf(d), soldier, RowsOf(d), word, type)) Changed(d);
}

void OnDragStart(VNFE_OUTFIT_DATA* d, const GUI_CONTROL* c) {
  if (!c || !d->pRoot) return;
  // The root's drag flag records which list the press began in. A press anywhere else leaves it as
  // it was.
  if (c->nId >= VNFE_OUTFIT_ITEM0 && c->nId < VNFE_OUTFIT_ITEM0 + VNFE_OUTFIT_LIST_ROWS) d->pRoot->bDragging = VNFE_DRAG_ITEM;
  if (c->nId >= VNFE_OUTFIT_TECH0 && c->nId < VNFE_OUTFIT_TECH0 + VNFE_OUTFIT_LIST_ROWS) d->pRoot->bDragging = VNFE_DRAG_TECH;
}

void OnDragEnd(VNFE_OUTFIT_DATA* d) {
  // Any release ends a drag: the lists and model are refreshed in place before the flag is
  // cleared.
  RefreshKeepingScroll(d);
  if (d->pRoot) d->pRoot->bDragging = 0;
}

const char* ToolTip(const VNFE_SCREEN* screen, int32_t id) {
  const VNFE_OUTFIT_DATA* d = Outfit(screen);
  const VNPLATOON_UNIT* soldier = Soldier(d);
  if (const int32_t word = WordOf(id); word >= 0) {
    // A word's tip names what it holds. An empty word gives "", while a control that is neither a
    // word nor a typed list row gives null.
    const int32_t item = soldier ? (word < VNPLATOON_WEAPONS ? soldier->anWeapons[word]
                                                             : soldier->anEquipment[word - VNPLATOON_WEAPONS])
                                 : VNPLATOON_NONE;
    return item == VNPLATOON_NONE ? "" : vnLOCALE_GetString(kTypeNames, item);
  }
  const int32_t type = vnFEOUTFIT_ButtonType(d, id);
  return type >= 0 ? vnLOCALE_GetString(kTypeNames, type) : nullptr;
}

// Drawing --------------------------------------------------------------------------------------

void Label(SPW_DISPLAYNODE* node, const SPW_FONT* font, const GUI_CONTROL* c, const char* text) {
  // Hidden controls, null text and empty text draw nothing.
  if (!c || (c->fFlags & GUI_CONTROL_HIDDEN) || !text || !*text) return;
  // The text drawers place from the node's top-left; the centre is from its origin.
  const float x = c->centre.x - node->rect.x0;
  // Half the font's height is taken off so the text sits centred on the control's middle.
  const float y = c->centre.y - node->rect.y0 - static_cast<float>(font->nHeight) / 2;
  SPW_DrawTextCentred(node, font, text, x, y, kTextDepth, kLabelColour);
}

// A negative type, from an empty list row, has no name, so Label draws nothing for it.
const char* TypeName(int32_t type) { return type < 0 ? nullptr : vnLOCALE_GetString(kTypeNames, type); }

// The labelled controls, ids 127 to 145, in one walk over the lists: the first of an id wins, as
// Control finds it.
constexpr int32_t kFirstLabelled = VNFE_OUTFIT_DEFAULT_ITEMS, kLastLabelled = VNFE_OUTFIT_WORD0 + kWords - 1;
using LABELLED = std::array<const GUI_CONTROL*, kLastLabelled - kFirstLabelled + 1>;

// One pass over every set replaces a Control search per id, keeping the same first-found rule.
void FindLabelled(const VNFE_OUTFIT_DATA* d, LABELLED* out) {
  out->fill(nullptr);
  for (SGE_DLLNODE* list : d->apLists) {
    if (!list) continue;
    for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(list)) {
      const GUI_CONTROL* c = ref->pControl;
      if (c && c->nId >= kFirstLabelled && c->nId <= kLastLabelled && !(*out)[c->nId - kFirstLabelled])
        (*out)[c->nId - kFirstLabelled] = c;
    }
  }
}

// The list buttons and the words carry their types' names, the defaults their tool tips.
void DrawLabels(const VNFE_OUTFIT_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font) {
  LABELLED controls;
  FindLabelled(d, &controls);
  const auto at = [&controls](int32_t id) { return controls[id - kFirstLabelled]; };
  // Every id from the first suit row up to word 0 is offered. vnFEOUTFIT_ButtonType gives -1 to
  // ids outside the three lists, and those are skipped.
  for (int32_t id = VNFE_OUTFIT_SUIT0; id < VNFE_OUTFIT_WORD0; ++id)
    Label(node, font, at(id), TypeName(vnFEOUTFIT_ButtonType(d, id)));
  for (int32_t id : {VNFE_OUTFIT_DEFAULT_ITEMS, VNFE_OUTFIT_DEFAULT_TECH})
    Label(node, font, at(id), vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, id));
  // With one hand word the second shows empty.
  if (const VNPLATOON_UNIT* soldier = Soldier(d))
    for (int32_t w = 0; w < kWords; ++w)
      if (w != 1 || vnPLATMAN_HandCount(soldier) == 2)
        Label(node, font, at(VNFE_OUTFIT_WORD0 + w),
              TypeName(w < VNPLATOON_WEAPONS ? soldier->anWeapons[w] : soldier->anEquipment[w - VNPLATOON_WEAPONS]));
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNFE_OUTFIT_DATA* d = Outfit(screen);
  // The set's backdrop first, then the controls and name field over it, and the labels last on
  // top. No text font means no labels.
  vnFEPANEL_DrawSet(node, d->pRoot, VNFE_SET_UNITEQUIP);
  for (SGE_DLLNODE* list : d->apLists) vnFESCREEN_DrawControls(node, list);
  vnFEPANEL_DrawField(node, d->pNameField);
  if (const SPW_FONT* font = vnMAIN_GetTextFont()) DrawLabels(d, node, font);
}

// Life -----------------------------------------------------------------------------------------

// The seven sets and the name field from the root's screen, as it is now.
void TakeScreen(VNFE_OUTFIT_DATA* d) {
  for (int32_t i = 0; i < VNFE_OUTFIT_SETS; ++i) {
    // Each of the VNFE_OUTFIT_SETS sets from VNFE_SET_UNITEQUIP on is taken for this task. The
    // name field is added into the first set.
    d->apLists[i] = vnFEPANEL_TakeSet(d->pRoot, VNFE_SET_UNITEQUIP + i, d->pTask);
    GUI_SetListScale(d->apLists[i], kListDepth);
  }
  d->pNameField = vnFEPANEL_AddNameField(d->pRoot, d->apLists[0], d->pTask, VNFE_OUTFIT_NAME_FIELD,
                                         VNFE_SET_UNITEQUIP, VNFE_FRAME_OUTFIT_FIELD);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  VNFE_OUTFIT_DATA* d = Outfit(screen);
  const VNPLATOON* platoon = PlatoonOf(d);
  // The mission definition comes from the platoon's current level, for the campaign the suits are
  // checked against.
  d->pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  TakeScreen(d);
  MakeView(d);
  // The first refresh goes through the task's message queue, after the sets and the view exist.
  SGE_Send(d->pTask, SGM_FE_REFRESH, 0, 0);
}

void Close(VNFE_SCREEN* screen, int32_t) {
  VNFE_OUTFIT_DATA* d = Outfit(screen);
  // The field is removed before the first set, which holds it, is given back.
  vnFEPANEL_RemoveField(d->pRoot, d->apLists[0], d->pNameField);
  d->pNameField = nullptr;
  FreeView(d);
  for (SGE_DLLNODE*& list : d->apLists) {
    vnFEPANEL_GiveBackSet(d->pRoot, list);
    list = nullptr;
  }
  // Clears any drag left running when the page closes.
  if (d->pRoot) d->pRoot->bDragging = 0;
}

// Each frame only turns the model; lists and labels change on refresh and draw.
void Frame(VNFE_SCREEN* screen) { Turn(Outfit(screen)); }

// A page never ends itself.
int32_t Press(VNFE_SCREEN* screen, int32_t id) {
  OnButton(Outfit(screen), id);
  return -1;
}

void Field(VNFE_SCREEN* screen, int32_t msg, GUI_CONTROL*) {
  // The parent hears of a rename only when the panel's name handler reports an edit.
  if (vnFEPANEL_NameEdited(screen, msg)) vnFEPANEL_TellParent(screen->pTask);
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  VNFE_OUTFIT_DATA* d = Outfit(screen);
  switch (msg) {
    case SGM_VRAM_FLUSH:
      // The root has freed its screen with the sets and the field in it, and loaded it anew.
      TakeScreen(d);
      // The scroll positions survive the reload.
      RefreshKeepingScroll(d);
      return 1;
    case SGM_FE_REFRESH:
      Refresh(d);
      return 1;
    case SGM_GUI_DOWN:
      OnDragStart(d, SGE_ParamPtr<const GUI_CONTROL>(p1));
      return 1;
    case SGM_GUI_UP:
      OnDragEnd(d);
      return 1;
    case SGM_GUI_DROP:
      OnDrop(d, SGE_ParamPtr<const GUI_CONTROL>(p1), SGE_ParamPtr<const GUI_CONTROL>(p2));
      return 1;
    default:
      // Every other message goes to the panel's name-focus handler, whose result is returned.
      return vnFEPANEL_NameFocus(screen, msg, p1);
  }
}

}  // namespace

// Suit rows map straight to entries. Item and tech rows are offset by their scroll: with an item
// scroll of 3, ITEM0 + 2 shows entry 5. A row past the list's end gives -1.
int32_t vnFEOUTFIT_ButtonType(const VNFE_OUTFIT_DATA* d, int32_t id) {
  if (!d) return -1;
  const VNOUTFIT_LIST* list = nullptr;
  int32_t at = -1;
  if (id >= VNFE_OUTFIT_SUIT0 && id < VNFE_OUTFIT_SUIT0 + VNFE_OUTFIT_SUITS) {
    list = &d->suits;
    at = id - VNFE_OUTFIT_SUIT0;
  } else if (id >= VNFE_OUTFIT_ITEM0 && id < VNFE_OUTFIT_ITEM0 + VNFE_OUTFIT_LIST_ROWS) {
    list = &d->items;
    at = d->nItemScroll + id - VNFE_OUTFIT_ITEM0;
  } else if (id >= VNFE_OUTFIT_TECH0 && id < VNFE_OUTFIT_TECH0 + VNFE_OUTFIT_LIST_ROWS) {
    list = &d->tech;
    at = d->nTechScroll + id - VNFE_OUTFIT_TECH0;
  }
  return list && at >= 0 && at < list->nCount ? list->aEntries[at].nType : -1;
}

// nBytes sizes the screen block for the whole record, and the page flag makes it a page on the
// screen frame. Its controls come from the sets taken in TakeScreen, not from a set of its own.
const VNFE_SCREEN_KIND VNFE_OUTFIT_KIND = {
    .nType = VNTT_FE_OUTFIT, .nSet = -1, .place = VNFE_PLACE::kTopLeft, .pfnOpen = Open,
    .pfnFrame = Frame, .pfnControl = Press, .pfnField = Field, .pfnToolTip = ToolTip,
    .pfnDraw = Draw, .pfnClose = Close, .pfnMessage = Message, .dwFlags = VNFE_KIND_PAGE,
    .nBytes = static_cast<int32_t>(sizeof(VNFE_OUTFIT_DATA))};

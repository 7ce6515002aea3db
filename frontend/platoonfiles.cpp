// The platoon files screen: eleven save slots. Loading copies a slot into the platoon file in
// play; saving writes the platoon in play into a slot under the name the player types.
#include <cstdio>
#include <cstring>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "frontend/screens.h"
#include "world/mission/missiondef.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "shell/util.h"

namespace {

constexpr int32_t kLoad = 0, kSave = 1;
constexpr int32_t kNameLength = 64;
constexpr char kSlotFormat[] = "platoons/sg%d.plt";

void SlotPath(int32_t slot, char* out, size_t size) { std::snprintf(out, size, kSlotFormat, slot); }

// A platoon file's text up to its end or its size, whichever comes first.
template <size_t N>
std::string_view Cut(const char (&text)[N]) {
  return {text, strnlen(text, N)};
}

// The slot's description: the lieutenant, the platoon and the title of its next mission.
void Describe(const VNPLATOON* p, char* out, size_t size) {
  const VNMISSION_DEF* def = vnMISSCONT_FindMissionDef(p->szCurrentLevel);
  const char* title = def ? vnLOCALE_GetLine(def->nTitleLine) : "";
  vnLOCALE_Fill(out, size, vnLOCALE_GetLine(VNFE_LINE_FILES_DESCRIPTION),
                {Cut(p->szLtName), Cut(p->szPlatoonName), *title ? title : Cut(p->szCurrentLevel)});
}

void FillSlots(VNFE_SCREEN* screen) {
  screen->nSelected = screen->nSaved = -1;
  for (int32_t i = 0; i < VNFE_FILES_SLOTS; ++i) {
    char path[32];
    SlotPath(i, path, sizeof path);
    VNPLATOON* p = vnUTIL_FileExists(path) && vnPLATMAN_CheckPlatoonFile(path) ? vnPLATMAN_OpenPlatoon(path) : nullptr;
    char* name = screen->aszNames[i];
    char* text = screen->aszTexts[i];
    if (p) {
      std::snprintf(name, VNFE_SLOT_NAME_SIZE, "%.63s", p->szName);
      Describe(p, text, VNFE_SLOT_TEXT_SIZE);
    } else if (screen->nMode == kSave) {
      std::snprintf(name, VNFE_SLOT_NAME_SIZE, "%s", vnLOCALE_GetLine(VNFE_LINE_FILES_EMPTY_NAME));
      std::snprintf(text, VNFE_SLOT_TEXT_SIZE, "%s", vnLOCALE_GetLine(VNFE_LINE_FILES_EMPTY_TEXT));
    } else {
      name[0] = text[0] = '\0';
      GUI_SetActive(vnFESCREEN_Control(screen, VNFE_FILES_SLOT0 + i), 0);
    }
    vnPLATMAN_FreePlatoon(p);
  }
}

void Open(VNFE_SCREEN* screen, SGE_PARAM mode) {
  screen->nMode = mode == kSave ? kSave : kLoad;
  for (int32_t id : {VNFE_FILES_LOAD, VNFE_FILES_LOAD_BACK, VNFE_FILES_SAVE, VNFE_FILES_SAVE_BACK})
    if (GUI_CONTROL* c = vnFESCREEN_Control(screen, id)) SGE_Send(c->pTask, SGM_GUI_HIDE, 0, 0);
  const bool save = screen->nMode == kSave;
  for (int32_t id : {save ? VNFE_FILES_SAVE : VNFE_FILES_LOAD, save ? VNFE_FILES_SAVE_BACK : VNFE_FILES_LOAD_BACK})
    if (GUI_CONTROL* c = vnFESCREEN_Control(screen, id)) SGE_Send(c->pTask, SGM_GUI_SHOW, 0, 0);
  FillSlots(screen);
}

void Fields(VNFE_SCREEN* screen) {
  const char* text = screen->nSelected >= 0 ? screen->aszNames[screen->nSelected] : "";
  screen->pNameField = vnFESCREEN_AddField(screen, VNFE_FILES_NAME_FIELD, VNFE_FRAME_NAME_FIELD, kNameLength, text);
  GUI_SetActive(screen->pNameField, screen->nMode == kSave && screen->nSelected >= 0 ? 1 : 0);
}

void Frame(VNFE_SCREEN* screen) {
  if (screen->nSaved >= 0) return;
  char text[kNameLength] = {};
  vnFESCREEN_ReadField(screen->pNameField, text, sizeof text);
  const bool ready = screen->nSelected >= 0 && text[0];
  GUI_SetActive(vnFESCREEN_Control(screen, VNFE_FILES_LOAD), ready ? 1 : 0);
  GUI_SetActive(vnFESCREEN_Control(screen, VNFE_FILES_SAVE), ready ? 1 : 0);
  if (screen->nSelected < 0) {
    vnFESCREEN_SetFieldText(screen->pNameField, vnLOCALE_GetLine(screen->nMode == kSave ? VNFE_LINE_FILES_SAVE_PROMPT
                                                                                        : VNFE_LINE_FILES_LOAD_PROMPT));
    GUI_SetActive(screen->pNameField, 0);
    return;
  }
  std::snprintf(screen->aszNames[screen->nSelected], VNFE_SLOT_NAME_SIZE, "%s", text);
  if (screen->nMode == kSave) GUI_SetActive(screen->pNameField, 1);
}

// A save the disk refused: the screen stays and says so, and the player may choose again.
int32_t Refused(VNFE_SCREEN* screen) {
  screen->nRefusalLine = VNFE_LINE_PLATOON_NOT_SAVED;
  return -1;
}

// The slot's file copied into the file in play; a slot that does not read leaves both as they
// were and ends the screen.
int32_t Load(VNFE_SCREEN* screen) {
  char path[32];
  SlotPath(screen->nSelected, path, sizeof path);
  VNPLATOON* p = vnPLATMAN_OpenPlatoon(path);
  if (!p) {
    PLAT_Trace("FRONTEND: slot %s does not read; the platoon in play stays\n", path);
    return VNFE_FILES_LOAD;
  }
  const uint32_t saved = vnPLATMAN_SavePlatoon(p, vnFRONTEND_GetPlatoonFileName());
  vnPLATMAN_FreePlatoon(p);
  if (saved) return VNFE_FILES_LOAD;
  PLAT_Trace("FRONTEND: slot %s not copied to %s\n", path, vnFRONTEND_GetPlatoonFileName());
  return Refused(screen);
}

// The platoon in play written into the slot under the typed name; the file in play stays.
int32_t Save(VNFE_SCREEN* screen) {
  VNPLATOON* p = vnPLATMAN_OpenPlatoon(vnFRONTEND_GetPlatoonFileName());
  if (!p) {
    PLAT_Trace("FRONTEND: no platoon in play in %s to save\n", vnFRONTEND_GetPlatoonFileName());
    return VNFE_FILES_SAVE;
  }
  vnFESCREEN_ReadField(screen->pNameField, p->szName, sizeof p->szName);
  char path[32];
  SlotPath(screen->nSelected, path, sizeof path);
  const uint32_t saved = vnPLATMAN_SavePlatoon(p, path);
  vnPLATMAN_FreePlatoon(p);
  if (!saved) {
    PLAT_Trace("FRONTEND: platoon not saved to %s\n", path);
    return Refused(screen);
  }
  screen->nSaved = screen->nSelected;
  return VNFE_FILES_SAVE;
}

int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  if (id >= VNFE_FILES_SLOT0 && id < VNFE_FILES_SLOT0 + VNFE_FILES_SLOTS) {
    screen->nSelected = id - VNFE_FILES_SLOT0;
    if (screen->pNameField) {
      SGE_Send(screen->pNameField->pTask, SGM_EDIT_RESET, kNameLength, 0);
      vnFESCREEN_SetFieldText(screen->pNameField, screen->aszNames[screen->nSelected]);
      if (screen->nMode == kSave) {
        GUI_SetActive(screen->pNameField, 1);
        GUI_SetFocus(screen->pNameField);
      }
    }
    return -1;
  }
  const bool chosen = screen->nSelected >= 0;
  switch (id) {
    case VNFE_FILES_LOAD:
      return chosen ? Load(screen) : -1;
    case VNFE_FILES_SAVE:
      return chosen ? Save(screen) : -1;
    case VNFE_FILES_LOAD_BACK:
    case VNFE_FILES_SAVE_BACK:
      return id;
    default:
      return -1;
  }
}

void OnField(VNFE_SCREEN* screen, int32_t msg, GUI_CONTROL*) {
  if (msg != SGM_EDIT_CANCEL || screen->nSelected < 0) return;
  vnFESCREEN_ReadField(screen->pNameField, screen->aszNames[screen->nSelected], VNFE_SLOT_NAME_SIZE);
  screen->nSelected = -1;
}

const char* ToolTip(const VNFE_SCREEN* screen, int32_t id) {
  // The field's id is the options screen's first display mode too: its tip is the platoon
  // name's, the name the field gives the saved platoon.
  if (id == VNFE_FILES_NAME_FIELD) return vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, VNFE_NEWPLATOON_PLATOON_FIELD);
  const int32_t slot = id - VNFE_FILES_SLOT0;
  return slot >= 0 && slot < VNFE_FILES_SLOTS ? screen->aszTexts[slot] : nullptr;
}

void Close(VNFE_SCREEN* screen, int32_t) {
  if (screen->pNameField) GUI_RemoveControl(screen->pControls, screen->pNameField);
  screen->pNameField = nullptr;
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const int32_t title = screen->nMode == kSave ? VNFE_LINE_FILES_SAVE_TITLE : VNFE_LINE_FILES_LOAD_TITLE;
  vnFESCREEN_DrawBack(screen, node, vnLOCALE_GetLine(title));
  vnFESCREEN_DrawPanel(screen, node);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  for (int32_t i = 0; i < VNFE_FILES_SLOTS; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", i);
    vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, VNFE_SET_LOADSAVE, VNFE_FRAME_SLOT_NUMBER0 + i),
                           true, font, number, VNFE_TEXT_COLOUR);
    const GUI_CONTROL* button = vnFESCREEN_Control(screen, VNFE_FILES_SLOT0 + i);
    if (!button || !font) continue;
    const bool saved = i == screen->nSaved;
    const bool live = i == screen->nSelected || !screen->aszNames[i][0] || saved;
    const char* name = saved ? vnLOCALE_GetLine(VNFE_LINE_FILES_SAVED) : screen->aszNames[i];
    const uint32_t colour = saved ? VNFE_SAVED_COLOUR : live ? VNFE_EMPTY_COLOUR : VNFE_TEXT_COLOUR;
    // The node's origin is the display's centre; text is placed from its top-left, at the
    // button's own depth, before its look (which lies a step behind).
    const float x = button->centre.x - node->rect.x0;
    const float y = button->centre.y - node->rect.y0 - static_cast<float>(font->nHeight) / 2;
    SPW_DrawTextCentredShadowed(node, font, name, x, y, button->fDepth, colour);
  }
}

}  // namespace

const VNFE_SCREEN_KIND VNFE_FILES_KIND = {
    VNTT_FE_PLATOONFILES, VNFE_SET_LOADSAVE, VNFE_PLACE::kCentre, Open, Frame, Control, OnField,
    ToolTip, Fields, Draw, Close, nullptr, nullptr};

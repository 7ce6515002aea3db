// The mission's own GUI screen: its sets and the buttons of the two panels.
#include "missions/control/controller/gamescreen.h"

#include "engine/gui/gui.h"
#include "platform/trace.h"

namespace {

// The table passed to GUI_LoadScreen pairs each button's name with its id and ends with a null
// name; every call refills the same static array identically.
const GUI_NAMEVALUE* NameTable() {
  static GUI_NAMEVALUE names[VNGAMESCREEN_BUTTONS + 1];
  for (int32_t id = 0; id < VNGAMESCREEN_BUTTONS; ++id) names[id] = {VNGAMESCREEN_BUTTON_NAMES[id], id};
  names[VNGAMESCREEN_BUTTONS] = {nullptr, 0};
  return names;
}

// Each set gets one entry, in set-index order, so an entry's position matches its
// VNGAMESCREEN_SET_* index.
const GUI_SCREENENTRY* Entries() {
  static GUI_SCREENENTRY entries[VNGAMESCREEN_SETS];
  for (int32_t i = 0; i < VNGAMESCREEN_SETS; ++i) entries[i] = {VNGAMESCREEN_SET_NAMES[i], 0, 0};
  return entries;
}

}  // namespace

GUI_SCREEN* vnMISSCONT_LoadGameScreen(SGE_TASK* task, SPW_DISPLAYNODE* node) {
  if (!node) {
    PLAT_Trace("MISSCONT: no display node; no game screen, the panels show nothing\n");
    return nullptr;
  }
  GUI_SCREEN* screen =
      GUI_LoadScreen(VNGAMESCREEN_FILE, task, node, Entries(), NameTable(), VNGAMESCREEN_SETS);
  // A screen that comes back without its file is freed here, so the caller gets either a loaded
  // screen or null.
  if (screen && !screen->pFile) {
    PLAT_Trace("MISSCONT: %s not loaded; the panels show nothing\n", VNGAMESCREEN_FILE);
    GUI_FreeScreen(screen);
    return nullptr;
  }
  return screen;
}

// Names of the HUD's controls in its screen file.
#include "interface/hud/layout.h"

#include <cstdio>

#include "interface/hud/hudtask.h"

namespace {

// Names for every control id, written once in ranges that follow the control id order. Examples:
// id 3 becomes "Portrait03", the first squad becomes "Squad1", and standard button 3 becomes
// "Standard03". snprintf truncates any name longer than 15 characters.
struct NAMES {
  char at[VNHUD_CONTROLS][16];
  NAMES() {
    for (int32_t id = 0; id < VNHUD_CONTROLS; ++id) {
      char* out = at[id];
      const size_t n = sizeof at[id];
      if (id < VNHUD_CTRL_SQUADS) std::snprintf(out, n, "Portrait%02d", id);
      else if (id < VNHUD_CTRL_EXTEND) std::snprintf(out, n, "Squad%d", id - VNHUD_CTRL_SQUADS + 1);
      else if (id == VNHUD_CTRL_EXTEND) std::snprintf(out, n, "Extend");
      else if (id < VNHUD_CTRL_SPECIAL) std::snprintf(out, n, "Standard%02d", id - VNHUD_CTRL_STANDARD);
      else if (id < VNHUD_CTRL_WEAPONS) std::snprintf(out, n, "Special%d", id - VNHUD_CTRL_SPECIAL);
      else if (id < VNHUD_CTRL_TECH) std::snprintf(out, n, "Weapon%d", id - VNHUD_CTRL_WEAPONS);
      else if (id < VNHUD_CTRL_AGGRESSION) std::snprintf(out, n, "Tech%d", id - VNHUD_CTRL_TECH);
      else if (id < VNHUD_CTRL_FORMATIONS) std::snprintf(out, n, "Aggression%d", id - VNHUD_CTRL_AGGRESSION);
      else if (id < VNHUD_CTRL_PORTRAIT_KIND) std::snprintf(out, n, "Formation%d", id - VNHUD_CTRL_FORMATIONS);
      else std::snprintf(out, n, "PortraitKind");
    }
  }
};

const NAMES& Names() {
  // Built on the first call and kept afterwards; C++ makes this local static's initialisation
  // happen once even across threads.
  static const NAMES names;
  return names;
}

}  // namespace

const char* vnHUD_ControlName(int32_t id) {
  return id >= 0 && id < VNHUD_CONTROLS ? Names().at[id] : nullptr;
}

// Portraits, squad buttons and the portrait-kind button belong to the strike team set. Weapons and
// tech belong to unit info, and formations to the formation panel. Extend, the command buttons and
// aggression fall to Command.
int32_t vnHUD_ControlSet(int32_t id) {
  if (id < VNHUD_CTRL_EXTEND || id == VNHUD_CTRL_PORTRAIT_KIND) return VNHUD_SET_STRIKETEAM;
  if (id >= VNHUD_CTRL_WEAPONS && id < VNHUD_CTRL_AGGRESSION) return VNHUD_SET_UNITINFO;
  if (id >= VNHUD_CTRL_FORMATIONS && id < VNHUD_CTRL_PORTRAIT_KIND) return VNHUD_SET_FORMATION_PANEL;
  return VNHUD_SET_COMMAND;
}

#pragma once
// The HUD's command model: the commands a strike-team soldier can give, as bits of two masks.
// The 13 standard commands sit on a fixed row of buttons (bit i on button i); of the 17 special
// commands at most four are shown, filling a row of four buttons in bit order. A command arms a
// command number and a pick state in the user-input record; the HUD's step turns the target the
// input picked into orders.
#include <cstdint>

struct VNUNIT;

constexpr int32_t VNHUD_STANDARD_COMMANDS = 13;
constexpr int32_t VNHUD_SPECIAL_COMMANDS = 17;
constexpr int32_t VNHUD_SPECIAL_BUTTONS = 4;

// The two kinds of command, as keys name them.
constexpr int32_t VNHUD_KIND_SPECIAL = 0;
constexpr int32_t VNHUD_KIND_STANDARD = 1;

// Standard bits.
constexpr int32_t VNHUD_STD_MOVE = 0;
constexpr int32_t VNHUD_STD_FREEZE = 1;
constexpr int32_t VNHUD_STD_ATTACK = 2;
constexpr int32_t VNHUD_STD_HOLD_GROUND = 3;
constexpr int32_t VNHUD_STD_GUARD = 4;
constexpr int32_t VNHUD_STD_SEARCH_LIGHT = 5;
constexpr int32_t VNHUD_STD_WAYPOINTS = 6;
constexpr int32_t VNHUD_STD_GO_WAYPOINTS = 7;
constexpr int32_t VNHUD_STD_PATROL = 8;
constexpr int32_t VNHUD_STD_RETRIEVAL_ZONE = 9;
constexpr int32_t VNHUD_STD_BOUNCE = 10;
constexpr int32_t VNHUD_STD_PICK_UP_BUG = 11;
constexpr int32_t VNHUD_STD_MISSION_HOOK = 12;

// Special bits.
constexpr int32_t VNHUD_SPC_HEAL = 0;
constexpr int32_t VNHUD_SPC_REPAIR = 1;
constexpr int32_t VNHUD_SPC_SENSE_BUG = 2;
constexpr int32_t VNHUD_SPC_CONTROL_MIND = 3;
constexpr int32_t VNHUD_SPC_FORCE_SHIELD = 4;
constexpr int32_t VNHUD_SPC_PSYCHIC_SHADOW = 5;
constexpr int32_t VNHUD_SPC_LAY_MINES = 6;
constexpr int32_t VNHUD_SPC_MEDEVAC = 7;
constexpr int32_t VNHUD_SPC_SNIPE = 8;
constexpr int32_t VNHUD_SPC_DETONATE = 9;
constexpr int32_t VNHUD_SPC_CLOAK = 10;
constexpr int32_t VNHUD_SPC_POWER_SHIELD = 11;
constexpr int32_t VNHUD_SPC_CALL_RETRIEVAL = 12;
constexpr int32_t VNHUD_SPC_AIRSTRIKE = 13;
constexpr int32_t VNHUD_SPC_SPY_CAMERA = 14;
constexpr int32_t VNHUD_SPC_MICRO_ROCKET = 15;
constexpr int32_t VNHUD_SPC_ARTILLERY = 16;

// The standard mask every living soldier has: Move to go to retrieval zone.
constexpr uint32_t VNHUD_STD_COMMON = 0x3FF;

// One command button: what it arms in the user-input record (VNUI_CMD_*, VNUI_PICK_*) and the
// hint its tool tip shows.
struct VNHUD_COMMAND_ENTRY {
  int32_t iCommand;
  int32_t iPickState;
  const char* pszHint;
};
// The entry of a standard or special bit; null outside the table.
const VNHUD_COMMAND_ENTRY* vnHUD_StandardCommand(int32_t bit);
const VNHUD_COMMAND_ENTRY* vnHUD_SpecialCommand(int32_t bit);
// The name of a standard or special (VNHUD_KIND_*) bit's button in the current language;
// "" when there is none.
const char* vnHUD_CommandName(int32_t kind, int32_t bit);

// Adds what the unit type brings to the masks.
void vnHUD_TypeMasks(int32_t unitType, uint32_t* standard, uint32_t* special);
// The masks of a strike-team soldier over the base masks: nothing more for a dead unit or none;
// the platoon leader (slot 0) gets the airstrike unless airstrikes are locked.
void vnHUD_GetCommandMasks(const VNUNIT* unit, int32_t slot, uint32_t baseStandard,
                           uint32_t baseSpecial, int32_t airstrikeLocked, uint32_t* standard,
                           uint32_t* special);

// Fills the special buttons with the mask's lowest bits in order (-1 for an empty button);
// the number filled.
int32_t vnHUD_SpecialButtons(uint32_t special, int32_t buttons[VNHUD_SPECIAL_BUTTONS]);
// The special button that shows the bit, -1 when the bit is absent or finds no button.
int32_t vnHUD_SpecialButtonOf(uint32_t special, int32_t bit);

// The pointer shapes of an armed command: over an acceptable target and not. Commands that
// show no shape of their own give 0 for both; 0 outside 0-33.
int32_t vnHUD_CommandShapes(int32_t command, int32_t* onTarget, int32_t* offTarget);

// Formations for keys F1-F8 and the formation buttons.
constexpr int32_t VNHUD_FORMATIONS = 8;
// The formation's name ("TPL_ArrowHead" ...), null outside 0-7.
const char* vnHUD_FormationName(int32_t index);
// The name of group 1-9's stored program ("Prog_1" ...), of the working one for 0; null outside.
const char* vnHUD_GroupName(int32_t group);

// Unit types the command model tells apart.
bool vnHUD_IsMedic(int32_t type);
bool vnHUD_IsEngineer(int32_t type);
bool vnHUD_IsPoweredSuit(int32_t type);   // tiers 0 and 1: rockets
bool vnHUD_IsScoutSuit(int32_t type);     // every tier: may carry a light
bool vnHUD_IsPsychic(int32_t type);
bool vnHUD_IsBouncingSuit(int32_t type);  // command, powered and scout suits of tiers 0 and 1
// 1 when a weapon type's attribute row carries the artillery mark.
int32_t vnHUD_IsArtilleryWeapon(int32_t weaponType);

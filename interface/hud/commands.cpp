// The command tables and masks of the HUD's command model.
#include "interface/hud/commands.h"

#include <array>

#include "interface/input/userinput.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// These pin the unit type numbers that the inclusive ranges below depend on, so renumbering the
// type enum stops the build instead of shifting which types a range covers.
static_assert(VN_UNIT_TYPE_SUIT_COMMAND_0 == 92 && VN_UNIT_TYPE_SUIT_SCOUT_2_FEM == 109);
static_assert(VN_UNIT_TYPE_TERRAN_COMBATENG == 116 && VN_UNIT_TYPE_TERRAN_MEDIC == 120);
static_assert(VN_UNIT_TYPE_TERRAN_MIST == 124 && VN_UNIT_TYPE_TERRAN_PSYCHIC == 126);
static_assert(VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 == 186);

// Indexed by bit of the standard mask. Each entry holds the command, what the player must pick for
// it, and its key hint. Entry 3 carries no command, and the last entry is empty.
constexpr std::array<VNHUD_COMMAND_ENTRY, VNHUD_STANDARD_COMMANDS> kStandard{{
    {VNUI_CMD_MOVE, VNUI_PICK_GROUND, "(m)"},
    {VNUI_CMD_FREEZE, VNUI_PICK_NONE, "(s)"},
    {VNUI_CMD_ATTACK, VNUI_PICK_TARGET, "(a)"},
    {VNUI_CMD_NONE, VNUI_PICK_NONE, "(ctrl-g)"},
    {VNUI_CMD_GUARD, VNUI_PICK_OWN_UNIT, "(g)"},
    {VNUI_CMD_SEARCH_LIGHT, VNUI_PICK_NONE, "(i)"},
    {VNUI_CMD_ASSIGN_WAYPOINTS, VNUI_PICK_WAYPOINTS, "(p)"},
    {VNUI_CMD_GOTO_WAYPOINTS, VNUI_PICK_NONE, "(u)"},
    {VNUI_CMD_PATROL_WAYPOINTS, VNUI_PICK_NONE, "(ctrl-p)"},
    {VNUI_CMD_GOTO_RZONE, VNUI_PICK_NONE, "(r)"},
    {VNUI_CMD_BOUNCE, VNUI_PICK_GROUND, "(b)"},
    {VNUI_CMD_PICKUP_BUG, VNUI_PICK_TARGET, "(alt-r)"},
    {VNUI_CMD_NONE, VNUI_PICK_NONE, ""},
}};

// Indexed by bit of the special mask. Keys repeat only between bits that vnHUD_TypeMasks gives to
// different unit types: heal (medic) and repair (engineer), cloak (mist) and psychic shadow
// (psychic), and power shield (command suit) and force shield (psychic).
constexpr std::array<VNHUD_COMMAND_ENTRY, VNHUD_SPECIAL_COMMANDS> kSpecial{{
    {VNUI_CMD_HEAL, VNUI_PICK_OWN_UNIT, "(h)"},
    {VNUI_CMD_REPAIR, VNUI_PICK_OWN_UNIT, "(h)"},
    {VNUI_CMD_SENSE_BUG, VNUI_PICK_NONE, "(ctrl-e)"},
    {VNUI_CMD_CONTROL_MIND, VNUI_PICK_ANY_UNIT, "(k)"},
    {VNUI_CMD_FORCE_SHIELD, VNUI_PICK_NONE, "(q)"},
    {VNUI_CMD_PSYCHIC_SHADOW, VNUI_PICK_NONE, "(j)"},
    {VNUI_CMD_LAY_MINES, VNUI_PICK_GROUND, "(l)"},
    {VNUI_CMD_MEDEVAC, VNUI_PICK_OWN_UNIT, "(ctrl-h)"},
    {VNUI_CMD_SNIPE, VNUI_SNIPER_VIEW, "(n)"},
    {VNUI_CMD_DETONATE, VNUI_PICK_NONE, "(d)"},
    {VNUI_CMD_CLOAK, VNUI_PICK_NONE, "(j)"},
    {VNUI_CMD_POWER_SHIELD, VNUI_PICK_NONE, "(q)"},
    {VNUI_CMD_CALL_RETRIEVAL, VNUI_PICK_NONE, "(ctrl-r)"},
    {VNUI_CMD_AIRSTRIKE, VNUI_PICK_GROUND, "(ctrl-a)"},
    {VNUI_CMD_SPY_CAMERA, VNUI_SPY_VIEW, "(e)"},
    {VNUI_CMD_MICRO_ROCKET, VNUI_PICK_TARGET, "(y)"},
    {VNUI_CMD_ARTILLERY, VNUI_PICK_TARGET, "(f)"},
}};

// Locale tables of the button names: standard bits 0-9 in 575, 10-12 in 586; special bits in
// 590.
constexpr int32_t kStandardNames = 575;
constexpr int32_t kStandardNamesLate = 586;
constexpr int32_t kSpecialNames = 590;

// Pointer shapes by command number, over an acceptable target and not.
constexpr int32_t kShapeCommands = 34;
constexpr std::array<std::array<int32_t, 2>, kShapeCommands> kShapes{{
    {0, 0}, {2, 3},   {2, 3},   {0, 0},   {0, 0},   {4, 5},   {4, 5},   {2, 3},   {20, 21},
    {8, 9}, {10, 11}, {0, 0},   {24, 25}, {0, 0},   {0, 0},   {0, 0},   {26, 27}, {22, 23},
    {6, 7}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {28, 29}, {0, 0},   {0, 0},
    {0, 0}, {14, 15}, {12, 13}, {0, 0},   {18, 19}, {16, 17}, {4, 5},
}};

// Formation names indexed 0 to 7.
constexpr std::array<const char*, VNHUD_FORMATIONS> kFormations{
    "TPL_ArrowHead", "TPL_SingleFile", "TPL_ExtendedLine", "TPL_Spearhead",
    "TPL_TwinFile",  "TPL_Circle",     "TPL_SemiCircle",   "TPL_Scatter"};

// Group names indexed 0 to 9.
constexpr std::array<const char*, 10> kGroups{"Prog_0", "Prog_1", "Prog_2", "Prog_3", "Prog_4",
                                              "Prog_5", "Prog_6", "Prog_7", "Prog_8", "Prog_9"};

// The attribute value that marks a weapon as artillery.
constexpr int32_t kArtilleryMark = 9;
// Loadout words: two weapons, then two items.
constexpr int32_t kLoadoutWords = 4;

// Both ends are included, so a range ending at a _FEM type covers it.
bool In(int32_t type, int32_t first, int32_t last) { return type >= first && type <= last; }

// The bit must lie in 0 to 31. The tables here stay well below that.
uint32_t Bit(int32_t bit) { return 1u << bit; }

}  // namespace

const VNHUD_COMMAND_ENTRY* vnHUD_StandardCommand(int32_t bit) {
  return bit >= 0 && bit < VNHUD_STANDARD_COMMANDS ? &kStandard[static_cast<size_t>(bit)] : nullptr;
}

const VNHUD_COMMAND_ENTRY* vnHUD_SpecialCommand(int32_t bit) {
  return bit >= 0 && bit < VNHUD_SPECIAL_COMMANDS ? &kSpecial[static_cast<size_t>(bit)] : nullptr;
}

// Special bits index their locale table directly. A standard bit from VNHUD_STD_BOUNCE upward is
// rebased to 0, so the bit after bounce reads entry 1 of the later table. An out-of-range bit
// gives "" rather than null.
const char* vnHUD_CommandName(int32_t kind, int32_t bit) {
  if (kind == VNHUD_KIND_SPECIAL) return bit >= 0 && bit < VNHUD_SPECIAL_COMMANDS ? vnLOCALE_GetString(kSpecialNames, bit) : "";
  if (bit < 0 || bit >= VNHUD_STANDARD_COMMANDS) return "";
  return bit < VNHUD_STD_BOUNCE ? vnLOCALE_GetString(kStandardNames, bit)
                                : vnLOCALE_GetString(kStandardNamesLate, bit - VNHUD_STD_BOUNCE);
}

bool vnHUD_IsMedic(int32_t type) {
  return In(type, VN_UNIT_TYPE_TERRAN_MEDIC, VN_UNIT_TYPE_TERRAN_MEDIC_FEM);
}

bool vnHUD_IsEngineer(int32_t type) {
  return In(type, VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM);
}

bool vnHUD_IsPoweredSuit(int32_t type) {
  return In(type, VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM);
}

bool vnHUD_IsScoutSuit(int32_t type) {
  return In(type, VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_2_FEM);
}

// One named type outside the psychic range also counts as psychic.
bool vnHUD_IsPsychic(int32_t type) {
  return In(type, VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM) ||
         type == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR;
}

// Scout suit 2 is left out, matching vnHUD_TypeMasks, where scout 2 gets the search light instead
// of bounce.
bool vnHUD_IsBouncingSuit(int32_t type) {
  return In(type, VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_SUIT_COMMAND_1_FEM) ||
         vnHUD_IsPoweredSuit(type) ||
         In(type, VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_1_FEM);
}

// A negative word, such as the -1 of an empty loadout slot, is never artillery. Otherwise the
// loaded attribute row must hold exactly 1.0 under the artillery mark.
int32_t vnHUD_IsArtilleryWeapon(int32_t weaponType) {
  const VNUNIT_ATTR* row = weaponType >= 0 ? vnUNITATTR_LoadedRow(weaponType) : nullptr;
  return row && vnUNITATTR_Float(*row, kArtilleryMark) == 1.0f;
}

// ORs bits in without clearing, and only the first matching branch adds. Types that match no
// branch add nothing.
void vnHUD_TypeMasks(int32_t type, uint32_t* standard, uint32_t* special) {
  if (In(type, VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_SUIT_COMMAND_1_FEM)) {
    *standard |= Bit(VNHUD_STD_BOUNCE);
    *special |= Bit(VNHUD_SPC_POWER_SHIELD);
  } else if (vnHUD_IsPoweredSuit(type)) {
    *standard |= Bit(VNHUD_STD_BOUNCE);
    *special |= Bit(VNHUD_SPC_MICRO_ROCKET);
  } else if (In(type, VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_1_FEM)) {
    *standard |= Bit(VNHUD_STD_BOUNCE);
    *special |= Bit(VNHUD_SPC_SPY_CAMERA);
  } else if (In(type, VN_UNIT_TYPE_SUIT_SCOUT_2, VN_UNIT_TYPE_SUIT_SCOUT_2_FEM)) {
    *standard |= Bit(VNHUD_STD_SEARCH_LIGHT);
  } else if (vnHUD_IsEngineer(type)) {
    *special |= Bit(VNHUD_SPC_REPAIR) | Bit(VNHUD_SPC_LAY_MINES) | Bit(VNHUD_SPC_DETONATE);
  } else if (vnHUD_IsMedic(type)) {
    *special |= Bit(VNHUD_SPC_HEAL) | Bit(VNHUD_SPC_MEDEVAC);
  } else if (In(type, VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM)) {
    *special |= Bit(VNHUD_SPC_SNIPE) | Bit(VNHUD_SPC_CLOAK);
  } else if (vnHUD_IsPsychic(type)) {
    *special |= Bit(VNHUD_SPC_SENSE_BUG) | Bit(VNHUD_SPC_CONTROL_MIND) |
                Bit(VNHUD_SPC_FORCE_SHIELD) | Bit(VNHUD_SPC_PSYCHIC_SHADOW);
  }
}

// A null or dead unit gets just the base masks. The loadout starts at -1, so any word the unit
// leaves unfilled reads as no weapon. Only the first two words, the weapons, are checked.
// Airstrike is offered only for slot 0 while it is not locked, and the type bits are added last.
void vnHUD_GetCommandMasks(const VNUNIT* unit, int32_t slot, uint32_t baseStandard,
                           uint32_t baseSpecial, int32_t airstrikeLocked, uint32_t* standard,
                           uint32_t* special) {
  *standard = baseStandard;
  *special = baseSpecial;
  if (!unit || vnUNIT_IsDeadUnit(unit)) return;
  *standard |= VNHUD_STD_COMMON;
  int32_t loadout[kLoadoutWords] = {-1, -1, -1, -1};
  vnUNITMAN_SendToUnit(unit->dwId, SGM_TERUNIT_GET_LOADOUT, SGE_PtrParam(loadout), 0);
  for (int32_t w = 0; w < 2; ++w) {
    if (loadout[w] == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 ||
        loadout[w] == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
      *standard |= Bit(VNHUD_STD_PICK_UP_BUG);
    if (vnHUD_IsArtilleryWeapon(loadout[w])) *special |= Bit(VNHUD_SPC_ARTILLERY);
  }
  if (slot == 0 && !airstrikeLocked) *special |= Bit(VNHUD_SPC_AIRSTRIKE);
  vnHUD_TypeMasks(unit->nType, standard, special);
}

// Set bits fill the buttons in ascending order until the buttons run out; later bits are dropped
// and the empty slots get -1. For example, bits 0 and 7 give {0, 7, -1, …} and return 2.
int32_t vnHUD_SpecialButtons(uint32_t special, int32_t buttons[VNHUD_SPECIAL_BUTTONS]) {
  int32_t n = 0;
  for (int32_t bit = 0; bit < VNHUD_SPECIAL_COMMANDS && n < VNHUD_SPECIAL_BUTTONS; ++bit)
    if (special & Bit(bit)) buttons[n++] = bit;
  for (int32_t i = n; i < VNHUD_SPECIAL_BUTTONS; ++i) buttons[i] = -1;
  return n;
}

// Uses the same layout as vnHUD_SpecialButtons. The result is -1 when the bit is unset, crowded
// out or negative; the bit >= 0 test keeps -1 from matching an empty slot.
int32_t vnHUD_SpecialButtonOf(uint32_t special, int32_t bit) {
  int32_t buttons[VNHUD_SPECIAL_BUTTONS];
  vnHUD_SpecialButtons(special, buttons);
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i)
    if (buttons[i] == bit && bit >= 0) return i;
  return -1;
}

// An unknown command still gets row 0's shapes but returns 0, so the caller can tell. Either
// output pointer may be null.
int32_t vnHUD_CommandShapes(int32_t command, int32_t* onTarget, int32_t* offTarget) {
  const bool known = command >= 0 && command < kShapeCommands;
  const auto& pair = kShapes[known ? static_cast<size_t>(command) : 0];
  if (onTarget) *onTarget = pair[0];
  if (offTarget) *offTarget = pair[1];
  return known;
}

const char* vnHUD_FormationName(int32_t index) {
  return index >= 0 && index < VNHUD_FORMATIONS ? kFormations[static_cast<size_t>(index)] : nullptr;
}

const char* vnHUD_GroupName(int32_t group) {
  return group >= 0 && group <= 9 ? kGroups[static_cast<size_t>(group)] : nullptr;
}

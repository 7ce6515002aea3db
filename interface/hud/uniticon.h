#pragma once
// Unit icons: the icons over units (a soldier of the player, a unit to rescue), each kept by its
// unit's id with the player it is shown to, and their flashing: an icon flashes for a while
// after something happened to its soldier (he was resupplied). The icons ask whether to flash;
// time runs by Advance.
//
// The mission's unit-icon task runs the icons' time: flashes run out, and a soldier who is down
// waits VNUNITICON_DOWN_SECONDS for rescue (a medic among the specialists and a retrieval boat at
// hand) before he is lost for good; without a rescue at hand he is lost at once.
#include <cstdint>

#include "engine/kernel/kernel.h"

// Icons shown at once: every unit of a strike team and those a mission marks, with room to spare.
constexpr int32_t VNUNITICON_MAX_ICONS = 64;

// Adds an icon over the unit for the player; 1, or 0 when the unit has one already, the id is 0
// or every icon is taken (traced).
int32_t vnUnitIcon_AddIcon(uint32_t unitId, uint32_t player);
// Removes the unit's icon and its flash.
void vnUnitIcon_Remove(uint32_t unitId);
// The player the unit's icon is shown to, 0 when it has none.
uint32_t vnUnitIcon_GetPlayer(uint32_t unitId);
// Removes every icon (a mission ends).
void vnUnitIcon_RemoveAll();
// Hides or shows the unit's icon again.
void vnUnitIcon_Hide(uint32_t unitId);
void vnUnitIcon_Show(uint32_t unitId);
// 1 while the unit has an icon that is hidden and not flashing.
int32_t vnUnitIcon_IsHidden(uint32_t unitId);

constexpr float VNUNITICON_FLASH_SECONDS = 3.0f;
// Icons that can flash at once: every fielded soldier of a platoon, with room to spare.
constexpr int32_t VNUNITICON_MAX_FLASHING = 32;

// Flashes the unit's icon for VNUNITICON_FLASH_SECONDS, from now (a flash under way restarts).
void vnUnitIcon_Flash(uint32_t unitId);
// The seconds the unit's icon still flashes, 0 when it does not.
float vnUnitIcon_FlashLeft(uint32_t unitId);
// Stops the unit's flash.
void vnUnitIcon_StopFlash(uint32_t unitId);
// Lets the seconds pass for every flashing icon.
void vnUnitIcon_Advance(float seconds);
// Stops every flash (a mission ends).
void vnUnitIcon_ClearFlashes();

// The unit-icon task (VNTT_UNIT_ICONS).
constexpr int32_t SGM_VN_UNITICON_SET_UNIT = 3347;    // p1 the HUD's current soldier's unit id
constexpr int32_t SGM_VN_UNITICON_ENABLE_ALL = 3348;  // p1 1 icons on, 0 off
constexpr int32_t SGM_VN_UNITICON_SET_RESCUE = 3349;  // p1 1 a downed soldier may be saved, 0 not
// p2 != 0 flips VNUNITICON_TOGGLED_OFF; with p2 0, p1 != 0 clears it and 0 sets it.
constexpr int32_t SGM_VN_UNITICON_TOGGLE = 3350;
constexpr int32_t SGM_VN_UNITICON_SWITCH = 3351;      // p1 != 0 clears VNUNITICON_SWITCHED_OFF, 0 sets it

// Flags of the task; whether a rescue is at hand is found again every frame.
enum VNUNITICON_FLAG : uint32_t {
  VNUNITICON_ALL_OFF = 0x1, VNUNITICON_NO_RESCUE = 0x2, VNUNITICON_RESCUE_IMPOSSIBLE = 0x4,
  VNUNITICON_BLINK = 0x10, VNUNITICON_TOGGLED_OFF = 0x20, VNUNITICON_SWITCHED_OFF = 0x40
};

// The icons' pictures: a set of 17 icon frames (ids the icon indices) and one frame each for the
// bars' backdrop, the first and the second bar, the countdown's place and the lieutenant's
// marker. Each frame's offset places it from the point above the unit's head.
constexpr char VNUNITICON_FILE[] = "hud/uniticon.b2d";
enum VNUNITICON_SET : int32_t {
  VNUNITICON_SET_BACKDROP, VNUNITICON_SET_ICONS, VNUNITICON_SET_BAR, VNUNITICON_SET_WEAPON_BAR,
  VNUNITICON_SET_COUNTDOWN, VNUNITICON_SET_LIEUTENANT, VNUNITICON_SETS
};
constexpr const char* VNUNITICON_SET_NAMES[VNUNITICON_SETS] = {
    "Backdrop", "Icons", "Bar", "WeaponBar", "Countdown", "Lieutenant"};
constexpr int32_t VNUNITICON_ICON_FRAMES = 17;
// The icons stand this far above the unit's feet.
constexpr float VNUNITICON_HEIGHT = 4.0f;
// The first bar: armour while the soldier has some left, else health; the second his weapon.
constexpr uint32_t VNUNITICON_COLOUR_ARMOUR = 0xffffff00, VNUNITICON_COLOUR_HEALTH = 0xffd40000,
                   VNUNITICON_COLOUR_WEAPON = 0xff79bafd, VNUNITICON_COLOUR_COUNTDOWN = 0xff0000ff;
constexpr float VNUNITICON_ARMOUR_SHOWN = 0.01f;
// The blink phase flips this often.
constexpr float VNUNITICON_BLINK_SECONDS = 0.25f;
// A downed soldier waits this long for a medevac.
constexpr float VNUNITICON_DOWN_SECONDS = 30.0f;
// The countdown of an icon whose soldier is not waiting.
constexpr float VNUNITICON_NO_COUNTDOWN = -1.0f;

struct SPW_B2DFILE;
struct SPW_B2DSET;
struct SPW_B2DFRAME;
struct VNFX_ATTACHNODE;

struct VNUNITICON_STATE {
  SGE_TASK* pTask;
  SGE_TIMER* pTimer;
  uint32_t dwFlags;
  uint32_t dwUnitId;  // the HUD's current soldier
  float fBlink;       // seconds into the blink phase
  SPW_B2DFILE* pFile;
  const SPW_B2DSET* pIcons;
  const SPW_B2DFRAME* apFrames[VNUNITICON_SETS];  // each set's first frame; none where missing
  VNFX_ATTACHNODE* pAttach;  // on the mission's effect list; none without one
};

// The frame of the icon set drawn over a soldier, by his platoon record's flags, then whether
// his mind is taken, his specialist type, his rank; VNUNITICON_NO_INDEX for no icon (no record,
// retrieved, or down with his tags taken).
constexpr int32_t VNUNITICON_NO_INDEX = -1;
constexpr int32_t VNUNITICON_INDEX_RECOVERED = 14, VNUNITICON_INDEX_DOWN = 15,
                  VNUNITICON_INDEX_LOST = 16, VNUNITICON_INDEX_POSSESSED = 13;
struct VNUNIT;
struct VNPLATOON_UNIT;
int32_t vnUnitIcon_GetIconIndex(const VNUNIT* unit, const VNPLATOON_UNIT* soldier);

int32_t vnUnitIcon_Register();
// The running mission's unit-icon task, or null.
SGE_TASK* vnUnitIcon_GetTask();
// With the task: icons on or off, and whether a downed soldier may be saved; nothing without.
void vnUnitIcon_EnableAll();
void vnUnitIcon_DisableAll();
void vnUnitIcon_SetRescue(int32_t on);
// 1 while the task finds a rescue at hand; 0 without the task.
int32_t vnUnitIcon_RescuePossible();
// The seconds the unit's downed soldier still waits for rescue, VNUNITICON_NO_COUNTDOWN when he
// does not wait or the unit has no icon.
float vnUnitIcon_GetCountdown(uint32_t unitId);

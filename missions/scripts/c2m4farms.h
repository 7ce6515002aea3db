#pragma once
// The six farms of mission C2M4, each a small state machine inside the mission's state: settlers
// arrive by drop ship, walk into the farm house and are sealed under a shield dome; at the
// retrieval the dome comes down and they walk back out to a drop ship. While they wait they
// scream and the bugs are sent against the farm. The third farm (index 2) is served first and
// differs: Ferrand meets its settlers at the pad and greets them before they walk on.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/control/sequences/sequences.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct VNC2M4_STATE;

constexpr int32_t VNC2M4_FARMS = 6;
constexpr int32_t VNC2M4_GREETING_FARM = 2;  // "HPad3": Ferrand's farm
constexpr int32_t VNC2M4_MAX_SETTLERS = 5;
constexpr int32_t VNC2M4_MAX_ATTACK_NODES = 10;

// Farm flags.
constexpr uint32_t VNC2M4_FARM_ENABLED = 0x1;
constexpr uint32_t VNC2M4_FARM_BEACON = 0x2;
constexpr uint32_t VNC2M4_FARM_FERRAND_AT_PAD = 0x4;
constexpr uint32_t VNC2M4_FARM_GREETED = 0x8;
constexpr uint32_t VNC2M4_FARM_MOVE_ON = 0x10;
constexpr uint32_t VNC2M4_FARM_DROPSHIP = 0x20;
constexpr uint32_t VNC2M4_FARM_LANDED = 0x40;
constexpr uint32_t VNC2M4_FARM_DOOR = 0x80;
constexpr uint32_t VNC2M4_FARM_TAKE_OFF = 0x100;
constexpr uint32_t VNC2M4_FARM_DOME_UP = 0x400;
constexpr uint32_t VNC2M4_FARM_DOME_DOWN = 0x800;
constexpr uint32_t VNC2M4_FARM_DOME = 0x1000;
constexpr uint32_t VNC2M4_FARM_DOME_RISING = 0x2000;
constexpr uint32_t VNC2M4_FARM_DOME_FALLING = 0x4000;
constexpr uint32_t VNC2M4_FARM_RETRIEVED = 0x40000;

// What a farm is doing.
enum VNC2M4_FARMKIND : int32_t {
  VNC2M4_FARM_GREETING,
  VNC2M4_FARM_ARRIVAL,
  VNC2M4_FARM_RETRIEVAL,
  VNC2M4_FARM_WAITING,
  VNC2M4_FARM_FINISHED,
};

// Where a led settler goes.
enum VNC2M4_ROUTE : int32_t { VNC2M4_TO_FERRAND, VNC2M4_PAD_TO_HOUSE, VNC2M4_HOUSE_TO_PAD };
// A settler counted in.
enum VNC2M4_ARRIVAL : int32_t { VNC2M4_INTO_HOUSE = 2, VNC2M4_BOARDED = 3 };

// Sounds.
constexpr int32_t VNC2M4_SOUND_DOME_RISING = 242;
constexpr int32_t VNC2M4_SOUND_DOME_STEADY = 243;
constexpr int32_t VNC2M4_SOUND_DOME_FALLING = 244;
constexpr int32_t VNC2M4_SOUND_SHIP_DOOR = 771;
constexpr int32_t VNC2M4_SOUND_BEACON = 799;
constexpr int32_t VNC2M4_SOUND_MALE_SCREAM = 383;    // four
constexpr int32_t VNC2M4_SOUND_FEMALE_SCREAM = 391;  // four
constexpr int32_t VNC2M4_SOUND_MALE_THANKS = 387;    // two
constexpr int32_t VNC2M4_SOUND_FEMALE_THANKS = 395;  // two
// The sound-finished event also counts these as screams.
constexpr int32_t VNC2M4_SOUND_OLD_MALE_SCREAM = 381;
constexpr int32_t VNC2M4_SOUND_OLD_FEMALE_SCREAM = 389;

// The fixed data of a farm.
struct VNC2M4_FARMDEF {
  const char* pszPad;
  const char* pszBeacon;
  const char* pszHouse;
  const char* pszShip;
  const char* pszDome;
  SPW_VECTOR vCentre;
  float fHeading;  // radians
};
// The content writer lays the farms out from the same table.
inline constexpr VNC2M4_FARMDEF VNC2M4_FARM_TABLE[VNC2M4_FARMS] = {
    {"HPad1", "HPad1e", "farmH1", "C2M4Ship01", "shield01.pow", {272.352f, 940.11f, 25.7778f}, 0.0f},
    {"HPad2", "HPad2e", "farmH2", "C2M4Ship02", "shield02.pow", {259.86f, 669.596f, 28.6922f}, 0.0f},
    {"HPad3", "HPad3e", "farmH3", "C2M4Ship03", "shield03.pow", {612.436f, 590.431f, 31.2161f},
     0.872665f},
    {"HPad4", "HPad4e", "farmH4", "C2M4Ship04", "shield04.pow", {675.147f, 632.077f, 28.5374f},
     0.872665f},
    {"HPad5", "HPad5e", "farmH5", "C2M4Ship05", "shield05.pow", {329.485f, 449.069f, 31.7417f},
     -0.872665f},
    {"HPad6", "HPad6e", "farmH6", "C2M4Ship06", "shield06.pow", {238.995f, 188.898f, 20.9299f},
     0.872665f},
};

struct VNC2M4_FARM {
  uint32_t dwFlags;  // VNC2M4_FARM_*
  float fTimer;
  float fAttackTimer;
  float fShimmer;
  float fScreamTimer, fScreamInterval;
  int32_t nKind;  // VNC2M4_FARMKIND
  uint32_t adwSettlers[VNC2M4_MAX_SETTLERS];  // unit ids, 0 dead or empty
  uint32_t nCreated, nAlive, nInHouse, nOnBoard, nScreaming;
  int32_t nLastLed;  // -1 none
  int32_t nBeaconChannel, nDomeChannel;
  int32_t anScreamChannels[VNC2M4_MAX_SETTLERS];
  SPW_DOBJECT* pDome;
  SPW_COLOUR domeColour;  // the dome's own colour, which the shimmer scales
  uint32_t dwArrived;     // bit per settler slot: counted into the house
  uint32_t nAttackNodes;
  const BSTAR_Node* apAttackNodes[VNC2M4_MAX_ATTACK_NODES];
  // The farm's two boat sequences, its own loads of the shared files, and their runners.
  VNSS_DEF* pArrival;
  VNSS_DEF* pDeparture;
  VNSS_HANDLE arrivalRunner, departureRunner;
};

// Set-up: every farm for arrival (0, also collecting the attack nodes and creating settlers) or
// for retrieval (1: each farm with settlers alive).
void vnC2M4_InitFarms(VNC2M4_STATE* s, int32_t forRetrieval);
void vnC2M4_InitFarm(VNC2M4_STATE* s, int32_t farm, int32_t forRetrieval);
// The farms' boat sequences, loaded per farm; the domes, made hidden.
void vnC2M4_LoadFarmSequences(VNC2M4_STATE* s);
void vnC2M4_CreateDomes(VNC2M4_STATE* s);
// The farm's attack node; false (after a trace) past VNC2M4_MAX_ATTACK_NODES.
bool vnC2M4_AddAttackNode(VNC2M4_STATE* s, int32_t farm, const BSTAR_Node* node);
// Three to five settlers, of whom fewer are children, made hidden and out of the player's hands.
void vnC2M4_CreateSettlers(VNC2M4_STATE* s, int32_t farm);

// Each frame, for every farm.
void vnC2M4_FarmsFrame(VNC2M4_STATE* s);
void vnC2M4_UpdateFarm(VNC2M4_STATE* s, int32_t farm);
void vnC2M4_FarmStep(VNC2M4_STATE* s, uint32_t step, int32_t farm);

void vnC2M4_LeadSettler(VNC2M4_STATE* s, int32_t farm, int32_t face, int32_t route,
                        uint32_t* counter);
int32_t vnC2M4_SettlerArrived(VNC2M4_STATE* s, int32_t farm, uint32_t unitId, int32_t mode);
int32_t vnC2M4_SettlerKilled(VNC2M4_STATE* s, uint32_t unitId);
void vnC2M4_SettlerScream(VNC2M4_STATE* s, int32_t farm, int32_t scatter);
uint32_t vnC2M4_FindArrivingSettler(VNC2M4_STATE* s, int32_t farm);
void vnC2M4_SendBugsToFarm(VNC2M4_STATE* s, int32_t farm);

// Events handed over by the mission. An area of that name: true when an enabled farm took it.
bool vnC2M4_FarmArea(VNC2M4_STATE* s, const char* area, uint32_t unitId);
// A sound's end (its channel, its id).
void vnC2M4_FarmSoundEnded(VNC2M4_STATE* s, int32_t channel, int32_t sound);
// Ferrand's greeting ended: the camera that followed him and the soldiers the player had picked
// go back to the player, and the greeting farm's settlers walk on.
void vnC2M4_GreetingEnded(VNC2M4_STATE* s);
// The first settlers' drop ship: the greeting farm is enabled and served.
void vnC2M4_FirstSettlers(VNC2M4_STATE* s);
// The mission's end: the domes go, the definitions are forgotten.
void vnC2M4_DestroyFarms(VNC2M4_STATE* s);
// A path node switched on or off (its run-time enable bit).
void vnC2M4_SwitchNode(const char* name, int32_t on);

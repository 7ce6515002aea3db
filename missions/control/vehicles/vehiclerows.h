#pragma once
// The rows of the sequence vehicles: what each kind loads, which sub-messages it takes and what
// each does, where its thrusters are. The shared frame (vehicle.cpp) reads only these.
#include <cstdint>

#include "missions/control/vehicles/vehicles.h"

// What a sub-message does.
enum VNSS_VACTION : int32_t {
  VNSS_VA_BACK_ON,
  VNSS_VA_BACK_OFF,
  VNSS_VA_BOTTOM_ON,
  VNSS_VA_BOTTOM_OFF,       // frees the lights too
  VNSS_VA_PLAY_ONCE,        // the entry's animation once, its sound
  VNSS_VA_DOOR_OPEN,        // once, its sound, the engine loop stops
  VNSS_VA_DOOR_CLOSE_LANDED,  // once, its sound, the landing report
  VNSS_VA_DOOR_CLOSE_HANDOVER,  // once, the carried unit handed to the mission
  VNSS_VA_FLY,              // the entry's animation looped at speed value 0
  VNSS_VA_FLY_PLAYING,      // looped at speed 1
  VNSS_VA_LAND,             // the entry's animation set to its start, not playing; the landed event
  VNSS_VA_DIE,              // post the end to itself
  VNSS_VA_DIE_FORGET,       // and forget the object, which stays
  VNSS_VA_DIE_UNBIND,       // unbind the object from the sequence first
  VNSS_VA_CREATE_DOBJECT,
  VNSS_VA_DESTROY_DOBJECT,
  VNSS_VA_CREATE_SMOKE,
  VNSS_VA_CAMERA_LOCK,
  VNSS_VA_CAMERA_TRACK,
  VNSS_VA_SET_NAME,         // the M types only
  VNSS_VA_KEEP_OBJECT,
  VNSS_VA_SOUND_OFF,
  VNSS_VA_ENDGAME_CREATE,   // the M drop ship only
  VNSS_VA_PICK_UP,
  VNSS_VA_DEPLOY,           // once, while the net still exists
  VNSS_VA_PICK_UP_BUG,
  VNSS_VA_LAND_REPORT,      // only the landed event
  VNSS_VA_UNBIND_DOBJECT,   // the farm record's object leaves the sequence
};

struct VNSS_VEHICLEMSG {
  int32_t nAction;  // VNSS_VACTION
  int32_t nAnim;    // index into the row's animations, -1 none
  int32_t nSound;   // -1 none
};

// Behaviour bits of a row.
constexpr uint32_t VNSS_VB_M = 0x1;                // waits for the sequence to name its object
constexpr uint32_t VNSS_VB_FIND_ON_CREATE = 0x2;   // 3097 takes an object of that name first
constexpr uint32_t VNSS_VB_ENGINE_GATED = 0x4;     // the engine loop obeys "DropShipSoundOff"
constexpr uint32_t VNSS_VB_DOORS = 0x8;            // reports its doors when they have opened
constexpr uint32_t VNSS_VB_DOORS_RIGHT_FIRST = 0x10;  // ... the right door first, its x axis out
constexpr uint32_t VNSS_VB_GLOW_NODE = 0x20;       // the engine glow pass while it has an object
constexpr uint32_t VNSS_VB_CAMERA = 0x40;          // takes the camera lock
constexpr uint32_t VNSS_VB_THRUST_SOUND = 0x80;    // a thruster sound every 0.75 s
constexpr uint32_t VNSS_VB_LATE_ENGINE = 0x100;    // the engine loop starts 0.75 s after a thruster
constexpr uint32_t VNSS_VB_MEDEVAC = 0x200;        // carries a soldier
constexpr uint32_t VNSS_VB_CAPTURE = 0x400;        // carries a netted creature
constexpr uint32_t VNSS_VB_SOUND_AT_OBJECT = 0x800;
constexpr uint32_t VNSS_VB_SMOKE = 0x1000;
constexpr uint32_t VNSS_VB_DESTROYS_OBJECT = 0x2000;  // the object goes with the task
constexpr uint32_t VNSS_VB_RADIUS = 0x4000;        // a created object's bounding radius is 20
// A farm boat: its object is the farm record's, it settles onto the landing spot turning, and its
// engine sound starts once, on the first frame a thruster is on.
constexpr uint32_t VNSS_VB_FARM = 0x8000;

struct VNSS_VEHICLEROW {
  int32_t nType;
  const char* pszName;
  uint32_t dwBehave;  // VNSS_VB_*
  const VNSS_MSGNAME* pNames;
  const VNSS_VEHICLEMSG* pEffects;  // by id
  int32_t nNames;
  const char* pszModel;
  const char* apszAnims[VNSS_VEHICLE_ANIMS];
  const char* pszCreateName;  // the plain types make or find this object at creation
  int32_t nShadowKind;
  int32_t nCreateSound;       // the engine loop of 3097, -1 none
  int32_t nCreateDObjectSound;  // ... of "CreateDObject", -1 none
  uint32_t dwStartFlags;      // animation 0 at creation
  float fStartSpeed;
  float fHeightThreshold;     // the first bottom node measures the height
  const VNTHRUST_MODEL* pThrust;
  const char* pszGlowTexture;  // null: the glow of effect class 19
};

extern const VNSS_VEHICLEROW VNSS_RETBOAT_ROW;
extern const VNSS_VEHICLEROW VNSS_DROPSHIP_ROW;
extern const VNSS_VEHICLEROW VNSS_DROPSHIPM_ROW;
extern const VNSS_VEHICLEROW VNSS_CARGOSHIP_ROW;
extern const VNSS_VEHICLEROW VNSS_CARGOSHIPM_ROW;
extern const VNSS_VEHICLEROW VNSS_DS10SHIP_ROW;
extern const VNSS_VEHICLEROW VNSS_DS10SHIPM_ROW;
extern const VNSS_VEHICLEROW VNSS_MEDEVAC_ROW;
extern const VNSS_VEHICLEROW VNSS_CAPTURE_ROW;
extern const VNSS_VEHICLEROW VNSS_FARMIN_ROW;
extern const VNSS_VEHICLEROW VNSS_FARMOUT_ROW;
// The end-game drop ship's flames: its nodes one lower, its bottom beams 3.0 down.
extern const VNTHRUST_MODEL VNSS_DROPSHIP_ENDGAME_THRUST;
constexpr char VNSS_DROPSHIP_ENDGAME_MODEL[] = "Export/Pows/DropshipEndSeq.pow";

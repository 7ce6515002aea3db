#pragma once
// The vehicles of the scripted sequences: the retrieval boat, the drop, cargo and DS10 ships,
// the medevac boat and the capture ship, their wrecks, and the task that unloads soldiers from
// a landed drop ship. A sequence creates a vehicle with CREATETASK, drives it with named
// messages and ends it when the sequence ends. Every vehicle is a row over one shared frame:
// the row names its model, its nodes, its sub-messages and what each does.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "missions/control/sequences/ssbind.h"
#include "world/mission/missionevents.h"
#include "world/thrusters/thrusters.h"
#include "world/unitman/unitclass.h"

struct SPW_DOBJECT;
struct VNSHADOW;
struct VNSS_VEHICLEROW;

// Messages of the vehicles.
// To itself: p1 the object's name, p2 the component whose transform places the object.
constexpr int32_t SGM_SS_VEHICLE_CREATE_OBJECT = 3097;
// The camera lock is off.
constexpr int32_t SGM_SS_VEHICLE_CAMERA_RELEASE = 3098;
// p1 three floats added to the camera offset, p2 three angle increments.
constexpr int32_t SGM_SS_VEHICLE_CAMERA_NUDGE = 3099;
// The soldiers are out: to the disembark task's owner (p1 0, p2 0), and from the mission script
// to an arriving drop ship.
constexpr int32_t SGM_SS_DISEMBARK_DONE = 3100;

// The farm boats, two types that behave alike. What a mission script hands a farm boat's
// sequence as its first start value.
struct VNSS_FARM_RECORD {
  const char* pszName;   // the boat object's
  const float* pSpot;    // the landing spot, three floats
  SGE_PARAM anUnused[2];
  float fAngle;          // turn per frame about the vertical, radians
};
// How far a farm boat sinks each frame, whatever the frame's length.
constexpr float VNSS_FARM_SINK = 2.3f;

constexpr int32_t VNSS_VEHICLE_ANIMS = 5;
constexpr int32_t VNSS_NO_CHANNEL = -1;

// Carry flags.
constexpr uint32_t VNSS_CARRY_ABOARD = 0x1;

// A task held across frames: resolved only while a live task of that type carries that record.
struct VNSS_TASKREF {
  SGE_TASK* pTask;
  int32_t nType;
  SGE_DATAREF* pInstance;
};
VNSS_TASKREF vnSS_TaskRef(SGE_TASK* task);
SGE_TASK* vnSS_ResolveTask(const VNSS_TASKREF& ref);

// The instance of every vehicle task.
struct VNSS_VEHICLE {
  SGE_TIMER* pTimer;
  const VNSS_VEHICLEROW* pRow;
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;  // holds the CREATETASK command
  SGE_TASK* pSelf;
  SPW_DOBJECT* pObject;        // none until created or found
  int32_t anAnim[VNSS_VEHICLE_ANIMS];
  VNTHRUSTERS thrust;
  const VNTHRUST_MODEL* pThrustModel;
  int32_t nEngineChannel;      // VNSS_NO_CHANNEL when none
  VNSHADOW* pShadow;
  int32_t bSmoke;
  SGE_RESULT smokeJet;
  int32_t bDestroyObject;      // the object goes with the task
  int32_t bEngineSound;        // the engine loop may start
  int32_t bThrustSound;
  float fThrustSoundTime;
  int32_t bCameraLock;
  SPW_VECTOR vCameraOffset;
  float afCameraAngles[3];     // radians
  int32_t bEndGameModel;
  uint32_t dwCarryFlags;       // VNSS_CARRY_*
  int32_t nUnitId;             // the carried unit or creature
  int32_t nUnitType;           // its type index, read at creation
  int32_t nNetId;              // the net that holds the creature
  float fHangDepth;            // how far below the ship the creature hangs
  char szFarmName[VNSS_NAME_SIZE];  // a farm boat's object; empty without one
  float fFloor;                // ... and the height it settles at
  SPW_QUAT qTurn;              // ... and its turn each frame
};

// Registration of the sequence vehicle types, the wrecks and the disembark task; each 1, or 0
// when the kernel refuses it.
int32_t vnSS_RegisterSSDropShip();
int32_t vnSS_RegisterSSDropShipM();
int32_t vnSS_RegisterSSDropShipExplode();
int32_t vnSS_RegisterSSDropShipLeave();
int32_t vnSS_RegisterSSRetrievalBoat();
int32_t vnSS_RegisterSSRetrievalBoatExplode();
int32_t vnSS_RegisterSSDS10Ship();
int32_t vnSS_RegisterSSDS10ShipM();
int32_t vnSS_RegisterSSCargoShip();
int32_t vnSS_RegisterSSCargoShipM();
int32_t vnSS_RegisterSSC2M4FarmIn();
int32_t vnSS_RegisterSSC2M4FarmOut();
// Puts the light pulse every vehicle of a kind shares back to its start, so that each mission's
// vehicles blink alike whatever ran before.
void vnSS_ResetVehicleLights();

SGE_RESULT vnSS_VehicleHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

// The ground under a point: the terrain's height there, or a collision item's (a roof, a
// platform) when that is higher.
float vnSS_GroundHeight(float x, float y);

// Reads the first word of a command's argument into out (at most size - 1 characters); false when
// there is none.
bool vnSS_ArgumentWord(const VNSS_COMMAND* command, char* out, int32_t size);

// The disembark request a mission script passes in p1 of the task's creation.
constexpr uint32_t VNSS_DISEMBARK_PLATOON = 0x1;
constexpr uint32_t VNSS_DISEMBARK_HUMANS = 0x2;
constexpr uint32_t VNSS_DISEMBARK_IDS = 0x4;
constexpr uint32_t VNSS_DISEMBARK_SPREAD = 0x8;
constexpr uint32_t VNSS_DISEMBARK_RELEASE_CAMERA = 0x10;
constexpr uint32_t VNSS_DISEMBARK_WAIT = 0x20;
constexpr uint32_t VNSS_DISEMBARK_FORMATION = 0x40;
constexpr int32_t VNSS_DISEMBARK_MAX_UNITS = 24;

struct VNSS_DISEMBARK_REQUEST {
  const float* pDoors;  // 16 floats as the disembark event gives them
  SGE_TASK* pSequence;  // the runner to pause, or null
  const int32_t* pUnitIds;
  int32_t nUnitIds;
  uint32_t dwFlags;     // VNSS_DISEMBARK_*
  float fSpread;
  float fWait;
  SGE_TASK* pCameraShip;
  SGE_TASK* pOwner;     // null: the mission script
  int32_t nFormation;
};

struct VNSS_DISEMBARK {
  SGE_TIMER* pTimer;
  uint32_t dwFlags;
  int32_t bSpeedSaved;
  VNSS_HANDLE sequence;
  VNSS_TASKREF cameraShip;
  VNSS_TASKREF owner;
  int32_t bOwnerGiven;
  float fSavedSpeed;
  float fLaunchTime;
  SPW_VECTOR vLeftDoor, vLeftDir, vRightDoor, vRightDir, vCentre;
  int32_t bNextRight;
  float fSpread;
  void* pFormation;  // the unit manager's formation program
  int32_t nLaunched;
  int32_t nUnits;
  int32_t anUnitList[VNSS_DISEMBARK_MAX_UNITS];
  int32_t bAllLaunched;
  float fWait;
  float fWaitTime;
  float fFormationScale;
  int32_t nFormation;
};

SGE_RESULT vnSS_DisembarkHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2);
// Fills the instance's unit list from the request; whether any unit was taken.
bool vnSS_CollectDisembarkUnits(VNSS_DISEMBARK* self, const VNSS_DISEMBARK_REQUEST* request);

// The wreck tasks' instance.
struct VNSS_WRECK {
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;
  SPW_DOBJECT* pObject;
  VNSHADOW* pShadow;
  int32_t nType;  // the wreck's object type
};

// The DS10 as a unit of its own (type 184): its controller's instance. It takes the DS10 ship's
// sub-messages by name (p1 the name) and follows a sequence component that binds its unit.
constexpr int32_t SGM_DS10_SUB_MESSAGE = 7187;
struct VNSS_DS10UNIT {
  VNUNIT* pUnit;
  int32_t anAnim[VNSS_VEHICLE_ANIMS];
  VNTHRUSTERS thrust;
  VNSHADOW* pShadow;
  float fScale;
};
SGE_RESULT vnSS_DS10UnitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNDS10SHIP_CLASSROW{VNTT_DS10SHIP, vnSS_DS10UnitHandler,
                                                     sizeof(VNSS_DS10UNIT), "DS10Ship"};

// The medevac boat and the capture ship answer the unit messages for their object; they are
// found by name by their sequences and registered with the unit classes.
inline constexpr VNUNIT_CLASSROW VNMEDEVACBOAT_CLASSROW{VNTT_MEDEVACBOAT, vnSS_VehicleHandler,
                                                        sizeof(VNSS_VEHICLE), "MEDEVACBOAT"};
inline constexpr VNUNIT_CLASSROW VNCAPTURESHIP_CLASSROW{VNTT_CAPTURESHIP, vnSS_VehicleHandler,
                                                        sizeof(VNSS_VEHICLE), "CAPTURESHIP"};

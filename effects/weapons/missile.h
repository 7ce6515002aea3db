#pragma once
// Guided projectiles: the missile (also the bombs) and the nuclear missile.
// Neither flies itself: its unit type has a flight mover, which the projectile steers toward its
// aim point every frame. It leaves a vapour trail, lights its surroundings and bursts on contact,
// within 2 units of its aim or when its fuel runs out. Regions of the path network named
// VNMISSILE_BUNKER_REGION turn missiles that fly into them up and back. The missile asks for its
// removal at once when it bursts; the nuclear missile stays until its shockwaves' ring and
// sphere have played out.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct VNSMOKETRAIL;
struct VNSHOCKWAVE;
struct VNSMOKETRAIL_REQUEST;

constexpr const char* VNMISSILE_MODEL = "Export/Pows/homing.pow";
constexpr const char* VNNUKE_MODEL = "Export/Pows/pmissile.pow";
constexpr const char* VNMISSILE_BUNKER_REGION = "mbunk";

// p1 the bunker region the missile flew into: it turns up and back from there.
constexpr int32_t SGM_MISSILE_DEFLECT = 1062;

// The launcher's attribute value that gives the distance its fuel carries a missile.
constexpr int32_t VNMISSILE_ATTR_FUEL_REACH = 13;
// The nuclear missile draws its shockwaves from nodes of this user value.
constexpr int32_t VNNUKE_NODE_VALUE = 3;
constexpr int32_t VNNUKE_SHOCKWAVES = 2;

// Seconds between the points a flying missile adds to its trail; each point's tangent is its
// velocity over this time.
constexpr float VNMISSILE_TRAIL_STEP = 0.08f;

// State bits.
constexpr uint32_t VNMISSILE_S_BURST = 0x1;
constexpr uint32_t VNMISSILE_S_BURNT_OUT = 0x2;
constexpr uint32_t VNMISSILE_S_BUNKERS = 0x4;  // the network has bunker regions
constexpr uint32_t VNMISSILE_S_DEFLECTED = 0x8;
constexpr uint32_t VNMISSILE_S_AT_POINT = 0x10;
constexpr uint32_t VNMISSILE_S_AIMED = 0x20;  // at a point or a unit
constexpr uint32_t VNMISSILE_S_MOVED = 0x40;  // its mover has stepped at least once

// What the launcher sends with SGM_WEAPON_FIRE (at a unit, p1) and SGM_WEAPON_FIRE_AT_POINT (at a
// point, p1), word by word.
struct VNMISSILE_AIM {
  VNUNIT* pTarget;  // null at a point
  int32_t nLocator;  // on the target; -1 at a point
  uint32_t dwFirer;  // the holder's unit id: kills go to it
  int32_t nLauncherType;
  const SPW_VECTOR* pAim;  // at a point only
};

struct VNMISSILE {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;
  uint32_t dwState;   // VNMISSILE_S_*
  uint32_t dwTarget;  // unit id, 0 none
  uint32_t dwFirer;
  SPW_VECTOR vAim;
  SGE_TIMER* pFuel;
  float fTrailTimer;  // seconds since the trail's last point
  VNSMOKETRAIL* pTrail;
  SPW_LIGHT* pLight;
  int32_t nLocator;  // on the target, -1 none
  SPW_VECTOR vDeflect;  // where a bunker turned it to
  SPW_VECTOR vBunker;   // the centre of that bunker
  int32_t bRemovalPosted;
  int32_t bBlastShown;  // the burst's flash or blast went up
  // The nuclear missile's shockwaves, and whether they have started.
  VNSHOCKWAVE* pPool;
  int32_t bShockwaves;
};

// The trail a missile starts at the point, tinted by the scene's ambient light.
VNSMOKETRAIL_REQUEST vnMISSILE_TrailRequest(const SPW_VECTOR& at, const SPW_COLOUR& ambient);

SGE_RESULT vnMISSILE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);
SGE_RESULT vnNUKE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMISSILE_CLASSROW{VNTT_PROJECTILE_MISSILE, vnMISSILE_Handler,
                                                    sizeof(VNMISSILE)};
inline constexpr VNUNIT_CLASSROW VNNUKE_CLASSROW{VNTT_PROJECTILE_NUKE, vnNUKE_Handler,
                                                 sizeof(VNMISSILE)};

#pragma once
// The grenade: launched by the grenade launcher toward a point, or leading a moving target, it
// flies a ballistic arc worked out at launch, bursts on contact, near its aim point or at the
// end of its planned flight, and damages every unit in its reach.
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;

constexpr const char* VNGRENADE_MODEL = "Export/Pows/grenade.pow";

struct VNGRENADE {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;  // null when the model did not load
  uint32_t dwTarget;     // unit id, 0 none
  uint32_t dwFirer;      // the holder's unit id
  int32_t bBurst;
  SPW_VECTOR vStart, vPos;
  SPW_VECTOR vVel, vDir;  // at launch, and normalised
  SPW_VECTOR vAim;
  float fSpin;              // tumble angle
  float fFlight, fPlanned;  // seconds flown, and that the flight should take
  int32_t bRemovalPosted;
};

// The horizontal launch velocity of the given speed from the start that meets a target moving
// from the aim point at (V, W), and the time of the meeting; false when the two cannot meet (no
// real root, no meeting ahead in time, or the points share an x or a y, where the slope the
// solve works with is undefined).
struct VNGRENADE_LEAD {
  float fUx;
  float fUy;
  float fTime;
};
bool vnGRENADE_Lead(const SPW_VECTOR& start, const SPW_VECTOR& aim, float speed, float v, float w,
                    VNGRENADE_LEAD* out);

SGE_RESULT vnGRENADE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNGRENADE_CLASSROW{VNTT_PROJECTILE_GRENADE, vnGRENADE_Handler,
                                                    sizeof(VNGRENADE)};

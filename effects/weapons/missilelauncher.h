#pragma once
// The missile launchers (missiles and nuclear missiles) and the specimen capture gun: launchers
// that fire as the grenade launcher does, each aiming its own projectile (a missile, or the
// capture net) and hanging in the holder's hands by its own grips.
#include <cstdint>

#include "effects/weapons/launcher.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The nearest a launcher fires: nuclear missiles, other missiles, the capture net.
constexpr float VNMISSILELAUNCHER_NUKE_MIN_RANGE = 50.0f;
constexpr float VNMISSILELAUNCHER_MIN_RANGE = 30.0f;
constexpr float VNCAPTUREGUN_MIN_RANGE = 3.0f;
// Hold kinds: the missile launcher's, and the capture gun's held two-handed.
constexpr int32_t VNMISSILELAUNCHER_HOLD = 1;
// To the holder after each nuclear shot: p1 the voice event bit.
constexpr int32_t SGM_MISSILELAUNCHER_VOICE_EVENT = 643;
constexpr uint32_t VNMISSILELAUNCHER_VOICE_NUKE = 0x1000000;

struct VNMISSILELAUNCHER {
  VNLAUNCHER launcher;
  float fMinRange;  // the missile launcher's
};

SGE_RESULT vnMISSILELAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2);
SGE_RESULT vnCAPTUREGUN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMISSILELAUNCHER_CLASSROW{
    VNTT_WEAPON_MISSILE, vnMISSILELAUNCHER_Handler, sizeof(VNMISSILELAUNCHER)};
inline constexpr VNUNIT_CLASSROW VNCAPTUREGUN_CLASSROW{VNTT_WEAPON_SPECIMENCAPTURE,
                                                       vnCAPTUREGUN_Handler, sizeof(VNLAUNCHER)};

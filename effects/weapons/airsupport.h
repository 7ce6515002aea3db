#pragma once
// What the airstrike and the rocket salvo share: vapour trails tinted by the scene's light, the
// flashes of their bursts and the damage a burst deals to the units around it.
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNUNIT;
struct VNSMOKETRAIL;
struct VNAIREXPLODE_REQUEST;

// A light grey tinted like the mission scene's ambient light, with the alpha (ARGB).
uint32_t vnAIRSUPPORT_TrailColour(uint32_t alpha);
// The look of a vapour trail; it fades from the tinted grey at alpha 220 to nothing.
struct VNAIRSUPPORT_TRAIL {
  float fWidth1, fWidth2;
  int32_t nMaxSubdivisions;
  float fLifetime, fFadeStart;
  int32_t nMinSides, nMaxSides;
  uint32_t dwFlags;
};
// A trail of that look from the point, its first point added with the handle; null without a
// trail task or memory.
VNSMOKETRAIL* vnAIRSUPPORT_StartTrail(const VNAIRSUPPORT_TRAIL& look, const SPW_VECTOR& at,
                                      const SPW_VECTOR& handle);
// Moves the trail's head point to the position with the second vector and renews its birth, so
// that it follows its emitter between two added points; nothing without a trail or a head.
void vnAIRSUPPORT_MoveTrailHead(VNSMOKETRAIL* trail, const SPW_VECTOR& pos, const SPW_VECTOR& vector);
// Sends the request to the mission's air-explosion task, when there is one.
void vnAIRSUPPORT_Flash(const VNAIREXPLODE_REQUEST& request);

// A burst of the weapon at the point: every observable unit within the weapon's range of the
// point is hit `times` times from the point to its position raised by 2 (straight up from right
// below it), and each kill goes to the unit of creditId while it exists. The units hit.
int32_t vnAIRSUPPORT_Burst(VNUNIT* weapon, const SPW_VECTOR& at, uint32_t creditId, int32_t times);

#pragma once
// The bug explosion: a blister bomber's burst. Where it is made it blasts every unit within its
// range once, throws gibs, flashes a glow sphere, a light and a ring along the ground, plays its
// "KABOOM" model and fades out with it, then removes itself.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct SPW_DOBJECT;
struct SPW_LIGHT;
struct VNSHOCKWAVE;
struct VNUNIT;

constexpr char VNBUGEXPLODE_MODEL[] = "Export/Pows/blister_exp.pow";
constexpr char VNBUGEXPLODE_ANIM[] = "KABOOM";
constexpr char VNBUGEXPLODE_GLOW_TEXTURE[] = "sprites/effects/BlisterBomberExplosion.ppm";
constexpr int32_t VNBUGEXPLODE_SOUND = 639;
// The model stands this high above the burst; the ring runs this high.
constexpr float VNBUGEXPLODE_RAISE = 0.55f;
constexpr float VNBUGEXPLODE_RING_RAISE = 1.5f;
constexpr float VNBUGEXPLODE_FADE_RATE = 40.0f;  // a second, from 100

struct VNBUGEXPLODE {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;
  int32_t nAnim;
  VNSHOCKWAVE* pRing;  // a pool of one
  int32_t bFinished;   // the model's animation ended
  float fFade;         // 100 down to 0
  SPW_LIGHT* pLight;
  SPW_COLOUR kept;  // the model's colour before the fade
  int32_t bRemovalPosted;
  SPW_VECTOR vPos;
};

SGE_RESULT vnBUGEXPLODE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGEXPLODE_CLASSROW{VNTT_WEAPON_BUGEXPLODE, vnBUGEXPLODE_Handler,
                                                       sizeof(VNBUGEXPLODE), "BugExplode"};

#pragma once
// Triangle markers: one task of the mission (VNTT_TRIANGLE_MARKERS) keeps free-flying textured
// triangles that fall under the mission's gravity, spin about an axis, may fade with age and go
// when their lifetime is over. A client asks for a record with SGM_TRIANGLES_ADD and fills it in.
#include <cstdint>

#include "engine/driver/sppd.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

// p1 none: answers a VNTRIANGLE on the live list for the caller to fill, or 0 when no memory is
// left. p1 a live triangle: it leaves the live list for the free list.
constexpr int32_t SGM_TRIANGLES_ADD = 7187;
constexpr int32_t SGM_TRIANGLES_REMOVE = 7188;

// The triangle's alpha falls from 255 to 0 over its lifetime.
constexpr uint32_t VNTRI_F_FADE = 0x2;

struct VNTRIANGLE {
  SGE_DLLNODE link;
  uint32_t dwFlags;
  // Positions relative to the centre, with their colours and texture coordinates.
  SPPD_VERTEX aVerts[3];
  SPW_VECTOR vCentre;
  SPW_VECTOR vVelocity;
  float fLifetime;  // seconds
  float fAge;       // seconds
  SPW_VECTOR vAxis;  // unit length
  float fAngle;      // radians
  float fRate;       // radians a second
  SPW_QUAT qRot;     // computed from axis and angle
  int32_t nTexture;
};

struct VNTRIANGLES {
  SGE_DLLNODE live;   // VNTRIANGLE
  SGE_DLLNODE spare;  // VNTRIANGLE
  struct VNFX_ATTACHNODE* pAttach;
  SGE_TIMER* pTimer;
};

int32_t vnTRI_Register();
SGE_RESULT vnTRI_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2);

// One frame of a triangle: 0 once its lifetime is over (nothing else changes then), else 1.
int32_t vnTRI_Step(VNTRIANGLE* tri, float t, float gravity);
// The vertex alpha of a fading triangle at its age: 255 new, 0 at the end of its life.
uint32_t vnTRI_FadeAlpha(const VNTRIANGLE* tri);

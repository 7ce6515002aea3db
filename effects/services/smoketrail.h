#pragma once
// Smoke trails: one manager task of the mission (VNTT_SMOKETRAIL) owns every trail. A trail is a
// list of points, each with a position, a second vector (a tangent or a handle point), a birth
// time and under VNSMOKETRAIL_F_POINT_FADE a colour and a width. Each frame the manager ages the
// trails and drops old points; drawn, each pair of neighbouring points becomes a cubic segment
// swept with a ring of 3 to 24 sides into a tube or ribbon. A client starts a trail with
// SGM_SMOKETRAIL_START, adds points at the head as its object moves and finally releases it;
// the trail fades out by itself and ends. A client never touches a trail after releasing it.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"

struct VNUNIT;

// p1 a VNSMOKETRAIL_REQUEST: the new VNSMOKETRAIL, or null (no request, no memory).
constexpr int32_t SGM_SMOKETRAIL_START = 4883;
// p1 a trail: it ends at once (a trail sends it to its manager itself).
constexpr int32_t SGM_SMOKETRAIL_END = 4884;
// p1 a trail, p2 a texture id: the trail's first texture.
constexpr int32_t SGM_SMOKETRAIL_SET_TEXTURE = 4887;

// Request flags; the trail keeps them.
constexpr uint32_t VNSMOKETRAIL_F_WIDTH2 = 0x1;       // width 2 from its field, else width 1
constexpr uint32_t VNSMOKETRAIL_F_COLOUR_ENDS = 0x2;  // colour ends from their fields
constexpr uint32_t VNSMOKETRAIL_F_SIDES = 0x4;        // sides from the request, within 3-24
constexpr uint32_t VNSMOKETRAIL_F_RING_SIDES = 0x8;   // sides chosen for every ring
constexpr uint32_t VNSMOKETRAIL_F_HEAD_PROFILE = 0x10;
constexpr uint32_t VNSMOKETRAIL_F_WHOLE_SEGMENTS = 0x20;  // no minimum subdivision, drawn whole
constexpr uint32_t VNSMOKETRAIL_F_POINT_FADE = 0x40;  // each point fades by its age
constexpr uint32_t VNSMOKETRAIL_F_HERMITE = 0x80;     // second vectors are tangents
constexpr uint32_t VNSMOKETRAIL_F_PREDICTED = 0x200;  // points from the owner's predicted path
constexpr uint32_t VNSMOKETRAIL_F_WHOLE = 0x400;      // every segment whole
constexpr uint32_t VNSMOKETRAIL_F_SHADED = 0x800;     // two-colour shading by facing
constexpr uint32_t VNSMOKETRAIL_F_TUBE = 0x1000;      // full frames and end caps
constexpr uint32_t VNSMOKETRAIL_F_ONE_DRAW = 0x2000;  // ends once it has been drawn
constexpr uint32_t VNSMOKETRAIL_F_TEXTURED = 0x4000;  // the four trail textures in turn
constexpr uint32_t VNSMOKETRAIL_F_SOFT_NEAR = 0x8000;

constexpr int32_t VNSMOKETRAIL_MIN_SIDES = 3;
constexpr int32_t VNSMOKETRAIL_MAX_SIDES = 24;
constexpr int32_t VNSMOKETRAIL_TEXTURES = 4;
constexpr float VNSMOKETRAIL_TEXTURE_SECONDS = 0.1f;
// Beams are raised this much off the points they join, clear of the ground.
constexpr float VNSMOKETRAIL_BEAM_RAISE = 0.2f;

// The block of SGM_SMOKETRAIL_START, in this order. Every field starts at zero, so a request
// names only what it sets.
struct VNSMOKETRAIL_REQUEST {
  SPW_VECTOR vPos{};     // the first point
  SPW_VECTOR vVector{};  // its tangent or handle point
  float fWidth1{}, fWidth2{}, fWidth3{};
  float fLinger{};       // added to the points' life and to a released trail's stay
  int32_t nMaxSubdivisions{};
  float fLifetime{};     // of a point; 0: points never expire by age
  float fFadeStart{};    // the share of the lifetime after which the fade begins
  uint32_t dwUnused{};
  uint32_t dwColour1Start{}, dwColour1End{}, dwColour2Start{}, dwColour2End{};  // ARGB
  int32_t nMinSides{}, nMaxSides{};
  VNUNIT* pOwner{};      // whose movement a predicted path copies
  uint32_t dwFlags{};    // VNSMOKETRAIL_F_*
};

struct VNSMOKETRAIL_POINT {
  SGE_DLLNODE link;
  SPW_VECTOR vPos;
  SPW_VECTOR vVector;
  float fBirth;       // the trail's age when it was added
  uint32_t dwColour;  // VNSMOKETRAIL_F_POINT_FADE only
  float fWidth;
};

// A colour as float channels (a, r, g, b).
struct VNSMOKETRAIL_COLOUR {
  float c[4];
};

// The straight-steering copy of the owner's movement that lays a predicted path.
struct VNSMOKETRAIL_PREDICTOR {
  SPW_VECTOR vPos;
  SPW_VECTOR vVel;
  SPW_VECTOR vTarget;
  float fSpeed;
  float fArrival;
};

struct VNSMOKETRAIL_MANAGER;

constexpr uint32_t VNSMOKETRAIL_S_RELEASED = 0x1;
constexpr uint32_t VNSMOKETRAIL_S_PREDICTION_ENDED = 0x2;

struct VNSMOKETRAIL {
  SGE_DLLNODE link;
  int32_t anTextures[VNSMOKETRAIL_TEXTURES];
  SGE_DLLNODE points;  // VNSMOKETRAIL_POINT, oldest first
  VNSMOKETRAIL_POINT* pHead;
  VNSMOKETRAIL_MANAGER* pManager;
  SGE_TASK* pTask;
  float fWidth1, fWidth2, fWidth3;
  float fLinger;
  int32_t nMaxSubdivisions;
  float fAge;
  float fReleaseAge;
  float fLifetime;
  float fFadeStartTime;
  float fInvLifetime;  // 1.0 for a lifetime of 0
  VNSMOKETRAIL_COLOUR colour1, colour1Diff, colour2, colour2Diff;
  float fPredictStep;
  float fTextureTimer;
  int32_t bPredicting;  // the predictor below runs
  VNSMOKETRAIL_PREDICTOR predictor;
  SPW_VECTOR vLastPredicted;
  int32_t nPredictSteps;
  uint32_t adwColours[4];  // colour 1 start, end, colour 2 start, end
  int32_t nMinSides, nMaxSides;
  int32_t nTextureFrame;
  uint32_t dwState;  // VNSMOKETRAIL_S_*
  uint32_t dwFlags;
  // New at every start: a client that keeps a trail keeps its serial too, for the record is
  // taken again by a later start once the trail has ended.
  uint32_t dwSerial;
};

struct VNFX_ATTACHNODE;

struct VNSMOKETRAIL_MANAGER {
  SGE_TASK* pTask;
  SGE_DLLNODE trails;      // VNSMOKETRAIL, live
  SGE_DLLNODE freeTrails;
  SGE_DLLNODE freePoints;
  VNFX_ATTACHNODE* pAttach;
  SGE_TIMER* pTimer;
};

int32_t vnSMOKETRAIL_Register();

// Sends the request to the mission's trail task: the new trail, or null without one.
VNSMOKETRAIL* vnSmokeTrail_Start(const VNSMOKETRAIL_REQUEST* request);
// A point at the head with the trail's age as its birth; null when no memory is left (the head
// stays as it was) or the trail is not one of the mission's live trails.
VNSMOKETRAIL_POINT* vnSmokeTrail_AddPoint(VNSMOKETRAIL* trail, const SPW_VECTOR* pos,
                                          const SPW_VECTOR* vector);
// The kept trail while it is one of the mission's live trails and still the one started with
// that serial; null once it has ended, even when its record carries a later trail.
VNSMOKETRAIL* vnSmokeTrail_Live(VNSMOKETRAIL* trail, uint32_t serial);
// The trail's newest point, for its emitter to carry along between the points it lays; null when
// the trail has none or is not one of the mission's live trails (it ended, or went with them).
VNSMOKETRAIL_POINT* vnSmokeTrail_LiveHead(VNSMOKETRAIL* trail);
// The trail fades out and ends by itself from now; a second release, or one of a trail that has
// ended, changes nothing.
void vnSmokeTrail_Release(VNSMOKETRAIL* trail);
// A predicted path of the owner towards the point, in its side's colours; null when there is no
// trail task or no memory.
VNSMOKETRAIL* vnSmokeTrail_StartSideColoured(const VNUNIT* owner, const SPW_VECTOR* pos);
// A straight coloured beam from the start to the end, both raised by VNSMOKETRAIL_BEAM_RAISE,
// that is drawn once and ends; the trail, or null.
VNSMOKETRAIL* vnSmokeTrail_StartBetween(const SPW_VECTOR* start, const SPW_VECTOR* startVector,
                                        uint32_t colour1Start, uint32_t colour2Start,
                                        const SPW_VECTOR* end, const SPW_VECTOR* endVector,
                                        uint32_t colour1End, uint32_t colour2End);

// The side count of a ring at the view depth for the width: 3 for a width of 0 or a far ring,
// else the fewest sides whose flat part stays within the depth's error.
int32_t vnSmokeTrail_SidesFor(float depth, float width);
// The number of live trails of a manager task.
int32_t vnSmokeTrail_Count(SGE_TASK* manager);

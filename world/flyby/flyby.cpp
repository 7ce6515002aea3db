// The fly-by task: creation, the pass, the frame and the end.
#include "world/flyby/flyby.h"

#include <cmath>
#include <cstring>

#include "effects/services/smoketrail.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/argb.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/shadow/shadow.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"

namespace {

// One row per kind: the model file, the speed in units per second that every plane of the pass
// flies at, and the shadow slot and size handed to the shadow service. A slot below 0 means no
// shadow.
struct KIND {
  const char* pszModel;  // none: no plane is seen
  float fSpeed;
  int32_t nShadowSlot;
  float fShadowSize;
};
// Indexed by the kind constants, so the rows must stay in the order fighters, DS10, unseen (0, 1,
// 2).
constexpr KIND kKinds[] = {
    {"Export/Pows/tacfighter.pow", 80.0f, 9, 8.0f},
    {"Export/Pows/DS10.pow", 60.0f, 3, 12.0f},
    {nullptr, 40.0f, -1, 0.0f},
};
constexpr int32_t kKnownKinds = static_cast<int32_t>(sizeof kKinds / sizeof kKinds[0]);
// KindOf falls back to this row for a kind outside 0..2, so an unknown kind flies unseen at 40
// with no shadow.
constexpr KIND kUnknownKind = {nullptr, 40.0f, -1, 0.0f};

constexpr int32_t kFighterSound = 778;
constexpr int32_t kDS10Sound = 743;
constexpr int32_t kUnseenSoundFirst = 333;  // one of five
constexpr int32_t kUnseenSounds = 5;
constexpr int32_t kNoChannel = -1;

constexpr const char* kFlameTexture = "sprites/effects/thrusters2.ppm";
constexpr const char* kFlashTexture = "sprites/effects/fx_01.ppm";

// Entry: 500 before the reference point, 30 above it; the wing planes sit 10 to each side and
// 8 behind the leader.
constexpr struct ENTRY {
  float leadIn = 500.0f;
  float altitude = 30.0f;
  float wingSide = 10.0f;
  float wingBack = 8.0f;
} kEntry{};

// Shadows: faded by height, turned with the plane, shifted along the light, drawn out of view.
constexpr uint32_t kShadowFlags =
    VNSHADOW_FADE_HEIGHT | VNSHADOW_ROTATE | VNSHADOW_SHIFT | VNSHADOW_ALWAYS;
constexpr float kShadowOffset = 0.1f;
constexpr float kShadowMinHeight = 15.0f;
constexpr float kShadowMaxHeight = 155.0f;

// Fighter engines: 0.325 to each side, 0.48 up; their trails are bound afresh every 0.6 s and
// move at 0.6 of the plane's velocity in between.
constexpr float kEngineSide = 0.325f;
constexpr float kEngineUp = 0.48f;
constexpr float kTrailRebind = 0.6f;
constexpr float kTrailDrag = 0.6f;
// The trail's colours: the scene's ambient light lifted towards white.
constexpr float kTrailLift = 510.0f;
constexpr float kTrailShare = 0.333f;
constexpr uint32_t kTrailAlphaHead = 0xDC;
// The engines' trails: textured, each point fading from the head colour to the tail colour and
// from 0.4 to 0.67 wide over its 4 s, the near side soft.
constexpr float kTrailLife = 4.0f;
constexpr float kTrailWidths[3] = {0.4f, 0.67f, 0.075f};
constexpr int32_t kTrailSubdivisions = 2;
constexpr int32_t kTrailSides[2] = {3, 6};
constexpr uint32_t kTrailFlags = 49380;


// Any kind outside the table, negative ones included, gets kUnknownKind instead of an index past
// the end of kKinds.
const KIND& KindOf(int32_t kind) {
  return kind >= 0 && kind < kKnownKinds ? kKinds[kind] : kUnknownKind;
}

void TraceUnknown() { PLAT_Trace("Unknown plane type!\n"); }

// ---- Create ----

int32_t PlaneCount(int32_t kind) {
  // Fighters come one to three at random: a draw of 7 gives 7 % 3 + 1 = 2 planes. Every other
  // kind, unknown included, flies one plane.
  return kind == VNFLYBY_FIGHTERS ? PLAT_Rand() % VNFLYBY_MAX_PLANES + 1 : 1;
}

// The unseen kind picks one of five consecutive sound numbers starting at the first. An unknown
// kind returns -1, so OnCreate leaves the channel at kNoChannel.
int32_t SoundOf(int32_t kind) {
  switch (kind) {
    case VNFLYBY_FIGHTERS: return kFighterSound;
    case VNFLYBY_DS10: return kDS10Sound;
    case VNFLYBY_UNSEEN: return kUnseenSoundFirst + PLAT_Rand() % kUnseenSounds;
    default: return -1;
  }
}

// A null file (the unseen and unknown kinds) returns SPW_NO_OBJECT_TYPE without a trace. A failed
// load also ends as SPW_NO_OBJECT_TYPE, which PlaceObject later takes as no plane to show.
int32_t LoadModel(const char* file) {
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (file && !SPW_LoadObject(file, nullptr, &slot, 1.0f)) {
    PLAT_Trace("FLYBY: %s did not load; the planes are not seen\n", file);
    slot = SPW_NO_OBJECT_TYPE;
  }
  return slot;
}

void OnCreate(SGE_TASK* task, VNFLYBY* self, const SPW_VECTOR* reference, int32_t kind) {
  // Zeroing comes first, so every pointer, trail serial and timer starts empty and OnDestroy can
  // walk all plane slots. The channel is then set back to kNoChannel, because StopSound treats any
  // other value as a channel to stop.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->nSoundChannel = kNoChannel;
  self->nKind = kind;
  if (kind < 0 || kind >= kKnownKinds) TraceUnknown();
  if (reference) self->vReference = *reference;
  self->nModelType = LoadModel(KindOf(kind).pszModel);
  self->nPlanes = PlaneCount(kind);
  self->fSpeed = KindOf(kind).fSpeed;
  // A repeating frame timer held by the task; OnDestroy kills it.
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Only the DS10 gets flame and flash textures; for other kinds the thruster state stays as
  // zeroed.
  if (kind == VNFLYBY_DS10) {
    vnTHRUST_Init(&self->thrusters, vnMISSCONT_GetEffectTextureID(kFlameTexture),
                  vnMISSCONT_GetEffectTextureID(kFlashTexture));
  }
  SGE_Send(task, SGM_FLYBY_START, 0, 0);
  // Started once the planes are placed, so that it begins where the first plane is.
  const int32_t sound = SoundOf(kind);
  if (sound >= 0) self->nSoundChannel = vnSOUND_PlayEffectAt(sound, &self->aPlanes[0].vPos.x);
}

// ---- Start ----

SPW_VECTOR EntryCorner() {
  // With no terrain both bounds stay zero and every corner is the origin, so the heading runs from
  // the origin to the reference point.
  SPW_VECTOR lo{}, hi{};
  if (!vnMISSCONT_GetTerrainBounds(&lo, &hi))
    PLAT_Trace("FLYBY: no terrain; the planes enter from the origin\n");
  // One of the four terrain corners at random, on the ground plane. Only x and y matter, since
  // Heading drops z.
  switch (PLAT_Rand() % 4) {
    case 0: return {lo.x, lo.y, 0.0f};
    case 1: return {hi.x, lo.y, 0.0f};
    case 2: return {lo.x, hi.y, 0.0f};
    default: return {hi.x, hi.y, 0.0f};
  }
}

// The horizontal unit vector from the corner to the point; along +y when they coincide.
SPW_VECTOR Heading(const SPW_VECTOR& from, const SPW_VECTOR& to) {
  SPW_VECTOR d = {to.x - from.x, to.y - from.y, 0.0f};
  if (SPW_VecNormalise(&d) == 0.0f) d = {0.0f, 1.0f, 0.0f};
  return d;
}

void PlaceObject(VNFLYBY* self, VNFLYBY_PLANE& plane, const SPW_VECTOR& d) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // The unseen kind and failed loads have no model type, and without a scene nothing is placed
  // either. In both cases the plane flies as a bare position.
  if (self->nModelType == SPW_NO_OBJECT_TYPE || !scene) return;
  // The model faces -y: turn it about z onto the heading.
  const float angle = std::atan2(d.x, -d.y);
  // This is a half-angle quaternion about z. Heading (0,-1,0) gives atan2(0,1) = 0 and no turn.
  // Heading (1,0,0) gives atan2(1,0) = 90 degrees, which turns -y onto +x.
  SPW_TRANSFORM t{plane.vPos, {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)}, 1.0f};
  plane.pObject = SPW_CreateDynamicObject(scene, self->nModelType, nullptr, 0, &t, 0);
  if (!plane.pObject) PLAT_Trace("FLYBY: no object for a plane\n");
}

void AddShadow(const VNFLYBY* self, VNFLYBY_PLANE& plane) {
  const KIND& kind = KindOf(self->nKind);
  // A kind whose row has no shadow slot is reported as unknown. Planes without an object get no
  // shadow.
  if (kind.nShadowSlot < 0) return TraceUnknown();
  if (!plane.pObject) return;
  // An object that already carries a shadow keeps it, so a second one is never added.
  if ((plane.pShadow = vnShadow_Find(plane.pObject))) return;
  plane.pShadow = vnShadow_Add(kind.nShadowSlot, plane.pObject, kShadowFlags, kind.fShadowSize,
                               kShadowOffset, kShadowMinHeight, kShadowMaxHeight, 0.0f, 0.0f,
                               &VNSHADOW_NO_ROTATION);
}

// The flames hang on the task's single thrusters state, which serves the DS10's one plane.
void HangThrusters(SGE_TASK* task, VNFLYBY* self) {
  vnTHRUST_On(&self->thrusters, task, VNTHRUST_BACK);
}

// Each ambient channel is lifted by 510, scaled by 0.333 and kept to 8 bits. Ambient 0 gives 169;
// ambient 255 gives 765 * 0.333 = 254.
uint32_t TrailChannel(float ambient) {
  return static_cast<uint32_t>((ambient + kTrailLift) * kTrailShare) & 0xFFu;
}

uint32_t TrailColour(uint32_t alpha) {
  const SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Without a scene the ambient is zero, giving a grey of 169 on each channel.
  const SPW_COLOUR a = scene ? scene->ambient : SPW_COLOUR{};
  return SPW_Argb(alpha, TrailChannel(a.r), TrailChannel(a.g), TrailChannel(a.b));
}

void StartTrails(VNFLYBY* self, int32_t i, const SPW_VECTOR& d) {
  const VNFLYBY_PLANE& plane = self->aPlanes[i];
  // The engines sit perpendicular to the heading, one to each side. For heading (0,1,0) the
  // offsets are (0.325, 0, 0.48) and (-0.325, 0, 0.48).
  self->avEngineOffset[i][0] = {kEngineSide * d.y, -kEngineSide * d.x, kEngineUp};
  self->avEngineOffset[i][1] = {-kEngineSide * d.y, kEngineSide * d.x, kEngineUp};
  const SPW_VECTOR drag = SPW_VScale(plane.vVelocity, kTrailDrag);
  for (int32_t e = 0; e < VNFLYBY_ENGINES; ++e) {
    VNSMOKETRAIL_REQUEST r{};
    r.vPos = SPW_VAdd(plane.vPos, self->avEngineOffset[i][e]);
    r.vVector = drag;
    r.fWidth1 = kTrailWidths[0];
    r.fWidth2 = kTrailWidths[1];
    r.fWidth3 = kTrailWidths[2];
    r.nMaxSubdivisions = kTrailSubdivisions;
    r.fLifetime = kTrailLife;
    r.dwColour1Start = TrailColour(kTrailAlphaHead);
    r.dwColour1End = TrailColour(0);
    r.nMinSides = kTrailSides[0];
    r.nMaxSides = kTrailSides[1];
    r.dwFlags = kTrailFlags;
    VNSMOKETRAIL* trail = vnSmokeTrail_Start(&r);
    self->apTrails[i][e] = trail;
    // OwnTrail later checks the record against this serial. A trail that did not start is stored
    // as null with serial 0.
    self->adwTrailSerial[i][e] = trail ? trail->dwSerial : 0;
  }
}

void SetUpPlane(SGE_TASK* task, VNFLYBY* self, int32_t i) {
  VNFLYBY_PLANE& plane = self->aPlanes[i];
  const SPW_VECTOR& ref = self->vReference;
  // The corner, and with it the heading, is drawn afresh for each plane as it is set up.
  const SPW_VECTOR d = Heading(EntryCorner(), ref);
  plane.vVelocity = SPW_VScale(d, self->fSpeed);
  // The unseen kind flies at the reference height; the others fly 30 above it.
  const float height = self->nKind == VNFLYBY_UNSEEN ? ref.z : ref.z + kEntry.altitude;
  // Worked example, with reference (100, 200, 5) and heading (0,1,0). The leader starts at (100,
  // -300, 35), plane 1 at (110, -308, 35) to the right of the heading, and plane 2 at (90, -308,
  // 35).
  plane.vPos = {ref.x - kEntry.leadIn * d.x, ref.y - kEntry.leadIn * d.y, height};
  if (i > 0) {
    const float side = i == 1 ? kEntry.wingSide : -kEntry.wingSide;
    plane.vPos.x += side * d.y - kEntry.wingBack * d.x;
    plane.vPos.y += -side * d.x - kEntry.wingBack * d.y;
  }
  // The unseen kind only needs a moving position for its sound, so it gets no object, shadow,
  // flames or trails.
  if (self->nKind == VNFLYBY_UNSEEN) return;
  PlaceObject(self, plane, d);
  AddShadow(self, plane);
  if (self->nKind == VNFLYBY_DS10) HangThrusters(task, self);
  if (self->nKind == VNFLYBY_FIGHTERS) StartTrails(self, i, d);
}

void OnStart(SGE_TASK* task, VNFLYBY* self) {
  // The plane arrays hold at most VNFLYBY_MAX_PLANES. A larger count leaves the pass inactive, and
  // OnFrame then does nothing.
  if (self->nPlanes > VNFLYBY_MAX_PLANES) return;
  self->bActive = 1;
  self->bDone = 0;
  self->fElapsed = 0.0f;
  // Seconds to fly VNFLYBY_PASS_DISTANCE: 1200 / 80 = 15 for fighters, 20 for the DS10 and 30 for
  // the unseen kind.
  self->fPassLength = VNFLYBY_PASS_DISTANCE / self->fSpeed;
  for (int32_t i = 0; i < self->nPlanes; ++i) SetUpPlane(task, self, i);
}

// ---- Frame ----

// A trail can end under the pass (its points run out, the trail task ends it or goes with the
// mission) and its record carry the next trail started: the pass then forgets it, and never
// moves, extends or releases what is no longer its own.
VNSMOKETRAIL* OwnTrail(VNFLYBY* self, int32_t plane, int32_t engine) {
  VNSMOKETRAIL*& trail = self->apTrails[plane][engine];
  // A stored pointer whose serial no longer matches is cleared for good, so later frames see null.
  if (trail && !vnSmokeTrail_Live(trail, self->adwTrailSerial[plane][engine])) trail = nullptr;
  return trail;
}

void FollowTrails(VNFLYBY* self, float dt) {
  if (self->nKind != VNFLYBY_FIGHTERS) return;
  self->fTrailTimer += dt;
  // Subtracting instead of zeroing keeps the remainder. With frames of 0.25 s the timer reads
  // 0.25, then 0.5, then 0.75, which rebinds and leaves 0.15.
  const bool rebind = self->fTrailTimer >= kTrailRebind;
  if (rebind) self->fTrailTimer -= kTrailRebind;
  for (int32_t i = 0; i < self->nPlanes; ++i) {
    const VNFLYBY_PLANE& plane = self->aPlanes[i];
    const SPW_VECTOR drag = SPW_VScale(plane.vVelocity, kTrailDrag);
    for (int32_t e = 0; e < VNFLYBY_ENGINES; ++e) {
      const SPW_VECTOR at = SPW_VAdd(plane.vPos, self->avEngineOffset[i][e]);
      VNSMOKETRAIL* trail = OwnTrail(self, i, e);
      // On a rebind frame a new point is laid at the engine with the dragged velocity. Between
      // rebinds only the live head point is moved onto the engine, so the trail's front keeps up
      // with the plane.
      if (rebind)
        vnSmokeTrail_AddPoint(trail, &at, &drag);
      else if (VNSMOKETRAIL_POINT* head = vnSmokeTrail_LiveHead(trail))
        head->vPos = at;
    }
  }
}

void MovePlanes(VNFLYBY* self, float dt) {
  for (int32_t i = 0; i < self->nPlanes; ++i) {
    VNFLYBY_PLANE& plane = self->aPlanes[i];
    // Every plane moves, the unseen kind too, since its position carries the sound. Only planes
    // with an object update a transform and a shadow.
    plane.vPos = SPW_VAdd(plane.vPos, SPW_VScale(plane.vVelocity, dt));
    if (!plane.pObject) continue;
    plane.pObject->t.vPos = plane.vPos;
    vnSS_UpdateVehicleShadow(plane.pObject, plane.pShadow);
  }
  // Runs after the move, so the trails take this frame's engine positions.
  FollowTrails(self, dt);
}

void StopSound(VNFLYBY* self) {
  // Resetting to kNoChannel lets both EndPass and OnDestroy call this without stopping the channel
  // twice.
  if (self->nSoundChannel != kNoChannel) vnSOUND_StopChannel(self->nSoundChannel);
  self->nSoundChannel = kNoChannel;
}

void EndPass(SGE_TASK* task, VNFLYBY* self) {
  // With bDone set, OnFrame returns at once on any frame before the destroy is handled.
  self->bDone = 1;
  // Planes are only hidden here. Their objects, shadows and trails are freed in OnDestroy when the
  // posted destroy message arrives.
  for (int32_t i = 0; i < self->nPlanes; ++i)
    if (self->aPlanes[i].pObject) self->aPlanes[i].pObject->fFlags |= SPW_DOBJ_HIDDEN;
  StopSound(self);
  // The mission script is told only when there is a mission task to receive it.
  if (SGE_TASK* script = vnMISSCONT_GetMissionTask()) SGE_Send(script, SGM_VN_FLYBY_DONE, 0, 0);
  // The destroy is posted, not sent, so it is handled after this frame's handler has returned.
  SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
}

void OnFrame(SGE_TASK* task, VNFLYBY* self) {
  if (!self->bActive || self->bDone) return;
  const float dt = SGE_GetFrameTime();
  self->fElapsed += dt;
  // The channel follows the leader, plane 0, whose position the sound started from.
  if (self->nSoundChannel != kNoChannel)
    vnSOUND_SetChannelPosition(self->nSoundChannel, &self->aPlanes[0].vPos.x);
  // The frame that passes fPassLength ends the pass instead of moving the planes.
  if (self->fElapsed > self->fPassLength)
    EndPass(task, self);
  else
    MovePlanes(self, dt);
}

// ---- Destroy ----

void OnDestroy(VNFLYBY* self) {
  PLAT_Trace("[FlyBy Destroying] ... Destroying Objects Created\n");
  StopSound(self);
  // All slots are walked, not just the first nPlanes; unused slots are still zero from OnCreate's
  // memset.
  for (int32_t i = 0; i < VNFLYBY_MAX_PLANES; ++i) {
    VNFLYBY_PLANE& plane = self->aPlanes[i];
    if (plane.pObject) {
      vnUnit_RemoveShadow(plane.pObject);
      SPW_DestroyDynamicObject(plane.pObject);
    }
    plane = {};
    for (int32_t e = 0; e < VNFLYBY_ENGINES; ++e) {
      // Only a trail this pass still owns is released. A record that now carries another trail is
      // left alone.
      vnSmokeTrail_Release(OwnTrail(self, i, e));
      self->apTrails[i][e] = nullptr;
    }
  }
  // This runs for every kind, though only the DS10 initialised the flames and turned them on.
  vnTHRUST_Release(&self->thrusters);
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
}

}  // namespace

// The flash stands from 1.0 over the engine down 2.5, 1.5 to each side.
const VNTHRUST_MODEL VNFLYBY_DS10_THRUSTERS = {
    .aBack = {{{"thrustmain1", -1}, {"thrustmain4", -1}}, {{"thrustmain2", -1}, {"thrustmain3", -1}}},
    .nBack = 2,
    .nBackLength = 7,
    .glow = {VNTHRUST_GLOW_COLUMN, 2.5f, 1.5f, 1.0f, 0, 0xFFFFFFFFu},
};

SGE_RESULT vnFlyBy_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                           SGE_PARAM p2) {
  VNFLYBY* self = SGE_TaskData<VNFLYBY>(task);
  // Without instance data only the default handler runs.
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      // p1 points at the reference point (null leaves it at the origin), and p2 is the kind.
      OnCreate(task, self, SGE_ParamPtr<const SPW_VECTOR>(p1), static_cast<int32_t>(p2));
      break;
    case SGM_TASK_DESTROY: OnDestroy(self); break;
    case SGM_TASK_FRAME: OnFrame(task, self); break;
    case SGM_TASK_DRAW:
      // Draws the flames on the leader's object, with the attach node passed in p1.
      vnTHRUST_Draw(&self->thrusters, VNFLYBY_DS10_THRUSTERS, self->aPlanes[0].pObject,
                    SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
      break;
    case SGM_FLYBY_START: OnStart(task, self); break;
    default: break;
  }
  // Every message, handled or not, also goes on to the default task handler.
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

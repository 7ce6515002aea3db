// The shared frame of the sequence vehicles: creation, objects, sub-messages, the frame, the
// draw and the end. What differs between vehicles is read from their rows.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/weapons/capture.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "missions/control/vehicles/vehiclerows.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/engineer.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/shadow/shadow.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"
#include "world/unitman/unitman.h"

namespace {

constexpr const char* kFlameTexture = "sprites/effects/thrusters2.ppm";
// Used for the glow texture only when a row names none of its own.
constexpr int32_t kGlowClass = 19;
constexpr uint32_t kSequenceObject = 0x8000000;  // the sequence, not the unit code, moves it
// Given to objects loaded for rows with the radius behaviour and to the end-game model.
constexpr float kShipRadius = 20.0f;
// The thrust sound replays once more than this many seconds have built up.
constexpr float kThrustSoundPeriod = 0.75f;
// Sound effect id played only by rows with the thrust-sound behaviour.
constexpr int32_t kThrustSound = 775;
// Looping engine id started by late-engine and farm rows from ThrustSound.
constexpr int32_t kBoatEngine = 769;
// Tag written into the door breakpoint's values; DoorOpened ignores any breakpoint whose second
// value differs.
constexpr uint32_t kDoorTag = 2;
// The model's forward axis, turned by an object's rotation to get its facing.
constexpr SPW_VECTOR kForward = {0.0f, -1.0f, 0.0f};
constexpr SPW_QUAT kNoTurn = {0.0f, 0.0f, 0.0f, 1.0f};
// Argument words hold up to 63 characters plus the terminator, which the %63s in CameraLock
// matches.
constexpr int32_t kWordSize = 64;
// Makes Landed skip the animation and only send the report.
constexpr int32_t kNoAnimIndex = -1;
// A carried soldier is hidden and leaves the player's hands.
constexpr uint32_t kCarriedHidden = 0x40;
// Flags cleared from a handed-over unit, so it can no longer be selected or take part in
// observing.
constexpr uint32_t kHandedOver = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE |
                                 VNUNIT_F_OBSERVER;
// Pins the combined value at compile time, so a change to any of these flags stops the build.
static_assert(kHandedOver == 0x10E00000);
// The pick-up point's binding of a unit.
constexpr uint32_t kBoundUnit = VNSS_COMP_UNIT;

// Camera lock.
constexpr SPW_VECTOR kDefaultCameraOffset = {30.0f, 34.0f, 40.0f};
// Multiplies degrees into radians for the camera-lock angles.
constexpr float kDegrees = 0.017453292f;
constexpr float kHalfPi = 1.5707964f;

// The ground under a point: a ray from this height down this far finds a roof or platform.
constexpr float kGroundRayTop = 600.0f;
// From a start height of 600 the ray reaches down to 400 below zero.
constexpr float kGroundRayLength = 1000.0f;

VNSS_VEHICLE* Self(SGE_TASK* task) { return SGE_TaskData<VNSS_VEHICLE>(task); }
// Tests the row's behaviour bits; given several bits, any one of them set is enough.
bool Has(const VNSS_VEHICLE* self, uint32_t bit) { return (self->pRow->dwBehave & bit) != 0; }

// Without a component the origin stands in.
SPW_VECTOR ComponentPos(const VNSS_VEHICLE* self) {
  return self->pComponent ? self->pComponent->vPos : SPW_VECTOR{};
}

void Sound(const VNSS_VEHICLE* self, int32_t id) {
  if (id < 0) return;
  // Rows with the sound-at-object behaviour sound at their object when they have one; the rest at
  // their component.
  SPW_VECTOR at = Has(self, VNSS_VB_SOUND_AT_OBJECT) && self->pObject ? self->pObject->t.vPos
                                                                        : ComponentPos(self);
  vnSOUND_PlayEffectAt(id, &at.x);
}

void StartEngine(VNSS_VEHICLE* self, int32_t id, const SPW_VECTOR& at) {
  // Only one engine channel at a time: a second start while one plays does nothing.
  if (id < 0 || self->nEngineChannel != VNSS_NO_CHANNEL) return;
  // Gated rows start an engine only while engine sound is enabled, which SoundOff can turn off.
  if (Has(self, VNSS_VB_ENGINE_GATED) && !self->bEngineSound) return;
  self->nEngineChannel = vnSOUND_PlayEffectAt(id, &at.x);
}

void StopEngine(VNSS_VEHICLE* self) {
  // The channel is marked free so StartEngine may start another.
  if (self->nEngineChannel != VNSS_NO_CHANNEL) vnSOUND_StopChannel(self->nEngineChannel);
  self->nEngineChannel = VNSS_NO_CHANNEL;
}

SPW_SCENE* Scene() { return vnMISSCONT_GetScene(); }

// ---- Objects ----

void LookUpAnims(VNSS_VEHICLE* self) {
  // A missing name or object gives -1; only a named animation the model lacks is traced.
  for (int32_t i = 0; i < VNSS_VEHICLE_ANIMS; ++i) {
    const char* name = self->pRow->apszAnims[i];
    self->anAnim[i] = name && self->pObject ? SPW_LookupAnimationByName(self->pObject, name) : -1;
    if (name && self->anAnim[i] < 0)
      PLAT_Trace("%s: the model has no animation \"%s\"; it is left out\n", self->pRow->pszName,
                 name);
  }
}

int32_t Anim(const VNSS_VEHICLE* self, int32_t index) {
  return index >= 0 && index < VNSS_VEHICLE_ANIMS ? self->anAnim[index] : -1;
}

void Play(VNSS_VEHICLE* self, int32_t index, uint32_t flags, float speed) {
  const int32_t anim = Anim(self, index);
  if (!self->pObject || anim < 0) return;
  SPW_SetAnimationTime(self->pObject, anim, 0.0f);
  SPW_PlayAnimation(self->pObject, anim, -1, SPW_DefaultNodeProc, 0, flags, speed);
}

// Declared here because AddDoorBreakpoint registers it before it is defined.
void DoorOpened(void* user, uint32_t* values);

// Door rows get a callback at the end of the animation at index 2, carrying the door tag that
// DoorOpened checks.
void AddDoorBreakpoint(VNSS_VEHICLE* self) {
  const int32_t anim = Anim(self, 2);
  if (!Has(self, VNSS_VB_DOORS) || !self->pObject || anim < 0) return;
  const uint32_t user[2] = {0, kDoorTag};
  SPW_AddAnimEndBreakpoint(self->pObject, 0, anim, DoorOpened, user);
}

// What every way of getting an object ends with.
void FinishObject(SGE_TASK* task, VNSS_VEHICLE* self) {
  // Animations are looked up before the door breakpoint is added, since the breakpoint needs the
  // door animation's number.
  self->pObject->dwUser = 0;
  LookUpAnims(self);
  vnSS_CreateVehicleShadow(self->pObject, &self->pShadow, self->pRow->nShadowKind);
  AddDoorBreakpoint(self);
  if (Has(self, VNSS_VB_GLOW_NODE)) vnTHRUST_On(&self->thrust, task, VNTHRUST_GLOW);
}

// Loads the model's type, makes a dynamic object at the transform, starts animation 0 with the
// given flags and speed, and names it so later lookups by name find it; null when the scene or
// model is missing.
SPW_DOBJECT* Load(VNSS_VEHICLE* self, const char* model, const SPW_TRANSFORM& at, const char* name,
                  uint32_t flags, float speed) {
  SPW_SCENE* scene = Scene();
  int32_t type = SPW_NO_OBJECT_TYPE;
  if (!scene || !SPW_LoadShownObject(model, nullptr, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: %s did not load; the vehicle has no object\n", self->pRow->pszName, model);
    return nullptr;
  }
  SPW_DOBJECT* o = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (!o) return nullptr;
  // Marks the object as moved by its sequence rather than by unit code.
  o->fFlags |= kSequenceObject;
  SPW_SetAnimationTime(o, 0, 0.0f);
  SPW_PlayAnimation(o, 0, -1, SPW_DefaultNodeProc, 0, flags, speed);
  SPW_SetObjectName(o, name);
  return o;
}

// The object of that name in the scene, else a new one at the transform.
SPW_DOBJECT* FindOrLoad(VNSS_VEHICLE* self, const char* model, const SPW_TRANSFORM& at,
                        const char* name, bool find) {
  if (find && Scene())
    if (SPW_DOBJECT* o = SPW_FindObjectByName(Scene(), name)) return o;
  SPW_DOBJECT* o = Load(self, model, at, name, self->pRow->dwStartFlags, self->pRow->fStartSpeed);
  // Only a freshly loaded object gets the ship radius; one found by name keeps its own.
  if (o && Has(self, VNSS_VB_RADIUS)) o->fRadius = kShipRadius;
  return o;
}

void OnCreateObject(SGE_TASK* task, VNSS_VEHICLE* self, const char* name,
                    const VNSS_COMPONENT* where) {
  // A null name creates nothing and leaves the current object.
  if (!name) return;
  // With no component the object starts at the origin, unturned.
  const SPW_TRANSFORM at = where ? vnSS_Transform(*where) : SPW_TRANSFORM{{}, kNoTurn, 1.0f};
  SPW_DOBJECT* o = FindOrLoad(self, self->pRow->pszModel, at, name, Has(self, VNSS_VB_FIND_ON_CREATE));
  if (!o) return;
  self->pObject = o;
  const SPW_VECTOR pos = where ? where->vPos : ComponentPos(self);
  // The engine starts at the component's position if one was given, else at the vehicle's own
  // component.
  StartEngine(self, self->pRow->nCreateSound, pos);
  FinishObject(task, self);
}

bool Word(const VNSS_COMMAND* command, char (&out)[kWordSize]) {
  return vnSS_ArgumentWord(command, out, kWordSize);
}

// ---- Farm boats ----

// The object of the farm record, made at the origin when the scene has none (without an engine
// sound: the thrusters start it); the argument names the component that carries it.
void FarmCreateDObject(VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  // An empty farm name means FarmCreate rejected the record, so there is no boat to make.
  if (!self->szFarmName[0]) return;
  SPW_DOBJECT* o = Scene() ? SPW_FindObjectByName(Scene(), self->szFarmName) : nullptr;
  if (!o) {
    const SPW_TRANSFORM origin{{}, kNoTurn, 1.0f};
    o = Load(self, self->pRow->pszModel, origin, self->szFarmName, self->pRow->dwStartFlags,
             self->pRow->fStartSpeed);
    if (!o) return;
  }
  self->pObject = o;
  LookUpAnims(self);
  char name[kWordSize];
  if (Word(command, name)) {
    // The named component drops any camera or unit binding and carries this object instead.
    if (VNSS_COMPONENT* c = vnSS_FindComponent(self->pDef, name)) {
      c->dwFlags = (c->dwFlags & ~(VNSS_COMP_CAMERA | VNSS_COMP_UNIT)) | VNSS_COMP_DOBJECT;
      c->pObject = o;
    } else {
      PLAT_Trace("%s: no component \"%s\" to carry the boat\n", self->pRow->pszName, name);
    }
  }
  // The boat's shadow is made here; FinishObject is not called, so farm boats get no door
  // breakpoint or glow.
  vnSS_CreateVehicleShadow(o, &self->pShadow, self->pRow->nShadowKind);
}

SPW_DOBJECT* FarmObject(const VNSS_VEHICLE* self) {
  // Found again by the kept name each time, so an object already destroyed is simply not found.
  return self->szFarmName[0] && Scene() ? SPW_FindObjectByName(Scene(), self->szFarmName) : nullptr;
}

void FarmDestroyDObject(SGE_TASK* task, VNSS_VEHICLE* self) {
  if (SPW_DOBJECT* o = FarmObject(self)) {
    // The object is unbound from the parent sequence before it is destroyed.
    vnSS_UnbindDObject(task->pParent, o);
    vnUnit_RemoveShadow(o);
    SPW_DestroyDynamicObject(o);
  }
  self->pObject = nullptr;
  self->pShadow = nullptr;
}

void FarmUnbindDObject(SGE_TASK* task, const VNSS_VEHICLE* self) {
  if (SPW_DOBJECT* o = FarmObject(self)) vnSS_UnbindDObject(task->pParent, o);
}

void FarmCreate(SGE_TASK* task, VNSS_VEHICLE* self) {
  // The parent sequence's user data is read as a pointer to the farm record.
  SGE_PARAM record = 0;
  vnSS_GetUserData(task->pParent, &record, nullptr);
  const auto* farm = SGE_ParamPtr<const VNSS_FARM_RECORD>(record);
  // Names that would not fit with their terminator are refused: a name of exactly the buffer size
  // fails the test.
  if (!farm || !farm->pszName || !farm->pszName[0] || !farm->pSpot ||
      std::strlen(farm->pszName) >= sizeof self->szFarmName) {
    PLAT_Trace("%s: no farm record with a boat name and a landing spot; the boat is left out\n",
               self->pRow->pszName);
    return;
  }
  // The name is kept: the script's record need not outlive the task.
  std::strcpy(self->szFarmName, farm->pszName);
  // The floor is the ground height under the landing spot, roofs and platforms included.
  self->fFloor = vnSS_GroundHeight(farm->pSpot[0], farm->pSpot[1]);
  // The record's angle becomes a turn about the vertical axis that FarmSettle applies every frame.
  const SPW_VECTOR turn{0.0f, 0.0f, farm->fAngle};
  SPW_QuatFromEuler(&turn, &self->qTurn);
}

// Sinks by a fixed step each frame, not by time, down to the floor, turning all the while.
void FarmSettle(VNSS_VEHICLE* self) {
  SPW_DOBJECT* o = self->pObject;
  if (!o || !self->szFarmName[0]) return;
  // The height drops by the sink step and is clamped, so it stops at the floor and never goes
  // below it.
  o->t.vPos.z = std::max(o->t.vPos.z - VNSS_FARM_SINK, self->fFloor);
  SPW_QUAT turned;
  // The turn is multiplied in every frame, so the rotation keeps adding up for as long as frames
  // come.
  SPW_QuatMultiply(&o->t.qRot, &self->qTurn, &turned);
  o->t.qRot = turned;
  vnSS_UpdateVehicleShadow(o, self->pShadow);
}

void CreateDObject(SGE_TASK* task, VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  // Farm rows use the name of their record, not the argument.
  if (Has(self, VNSS_VB_FARM)) return FarmCreateDObject(self, command);
  char name[kWordSize];
  if (!Word(command, name)) return;
  const SPW_TRANSFORM origin{{}, kNoTurn, 1.0f};
  SPW_DOBJECT* o = Scene() ? SPW_FindObjectByName(Scene(), name) : nullptr;
  // Only a newly loaded object starts the engine sound; one already in the scene is taken over
  // silently, and either way it is finished.
  if (!o) {
    o = Load(self, self->pRow->pszModel, origin, name, self->pRow->dwStartFlags,
             self->pRow->fStartSpeed);
    if (!o) return;
    self->pObject = o;
    StartEngine(self, self->pRow->nCreateDObjectSound, ComponentPos(self));
  }
  self->pObject = o;
  FinishObject(task, self);
}

void DestroyDObject(SGE_TASK* task, VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  // Farm rows destroy their record's boat and ignore the argument.
  if (Has(self, VNSS_VB_FARM)) return FarmDestroyDObject(task, self);
  char name[kWordSize];
  SPW_DOBJECT* o = Word(command, name) && Scene() ? SPW_FindObjectByName(Scene(), name) : nullptr;
  // The object and shadow pointers are cleared even when no object of that name was found.
  if (o) {
    vnSS_UnbindDObject(task->pParent, o);
    vnUnit_RemoveShadow(o);
    SPW_DestroyDynamicObject(o);
  }
  self->pObject = nullptr;
  self->pShadow = nullptr;
}

void EndGameCreate(SGE_TASK* task, VNSS_VEHICLE* self, const VNSS_COMMAND* command,
                   const VNSS_COMPONENT* where) {
  char name[kWordSize];
  // Needs both a name and a sending component, which gives the model's transform.
  if (!Word(command, name) || !where) return;
  // The thrust is released before the model changes, and its model becomes the end-game thrust.
  vnTHRUST_Release(&self->thrust);
  SPW_DOBJECT* o = Scene() ? SPW_FindObjectByName(Scene(), name) : nullptr;
  if (!o) {
    o = Load(self, VNSS_DROPSHIP_ENDGAME_MODEL, vnSS_Transform(*where), name, SPW_ANIM_ONCE_FLAGS,
             1.0f);
    if (!o) return;
    // Only a newly loaded end-game model gets the ship radius.
    o->fRadius = kShipRadius;
  }
  self->pObject = o;
  self->bEndGameModel = 1;
  self->pThrustModel = &VNSS_DROPSHIP_ENDGAME_THRUST;
  StartEngine(self, self->pRow->nCreateSound, where->vPos);
  FinishObject(task, self);
}

// ---- Reports ----

void LandingReport(VNSS_VEHICLE* self) {
  // The controller gets pointers to the object's own position and to the facing turned from its
  // rotation.
  if (!self->pObject) return;
  SPW_VECTOR facing;
  SPW_QuatRotateVector(&self->pObject->t.qRot, &kForward, &facing);
  if (SGE_TASK* c = vnMISSCONT_GetTask())
    SGE_Send(c, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&self->pObject->t.vPos),
             SGE_PtrParam(&facing));
}

// Without an object nothing is reported; a negative or unknown index reports without animating.
void Landed(VNSS_VEHICLE* self, int32_t index) {
  const int32_t anim = Anim(self, index);
  if (!self->pObject) return;
  if (anim >= 0) {
    SPW_SetAnimationTime(self->pObject, anim, 0.0f);
    SPW_PlayAnimation(self->pObject, anim, -1, SPW_DefaultNodeProc, 0, 0, 1.0f);
  }
  if (SGE_TASK* c = vnMISSCONT_GetTask())
    SGE_Send(c, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED, SGE_PtrParam(&self->pObject->t.vPos), 0);
}

// ---- Camera lock ----

void AnglesFromOffset(VNSS_VEHICLE* self, const float (&given)[3]) {
  // Angles come from the direction from camera to ship, the negated normalised offset. Note that
  // given[0] adds to angle 2 and given[2] to angle 0. Example: the default offset (30,34,40) gives
  // a direction of about (-0.50,-0.56,-0.66), so angle 0 is about sin(-0.66)+1.57 = 0.96 and angle
  // 2 about -2.29-1.57 = -3.87, before any given angles.
  SPW_VECTOR v = self->vCameraOffset;
  SPW_VecNormalise(&v);
  v = SPW_VScale(v, -1.0f);
  self->afCameraAngles[0] = std::sin(v.z) + kHalfPi + given[2];
  self->afCameraAngles[1] = given[1];
  self->afCameraAngles[2] = std::atan2(v.y, v.x) - kHalfPi + given[0];
}

// A missing camera component leaves the camera untouched and the lock off.
void LockOn(VNSS_VEHICLE* self, const char* cameraName) {
  VNSS_COMPONENT* camera = vnSS_FindComponent(self->pDef, cameraName);
  if (!camera) {
    PLAT_Trace("%s: no camera component \"%s\"; the camera is left alone\n", self->pRow->pszName,
               cameraName);
    return;
  }
  // The camera component stops carrying an object, so FollowCamera places the camera from now on.
  camera->dwFlags &= ~VNSS_COMP_DOBJECT;
  if (SGE_TASK* cam = vnMISSCONT_GetCameraTask()) {
    // The camera is frozen, with 1 as its argument, before moving to its next group.
    SGE_Send(cam, SGM_CAMERA_FREEZE, 1, 0);
    SGE_Send(cam, SGM_CAMERA_NEXT_GROUP, 0, 0);
  }
  self->bCameraLock = 1;
}

// The argument reads as offset x y z, angles in degrees, then an optional camera name.
void CameraLock(VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  float o[3] = {}, a[3] = {};
  char camera[kWordSize] = "Camera";
  const char* arg = command && command->nType == SSCOMMAND_SENDMESSAGE ? command->send.pszArgument
                                                                      : nullptr;
  const int n = arg ? std::sscanf(arg, "%f %f %f %f %f %f %63s", &o[0], &o[1], &o[2], &a[0],
                                  &a[1], &a[2], camera)
                    : 0;
  // Fewer than six numbers fall back to the default offset and zero angles. Example: "0 0 50 0 90
  // 0" gives offset (0,0,50) and a middle angle of pi/2, while an argument of "false" parses
  // nothing and takes the defaults.
  if (n >= 6) {
    self->vCameraOffset = {o[0], o[1], o[2]};
    for (float& x : a) x *= kDegrees;
  } else {
    self->vCameraOffset = kDefaultCameraOffset;
    a[0] = a[1] = a[2] = 0.0f;
  }
  // The name is kept only when all seven fields parsed, and drop ships always lock on "Camera".
  if (n < 7 || self->pRow->nType == VNTT_SSDROPSHIP || self->pRow->nType == VNTT_SSDROPSHIPM)
    std::strcpy(camera, "Camera");
  AnglesFromOffset(self, a);
  LockOn(self, camera);
}

void CameraTrack(VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  char name[kWordSize];
  if (Word(command, name)) LockOn(self, name);
}

// A null move or turn does nothing.
void CameraNudge(VNSS_VEHICLE* self, const float* move, const float* turn) {
  if (!move || !turn) return;
  const float zero[3] = {};
  // The extra turns the camera already had on top of its offset are measured, the offset is moved,
  // and those turns plus the nudge are laid back on the fresh angles; the middle angle is reset to
  // 0.
  const float before[3] = {self->afCameraAngles[0], 0.0f, self->afCameraAngles[2]};
  AnglesFromOffset(self, zero);
  const float d0 = before[0] - self->afCameraAngles[0] + turn[0];
  const float d2 = before[2] - self->afCameraAngles[2] + turn[2];
  self->vCameraOffset = SPW_VAdd(self->vCameraOffset, {move[0], move[1], move[2]});
  AnglesFromOffset(self, zero);
  self->afCameraAngles[0] += d0;
  self->afCameraAngles[1] = 0.0f;
  self->afCameraAngles[2] += d2;
}

void FollowCamera(VNSS_VEHICLE* self) {
  SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject();
  // Does nothing unless locked, with an object and a camera object.
  if (!self->bCameraLock || !self->pObject || !camera) return;
  // The camera sits at the object plus the offset each frame, so it trails the ship wherever the
  // sequence moves it.
  camera->t.vPos = SPW_VAdd(self->pObject->t.vPos, self->vCameraOffset);
  const SPW_VECTOR angles = {self->afCameraAngles[0], self->afCameraAngles[1],
                             self->afCameraAngles[2]};
  SPW_QuatFromEuler(&angles, &camera->t.qRot);
}

void SoundOff(VNSS_VEHICLE* self, const VNSS_COMMAND* command) {
  char word[kWordSize];
  // Only the word "false", in any case, turns engine sound on; any other word, or none, stops the
  // engine and keeps it off.
  if (Word(command, word) && PLAT_EqualNoCase(word, "false")) {
    self->bEngineSound = 1;
  } else {
    StopEngine(self);
    self->bEngineSound = 0;
  }
  // The switch goes on into the camera lock, with its own argument.
  CameraLock(self, command);
}

// ---- Carrying ----

VNUNIT* CarriedUnit(const VNSS_VEHICLE* self) {
  // Unit id 0 means nothing is carried.
  return self->nUnitId ? vnUNITMAN_GetUnit(static_cast<uint32_t>(self->nUnitId)) : nullptr;
}

SPW_DOBJECT* UnitObject(VNUNIT* unit) {
  // The object is asked of the unit's controller; a unit without a controller has none.
  return unit && unit->pController
             ? SGE_ParamPtr<SPW_DOBJECT>(SGE_Send(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0))
             : nullptr;
}

// The given flags are added to the unit's object, and the unit's position flag is cleared as it is
// set to the point.
void MoveUnit(VNUNIT* unit, const SPW_VECTOR& to, uint32_t objectFlags) {
  if (SPW_DOBJECT* o = UnitObject(unit)) {
    o->fFlags |= objectFlags;
    o->t.vPos = to;
  }
  unit->dwFlags &= ~VNUNIT_F_POSITION;
  unit->vPos = to;
}

void Carry(VNSS_VEHICLE* self) {
  // Nothing is carried until a pick-up has set the aboard flag.
  if (!(self->dwCarryFlags & VNSS_CARRY_ABOARD) || !self->pObject) return;
  VNUNIT* unit = CarriedUnit(self);
  if (!unit) return;
  // A medevac unit rides hidden at the ship's position.
  if (Has(self, VNSS_VB_MEDEVAC)) return MoveUnit(unit, self->pObject->t.vPos, kCarriedHidden);
  VNUNIT* net = vnUNITMAN_GetUnit(static_cast<uint32_t>(self->nNetId));
  if (!net) return;
  // A captured unit hangs below the ship by the hang depth: with the ship at z 50 and a depth of
  // 12 it sits at z 38, and its net is told that point.
  SPW_VECTOR at = self->pObject->t.vPos;
  at.z -= self->fHangDepth;
  if (net->pController) SGE_Send(net->pController, SGM_CAPTURE_LIFTED, SGE_PtrParam(&at), 0);
  MoveUnit(unit, at, 0);
}

void PickUp(VNSS_VEHICLE* self) {
  // The aboard flag is set first, so the unit is carried from the next frame even if the pick-up
  // point is missing.
  self->dwCarryFlags |= VNSS_CARRY_ABOARD;
  VNUNIT* unit = CarriedUnit(self);
  if (!unit) return;
  SPW_VECTOR boat = ComponentPos(self);
  // The unit's mover is set to the vehicle's component position.
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&boat), 0);
  VNSS_COMPONENT* point = vnSS_FindComponent(self->pDef, "WoundedZRPoint");
  if (!point) {
    PLAT_Trace("[Medevac]: no \"WoundedZRPoint\" component; the unit is not bound\n");
    return;
  }
  // The pick-up point drops any camera or object binding and carries the unit.
  point->dwFlags = (point->dwFlags & ~(VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT)) | kBoundUnit;
  point->pUnit = unit;
  PLAT_Trace("[Medevac]: Pickup unit at (%f, %f, %f)!\n", unit->vPos.x, unit->vPos.y, unit->vPos.z);
}

void HandOver(VNSS_VEHICLE* self) {
  // The mission script learns of the evacuation with the unit's id and type, or with type 0 when
  // the unit is gone; camera and HUD are updated either way.
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  if (VNUNIT* unit = CarriedUnit(self)) {
    if (SPW_DOBJECT* o = UnitObject(unit)) o->fFlags |= kCarriedHidden;
    unit->dwFlags &= ~kHandedOver;
    if (script) SGE_Send(script, SGM_VN_MISSCONT_EVENT_UNIT_EVACUATED, self->nUnitId, unit->nType);
    if (unit->pController) SGE_Send(unit->pController, SGM_ENGINEER_DISCHARGE_OFF, 0, 0);
  } else if (script) {
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_UNIT_EVACUATED, self->nUnitId, 0);
  }
  if (SGE_TASK* cam = vnMISSCONT_GetCameraTask()) SGE_Send(cam, SGM_CAMERA_NEXT_GROUP, 0, 0);
  if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_REMOVE_ICON, self->nUnitId, 0);
}

void ReleasePickUpPoint(VNSS_VEHICLE* self) {
  VNSS_COMPONENT* point = vnSS_FindComponent(self->pDef, "WoundedZRPoint");
  if (!point) return;
  // The point stops carrying the unit, so the sequence no longer moves it.
  point->dwFlags &= ~kBoundUnit;
  point->pUnit = nullptr;
}

void PickUpBug(VNSS_VEHICLE* self, int32_t retract) {
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  SGE_TASK* controller = vnMISSCONT_GetTask();
  // Net id 0 or a net whose unit is gone counts as a lost capture: the script is told, the retract
  // animation plays, and the controller hears of the capture with 0 as its second value.
  VNUNIT* net = self->nNetId ? vnUNITMAN_GetUnit(static_cast<uint32_t>(self->nNetId)) : nullptr;
  if (!net) {
    if (script) SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAPTURE_LOST, self->nUnitId, 0);
    Play(self, retract, SPW_ANIM_ONCE_FLAGS, 1.0f);
    if (controller) SGE_Send(controller, SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, self->nUnitType, 0);
    return;
  }
  if (net->pController) {
    SGE_Send(net->pController, SGM_CAPTURE_HOLD, 0, 0);
    // The net is told to hold and mark before the bug is taken aboard.
    SGE_Send(net->pController, SGM_CAPTURE_MARK, 0, 0);
  }
  self->dwCarryFlags |= VNSS_CARRY_ABOARD;
  const VNUNIT* bug = CarriedUnit(self);
  // The bug's type is sent, or 0 when the bug is gone.
  const int32_t type = bug ? bug->nType : 0;
  if (controller) SGE_Send(controller, SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, type, 1);
  if (script) SGE_Send(script, SGM_VN_MISSCONT_EVENT_BUG_CAPTURED, self->nUnitId, type);
}

// ---- Create ----

void ReadCarried(SGE_TASK* task, VNSS_VEHICLE* self) {
  SGE_PARAM id = 0, depth = 0;
  // The parent sequence's user data holds the carried unit's id and, for captures, the hang depth.
  vnSS_GetUserData(task->pParent, &id, &depth);
  self->nUnitId = static_cast<int32_t>(id);
  const VNUNIT* unit = CarriedUnit(self);
  self->nUnitType = unit ? unit->nType : 0;
  if (Has(self, VNSS_VB_MEDEVAC)) {
    VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    // A medevac marks the matching platoon soldier as a casualty.
    if (VNPLATOON_UNIT* soldier = platoon ? vnPLATMAN_FindUnit(platoon, id) : nullptr)
      soldier->dwFlags |= VNPLATOON_UNIT_CASUALTY_A;
  } else {
    // The depth arrives as a whole number and is converted to a float.
    self->fHangDepth = static_cast<float>(static_cast<uint32_t>(depth));
    if (unit && unit->pController)
      self->nNetId = static_cast<int32_t>(SGE_Send(unit->pController, SGM_UNIT_GET_CAPTURER, 0, 0));
  }
}

int32_t GlowTexture(const VNSS_VEHICLEROW* row) {
  // A row's own glow texture wins over the default glow class.
  if (row->pszGlowTexture) return vnMISSCONT_GetEffectTextureID(row->pszGlowTexture);
  const SPW_SPRITESET* set = vnEFFECT_GetClass(kGlowClass);
  return set ? set->nTexture : 0;
}

void OnCreate(SGE_TASK* task, VNSS_VEHICLE* self, const VNSS_VEHICLEROW* row, VNSS_DEF* def,
              const VNSS_CREATEINFO* info) {
  // The data is cleared, then the fields whose start is not zero are set: no engine channel, every
  // animation -1, engine sound enabled.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pRow = row;
  self->pSelf = task;
  self->pDef = def;
  self->pComponent = info ? info->pComponent : nullptr;
  // The row's sub-message names are bound to the sequence definition, so commands can be mapped
  // back to row entries.
  vnSS_BindMessageNames(def, row->pNames, row->nNames);
  vnTHRUST_Init(&self->thrust, vnMISSCONT_GetEffectTextureID(kFlameTexture), GlowTexture(row));
  self->pThrustModel = row->pThrust;
  self->nEngineChannel = VNSS_NO_CHANNEL;
  self->bDestroyObject = Has(self, VNSS_VB_DESTROYS_OBJECT);
  self->bEngineSound = 1;
  for (int32_t& a : self->anAnim) a = -1;
  // A repeating frame timer on this task; OnDestroy kills it.
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Medevac and capture rows read their carried unit before any object exists.
  if (Has(self, VNSS_VB_MEDEVAC | VNSS_VB_CAPTURE)) ReadCarried(task, self);
  if (Has(self, VNSS_VB_FARM)) FarmCreate(task, self);
  // Rows with a create name and without the M behaviour make their object now, sent to themselves;
  // M rows wait for a set-name sub-message.
  if (row->pszCreateName && !Has(self, VNSS_VB_M))
    SGE_Send(task, SGM_SS_VEHICLE_CREATE_OBJECT, SGE_PtrParam(row->pszCreateName),
             SGE_PtrParam(self->pComponent));
}

// ---- Sub-messages ----

void StartSmoke(VNSS_VEHICLE* self);

void Thrusters(SGE_TASK* task, VNSS_VEHICLE* self, int32_t pass, bool on) {
  // Turning a pass off leaves the thrust sound enabled; only farm rows check the passes before
  // sounding.
  if (!on) return vnTHRUST_Off(&self->thrust, pass);
  vnTHRUST_On(&self->thrust, task, pass);
  self->bThrustSound = 1;
  // A farm boat's engine starts on the next frame.
  if (Has(self, VNSS_VB_FARM)) self->fThrustSoundTime = kThrustSoundPeriod;
}

void OnSubMessage(SGE_TASK* task, VNSS_VEHICLE* self, VNSS_COMPONENT* from,
                  const VNSS_COMMAND* command) {
  const VNSS_VEHICLEROW* row = self->pRow;
  // Ids outside the row's names, unknown ones included, are traced and ignored.
  const int32_t id = vnSS_MessageIdFor(command, row->pNames, row->nNames);
  if (id < 0 || id >= row->nNames) {
    PLAT_Trace("%s: sub-message %d ignored\n", row->pszName, id);
    return;
  }
  const VNSS_VEHICLEMSG& e = row->pEffects[id];
  // Actions that return are done here; the die actions break out of the switch and end the task
  // below.
  switch (e.nAction) {
    case VNSS_VA_BACK_ON: return Thrusters(task, self, VNTHRUST_BACK, true);
    case VNSS_VA_BACK_OFF: return Thrusters(task, self, VNTHRUST_BACK, false);
    case VNSS_VA_BOTTOM_ON: return Thrusters(task, self, VNTHRUST_BOTTOM, true);
    case VNSS_VA_BOTTOM_OFF: return Thrusters(task, self, VNTHRUST_BOTTOM, false);
    case VNSS_VA_PLAY_ONCE:
      if (!self->pObject) return;
      Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      return Sound(self, e.nSound);
    case VNSS_VA_DOOR_OPEN:
      if (!self->pObject) return;
      Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      Sound(self, e.nSound);
      // Opening the doors silences the engine.
      return StopEngine(self);
    case VNSS_VA_DOOR_CLOSE_LANDED:
      if (!self->pObject) return;
      Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      // Closing after landing reports the landing before the sound plays.
      LandingReport(self);
      return Sound(self, e.nSound);
    // The handover animation plays even without an object, since Play checks for one itself.
    case VNSS_VA_DOOR_CLOSE_HANDOVER:
      Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      return HandOver(self);
    case VNSS_VA_FLY: return Play(self, e.nAnim, SPW_ANIM_LOOP_FLAGS, 0.0f);
    case VNSS_VA_FLY_PLAYING: return Play(self, e.nAnim, SPW_ANIM_LOOP_FLAGS, 1.0f);
    case VNSS_VA_LAND: return Landed(self, e.nAnim);
    case VNSS_VA_LAND_REPORT: return Landed(self, kNoAnimIndex);
    case VNSS_VA_UNBIND_DOBJECT: return FarmUnbindDObject(task, self);
    // Forgetting the object means OnDestroy will neither destroy it nor clear its breakpoints.
    case VNSS_VA_DIE_FORGET:
      self->pObject = nullptr;
      self->pShadow = nullptr;
      break;
    // The object is unbound from the sequence but still destroyed in OnDestroy unless a
    // keep-object sub-message came first.
    case VNSS_VA_DIE_UNBIND:
      if (self->pObject) vnSS_UnbindDObject(task->pParent, self->pObject);
      break;
    case VNSS_VA_DIE: break;
    case VNSS_VA_CREATE_DOBJECT: return CreateDObject(task, self, command);
    case VNSS_VA_DESTROY_DOBJECT: return DestroyDObject(task, self, command);
    case VNSS_VA_CREATE_SMOKE: return StartSmoke(self);
    case VNSS_VA_CAMERA_LOCK: return CameraLock(self, command);
    case VNSS_VA_CAMERA_TRACK: return CameraTrack(self, command);
    case VNSS_VA_SET_NAME: {
      char name[kWordSize];
      // Only M rows create their object from this, at the component that sent the message.
      if (Has(self, VNSS_VB_M) && Word(command, name))
        SGE_Send(task, SGM_SS_VEHICLE_CREATE_OBJECT, SGE_PtrParam(name), SGE_PtrParam(from));
      return;
    }
    // OnDestroy will leave the object in the scene.
    case VNSS_VA_KEEP_OBJECT: self->bDestroyObject = 0; return;
    case VNSS_VA_SOUND_OFF: return SoundOff(self, command);
    case VNSS_VA_ENDGAME_CREATE:
      if (Has(self, VNSS_VB_M)) EndGameCreate(task, self, command, from);
      return;
    case VNSS_VA_PICK_UP: return PickUp(self);
    case VNSS_VA_DEPLOY:
      // The deploy animation plays only while the net unit still exists.
      if (self->nNetId && vnUNITMAN_GetUnit(static_cast<uint32_t>(self->nNetId)))
        Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      return;
    case VNSS_VA_PICK_UP_BUG: return PickUpBug(self, e.nAnim);
    default: return;
  }
  // The die sub-messages end the task.
  SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
}

// ---- Frame ----

bool AnyPassOn(const VNSS_VEHICLE* self) {
  // True while the bottom or back thrust pass has a node.
  return self->thrust.apNode[VNTHRUST_BOTTOM] || self->thrust.apNode[VNTHRUST_BACK];
}

void ThrustSound(VNSS_VEHICLE* self) {
  if (!self->bThrustSound) return;
  // Farm rows sound only while a pass is lit.
  if (Has(self, VNSS_VB_FARM) && !AnyPassOn(self)) return;
  self->fThrustSoundTime += SGE_GetFrameTime();
  if (self->fThrustSoundTime <= kThrustSoundPeriod) return;
  self->fThrustSoundTime = 0.0f;
  // The component's position stands in when the first bottom thrust node cannot be placed.
  SPW_VECTOR at = ComponentPos(self);
  vnTHRUST_NodePosition(self->pObject, self->pThrustModel->aBottom[0], &at);
  if (Has(self, VNSS_VB_THRUST_SOUND)) vnSOUND_PlayEffectAt(kThrustSound, &at.x);
  // The looping engine starts only once, while no channel is open.
  if (Has(self, VNSS_VB_LATE_ENGINE | VNSS_VB_FARM) && self->nEngineChannel == VNSS_NO_CHANNEL)
    self->nEngineChannel = vnSOUND_PlayEffectAt(kBoatEngine, &at.x);
}

// The engine's smoke, its jet following the main thruster.
constexpr VNTHRUST_NODE kSmokeNode = {"ThrustMain1", -1};
// Effect class whose sprites make the smoke.
constexpr int32_t kSmokeClass = 6;

void StartSmoke(VNSS_VEHICLE* self) {
  // Set first, even if the jet cannot start; MoveSmoke also needs a jet handle, so nothing moves
  // without one.
  self->bSmoke = 1;
  SPW_VECTOR at;
  SPW_SPRITESET* set = vnEFFECT_GetClass(kSmokeClass);
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  // No smoke when the sprites, the jet task or the main thruster node are missing.
  if (!set || !jets || !vnTHRUST_NodePosition(self->pObject, kSmokeNode, &at)) return;
  VNJET_REQUEST r{};
  r.dwFlags = VNJET_F_PLAIN | VNJET_F_FADE | VNJET_F_GROWTH | VNJET_F_SPIN | VNJET_F_LIFE;
  r.vPos = at;
  r.vDir = {0.0f, 0.0f, 1.0f};
  r.fSpread = 0.15f;
  r.fSpeed = 5.4f;
  r.fSpeedVar = 0.4f;
  r.fSize = 2.0f;
  r.fSizeVar = 0.3f;
  r.pSet = set;
  r.nFrames = 16;
  r.fRate = 25.0f;
  r.fLife = 4.5f;
  r.fWindDrag = 0.4f;
  r.fSpinMin = -4.0f;
  r.fSpinMax = 4.0f;
  r.fGrowth = 1.75f;
  // The jet handle is kept so MoveSmoke can move the same jet each frame.
  self->smokeJet = SGE_Send(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
}

void MoveSmoke(VNSS_VEHICLE* self) {
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  SPW_VECTOR at;
  // Moves the jet to the main thruster's current place; does nothing without smoke, a handle, the
  // jet task or the node.
  if (!self->bSmoke || !self->smokeJet || !jets ||
      !vnTHRUST_NodePosition(self->pObject, kSmokeNode, &at))
    return;
  SGE_Send(jets, SGM_EFFECT_MOVE, self->smokeJet, SGE_PtrParam(&at));
}

void OnFrame(VNSS_VEHICLE* self) {
  // The carried unit is moved first, to the object's position as it stands at this frame.
  Carry(self);
  // A farm boat's engine stays where it started.
  if (self->nEngineChannel != VNSS_NO_CHANNEL && !Has(self, VNSS_VB_FARM)) {
    const SPW_VECTOR at = ComponentPos(self);
    vnSOUND_SetChannelPosition(self->nEngineChannel, &at.x);
  }
  FollowCamera(self);
  vnSS_UpdateVehicleShadow(self->pObject, self->pShadow);
  MoveSmoke(self);
  // The thrust's scale follows the first bottom node, with the row's height threshold.
  if (self->pObject)
    vnTHRUST_UpdateScale(&self->thrust, self->pObject, self->pThrustModel->aBottom[0],
                         self->pRow->fHeightThreshold);
  ThrustSound(self);
  // Farm boats sink and turn last, after the shadow has been placed for this frame.
  if (Has(self, VNSS_VB_FARM)) FarmSettle(self);
}

// ---- Destroy ----

void OnDestroy(VNSS_VEHICLE* self) {
  // The thrust, the engine sound and the timer go first, then the camera lock is dropped.
  vnTHRUST_Release(&self->thrust);
  StopEngine(self);
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  self->bCameraLock = 0;
  // A medevac's HUD icon for its unit is removed.
  if (Has(self, VNSS_VB_MEDEVAC)) {
    if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_REMOVE_ICON, self->nUnitId, 0);
  }
  // The creature leaves the world with the ship only once the ship has lifted it.
  if (Has(self, VNSS_VB_CAPTURE) && (self->dwCarryFlags & VNSS_CARRY_ABOARD)) {
    VNUNIT* bug = CarriedUnit(self);
    SGE_TASK* units = vnUNITMAN_GetTask();
    if (bug && units) SGE_PostMessage(units, nullptr, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(bug), 0);
  }
  // The object is destroyed unless kept or forgotten; door rows clear its breakpoints either way.
  if (self->pObject && self->bDestroyObject) {
    if (Has(self, VNSS_VB_DOORS)) SPW_ClearAllAnimBreakpoints(self->pObject);
    vnUnit_RemoveShadow(self->pObject);
    SPW_DestroyDynamicObject(self->pObject);
  } else if (self->pObject && Has(self, VNSS_VB_DOORS)) {
    SPW_ClearAllAnimBreakpoints(self->pObject);
  }
  self->pObject = nullptr;
  self->pShadow = nullptr;
}

}  // namespace

// ---- Door opened ----

namespace {

// The live vehicle whose object the breakpoint fired on; vehicles are looked for among the
// running tasks, so a breakpoint that outlives its ship finds none.
VNSS_VEHICLE* VehicleOf(const SPW_DOBJECT* object, SGE_DLLNODE* list) {
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(list)) {
    // Only tasks run by the vehicle handler are checked, matched by their object pointer.
    if (t->pHandler == vnSS_VehicleHandler) {
      VNSS_VEHICLE* v = Self(t);
      if (v && v->pObject == object) return v;
    }
    if (VNSS_VEHICLE* v = VehicleOf(object, &t->children)) return v;
  }
  return nullptr;
}

// Reads a named node's transform: the position from the fourth row, the direction from the first
// row when xOut is set, else from the negated third row; four floats each. False when the node is
// missing.
bool Door(SPW_DOBJECT* object, const char* name, bool xOut, float* pos, float* dir) {
  SPW_MATRIX m;
  if (!SPW_GetNamedNodeTransform(object, name, &m, nullptr)) return false;
  for (int32_t k = 0; k < 4; ++k) {
    pos[k] = m.m[3][k];
    dir[k] = xOut ? m.m[0][k] : -m.m[2][k];
  }
  return true;
}

void DoorOpened(void* user, uint32_t* values) {
  auto* object = static_cast<SPW_DOBJECT*>(user);
  // Breakpoints without the door tag, or without values or an object, are ignored.
  if (!values || values[1] != kDoorTag || !object) return;
  VNSS_VEHICLE* self = VehicleOf(object, SGE_GetTaskList());
  if (!self) return;
  float doors[16];
  // Right-first rows put the right door into the first block and the left into the second, and
  // take the left door's direction from its x axis.
  const bool ds10 = Has(self, VNSS_VB_DOORS_RIGHT_FIRST);
  float* first = doors;
  float* second = doors + 8;
  const bool left = Door(object, "DL", ds10, ds10 ? second : first, (ds10 ? second : first) + 4);
  const bool right = Door(object, "DR", false, ds10 ? first : second, (ds10 ? first : second) + 4);
  // If either door node is missing, both doors become the component's position facing -y, so
  // disembarking still has places to start from.
  if (!left || !right) {
    const SPW_VECTOR at = ComponentPos(self);
    for (float* d : {first, second}) {
      d[0] = at.x, d[1] = at.y, d[2] = at.z, d[3] = 1.0f;
      d[4] = 0.0f, d[5] = -1.0f, d[6] = 0.0f, d[7] = 1.0f;
    }
  }
  // The controller gets the 16 floats in the layout the disembark task reads, with this vehicle's
  // task.
  if (SGE_TASK* c = vnMISSCONT_GetTask())
    SGE_Send(c, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGE_PtrParam(doors),
             SGE_PtrParam(self->pSelf));
}

// A type not in the table gives null, so OnCreate is skipped and the later cases, which check
// pRow, do nothing for it.
const VNSS_VEHICLEROW* RowOf(int32_t type) {
  static const VNSS_VEHICLEROW* const kRows[] = {
      &VNSS_RETBOAT_ROW,   &VNSS_DROPSHIP_ROW,  &VNSS_DROPSHIPM_ROW,
      &VNSS_CARGOSHIP_ROW, &VNSS_CARGOSHIPM_ROW, &VNSS_DS10SHIP_ROW,
      &VNSS_DS10SHIPM_ROW, &VNSS_MEDEVAC_ROW,   &VNSS_CAPTURE_ROW,
      &VNSS_FARMIN_ROW,    &VNSS_FARMOUT_ROW};
  for (const VNSS_VEHICLEROW* row : kRows)
    if (row->nType == type) return row;
  return nullptr;
}

// Every vehicle type shares this handler and data size; 1 means registered.
int32_t Register(const VNSS_VEHICLEROW& row) {
  return SGE_RegisterTaskType(row.nType, vnSS_VehicleHandler, SGE_TTF_ZERO_DATA,
                              sizeof(VNSS_VEHICLE), row.pszName) != 0;
}

}  // namespace

bool vnSS_ArgumentWord(const VNSS_COMMAND* command, char* out, int32_t size) {
  // The output is emptied first, so every false return leaves an empty word; a buffer of fewer
  // than 2 chars is refused.
  if (!out || size < 2) return false;
  out[0] = '\0';
  if (!command || command->nType != SSCOMMAND_SENDMESSAGE || !command->send.pszArgument)
    return false;
  // Words longer than the buffer are cut, never written past it.
  const char* p = command->send.pszArgument;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  int32_t n = 0;
  while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n') {
    if (n < size - 1) out[n] = p[n];
    ++n;
  }
  // Returns true for any non-empty word, even one cut short: with a size of 64, a 70-character
  // word keeps its first 63 characters and returns true.
  out[n < size - 1 ? n : size - 1] = '\0';
  return n > 0;
}

SGE_RESULT vnSS_VehicleHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  VNSS_VEHICLE* self = Self(task);
  // Tasks without data go straight to the default handler.
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      if (const VNSS_VEHICLEROW* row = RowOf(task->nTypeId))
        OnCreate(task, self, row, SGE_ParamPtr<VNSS_DEF>(p1), SGE_ParamPtr<VNSS_CREATEINFO>(p2));
      break;
    case SGM_TASK_DESTROY:
      if (self->pRow) OnDestroy(self);
      break;
    case SGM_TASK_FRAME:
      if (self->pRow) OnFrame(self);
      break;
    case SGM_TASK_DRAW:
      if (self->pRow)
        vnTHRUST_Draw(&self->thrust, *self->pThrustModel, self->pObject,
                      SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
      break;
    case SGM_SS_MESSAGE:
      if (self->pRow)
        OnSubMessage(task, self, SGE_ParamPtr<VNSS_COMPONENT>(p1),
                     SGE_ParamPtr<const VNSS_COMMAND>(p2));
      break;
    case SGM_SS_SEQUENCE_ENDED:
      // A medevac frees its pick-up point before the task ends with its sequence.
      if (self->pRow && Has(self, VNSS_VB_MEDEVAC)) ReleasePickUpPoint(self);
      SGE_PostMessage(task, nullptr, SGM_TASK_DESTROY, 0, 0);
      break;
    case SGM_SS_VEHICLE_CREATE_OBJECT:
      if (self->pRow)
        OnCreateObject(task, self, SGE_ParamPtr<const char>(p1),
                       SGE_ParamPtr<const VNSS_COMPONENT>(p2));
      break;
    // Clears the lock so FollowCamera stops placing the camera; the disembark task sends this when
    // giving the camera back.
    case SGM_SS_VEHICLE_CAMERA_RELEASE: self->bCameraLock = 0; break;
    case SGM_SS_VEHICLE_CAMERA_NUDGE:
      if (self->pRow && Has(self, VNSS_VB_CAMERA))
        CameraNudge(self, SGE_ParamPtr<const float>(p1), SGE_ParamPtr<const float>(p2));
      break;
    case SGM_UNIT_FRAME_POSITION:
      // The default handler runs first, then its result is replaced by the object's position, or
      // null without an object.
      return SGE_DefaultTaskHandler(task, data, msg, p1, p2),
             SGE_PtrResult(self->pObject ? &self->pObject->t.vPos : nullptr);
    case SGM_UNIT_GET_OBJECT:
      return SGE_DefaultTaskHandler(task, data, msg, p1, p2), SGE_PtrResult(self->pObject);
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Each registers the shared vehicle handler under the type and name in its row.
int32_t vnSS_RegisterSSRetrievalBoat() { return Register(VNSS_RETBOAT_ROW); }
int32_t vnSS_RegisterSSDropShip() { return Register(VNSS_DROPSHIP_ROW); }
int32_t vnSS_RegisterSSDropShipM() { return Register(VNSS_DROPSHIPM_ROW); }
int32_t vnSS_RegisterSSCargoShip() { return Register(VNSS_CARGOSHIP_ROW); }
int32_t vnSS_RegisterSSCargoShipM() { return Register(VNSS_CARGOSHIPM_ROW); }
int32_t vnSS_RegisterSSDS10Ship() { return Register(VNSS_DS10SHIP_ROW); }
int32_t vnSS_RegisterSSDS10ShipM() { return Register(VNSS_DS10SHIPM_ROW); }
int32_t vnSS_RegisterSSC2M4FarmIn() { return Register(VNSS_FARMIN_ROW); }
int32_t vnSS_RegisterSSC2M4FarmOut() { return Register(VNSS_FARMOUT_ROW); }

// Starts from the terrain height, or 0 without a scene or terrain; a downward ray from height 600
// that hits higher wins. Example: terrain at 12 under a roof at 30 gives 30.
float vnSS_GroundHeight(float x, float y) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_VECTOR point{x, y, 0.0f};
  float ground = scene && SPW_GetTerrainHeight(scene, &point) ? point.z : 0.0f;
  const SPW_VECTOR start{x, y, kGroundRayTop};
  const SPW_VECTOR down{0.0f, 0.0f, -kGroundRayLength};
  SPW_VECTOR hit{};
  float best = 1.0f;
  if (scene && SPW_CollideQuery(scene, &start, &down, kGroundRayLength, &hit, &best) &&
      hit.z > ground)
    ground = hit.z;
  return ground;
}

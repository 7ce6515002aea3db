// The drop capsule and door class.
#include "world/fobj/dropcapsule.h"

#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/featunit/bar.h"
#include "world/featunit/featunit.h"
#include "world/fobj/common_play.h"
#include "world/fobj/common_scenery.h"
#include "world/marker/marker.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// Indexed by VNDOOR_KIND (0 to 6). MakeModel checks the range before it reads from this table.
constexpr const char* kDoorFiles[VNDOOR_KINDS] = {
    "Export/Pows/PodDoor_A.pow",      "Export/Pows/PodDoor_B.pow",
    "Export/Pows/FortDoor_A.pow",     "Export/Pows/BaseDoor.POW",
    "Export/Pows/GateUndamaged.POW",  "Export/Pows/c2m3powrstatndoor.pow",
    "Export/Pows/c2m3_baseDoor.pow"};
constexpr const char* kExplosionFile = "Export/Pows/bugholeexplode2.pow";
constexpr const char* kExplosionAnim = "bugholeexplode";
constexpr float kExplosionScale = 2.0f;
constexpr float kExplosionSpeed = 0.5f;
// The explosion is made hidden and not animated; Destroy clears those two flags to set it off.
// SPW_DOBJ_OWN_COLOUR lets the fade drive the explosion's own colour.
constexpr uint32_t kExplosionFlags =
    VNUNIT_WORLD_OBJECT | SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED | SPW_DOBJ_OWN_COLOUR;
// This is the bar's height above the door at creation. After SGM_CAPSULE_RESET_PARTS it is
// kBarLiftPlaced instead.
constexpr float kBarLift = 11.0f;
constexpr float kBarLiftPlaced = 10.0f;
// A gate's locator sits this far below the unit's position.
constexpr float kGateLocatorDrop = 1.0f;
// A mirrored start: ticks of the new animation to its 1/30-second frames.
constexpr float kTicksToFrames = 0.00625f;

// Sound effects: the fort door's, the gate's and every other kind's.
struct DoorSounds {
  int32_t nOpen, nClose;
};
// The values are effect ids passed straight to vnSOUND_PlayEffect.
constexpr DoorSounds kFortSounds{795, 796};
constexpr DoorSounds kGateSounds{177, 178};
constexpr DoorSounds kOtherSounds{765, 766};
constexpr int32_t kDestroyedSound = 790;

// Answers of the class query.
constexpr int32_t kClassPlain = 1;
constexpr int32_t kClassValued = 4;
constexpr int32_t kClassBaseDoor = 9;

// What the end breakpoints say in their second word.
enum BreakpointKind : uint32_t { kOpenEnded, kCloseEnded, kExplosionEnded };

// Any kind other than fort or gate, including an out-of-range one, takes kOtherSounds.
DoorSounds Sounds(int32_t kind) {
  if (kind == VNDOOR_KIND_FORT) return kFortSounds;
  if (kind == VNDOOR_KIND_GATE) return kGateSounds;
  return kOtherSounds;
}

// Kinds 3, 5 and 6 answer the class query as base doors, whatever their value.
bool IsBaseDoor(int32_t kind) { return kind == 3 || kind == 5 || kind == 6; }

float Health(const VNDOOR* self) { return vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH); }

void Breakpoint(void*, uint32_t* values);

void AddEndBreakpoint(VNDOOR* self, SPW_DOBJECT* o, int32_t anim, BreakpointKind kind) {
  // The end breakpoint carries two words: the unit's id and which end this is. Breakpoint later
  // finds the door again through the id. An animation the model lacks (-1) gets no breakpoint.
  const uint32_t user[2] = {self->pUnit->dwId, kind};
  if (anim >= 0) SPW_AddAnimEndBreakpoint(o, 0, anim, Breakpoint, user);
}

void MakeModel(VNDOOR* self) {
  PLAT_Trace("Creating Door Type [%d]\n", self->nKind);
  // With a kind out of range, pModel stays null and every animation stays -1. Opening and closing
  // then take Move's immediate path.
  if (self->nKind < 0 || self->nKind >= VNDOOR_KINDS) {
    PLAT_Trace("DOOR: no door of type %d; the unit has no model\n", self->nKind);
    return;
  }
  self->pModel = vnUNIT_CreateObject(self->pUnit, kDoorFiles[self->nKind], 1.0f, &self->t);
  if (!self->pModel) return;
  self->nOpenAnim = SPW_LookupAnimationByName(self->pModel, "open");
  self->nCloseAnim = SPW_LookupAnimationByName(self->pModel, "close");
  AddEndBreakpoint(self, self->pModel, self->nOpenAnim, kOpenEnded);
  AddEndBreakpoint(self, self->pModel, self->nCloseAnim, kCloseEnded);
  // A new door stands in the close animation's last pose, which matches VNDOOR_F_OPEN being clear.
  vnFOBJPLAY_EndPose(self->pModel, self->nCloseAnim);
}

void Create(VNDOOR* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // After zeroing, each animation index is set to -1 so that "none" cannot be confused with
  // animation 0.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nOpenAnim = self->nCloseAnim = self->nRunning = self->nExplosionAnim = -1;
  self->t.fScale = 1.0f;
  self->t.qRot = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!unit) return;
  // Without a creation record, the door stands at the unit's position with no turn and kind 0.
  self->t.vPos = create ? create->vPos : unit->vPos;
  if (create) self->t.qRot = vnFOBJPLAY_Facing(create->vDir);
  self->nKind = create ? create->nVariant : 0;
  self->fFullHealth = Health(self);
  // Only a gate stays observable.
  if (self->nKind != VNDOOR_KIND_GATE) unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  MakeModel(self);
  const SPW_VECTOR at{self->t.vPos.x, self->t.vPos.y, self->t.vPos.z + kBarLift};
  self->pBar = vnFEATUNIT_AddBar(&at);
  // The first frame's update hides the new bar.
  self->fBarTimer = VNFEATUNIT_BAR_SECONDS;
}

void SetLink(VNDOOR* self, bool enabled) {
  // A door that has never had SGM_CAPSULE_SET_LINK touches no link.
  if (self->pLink) BSTAR_SetLinkEnabled(BSTAR_CurrentNetwork, self->pLink, enabled ? 1 : 0);
}

// The end of an opening or closing, played or set at once.
void Ended(VNDOOR* self, bool opened) {
  // Clearing nRunning makes a later end breakpoint for the same animation be ignored. An opening
  // frees the link only once it has finished; Close shuts the link at its start, so the way is
  // held shut for the whole closing.
  self->nRunning = -1;
  if (opened) SetLink(self, true);
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_DOOR_DONE, static_cast<SGE_PARAM>(self->pUnit->dwId),
                        opened ? 1 : 0);
}

// Starts one of the two animations; one that reverses the other mid-way starts where the other
// stood, mirrored.
void Move(VNDOOR* self, int32_t anim, int32_t other, bool animate, bool opening) {
  // This path is taken when not animating, when there is no model, or when the animation is
  // missing. The door jumps to the end pose and finishes at once, raising the door-done event in
  // the same call.
  if (!animate || !self->pModel || anim < 0) {
    vnFOBJPLAY_EndPose(self->pModel, anim);
    Ended(self, opening);
    return;
  }
  float frames = 0.0f;
  const float otherLength = vnFOBJPLAY_Length(self->pModel, other);
  // Example of the mirrored start. If the open animation of 4800 ticks is halfway, done is 0.5. A
  // close animation of 4800 ticks then starts at 0.5 × 4800 × 0.00625 = 15 frames.
  if (self->nRunning == other && other >= 0 && otherLength > 0.0f) {
    const float done = self->pModel->pSlots[other].fTime / otherLength;
    frames = (1.0f - done) * vnFOBJPLAY_Length(self->pModel, anim) * kTicksToFrames;
  }
  vnFOBJPLAY_Play(self->pModel, anim, frames, 1.0f, true);
  // The animation started here is the one whose end breakpoint Ended will accept.
  self->nRunning = anim;
}

void Open(VNDOOR* self, SGE_PARAM animate) {
  // The open flag is set as soon as opening starts. Damaged therefore treats an opening door as
  // open.
  self->dwFlags |= VNDOOR_F_OPEN;
  vnFOBJPLAY_Sound(Sounds(self->nKind).nOpen, self->t.vPos);
  // Only a p1 of exactly 1 animates.
  Move(self, self->nOpenAnim, self->nCloseAnim, animate == 1, true);
}

void Close(VNDOOR* self, SGE_PARAM animate) {
  // Closing clears the flag, shuts the link and raises the closing event before any animation. All
  // three happen even when the close is immediate.
  self->dwFlags &= ~VNDOOR_F_OPEN;
  SetLink(self, false);
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_DOOR_CLOSING,
                        static_cast<SGE_PARAM>(self->pUnit->dwId), 0);
  vnFOBJPLAY_Sound(Sounds(self->nKind).nClose, self->t.vPos);
  Move(self, self->nCloseAnim, self->nOpenAnim, animate == 1, false);
}

void Toggle(VNDOOR* self, SGE_PARAM animate) {
  // The choice is made from the open flag, not from the animation under way. A door that is still
  // opening therefore closes, starting from the mirrored point.
  if (self->dwFlags & VNDOOR_F_OPEN)
    Close(self, animate);
  else
    Open(self, animate);
}

void MakeExplosion(VNDOOR* self) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t slot = SPW_NO_OBJECT_TYPE;
  // Only one explosion is ever made. A second call, a missing scene or a failed load returns with
  // nothing made; only the last two trace.
  if (self->pExplosion || !scene || !SPW_LoadObject(kExplosionFile, nullptr, &slot, kExplosionScale)) {
    if (!self->pExplosion) PLAT_Trace("DOOR: explosion %s not loaded\n", kExplosionFile);
    return;
  }
  // The explosion is placed at the unit's position with a half turn about z, and the terrain
  // height query is applied to that position.
  SPW_TRANSFORM at{self->pUnit->vPos, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
  SPW_GetTerrainHeight(scene, &at.vPos);
  SPW_DOBJECT* o = SPW_CreateDynamicObject(scene, slot, nullptr, 0, &at, 0);
  if (!o) return;
  self->pExplosion = o;
  self->nExplosionAnim = SPW_LookupAnimationByName(o, kExplosionAnim);
  AddEndBreakpoint(self, o, self->nExplosionAnim, kExplosionEnded);
  // Playing at speed 0 holds the explosion on its first frame until Destroy replays it.
  vnFOBJPLAY_Play(o, self->nExplosionAnim, 0.0f, 0.0f, true);
  o->fFlags |= kExplosionFlags;
  o->colourA = scene->ambient;
  // The scene's ambient colour at this moment is kept as the colour the fade starts from.
  self->fadeColour = o->colourA;
  self->fFadeLevel = VNFEATUNIT_FADE_START;
}

// SGM_CAPSULE_RESET_PARTS (578): the model takes the unit's place, and the explosion is made ready.
void ResetParts(VNDOOR* self) {
  // The model and the bar follow the unit's current position. The explosion, if this call makes
  // it, is also placed there.
  self->t.vPos = self->pUnit->vPos;
  if (self->pModel) self->pModel->t = self->t;
  const SPW_VECTOR at{self->pUnit->vPos.x, self->pUnit->vPos.y,
                      self->pUnit->vPos.z + kBarLiftPlaced};
  vnMARK_Send2585(self->pBar, &at);
  MakeExplosion(self);
}

void EndExplosion(VNDOOR* self) {
  // The explosion is not among the unit's objects, so it is destroyed here on its own.
  SPW_DestroyDynamicObject(self->pExplosion);
  self->pExplosion = nullptr;
}

// A closed door at 0 health blows up; the explosion's end starts the fade, whose end removes
// the unit. Without an explosion there is nothing to wait for.
void Destroy(SGE_TASK* task, VNDOOR* self) {
  VNUNIT* unit = self->pUnit;
  self->bDestroyed = 1;
  // Player 0 and a cleared observable flag take the dead door out of play before it is removed.
  unit->dwPlayer = 0;
  unit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  if (SPW_DOBJECT* o = self->pExplosion) {
    o->fFlags &= ~(SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED);
    // Replaying at half speed sets off the held explosion. Its end breakpoint then sets
    // VNDOOR_F_FADING, and Update runs Fade from then on.
    vnFOBJPLAY_Play(o, self->nExplosionAnim, 0.0f, kExplosionSpeed, true);
  }
  vnFOBJPLAY_Sound(kDestroyedSound, unit->vPos);
  vnFEATUNIT_RemoveBar(&self->pBar);
  vnFOBJPLAY_Show(self->pModel, false);
  vnFOBJPLAY_ReportDestroyed(unit, static_cast<SGE_PARAM>(unit->nType));
  // Without an explosion there is no end breakpoint and no fade, so the unit is removed at once.
  if (!self->pExplosion) SGE_Send(task, SGM_CAPSULE_REMOVE, 0, 0);
}

// The damage model has already taken the hit off the health.
void Damaged(SGE_TASK* task, VNDOOR* self) {
  // Every hit after destruction is ignored.
  if (!self->pUnit || self->bDestroyed) return;
  vnFEATUNIT_ShowBar(self->pBar, &self->fBarTimer);
  if (Health(self) > 0.0f) return;
  // An open door that reaches 0 health is restored to full, so only a closed door can be
  // destroyed.
  if (self->dwFlags & VNDOOR_F_OPEN)
    vnUNIT_SetAttrFloat(self->pUnit, VN_ATTR_HEALTH, self->fFullHealth);
  else
    Destroy(task, self);
}

void Fade(SGE_TASK* task, VNDOOR* self, float dt) {
  // While the fade step returns nonzero, the fade is still going. Once it returns zero, the
  // explosion is ended, fading stops and the unit is removed.
  if (vnFEATUNIT_FadeStep(&self->fFadeLevel, self->pExplosion, self->fadeColour, dt)) return;
  EndExplosion(self);
  self->dwFlags &= ~VNDOOR_F_FADING;
  SGE_Send(task, SGM_CAPSULE_REMOVE, 0, 0);
}

void Update(SGE_TASK* task, VNDOOR* self) {
  const float dt = SGE_GetFrameTime();
  // The bar is updated every frame with the current and full health, hidden or not.
  vnFEATUNIT_UpdateBar(self->pBar, &self->fBarTimer, dt, Health(self), self->fFullHealth);
  if (self->dwFlags & VNDOOR_F_FADING) Fade(task, self, dt);
}

void Breakpoint(void*, uint32_t* values) {
  auto* self = static_cast<VNDOOR*>(vnFOBJPLAY_Controller(values[0], VNTT_DROPCAPSULE));
  if (!self) return;
  switch (values[1]) {
    case kOpenEnded:
      // An end report counts only while that animation is still the one running. The end of an
      // opening or closing that Move has since replaced is therefore dropped.
      if (self->nRunning == self->nOpenAnim) Ended(self, true);
      break;
    case kCloseEnded:
      if (self->nRunning == self->nCloseAnim) Ended(self, false);
      break;
    case kExplosionEnded:
      // The explosion's end starts the fade only after Destroy.
      if (self->bDestroyed) self->dwFlags |= VNDOOR_F_FADING;
      break;
    default: break;
  }
}

SPW_VECTOR Locator(const VNDOOR* self) {
  SPW_VECTOR at = self->pUnit->vPos;
  // For a gate, the locator is the unit's position lowered by kGateLocatorDrop.
  if (self->nKind == VNDOOR_KIND_GATE) at.z -= kGateLocatorDrop;
  return at;
}

int32_t ClassQuery(const VNDOOR* self) {
  if (IsBaseDoor(self->nKind)) return kClassBaseDoor;
  // Example: a fort door (kind 2) answers 1, or 4 once a nonzero SGM_CAPSULE_SET_VALUE has reached
  // it. Kind 5 answers 9 either way.
  return self->nValue ? kClassValued : kClassPlain;
}

void End(VNDOOR* self) {
  vnFEATUNIT_RemoveBar(&self->pBar);
  // The bar and the explosion are ended separately, because vnUNIT_DestroyObjects covers only the
  // unit's own objects.
  EndExplosion(self);
  vnUNIT_DestroyObjects(self->pUnit);
  self->pModel = nullptr;
}

SGE_RESULT Answer(VNDOOR* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_TASK_DESTROY: End(self); return 0;
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_UNIT_UPDATE: Update(task, self); return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(&self->t.vPos);
    // The kept transform is copied to the model every frame, so changes made through ResetParts or
    // a sequence show on screen.
    case SGM_UNIT_FRAME_EXTRA: if (self->pModel) self->pModel->t = self->t; return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pModel);
    // This writes the world direction that the door's +y faces into the vector p1 points to.
    case SGM_UNIT_GET_FACING: return vnFOBJPLAY_WriteVector(p1, vnFOBJPLAY_Forward(self->t.qRot));
    case SGM_UNIT_DAMAGED: Damaged(task, self); return 0;
    // Death is read from health alone. An open door has its health restored on reaching 0, so it
    // does not stay dead.
    case SGM_UNIT_IS_DEAD: return Health(self) <= 0.0f ? 1 : 0;
    case SGM_CAPSULE_TOGGLE_DOOR: Toggle(self, p1); return 0;
    case SGM_CAPSULE_OPEN: Open(self, p1); return 0;
    case SGM_CAPSULE_CLOSE: Close(self, p1); return 0;
    // A null p1 clears the link, after which SetLink does nothing.
    case SGM_CAPSULE_SET_LINK: self->pLink = SGE_ParamPtr<BSTAR_Link>(p1); return 0;
    case SGM_CAPSULE_TOGGLE: vnFOBJPLAY_ToggleBar(self->pBar, &self->fBarTimer); return 0;
    case SGM_CAPSULE_REMOVE: vnFOBJ_RemoveUnit(self->pUnit); return 0;
    case SGM_CAPSULE_SET_VALUE: self->nValue = static_cast<int32_t>(p1); return 0;
    case SGM_CAPSULE_RESET_PARTS: ResetParts(self); return 0;
    case SGM_CAPSULE_IS_OPEN: return (self->dwFlags & VNDOOR_F_OPEN) ? 1 : 0;
    case SGM_UNIT_GET_LOCATOR: return vnFOBJPLAY_WriteVector(p1, Locator(self));
    case SGM_UNIT_GET_CLASS: return ClassQuery(self);
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->t.fScale);
    case SGM_UNIT_SEQUENCE_TRANSFORM: vnFOBJPLAY_SequenceTransform(self->pUnit, &self->t, p1); return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnDOOR_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  // Messages go through vnFOBJPLAY_Answer. Create builds the instance, and Answer handles every
  // message only once the instance has a unit.
  return vnUNIT_ControllerHandler<VNDOOR, vnFOBJPLAY_Answer<VNDOOR, Create, Answer>>(task, data, msg,
                                                                               p1, p2);
}

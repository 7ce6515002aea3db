// The DS10 as a unit: its controller makes the ship's object with the unit, moves it as a
// sequence's component or the unit's mover says, and takes the DS10 ship's sub-messages by name.
#include <cstdio>

#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "missions/control/vehicles/vehiclerows.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/shadow/unitattach.h"
#include "world/shadow/vehicleshadow.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// Set on the ship's object so only its controller moves it.
constexpr uint32_t kSequenceObject = 0x8000000;  // moved by its controller, not the unit code
// Index into the row's animation table of the looping flight animation started at creation.
constexpr int32_t kFlyAnim = 0;
constexpr int32_t kShadowKind = 1;
// The model's forward axis; a rotation applied to it gives a facing.
constexpr SPW_VECTOR kForward = {0.0f, -1.0f, 0.0f};
constexpr SPW_QUAT kNoTurn = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kFlameTexture = "sprites/effects/thrusters2.ppm";
// Effect class whose texture is used for the thruster glow.
constexpr int32_t kGlowClass = 19;

// The DS10 unit reads the same row as the DS10 sequence vehicle, so sub-message names, their
// effects and the thrust model are shared.
const VNSS_VEHICLEROW& Row() { return VNSS_DS10SHIP_ROW; }

// Animations start at -1 so Play skips them until they are looked up; the thrust is set up even
// when there is no unit, so End can release it either way.
void Create(VNSS_DS10UNIT* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  self->pUnit = unit;
  self->fScale = 1.0f;
  for (int32_t& a : self->anAnim) a = -1;
  const SPW_SPRITESET* glow = vnEFFECT_GetClass(kGlowClass);
  vnTHRUST_Init(&self->thrust, vnMISSCONT_GetEffectTextureID(kFlameTexture),
                glow ? glow->nTexture : 0);
  if (!unit) return;
  // The object is made where the unit stands, unturned, at scale 1.
  const SPW_TRANSFORM at{unit->vPos, kNoTurn, 1.0f};
  SPW_DOBJECT* o = vnUNIT_CreateObject(unit, Row().pszModel, 1.0f, &at);
  if (!o) {
    PLAT_Trace("DS10SHIP[%u]: %s did not load; the ship has no object\n", unit->dwId,
               Row().pszModel);
    return;
  }
  o->fFlags |= kSequenceObject;
  for (int32_t i = 0; i < VNSS_VEHICLE_ANIMS; ++i)
    self->anAnim[i] = SPW_LookupAnimationByName(o, Row().apszAnims[i]);
  // The flight animation starts from its first frame at speed 0, the same speed the fly
  // sub-message uses.
  if (self->anAnim[kFlyAnim] >= 0) {
    SPW_SetAnimationTime(o, self->anAnim[kFlyAnim], 0.0f);
    SPW_PlayAnimation(o, self->anAnim[kFlyAnim], -1, SPW_DefaultNodeProc, 0, SPW_ANIM_LOOP_FLAGS,
                      0.0f);
  }
  vnSS_CreateVehicleShadow(o, &self->pShadow, kShadowKind);
}

// Looked up from the unit each time rather than kept, so it follows whatever object the unit now
// has.
SPW_DOBJECT* Object(const VNSS_DS10UNIT* self) { return vnUNIT_FirstObject(self->pUnit); }

// Releases the thrust, drops the shadow from the object before the unit's objects are destroyed,
// and forgets the shadow pointer.
void End(VNSS_DS10UNIT* self) {
  vnTHRUST_Release(&self->thrust);
  if (SPW_DOBJECT* o = Object(self)) vnUnit_RemoveShadow(o);
  self->pShadow = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
}

void Play(const VNSS_DS10UNIT* self, int32_t index, uint32_t flags, float speed) {
  SPW_DOBJECT* o = Object(self);
  // An out-of-range index or an animation the model lacks plays nothing.
  const int32_t anim = index >= 0 && index < VNSS_VEHICLE_ANIMS ? self->anAnim[index] : -1;
  if (!o || anim < 0) return;
  SPW_SetAnimationTime(o, anim, 0.0f);
  SPW_PlayAnimation(o, anim, -1, SPW_DefaultNodeProc, 0, flags, speed);
}

void Sound(const VNSS_DS10UNIT* self, int32_t id) {
  // A negative id plays nothing; the sound is placed at the object, not the unit.
  if (SPW_DOBJECT* o = Object(self); o && id >= 0) vnSOUND_PlayEffectAt(id, &o->t.vPos.x);
}

// The unit leaves the world, which ends its controller: a controller that ended on its own would
// leave its unit without one.
void Leave(const VNSS_DS10UNIT* self) {
  SGE_TASK* units = vnUNITMAN_GetTask();
  // Posted rather than sent, so the unit is destroyed after this message is handled, not in the
  // middle of it.
  if (units && self->pUnit)
    SGE_PostMessage(units, nullptr, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->pUnit), 0);
}

// The DS10 ship's sub-message of that name; the ship's landing reports stay with the ship.
void SubMessage(VNSS_DS10UNIT* self, SGE_TASK* task, const char* name) {
  // An unknown or null name is traced, quoting at most 40 characters, and does nothing.
  const int32_t id = name ? vnSS_FindMessageId(Row().pNames, name, Row().nNames) : -1;
  if (id < 0) {
    PLAT_Trace("DS10SHIP: no sub-message \"%.40s\"\n", name ? name : "");
    return;
  }
  const VNSS_VEHICLEMSG& e = Row().pEffects[id];
  switch (e.nAction) {
    // The thrust passes are switched on this task so their nodes draw with it.
    case VNSS_VA_BACK_ON: return vnTHRUST_On(&self->thrust, task, VNTHRUST_BACK);
    case VNSS_VA_BACK_OFF: return vnTHRUST_Off(&self->thrust, VNTHRUST_BACK);
    case VNSS_VA_BOTTOM_ON: return vnTHRUST_On(&self->thrust, task, VNTHRUST_BOTTOM);
    case VNSS_VA_BOTTOM_OFF: return vnTHRUST_Off(&self->thrust, VNTHRUST_BOTTOM);
    // One-shot animations and door movements all play once at normal speed and then sound; unlike
    // the sequence vehicle, door opening leaves any engine sound alone and closing sends no
    // landing report.
    case VNSS_VA_PLAY_ONCE:
    case VNSS_VA_DOOR_OPEN:
    case VNSS_VA_DOOR_CLOSE_LANDED:
      Play(self, e.nAnim, SPW_ANIM_ONCE_FLAGS, 1.0f);
      return Sound(self, e.nSound);
    case VNSS_VA_FLY: return Play(self, e.nAnim, SPW_ANIM_LOOP_FLAGS, 0.0f);
    // Landing plays with no flags at normal speed.
    case VNSS_VA_LAND: return Play(self, e.nAnim, 0, 1.0f);
    case VNSS_VA_DIE: return Leave(self);
    default: return;  // the camera and the object's own sub-messages are the ship task's
  }
}

// A sequence's component drives the unit: the mover heads for it, the unit stands on it.
void FollowComponent(const VNSS_DS10UNIT* self, const VNSS_COMPONENT* c) {
  VNUNIT* unit = self->pUnit;
  if (!c || !unit) return;
  SPW_VECTOR facing;
  // The component's rotation is stored as four floats and turns the model's forward axis into the
  // facing given to the mover.
  const SPW_QUAT turn{c->afRot[0], c->afRot[1], c->afRot[2], c->afRot[3]};
  SPW_QuatRotateVector(&turn, &kForward, &facing);
  SPW_VECTOR to = c->vPos;
  if (unit->pMover)
    SGE_Send(unit->pMover, SGM_MOVER_MOVE_TO, SGE_PtrParam(&to), SGE_PtrParam(&facing));
  // The unit is set onto the component at once, whatever the mover does with its target.
  unit->vPos = c->vPos;
  PLAT_Trace("DS10SHIP[%u] (%f, %f, %f)\n", unit->dwId, unit->vPos.x, unit->vPos.y, unit->vPos.z);
}

const SPW_VECTOR* FramePosition(const VNSS_DS10UNIT* self) {
  VNUNIT* unit = self->pUnit;
  if (!unit) return nullptr;
  // The mover is stepped first so the position returned is this frame's.
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_STEP, 0, 0);
  // The move's position is preferred over the unit's own whenever there is a move.
  return unit->pMove ? &unit->pMove->vPos : &unit->vPos;
}

void FrameExtra(const VNSS_DS10UNIT* self) {
  SPW_DOBJECT* o = Object(self);
  if (!o || !self->pUnit) return;
  // The object is put where the unit now stands, then its shadow is moved after it.
  o->t.vPos = self->pUnit->vPos;
  vnSS_UpdateVehicleShadow(o, self->pShadow);
}

SGE_RESULT Answer(VNSS_DS10UNIT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(FramePosition(self));
    case SGM_UNIT_FRAME_EXTRA: FrameExtra(self); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(Object(self));
    // The DS10 unit answers class 1.
    case SGM_UNIT_GET_CLASS: return 1;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->fScale);
    // The target pointer is handed to the mover unchanged.
    case SGM_UNIT_GOTO_POINT:
      if (self->pUnit && self->pUnit->pMover) SGE_Send(self->pUnit->pMover, SGM_MOVER_GOTO, p1, 0);
      return 0;
    case SGM_UNIT_SEQUENCE_TRANSFORM:
      FollowComponent(self, SGE_ParamPtr<const VNSS_COMPONENT>(p1));
      return 0;
    case SGM_DS10_SUB_MESSAGE: SubMessage(self, task, SGE_ParamPtr<const char>(p1)); return 0;
    // Drawn with the row's thrust model on whatever object the unit has, at the attach node passed
    // in.
    case SGM_TASK_DRAW:
      vnTHRUST_Draw(&self->thrust, *Row().pThrust, Object(self),
                    SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
      return 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnSS_DS10UnitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // The generic unit handler calls Create, End and Answer with this unit's data.
  return vnUNIT_ClassHandler<VNSS_DS10UNIT, Create, End, Answer>(task, data, msg, p1, p2);
}

// The troop transport class.
#include "world/fobj/transport.h"

#include <cmath>
#include <cstring>

#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/fobj/common_play.h"
#include "world/fobj/common_scenery.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/overlay.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

constexpr const char* kModelFile = "Export/Pows/ZrTransport.pow";
constexpr const char* kDeathFile = "Export/Pows/TMar1Explode.pow";
// The names are listed in VNTRANSPORT_TURN order (go, left, right), so Create's lookup loop leaves
// anAnims indexed by the turn value.
constexpr const char* kAnimNames[3] = {"go", "turnLeft", "turnRight"};
constexpr float kModelScale = 1.2f;
constexpr float kDeathLift = 0.45f;
// Headings this far along x pick a turn; between them the current animation goes on.
constexpr float kAxis = 0.7f;
// ChooseTurn treats a heading whose dot product with the sample is at least this as straight on;
// for unit headings, that is a swing of one degree or less.
const float kCosOneDegree = std::cos(SPW_RADIANS_PER_DEGREE);
// "turnLeft" started along +x runs mirrored from this frame.
constexpr float kTurnMirrorFrames = 90.0f;
// The go animation's speed is this times the frame rate times the distance moved last step: at 60
// frames a second and 0.2 per step, 0.125 * 60 * 0.2 = 1.5.
constexpr float kGoSpeedScale = 0.125f;
// The pick kind of the mission hook's object: a click on it switches the hook.
constexpr int32_t kClassMissionHook = 8;

// The wreck's blast: flashes and the blast sound, a sphere, seven burning pieces and a smoke
// column for three seconds.
VNSHOCKWAVE_REQUEST Wave(SGE_TASK* owner, const SPW_VECTOR& at) {
  // Value-initialising zeroes every field that is not set below.
  VNSHOCKWAVE_REQUEST w{};
  w.pOwner = owner;
  // This is the same value Answer checks on a draw node before it draws the pool.
  w.dwPass = VNTRANSPORT_NODE_VALUE;
  w.fSphereSize = 0.2f;
  w.fSphereRate = 0.002f;
  w.dwPieces = 7;
  w.fPieceSize = 1.0f;
  w.fPieceSpeed = 12.0f;
  w.dwFlags = VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_PIECES | VNSHOCKWAVE_F_SOUND |
              VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_SPHERE_RATE | VNSHOCKWAVE_F_SMOKE;
  w.fSmokeSize = 2.0f;
  w.fDuration = 3.0f;
  w.vPos = at;
  return w;
}

float Health(const VNTRANSPORT* self) { return vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH); }

SPW_VECTOR Heading(const VNTRANSPORT* self) {
  const VNMOVER_RECORD* move = self->pUnit->pMove;
  // Without a movement record the heading falls back to +y, the same default Create uses for a
  // missing direction.
  return move ? move->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

void Create(VNTRANSPORT* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // Zeroing first leaves nTurn at VNTRANSPORT_GO, bDead and bBoarding at 0, and an empty passenger
  // list before the defaults below are set.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->fScale = 1.0f;
  self->bPlayerControl = 1;
  self->nDeathType = SPW_NO_OBJECT_TYPE;
  for (int32_t& a : self->anAnims) a = -1;
  // With no unit there is no model, no shockwave pool and no animations, but the defaults above
  // still hold.
  if (!unit) return;
  const SPW_VECTOR dir = create ? create->vDir : SPW_VECTOR{0.0f, 1.0f, 0.0f};
  const SPW_TRANSFORM at{unit->vPos, vnFOBJPLAY_Facing(dir), 1.0f};
  self->pModel = vnUNIT_CreateObject(unit, kModelFile, kModelScale, &at);
  // A failed load is recorded as no type, so MakeWreck later declines and a destroyed transport
  // gets no wreck or wave.
  if (!SPW_LoadObject(kDeathFile, nullptr, &self->nDeathType, kModelScale)) {
    PLAT_Trace("TRANSPORT: death model %s not loaded\n", kDeathFile);
    self->nDeathType = SPW_NO_OBJECT_TYPE;
  }
  vnShockwave_CreatePool(&self->pShockwaves, VNTRANSPORT_SHOCKWAVES);
  for (int32_t i = 0; i < 3; ++i)
    self->anAnims[i] = SPW_LookupAnimationByName(self->pModel, kAnimNames[i]);
  vnFOBJPLAY_Play(self->pModel, self->anAnims[VNTRANSPORT_GO], 0.0f, 1.0f, false);
  // Seeding the sample with the current heading makes the first ChooseTurn compare the heading
  // with itself; the dot product is then about 1 and the result is go.
  self->vSampled = Heading(self);
}

// The model follows the movement record; then the mover takes its step.
const SPW_VECTOR* FramePosition(VNTRANSPORT* self) {
  VNUNIT* unit = self->pUnit;
  VNMOVER_RECORD* move = unit->pMove;
  // Without a movement record the model is not moved and the mover gets no step.
  if (!move) return &unit->vPos;
  if (!self->bDead) {
    if (SPW_DOBJECT* o = self->pModel) {
      const SPW_VECTOR& h = move->vHeading;
      // The yaw is measured from -y: a heading of (0,-1) gives 0, and (1,0) gives atan2(1,0), a
      // quarter turn.
      o->t.qRot = vnFOBJ_TurnZ(std::atan2(h.x, -h.y));
      o->t.vPos = move->vPos;
      o->t.fScale = 1.0f;
    }
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_STEP, 0, 0);
  }
  return &move->vPos;
}

void StartTurn(VNTRANSPORT* self, int32_t turn, const SPW_VECTOR& h) {
  SPW_DOBJECT* o = self->pModel;
  self->nTurn = turn;
  // nTurn is updated even without a model, so ChooseAnimation does not keep asking for the same
  // turn.
  if (!o || !o->pSlots) return;
  // The first slot's time carries the stride over from the animation that ends.
  float frames = o->pSlots[0].fTime / SPW_TICKS_PER_FRAME;
  // The mirroring makes a left turn begun 30 frames into the stride while heading along +x start
  // at frame 90 - 30 = 60.
  if (turn == VNTRANSPORT_TURN_LEFT && h.x > kAxis) frames = kTurnMirrorFrames - frames;
  vnFOBJPLAY_Play(o, self->anAnims[turn], frames, 1.0f, false);
}

void ChooseAnimation(VNTRANSPORT* self) {
  const SPW_VECTOR h = Heading(self);
  const int32_t turn = vnTRANSPORT_ChooseTurn(h, self->vSampled);
  // A result of -1 keeps the current animation.
  if (turn >= 0 && turn != self->nTurn) StartTurn(self, turn, h);
  // Only go is sped up to match the ground covered; a turn runs at the rate of 1.0 that StartTurn
  // gave it.
  if (self->nTurn == VNTRANSPORT_GO && self->pUnit->pMove) {
    const VNMOVER_RECORD* m = self->pUnit->pMove;
    SPW_SetAnimationSpeed(self->pModel, self->anAnims[VNTRANSPORT_GO],
                          kGoSpeedScale * SGE_GetFrameRate() * SPW_VecDist(&m->vPrevPos, &m->vPos));
  }
}

// Each listed unit that has come near enough boards, reported once.
void Board(VNTRANSPORT* self) {
  const VNUNIT* unit = self->pUnit;
  // Only the ground distance counts and height is ignored: with a radius of 2 and a boarding
  // radius of 3, a passenger boards within 5, tested as a squared distance against 25.
  const float reach = unit->fRadius + self->fBoardRadius;
  // The script may end boarding, or give the transport up, while it hears of a passenger.
  for (int32_t i = 0; i < self->nPassengers && self->bBoarding; ++i) {
    const uint32_t id = self->adwPassengers[i];
    const VNUNIT* passenger = id ? vnUNITMAN_GetUnit(id) : nullptr;
    // Dead or missing passengers keep their slot and are never reported.
    if (!passenger || vnUNIT_IsDead(id)) continue;
    const float dx = passenger->vPos.x - unit->vPos.x, dy = passenger->vPos.y - unit->vPos.y;
    if (dx * dx + dy * dy > reach * reach) continue;
    // The slot is cleared before the event is raised, so a passenger is reported only once even if
    // the script reacts while the loop is still running.
    self->adwPassengers[i] = 0;
    vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP, static_cast<SGE_PARAM>(unit->dwId),
                          static_cast<SGE_PARAM>(id));
  }
}

void Update(VNTRANSPORT* self) {
  vnShockwave_UpdatePool(self->pShockwaves, VNTRANSPORT_SHOCKWAVES);
  // The pool keeps updating after death, so a blast that has started plays out.
  if (self->bDead) return;
  const float dt = SGE_GetFrameTime();
  self->fStepTimer += dt;
  self->fSampleTimer += dt;
  // The timer restarts at zero instead of subtracting the step, so any overrun is dropped: a 0.07
  // s frame carries nothing into the next step.
  if (self->fStepTimer >= VNTRANSPORT_STEP_SECONDS) {
    self->fStepTimer = 0.0f;
    ChooseAnimation(self);
  }
  if (self->fSampleTimer >= VNTRANSPORT_SAMPLE_SECONDS) {
    self->fSampleTimer = 0.0f;
    // ChooseTurn therefore compares the current heading with one up to 0.2 s old.
    self->vSampled = Heading(self);
  }
  if (self->bBoarding) Board(self);
}

// The wreck joins the unit's objects; without a list node for it there is no wreck and no wave.
bool MakeWreck(VNTRANSPORT* self) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || self->nDeathType == SPW_NO_OBJECT_TYPE) return false;
  const VNUNIT* unit = self->pUnit;
  const SPW_TRANSFORM at{{unit->vPos.x, unit->vPos.y, unit->vPos.z + kDeathLift},
                         {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
  SPW_DOBJECT* wreck = SPW_CreateDynamicObject(scene, self->nDeathType, nullptr, 0, &at, 0);
  if (!wreck) return false;
  // Adding the wreck to the unit's objects lets End's vnUNIT_DestroyObjects free it along with the
  // model.
  if (!vnUNIT_AddObject(self->pUnit, wreck)) {
    PLAT_Trace("TRANSPORT: no list node for the wreck of unit %u\n", unit->dwId);
    // The wreck was never handed to the unit, so nothing else would free it.
    SPW_DestroyDynamicObject(wreck);
    return false;
  }
  vnFOBJPLAY_Show(wreck, true);
  vnFOBJPLAY_Play(wreck, 0, 0.0f, 1.0f, true);
  return true;
}

// The mover stops and the wreck takes the model's place; from here on the transport counts as
// dead, takes no passengers and is nobody's to drive. True when the wreck stands.
bool Wreck(VNTRANSPORT* self) {
  VNUNIT* unit = self->pUnit;
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_STOP, 0, 0);
  vnFOBJPLAY_Show(self->pModel, false);
  self->bDead = 1;
  self->bBoarding = 0;
  self->bPlayerControl = 0;
  // The dead flags are set whether or not a wreck is made.
  return MakeWreck(self);
}

// Dead before the report: the script may give up the wreck while it hears of the loss.
void Destroy(SGE_TASK* task, VNTRANSPORT* self) {
  const VNUNIT* unit = self->pUnit;
  // The wave needs a standing wreck, but the loss is reported in every case.
  if (Wreck(self)) {
    const VNSHOCKWAVE_REQUEST wave = Wave(task, unit->vPos);
    vnShockwave_Start(self->pShockwaves, &wave, VNTRANSPORT_SHOCKWAVES);
  }
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, static_cast<SGE_PARAM>(unit->dwId),
                        static_cast<SGE_PARAM>(unit->nType));
}

void GiveUp(VNTRANSPORT* self) {
  // Giving up a transport that is already dead does nothing, so a second call never runs Wreck
  // again.
  if (!self->bDead) Wreck(self);
}

// Any nonzero value gives control; a dead transport always ends up with 0.
void TakeControl(VNTRANSPORT* self, SGE_PARAM on) { self->bPlayerControl = on != 0 && !self->bDead; }

// The list is copied: scripts hand it over from their stack.
SGE_RESULT OpenBoarding(VNTRANSPORT* self, const VNTRANSPORT_BOARDING* b) {
  if (self->bDead) return 0;
  // Counts from 1 to VNTRANSPORT_PASSENGERS are accepted; the negated test also rejects a NaN
  // radius.
  if (!b || !b->pIds || b->nCount <= 0 || b->nCount > VNTRANSPORT_PASSENGERS || !(b->fRadius >= 0.0f)) {
    PLAT_Trace("TRANSPORT: unit %u refuses a boarding of %d passengers (at most %d)\n", self->pUnit->dwId,
               b ? b->nCount : 0, VNTRANSPORT_PASSENGERS);
    return 0;
  }
  std::memcpy(self->adwPassengers, b->pIds, sizeof(uint32_t) * static_cast<size_t>(b->nCount));
  // A new boarding replaces the whole earlier list.
  self->nPassengers = b->nCount;
  self->fBoardRadius = b->fRadius;
  self->bBoarding = 1;
  return 1;
}

SGE_RESULT Boarding(VNTRANSPORT* self, SGE_PARAM open, SGE_PARAM record) {
  if (open) return OpenBoarding(self, SGE_ParamPtr<const VNTRANSPORT_BOARDING>(record));
  // Closing keeps the list; a later opening overwrites it.
  self->bBoarding = 0;
  return 0;
}

void Damaged(SGE_TASK* task, VNTRANSPORT* self) {
  // Wreck sets bDead, so a transport is destroyed at most once, however often it is damaged.
  if (!self->bDead && Health(self) <= 0.0f) Destroy(task, self);
}

void Drive(VNTRANSPORT* self, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Drive orders are ignored when there is no mover or the transport is dead.
  if (self->pUnit->pMover && !self->bDead) SGE_Send(self->pUnit->pMover, msg, p1, p2);
}

void Place(VNTRANSPORT* self, const VNSS_COMPONENT* c) {
  if (!c) return;
  const SPW_TRANSFORM t = vnSS_Transform(*c);
  const SPW_VECTOR facing = vnFOBJPLAY_Forward(t.qRot);
  Drive(self, SGM_MOVER_MOVE_TO, SGE_PtrParam(&t.vPos), SGE_PtrParam(&facing));
}

void End(VNTRANSPORT* self) {
  // The pool is freed before the unit's objects, which include both the model and any wreck.
  vnShockwave_FreePool(&self->pShockwaves, VNTRANSPORT_SHOCKWAVES);
  vnUNIT_DestroyObjects(self->pUnit);
  self->pModel = nullptr;
}

SGE_RESULT Answer(VNTRANSPORT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_DESTROY: End(self); return 0;
    case SGM_TASK_DRAW: {
      const auto* node = SGE_ParamPtr<const VNFX_ATTACHNODE>(p1);
      // Nodes with another value are not this transport's shockwaves.
      if (!node || node->nValue != VNTRANSPORT_NODE_VALUE) return 0;
      return vnShockwave_DrawPool(self->pShockwaves, VNTRANSPORT_SHOCKWAVES);
    }
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_UNIT_UPDATE: Update(self); return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(FramePosition(self));
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pModel);
    case SGM_UNIT_DAMAGED: Damaged(task, self); return 0;
    case SGM_UNIT_IS_INVULNERABLE: return self->bDead;
    // The health test lets a unit at zero health count as dead before a damage message has made it
    // a wreck.
    case SGM_UNIT_IS_DEAD: return self->bDead || Health(self) <= 0.0f ? 1 : 0;
    case SGM_UNIT_SET_VISIBLE: vnFOBJPLAY_Show(self->pModel, p1 != 0 && !self->bDead); return 0;
    case SGM_UNIT_GET_LOCATOR: return vnFOBJPLAY_WriteVector(p1, self->pUnit->vPos);
    case SGM_UNIT_GET_CLASS:
      // The transport is the mission hook's object only while the player controls it and it is
      // alive with positive health.
      return self->bPlayerControl && !self->bDead && Health(self) > 0.0f ? kClassMissionHook : 0;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->fScale);
    case SGM_UNIT_GOTO_POINT: Drive(self, SGM_MOVER_GOTO, p1, 0); return 0;
    case SGM_UNIT_SEQUENCE_TRANSFORM: Place(self, SGE_ParamPtr<const VNSS_COMPONENT>(p1)); return 0;
    // The switch comes in p2; p1 is not read.
    case SGM_TRANSPORT_CONTROL: TakeControl(self, p2); return 0;
    case SGM_TRANSPORT_GIVE_UP: GiveUp(self); return 0;
    case SGM_TRANSPORT_BOARD: return Boarding(self, p1, p2);
    default: return 0;
  }
}

}  // namespace

int32_t vnTRANSPORT_ChooseTurn(const SPW_VECTOR& h, const SPW_VECTOR& s) {
  const float dot = h.x * s.x + h.y * s.y + h.z * s.z;
  // The negated test also counts a NaN dot product as straight on.
  if (!(kCosOneDegree > dot)) return VNTRANSPORT_GO;
  // Facing +x: with h=(0.8,-0.6) and s=(0.8,0.6), the dot product is 0.28, below the threshold,
  // and s.y >= h.y, so the result is a right turn.
  if (h.x > kAxis) return s.y >= h.y ? VNTRANSPORT_TURN_RIGHT : VNTRANSPORT_TURN_LEFT;
  if (h.x < -kAxis) return s.y >= h.y ? VNTRANSPORT_TURN_LEFT : VNTRANSPORT_TURN_RIGHT;
  // For headings with x between -0.7 and 0.7 neither axis applies.
  return -1;
}

SGE_RESULT vnTRANSPORT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  // Create and Answer plug into the shared controller template, which routes this class's messages
  // to them.
  return vnUNIT_ControllerHandler<VNTRANSPORT, vnFOBJPLAY_Answer<VNTRANSPORT, Create, Answer>>(task, data, msg,
                                                                               p1, p2);
}

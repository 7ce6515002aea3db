// The scout camera's task: it takes the view when it is made, runs its battery each frame,
// turns and steps on the scout's orders and gives the view back when it ends.
#include "terran/scoutcam.h"

#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/hud/hudtask.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/scoutorders.h"
#include "world/attach/attach.h"
#include "world/mission/cammsg.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// MakeModel loads this file for the camera and traces when no model can be made.
constexpr const char* kModelFile = "Export/Pows/grenade.pow";
constexpr const char* kCircleTexture = "sprites/effects/circle.ppm";
constexpr int32_t kFlightSound = 414;
// soundChannel value for no sound playing; Create sets it first and Destroy checks it before
// stopping.
constexpr int32_t kNoChannel = -1;
// Used as the starting pitch and to shift the throw direction's angle into the heading.
constexpr float kQuarterTurn = 0.5f * SPW_PI;
// Without a mission definition the camera keeps no border.
constexpr float kNoBorder = 0.0f;
// The battery counts as empty below this.
constexpr float kEmpty = 0.001f;

// Messages go only when the mission has a camera task; otherwise they are dropped without a trace.
void TellCamera(int32_t msg, SGE_PARAM p1 = 0) {
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) SGE_Send(camera, msg, p1, 0);
}

// Builds the rotation from pitch, roll and heading; Create and Turn both use it, so the model's
// rotation always follows angles.
SPW_QUAT Orientation(const SPW_VECTOR& angles) {
  SPW_QUAT q{};
  SPW_QuatFromEuler(&angles, &q);
  return q;
}

// The model starts VNSCOUTCAM_START_LIFT above the creation position; its pointer is read back
// through this task's own handler, which answers with the unit's first object, and while it stays
// null Step, Turn and SetViewPose do nothing.
void MakeModel(SGE_TASK* task, VNSCOUTCAM* self, const VNUNIT_CREATE* create) {
  SPW_TRANSFORM at{create->vPos, Orientation(self->angles), 1.0f};
  at.vPos.z += VNSCOUTCAM_START_LIFT;
  if (!vnUNIT_CreateObject(self->unit, kModelFile, 1.0f, &at))
    PLAT_Trace("SCOUTCAM: no model from %s; the camera cannot move\n", kModelFile);
  self->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
}

// Freezes the mission camera, moves it to its next group and hides the command panel and tool
// tips; End undoes each of these.
void TakeView() {
  TellCamera(SGM_CAMERA_FREEZE, 1);
  TellCamera(SGM_CAMERA_NEXT_GROUP);
  vnHUD_HidePanel();
  vnPOINTER_EnableToolTip(0);
}

// Terrain from 0 to 800 across with a border of 2 gives a box edge from 2 to 798; without bounds
// SetBox uses its fixed extent.
void TakeBox(VNSCOUTCAM* self) {
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  SPW_VECTOR lo{}, hi{};
  const bool terrain = vnMISSCONT_GetTerrainBounds(&lo, &hi) != 0;
  vnSCOUTCAM_SetBox(self, def ? def->fBorder : kNoBorder, terrain ? &lo : nullptr,
                    terrain ? &hi : nullptr);
}

// The half-angle tangents are written alongside the angles so the four display fields always
// agree.
void SetFov(SPW_VDISPLAY* view, float fovX, float fovY) {
  view->fFovX = fovX;
  view->fFovY = fovY;
  view->fTanHalfX = SPW_Tan(fovX * 0.5f);
  view->fTanHalfY = SPW_Tan(fovY * 0.5f);
}

// The old angles are saved and flagged before widening, so GiveFovBack restores only what was
// really saved; the horizontal angle is derived from the main display for the fixed vertical one.
void TakeFov(VNSCOUTCAM* self) {
  SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  if (!view) return;
  self->savedFov[0] = view->fFovX;
  self->savedFov[1] = view->fFovY;
  self->flags |= VNSCOUTCAM_F_FOV_SAVED;
  SetFov(view, SPW_GetHorizontalFov(vnMAIN_GetDisplay(), VNSCOUTCAM_FOV_Y), VNSCOUTCAM_FOV_Y);
}

// Restores only when saved and clears the flag either way, so a second call leaves the view alone.
void GiveFovBack(VNSCOUTCAM* self) {
  SPW_VDISPLAY* view = vnMISSCONT_GetDisplay();
  if (view && (self->flags & VNSCOUTCAM_F_FOV_SAVED)) SetFov(view, self->savedFov[0], self->savedFov[1]);
  self->flags &= ~VNSCOUTCAM_F_FOV_SAVED;
}

// The pointer is cleared so End and Destroy, which both call this, never hand the same node over
// twice.
void ReleaseDrawNode(VNSCOUTCAM* self) {
  vnFX_AttachNodeRelease(self->drawNode);
  self->drawNode = nullptr;
}

// Zeroes the record, then marks nothing held, so Destroy stays consistent even when creation stops
// early without a unit or record.
void Create(SGE_TASK* task, VNSCOUTCAM* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->unit = unit;
  self->soundChannel = kNoChannel;
  self->ownerId = -1;
  if (!unit || !create) {
    PLAT_Trace("SCOUTCAM: made without a unit or a creation record\n");
    return;
  }
  // Pitch starts a quarter turn; a throw along +y gives a heading of atan2(1, 0) - π/2 = 0.
  self->angles = {kQuarterTurn, 0.0f, SPW_Atan2(create->vDir.y, create->vDir.x) - kQuarterTurn};
  MakeModel(task, self, create);
  TakeView();
  self->drawNode = vnFX_AttachNodeAcquire(vnMISSCONT_GetAttachDisplay(), task, 0,
                                          VNSCOUTCAM_DRAW_PASS, VNFX_ATTACH_TASK);
  TakeBox(self);
  TakeFov(self);
  self->circleTexture = vnMISSCONT_GetEffectTextureID(kCircleTexture);
  // nVariant carries the owner's unit id, and nReserved the owner's type that picks the drain
  // rates.
  self->ownerId = create->nVariant;
  self->soundChannel = vnSOUND_PlayEffectAt(kFlightSound, &create->vPos.x);
  const VNSCOUTCAM_DRAIN drain = vnSCOUTCAM_Drain(create->nReserved);
  self->drainMoving = drain.moving;
  self->drainIdle = drain.idle;
}

void Destroy(VNSCOUTCAM* self) {
  ReleaseDrawNode(self);
  if (self->soundChannel != kNoChannel) vnSOUND_StopChannel(self->soundChannel);
  self->soundChannel = kNoChannel;
  if (self->unit) vnUNIT_DestroyObjects(self->unit);
  self->model = nullptr;
}

// Health is the battery; once it is at or below kEmpty the step returns at once, so the recall
// goes out only on the frame it runs out.
void BatteryStep(SGE_TASK* task, VNSCOUTCAM* self) {
  VNUNIT* unit = self->unit;
  if (!unit) return;
  float health = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
  if (!(health > kEmpty)) return;
  // The moved flag is read and cleared each step, so the moving rate applies only when Step ran
  // since the last battery step.
  const bool moved = self->flags & VNSCOUTCAM_F_MOVED;
  self->flags &= ~VNSCOUTCAM_F_MOVED;
  // Health 10, a frame of 0.1 and a moving rate of 15 leave 10 - 1.5 = 8.5.
  health -= SGE_GetFrameTime() * (moved ? self->drainMoving : self->drainIdle);
  // A residue at or below the empty mark counts as empty: the step would never run again, and
  // the camera would stay out for good.
  if (health > kEmpty) {
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, health);
    return;
  }
  vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.0f);
  // The owner recalls its camera, which ends it here; without an owner the camera ends itself.
  const VNUNIT* owner = self->ownerId > 0 ? vnUNITMAN_GetUnit(static_cast<uint32_t>(self->ownerId)) : nullptr;
  if (owner && owner->pController)
    SGE_Send(owner->pController, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 0);
  else
    SGE_Send(task, SGM_SCOUTCAM_END, 0, 0);
}

// Runs on each extra frame, copying the model's position and rotation to the mission camera so the
// view rides with the model.
void SetViewPose(const VNSCOUTCAM* self) {
  SPW_DOBJECT* view = vnMISSCONT_GetCameraDObject();
  if (!view || !self->model) return;
  view->t.vPos = self->model->t.vPos;
  view->t.qRot = self->model->t.qRot;
}

// delta points at three floats added to pitch, roll and heading; the new angles reach the model
// and, by pointer, the mission camera.
void Turn(VNSCOUTCAM* self, const float* delta) {
  if (!self->model || !delta) return;
  self->angles.x += delta[0];
  self->angles.y += delta[1];
  self->angles.z += delta[2];
  self->model->t.qRot = Orientation(self->angles);
  TellCamera(SGM_CAMERA_SET_ANGLES, SGE_PtrParam(&self->angles));
}

// Gives back the HUD command, camera, tool tips, view angles and draw node, then posts the unit's
// removal to the unit manager.
void End(VNSCOUTCAM* self) {
  // The removal is posted: a second end before it arrives must not give the view back twice.
  if (self->flags & VNSCOUTCAM_F_ENDED) return;
  self->flags |= VNSCOUTCAM_F_ENDED;
  if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_FORGET_COMMAND, 0, 0);
  TellCamera(SGM_CAMERA_FREEZE, 0);
  TellCamera(SGM_CAMERA_RESUME);
  vnPOINTER_EnableToolTip(1);
  vnHUD_ShowPanel();
  GiveFovBack(self);
  ReleaseDrawNode(self);
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && self->unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->unit), 0);
}

// Every case returns 0; the handler's own result comes from the default handler afterwards.
SGE_RESULT Answer(SGE_TASK* task, VNSCOUTCAM* self, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE:
      Create(task, self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
      return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    // Only the node of the readout's draw pass is drawn; other passes are ignored.
    case SGM_TASK_DRAW: {
      const auto* node = SGE_ParamPtr<const VNFX_ATTACHNODE>(p1);
      if (node && node->nValue == VNSCOUTCAM_DRAW_PASS) vnSCOUTCAM_DrawReadout(self, node);
      return 0;
    }
    case SGM_UNIT_UPDATE: BatteryStep(task, self); return 0;
    case SGM_UNIT_FRAME_EXTRA: SetViewPose(self); return 0;
    case SGM_SCOUTCAM_TURN: Turn(self, SGE_ParamPtr<const float>(p1)); return 0;
    case SGM_SCOUTCAM_MOVE:
      // p1 carries the VNSCOUTCAM_MOVE_* bits; without a model no step is taken.
      if (self->model) vnSCOUTCAM_Step(self, static_cast<uint32_t>(p1));
      return 0;
    case SGM_SCOUTCAM_END: End(self); return 0;
    default: return 0;
  }
}

}  // namespace

// SCOUT_0 suits drain 7.5 a second moving and 1 idle, SCOUT_2 suits four times those, every other
// owner type 15 and 2.
VNSCOUTCAM_DRAIN vnSCOUTCAM_Drain(int32_t ownerType) {
  switch (ownerType) {
    case VN_UNIT_TYPE_SUIT_SCOUT_0:
    case VN_UNIT_TYPE_SUIT_SCOUT_0_FEM: return {7.5f, 1.0f};
    case VN_UNIT_TYPE_SUIT_SCOUT_2:
    case VN_UNIT_TYPE_SUIT_SCOUT_2_FEM: return {30.0f, 4.0f};
    default: return {15.0f, 2.0f};
  }
}

SGE_RESULT vnTERUNIT_ScoutCamHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  // SGM_UNIT_GET_OBJECT returns here without the default handler; every other message goes to
  // Answer when task data exists and then to the default handler too.
  auto* self = SGE_TaskData<VNSCOUTCAM>(task);
  // The model is the first object of the unit's list, asked for directly.
  if (msg == SGM_UNIT_GET_OBJECT)
    return SGE_PtrResult(self && self->unit ? vnUNIT_FirstObject(self->unit) : nullptr);
  if (self) Answer(task, self, msg, p1, p2);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Each task gets its own VNSCOUTCAM of zero-initialised kernel data; 1 when the kernel registered
// the type, else 0.
int32_t vnTERUNIT_RegisterScoutCam() {
  return SGE_RegisterTaskType(VNTT_SCOUT_CAM, vnTERUNIT_ScoutCamHandler, SGE_TTF_ALLOC_DATA,
                              sizeof(VNSCOUTCAM), "") ? 1 : 0;
}

// The Mist class handler: cloak, the sniper view and its aim first, then the infantry's messages,
// then the common handler.
#include "terran/mist.h"

#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "world/mission/cammsg.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The fade target on uncloaking while the attackers flag is set; without it the target is 1.0.
constexpr float kAttackedFade = 0.4f;
// The rifle's grip: the camera stands there in the sniper view.
constexpr const char* kRifleGrip = "h1";

// Valid only because VNMIST begins with the infantry record, as vnINFANTRY_As requires.
VNMIST* Mist(VNINFANTRY* foot) { return vnINFANTRY_As<VNMIST>(foot); }

// Answers 0 when there is no sniper item or the item has no controller.
SGE_RESULT SendRifle(const VNMIST* self, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  const VNUNIT* rifle = self->sniperItem;
  return rifle && rifle->pController ? SGE_Send(rifle->pController, msg, p1, p2) : 0;
}

// The message is dropped when the mission has no camera task.
void TellCamera(int32_t msg, SGE_PARAM p1) {
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) SGE_Send(camera, msg, p1, 0);
}

// The death sequence's end: the soldier stops treating and leaves the sniper view, which gives
// the camera and the saved item back.
void Died(VNINFANTRY* foot) {
  VNTERUNIT* s = &foot->soldier;
  s->treating = 0;
  vnTERUNIT_SendSelf(s, SGM_MIST_SNIPER_VIEW, 0, 0);
}

// Starts with a full cloak charge and no sniper item. The body has no death model, uses the
// soldier shadow and has lights. A failed body answers 0. Row weapons are taken up before the two
// Mist types are sent a revolver through their own task.
SGE_RESULT Create(VNINFANTRY* foot, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  VNMIST* self = Mist(foot);
  foot->died = Died;
  self->cloakEnergy = VNMIST_CLOAK.fSeconds;
  self->sniperItem = nullptr;
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  VNINFANTRY_MODEL model{};
  vnMIST_ModelFor(unit->nType, row ? row->dwFlags : 0, &model);
  const VNINFANTRY_BODY body{model.path, model.set, nullptr, VNINFANTRY_SOLDIER_SHADOW, 1};
  if (!vnINFANTRY_CreateBody(foot, task, unit, create, &body)) return 0;
  vnINFANTRY_TakeUpRowWeapons(&foot->soldier);
  if (unit->nType == VN_UNIT_TYPE_TERRAN_MIST || unit->nType == VN_UNIT_TYPE_TERRAN_MIST_FEM)
    SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_REVOLVER, 0);
  return 1;
}

void Cloak(VNMIST* self, bool on) {
  VNINFANTRY* foot = &self->foot;
  VNTERUNIT* s = &foot->soldier;
  // Own colour is set in both directions.
  if (s->model) s->model->fFlags |= SPW_DOBJ_OWN_COLOUR;
  if (on) {
    s->fadeTarget = VNMIST_CLOAK.fFade;
    // Visibility drops to 0 and the shadow is turned off while the fade heads to the cloak's fade
    // level.
    s->stateFlags |= VNTERUNIT_SF_CLOAKED | VNTERUNIT_SF_HIDDEN | VNTERUNIT_SF_FADING;
    s->visibility = 0.0f;
    vnSOUND_PlayEffect(VNMIST_CLOAK.nSoundOn, &s->unit->vPos.x);
    vnINFANTRY_ShadowOn(foot, false);
    vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, VNMIST_VOICE_SPECIAL);
    return;
  }
  // Fading stays set so the model fades back. Visibility returns as 0.5 in stealth engagement and
  // 1.0 otherwise.
  s->stateFlags &= ~(VNTERUNIT_SF_CLOAKED | VNTERUNIT_SF_HIDDEN);
  s->stateFlags |= VNTERUNIT_SF_FADING;
  s->fadeTarget = (s->stateFlags & VNTERUNIT_SF_ATTACKERS) ? kAttackedFade : 1.0f;
  vnSOUND_PlayEffect(VNMIST_CLOAK.nSoundOff, &s->unit->vPos.x);
  s->visibility =
      (s->engagementMode & VNTERUNIT_ENGAGE_MASK) == VNTERUNIT_ENGAGE_STEALTH ? 0.5f : 1.0f;
  vnINFANTRY_ShadowOn(foot, true);
}

// Cloaked, the charge runs down and the cloak drops when it is spent; otherwise it comes back.
void CloakStep(VNMIST* self) {
  VNTERUNIT* s = &self->foot.soldier;
  const float dt = SGE_GetFrameTime();
  if (s->stateFlags & VNTERUNIT_SF_CLOAKED) {
    self->cloakEnergy -= dt;
    if (self->cloakEnergy < 0.0f) vnTERUNIT_SendSelf(s, SGM_MIST_CLOAK, 0, 0);
  } else if (self->cloakEnergy < VNMIST_CLOAK.fSeconds) {
    self->cloakEnergy =
        std::fmin(self->cloakEnergy + VNMIST_CLOAK.fRecharge * dt, VNMIST_CLOAK.fSeconds);
  }
}

void Frame(VNMIST* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNINFANTRY* foot = &self->foot;
  VNTERUNIT* s = &foot->soldier;
  // The dead body step replaces everything else. During the death state nothing runs at all, not
  // even the treatment glow. No heal message is sent, and the cloak step follows whatever
  // vnINFANTRY_Step returns.
  if (s->lowerState == VN_TERUNIT_LOWER_DEAD) {
    vnTERUNIT_DeadBodyStep(task, s->model, s);
    return;
  }
  if (s->lowerState == VN_TERUNIT_LOWER_DEATH) return;
  vnINFANTRY_Step(foot, task, p1, p2);
  vnINFANTRY_LightsStep(foot);
  vnINFANTRY_TreatmentStep(foot);
  CloakStep(self);
}

// The camera stands at the rifle's grip and looks at the soldier: the camera task takes a view
// as a world matrix whose first row is the direction of view and whose last is the eye.
void PlaceSniperCamera(VNMIST* self) {
  // Returns without telling the camera when there is no rifle object, no grip node or no
  // transform. It also returns when the eye sits on the unit's position, where the length is 0 and
  // no direction exists.
  const VNUNIT* unit = self->foot.soldier.unit;
  SPW_DOBJECT* rifle = self->sniperItem && self->sniperItem->pController
                           ? SGE_Ask<SPW_DOBJECT>(self->sniperItem->pController,
                                                  SGM_UNIT_GET_OBJECT, 0, 0)
                           : nullptr;
  const int32_t grip = rifle ? SPW_FindNodeByName(rifle, kRifleGrip) : -1;
  SPW_MATRIX at{};
  float scale = 1.0f;
  if (grip < 0 || !SPW_GetNodeWorldTransform(rifle, grip, &at, &scale)) return;
  const SPW_VECTOR eye{at.m[3][0], at.m[3][1], at.m[3][2]};
  SPW_VECTOR d{unit->vPos.x - eye.x, unit->vPos.y - eye.y, unit->vPos.z - eye.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0.0f)) return;
  // For example, an eye at (0, 0, 2) and a unit at (0, 3, 2) give d = (0, 3, 0) and length 3, so
  // the view direction is (0, 1, 0).
  d = {d.x / length, d.y / length, d.z / length};
  // Row 0 holds the unit direction, rows 1 and 2 are zero, and row 3 is the eye with 1.
  float view[16] = {d.x, d.y, d.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 0.0f, eye.x, eye.y, eye.z, 1.0f};
  TellCamera(SGM_CAMERA_VIEW_FROM_MATRIX, SGE_PtrParam(view));
}

// The torso follows the pointer within its limits; past the yaw limit the whole soldier turns.
// Only in the sniper view: elsewhere there is no rifle to ask for its zoom.
void SniperAim(VNMIST* self, SGE_PARAM dx, SGE_PARAM dy) {
  VNTERUNIT* s = &self->foot.soldier;
  if (!self->sniperItem || !s->model) return;
  const auto* zoom = SGE_Ask<const float>(self->sniperItem->pController, SGM_SNIPER_ZOOM, 0, 0);
  // A missing zoom answer counts as 1, and pointer steps are divided by k. For example, a zoom of
  // 2 makes the same pointer motion turn half as far as a zoom of 1.
  const float k = (zoom ? *zoom : 1.0f) * VNMIST_AIM_STEPS;
  if (!(k > 0.0f)) return;
  // The angles turn the torso only while it is the model's override node, which a soldier who
  // never aimed in a fight has not made it yet.
  s->model->nOverrideNode = s->torsoNode;
  SPW_VECTOR& aim = s->model->vOverrideAngles;
  // Pitch is clamped to plus or minus aimPitchLimit, while yaw moves freely until the check below.
  aim.x = std::fmax(-s->aimPitchLimit, std::fmin(s->aimPitchLimit, aim.x + dy / k));
  aim.z -= dx / k;
  // For example, with a yaw limit of 1.0 and yaw reaching 1.3, yaw is held at 1.0 and the excess
  // of 0.3 turns the body.
  if (std::fabs(aim.z) > s->aimYawLimit) {
    const float limit = std::copysign(s->aimYawLimit, aim.z);
    const float excess = aim.z - limit;
    aim.z = limit;
    const SPW_VECTOR facing = vnINFANTRY_Facing(s);
    // For a facing of (0, 1, 0) the heading is atan2(0, 1) plus pi/2, which is pi/2. That gives
    // (0, 1, 0) back, so a zero excess keeps the facing, and the excess rotates it from there.
    const float heading = std::atan2(-facing.x, facing.y) + excess + SPW_PI / 2.0f;
    SPW_VECTOR turned{std::cos(heading), std::sin(heading), 0.0f};
    vnTERUNIT_SendMover(s, SGM_MOVER_SET_FACING, SGE_PtrParam(&turned));
    vnTERUNIT_SendMover(s, SGM_MOVER_STEP);
  }
  PlaceSniperCamera(self);
}

void ViewOn(VNMIST* self, SGE_TASK* task) {
  VNTERUNIT* s = &self->foot.soldier;
  // The saved id is overwritten before the sniper take is known to succeed. When there is no
  // sniper rifle, the view does not open.
  if (vnTERUNIT_IsDying(s)) return;
  self->savedItemId = vnTERUNIT_CurrentItemId(s->unit);
  self->sniperItem = vnINFANTRY_TakeItem(&self->foot, VN_UNIT_TYPE_WEAPON_SNIPER, 1);
  if (!self->sniperItem) return;
  SendRifle(self, SGM_SNIPER_SCOPE, 1, 0);
  TellCamera(SGM_CAMERA_FREEZE, 1);
  TellCamera(SGM_CAMERA_NEXT_GROUP, 0);
  vnTERUNIT_RestoreAnimSpeed(s);
  vnTERUNIT_SetIdle(s);
  // The current first order is marked done, and the sniper-aim order is pushed on top of the
  // queue.
  if (VNORDER* first = vnORDER_KeepFirst(s->unit)) vnORDER_MarkDone(first);
  VNORDER aim{};
  aim.anWord[0] = VNTERUNIT_ORDER_SNIPER_AIM;
  vnORDER_Push(s->unit, &aim);
  s->treating = 0;
  s->wanderPoint = nullptr;
  s->stateFlags |= VNTERUNIT_SF_SNIPER_VIEW;
  s->upperLocked = s->lowerLocked = 0;
  s->idleTime = 0.0f;
  vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, VNMIST_VOICE_SPECIAL);
  // The soldier stands idle with its upper body firing, and the animation is applied at once when
  // there is a model.
  s->lowerState = VN_TERUNIT_LOWER_IDLE;
  s->upperState = VN_TERUNIT_UPPER_FIRING;
  if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
}

void ViewOff(VNMIST* self) {
  VNTERUNIT* s = &self->foot.soldier;
  // The flag is cleared even when no sniper item is held. The saved item comes back only when its
  // id is above 0.
  s->stateFlags &= ~VNTERUNIT_SF_SNIPER_VIEW;
  if (!self->sniperItem) return;
  SendRifle(self, SGM_SNIPER_SCOPE, 0, 0);
  if (self->savedItemId > 0) vnINFANTRY_TakeItem(&self->foot, self->savedItemId, 0);
  self->sniperItem = nullptr;
  TellCamera(SGM_CAMERA_FREEZE, 0);
  TellCamera(SGM_CAMERA_NEXT_GROUP, 0);
}

void SniperView(VNMIST* self, SGE_TASK* task, SGE_PARAM on, SGE_PARAM fire) {
  VNTERUNIT* s = &self->foot.soldier;
  // A possessed or held soldier ignores both firing and view changes.
  if (s->lowerState == VN_TERUNIT_LOWER_POSSESSED || (s->stateFlags & VNTERUNIT_SF_HELD)) return;
  if (fire) {
    // Firing leaves the view as it is. The rifle is told 1 while the soldier is hidden.
    SendRifle(self, SGM_SNIPER_FIRE, (s->stateFlags & VNTERUNIT_SF_HIDDEN) ? 1 : 0, 0);
    return;
  }
  if (on)
    ViewOn(self, task);
  else
    ViewOff(self);
}

// The Mist's own messages.
VNINFANTRY_NEXT Own(VNINFANTRY* foot, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                    SGE_RESULT*) {
  VNMIST* self = Mist(foot);
  VNTERUNIT* s = &foot->soldier;
  switch (msg) {
    case SGM_UNIT_UPDATE: Frame(self, task, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_MIST_SNIPER_AIM: SniperAim(self, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_MIST_FORCE_TARGET:
      SendRifle(self, SGM_SNIPER_FORCE_TARGET, p1, p2);
      return VNINFANTRY_NEXT::COMMON;
    case SGM_MIST_ZOOM: SendRifle(self, SGM_SNIPER_ZOOM_STEP, p1, p2); return VNINFANTRY_NEXT::COMMON;
    case SGM_MIST_CLOAK:
      // A nonzero p2 toggles the cloak; otherwise p1 sets it. For example, (1, 0) cloaks, (0, 0)
      // uncloaks, and (0, 1) flips the current state.
      Cloak(self, p2 ? !(s->stateFlags & VNTERUNIT_SF_CLOAKED) : p1 != 0);
      return VNINFANTRY_NEXT::COMMON;
    case SGM_MIST_SNIPER_VIEW: SniperView(self, task, p1, p2); return VNINFANTRY_NEXT::COMMON;
    default: return VNINFANTRY_NEXT::INFANTRY;
  }
}

}  // namespace

SGE_RESULT vnTERUNIT_MistHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  // Infantry-only messages are left to the common handler, and visibleModel stays at its default
  // of false.
  static constexpr VNINFANTRY_KIND kMist{Create, Own, vnINFANTRY_InfantryOnly};
  return vnINFANTRY_KindHandler(kMist, task, data, msg, p1, p2);
}

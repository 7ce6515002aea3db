// The capture net sphere: set-up, the chase, closing on the target, the drain and the report.
#include "effects/weapons/capture.h"

#include <cstring>

#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/marker/marker.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The small size of a net of a size: what its light and its decal measure by.
constexpr float kSmallSize = 0.011111111f * 0.75f;

// The type row's drain attribute times 0.01 gives health lost per second, so a row value of 50
// drains 0.5 a second.
constexpr float kDrainScale = 0.01f;
constexpr int32_t kNodeValue = 1;
// This loop starts when the net closes and stops in End.
constexpr int32_t kLoopSound = 723;
// The chase: at twice the sphere's speed until within 3 units, never below the ground.
constexpr float kChaseSpeedFactor = 2.0f;
// This is 3 squared, compared with the squared distance so no root is taken.
constexpr float kCloseDistanceSq = 9.0f;
constexpr float kAboveGround = 1.0f;
// The net builds up a strip each time this passes, at most once a frame; it grows at this rate.
constexpr float kStripSeconds = 0.001f;
// Net scale grows by 5 a second while it is below fNetSize.
constexpr float kGrowRate = 5.0f;
// Sparkles appear this far below the strip vertex they mark.
constexpr float kSparkleDrop = 0.4f;
// The texture offsets on closing and after a hit, and how fast they run.
constexpr float kClosedScrollU = 65.0f;
// Damaged resets the U offset to this value, and Hold then scrolls it onward.
constexpr float kHitScrollU = 62.0f;
constexpr float kScrollRateU = 0.25f, kScrollRateV = 0.5f;
// The light: yellow while flying, pale green around the captured bug.
constexpr float kFlightLightRadius = 10.0f;
constexpr uint32_t kFlightLight = 0xff606000u;
constexpr uint32_t kNetLight = 0xffb0ffb0u;
// The closed light's radius is fNetSize times kSmallSize times 3.75. A size of 90 gives 90 ×
// 0.0083333 × 3.75, about 2.81.
constexpr float kLightPerSmallSize = 3.75f;
// The marker over a closed net.
constexpr float kMarkerPair[2] = {19.0f, 4.0f};
// Glow and sparkle sprites.
constexpr float kGlowTurn = 0.05f;
// Only colour and flags are set here; the other fields keep their declared initialisers.
constexpr VNPROJECTILE_SPRITE kGlowSprite{.dwColour = 0xff80ff00u, .dwFlags = 0x100ac8u};
constexpr VNPROJECTILE_SPRITE kSparkle{
    .dwColour = 0xffffff00u, .dwFlags = VNPROJECTILE_SPRITE_COLOURED};

// One sprite set per row, in the index order that apSets uses. The rows at VNCAPTURE_SET_GLOW and
// VNCAPTURE_SET_SPARKLE are the ones read later.
struct SETDEF {
  const char* pszTexture;
  uint32_t dwId;
  float fValue;
};
constexpr SETDEF kSets[VNCAPTURE_SETS] = {
    {"sprites/effects/AirExplosionRed.ppm", VNCAPTURE_GLOW_SET_ID, 2.0f},
    {"sprites/effects/AirExplosionRed.ppm", VNCAPTURE_GLOW_SET_ID, 16.0f},
    {"sprites/effects/airexplode.ppm", VNCAPTURE_SPARK_SET_ID, 16.0f},
    {"sprites/effects/laserhits02.ppm", VNCAPTURE_SPARK_SET_ID, 16.0f}};
// Quarter steps cut each texture into four by four frames.
constexpr SPW_UV kFrameStep{0.25f, 0.25f};

// Gives 0 when the attribute table is missing or the type lies outside it.
float RowFloat(int32_t type, int32_t value) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? vnUNITATTR_Float(rows[type], value) : 0.0f;
}

// An id of zero means no target. A unit the unit manager no longer knows also gives null.
VNUNIT* Target(const VNCAPTURE* self) { return self->dwTarget ? vnUNITMAN_GetUnit(self->dwTarget) : nullptr; }

float Health(const VNCAPTURE* self) { return vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH); }

// The net first resets to no slot and no geometry. It then takes the first node of the first LOD
// that has faces, a vertex set and a face set. If none qualifies, the slot is kept with null
// strips, and Sparkle then does nothing.
void LoadNet(VNCAPTURE_NETMODEL* net) {
  *net = VNCAPTURE_NETMODEL{-1, nullptr, nullptr, 0, 0};
  int32_t slot = -1;
  if (!SPW_LoadObject(VNCAPTURE_MODEL, nullptr, &slot, 1.0f)) {
    PLAT_Trace("CAPTURE: no net model %s\n", VNCAPTURE_MODEL);
    return;
  }
  const SPW_DOBJTYPE* type = SPW_GetObjectType(slot);
  net->nSlot = slot;
  if (!type || !type->pLods || type->dwNumLods == 0) return;
  const SPW_DOBJLOD& lod = type->pLods[0];
  for (uint32_t i = 0; i < lod.dwNumNodes; ++i) {
    const SPW_DOBJNODE& node = lod.pNodes[i];
    if (node.dwNumFaces == 0 || !node.pVertexSet || !node.pFaceSet) continue;
    net->pVertices = node.pVertexSet;
    net->pStrips = node.pFaceSet;
    net->nStrips = static_cast<int32_t>(node.dwNumFaces);
    net->nPerStrip = static_cast<int32_t>(node.dwVertsPerFace);
    return;
  }
}

// Each set is created from its row. A failed creation leaves null, which Fire and Sparkle check
// for.
void MakeSets(VNCAPTURE* self) {
  const SPW_UV origin{0.0f, 0.0f}, end{1.0f, 1.0f};
  for (int32_t i = 0; i < VNCAPTURE_SETS; ++i)
    self->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(kSets[i].pszTexture), kSets[i].dwId,
                                          &origin, &end, &kFrameStep, &kFrameStep, kSets[i].fValue);
}

// A sound of -1 means no channel. The drain is fixed at creation from the unit's type row.
void Create(VNCAPTURE* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nSound = -1;
  if (!unit) return;
  self->fDrain = RowFloat(unit->nType, VNCAPTURE_ATTR_DRAIN) * kDrainScale;
  LoadNet(&self->net);
  MakeSets(self);
}

void DestroyGlow(VNCAPTURE* self) {
  if (self->pGlow) SPW_DestroySprite(self->pGlow);
  self->pGlow = nullptr;
}

// Clearing the pointer makes repeat calls do nothing.
void RemoveMarker(VNCAPTURE* self) {
  if (self->pMarker) vnMARK_Send2580(self->pMarker);
  self->pMarker = nullptr;
}

// This tells the target's controller which net holds it; End passes null to release it.
void HandOver(const VNCAPTURE* self, VNUNIT* net) {
  const VNUNIT* target = Target(self);
  if (target && target->pController) SGE_Send(target->pController, SGM_CAPTURE_HAND_OVER, SGE_PtrParam(net), 0);
}

// Everything the net made goes with it; its sets by pointer, so another net's stay.
void End(VNCAPTURE* self) {
  // Only a closed net ever handed itself over, so only a closed net releases.
  if (self->dwState & VNCAPTURE_S_CLOSED) HandOver(self, nullptr);
  if (self->nSound >= 0) vnSOUND_StopChannel(self->nSound);
  self->nSound = -1;
  if (self->pLight) SPW_FreeLight(self->pLight);
  self->pLight = nullptr;
  DestroyGlow(self);
  if (self->pAttach) vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  RemoveMarker(self);
  for (SPW_SPRITESET*& set : self->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
  vnUNIT_DestroyObjects(self->pUnit);
}

// The net is spent or its target gone: it leaves, once.
void Leave(VNCAPTURE* self) {
  RemoveMarker(self);
  vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
}

// This sprite callback keeps the glow on the sphere and turns it 0.05 per call. It returns 0 when
// there is no net or unit.
int32_t FollowSphere(SPW_SPRITE* sprite, void* user) {
  const auto* self = static_cast<const VNCAPTURE*>(user);
  if (!self || !self->pUnit) return 0;
  sprite->place.x = self->pUnit->vPos.x;
  sprite->place.y = self->pUnit->vPos.y;
  sprite->place.z = self->pUnit->vPos.z;
  sprite->place.fRotation += kGlowTurn;
  return 1;
}

// The ids are stored even when the target is missing, in which case the next Update leaves. The
// light and glow are each made only once.
void Fire(VNCAPTURE* self, uint32_t target, uint32_t firer) {
  self->dwTarget = target;
  self->dwFirer = firer;
  if (!Target(self)) return;
  const SPW_VECTOR at = self->pUnit->vPos;
  if (SPW_SCENE* scene = vnMISSCONT_GetScene()) {
    if (!self->pLight) self->pLight = SPW_CreateLight(scene, &at, kFlightLightRadius, kFlightLight, 1, 0);
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    const VNPROJECTILE_SPRITE& g = kGlowSprite;
    if (!self->pGlow && self->apSets[VNCAPTURE_SET_GLOW]) {
      self->pGlow = SPW_CreateSprite(scene, self->apSets[VNCAPTURE_SET_GLOW], &place, 0.5f * g.fWidth,
                                     0.5f * g.fHeight, g.fValue, &g.dwColour, g.dwFlags);
      if (self->pGlow) SPW_SetSpriteUserData(self->pGlow, FollowSphere, self);
    }
  }
}

// The net snaps onto the target and starts drawing from strip n − n/3, so 30 strips start at 20.
// Hold then counts down to 0. Scale starts at the full size, so the growth step in Hold is not
// needed after this.
void Close(VNCAPTURE* self, SGE_TASK* task, const VNUNIT* target) {
  self->dwState |= VNCAPTURE_S_CLOSED;
  self->pUnit->vPos = target->vPos;
  const int32_t n = self->net.nStrips;
  self->nFirstStrip = n - n / 3;
  const SPW_DOBJECT* object = vnUNIT_FirstObject(target);
  self->fNetSize = self->fNetScale = vnCAPTURE_TargetSize(target->nType, object ? object->fRadius : 0.0f);
  self->fSparkleTimer = 0.0f;
  self->fScrollU = kClosedScrollU;
  self->fScrollV = 0.0f;
  DestroyGlow(self);
  if (self->pLight) {
    SPW_SetLightColour(self->pLight, kNetLight);
    SPW_SetLightRadius(self->pLight, self->fNetSize * kSmallSize * kLightPerSmallSize);
  }
  if (!self->pAttach) self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kNodeValue);
  const float pos[3] = {self->pUnit->vPos.x, self->pUnit->vPos.y, self->pUnit->vPos.z};
  self->nSound = vnSOUND_PlayEffect(kLoopSound, pos);
  HandOver(self, self->pUnit);
}

// Beyond 3 units the sphere moves t × speed × 2, for example 0.02 × 10 × 2 = 0.4. When terrain
// height is found and the step would end below ground, it is lifted to one unit above. Within 3
// units the net closes, unless the target's controller says something already holds it.
void Chase(VNCAPTURE* self, SGE_TASK* task, VNUNIT* target, float t) {
  SPW_VECTOR d = SPW_VSub(target->vPos, self->pUnit->vPos);
  if (SPW_VDot(d, d) >= kCloseDistanceSq) {
    SPW_VecNormalise(&d);
    const float step = t * vnUNIT_AttrFloat(self->pUnit, VN_ATTR_SPEED) * kChaseSpeedFactor;
    SPW_VECTOR next = SPW_VAdd(self->pUnit->vPos, SPW_VScale(d, step));
    SPW_VECTOR ground = next;
    if (SPW_SCENE* scene = vnMISSCONT_GetScene(); scene && SPW_GetTerrainHeight(scene, &ground) &&
                                                    next.z < ground.z)
      next.z = ground.z + kAboveGround;
    self->pUnit->vPos = next;
    return;
  }
  // Something holds the bug already: this net is not needed.
  if (target->pController && SGE_Send(target->pController, SGM_CAPTURE_ASK_HELD, 0, 0) != 0) {
    Leave(self);
    return;
  }
  Close(self, task, target);
}

// The sparkle marks the first vertex of the newly revealed strip. It is scaled by the net and
// placed relative to the sphere.
void Sparkle(VNCAPTURE* self) {
  const VNCAPTURE_NETMODEL& net = self->net;
  if (!net.pStrips || self->nFirstStrip < 0 || self->nFirstStrip >= net.nStrips) return;
  const SPW_VECTOR& v = net.pVertices[net.pStrips[self->nFirstStrip].adwIndex[0]].vPos;
  const SPW_VECTOR at{v.x * self->fNetScale + self->pUnit->vPos.x, v.y * self->fNetScale + self->pUnit->vPos.y,
                      v.z * self->fNetScale + self->pUnit->vPos.z - kSparkleDrop};
  vnPROJECTILE_Sprite(self->apSets[VNCAPTURE_SET_SPARKLE], at, kSparkle);
}

// One strip is revealed each time the timer passes kStripSeconds, at most once a call. The flicker
// bit is set with a one-in-four chance each frame. The drain takes health: 10 health, a drain of
// 0.5 and t of 0.1 leave 9.95.
void Hold(VNCAPTURE* self, const VNUNIT* target, float t) {
  if (self->nFirstStrip > 0) {
    self->fSparkleTimer += t;
    if (self->fSparkleTimer > kStripSeconds) {
      self->fSparkleTimer = 0.0f;
      --self->nFirstStrip;
      Sparkle(self);
    }
  }
  if (self->fNetScale < self->fNetSize) self->fNetScale += kGrowRate * t;
  self->fScrollU += kScrollRateU * t;
  self->fScrollV += kScrollRateV * t;
  self->pUnit->vPos = target->vPos;
  if (PLAT_Rand() % 4 == 1)
    self->dwState |= VNCAPTURE_S_FLICKER;
  else
    self->dwState &= ~VNCAPTURE_S_FLICKER;
  const float left = Health(self) - t * self->fDrain;
  vnUNIT_SetAttrFloat(self->pUnit, VN_ATTR_HEALTH, left);
  if (left <= 0.0f) Leave(self);
}

// Returns 1 once removal is posted or the target is gone. Otherwise the closed bit chooses holding
// or chasing.
SGE_RESULT Update(VNCAPTURE* self, SGE_TASK* task) {
  if (self->bRemovalPosted) return 1;
  VNUNIT* target = Target(self);
  if (!target) {
    Leave(self);
    return 1;
  }
  const float t = SGE_GetFrameTime();
  if (self->dwState & VNCAPTURE_S_CLOSED)
    Hold(self, target, t);
  else
    Chase(self, task, target, t);
  return 0;
}

// The light follows every frame. A closed net gets its marker on the first frame after closing,
// paired through the overlay task. Its bar shows health over the type row's full health.
void AfterMove(VNCAPTURE* self) {
  if (self->pLight) SPW_SetLightPosition(self->pLight, &self->pUnit->vPos);
  if (!(self->dwState & VNCAPTURE_S_CLOSED) || self->bRemovalPosted) return;
  if (!self->pMarker) {
    self->pMarker = vnMARK_Send2579(&self->pUnit->vPos, 0);
    if (self->pMarker)
      SGE_Send(vnMISSCONT_GetOverlayTask(), SGM_MARK_PAIR_A, SGE_PtrParam(self->pMarker),
               SGE_PtrParam(kMarkerPair));
  }
  if (!self->pMarker || !Target(self)) return;
  vnMARK_Send2585(self->pMarker, &self->pUnit->vPos);
  vnMARK_Send2581(self->pMarker, vnMARK_BarLevel(Health(self), RowFloat(self->pUnit->nType, VN_ATTR_HEALTH)));
}

// A hit restarts the texture scroll, and no health left makes the net leave.
void Damaged(VNCAPTURE* self) {
  self->fScrollU = kHitScrollU;
  if (Health(self) <= 0.0f) Leave(self);
}

// This acts only after the report, and only once; it moves the loop sound to where the net is.
void Lifted(VNCAPTURE* self) {
  if (!(self->dwState & VNCAPTURE_S_REPORTED) || (self->dwState & VNCAPTURE_S_LANDED)) return;
  self->dwState |= VNCAPTURE_S_LANDED;
  const float pos[3] = {self->pUnit->vPos.x, self->pUnit->vPos.y, self->pUnit->vPos.z};
  if (self->nSound >= 0) vnSOUND_SetChannelPosition(self->nSound, pos);
}

// Runs once per net. The firer's controller gets a voice event and a kill credit worth the
// target's specimen value.
void Report(VNCAPTURE* self) {
  const VNUNIT* target = Target(self);
  if (!target || (self->dwState & VNCAPTURE_S_REPORTED)) return;
  self->dwState |= VNCAPTURE_S_REPORTED;
  const VNUNIT* firer = self->dwFirer ? vnUNITMAN_GetUnit(self->dwFirer) : nullptr;
  if (!firer || !firer->pController) return;
  SGE_Send(firer->pController, SGM_CAPTURE_VOICE_EVENT, VNCAPTURE_VOICE_CAPTURED, 0);
  VNWEAPON_CREDIT credit{};
  credit.nReserved3 = 1;
  credit.nPoints = vnCAPTURE_SpecimenValue(target->nType);
  SGE_Send(firer->pController, SGM_WEAPON_CREDIT_KILL, SGE_PtrParam(&credit), 0);
}

// Create and End run through the class handler, not here. The net cannot be hurt while it is held.
SGE_RESULT Answer(VNCAPTURE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DRAW: vnCAPTURE_Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: return Update(self, task);
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(&self->pUnit->vPos);
    case SGM_UNIT_FRAME_EXTRA: AfterMove(self); return 0;
    case SGM_UNIT_DAMAGED: Damaged(self); return 0;
    case SGM_UNIT_IS_INVULNERABLE: return (self->dwState & VNCAPTURE_S_HELD) ? 1 : 0;
    case SGM_WEAPON_FIRE: Fire(self, static_cast<uint32_t>(p1), static_cast<uint32_t>(p2)); return 0;
    case SGM_CAPTURE_LIFTED: Lifted(self); return 0;
    case SGM_CAPTURE_HOLD: self->dwState |= VNCAPTURE_S_HELD; return 0;
    case SGM_CAPTURE_RELEASE: self->dwState &= ~VNCAPTURE_S_HELD; return 0;
    case SGM_CAPTURE_REPORT: Report(self); return 0;
    // The marker is hidden by flag, not removed.
    case SGM_CAPTURE_MARK:
      if (self->pMarker) self->pMarker->data.dwFlags |= VNMARKER_HIDDEN;
      return 0;
    default: return 0;
  }
}

}  // namespace

// Bounding radius times 90, or 10 when there is no object, then scaled by bug type. A radius of
// 0.5 gives 45, and a hopper gets 45 × 0.7 = 31.5.
float vnCAPTURE_TargetSize(int32_t targetType, float boundingRadius) {
  constexpr float kPerRadius = 90.0f, kWithoutObject = 10.0f;
  const float size = boundingRadius > 0.0f ? boundingRadius * kPerRadius : kWithoutObject;
  switch (targetType) {
    case VN_UNIT_TYPE_BUG_CORTEX:
    case VN_UNIT_TYPE_BUG_CONSORT:
    case VN_UNIT_TYPE_BUG_SPITBUG: return size * 1.2f;
    case VN_UNIT_TYPE_BUG_CHARIOT: return size * 1.4f;
    case VN_UNIT_TYPE_BUG_BLISTERBOMBER: return size * 1.1f;
    case VN_UNIT_TYPE_BUG_HOPPER: return size * 0.7f;
    case VN_UNIT_TYPE_BUG_LARVAL: return size * 1.5f;
    default: return size;
  }
}

// Points credited for a capture: 40 or 20 by bug type, and 0 for any other type.
int32_t vnCAPTURE_SpecimenValue(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_BUG_CORTEX:
    case VN_UNIT_TYPE_BUG_GRAVEN:
    case VN_UNIT_TYPE_BUG_CHAMELEON:
    case VN_UNIT_TYPE_BUG_CONSORT:
    case VN_UNIT_TYPE_BUG_HOPPER:
    case VN_UNIT_TYPE_BUG_ROYALWARRIOR:
    case VN_UNIT_TYPE_BUG_WARRIOR: return 40;
    case VN_UNIT_TYPE_BUG_CHARIOT:
    case VN_UNIT_TYPE_BUG_BLISTERBOMBER:
    case VN_UNIT_TYPE_BUG_LARVAL:
    case VN_UNIT_TYPE_BUG_SPITBUG:
    case VN_UNIT_TYPE_BUG_WORKER: return 20;
    default: return 0;
  }
}

SGE_RESULT vnCAPTURE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNCAPTURE, Create, End, Answer>(task, data, msg, p1, p2);
}

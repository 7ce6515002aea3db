// The triangle markers' task: live and spare lists, the frame step and the drawing.
#include "effects/services/triangles.h"

#include <algorithm>
#include <cmath>

#include "engine/display/display.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "engine/tess/viewstack.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"

namespace {

// The attachment node's value: the pass the triangles draw in.
constexpr int32_t kNodeValue = 1;

constexpr float kTwoPi = 2.0f * SPW_PI;
constexpr uint32_t kClipAll = 0xFFFFFFFFu;
constexpr int32_t kTexturePairs = 1;

void Create(VNTRIANGLES* self, SGE_TASK* task) {
  SGE_ListInit(&self->live);
  SGE_ListInit(&self->spare);
  // Draw only answers for this attachment node. The repeating timer belongs to the task until
  // Destroy kills it.
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, kNodeValue);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

VNTRIANGLE* Add(VNTRIANGLES* self) {
  // A spare record is reused as it is, without being cleared, so the caller must fill in every
  // field. Only a fresh allocation comes back zeroed.
  auto* tri = SGE_ListRecord<VNTRIANGLE>(SGE_ListPopHead(&self->spare));
  if (!tri) tri = static_cast<VNTRIANGLE*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNTRIANGLE)));
  if (!tri) {
    PLAT_Trace("TRIANGLES: no memory for a triangle\n");
    return nullptr;
  }
  SGE_ListAddTail(&self->live, &tri->link);
  return tri;
}

// This is a linear walk of the live list, so each removal costs time in proportion to the number
// of live triangles.
bool IsLive(VNTRIANGLES* self, const VNTRIANGLE* tri) {
  for (const VNTRIANGLE* t : SGE_ListRecords<VNTRIANGLE>(&self->live))
    if (t == tri) return true;
  return false;
}

// A record that is not live (removed twice, or never handed out) stays where it is.
void Remove(VNTRIANGLES* self, VNTRIANGLE* tri) {
  if (!tri) return;
  if (!IsLive(self, tri)) {
    PLAT_Trace("TRIANGLES: triangle %p is not live\n", static_cast<void*>(tri));
    return;
  }
  // The record moves to the spare list instead of being freed, so that a later Add can reuse its
  // memory.
  SGE_ListUnlink(&tri->link);
  SGE_ListAddTail(&self->spare, &tri->link);
}

void Destroy(VNTRIANGLES* self) {
  // The timer and the node are released first, so no frame or draw message reaches the lists while
  // they are emptied.
  SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  while (SGE_DLLNODE* n = SGE_ListPopHead(&self->live)) SGE_ListAddTail(&self->spare, n);
  while (SGE_DLLNODE* n = SGE_ListPopHead(&self->spare)) SGE_MemFree(n);
}

void Update(VNTRIANGLES* self, SGE_TASK* task) {
  const float t = SGE_GetFrameTime();
  const float g = vnMISSCONT_GetGravity();
  // Expired triangles are not unlinked here, which would change the list while it is being walked.
  // A removal is posted instead, and until it arrives the triangle is still drawn. If another
  // frame runs first, Step fails again and a second removal is posted; that one finds the record
  // spare and is only traced.
  for (VNTRIANGLE* tri : SGE_ListRecords<VNTRIANGLE>(&self->live))
    if (!vnTRI_Step(tri, t, g)) SGE_Post(task, SGM_TRIANGLES_REMOVE, SGE_PtrParam(tri), 0);
}

void DrawOne(const VNTRIANGLE* tri, SPW_DISPLAY* display, SPPD_PFN_RenderFVFPolygon draw,
             const SPW_MATRIX* toView) {
  SPPD_VERTEX v[3];
  const bool fade = (tri->dwFlags & VNTRI_F_FADE) != 0;
  const uint32_t alpha = fade ? vnTRI_FadeAlpha(tri) : 0;
  for (int32_t k = 0; k < 3; ++k) {
    // The stored vertices stay relative to the centre. Only this copy is rotated by qRot, moved to
    // the centre and taken into view space.
    v[k] = tri->aVerts[k];
    const SPW_VECTOR local{v[k].x, v[k].y, v[k].z};
    SPW_VECTOR turned;
    SPW_QuatRotateVector(&tri->qRot, &local, &turned);
    const SPW_VECTOR world{turned.x + tri->vCentre.x, turned.y + tri->vCentre.y,
                           turned.z + tri->vCentre.z};
    SPW_VECTOR p;
    SPW_MatTransformPoint(toView, &world, &p);
    v[k].x = p.x;
    v[k].y = p.y;
    v[k].z = p.z;
    // Only the alpha byte is replaced. For example, colour 0xFF336699 with alpha 128 becomes
    // 0x80336699.
    if (fade) v[k].dwColour = (v[k].dwColour & 0x00FFFFFFu) | alpha << 24;
  }
  draw(display, v, 3, kTexturePairs, tri->nTexture, 0, kClipAll);
}

void Draw(VNTRIANGLES* self, const VNFX_ATTACHNODE* node) {
  // Other nodes' draw messages are ignored, and so are messages that arrive after Destroy has
  // cleared pAttach.
  if (!node || node != self->pAttach) return;
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !drv->SPPD_RenderFVFPolygon) return;
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  for (VNTRIANGLE* tri : SGE_ListRecords<VNTRIANGLE>(&self->live))
    DrawOne(tri, display, drv->SPPD_RenderFVFPolygon, toView);
}

}  // namespace

int32_t vnTRI_Step(VNTRIANGLE* tri, float t, float gravity) {
  tri->fAge += t;
  // Age is checked before any movement, so an expired triangle neither moves nor turns.
  if (tri->fAge > tri->fLifetime) return 0;
  // Velocity is updated before position. With t = 0.1 and gravity 9.8, vz drops by 0.98, and the
  // centre then moves by 0.1 times the new vz.
  tri->vVelocity.z -= t * gravity;
  tri->vCentre.x += t * tri->vVelocity.x;
  tri->vCentre.y += t * tri->vVelocity.y;
  tri->vCentre.z += t * tri->vVelocity.z;
  // The remainder keeps the sign: a backward spin stays in (-2 pi, 0].
  tri->fAngle += t * tri->fRate;
  // For example, an angle of -7 becomes about -0.717.
  if (tri->fAngle < 0.0f || tri->fAngle > kTwoPi) tri->fAngle = std::fmod(tri->fAngle, kTwoPi);
  const float s = std::sin(tri->fAngle * 0.5f);
  // The result is the quaternion (axis·sin(a/2), cos(a/2)). It has unit length only while vAxis is
  // unit length.
  tri->qRot = {s * tri->vAxis.x, s * tri->vAxis.y, s * tri->vAxis.z, std::cos(tri->fAngle * 0.5f)};
  return 1;
}

uint32_t vnTRI_FadeAlpha(const VNTRIANGLE* tri) {
  // A life of 0, or an age past it before the removal arrives, draws clear, never wraps.
  if (!(tri->fLifetime > 0.0f)) return 0;
  // For example, age 1.5 with lifetime 2 leaves 0.25, which gives 63 once 63.75 is truncated.
  const float left = std::clamp(1.0f - tri->fAge / tri->fLifetime, 0.0f, 1.0f);
  return static_cast<uint32_t>(left * 255.0f);
}

SGE_RESULT vnTRI_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2) {
  // Without task data, every message goes to the default handler. Create, destroy, frame and draw
  // also reach the default handler after their own work, but add and remove return straight away.
  if (auto* self = SGE_TaskData<VNTRIANGLES>(task)) {
    switch (msg) {
      case SGM_TASK_CREATE: Create(self, task); break;
      case SGM_TASK_DESTROY: Destroy(self); break;
      case SGM_TASK_FRAME: Update(self, task); break;
      case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); break;
      case SGM_TRIANGLES_ADD: return SGE_PtrParam(Add(self));
      case SGM_TRIANGLES_REMOVE: Remove(self, SGE_ParamPtr<VNTRIANGLE>(p1)); return 1;
      default: break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnTRI_Register() {
  // The task type reserves room for one VNTRIANGLES record as its data.
  return SGE_RegisterTaskType(VNTT_TRIANGLE_MARKERS, vnTRI_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNTRIANGLES)), "Triangles");
}

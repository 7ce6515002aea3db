// The event-icon task and its functions.
#include "interface/eventicon/eventicon.h"

#include <cmath>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "engine/tess/viewstack.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace {

constexpr const char* kTextures[VNEVENTICON_KINDS] = {
    "sprites/effects/world_destin.ppm",     "sprites/effects/world_target.ppm",
    "sprites/effects/world_rescue.ppm",     "sprites/effects/world_guard.ppm",
    "sprites/effects/world_repair.ppm",     "sprites/effects/world_cameraman.ppm",
    "sprites/effects/world_dogtags.ppm",    "sprites/effects/world_bugs.ppm"};

// Every public function reaches the icon data through the task the mission holds, which Create
// enters and Destroy clears, rather than through a pointer kept here.
VNEVENTICON_DATA* Data() {
  return SGE_TaskData<VNEVENTICON_DATA>(vnMISSCONT_GetEventIconTask());
}

// Linear search by id. Ids come from nNextId and are not handed out twice, so the first match is
// the only one. Null data gives null, which makes Show, Hide, Remove, SetTimeout and
// AttachToObject do nothing.
VNEVENTICON* Find(VNEVENTICON_DATA* self, int32_t id) {
  if (!self) return nullptr;
  for (VNEVENTICON* icon : SGE_ListRecords<VNEVENTICON>(&self->icons))
    if (icon->nId == id) return icon;
  return nullptr;
}

// Releases what the icon owns, then unlinks it and frees its memory. The sprite set and the timer
// may each be absent, hence the checks.
void Free(VNEVENTICON* icon) {
  if (icon->pSet) SPW_FreeSpriteSet(icon->pSet);
  if (icon->pTimer) SGE_KillTimer(icon->pTimer);
  SGE_ListUnlink(&icon->link);
  SGE_MemFree(icon);
}

// Only the first icon holding the fired timer is freed. Its timer pointer is cleared before Free,
// so Free does not call SGE_KillTimer on it.
void TimedOut(VNEVENTICON_DATA* self, const SGE_TIMER* timer) {
  for (VNEVENTICON* icon : SGE_ListRecords<VNEVENTICON>(&self->icons)) {
    if (icon->pTimer != timer) continue;
    // A one-shot timer is gone once it has fired.
    icon->pTimer = nullptr;
    icon->dwFlags &= ~VNEVENTICON_TIMED;
    Free(icon);
    return;
  }
}

// Handles SGM_TASK_CREATE. It hangs the task's node on the mission's effect list (the node Draw
// later compares against), starts with drawing on, and enters the task as the mission's icon task
// so that Data finds it.
void Create(VNEVENTICON_DATA* self, SGE_TASK* task) {
  *self = VNEVENTICON_DATA{};
  self->pTask = task;
  SGE_ListInit(&self->icons);
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, VNEVENTICON_NODE_VALUE);
  self->dwFlags = VNEVENTICON_DRAWING;
  vnMISSCONT_SetEventIconTask(task);
}

// The mission's icon task is cleared only while it still names this task, so a different icon task
// entered since is left in place.
void Destroy(VNEVENTICON_DATA* self) {
  for (VNEVENTICON* icon : SGE_ListRecords<VNEVENTICON>(&self->icons)) Free(icon);
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  if (vnMISSCONT_GetEventIconTask() == self->pTask) vnMISSCONT_SetEventIconTask(nullptr);
}

// What the view the icons are drawn in needs: its driver, its projection, its size in pixels.
struct Canvas {
  SPW_DISPLAY* display;
  SPPD_DRIVERTABLE* drv;
  const SPW_VDISPLAY* view;
  float fWidth, fHeight;
};

// A quad of whole screen pixels centred on the icon's place, at the place's depth: the same size
// near and far, and its texels on the screen's pixels. The device's pixel centres lie on whole
// screen coordinates, so the quad's edges are put halfway between them.
void DrawIcon(const Canvas& c, const SPW_MATRIX* toView, const VNEVENTICON* icon) {
  SPW_VECTOR p;
  SPW_MatTransformPoint(toView, &icon->vPos, &p);
  // View space looks down negative z. The negated test skips points at or before the near plane,
  // and NaN depths too.
  const float depth = -p.z;
  if (!(depth > c.view->fNear)) return;
  // This is the world size of one screen pixel at that depth: the view spans 2·depth·tanHalf
  // across its pixels. For example, depth 10, tanHalfX 1 and width 640 give 0.03125, so hw =
  // 0.5·32·0.03125 = 0.5.
  const float pixelX = 2.0f * depth * c.view->fTanHalfX / c.fWidth;
  const float pixelY = 2.0f * depth * c.view->fTanHalfY / c.fHeight;
  // Snaps the centre to the middle of a pixel. With p.x = 0.07 and pixelX = 0.03125, floor(2.24) =
  // 2 and 2.5·0.03125 = 0.078125.
  const float x = (std::floor(p.x / pixelX) + 0.5f) * pixelX;
  const float y = (std::floor(p.y / pixelY) + 0.5f) * pixelY;
  const float hw = 0.5f * VNEVENTICON_WIDTH * pixelX, hh = 0.5f * VNEVENTICON_HEIGHT * pixelY;
  // Without a sprite set, the stored origin and scale (the values the set would have been built
  // from) give the same texture region.
  const float u0 = icon->pSet ? icon->pSet->start.u : icon->afOrigin[0];
  const float v0 = icon->pSet ? icon->pSet->start.v : icon->afOrigin[1];
  const float u1 = u0 + (icon->pSet ? icon->pSet->size.u : icon->afScale[0]);
  const float v1 = v0 + (icon->pSet ? icon->pSet->size.v : icon->afScale[1]);
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kClipAll = 0xFFFFFFFFu;
  // The corners are top-left, top-right, bottom-right and bottom-left, all at the point's
  // view-space z. u grows to the right and v grows downward.
  const SPPD_VERTEX v[4] = {{0, kWhite, x - hw, y + hh, p.z, u0, v0},
                            {0, kWhite, x + hw, y + hh, p.z, u1, v0},
                            {0, kWhite, x + hw, y - hh, p.z, u1, v1},
                            {0, kWhite, x - hw, y - hh, p.z, u0, v1}};
  c.drv->SPPD_RenderFVFPolygon(c.display, v, 4, 1, icon->nTexture, 0, kClipAll);
}

// Only the task's own effect node is drawn, and only while drawing is on. Any missing piece leaves
// a null or 0 in the canvas, and the check below then returns before DrawIcon could divide by a
// zero width or height.
void Draw(VNEVENTICON_DATA* self, const VNFX_ATTACHNODE* node) {
  if (!(self->dwFlags & VNEVENTICON_DRAWING) || !node || node != self->pAttach) return;
  SPW_DISPLAYNODE* viewNode = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = viewNode ? viewNode->pDisplay : nullptr;
  const Canvas c{display, display ? SPW_GetDisplayDriver(display) : nullptr,
                 viewNode ? SPW_GetVDisplay(viewNode) : nullptr,
                 viewNode ? viewNode->rect.x1 - viewNode->rect.x0 : 0.0f,
                 viewNode ? viewNode->rect.y1 - viewNode->rect.y0 : 0.0f};
  if (!c.drv || !c.drv->SPPD_RenderFVFPolygon || !c.view || !(c.fWidth > 0.0f) ||
      !(c.fHeight > 0.0f))
    return;
  // Icons are placed with whatever matrix tops the view stack when the draw message arrives.
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  for (const VNEVENTICON* icon : SGE_ListRecords<VNEVENTICON>(&self->icons))
    if (icon->dwFlags & VNEVENTICON_SHOWN) DrawIcon(c, toView, icon);
}

SGE_RESULT Answer(VNEVENTICON_DATA* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_TIMER: TimedOut(self, SGE_ParamPtr<const SGE_TIMER>(p1)); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    default: return 0;
  }
}

}  // namespace

int32_t vnEventIcon_Register() {
  return vnUNIT_RegisterController<VNEVENTICON_DATA, Answer>(VNTT_EVENTICON, SGE_TTF_ZERO_DATA);
}

int32_t vnEventIcon_AddIcon(uint32_t kind, const float* origin, const float* scale,
                            const SPW_VECTOR* position, int32_t shown) {
  VNEVENTICON_DATA* self = Data();
  if (!self || kind >= VNEVENTICON_KINDS) return -1;
  // The zeroed memory leaves flags, pointers and vPos at 0, so a null position puts the icon at
  // the origin.
  auto* icon = static_cast<VNEVENTICON*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNEVENTICON)));
  if (!icon) {
    PLAT_Trace("Fail to allocate icon memory for sprite: %s\n", kTextures[kind]);
    return -1;
  }
  // A missing picture is traced by the look-up; the icon still marks its place.
  icon->nTexture = vnMISSCONT_GetEffectTextureID(kTextures[kind]);
  // The sprite set id is VNEVENTICON_SET_BASE plus this id: id 3 gives 2563. A failed allocation
  // returns before this line, so it uses no id.
  icon->nId = self->nNextId++;
  icon->nKey = -1;
  icon->afOrigin[0] = origin ? origin[0] : 0.0f;
  icon->afOrigin[1] = origin ? origin[1] : 0.0f;
  icon->afScale[0] = scale ? scale[0] : 1.0f;
  icon->afScale[1] = scale ? scale[1] : 1.0f;
  if (position) icon->vPos = *position;
  const SPW_UV start{icon->afOrigin[0], icon->afOrigin[1]}, size{icon->afScale[0], icon->afScale[1]};
  icon->pSet = SPW_CreateSpriteSet(icon->nTexture, VNEVENTICON_SET_BASE + static_cast<uint32_t>(icon->nId),
                                   &start, nullptr, nullptr, &size, 1.0f);
  if (shown) icon->dwFlags |= VNEVENTICON_SHOWN;
  SGE_ListAddTail(&self->icons, &icon->link);
  return icon->nId;
}

void vnEventIcon_Show(int32_t id) {
  if (VNEVENTICON* icon = Find(Data(), id)) icon->dwFlags |= VNEVENTICON_SHOWN;
}

void vnEventIcon_Hide(int32_t id) {
  if (VNEVENTICON* icon = Find(Data(), id)) icon->dwFlags &= ~VNEVENTICON_SHOWN;
}

void vnEventIcon_Remove(int32_t id) {
  if (VNEVENTICON* icon = Find(Data(), id)) Free(icon);
}

void vnEventIcon_SetTimeout(int32_t id, int32_t seconds) {
  VNEVENTICON_DATA* self = Data();
  VNEVENTICON* icon = Find(self, id);
  // Negative seconds are ignored. A new timeout kills the earlier timer first, so only the latest
  // one fires. For example, 5 seconds gives 5000 ms.
  if (!icon || seconds < 0) return;
  if (icon->pTimer) SGE_KillTimer(icon->pTimer);
  icon->pTimer = SGE_AddTimer(self->pTask, static_cast<uint32_t>(seconds) * 1000u, nullptr, 0);
  icon->dwFlags |= VNEVENTICON_TIMED;
}

// Only records the key and the flag that RemoveAttached matches on; vPos is not changed here.
void vnEventIcon_AttachToObject(int32_t id, int32_t key) {
  if (VNEVENTICON* icon = Find(Data(), id)) {
    icon->dwFlags |= VNEVENTICON_ATTACHED;
    icon->nKey = key;
  }
}

// Frees every matching icon, not just the first. It returns 0 whether or not any matched.
int32_t vnEventIcon_RemoveAttached(int32_t key) {
  VNEVENTICON_DATA* self = Data();
  if (!self) return 0;
  for (VNEVENTICON* icon : SGE_ListRecords<VNEVENTICON>(&self->icons))
    if ((icon->dwFlags & VNEVENTICON_ATTACHED) && icon->nKey == key) Free(icon);
  return 0;
}

const VNEVENTICON* vnEventIcon_Find(int32_t id) { return Find(Data(), id); }

// The hole's debug text: its counts and rate written above it in the 3D view.
#include <cstdio>

#include "creatures/bughole_internal.h"
#include "engine/font/font.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace {

// Heights above the hole of the lines, "WALL" first.
constexpr struct {
  // The lines are 2 apart, with WALL highest at 12 and the rate lowest at 4, so the spacing stays
  // the same whether or not WALL is shown.
  float wall, left, patrol, reserve, rate;
} kHeight{.wall = 12.0f, .left = 10.0f, .patrol = 8.0f, .reserve = 6.0f, .rate = 4.0f};
constexpr float kTextDepth = 0.0f;
constexpr uint32_t kTextColour = 0xFFFFFFFFu;

// Sets a line's place straight above the hole's position; only z changes.
void Line(VNBUGHOLE_DEBUGLINE* line, const SPW_VECTOR& at, float height) {
  line->vAt = {at.x, at.y, at.z + height};
}

// A level out of range falls back to 0, so the reserve-cap and rate arrays are never indexed
// outside 0..VNBUGHOLE_LEVELS-1.
int32_t Level(const VNBUGHOLE* hole) {
  return hole->nLevel >= 0 && hole->nLevel < VNBUGHOLE_LEVELS ? hole->nLevel : 0;
}

}  // namespace

// Writes four lines, or five when the hole has the WALL flag, and returns that count; out must
// have room for five. If the hole, its unit or out is null, it writes nothing and returns 0.
int32_t vnBugHole_DebugLines(const VNBUGHOLE* hole, VNBUGHOLE_DEBUGLINE* out) {
  if (!hole || !hole->pUnit || !out) return 0;
  const SPW_VECTOR& at = hole->pUnit->vPos;
  const int32_t level = Level(hole);
  int32_t n = 0;
  if (hole->dwFlags & VNBUGHOLE_F_WALL) {
    std::snprintf(out[n].szText, sizeof out[n].szText, "WALL");
    Line(&out[n++], at, kHeight.wall);
  }
  std::snprintf(out[n].szText, sizeof out[n].szText, "Left: %i", hole->nLeft);
  Line(&out[n++], at, kHeight.left);
  std::snprintf(out[n].szText, sizeof out[n].szText, "Pat %i/%i", hole->nPatrol, hole->nPatrolCap);
  Line(&out[n++], at, kHeight.patrol);
  std::snprintf(out[n].szText, sizeof out[n].szText, "Res %i/%i", hole->nReserve,
                hole->anReserveCap[level]);
  Line(&out[n++], at, kHeight.reserve);
  // The reserve cap and the rate both use the clamped level, so they always describe the same
  // level.
  std::snprintf(out[n].szText, sizeof out[n].szText, "Rate: %d", hole->anRates[level]);
  Line(&out[n++], at, kHeight.rate);
  return n;
}

// Attaches the hole to the display only while the unit manager's mode has the debug bit set, and
// only when it holds no attachment yet.
void vnBugHole_ShowDebug(VNBUGHOLE* hole, SGE_TASK* task) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !(manager->dwMode & VNBUGHOLE_DEBUG_DISPLAY) || hole->pAttachment || !task) return;
  hole->pAttachment = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, 0);
}

void vnBugHole_DrawDebug(VNBUGHOLE* hole, const VNFX_ATTACHNODE* node) {
  // Only the hole's own attachment draws; any other node is ignored.
  if (!node || node != hole->pAttachment) return;
  SPW_DISPLAYNODE* view = node->pOwner ? node->pOwner->pNode : nullptr;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  VNBUGHOLE_DEBUGLINE lines[VNBUGHOLE_DEBUG_LINES];
  // Without a view or a font nothing is drawn, but the attachment is still released below.
  const int32_t n = view && font ? vnBugHole_DebugLines(hole, lines) : 0;
  for (int32_t i = 0; i < n; ++i) {
    float x = 0.0f, y = 0.0f;
    // Lines that do not project onto the screen are skipped.
    if (vnCOMBAT_ProjectToScreen(view, &lines[i].vAt, &x, &y))
      SPW_DrawText(view, font, lines[i].szText, x, y, kTextDepth, kTextColour);
  }
  // Drawn once: the next frame puts the hole back on the list while the display is on.
  vnFX_AttachNodeRelease(hole->pAttachment);
  // Clearing the pointer lets the next vnBugHole_ShowDebug attach the hole again.
  hole->pAttachment = nullptr;
}

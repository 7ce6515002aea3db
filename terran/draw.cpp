// Soldiers' own drawings: quads through the driver of the view a draw node hangs on, the
// thruster flame, the debug gauge and the debug lines.
#include "terran/draw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/tess/viewstack.h"
#include "platform/random.h"
#include "terran/terunit.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unittype/attributes.h"
#include "world/unitman/unitman.h"

namespace {

// The gauge runs from cool to hot as its number goes from 0 to 20.
constexpr uint32_t kGaugeCool = 0xff00ff00u;
constexpr uint32_t kGaugeHot = 0xffff0000u;
// 0.05 × 20 = 1, so "20" or more gives the hot colour and "10" sits halfway.
constexpr float kGaugeStep = 0.05f;
// The quad reaches 0.25 from the position each way, making it 0.5 across and 0.5 high.
constexpr float kGaugeSize = 0.5f;
constexpr int32_t kThrusterFrames = 6;
// Six cells at 0.1 s each loop every 0.6 s.
constexpr float kThrusterFrameTime = 0.1f;
// The flame quad is 0.75 wide.
constexpr float kThrusterHalfWidth = 0.375f;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// A flame is 0.75 to 1.5 long, anew every draw.
constexpr int32_t kFlameSteps = 50;
// With k from 0 to 49 the length is (0.5 + 0.01k) × 1.5, from 0.75 up to 1.485.
constexpr float kFlameBase = 0.5f, kFlameStep = 0.01f, kFlameScale = 1.5f;
// One cell covers 53/128 of the texture's width and 21/128 of its height.
constexpr float kCellU = 53.0f / 128.0f;
constexpr float kCellV = 21.0f / 128.0f;
// Frame f sits at column f % 2 and row f / 2, so frame 5 starts at u = 53/128, v = 42/128.
constexpr int32_t kCellColumns = 2;

uint8_t Channel(uint32_t colour, int shift) { return static_cast<uint8_t>((colour >> shift) & 0xFFu); }

// Each byte, alpha included, moves from a toward b by t and is rounded by adding 0.5. The
// subtraction is done in int, so falling channels work. Cool to hot at t = 0.5 gives 0xff808000.
uint32_t Blend(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float c = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
    out |= static_cast<uint32_t>(c + 0.5f) << shift;
  }
  return out;
}

// Falls back to +y when the unit has no mover.
SPW_VECTOR Facing(const VNUNIT* unit) {
  return unit->pMove ? unit->pMove->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

// The camera's right hand, for quads that face it.
SPW_VECTOR ViewSide() {
  // The x axis is rotated by the top of the camera stack, so the result follows whatever view is
  // on that stack at draw time.
  static const SPW_VECTOR kRight = {1.0f, 0.0f, 0.0f};
  SPW_VECTOR side;
  SPW_MatRotateVector(SPW_MatStackTop(&SPW_CameraStack), &kRight, &side);
  return side;
}

}  // namespace

int32_t vnTERUNIT_DrawQuad(const VNFX_ATTACHNODE* node, const SPW_VECTOR (&corners)[4],
                           const uint32_t (&colours)[4], const float (&uv)[4][2], int32_t texture,
                           int32_t additive) {
  return vnFX_DrawQuad(node, corners, colours, uv, texture, additive);
}

SPW_VECTOR vnTERUNIT_ViewDirection() { return vnFX_ViewDirection(); }

void vnTERUNIT_DebugLine(const VNTERUNIT* s, uint32_t modeBit, float height, uint32_t colour,
                         const VNUNIT* ranged) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  // Draws only when the manager's dwMode has modeBit set.
  if (!s || !s->unit || !ranged || !manager || !(manager->dwMode & modeBit)) return;
  // The line runs along the soldier's facing, starting height above its position, for the ranged
  // unit's range attribute.
  const float range = vnUNIT_AttrFloat(ranged, VN_ATTR_RANGE);
  const SPW_VECTOR from{s->unit->vPos.x, s->unit->vPos.y, s->unit->vPos.z + height};
  const SPW_VECTOR to = SPW_VAdd(from, SPW_VScale(Facing(s->unit), range));
  vnCOMBAT_DrawDebugLine(&from, &to, Channel(colour, 16), Channel(colour, 8), Channel(colour, 0));
}

float vnTERUNIT_GaugeLevel(const char* text) {
  // Null or non-numeric text gives 0. For example "7" gives 0.35, "30" gives 1.5 clamped to 1, and
  // a negative number gives 0.
  const long number = text ? std::strtol(text, nullptr, 10) : 0;
  return std::clamp(static_cast<float>(number) * kGaugeStep, 0.0f, 1.0f);
}

int32_t vnTERUNIT_DrawGauge(const VNFX_ATTACHNODE* node, const char* text,
                            const SPW_VECTOR* position) {
  if (!position) return 0;
  const uint32_t colour = Blend(kGaugeCool, kGaugeHot, vnTERUNIT_GaugeLevel(text));
  const SPW_VECTOR side = SPW_VScale(ViewSide(), 0.5f * kGaugeSize);
  const SPW_VECTOR up{0.0f, 0.0f, 0.5f * kGaugeSize};
  const SPW_VECTOR& p = *position;
  // The corners go top-left, top-right, bottom-right, bottom-left, with the camera's right as side
  // and world z as up.
  const SPW_VECTOR corners[4] = {SPW_VAdd(SPW_VSub(p, side), up), SPW_VAdd(SPW_VAdd(p, side), up),
                                 SPW_VSub(SPW_VAdd(p, side), up), SPW_VSub(SPW_VSub(p, side), up)};
  const uint32_t colours[4] = {colour, colour, colour, colour};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  return vnTERUNIT_DrawQuad(node, corners, colours, uv, 0, 0);
}

int32_t vnTERUNIT_DrawThruster(const VNFX_ATTACHNODE* node, const VNTERUNIT* s,
                               const SPW_VECTOR* position, VNTERUNIT_THRUSTER* state) {
  if (!s || !position || !state) return 0;
  // The timer is reset to zero rather than reduced, so any overshoot is dropped and the frame
  // advances at most once per draw.
  state->timer += SGE_GetFrameTime();
  if (state->timer >= kThrusterFrameTime) {
    state->timer = 0.0f;
    state->frame = (state->frame + 1) % kThrusterFrames;
  }
  // The length is drawn anew on every call, so the flame flickers even when the frame stays the
  // same.
  const float length =
      (kFlameBase + static_cast<float>(PLAT_Rand() % kFlameSteps) * kFlameStep) * kFlameScale;
  const SPW_VECTOR side = SPW_VScale(ViewSide(), kThrusterHalfWidth);
  const SPW_VECTOR& top = *position;
  // The flame hangs straight down from the position along -z.
  const SPW_VECTOR bottom{top.x, top.y, top.z - length};
  const SPW_VECTOR corners[4] = {SPW_VSub(top, side), SPW_VAdd(top, side),
                                 SPW_VAdd(bottom, side), SPW_VSub(bottom, side)};
  const float u0 = static_cast<float>(state->frame % kCellColumns) * kCellU;
  const float v0 = static_cast<float>(state->frame / kCellColumns) * kCellV;
  const float uv[4][2] = {{u0, v0}, {u0 + kCellU, v0}, {u0 + kCellU, v0 + kCellV}, {u0, v0 + kCellV}};
  const uint32_t colours[4] = {kWhite, kWhite, kWhite, kWhite};
  // Drawn additive with the state's texture, unlike the gauge, which uses texture 0 and no
  // additive blend.
  return vnTERUNIT_DrawQuad(node, corners, colours, uv, state->texture, 1);
}

#pragma once
// What soldiers draw into a view themselves: the jump jets' thruster flames, and the debug
// drawings (a gauge at a point, lines along a soldier's facing).
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNFX_ATTACHNODE;
struct VNTERUNIT;
struct VNUNIT;

// The unit manager's mode bits that turn the soldiers' facing lines on.
constexpr uint32_t VNTERUNIT_DEBUG_FACING = 0x4;  // every frame, from 3.0 up
constexpr uint32_t VNTERUNIT_DEBUG_AIM = 0x8;     // at each attack, from 4.0 up
constexpr float VNTERUNIT_FACING_LINE_HEIGHT = 3.0f;
constexpr uint32_t VNTERUNIT_FACING_LINE_COLOUR = 0xffff0000u;
constexpr float VNTERUNIT_AIM_LINE_HEIGHT = 4.0f;
constexpr uint32_t VNTERUNIT_AIM_LINE_COLOUR = 0xff7070ffu;

// The thruster flame cycles six cells of its texture, two across, a frame each 0.1 s.
constexpr const char* VNTERUNIT_THRUSTER_TEXTURE = "sprites/effects/thrusters2.ppm";

struct VNTERUNIT_THRUSTER {
  int32_t texture;  // driver texture id, 0 none
  float timer;      // seconds into the frame
  int32_t frame;    // 0-5
};

// Draws a line from `height` above the soldier along its facing, as long as the range attribute
// of `ranged` (the soldier or his weapon), when the unit manager's mode word has the bit. The
// attribute is read only then: the soldiers ask for their lines every frame.
void vnTERUNIT_DebugLine(const VNTERUNIT* record, uint32_t modeBit, float height,
                         uint32_t colour, const VNUNIT* ranged);
// The gauge's blend for its text: the number it starts with x 0.05, held to 0-1 (0 without one).
float vnTERUNIT_GaugeLevel(const char* text);
// A square facing the camera at the position, coloured by the level; 1 when drawn.
int32_t vnTERUNIT_DrawGauge(const VNFX_ATTACHNODE* node, const char* text,
                            const SPW_VECTOR* position);
// The flame under a jump jet, down from the position; its cell moves on every 0.1 s. 1 when drawn.
int32_t vnTERUNIT_DrawThruster(const VNFX_ATTACHNODE* node, const VNTERUNIT* record,
                               const SPW_VECTOR* position, VNTERUNIT_THRUSTER* state);

// One four-cornered polygon through the driver of the view the node hangs on, the corners in
// world space (the view's matrix takes them into view space); additive or plain. 1 when drawn.
int32_t vnTERUNIT_DrawQuad(const VNFX_ATTACHNODE* node, const SPW_VECTOR (&corners)[4],
                           const uint32_t (&colours)[4], const float (&uv)[4][2], int32_t texture,
                           int32_t additive);
// The camera's viewing direction while a view is drawn.
SPW_VECTOR vnTERUNIT_ViewDirection();

// Formations are drawn with the leader in slot 0 heading along +Y: the others stand beside it
// (x) or behind it (-y), everyone facing the heading.
#include "tools/mkcontent/formations.h"

#include <cmath>

#include "engine/math/vecmath.h"
#include "tools/writers/formation_writer.h"

namespace {

constexpr int kSlots = 12;
constexpr float kSpacing = 3.0f;  // metres between neighbours, a soldier's reach apart
constexpr float kHalfTurn = SPW_PI;
constexpr float kQuarterTurn = kHalfTurn / 2.0f;

VNWRITE_FORMATION_SLOT Slot(float x, float y) {
  VNWRITE_FORMATION_SLOT s;
  s.facing = {0.0f, 1.0f, 0.0f};
  s.offset = {x, y, 0.0f};
  return s;
}

// Side by side, alternating right and left of the leader.
VNWRITE_FORMATION Line(const char* name = "Line") {
  VNWRITE_FORMATION f{name, {Slot(0.0f, 0.0f)}};
  for (int i = 1; i < kSlots; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    f.slots.push_back(Slot(side * kSpacing * static_cast<float>((i + 1) / 2), 0.0f));
  }
  return f;
}

// One behind the other.
VNWRITE_FORMATION Column(const char* name = "Column") {
  VNWRITE_FORMATION f{name, {}};
  for (int i = 0; i < kSlots; ++i) f.slots.push_back(Slot(0.0f, -kSpacing * static_cast<float>(i)));
  return f;
}

// The leader at the point, pairs fanning out behind it; a narrow one spreads half as wide.
VNWRITE_FORMATION Wedge(const char* name = "Wedge", float spread = 1.0f) {
  VNWRITE_FORMATION f{name, {Slot(0.0f, 0.0f)}};
  for (int i = 1; i < kSlots; ++i) {
    const float rank = static_cast<float>((i + 1) / 2);
    const float side = i % 2 ? 1.0f : -1.0f;
    f.slots.push_back(Slot(side * kSpacing * rank * spread, -kSpacing * rank));
  }
  return f;
}

// Two columns side by side, the leader heading the right one.
VNWRITE_FORMATION TwinFile() {
  VNWRITE_FORMATION f{"TPL_TwinFile", {}};
  for (int i = 0; i < kSlots; ++i)
    f.slots.push_back(Slot(i % 2 ? -kSpacing : 0.0f, -kSpacing * static_cast<float>(i / 2)));
  return f;
}

// On an arc round a centre behind the leader, who stands at its front; the others alternate
// right and left of him. A full turn is a circle; half a turn leaves the rear open.
VNWRITE_FORMATION Ring(const char* name, float arc) {
  VNWRITE_FORMATION f{name, {}};
  const float radius = kSpacing * 2.0f;
  const float step = arc / static_cast<float>(kSlots);
  for (int i = 0; i < kSlots; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    const float a = kQuarterTurn - side * step * static_cast<float>((i + 1) / 2);
    f.slots.push_back(Slot(radius * std::cos(a), radius * std::sin(a) - radius));
  }
  return f;
}

// A loose, staggered spread in rows of four.
VNWRITE_FORMATION Scatter() {
  VNWRITE_FORMATION f{"TPL_Scatter", {}};
  for (int i = 0; i < kSlots; ++i) {
    const float stagger = (i / 4) % 2 ? 0.5f : 0.0f;
    f.slots.push_back(Slot(kSpacing * 1.5f * (static_cast<float>(i % 4) - 1.5f + stagger),
                           -kSpacing * 1.5f * static_cast<float>(i / 4)));
  }
  return f;
}

}  // namespace

bool vnMKCONTENT_Formations(const std::string& root) {
  // The eight the HUD offers on F1-F8, then the plain ones, then the V that soldiers leaving a
  // drop ship form.
  return vnWRITE_Formations(
      root, {Wedge("TPL_ArrowHead"), Column("TPL_SingleFile"), Line("TPL_ExtendedLine"),
             Wedge("TPL_Spearhead", 0.5f), TwinFile(), Ring("TPL_Circle", 2.0f * kHalfTurn),
             Ring("TPL_SemiCircle", kHalfTurn), Scatter(), Line(), Column(), Wedge(),
             Wedge("launch_v")});
}

#pragma once
// The demo tree's C3M2, played with its script: three islands raised out of the first mission's
// ground drawn five times wider, far enough apart that a kill near one temple lies beyond the
// reach the script gives the other two. Each island is a grid of regions of its own, with the
// script's places a cell apart: its temple "TEMP<n>" in the middle cell with a golden gong, its
// four places "ISLE<n>" and "ISL<n>A" to "ISL<n>C", its spawn pad and its teleporter pads, a
// strange item beside the temple and every marked pad, and its Cortex. The first island holds
// the drop zone "DZ", the retrieval zone "RZone" and a warrior beside the drop zone. The pads join
// the islands in a ring, each pad a cyan slab whose magenta pole sends the soldiers on it on
// ("TP3" to the second island's "TP4", "TP6" to the third's "TP7", "TP9" home to "TP1", a pad
// the gongs open) and whose yellow pole sends them back the way they came. No bug hole: the
// Cortexes' chariots would walk off to it, out of the team's reach. The sequences (the drop
// ship, the retrieval boat in with its "Dropship01" and out), the mission's text, interface
// file, locale lines and its platoon "platoons/C3M2.plt" come with it.

constexpr char VNMKCONTENT_ISLAND_MISSION[] = "C3M2";
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_ISLAND_CELL = 1000;
constexpr int VNMKCONTENT_ISLAND_CORTEXES = 3;

// An island: the south-west corner of its places' grid and the height of its flat top, on which
// the script's fire rings by its temple stand. A ring of cells about the places is ground too.
struct VNMKCONTENT_ISLE {
  float x, y, top;
};
constexpr int VNMKCONTENT_ISLES = 3;
constexpr float VNMKCONTENT_ISLE_CELL_SIDE = 32.0f;
constexpr int VNMKCONTENT_ISLE_CELLS = 5;  // a side of the places' grid
constexpr VNMKCONTENT_ISLE VNMKCONTENT_ISLE_GRIDS[VNMKCONTENT_ISLES] = {
    {116.0f, 766.0f, 64.2f}, {754.0f, 768.0f, 65.2f}, {119.0f, 100.0f, 60.7f}};

// A cell of an island's grid.
struct VNMKCONTENT_ISLE_PLACE {
  int isle, col, row;
};
// The middle of a cell, on the ground.
struct VNMKCONTENT_ISLE_POINT {
  float x, y, z;
};
constexpr VNMKCONTENT_ISLE_POINT VNMKCONTENT_IslePoint(VNMKCONTENT_ISLE_PLACE p) {
  const VNMKCONTENT_ISLE& g = VNMKCONTENT_ISLE_GRIDS[p.isle];
  return {g.x + (static_cast<float>(p.col) + 0.5f) * VNMKCONTENT_ISLE_CELL_SIDE,
          g.y + (static_cast<float>(p.row) + 0.5f) * VNMKCONTENT_ISLE_CELL_SIDE, g.top};
}
// By island: its temple, where its Cortex stands, and the pad whose magenta pole sends the team
// on round the ring.
constexpr VNMKCONTENT_ISLE_PLACE VNMKCONTENT_ISLE_TEMPLES[VNMKCONTENT_ISLES] = {
    {0, 2, 2}, {1, 2, 2}, {2, 2, 2}};
constexpr VNMKCONTENT_ISLE_PLACE VNMKCONTENT_ISLE_CORTEX_CELLS[VNMKCONTENT_ISLES] = {
    {0, 3, 3}, {1, 3, 3}, {2, 1, 3}};
constexpr VNMKCONTENT_ISLE_PLACE VNMKCONTENT_ISLE_ONWARD_PADS[VNMKCONTENT_ISLES] = {
    {0, 4, 2}, {1, 4, 2}, {2, 0, 2}};
constexpr VNMKCONTENT_ISLE_PLACE VNMKCONTENT_ISLE_DZ{0, 1, 1}, VNMKCONTENT_ISLE_RZONE{0, 4, 0};
// The colours a player picks the pads and poles out by: a cyan slab, a magenta pole on, a yellow
// pole back; the gong's gold.
constexpr unsigned VNMKCONTENT_ISLE_PAD_COLOUR = 0xFF20FFFFu, VNMKCONTENT_ISLE_ON_COLOUR = 0xFFFF20FFu,
                   VNMKCONTENT_ISLE_BACK_COLOUR = 0xFFFFFF20u, VNMKCONTENT_ISLE_GONG_COLOUR = 0xFFFFC020u;

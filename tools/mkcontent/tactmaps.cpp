// The demo missions' grounds: each mission's map picture shades the heights of the terrain it
// was written with, the landing area lighter, over the picture's 256 cells with the terrain in
// the middle.
#include "tools/mkcontent/tactmaps.h"

#include <algorithm>
#include <string>

#include "interface/tactmap/maptask.h"
#include "platform/files.h"
#include "tools/mkcontent/c1m1a.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/gui_writer.h"
#include "tools/writers/terrain_writer.h"

namespace {

// Two picture cells to a pixel.
constexpr uint32_t kPictureSide = VNTACTMAP_PICTURE_CELLS / 2;

// A picture cell is a terrain cell.
struct Ground {
  float cell;        // engine units
  int32_t vertices;  // along a side
  vnMODELS_HEIGHT height;
};
Ground GroundOf(const VNMKCONTENT_GROUND& g) {
  return {static_cast<float>(g.cellSize) * 0.01f, static_cast<int32_t>(vnTERRAIN_Vertices(g.patches)),
          g.height ? g.height : vnMODELS_TerrainHeight};
}

vnPPM_IMAGE Picture(Ground ground) {
  vnPPM_IMAGE image;
  image.kind = 6;
  image.width = image.height = kPictureSide;
  const int32_t cells = ground.vertices;
  const int margin = (VNTACTMAP_PICTURE_CELLS + 1 - cells) / 2;
  for (uint32_t py = 0; py < kPictureSide; ++py)
    for (uint32_t px = 0; px < kPictureSide; ++px) {
      // The picture's top is the terrain's north.
      const int cx = static_cast<int>(px * 2) - margin;
      const int cy = VNTACTMAP_PICTURE_CELLS - static_cast<int>(py * 2) - margin;
      const bool inside = cx >= 0 && cy >= 0 && cx < cells && cy < cells;
      if (!inside) {
        image.pixels.insert(image.pixels.end(), {24, 24, 20});
        continue;
      }
      const float x = static_cast<float>(cx) * ground.cell, y = static_cast<float>(cy) * ground.cell;
      const float h = std::clamp(ground.height(x, y) * 4.0f, 0.0f, 80.0f);
      const float dx = x - vnMODELS_TERRAIN_PAD_X, dy = y - vnMODELS_TERRAIN_PAD_Y;
      const bool pad = dx * dx + dy * dy < vnMODELS_TERRAIN_PAD_RADIUS * vnMODELS_TERRAIN_PAD_RADIUS;
      const auto shade = static_cast<uint8_t>(60.0f + h);
      if (pad) image.pixels.insert(image.pixels.end(), {150, 140, 110});
      else image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(shade / 2), shade, 30});
    }
  return image;
}

// The picture's pixel of a point of the ground, as Picture lays the terrain out.
bool PixelOf(Ground ground, float x, float y, int* px, int* py) {
  const int margin = (VNTACTMAP_PICTURE_CELLS + 1 - ground.vertices) / 2;
  const int cx = static_cast<int>(x / ground.cell), cy = static_cast<int>(y / ground.cell);
  *px = (cx + margin) / 2;
  *py = (VNTACTMAP_PICTURE_CELLS - cy - margin) / 2;
  const int side = static_cast<int>(kPictureSide);
  return *px >= 0 && *py >= 0 && *px < side && *py < side;
}

// The drill course on its mission's map: its way in sand, each numbered station ("SS...") a
// yellow square, so that the player sees where the instructor's orders lead.
void MarkDrillCourse(Ground ground, vnPPM_IMAGE* image) {
  constexpr uint8_t kWay[3] = {170, 150, 100}, kStation[3] = {255, 230, 0};
  const VNMKCONTENT_COURSE& course = VNMKCONTENT_DRILL_COURSE;
  const auto paint = [&](float x, float y, int half, const uint8_t* c) {
    int px = 0, py = 0;
    if (!PixelOf(ground, x, y, &px, &py)) return;
    const int side = static_cast<int>(kPictureSide);
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        const int ix = px + dx, iy = py + dy;
        if (ix < 0 || iy < 0 || ix >= side || iy >= side) continue;
        uint8_t* p = &image->pixels[(static_cast<size_t>(iy) * kPictureSide + static_cast<size_t>(ix)) * 3];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
      }
  };
  const std::vector<VNMKCONTENT_CELL> cells = vnMKCONTENT_DrillCourseCells();
  for (int pass = 0; pass < 2; ++pass)
    for (const VNMKCONTENT_CELL& c : cells) {
      const bool station = c.name.rfind("SS", 0) == 0;
      if (pass == 1 && !station) continue;
      paint(course.x + (static_cast<float>(c.col) + 0.5f) * course.cell,
            course.y + (static_cast<float>(c.row) + 0.5f) * course.cell, pass == 0 ? 1 : 2,
            pass == 0 ? kWay : kStation);
    }
}

bool Pictures(const std::string& root) {
  vnB2D_FILE file;
  // Every mission whose terrain is written by now: the maps are written after the missions.
  for (const VNMKCONTENT_GROUND& ground : vnMKCONTENT_WrittenGrounds()) {
    const std::string name = "tacmap_" + ground.mission;
    vnB2D_TEXTURE t;
    t.file = name + ".ppm";
    t.number = static_cast<int32_t>(file.textures.size());
    t.image = Picture(GroundOf(ground));
    if (ground.mission == VNMKCONTENT_DRILL_MISSION) MarkDrillCourse(GroundOf(ground), &t.image);
    file.textures.push_back(t);
    const int side = static_cast<int>(kPictureSide);
    const vnB2D_FRAME map{"Map", t.number, 0, 0, 0, side, side, 0.0f, 0.0f, 1.0f, 1.0f};
    // The maps start with the alternative picture's bit set; the demo's is the same ground.
    // The briefing marks the landing zone (1), the retrieval zone (2) and places (3, 4).
    file.sets.push_back({name, {0, 0}, {map}});
    for (const VNMKCONTENT_MAP_MARKER& m : VNMKCONTENT_MAP_MARKERS)
      file.sets.back().frames.push_back({"Marker", -1, m.id, m.x - 4, m.y - 4, 8, 8, 0.0f, 0.0f, 0.0f, 0.0f});
    file.sets.push_back({name + "_b", {0, 0}, {map}});
  }
  // The briefing's marker icons, a colour a kind.
  vnB2D_TEXTURE icons;
  icons.file = "tacmap_icons.ppm";
  icons.number = static_cast<int32_t>(file.textures.size());
  icons.image.kind = 7;
  icons.image.width = 32;
  icons.image.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      const unsigned char* c = VNMKCONTENT_MARKER_COLOURS[x / 8];
      icons.image.pixels.insert(icons.image.pixels.end(), {c[0], c[1], c[2], 255});
    }
  file.textures.push_back(icons);
  vnB2D_SET iconSet{"tacmap_icons", {0, 0}, {}};
  for (int k = 0; k < 4; ++k)
    iconSet.frames.push_back({"Icon", icons.number, k + 1, 0, 0, 8, 8, 0.25f * static_cast<float>(k) + 0.03f, 0.1f, 0.19f, 0.8f});
  file.sets.push_back(iconSet);
  return PLAT_MakeDirectory((root + "/Interface").c_str()) &&
         vnWRITE_B2DFile(root + "/" + vntactmap::kPictureFile, file);
}

// The sheet both screens cut from: 8-pixel cells, the 20 blip kinds' colours first, then white,
// the panels' grey, the button's three looks, a ring and a camera mark.
constexpr int kCell8 = 8;
constexpr int kColumns = 16;
constexpr int kSheet = kCell8 * kColumns;
enum CELL { kWhite = 20, kPanel, kButtonUp, kButtonDown, kButtonOver, kRing, kCamera, kCells };

vnB2D_TEXTURE Sheet(const std::string& file) {
  vnB2D_TEXTURE t;
  t.file = file;
  t.image.kind = 7;
  t.image.width = kSheet;
  t.image.height = kSheet / 4;
  t.image.pixels.assign(static_cast<size_t>(kSheet) * (kSheet / 4) * 4, 0);
  const auto fill = [&t](int cell, uint32_t argb, bool rim) {
    const int x0 = cell % kColumns * kCell8, y0 = cell / kColumns * kCell8;
    for (int y = 0; y < kCell8; ++y)
      for (int x = 0; x < kCell8; ++x) {
        const bool edge = x == 0 || y == 0 || x == kCell8 - 1 || y == kCell8 - 1;
        uint8_t* p = &t.image.pixels[(static_cast<size_t>(y0 + y) * kSheet + x0 + x) * 4];
        const bool on = !rim || edge;
        p[0] = static_cast<uint8_t>(argb >> 16), p[1] = static_cast<uint8_t>(argb >> 8);
        p[2] = static_cast<uint8_t>(argb), p[3] = on ? 255 : 0;
      }
  };
  for (int kind = 0; kind < VNTACTMAP_BLIP_KINDS; ++kind) fill(kind, vnTactMap_BlipColour(kind) | 0xff000000u, false);
  fill(kWhite, 0xffffffff, false);
  fill(kPanel, 0xff303848, false);
  fill(kButtonUp, 0xff8090a0, false);
  fill(kButtonDown, 0xff506070, false);
  fill(kButtonOver, 0xffb0c0d0, false);
  fill(kRing, 0xffffffff, true);
  fill(kCamera, 0xffffffff, false);
  return t;
}

// A flat cell's middle, clear of its neighbours' colours under filtering; the ring's whole.
vnB2D_FRAME Cell(const char* name, int id, int cell, int w, int h, int x = 0, int y = 0) {
  constexpr float du = 1.0f / kColumns, dv = 1.0f / 4;
  const float inset = cell == kRing ? 0.0f : 0.25f;
  return {name, 0, id, x, y, w, h, du * (static_cast<float>(cell % kColumns) + inset),
          dv * (static_cast<float>(cell / kColumns) + inset), du * (1.0f - 2 * inset),
          dv * (1.0f - 2 * inset)};
}

void ButtonLooks(vnB2D_SET* set, int side) {
  set->frames.push_back(Cell("Up", 100, kButtonUp, side, side));
  set->frames.push_back(Cell("Down", 101, kButtonDown, side, side));
  set->frames.push_back(Cell("Over", 102, kButtonOver, side, side));
}

constexpr int kBlip = 5, kRingSide = 12, kButtonSide = 10;
constexpr int kLayoutWidth = 640;

// The big map: its frame reaches 4 pixels beyond the map, its boundary the first 2 of them; its
// two buttons under the map's right end for a terrain of the demo's size.
bool BigScreen(const std::string& root) {
  vnGUI_LAYOUT layout;
  layout.sheet.textures.push_back(Sheet("big_tactmap.ppm"));
  vnB2D_SET frame{"big_map", {0, 0}, {Cell("Frame", 0, kPanel, 8, 8, 4, 4)}};
  vnB2D_SET pointers{"pointers", {0, 0}, {}};
  for (int kind = 0; kind < VNTACTMAP_BLIP_KINDS; ++kind) pointers.frames.push_back(Cell("Blip", kind, kind, kBlip, kBlip));
  vnB2D_SET ring{"radar_frame", {0, 0}, {Cell("Ring", 0, kRing, kRingSide, kRingSide)}};
  vnB2D_SET edges{"map_boundary", {0, 0}, {}};
  // A white rim of 2 pixels round the picture.
  for (int i = 0; i < 5; ++i) edges.frames.push_back(Cell("Edge", i, kWhite, 2, 2));
  vnB2D_SET looks{"big_buttons", {0, 0}, {}};
  ButtonLooks(&looks, kButtonSide);
  vnB2D_SET area{"map_area", {0, 0}, {}};
  layout.sheet.sets = {frame, pointers, ring, edges, looks, area};
  const int right = kLayoutWidth - 11, below = 15 + 160 + 6;
  layout.buttons.resize(layout.sheet.sets.size());
  layout.buttons[0] = {{"mb", "map_area", 0, right - 160, 15, 160, 160},
                       {"bh", "big_buttons", 0, right - 2 * (kButtonSide + 2), below, kButtonSide, kButtonSide},
                       {"bs", "big_buttons", 0, right - kButtonSide, below, kButtonSide, kButtonSide}};
  return vnWRITE_GUILayoutFile(root + "/" + vntactmap::kBigFile, layout);
}

// The small panel: the map 5 pixels in, the timer's slot under it, the buttons in its bottom
// corners; the timer's bar alone is a strip with the slot.
bool SmallScreen(const std::string& root) {
  constexpr int kPanelW = 170, kPanelH = 152, kBarW = 64, kBarH = 16;
  vnGUI_LAYOUT layout;
  layout.sheet.textures.push_back(Sheet("small_tactmap.ppm"));
  vnB2D_SET on{"tacmap_on", {0, 0},
               {Cell("Frame", 0, kPanel, kPanelW, kPanelH), Cell("Map", 1, kPanel, 160, 120, 5, 5),
                Cell("Timer", 2, kPanel, 160, 12, 5, 128)}};
  ButtonLooks(&on, kButtonSide);
  vnB2D_SET off{"tacmap_off", {0, 0},
                {Cell("Bar", 0, kPanel, kBarW, kBarH), Cell("Timer", 2, kPanel, kBarW, 12, 0, 2)}};
  vnB2D_SET blip{"pointers", {0, 0}, {Cell("Blip", 0, kWhite, 3, 3)}};
  vnB2D_SET camera{"camera_icon", {0, 0}, {Cell("Camera", 0, kCamera, 4, 4)}};
  vnB2D_SET ring{"radar_frame", {0, 0}, {Cell("Ring", 0, kRing, kRingSide, kRingSide)}};
  vnB2D_SET pan{"pan_area", {0, 0}, {}};
  layout.sheet.sets = {on, off, blip, camera, ring, pan};
  layout.buttons.resize(layout.sheet.sets.size());
  const int left = kLayoutWidth - kPanelW, row = kPanelH - kButtonSide - 1;
  // The pan button covers the map and shows nothing of its own.
  layout.buttons[0] = {{"p1", "pan_area", 0, left + 5, 5, 160, 120},
                       {"h1", "tacmap_on", 0, left + 5, row, kButtonSide, kButtonSide},
                       {"sb", "tacmap_on", 0, left + kPanelW - 5 - kButtonSide, row, kButtonSide, kButtonSide},
                       {"hs", "tacmap_on", 1, left + 5, row, kButtonSide, kButtonSide},
                       {"hb", "tacmap_on", 1, left + 5, row, kButtonSide, kButtonSide}};
  return vnWRITE_GUILayoutFile(root + "/" + vntactmap::kSmallFile, layout);
}

}  // namespace

bool vnMKCONTENT_TactMaps(const std::string& root) {
  return Pictures(root) && PLAT_MakeDirectory((root + "/hud").c_str()) && BigScreen(root) &&
         SmallScreen(root);
}

// The HUD's screen laid out for a 1024 x 768 display: the strike team's portraits along the
// bottom edge, squads apart, the command row above them and the unit's buttons to the right.
#include "tools/mkcontent/hud.h"

#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "platform/files.h"
#include "tools/writers/gui_writer.h"

namespace {

// The sheet: four 16-pixel cells, white, dark, mid and light grey.
constexpr int kCell = 16;
constexpr int kCells = 4;
constexpr uint8_t kShades[kCells] = {255, 70, 130, 190};
constexpr float kCellU = 1.0f / kCells;

constexpr int kPortrait = 36;
constexpr int kPortraitStep = 40;
constexpr int kSquadGap = 12;
constexpr int kPortraitY = 720;
constexpr int kButton = 28;
constexpr int kButtonStep = 30;
constexpr int kCommandY = 680;
constexpr int kFormationY = 640;
constexpr int kBarHeight = 3;
constexpr int kPsiWidth = 3;

vnB2D_TEXTURE Sheet() {
  vnB2D_TEXTURE t;
  t.file = "hud.ppm";
  t.image.kind = 7;
  t.image.width = kCell * kCells;
  t.image.height = kCell;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell * kCells; ++x) {
      const uint8_t s = kShades[x / kCell];
      t.image.pixels.insert(t.image.pixels.end(), {s, s, s, 255});
    }
  return t;
}

vnB2D_FRAME Cell(const char* name, int id, int cell, int w = kCell, int h = kCell, int x = 0,
                 int y = 0) {
  return {name, 0, id, x, y, w, h, kCellU * static_cast<float>(cell), 0.0f, kCellU, 1.0f};
}

int PortraitX(int slot) {
  const int squad = slot < VNHUD_FIRST_SPECIALIST ? slot / VNHUD_SQUAD_SIZE : 3;
  return 8 + slot * kPortraitStep + squad * kSquadGap;
}

// A button's place on the 1024 x 768 screen.
vnGUI_BUTTON Button(int id) {
  vnGUI_BUTTON b{vnHUD_ControlName(id), VNHUD_SET_NAMES[static_cast<size_t>(vnHUD_ControlSet(id))],
                 0, 0, 0, kButton, kButton};
  if (id < VNHUD_SLOTS) {
    b.x = PortraitX(id);
    b.y = kPortraitY;
    b.w = b.h = kPortrait;
  } else if (id < VNHUD_CTRL_EXTEND) {
    b.x = 8 + (id - VNHUD_CTRL_SQUADS + VNHUD_FORMATIONS + 2) * kButtonStep;
    b.y = kFormationY;
  } else if (id < VNHUD_CTRL_WEAPONS) {
    b.x = 8 + (id - VNHUD_CTRL_EXTEND) * kButtonStep;
    b.y = kCommandY;
  } else if (id < VNHUD_CTRL_FORMATIONS) {
    b.x = 560 + (id - VNHUD_CTRL_WEAPONS) * kButtonStep;
    b.y = kCommandY;
  } else {
    b.x = 8 + (id - VNHUD_CTRL_FORMATIONS) * kButtonStep;
    b.y = kFormationY;
  }
  return b;
}

vnGUI_LAYOUT Layout() {
  vnGUI_LAYOUT layout;
  layout.sheet.textures.push_back(Sheet());
  for (const char* name : VNHUD_SET_NAMES) layout.sheet.sets.push_back({name, {0, 0}, {}});
  layout.buttons.resize(VNHUD_SETS);
  // A group's buttons show frames 100-102 of its set, at the buttons' size.
  for (int set : {VNHUD_SET_STRIKETEAM, VNHUD_SET_COMMAND, VNHUD_SET_UNITINFO,
                  VNHUD_SET_FORMATION_PANEL}) {
    const int size = set == VNHUD_SET_STRIKETEAM ? kPortrait : kButton;
    auto& frames = layout.sheet.sets[static_cast<size_t>(set)].frames;
    frames.push_back(Cell("Up", 100, 1, size, size));
    frames.push_back(Cell("Down", 101, 2, size, size));
    frames.push_back(Cell("Over", 102, 3, size, size));
  }
  auto& team = layout.sheet.sets[VNHUD_SET_STRIKETEAM].frames;
  for (int slot = 0; slot < VNHUD_SLOTS; ++slot)
    team.push_back(Cell("Bars", VNHUD_FRAME_BARS + slot, 0, kPortrait, kBarHeight, PortraitX(slot),
                        kPortraitY - 2 * kBarHeight - 2));
  for (int i = 0; i < 3; ++i)
    team.push_back(Cell("Psi", VNHUD_FRAME_PSI_BARS + i, 0, kPsiWidth, kPortrait,
                        PortraitX(VNHUD_FIRST_SPECIALIST + i) + kPortrait + 1, kPortraitY));
  layout.sheet.sets[VNHUD_SET_WHITE].frames.push_back(Cell("White", 0, 0));
  for (int bit = 0; bit < 13; ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_STD].frames.push_back(Cell("Std", bit, 3, kButton, kButton));
  for (int bit = 0; bit < 17; ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_UNIQUE].frames.push_back(Cell("Spc", bit, 3, kButton, kButton));
  for (int id = 0; id < VNHUD_CONTROLS; ++id)
    layout.buttons[static_cast<size_t>(vnHUD_ControlSet(id))].push_back(Button(id));
  return layout;
}

}  // namespace

bool vnMKCONTENT_Hud(const std::string& root) {
  return PLAT_MakeDirectory((root + "/hud").c_str()) &&
         vnWRITE_GUILayoutFile(root + "/" + VNHUD_SCREEN_FILE, Layout());
}

// The HUD's screen laid out for a 1024 x 768 display: the strike team's portraits along the
// bottom edge, squads apart, the command row above them and the unit's buttons to the right,
// the formation row with the squad and aggression buttons above that, the current soldier's
// gauge and portrait at the right edge, the compass in the top-right corner.
#include "tools/mkcontent/hud.h"

#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "platform/files.h"
#include "tools/writers/gui_writer.h"

namespace {

// The sheet: 16-pixel cells, white, dark, mid and light grey, then the marks' colours: red
// (incoming fire), orange (artillery) and green (retrieved), and black to fill the row.
constexpr int kCell = 16;
constexpr int kCells = 8;
constexpr uint8_t kCellColours[kCells][3] = {{255, 255, 255}, {70, 70, 70},  {130, 130, 130},
                                             {190, 190, 190}, {230, 30, 30}, {255, 150, 0},
                                             {40, 200, 60},   {0, 0, 0}};
constexpr float kCellU = 1.0f / kCells;
enum CELL { kWhite, kDark, kMid, kLight, kRed, kOrange, kGreen };
constexpr int kMark = 10;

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
      const uint8_t* c = kCellColours[x / kCell];
      t.image.pixels.insert(t.image.pixels.end(), {c[0], c[1], c[2], 255});
    }
  return t;
}

// A needle pointing up from the middle, on a clear ground: the compass and the gauge's needle.
constexpr int kNeedleSheet = 64;
constexpr int kNeedleTexture = 1;  // frames name their texture by this number
vnB2D_TEXTURE Needle() {
  vnB2D_TEXTURE t;
  t.file = "hudneedle.ppm";
  t.number = kNeedleTexture;
  t.image.kind = 7;
  t.image.width = t.image.height = kNeedleSheet;
  const int mid = kNeedleSheet / 2;
  for (int y = 0; y < kNeedleSheet; ++y)
    for (int x = 0; x < kNeedleSheet; ++x) {
      const bool hub = (x - mid) * (x - mid) + (y - mid) * (y - mid) < 25;
      const bool arm = x >= mid - 3 && x < mid + 3 && y >= 4 && y < mid;
      const uint8_t a = hub || arm ? 255 : 0;
      if (hub) t.image.pixels.insert(t.image.pixels.end(), {255, 255, 255, a});
      else t.image.pixels.insert(t.image.pixels.end(), {230, 30, 30, a});
    }
  return t;
}

vnB2D_FRAME NeedleFrame(const char* name, int id, int size, int x, int y) {
  return {name, kNeedleTexture, id, x, y, size, size, 0.0f, 0.0f, 1.0f, 1.0f};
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
    b.x = 8 + (id - VNHUD_CTRL_SQUADS + VNHUD_FORMATIONS) * kButtonStep;
    b.y = kFormationY;
  } else if (id < VNHUD_CTRL_WEAPONS) {
    b.x = 8 + (id - VNHUD_CTRL_EXTEND) * kButtonStep;
    b.y = kCommandY;
  } else if (id < VNHUD_CTRL_AGGRESSION) {
    b.x = 560 + (id - VNHUD_CTRL_WEAPONS) * kButtonStep;
    b.y = kCommandY;
  } else if (id < VNHUD_CTRL_FORMATIONS) {
    b.x = 8 + (id - VNHUD_CTRL_AGGRESSION + VNHUD_FORMATIONS + 3) * kButtonStep;
    b.y = kFormationY;
  } else {
    b.x = 8 + (id - VNHUD_CTRL_FORMATIONS) * kButtonStep;
    b.y = kFormationY;
  }
  return b;
}

// The pictures and places the HUD draws by frame 0 (and the gauge's needle, frame 1).
void Pictures(std::vector<vnB2D_SET>& sets) {
  const auto add = [&sets](int set, const vnB2D_FRAME& f) { sets[static_cast<size_t>(set)].frames.push_back(f); };
  add(VNHUD_SET_STRIKETEAM_END, Cell("Back", 0, kDark, 16, 44, 884, 716));
  add(VNHUD_SET_STRIKETEAM_END2, Cell("Back", 0, kMid, 24, 44, 884, 716));
  add(VNHUD_SET_INFOBAR, Cell("Message", 0, kWhite, 400, 16, 8, 612));
  add(VNHUD_SET_UNITINFO, Cell("Portrait", 0, kWhite, 64, 64, 952, 640));
  add(VNHUD_SET_AMMO_BAR, Cell("Magazine", 0, kWhite, 58, kBarHeight, 560, 710));
  add(VNHUD_SET_HEALTH_DIAL, Cell("Face", 0, kDark, 48, 48, 896, 648));
  add(VNHUD_SET_HEALTH_DIAL, NeedleFrame("Needle", VNHUD_FRAME_NEEDLE, 48, 0, 0));
  add(VNHUD_SET_COMPASS, NeedleFrame("Compass", 0, kNeedleSheet, 48, 48));
  add(VNHUD_SET_INCOMING, Cell("Incoming", 0, kRed, kMark, kMark));
  add(VNHUD_SET_ARTILLERY, Cell("Artillery", 0, kOrange, kMark, kMark));
  add(VNHUD_SET_RETRIEVAL, Cell("Retrieved", 0, kGreen, kMark, kMark));
  add(VNHUD_SET_GREYOUT_FRAME, Cell("Greyout", 0, kMid, kCell, kCell));
  for (int level = 0; level < VNHUD_AGGRESSION_LEVELS; ++level) {
    add(VNHUD_SET_AGGRESSION, Cell("Aggression", level, kMid, kButton, kButton));
    add(VNHUD_SET_AGGRESSION, Cell("Lit", VNHUD_FRAME_AGGRESSION_LIT + level, kOrange, kButton, kButton));
  }
}

vnGUI_LAYOUT Layout() {
  vnGUI_LAYOUT layout;
  layout.sheet.textures.push_back(Sheet());
  layout.sheet.textures.push_back(Needle());
  for (const char* name : VNHUD_SET_NAMES) layout.sheet.sets.push_back({name, {0, 0}, {}});
  layout.buttons.resize(VNHUD_SETS);
  // A group's buttons show frames 100-102 of its set, at the buttons' size.
  for (int set : {VNHUD_SET_STRIKETEAM, VNHUD_SET_COMMAND, VNHUD_SET_UNITINFO,
                  VNHUD_SET_FORMATION_PANEL}) {
    const int size = set == VNHUD_SET_STRIKETEAM ? kPortrait : kButton;
    auto& frames = layout.sheet.sets[static_cast<size_t>(set)].frames;
    frames.push_back(Cell("Up", 100, kDark, size, size));
    frames.push_back(Cell("Down", 101, kMid, size, size));
    frames.push_back(Cell("Over", 102, kLight, size, size));
  }
  auto& team = layout.sheet.sets[VNHUD_SET_STRIKETEAM].frames;
  for (int slot = 0; slot < VNHUD_SLOTS; ++slot)
    team.push_back(Cell("Bars", VNHUD_FRAME_BARS + slot, kWhite, kPortrait, kBarHeight, PortraitX(slot),
                        kPortraitY - 2 * kBarHeight - 2));
  for (int i = 0; i < 3; ++i)
    team.push_back(Cell("Psi", VNHUD_FRAME_PSI_BARS + i, kWhite, kPsiWidth, kPortrait,
                        PortraitX(VNHUD_FIRST_SPECIALIST + i) + kPortrait + 1, kPortraitY));
  layout.sheet.sets[VNHUD_SET_WHITE].frames.push_back(Cell("White", 0, kWhite));
  for (int bit = 0; bit < 13; ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_STD].frames.push_back(Cell("Std", bit, kLight, kButton, kButton));
  for (int bit = 0; bit < 17; ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_UNIQUE].frames.push_back(Cell("Spc", bit, kLight, kButton, kButton));
  Pictures(layout.sheet.sets);
  for (int id = 0; id < VNHUD_CONTROLS; ++id)
    layout.buttons[static_cast<size_t>(vnHUD_ControlSet(id))].push_back(Button(id));
  return layout;
}

}  // namespace

bool vnMKCONTENT_Hud(const std::string& root) {
  return PLAT_MakeDirectory((root + "/hud").c_str()) &&
         vnWRITE_GUILayoutFile(root + "/" + VNHUD_SCREEN_FILE, Layout());
}

// The HUD's screen laid out for a 640 x 480 display, the smallest the game runs in: the first two
// squads' and the specialists' portraits along the bottom edge, the command row with the weapon
// buttons above them, and above that the third squad's portraits beside the squad, aggression
// and tech buttons, under the message line; the current soldier's portrait and gauge at the
// right edge, the compass in the top-right corner, the formation buttons (shown with the
// extended panel) over the third squad. Each command's button shows its own picture, lettered
// with its initials.
#include "tools/mkcontent/hud.h"

#include <array>
#include <cstring>

#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "interface/hud/uniticon.h"
#include "platform/files.h"
#include "tools/writers/b2d_writer.h"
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
constexpr int kPortraitY = 432;       // the first two squads and the specialists
constexpr int kThirdSquadY = 352;     // level with the squad and aggression buttons
constexpr int kButton = 28;
constexpr int kButtonStep = 30;
constexpr int kCommandY = 392;
constexpr int kWeaponX = 560;         // right of the command row
constexpr int kFormationY = 352;
constexpr int kFormationPanelY = 312;  // over the third squad
constexpr int kTechX = 500;           // right of the formation row
constexpr int kBarHeight = 3;
constexpr int kPsiWidth = 3;
constexpr int kBarsAbove = 2 * kBarHeight + 2;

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

// The third squad has a row of its own; the specialists follow the second squad.
constexpr int kThirdSquad = 2 * VNHUD_SQUAD_SIZE;
int PortraitX(int slot) {
  if (slot >= kThirdSquad && slot < VNHUD_FIRST_SPECIALIST)
    return 8 + (slot - kThirdSquad) * kPortraitStep;
  const int squad = slot < VNHUD_FIRST_SPECIALIST ? slot / VNHUD_SQUAD_SIZE : 2;
  const int column = slot < VNHUD_FIRST_SPECIALIST ? slot : slot - VNHUD_FIRST_SPECIALIST + kThirdSquad;
  return 8 + column * kPortraitStep + squad * kSquadGap;
}

int PortraitY(int slot) {
  return slot >= kThirdSquad && slot < VNHUD_FIRST_SPECIALIST ? kThirdSquadY : kPortraitY;
}

// The command pictures: one cell each, the standard ones blue, the special ones green, with a
// light rim and the command's initials in white, two pixels to a dot of a 5 x 7 letter.
constexpr int kCommandSheet = 256;
constexpr int kCommandSheetHeight = 128;
constexpr int kCommandsPerRow = kCommandSheet / kButton;
constexpr int kCommandTexture = 2;
constexpr std::array<const char*, 13> kStandardLetters{"MV", "FZ", "AT", "HG", "GD", "SL", "WP",
                                                       "GO", "PT", "RZ", "BN", "PB", "MH"};
constexpr std::array<const char*, 17> kSpecialLetters{"HL", "RP", "SB", "MC", "FS", "PS",
                                                      "LM", "ME", "SN", "DM", "CL", "PW",
                                                      "CR", "AS", "SC", "MR", "AR"};

// Rows of a 5 x 7 letter, the leftmost dot in bit 4.
const uint8_t* Letter(char c) {
  struct GLYPH {
    char c;
    uint8_t rows[7];
  };
  static constexpr GLYPH kGlyphs[] = {
      {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
      {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
      {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
      {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
      {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
      {'P', {30, 17, 17, 30, 16, 16, 16}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
      {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
      {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
      {'Z', {31, 1, 2, 4, 8, 16, 31}},
  };
  for (const GLYPH& g : kGlyphs)
    if (g.c == c) return g.rows;
  return nullptr;
}

vnB2D_TEXTURE CommandSheet() {
  vnB2D_TEXTURE t;
  t.file = "hudcommands.ppm";
  t.number = kCommandTexture;
  t.image.kind = 7;
  t.image.width = kCommandSheet;
  t.image.height = kCommandSheetHeight;
  t.image.pixels.assign(static_cast<size_t>(kCommandSheet) * kCommandSheetHeight * 4, 0);
  const auto put = [&t](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &t.image.pixels[(static_cast<size_t>(y) * kCommandSheet + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  };
  const auto draw = [&](int cell, const char* letters, bool special) {
    const int x0 = cell % kCommandsPerRow * kButton, y0 = cell / kCommandsPerRow * kButton;
    for (int y = 0; y < kButton; ++y)
      for (int x = 0; x < kButton; ++x) {
        const bool rim = x == 0 || y == 0 || x == kButton - 1 || y == kButton - 1;
        if (rim) put(x0 + x, y0 + y, 200, 210, 230);
        else if (special) put(x0 + x, y0 + y, 30, 110, 50);
        else put(x0 + x, y0 + y, 30, 60, 140);
      }
    constexpr int kDot = 2, kLetterWidth = 5 * kDot, kGap = kDot;
    const int n = static_cast<int>(std::strlen(letters));
    const int left = x0 + (kButton - (n * kLetterWidth + (n - 1) * kGap)) / 2;
    const int top = y0 + (kButton - 7 * kDot) / 2;
    for (int i = 0; i < n; ++i) {
      const uint8_t* rows = Letter(letters[i]);
      for (int row = 0; rows && row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (rows[row] & (16 >> col))
            for (int d = 0; d < kDot * kDot; ++d)
              put(left + i * (kLetterWidth + kGap) + col * kDot + d % kDot, top + row * kDot + d / kDot,
                  255, 255, 255);
    }
  };
  for (size_t bit = 0; bit < kStandardLetters.size(); ++bit) draw(static_cast<int>(bit), kStandardLetters[bit], false);
  for (size_t bit = 0; bit < kSpecialLetters.size(); ++bit)
    draw(static_cast<int>(kStandardLetters.size() + bit), kSpecialLetters[bit], true);
  return t;
}

vnB2D_FRAME CommandPicture(const char* name, int id, int cell) {
  const float du = static_cast<float>(kButton) / kCommandSheet;
  const float dv = static_cast<float>(kButton) / kCommandSheetHeight;
  return {name, kCommandTexture, id, 0, 0, kButton, kButton,
          du * static_cast<float>(cell % kCommandsPerRow), dv * static_cast<float>(cell / kCommandsPerRow),
          du, dv};
}

// A button's place on the 640 x 480 screen.
vnGUI_BUTTON Button(int id) {
  vnGUI_BUTTON b{vnHUD_ControlName(id), VNHUD_SET_NAMES[static_cast<size_t>(vnHUD_ControlSet(id))],
                 0, 0, 0, kButton, kButton};
  if (id < VNHUD_SLOTS) {
    b.x = PortraitX(id);
    b.y = PortraitY(id);
    b.w = b.h = kPortrait;
  } else if (id < VNHUD_CTRL_EXTEND) {
    b.x = 8 + (id - VNHUD_CTRL_SQUADS + VNHUD_FORMATIONS) * kButtonStep;
    b.y = kFormationY;
  } else if (id < VNHUD_CTRL_WEAPONS) {
    b.x = 8 + (id - VNHUD_CTRL_EXTEND) * kButtonStep;
    b.y = kCommandY;
  } else if (id < VNHUD_CTRL_TECH) {
    b.x = kWeaponX + (id - VNHUD_CTRL_WEAPONS) * kButtonStep;
    b.y = kCommandY;
  } else if (id < VNHUD_CTRL_AGGRESSION) {
    b.x = kTechX + (id - VNHUD_CTRL_TECH) * kButtonStep;
    b.y = kFormationY;
  } else if (id < VNHUD_CTRL_FORMATIONS) {
    b.x = 8 + (id - VNHUD_CTRL_AGGRESSION + VNHUD_FORMATIONS + 3) * kButtonStep;
    b.y = kFormationY;
  } else if (id < VNHUD_CTRL_PORTRAIT_KIND) {
    b.x = 8 + (id - VNHUD_CTRL_FORMATIONS) * kButtonStep;
    b.y = kFormationPanelY;
  } else {
    b.x = 8 + (VNHUD_FORMATIONS + 3 + VNHUD_AGGRESSION_LEVELS) * kButtonStep;
    b.y = kFormationY;
  }
  return b;
}

// The pictures and places the HUD draws by frame 0 (and the gauge's needle, frame 1).
void Pictures(std::vector<vnB2D_SET>& sets) {
  const auto add = [&sets](int set, const vnB2D_FRAME& f) { sets[static_cast<size_t>(set)].frames.push_back(f); };
  // Right of the tech buttons, left of the gauge.
  add(VNHUD_SET_STRIKETEAM_END, Cell("Back", 0, kDark, 16, 44, 564, kFormationY - kBarsAbove));
  add(VNHUD_SET_STRIKETEAM_END2, Cell("Back", 0, kMid, 18, 44, 563, kFormationY - kBarsAbove));
  add(VNHUD_SET_INFOBAR, Cell("Message", 0, kWhite, 400, 16, 8, kThirdSquadY - kBarsAbove - 20));
  add(VNHUD_SET_UNITINFO, Cell("Portrait", 0, kWhite, 64, 64, 568, 272));
  // Under the weapon buttons, above the specialists' bars.
  add(VNHUD_SET_AMMO_BAR, Cell("Magazine", 0, kWhite, 58, kBarHeight, kWeaponX, kCommandY + kButton + 1));
  add(VNHUD_SET_HEALTH_DIAL, Cell("Face", 0, kDark, 48, 48, 584, 340));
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
  layout.sheet.textures.push_back(CommandSheet());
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
                        PortraitY(slot) - kBarsAbove));
  for (int i = 0; i < 3; ++i)
    team.push_back(Cell("Psi", VNHUD_FRAME_PSI_BARS + i, kWhite, kPsiWidth, kPortrait,
                        PortraitX(VNHUD_FIRST_SPECIALIST + i) + kPortrait + 1, kPortraitY));
  layout.sheet.sets[VNHUD_SET_WHITE].frames.push_back(Cell("White", 0, kWhite));
  for (int bit = 0; bit < static_cast<int>(kStandardLetters.size()); ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_STD].frames.push_back(CommandPicture("Std", bit, bit));
  for (int bit = 0; bit < static_cast<int>(kSpecialLetters.size()); ++bit)
    layout.sheet.sets[VNHUD_SET_COMMANDS_UNIQUE].frames.push_back(
        CommandPicture("Spc", bit, static_cast<int>(kStandardLetters.size()) + bit));
  Pictures(layout.sheet.sets);
  for (int id = 0; id < VNHUD_CONTROLS; ++id)
    layout.buttons[static_cast<size_t>(vnHUD_ControlSet(id))].push_back(Button(id));
  return layout;
}

// A plain square of one colour.
vnPPM_IMAGE Plain(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = 8;
  for (int i = 0; i < 64; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
  return image;
}

// The unit icons: the 17 icons and the lieutenant's marker numbered cells of one sheet, the icon
// standing on the point above the unit's head; under that point a dark backdrop with the two bars,
// white to take their colours; the countdown right of the icon.
vnB2D_FILE UnitIcons() {
  enum { kCells, kWhiteTexture, kDarkTexture };
  constexpr int kIcon = 16, kColumns = 8, kBarW = 18, kBarH = 2;
  constexpr float kIconCell = 1.0f / kColumns;
  vnB2D_FILE file;
  file.textures.push_back({"uniticon.ppm", kCells, vnPPM_NumberedCells(7, kIcon * kColumns, kColumns,
                                                                       kColumns, kIcon, kIcon)});
  file.textures.push_back({"uniticon_white.ppm", kWhiteTexture, Plain(255, 255, 255, 255)});
  file.textures.push_back({"uniticon_dark.ppm", kDarkTexture, Plain(0, 0, 0, 160)});
  const auto cell = [&](const char* name, int n, int id, int x, int y, int size) {
    return vnB2D_FRAME{name, kCells, id, x, y, size, size, static_cast<float>(n % kColumns) * kIconCell,
                       static_cast<float>(n / kColumns) * kIconCell, kIconCell, kIconCell};
  };
  const auto plain = [](const char* name, int texture, int x, int y, int w, int h) {
    return vnB2D_FRAME{name, texture, 0, x, y, w, h, 0.0f, 0.0f, 1.0f, 1.0f};
  };
  file.sets.resize(VNUNITICON_SETS);
  for (int set = 0; set < VNUNITICON_SETS; ++set) file.sets[static_cast<size_t>(set)].name = VNUNITICON_SET_NAMES[set];
  for (int i = 0; i < VNUNITICON_ICON_FRAMES; ++i)
    file.sets[VNUNITICON_SET_ICONS].frames.push_back(cell("Icon", i, i, -kIcon / 2, -kIcon, kIcon));
  file.sets[VNUNITICON_SET_BACKDROP].frames.push_back(plain("Backdrop", kDarkTexture, -kBarW / 2 - 1, 1, kBarW + 2, 3 * kBarH + 2));
  file.sets[VNUNITICON_SET_BAR].frames.push_back(plain("Bar", kWhiteTexture, -kBarW / 2, 2, kBarW, kBarH));
  file.sets[VNUNITICON_SET_WEAPON_BAR].frames.push_back(plain("Weapon", kWhiteTexture, -kBarW / 2, 2 + 2 * kBarH, kBarW, kBarH));
  file.sets[VNUNITICON_SET_COUNTDOWN].frames.push_back(plain("Countdown", kWhiteTexture, kIcon / 2 + 2, -kIcon, 8, 8));
  file.sets[VNUNITICON_SET_LIEUTENANT].frames.push_back(cell("Lieutenant", VNUNITICON_ICON_FRAMES, 0, -kIcon / 2, -2 * kIcon - 2, kIcon));
  return file;
}

}  // namespace

bool vnMKCONTENT_Hud(const std::string& root) {
  return PLAT_MakeDirectory((root + "/hud").c_str()) &&
         vnWRITE_GUILayoutFile(root + "/" + VNHUD_SCREEN_FILE, Layout()) &&
         vnWRITE_B2DFile(root + "/" + VNUNITICON_FILE, UnitIcons());
}

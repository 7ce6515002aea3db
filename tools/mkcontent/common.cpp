// The interface's shared pictures, each icon a coloured cell with a dark rim so that it shows
// where it is drawn and which one it is.
#include "tools/mkcontent/common.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "engine/gui/gui.h"
#include "frontend/interface.h"
#include "interface/pointer/pointer.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/gamescreen.h"
#include "platform/files.h"
#include "tools/mkcontent/fonts.h"
#include "tools/writers/b2d_writer.h"
#include "tools/writers/gui_writer.h"
#include "tools/writers/ppm_writer.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// The icon sheet: 8 x 8 cells of 16 pixels, each its own colour.
constexpr int kCell = 16;
constexpr int kCells = 8;
constexpr int kSheet = kCell * kCells;
constexpr float kCellUV = 1.0f / kCells;
constexpr int kIcon = 32;
constexpr int kRank = 8;
constexpr int kSmall = 16;

uint8_t Channel(int cell, int shift) { return static_cast<uint8_t>(60 + ((cell * 37) >> shift) % 180); }

// The talking heads' cells hold a face: a round head of the cell's colour on a dark ground.
constexpr int kTalkingHeadCell = 30;
bool TalkingHeadCell(int cell) {
  return cell >= kTalkingHeadCell && cell < kTalkingHeadCell + VNCOMMON_TALKINGHEAD_ICONS;
}
bool InFace(int x, int y) {
  const int dx = 2 * (x % kCell) - (kCell - 1), dy = 2 * (y % kCell) - (kCell - 1);
  return dx * dx + dy * dy <= (kCell - 4) * (kCell - 4);
}

vnPPM_IMAGE IconSheet() {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = kSheet;
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const int cell = (y / kCell) * kCells + x / kCell;
      const bool rim = x % kCell == 0 || y % kCell == 0 || x % kCell == kCell - 1 || y % kCell == kCell - 1;
      const uint8_t k = rim ? 2 : TalkingHeadCell(cell) && !InFace(x, y) ? 6 : 1;
      image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(Channel(cell, 0) / k),
                                               static_cast<uint8_t>(Channel(cell, 2) / k),
                                               static_cast<uint8_t>(Channel(cell, 4) / k), 255});
    }
  return image;
}

vnB2D_FRAME Icon(const std::string& name, int id, int cell, int size) {
  cell %= kCells * kCells;
  return {name, 0, id, 0, 0, size, size, kCellUV * static_cast<float>(cell % kCells),
          kCellUV * static_cast<float>(cell / kCells), kCellUV, kCellUV};
}

// A set of count icons in order, ids from first, cells from cell.
vnB2D_SET Icons(const char* name, int count, int first, int cell, int size) {
  vnB2D_SET set{name, {0, 0}, {}};
  for (int i = 0; i < count; ++i)
    set.frames.push_back(Icon(std::string(name) + std::to_string(i), first + i, cell + i, size));
  return set;
}

// The tool tip's box: left end, middle and right end of one image.
vnB2D_TEXTURE ToolTipImage() {
  vnB2D_TEXTURE texture;
  texture.file = "tooltip.ppm";
  texture.number = 1;
  texture.image.kind = 7;
  texture.image.width = 32;
  texture.image.height = 16;
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      const bool edge = y == 0 || y == 15 || x == 0 || x == 31;
      const uint8_t rg = edge ? 40 : 255, b = edge ? 40 : 220;
      texture.image.pixels.insert(texture.image.pixels.end(), {rg, rg, b, 255});
    }
  }
  return texture;
}

vnB2D_SET ToolTipBox() {
  vnB2D_SET box;
  box.name = VN_POINTER_TOOLTIP_SET;
  box.frames = {{"Left", 1, 0, 0, 0, 8, 16, 0.0f, 0.0f, 0.25f, 1.0f},
                {"Middle", 1, 1, 0, 0, 16, 16, 0.25f, 0.0f, 0.5f, 1.0f},
                {"Right", 1, 2, 0, 0, 8, 16, 0.75f, 0.0f, 0.25f, 1.0f}};
  return box;
}

// Frames named as the unit types, for every type the unit manager names.
vnB2D_SET UnitTypeIcons() {
  vnB2D_SET set{"UnitTypeIcons", {0, 0}, {}};
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type); info && info->pszName)
      set.frames.push_back(Icon(info->pszName, type, type, kIcon));
  return set;
}

bool WriteCommonB2D(const std::string& root) {
  vnB2D_FILE file;
  file.textures.push_back({"icons.ppm", 0, IconSheet()});
  file.textures.push_back(ToolTipImage());
  file.sets.push_back(ToolTipBox());
  file.sets.push_back(UnitTypeIcons());
  file.sets.push_back(Icons("RankIcons", VNCOMMON_RANK_ICONS, 0, 0, kRank));
  file.sets.push_back(Icons("MiscIcons", VNCOMMON_MISC_ICONS, 0, 10, kSmall));
  file.sets.push_back(Icons("InsigniaIcons", VNCOMMON_INSIGNIA_ICONS, 1, 20, kIcon));
  file.sets.push_back(Icons("TalkingHeadIcons", VNCOMMON_TALKINGHEAD_ICONS, 0, kTalkingHeadCell, kIcon));
  file.sets.push_back(Icons("MedalIcons", VNCOMMON_MEDAL_ICONS, 0, 57, kSmall));
  return PLAT_MakeDirectory((root + "/common").c_str()) &&
         vnWRITE_B2DFile(root + "/" + VNCOMMON_ICONS_FILE, file);
}

// A face: a round head of the profile's colour on a dark ground.
vnPPM_IMAGE Face(int32_t index, uint32_t size) {
  vnPPM_IMAGE image;
  image.kind = 6;
  image.width = image.height = size;
  const float mid = static_cast<float>(size) * 0.5f, r = static_cast<float>(size) * 0.4f;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - mid, dy = static_cast<float>(y) + 0.5f - mid;
      const bool head = dx * dx + dy * dy < r * r;
      if (head) image.pixels.insert(image.pixels.end(), {Channel(index, 0), Channel(index, 2), Channel(index, 4)});
      else image.pixels.insert(image.pixels.end(), {30, 30, 40});
    }
  return image;
}

// Each folder of the relative path under the root, made in turn.
bool MakeFolders(const std::string& root, const std::string& relative) {
  bool ok = true;
  for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
    ok = PLAT_MakeDirectory((root + "/" + relative.substr(0, at)).c_str()) && ok;
  return ok;
}

// Every profile's portrait and large portrait, small images: the game draws them at 64 pixels.
// The names start "Common/": they go into the folder "common" that common.b2d is in, which
// the case-blind lookup finds for both.
bool WritePortraits(const std::string& root) {
  std::set<std::string> done;
  bool ok = true;
  for (int32_t i = 0; i < VNSOLDIER_PROFILES; ++i) {
    const VNSOLDIER_PROFILE* p = vnPLATMAN_GetProfile(i);
    if (!p) continue;
    for (const char* file : {p->pszPortrait, p->pszLargePortrait}) {
      if (!file || !file[0] || !done.insert(file).second) continue;
      std::string relative = file;
      if (relative.compare(0, 7, "Common/") == 0) relative.replace(0, 7, "common/");
      ok = MakeFolders(root, relative) &&
           vnWRITE_PPMFile(root + "/" + relative, Face(i, file == p->pszPortrait ? 16 : 32)) && ok;
    }
  }
  return ok;
}

// A flat picture with a rim, and a light mark in the middle: none, a minus or a plus. The panels'
// grounds and the buttons' looks.
enum class Mark { kNone, kMinus, kPlus };
vnB2D_TEXTURE Plate(const char* file, int32_t number, const uint8_t fill[3], const uint8_t rim[3],
                    Mark mark = Mark::kNone) {
  constexpr uint8_t kMarkColour[3] = {230, 240, 255};
  vnB2D_TEXTURE t;
  t.file = file;
  t.number = number;
  t.image.kind = 7;
  t.image.width = t.image.height = 16;
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      const bool bar = y >= 7 && y <= 8 && x >= 4 && x <= 11;
      const bool post = x >= 7 && x <= 8 && y >= 4 && y <= 11;
      const bool marked = (mark != Mark::kNone && bar) || (mark == Mark::kPlus && post);
      const uint8_t* c = x == 0 || y == 0 || x == 15 || y == 15 ? rim : marked ? kMarkColour : fill;
      t.image.pixels.insert(t.image.pixels.end(), {c[0], c[1], c[2], 255});
    }
  return t;
}

// The game screen's textures by number; frames of a panel that only give places name none.
constexpr int32_t kPanelTexture = 1, kNormalTexture = 2, kPressedTexture = 3, kLitTexture = 4;
constexpr int32_t kMinusTexture = 5, kPlusTexture = 6;
constexpr int32_t kNoTexture = 99;

// The buttons' looks (normal and pressed; lit is VNMKCONTENT_BUTTON_LIT) within their rim, and
// the panels' rim.
constexpr uint8_t kButtonNormal[3] = {60, 80, 120}, kButtonPressed[3] = {30, 45, 80};
constexpr uint8_t kButtonRim[3] = {170, 190, 220}, kPanelRim[3] = {120, 140, 170};

// The icon sheet under that file name, then the panels' plate and the buttons' (normal, pressed,
// lit, minus and plus): the textures the game screen and the front end both begin with.
std::vector<vnB2D_TEXTURE> PanelPlates(const char* iconSheet) {
  return {{iconSheet, 0, IconSheet()},
          Plate("panel.ppm", kPanelTexture, VNMKCONTENT_PANEL_GROUND, kPanelRim),
          Plate("button.ppm", kNormalTexture, kButtonNormal, kButtonRim),
          Plate("buttondown.ppm", kPressedTexture, kButtonPressed, kButtonRim),
          Plate("buttonlit.ppm", kLitTexture, VNMKCONTENT_BUTTON_LIT, kButtonRim),
          Plate("buttonminus.ppm", kMinusTexture, kButtonNormal, kButtonRim, Mark::kMinus),
          Plate("buttonplus.ppm", kPlusTexture, kButtonNormal, kButtonRim, Mark::kPlus)};
}

vnB2D_FRAME Whole(const char* name, int32_t texture, int32_t id, int x, int y, int w, int h) {
  return {name, texture, id, x, y, w, h, 0.0f, 0.0f, 1.0f, 1.0f};
}
vnB2D_FRAME Place(const char* name, int32_t id, int x, int y, int w, int h) {
  return {name, kNoTexture, id, x, y, w, h, 0.0f, 0.0f, 0.0f, 0.0f};
}

// A button set: the three looks of a button of that size; a marked one shows its mark in all
// three, lit and pressed by the button's own tint.
vnB2D_SET ButtonSet(const char* name, int w, int h, int32_t marked = 0) {
  if (marked)
    return {name, {0, 0}, {Whole("Normal", marked, GUI_FRAME_NORMAL, 0, 0, w, h)}};
  return {name, {0, 0}, {Whole("Normal", kNormalTexture, GUI_FRAME_NORMAL, 0, 0, w, h),
                         Whole("Pressed", kPressedTexture, GUI_FRAME_PRESSED, 0, 0, w, h),
                         Whole("Lit", kLitTexture, GUI_FRAME_HIGHLIGHTED, 0, 0, w, h)}};
}

constexpr int kWide = 200, kNarrow = 112, kSquare = 28;
constexpr char kWideButtons[] = "ButtonWide", kNarrowButtons[] = "ButtonNarrow",
               kMinusButtons[] = "ButtonMinus", kPlusButtons[] = "ButtonPlus";

vnGUI_BUTTON Button(int32_t id, const char* set, int x, int y, int w) {
  return {VNGAMESCREEN_BUTTON_NAMES[id], set, 0, x, y, w, kSquare};
}

// The settings panel, 320 x 250: resume, restart and quit one under the other with their labels
// over them, then a row per volume: its label, minus, its value and plus. The plate's rim takes
// a sixteenth of each side: the last row ends 10 pixels above it.
void SettingsPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT quit = VNMKCONTENT_SETTINGS_QUIT;
  set->frames = {Whole("Panel", kPanelTexture, VNGAMESCREEN_FRAME_PANEL, 0, 0,
                       VNMKCONTENT_SETTINGS_PANEL.w, VNMKCONTENT_SETTINGS_PANEL.h),
                 Place("ResumeLabel", VNGAMESCREEN_FRAME_RESUME_LABEL, 60, 20, kWide, kSquare),
                 Place("RestartLabel", VNGAMESCREEN_FRAME_RESTART_LABEL, 60, 56, kWide, kSquare),
                 Place("QuitLabel", VNGAMESCREEN_FRAME_QUIT_LABEL, quit.x, quit.y, quit.w, quit.h)};
  *buttons = {Button(VNGAMESCREEN_RESUME, kWideButtons, 60, 20, kWide),
              Button(VNGAMESCREEN_RESTART, kWideButtons, 60, 56, kWide),
              Button(VNGAMESCREEN_QUIT, kWideButtons, quit.x, quit.y, quit.w)};
  for (int32_t row = 0; row < 3; ++row) {
    const int y = 132 + 32 * row;
    const int32_t label = VNGAMESCREEN_FRAME_SFX_LABEL + 2 * row;
    set->frames.push_back(Place("VolumeLabel", label, 24, y, 104, kSquare));
    set->frames.push_back(Place("Volume", label + 1, 172, y, 40, kSquare));
    buttons->push_back(Button(VNGAMESCREEN_SFX_DOWN + 2 * row, kMinusButtons, 138, y, kSquare));
    buttons->push_back(Button(VNGAMESCREEN_SFX_UP + 2 * row, kPlusButtons, 222, y, kSquare));
  }
}

// The mission-failed panel, 400 x 260: the title across the top, the lieutenant's portrait at the
// left of the text's box, restart, retry and accept along the bottom.
void FailedPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT retry = VNMKCONTENT_FAILED_RETRY;
  set->frames = {Whole("Panel", kPanelTexture, VNGAMESCREEN_FRAME_PANEL, 0, 0,
                       VNMKCONTENT_FAILED_PANEL.w, VNMKCONTENT_FAILED_PANEL.h),
                 Place("Portrait", VNGAMESCREEN_FRAME_PORTRAIT, 16, 52, 64, 64),
                 Place("Text", VNGAMESCREEN_FRAME_BODY, 96, 52, 288, 150),
                 Place("Title", VNGAMESCREEN_FRAME_TITLE, 0, 12, 400, 28)};
  *buttons = {Button(VNGAMESCREEN_FAILED_RESTART, kNarrowButtons, 16, 218, kNarrow),
              Button(VNGAMESCREEN_FAILED_RETRY, kNarrowButtons, retry.x, retry.y, retry.w),
              Button(VNGAMESCREEN_FAILED_ACCEPT, kNarrowButtons, 272, 218, kNarrow)};
}

// The mission's own screen: the settings panel's set, the letterbox's (its bars stretch frame
// 101), the mission-failed panel's, and the looks of the panels' buttons.
bool WriteGameScreen(const std::string& root) {
  vnGUI_LAYOUT layout;
  vnB2D_FILE& file = layout.sheet;
  file.textures = PanelPlates("game.ppm");
  file.sets.resize(VNGAMESCREEN_SETS);
  layout.buttons.resize(VNGAMESCREEN_SETS);
  for (int32_t i = 0; i < VNGAMESCREEN_SETS; ++i) file.sets[static_cast<size_t>(i)].name = VNGAMESCREEN_SET_NAMES[i];
  SettingsPanel(&file.sets[VNGAMESCREEN_SET_SETTINGS], &layout.buttons[VNGAMESCREEN_SET_SETTINGS]);
  file.sets[VNGAMESCREEN_SET_LETTERBOX].frames = {Icon("Bar", 101, 0, kSmall)};
  FailedPanel(&file.sets[VNGAMESCREEN_SET_FAILED], &layout.buttons[VNGAMESCREEN_SET_FAILED]);
  file.sets.push_back(ButtonSet(kWideButtons, kWide, kSquare));
  file.sets.push_back(ButtonSet(kNarrowButtons, kNarrow, kSquare));
  file.sets.push_back(ButtonSet(kMinusButtons, kSquare, kSquare, kMinusTexture));
  file.sets.push_back(ButtonSet(kPlusButtons, kSquare, kSquare, kPlusTexture));
  return PLAT_MakeDirectory((root + "/Game").c_str()) &&
         vnWRITE_GUILayoutFile(root + "/" + VNGAMESCREEN_FILE, layout);
}

// The front end's screen: every one of its forty sets (those no screen of this program draws
// with a place only), the start screen's menu in the bottom-right corner, the platoon files'
// slots, the new platoon's panel, the bug icons named by their unit types and the surface the
// movies play on, in the middle of the screen at the movies' size.
constexpr int32_t kBackTexture = 7, kLogoTexture = 8, kMovieTexture = 9;
constexpr int kMovieTextureW = 256, kMovieTextureH = 128;
constexpr char kMenuButtons[] = "ButtonMenu";
constexpr int kMenuW = 200, kMenuH = 28;

vnGUI_BUTTON Named(const char* name, const char* set, int x, int y, int w, int h) {
  return {name, set, 0, x, y, w, h};
}

void StartMenu(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_START_PANEL;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h)};
  const char* names[] = {"Continue", "NewPlatoon", "PlatoonFiles", "Options", "Quit", "Training"};
  for (int i = 0; i < 6; ++i)
    buttons->push_back(Named(names[i], kMenuButtons, 10, VNMKCONTENT_START_FIRST_Y + VNMKCONTENT_START_STEP * i,
                             kMenuW, kMenuH));
}

void FilesPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_FILES_PANEL;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Name", VNFE_FRAME_NAME_FIELD, 40, 346, 320, 22)};
  for (int i = 0; i < VNFE_FILES_SLOTS; ++i) {
    const int y = VNMKCONTENT_FILES_FIRST_Y + VNMKCONTENT_FILES_STEP * i;
    set->frames.push_back(Place("Number", VNFE_FRAME_SLOT_NUMBER0 + i, 8, y, 28, 26));
    buttons->push_back(Named(VNFE_CONTROL_NAMES[12 + i].pszName, kMenuButtons, 40, y, 320, 26));
  }
  buttons->push_back(Named("Load", kMenuButtons, 40, VNMKCONTENT_FILES_ACTION_Y, 150, kMenuH));
  buttons->push_back(Named("LoadBack", kMenuButtons, 210, VNMKCONTENT_FILES_ACTION_Y, 150, kMenuH));
  buttons->push_back(Named("Save", kMenuButtons, 40, VNMKCONTENT_FILES_ACTION_Y, 150, kMenuH));
  buttons->push_back(Named("SaveBack", kMenuButtons, 210, VNMKCONTENT_FILES_ACTION_Y, 150, kMenuH));
}

void NewPlatoonPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_NEWPLATOON_PANEL;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Insignia", VNFE_FRAME_INSIGNIA, 40, 40, 64, 64),
                 Place("Portrait", VNFE_FRAME_PORTRAIT, 296, 40, 64, 64),
                 Place("PlatoonName", VNFE_FRAME_PLATOON_FIELD, 40, 150, 150, 22),
                 Place("LtName", VNFE_FRAME_LT_FIELD, 210, 150, 150, 22),
                 Place("PlatoonLabel", VNFE_FRAME_LABELS[0], 40, 126, 150, 20),
                 Place("InsigniaLabel", VNFE_FRAME_LABELS[1], 40, 14, 100, 20),
                 Place("LtLabel", VNFE_FRAME_LABELS[2], 210, 126, 150, 20),
                 Place("FaceLabel", VNFE_FRAME_LABELS[3], 296, 14, 64, 20)};
  *buttons = {Named("PrevInsignia", kMinusButtons, 116, 40, kSquare, kSquare),
              Named("NextInsignia", kPlusButtons, 116, 76, kSquare, kSquare),
              Named("PrevFace", kMinusButtons, 256, 40, kSquare, kSquare),
              Named("NextFace", kPlusButtons, 256, 76, kSquare, kSquare),
              Named("Accept", kMenuButtons, 40, VNMKCONTENT_NEWPLATOON_ACTION_Y, 150, kMenuH),
              Named("Cancel", kMenuButtons, 210, VNMKCONTENT_NEWPLATOON_ACTION_Y, 150, kMenuH)};
}

void CampaignPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_CAMPAIGN_PANEL;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Title", VNFE_FRAME_MISSION_TITLE, 10, 12, 200, 28)};
  const char* names[] = {"SaveCampaign", "GoToMission", "CampaignBack"};
  for (int i = 0; i < 3; ++i)
    buttons->push_back(Named(names[i], kMenuButtons, 10,
                             VNMKCONTENT_CAMPAIGN_FIRST_Y + VNMKCONTENT_CAMPAIGN_STEP * i, kMenuW, kMenuH));
}

void MissionPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_MISSION_PANEL;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Title", VNFE_FRAME_MISSION_TITLE, 0, 6, panel.w, 24),
                 // Inside the box the panel's picture shows, a sixteenth of its width in.
                 Place("Mandatory", VNFE_FRAME_MANDATORY, 48, 34, 400, 16)};
  const char* names[] = {"Briefing", "ReserveStats", "ReserveOutfit", "Launch", "MissionBack", "MissionBack2"};
  for (int i = 0; i < 6; ++i)
    buttons->push_back(Named(names[i], kMenuButtons,
                             VNMKCONTENT_MISSION_FIRST_X + VNMKCONTENT_MISSION_STEP_X * i,
                             VNMKCONTENT_MISSION_BUTTON_Y, VNMKCONTENT_MISSION_BUTTON_W, kMenuH));
}

constexpr char kStrikeButtons[] = "ButtonStrike", kHalfButtons[] = "ButtonHalf";
constexpr char kStepMinusButtons[] = "ButtonStepMinus", kStepPlusButtons[] = "ButtonStepPlus";
constexpr int kHalfW = 104, kHalfH = 24, kStepW = 20;
void StrikePanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_STRIKE_PANEL;
  constexpr int kPerSquad = 6, x0 = VNMKCONTENT_STRIKE_FIRST_X, y0 = VNMKCONTENT_STRIKE_FIRST_Y;
  constexpr int step = VNMKCONTENT_STRIKE_STEP, side = VNMKCONTENT_STRIKE_SIDE;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h)};
  for (int32_t i = 0; i < VNFE_STRIKE_POSITIONS; ++i) {
    const std::string name = "Strike" + std::to_string(i);
    const int k = i - kPerSquad * VNFE_STRIKE_SPECIALISTS;  // the specialist's, from 0
    const int x = k < 0 ? x0 + step * (i % kPerSquad) : VNMKCONTENT_STRIKE_SPECIALIST_X;
    const int y = k < 0 ? y0 + step * (i / kPerSquad) : y0 + step * k;
    buttons->push_back(Named(name.c_str(), kStrikeButtons, x, y, side, side));
  }
  for (int k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k) {
    const int x = VNMKCONTENT_STRIKE_SPECIALIST_X + side + 2, y = y0 + step * k;
    buttons->push_back(Named(("PrevSpecialist" + std::to_string(k)).c_str(), kStepMinusButtons, x, y, kStepW, side));
    buttons->push_back(
        Named(("NextSpecialist" + std::to_string(k)).c_str(), kStepPlusButtons, x + kStepW + 2, y, kStepW, side));
  }
  buttons->push_back(Named("ViewMode", kHalfButtons, x0, VNMKCONTENT_STRIKE_BUTTONS_Y, kHalfW, kHalfH));
  buttons->push_back(Named("AutoSelect", kHalfButtons, x0 + kHalfW + 4, VNMKCONTENT_STRIKE_BUTTONS_Y, kHalfW, kHalfH));
}

// A setting's row of the options panel: its label's frame, minus, the value's frame, plus.
void OptionsRow(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons, int32_t label, const char* minus,
                const char* plus, int y) {
  set->frames.push_back(Place("Label", label, 252, y, 134, 24));
  set->frames.push_back(Place("Value", label + 1, 420, y, 100, 24));
  buttons->push_back(Named(minus, kMinusButtons, 390, y, kSquare, kSquare));
  buttons->push_back(Named(plus, kPlusButtons, 524, y, kSquare, kSquare));
}

void OptionsPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_OPTIONS_PANEL;
  constexpr int kTop = VNMKCONTENT_OPTIONS_FIRST_Y, kStep = VNMKCONTENT_OPTIONS_ROW_STEP;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Title", VNFE_OPTIONS_FRAME_TITLE, 0, 6, panel.w, 26),
                 Place("Sound", VNFE_OPTIONS_FRAME_SOUND_TITLE, 252, VNMKCONTENT_OPTIONS_SOUND_Y, 300, 26)};
  for (int32_t i = 0; i < VNFE_OPTIONS_LISTED; ++i) {
    const std::string mode = "Mode" + std::to_string(i);
    buttons->push_back(Named(mode.c_str(), kMenuButtons, 16, kTop + VNMKCONTENT_OPTIONS_MODE_STEP * i, kMenuW, kMenuH));
  }
  const int last = kTop + VNMKCONTENT_OPTIONS_MODE_STEP * (VNFE_OPTIONS_LISTED - 1);
  buttons->push_back(Named("ModesUp", kMinusButtons, 16 + kMenuW + 4, kTop, kSquare, kSquare));
  buttons->push_back(Named("ModesDown", kPlusButtons, 16 + kMenuW + 4, last, kSquare, kSquare));
  const struct {
    int32_t label;
    const char* minus;
    const char* plus;
  } display[] = {{21, "TextureDetailDown", "TextureDetailUp"}, {23, "ColourDepth16", "ColourDepth32"},
                 {25, "TextureDepth16", "TextureDepth32"},     {27, "TerrainDetailDown", "TerrainDetailUp"},
                 {29, "EffectsDown", "EffectsUp"},             {31, "NoiseDown", "NoiseUp"}},
    sound[] = {{41, "SoftwareSound", "HardwareSound"}, {43, "SoundQualityDown", "SoundQualityUp"},
               {45, "SfxDown", "SfxUp"},               {47, "MusicDown", "MusicUp"},
               {49, "DialogueDown", "DialogueUp"}};
  int y = kTop;
  for (const auto& row : display) OptionsRow(set, buttons, row.label, row.minus, row.plus, (y += kStep) - kStep);
  y = VNMKCONTENT_OPTIONS_SOUND_Y + 32;
  for (const auto& row : sound) OptionsRow(set, buttons, row.label, row.minus, row.plus, (y += kStep) - kStep);
  buttons->push_back(Named("OptionsDone", kMenuButtons, 16, VNMKCONTENT_OPTIONS_ACTION_Y, kMenuW, kMenuH));
  buttons->push_back(Named("OptionsBack", kMenuButtons, 16 + kMenuW + 16, VNMKCONTENT_OPTIONS_ACTION_Y, kMenuW, kMenuH));
}

// The unit stats panel (set 11): its 33 places in the order the panel resolves them, and the
// medal page buttons beside the medals.
void StatsPanel(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_STATS_PANEL, field = VNMKCONTENT_STATS_FIELD;
  set->frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                 Place("Name", VNFE_FRAME_STATS_FIELD, field.x, field.y, field.w, field.h),
                 Place("Title", 2, 8, 40, 24, 300),
                 Place("Portrait", 3, 40, 40, 64, 64),
                 Place("Insignia", 4, 110, 40, 64, 64),
                 Place("Item", 5, 180, 40, 48, 48),
                 Place("Suit", 6, 236, 40, 48, 48)};
  for (int i = 0; i < 3; ++i) set->frames.push_back(Place("Medal", 7 + i, 40 + 40 * i, 112, 32, 32));
  for (int i = 0; i < VNFE_STATS_LINES; ++i) {
    const int y = VNMKCONTENT_STATS_FIRST_LINE_Y + VNMKCONTENT_STATS_LINE_STEP * i;
    set->frames.push_back(Place("Label", 10 + 2 * i, VNMKCONTENT_STATS_LABEL_X, y, 110, 14));
    set->frames.push_back(Place("Value", 11 + 2 * i, VNMKCONTENT_STATS_VALUE_X, y, 100, 14));
  }
  *buttons = {Named("PrevMedals", kMinusButtons, 170, 114, kSquare, kSquare),
              Named("NextMedals", kPlusButtons, 206, 114, kSquare, kSquare)};
}

// The outfitting view's seven sets: the panel with the view's place, the scroll buttons and the
// defaults; the suits; the items and the tech items, dragged onto the hand and tech words.
constexpr char kListButtons[] = "ButtonList";
constexpr int kListW = 100;
void OutfitSets(vnB2D_FILE* file, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_OUTFIT_PANEL, view = VNMKCONTENT_OUTFIT_VIEW,
                         field = VNMKCONTENT_OUTFIT_FIELD;
  const int h = VNMKCONTENT_OUTFIT_ROW_H, step = VNMKCONTENT_OUTFIT_ROW_STEP;
  const int lists = VNMKCONTENT_OUTFIT_LISTS_X, suits = VNMKCONTENT_OUTFIT_SUITS_X;
  file->sets[VNFE_SET_UNITEQUIP].frames = {
      // Right of the view, which draws under the panels.
      Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, VNMKCONTENT_OUTFIT_SUITS_X - 5, 0,
            panel.w - VNMKCONTENT_OUTFIT_SUITS_X + 5, panel.h),
      Place("Name", VNFE_FRAME_OUTFIT_FIELD, field.x, field.y, field.w, field.h),
      Place("View", VNFE_FRAME_OUTFIT_VIEW, view.x, view.y, view.w, view.h)};
  buttons[VNFE_SET_UNITEQUIP] = {
      Named("ItemsUp", kMinusButtons, lists, 10 + 3 * step, kSquare, kSquare),
      Named("ItemsDown", kPlusButtons, lists + 36, 10 + 3 * step, kSquare, kSquare),
      Named("TechUp", kMinusButtons, lists, VNMKCONTENT_OUTFIT_TECH_Y + 3 * step, kSquare, kSquare),
      Named("TechDown", kPlusButtons, lists + 36, VNMKCONTENT_OUTFIT_TECH_Y + 3 * step, kSquare, kSquare),
      Named("DefaultItems", kMenuButtons, 10, VNMKCONTENT_OUTFIT_DEFAULTS_Y, 180, kMenuH),
      Named("DefaultTech", kMenuButtons, 10, VNMKCONTENT_OUTFIT_DEFAULTS_Y + 32, 180, kMenuH)};
  for (int i = 0; i < VNFE_OUTFIT_SUITS; ++i)
    buttons[VNFE_SET_UNITEQUIP_SUIT].push_back(
        Named(("Suit" + std::to_string(i)).c_str(), kListButtons, suits, 10 + step * i, kListW, h));
  for (int i = 0; i < VNFE_OUTFIT_LIST_ROWS; ++i) {
    buttons[VNFE_SET_UNITEQUIP_WEAPON].push_back(
        Named(("Item" + std::to_string(i)).c_str(), kListButtons, lists, 10 + step * i, kListW, h));
    buttons[VNFE_SET_UNITEQUIP_TECH].push_back(Named(("Tech" + std::to_string(i)).c_str(), kListButtons, lists,
                                                     VNMKCONTENT_OUTFIT_TECH_Y + step * i, kListW, h));
  }
  for (int i = 0; i < 4; ++i)
    buttons[i < 2 ? VNFE_SET_UNITEQUIP_WORDS : VNFE_SET_UNITEQUIP_TECHWORDS].push_back(
        Named(("Word" + std::to_string(i)).c_str(), kListButtons, suits,
              VNMKCONTENT_OUTFIT_WORDS_Y + step * i, kListW, h));
}

// The debriefing's sets: the mission screen's panel with continue, the text's box with its
// scroll buttons, and the shop's rows, which show no look of their own over the shop's texts.
constexpr char kRowButtons[] = "ButtonRow";
void DebriefSets(vnB2D_FILE* file, std::vector<std::vector<vnGUI_BUTTON>>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_DEBRIEF_PANEL, go = VNMKCONTENT_DEBRIEF_CONTINUE,
                         text = VNMKCONTENT_DEBRIEF_TEXT, shop = VNMKCONTENT_SHOP_PANEL;
  file->sets[VNFE_SET_DEBRIEFPANEL].frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h)};
  (*buttons)[VNFE_SET_DEBRIEFPANEL] = {Named("DebriefContinue", kMenuButtons, go.x, go.y, go.w, go.h)};
  file->sets[VNFE_SET_MISSIONDEBRIEF].frames = {Place("Place", VNFE_FRAME_PANEL, 0, 0, 1, 1),
                                                Place("Text", 1, text.x, text.y, text.w, text.h)};
  (*buttons)[VNFE_SET_MISSIONDEBRIEF] = {
      Named("DebriefUp", kMinusButtons, text.x + text.w + 8, text.y, kSquare, kSquare),
      Named("DebriefDown", kPlusButtons, text.x + text.w + 8, text.y + text.h - kSquare, kSquare, kSquare)};
  file->sets[VNFE_SET_UPGRADES].frames = {Place("Panel", VNFE_FRAME_PANEL, 0, 0, shop.w, shop.h)};
  for (int32_t row = 0; row < VNFE_DEBRIEF_SHOP_ROWS; ++row) {
    const std::string name = "Upgrade" + std::to_string(row);
    (*buttons)[VNFE_SET_UPGRADES].push_back(
        Named(name.c_str(), kRowButtons, 0, VNMKCONTENT_SHOP_FIRST_Y + VNMKCONTENT_SHOP_STEP * row, shop.w, VNMKCONTENT_SHOP_STEP));
  }
  file->sets.push_back({kRowButtons, {0, 0}, {Place("Row", 0, 0, 0, shop.w, VNMKCONTENT_SHOP_STEP)}});
}

// The briefing's bug page places and the buttons of both its pages: the pages' at the left of
// the foot, the previous and next bug, then the scroll buttons of the text or the description.
void BriefingBugPage(vnB2D_SET* set, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT icon = VNMKCONTENT_BRIEF_BUG_ICON, name = VNMKCONTENT_BRIEF_BUG_NAME,
                         text = VNMKCONTENT_BRIEF_BUG_TEXT;
  set->frames.push_back(Place("BugIcon", 3, icon.x, icon.y, icon.w, icon.h));
  set->frames.push_back(Place("BugName", 4, name.x, name.y, name.w, name.h));
  set->frames.push_back(Place("BugText", 5, text.x, text.y, text.w, text.h));
  const int y = VNMKCONTENT_BRIEF_BUTTON_Y;
  *buttons = {Named("TextPage", kMenuButtons, 10, y, 100, kMenuH),
              Named("BugPage", kMenuButtons, 115, y, 100, kMenuH),
              Named("PrevBug", kMinusButtons, 230, y, kSquare, kSquare),
              Named("NextBug", kPlusButtons, 262, y, kSquare, kSquare),
              Named("BugsUp", kMinusButtons, 320, y, kSquare, kSquare),
              Named("BugsDown", kPlusButtons, 352, y, kSquare, kSquare),
              Named("TextUp", kMinusButtons, 320, y, kSquare, kSquare),
              Named("TextDown", kPlusButtons, 352, y, kSquare, kSquare)};
}

// The reserve's panel: the platoon's name across its top, then a row of positions per squad.
constexpr char kPositionButtons[] = "ButtonPosition";
void ReservePanel(vnB2D_FILE* file, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_RESERVE_PANEL;
  file->sets[VNFE_SET_PLATOONSETUP].frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                                              Place("Name", VNFE_FRAME_TITLE, 0, 4, panel.w, 22)};
  constexpr int kPerRow = 6;
  for (int32_t slot = 0; slot < VNFE_RESERVE_POSITIONS; ++slot) {
    const std::string name = "Reserve" + std::to_string(slot);
    buttons->push_back(Named(name.c_str(), kPositionButtons,
                             VNMKCONTENT_RESERVE_FIRST_X + VNMKCONTENT_RESERVE_STEP * (slot % kPerRow),
                             VNMKCONTENT_RESERVE_FIRST_Y + VNMKCONTENT_RESERVE_STEP * (slot / kPerRow),
                             VNMKCONTENT_RESERVE_SIDE, VNMKCONTENT_RESERVE_SIDE));
  }
  file->sets.push_back(ButtonSet(kPositionButtons, VNMKCONTENT_RESERVE_SIDE, VNMKCONTENT_RESERVE_SIDE));
}

vnB2D_TEXTURE Flat(const char* file, int32_t number, int w, int h, const uint8_t rgb[3]) {
  vnB2D_TEXTURE t;
  t.file = file;
  t.number = number;
  t.image.kind = 7;
  t.image.width = static_cast<uint32_t>(w);
  t.image.height = static_cast<uint32_t>(h);
  for (int i = 0; i < w * h; ++i) t.image.pixels.insert(t.image.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
  return t;
}

// The training screen: four courses side by side, each an icon over its button with the
// course's name, and back below; the icons in flat colours, lit or greyed by the screen's tint.
constexpr int32_t kCourseTexture = 44;  // and the next three
void TrainingPanel(vnB2D_FILE* file, std::vector<vnGUI_BUTTON>* buttons) {
  const VNMKCONTENT_RECT panel = VNMKCONTENT_TRAINING_PANEL;
  constexpr uint8_t kCourseColours[VNFE_TRAINING_COURSES][3] = {
      {68, 136, 204}, {204, 102, 51}, {102, 170, 68}, {170, 119, 187}};
  vnB2D_SET& set = file->sets[VNFE_SET_TRAININGSELECT];
  set.frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, panel.w, panel.h),
                Place("Title", VNFE_FRAME_TRAINING_TITLE, 0, 12, panel.w, 24)};
  vnB2D_SET& icons = file->sets[VNFE_SET_TRAININGICONS];
  icons.frames.clear();
  for (int32_t i = 0; i < VNFE_TRAINING_COURSES; ++i) {
    const int x = VNMKCONTENT_TRAINING_FIRST_X + VNMKCONTENT_TRAINING_STEP * i;
    set.frames.push_back(Place("Icon", VNFE_FRAME_COURSE_ICON0 + 2 * i, x + 13, 50, 64, 64));
    set.frames.push_back(Place("Name", VNFE_FRAME_COURSE_NAME0 + 2 * i, x, VNMKCONTENT_TRAINING_COURSE_Y, 90, kMenuH));
    const std::string course = "Course" + std::to_string(i);
    buttons->push_back(Named(course.c_str(), kMenuButtons, x, VNMKCONTENT_TRAINING_COURSE_Y, 90, kMenuH));
    const std::string ppm = "course" + std::to_string(i) + ".ppm";
    file->textures.push_back(Flat(ppm.c_str(), kCourseTexture + i, 8, 8, kCourseColours[i]));
    icons.frames.push_back(Whole("Course", kCourseTexture + i, i + 1, 0, 0, 64, 64));
  }
  buttons->insert(buttons->begin(), Named("TrainingBack", kMenuButtons, 125, VNMKCONTENT_TRAINING_BACK_Y, 150, kMenuH));
}

// The loading screen's sets: each picture over the whole screen with the places of caption 1
// and of the bar, and the bar with the place of caption 2.
constexpr int32_t kLoadTexture = 40;  // and the next two for the other pictures; the bar's after
void LoadingSets(vnB2D_FILE* file) {
  constexpr const char* kPictures[] = {"load_1", "LoadingDead", "LoadingMissionFailed"};
  const VNMKCONTENT_RECT bar = VNMKCONTENT_LOAD_BAR, c1 = VNMKCONTENT_LOAD_CAPTION,
                         c2 = VNMKCONTENT_LOAD_CAPTION2;
  for (int32_t i = 0; i < 3; ++i) {
    const std::string ppm = std::string(kPictures[i]) + ".ppm";
    file->textures.push_back(Flat(ppm.c_str(), kLoadTexture + i, 8, 8, VNMKCONTENT_LOAD_PICTURES[i]));
    const std::vector<vnB2D_FRAME> frames = {Whole("Picture", kLoadTexture + i, 0, 0, 0, 640, 480),
                                             Place("Caption", 1, c1.x, c1.y, c1.w, c1.h),
                                             Place("Bar", 3, bar.x, bar.y, bar.w, bar.h)};
    // Sets of the front end's forty that the loader finds first get the frames in place.
    bool placed = false;
    for (vnB2D_SET& set : file->sets)
      if (set.name == kPictures[i]) set.frames = frames, placed = true;
    if (!placed) file->sets.push_back({kPictures[i], {0, 0}, frames});
  }
  file->textures.push_back(Flat("load_bar.ppm", kLoadTexture + 3, 8, 8, VNMKCONTENT_LOAD_BAR_RGB));
  file->sets.push_back({"load_bar", {0, 0},
                        {Whole("Bar", kLoadTexture + 3, 0, 0, 0, bar.w, bar.h),
                         Place("Caption", 2, c2.x, c2.y, c2.w, c2.h)}});
}

// The words the front end's buttons carry in their pictures, by button name; buttons whose
// screens write their own words on them (modes, slots, courses, the defaults) have none.
const std::map<std::string, std::string> kCaptions = {
    {"Continue", "Continue"},       {"NewPlatoon", "New Platoon"},     {"PlatoonFiles", "Platoon Files"},
    {"Options", "Options"},         {"Quit", "Quit"},                  {"Training", "Training"},
    {"Accept", "Accept"},           {"Cancel", "Cancel"},              {"Load", "Load"},
    {"LoadBack", "Back"},           {"Save", "Save"},                  {"SaveBack", "Back"},
    {"SaveCampaign", "Save Platoon"}, {"GoToMission", "Mission"},      {"CampaignBack", "Back"},
    {"Briefing", "Briefing"},       {"ReserveStats", "Unit Stats"},    {"ReserveOutfit", "Outfitting"},
    {"Launch", "Launch"},           {"MissionBack", "Back"},           {"MissionBack2", "Campaign Map"},
    {"ViewMode", "View Mode"},      {"AutoSelect", "Auto-select"},     {"DebriefContinue", "Continue"},
    {"OptionsDone", "Done"},        {"OptionsBack", "Back"},           {"TrainingBack", "Back"},
    {"TextPage", "Briefing"},       {"BugPage", "Bugs"}};

// One look of a button at its own size: the fill inside a two-pixel rim, the caption's words
// centred on it (a pressed one a pixel down and right).
struct BUTTON_LOOK {
  int w, h;
  const uint8_t* fill;
  size_t caption;  // of the captions' inks
  bool pressed;
  int x = 0, y = 0;  // its place in the sheet
};

void PaintLook(vnPPM_IMAGE* sheet, const BUTTON_LOOK& look, const VNMKCONTENT_INK& ink) {
  constexpr uint8_t kRim[3] = {170, 190, 220}, kInk[3] = {235, 242, 255};
  const auto put = [&](int x, int y, const uint8_t* c, float a) {
    uint8_t* p = &sheet->pixels[(static_cast<size_t>(look.y + y) * sheet->width + look.x + x) * 4];
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] + (c[k] - p[k]) * a);
    p[3] = 255;
  };
  for (int y = 0; y < look.h; ++y)
    for (int x = 0; x < look.w; ++x) {
      const bool rim = x < 2 || y < 2 || x >= look.w - 2 || y >= look.h - 2;
      put(x, y, rim ? kRim : look.fill, 1.0f);
    }
  const int shift = look.pressed ? 1 : 0;
  const int left = (look.w - ink.width) / 2 + shift, top = (look.h - ink.height) / 2 + shift;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (const uint8_t a = ink.alpha[static_cast<size_t>(y) * ink.width + x];
          a && left + x >= 2 && left + x < look.w - 2 && top + y >= 2 && top + y < look.h - 2)
        put(left + x, top + y, kInk, a / 255.0f);
}

// Every button of the menu's and the half buttons' looks gets looks of its own size, captioned
// when it has a caption: a set of its three frames cut from one sheet, so that its hover and
// pressed frames cover it exactly and none runs past its panel. Buttons of one size and caption
// share a set.
constexpr int32_t kCaptionTexture = 60;
void FitButtonLooks(vnGUI_LAYOUT* layout) {
  constexpr uint32_t kSheetW = 1024;
  std::vector<BUTTON_LOOK> looks;
  std::vector<VNMKCONTENT_INK> inks;   // one a set; none without a caption
  std::map<std::string, size_t> sets;  // set name -> its first look
  int x = 0, y = 0, row = 0;
  for (std::vector<vnGUI_BUTTON>& group : layout->buttons)
    for (vnGUI_BUTTON& b : group) {
      if (b.set != kMenuButtons && b.set != kHalfButtons) continue;
      const auto caption = kCaptions.find(b.name);
      const std::string words = caption == kCaptions.end() ? "" : caption->second;
      const std::string name = "Look" + std::to_string(b.w) + "x" + std::to_string(b.h) + words;
      b.set = name;
      if (!sets.emplace(name, looks.size()).second) continue;
      inks.push_back(words.empty() ? VNMKCONTENT_INK{} : vnMKCONTENT_RenderCaption(words, 14, b.w - 8));
      for (const uint8_t* fill : {kButtonNormal, kButtonPressed, VNMKCONTENT_BUTTON_LIT}) {
        if (x + b.w > static_cast<int>(kSheetW)) x = 0, y += row + 1, row = 0;
        looks.push_back({b.w, b.h, fill, inks.size() - 1, fill == kButtonPressed, x, y});
        x += b.w + 1;
        row = std::max(row, b.h);
      }
    }
  uint32_t sheetH = 16;
  while (sheetH < static_cast<uint32_t>(y + row)) sheetH *= 2;
  vnB2D_TEXTURE sheet{"buttonlooks.ppm", kCaptionTexture, {}};
  sheet.image.kind = 7;
  sheet.image.width = kSheetW;
  sheet.image.height = sheetH;
  sheet.image.pixels.assign(static_cast<size_t>(kSheetW) * sheetH * 4, 0);
  for (const BUTTON_LOOK& look : looks) PaintLook(&sheet.image, look, inks[look.caption]);
  const auto cut = [&](const char* frame, int32_t id, const BUTTON_LOOK& l) {
    return vnB2D_FRAME{frame, kCaptionTexture, id, 0, 0, l.w, l.h,
                       static_cast<float>(l.x) / kSheetW, static_cast<float>(l.y) / sheetH,
                       static_cast<float>(l.w) / kSheetW, static_cast<float>(l.h) / sheetH};
  };
  for (const auto& [name, first] : sets)
    layout->sheet.sets.push_back({name, {0, 0},
                                  {cut("Normal", GUI_FRAME_NORMAL, looks[first]),
                                   cut("Pressed", GUI_FRAME_PRESSED, looks[first + 1]),
                                   cut("Lit", GUI_FRAME_HIGHLIGHTED, looks[first + 2])}});
  layout->sheet.textures.push_back(std::move(sheet));
}

bool WriteInterface(const std::string& root) {
  constexpr uint8_t kBlack[3] = {0, 0, 0};
  vnGUI_LAYOUT layout;
  vnB2D_FILE& file = layout.sheet;
  file.textures = PanelPlates("icons.ppm");
  file.textures.insert(file.textures.end(),
                       {Flat("back.ppm", kBackTexture, 8, 8, VNMKCONTENT_FRONTEND_BACK),
                        Flat("logo.ppm", kLogoTexture, 8, 8, VNMKCONTENT_FRONTEND_LOGO),
                        Flat("movie.ppm", kMovieTexture, kMovieTextureW, kMovieTextureH, kBlack)});
  file.sets.resize(VNFE_INTERFACE_SETS);
  layout.buttons.resize(VNFE_INTERFACE_SETS);
  for (int32_t i = 0; i < VNFE_INTERFACE_SETS; ++i) {
    vnB2D_SET& set = file.sets[static_cast<size_t>(i)];
    set.name = VNFE_INTERFACE_SET_TABLE[i].pszName;
    set.value[0] = VNFE_INTERFACE_SET_TABLE[i].nDragType;
    set.value[1] = static_cast<int32_t>(VNFE_INTERFACE_SET_TABLE[i].dwDropMask);
    set.frames = {Place("Place", 0, 0, 0, 1, 1)};
  }
  file.sets[VNFE_SET_VEXNETLINK].frames = {Whole("Back", kBackTexture, VNFE_FRAME_PANEL, 0, 0, 640, 480),
                                           Place("Title", VNFE_FRAME_TITLE, 0, 24, 640, 28)};
  const VNMKCONTENT_RECT logo = VNMKCONTENT_FRONTEND_LOGO_RECT;
  file.sets[VNFE_SET_BACKGROUND].frames = {Whole("Logo", kLogoTexture, 0, logo.x, logo.y, logo.w, logo.h)};
  StartMenu(&file.sets[VNFE_SET_SELECTOPTION], &layout.buttons[VNFE_SET_SELECTOPTION]);
  FilesPanel(&file.sets[VNFE_SET_LOADSAVE], &layout.buttons[VNFE_SET_LOADSAVE]);
  NewPlatoonPanel(&file.sets[VNFE_SET_NEWPLATOON], &layout.buttons[VNFE_SET_NEWPLATOON]);
  CampaignPanel(&file.sets[VNFE_SET_TERRANSPACE], &layout.buttons[VNFE_SET_TERRANSPACE]);
  MissionPanel(&file.sets[VNFE_SET_CONTROLPANEL], &layout.buttons[VNFE_SET_CONTROLPANEL]);
  StrikePanel(&file.sets[VNFE_SET_STRIKETEAM], &layout.buttons[VNFE_SET_STRIKETEAM]);
  OptionsPanel(&file.sets[VNFE_SET_OPTIONS], &layout.buttons[VNFE_SET_OPTIONS]);
  StatsPanel(&file.sets[VNFE_SET_UNITDESCRIPTION], &layout.buttons[VNFE_SET_UNITDESCRIPTION]);
  OutfitSets(&file, layout.buttons.data());
  DebriefSets(&file, &layout.buttons);
  ReservePanel(&file, &layout.buttons[VNFE_SET_PLATOONSETUP]);
  const VNMKCONTENT_RECT brief = VNMKCONTENT_BRIEF_PANEL, text = VNMKCONTENT_BRIEF_TEXT, map = VNMKCONTENT_BRIEF_MAP;
  file.sets[VNFE_SET_MISSIONBRIEF].frames = {Whole("Panel", kPanelTexture, VNFE_FRAME_PANEL, 0, 0, brief.w, brief.h),
                                             Place("Text", VNFE_FRAME_BRIEF_TEXT, text.x, text.y, text.w, text.h),
                                             Place("Map", VNFE_FRAME_BRIEF_MAP, map.x, map.y, map.w, map.h)};
  BriefingBugPage(&file.sets[VNFE_SET_MISSIONBRIEF], &layout.buttons[VNFE_SET_MISSIONBRIEF]);
  vnB2D_SET& bugs = file.sets[VNFE_SET_BUGICON];
  bugs.frames.clear();
  for (const char* name : VNMKCONTENT_BUG_ICONS)
    bugs.frames.push_back(Icon(name, static_cast<int>(bugs.frames.size()), static_cast<int>(bugs.frames.size()), kIcon));
  file.sets.push_back({VNFE_BUGICON_SET, {0, 0}, bugs.frames});
  const int mx = (640 - VNMKCONTENT_MOVIE_W) / 2, my = (480 - VNMKCONTENT_MOVIE_H) / 2;
  // The driver keeps textures of powers of two; the movie fills the top-left of its own.
  const float du = static_cast<float>(VNMKCONTENT_MOVIE_W) / kMovieTextureW;
  const float dv = static_cast<float>(VNMKCONTENT_MOVIE_H) / kMovieTextureH;
  file.sets.push_back({VNFE_MOVIE_SET, {0, 0},
                       {{"Movie", kMovieTexture, 0, mx, my, VNMKCONTENT_MOVIE_W, VNMKCONTENT_MOVIE_H,
                         0.0f, 0.0f, du, dv}}});
  file.sets.push_back(ButtonSet(kMenuButtons, kMenuW, kMenuH));
  file.sets.push_back(ButtonSet(kListButtons, kListW, VNMKCONTENT_OUTFIT_ROW_H));
  file.sets.push_back(ButtonSet(kMinusButtons, kSquare, kSquare, kMinusTexture));
  file.sets.push_back(ButtonSet(kPlusButtons, kSquare, kSquare, kPlusTexture));
  file.sets.push_back(ButtonSet(kStrikeButtons, VNMKCONTENT_STRIKE_SIDE, VNMKCONTENT_STRIKE_SIDE));
  file.sets.push_back(ButtonSet(kHalfButtons, kHalfW, kHalfH));
  file.sets.push_back(ButtonSet(kStepMinusButtons, kStepW, VNMKCONTENT_STRIKE_SIDE, kMinusTexture));
  file.sets.push_back(ButtonSet(kStepPlusButtons, kStepW, VNMKCONTENT_STRIKE_SIDE, kPlusTexture));
  LoadingSets(&file);
  TrainingPanel(&file, &layout.buttons[VNFE_SET_TRAININGSELECT]);
  layout.buttons.resize(file.sets.size());
  FitButtonLooks(&layout);
  layout.buttons.resize(file.sets.size());
  return PLAT_MakeDirectory((root + "/Interface").c_str()) &&
         vnWRITE_GUILayoutFile(root + "/" + VNFE_INTERFACE_FILE, layout);
}

// The HUD's greyout, in both sizes as effect textures are looked up.
bool WriteGreyout(const std::string& root) {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = 8;
  for (int i = 0; i < 64; ++i) image.pixels.insert(image.pixels.end(), {0, 0, 0, 160});
  return vnWRITE_PPMFile(root + "/sprites/effects/greyout.ppm", image) &&
         vnWRITE_PPMFile(root + "/sprites/effects/greyout_l.ppm", image);
}

// The talking heads' panel: a dark blue plate with a light edge, 256 x 80, cut from the top of a
// 256 x 128 texture (the driver takes only sides of a power of two). Frame 0 is the plate, its
// offset (its top-left) the portrait's place; frame 2 (cut from no texture, so not drawn) ends
// the subtitle at its right edge and sets its height.
bool WriteTalkingHead(const std::string& root) {
  constexpr uint32_t kW = 256, kH = 80, kTextureH = 128;
  vnPPM_IMAGE plate;
  plate.kind = 7;
  plate.width = kW;
  plate.height = kTextureH;
  for (uint32_t y = 0; y < kTextureH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      if (y >= kH) {
        plate.pixels.insert(plate.pixels.end(), {0, 0, 0, 0});
        continue;
      }
      const bool edge = x < 2 || y < 2 || x >= kW - 2 || y >= kH - 2;
      plate.pixels.insert(plate.pixels.end(), {static_cast<uint8_t>(edge ? 200 : 20),
                                               static_cast<uint8_t>(edge ? 220 : 30),
                                               static_cast<uint8_t>(edge ? 255 : 90), 220});
    }
  constexpr int32_t kPlate = 0, kNone = 9;
  vnB2D_FILE file;
  file.textures.push_back({"talkinghead.ppm", kPlate, plate});
  vnB2D_SET set{VNTALKHEAD_PANEL_SET, {0, 0}, {}};
  set.frames = {{"Plate", kPlate, 0, 0, 0, static_cast<int32_t>(kW), static_cast<int32_t>(kH), 0, 0, 1,
                 static_cast<float>(kH) / static_cast<float>(kTextureH)},
                {"Portrait", kNone, 1, 8, 8, 64, 64, 0, 0, 0, 0},
                {"Subtitle", kNone, VNTALKHEAD_FRAME_SUBTITLE, 80, 56, 168, 16, 0, 0, 0, 0}};
  file.sets.push_back(set);
  // Beside common.b2d in "common", where the case-blind lookup finds "Common/".
  return MakeFolders(root, "common/") && vnWRITE_B2DFile(root + "/common/TalkingHead.b2d", file);
}

}  // namespace

bool vnMKCONTENT_Common(const std::string& root) {
  bool ok = WriteCommonB2D(root);
  ok = WritePortraits(root) && ok;
  ok = WriteGameScreen(root) && ok;
  ok = WriteInterface(root) && ok;
  ok = WriteGreyout(root) && ok;
  ok = WriteTalkingHead(root) && ok;
  if (!ok) std::fprintf(stderr, "mkcontent: the interface's pictures under %s are incomplete\n", root.c_str());
  return ok;
}

// The interface's shared pictures, each icon a coloured cell with a dark rim so that it shows
// where it is drawn and which one it is.
#include "tools/mkcontent/common.h"

#include <cstdio>
#include <set>

#include "interface/pointer/pointer.h"
#include "platform/files.h"
#include "tools/writers/b2d_writer.h"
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

vnPPM_IMAGE IconSheet() {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = kSheet;
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const int cell = (y / kCell) * kCells + x / kCell;
      const bool rim = x % kCell == 0 || y % kCell == 0 || x % kCell == kCell - 1 || y % kCell == kCell - 1;
      const uint8_t k = rim ? 2 : 1;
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
  file.sets.push_back(Icons("TalkingHeadIcons", VNCOMMON_TALKINGHEAD_ICONS, 0, 30, kIcon));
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

// The mission's own screen: the settings panel's set, the letterbox's (its bars stretch frame
// 101) and the mission-failed panel's.
bool WriteGameScreen(const std::string& root) {
  vnB2D_FILE file;
  file.textures.push_back({"game.ppm", 0, IconSheet()});
  vnB2D_SET settings{"Settings", {0, 0}, {Icon("Panel", 0, 1, 256)}};
  vnB2D_SET letterbox{"Letterbox", {0, 0}, {Icon("Bar", 101, 0, kSmall)}};
  vnB2D_SET failed{"MissionFailed", {0, 0}, {Icon("Panel", 0, 2, 256)}};
  file.sets = {settings, letterbox, failed};
  return PLAT_MakeDirectory((root + "/Game").c_str()) &&
         vnWRITE_B2DFile(root + "/Game/Game.b2d", file);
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

}  // namespace

bool vnMKCONTENT_Common(const std::string& root) {
  bool ok = WriteCommonB2D(root);
  ok = WritePortraits(root) && ok;
  ok = WriteGameScreen(root) && ok;
  ok = WriteGreyout(root) && ok;
  if (!ok) std::fprintf(stderr, "mkcontent: the interface's pictures under %s are incomplete\n", root.c_str());
  return ok;
}

// The common icon table, copied out of "common/common.b2d".
#include "world/platoon/commonicons.h"

#include <span>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/unittype/unittype.h"

namespace {

// Insignia frame ids start at 1, so aInsignia[i] holds frame id i + 1.
constexpr int32_t kFirstInsigniaId = 1;

// A null frame leaves the icon unloaded, with bLoaded still 0 from the zeroed table. The frame is
// copied by value, so it outlives the parsed file that vnCommonIcons_Load frees.
void Copy(VNCOMMON_ICON* icon, const SPW_B2DFRAME* frame) {
  if (!frame) return;
  icon->frame = *frame;
  icon->frame.pszName = nullptr;  // the file's names go with the file
  icon->bLoaded = 1;
}

// Counts by walking the set's whole frame list.
int32_t CountFrames(const SPW_B2DSET* set) {
  int32_t n = 0;
  for ([[maybe_unused]] SPW_B2DFRAME* f : SGE_ListRecords<SPW_B2DFRAME>(&set->frames)) ++n;
  return n;
}

// The set's frames in the file's order; the list holds the last one first.
void CopyInOrder(std::span<VNCOMMON_ICON> icons, const SPW_B2DFILE* file, const char* name) {
  const SPW_B2DSET* set = SPW_B2D_FindSet(file, name);
  if (!set) {
    PLAT_Trace("vnCommonIcons_Load: no set \"%s\" in %s\n", name, VNCOMMON_ICONS_FILE);
    return;
  }
  // Icon i takes list position count - 1 - i. With three frames, icon 0 gets position 2, which is
  // the file's first frame. Icons past the frame count stay unloaded, and frames past the table's
  // size are ignored.
  const int32_t count = CountFrames(set);
  for (int32_t i = 0; i < static_cast<int32_t>(icons.size()) && i < count; ++i)
    Copy(&icons[static_cast<size_t>(i)], SPW_B2D_GetFrameAt(set, count - 1 - i));
}

// Matches each type to the frame named like it. A type with no info, no such frame, or a frame
// with texture id 0 keeps an unloaded icon, and its getter returns null. A missing set leaves
// every type unloaded without a trace.
void CopyUnitTypes(VNCOMMON_ICONS* icons, const SPW_B2DFILE* file) {
  const SPW_B2DSET* set = SPW_B2D_FindSet(file, "UnitTypeIcons");
  if (!set) return;
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type) {
    const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type);
    const SPW_B2DFRAME* frame = info ? SPW_B2D_FindFrameByName(set, info->pszName, nullptr) : nullptr;
    if (frame && frame->nTextureId) Copy(&icons->aUnitTypes[type], frame);
  }
}

void CopyInsignia(VNCOMMON_ICONS* icons, const SPW_B2DFILE* file) {
  const SPW_B2DSET* set = SPW_B2D_FindSet(file, "InsigniaIcons");
  if (!set) return;
  for (int32_t i = 0; i < VNCOMMON_INSIGNIA_ICONS; ++i)
    Copy(&icons->aInsignia[i], SPW_B2D_GetFrame(set, nullptr, kFirstInsigniaId + i));
}

// N is the length of the array passed in, so each getter is bounded by its own set. The returned
// pointer points into the table and is valid until vnCommonIcons_Free.
template <size_t N>
const SPW_B2DFRAME* Entry(const VNCOMMON_ICON (&set)[N], int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= N || !set[index].bLoaded) return nullptr;
  return &set[index].frame;
}

}  // namespace

// SGE_MemCalloc zeroes the table, so every icon starts unloaded. If the file cannot be parsed, the
// empty table is still returned; only a failed allocation gives null.
VNCOMMON_ICONS* vnCommonIcons_Load(SPW_DISPLAY* display) {
  auto* icons = static_cast<VNCOMMON_ICONS*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNCOMMON_ICONS)));
  if (!icons) {
    PLAT_Trace("vnCommonIcons_Load: no memory for the common icons\n");
    return nullptr;
  }
  SPW_B2DFILE* file = SPW_B2D_Parse(VNCOMMON_ICONS_FILE, display, 1);
  if (!file) return icons;
  CopyUnitTypes(icons, file);
  CopyInOrder(icons->aRanks, file, "RankIcons");
  CopyInOrder(icons->aMisc, file, "MiscIcons");
  CopyInsignia(icons, file);
  CopyInOrder(icons->aTalkingHeads, file, "TalkingHeadIcons");
  CopyInOrder(icons->aMedals, file, "MedalIcons");
  SPW_B2D_Free(file);
  return icons;
}

void vnCommonIcons_Free(VNCOMMON_ICONS* icons) { SGE_MemFree(icons); }

const SPW_B2DFRAME* vnCommonIcons_GetUnitTypeIcon(const VNCOMMON_ICONS* icons, int32_t type) {
  return icons ? Entry(icons->aUnitTypes, type) : nullptr;
}

const SPW_B2DFRAME* vnCommonIcons_GetUnitIcon(const VNCOMMON_ICONS* icons,
                                              const VNPLATOON_UNIT* soldier) {
  if (!icons || !soldier) return nullptr;
  // The fell bit wins over the unit type. Casualty A is tested before B, so a soldier with both
  // bits shows the FELL_A icon.
  if (soldier->dwFlags & VNPLATOON_UNIT_FELL) {
    if (soldier->dwFlags & VNPLATOON_UNIT_CASUALTY_A) return Entry(icons->aMisc, VNCOMMON_MISC_FELL_A);
    if (soldier->dwFlags & VNPLATOON_UNIT_CASUALTY_B) return Entry(icons->aMisc, VNCOMMON_MISC_FELL_B);
    return Entry(icons->aMisc, VNCOMMON_MISC_FELL);
  }
  // A soldier with no type gives -1, which Entry turns into null.
  return Entry(icons->aUnitTypes, vnPLATMAN_GetUnitType(soldier));
}

const SPW_B2DFRAME* vnCommonIcons_GetRankIcon(const VNCOMMON_ICONS* icons, int32_t rank) {
  return icons ? Entry(icons->aRanks, rank) : nullptr;
}
const SPW_B2DFRAME* vnCommonIcons_GetMiscIcon(const VNCOMMON_ICONS* icons, int32_t index) {
  return icons ? Entry(icons->aMisc, index) : nullptr;
}
const SPW_B2DFRAME* vnCommonIcons_GetInsigniaIcon(const VNCOMMON_ICONS* icons, int32_t index) {
  return icons ? Entry(icons->aInsignia, index) : nullptr;
}
const SPW_B2DFRAME* vnCommonIcons_GetTalkingHeadIcon(const VNCOMMON_ICONS* icons, int32_t index) {
  return icons ? Entry(icons->aTalkingHeads, index) : nullptr;
}
const SPW_B2DFRAME* vnCommonIcons_GetMedalIcon(const VNCOMMON_ICONS* icons, int32_t index) {
  return icons ? Entry(icons->aMedals, index) : nullptr;
}

const SPW_B2DFRAME* vnCommonIcons_GetPortraitIcon(const VNCOMMON_ICONS* icons, SPW_DISPLAY* display,
                                                  const VNSOLDIER_PROFILE* profile, int32_t large) {
  // Only a value of exactly 1 picks the large image; any other value picks the small one.
  const char* image = profile ? (large == 1 ? profile->pszLargePortrait : profile->pszPortrait)
                              : nullptr;
  // A null or empty image name falls back to the no-portrait misc icon, which is itself null if it
  // was not loaded.
  if (!image || !image[0]) return vnCommonIcons_GetMiscIcon(icons, VNCOMMON_MISC_NO_PORTRAIT);
  static SPW_B2DFRAME portrait;
  // Reset on each call, so a failed texture lookup leaves id 0 rather than the previous portrait's
  // id.
  portrait = SPW_B2DFRAME{};
  portrait.nWidth = portrait.nHeight = VNCOMMON_PORTRAIT_SIZE;
  portrait.du = portrait.dv = 1.0f;
  // The id is taken only when the display has a driver whose texture lookup exists and returns
  // SPPD_OK. Otherwise the frame keeps texture id 0.
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  int32_t id = 0;
  if (drv && drv->SPPD_TextureGetID && drv->SPPD_TextureGetID(display, image, &id, 1) == SPPD_OK)
    portrait.nTextureId = id;
  return &portrait;
}

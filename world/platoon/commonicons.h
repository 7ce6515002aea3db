#pragma once
// The common icon table: the icons of "common/common.b2d" that the front-end screens and the
// mission's interface draw: one per unit type, the ranks, misc icons, insignia, talking heads
// and medals. Each user loads its own table and frees it.
#include <cstdint>

#include "engine/b2d/b2d.h"
#include "world/platoon/platman.h"

constexpr char VNCOMMON_ICONS_FILE[] = "common/common.b2d";
constexpr int32_t VNCOMMON_RANK_ICONS = 9;
constexpr int32_t VNCOMMON_MISC_ICONS = 8;
constexpr int32_t VNCOMMON_INSIGNIA_ICONS = 10;
constexpr int32_t VNCOMMON_TALKINGHEAD_ICONS = 27;
constexpr int32_t VNCOMMON_MEDAL_ICONS = 8;
// Misc icons: a fallen soldier by his kind of casualty, the empty magazine, reloading, and the
// portrait of a soldier without a profile.
constexpr int32_t VNCOMMON_MISC_FELL_A = 1;
constexpr int32_t VNCOMMON_MISC_FELL_B = 2;
constexpr int32_t VNCOMMON_MISC_FELL = 3;
constexpr int32_t VNCOMMON_MISC_EMPTY_MAGAZINE = 4;
constexpr int32_t VNCOMMON_MISC_RELOADING = 6;
constexpr int32_t VNCOMMON_MISC_NO_PORTRAIT = 7;
constexpr int32_t VNCOMMON_PORTRAIT_SIZE = 64;

// A frame copied out of the file (its name is not kept); bLoaded 0 where the file had none.
struct VNCOMMON_ICON {
  SPW_B2DFRAME frame;
  int32_t bLoaded;
};

struct VNCOMMON_ICONS {
  VNCOMMON_ICON aUnitTypes[VN_UNIT_TYPE_COUNT];  // frames of "UnitTypeIcons" named as the type
  VNCOMMON_ICON aRanks[VNCOMMON_RANK_ICONS];     // "RankIcons" in order
  VNCOMMON_ICON aMisc[VNCOMMON_MISC_ICONS];      // "MiscIcons" in order
  VNCOMMON_ICON aInsignia[VNCOMMON_INSIGNIA_ICONS];  // "InsigniaIcons" frame ids 1 to 10
  VNCOMMON_ICON aTalkingHeads[VNCOMMON_TALKINGHEAD_ICONS];  // "TalkingHeadIcons" in order
  VNCOMMON_ICON aMedals[VNCOMMON_MEDAL_ICONS];   // "MedalIcons" in order
};

// A new table (game memory) from the file on the display (texture ids 0 without one); the sets
// or frames the file lacks stay unloaded. Null when the memory is full.
VNCOMMON_ICONS* vnCommonIcons_Load(SPW_DISPLAY* display);
void vnCommonIcons_Free(VNCOMMON_ICONS* icons);

// The frame of an icon, null where the table has none or the index is outside its set.
const SPW_B2DFRAME* vnCommonIcons_GetUnitTypeIcon(const VNCOMMON_ICONS* icons, int32_t type);
// A fallen soldier's misc icon by his kind of casualty, else the icon of the type he fights as.
const SPW_B2DFRAME* vnCommonIcons_GetUnitIcon(const VNCOMMON_ICONS* icons,
                                              const VNPLATOON_UNIT* soldier);
const SPW_B2DFRAME* vnCommonIcons_GetRankIcon(const VNCOMMON_ICONS* icons, int32_t rank);
const SPW_B2DFRAME* vnCommonIcons_GetMiscIcon(const VNCOMMON_ICONS* icons, int32_t index);
const SPW_B2DFRAME* vnCommonIcons_GetInsigniaIcon(const VNCOMMON_ICONS* icons, int32_t index);
const SPW_B2DFRAME* vnCommonIcons_GetTalkingHeadIcon(const VNCOMMON_ICONS* icons, int32_t index);
const SPW_B2DFRAME* vnCommonIcons_GetMedalIcon(const VNCOMMON_ICONS* icons, int32_t index);
// A 64 x 64 icon of the profile's portrait (its large image when large is 1) over the whole
// texture, in a record that the next call overwrites; misc icon 7 without a profile or
// portrait.
const SPW_B2DFRAME* vnCommonIcons_GetPortraitIcon(const VNCOMMON_ICONS* icons, SPW_DISPLAY* display,
                                                  const VNSOLDIER_PROFILE* profile, int32_t large);

// The platoon manager's attribute rows: its own copy of the unit attribute file, read at
// start-up so that the front end can roll stats and arm soldiers before any mission has run,
// with each type's frame id in the common icons' "UnitTypeIcons" set.
#include <array>
#include <cstring>

#include "engine/b2d/b2d.h"
#include "platform/trace.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"

namespace {

// Kept outside the memory blocks: the rows outlive every mission and every block restart.
std::array<VNUNIT_ATTR, VN_UNIT_TYPE_COUNT> g_rows;
bool g_read = false;

}  // namespace

int32_t vnPLATMAN_LoadAttributes() {
  std::memset(static_cast<void*>(g_rows.data()), 0, sizeof g_rows);
  // A missing file leaves the rows zero: no type is then an item, a suit or a specialist.
  const int32_t read = vnUNITATTR_ReadFile(g_rows.data(), nullptr);
  g_read = true;
  return read;
}

int32_t vnPLATMAN_LoadUnitTypeIconIds() {
  if (!g_read) return 0;
  for (VNUNIT_ATTR& row : g_rows) row.adwValues[VN_ATTR_ICON] = static_cast<uint32_t>(VNPLATMAN_NO_ICON);
  // Names only: the ids are looked up here, the textures are loaded by the screens that draw.
  SPW_B2DFILE* file = SPW_B2D_Parse(VNCOMMON_ICONS_FILE, nullptr, 1);
  if (!file) return 0;
  const SPW_B2DSET* set = SPW_B2D_FindSet(file, "UnitTypeIcons");
  if (!set) PLAT_Trace("vnPLATMAN_LoadUnitTypeIconIds: no set \"UnitTypeIcons\" in %s\n", VNCOMMON_ICONS_FILE);
  int32_t found = 0;
  for (int32_t type = 0; set && type < VN_UNIT_TYPE_COUNT; ++type) {
    const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(type);
    const SPW_B2DFRAME* frame = info ? SPW_B2D_FindFrameByName(set, info->pszName, nullptr) : nullptr;
    if (!frame || !SPW_B2D_FindTexture(file, frame->nTexture)) continue;
    g_rows[static_cast<size_t>(type)].adwValues[VN_ATTR_ICON] = static_cast<uint32_t>(frame->nId);
    ++found;
  }
  SPW_B2D_Free(file);
  return found;
}

void vnPLATMAN_FreeAttributes() { g_read = false; }

const VNUNIT_ATTR* vnPLATMAN_GetAttributes() {
  return g_read ? g_rows.data() : vnUNITATTR_LoadedRow(0);
}

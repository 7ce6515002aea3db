// Which model file and shared animation set each scout suit type loads; apart from the class so
// that the content writer can name the same files.
#include <iterator>

#include "terran/scoutsuit.h"
#include "world/unittype/unittype.h"

namespace {

constexpr VNSUIT_MODELROW kScout[] = {
    {VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_0_FEM, 0, "EXPORT/Pows/TSco1MAnims.pow", 1, 5, -1},
    {VN_UNIT_TYPE_SUIT_SCOUT_1, VN_UNIT_TYPE_SUIT_SCOUT_1_FEM, 0, "EXPORT/Pows/TMar2MAnims.pow", 1, 1, -1},
    {VN_UNIT_TYPE_SUIT_SCOUT_2, VN_UNIT_TYPE_SUIT_SCOUT_2_FEM, 1, "EXPORT/Pows/TSco3MaMAnims.pow", 0, 0, -1},
    {0, -1, 0, "EXPORT/Pows/TCapMaMAnims.pow", 0, 0, VN_UNIT_TYPE_SUIT_SCOUT_2},
};

}  // namespace

void vnSUIT_ScoutModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out) {
  vnSUIT_ModelFromRows(kScout, static_cast<int32_t>(std::size(kScout)), type, rowFlags, out);
}

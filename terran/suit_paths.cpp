// Which model file and shared animation set each suit type loads. Kept apart from the model code
// so that the content writer can name the same files.
#include <cstdio>
#include <iterator>

#include "terran/suit.h"
#include "world/unittype/unittype.h"

namespace {

// The shared set of the tier-2 rows and of each table's closing default row.
constexpr const char* kSoldierSet = "EXPORT/Pows/TCapMaMAnims.pow";

// The last row is the default: its range 0 to -1 matches no type, and it names the type its path
// is built for.
constexpr VNSUIT_MODELROW kBrakkar[] = {
    {VN_UNIT_TYPE_SUIT_BRAKKAR_0, VN_UNIT_TYPE_SUIT_BRAKKAR_0_FEM, 0, "EXPORT/Pows/TMar1MAnims.pow",
     1, 5, -1},
    {VN_UNIT_TYPE_SUIT_BRAKKAR_1, VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM, 0, "EXPORT/Pows/TMar2MAnims.pow",
     1, 7, -1},
    {VN_UNIT_TYPE_SUIT_BRAKKAR_2, VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM, 1, kSoldierSet, 0, 0, -1},
    {0, -1, 0, kSoldierSet, 0, 0, VN_UNIT_TYPE_SUIT_BRAKKAR_2},
};

constexpr VNSUIT_MODELROW kCommand[] = {
    {VN_UNIT_TYPE_SUIT_COMMAND_0, VN_UNIT_TYPE_SUIT_COMMAND_0_FEM, 0, "EXPORT/Pows/TCom1MAnims.pow",
     1, 5, -1},
    {VN_UNIT_TYPE_SUIT_COMMAND_1, VN_UNIT_TYPE_SUIT_COMMAND_1_FEM, 0, "EXPORT/Pows/TMar2MAnims.pow",
     1, 1, -1},
    {VN_UNIT_TYPE_SUIT_COMMAND_2, VN_UNIT_TYPE_SUIT_COMMAND_2_FEM, 1, kSoldierSet, 0, 0, -1},
    {0, -1, 0, kSoldierSet, 0, 0, VN_UNIT_TYPE_SUIT_COMMAND_2},
};

}  // namespace

// count must be at least 1. The default row is taken first and every other row is tested, so a
// later matching row wins over an earlier one. A row with no build type builds from the unit's own
// type, with no infix when unsexed and "fe" or "ma" by the female row flag when sexed. A type in
// no range, such as a scout suit, gets kSoldierSet and the path built for the table's tier-2 type
// with "ma".
void vnSUIT_ModelFromRows(const VNSUIT_MODELROW* rows, int32_t count, int32_t type,
                          uint32_t rowFlags, VNSUIT_MODEL* out) {
  const VNSUIT_MODELROW* row = &rows[count - 1];
  for (int32_t i = 0; i + 1 < count; ++i)
    if (type >= rows[i].first && type <= rows[i].last) row = &rows[i];
  const bool own = row->buildFor < 0;
  const char* infix = !own                                ? "ma"
                      : !row->sexed                        ? ""
                      : (rowFlags & VNINFANTRY_ROW_FEMALE) ? "fe"
                                                           : "ma";
  const char* path = vnUNITMAN_BuildPowPath(own ? type : row->buildFor, infix, "manims");
  // snprintf cuts a long path to the size of out->path and always ends it with a null.
  std::snprintf(out->path, sizeof out->path, "%s", path);
  out->set = row->set;
  out->exploding = row->exploding;
  out->startAnim = row->startAnim;
}

void vnSUIT_BrakkarModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out) {
  vnSUIT_ModelFromRows(kBrakkar, static_cast<int32_t>(std::size(kBrakkar)), type, rowFlags, out);
}

void vnSUIT_CommandModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out) {
  vnSUIT_ModelFromRows(kCommand, static_cast<int32_t>(std::size(kCommand)), type, rowFlags, out);
}

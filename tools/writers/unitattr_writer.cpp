/*
 * Writes the unit attribute table and the weapon modifier table as space-separated text under the
 * root's "units" folder. Each text builder returns the whole file, and each writer passes it to
 * WriteUnder, which makes the folder first; the attribute writer first refuses rows with too many
 * linked types.
 */
#include "tools/writers/unitattr_writer.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/writers/file_writer.h"

namespace {

constexpr size_t kMaxLinked = 8;
constexpr int32_t kIndicesPerLine = 10;

// Nine significant digits give back the same float.
void AppendFloat(std::string& out, float v) { vnWRITE_Append(out, " %.9g", static_cast<double>(v)); }

bool WriteUnder(const char* who, const std::string& root, const char* name,
                const std::string& text) {
  const std::string folder = root + "/units";
  // If the folder cannot be made, the call returns false before any file is written.
  if (!PLAT_MakeDirectory(folder.c_str())) {
    PLAT_Trace("%s: cannot make %s\n", who, folder.c_str());
    return false;
  }
  return vnWRITE_WholeFile(who, folder + "/" + name, text.data(), text.size());
}

}  // namespace

std::string vnWRITE_UnitAttrText(const std::vector<VNWRITE_UNITATTR>& rows) {
  std::string out =
      "// type, values 2-4, 6-8, supply, value 10, values 11-29, flags, linked types\n";
  for (const VNWRITE_UNITATTR& r : rows) {
    // The type starts the row with no leading space; every later value brings its own.
    vnWRITE_Append(out, "%d", r.type);
    for (int32_t v : r.ints) vnWRITE_Append(out, " %d", v);
    AppendFloat(out, r.supply);
    vnWRITE_Append(out, " %d", r.value10);
    for (float v : r.floats) AppendFloat(out, v);
    vnWRITE_Append(out, " %d", static_cast<int32_t>(r.flags));
    // Linked types beyond kMaxLinked are cut off here without a trace, whereas vnWRITE_UnitAttrs
    // refuses such rows.
    for (size_t i = 0; i < r.linked.size() && i < kMaxLinked; ++i) vnWRITE_Append(out, " %d", r.linked[i]);
    out += '\n';
  }
  // The table ends with an empty line.
  out += '\n';
  return out;
}

bool vnWRITE_UnitAttrs(const std::string& root, const std::vector<VNWRITE_UNITATTR>& rows) {
  for (const VNWRITE_UNITATTR& r : rows) {
    // All rows are checked before writing, so a refused table leaves no file.
    if (r.linked.size() > kMaxLinked) {
      PLAT_Trace("vnWRITE_UnitAttrs: type %d has more than %zu linked types\n", r.type, kMaxLinked);
      return false;
    }
  }
  return WriteUnder("vnWRITE_UnitAttrs", root, "vn_db_attr.txt", vnWRITE_UnitAttrText(rows));
}

std::string vnWRITE_WeaponModsText(const VNWRITE_WEAPONMODS& mods) {
  std::string out;
  for (const auto& row : mods.matrix) {
    for (float v : row) AppendFloat(out, v);
    out += '\n';
  }
  for (const auto* indices : {&mods.rowOfType, &mods.colOfType}) {
    for (int32_t t = 0; t < VNWRITE_UNIT_TYPES; ++t) {
      vnWRITE_Append(out, " %d", (*indices)[static_cast<size_t>(t)]);
      // A line breaks after every tenth index and after the last type, so each index table holds
      // 0-9, then 10-19 and so on, and the second table starts on a new line.
      if (t % kIndicesPerLine == kIndicesPerLine - 1 || t == VNWRITE_UNIT_TYPES - 1) out += '\n';
    }
  }
  return out;
}

bool vnWRITE_WeaponMods(const std::string& root, const VNWRITE_WEAPONMODS& mods) {
  return WriteUnder("vnWRITE_WeaponMods", root, "VN_WeaponMods.txt", vnWRITE_WeaponModsText(mods));
}

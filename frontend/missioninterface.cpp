// The mission interface file.
#include "frontend/missioninterface.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/mission/missiondef.h"
#include "platform/trace.h"
#include "shell/util.h"
#include "world/platoon/platman.h"

namespace {

constexpr int32_t kNameSize = 256;

// What a section sets on the row of the type it names.
enum Section { kBugs, kTechs, kMandatory, kExcluded, kVisitors };
// Only the sections with bCounted, tech and mandatory, read a count after the name.
struct SECTION {
  const char* pszName;
  const char* pszWord;  // in the trace of a name that is no type
  bool bCounted;
};
// Indexed by Section, so its rows must follow the enum's order.
constexpr SECTION kSections[] = {
    {"bugs", "bug", false},          {"tech", "tech", true},        {"mandatory", "mandatory", true},
    {"excluded", "excluded", false}, {"visitors", "visitor", false},
};

// What each line read is given: the table being filled and the section being read.
struct READ {
  VNMISSION_INTERFACE* table;
  Section section;
};

// A count is a decimal number, none below 0 or past int32; text after it is left alone.
bool ReadCount(const char* text, int32_t* count) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || v < 0 || v > INT32_MAX) return false;
  *count = static_cast<int32_t>(v);
  return true;
}

int ReadLine(const char* value, void* output, void* /*user*/) {
  auto* r = static_cast<READ*>(output);
  const SECTION& s = kSections[r->section];
  char name[kNameSize] = {};
  int rest = 0;
  // The name is the first word, cut to 255 characters to fit the buffer. rest is the offset past
  // the name and the blanks after it, so "marine 4" gives the name "marine" and the count is read
  // from "4".
  if (std::sscanf(value, "%255s %n", name, &rest) < 1) return 0;  // missing or empty: the end
  const int32_t type = vnUNITMAN_FindTypeByName(name);
  // Returning 0 ends the reading of this section; returning 1 goes on to the next line.
  if (type < 0) {
    PLAT_Trace("there is an invalid %s unit for this level! [%s]\n", s.pszWord, name);
    return 0;
  }
  int32_t count = 0;  // a line without a number counts none
  // A name with nothing after it keeps the count at 0; a bad count also ends the section.
  if (s.bCounted && value[rest] != '\0' && !ReadCount(value + rest, &count)) {
    PLAT_Trace("there is an invalid %s count for this level! [%s] [%s]\n", s.pszWord, name,
               value + rest);
    return 0;
  }
  VNMISSION_INTERFACE_ROW& row = r->table->aRows[type];
  switch (r->section) {
    case kBugs: row.bBug = 1; break;
    case kTechs:
      row.bTech = 1;
      row.nTechCount = count;
      break;
    case kMandatory: {
      const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
      // The type is traced but is still made mandatory.
      if (rows && (rows[type].dwFlags & VNPLATMAN_ATTR_WOMAN))
        PLAT_Trace("females can't be mandatory! [%s]\n", name);
      row.bMandatory = 1;
      row.nMandatoryCount = count;
      break;
    }
    case kExcluded: row.bExcluded = 1; break;
    case kVisitors: row.bVisitor = 1; break;
  }
  return 1;
}

bool Excluded(const VNMISSION_INTERFACE* table, int32_t a, int32_t b) {
  return vnFRONTEND_IsExcluded(table, a) || vnFRONTEND_IsExcluded(table, b);
}

}  // namespace

int32_t vnFRONTEND_ReadInterfaceFile(const VNMISSION_DEF* def, VNMISSION_INTERFACE* table) {
  if (!table) return 1;
  // Counts and visitor flags are not cleared here; a count means something only where its flag is
  // set.
  for (VNMISSION_INTERFACE_ROW& row : table->aRows) {
    row.bBug = row.bTech = row.bMandatory = row.bExcluded = 0;
  }
  if (!def || !def->pszName) return 1;
  const std::string path = std::string("missions/") + def->pszName + "/interface.txt";
  PLAT_Trace("Opening interface file: [%s]\n", path.c_str());
  READ read{table, kBugs};
  // The file is read once per section, and each pass uses the same READ set to the next section.
  for (const Section s : {kBugs, kTechs, kMandatory, kExcluded, kVisitors}) {
    read.section = s;
    vnUTIL_ReadIniLines(path.c_str(), kSections[s].pszName, ReadLine, &read, nullptr,
                        VN_UTIL_INI_NO_LIMIT);
  }
  PLAT_Trace("Closing interface file: [%s]\n", path.c_str());
  return 1;
}

int32_t vnFRONTEND_NextBugRow(const VNMISSION_INTERFACE* table, int32_t i) {
  // The search starts just above i, so i = -1 starts at row 0, and so does any i below -1. A null
  // table gives -1.
  for (int32_t k = i < -1 ? 0 : i + 1; table && k < VN_UNIT_TYPE_COUNT; ++k)
    if (table->aRows[k].bBug) return k;
  return -1;
}

int32_t vnFRONTEND_PrevBugRow(const VNMISSION_INTERFACE* table, int32_t i) {
  // An i past the table is taken as the table's size, so the search then starts at the last row.
  for (int32_t k = (i > VN_UNIT_TYPE_COUNT ? VN_UNIT_TYPE_COUNT : i) - 1; table && k >= 0; --k)
    if (table->aRows[k].bBug) return k;
  return -1;
}

const VNMISSION_INTERFACE_ROW* vnFRONTEND_GetTechRow(const VNMISSION_INTERFACE* table, int32_t i) {
  if (!table || i < 0 || i >= VN_UNIT_TYPE_COUNT || !table->aRows[i].bTech) return nullptr;
  return &table->aRows[i];
}

int32_t vnFRONTEND_IsExcluded(const VNMISSION_INTERFACE* table, int32_t i) {
  if (!table || i < 0 || i >= VN_UNIT_TYPE_COUNT) return 0;
  return table->aRows[i].bExcluded;
}

void vnFRONTEND_ApplyExclusions(const VNMISSION_INTERFACE* table, VNPLATOON* platoon) {
  if (!table || !platoon) return;
  for (VNPLATOON_UNIT* soldier : platoon->apUnits) {
    if (!soldier) continue;
    // If either of the two weapons is excluded, the soldier gets the default items, and if either
    // of the two equipment slots is excluded, the default tech; every soldier is validated
    // afterwards.
    if (Excluded(table, soldier->anWeapons[0], soldier->anWeapons[1])) vnPLATMAN_GiveDefaultItems(soldier);
    if (Excluded(table, soldier->anEquipment[0], soldier->anEquipment[1])) vnPLATMAN_GiveDefaultTech(soldier);
    vnPLATMAN_ValidateEquipment(platoon, soldier);
  }
  for (int32_t slot = VNPLATOON_FIRST_SPECIALIST; slot < VNPLATOON_SLOTS; ++slot) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    // The new type is the medic type plus vnPLATMAN_IsFemale's result.
    if (soldier && vnFRONTEND_IsExcluded(table, soldier->nSpecialistType))
      vnPLATMAN_SetUnitType(platoon, soldier, VN_UNIT_TYPE_TERRAN_MEDIC + vnPLATMAN_IsFemale(soldier));
  }
}

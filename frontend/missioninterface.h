#pragma once
// The mission's interface file "missions/<mission>/interface.txt": per unit type, whether the
// briefing presents the creature, which tech items the strike team may take and how many, which
// types it must hold and how many, which are excluded, and which visit.
#include <cstdint>

#include "world/unittype/unittype.h"

struct VNMISSION_DEF;
struct VNPLATOON;

// A unit type's row; a count means something only where its flag is 1.
struct VNMISSION_INTERFACE_ROW {
  int32_t bBug;
  int32_t bTech;
  int32_t nTechCount;
  int32_t bMandatory;
  int32_t nMandatoryCount;
  int32_t bExcluded;
  int32_t bVisitor;
};
struct VNMISSION_INTERFACE {
  VNMISSION_INTERFACE_ROW aRows[VN_UNIT_TYPE_COUNT];
};

// Clears every row's bug, tech, mandatory and excluded flags (visitors stay) and reads the five
// sections "bugs", "tech", "mandatory", "excluded", "visitors" of the mission's file, each
// through "line0", "line1", ... until the first missing or empty line or a name that is no unit
// type (traced). A tech or mandatory line without a count counts 0. A missing file sets nothing.
// 1.
int32_t vnFRONTEND_ReadInterfaceFile(const VNMISSION_DEF* def, VNMISSION_INTERFACE* table);
// The next row above i (the previous below i) that presents a creature, -1 when none.
int32_t vnFRONTEND_NextBugRow(const VNMISSION_INTERFACE* table, int32_t i);
int32_t vnFRONTEND_PrevBugRow(const VNMISSION_INTERFACE* table, int32_t i);
// Row i when its tech item is allowed, else null.
const VNMISSION_INTERFACE_ROW* vnFRONTEND_GetTechRow(const VNMISSION_INTERFACE* table, int32_t i);
// The excluded flag of row i; 0 for no type (-1) or a type out of the table.
int32_t vnFRONTEND_IsExcluded(const VNMISSION_INTERFACE* table, int32_t i);
// Takes the platoon's excluded items away (his type's defaults instead, upgrades applied) and
// makes a medic of every specialist whose type is excluded.
void vnFRONTEND_ApplyExclusions(const VNMISSION_INTERFACE* table, VNPLATOON* platoon);

// The scripts' composition root: every mission's row, in the order of registration. A new
// mission adds its header and its row here; the frame itself knows no mission.
#include "missions/scripts/frame.h"

#include "missions/scripts/c1m1a.h"
#include "missions/scripts/c1m1b.h"
#include "missions/scripts/c1m1c.h"
#include "missions/scripts/c1m1d.h"
#include "missions/scripts/c1m2.h"
#include "missions/scripts/c1m3.h"
#include "missions/scripts/c1m4.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/c1m6.h"
#include "missions/scripts/c1m7.h"
#include "missions/scripts/c2m1.h"
#include "missions/scripts/c2m2.h"
#include "missions/scripts/c2m3.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/c2m5.h"
#include "missions/scripts/c2m6.h"
#include "missions/scripts/c2m7.h"
#include "missions/scripts/c3m1.h"
#include "missions/scripts/c3m2.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/c3m4.h"
#include "missions/scripts/c3m5.h"
#include "missions/scripts/c3m6.h"
#include "missions/scripts/c3m7.h"

// The array's bound is VNMISSION_SCRIPTS, so listing more rows than that count is a compile error.
// The position of each row here is the order in which the rows are registered.
const VNMISSION_ROW* const VNMISSION_ROWS[VNMISSION_SCRIPTS] = {
    &VNMISSION_C1M1A,
    &VNMISSION_C1M1B,
    &VNMISSION_C1M1C,
    &VNMISSION_C1M1D,
    &VNMISSION_C1M2,
    &VNMISSION_C1M3,
    &VNMISSION_C1M4,
    &VNMISSION_C1M5,
    &VNMISSION_C1M6,
    &VNMISSION_C1M7,
    &VNMISSION_C2M1,
    &VNMISSION_C2M2,
    &VNMISSION_C2M3,
    &VNMISSION_C2M4,
    &VNMISSION_C2M5,
    &VNMISSION_C2M6,
    &VNMISSION_C2M7,
    &VNMISSION_C3M1,
    &VNMISSION_C3M2,
    &VNMISSION_C3M3,
    &VNMISSION_C3M4,
    &VNMISSION_C3M5,
    &VNMISSION_C3M6,
    &VNMISSION_C3M7,
};

// Hands the whole table to the frame in one call, in array order, and returns whatever
// vnMISSION_RegisterRows reports.
int32_t vnMISSION_RegisterScripts() {
  return vnMISSION_RegisterRows(VNMISSION_ROWS, VNMISSION_SCRIPTS);
}

// Searches the rows for the type id, and the first row whose nTypeId matches decides, so a later
// duplicate is never consulted. An id that no row has reads as 0, the same answer as a row that is
// not frame-only.
int32_t vnMISSION_IsFrameOnly(int32_t typeId) {
  for (const VNMISSION_ROW* row : VNMISSION_ROWS)
    if (row->nTypeId == typeId) return vnMISSION_IsFrameOnlyRow(*row) ? 1 : 0;
  return 0;
}

// The strike team's whereabouts in the log.
#include "missions/control/teamreport.h"

#include "engine/math/vecmath.h"
#include "missions/control/spawncap.h"
#include "platform/trace.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// The report's memory between looks; g_report is reset wholesale by vnMISSCONT_StartTeamReport.
struct Report {
  float fClock = 0.0f;
  bool abKnown[VNPLATOON_FIELDED]{};
  SPW_VECTOR avLast[VNPLATOON_FIELDED]{};
  int32_t nSpawnedBugs = 0;
};
Report g_report;

// With all set, every fielded soldier that has a unit is logged. Otherwise a soldier is logged
// only when he was never logged or is at least VNMISSCONT_REPORT_DISTANCE from his last logged
// place: with the distance at 1.0, a soldier 0.9 away is skipped and one 1.0 away is logged and
// becomes the new reference.
void ReportMoved(const VNPLATOON* platoon, bool all) {
  if (!platoon) return;
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[VNPLATOON_FIRST_FIELDED + i];
    const VNUNIT* unit =
        soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit) continue;
    const SPW_VECTOR& at = unit->vPos;
    if (!all && g_report.abKnown[i] &&
        SPW_VecDistSq(&at, &g_report.avLast[i]) < VNMISSCONT_REPORT_DISTANCE * VNMISSCONT_REPORT_DISTANCE)
      continue;
    g_report.abKnown[i] = true;
    g_report.avLast[i] = at;
    PLAT_Trace("MISSCONT: strike team unit %u at (%.2f, %.2f, %.2f)\n", unit->dwId, at.x, at.y,
               at.z);
  }
}

// Only a change is logged; since the kept count starts at 0, a mission whose count is still 0 at
// the first look logs nothing.
void ReportSpawnedBugs() {
  const int32_t alive = vnMISSCONT_GetSpawnedBugs();
  if (alive == g_report.nSpawnedBugs) return;
  g_report.nSpawnedBugs = alive;
  PLAT_Trace("MISSCONT: %d spawned bugs alive\n", alive);
}

}  // namespace

void vnMISSCONT_StartTeamReport(const VNPLATOON* platoon) {
  g_report = Report{};
  ReportMoved(platoon, true);
}

void vnMISSCONT_TeamReportStep(const VNPLATOON* platoon, float delta) {
  // The clock restarts at 0 rather than keeping the overshoot, so with steps of 0.3 s the looks
  // fall at 1.2 s, then 1.2 s later again.
  g_report.fClock += delta;
  if (g_report.fClock < VNMISSCONT_REPORT_SECONDS) return;
  g_report.fClock = 0.0f;
  ReportMoved(platoon, false);
  ReportSpawnedBugs();
}

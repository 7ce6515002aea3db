// The strike team's whereabouts in the log.
#include "missions/control/services/teamreport.h"

#include "engine/math/vecmath.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/spawncap.h"
#include "platform/trace.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

VNMISSCONT_TEAMREPORT& Report() { return vnMISSCONT_State().report; }

void ReportMoved(const VNPLATOON* platoon, bool all) {
  if (!platoon) return;
  VNMISSCONT_TEAMREPORT& r = Report();
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[VNPLATOON_FIRST_FIELDED + i];
    const VNUNIT* unit =
        soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit) continue;
    const SPW_VECTOR& at = unit->vPos;
    // A walk seldom ends a whole report distance from the last place the report gave: the
    // place where he came to rest is reported too.
    const bool seen = r.abKnown[i];
    // The soldier is resting when he moved less than VNMISSCONT_REPORT_STILL since the previous
    // check, not since the previous report.
    const bool resting = seen && SPW_VecDistSq(&at, &r.avSeen[i]) <
                                     VNMISSCONT_REPORT_STILL * VNMISSCONT_REPORT_STILL;
    // The last-seen place is updated at every check, whether or not a line is logged.
    r.avSeen[i] = at;
    const float since = seen ? SPW_VecDistSq(&at, &r.avLast[i]) : 0.0f;
    const float needed = resting ? VNMISSCONT_REPORT_STILL : VNMISSCONT_REPORT_DISTANCE;
    // A walker needs VNMISSCONT_REPORT_DISTANCE from his last reported place, while a resting
    // soldier needs only VNMISSCONT_REPORT_STILL. A walk that stops short of the full distance is
    // therefore still logged once he rests, provided he ended at least the still distance from his
    // last report.
    if (!all && seen && since < needed * needed) continue;
    r.abKnown[i] = true;
    r.avLast[i] = at;
    PLAT_Trace("MISSCONT: strike team unit %u at (%.2f, %.2f, %.2f)\n", unit->dwId, at.x, at.y,
               at.z);
  }
}

void ReportSpawnedBugs() {
  const int32_t alive = vnMISSCONT_GetSpawnedBugs();
  // A line is logged only when the count changed. After vnMISSCONT_StartTeamReport zeroes the
  // record, a count of 0 stays silent.
  if (alive == Report().nSpawnedBugs) return;
  Report().nSpawnedBugs = alive;
  PLAT_Trace("MISSCONT: %d spawned bugs alive\n", alive);
}

}  // namespace

void vnMISSCONT_StartTeamReport(const VNPLATOON* platoon) {
  Report() = {};
  // Zeroed first, then with all set, so that every fielded unit that exists is logged once at the
  // start.
  ReportMoved(platoon, true);
}

void vnMISSCONT_TeamReportStep(const VNPLATOON* platoon, float delta) {
  VNMISSCONT_TEAMREPORT& r = Report();
  r.fClock += delta;
  if (r.fClock < VNMISSCONT_REPORT_SECONDS) return;
  // The clock is reset to zero rather than reduced by the period, so any overshoot is dropped.
  // With a 1 s period and steps of 0.3 s, the clock reaches 1.2 and the next period starts from 0.
  r.fClock = 0.0f;
  ReportMoved(platoon, false);
  ReportSpawnedBugs();
}

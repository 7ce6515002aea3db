#pragma once
// The strike team's whereabouts in the log: every soldier when the mission starts, then each
// one that has come far enough from where it was last reported, or has come to rest anywhere
// else, looked at once a second; with them the count of the bugs that holes spawned, when it
// changed.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/platoon/platman.h"


// A soldier is reported again once this far from its last report, or once he moved less than
// the second distance since the last look and stands farther than it from his last report: the
// log's last place of a soldier is where he stopped.
constexpr float VNMISSCONT_REPORT_DISTANCE = 1.0f;
constexpr float VNMISSCONT_REPORT_STILL = 0.01f;
constexpr float VNMISSCONT_REPORT_SECONDS = 1.0f;

// What the report last told: the clock towards the next look, where each fielded soldier was
// reported and where he stood at the last look, and the count of spawned bugs alive.
struct VNMISSCONT_TEAMREPORT {
  float fClock;
  bool abKnown[VNPLATOON_FIELDED];
  SPW_VECTOR avLast[VNPLATOON_FIELDED];
  SPW_VECTOR avSeen[VNPLATOON_FIELDED];
  int32_t nSpawnedBugs;
};

// Reports every soldier of the platoon's strike team and starts over from there.
void vnMISSCONT_StartTeamReport(const VNPLATOON* platoon);
// Advances the report's clock; once a second, reports the soldiers that moved far or came to
// rest, and a changed count of spawned bugs alive.
void vnMISSCONT_TeamReportStep(const VNPLATOON* platoon, float delta);

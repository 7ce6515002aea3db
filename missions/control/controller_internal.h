#pragma once
// What the controller's files share beyond the state record: the words kept outside it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/striketeam.h"
#include "platform/pages.h"

struct VNMISSCONT_OUTSIDE {
  int32_t nExitCode;  // handed to the parent as the result
  int32_t nMissionsPlayed;
  int32_t bDialogueInterrupted;  // a talking-head line was cut by the failure dialog
  int32_t nRetriesUsed;  // kept past the mission's end: the debriefing reads it
  // The record the parent is handed at the end: the exit code and the strike team's kills.
  VNMISSION_RESULTS results;
  std::unique_ptr<void, PLAT_PAGESDELETER> levelMemory{nullptr, {VNMISSCONT_LEVEL_MEMORY}};
  SGE_MEMBLOCK* pLevelBlock;
  char szLoadFailure[VNMISSCONT_LOAD_FAILURE_SIZE];  // the reason a load gave up, else empty
};
VNMISSCONT_OUTSIDE& vnMISSCONT_Outside();

// Builds the mission (creation); 0 when it cannot be built and the controller ends with quit.
int32_t vnMISSCONT_Load(SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2);
// Tears down what the load made, in order.
void vnMISSCONT_Teardown();
// The result (2340), the fade's end (4118), a child's end (5).
void vnMISSCONT_OnResult(int32_t code, int32_t seconds);
void vnMISSCONT_OnFadeDone(const void* request);
void vnMISSCONT_OnChildEnded(const SGE_TASK* child, SGE_PARAM code);
// Ends at once with the code, without a fade (a load that failed).
void vnMISSCONT_Finish(int32_t code);

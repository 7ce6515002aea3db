#pragma once
// A hole task as the hole's handler answers the file reader: the text and the weight, rate and
// reserve messages, on a record with the holes' defaults. The unit tests and the fuzzing harness
// of the bug hole file register it at VNTT_BUGHOLE.
#include "creatures/bughole.h"
#include "creatures/bugholefile.h"
#include "world/mission/filedata.h"
#include "engine/kernel/kernel.h"
#include "world/unittype/unittype.h"

struct StandInHole {
  VNBUGHOLE hole;
};

inline SGE_RESULT StandInHoleHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  VNBUGHOLE* hole = &SGE_TaskData<StandInHole>(task)->hole;
  switch (msg) {
    case SGM_TASK_CREATE:
      *hole = VNBUGHOLE{};
      hole->pUnit = SGE_ParamPtr<VNUNIT>(p1);
      hole->nKind = VNBUGHOLE_KIND_DYNAMIC;
      hole->fThreshold = 1.0f;
      hole->nFixedType = VN_UNIT_TYPE_BUG_WORKER;
      vnBugHole_SetWeight(hole, VNBUGHOLE_WARRIOR_SLOT, VNBUGHOLE_DEFAULT_WEIGHT);
      break;
    case SGM_BUGHOLE_LOAD_TEXT: {
      const auto* file = SGE_ParamPtr<const VNAIEDIT_FILEDATA>(p1);
      vnBugHole_PlaceStringParsing(task, hole, file->pText, file->nLength);
      return 1;
    }
    case SGM_BUGHOLE_CLEAR_WEIGHTS: vnBugHole_ClearWeights(hole); return 1;
    case SGM_BUGHOLE_SET_WEIGHT: return vnBugHole_SetWeight(hole, p1, p2);
    case SGM_BUGHOLE_SET_RATE: return vnBugHole_SetRate(hole, p2, p1);
    case SGM_BUGHOLE_SET_RESERVE: return vnBugHole_SetReserve(hole, p2, p1);
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

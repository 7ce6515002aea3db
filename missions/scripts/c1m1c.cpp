// The first campaign's third training mission: the tag table as the HUD reads it.
#include "missions/scripts/c1m1c.h"

#include <algorithm>

#include "world/mission/missiontasks.h"

const VNMISSION_ROW VNMISSION_C1M1C = {.nTypeId = VNTT_C1M1C,
                                       .nStateBytes = static_cast<int32_t>(sizeof(VNC1M1C_STATE))};

int32_t vnC1M1C_GetButtonState(uint32_t unitId) {
  SGE_TASK* mission = vnMISSCONT_GetMissionTask();
  const auto* state = mission && mission->nTypeId == VNTT_C1M1C
                          ? SGE_TaskData<VNC1M1C_STATE>(mission)
                          : nullptr;
  if (!state || !unitId) return VNC1M1C_BUTTON_PLAIN;
  const int32_t used = std::clamp(state->nTags, 0, VNC1M1C_TAGS);
  for (int32_t i = 0; i < used; ++i)
    if (state->aTags[i].dwUnitId == unitId)
      return state->aTags[i].bFreed ? VNC1M1C_BUTTON_FREED : VNC1M1C_BUTTON_TAGGED;
  return VNC1M1C_BUTTON_PLAIN;
}

#pragma once
// The mission's retrieval boat manager as HUD tests stand it in: it answers the boats left and
// notes the units it sends a boat for, and is entered as the controller enters its manager.
#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/mission/missiondef.h"
#include "world/retboat/retboat.h"

namespace hudtest {

inline int32_t g_boatsLeft = 0;
inline std::vector<uint32_t> g_boatsFor;

inline SGE_RESULT BoatsStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  if (msg == SGM_RETBOAT_MANAGER_GET_AVAILABLE) return g_boatsLeft;
  if (msg == SGM_RETBOAT_MANAGER_ADD_BOAT) {
    g_boatsFor.push_back(static_cast<uint32_t>(p1));
    return 1;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// The stand-in with the boats left, or null (a test failure) when its type cannot be had.
inline SGE_TASK* StartBoats(int32_t left) {
  g_boatsLeft = left;
  g_boatsFor.clear();
  EXPECT_EQ(SGE_RegisterTaskType(VNTT_RETBOAT_MANAGER, BoatsStandIn, 0, 0, ""), 1);
  SGE_TASK* boats = SGE_CreateTask(VNTT_RETBOAT_MANAGER, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetRetBoatManager(boats);
  return boats;
}

inline void StopBoats(SGE_TASK* boats) {
  vnMISSCONT_SetRetBoatManager(nullptr);
  if (boats) SGE_Send(boats, SGM_TASK_DESTROY, 0, 0);
}

}  // namespace hudtest

// Spawned bugs alive against their cap, and the table of the computer's bug holes.
#include "missions/control/services/spawncap.h"

#include <algorithm>

#include "missions/control/controller/state.h"
#include "world/unitman/unitman.h"

// Post-increment returns the count before the addition. No cap is checked here, so callers ask
// vnMISSCONT_CanSpawnBug first.
int32_t vnMISSCONT_AddSpawnedBug() { return vnMISSCONT_State().nSpawnedBugs++; }

int32_t vnMISSCONT_RemoveSpawnedBug() {
  int32_t& n = vnMISSCONT_State().nSpawnedBugs;
  const int32_t before = n;
  // At 0 the count stays 0, and the call returns 0.
  if (n > 0) --n;
  return before;
}

int32_t vnMISSCONT_CanSpawnBug() {
  const VNMISSCONT_STATE& s = vnMISSCONT_State();
  // A cap of 0 allows no spawned bug, while any negative cap, such as -1, allows any number.
  return s.nSpawnedBugCap < 0 || s.nSpawnedBugs < s.nSpawnedBugCap;
}

int32_t vnMISSCONT_GetSpawnedBugs() { return vnMISSCONT_State().nSpawnedBugs; }

int32_t vnMISSCONT_RefreshBugHoles() {
  VNUNITMAN_BUGHOLES found;
  vnUNITMAN_CollectBugHoles(&found);
  VNMISSCONT_BUGHOLES& table = vnMISSCONT_State().bugHoles;
  // Cleared first so that per-wave counts and holes from an earlier, larger scan do not linger.
  table = {};
  table.nCount = found.nCount;
  table.nLive = found.nCount;
  // The found counts are read from index 1: wave N goes to anLive[N-1], and index 0 of anPerWave
  // is not used.
  for (int32_t wave = 1; wave <= VNMISSCONT_BUGHOLE_WAVES; ++wave)
    table.anLive[wave - 1] = found.anPerWave[wave];
  for (int32_t i = 0; i < found.nCount; ++i) table.aHoles[i] = found.aHoles[i];
  return table.nCount;
}

void vnMISSCONT_TriggerBugHoleWave(int32_t wave) {
  const VNMISSCONT_BUGHOLES& table = vnMISSCONT_State().bugHoles;
  VNUNITMAN_BUGHOLES holes{};
  // The count is clamped to what the unit manager's record can hold.
  holes.nCount = std::min(table.nCount, VNUNITMAN_MAX_BUGHOLES);
  for (int32_t i = 0; i < holes.nCount; ++i) holes.aHoles[i] = table.aHoles[i];
  vnUNITMAN_TriggerBugHoleWave(&holes, wave);
}

const VNUNITMAN_BUGHOLE* vnMISSCONT_GetBugHole(int32_t index) {
  const VNMISSCONT_BUGHOLES& table = vnMISSCONT_State().bugHoles;
  return index >= 0 && index < table.nCount ? &table.aHoles[index] : nullptr;
}

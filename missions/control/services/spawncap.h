#pragma once
// The running mission's count of spawned bugs alive, held against its cap, and the table of the
// computer's bug holes.
#include <cstdint>

struct VNUNITMAN_BUGHOLE;

// One more, or one less (never below 0) spawned bug alive; the count before.
int32_t vnMISSCONT_AddSpawnedBug();
int32_t vnMISSCONT_RemoveSpawnedBug();
// 1 while fewer spawned bugs live than the cap allows (a negative cap: no limit).
int32_t vnMISSCONT_CanSpawnBug();
// The spawned bugs alive.
int32_t vnMISSCONT_GetSpawnedBugs();

// Rescans the computer's bug holes into the table; their count.
int32_t vnMISSCONT_RefreshBugHoles();
// Wakes every hole of the table in the wave (836, then 834).
void vnMISSCONT_TriggerBugHoleWave(int32_t wave);
// The bug hole of the table's index, null outside it.
const VNUNITMAN_BUGHOLE* vnMISSCONT_GetBugHole(int32_t index);

#pragma once
// What the bug hole's handler, its spawning and its life (eruption, threat, destruction) share.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "world/unitman/unitman.h"

// Seconds the health marker shows after an attack.
constexpr float VNBUGHOLE_MARKER_SECONDS = 10.0f;

// Calls fn(unit) for every unit of an enemy of the player that a hole notices: observable and
// alive, and none of never sighted, out of play, projectile, item or weapon.
template <typename Fn>
void vnBugHole_ForEachEnemy(uint32_t player, Fn fn) {
  constexpr uint32_t kUnnoticed = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY |
                                  VNUNIT_F_PROJECTILE | VNUNIT_F_ITEM | VNUNIT_F_WEAPON;
  SGE_TASK* manager = vnUNITMAN_GetTask();
  const VNPLAYER* own =
      manager ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_ID, player, 0) : nullptr;
  VNUNITMAN* m = vnUNITMAN_Get();
  if (!own || !m) return;
  for (VNPLAYER* p : SGE_ListRecords<VNPLAYER>(&m->players)) {
    if (!(p->dwId & own->dwEnemyMask)) continue;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
      if ((u->dwFlags & VNUNIT_F_OBSERVABLE) && !(u->dwFlags & kUnnoticed) && !vnUNIT_IsDeadUnit(u))
        fn(u);
  }
}

void vnBugHole_StopTimers(VNBUGHOLE* hole);
void vnBugHole_RemoveMarker(VNBUGHOLE* hole);
// Adds the hole's run-time node of the radius at the hole and links it in (once).
void vnBugHole_AddNode(VNBUGHOLE* hole, float radius);

// Spawning (bugholespawn.cpp).
// One bug of the forced type (0: the hole's choice); the bug, or null when none was made.
VNUNIT* vnBugHole_Spawn(VNBUGHOLE* hole, int32_t forcedType);
// Counts a bug made elsewhere as the hole's; the hole's unit id, 0 when refused.
uint32_t vnBugHole_Adopt(VNBUGHOLE* hole, VNUNIT* bug);
// A bug of the hole is gone: the counts and the live list let it go. 0 for an id not listed.
int32_t vnBugHole_BugGone(VNBUGHOLE* hole, uint32_t bugId, int32_t type);
// Spawns one after another until one fails; the bugs made.
int32_t vnBugHole_SpawnRun(VNBUGHOLE* hole, int32_t most);
// The burst of the opening: its size from the alarm and the caps, then that many spawns.
int32_t vnBugHole_Burst(VNBUGHOLE* hole);
// Sleeps or wakes by the camera and the enemy units near the zone (a waking hole refills).
void vnBugHole_SleepCheck(VNBUGHOLE* hole);
// Passive and alert follow the root zone's alert; reserves above the level's cap go home.
void vnBugHole_LevelCheck(VNBUGHOLE* hole);
void vnBugHole_ReserveCheck(VNBUGHOLE* hole);
// Changes the level and restarts the spawn timer with its rate.
// A level outside 0..2 is refused (0).
int32_t vnBugHole_SetLevel(VNBUGHOLE* hole, int32_t level);
// The spawn timer of the hole's task (null: its unit's controller) at the level's rate.
void vnBugHole_RestartSpawnTimer(VNBUGHOLE* hole, SGE_TASK* task = nullptr);
// Every live bug is sent home (812) with the value.
void vnBugHole_SendAllHome(VNBUGHOLE* hole, int32_t value);

// Life (bugholelife.cpp).
// The weighted threat of the player's enemies within the radius of the point.
void vnBugHole_ThreatCheck(VNBUGHOLE* hole);
void vnBugHole_Update(VNBUGHOLE* hole);
// Makes the hole's model once (and a tanker hole's tanker) at the scale bonus.
void vnBugHole_MakeModel(VNBUGHOLE* hole, float bonus);
// The explosion's end starts its fade.
void vnBugHole_WatchExplosion(VNBUGHOLE* hole);
// The hole's end, with or without its explosion; 1 when it was not destroyed before.
int32_t vnBugHole_Destroy(VNBUGHOLE* hole, int32_t explode);
// The hole's unit shakes the camera by the strength for the time.
void vnBugHole_ShakeCamera(const VNBUGHOLE* hole, float strength, float seconds);
// The hole's controller instance from its unit id, null when it is gone.
VNBUGHOLE* vnBugHole_FromUnitId(uint32_t unitId);

// Debug text (bugholedebug.cpp): each frame with the debug display on, the hole goes on the
// mission's effect draw list; its draw writes the lines at their points and leaves the list.
void vnBugHole_ShowDebug(VNBUGHOLE* hole, SGE_TASK* task);
void vnBugHole_DrawDebug(VNBUGHOLE* hole, const VNFX_ATTACHNODE* node);

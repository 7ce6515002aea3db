#pragma once
// What a bug sees and may attack: sight by its type's range and the other unit's threat weight,
// the targets it may pick, the enemies and friends in its sighting list, and its commander.
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNBUG_AI;
struct VNPLAYER;
struct VNUNIT;

// The running mission's player of that id, read from the unit manager's list; null when there is
// no manager or no such player.
VNPLAYER* vnBug_Player(uint32_t id);

// Whether the bug sees the other unit: within its type's range times the other's threat weight
// (a hopper measures on the ground plane, other bugs in 3D).
int32_t vnBug_CanSee(const VNUNIT* bug, const VNUNIT* other);

// The unit's answer to the threat weight query; a unit that gives none weighs 1.
float vnBug_ThreatWeight(const VNUNIT* unit);
// Whether the bug may attack the unit; with needSight 1 only a unit it sees, with any other value
// none.
int32_t vnBug_IsValidTarget(const VNBUG_AI* ai, const VNUNIT* unit, int32_t needSight);

// What vnBug_IsValidTarget (needSight 1) reads of the bug, read once for a search that weighs
// every unit around it: its side's enemies and its type's range stay the same for the whole walk.
struct VNBUG_TARGETTEST {
  const VNUNIT* bug;
  uint32_t enemies;
  bool anyone, consorts;
  float sight;
};
VNBUG_TARGETTEST vnBug_TargetTest(const VNBUG_AI* ai);
// vnBug_IsValidTarget(ai, unit, 1) for the bug the test was read from.
int32_t vnBug_PassesTargetTest(const VNBUG_TARGETTEST& test, const VNUNIT* unit);
// Its two halves: the tests of the unit's own fields (its side, its flags), then those that ask
// its controller (whether it is dead, its threat weight for the sight).
int32_t vnBug_PassesFieldTests(const VNBUG_TARGETTEST& test, const VNUNIT* unit);
int32_t vnBug_PassesAskedTests(const VNBUG_TARGETTEST& test, const VNUNIT* unit);
// Records the first valid target found as the bug's noise; 1 when one was.
int32_t vnBug_LookForEnemy(VNBUG_AI* ai);
// 1 when the sighting list holds a friend of the player.
int32_t vnBug_SeesFriend(const VNBUG_AI* ai, uint32_t player);
// The nearest friend of the player in the sighting list within the radius (ground plane); 0.
uint32_t vnBug_NearestFriend(const VNBUG_AI* ai, uint32_t player, float radius);
// The first living seen enemy of the player in the sighting list; 0.
uint32_t vnBug_FirstSeenEnemy(VNBUG_AI* ai, uint32_t player);
// The nearest item in the sighting list within the bug's range that a bug may pick up (no drum
// group, none never sighted, none within 15 of the unit it holds); 0 when none.
uint32_t vnBug_NearestItem(const VNBUG_AI* ai);
// The current target while it lives and is seen (or needSight is not 1); else the target is
// cleared and the answer is null.
VNUNIT* vnBug_GetLiveTarget(VNBUG_AI* ai, int32_t needSight);
int32_t vnBug_IsDead(const VNUNIT* unit);
// The Cortex or Graven unit of the player (with a controller) nearest the point, strictly
// within the squared range (the first of equals); 0 when none.
uint32_t vnBug_NearestCortex(uint32_t player, const SPW_VECTOR* point, float rangeSq);
// The nearest Cortex of the bug's side within range becomes its commander.
void vnBug_UpdateCommander(VNBUG_AI* ai);
// Every bug in sight that is not the human player's, in play and alive hears the bug's noise
// (790).
void vnBug_ShareNoise(VNBUG_AI* ai);
// Whether the bug's first weapon can hit the target from where it stands.
int32_t vnBug_WeaponCanHit(const VNBUG_AI* ai, const VNUNIT* target);
// Every valid target in sight goes to the bug's commander (a Cortex reports to itself).
void vnBug_ReportSightings(const VNBUG_AI* ai);
// Every bug hole of the bug's side with that wave erupts.
void vnBug_EruptWave(const VNBUG_AI* ai, int32_t wave);
// One of the first ten bug holes of the player, chosen at random; null when it has none.
VNUNIT* vnBug_RandomBugHole(uint32_t player);

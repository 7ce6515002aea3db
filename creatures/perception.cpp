/*
 * Answers a bug's questions about the units around it: which it may target, which enemy, friend or
 * item it sees, which Cortex commands it, and which bug hole to use. Most answers walk the unit's
 * sighting list (ppSighted, nSighted); the sweep case instead queries the unit grid around the
 * bug. Target checks use a VNBUG_TARGETTEST built once per walk, then a cheap test of the unit's
 * own fields, then a costlier one that messages the unit's controller. A found enemy is written
 * into the bug's noise record (age, position, id), which vnBug_ShareNoise passes to the sighted
 * units that hear it.
 */
#include "creatures/perception.h"

#include <span>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "platform/random.h"
#include "world/grid/grid.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The most bug holes vnBug_RandomBugHole chooses among.
constexpr int32_t kRandomHoles = 10;
// Within 350 of a bug, the nearest Cortex of its side commands it.
constexpr float kCommandRangeSq = 122500.0f;

// A unit that is a weapon, an item or a projectile, or out of play, or never sighted, is no
// target; one that cannot be observed neither.
constexpr uint32_t kNoTarget = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
// A unit that is out of play or never sighted is no target either.
constexpr uint32_t kNoTargetState = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_NEVER_SIGHTED;
// Friends that are weapons, items, projectiles or out of play do not count.
constexpr uint32_t kNoFriend = kNoTarget | VNUNIT_F_OUT_OF_PLAY;
// Flags the grid sweep excludes before its callback runs. Out-of-play units are still rejected by
// the target test.
constexpr uint32_t kSweepExclude = kNoTarget | VNUNIT_F_NEVER_SIGHTED;
// Starting bound of the nearest-friend search; the radius test does the real limiting.
constexpr float kFarSq = 1e12f;
// Items this near the unit a bug already holds are left lying.
constexpr float kItemNearHeldSq = 15.0f * 15.0f;
// How far ahead a walk over a sighting list fetches the units it will read: the list's units lie
// all over the pool, and a battle's bug walks a hundred of them, most of them friends.
constexpr size_t kFetchAhead = 8;

// Range from the type's attribute row. It is 0 when no row is loaded, and then SeesWithin sees
// nothing.
float SightRange(const VNUNIT* bug) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(bug->nType);
  return row ? vnUNITATTR_Float(*row, VN_ATTR_RANGE) : 0.0f;
}

// Gives 0, no enemies, when the player is unknown.
uint32_t EnemyMask(uint32_t player) {
  const VNPLAYER* p = vnBug_Player(player);
  return p ? p->dwEnemyMask : 0;
}

// Empty when the bug has no unit, no list, or a count of zero or less.
std::span<VNUNIT* const> Sighted(const VNBUG_AI* ai) {
  if (!ai->unit || !ai->unit->ppSighted || ai->unit->nSighted <= 0) return {};
  return {ai->unit->ppSighted, static_cast<size_t>(ai->unit->nSighted)};
}

// Graven units count as Cortex here, both as commanders and as units that never take a commander.
bool IsCortex(const VNUNIT* unit) {
  return unit->nType == VN_UNIT_TYPE_BUG_CORTEX || unit->nType == VN_UNIT_TYPE_BUG_GRAVEN;
}

// enemies: the player's, read once for a walk over a sighting list.
bool IsFriendOf(const VNUNIT* unit, uint32_t enemies) {
  return !(unit->dwPlayer & enemies) && !(unit->dwFlags & kNoFriend);
}

// A rhino looks only ahead unless it was told to look all around.
bool LooksAhead(const VNBUG_AI* ai) {
  return ai->unit->nType == VN_UNIT_TYPE_BUG_RHINO && !(ai->flags2 & VNBUG_F2_ALL_AROUND);
}

// A unit without a mover sees all around. Otherwise, anything at or in front of the plane through
// the bug across its heading counts as ahead.
bool Ahead(const VNUNIT* bug, const VNUNIT* other) {
  if (!bug->pMove) return true;
  const SPW_VECTOR& f = bug->pMove->vHeading;
  const float dx = other->vPos.x - bug->vPos.x, dy = other->vPos.y - bug->vPos.y,
              dz = other->vPos.z - bug->vPos.z;
  return dx * f.x + dy * f.y + dz * f.z >= 0.0f;
}

// The sighting becomes the bug's noise: the age is reset, and the unit's position and id are
// stored.
void RecordNoise(VNBUG_AI* ai, const VNUNIT* unit) {
  ai->noiseAge = 0.0f;
  ai->noisePos = unit->vPos;
  ai->noiseKey = unit->dwId;
}

// The side test, the one most units of a sighting list fail.
bool OfTargetSide(const VNBUG_TARGETTEST& t, const VNUNIT* unit) {
  return (unit->dwPlayer & t.enemies) || t.anyone ||
         (t.consorts && unit->nType == VN_UNIT_TYPE_BUG_CONSORT);
}

// The full target test, plus the facing test for a rhino.
bool Candidate(const VNBUG_AI* ai, const VNBUG_TARGETTEST& test, const VNUNIT* unit) {
  return vnBug_PassesTargetTest(test, unit) && (!LooksAhead(ai) || Ahead(ai->unit, unit));
}

struct Sweep {
  VNBUG_AI* ai;
  VNBUG_TARGETTEST test;
  bool found;
};

// Grid callback for the sweep. It returns 0 at the first candidate, after recording it as the
// noise; it returns 1 to pass a unit by.
int32_t SweepUnit(void*, VNUNIT* unit, void* user) {
  auto& s = *static_cast<Sweep*>(user);
  if (!Candidate(s.ai, s.test, unit)) return 1;
  RecordNoise(s.ai, unit);
  s.found = true;
  return 0;  // the rest of this cell is passed by
}

// Reach is the sight range scaled by the other unit's weight, and hoppers ignore height. Sight 100
// and weight 1.5 give reach 150; a unit 120 and 90 away in x and y is at squared distance 22500 =
// 150² and is seen. A reach of 0 or less sees nothing.
int32_t SeesWithin(const VNUNIT* bug, float sight, const VNUNIT* other) {
  const float reach = sight * vnBug_ThreatWeight(other);
  const float dx = other->vPos.x - bug->vPos.x, dy = other->vPos.y - bug->vPos.y;
  const float dz = bug->nType == VN_UNIT_TYPE_BUG_HOPPER ? 0.0f : other->vPos.z - bug->vPos.z;
  return dx * dx + dy * dy + dz * dz <= reach * reach && reach > 0.0f;
}

}  // namespace

// Every bug reads its side's enemies at least once a frame: a message to the manager for them
// cost a liveness lookup and the manager's dispatch each time.
VNPLAYER* vnBug_Player(uint32_t id) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  return manager ? vnUNITMAN_FindPlayer(manager, id) : nullptr;
}

// Either unit being null gives 0.
int32_t vnBug_CanSee(const VNUNIT* bug, const VNUNIT* other) {
  if (!bug || !other) return 0;
  return SeesWithin(bug, SightRange(bug), other);
}

// Captures the bug, its side's enemy mask, the anyone and consort flags, and the sight range, so a
// walk reads them once. A bug with no unit gets an empty test, which every unit fails.
VNBUG_TARGETTEST vnBug_TargetTest(const VNBUG_AI* ai) {
  if (!ai || !ai->unit) return {};
  return {ai->unit, EnemyMask(ai->unit->dwPlayer), (ai->flags2 & VNBUG_F2_ATTACK_ANYONE) != 0,
          (ai->flags2 & VNBUG_F2_ATTACK_CONSORTS) != 0, SightRange(ai->unit)};
}

// The side comes first: a unit that is not an enemy, and is not let in by the anyone or consort
// flags, fails at once. A unit that passes must also not be the bug, must not be flagged weapon,
// item, projectile, out of play or never sighted, and must be observable.
int32_t vnBug_PassesFieldTests(const VNBUG_TARGETTEST& t, const VNUNIT* unit) {
  if (!t.bug || !unit || unit == t.bug || !OfTargetSide(t, unit)) return 0;
  return !(unit->dwFlags & (kNoTarget | kNoTargetState)) && (unit->dwFlags & VNUNIT_F_OBSERVABLE);
}

// Both checks here message the unit's controller: the death query and, through the weight, the
// scale query.
int32_t vnBug_PassesAskedTests(const VNBUG_TARGETTEST& t, const VNUNIT* unit) {
  return t.bug && unit && !vnBug_IsDead(unit) && SeesWithin(t.bug, t.sight, unit);
}

// The cheap tests of the unit's own fields come before the two that ask its controller.
int32_t vnBug_PassesTargetTest(const VNBUG_TARGETTEST& t, const VNUNIT* unit) {
  return vnBug_PassesFieldTests(t, unit) && vnBug_PassesAskedTests(t, unit);
}

// Only needSight equal to 1 goes on to the test; any other value gives 0. The test is rebuilt on
// each call.
int32_t vnBug_IsValidTarget(const VNBUG_AI* ai, const VNUNIT* unit, int32_t needSight) {
  if (!ai || !ai->unit || !unit || unit == ai->unit || needSight != 1) return 0;
  return vnBug_PassesTargetTest(vnBug_TargetTest(ai), unit);
}

// A blind bug sees nothing. While VNBUG_F_SWEEP is set, one grid query over sight range times
// sightScale takes the place of the sighting list, and the flag clears so that the next call reads
// the list again.
int32_t vnBug_LookForEnemy(VNBUG_AI* ai) {
  if (!ai || !ai->unit || (ai->flags2 & VNBUG_F2_BLIND)) return 0;
  if (ai->flags & VNBUG_F_SWEEP) {
    Sweep s{ai, vnBug_TargetTest(ai), false};
    VNUNITMAN* manager = vnUNITMAN_Get();
    if (manager && manager->pGrid)
      vnGrid_QueryRadius(SweepUnit, &s, manager->pGrid, nullptr, &ai->unit->vPos,
                         SightRange(ai->unit) * ai->sightScale, VNUNIT_F_OBSERVABLE, kSweepExclude);
    ai->flags &= ~VNBUG_F_SWEEP;
    return s.found;
  }
  const VNBUG_TARGETTEST test = vnBug_TargetTest(ai);
  // The list path takes the first candidate in list order, not the nearest.
  const std::span<VNUNIT* const> sighted = Sighted(ai);
  // The first units are asked for together rather than waited on one by one.
  for (size_t i = 0; i < sighted.size() && i < kFetchAhead; ++i) __builtin_prefetch(sighted[i]);
  for (size_t i = 0; i < sighted.size(); ++i) {
    // Each step fetches the unit eight places ahead, so the reads stay ahead of the walk.
    if (i + kFetchAhead < sighted.size()) __builtin_prefetch(sighted[i + kFetchAhead]);
    VNUNIT* unit = sighted[i];
    // OfTargetSide is checked here so that most units fail before Candidate, which repeats it and
    // then sends messages.
    if (unit && OfTargetSide(test, unit) && Candidate(ai, test, unit)) {
      RecordNoise(ai, unit);
      return 1;
    }
  }
  return 0;
}

// Any sighted unit that is not on an enemy side of player and is not a weapon, item, projectile or
// out of play counts as a friend.
int32_t vnBug_SeesFriend(const VNBUG_AI* ai, uint32_t player) {
  const std::span<VNUNIT* const> sighted = Sighted(ai);
  if (sighted.empty()) return 0;
  const uint32_t enemies = EnemyMask(player);
  for (const VNUNIT* unit : sighted)
    if (IsFriendOf(unit, enemies)) return 1;
  return 0;
}

// Nearest by flat distance (x and y only), within radius inclusive. The bug itself is passed by,
// and ties keep the earlier unit. Gives 0 when there is none.
uint32_t vnBug_NearestFriend(const VNBUG_AI* ai, uint32_t player, float radius) {
  uint32_t best = 0;
  float bestSq = kFarSq;
  const std::span<VNUNIT* const> sighted = Sighted(ai);
  if (sighted.empty()) return 0;
  const uint32_t enemies = EnemyMask(player);
  for (const VNUNIT* unit : sighted) {
    if (unit == ai->unit || !IsFriendOf(unit, enemies)) continue;
    const float dx = unit->vPos.x - ai->unit->vPos.x, dy = unit->vPos.y - ai->unit->vPos.y;
    const float dSq = dx * dx + dy * dy;
    if (dSq <= radius * radius && dSq < bestSq) {
      bestSq = dSq;
      best = unit->dwId;
    }
  }
  return best;
}

// The first unit in list order that is an enemy of player, is not a weapon, item, projectile or
// out of play, is alive, and is within the bug's own sight. Finding one sets VNBUG_F_CONSULT.
uint32_t vnBug_FirstSeenEnemy(VNBUG_AI* ai, uint32_t player) {
  const uint32_t enemies = EnemyMask(player);
  for (const VNUNIT* unit : Sighted(ai)) {
    if (!(unit->dwPlayer & enemies) || (unit->dwFlags & kNoFriend)) continue;
    if (vnBug_IsDead(unit) || !vnBug_CanSee(ai->unit, unit)) continue;
    ai->flags |= VNBUG_F_CONSULT;
    return unit->dwId;
  }
  return 0;
}

// Nearest sighted item within sight range. Drum groups are skipped, and so are items within 15 of
// the unit the bug holds (childUnitId). Ties go to the later unit, since the test is <=.
uint32_t vnBug_NearestItem(const VNBUG_AI* ai) {
  if (!ai || !ai->unit) return 0;
  const VNUNIT* held = ai->childUnitId ? vnUNITMAN_GetUnit(ai->childUnitId) : nullptr;
  const float range = SightRange(ai->unit);
  uint32_t best = 0;
  float bestSq = range * range;
  for (const VNUNIT* unit : Sighted(ai)) {
    if (!(unit->dwFlags & VNUNIT_F_ITEM) || (unit->dwFlags & VNUNIT_F_NEVER_SIGHTED)) continue;
    if (unit->nType == VN_UNIT_TYPE_PE_DRUM_GROUP) continue;
    if (held && SPW_VecDistSq(&unit->vPos, &held->vPos) <= kItemNearHeldSq) continue;
    const float dSq = SPW_VecDistSq(&unit->vPos, &ai->unit->vPos);
    if (dSq <= bestSq) {
      bestSq = dSq;
      best = unit->dwId;
    }
  }
  return best;
}

// Any failure clears targetId, so a later call starts with no target. A needSight of 1 also
// requires the bug to see the target.
VNUNIT* vnBug_GetLiveTarget(VNBUG_AI* ai, int32_t needSight) {
  VNUNIT* target = ai->targetId ? vnUNITMAN_GetUnit(ai->targetId) : nullptr;
  const bool live = target && (target->dwFlags & VNUNIT_F_OBSERVABLE) &&
                    !(target->dwFlags & VNUNIT_F_NEVER_SIGHTED) && !vnBug_IsDead(target) &&
                    (needSight != 1 || vnBug_CanSee(ai->unit, target));
  if (live) return target;
  ai->targetId = 0;
  return nullptr;
}

// Asks the unit's controller; a unit without a controller counts as alive.
int32_t vnBug_IsDead(const VNUNIT* unit) {
  return unit && unit->pController ? SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) != 0 : 0;
}

// Nearest Cortex or Graven unit of the player that has a controller and is strictly nearer than
// rangeSq, which is a squared distance. Gives 0 when there is none or the player is unknown.
uint32_t vnBug_NearestCortex(uint32_t player, const SPW_VECTOR* point, float rangeSq) {
  uint32_t best = 0;
  float bestSq = rangeSq;
  if (VNPLAYER* p = vnBug_Player(player))
    for (const VNUNIT* unit : SGE_ListRecords<VNUNIT>(&p->units)) {
      if (!IsCortex(unit) || !unit->pController) continue;
      const float dSq = SPW_VecDistSq(&unit->vPos, point);
      if (dSq < bestSq) {
        bestSq = dSq;
        best = unit->dwId;
      }
    }
  return best;
}

// Bound bugs and Cortex units never change commander. A commander still within 350 is kept even
// when a nearer one exists; otherwise the nearest in range takes over, or 0.
void vnBug_UpdateCommander(VNBUG_AI* ai) {
  if (!ai || !ai->unit || (ai->flags & VNBUG_F_BOUND)) return;
  if (IsCortex(ai->unit)) return;
  const VNUNIT* current = ai->commander ? vnUNITMAN_GetUnit(ai->commander) : nullptr;
  if (current && SPW_VecDistSq(&current->vPos, &ai->unit->vPos) <= kCommandRangeSq) return;
  ai->commander = vnBug_NearestCortex(ai->unit->dwPlayer, &ai->unit->vPos, kCommandRangeSq);
}

// Only the first weapon child is asked, with the bug's heading as the aim (0 without a mover).
// True when the answer carries VNWEAPON_FIRED.
int32_t vnBug_WeaponCanHit(const VNBUG_AI* ai, const VNUNIT* target) {
  if (!ai || !ai->unit || !target) return 0;
  const SGE_DLLNODE* weapons = &ai->unit->aChildren[VNUNIT_CHILD_WEAPONS];
  if (SGE_ListIsEmpty(weapons)) return 0;
  const VNUNIT* weapon = SGE_ListRecord<VNUNIT>(weapons->pNext);
  if (!weapon->pController) return 0;
  const SGE_PARAM aim = ai->unit->pMove ? SGE_PtrParam(&ai->unit->pMove->vHeading) : 0;
  return (SGE_Send(weapon->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(target), aim) &
          VNWEAPON_FIRED) != 0;
}

// Passes the bug's noise to each sighted unit that has VNUNIT_F_IMMUNE2, does not belong to the
// human player, is not excluded by the friend flags, and is alive. p1 is the bug's id and p2
// points at its noise record.
void vnBug_ShareNoise(VNBUG_AI* ai) {
  if (!ai || !ai->unit) return;
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (const VNUNIT* unit : Sighted(ai)) {
    if (human && unit->dwPlayer == human->dwId) continue;
    if ((unit->dwFlags & kNoFriend) || !(unit->dwFlags & VNUNIT_F_IMMUNE2)) continue;
    if (!unit->pController || vnBug_IsDead(unit)) continue;
    SGE_Send(unit->pController, SGM_BUG_HEAR_NOISE, ai->unit->dwId,
             SGE_PtrParam(reinterpret_cast<VNBUG_NOISE*>(&ai->noisePos)));
  }
}

// A Cortex reports to itself; other bugs report to their commander. Each sighted unit that passes
// the full target test is reported once.
void vnBug_ReportSightings(const VNBUG_AI* ai) {
  if (!ai || !ai->unit) return;
  const VNUNIT* commander = IsCortex(ai->unit) ? ai->unit : vnUNITMAN_GetUnit(ai->commander);
  if (!commander || !commander->pController) return;
  const VNBUG_TARGETTEST test = vnBug_TargetTest(ai);
  for (const VNUNIT* unit : Sighted(ai))
    if (vnBug_PassesTargetTest(test, unit))
      SGE_Send(commander->pController, SGM_BUG_REPORT_ATTACKER, unit->dwId, 0);
}

// Every bug hole of the bug's player whose wave answer equals wave is told to erupt.
void vnBug_EruptWave(const VNBUG_AI* ai, int32_t wave) {
  VNPLAYER* player = ai && ai->unit ? vnBug_Player(ai->unit->dwPlayer) : nullptr;
  if (!player) return;
  for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units)) {
    if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || !unit->pController) continue;
    if (SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == wave)
      SGE_Send(unit->pController, SGM_BUGHOLE_ERUPT, 0, 0);
  }
}

// Only the first ten bug holes in the player's unit list can be chosen, one picked by PLAT_Rand()
// modulo the count. Gives null when there is none.
VNUNIT* vnBug_RandomBugHole(uint32_t player) {
  VNUNIT* holes[kRandomHoles];
  int32_t count = 0;
  if (VNPLAYER* p = vnBug_Player(player))
    for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&p->units))
      if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && count < kRandomHoles) holes[count++] = unit;
  return count ? holes[PLAT_Rand() % count] : nullptr;
}

// The unit's scale from its controller. Gives 1 when there is no controller or no answer.
float vnBug_ThreatWeight(const VNUNIT* unit) {
  if (!unit->pController) return 1.0f;
  const float* weight = SGE_Ask<const float>(unit->pController, SGM_UNIT_GET_SCALE, 0, 0);
  return weight ? *weight : 1.0f;
}

// A soldier sent off alone in the hopper mission played from the program's start: the hoppers
// of the open hole take him for their flight's target, dive at him on attack runs, and he shoots
// them down; a soldier left alone beside the buried hole when it bursts takes a hopper's claw.
#include "creatures/hopper.h"
#include "tests/missions/scenario_fixture.h"
#include "world/combat/combat.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnscenario;

// Where the two go from the open hole: the team west of the landing area, out of the rifles'
// reach of the hole so that its hoppers live to take off; the soldier north of the team, alone
// and just beyond that reach, within the hoppers' sight.
constexpr float kTeamDx = -59.0f, kTeamDy = -27.0f;
constexpr float kLonerDx = -49.0f, kLonerDy = 23.0f;
constexpr float kRifleReach = 50.0f;  // the demo rows' gun range
constexpr float kCompany = 15.0f;     // nearer than this a soldier is one of a group to a bug
constexpr int32_t kLegs = 4;
constexpr int32_t kLegFrames = 40;
// For the buried hole's burst: the team south of the open hole, beyond the rifles' reach of the
// buried one; the soldier where he stood before, within the buried hole's reach and alone.
constexpr float kWaveTeamDx = -6.0f, kWaveTeamDy = -27.0f;
constexpr int32_t kPsychicSlot = 56;    // the demo platoon's psychic, a light rifle his long gun
constexpr int32_t kBurstFrames = 5500;  // the buried hole bursts about 4,000 frames in

// What reaches a soldier's controller as damage, and from what kind of unit; the controller's
// own handler still takes every message.
struct DamageWatch {
  struct Hit {
    int32_t sourceType;
    float health, armour;
  };
  static inline SGE_TASKHANDLER passOn = nullptr;
  static inline std::vector<Hit> hits;
  static SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
    if (msg == SGM_UNIT_DAMAGED)
      if (const auto* d = SGE_ParamPtr<const VNDAMAGE>(p2))
        hits.push_back({d->nSourceType, d->fHealth, d->fArmour});
    return passOn(task, data, msg, p1, p2);
  }
  explicit DamageWatch(VNUNIT* unit) : task(unit->pController) {
    hits.clear();
    passOn = task->pHandler;
    task->pHandler = Handler;
  }
  ~DamageWatch() {
    if (task->pHandler == Handler) task->pHandler = passOn;
  }
  SGE_TASK* task;
};

class HopperStrikeScenario : public HopperSlotScenario {
 protected:
  static VNHOPPER* Hopper(const VNUNIT* unit) {
    return unit && unit->pController && unit->pController->nTypeId == VNTT_BUG_HOPPER
               ? SGE_TaskData<VNHOPPER>(unit->pController)
               : nullptr;
  }
  static float Ground(const SPW_VECTOR& a, const SPW_VECTOR& b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // The soldiers of the team that the player can order, but the one.
  static std::vector<Soldier> Others(const VNUNIT* one) {
    std::vector<Soldier> out;
    for (const Soldier& s : StrikeTeam())
      if (s.unit->pController && s.unit != one) out.push_back(s);
    return out;
  }
  static SPW_VECTOR Centre(const std::vector<Soldier>& group) {
    SPW_VECTOR c{};
    for (const Soldier& s : group) c = {c.x + s.unit->vPos.x, c.y + s.unit->vPos.y, c.z + s.unit->vPos.z};
    const float n = static_cast<float>(std::max<size_t>(group.size(), 1));
    return {c.x / n, c.y / n, c.z / n};
  }
  // "M" and a click towards the goal for what is selected, leg after leg while the view shows
  // only part of the way; where the group stands after each leg comes from `at`.
  template <typename At>
  void Walk(At at, const SPW_VECTOR& goal, int32_t legs = kLegs) {
    for (int32_t leg = 0; leg < legs && Ground(at(), goal) > 3.0f && !HasFatalFailure(); ++leg) {
      Tap(kMKey);
      SPW_VECTOR clicked{};
      ASSERT_TRUE(ClickGroundTowards(at(), goal, &clicked)) << "leg " << leg << ": no ground in view";
      Frames(kLegFrames);
    }
  }

  // The player clicks the soldier shown at `at`, walks him alone to `goal`, then boxes the rest.
  void SendOffAlone(VNUNIT* loner, Pixel at, const SPW_VECTOR& goal) {
    ClickAt(at);
    for (const Soldier& s : StrikeTeam())
      EXPECT_EQ((s.unit->dwFlags & VNUNIT_F_SELECTED) != 0, s.unit == loner) << "soldier " << s.unit->dwId;
    Walk([&] { return loner->vPos; }, goal);
    if (HasFatalFailure()) return;
    Pixel lo{1 << 20, 1 << 20}, hi{-1, -1};
    for (const Soldier& s : Others(loner)) {
      lo = {std::min(lo.x, s.at.x - 6), std::min(lo.y, s.at.y - 6)};
      hi = {std::max(hi.x, s.at.x + 6), std::max(hi.y, s.at.y + 6)};
    }
    Drag(lo, hi);
  }
};

// The strike team stands beside the open hole and shoots its hoppers before they can take off.
// The player picks out one soldier with a click and walks him off alone, then boxes the rest
// and walks them back out of the hole's reach. Each hopper of the hole now takes off, sees the
// lone soldier, makes him its flight's target (a soldier of a group never is) and dives at him
// on an attack run; his rifle brings it down, and the hole counts it off once it is gone.
TEST_F(HopperStrikeScenario, ASoldierSentOffAloneDrawsTheHoppersAttackRunsAndShootsThemDown) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(Settle());
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  const SPW_VECTOR& holeAt = hole->pUnit->vPos;

  const std::vector<Soldier> team = StrikeTeam();
  ASSERT_FALSE(team.empty());
  VNUNIT* loner = team.front().unit;
  ASSERT_NE(loner->pController, nullptr);
  Pixel at{};
  ASSERT_TRUE(Hover(loner, &at)) << "the soldier is not in view";
  SendOffAlone(loner, at, {holeAt.x + kLonerDx, holeAt.y + kLonerDy, holeAt.z});
  if (HasFatalFailure()) return;
  for (const Soldier& s : Others(loner))
    EXPECT_NE(s.unit->dwFlags & VNUNIT_F_SELECTED, 0u) << "soldier " << s.unit->dwId;
  EXPECT_EQ(loner->dwFlags & VNUNIT_F_SELECTED, 0u) << "the box took the lone soldier too";
  Walk([&] { return Centre(Others(loner)); }, {holeAt.x + kTeamDx, holeAt.y + kTeamDy, holeAt.z});
  if (HasFatalFailure()) return;
  for (const Soldier& s : StrikeTeam()) {
    EXPECT_GT(Ground(s.unit->vPos, holeAt), kRifleReach) << "soldier " << s.unit->dwId << " guards the hole";
    if (s.unit != loner) {
      EXPECT_GT(Ground(s.unit->vPos, loner->vPos), kCompany) << "soldier " << s.unit->dwId << " keeps company";
    }
  }

  // A hopper of the hole that dives at the lone soldier on an attack run.
  uint32_t diver = 0;
  auto diving = [&] {
    for (int32_t i = 0; i < hole->nLive && !diver; ++i) {
      const VNHOPPER* h = Hopper(vnUNITMAN_GetUnit(hole->adwLive[i]));
      if (h && (h->ai.flags & VNBUG_F_BALLISTIC) && h->ai.targetId == loner->dwId &&
          h->flight.mode == VNBUG_FLIGHT_PURSUE && h->flight.targetUnitId == loner->dwId &&
          (h->flight.flags & VNBUG_FLIGHT_F_ATTACK_RUN) && (h->flight.flags & VNBUG_FLIGHT_F_DIVING))
        diver = hole->adwLive[i];
    }
    return diver != 0;
  };
  ASSERT_TRUE(FramesUntil(diving, 600)) << "no hopper dived at the lone soldier";
  auto downed = [&] {
    const VNUNIT* bug = vnUNITMAN_GetUnit(diver);
    return !bug || vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH) <= 0.0f;
  };
  ASSERT_TRUE(FramesUntil(downed, 300))
      << "the diving hopper was not shot down";
  EXPECT_GT(vnUNIT_AttrFloat(loner, VN_ATTR_HEALTH), 0.0f);
  auto listed = [&] {
    for (int32_t i = 0; i < hole->nLive; ++i)
      if (hole->adwLive[i] == diver) return true;
    return false;
  };
  ASSERT_TRUE(FramesUntil([&] { return !listed(); }, 400)) << "the hole still counts the downed hopper";
  EXPECT_EQ(vnUNITMAN_GetUnit(diver), nullptr) << "the downed hopper stays";
}

// The buried hole erupts as the strike team lands. The player sends the platoon's psychic off
// alone beside it and walks the rest beyond its reach. When it bursts, its hoppers take off
// together and all make the lone soldier their target; while his one rifle brings down one,
// another's attack run lands, and the damage its claw sends takes his armour or health.
TEST_F(HopperStrikeScenario, ASoldierAloneByTheBuriedHoleTakesAClawFromItsBurst) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(Settle());
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  const SPW_VECTOR& holeAt = hole->pUnit->vPos;

  const VNPLATOON_UNIT* psychic = vnMISSCONT_GetPlatoon()->apUnits[kPsychicSlot];
  ASSERT_NE(psychic, nullptr);
  VNUNIT* loner = vnUNITMAN_GetUnit(static_cast<uint32_t>(psychic->nRosterId));
  ASSERT_NE(loner, nullptr);
  ASSERT_NE(loner->pController, nullptr);
  Pixel at{};
  ASSERT_TRUE(Hover(loner, &at)) << "the psychic is not in view";
  SendOffAlone(loner, at, {holeAt.x + kLonerDx, holeAt.y + kLonerDy, holeAt.z});
  if (HasFatalFailure()) return;
  EXPECT_EQ(loner->dwFlags & VNUNIT_F_SELECTED, 0u) << "the box took the lone soldier too";
  Walk([&] { return Centre(Others(loner)); }, {holeAt.x + kWaveTeamDx, holeAt.y + kWaveTeamDy, holeAt.z},
       2 * kLegs);
  if (HasFatalFailure()) return;
  const VNBUGHOLE* buried = HoleOn(VNMKCONTENT_BURST_HOLE);
  ASSERT_NE(buried, nullptr);
  EXPECT_EQ(buried->nLive, 0) << "the buried hole burst before the soldiers stood";
  for (const Soldier& s : StrikeTeam()) {
    if (s.unit == loner) {
      EXPECT_LT(Ground(s.unit->vPos, buried->pUnit->vPos), kRifleReach) << "the lone soldier is out of reach";
    } else {
      EXPECT_GT(Ground(s.unit->vPos, buried->pUnit->vPos), kRifleReach)
          << "soldier " << s.unit->dwId << " guards the hole";
      EXPECT_GT(Ground(s.unit->vPos, loner->vPos), kCompany)
          << "soldier " << s.unit->dwId << " keeps company";
    }
  }

  drawn = false;
  DamageWatch watch(loner);
  const float armour = vnUNIT_AttrFloat(loner, VN_ATTR_ARMOUR),
              health = vnUNIT_AttrFloat(loner, VN_ATTR_HEALTH);
  auto clawed = [&] {
    for (const DamageWatch::Hit& h : DamageWatch::hits)
      if (h.sourceType == VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER) return true;
    return false;
  };
  ASSERT_TRUE(FramesUntil(clawed, kBurstFrames))
      << DamageWatch::hits.size() << " hits, none from a hopper's claw";
  EXPECT_GT(buried->nLeft, 0) << "the claw came only after the whole burst was spent";
  for (const DamageWatch::Hit& h : DamageWatch::hits) {
    if (h.sourceType == VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER) {
      EXPECT_LT(h.health + h.armour, 0.0f);
    }
  }
  EXPECT_LT(vnUNIT_AttrFloat(loner, VN_ATTR_ARMOUR) + vnUNIT_AttrFloat(loner, VN_ATTR_HEALTH),
            armour + health)
      << "the claw took neither armour nor health";
}

}  // namespace

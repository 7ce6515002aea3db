// A soldier sent off alone in the hopper mission played from the program's start: the hoppers
// of the open hole take him for their flight's target, dive at him on attack runs, and he shoots
// them down.
#include "creatures/hopper.h"
#include "tests/missions/scenario_fixture.h"
#include "world/unittype/attributes.h"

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
  void Walk(At at, const SPW_VECTOR& goal) {
    for (int32_t leg = 0; leg < kLegs && Ground(at(), goal) > 3.0f && !HasFatalFailure(); ++leg) {
      Tap(kMKey);
      SPW_VECTOR clicked{};
      ASSERT_TRUE(ClickGroundTowards(at(), goal, &clicked)) << "leg " << leg << ": no ground in view";
      Frames(kLegFrames);
    }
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
  ClickAt(at);
  for (const Soldier& s : StrikeTeam())
    EXPECT_EQ((s.unit->dwFlags & VNUNIT_F_SELECTED) != 0, s.unit == loner) << "soldier " << s.unit->dwId;
  Walk([&] { return loner->vPos; }, {holeAt.x + kLonerDx, holeAt.y + kLonerDy, holeAt.z});
  if (HasFatalFailure()) return;

  Pixel lo{1 << 20, 1 << 20}, hi{-1, -1};
  for (const Soldier& s : Others(loner)) {
    lo = {std::min(lo.x, s.at.x - 6), std::min(lo.y, s.at.y - 6)};
    hi = {std::max(hi.x, s.at.x + 6), std::max(hi.y, s.at.y + 6)};
  }
  Drag(lo, hi);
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

}  // namespace

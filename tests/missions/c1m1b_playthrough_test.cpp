// The target range, C1M1B, played with its script from the program's start on the demo tree with
// its own platoon, by mouse and keys only: the team creeps up to the range in stealth and the
// targets rise; a missile at a rifle's target brings its warning; the team's fire brings them
// down and sends it to the landing zone; a try whose clock runs out is lost and its retry starts
// a new one that keeps the fallen.
#include <string>
#include <vector>

#include "engine/math/vecops.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1b.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m1b.h"
#include "world/fobj/poptarget.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kAttackKey = 30;  // A: attack

class C1M1BPlaythrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon(VNMKCONTENT_RANGE_MISSION); }
  // Each new line once, in the order shown.
  void Watch() override {
    const std::string line = HudLine();
    if (line != last) shown.push_back(line);
    last = line;
  }
  static VNC1M1B_STATE* Script() { return ScriptOf<VNC1M1B_STATE>(VNTT_C1M1B); }
  int32_t Shown(int32_t line) const {
    int32_t n = 0;
    for (const std::string& s : shown) n += s == vnLOCALE_GetLine(line) ? 1 : 0;
    return n;
  }
  static const VNPOPTARGET* Target(const VNUNIT* unit) {
    return unit->pController ? SGE_TaskData<VNPOPTARGET>(unit->pController) : nullptr;
  }
  // The targets not fallen; with up, only those raised.
  static int32_t Standing(bool up) {
    int32_t n = 0;
    for (int32_t type : {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_PE_POPTARGET_GREEN, VN_UNIT_TYPE_PE_POPTARGET_RED})
      ForEachTarget(type, [&](const VNPOPTARGET* t) { n += !t->bDestroyed && (!up || t->bUp) ? 1 : 0; });
    return n;
  }
  // The targets of the type, live or fallen.
  template <typename Fn>
  static void ForEachTarget(int32_t type, Fn fn) {
    const VNUNITMAN* manager = vnUNITMAN_Get();
    for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(const_cast<SGE_DLLNODE*>(&manager->players)))
      for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
        if (unit->nType == type)
          if (const VNPOPTARGET* t = Target(unit)) fn(t);
  }
  // The team, in stealth, creeps up south of the row of targets until they all stand up.
  void ToTheRange() {
    ASSERT_EQ(Standing(true), 0) << "a target stood up before the team came";
    const VNUNIT* green = LiveOfType(VN_UNIT_TYPE_PE_POPTARGET_GREEN);
    ASSERT_NE(green, nullptr);
    const SPW_VECTOR range{green->vPos.x + 9.0f, green->vPos.y - 16.0f, green->vPos.z};
    drawn = true;
    Tap(kBackquoteKey);
    Tap(kStealthKey);
    drawn = false;
    MoveTeamUntil(range, [] { return Standing(true) == Standing(false); });
    ASSERT_EQ(Standing(true), Standing(false)) << "the targets stayed down";
    // Up they stay: the team comes out of stealth to shoot.
    drawn = true;
    Tap(kBackquoteKey);
    Tap(kNormalKey);
    drawn = false;
  }
  // A click on the unit where it shows, when it shows.
  void ClickOn(const VNUNIT* unit) {
    Pixel at{};
    if (!Hover(unit, &at)) return;
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
  }
  // A click on the soldier (or ` for the whole team), "A" and a click on the target, until met.
  template <typename Pred>
  bool Attack(const VNUNIT* soldier, const VNUNIT* target, Pred met) {
    for (int32_t order = 0; order < 6 && target && !met() && !HasFatalFailure(); ++order) {
      drawn = true;
      if (!soldier) Tap(kBackquoteKey);
      else ClickOn(soldier);
      Tap(kAttackKey);
      ClickOn(target);
      drawn = false;
      Until(met, 100);
    }
    return met();
  }
  // Every target still standing, at the whole team's fire, until it falls.
  void ShootTheRest(VNC1M1B_STATE* s) {
    for (int32_t type : {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_PE_POPTARGET_GREEN, VN_UNIT_TYPE_PE_POPTARGET_RED})
      while (VNUNIT* target = LiveOfType(type)) {
        const int32_t left = s->nTargets;
        ASSERT_TRUE(Attack(nullptr, target, [&] { return s->nTargets < left; }))
            << "a target of type " << type << " stood";
      }
  }

  // The soldier who carries the missile launcher.
  static VNUNIT* Gunner() {
    for (VNUNIT* u : Team())
      for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&u->aChildren[VNUNIT_CHILD_WEAPONS]))
        if (w->nType == VN_UNIT_TYPE_WEAPON_MISSILE_0) return u;
    return nullptr;
  }
  // The blue or red target standing farthest from the soldier.
  static const VNUNIT* FarthestRifleTarget(const VNUNIT* soldier) {
    const VNUNIT* far = nullptr;
    for (int32_t type : {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_PE_POPTARGET_RED})
      ForEachTarget(type, [&](const VNPOPTARGET* t) {
        if (!t->bDestroyed && (!far || SPW_VecDist(&soldier->vPos, &t->pUnit->vPos) >
                                           SPW_VecDist(&soldier->vPos, &far->vPos)))
          far = t->pUnit;
      });
    return far;
  }
  // A missile at a blue or red target as the player fires it: the gunner picked alone steps back
  // ("M" and a click on the ground) while the target is within the launcher's nearest reach;
  // then "F" (the artillery order, the only one that takes a launcher up) and a click on it;
  // until met.
  template <typename Pred>
  bool Missile(VNUNIT* gunner, Pred met) {
    for (int32_t order = 0; order < 4 && !met() && !HasFatalFailure(); ++order) {
      const VNUNIT* target = FarthestRifleTarget(gunner);
      if (!target) return false;
      // He may be stepping about as the team fires: the pointer follows him.
      if (!ClickUnitUntil(gunner, [&] { return SelectedAlone(gunner); }, true)) return false;
      const auto clear = [&] { return SPW_VecDist(&gunner->vPos, &target->vPos) > kOutOfReach; };
      if (!clear()) {
        const SPW_VECTOR away =
            SPW_VAdd(gunner->vPos, SPW_VScale(SPW_VSub(gunner->vPos, target->vPos), 0.5f));
        drawn = true;
        Tap(kMKey);
        SPW_VECTOR clicked{};
        ClickGroundTowards(gunner->vPos, away, &clicked);
        Until(clear, 100);
      }
      drawn = true;
      Tap(kFKey);
      ClickOn(target);
      drawn = false;
      Until(met, 100);
    }
    return met();
  }
  // The launcher fires at nothing nearer than 30.
  static constexpr float kOutOfReach = 32.0f;

  std::vector<std::string> shown;
  std::string last;
};

// The gunner's missile at a rifle's target brings the missiles' warning; the team's fire brings
// every target down, one after another, the rifles' hits on green targets bringing their
// warning, and the script sends the team to the landing zone with a pointer on the
// map; the team walks there, its words end and the range is passed.
TEST_F(C1M1BPlaythrough, EveryTargetShotDownSendsTheTeamToTheLandingZoneWhereTheRangeIsPassed) {
  PlayingScript(VNTT_C1M1B);
  if (HasFatalFailure()) return;
  VNC1M1B_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1B_TARGETS; }, 20));
  ToTheRange();
  if (HasFatalFailure()) return;
  // A missile at a blue or red target: the missiles' warning; what it brings down counts.
  VNUNIT* gunner = Gunner();
  ASSERT_NE(gunner, nullptr);
  const auto warned = [] {
    return HudLineNumber(VNC1M1B_LINE_WRONG_MISSILE, VNC1M1B_LINE_WRONG_MISSILE) != 0;
  };
  ASSERT_TRUE(Missile(gunner, warned)) << "no missile's warning";
  EXPECT_TRUE(s->dwSteps & SGF_C1M1B_WRONG_MISSILE);
  EXPECT_EQ(s->nTargets, Standing(false));
  ShootTheRest(s);
  if (HasFatalFailure()) return;
  EXPECT_EQ(s->nTargets, 0);
  EXPECT_EQ(Standing(false), 0);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
  EXPECT_NE(s->anPointers[VNC1M1B_POINTER_LZ], -1) << "no pointer on the landing zone";
  for (int32_t k = 0; k < VNC1M1B_TARGETS; ++k)
    EXPECT_EQ(s->anPointers[VNC1M1B_POINTER_TARGET + k], -1) << "a fallen target kept its pointer";
  // The whole team's fire hit the green targets with rifles too: the rifles' warning, once for
  // the light and once for the smart rifle.
  EXPECT_GE(Shown(VNC1M1B_LINE_WRONG_RIFLE), 1);
  EXPECT_LE(Shown(VNC1M1B_LINE_WRONG_RIFLE), 2);
  // The missiles' warning once, though more missiles flew.
  EXPECT_EQ(Shown(VNC1M1B_LINE_WRONG_MISSILE), 1);
  // The team walks to the landing zone in the view from above, the lieutenant into it.
  const VNUNIT* lieutenant = Team().front();
  const auto inLz = [&] { return (s->dwSteps & SGF_C1M1B_LZ_SAID) != 0; };
  MoveTeamFromAbove(s->vLandingZone, [&] { return inLz() || SPW_VecDist(&lieutenant->vPos, &s->vLandingZone) < 8.0f; },
                    lieutenant);
  // The last steps his alone, in the same view.
  for (int32_t leg = 0; leg < 4 && !inLz() && !HasFatalFailure(); ++leg) {
    ASSERT_TRUE(ClickUnitUntil(lieutenant, [&] { return SelectedAlone(lieutenant); }));
    drawn = true;
    Tap(kMKey);
    SPW_VECTOR clicked{};
    ClickGroundTowards(lieutenant->vPos, s->vLandingZone, &clicked);
    Until(inLz, 100);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C1M1B_LZ_SAID) << "the landing zone said nothing";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1B_ENDED; }, 300)) << "the landing zone's words never ended";
  EXPECT_EQ(vnMISSCONT_State().bResultTaken, 1);
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 150));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

// The team creeps up to the range, the targets rise and the team's fire brings them all down, but
// the team stays there: the clock runs out after ten minutes and the mission is lost with its
// line; the retry gives a new try with the clock full again, the fallen targets still down and
// not counted again, so it goes straight to the walk to the landing zone.
TEST_F(C1M1BPlaythrough, TargetsRiseForTheTeamTheClockRunningOutLosesAndTheRetryKeepsTheFallen) {
  PlayingScript(VNTT_C1M1B);
  if (HasFatalFailure()) return;
  VNC1M1B_STATE* s = Script();
  EXPECT_EQ(s->nTargets, VNMKCONTENT_RANGE_TARGETS);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1B_TARGETS; }, 20));
  EXPECT_EQ(Shown(VNC1M1B_LINE_START), 1);
  ToTheRange();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return s->nTargets == 0; }, 600))
      << "the team's fire left targets standing";
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ);
  // Whole seconds a frame: the clock is the tactical map's.
  frameMs = 1000;
  ASSERT_TRUE(Until([] { return vnTactMap_GetTimerValue() <= 0.0f; }, 620)) << "the clock stopped";
  EXPECT_EQ(FailedPanel(), nullptr) << "lost before the time-out's words ended";
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 60)) << "no loss";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1B_LINE_TIME_OUT));
  frameMs = 100;
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_EQ(s->nTries, 1);
  EXPECT_EQ(s->nTargets, 0) << "the retry counted the fallen again";
  EXPECT_EQ(Standing(false), 0) << "the retry raised a fallen target";
  EXPECT_EQ(s->nPhase, VN_C1M1B_TO_LZ)
      << "no targets left, yet the retry sent the team to the range";
  EXPECT_NE(s->anPointers[VNC1M1B_POINTER_LZ], -1) << "no pointer on the landing zone";
  EXPECT_EQ(Shown(VNC1M1B_LINE_START), 2);
  ASSERT_TRUE(Until([] { return vnTactMap_GetTimerValue() > VNC1M1B_SECONDS - 5.0f; }, 20))
      << "the clock did not start again";
}

}  // namespace

}  // namespace VN_UNITY_ID

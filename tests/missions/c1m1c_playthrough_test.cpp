// The capture exercise, C1M1C, played with its script from the program's start on the demo tree,
// its own platoon in play, by mouse and keys only: the team stands in the line-up, the camera
// flies along it and the instructor speaks; then the cadet sent alone to the buried hole is
// touched by its hoppers and the mission is lost when his words end; the retry gives the team
// back. A gunner sent there is tagged instead, and another trooper at his mark frees him; with the
// other gunner down too nobody may capture, and the mission is lost. The exercise won: a gunner
// nets a psycho worker and the capture ship lifts it, the grenadiers shell the open hole down, the
// other worker dies charging the team, and the team is retrieved.
#include <cmath>
#include <filesystem>

#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1c.h"
#include "world/unittype/attributes.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m1c.h"
#include "tools/mkcontent/platoon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kHudTop = 370;  // the HUD's panel lies below
constexpr float kLeg = 30.0f;      // the longest walk one order gives
constexpr int32_t kGunnerSlot = 1;  // the first capture gun of the strike team
constexpr int32_t kSecondGunnerSlot = 2;
constexpr int32_t kHelperSlot = 6;  // a rifleman of the second squad
constexpr int32_t kGrenadierSlot = 7;
constexpr float kShellRange = 15.0f;  // the grenadier shells the open hole from this far
constexpr float kNetReach = 28.0f;    // a worker this near shows in the gunner's view
constexpr float kEastWay[2] = {172.0f, 104.0f};  // the gunner's way round the open hole
constexpr int32_t kAttackKey = 30;         // A
constexpr int32_t kSwapKey = 17;           // W: the other weapon in his hands
constexpr int32_t kAltKey = KOINPUT_KEY_LALT;

class C1M1CPlaythrough : public Playthrough {
 protected:
  // The mission's own platoon is the one in play, as "scripts/run-game C1M1C" leaves it.
  void BeforeStart() override {
    commandLine = "";
    std::filesystem::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(VNMKCONTENT_CAPTURE_MISSION)),
                               dir.file("platoons/inplay.plt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static VNC1M1C_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C1M1C ? static_cast<VNC1M1C_STATE*>(vnMISSION_HeadOf(t)) : nullptr;
  }
  static SPW_VECTOR Node(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
    EXPECT_NE(node, nullptr) << "no node " << name;
    return node ? node->vCentre : SPW_VECTOR{};
  }
  static VNUNIT* FieldedUnit(int32_t slot) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* m = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot] : nullptr;
    return m ? vnUNITMAN_GetUnit(static_cast<uint32_t>(m->nRosterId)) : nullptr;
  }
  static SGE_TASK* FailedPanel() { return MissionPanel(VNTT_MISSION_FAILED); }
  // The living unit of the type nearest the point, or null.
  static VNUNIT* NearestOfType(int32_t type, const SPW_VECTOR& near) {
    struct Search {
      SPW_VECTOR near;
      int32_t type;
      VNUNIT* found;
    } search{near, type, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (unit->nType == s->type && !vnUNIT_IsDeadUnit(unit) &&
          (!s->found || SPW_VecDist(&unit->vPos, &s->near) < SPW_VecDist(&s->found->vPos, &s->near)))
        s->found = unit;
      return 1;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found;
  }
  static float Dist(const VNUNIT* u, const SPW_VECTOR& p) {
    return std::hypot(u->vPos.x - p.x, u->vPos.y - p.y);
  }

  // The mission in play with its script, the introduction said and over, the clock at a tenth
  // of a second a frame.
  void Opened(bool stealth = true) {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the mission runs its script";
    frameMs = 100;
    VNC1M1C_STATE* s = Script();
    ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C1M1C_INTRO) != 0; }, 200));
    ASSERT_TRUE(Until([&] { return !(s->dwSteps & SGF_C1M1C_TALKING); }, 600));
    if (!stealth) return;
    // The whole team in stealth holds its fire: the hoppers come close.
    Tap(kBackquoteKey);
    Tap(kStealthKey);
  }
  // Space brings the view from group to group until the unit shows well above the panel.
  void View(const VNUNIT* unit) {
    for (int32_t press = 0; press < 6 && !HasFatalFailure(); ++press) {
      Pixel seen{};
      if (OnScreen(unit->vPos, &seen) && seen.y > 80 && seen.y < kHudTop && seen.x > 80 &&
          seen.x < 560)
        return;
      // Space centres the view on whoever is picked: after the first try, on the whole team.
      if (press > 0) Tap(kBackquoteKey);
      Tap(kSpaceKey);
      Frames(10);
    }
  }
  // A click on the unit, "M" and a click on the ground as far towards the goal as the view
  // shows; false when he is not to be found or no ground shows.
  bool Send(const VNUNIT* unit, const SPW_VECTOR& goal) {
    drawn = true;
    for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
    View(unit);
    Pixel at{};
    bool sent = false;
    if (Hover(unit, &at)) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      // A leg of at most kLeg: the view shows the ground about him.
      const float dx = goal.x - unit->vPos.x, dy = goal.y - unit->vPos.y;
      const float d = std::hypot(dx, dy), t = d > kLeg ? kLeg / d : 1.0f;
      sent = ClickGroundTowards(unit->vPos, {unit->vPos.x + dx * t, unit->vPos.y + dy * t, goal.z},
                                &clicked);
    }
    drawn = false;
    return sent;
  }
  // Orders towards the goal until met.
  template <typename Pred>
  bool SendUntil(const VNUNIT* unit, const SPW_VECTOR& goal, Pred met, int32_t orders = 10) {
    for (int32_t order = 0; order < orders && !met() && !HasFatalFailure(); ++order) {
      Send(unit, goal);
      Until(met, 100);
    }
    return met();
  }

  // A click on the unit, the key, and a click on the target when there is one, the view drawn
  // back until it shows.
  // The command the key armed.
  int32_t Order(const VNUNIT* unit, int32_t key, const VNUNIT* target) {
    drawn = true;
    View(unit);
    Pixel at{};
    if (Hover(unit, &at)) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
    }
    Tap(key);
    const int32_t armed = vnUI_Get()->iCommand;
    bool aimed = target && Hover(target, &at);
    if (target && !aimed) {
      Tap(kFromAboveKey);
      aimed = Hover(target, &at);
    }
    for (int32_t out = 0; target && !aimed && out < 3; ++out) {
      Tap(kZoomOutKey);
      aimed = Hover(target, &at);
    }
    if (aimed) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
    }
    drawn = false;
    return armed;
  }

  int32_t zoomOuts = 6;  // the first order's view takes in the line-up and the hole
};

// The cadet sent alone to the buried hole, the team far off at the line-up: its burst touches him.
// His words, and the loss with its line only once they end; the retry gives the team back with
// his touch kept (the row's tests show the next touch losing at once).
TEST_F(C1M1CPlaythrough, TheCadetTouchedLosesWhenHisWordsEndAndTheRetryGivesTheTeamBack) {
  Opened();
  if (HasFatalFailure()) return;
  VNC1M1C_STATE* s = Script();
  VNUNIT* cadet = vnUNITMAN_GetUnit(s->dwCadet);
  ASSERT_NE(cadet, nullptr) << "no cadet";
  // Alone by the buried hole, the others far off at the line-up: its burst makes him its target.
  const SPW_VECTOR open = Node(VNMKCONTENT_HOPPER_HOLE);
  const SPW_VECTOR hole{open.x - 49.0f, open.y + 23.0f, open.z};
  ASSERT_TRUE(SendUntil(cadet, hole, [&] { return Dist(cadet, hole) < 4.0f; }));
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C1M1C_CADET_TOUCHED) != 0; }, 1200));
  EXPECT_EQ(s->nCadetTouches, 1);
  EXPECT_EQ(FailedPanel(), nullptr) << "lost before his words ended";
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_CADET_SAID);
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 600));
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_CADET_LOST);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1C_LINE_CADET_TOUCHED));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_EQ(s->nPhase, VN_C1M1C_PLAY);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1C_CADET_TOUCHED);
  EXPECT_TRUE(cadet->dwFlags & VNUNIT_F_SELECTABLE) << "the retry gave him back";
  EXPECT_EQ(s->nCadetTouches, 1) << "the retry keeps his touch";
  EXPECT_TRUE(s->dwSteps & SGF_C1M1C_CADET_LOST);
}

// A gunner sent alone to the buried hole is tagged by its hoppers: he walks back to the line-up
// out of the player's hands, his dog tag over the mark where he was touched, and the mission goes
// on while the other gunner may capture. Another trooper walking up to the mark frees him; the
// other gunner downed then, nobody left who may capture loses the mission.
TEST_F(C1M1CPlaythrough, AHopperTagsAGunnerAndAnotherTrooperAtTheMarkFreesHim) {
  Opened();
  if (HasFatalFailure()) return;
  VNC1M1C_STATE* s = Script();
  const SPW_VECTOR open = Node(VNMKCONTENT_HOPPER_HOLE);
  const SPW_VECTOR hole{open.x - 49.0f, open.y + 23.0f, open.z};
  VNUNIT* gunner = FieldedUnit(kGunnerSlot);
  VNUNIT* helper = FieldedUnit(kHelperSlot);
  ASSERT_TRUE(gunner && helper);
  const auto tagged = [](const VNUNIT* u) {
    return vnC1M1C_GetButtonState(u->dwId) == VNC1M1C_BUTTON_TAGGED;
  };
  EXPECT_EQ(vnC1M1C_GetButtonState(gunner->dwId), VNC1M1C_BUTTON_PLAIN);
  ASSERT_TRUE(SendUntil(gunner, hole, [&] { return tagged(gunner) || Dist(gunner, hole) < 4.0f; }));
  ASSERT_TRUE(Until([&] { return tagged(gunner); }, 600)) << "no hopper tagged him";
  ASSERT_EQ(s->nTags, 1);
  const SPW_VECTOR mark = s->aTags[0].vMark;
  EXPECT_FALSE(gunner->dwFlags & VNUNIT_F_SELECTABLE) << "a tagged trooper leaves the player's hands";
  EXPECT_NE(s->anIcons[VNC1M1C_ICON_TAG], -1) << "no dog tag over the mark";
  // He walks off to the line-up; his own steps free nobody.
  ASSERT_TRUE(Until([&] { return Dist(gunner, mark) > 2.0f * VNC1M1C_FREE; }, 100));
  EXPECT_TRUE(tagged(gunner));
  EXPECT_EQ(FailedPanel(), nullptr) << "the other gunner may still capture";
  // Another trooper walks up to the mark.
  ASSERT_TRUE(SendUntil(helper, mark, [&] { return !tagged(gunner) || tagged(helper); }, 12));
  EXPECT_EQ(vnC1M1C_GetButtonState(gunner->dwId), VNC1M1C_BUTTON_FREED);
  EXPECT_LT(Dist(helper, mark), VNC1M1C_FREE) << "freed from afar";
  EXPECT_EQ(s->anIcons[VNC1M1C_ICON_TAG], -1) << "the dog tag stays";
  EXPECT_EQ(FailedPanel(), nullptr);
  // Freed, the first gunner stays on the tag table: with the second gunner dead, nobody of the
  // first six slots can capture and the mission is lost. The hoppers are spent: none can down
  // him, so a blast does.
  VNUNIT* second = FieldedUnit(kSecondGunnerSlot);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(vnC1M1C_GetButtonState(second->dwId), VNC1M1C_BUTTON_PLAIN);
  Blast(second);
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 50));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1C_LINE_NO_CAPTURER));
}

// The exercise won, the team firing at will: once the open hole's hoppers are spent and shot, a
// gunner alone in stealth walks round by the east with his capture gun in hand and nets a psycho
// worker, and the capture ship lifts it. The grenadier walks up to the open hole and shells it
// ("F" and a click on it), the sergeant beside him once his rounds are spent, until it falls,
// which ends the tagging; the other psycho worker charges the team and dies. The whole team walks
// into the retrieval zone: the boat leaves, and the mission is won ten seconds later.
TEST_F(C1M1CPlaythrough, AWorkerNettedTheHoleShelledTheWorkersDeadTheTeamIsRetrievedAndWins) {
  Opened(false);
  if (HasFatalFailure()) return;
  VNC1M1C_STATE* s = Script();
  const auto done = [s](uint32_t step) { return (s->dwSteps & step) != 0; };
  // The open hole's hoppers come at the line-up and are shot until its stock is spent.
  int32_t quiet = 0;
  ASSERT_TRUE(Until([&] { quiet = LiveOfType(VN_UNIT_TYPE_BUG_HOPPER) ? 0 : quiet + 1; return quiet > 100; }, 1200))
      << "the open hole's hoppers keep coming";
  // The gunner alone in stealth, his capture gun in hand, round by the east towards the workers.
  VNUNIT* gunner = FieldedUnit(kGunnerSlot);
  ASSERT_NE(gunner, nullptr);
  const auto workerNear = [&]() -> VNUNIT* {
    VNUNIT* w = NearestOfType(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, gunner->vPos);
    return w && Dist(gunner, w->vPos) < kNetReach ? w : nullptr;
  };
  const auto stopped = [&] {
    return workerNear() != nullptr || vnC1M1C_GetButtonState(gunner->dwId) != VNC1M1C_BUTTON_PLAIN;
  };
  ASSERT_TRUE(ClickUnitUntil(gunner, [&] { return SelectedAlone(gunner); }));
  Tap(kStealthKey);
  Tap(kSwapKey);
  const SPW_VECTOR east{kEastWay[0], kEastWay[1], gunner->vPos.z};
  const SPW_VECTOR workers{VNMKCONTENT_CAPTURE_WORKERS[0][0], VNMKCONTENT_CAPTURE_WORKERS[0][1], gunner->vPos.z};
  SendUntil(gunner, east, [&] { return Dist(gunner, east) < 4.0f || stopped(); }, 8);
  ASSERT_TRUE(SendUntil(gunner, workers, stopped, 14)) << "no worker came in reach";
  ASSERT_EQ(vnC1M1C_GetButtonState(gunner->dwId), VNC1M1C_BUTTON_PLAIN) << "tagged on the way";
  // The rifle back in his hands for a moment: the capture takes up the gun again and nets him.
  VNUNIT* worker = workerNear();
  ASSERT_TRUE(ClickUnitUntil(gunner, [&] { return SelectedAlone(gunner); }));
  Tap(kSwapKey);
  ASSERT_NE(CaptureByMouse(gunner, worker), 0) << "the net never held a worker";
  ASSERT_TRUE(Until([&] { return done(SGF_C1M1C_PICKED_UP); }, 400)) << "no pick-up";
  EXPECT_TRUE(done(SGF_C1M1C_CAPTURE)) << "the capture went unsaid";
  EXPECT_TRUE(done(SGF_C1M1C_PICKUP_SAID));
  EXPECT_EQ(HudLineNumber(VNC1M1C_LINE_PICKUP, VNC1M1C_LINE_PICKUP), VNC1M1C_LINE_PICKUP);
  // The whole team picked again, the view back on it.
  Tap(kBackquoteKey);
  Frames(5);
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  const SPW_VECTOR at = hole->pUnit->vPos;
  float beside = 0.0f;
  for (int32_t slot : {kGrenadierSlot, kHelperSlot}) {
    const SPW_VECTOR shellFrom{at.x + beside, at.y - kShellRange, at.z};
    beside += 6.0f;
    VNUNIT* grenadier = FieldedUnit(slot);
    ASSERT_NE(grenadier, nullptr);
    ASSERT_TRUE(SendUntil(grenadier, shellFrom, [&] { return Dist(grenadier, shellFrom) < 4.0f; }))
        << "the grenadier stands at " << grenadier->vPos.x << " " << grenadier->vPos.y;
    for (int32_t order = 0; order < 8 && !done(SGF_C1M1C_HOLE_DESTROYED) && !HasFatalFailure(); ++order) {
      if (Order(grenadier, kFKey, hole->pUnit) != VNUI_CMD_ARTILLERY) break;  // no rounds left
      Until([&] { return done(SGF_C1M1C_HOLE_DESTROYED); }, 60);
    }
    if (done(SGF_C1M1C_HOLE_DESTROYED)) break;
  }
  ASSERT_TRUE(done(SGF_C1M1C_HOLE_DESTROYED)) << "the hole stands";
  EXPECT_EQ(hole->nState, VNBUGHOLE_DESTROYED);
  ASSERT_TRUE(Until([&] { return done(SGF_C1M1C_NO_WORKERS); }, 300)) << "a psycho worker lives";
  EXPECT_EQ(LiveOfType(VN_UNIT_TYPE_BUG_PSYCHO_WORKER), nullptr);
  EXPECT_EQ(HudLineNumber(VNC1M1C_LINE_RETRIEVAL, VNC1M1C_LINE_RETRIEVAL), VNC1M1C_LINE_RETRIEVAL);
  EXPECT_EQ(FailedPanel(), nullptr);
  // The three objectives met: the retrieval opens.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1C_RETRIEVAL; }, 20));
  EXPECT_TRUE(done(SGF_C1M1C_RETRIEVAL_SAID));
  // The whole team into the retrieval zone: the last words, the boat, and the win ten seconds on.
  // The team as one, then each one left outside the zone on his own.
  const SPW_VECTOR zone = Node("RZone");
  const auto retrieved = [&] { return done(SGF_C1M1C_FINAL_SAID); };
  // The team's ranks may leave a soldier beyond the zone, or out of sight of the view: R sends
  // everybody picked straight into the open zone, each to its middle.
  MoveTeamUntil(zone, retrieved, 100);
  for (int32_t round = 0; round < 4 && !retrieved() && !HasFatalFailure(); ++round) {
    Tap(kBackquoteKey);
    Tap(kRKey);
    Until(retrieved, 100);
    for (const VNUNIT* left : Team()) Send(left, zone);
    Until(retrieved, 100);
  }
  ASSERT_TRUE(done(SGF_C1M1C_FINAL_SAID)) << "soldiers left on the field";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1C_LEAVING; }, 120));
  int32_t tenths = 0;  // a frame is a tenth of a second
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1C_ENDED || (++tenths, false); }, 200));
  EXPECT_NEAR(tenths, 100, 5) << "the win comes ten seconds after the boat";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 200));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

}  // namespace

}  // namespace VN_UNITY_ID

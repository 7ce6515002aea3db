// C2M7 played with its script from the program's start on the demo tree, by mouse and keys: the
// drop ship sets the platoon down with Dravik, the player puts down the two zombies, walks to
// "SS3" (the pens open), to the scientists, whose boat takes them away, then to "SS4" where
// Graven and his Cortex wait; both dead, Dravik is free, the lieutenant calls the boat with
// Ctrl+R and everybody boards. The saved platoon's lieutenant holds medal 5. Dravik's death before
// the clearance loses with its line first, and the retry brings him back.
#include <filesystem>
#include <set>
#include <string>

#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m7.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c2m7.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C2M7Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game puts it.
  void BeforeStart() override {
    commandLine = "";  // the script runs
    fs::copy_file(dir.file("platoons/C2M7.plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }
  static VNC2M7_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M7 ? SGE_TaskData<VNC2M7_STATE>(t) : nullptr;
  }
  // The first living unit of the types, none when all are dead.
  static VNUNIT* Living(std::set<int32_t> types) {
    struct Search {
      const std::set<int32_t>* types;
      VNUNIT* found;
    } search{&types, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (!s->types->count(unit->nType) || vnUNIT_IsDeadUnit(unit)) return 1;
      s->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found;
  }
  static VNUNIT* Zombie() {
    return Living({VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM,
                   VN_UNIT_TYPE_TERRAN_ZOMBIE, VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM});
  }

  void Watch() override { lines.insert(HudLine()); }
  static const BSTAR_Node* Node(const char* name) {
    return BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
  }
  // The player's order to the whole team: ` selects everybody, M and a click on the ground as
  // far towards the goal as the view shows.
  bool MoveTeamTo(const SPW_VECTOR& goal) {
    // A scripted selection holds the team until its time is out.
    Until([] { return !vnMISSCONT_State().selectionTimer.bActive; }, 400);
    drawn = true;
    Tap(kBackquoteKey);
    const auto n = Team().size();
    const SPW_VECTOR centre = TeamCentre();
    SPW_VECTOR clicked{};
    // The camera to the next group, looking down on it, until the way to the goal shows.
    bool sent = false;
    for (int32_t view = 0; n && view < 3 && !sent; ++view) {
      Tap(kSpaceKey);
      Tap(kPadFiveKey);
      for (int32_t i = 0; i < 4; ++i) Tap(kZoomOutKey);
      Pixel at{};
      if (!GroundTowards(centre, goal, &at)) continue;
      Tap(kMKey);
      sent = ClickGroundTowards(centre, goal, &clicked);
    }
    drawn = false;
    return sent;
  }
  template <typename Pred>
  void MoveTeamUntil(const SPW_VECTOR& goal, Pred met, int32_t frames = 200) {
    for (int32_t order = 0; order < 10 && !met() && !HasFatalFailure(); ++order) {
      const bool sent = MoveTeamTo(goal);
      Until(met, sent ? frames : 10);
    }
  }
  // The mission in play with its script, the clock at a tenth of a second a frame.
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the mission runs its script";
    frameMs = 100;
    ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C2M7_IDLE; }, 400)) << "no landing";
  }

  static constexpr int32_t kPadFiveKey = 76;
  std::set<std::string> lines;
};

// A loss and its retry share the run: Dravik's death first, then the mission played to its win.
TEST_F(C2M7Playthrough, DravikFallsAndIsBroughtBackThenThePlatoonFreesTheScientistsAndWins) {
  Landed();
  if (HasFatalFailure()) return;
  VNC2M7_STATE* s = Script();
  ASSERT_NE(vnUNITMAN_GetUnit(s->dwDravik), nullptr) << "Dravik came with the platoon";
  // Left alone the first minute, the team keeps every soldier: the zombies hold their posts.
  const size_t landed = Team().size();
  Until([] { return vnMISSCONT_State().fElapsed > 60.0f; }, 700);
  EXPECT_EQ(Team().size(), landed) << "soldiers fell before any order";
  EXPECT_EQ(s->nZombiesLeft, 2);
  // Dravik's death before the clearance loses with line 793; the retry brings him back.
  const uint32_t dravik = s->dwDravik;
  Blast(vnUNITMAN_GetUnit(dravik));
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 150));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M7_LINE_FAILED));
  EXPECT_TRUE(vnUNIT_IsDead(dravik));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(dravik)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C2M7_IDLE);
  EXPECT_FALSE(s->dwFlags & SGF_C2M7_DRAVIK_DIED);
  // The zombies hold their posts: the team walks up to each in turn and puts it down.
  for (int32_t zombie = 0; zombie < 4 && Zombie() && !HasFatalFailure(); ++zombie) {
    const uint32_t id = Zombie()->dwId;
    const auto down = [id] { return vnUNIT_IsDead(id) != 0; };
    MoveTeamFromAbove(Zombie()->vPos, down);
    Until(down, 200);
  }
  ASSERT_EQ(Zombie(), nullptr);
  ASSERT_TRUE(s->dwFlags & SGF_C2M7_ZOMBIES_DEAD);
  // "SS3": the full map; the pens open 25 s later.
  MoveTeamUntil(Node("SS3")->vCentre, [&] { return (s->dwFlags & SGF_C2M7_SS3) != 0; });
  ASSERT_TRUE(s->dwFlags & SGF_C2M7_SS3);
  ASSERT_TRUE(Until([&] { return (s->dwFlags & SGF_C2M7_PENS_OPEN) != 0; }, 300));
  // The scientists found; their boat comes 25 s later and they walk aboard.
  MoveTeamUntil(Node("SCI")->vCentre,
                [&] { return (s->dwFlags & SGF_C2M7_SCIENTISTS_FOUND) != 0; });
  ASSERT_TRUE(s->dwFlags & SGF_C2M7_SCIENTISTS_FOUND);
  ASSERT_TRUE(Until([&] { return (s->dwFlags & SGF_C2M7_SCIBOAT_LANDED) != 0; }, 400));
  ASSERT_TRUE(Until([&] { return (s->dwFlags & SGF_C2M7_SCIENTISTS_DONE) != 0; }, 600));
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_RESCUED_ONE);
  const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(vnMISSCONT_GetPlatoon());
  ASSERT_NE(lieutenant, nullptr);
  EXPECT_NE(lieutenant->anMedals[5], 0) << "no medal for the scientists";
  // "SS4": Graven flees; Dravik near the fight's place starts it.
  MoveTeamUntil(Node("SS4")->vCentre, [&] { return (s->dwFlags & SGF_C2M7_FIGHT) != 0; });
  ASSERT_TRUE(s->dwFlags & SGF_C2M7_FIGHT);
  // Graven and his Cortex fought down.
  for (int32_t order = 0; order < 8 && !(s->dwFlags & SGF_C2M7_BOTH_DEAD) && !HasFatalFailure();
       ++order) {
    VNUNIT* bug = Living({VN_UNIT_TYPE_BUG_GRAVEN, VN_UNIT_TYPE_BUG_CORTEX});
    if (!bug) break;
    MoveTeamTo(bug->vPos);
    Until([&] { return (s->dwFlags & SGF_C2M7_BOTH_DEAD) != 0; }, 300);
  }
  ASSERT_TRUE(s->dwFlags & SGF_C2M7_BOTH_DEAD);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M7_RETRIEVAL; }, 200));
  EXPECT_TRUE(s->dwFlags & SGF_C2M7_DRAVIK_RELEASED);
  // The lieutenant calls the boat by the zone; everybody boards.
  const BSTAR_Node* rzone = Node("RZone");
  ASSERT_NE(rzone, nullptr);
  // The team walks up beside the closed zone; the lieutenant alone steps up to it and calls the
  // boat.
  VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lt, nullptr);
  const SPW_VECTOR ss3 = Node("SS3")->vCentre;
  const SPW_VECTOR beside{rzone->vCentre.x + 48.0f, rzone->vCentre.y + 24.0f, rzone->vCentre.z};
  const SPW_VECTOR nearZone{rzone->vCentre.x + 24.0f, rzone->vCentre.y + 24.0f, rzone->vCentre.z};
  MoveTeamFromAbove(ss3, [&] { return SPW_VecDist(&lt->vPos, &ss3) < 24.0f; }, lt);
  MoveTeamFromAbove(beside, [&] { return SPW_VecDist(&lt->vPos, &beside) < 12.0f; }, lt);
  for (int32_t call = 0; call < 4 && !(s->dwSteps & SGF_C2M7_BOAT_IN); ++call) {
    drawn = true;
    // The view from above, and Space from group to group until it shows him.
    Tap(kFromAboveKey);
    Pixel at{};
    bool shown = Hover(lt, &at);
    for (int32_t group = 0; group < 6 && !shown; ++group) {
      Tap(kSpaceKey);
      shown = Hover(lt, &at);
    }
    if (shown) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      // A zone beyond the view's edge shows once the view turns towards it.
      if (Pixel zone{}; !OnScreen(nearZone, &zone)) TurnViewTowards(lt->vPos, nearZone);
      ClickGroundTowards(lt->vPos, nearZone, &clicked);
    }
    Until([&] { return SPW_VecDist(&lt->vPos, &rzone->vCentre) < 36.0f; }, 150);
    Until([] { return false; }, 8);
    drawn = true;
    CtrlTap(kRKey);
    Until([&] { return (s->dwSteps & SGF_C2M7_BOAT_IN) != 0; }, 150);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C2M7_BOAT_IN) << "Ctrl+R called no boat";
  MoveTeamUntil(rzone->vCentre, [&] { return s->bRetrievalOut != 0; });
  ASSERT_TRUE(s->bRetrievalOut) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  // The saved platoon: its lieutenant holds medal 5.
  VNPLATOON* saved = vnPLATMAN_OpenPlatoon(dir.file("platoons/inplay.plt").c_str());
  ASSERT_NE(saved, nullptr);
  const VNPLATOON_UNIT* savedLt = vnPLATMAN_GetLieutenant(saved);
  EXPECT_TRUE(savedLt && savedLt->anMedals[5] != 0) << "medal 5 was not saved";
  vnPLATMAN_FreePlatoon(saved);
  for (int32_t line : {809, 810, 811})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(line)), 1u) << "the HUD never showed line " << line;
}

}  // namespace

}  // namespace VN_UNITY_ID

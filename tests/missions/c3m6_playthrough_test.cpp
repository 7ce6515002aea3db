// C3M6 played with its script from the program's start on the demo tree, by mouse and keys: the
// drop ship sets the platoon down west of the outpost under the storm and lightning strikes. The
// ten minutes run out with the bugs alive: lost, the retry gives two more; the team walks on the plasma bugs and Cortexes and kills them, walks into an
// evacuation area and the outpost is led out: won. In a second run the time runs out with no
// retry left, and the outpost burns under the plasma fire.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/dobject/dobject.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m6.h"
#include "shell/locale.h"
#include "terran/behave.h"
#include "tests/missions/playthrough.h"
#include "tests/support/support.h"
#include "tools/mkcontent/c3m6.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M6Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon(VNMKCONTENT_STORM_MISSION);
  }
  static VNC3M6_STATE* Script() { return ScriptOf<VNC3M6_STATE>(VNTT_C3M6); }
  void Watch() override { lines.insert(HudLine()); }

  // Play begins once the drop ship has landed.
  void Begun() {
    PlayingScript(VNTT_C3M6);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C3M6_PLAY; }, 400)) << "play never began";
  }
  // The time runs out with the bugs alive: the failure panel, in frames of a second.
  void TimeRunsOut(int32_t seconds) {
    frameMs = 1000;
    ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, seconds + 60)) << "the time never ran out";
    frameMs = 100;
  }
  void Retry() {
    ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  }
  std::set<std::string> lines;
};

// Lightning lights the ground; the time runs out with a retry left (lost, two more minutes);
// the bugs are killed, the shield goes down and the outpost walks out behind its commander.
TEST_F(C3M6Playthrough, LightningStrikesTheTimeRunsOutThenTheBugsDieAndTheOutpostIsLedOut) {
  std::optional<vntest::TraceCapture> load{std::in_place};
  Begun();
  if (HasFatalFailure()) return;
  VNC3M6_STATE* s = Script();
  ASSERT_EQ(s->nPlasma, 2);
  EXPECT_NE(LiveOfType(VN_UNIT_TYPE_BUG_CORTEX), nullptr) << "no Cortex to kill";
  EXPECT_EQ(s->nTankers, 2) << "the script's two tankers by the outpost";
  EXPECT_NE(s->pDome, nullptr) << "no shield dome";
  for (uint32_t id : s->adwOutpost) EXPECT_NE(id, 0u) << "an outpost soldier is missing";
  // The outpost holds the guns the script hands it, each drawn with its model: no box stopped
  // the load and no gun was left out.
  for (const char* said : {"PLATWIN: box", "cannot hold this weapon", "no weapon model"})
    EXPECT_FALSE(load->contains(said)) << said;
  load.reset();
  for (uint32_t id : s->adwOutpost) {
    const VNUNIT* soldier = vnUNITMAN_GetUnit(id);
    const VNUNIT* gun = soldier ? vnTERUNIT_CurrentItem(soldier) : nullptr;
    ASSERT_NE(gun, nullptr) << "outpost soldier " << id << " is unarmed";
    EXPECT_NE(vnWEAPON_ObjectOf(gun), nullptr) << "outpost soldier " << id << "'s gun has no model";
  }

  // The storm strikes within its first eleven seconds, and each strike is stopped.
  ASSERT_TRUE(Until([] { return Script()->lightning.bActive != 0; }, 120)) << "no lightning";
  EXPECT_NE(s->lightning.pBolt, nullptr) << "a strike without its bolt";
  ASSERT_TRUE(Until([] { return !Script()->lightning.bActive; }, 20)) << "the strike never stopped";

  // Ten minutes go by.
  TimeRunsOut(static_cast<int32_t>(VNC3M6_TIMER));
  if (HasFatalFailure()) return;
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M6_LINE_TIME_RETRY));
  Retry();
  if (HasFatalFailure()) return;
  EXPECT_GT(vnTactMap_GetTimerValue(), 100.0f) << "the retry's two minutes";
  EXPECT_EQ(s->nPhase, VN_C3M6_PLAY);

  // The team walks on the bugs until they are dead.
  for (const SPW_VECTOR& at : {VNMKCONTENT_STORM_PLASMA[0], VNMKCONTENT_STORM_CORTEX[1]}) {
    MoveTeamUntil(at, [] { return Script()->nStage != VN_C3M6_KILL; });
    if (HasFatalFailure() || s->nStage != VN_C3M6_KILL) break;
  }
  ASSERT_EQ(s->nStage, VN_C3M6_EVACUATE) << "bugs left: plasma " << s->nPlasma << ", Cortex " << s->nCortex;
  EXPECT_EQ(s->nFlicker, VNC3M6_FLICKER_OFF) << "the shield stays up";
  ASSERT_TRUE(Until([] { return Script()->pDome && (Script()->pDome->fFlags & SPW_DOBJ_HIDDEN); }, 50));

  // Into "B2": the outpost is led out and the mission won.
  MoveTeamFromAbove(NodeAt("B2"), [] { return Script()->bEvacuating != 0; }, nullptr, 8.0f, 80);
  ASSERT_TRUE(s->bEvacuating) << "the evacuation never began";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t n : {VNC3M6_LINE_LANDED, VNC3M6_LINE_CLEARED})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(n)), 1u) << "the HUD never showed line " << n;
}

// No retry left when the time runs out the last time (after ten minutes and two retries of two
// and one): the shield fails and goes down, the plasma fire burns the outpost and the mission is
// lost with its text.
TEST_F(C3M6Playthrough, TheTimeRunsOutWithNoRetryLeftAndThePlasmaBurnsTheOutpost) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M6_STATE* s = Script();
  for (int32_t seconds : {600, 120}) {
    TimeRunsOut(seconds);
    if (HasFatalFailure()) return;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M6_LINE_TIME_RETRY));
    Retry();
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(vnMISSCONT_GetRetriesLeft(), 0);
  TimeRunsOut(60);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(s->bEvacuating) << "the ending never began";
  ASSERT_NE(s->pDome, nullptr);
  EXPECT_TRUE(s->pDome->fFlags & SPW_DOBJ_HIDDEN) << "the shield never failed";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M6_LINE_PLASMA_ENDING));
}

}  // namespace

}  // namespace VN_UNITY_ID

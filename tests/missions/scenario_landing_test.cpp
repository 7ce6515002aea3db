// C1M2 played with its script from the program's start, by the player's mouse and keys: the
// platoon of save slot 8 lands by drop ship and the HUD counts the bug holes; the lieutenant
// walks to both groups of wounded, who join it, and each group's first trooper moves ten
// seconds later; a blast fells the lieutenant, and the retry resumes the mission's clock.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/gui/gui.h"
#include "frontend/ingame.h"
#include "frontend/ingame_internal.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/scripts/c1m2.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/landingmission.h"
#include "world/combat/combat.h"

namespace {

using namespace vnscenario;

class C1M2Playthrough : public Scenario {
 protected:
  void BeforeStart() override {
    loadSlot = VNMKCONTENT_LANDING_SLOT_NUMBER;
    commandLine = "";
  }
  // The running script's state, none once the mission has gone.
  static VNC1M2_STATE* Script() {
    SGE_TASK* script = vnMISSION_Context().pScript;
    return script && script->nTypeId == VNTT_C1M2 ? SGE_TaskData<VNC1M2_STATE>(script) : nullptr;
  }
  static std::string HudLine() {
    SGE_TASK* hud = vnHUD_GetObject();
    return hud ? SGE_TaskData<VNHUD_DATA>(hud)->szMessage : "";
  }
  static SGE_TASK* Panel(int32_t type) { return MissionPanel(type); }
  static VNUNIT* Lieutenant() {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* lt = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED] : nullptr;
    return lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
  }
  // World frames of a tenth of a second, undrawn, until the condition holds.
  template <typename Pred>
  bool PlayUntil(Pred done, float seconds) {
    drawn = false;
    frameMs = 100;
    const bool ok = FramesUntil(done, static_cast<int32_t>(seconds * 10.0f));
    drawn = true;
    frameMs = kFrameMs;
    return ok;
  }
  // A click on the soldier as a player makes it, again when a unit moving past took it.
  bool Select(VNUNIT* soldier) {
    Pixel at{};
    for (int32_t attempt = 0; attempt < 20 && !HasFatalFailure(); ++attempt) {
      if (Hover(soldier, &at)) ClickAt(at);
      if (soldier->dwFlags & VNUNIT_F_SELECTED) return true;
      Frames(5);
    }
    return false;
  }
  // The lieutenant, picked out, walks towards the region in legs of "M" and a click on the
  // ground until the script has heard him walk in.
  bool WalkTo(const char* region, uint32_t reached) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(vnMISSION_Context().pNetwork, region);
    VNUNIT* lt = Lieutenant();
    if (!node || !lt || !Select(lt)) return false;
    for (int32_t leg = 0; leg < 8 && !HasFatalFailure(); ++leg) {
      Tap(kMKey);
      SPW_VECTOR clicked{};
      if (!ClickGroundTowards(lt->vPos, node->vCentre, &clicked)) return false;
      if (PlayUntil([&] { return Script() && (Script()->dwSteps & reached); }, 5.0f)) return true;
    }
    return false;
  }
  static int32_t Joined(const uint32_t ids[VNC1M2_GROUP]) {
    int32_t n = 0;
    for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
      const VNUNIT* u = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr;
      constexpr uint32_t kSeen = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
      n += u && (u->dwFlags & kSeen) == kSeen;
    }
    return n;
  }
};

TEST_F(C1M2Playthrough, TheDropShipLandsSixWoundedJoinAndTheRetryAfterTheLieutenantsFallResumesTheClock) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  ASSERT_NE(Script(), nullptr) << "C1M2 runs its script";
  const int32_t holes = Script()->nBugHoles;
  EXPECT_GT(holes, 1);
  EXPECT_EQ(Joined(Script()->adwGroupB) + Joined(Script()->adwGroupC), 0) << "none joined yet";

  // The drop ship lands and lets the strike team out; its end shows the holes left.
  ASSERT_TRUE(PlayUntil([] { return Script() && (Script()->dwSteps & SGF_C1M2_DROPSHIP_DONE); }, 30.0f))
      << "the drop ship's sequence never ended";
  EXPECT_EQ(HudLine(), "L658 " + std::to_string(holes) + " L659");
  ASSERT_TRUE(Settle());

  // Both groups: reached, each trooper seen again; ten seconds on each group's first moves.
  ASSERT_TRUE(WalkTo("SS2", SGF_C1M2_SS2)) << "the team never reached SS2";
  EXPECT_EQ(Joined(Script()->adwGroupB), 3);
  ASSERT_TRUE(WalkTo("SS2A", SGF_C1M2_SS2A)) << "the team never reached SS2A";
  EXPECT_EQ(Joined(Script()->adwGroupC), 3);
  ASSERT_TRUE(PlayUntil([] { return Script()->nPhase == VN_C1M2_GROUND; }, 12.0f));
  EXPECT_TRUE(Script()->dwSteps & SGF_C1M2_GROUP_C_SENT);

  // A blast fells the lieutenant: the controller's loss, 3; the retry puts the mission's clock
  // back where it stood at the fall.
  VNAREA_DAMAGE blast{};
  blast.vCentre = Lieutenant()->vPos;
  blast.damage.fHealth = blast.damage.fArmour = -100000.0f;
  blast.damage.nSourceType = -1;
  vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  ASSERT_TRUE(FramesUntil([] { return Panel(VNTT_MISSION_FAILED) != nullptr; }, 100));
  EXPECT_EQ(SGE_TaskData<VNINGAME_PANEL>(Panel(VNTT_MISSION_FAILED))->nKind, VNMISSCONT_EXIT_LT_KILLED);
  const float atFall = Script()->fSavedPhaseClock;
  EXPECT_GT(atFall, 10.0f);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !vnMAIN_IsPaused(); }, 200));
  EXPECT_NEAR(Script()->fPhaseClock, atFall, 1.0f) << "the retry did not resume the clock";
  EXPECT_EQ(SGE_Send(Lieutenant()->pController, SGM_UNIT_IS_DEAD, 0, 0), 0) << "not brought back";
  EXPECT_EQ(Joined(Script()->adwGroupB) + Joined(Script()->adwGroupC), 6);
}

}  // namespace

// The dam C2M4 played with its script from the program's start on the demo tree: the landing,
// the six farms made ready with their settlers, the air strip's hole found, Ferrand and his crew
// standing by; the combat engineer falling before the repairs loses the mission with its line,
// and the failure panel's retry brings him back where the mission stood.
#include <filesystem>
#include <string>

#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m4.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/dammission.h"
#include "tools/mkcontent/platoon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C2M4Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game puts it; the script runs.
  void BeforeStart() override {
    commandLine = "";
    std::filesystem::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(VNMKCONTENT_DAM_MISSION)),
                               dir.file("platoons/inplay.plt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static VNC2M4_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M4 ? SGE_TaskData<VNC2M4_STATE>(t) : nullptr;
  }
  static VNUNIT* Engineer() {
    VNUNIT* found = nullptr;
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      if (unit->nType != VN_UNIT_TYPE_TERRAN_COMBATENG || vnUNIT_IsDeadUnit(unit)) return 1;
      *SGE_ParamPtr<VNUNIT*>(user) = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&found));
    return found;
  }
};

TEST_F(C2M4Playthrough, TheLastEngineerFallingBeforeTheRepairsLosesAndTheRetryBringsHimBack) {
  PlayingScript(VNTT_C2M4);
  if (HasFatalFailure()) return;
  VNC2M4_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M4_DROPSHIP_CLEAR) != 0; }, 600))
      << "the drop ship set the platoon down";
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  EXPECT_EQ(HudLine(), vnLOCALE_GetString(VNC2M4_LINE_OBJECTIVE, 1));
  EXPECT_NE(s->dwAirstripHole, 0u) << "the air strip's hole of wave 5";
  EXPECT_NE(s->dwFerrand, 0u);
  EXPECT_EQ(s->nCrew, 3u);
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    EXPECT_GE(s->aFarms[farm].nCreated, 3u) << farm;
    EXPECT_NE(s->aFarms[farm].pDome, nullptr) << farm;
    EXPECT_EQ(s->aFarms[farm].nAttackNodes, 1u) << farm;
  }
  VNUNIT* engineer = Engineer();
  ASSERT_NE(engineer, nullptr) << "the platoon brought its combat engineer";
  const uint32_t id = engineer->dwId;
  const float stepTime = s->fStepTime;
  Blast(engineer);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M4_LINE_NO_ENGINEER));
  EXPECT_EQ(s->nPhase, VN_C2M4_ENDED);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(id)) << "the retry left the engineer dead";
  EXPECT_EQ(s->nPhase, VN_C2M4_AIRSTRIP);
  EXPECT_GE(s->fStepTime, stepTime);
}

}  // namespace

}  // namespace VN_UNITY_ID

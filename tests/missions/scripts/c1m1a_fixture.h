#pragma once
// The drill course's script over the headless test world, as its tests and the dead ends' table
// make it: the course's stations, a worker bug in its cage, a red target, and the cadet, whose
// aggression setting the test chooses.
#include <gtest/gtest.h>

#include <vector>

#include "interface/talkhead/talkhead.h"
#include "missions/scripts/c1m1a.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/fobj/poptarget.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace vnscripttest::c1m1a {

class DrillCourse : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override {
    Build({"SS1", "SS2", "SS4", "SS5", "SS8", "RZone", "SS7"},
          // The cadet walks: his row, after the fixture's, gives him a mover.
          {{vnworld::Row(VN_UNIT_TYPE_BUG_WORKER, 0), vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_RED, 0),
            vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_MOVER)},
           {VNTT_BUG_WORKER, VNTT_POPTARGET}});
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_UNIT_GET_SIDE && cadet && unit == cadet ? setting : -1;
    });
    cadet = Soldier({15, 5, 0});
    ASSERT_NE(cadet, nullptr);
    red = w.Create(VN_UNIT_TYPE_PE_POPTARGET_RED, w.Computer(), {40, 5, 0});
    ASSERT_EQ(vnMISSION_RegisterScripts(), 1);
    ASSERT_NE(StartScript(VNMISSION_C1M1A), nullptr);
    s = static_cast<VNC1M1A_STATE*>(head);
    // The opening (phase 0) runs on the first frame; the cadet is the HUD's leader.
    w.RunFrames(1);
    s->dwCadet = cadet->dwId;
  }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }
  void Ended(const VNTH_DEF* dialogue) {
    Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue), 0);
  }
  // Where the stealth drill stands once its word was said and has ended.
  void AtStealthDrill(uint32_t extra = 0) {
    s->nPhase = VN_C1M1A_STEALTH;
    s->dwSteps = SGF_C1M1A_INTRO | SGF_C1M1A_STATION2 | SGF_C1M1A_FREEZE1 |
                 SGF_C1M1A_STEALTH_WORD | SGF_C1M1A_DRILL_ON | extra;
    s->fDrillTime = 0.0f;
  }

  // The cadet walks on, or stands: the stand-in mover's record keeps the velocity a walking
  // mover's would hold.
  void Walking(bool on) {
    ASSERT_NE(cadet->pMove, nullptr);
    cadet->pMove->vVel = on ? SPW_VECTOR{2.0f, 0.0f, 0.0f} : SPW_VECTOR{};
  }

  VNUNIT* cadet = nullptr;
  VNUNIT* red = nullptr;
  int32_t setting = 1;
  VNC1M1A_STATE* s = nullptr;
};

}  // namespace vnscripttest::c1m1a

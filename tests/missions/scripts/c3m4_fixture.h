#pragma once
// The consort battle's script over the headless test world, as its tests and the dead ends'
// table make it. Consorts are stand-ins that keep the word the battle gives them and say where
// on their path they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "creatures/consort.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/scripts/c3m4.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace vnscripttest::c3m4 {

// A consort that keeps its word (-1 until given), can be made dead, and answers its path nodes.
struct STANDIN_CONSORT {
  VNUNIT* unit;
  int32_t word;
  int32_t dead;
};
struct Heard {
  uint32_t id;
  int32_t msg;
  SGE_PARAM p1, p2;
};
inline std::vector<Heard> g_consortHeard;
inline BSTAR_Node* g_pathNode = nullptr;
inline BSTAR_Node* g_pathLast = nullptr;

// On create it takes its unit from p1 and sets word to -1. Unhandled messages at or above
// SGM_KERNEL_BAND_END return 0; lower ones go to the default handler.
inline SGE_RESULT Consort(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<STANDIN_CONSORT>(t);
  if (msg == SGM_TASK_CREATE) {
    self->unit = SGE_ParamPtr<VNUNIT>(p1);
    self->word = -1;
    return 1;
  }
  if (msg == SGM_TASK_DESTROY) return SGE_DefaultTaskHandler(t, d, msg, p1, p2);
  g_consortHeard.push_back({self->unit ? self->unit->dwId : 0, msg, p1, p2});
  switch (msg) {
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->unit);
    case SGM_UNIT_IS_DEAD: return self->dead;
    case SGM_CONSORT_KEEP_WORD: self->word = static_cast<int32_t>(p1); return 1;
    case SGM_CONSORT_GET_WORD: return self->word;
    case SGM_BUG_GET_PATH: return SGE_PtrResult(g_pathNode);
    case SGM_BUG_GET_PATH2: return SGE_PtrResult(g_pathLast);
    default: return msg >= SGM_KERNEL_BAND_END ? 0 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
  }
}

// An id of 0 matches every unit, so ConsortGot(SGM_CONSORT_KEEP_WORD) returns every word given to
// any consort.
inline std::vector<Heard> ConsortGot(int32_t msg, uint32_t id = 0) {
  std::vector<Heard> out;
  for (const Heard& h : g_consortHeard)
    if (h.msg == msg && (!id || h.id == id)) out.push_back(h);
  return out;
}

class ConsortBattle : public vnscripttest::ScriptTest {
 protected:
  void TearDown() override {
    ScriptTest::TearDown();
    vnLOCALE_Free();
    g_consortHeard.clear();
    g_pathNode = g_pathLast = nullptr;
  }

  // The network's nodes in a row by name, the script's own but `missing`; consorts and one
  // consort hole of wave 5.
  void Build(std::vector<const char*> nodes, int32_t consorts, bool hole = true,
             const std::string& missing = "") {
    // For example, with missing "SS5" the name "Other" takes its place, so the script's lookup of
    // SS5 finds nothing.
    for (const char* name : {"RZone", "SS5", "SS3", "PathA", "PathB"})
      nodes.push_back(name == missing ? "Other" : name);
    ScriptTest::Build(nodes,
                      {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, VNUNIT_F_SOLDIER),
                        vnworld::Row(VN_UNIT_TYPE_BUG_CONSORT, 0),
                        vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, 0)},
                       {VNTT_TERRAN_PSYCHIC, VNTT_BUG_PLASMA}});
    // A fatal failure in the base build leaves the world unusable, so the rest is skipped.
    if (HasFatalFailure()) return;
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_BUG_CONSORT, Consort, SGE_TTF_ZERO_DATA,
                                   sizeof(STANDIN_CONSORT), ""),
              1);
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{862, "Tovar fell."}, {863, "The consort fell."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    // Only the bug hole's wave query gets an answer (5); every other unit and message gets -1.
    w.SetHook([](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (unit && unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && msg == SGM_BUGHOLE_GET_WAVE) return 5;
      return -1;
    });
    if (hole) holeUnit = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {500, 5, 0});
    for (int32_t i = 0; i < consorts; ++i)
      this->consorts.push_back(w.Create(VN_UNIT_TYPE_BUG_CONSORT, w.Computer(), {200.0f + i, 5, 0}));
    ASSERT_NE(StartScript(VNMISSION_C3M4), nullptr);
    s = static_cast<VNC3M4_STATE*>(head);
  }

  using ScriptTest::Ended;
  // The using declaration keeps the base Ended overloads visible beside this one.
  void Ended(const VNTH_DEF* dialogue) {
    SGE_Send(script, SGM_TALKHEAD_FINISHED, SGE_PtrParam(const_cast<VNTH_DEF*>(dialogue)), 0);
  }
  static STANDIN_CONSORT* Of(const VNUNIT* consort) {
    return SGE_TaskData<STANDIN_CONSORT>(consort->pController);
  }
  // The consort dies as the mission hears it.
  void Kill(const VNUNIT* consort) {
    // dead is set before the event so that any SGM_UNIT_IS_DEAD query made while the script
    // handles it gets 1.
    Of(consort)->dead = 1;
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, consort->dwId, VN_UNIT_TYPE_BUG_CONSORT);
  }
  std::vector<uint32_t> Fighting() const {
    return {s->adwFighting, s->adwFighting + s->nFighting};
  }
  int32_t Spawns() const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_BUGHOLE_SPAWN))
      n += holeUnit && e.unitId == holeUnit->dwId && e.p1 == VN_UNIT_TYPE_BUG_CONSORT;
    return n;
  }

  VNC3M4_STATE* s = nullptr;
  VNUNIT* holeUnit = nullptr;
  std::vector<VNUNIT*> consorts;
};

}  // namespace vnscripttest::c3m4

#pragma once
// The headless world of the per-mission sequence tasks: recording soldiers and bugs, a script
// task that records the reports (and answers those a member asks), a controller, the sequence
// manager with every sequence task type registered, and sequences written inline.
//
//   SeqTaskTest: VNSS_DEF* def = Sequence("S", {Comp("Eng01"), ...});
//   SGE_TASK* runner = vnSS_Start(def, SGE_PtrParam(ids), 0);   // as a script starts it
//   world.RunFrames(12);                                          // frames of 0.1 s
//   Reports(SGM_SS_REPORT_2)                                      // what the script heard
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/sequences/sequences.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/sse_writer.h"

namespace vnseqtest {

struct Report {
  int32_t msg;
  SGE_PARAM p1;
  SGE_PARAM p2;
};

// A component with a still position (in world units) and these command keys.
VNWRITE_SSE_COMPONENT Comp(const std::string& name, std::vector<VNWRITE_SSE_CMDKEY> keys = {},
                           SPW_VECTOR at = {});
VNWRITE_SSE_COMMAND CreateTask(const std::string& type, const std::string& name);
VNWRITE_SSE_COMMAND Send(const std::string& task, const std::string& message,
                         const std::string& argument = "");

class SeqTaskTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes and loads a sequence of that many ticks (4800 a second).
  VNSS_DEF* Sequence(const std::string& name, std::vector<VNWRITE_SSE_COMPONENT> components,
                     int32_t ticks = 4800);
  // The reports of that number the script task received, in order.
  std::vector<Report> Reports(int32_t msg) const;
  // What the script answers to that report from now on.
  void Answer(int32_t msg, SGE_RESULT answer);
  VNUNIT* Soldier(SPW_VECTOR at = {});
  VNUNIT* Bug(SPW_VECTOR at = {});
  // The messages of that number the unit's recording controller received.
  std::vector<vnworld::Event> UnitGot(const VNUNIT* unit, int32_t msg) const;
  std::vector<vnworld::Event> UnitGot(uint32_t id, int32_t msg) const;
  // Frames of the world and of the scene's animations and their events.
  void RunScene(int32_t n);
  // The runner's first child of that name.
  static SGE_TASK* Member(SGE_TASK* runner, const char* name) { return vnSS_FindTask(runner, name); }
  int32_t Runners() const { return SGE_ListCount(&vnSS_GetManager()->children); }

  // A ground of 1,280 units a side: the third campaign's scenes stand near (1,070, 110).
  static vnworld::Options Ground() {
    vnworld::Options o;
    o.cellSize = 20.0f;
    return o;
  }
  vnworld::TestWorld world{Ground()};
  vnworld::FrameClock clock{0.1f};
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
};

}  // namespace vnseqtest

#pragma once
// The headless world of a mission script: a path network of named nodes in a row, recording
// soldiers and bug holes, a recording controller with the sequence manager under it, sequences
// written into the content folder, and the script of a row made under the controller as the
// mission makes it.
//
//   ScriptTest: Build({"SS2", "RZone"});                  // the network, the controller
//   WriteSequence("Export/SSE/c9m9/ret-in.SSE");          // before the script loads it
//   VNMISSION_HEAD* h = StartScript(VNMISSION_C1M2);      // as the controller makes it
//   Area("SS2", soldier); Ended(slot); RunSeconds(2.0f);  // what the mission sends it
//   Got(SGM_VN_MISSCONT_RESULT)                           // what the controller heard (p1)
//   ForwardSequenceEnds();                                // ends reach the script by themselves
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/scripts/frame.h"
#include "world/platoon/platman.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/context.h"

namespace vnscripttest {

class ScriptTest : public ::testing::Test {
 protected:
  explicit ScriptTest(const vnworld::Options& options = {}) : w(options) {}
  void TearDown() override;

  // Unit types beyond the soldier and the bug hole: their attribute rows and recorders.
  struct Kinds {
    std::vector<VNWRITE_UNITATTR> attrs;
    std::vector<int32_t> recorders;
  };
  // Nodes 10 units apart in a row from x = west (the origin's on it at 0), named in order; the
  // world, the controller and the sequence manager; the mission in play.
  void Build(const std::vector<const char*>& nodes, const Kinds& kinds = {}, float west = 0.0f);
  // From now on the controller hands the sequence manager's ends on to the script, as the
  // mission's does.
  void ForwardSequenceEnds();
  // A sequence of that many seconds with one still component; cut short, its first half.
  void WriteSequence(const char* file, float seconds = 2.0f, bool cut = false);
  // A component that stands still at (x, 0, 0), and a sequence of those components at the path,
  // its folders made; cut short, its first half.
  static VNWRITE_SSE_COMPONENT Still(const std::string& name, float x = 0.0f);
  void WriteSequenceOf(const std::string& file, std::vector<VNWRITE_SSE_COMPONENT> components,
                       float seconds = 2.0f, bool cut = false);
  // The row registered and its script made under the controller as the running mission's.
  VNMISSION_HEAD* StartScript(const VNMISSION_ROW& row);
  // A soldier of the human player, who may trigger areas.
  VNUNIT* Soldier(SPW_VECTOR at = {5, 5, 0});
  // The strike team as the mission's load leaves it: that many fielded soldiers of the mission's
  // platoon, each one's unit in the world at the point; freed at the end.
  void StrikeTeam(int32_t soldiers, SPW_VECTOR at);
  // The same, a soldier at each of the points.
  void StrikeTeam(const std::vector<SPW_VECTOR>& places);
  // The unit of the platoon's i-th fielded soldier, or null.
  VNUNIT* Fielded(int32_t i) const;

  // The area event as the controller forwards it: its result.
  SGE_RESULT Area(const char* node, const VNUNIT* unit);
  SGE_RESULT Event(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
  // The end of the slot's runner, as the controller forwards the sequence manager's.
  void Ended(int32_t slot);
  // Frames of 0.1 s, a little past the time.
  void RunSeconds(float seconds);
  // p1 of every message of that number the controller received, in order.
  std::vector<SGE_PARAM> Got(int32_t msg) const;
  struct Params {
    SGE_PARAM p1, p2;
  };
  std::vector<Params> GotBoth(int32_t msg) const;
  // What the controller received so far is forgotten.
  void Forget();
  static VNMISSION_CONTEXT& ctx();
  // Whether the retrieval zone of the region had its door unlocked; false for no zone.
  static bool RZoneDoorOpen(const BSTAR_Node* region);

  vnworld::TestWorld w;
  SGE_TASK* script = nullptr;
  VNMISSION_HEAD* head = nullptr;
  VNPLATOON* strikeTeam = nullptr;  // StrikeTeam's
};

}  // namespace vnscripttest

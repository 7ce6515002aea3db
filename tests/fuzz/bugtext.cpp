// The bug text file, read into a warrior's and a cortex's AI as their classes make them: the
// state is 1 or 2 and the goals its own list's, the group distance a finite square, the bug in
// the one group its AI names and in no other, a cortex's energy its psychic level's.
#include <cmath>
#include <string>

#include "creatures/bugtext.h"
#include "tests/creatures/standin_bugai.h"
#include "tests/fuzz/world.h"
#include "tools/writers/bugtext_writer.h"
#include "world/unitman/orders.h"

namespace {

// A file of every keyword, one of a cortex's, and one in capitals with carriage returns.
bool WriteSeeds(const std::string& dir) {
  VNWRITE_BUGTEXT all;
  all.comments = {"guards the gate"};
  all.state = 2;
  all.group = 12;
  all.groupDist = 20.0f;
  all.aggression = 40;
  all.placement.commands = {{"HP", "50"}, {"Label", "Gate"}};
  VNWRITE_BUGTEXT cortex;
  cortex.psiLevel = 3;
  cortex.cortexBugHoleGroup = 4;
  cortex.group = 2;
  VNWRITE_BUGTEXT crlf = all;
  crlf.state = 1;
  crlf.crlf = true;
  return vnWRITE_BugTextFile(dir + "/seed-all", all) &&
         vnWRITE_BugTextFile(dir + "/seed-cortex", cortex) &&
         vnWRITE_BugTextFile(dir + "/seed-crlf", crlf);
}

int32_t GroupsHolding(const VNUNITMAN* manager, const VNUNIT* unit) {
  int32_t n = 0;
  for (const VNUNIT_GROUP* g : SGE_ListRecords<VNUNIT_GROUP>(&manager->groups))
    for (int32_t i = 0; i < g->nCount; ++i) n += g->apMembers[i] == unit;
  return n;
}

void Check(const VNUNITMAN* manager, const StandInBugAi& bug) {
  const VNBUG_AI& ai = bug.ai;
  if ((ai.baseAiState != VNBUG_AISTATE_FIRST && ai.baseAiState != VNBUG_AISTATE_SECOND) ||
      ai.aiState != ai.baseAiState)
    vnfuzz::Fail("the bug is in a state other than 1 or 2");
  const int32_t standing = ai.aiState == VNBUG_AISTATE_FIRST ? StandInBugAi::kFirstStanding
                                                             : StandInBugAi::kSecondStanding;
  for (const VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&ai.goals))
    if (g->goalType != standing) vnfuzz::Fail("the bug keeps a goal of another state's list");
  if (!std::isfinite(ai.groupDistSq) || ai.groupDistSq < 0.0f)
    vnfuzz::Fail("the group distance is no finite square");
  if (GroupsHolding(manager, ai.unit) != (ai.group ? 1 : 0))
    vnfuzz::Fail("the bug is in groups other than the one its AI names");
  if (ai.unit->nType == VN_UNIT_TYPE_BUG_CORTEX &&
      (bug.cortex.energy != bug.cortex.maxEnergy || bug.cortex.energy < 0 ||
       bug.cortex.energy > VNBUG_MAX_PSI_LEVEL * VNBUG_ENERGY_PER_PSI_LEVEL))
    vnfuzz::Fail("the cortex's energy is not its level's");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vnfuzz::WriteSeeds(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnworld::TestWorld& world = vnfuzz::World(
      {vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0), vnworld::Row(VN_UNIT_TYPE_BUG_CORTEX, 0)});
  static VNUNIT* const bugs[] = {world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50, 50, 0}),
                                 world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {60, 50, 0})};
  // The file's text ends at its first NUL, as the game's does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (VNUNIT* unit : bugs) {
    if (!unit) vnfuzz::Fail("no bug");
    StandInBugAi bug;
    bug.Make(unit);
    vnBug_ReadTextFile(&bug.ai, text.c_str());
    Check(world.state(), bug);
    if (bug.ai.group) vnUNITMAN_GroupRemoveUnit(world.state(), unit, bug.ai.group->nKey);
    bug.Free();
  }
  return 0;
}

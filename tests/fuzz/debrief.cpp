// The debriefing's save: a platoon file (the input with its byte sum appended) that opens is
// awarded a won mission as the debriefing awards it, once with a plain strike team's results and
// once with a record mission's, and saved as the debriefing leaves; the saved file must open
// again, or the campaign could not go on. The soldiers' own records come from the input.
#include "frontend/awards.h"
#include "tests/fuzz/platoonfile.h"
#include "tests/fuzz/world.h"
#include "world/platoon/platman.h"

namespace {

void Prepare(vnworld::TestWorld& world) {
  if (!vnworld::WriteDemoTree(world.content().path())) vnfuzz::Fail("no demo tree");
}

// Every fielded slot came back with these words.
VNMISSION_RESULTS Results(int32_t value) {
  VNMISSION_RESULTS results{};
  for (VNMISSCONT_KILLRECORD& record : results.aKills)
    for (int32_t word : {VNDEBRIEF_SCORE_WORD, VNDEBRIEF_KILLS_WORD, VNDEBRIEF_EXPERIENCE_WORD})
      record.anWords[word] = value;
  return results;
}

void AwardAndReopen(const VNPLATOON* platoon, int32_t value) {
  VNMISSION_RESULTS results = Results(value);
  int32_t points = 0;
  VNPLATOON* awarded = vnDEBRIEF_ApplyAwards(platoon, &results, platoon->szCurrentLevel, 0, &points);
  if (!awarded) return;
  VNPLATOON* inPlay = nullptr;
  const int32_t saved = vnDEBRIEF_Finish(&inPlay, awarded, "saved.plt");
  vnPLATMAN_FreePlatoon(inPlay);
  if (!saved) return;
  VNPLATOON* again = vnPLATMAN_OpenPlatoon("saved.plt");
  if (!again) vnfuzz::Fail("the debriefing saved a platoon that does not open");
  vnPLATMAN_FreePlatoon(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    vnfuzz::World({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, 0)}, Prepare);
    return vnPLATMAN_Init() == 1;
  }();
  if (!ready) vnfuzz::Fail("no platoon model");
  VNPLATOON* platoon = vnfuzz::OpenPlatoon("fuzz.plt", data, size);
  if (!platoon) return 0;
  for (int32_t value : {25, 1000000}) AwardAndReopen(platoon, value);
  vnPLATMAN_FreePlatoon(platoon);
  return 0;
}

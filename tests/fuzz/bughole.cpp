// The bug hole file, read by a hole of each kind as its task reads it: the hole's level is one
// of its three, each weight within the draw's range and the total their sum, the reserves within
// what a hole holds (their sums stay in an int), the threshold and health finite.
#include <cmath>
#include <string>

#include "creatures/bughole.h"
#include "tests/creatures/standin_hole.h"
#include "tests/fuzz/world.h"

namespace {

void Check(const VNBUGHOLE& hole) {
  if (hole.nLevel < 0 || hole.nLevel >= VNBUGHOLE_LEVELS) vnfuzz::Fail("the hole's level is none of its three");
  int32_t total = 0;
  for (int32_t w : hole.anWeights) {
    if (w < 0 || w > VNBUGHOLE_MAX_WEIGHT) vnfuzz::Fail("a weight past the draw's range");
    total += w;
  }
  if (total != hole.nWeightTotal) vnfuzz::Fail("the weight total is not the weights' sum");
  for (int32_t level = 0; level < VNBUGHOLE_LEVELS; ++level) {
    if (hole.anReserveCap[level] < 0 || hole.anReserveCap[level] > VNBUGHOLE_MAX_LIVE)
      vnfuzz::Fail("a reserve outside what a hole holds");
  }
  if (!std::isfinite(hole.fThreshold)) vnfuzz::Fail("a non-finite alarm threshold");
  if (hole.pUnit && !std::isfinite(vnUNIT_AttrFloat(hole.pUnit, VN_ATTR_HEALTH)))
    vnfuzz::Fail("a non-finite health");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnworld::TestWorld& world = vnfuzz::World(
      {vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, VNUNIT_F_OBSERVABLE, {}, 2.0f, 60.0f, 400.0f),
       vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, 0)},
      [](vnworld::TestWorld&) {
        if (SGE_RegisterTaskType(VNTT_BUGHOLE, StandInHoleHandler, SGE_TTF_ZERO_DATA,
                                 sizeof(StandInHole), "StandInHole") != 1)
          vnfuzz::Fail("no hole class");
      });
  // The file is the same to every kind of hole; the kind changes what its lines may do.
  for (int32_t kind : {VNBUGHOLE_KIND_FEATURE, VNBUGHOLE_KIND_DYNAMIC, VNBUGHOLE_KIND_SPAWNING}) {
    VNUNIT* unit = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {50, 50, 0});
    if (!unit || !unit->pController) vnfuzz::Fail("no hole");
    VNBUGHOLE* hole = &SGE_TaskData<StandInHole>(unit->pController)->hole;
    hole->nKind = kind;
    hole->vExitPoint = {60, 55, 0};
    VNAIEDIT_FILEDATA file{};
    const std::string text(reinterpret_cast<const char*>(data), size);
    file.pText = text.c_str();
    file.nLength = static_cast<int32_t>(text.size());
    SGE_Send(unit->pController, SGM_BUGHOLE_LOAD_TEXT, SGE_PtrParam(&file), 0);
    Check(*hole);
    world.Destroy(unit);
    world.RunFrames(1);
  }
  return 0;
}

// The demo tree's scripted missions, one row each, in the order they are written.
#include "tools/mkcontent/missionrow.h"

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M4, VNMKCONTENT_C3M4, VNMKCONTENT_C3M5, VNMKCONTENT_C3M3, VNMKCONTENT_C2M2, VNMKCONTENT_C2M3, VNMKCONTENT_C2M5;

namespace {

constexpr const VNMKCONTENT_MISSIONROW* kRows[] = {&VNMKCONTENT_C2M4, &VNMKCONTENT_C3M4, &VNMKCONTENT_C3M5, &VNMKCONTENT_C3M3, &VNMKCONTENT_C2M2, &VNMKCONTENT_C2M3, &VNMKCONTENT_C2M5};

}  // namespace

std::span<const VNMKCONTENT_MISSIONROW* const> vnMKCONTENT_MissionRows() { return kRows; }

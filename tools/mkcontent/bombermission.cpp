#include "tools/mkcontent/bombermission.h"

#include <cmath>

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/writers/bughole_writer.h"

namespace {

// Each hole's direction node lies a few steps from it towards the landing area: its bugs walk
// out that way and are soon free to fight.
constexpr float kExitStep = 4.0f;

}  // namespace

VNWRITE_BSTARNET vnMKCONTENT_BomberNetwork() {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  auto add = [&](const char* name, float dx, float dy) {
    const int32_t hole = vnMKCONTENT_AddHoleNode(&net, name, dx, dy);
    const float away = std::hypot(dx, dy);
    vnMKCONTENT_AddHoleExit(&net, hole, dx - dx * kExitStep / away, dy - dy * kExitStep / away);
  };
  add(VNMKCONTENT_BOMBER_HOLE, VNMKCONTENT_BOMBER_HOLE_DX, VNMKCONTENT_BOMBER_HOLE_DY);
  add(VNMKCONTENT_CONSORT_HOLE, VNMKCONTENT_CONSORT_HOLE_DX, VNMKCONTENT_CONSORT_HOLE_DY);
  return net;
}

namespace {

// A hole of one kind of bug: one out at once, a second once the first is gone.
bool WriteHoleFile(const std::string& root, const char* node, const char* bug, const char* comment) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {comment};
  hole.passive = {{0, 500}};
  hole.bugTypes = {{bug, 100}};
  hole.wave = 1;
  hole.centreBugs = 1;
  hole.totalBugs = 2;
  hole.erupted = true;
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_BOMBER_MISSION, node, hole);
}

// The demo platoon without its combat engineer, whose shock tool would keep the bugs dazed
// where they stand.
bool WriteSaveSlot(const std::string& root) {
  constexpr size_t kEngineerSlot = 54;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Blister Field";
  platoon.currentLevel = VNMKCONTENT_BOMBER_MISSION;
  platoon.units[kEngineerSlot].reset();
  return vnMKCONTENT_WriteSaveSlot(root, VNMKCONTENT_BOMBER_SLOT, platoon);
}

}  // namespace

bool vnMKCONTENT_BomberMission(const std::string& root) {
  const bool ok =
      WriteHoleFile(root, VNMKCONTENT_BOMBER_HOLE, "blisterbomber",
                    "the blister bombers' hole north-west of the landing area, open from the start") &&
      WriteHoleFile(root, VNMKCONTENT_CONSORT_HOLE, "consorts",
                    "the consorts' hole north-east of the landing area, open from the start") &&
      WriteSaveSlot(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_BomberMission: %s could not be written\n", VNMKCONTENT_BOMBER_MISSION);
  return ok;
}

#include "tools/mkcontent/hoppermission.h"

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/bughole_writer.h"

namespace {

// The hole's node has no direction node: a hopper hole.
bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  const float x = vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_HOPPER_HOLE_DX;
  const float y = vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_HOPPER_HOLE_DY;
  net.nodes.push_back({.id = static_cast<int32_t>(net.nodes.size()) + 1000,
                       .flags = VNMKCONTENT_NODE_HOLE, .x = x, .y = y,
                       .z = vnMODELS_TerrainHeight(x, y), .radius = 3, .bValue = 0,
                       .name = VNMKCONTENT_HOPPER_HOLE, .features = {}});
  return vnWRITE_BstarNetwork(root, VNMKCONTENT_HOPPER_MISSION, net);
}

// Three hoppers about the hole, one more every 3 s (2 s once alerted, with one in reserve),
// while its stock of eight lasts.
bool WriteHoleFile(const std::string& root) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hopper hole beside the landing area, open from the start"};
  hole.passive = {{0, 3000}};
  hole.alert = {{1, 2000}};
  hole.bugTypes = {{"hopper", 100}};
  hole.wave = 3;
  hole.centreBugs = 3;
  hole.totalBugs = 8;
  hole.erupted = true;
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_HOPPER_MISSION, VNMKCONTENT_HOPPER_HOLE, hole);
}

// The demo platoon, saved on its way into the hopper mission.
bool WriteSaveSlot(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Hopper Hole";
  platoon.currentLevel = VNMKCONTENT_HOPPER_MISSION;
  return PLAT_MakeDirectory((root + "/platoons").c_str()) &&
         vnWRITE_PlatoonFile(root + "/" + VNMKCONTENT_HOPPER_SLOT, platoon);
}

}  // namespace

bool vnMKCONTENT_HopperMission(const std::string& root) {
  const bool ok = vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_HOPPER_MISSION, false) &&
                  WriteNetwork(root) && WriteHoleFile(root) && WriteSaveSlot(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_HopperMission: %s could not be written\n", VNMKCONTENT_HOPPER_MISSION);
  return ok;
}

#include "tools/mkcontent/hoppermission.h"

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/capturemission.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/bughole_writer.h"

namespace {

// Neither hole's node has a direction node: both are hopper holes.
bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  auto add = [&](const char* name, float dx, float dy) { vnMKCONTENT_AddHoleNode(&net, name, dx, dy); };
  add(VNMKCONTENT_HOPPER_HOLE, VNMKCONTENT_HOPPER_HOLE_DX, VNMKCONTENT_HOPPER_HOLE_DY);
  add(VNMKCONTENT_BURST_HOLE, VNMKCONTENT_BURST_HOLE_DX, VNMKCONTENT_BURST_HOLE_DY);
  vnMKCONTENT_NameCaptureAreas(&net);
  return vnWRITE_BstarNetwork(root, VNMKCONTENT_HOPPER_MISSION, net);
}

// The open hole: three hoppers about it, one more every 3 s (2 s once alerted, with one in
// reserve), while its stock of eight lasts.
bool WriteOpenHoleFile(const std::string& root) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hopper hole north-east of the landing area, open from the start"};
  hole.passive = {{0, 3000}};
  hole.alert = {{1, 2000}};
  hole.bugTypes = {{"hopper", 100}};
  hole.wave = 3;
  hole.centreBugs = 3;
  hole.totalBugs = 8;
  hole.erupted = true;
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_HOPPER_MISSION, VNMKCONTENT_HOPPER_HOLE, hole);
}

// The buried hole: a zone for 20 and 4 in reserve, all of which its burst would send at once;
// the mission's cap holds it back to 20, the rest come on its timer once it is open.
bool WriteBurstHoleFile(const std::string& root) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hopper hole north-west of the landing area, erupts when soldiers land"};
  hole.passive = {{4, 2000}};
  hole.bugTypes = {{"hopper", 100}};
  hole.wave = 4;
  hole.centreBugs = 20;
  hole.totalBugs = 24;
  return vnWRITE_BugHoleFile(root, VNMKCONTENT_HOPPER_MISSION, VNMKCONTENT_BURST_HOLE, hole);
}

// The demo platoon, saved on its way into the hopper mission. The third squad's sergeant carries
// a chain cannon beside his rifle, which is his suit's own: swapping weapons takes it up.
bool WriteSaveSlot(const std::string& root) {
  constexpr size_t kCannonSlot = 48;
  constexpr size_t kSecondWeapon = 4;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Hopper Hole";
  platoon.currentLevel = VNMKCONTENT_HOPPER_MISSION;
  if (auto& sergeant = platoon.units[kCannonSlot])
    sergeant->types[kSecondWeapon] = "VN_UNIT_TYPE_WEAPON_CHAINCANNON_0";
  return vnMKCONTENT_WriteSaveSlot(root, VNMKCONTENT_HOPPER_SLOT, platoon);
}

}  // namespace

bool vnMKCONTENT_HopperMission(const std::string& root) {
  const vnFEATURE_SET props =
      vnMKCONTENT_CaptureProps("EXPORT/Terrain/" + std::string(VNMKCONTENT_HOPPER_MISSION));
  const bool ok = vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_HOPPER_MISSION, false,
                                             vnMODELS_TERRAIN_CELL, &props) &&
                  WriteNetwork(root) && WriteOpenHoleFile(root) &&
                  WriteBurstHoleFile(root) && WriteSaveSlot(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_HopperMission: %s could not be written\n", VNMKCONTENT_HOPPER_MISSION);
  return ok;
}

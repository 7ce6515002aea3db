// C1M3's script content: the camp's yard, the plasma bugs, the camp scene, the boats, the lines
// and a platoon, from the script's names.
#include "tools/mkcontent/campfiremission.h"

#include <cstdio>

#include "platform/trace.h"
#include "tools/mkcontent/bombermission.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kLanguage[] = "eng";
constexpr uint32_t kHuman = 1, kComputer = 2;

// The zone in the yard's south-east corner; the boat comes down two cells south of it.
constexpr int32_t kRZoneCol = 10, kRZoneRow = 0;
// The plasma bugs north of the camp, facing it.
constexpr VNMKCONTENT_POINT kPlasmaBugs[VNMKCONTENT_CAMPFIRE_PLASMA_BUGS] = {
    {532.0f, 487.0f, 0.0f}, {548.0f, 487.0f, 0.0f}, {564.0f, 487.0f, 0.0f}};
// The scene's fires at the yard's far corners, clear of everyone's way.
constexpr VNMKCONTENT_POINT kSceneFires[2] = {{572.0f, 484.0f, 0.0f}, {492.0f, 420.0f, 0.0f}};
// The troopers' places: rows of six between the wounded and the plasma bugs, three units apart.
constexpr float kTroopersX = 514.0f, kTroopersY = 474.0f, kTrooperStep = 3.0f;
constexpr int32_t kTroopersARow = 6, kTroopers = 18;
constexpr float kSceneSeconds = 2.0f;
// The rescue is at night: the ground a third as bright as by day, under a night sky.
constexpr float kNightLight = 0.35f;

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT OnGround(const VNMKCONTENT_POINT& p) { return {p.x, p.y, Height(p.x, p.y)}; }

bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_BomberNetwork();
  const VNMKCONTENT_COURSE& yard = VNMKCONTENT_CAMPFIRE_YARD;
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < yard.rows; ++row)
    for (int32_t col = 0; col < yard.cols; ++col)
      cells.push_back({col, row, col == kRZoneCol && row == kRZoneRow ? "RZone" : "", 0u});
  return vnMKCONTENT_AddCourse(&net, yard, cells) &&
         vnWRITE_BstarNetwork(root, VNMKCONTENT_CAMPFIRE_MISSION, net);
}

bool WritePlacements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  for (const VNMKCONTENT_POINT& p : kPlasmaBugs) {
    const VNMKCONTENT_POINT at = OnGround(p);
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName, kComputer,
                          {at.x, at.y, at.z}, {0.0f, -1.0f, 0.0f}, ""});
  }
  return vnWRITE_PlacementFile(root, VNMKCONTENT_CAMPFIRE_MISSION, file);
}

VNWRITE_SSE_COMPONENT Still(const std::string& name, const VNMKCONTENT_POINT& p) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions = {vnsse::At(0, OnGround(p))};
  // Facing north: the places look towards the plasma bugs.
  c.rotations = {{0, {0.0f, 0.0f, 0.7071f, 0.7071f}, {0.0f, 0.0f, 0.7071f, 0.7071f}}};
  return c;
}

VNWRITE_SSE CampScene() {
  VNWRITE_SSE sse{"c1m3init", vnMKCONTENT_Ticks(kSceneSeconds), {}};
  sse.components.push_back(Still("Fire01", kSceneFires[0]));
  sse.components.push_back(Still("Fire02", kSceneFires[1]));
  for (int32_t n = 0; n < kTroopers; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Trooper%02d", n + 1);
    const float x = kTroopersX + static_cast<float>(n % kTroopersARow) * kTrooperStep;
    const float y = kTroopersY + static_cast<float>(n / kTroopersARow) * kTrooperStep;
    sse.components.push_back(Still(name, {x, y, 0.0f}));
  }
  return sse;
}

VNMKCONTENT_POINT BoatSpot() {
  const VNMKCONTENT_POINT zone = vnMKCONTENT_CellCentre(VNMKCONTENT_CAMPFIRE_YARD, kRZoneCol, kRZoneRow);
  return OnGround({zone.x, zone.y - 2.0f * VNMKCONTENT_CAMPFIRE_YARD.cell, 0.0f});
}

bool WriteSequences(const std::string& root) {
  const std::string folder = std::string("EXPORT/SSE/") + VNMKCONTENT_CAMPFIRE_MISSION + "/";
  return vnMKCONTENT_WriteSequence(root, folder + "c1m3init.SSE", CampScene()) &&
         vnMKCONTENT_WriteSequence(root, folder + "ret_in.SSE", vnMKCONTENT_BoatInSequence("ret_in", BoatSpot())) &&
         vnMKCONTENT_WriteSequence(root, folder + "ret_out.SSE",
                                   vnMKCONTENT_BoatOutSequence("ret_out", BoatSpot()));
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Find the six wounded round the camp fire.", "Kill the plasma bugs.",
                  "Reach the retrieval zone before the boats leave."},
                 {"Night falls on the ridge.", "", "A patrol is down by its camp fire. Bring them home."},
                 {"The wounded are safe."},
                 {"The swarm moves at night."},
                 {"2200 hours"}}};
  VNWRITE_INTERFACEFILE face;
  face.bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName};
  return vnWRITE_MissionTextFile(root, VNMKCONTENT_CAMPFIRE_MISSION, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, VNMKCONTENT_CAMPFIRE_MISSION, face);
}

// The demo platoon without specialists: the campaign's missions take none along.
bool WritePlatoon(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Night Rescue";
  platoon.currentLevel = VNMKCONTENT_CAMPFIRE_MISSION;
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

void vnMKCONTENT_CampfireLines(std::map<int, std::string>* lines) {
  // 662 plus the phase: the objectives; 668 the counted thing; 669 the time-out.
  const char* objectives[] = {"Landing", "Find the wounded round the camp fire", "Kill the plasma bugs",
                              "Reach the retrieval zone before the countdown runs out",
                              "Into the boat", "Mission over"};
  (*lines)[661] = "";
  for (int n = 0; n < 6; ++n) (*lines)[662 + n] = objectives[n];
  (*lines)[668] = "left";
  (*lines)[669] = "The boats left without you.";
  (*lines)[903] = "Sergeant: They shell us from the ridge. Find those plasma bugs.";
}

bool vnMKCONTENT_CampfireMission(const std::string& root) {
  const bool ok =
      vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_CAMPFIRE_MISSION, false, vnMODELS_TERRAIN_CELL,
                                 nullptr, VNMKCONTENT_CAMPFIRE_PATCHES_X, VNMKCONTENT_CAMPFIRE_PATCHES_Y,
                                 nullptr, kNightLight) &&
      WriteNetwork(root) && WritePlacements(root) && WriteSequences(root) && WriteText(root) &&
      WritePlatoon(root);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_CampfireMission: %s could not be written\n", VNMKCONTENT_CAMPFIRE_MISSION);
  return ok;
}

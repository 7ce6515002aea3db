// C1M7's script content: regions, placed people and spit bugs, objects, sequences, lines and a
// platoon, from the script's names.
#include "tools/mkcontent/haulmission.h"

#include <string>
#include <vector>

#include "platform/trace.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/file_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

constexpr char kMission[] = "C1M7";
constexpr char kLanguage[] = "eng";

// The grid: 19 columns and 20 rows of 24 units from (800, 800), to the haul's exit.
constexpr VNMKCONTENT_COURSE kCourse{.x = 800.0f, .y = 800.0f, .cell = 24.0f, .cols = 19, .rows = 20};

// North from the landing to the squad at its haul points (about (891, 1194)); the zone south-east
// by the escorts' posts.
const std::vector<VNMKCONTENT_SITE> kSites = {
    {"LZ", 4, 2},        {"SS1", 4, 4},        {"SS2", 4, 6},          {"SS5", 4, 8},
    {"Wall", 4, 9, false}, {"Wall", 5, 9, false}, {"SS6", 4, 10},      {"SS7", 4, 12},
    {"SS8", 3, 15},      {"Left", 1, 16, false}, {"Right", 6, 16, false},
    {"Drip", 7, 5, false}, {"Drip", 7, 11, false}, {"RZone", 17, 1},
};

// The people the script finds by name, each with a command block that labels him.
struct Person {
  const char* label;
  float x, y;
};
constexpr Person kPeople[] = {
    {"Vollo", 900.9f, 1205.3f}, {"Troop1", 886.5f, 1192.0f}, {"Troop2", 893.0f, 1194.0f},
    {"Troop3", 896.5f, 1192.0f}, {"Troop4", 889.0f, 1196.0f}, {"Troop5", 894.0f, 1196.0f},
    {"Escort", 1210.0f, 830.0f}, {"Escort", 1214.0f, 830.0f}, {"Escort", 1218.0f, 830.0f},
    {"Escort", 1222.0f, 830.0f},
};
// Two spit bugs by the squad, one within each scan circle.
constexpr float kSpitters[][2] = {{840.0f, 1222.0f}, {940.0f, 1232.0f}};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }

std::string LabelFile(const char* label) {
  return std::string("missions/") + kMission + "/" + label + ".txt";
}

bool WritePlacements(const std::string& root) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  bool ok = true;
  for (const Person& p : kPeople) {
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZR_0)->pszName, kHuman,
                          {p.x, p.y, Height(p.x, p.y)}, {0.0f, 1.0f, 0.0f}, LabelFile(p.label)});
    std::string text;
    ok = ok && vnWRITE_PlacementBlockText({p.label, {{"Label", p.label}}}, &text) &&
         vnWRITE_WholeFile("vnMKCONTENT_HaulMission", root + "/" + LabelFile(p.label), text.data(),
                           text.size());
  }
  for (const auto& at : kSpitters)
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_SPITBUG)->pszName, kComputer,
                          {at[0], at[1], Height(at[0], at[1])}, {0.0f, -1.0f, 0.0f}, ""});
  return ok && vnWRITE_PlacementFile(root, kMission, file);
}

VNMKCONTENT_POINT SiteCentre(const char* name) { return vnMKCONTENT_SitePlace(kCourse, kSites, name); }

// The rock wall's tunnel, and Marenko's rescue.
VNWRITE_SSE Init() {
  return {"c1m7_init", kSecond, {Component("Stage", {At(0, SiteCentre("LZ"))})}};
}
VNWRITE_SSE WallScene() {
  return {"c1m7_SS5", 2 * kSecond,
          {Component(
              "CollapseWall", {At(0, SiteCentre("SS5"))},
              {When(0, {Task("SSC1M7SS5", "Wall")}),
               When(1, {Send("Wall", "CollapseWall")})})}};
}
VNWRITE_SSE RescueScene() {
  return {"c1m7_SS6", 2 * kSecond,
          {Component("Marenko", {At(0, SiteCentre("SS6"))},
                                 {When(0, {Task("SSC1M7SS6", "Rescue")})})}};
}

bool WriteSequences(const std::string& root) {
  bool ok = true;
  for (const VNWRITE_SSE& sse : {Init(), WallScene(), RescueScene()})
    ok = ok && vnMKCONTENT_WriteSequence(
                   root, std::string("EXPORT/SSE/") + kMission + "/" + sse.name + ".SSE", sse);
  return ok;
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Find Ensign Marenko.", "Relieve Sergeant Vollo's squad and its catch."},
                 {"A squad hauls a captured Cortex out of the caves.", "",
                  "Keep Marenko alive and see the haul out."},
                 {"The Cortex is out."},
                 {"Marenko is lost."},
                 {"0300 hours"}}};
  VNWRITE_INTERFACEFILE face;
  face.bugs = {"VN_UNIT_TYPE_BUG_SPITBUG"};
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}

bool WritePlatoon(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Below";
  platoon.currentLevel = kMission;
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_HaulObjects() {
  vnMODEL cortex = vnMODELS_Cube();
  cortex.name = "capturedcortex";
  vnMODEL flare = vnMODELS_Sphere();
  flare.name = "flare";
  return {cortex, flare};
}

void vnMKCONTENT_HaulLines(std::map<int, std::string>* lines) {
  // The objectives of phases 0 to 6 after 711, the failure.
  const char* objectives[] = {"Hold at the landing zone",       "Answer the reports",
                              "Find Ensign Marenko",            "Clear the spit bugs from the squad",
                              "Guard the haul",                 "Light the way for the boat",
                              "See the escorts into the zone"};
  for (int n = 0; n < 7; ++n) (*lines)[712 + n] = objectives[n];
  (*lines)[720] = "Ensign Marenko has fallen.";
  (*lines)[899] = "Vollo: We are pinned down by spitters. Need help here!";
  (*lines)[900] = "Pellis: Hold on, Sergeant, we are coming.";
  (*lines)[919] = "Pilot: Boat inbound. Light the flares.";
}

bool vnMKCONTENT_HaulMission(const std::string& root) {
  const bool ok = vnMKCONTENT_MissionTerrain(root, kMission, false, VNMKCONTENT_HAUL_CELL) &&
                  vnWRITE_BstarNetwork(root, kMission, vnMKCONTENT_SiteGrid(kCourse, kSites)) &&
                  WritePlacements(root) && WriteSequences(root) && WriteText(root) &&
                  WritePlatoon(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_HaulMission: %s could not be written\n", kMission);
  return ok;
}

// C1M7's script content: regions, placed people and spit bugs, objects, sequences, lines and a
// platoon, from the script's names.
#include "tools/mkcontent/haulmission.h"

#include <string>
#include <vector>

#include "platform/files.h"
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
#include "tools/writers/ppm_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

constexpr char kMission[] = "C1M7";
constexpr char kLanguage[] = "eng";

// The grid: 19 columns and 20 rows of 24 units from (800, 800), to the haul's exit.
constexpr VNMKCONTENT_COURSE kCourse{.x = 800.0f, .y = 800.0f, .cell = 24.0f, .cols = 19, .rows = 20};

// The landing close south of the squad (at its haul points, about (891, 1194)) and the areas in a
// line north from it to the squad, the rock wall's "Wall" regions between "SS5" and "SS6"; the
// spit bugs' "Left" and "Right" within the scan circles either side of the squad; the zone
// beside the escorts' posts (about (1225, 830)) but clear of them, so that each walks into it.
const std::vector<VNMKCONTENT_SITE> kSites = {
    {"LZ", 6, 9},        {"SS1", 6, 10},         {"SS2", 6, 11},          {"SS5", 6, 12},
    {"Wall", 6, 13, false}, {"Wall", 7, 13, false}, {"SS6", 6, 14},       {"SS7", 6, 15},
    {"SS8", 5, 16},      {"Left", 1, 17, false}, {"Right", 7, 17, false},
    {"Drip", 8, 10, false}, {"Drip", 8, 14, false}, {"RZone", 16, 2},
};

// The people the script finds by name, each with a command block that labels him.
struct Person {
  const char* label;
  float x, y;
};
constexpr Person kPeople[] = {
    {"Vollo", 900.9f, 1205.3f}, {"Troop1", 886.5f, 1192.0f}, {"Troop2", 893.0f, 1194.0f},
    {"Troop3", 896.5f, 1192.0f}, {"Troop4", 889.0f, 1196.0f}, {"Troop5", 894.0f, 1196.0f},
    // The escorts at their posts.
    {"Escort", 1214.142f, 846.793f}, {"Escort", 1225.27f, 847.047f}, {"Escort", 1227.787f, 809.518f},
    {"Escort", 1232.179f, 818.258f},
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
                 {"Deep in the caves a squad drags its catch to the light."},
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

// The rope: pale hemp with a darker twist across it, opaque, so that a drawn rope shows.
bool WriteRope(const std::string& root) {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = 16;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const bool twist = (x + y) % 8 < 2;
      const uint8_t grey = twist ? 150 : 230;
      image.pixels.insert(image.pixels.end(), {grey, static_cast<uint8_t>(grey - 20),
                                               static_cast<uint8_t>(grey - 60), 255});
    }
  const std::string file = root + "/sprites/effects/rope.ppm";
  return PLAT_MakeDirectory((root + "/sprites").c_str()) &&
         PLAT_MakeDirectory((root + "/sprites/effects").c_str()) && vnWRITE_PPMFile(file, image) &&
         vnWRITE_PPMFile(vnPPM_LowDetailPath(file), vnPPM_Halved(image));
}

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_HaulObjects() {
  // The Cortex's five rope nodes across its front (+y, towards the exit), as locators.
  constexpr uint32_t kLocator = 2;
  vnMODEL cortex = vnMODELS_Cube();
  cortex.name = "capturedcortex";
  for (vnMODEL_LOD& lod : cortex.lods) {
    for (int32_t i = 0; i < 5; ++i) {
      vnMODEL_NODE rope;
      rope.id = static_cast<int32_t>(lod.nodes.size());
      rope.name = std::to_string(i);
      rope.kind = kLocator;
      rope.parentId = 0;
      rope.transform[0] = -40.0f + 20.0f * static_cast<float>(i);
      rope.transform[1] = 50.0f;
      rope.transform[2] = 20.0f;
      lod.nodes.push_back(rope);
    }
    lod.nodes[0].childCount += 5;
  }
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
                  WritePlatoon(root) && WriteRope(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_HaulMission: %s could not be written\n", kMission);
  return ok;
}

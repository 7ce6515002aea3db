// C1M7's script content: regions, placed people and spit bugs, objects, sequences, lines and a
// platoon, from the script's names.
#include "tools/mkcontent/c1m7.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/ppm_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

constexpr char kMission[] = "C1M7";

// A ridge along the ground's south edge that the opening's two camera shots look at: from the
// north up its face, then from the south at its back. The ground's last hundred units fade into
// the black fog; flat, the shots would show only sky over that fog.
constexpr float kRidgeX = 520.0f, kRidgeHalf = 70.0f, kRidgeTop = 27.0f;
constexpr float kCrestSouth = 70.0f, kCrestNorth = 85.0f, kSlope = 40.0f;
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float Ridge(float x, float y) {
  const float along = 1.0f - Smooth((std::fabs(x - kRidgeX) - kRidgeHalf) / kSlope);
  const float across = y > kCrestNorth ? 1.0f - Smooth((y - kCrestNorth) / kSlope)
                                       : 1.0f - Smooth((kCrestSouth - y) / kSlope);
  return kRidgeTop * along * across;
}
float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y) + Ridge(x, y); }

// The grid: 19 columns and 20 rows of 24 units from (800, 800), to the haul's exit.
constexpr VNMKCONTENT_COURSE kCourse{
    .x = 800.0f, .y = 800.0f, .cell = 24.0f, .cols = 19, .rows = 20, .height = Height};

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


void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const Person& p : kPeople)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_TERRAN_ZR_0, kHuman, p.x, p.y, {0.0f, 1.0f, 0.0f},
                                                vnMKCONTENT_AddLabel(c, kMission, std::string(p.label) + ".txt", p.label)));
  for (const auto& at : kSpitters)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_SPITBUG, kComputer, at[0], at[1], {0.0f, -1.0f, 0.0f}));
  c->placements = file;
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

void AddSequences(VNMKCONTENT_CONTENT* c) {
  for (const VNWRITE_SSE& sse : {Init(), WallScene(), RescueScene()})
    c->sequences.push_back({std::string("EXPORT/SSE/") + kMission + "/" + sse.name + ".SSE", sse});
}

void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  c->platoon = vnMKCONTENT_CampaignPlatoon("Below", kMission);
}

// The rope: pale hemp with a darker twist across it, opaque, so that a drawn rope shows.
VNMKCONTENT_IMAGE Rope() {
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
  return {"sprites/effects/rope.ppm", image};
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_SPITBUG"};
  c.network = vnMKCONTENT_SiteGrid(kCourse, kSites);
  AddPlacements(&c);
  AddSequences(&c);
  AddPlatoon(&c);
  c.images = {Rope()};
  return c;
}

// The objectives of phases 0 to 6 after 711, the failure.
constexpr VNMKCONTENT_LINE kLines[] = {
    {712, "Hold at the landing zone"},
    {713, "Answer the reports"},
    {714, "Find Ensign Marenko"},
    {715, "Clear the spit bugs from the squad"},
    {716, "Guard the haul"},
    {717, "Light the way for the boat"},
    {718, "See the escorts into the zone"},
    {720, "Ensign Marenko has fallen."},
    {899, "Vollo: We are pinned down by spitters. Need help here!"},
    {919, "Pilot: Boat inbound. Light the flares."},
};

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

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M7{
    .code = "C1M7", .ground = {.cell = VNMKCONTENT_HAUL_CELL, .height = Height}, .content = Content,
    .text = {{{
        {"Find Ensign Marenko.", "Relieve Sergeant Vollo's squad and its catch."},
        {"A squad hauls a captured Cortex out of the caves.", "",
         "Keep Marenko alive and see the haul out."},
        {"The Cortex is out."},
        {"Deep in the caves a squad drags its catch to the light."},
        {"0300 hours"}
    }}},
    .lines = kLines};

#include "tools/mkcontent/c2m6.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kMission[] = "C2M6";

// The volcano far west of the play: a cone whose crater's rim stands round the point the fire balls
// leave from, over the ground the eruption's camera flights look at; flat it would show them only
// sky.
constexpr float kCraterX = 358.1f, kCraterY = 903.0f;
constexpr float kRim = 125.0f, kCraterFloor = 112.0f, kCraterRadius = 25.0f, kFoot = 320.0f;
float Volcano(float x, float y) {
  const float d = std::hypot(x - kCraterX, y - kCraterY);
  if (d < kCraterRadius) return kCraterFloor + (kRim - kCraterFloor) * d / kCraterRadius;
  const float t = std::min(1.0f, (d - kCraterRadius) / (kFoot - kCraterRadius));
  return kRim * std::pow(1.0f - t, 1.5f);
}
float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y) + Volcano(x, y); }

// The grid of regions over the north-east: 12 columns and 10 rows of 24 units from (880, 900),
// on the volcano's ground.
constexpr VNMKCONTENT_COURSE kCourse{
    .x = 880.0f, .y = 900.0f, .cell = 24.0f, .cols = 12, .rows = 10, .height = Height};

// The script's names and the regions that bear them (column, row), each telling the mission of
// the units that walk in and out.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"Pad", 3, 0, false},  // where the drop ship sets down: the team stands there without it
    {"SS2", 3, 2},    // north of the landing
    {"SS4", 2, 6},    // the crash site, north-west
    {"SS5", 6, 7},    // Commander Quellin's, centre (1036, 1080), 1.1 from where she stands
    {"SS8", 0, 9},
    {"br_03", 9, 4},
    {"RZone", 8, 8},  // its gates the walls west and south of it
    {"RWall", 7, 8},
    {"RWall", 8, 7},
};

SPW_VECTOR SiteCentre(const char* name) {
  return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kCourse, kSites, name));
}

void AddNetwork(VNMKCONTENT_CONTENT* c) { c->network = vnMKCONTENT_SiteGrid(kCourse, kSites); }

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const SPW_VECTOR& at : VNMKCONTENT_VOLCANO_PLASMA)
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName, kComputer,
                          {at.x, at.y, Height(at.x, at.y)}, {-1.0f, 0.0f, 0.0f}, ""});
  c->placements = file;
}

// Sequences: positions in file units, times in ticks.
constexpr int32_t kSecond = 4800;

// The drop ship comes in from the north, lands and opens its doors: the platoon leaves it while
// the sequence waits; it closes them and stays.
VNWRITE_SSE DropPlusOne() {
  const SPW_VECTOR pad{VNMKCONTENT_VOLCANO_LANDING.x, VNMKCONTENT_VOLCANO_LANDING.y,
                       Height(VNMKCONTENT_VOLCANO_LANDING.x, VNMKCONTENT_VOLCANO_LANDING.y)};
  return vnMKCONTENT_DropShipLanding("dropplusone", pad, 80.0f, true);
}

// The transports stand by until the script sends them off.
VNWRITE_SSE Transports() {
  const SPW_VECTOR at = SiteCentre("RZone");
  return {"c2m6s3", 2 * kSecond,
          {vnMKCONTENT_Component("Transports", {vnMKCONTENT_KeyAt(0, at, 60.0f)},
                     {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M6SS3", "TransportExit")})})}};
}

// The reveal: Brannoch steps out of the mist at the crash site.
VNWRITE_SSE Reveal() {
  const SPW_VECTOR at = SiteCentre("SS4");
  return {"c2m6s4", 3 * kSecond,
          {vnMKCONTENT_Component("Sgt Brannoch", {vnMKCONTENT_KeyAt(0, at)},
                     {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M6SS4", "Mist")}),
                      vnMKCONTENT_When(1, {vnMKCONTENT_SendTask("Mist", "MistUncloaked")})})}};
}

VNWRITE_SSE QuellinScene() {
  const SPW_VECTOR at = SiteCentre("SS5");
  return {"c2m6s5", 3 * kSecond,
          {vnMKCONTENT_Component("Col Quellin", {vnMKCONTENT_KeyAt(0, at)},
                     {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M6SS5", "Quellin")}),
                      vnMKCONTENT_When(1, {vnMKCONTENT_SendTask("Quellin", "CreateQuellin")})})}};
}

// The retrieval boat comes down beside the zone, clear of the soldiers' way in, and opens its
// door; later it leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = SiteCentre("RZone");
  const float x = zone.x + 2.0f * kCourse.cell;
  return {x, zone.y, Height(x, zone.y)};
}

VNWRITE_SSE RetrievalIn() { return vnMKCONTENT_RetrievalBoatIn("ret_in", BoatSpot(), 0.0f, 1.0f); }
VNWRITE_SSE RetrievalOut() { return vnMKCONTENT_RetrievalBoatOut("ret_out", BoatSpot(), 1.0f, 0.0f); }

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const std::string folder = "EXPORT/SSE/C2M6";
  for (const VNWRITE_SSE& sse :
       {DropPlusOne(), Transports(), Reveal(), QuellinScene(), RetrievalIn(), RetrievalOut()})
    c->sequences.push_back({folder + "/" + sse.name + ".SSE", sse});
}

// The campaign's platoon, also in the mission's save slot.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  c->platoon = vnMKCONTENT_CampaignPlatoon("Volcano Rescue", kMission);
  c->slots = {{VNMKCONTENT_VOLCANO_SLOT, *c->platoon}};
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  c->face.emplace();
  c->face->bugs = {"VN_UNIT_TYPE_BUG_PLASMA"};
}

// The objectives of phases 0 to 7 (794 the table's heading), the count left, the failures.
// Quellin is found once Dravik and Brannoch both stand at her site: her objective says so.
constexpr VNMKCONTENT_LINE kLines[] = {
    {794, ""},
    {795, "Hold at the landing zone"},
    {796, "Move out from the landing zone"},
    {797, "Kill the plasma bugs"},
    {798, "Make for the crash site"},
    {799, "Take Dravik and Brannoch to Quellin"},
    {800, "Bring the survivors out"},
    {801, "Take everyone to the retrieval zone"},
    {802, "Mission over"},
    {803, "left"},
    {804, "Dravik has fallen."},
    {805, "Brannoch has fallen."},
    {806, "Quellin has fallen."},
    // Shown in C2M7 too.
    {902, "Moriven: Moriven here. Keep at it, the boats are standing by."},
    {904, "Quellin: Plasma bugs ahead. Take them out."},
    {905, "Brannoch: Thanks for the lift, trooper."},
    // Shown in C2M1, C2M3, C2M5, C2M7 too.
    {906, "Dravik: Keep moving, trooper. We are not done here."},
};

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_VolcanoObjects() {
  std::vector<vnMODEL> out;
  vnMODEL rock = vnMODELS_Sphere();
  rock.name = "volcrock";
  out.push_back(rock);
  for (const char* name : {"brokenbridge1", "brokenbridge2", "brokenbridge3"}) {
    out.push_back(vnMODELS_Cube());
    out.back().name = name;
  }
  return out;
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M6{
    .code = "C2M6", .ground = {.cell = VNMKCONTENT_VOLCANO_CELL, .height = Height},
    .parts = {AddInterface, AddNetwork, AddPlacements, AddSequences, AddPlatoon},
    .text = {{{
        {"Clear the plasma bugs.", "Find Lieutenant Brannoch and Commander Quellin."},
        {"A transport came down by the volcano.", "", "Find its officers and bring them home."},
        {"The officers are safe."},
        {"The volcano wakes."},
        {"1130 hours"}
    }}},
    .lines = kLines};

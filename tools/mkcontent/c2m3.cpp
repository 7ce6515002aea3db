#include "tools/mkcontent/c2m3.h"

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"
#include "world/mission/ssdef.h"
#include "world/platoon/platman.h"

namespace {

// The grid of regions: 18 columns and 11 rows of 16 units from (496, 428); the cell (3, 3) holds
// the point beyond the second gate where the script sends Dravik, (551.9, 483.5).
constexpr float kCell = 16.0f;
constexpr float kOriginX = 496.0f, kOriginY = 428.0f;
constexpr int32_t kCols = 18, kRows = 11;

// The script's names and the regions that bear them (column, row).
constexpr VNMKCONTENT_SITE kSites[] = {
    {"SS1b", 5, 8},  {"SS1c", 4, 8},  {"SS2", 6, 6},   {"SS3", 6, 4},
    // The power station: through its door "D" to "SS4A", back out to "SS4B".
    {"SS4", 8, 4},   {"D", 9, 4},     {"SS4A", 10, 4}, {"SS4B", 8, 5},
    {"SS5", 5, 1},   {"SS6", 7, 1},
    // The second gate: "SS7", its door "D", beyond it "SS7B"; "SS7A" and "SS7C" on the way back.
    {"SS7", 5, 3},   {"D", 4, 3},     {"SS7B", 3, 3},  {"SS7A", 3, 4},  {"SS7C", 5, 4},
    {"DGATE1", 0, 0}, {"DGATE2", 11, 0},
    // East of the power station, beyond the reach of the depot's blasts.
    {"RZone", 17, 4}};

// The depot's dome item, at the first explosion's point.
constexpr char kShieldItem[] = "c2m3Shield";
constexpr float kShieldX = 551.0f, kShieldY = 503.0f;

constexpr int32_t kSecond = 4800;
constexpr VNMKCONTENT_COURSE kCourse{kOriginX, kOriginY, kCell, kCols, kRows};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT SiteCentre(const char* name) { return vnMKCONTENT_SitePlace(kCourse, kSites, name); }

// Every cell of the grid kept, the script's named.
void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net;
  c->complete = vnMKCONTENT_AddCourse(&net, kCourse, vnMKCONTENT_AllCells(kCourse, kSites));
  c->network = net;
}

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  vnMKCONTENT_AddRockProp(&set, kShieldItem, kShieldItem, kShieldX, kShieldY, 120, 53);
  return set;
}

VNWRITE_SSE_COMPONENT Still(const char* name, const VNMKCONTENT_POINT& at,
                            std::vector<VNWRITE_SSE_CMDKEY> commands = {}) {
  return vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, {at.x, at.y, at.z})}, std::move(commands));
}

// The four doors where the script's areas want them: the power station's between "SS4" and its
// "D", the second gate's between "SS7" and its "D".
VNWRITE_SSE Initialise() {
  const VNMKCONTENT_POINT power = SiteCentre("SS4"), gate = SiteCentre("SS7");
  const VNMKCONTENT_POINT a = vnMKCONTENT_CellCentre(kCourse, 0, 10);
  const VNMKCONTENT_POINT b = vnMKCONTENT_CellCentre(kCourse, 1, 10);
  return {"c2m3_initialise", kSecond,
          {Still("Doors", a, {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M3INIT", "Init")})}),
           Still("GenericDoor_1", a),
           Still("GenericDoor_2", {gate.x - 0.5f * kCell, gate.y, gate.z}),
           Still("GenericDoor_3", b),
           Still("PowerStationDoor_1", {power.x + 0.5f * kCell, power.y, power.z})}};
}

// A short still scene at an area.
VNWRITE_SSE Scene(const char* name, const char* area) {
  return {name, kSecond, {Still("Scene", SiteCentre(area))}};
}

// The boat comes down beside the zone and leaves eastwards.
VNMKCONTENT_POINT BoatSpot() {
  const VNMKCONTENT_POINT zone = SiteCentre("RZone");
  const float x = zone.x + 2.0f * kCell;
  return {x, zone.y, Height(x, zone.y)};
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const VNMKCONTENT_POINT pad{VNMKCONTENT_DOME_LANDING.x, VNMKCONTENT_DOME_LANDING.y,
                              Height(VNMKCONTENT_DOME_LANDING.x, VNMKCONTENT_DOME_LANDING.y)};
  for (const VNWRITE_SSE& sse :
       {Initialise(), vnMKCONTENT_DropShipLanding("c2m3_DropShip", vnMKCONTENT_Vector(pad), 80.0f, true), Scene("c2m3_SS2", "SS2"),
        Scene("c2m3_SS4", "SS4"), Scene("c2m3_SS5", "SS5"),
        vnMKCONTENT_RetrievalBoatIn("c2m3_RetIN", vnMKCONTENT_Vector(BoatSpot()), 0.0f, 1.0f),
        vnMKCONTENT_RetrievalBoatOut("c2m3_RetOUT", vnMKCONTENT_Vector(BoatSpot()), 1.0f, 0.0f)})
    c->sequences.push_back({"EXPORT/SSE/c2m3/" + sse.name + ".SSE", sse});
}

void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Shield Dome", "C2M3");
  c->platoon = platoon;
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  AddNetwork(&c);
  c.placements = vnMKCONTENT_PlainPlayers();
  AddSequences(&c);
  AddPlatoon(&c);
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {745, "Find the central base"},
    {746, "Find the collection depot"},
    {747, "Find the power station"},
    {749, "The power is on: send a volunteer to the shield controls"},
    {750, "Take the volunteer to the shield button"},
    {751, "Get Dravik through the second gate"},
    {758, "Hold until Dravik is done"},
    {759, "The depot is set to blow: get to the retrieval zone"},
};

}  // namespace

std::vector<vnMODEL> vnMKCONTENT_DomeObjects() {
  vnMODEL dome = vnMODELS_Sphere();
  dome.name = "c2m3shield";
  return {dome};
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M3{
    .code = "C2M3", .ground = {.cell = VNMKCONTENT_DOME_CELL, .props = Props}, .content = Content,
    .text = {{{
        {"Switch the power on.", "Send a volunteer to the shield button."},
        {"A shield dome covers the enemy's depot.", "",
         "Bring it down and get out before the depot goes."},
        {"The depot is gone."},
        {"A shield dome hides the enemy's depot."},
        {"0600 hours"}
    }}},
    .lines = kLines};

// C1M4's script content from one table of the script's names: the grid's places, the sleeping
// hole, the sequences, the marker's pictures, the text and a platoon.
#include "tools/mkcontent/c1m4.h"

#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "tools/writers/ppm_writer.h"
#include "world/platoon/platman.h"

namespace {

// The grid: 10 columns and 8 rows of 12 units, the landing area in the middle of cell (4, 3).
constexpr float kCell = VNMKCONTENT_CONVOY_CELL;
constexpr int32_t kCols = 10, kRows = 8;
constexpr float kOriginX = VNMKCONTENT_CONVOY_X, kOriginY = VNMKCONTENT_CONVOY_Y;

// The script's names and the regions that bear them (column, row); each door has its own zone
// beside it and no other.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"SS1", VNMKCONTENT_CONVOY_SS1_COL, VNMKCONTENT_CONVOY_SS1_ROW, true},     {"FEN1", 2, 1, false},   {"FEN2", 2, 5, false},
    {"truck1", 3, 5, false}, {"truck2", 4, 5, false}, {"truck3", 5, 5, false},
    {"RDOOR", 1, 3, false},  {"RZone", 0, 3, false},
    {"T1DOOR", 7, 6, false}, {"RZone", 8, 6, false},
    {"T2DOOR", 7, 4, false}, {"RZone", 8, 4, false},
};
constexpr VNMKCONTENT_COURSE kGrid{.x = kOriginX, .y = kOriginY, .cell = kCell, .cols = kCols, .rows = kRows};

// Where each truck stands, and where it stops: the first two in the truck zones, the last
// between them.
struct TruckRoute {
  const char* pszComponent;
  int32_t nFromCol, nFromRow, nToCol, nToRow;
};
constexpr TruckRoute kTrucks[] = {{"ZRTransport12", 3, 5, 8, 6},
                                  {"ZRTransport13", 4, 5, 8, 4},
                                  {"ZRTransport15", 5, 5, 8, 5}};

// The hole the trucks' start wakes, far north-east.
constexpr char kHole[] = "CHole";
constexpr float kHoleDX = 60.0f, kHoleDY = 52.0f;
constexpr int32_t kConvoyWave = 2;

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
SPW_VECTOR Centre(int32_t col, int32_t row) { return vnMKCONTENT_Vector(vnMKCONTENT_CellCentre(kGrid, col, row)); }

// The centre of the named place, on the ground.
SPW_VECTOR Place(const char* name) { return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kGrid, kSites, name)); }

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kGrid, kSites);
  vnMKCONTENT_AddHoleNode(&net, kHole, kHoleDX, kHoleDY);
  c->network = net;
}

// A hole of the convoy's wave with no bugs in it: it answers the script and sends none.
void AddHole(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the hole the convoy's start wakes, far north-east; it holds no bugs"};
  hole.bugTypes = {{"warrior", 100}};
  hole.wave = kConvoyWave;
  hole.centreBugs = 0;
  hole.totalBugs = 0;
  c->holes.push_back({kHole, hole});
}


// The drop ship comes in from the north over the landing area, opens its doors and stays.
VNWRITE_SSE DropShip() {
  const SPW_VECTOR pad = Centre(4, 3);
  return vnMKCONTENT_DropShipLanding("c1m4_DropShip", pad, 80.0f, true);
}

// The trucks where they wait.
VNWRITE_SSE Init() {
  VNWRITE_SSE sse{"c1m4_init", vnMKCONTENT_Ticks(1), {}};
  for (const TruckRoute& t : kTrucks)
    sse.components.push_back(vnMKCONTENT_Component(t.pszComponent, {vnMKCONTENT_KeyAt(0, Centre(t.nFromCol, t.nFromRow))}));
  return sse;
}

// The drive: the trucks to their stops, then the convoy's reports a second apart, which its task
// passes on to the script.
VNWRITE_SSE Transports() {
  constexpr float kDrive = VNMKCONTENT_CONVOY_DRIVE;
  VNWRITE_SSE sse{"c1m4_Transports", vnMKCONTENT_Ticks(kDrive + 5.0f), {}};
  sse.components.push_back(vnMKCONTENT_Component(
      "Convoy", {vnMKCONTENT_KeyAt(0, Centre(4, 5))},
      {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC1M4SS1", "Convoy")}), vnMKCONTENT_When(kDrive, {vnMKCONTENT_SendTask("Convoy", "StopTrucks")}),
       vnMKCONTENT_When(kDrive + 1.0f, {vnMKCONTENT_SendTask("Convoy", "CargoShipsLand")}),
       vnMKCONTENT_When(kDrive + 2.0f, {vnMKCONTENT_SendTask("Convoy", "PickupTrucks")}),
       vnMKCONTENT_When(kDrive + 3.0f, {vnMKCONTENT_SendTask("Convoy", "PickupTrucksGone")})}));
  for (const TruckRoute& t : kTrucks)
    sse.components.push_back(vnMKCONTENT_Component(
        t.pszComponent, {vnMKCONTENT_KeyAt(0, Centre(t.nFromCol, t.nFromRow)), vnMKCONTENT_KeyAt(kDrive, Centre(t.nToCol, t.nToRow)),
                         vnMKCONTENT_KeyAt(kDrive + 5.0f, Centre(t.nToCol, t.nToRow))}));
  return sse;
}

// The retrieval boat comes down west of the main zone and opens its door; later it leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = Place("RDOOR");
  const float x = zone.x - 2.0f * kCell;
  return {x, zone.y, Height(x, zone.y)};
}

VNWRITE_SSE RetrievalIn() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatIn("c1m4_RetIN", at, 0.0f, 1.0f);
}

VNWRITE_SSE RetrievalOut() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatOut("c1m4_RetOUT", at, -1.0f, 0.0f);
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  c->sequences = vnMKCONTENT_SequencesIn("EXPORT/SSE/c1m4/",
                                         {DropShip(), Init(), Transports(), RetrievalIn(), RetrievalOut()});
}

// The marker's two pictures, one colour each, with their low-detail halves.
VNMKCONTENT_IMAGE Marker(const char* name, const uint8_t (&rgb)[3]) {
  constexpr uint32_t kSide = 16;
  constexpr uint8_t kOpaque = 255;
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = kSide;
  for (uint32_t i = 0; i < kSide * kSide; ++i)
    image.pixels.insert(image.pixels.end(), {rgb[0], rgb[1], rgb[2], kOpaque});
  return {std::string("hud/textures/") + name, image};
}

// The demo platoon without specialists, as the campaign's missions take it.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  c->platoon = vnMKCONTENT_CampaignPlatoon("Convoy", "C1M4");
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  AddNetwork(&c);
  // The two sides and no unit placed: the script makes the trucks.
  c.placements = vnMKCONTENT_PlainPlayers();
  AddHole(&c);
  AddSequences(&c);
  c.images = {Marker("64truck move.ppm", VNMKCONTENT_CONVOY_MOVE_RGB),
              Marker("64truck stop.ppm", VNMKCONTENT_CONVOY_STOP_RGB)};
  AddPlatoon(&c);
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {670, ""},
    {671, "Reach the depot"},
    {672, "Drive the convoy to the airfield"},
    {673, "Clear the truck zones"},
    {674, "Go to the retrieval zone"},
    {675, "Board the retrieval boat"},
    {676, "Mission over"},
    {677, "The last truck is lost."},
    {911, "Command: The trucks roll on your word, trooper."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M4{
    .code = "C1M4", .ground = {}, .content = Content,
    .text = {{{
        {"Reach the depot.", "Drive the convoy to the airfield."},
        {"Three trucks of munitions wait at the depot.", "", "Take them through to the airfield."},
        {"The munitions are through."},
        {"Three trucks of munitions wait for an escort."},
        {"0900 hours"}
    }}},
    .lines = kLines};

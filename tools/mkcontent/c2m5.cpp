/*
 * Builds the content of mission C2M5 for the content tool, and exposes it through one mission row.
 * The row names the Content function. Content fills a content record in this order: interface
 * bugs, the path network, unit placements, sequences, game-over pictures and a campaign platoon.
 * Every position comes from one course of regions and its named sites (kCourse, kSites), through
 * SiteCentre, or from ground height through Ground. The row also carries the mission's briefing
 * text and its locale lines.
 */
#include "tools/mkcontent/c2m5.h"

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "tools/writers/b2d_writer.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int kCellSize = 1000;  // file units a terrain cell: 1,280 units a side

// 8 by 8 regions of 16 units from (480, 720): the group's place (521.6, 769.1) lies in "SS3";
// ids from 1400, so that the region (2, 4) beside it is 1434, where the second wave goes.
constexpr int32_t kCols = 8, kRows = 8;
constexpr VNMKCONTENT_COURSE kCourse{480.0f, 720.0f, 16.0f, kCols, kRows, 1400};

constexpr VNMKCONTENT_SITE kSites[] = {{"SS2", 4, 5},  {"SS3", 2, 3},  {"SS4", 5, 2}, {"SS5", 6, 1},
                           {"SWB3", 0, 7}, {"SWB4", 7, 7}, {"RZone", 7, 4}};
constexpr float kPadX = 560.0f, kPadY = 830.0f;
// The plasma bug stands well away from the course.
constexpr float kBugX = 1200.0f, kBugY = 1200.0f;
constexpr int32_t kSecond = 4800;

VNMKCONTENT_POINT SiteCentre(const char* name) { return vnMKCONTENT_SitePlace(kCourse, kSites, name); }
VNMKCONTENT_POINT Ground(float x, float y) { return {x, y, vnMODELS_TerrainHeight(x, y)}; }

// The course call fills net and returns the value kept in c->complete; net is copied into the
// content only after that.
void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net;
  c->complete = vnMKCONTENT_AddCourse(&net, kCourse, vnMKCONTENT_AllCells(kCourse, kSites));
  c->network = net;
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  // Player 2's plasma bug faces along −x, at the far-off point kBugX, kBugY.
  file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_PLASMA, 2, kBugX, kBugY, {-1.0f, 0.0f, 0.0f}));
  c->placements = file;
}

VNWRITE_SSE_COMPONENT Still(const char* name, const VNMKCONTENT_POINT& at,
                            std::vector<VNWRITE_SSE_CMDKEY> commands = {}) {
  // A single key at time 0 holds the component at one spot for the whole sequence; commands
  // defaults to none.
  return vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, {at.x, at.y, at.z})}, std::move(commands));
}

// Korvald at the base, the bridge and the plasma bug made where the initialise task wants them.
VNWRITE_SSE Initialise() {
  // The sequence lasts kSecond ticks, and only BridgePoint carries a command: at time 0 it creates
  // the task SSC2M5INIT under the name "Init".
  return {"c2m5init", kSecond,
          {Still("BridgePoint", SiteCentre("SS2"),
                 {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M5INIT", "Init")})}),
           Still("ColKorvald", SiteCentre("SS4")), Still("PlasmaBug01", Ground(kBugX, kBugY))}};
}

VNWRITE_SSE Scene(const char* name, const char* area) {
  // One second long, with a single component "Scene" at the area's centre; c2m5_SS6 and c2m5_SS6B
  // reuse area "SS5".
  return {name, kSecond, {Still("Scene", SiteCentre(area))}};
}

VNMKCONTENT_POINT BoatSpot() {
  const VNMKCONTENT_POINT zone = SiteCentre("RZone");
  // Two cells east of the retrieval zone's centre (2 × 16 = 32 units), set on the ground's height.
  return Ground(zone.x + 2.0f * kCourse.cell, zone.y);
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  // Nine sequences are built. The boat's in and out share one spot with swapped value pairs (0,1
  // then 1,0), and each is stored at "EXPORT/SSE/c2m5/<name>.SSE", e.g.
  // "EXPORT/SSE/c2m5/c2m5_SS2.SSE".
  for (const VNWRITE_SSE& sse :
       {Initialise(), vnMKCONTENT_DropShipLanding("c2m5_DropShip", vnMKCONTENT_Vector(Ground(kPadX, kPadY)), 80.0f, true),
        Scene("c2m5_SS2", "SS2"), Scene("c2m5_SS4", "SS4"), Scene("c2m5_SS5", "SS5"),
        Scene("c2m5_SS6", "SS5"), Scene("c2m5_SS6B", "SS5"),
        vnMKCONTENT_RetrievalBoatIn("c2m5_RetIN", vnMKCONTENT_Vector(BoatSpot()), 0.0f, 1.0f),
        vnMKCONTENT_RetrievalBoatOut("c2m5_RetOUT", vnMKCONTENT_Vector(BoatSpot()), 1.0f, 0.0f)})
    c->sequences.push_back({"EXPORT/SSE/c2m5/" + sse.name + ".SSE", sse});
}

// The game-over pictures the script keeps: one grey frame.
vnB2D_FILE GameOver() {
  vnPPM_IMAGE image;
  image.width = image.height = 4;
  // 4 × 4 pixels × 3 values = 48 bytes, each 96.
  image.pixels.assign(4 * 4 * 3, 96);
  vnB2D_FILE file;
  file.textures.push_back({"gameover.ppm", 0, image});
  // The one frame "Over" covers the whole 4 × 4 texture, with texture coordinates 0 to 1.
  file.sets.push_back({"GameOver", {0, 0}, {{"Over", 0, 0, 0, 0, 4, 4, 0.0f, 0.0f, 1.0f, 1.0f}}});
  return file;
}

void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  c->platoon = vnMKCONTENT_CampaignPlatoon("Laboratory", "C2M5");
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  // The interface record is created first so that ->bugs has an object to write into.
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_PLASMA", "VN_UNIT_TYPE_BUG_WARRIOR"};
  AddNetwork(&c);
  AddPlacements(&c);
  AddSequences(&c);
  // The game-over pictures the script keeps stand in the landing's folder.
  c.pictures = {{"missions/C1M2/2d/c1m2.b2d", GameOver()}};
  AddPlatoon(&c);
  return c;
}

// The objectives of phases 0 to 12 (778 the table's heading) and the failures.
constexpr VNMKCONTENT_LINE kLines[] = {
    {778, ""},
    {779, "Find Major Dravik's group"},
    {780, "Let the group gather"},
    {781, "Take Dravik to the base"},
    {782, "Dravik meets Colonel Korvald"},
    {783, "Take Dravik to the laboratory"},
    {784, "Hold the laboratory"},
    {785, "The self-destruct is running"},
    {786, "Select Dravik and a volunteer"},
    {787, "Select the volunteer again to send him"},
    {788, "Take the volunteer to the laboratory"},
    {789, "Call the retrieval"},
    {790, "Everybody into the retrieval zone"},
    {791, "Mission over"},
    {792, "Too few of the strike team are left."},
    {898, "Korvald: Major Dravik. We have been waiting for you."},
};

}  // namespace

// Ground cells are kCellSize file units; the content is built only when the row's Content function
// is called.
extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M5{
    .code = "C2M5", .ground = {.cell = kCellSize}, .content = Content,
    .text = {{{
        {"Meet Major Dravik's group.", "Take Dravik to the laboratory."},
        {"A laboratory on the glacier must not fall to the bugs.", "",
         "Someone has to go in and finish it."},
        {"The laboratory is gone."},
        {"On the glacier a laboratory waits for Major Dravik."},
        {"0800 hours"}
    }}},
    .lines = kLines};

#include "tools/mkcontent/c2m7.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "world/mission/ssdef.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kMission[] = "C2M7";
constexpr int32_t kSecond = 4800;  // ticks of a sequence

// The grid of regions north of the bridge: 10 columns and 8 rows of 24 units from (800, 120),
// each named cell reporting the units that enter and leave it.
constexpr VNMKCONTENT_COURSE kCourse{.x = 800.0f, .y = 120.0f, .cell = 24.0f, .cols = 10, .rows = 8};
// The script's names and the regions that bear them (column, row). "Drop" is also the area
// "DROP" and "Fight" the area "fight": names compare in any case.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"SS3", 3, 3},  {"Pen1", 5, 2},  {"Pen2", 6, 2},  {"SCI", 6, 3},
    {"Drop", 8, 2}, {"SS4", 4, 5},   {"Fight", 5, 6}, {"SS7", 6, 7},
    {"SS5", 2, 0},  {"bNode", 1, 0}, {"SS6", 9, 0},   {"RZone", 0, 5},
};

// Far from the play, where they sleep: the hoppers of the unplayed hopper scene.
constexpr SPW_VECTOR kHoppers{200.0f, 1100.0f, 0.0f};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
// The centre of the named cell on the ground; the grid's corner when none bears the name.
SPW_VECTOR SiteCentre(const char* name) {
  return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kCourse, kSites, name));
}

void AddSiteGrid(VNMKCONTENT_CONTENT* c) { c->network = vnMKCONTENT_SiteGrid(kCourse, kSites); }

// Command files of the placed units: their labels.
struct Labelled {
  const char* pszFile;  // under the mission's folder
  const char* pszLabel;
};
constexpr Labelled kTessaly{"tessaly.txt", "Tessaly"};
constexpr Labelled kHopperFiles[] = {{"hopper1.txt", "Hopper1"},
                                     {"hopper2.txt", "Hopper2"},
                                     {"hopper3.txt", "Hopper3"},
                                     {"hopper4.txt", "Hopper4"},
                                     {"hopper5.txt", "Hopper5"}};

std::string Label(VNMKCONTENT_CONTENT* c, const Labelled& l) {
  return vnMKCONTENT_AddLabel(c, kMission, l.pszFile, l.pszLabel);
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  const int32_t zombieTypes[VNMKCONTENT_GREENHELL_ZOMBIES] = {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM,
                                                              VN_UNIT_TYPE_TERRAN_ZOMBIE};
  for (int32_t i = 0; i < VNMKCONTENT_GREENHELL_ZOMBIES; ++i) {
    const SPW_VECTOR& at = VNMKCONTENT_GREENHELL_ZOMBIE[i];
    file.units.push_back(vnMKCONTENT_PlacedUnit(zombieTypes[i], kComputer, at.x, at.y, {-1.0f, 0.0f, 0.0f},
                                                i == 0 ? Label(c, kTessaly) : ""));
  }
  float dx = 0.0f;
  for (const Labelled& hopper : kHopperFiles) {
    const float x = kHoppers.x + dx, y = kHoppers.y;
    dx += 8.0f;
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_HOPPER, kComputer, x, y, {0.0f, -1.0f, 0.0f},
                                                Label(c, hopper)));
  }
  c->placements = file;
}

// The drop ship comes in from the south, lands and opens its doors: the platoon and Dravik leave
// it; it closes them and stays.
VNWRITE_SSE DropShip() {
  const SPW_VECTOR pad{VNMKCONTENT_GREENHELL_LANDING.x, VNMKCONTENT_GREENHELL_LANDING.y,
                       Height(VNMKCONTENT_GREENHELL_LANDING.x, VNMKCONTENT_GREENHELL_LANDING.y)};
  return vnMKCONTENT_DropShipLanding("c2m7_dropship", pad, -80.0f, true);
}

// The hoppers' scene, loaded and never played.
VNWRITE_SSE Hoppers() {
  return {"c2m7SS6",
          2 * kSecond,
          {vnMKCONTENT_Component(
              "Hopper1", {vnMKCONTENT_KeyAt(0, kHoppers)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M7SS6", "Hoppers")})})}};
}

// Graven walks from the fight's place to the air strip north of it, blasts going off.
VNWRITE_SSE GravenEscape() {
  const SPW_VECTOR from = SiteCentre("Fight");
  const SPW_VECTOR to{from.x + 60.0f, from.y + 40.0f, Height(from.x + 60.0f, from.y + 40.0f)};
  return {"c2m7SS7",
          6 * kSecond,
          {vnMKCONTENT_Component(
              "Graven", {vnMKCONTENT_KeyAt(0, from), vnMKCONTENT_KeyAt(6, to)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M7SS7", "Escape")}),
               vnMKCONTENT_When(2, {vnMKCONTENT_SendTask("Escape", "Explosion3")})})}};
}

// Graven's ship: it comes in over the air strip, and once he and the Cortex are dead it leaves
// and is gone. The ship task makes no object of its own: it is made (or the one that came in is
// found) by name before the sequence binds it.
VNWRITE_SSE Ds10(const char* name, bool in) {
  const SPW_VECTOR strip = SiteCentre("SS7");
  const SPW_VECTOR high{strip.x + 80.0f, strip.y + 80.0f, strip.z + 60.0f};
  const SPW_VECTOR low{strip.x + 30.0f, strip.y + 30.0f, strip.z + 20.0f};
  std::vector<VNWRITE_SSE_CMDKEY> commands{
      vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSDS10Ship", "DS10"),
                           vnMKCONTENT_SendTask("DS10", "CreateDObject", "DS10"),
                           {SSCOMMAND_BINDDOBJ, {"DS10"}},
                           vnMKCONTENT_SendTask("DS10", "StartBackThrusters"),
                           vnMKCONTENT_SendTask("DS10", "Fly")})};
  if (!in)
    commands.push_back(
        vnMKCONTENT_When(4.9f, {vnMKCONTENT_SendTask("DS10", "DestroyDObject", "DS10")}));
  return {name,
          (in ? 4 : 5) * kSecond,
          {vnMKCONTENT_Component(
              "Ship", {vnMKCONTENT_KeyAt(0, in ? high : low), vnMKCONTENT_KeyAt(4, in ? low : high)},
              std::move(commands))}};
}

// The fight: Graven, his Cortex and Dravik held in place while it plays.
VNWRITE_SSE Fight() {
  const SPW_VECTOR at = SiteCentre("Fight");
  const SPW_VECTOR cortex{at.x + 10.0f, at.y, at.z};
  const SPW_VECTOR dravik{at.x - 8.0f, at.y - 8.0f, at.z};
  return {"c2m7ss8",
          6 * kSecond,
          {vnMKCONTENT_Component(
               "Graven", {vnMKCONTENT_KeyAt(0, at)},
               {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M7SS8", "GravenEnd")})}),
           vnMKCONTENT_Component("GravensCortex", {vnMKCONTENT_KeyAt(0, cortex)}),
           vnMKCONTENT_Component("Dravik", {vnMKCONTENT_KeyAt(0, dravik)})}};
}

// The retrieval boat comes down beside the zone, east of it, and opens its door; later it
// leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = SiteCentre("RZone");
  const float y = zone.y + 2.0f * kCourse.cell;
  return {zone.x, y, Height(zone.x, y)};
}

VNWRITE_SSE RetrievalIn() { return vnMKCONTENT_RetrievalBoatIn("c2m7ret-in", BoatSpot(), 0.0f, 1.0f); }

VNWRITE_SSE RetrievalOut() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatOut("c2m7ret-out", at, -1.0f, 0.0f);
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const std::string folder = "EXPORT/SSE/C2M7";
  // The scientists' boat is the farm boat, whose sequences the farms' mission writes.
  for (const VNWRITE_SSE& sse : {DropShip(), Hoppers(), GravenEscape(),
                                 Ds10("c2m7_gravends10in", true), Ds10("c2m7_gravends10Out", false),
                                 Fight(), RetrievalIn(), RetrievalOut()})
    c->sequences.push_back({folder + "/" + sse.name + ".SSE", sse});
}

void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Green Hell", "C2M7");
  c->platoon = platoon;
}

void AddInterface(VNMKCONTENT_CONTENT* c) {
  c->face.emplace();
  c->face->bugs = {"VN_UNIT_TYPE_BUG_CORTEX", "VN_UNIT_TYPE_BUG_CHAMELEON",
               "VN_UNIT_TYPE_BUG_BLISTERBOMBER", "VN_UNIT_TYPE_BUG_HOPPER"};
}

// Objective k is 808 + k; 808 also follows the last zombie, 810 the pens, 811 Graven's flight.
constexpr VNMKCONTENT_LINE kLines[] = {
    {793, "Major Dravik has fallen."},  // C2M1's and C2M3's too
    {807, ""},
    {808, "Put down the infected and free the scientists"},
    {809, "An infected soldier is down"},
    {810, "The pens are open: get the scientists to their boat"},
    {811, "Graven is running for the air strip"},
    {896, "Graven: You are too late, all of you."},
    {909, "Tessaly: Help me... please..."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M7{
    .code = "C2M7", .ground = {.cell = VNMKCONTENT_GREENHELL_CELL},
    .parts = {AddInterface, AddSiteGrid, AddPlacements, AddSequences, AddPlatoon},
    .text = {{{
        {"Put down the infected.", "Free the scientists and find Colonel Graven."},
        {"The jungle station has gone quiet.", "",
         "Its scientists are held in the pens. Graven was last seen there."},
        {"The scientists are safe and Graven is dead."},
        {"The rain will not stop."},
        {"0500 hours"}
    }}},
    .lines = kLines};

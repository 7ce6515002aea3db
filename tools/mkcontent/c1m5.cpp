// C1M5's script content from one table of the script's names: the grid's places, the holes, the
// sequences, the text and an armed platoon.
#include "tools/mkcontent/c1m5.h"

#include <string>
#include <vector>

#include "engine/math/vecmath.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "world/platoon/platman.h"

namespace {

// The grid: 8 columns and 16 rows of 14 units from the south-west of the first waypoint; its
// north reaches the capture point, where the hoppers come down.
constexpr float kCell = 14.0f;
constexpr int32_t kCols = 8, kRows = 16;
constexpr float kOriginX = 160.0f, kOriginY = 286.0f;

// The landing area is cell (1, 0); each door has its own zone beside it and no other.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"SS1", 0, 1, true},    {"SS2", 3, 3, true},    {"SS3", 5, 4, true},
    {"SS4", 3, 6, true},    {"RDoor", 6, 1, false}, {"RZone", 7, 1, false},
    {"CDoor", 6, 6, false}, {"RZone", 7, 6, false},
};
constexpr VNMKCONTENT_COURSE kGrid{.x = kOriginX, .y = kOriginY, .cell = kCell, .cols = kCols, .rows = kRows};
constexpr int32_t kLandingCol = 1, kLandingRow = 0;

// The holes the script wakes by their answer to 846, far to the north-east; they hold no bugs.
struct Hole {
  const char* pszName;
  int32_t nWave;
  float x, y;
};
constexpr Hole kHoles[] = {{"CH2", 2, 700.0f, 700.0f}, {"CH3", 3, 720.0f, 700.0f}};
constexpr uint32_t kHoleNode = 9u << 16 | 0x1000000;

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
SPW_VECTOR Centre(int32_t col, int32_t row) { return vnMKCONTENT_Vector(vnMKCONTENT_CellCentre(kGrid, col, row)); }
SPW_VECTOR Place(const char* name) { return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kGrid, kSites, name)); }

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kGrid, kSites);
  for (const Hole& h : kHoles)
    net.nodes.push_back({.id = static_cast<int32_t>(net.nodes.size()) + 1000, .flags = kHoleNode,
                         .x = h.x, .y = h.y, .z = Height(h.x, h.y), .radius = 3, .bValue = 0,
                         .name = h.pszName, .features = {}});
  c->network = net;
}

void AddHoles(VNMKCONTENT_CONTENT* c) {
  for (const Hole& h : kHoles) {
    VNWRITE_BUGHOLEFILE hole;
    hole.comments = {"a hole the script wakes, far off; it holds no bugs"};
    hole.bugTypes = {{"warrior", 100}};
    hole.wave = h.nWave;
    hole.centreBugs = 0;
    hole.totalBugs = 0;
    c->holes.push_back({h.pszName, hole});
  }
}


// The pod stands by the engineers' area.
VNWRITE_SSE Init() {
  return {"c1m5s2Initialise", vnMKCONTENT_Ticks(1),
          {vnMKCONTENT_Component("PodDoor_B", {vnMKCONTENT_KeyAt(0, Centre(4, 3))}, {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC1M5INIT", "Pod")})})}};
}

VNWRITE_SSE DropShip() {
  const SPW_VECTOR pad = Centre(kLandingCol, kLandingRow);
  return vnMKCONTENT_DropShipLanding("DropShip", pad, -80.0f, true);
}

// The engineers step out of the pod and one of them speaks of the capture.
VNWRITE_SSE Engineers() {
  const SPW_VECTOR pod = Centre(4, 3);
  VNWRITE_SSE sse{"ss2", vnMKCONTENT_Ticks(4),
                  {vnMKCONTENT_Component("Crew", {vnMKCONTENT_KeyAt(0, pod)},
                             {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC1M5SS2", "Crew")}),
                              vnMKCONTENT_When(1, {vnMKCONTENT_SendTask("Crew", "OpenDropPod")}),
                              vnMKCONTENT_When(3, {vnMKCONTENT_SendTask("Crew", "EngineerTalk")})})}};
  float dx = -2.0f;
  for (const char* name : {"Eng01", "Eng02", "Eng03"}) {
    const SPW_VECTOR from{pod.x + dx, pod.y, pod.z}, to{pod.x + dx, pod.y - 6.0f, pod.z};
    sse.components.push_back(vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, from), vnMKCONTENT_KeyAt(3, to), vnMKCONTENT_KeyAt(4, to)}));
    dx += 2.0f;
  }
  return sse;
}

VNWRITE_SSE Flare() {
  const SPW_VECTOR at = Place("SS3");
  return {"ss3", vnMKCONTENT_Ticks(3), {vnMKCONTENT_Component("Flare01", {vnMKCONTENT_KeyAt(0, at, 1.0f), vnMKCONTENT_KeyAt(3, at, 40.0f)})}};
}

// The family and the engineers walk to the second zone, wait for their ship there and go.
VNWRITE_SSE Family() {
  const SPW_VECTOR from = Place("SS4"), to = Place("CDoor");
  VNWRITE_SSE sse{"ss4", vnMKCONTENT_Ticks(8),
                  {vnMKCONTENT_Component("Family", {vnMKCONTENT_KeyAt(0, from)},
                             {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC1M5SS4", "Family")}),
                              vnMKCONTENT_When(4, {vnMKCONTENT_SendTask("Family", "CivsShipLand")}),
                              // The family waits by the second zone until the script sends it on.
                              vnMKCONTENT_When(5, {vnMKCONTENT_SendTask("Family", "Pause")}),
                              vnMKCONTENT_When(7, {vnMKCONTENT_SendTask("Family", "DestroyUnit")})})}};
  float dx = -3.0f;
  for (const char* name : {"Eng01", "Eng02", "Eng03", "Civilian01", "Civilian02"}) {
    const SPW_VECTOR a{from.x + dx, from.y, from.z}, b{to.x + dx * 0.5f, to.y, to.z};
    sse.components.push_back(vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, a), vnMKCONTENT_KeyAt(4, b), vnMKCONTENT_KeyAt(8, b)}));
    dx += 1.5f;
  }
  return sse;
}

SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = Place("RDoor");
  return {zone.x, zone.y - 2.0f * kCell, Height(zone.x, zone.y - 2.0f * kCell)};
}

VNWRITE_SSE RetrievalIn() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatIn("Ret-in", at, 0.0f, -1.0f);
}

VNWRITE_SSE RetrievalOut() {
  const SPW_VECTOR at = BoatSpot();
  return vnMKCONTENT_RetrievalBoatOut("Ret-out", at, 0.0f, -1.0f);
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  c->sequences = vnMKCONTENT_SequencesIn(
      "EXPORT/SSE/c1m5/", {Init(), DropShip(), Engineers(), Flare(), Family(), RetrievalIn(), RetrievalOut()});
}

// The demo platoon without specialists; the fielded soldiers of the first six slots but the
// lieutenant carry capture guns.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  constexpr size_t kWeapon = 3, kCaptors = 6;
  VNWRITE_PLATOON platoon = vnMKCONTENT_CampaignPlatoon("Rescue", "C1M5");
  for (size_t slot = VNPLATOON_FIRST_FIELDED + 1; slot < VNPLATOON_FIRST_FIELDED + kCaptors; ++slot)
    if (auto& soldier = platoon.units[slot]) {
      soldier->types[kWeapon] = "VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0";
      soldier->types[kWeapon + 1] = "VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0";  // "W" swaps the two
    }
  c->platoon = platoon;
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_HOPPER"};
  AddNetwork(&c);
  c.placements = vnMKCONTENT_PlainPlayers();
  AddHoles(&c);
  AddSequences(&c);
  AddPlatoon(&c);
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {679, "Land and reach the waypoint"},
    {680, "Find the engineers"},
    {681, "Follow the flare"},
    {682, "Find the family"},
    {683, "Capture a hopper"},
    {684, "Wait for the capture ship"},
    {685, "Go to the retrieval zones"},
    {686, "Board the retrieval boat"},
    {895, "Survivor: Thank you for coming. Get us away from here."},  // C2M7's too
    {917, "Engineer: We need a live hopper. Use the capture guns."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M5{
    .code = "C1M5", .ground = {.cell = VNMKCONTENT_RESCUE_TERRAIN_CELL}, .content = Content,
    .text = {{{
        {"Find the engineers and the family.", "Capture a hopper."},
        {"Three combat engineers and a family are cut off by the bugs.", "",
         "Bring them out, and a live hopper with them."},
        {"Everyone is out, the hopper too."},
        {"Engineers and a family are cut off. A hopper is wanted alive."},
        {"0600 hours"}
    }}},
    .lines = kLines};

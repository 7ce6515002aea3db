// C1M3's script content: the camp's yard, the plasma bugs, the camp scene, the boats, the lines
// and a platoon, from the script's names; beside the landing the blister bombers' and consorts'
// holes, and their free play's save slot.
#include "tools/mkcontent/c1m3.h"

#include <cmath>
#include <cstdio>

#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// Each hole's direction node lies a few steps from it towards the landing area: its bugs walk
// out that way and are soon free to fight.
constexpr float kExitStep = 4.0f;

}  // namespace

VNWRITE_BSTARNET vnMKCONTENT_BomberNetwork() {
  VNWRITE_BSTARNET net = vnMKCONTENT_DemoGrid();
  auto add = [&](const char* name, float dx, float dy) {
    const int32_t hole = vnMKCONTENT_AddHoleNode(&net, name, dx, dy);
    const float away = std::hypot(dx, dy);
    vnMKCONTENT_AddHoleExit(&net, hole, dx - dx * kExitStep / away, dy - dy * kExitStep / away);
  };
  add(VNMKCONTENT_BOMBER_HOLE, VNMKCONTENT_BOMBER_HOLE_DX, VNMKCONTENT_BOMBER_HOLE_DY);
  add(VNMKCONTENT_CONSORT_HOLE, VNMKCONTENT_CONSORT_HOLE_DX, VNMKCONTENT_CONSORT_HOLE_DY);
  return net;
}

namespace {

constexpr uint32_t kComputer = 2;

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

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_BomberNetwork();
  const VNMKCONTENT_COURSE& yard = VNMKCONTENT_CAMPFIRE_YARD;
  std::vector<VNMKCONTENT_CELL> cells;
  for (int32_t row = 0; row < yard.rows; ++row)
    for (int32_t col = 0; col < yard.cols; ++col)
      cells.push_back({col, row, col == kRZoneCol && row == kRZoneRow ? "RZone" : "", 0u});
  c->complete = vnMKCONTENT_AddCourse(&net, yard, cells);
  c->network = net;
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const VNMKCONTENT_POINT& p : kPlasmaBugs)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_PLASMA, kComputer, p.x, p.y, {0.0f, -1.0f, 0.0f}));
  c->placements = file;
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

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const std::string folder = std::string("EXPORT/SSE/") + VNMKCONTENT_CAMPFIRE_MISSION + "/";
  c->sequences = vnMKCONTENT_SequencesIn(folder, {CampScene(), vnMKCONTENT_BoatInSequence("ret_in", BoatSpot()),
                                                  vnMKCONTENT_BoatOutSequence("ret_out", BoatSpot())});
}

// The demo platoon without specialists: the campaign's missions take none along.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Night Rescue";
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  c->platoon = platoon;
}

// A hole of one kind of bug: one out at once, a second once the first is gone.
VNMKCONTENT_HOLE BomberHole(const char* node, const char* bug, const char* comment) {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {comment};
  hole.passive = {{0, 500}};
  hole.bugTypes = {{bug, 100}};
  hole.wave = 1;
  hole.centreBugs = 1;
  hole.totalBugs = 2;
  hole.erupted = true;
  return {node, hole};
}

// The bombers' free play: the demo platoon without its combat engineer, whose shock tool would
// keep the bugs dazed where they stand.
VNMKCONTENT_SLOT BomberSlot() {
  constexpr size_t kEngineerSlot = 54;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Blister Field";
  platoon.currentLevel = VNMKCONTENT_BOMBER_MISSION;
  platoon.units[kEngineerSlot].reset();
  return {VNMKCONTENT_BOMBER_SLOT, platoon};
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_PLASMA)->pszName};
  AddNetwork(&c);
  c.holes = {BomberHole(VNMKCONTENT_BOMBER_HOLE, "blisterbomber",
                        "the blister bombers' hole north-west of the landing area, open from the start"),
             BomberHole(VNMKCONTENT_CONSORT_HOLE, "consorts",
                        "the consorts' hole north-east of the landing area, open from the start")};
  AddPlacements(&c);
  AddSequences(&c);
  AddPlatoon(&c);
  c.slots = {BomberSlot()};
  return c;
}

// 662 plus the phase: the objectives; 668 the counted thing; 669 the time-out; 903 the
// sergeant's subtitle, shown too in C1M5 and C1M6.
constexpr VNMKCONTENT_LINE kLines[] = {
    {661, ""},
    {662, "Landing"},
    {663, "Find the wounded round the camp fire"},
    {664, "Kill the plasma bugs"},
    {665, "Reach the retrieval zone before the countdown runs out"},
    {666, "Into the boat"},
    {667, "Mission over"},
    {668, "left"},
    {669, "The boats left without you."},
    {903, "Sergeant: Stay sharp and keep together, troopers."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C1M3{
    .code = "C1M3",
    .ground = {.patchesX = VNMKCONTENT_CAMPFIRE_PATCHES_X, .patchesY = VNMKCONTENT_CAMPFIRE_PATCHES_Y, .light = kNightLight},
    .content = Content,
    .text = {{{
        {"Find the six wounded round the camp fire.", "Kill the plasma bugs.",
         "Reach the retrieval zone before the boats leave."},
        {"Night falls on the ridge.", "", "A patrol is down by its camp fire. Bring them home."},
        {"The wounded are safe."},
        {"The swarm moves at night."},
        {"2200 hours"}
    }}},
    .lines = kLines};

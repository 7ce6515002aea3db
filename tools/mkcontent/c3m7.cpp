#include "tools/mkcontent/c3m7.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/playobjects.h"
#include "tools/models/terrain.h"
#include "tools/writers/pow_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// The script's watch spots, where the Cortexes stand (the script's table).
constexpr SPW_VECTOR kWatchSpots[6] = {
    {1167.7f, 165.5f, 0.0f}, {846.1f, 168.9f, 0.0f},  {388.5f, 254.0f, 0.0f},
    {45.4f, 1015.6f, 0.0f},  {804.5f, 1236.1f, 0.0f}, {768.6f, 440.1f, 0.0f}};
// A watcher's hole stands this far east of it (west for the easternmost).
constexpr float kHoleBeside = 30.0f;

// The grid over the six bomb sites: 11 columns and 6 rows of 24 units from (432, 900). The
// landing is in cell (4, 2); the script's regions lie about it.
constexpr VNMKCONTENT_COURSE kCourse{432.0f, 900.0f, 24.0f, 11, 6, 3000};
constexpr VNMKCONTENT_SITE kSites[] = {
    {"RZone", 2, 0}, {"SS2", 5, 0}, {"SS3", 7, 1}, {"FakeT", 9, 0}, {"QUEEN", 9, 5, false},
};
// The gate stands just west of the zone's centre.
constexpr float kGateWest = 6.0f;
constexpr char kGate[] = "Teleport Gate";

float Ground(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
SPW_VECTOR OnGround(float x, float y) { return {x, y, Ground(x, y)}; }

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  const VNMKCONTENT_POINT zone = vnMKCONTENT_SitePlace(kCourse, kSites, "RZone");
  vnMKCONTENT_AddRockProp(&set, kGate, kGate, zone.x - kGateWest, zone.y, 60, 71);
  return set;
}

std::string HoleName(int32_t group) { return "Hole" + std::to_string(group); }
SPW_VECTOR HoleAt(int32_t group) {
  const SPW_VECTOR& w = kWatchSpots[group - 1];
  const float dx = w.x > 1100.0f ? -kHoleBeside : kHoleBeside;
  return OnGround(w.x + dx, w.y);
}

// The site grid; about each watch spot a patch of ground its Cortex stands on, with the node of
// its group's bug hole beside it.
constexpr float kPatchCell = 24.0f;
void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kCourse, kSites);
  for (int32_t i = 0; i < 6; ++i) {
    const SPW_VECTOR& w = kWatchSpots[i];
    const VNMKCONTENT_COURSE patch{std::max(0.0f, w.x - 2 * kPatchCell), w.y - kPatchCell, kPatchCell,
                                   4, 2, 4000 + 100 * i};
    std::vector<VNMKCONTENT_CELL> cells;
    for (int32_t row = 0; row < patch.rows; ++row)
      for (int32_t col = 0; col < patch.cols; ++col) cells.push_back({col, row, "", 0});
    c->complete = c->complete && vnMKCONTENT_AddCourse(&net, patch, cells);
  }
  for (int32_t group = 1; group <= 6; ++group) {
    const SPW_VECTOR at = HoleAt(group);
    net.nodes.push_back({.id = 5000 + group, .flags = VNMKCONTENT_NODE_HOLE, .x = at.x, .y = at.y,
                         .z = at.z, .radius = 3, .bValue = 0, .name = HoleName(group),
                         .features = {}});
  }
  c->network = net;
}

// Each hole keeps a few warriors and stays shut until its watcher wakes it.
void AddHoles(VNMKCONTENT_CONTENT* c) {
  for (int32_t group = 1; group <= 6; ++group) {
    VNWRITE_BUGHOLEFILE hole;
    hole.comments = {"a hole of watcher group " + std::to_string(group)};
    hole.passive = {{0, 4000}};
    hole.alert = {{2, 2000}};
    hole.bugTypes = {{"warrior", 100}};
    hole.wave = group;
    hole.centreBugs = 2;
    hole.totalBugs = 4;
    c->holes.push_back({HoleName(group), hole});
  }
}

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  for (const SPW_VECTOR& w : kWatchSpots)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_BUG_CORTEX, kComputer, w.x, w.y, {0.0f, -1.0f, 0.0f}));
  c->placements = file;
}

// The opening: the camera's target at the landing, where the platoon forms up.
VNWRITE_SSE Intro() {
  const SPW_VECTOR pad = OnGround(VNMKCONTENT_LAIR_LANDING.x, VNMKCONTENT_LAIR_LANDING.y);
  return {"C3m7_Intro",
          2 * vnsse::kSecond,
          {vnMKCONTENT_Component("CAM TARG", {vnMKCONTENT_KeyAt(0, pad)},
                                 {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M7SS1", "Launch")})})}};
}

// Where the queen stands: in the far corner of the grid, by "QUEEN".
VNWRITE_SSE Init() {
  const VNMKCONTENT_POINT q = vnMKCONTENT_SitePlace(kCourse, kSites, "QUEEN");
  const SPW_VECTOR at = OnGround(q.x + 20.0f, q.y + 20.0f);
  return {"C3m7_init",
          1 * vnsse::kSecond,
          {vnMKCONTENT_Component("QueenPoint", {vnMKCONTENT_KeyAt(0, at)},
                                 {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M7INIT", "Queen")})})}};
}

// The queen wakes: a short look at her.
VNWRITE_SSE Ss3() {
  const VNMKCONTENT_POINT q = vnMKCONTENT_SitePlace(kCourse, kSites, "QUEEN");
  return {"C3m7_SS3", 2 * vnsse::kSecond,
          {vnMKCONTENT_Component("Look", {vnMKCONTENT_KeyAt(0, OnGround(q.x, q.y), 20.0f)})}};
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  for (const VNWRITE_SSE& sse : {Intro(), Init(), Ss3()})
    c->sequences.push_back({std::string("EXPORT/SSE/C3M7/") + sse.name + ".SSE", sse});
}

// The queen: a block that breathes, wakes and stays alert.
vnMODEL Queen() {
  constexpr uint32_t kTicks = 4800;
  vnMODEL queen = vnMODELS_OneShot("queen", "Breathe", kTicks);
  for (const char* name : {"wakeup", "alertloop"}) {
    queen.anims.push_back(queen.anims.front());
    queen.anims.back().name = name;
  }
  return queen;
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_CORTEX"};
  c.face->tech = {{"VN_UNIT_TYPE_TECH_NOVABOMB", 6}};
  AddNetwork(&c);
  AddHoles(&c);
  AddPlacements(&c);
  AddSequences(&c);
  c.models = {{"EXPORT/Pows/queen.pow", Queen()}};
  c.platoon = vnMKCONTENT_CampaignPlatoon("The Pit", "C3M7", VNMKCONTENT_LAIR_CARRIERS);
  return c;
}

// The lines its script shows, by number in the locale table. The count of sites stands between
// 888 and 889 at any number, 1 too (a site that a sequence reports brings no line of its own).
constexpr VNMKCONTENT_LINE kLines[] = {
    {885, "Carry the nova bombs to the six sites"},
    {886, "The queen is awake: the sites are marked"},
    {887, "Every site is set: get to the gate"},
    {888, "Sites left:"},
    {889, "to bomb"},
    {890, "One site left"},
    {891, "Too few nova bombs are left for the sites."},
    {892, "The time ran out before the lair was bombed."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M7{
    .code = "C3M7", .ground = {.cell = VNMKCONTENT_LAIR_CELL, .props = Props}, .content = Content,
    .text = {{{
        {"Set a nova bomb at each of the six marked sites.", "Leave through the gate."},
        {"The queen sleeps under the ridge.", "",
         "Six bombs will bring the roof down on her. Do not wake her guards."},
        {"The lair is gone."},
        {"The ground is still shaking."},
        {"0300 hours"}
    }}},
    .lines = kLines};

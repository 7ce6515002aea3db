// C3M1's script content from one table of the script's names: the grid's places, the gate and
// building, the zombies, the armed bug hole, the sequences, the text and a platoon.
#include "tools/mkcontent/c3m1.h"

#include <cstdio>
#include <string>
#include <vector>

#include "missions/control/controller/worldunits.h"
#include "missions/scripts/c3m1.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "world/bstar/bstar.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int kCell = 1000;  // file units a terrain cell

// The grid: 6 columns and 5 rows of 14 units by (937, 81); the armed hole lies a cell south of
// the blast site, within a bomb's reach.
constexpr VNMKCONTENT_COURSE kGrid{.x = 860.0f, .y = 60.0f, .cell = 14.0f, .cols = 6, .rows = 5};
constexpr VNMKCONTENT_SITE kSites[] = {
    {"LZ", 0, 0},     {"SS1", 1, 1},  {"Blast", 2, 1},  {"SS3", 3, 2},
    {"Hill", 4, 1, false}, {"SgtDun", 1, 3}, {"Hole", 2, 0, false}, {"RZone", 0, 4, false},
};
constexpr char kHole[] = "Hole";
constexpr int32_t kHoleWave = 2;  // the wave the blast wrecks
// Scene items the script finds by name near (937, 81).
struct Item {
  const char* name;
  float x, y;
};
constexpr Item kItems[] = {{"Horizontal Gate", 937.0f, 81.0f}, {"Building", 941.0f, 84.0f}};

SPW_VECTOR Place(const char* name) { return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kGrid, kSites, name)); }

void AddNetwork(VNMKCONTENT_CONTENT* c) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kGrid, kSites);
  for (VNWRITE_BSTARNODE& n : net.nodes)
    if (n.name == kHole) n.flags |= VNMISSCONT_NODE_BUGHOLE | VNMISSCONT_BUGHOLE_NODE_TAG << 16;
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the armed hole by the hill: the nova blast wrecks it"};
  hole.passive = {{0, 20000}};
  hole.alert = {{2, 6000}};
  hole.bugTypes = {{"warrior", 100}};
  hole.wave = kHoleWave;
  hole.totalBugs = 2;
  c->network = net;
  c->holes.push_back({kHole, hole});
}

// The zombies three cells east of the sergeant's area, beyond a nova bomb's reach of him, on the
// player's side.
void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kHuman = 1;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  const SPW_VECTOR sgt = Place("SgtDun");
  for (int32_t i = 0; i < VNMKCONTENT_BLAST_ZOMBIES; ++i)
    file.units.push_back(vnMKCONTENT_PlacedUnit(VN_UNIT_TYPE_TERRAN_ZOMBIE, kHuman, sgt.x + 3.0f * kGrid.cell,
                                                sgt.y + 4.0f * static_cast<float>(i - 1), {-1.0f, 0.0f, 0.0f}));
  c->placements = file;
}

vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set = vnMKCONTENT_RockProps(terrainFolder);
  for (const Item& item : kItems) vnMKCONTENT_AddRockProp(&set, item.name, item.name, item.x, item.y, 60, 41);
  return set;
}

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const SPW_VECTOR lz = Place("LZ"), sgt = Place("SgtDun");
  // The opening stands each fielded soldier at his point ("Point01" on) about the landing zone.
  // The script's black cover takes its first seconds: the team then shows under the bars for
  // the opening's last ones, as a landing's scene does.
  constexpr float kCover = VNC3M1_COVER_IN + VNC3M1_COVER_HOLD + VNC3M1_COVER_OUT;
  VNWRITE_SSE intro{"Ss_Intro", vnMKCONTENT_Ticks(kCover + VNMKCONTENT_BLAST_SHOWN_SECONDS), {}};
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Point%02d", i + 1);
    const SPW_VECTOR at{lz.x - 4.5f + 1.5f * static_cast<float>(i % 7),
                        lz.y - 1.5f + 1.5f * static_cast<float>(i / 7), lz.z};
    intro.components.push_back(vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, at)}));
  }
  intro.components.front().commands = {
      vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M1SS1", "Platoon")})};
  // Under the cinema bars: the landing camera looks at the team from a mark at the landing zone.
  intro.components.push_back(vnMKCONTENT_Component("Ship", {vnMKCONTENT_KeyAt(0, lz)}));
  intro.components.push_back(vnMKCONTENT_DropShipCamera(lz.x, lz.y, lz.z, intro.ticks));
  const VNWRITE_SSE sergeant{
      "ss_dunwell", 3 * vnsse::kSecond,
      {vnMKCONTENT_Component("Point01", {vnMKCONTENT_KeyAt(0, sgt)},
                             {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M1SS2", "Sergeant")}),
                              // He speaks as he joins: the script's dialogue C.
                              vnMKCONTENT_When(1.0f, {vnMKCONTENT_SendTask("Sergeant", "Talk")})}),
       vnMKCONTENT_Component("Sgt_Dunwell", {vnMKCONTENT_KeyAt(0, {sgt.x + 2.0f, sgt.y, sgt.z})})}};
  c->sequences = {{"EXPORT/SSE/C3M1/Ss_Intro.sse", intro}, {"EXPORT/SSE/C3M1/ss_dunwell.sse", sergeant}};
}


VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_WARRIOR"};
  c.face->tech = {{"VN_UNIT_TYPE_TECH_NOVABOMB", 4}};
  AddNetwork(&c);
  AddPlacements(&c);
  AddSequences(&c);
  c.platoon = vnMKCONTENT_CampaignPlatoon("Nova", "C3M1", VNMKCONTENT_BLAST_CARRIERS);
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {816, "The sergeant is dead."},
    {817, "Hold at the landing zone."},
    {818, "Set off the nova bomb at the marked site."},
    {820, "The way past the hill is open."},
    {821, "Find the sergeant at his post."},
    {825, "Put down the zombies and reach where they fell."},
    {826, "Every zombie is accounted for."},
    {827, "Get to the flares."},
    {828, "The team is out."},
    {829, "Zombies"},
    {830, "left"},
    {831, "The nova bomb went off too far from the site."},
    {913, "Sergeant Dun: Stay with me, troopers, and watch for zombies."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M1{
    .code = "C3M1", .ground = {.cell = kCell, .props = Props}, .content = Content,
    .text = {{{
        {"Set off the nova bomb by the hill.", "Find the sergeant.",
         "Put down every zombie and get out."},
        {"The hill blocks the way to the sergeant's post.", "",
         "A nova bomb at the marked site clears it."},
        {"The team is out."},
        {"A hill of rock stands between the team and its sergeant."},
        {"0600 hours"}
    }}},
    .lines = kLines};

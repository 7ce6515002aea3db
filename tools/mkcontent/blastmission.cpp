// C3M1's script content from one table of the script's names: the grid's places, the gate and
// building, the zombies, the armed bug hole, the sequences, the text and a platoon.
#include "tools/mkcontent/blastmission.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/features.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/bughole_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"
#include "missions/control/controller/worldunits.h"
#include "world/bstar/bstar.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// The mission code names the network, bug hole, placement, terrain and text files, and traces a
// failure.
constexpr char kMission[] = "C3M1";
constexpr char kLanguage[] = "eng";
// World units scaled to file units: Props multiplies each item's x, y and height by this, so (937,
// 81) is placed at (93700, 8100).
constexpr float kFileUnits = 100.0f;
constexpr int kCell = 1000;  // file units a terrain cell

// The grid: 6 columns and 5 rows of 14 units by (937, 81); the armed hole lies a cell south of
// the blast site, within a bomb's reach.
constexpr VNMKCONTENT_COURSE kGrid{.x = 860.0f, .y = 60.0f, .cell = 14.0f, .cols = 6, .rows = 5};
// Hill, Hole and RZone set the entry's last field false; the others leave it at its default. Place
// and WriteNetwork find sites in this table by name.
constexpr VNMKCONTENT_SITE kSites[] = {
    {"LZ", 0, 0},     {"SS1", 1, 1},  {"Blast", 2, 1},  {"SS3", 3, 2},
    {"Hill", 4, 1, false}, {"SgtDun", 1, 3}, {"Hole", 2, 0, false}, {"RZone", 0, 4, false},
};
// Must match a name in kSites: WriteNetwork flags the node whose name equals it, and the hole file
// is written under the same name.
constexpr char kHole[] = "Hole";
constexpr int32_t kHoleWave = 2;  // the wave the blast wrecks
// Scene items the script finds by name near (937, 81).
struct Item {
  const char* name;
  float x, y;
};
// Positions are in world units, like the grid; Props scales them to file units.
constexpr Item kItems[] = {{"Horizontal Gate", 937.0f, 81.0f}, {"Building", 941.0f, 84.0f}};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
// The named site's place on kGrid as a vector, used for the landing zone and the sergeant's area.
SPW_VECTOR Place(const char* name) { return vnMKCONTENT_Vector(vnMKCONTENT_SitePlace(kGrid, kSites, name)); }

// Builds a node for each site from the table, then marks the "Hole" node as a bug hole with the
// hole tag in its upper 16 bits.
bool WriteNetwork(const std::string& root) {
  VNWRITE_BSTARNET net = vnMKCONTENT_SiteGrid(kGrid, kSites);
  for (VNWRITE_BSTARNODE& n : net.nodes)
    if (n.name == kHole) n.flags |= VNMISSCONT_NODE_BUGHOLE | VNMISSCONT_BUGHOLE_NODE_TAG << 16;
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the armed hole by the hill: the nova blast wrecks it"};
  hole.passive = {{0, 20000}};
  hole.alert = {{2, 6000}};
  hole.bugTypes = {{"warrior", 100}};
  hole.wave = kHoleWave;
  // The hole gives out two warriors in all, of wave kHoleWave.
  hole.totalBugs = 2;
  // The hole file is written only if the network was, since && stops at the first failure.
  return vnWRITE_BstarNetwork(root, kMission, net) &&
         vnWRITE_BugHoleFile(root, kMission, kHole, hole);
}

// The zombies three cells east of the sergeant's area, beyond a nova bomb's reach of him, on the
// player's side.
bool WritePlacements(const std::string& root) {
  // The zombies belong to kHuman, the player that the players list gives 1 in its last field.
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  const SPW_VECTOR sgt = Place("SgtDun");
  for (int32_t i = 0; i < VNMKCONTENT_BLAST_ZOMBIES; ++i) {
    // Each zombie stands 42 units (three 14-unit cells) east of the sergeant, the row spaced 4
    // apart about him: i = 0, 1, 2 gives y offsets of -4, 0 and 4.
    const float x = sgt.x + 3.0f * kGrid.cell, y = sgt.y + 4.0f * static_cast<float>(i - 1);
    file.units.push_back({vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZOMBIE)->pszName, kHuman,
                          {x, y, Height(x, y)}, {-1.0f, 0.0f, 0.0f}, ""});
  }
  return vnWRITE_PlacementFile(root, kMission, file);
}

// One rock material, and for each item a rock feature group with a single instance named after the
// item, so the script can find it by that name.
vnFEATURE_SET Props(const std::string& terrainFolder) {
  vnFEATURE_SET set;
  vnMODEL_MATERIAL rock;
  rock.name = "rock";
  rock.textures.push_back({1, terrainFolder + "/textures/rock.ppm"});
  set.materials.push_back(rock);
  for (const Item& item : kItems) {
    vnFEATURE_GROUP group{vnMODELS_FeatureRock(item.name, 60, 41, 0), {}};
    vnFEATURE_INSTANCE inst;
    inst.name = item.name;
    vnFEATURE_Place(inst, item.x * kFileUnits, item.y * kFileUnits, Height(item.x, item.y) * kFileUnits);
    group.instances.push_back(inst);
    set.groups.push_back(group);
  }
  return set;
}

bool WriteSequences(const std::string& root) {
  const std::string folder = root + "/EXPORT/SSE/C3M1";
  // EXPORT, EXPORT/SSE and the mission folder are made in turn, parent first; if any fails, no
  // sequence is written.
  bool ok = PLAT_MakeDirectory((root + "/EXPORT").c_str()) &&
            PLAT_MakeDirectory((root + "/EXPORT/SSE").c_str()) &&
            PLAT_MakeDirectory(folder.c_str());
  const SPW_VECTOR lz = Place("LZ"), sgt = Place("SgtDun");
  // The opening stands each fielded soldier at his point ("Point01" on) about the landing zone.
  VNWRITE_SSE intro{"Ss_Intro", 3 * vnsse::kSecond, {}};
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Point%02d", i + 1);
    // Seven to a row, 1.5 apart from (lz.x - 4.5, lz.y - 1.5): i = 0 stands at that corner, i = 8
    // at column 1, row 1, that is (lz.x - 3, lz.y).
    const SPW_VECTOR at{lz.x - 4.5f + 1.5f * static_cast<float>(i % 7),
                        lz.y - 1.5f + 1.5f * static_cast<float>(i / 7), lz.z};
    intro.components.push_back(vnMKCONTENT_Component(name, {vnMKCONTENT_KeyAt(0, at)}));
  }
  // front() needs at least one fielded soldier; the first point's component starts the platoon's
  // task at time 0.
  intro.components.front().commands = {
      vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M1SS1", "Platoon")})};
  // Point01 is placed at the sergeant's site, and Sgt_Dunwell 2 units east of it.
  const VNWRITE_SSE sergeant{
      "ss_dunwell", 3 * vnsse::kSecond,
      {vnMKCONTENT_Component("Point01", {vnMKCONTENT_KeyAt(0, sgt)},
                             {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC3M1SS2", "Sergeant")}),
                              // He speaks as he joins: the script's dialogue C.
                              vnMKCONTENT_When(1.0f, {vnMKCONTENT_SendTask("Sergeant", "Talk")})}),
       vnMKCONTENT_Component("Sgt_Dunwell", {vnMKCONTENT_KeyAt(0, {sgt.x + 2.0f, sgt.y, sgt.z})})}};
  ok = ok && vnWRITE_Sse(folder + "/Ss_Intro.sse", intro) &&
       vnWRITE_Sse(folder + "/ss_dunwell.sse", sergeant);
  return ok;
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Set off the nova bomb by the hill.", "Find the sergeant.",
                  "Put down every zombie and get out."},
                 {"The hill blocks the way to the sergeant's post.", "",
                  "A nova bomb at the marked site clears it."},
                 {"The team is out."},
                 {"A hill of rock stands between the team and its sergeant."},
                 {"0600 hours"}}};
  VNWRITE_INTERFACEFILE face;
  face.bugs = {"VN_UNIT_TYPE_BUG_WARRIOR"};
  // The interface offers four nova bombs and shows the warrior bug.
  face.tech = {{"VN_UNIT_TYPE_TECH_NOVABOMB", 4}};
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}


}  // namespace

// operator[] overwrites any line already held under these numbers.
void vnMKCONTENT_BlastLines(std::map<int, std::string>* lines) {
  (*lines)[816] = "The sergeant is dead.";
  (*lines)[817] = "Hold at the landing zone.";
  (*lines)[818] = "Set off the nova bomb at the marked site.";
  (*lines)[820] = "The way past the hill is open.";
  (*lines)[821] = "Find the sergeant at his post.";
  (*lines)[825] = "Put down the zombies and reach where they fell.";
  (*lines)[826] = "Every zombie is accounted for.";
  (*lines)[827] = "Get to the flares.";
  (*lines)[828] = "The team is out.";
  (*lines)[829] = "Zombies";
  (*lines)[830] = "left";
  (*lines)[831] = "The nova bomb went off too far from the site.";
}

bool vnMKCONTENT_BlastMission(const std::string& root) {
  // The texture path is relative to the tree; the set is handed to the terrain writer with the
  // ground.
  const vnFEATURE_SET props = Props(std::string("EXPORT/Terrain/") + kMission);
  // Steps run in order and stop at the first failure, so the files after it are not written.
  const bool ok = vnMKCONTENT_MissionTerrain(root, kMission, false, kCell, &props) &&
                  WriteNetwork(root) && WritePlacements(root) && WriteSequences(root) &&
                  WriteText(root) &&
                  vnMKCONTENT_WriteCampaignPlatoon(root, "Nova", kMission, VNMKCONTENT_BLAST_CARRIERS);
  if (!ok) PLAT_Trace("vnMKCONTENT_BlastMission: %s could not be written\n", kMission);
  return ok;
}

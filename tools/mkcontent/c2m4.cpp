// C2M4's script content: regions, objects, sequences, lines and a platoon, from the script's names.
#include "tools/mkcontent/c2m4.h"

#include <string>
#include <vector>

#include "missions/control/controller/worldunits.h"
#include "missions/control/sequences/sequences.h"
#include "missions/scripts/c2m4farms.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/models.h"
#include "tools/models/terrain.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kSecond = 4800;     // sequence ticks
constexpr char kAirstripHole[] = "AH";
constexpr int32_t kAirstripWave = 5;
constexpr int32_t kLandingCol = 17, kLandingRow = 9;

// The sites the platoon walks to within a few cells of the comms point (20, 7), which the script
// fixes: the landing, the hydro-generator, the two zones, the air strip's hole, the six farms'
// beacons side by side; the first settlers' farm just south of the station, the other farms'
// pads, houses and attack nodes three columns apart far south, where their settlers walk alone;
// the camera nodes in a row beside them.
std::vector<VNMKCONTENT_DAM_SITE> Sites() {
  std::vector<VNMKCONTENT_DAM_SITE> sites = {
      {"RZone", 14, 6, false},  {"RDoor", 14, 5, false},  {"RWall", 13, 6, false},
      {"RWall", 15, 6, false},  {"RZone", 17, 14, false}, {"MDoor", 17, 13, false},
      {"RWall", 16, 14, false}, {"RWall", 18, 14, false}, {"SS3", 16, 11, true},
      {"SS5", 20, 7, true},     {kAirstripHole, 13, 9, false}};
  static const char* const kCameras[] = {"cam1", "cam2", "cam3", "cam4", "cam5",
                                         "cam6", "cam7", "cam8", "cam9", "cam10"};
  for (int32_t n = 0; n < 10; ++n) sites.push_back({kCameras[n], 8 + n, 21, true});
  static const char* const kAttack[] = {"farmA1", "farmA2", "farmA3", "farmA4", "farmA5", "farmA6"};
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    const VNC2M4_FARMDEF& d = VNC2M4_FARM_TABLE[farm];
    const bool first = farm == VNC2M4_GREETING_FARM;
    const int32_t col = first ? 20 : 4 + 3 * farm, row = first ? 9 : 16;
    sites.push_back({d.pszBeacon, first ? col : 16 + farm, first ? row : 5, true});
    sites.push_back({d.pszPad, col, row + 2, true});
    sites.push_back({d.pszHouse, col + 1, row + 2, false});
    sites.push_back({kAttack[farm], col + 1, row + 3, false});
  }
  return sites;
}

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
SPW_VECTOR Centre(int32_t col, int32_t row) {
  const float x = VNMKCONTENT_DAM_X + (static_cast<float>(col) + 0.5f) * VNMKCONTENT_DAM_CELL_SIDE;
  const float y = VNMKCONTENT_DAM_Y + (static_cast<float>(row) + 0.5f) * VNMKCONTENT_DAM_CELL_SIDE;
  return {x, y, Height(x, y)};
}

VNWRITE_BSTARNET Network() {
  VNWRITE_BSTARNET net = vnWRITE_BstarGrid(VNMKCONTENT_DAM_COLS, VNMKCONTENT_DAM_ROWS,
                                           VNMKCONTENT_DAM_CELL_SIDE, 0.0f);
  for (VNWRITE_BSTARNODE& n : net.nodes) {
    n.x += VNMKCONTENT_DAM_X;
    n.y += VNMKCONTENT_DAM_Y;
    n.z = Height(n.x, n.y);
  }
  for (const VNMKCONTENT_DAM_SITE& s : VNMKCONTENT_DAM_SITES) {
    VNWRITE_BSTARNODE& n = net.nodes[static_cast<size_t>(s.row * VNMKCONTENT_DAM_COLS + s.col)];
    n.name = s.name;
    if (s.trigger) n.flags |= VNMOVER_REGION_TRIGGER;
    if (std::string(s.name) == kAirstripHole)
      n.flags |= VNMISSCONT_NODE_BUGHOLE | VNMISSCONT_BUGHOLE_NODE_TAG << 16;
  }
  return net;
}

VNMKCONTENT_HOLE AirstripHole() {
  VNWRITE_BUGHOLEFILE hole;
  hole.comments = {"the air strip's hole, wave 5: its warriors come once the platoon has landed"};
  hole.passive = {{0, 20000}};
  hole.alert = {{2, 6000}};
  hole.bugTypes = {{"warrior", 100}};
  hole.wave = kAirstripWave;
  hole.totalBugs = 4;
  return {kAirstripHole, hole};
}

// The water drum stands below the dam's waterfall.
constexpr SPW_VECTOR kDrum{540.0f, 920.0f, 0.0f};

VNWRITE_SSE Init() {
  const SPW_VECTOR at{kDrum.x, kDrum.y, Height(kDrum.x, kDrum.y)};
  return {"c2m4_init", 1 * kSecond,
          {vnMKCONTENT_Component("waterDrum", {vnMKCONTENT_KeyAt(0, at)})}};
}

// Ferrand steps into the comms station and comes out again.
VNWRITE_SSE CommsWalk() {
  return {"c2m4_SS5", 3 * kSecond,
          {vnMKCONTENT_Component("Ferrand", {vnMKCONTENT_KeyAt(0, vnMKCONTENT_DamSite("SS5"))})}};
}

// The retrieval boat comes down beside the zone, clear of the soldiers' way in; later it leaves.
SPW_VECTOR BoatSpot() {
  const SPW_VECTOR zone = vnMKCONTENT_DamSite("RZone");
  const float x = zone.x, y = zone.y - 2.0f * VNMKCONTENT_DAM_CELL_SIDE;
  return {x, y, Height(x, y)};
}

VNWRITE_SSE RetrievalIn() {
  return vnMKCONTENT_RetrievalBoatIn("c2m4_RetBoatIn", BoatSpot(), 0.0f, -1.0f);
}
VNWRITE_SSE RetrievalOut() {
  return vnMKCONTENT_RetrievalBoatOut("c2m4_RetBoatOUT", BoatSpot(), 0.0f, -1.0f);
}

// What the boat's task is told.
VNWRITE_SSE_COMMAND ToFarm(const char* message, const char* argument = "") {
  return vnMKCONTENT_SendTask("Farm", message, argument);
}

// The farm boat: the script sets the sequence's offset to the pad, so the keys are about it. It
// comes down beside it and waits; later it rises away and is gone. One set for every mission
// that flies it: the oil field's workers' boat and the jungle's scientists' boat are the same.
VNWRITE_SSE FarmerIn() {
  const SPW_VECTOR from{0.0f, 60.0f, 40.0f}, down{0.0f, 0.0f, 2.0f};
  return {"c2m4_FarmerIN", 5 * kSecond,
          {vnMKCONTENT_Component(
              "Boat", {vnMKCONTENT_KeyAt(0, from), vnMKCONTENT_KeyAt(4, down), vnMKCONTENT_KeyAt(5, down)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M4_FarmIN", "Farm"),
                                    ToFarm("CreateDObject", "Boat"), ToFarm("StartBottomThrusters"),
                                    ToFarm("Fly")}),
               vnMKCONTENT_When(3, {ToFarm("GearDown")}),
               vnMKCONTENT_When(4, {ToFarm("StopBottomThrusters"), ToFarm("Land")})})}};
}

VNWRITE_SSE FarmerOut() {
  const SPW_VECTOR down{0.0f, 0.0f, 2.0f}, away{80.0f, 0.0f, 60.0f};
  return {"c2m4_FarmerOUT", 5 * kSecond,
          {vnMKCONTENT_Component(
              "Boat", {vnMKCONTENT_KeyAt(0, down), vnMKCONTENT_KeyAt(5, away)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSC2M4_FarmOUT", "Farm"),
                                    ToFarm("CreateDObject", "Boat"), ToFarm("StartBottomThrusters"),
                                    ToFarm("GearUp"), ToFarm("Fly")}),
               vnMKCONTENT_When(4.9f, {ToFarm("DestroyDObject")})})}};
}

std::vector<VNMKCONTENT_SEQUENCE> Sequences() {
  const SPW_VECTOR ferrand = vnMKCONTENT_DamSite("MDoor");
  return vnMKCONTENT_SequencesIn(
      "EXPORT/SSE/c2m4/",
      {Init(), vnMKCONTENT_DropShipLanding("c2m4_DropShip", vnMKCONTENT_DamLanding(), 80.0f, true),
       vnMKCONTENT_DropShipLanding("c2m4_camcrewdrop", ferrand), CommsWalk(), RetrievalIn(),
       RetrievalOut(), FarmerIn(), FarmerOut()});
}

// The demo platoon without specialists, as the campaign's missions take none; its combat
// engineer, who repairs the generator, goes along in the first squad, and the grenadier of the
// second squad carries a second launcher: the air strip's hole takes more shells than one holds.
VNWRITE_PLATOON Platoon() {
  constexpr size_t kEngineer = VNPLATOON_FIRST_SPECIALIST, kFirstSquadFree = 39;
  constexpr size_t kGrenadier = 43, kWeapon = 3, kSecondWeapon = 4;
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Dam Guard";
  platoon.units[kFirstSquadFree] = platoon.units[kEngineer];
  if (auto& grenadier = platoon.units[kGrenadier]) grenadier->types[kSecondWeapon] = grenadier->types[kWeapon];
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return platoon;
}

// A model's every vertex scaled and moved.
void Place(vnMODEL* m, float scale, const SPW_VECTOR& at) {
  for (vnMODEL_LOD& lod : m->lods)
    for (vnMODEL_NODE& node : lod.nodes)
      for (vnMODEL_VERTEX& v : node.vertices) {
        v.pos[0] = v.pos[0] * scale + at.x * kFileUnits;
        v.pos[1] = v.pos[1] * scale + at.y * kFileUnits;
        v.pos[2] = v.pos[2] * scale + at.z * kFileUnits;
      }
  m->radius *= scale;
}

VNMKCONTENT_CONTENT Content() {
  VNWRITE_INTERFACEFILE face;
  face.bugs = {"VN_UNIT_TYPE_BUG_WARRIOR"};
  VNMKCONTENT_CONTENT c;
  c.network = Network();
  c.holes = {AirstripHole()};
  c.placements = vnMKCONTENT_PlainPlayers();
  c.sequences = Sequences();
  c.face = face;
  c.platoon = Platoon();
  return c;
}

// The objectives: line 762 + k (761 the table's heading); the farms left follow objective 6 as
// "(<count> <777>)", from 5 down to 1.
constexpr VNMKCONTENT_LINE kLines[] = {
    {761, ""},
    {762, "Every farm is reached: hold on"},
    {763, "Destroy the air strip's bug hole"},
    {764, "Bring Ferrand's crew down safely"},
    {765, "Get an engineer to the generator"},
    {766, "Take Ferrand to the comms station"},
    {767, "Meet the first settlers at their pad"},
    {768, "Visit the farms' beacons"},
    {769, "Take the settlers back out"},
    {770, "Guard the farms"},
    {771, "Lead everybody into the retrieval zone"},
    {774, "Major Ferrand has fallen."},
    {775, "No engineer is left to repair the generator."},
    {777, "left"},
    {907, "Ferrand: Roll the cameras, boys, this is history."},
    {916, "Settler: We never thought we would see troopers out here."},
};

}  // namespace

const std::vector<VNMKCONTENT_DAM_SITE> VNMKCONTENT_DAM_SITES = Sites();

SPW_VECTOR vnMKCONTENT_DamSite(const char* name) {
  for (const VNMKCONTENT_DAM_SITE& s : VNMKCONTENT_DAM_SITES)
    if (std::string(s.name) == name) return Centre(s.col, s.row);
  return {VNMKCONTENT_DAM_X, VNMKCONTENT_DAM_Y, 0.0f};
}

SPW_VECTOR vnMKCONTENT_DamLanding() { return Centre(kLandingCol, kLandingRow); }

std::vector<vnMODEL> vnMKCONTENT_DamObjects() {
  std::vector<vnMODEL> out;
  // A dome 24 units across over the house; the script places it at the origin.
  constexpr float kDomeScale = 24.0f;
  for (const VNC2M4_FARMDEF& farm : VNC2M4_FARM_TABLE) {
    vnMODEL dome = vnMODELS_Sphere();
    dome.name = std::string(farm.pszDome).substr(0, std::string(farm.pszDome).size() - 4);
    Place(&dome, kDomeScale, vnMKCONTENT_DamSite(farm.pszHouse));
    out.push_back(dome);
  }
  vnMODEL drum = vnMODELS_Cube();
  drum.name = "c2m4waterdrum";
  out.push_back(drum);
  // The waterfall: a root and two sheets, whose vertices' texture slides down.
  vnMODEL fall = vnMODELS_Cube();
  fall.name = "dam_waterfall";
  for (vnMODEL_LOD& lod : fall.lods) {
    vnMODEL_NODE root;
    root.id = 0;
    root.name = "root";
    root.childCount = 2;
    vnMODEL_NODE sheet = lod.nodes[0];
    sheet.parentId = 0;
    sheet.childCount = 0;
    for (int32_t k = 1; k <= 2; ++k) {
      sheet.id = k;
      sheet.name = "sheet" + std::to_string(k);
      sheet.transform[0] = static_cast<float>(k) * 200.0f;
      lod.nodes.push_back(sheet);
    }
    lod.nodes[0] = root;
  }
  out.push_back(fall);
  return out;
}

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C2M4{
    .code = VNMKCONTENT_DAM_MISSION, .ground = {.cell = VNMKCONTENT_DAM_CELL}, .content = Content,
    .text = {{{
        {"Destroy the air strip's bug hole.", "Bring Major Ferrand to the generator."},
        {"The settlers of the dam's six farms wait for their domes.", "",
         "Keep them alive until they are out again."},
        {"The farms are safe."},
        {"The bugs are coming for the farms."},
        {"0640 hours"}
    }}},
    .lines = kLines};

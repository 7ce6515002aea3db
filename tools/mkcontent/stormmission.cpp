// C3M6's script content: regions, bugs, sequences, the shield dome, lines and a platoon, from
// the script's names.
#include "tools/mkcontent/stormmission.h"

#include <string>
#include <vector>

#include "platform/trace.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/models/playobjects.h"
#include "tools/models/terrain.h"
#include "tools/writers/bstar_writer.h"
#include "tools/writers/interface_writer.h"
#include "tools/writers/missiontext_writer.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

// Every writer below files its output under this mission name, for example "EXPORT/SSE/C3M6/".
constexpr char kMission[] = "C3M6";
constexpr char kLanguage[] = "eng";

// The grid west of the outpost: 6 columns and 8 rows of 24 units from (960, 70). The evacuation
// areas fill the western column's south; "MAJOR" stands at the outpost's gate; the bugs wait in
// the north.
constexpr VNMKCONTENT_COURSE kCourse{.x = 960.0f, .y = 70.0f, .cell = 24.0f, .cols = 6, .rows = 8};
// Each entry is a name, a column and a row of kCourse. Column 0 spans x 960 to 984, and each row
// adds 24 to y.
const std::vector<VNMKCONTENT_SITE> kSites = {
    {"B1", 0, 0}, {"B2", 0, 1}, {"B3", 0, 2}, {"MAJOR", 4, 1, false},
};

// Every point placed below stands on the generated ground at this height, whatever z its vector
// holds.
float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
// The vector's z is dropped. The constants below all give 0, and the terrain height takes its
// place.
VNMKCONTENT_POINT Ground(const SPW_VECTOR& v) { return {v.x, v.y, Height(v.x, v.y)}; }

bool WriteNetwork(const std::string& root) {
  return vnWRITE_BstarNetwork(root, kMission, vnMKCONTENT_SiteGrid(kCourse, kSites));
}

bool WritePlacements(const std::string& root) {
  constexpr uint32_t kHuman = 1, kComputer = 2;
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  // Each bug is named by its unit type, owned by the computer player, set on the ground and faced
  // along +y, with an empty last field.
  const auto place = [&](int32_t type, const SPW_VECTOR& v) {
    file.units.push_back({vnUNITMAN_GetTypeInfo(type)->pszName, kComputer,
                          {v.x, v.y, Height(v.x, v.y)}, {0.0f, 1.0f, 0.0f}, ""});
  };
  for (const SPW_VECTOR& v : VNMKCONTENT_STORM_PLASMA) place(VN_UNIT_TYPE_BUG_PLASMA, v);
  for (const SPW_VECTOR& v : VNMKCONTENT_STORM_CORTEX) place(VN_UNIT_TYPE_BUG_CORTEX, v);
  return vnWRITE_PlacementFile(root, kMission, file);
}

// A look at the outpost while the storm rolls in.
VNWRITE_SSE Opening() {
  const SPW_VECTOR gate{1058.2f, 109.7f, 0.0f};
  // The sequence is one second long, with a single "Look" component set at the gate at time 0.
  return {"c3m6_ss1", 1 * kSecond, {Component("Look", {At(0, Ground(gate), 20.0f)})}};
}

// The outpost burns: the plasma's chain of strikes (ss2), or the bugs overrun it (ss3).
VNWRITE_SSE Ending(const char* name, const char* type) {
  const SPW_VECTOR dome{1056.6f, 108.1f, 0.0f};
  // Within the 2 s sequence the given task starts at 0, and "BaseExplode" is sent to "Base" half a
  // second later.
  return {name, 2 * kSecond,
          {Component("Base", {At(0, Ground(dome), 30.0f)},
                     {When(0, {Task(type, "Base")}), When(0.5f, {Send("Base", "BaseExplode")})})}};
}

// The commander salutes at the way out and the squad's lieutenant talks.
VNWRITE_SSE Salute() {
  const SPW_VECTOR out{1087.8f, 108.8f, 0.0f};
  return {"c3m6_ss5", 2 * kSecond,
          {Component("Commander", {At(0, Ground(out))},
                     {When(0, {Task("SSC3M6SS5", "Salute")}), When(0.5f, {Send("Salute", "Salute")}),
                      When(1.5f, {Send("Salute", "Talk")})})}};
}

bool WriteSequences(const std::string& root) {
  // The drop ship's sequence comes down on the ground below VNMKCONTENT_STORM_LANDING.
  const VNMKCONTENT_POINT pad = Ground(VNMKCONTENT_STORM_LANDING);
  bool ok = true;
  for (const VNWRITE_SSE& sse :
       {vnMKCONTENT_DropShipSequence("c3m6_Drop", pad), Opening(), Ending("c3m6_ss2", "SSC3M6SS2"),
        Ending("c3m6_ss3", "SSC3M6SS3"), Salute()})
    ok = ok && vnMKCONTENT_WriteSequence(root, std::string("EXPORT/SSE/C3M6/") + sse.name + ".SSE", sse);
  return ok;
}

// The shield: a block over the outpost.
bool WriteDome(const std::string& root) {
  return vnWRITE_POW(root + "/EXPORT/Pows/c3m6shield.pow", vnMODELS_OneShot("c3m6shield", "Hum", 4800));
}

bool WriteText(const std::string& root) {
  VNWRITE_MISSIONTEXT t;
  t.sections = {{{"Kill every plasma bug and Cortex within ten minutes.", "Lead the outpost out."},
                 {"An outpost holds out under its shield while the storm breaks.", "",
                  "Clear the bugs before the shield gives way, then bring its soldiers home."},
                 {"The outpost's soldiers are out."},
                 {"A storm is breaking over an outpost under its shield."},
                 {"2200 hours"}}};
  VNWRITE_INTERFACEFILE face;
  face.bugs = {"VN_UNIT_TYPE_BUG_PLASMA", "VN_UNIT_TYPE_BUG_CORTEX", "VN_UNIT_TYPE_BUG_TANKER"};
  return vnWRITE_MissionTextFile(root, kMission, kLanguage, t) &&
         vnWRITE_InterfaceFile(root, kMission, face);
}

// The demo platoon, no specialists.
bool WritePlatoon(const std::string& root) {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "Storm Watch";
  platoon.currentLevel = kMission;
  // Only slots from VNPLATOON_FIRST_SPECIALIST onward are emptied; the slots before it keep the
  // demo platoon's soldiers.
  for (size_t slot = VNPLATOON_FIRST_SPECIALIST; slot < platoon.units.size(); ++slot)
    platoon.units[slot].reset();
  return vnMKCONTENT_WriteMissionPlatoon(root, platoon);
}

}  // namespace

// operator[] replaces whatever text 875 to 883 already held. emplace leaves 901 and 908 unchanged
// if the map already has them.
void vnMKCONTENT_StormLines(std::map<int, std::string>* lines) {
  (*lines)[875] = "Kill the plasma bugs and Cortexes before the shield fails";
  (*lines)[876] = "The bugs are dead: lead the outpost out";
  (*lines)[881] = "The plasma fire burned the outpost down.";
  (*lines)[882] = "The time ran out before the bugs were dead.";
  (*lines)[883] = "The bugs overran the outpost.";
  lines->emplace(901, "Command: Keep moving, trooper.");
  lines->emplace(908, "Commander: We owe you, trooper. Take us home.");
}

bool vnMKCONTENT_StormMission(const std::string& root) {
  // The terrain is written first, without the feature hole, at VNMKCONTENT_STORM_CELL. The chain
  // stops at the first writer that fails.
  const bool ok = vnMKCONTENT_MissionTerrain(root, kMission, false, VNMKCONTENT_STORM_CELL) &&
                  WriteNetwork(root) && WritePlacements(root) && WriteSequences(root) &&
                  WriteDome(root) && WriteText(root) && WritePlatoon(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_StormMission: %s could not be written\n", kMission);
  return ok;
}

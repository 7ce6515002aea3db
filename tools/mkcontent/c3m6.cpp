// C3M6's script content: regions, bugs, sequences, the shield dome, lines and a platoon, from
// the script's names.
#include "tools/mkcontent/c3m6.h"

#include <string>
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/playobjects.h"
#include "tools/models/terrain.h"
#include "tools/writers/pow_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnsse;

// The grid west of the outpost: 6 columns and 8 rows of 24 units from (960, 70). The evacuation
// areas fill the western column's south; "MAJOR" stands at the outpost's gate; the bugs wait in
// the north.
constexpr VNMKCONTENT_COURSE kCourse{.x = 960.0f, .y = 70.0f, .cell = 24.0f, .cols = 6, .rows = 8};
const std::vector<VNMKCONTENT_SITE> kSites = {
    {"B1", 0, 0}, {"B2", 0, 1}, {"B3", 0, 2}, {"MAJOR", 4, 1, false},
};

float Height(float x, float y) { return vnMODELS_TerrainHeight(x, y); }
VNMKCONTENT_POINT Ground(const SPW_VECTOR& v) { return {v.x, v.y, Height(v.x, v.y)}; }

void AddPlacements(VNMKCONTENT_CONTENT* c) {
  constexpr uint32_t kComputer = 2;
  VNWRITE_PLACEMENTFILE file = vnMKCONTENT_PlainPlayers();
  const auto place = [&](int32_t type, const SPW_VECTOR& v) {
    file.units.push_back(vnMKCONTENT_PlacedUnit(type, kComputer, v.x, v.y, {0.0f, 1.0f, 0.0f}));
  };
  for (const SPW_VECTOR& v : VNMKCONTENT_STORM_PLASMA) place(VN_UNIT_TYPE_BUG_PLASMA, v);
  for (const SPW_VECTOR& v : VNMKCONTENT_STORM_CORTEX) place(VN_UNIT_TYPE_BUG_CORTEX, v);
  c->placements = file;
}

// A look at the outpost while the storm rolls in.
VNWRITE_SSE Opening() {
  const SPW_VECTOR gate{1058.2f, 109.7f, 0.0f};
  return {"c3m6_ss1", 1 * kSecond, {Component("Look", {At(0, Ground(gate), 20.0f)})}};
}

// The outpost burns: the plasma's chain of strikes (ss2), or the bugs overrun it (ss3).
VNWRITE_SSE Ending(const char* name, const char* type) {
  const SPW_VECTOR dome{1056.6f, 108.1f, 0.0f};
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

void AddSequences(VNMKCONTENT_CONTENT* c) {
  const VNMKCONTENT_POINT pad = Ground(VNMKCONTENT_STORM_LANDING);
  for (const VNWRITE_SSE& sse :
       {vnMKCONTENT_DropShipSequence("c3m6_Drop", pad, true), Opening(), Ending("c3m6_ss2", "SSC3M6SS2"),
        Ending("c3m6_ss3", "SSC3M6SS3"), Salute()})
    c->sequences.push_back({std::string("EXPORT/SSE/C3M6/") + sse.name + ".SSE", sse});
}

// The demo platoon, no specialists.
void AddPlatoon(VNMKCONTENT_CONTENT* c) {
  c->platoon = vnMKCONTENT_CampaignPlatoon("Storm Watch", "C3M6");
}

VNMKCONTENT_CONTENT Content() {
  VNMKCONTENT_CONTENT c;
  c.face.emplace();
  c.face->bugs = {"VN_UNIT_TYPE_BUG_PLASMA", "VN_UNIT_TYPE_BUG_CORTEX", "VN_UNIT_TYPE_BUG_TANKER"};
  c.network = vnMKCONTENT_SiteGrid(kCourse, kSites);
  AddPlacements(&c);
  AddSequences(&c);
  // The shield: a block over the outpost.
  c.models = {{"EXPORT/Pows/c3m6shield.pow", vnMODELS_OneShot("c3m6shield", "Hum", 4800)}};
  AddPlatoon(&c);
  return c;
}

// The lines its script shows, by number in the locale table.
constexpr VNMKCONTENT_LINE kLines[] = {
    {875, "Kill the plasma bugs and Cortexes before the shield fails"},
    {876, "The bugs are dead: lead the outpost out"},
    {881, "The plasma fire burned the outpost down."},
    {882, "The time ran out before the bugs were dead."},
    {883, "The bugs overran the outpost."},
};

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_C3M6{
    .code = "C3M6", .ground = {.cell = VNMKCONTENT_STORM_CELL}, .content = Content,
    .text = {{{
        {"Kill every plasma bug and Cortex within ten minutes.", "Lead the outpost out."},
        {"An outpost holds out under its shield while the storm breaks.", "",
         "Clear the bugs before the shield gives way, then bring its soldiers home."},
        {"The outpost's soldiers are out."},
        {"A storm is breaking over an outpost under its shield."},
        {"2200 hours"}
    }}},
    .lines = kLines};

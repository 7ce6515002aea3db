// Bodies of the walking bug classes.
#include "tools/models/bugbodies.h"

#include "creatures/blisterbomber.h"
#include "creatures/chameleon.h"
#include "creatures/chariot.h"
#include "creatures/consort.h"
#include "creatures/larval.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/spitbug.h"
#include "creatures/warrior.h"
#include "creatures/worker.h"
#include "tools/models/models.h"

namespace {

constexpr uint32_t kLocatorKind = 2;
// The locators, at the front, on top, behind, in the middle and at the tail of the body, and
// the hold "p" where a carried item hangs.
constexpr struct {
  const char* name;
  float x, y, z;
} kLocators[] = {{"f", 0, -110, 50}, {"w", 0, -90, 80}, {"b", 0, 0, 90}, {"e", 0, 0, 50},
                 {"g", 0, 100, 50},  {"p", 0, -60, 100}};

uint32_t LengthOf(const std::string& anim, const std::vector<std::pair<std::string, uint32_t>>& longer) {
  for (const auto& [name, ticks] : longer)
    if (name == anim) return ticks;
  return VNMODELS_BUG_TICKS;
}

}  // namespace

vnMODEL vnMODELS_BugBody(const std::string& name, uint32_t id, const char* const* anims,
                         int32_t count, const std::vector<std::pair<std::string, uint32_t>>& longer) {
  vnMODEL m = vnMODELS_Start(name, id, 140, name, VNMODELS_CHITIN_TEXTURE);
  vnMODEL_NODE body;
  body.name = "Body";
  body.childCount = static_cast<uint32_t>(std::size(kLocators));
  m.lods.push_back({{body}});
  int32_t nodeId = 0;
  for (const auto& l : kLocators)
    m.lods[0].nodes.push_back(vnMODELS_Node(++nodeId, l.name, 0, l.x, l.y, l.z, kLocatorKind));
  // The head juts out in front, above the mouth: a shot there counts as a head hit.
  vnMODEL_NODE head;
  head.id = ++nodeId;
  head.name = "Head";
  head.parentId = 0;
  const float hc[3] = {0, -120, 70}, hh[3] = {25, 20, 25};
  vnMODELS_AddBox(head, hc, hh, 0);
  m.lods[0].nodes.push_back(head);
  ++m.lods[0].nodes[0].childCount;
  // The hull hangs under the root: a pick's ray meets only the nodes below it.
  vnMODEL_NODE hull;
  hull.id = ++nodeId;
  hull.name = "Hull";
  hull.parentId = 0;
  const float c[3] = {0, 0, 50}, h[3] = {50, 100, 40};
  vnMODELS_AddBox(hull, c, h, 0);
  m.lods[0].nodes.push_back(hull);
  ++m.lods[0].nodes[0].childCount;
  for (int32_t i = 0; i < count; ++i) {
    vnMODEL_KEY up;
    up.pos[2] = 10;
    up.time = LengthOf(anims[i], longer);
    m.anims.push_back(vnMODELS_Anim(anims[i], up.time, {}, up));
  }
  return m;
}

namespace {

// A body the game loads from "<name>.pow", as vnMODELS_BugBody makes it.
struct BODY {
  const char* name;
  uint32_t id;
  const char* const* anims;
  int32_t count;
  std::vector<std::pair<std::string, uint32_t>> longer;
};

std::vector<std::pair<std::string, vnMODEL>> Bodies(const std::vector<BODY>& rows) {
  std::vector<std::pair<std::string, vnMODEL>> out;
  for (const BODY& b : rows)
    out.emplace_back(std::string(b.name) + ".pow", vnMODELS_BugBody(b.name, b.id, b.anims, b.count, b.longer));
  return out;
}

// The bug explosion's model: one burst.
constexpr const char* kBurst[] = {"KABOOM"};

}  // namespace

std::vector<std::pair<std::string, vnMODEL>> vnMODELS_FightingBugs() {
  return Bodies({
      {"cwarm", VNTT_BUG_WARRIOR, VNWARRIOR_ANIM_NAMES, VNWARRIOR_ANIMS, {}},
      {"crhim", VNTT_BUG_RHINO, VNRHINO_ANIM_NAMES, VNRHINO_ANIMS,
       {{"walk", VNMODELS_RHINO_TICKS}, {"attack1", VNMODELS_RHINO_TICKS}}},
      {"crwarm", VNTT_BUG_ROYALWARRIOR, VNROYAL_ANIM_NAMES, VNROYAL_ANIMS,
       {{"pounceleap", VNMODELS_POUNCE_LEAP_TICKS}}},
      {"CspitM", VNTT_BUG_SPITBUG, VNSPITBUG_ANIM_NAMES, VNSPITBUG_ANIMS, {}},
  });
}

std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BugBodies() {
  return Bodies({
      {"ccham", VNTT_BUG_CHAMELEON, VNCHAMELEON_ANIM_NAMES, VNCHAMELEON_ANIMS,
       {{"attack2", VNMODELS_CHAMELEON_ATTACK2_TICKS}}},
      {"chariot", VNTT_BUG_CHARIOT, VNCHARIOT_ANIM_NAMES, VNCHARIOT_ANIMS, {}},
      {"cchem", VNTT_BUG_BLISTERBOMBER, VNBLISTER_ANIM_NAMES, VNBLISTER_ANIMS,
       {{"turn", VNMODELS_BLISTER_TURN_TICKS}}},
      {"cconm", VNTT_BUG_CONSORT, VNCONSORT_ANIM_NAMES, VNCONSORT_ANIMS,
       {{"attack1", VNMODELS_CONSORT_ATTACK_TICKS}}},
      {"clarvm", VNTT_BUG_LARVAL, VNLARVAL_ANIM_NAMES, VNLARVAL_ANIMS, {}},
      {"cworkm", VNTT_BUG_WORKER, VNWORKER_ANIM_NAMES, VNWORKER_ANIMS,
       {{"pickupheavy", VNMODELS_WORKER_PICKUP_TICKS}, {"drop", VNMODELS_WORKER_DROP_TICKS}}},
      {"blister_exp", VNTT_WEAPON_BUGEXPLODE, kBurst, 1, {}},
  });
}

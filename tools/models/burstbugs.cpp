// Models of the plasma bug, the tanker and their bursts.
#include "tools/models/burstbugs.h"

#include "creatures/plasma.h"
#include "creatures/tanker.h"
#include "tools/models/models.h"

namespace {

constexpr uint32_t kLocator = 2;
constexpr uint32_t kPlasmaId = 170;
constexpr uint32_t kTankerId = 171;
// The tanker's models are loaded at 0.2 of its scale 3.
constexpr float kTankerSize = 5.0f / 3.0f;

vnMODEL_NODE Locator(int32_t id, const char* name, float x, float y, float z) {
  return vnMODELS_Node(id, name, 0, x, y, z, kLocator);
}

// A box body under which the locators hang.
vnMODEL Body(const std::string& name, uint32_t id, float radius, const float c[3], const float h[3],
             const std::vector<vnMODEL_NODE>& locators) {
  vnMODEL m = vnMODELS_Start(name, id, radius, name, VNMODELS_CHITIN_TEXTURE);
  vnMODEL_NODE body = vnMODELS_Node(0, "Body", -1, 0, 0, 0);
  vnMODELS_AddBox(body, c, h, 0);
  body.childCount = static_cast<uint32_t>(locators.size());
  std::vector<vnMODEL_NODE> nodes{body};
  nodes.insert(nodes.end(), locators.begin(), locators.end());
  m.lods.push_back({nodes});
  return m;
}

// A small bob of the body over the animation's length.
vnMODEL_ANIM Bob(const std::string& name, uint32_t ticks) {
  vnMODEL_KEY to;
  to.pos[2] = 10.0f;
  to.time = ticks;
  return vnMODELS_Anim(name, ticks, {}, to);
}

// The plasma bug's parts in POW units: 50 units either side, 60 tall (the class loads it at a
// tenth, some 5 by 5 by 6 units in the game), feet at z 0. `squash` scales the heights.
void AddPlasmaBugMesh(vnMODEL_NODE& node, float squash) {
  constexpr struct {
    float c[3], h[3];
  } kParts[] = {
      {{0, 300, 2700}, {1300, 2000, 800}},   // the low body
      {{0, 700, 4500}, {1100, 1500, 1100}},  // the raised back: the plasma sac
      {{0, 700, 5800}, {500, 500, 200}},     // its vent on top
      {{0, -2050, 2800}, {700, 450, 550}},   // the head
  };
  for (const auto& p : kParts) {
    const float c[3] = {p.c[0], p.c[1], p.c[2] * squash}, h[3] = {p.h[0], p.h[1], p.h[2] * squash};
    vnMODELS_AddBox(node, c, h, 0);
  }
  // Three legs a side: a thigh out from the body and a shin down to the ground.
  for (const float side : {-1.0f, 1.0f})
    for (const float y : {-1600.0f, 0.0f, 1600.0f}) {
      const float thigh[3] = {side * 1850, y, 2300 * squash}, thighHalf[3] = {650, 180, 180 * squash};
      const float shin[3] = {side * 2300, y, 1150 * squash}, shinHalf[3] = {200, 180, 1150 * squash};
      vnMODELS_AddBox(node, thigh, thighHalf, 0);
      vnMODELS_AddBox(node, shin, shinHalf, 0);
    }
}

uint32_t PlasmaTicks(const std::string& name) {
  if (name == "attack") return VNMODELS_PLASMA_ATTACK_TICKS;
  return name == "turnleft" ? VNMODELS_PLASMA_TURN_TICKS : VNMODELS_BURST_TICKS;
}

uint32_t TankerTicks(const std::string& name) {
  if (name == "attack1") return VNMODELS_TANKER_ATTACK1_TICKS;
  if (name == "turnLeft" || name == "turnRight") return VNMODELS_TANKER_TURN_TICKS;
  if (name == "newwalk") return VNMODELS_TANKER_WALK_TICKS;
  if (name == "headup" || name == "headDown") return VNMODELS_TANKER_HEADUP_TICKS;
  return VNMODELS_BURST_TICKS;
}

}  // namespace

vnMODEL vnMODELS_PlasmaBug() {
  vnMODEL m = vnMODELS_Start("plasma", kPlasmaId, 5000, "Chitin", VNMODELS_CHITIN_TEXTURE);
  vnMODEL_NODE body = vnMODELS_Node(0, "Body", -1, 0, 0, 0);
  AddPlasmaBugMesh(body, 1.0f);
  // The muzzle "w" above the sac's vent, its x axis the line of fire.
  body.childCount = 1;
  m.lods.push_back({{body, Locator(1, "w", 0, 0, 6200)}});
  for (const char* anim : VNPLASMA_ANIM_NAMES) m.anims.push_back(Bob(anim, PlasmaTicks(anim)));
  return m;
}

vnMODEL vnMODELS_PlasmaRemains() {
  constexpr float kSquash = 1.0f / 3.0f;
  vnMODEL m = vnMODELS_BurstExplosion("plasmaexplode", 172, VNMODELS_PLASMA_DIE_TICKS, 10.0f);
  m.materials = {vnMODELS_Material("Chitin", VNMODELS_CHITIN_TEXTURE)};
  vnMODEL_NODE& body = m.lods[0].nodes[0];
  body.vertices.clear();
  body.faces.clear();
  AddPlasmaBugMesh(body, kSquash);
  return m;
}

vnMODEL vnMODELS_Tanker() {
  // The class loads it at a fifth of the tanker's scale of 3: some 9 units long in the game.
  const float c[3] = {0, 0, 417}, h[3] = {417, 750, 417};
  // The nozzle "w" at the head (toward -y, which the model faces), the tail "b" behind.
  vnMODEL m = Body("tanker", kTankerId, 1000, c, h,
                   {Locator(1, "w", 0, -800, 667), Locator(2, "b", 0, 750, 167)});
  for (const char* anim : VNTANKER_ANIM_NAMES) m.anims.push_back(Bob(anim, TankerTicks(anim)));
  return m;
}

vnMODEL vnMODELS_BurstExplosion(const std::string& name, uint32_t id, uint32_t dieTicks, float k) {
  const float c[3] = {0, 0, 100 * k}, h[3] = {250 * k, 250 * k, 100 * k};
  vnMODEL m = Body(name, id, 400 * k, c, h,
                   {Locator(1, "g", 150 * k, 0, 200 * k), Locator(2, "g", -150 * k, 0, 200 * k),
                    Locator(3, "g", 0, 150 * k, 250 * k), Locator(4, "e", 0, 0, 300 * k)});
  m.anims.push_back(Bob("die", dieTicks));
  return m;
}

vnMODEL vnMODELS_FlyingGibs(const std::string& name, uint32_t id, float k) {
  const float c[3] = {0, 0, 100 * k}, h[3] = {100 * k, 100 * k, 100 * k};
  vnMODEL m = Body(name, id, 200 * k, c, h, {});
  m.anims.push_back(Bob("explode", VNMODELS_EXPLODE_TICKS));
  return m;
}

std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BurstBugs() {
  return {{"plasma.pow", vnMODELS_PlasmaBug()},
          {"tanker.pow", vnMODELS_Tanker()},
          {"plasmaexplode.pow", vnMODELS_PlasmaRemains()},
          {"tankerexplode.pow", vnMODELS_BurstExplosion("tankerexplode", 173, VNMODELS_BURST_TICKS, kTankerSize)},
          {"plasmaxpldngabdmn.pow", vnMODELS_FlyingGibs("plasmaxpldngabdmn", 174, 10.0f)},
          {"tankergibs.pow", vnMODELS_FlyingGibs("tankergibs", 175, kTankerSize)}};
}

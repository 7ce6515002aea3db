// Sequence vehicle models: hulls with their thruster, door and smoke locators.
#include "tools/models/vehicles.h"

#include <algorithm>

#include "tools/models/models.h"

namespace {

constexpr uint32_t kLocator = 2;
constexpr uint32_t kAnimTicks = 4800;

// A closed hull of boxes, nose at -y: a fuselage, wings across it, a raised cabin at the nose
// and a tail fin. Each box has outward face normals, which the renderer lights and culls by, so
// the hull reads from any side: from above and below it shows its wings, edge-on its body.
void AddHull(vnMODEL_NODE& node, float halfSpan, float length) {
  const float s = halfSpan, l = length;
  const float boxes[][2][3] = {{{0, 0, 0}, {0.5f * s, 0.5f * l, 0.2f * s}},
                               {{0, 0.1f * l, 0}, {s, 0.12f * l, 0.04f * s}},
                               {{0, -0.36f * l, 0.25f * s}, {0.3f * s, 0.1f * l, 0.1f * s}},
                               {{0, 0.42f * l, 0.35f * s}, {0.04f * s, 0.07f * l, 0.2f * s}}};
  for (const auto& box : boxes) vnMODELS_AddBox(node, box[0], box[1], 0);
}

vnMODEL_ANIM Still(const std::string& name) {
  vnMODEL_KEY to;
  to.time = kAnimTicks;
  return vnMODELS_Anim(name, kAnimTicks, {}, to);
}

// Thruster locators under a hull: "thrustbrake1" .. n spread along both sides, 100 below.
std::vector<vnMODELS_LOCATOR> Brakes(int n, float halfSpan, float length) {
  static const char* kNames[] = {"thrustbrake1", "thrustbrake2", "thrustbrake3", "thrustbrake4",
                                 "thrustbrake5", "thrustbrake6", "thrustbrake7", "thrustbrake8"};
  std::vector<vnMODELS_LOCATOR> out;
  for (int i = 0; i < n; ++i) {
    const float side = (i % 2 == 0) ? -halfSpan / 2 : halfSpan / 2;
    const float along = -length / 4 + (length / 2) * static_cast<float>(i / 2) /
                                          static_cast<float>(std::max(1, n / 2 - 1));
    out.push_back({kNames[i], side, along, -100});
  }
  return out;
}

}  // namespace

vnMODEL vnMODELS_Vehicle(const std::string& name, uint32_t id, float halfSpan, float length,
                         const std::vector<vnMODELS_LOCATOR>& locators,
                         const std::vector<std::string>& anims) {
  vnMODEL m;
  m.name = name;
  m.id = id;
  m.radius = std::max(halfSpan, length / 2);
  m.materials.push_back({0, "Hull", {}, {{1, VNMODELS_HULL_TEXTURE}}});
  vnMODEL_NODE root;
  root.name = name;
  root.childCount = static_cast<uint32_t>(locators.size());
  AddHull(root, halfSpan, length);
  m.lods.push_back({{root}});
  int32_t i = 1;
  for (const vnMODELS_LOCATOR& l : locators) {
    vnMODEL_NODE node;
    node.id = i++;
    node.name = l.name;
    node.kind = kLocator;
    node.parentId = 0;
    node.transform[0] = l.x, node.transform[1] = l.y, node.transform[2] = l.z;
    std::copy(l.turn, l.turn + 4, node.transform + 3);
    m.lods[0].nodes.push_back(node);
  }
  for (const std::string& a : anims) m.anims.push_back(Still(a));
  return m;
}

vnMODEL vnMODELS_RetrievalBoat() {
  return vnMODELS_Vehicle("retboat", 140, 300, 1000,
                          {{"thrustbrake2", -200, -200, -100}, {"thrustbrake4", 200, -200, -100},
                           {"ThrustMain1", -150, 500, 0}, {"ThrustMain02", -150, 600, 0},
                           {"thrustMain2", 0, 500, 0}, {"thrustMain05", 0, 600, 0},
                           {"thrustMain3", 150, 500, 0}, {"thrustMain04", 150, 600, 0}},
                          {"geardown", "gearup", "dooropen", "doorclose", "flight"});
}

// The drop ship's thrusters are found by index: bottom 5 to 8, back pairs (9, 11) and (10, 12);
// the end-game ship has every index one lower. Both doors open towards the nose: the ship tells
// the soldiers leaving them a door's negated z axis, so each door node is turned a quarter about
// x, taking that axis from straight down to -y.
vnMODEL vnMODELS_Dropship() {
  constexpr float kHalf = 0.70710678f;
  return vnMODELS_Vehicle("Dropship", 141, 600, 2000,
                          {{"gear", 0, 0, -200}, {"cabin", 0, -600, 100},
                           {"DL", -400, 200, -150, {-kHalf, 0, 0, kHalf}},
                           {"DR", 400, 200, -150, {-kHalf, 0, 0, kHalf}},
                           {"brake1", -400, -500, -100}, {"brake2", 400, -500, -100},
                           {"brake3", -400, 500, -100}, {"brake4", 400, 500, -100},
                           {"main1", -200, 1000, 0}, {"main2", 200, 1000, 0},
                           {"main1end", -200, 1100, 0}, {"main2end", 200, 1100, 0}},
                          {"geardown", "gearup", "dooropen", "doorclose", "flight"});
}

vnMODEL vnMODELS_MedevacBoat() {
  return vnMODELS_Vehicle("MedEvacBoat", 144, 300, 1000,
                          {{"thrustbrake2", -200, -200, -100}, {"thrustbrake4", 200, -200, -100},
                           {"ThrustMain1", -150, 500, 0}, {"thrustMain2", 0, 500, 0},
                           {"thrustMain3", 150, 500, 0}},
                          {"fly", "land", "dooropen", "doorclose", "liftoff"});
}

std::vector<vnMODEL> vnMODELS_SequenceVehicles() {
  std::vector<vnMODEL> out = {vnMODELS_RetrievalBoat(), vnMODELS_Dropship(),
                              vnMODELS_MedevacBoat()};
  // The end-game drop ship: the same ship without its gear node.
  vnMODEL end = vnMODELS_Dropship();
  end.name = "DropshipEndSeq";
  auto& nodes = end.lods[0].nodes;
  nodes.erase(nodes.begin() + 1);
  for (size_t i = 1; i < nodes.size(); ++i) nodes[i].id = static_cast<int32_t>(i);
  nodes[0].childCount = static_cast<uint32_t>(nodes.size() - 1);
  out.push_back(end);
  const std::vector<std::string> shipAnims = {"fly", "gearDown", "doorOpen", "doorClose", "gearUp"};
  std::vector<vnMODELS_LOCATOR> cargo = Brakes(8, 600, 2000);
  for (const vnMODELS_LOCATOR& l : std::vector<vnMODELS_LOCATOR>{
           {"thrustmain1", -300, 1000, 0}, {"thrustmain2", 300, 1000, 0},
           {"thrustmain3", 300, 1100, 0}, {"thrustmain4", -300, 1100, 0}})
    cargo.push_back(l);
  out.push_back(vnMODELS_Vehicle("Cargo", 142, 600, 2000, cargo, shipAnims));
  // The DS10 tells its left door's x axis and its right door's negated z axis: the left node is
  // turned a quarter about z and the right one as the drop ship's, both out towards the nose.
  constexpr float kHalf = 0.70710678f;
  std::vector<vnMODELS_LOCATOR> ds10 = cargo;
  ds10.push_back({"DL", -400, 200, -150, {0, 0, -kHalf, kHalf}});
  ds10.push_back({"DR", 400, 200, -150, {-kHalf, 0, 0, kHalf}});
  out.push_back(vnMODELS_Vehicle("DS10", 132, 500, 1600, ds10, shipAnims));
  out.push_back(vnMODELS_Vehicle("captureboat", 145, 300, 1000,
                                 {{"thrustbrake2", -200, -200, -100},
                                  {"thrustbrake4", 200, -200, -100}, {"ThrustMain1", -150, 500, 0},
                                  {"thrustMain2", 0, 500, 0}, {"thrustMain3", 150, 500, 0}},
                                 {"fly", "deploy", "retract"}));
  out.push_back(vnMODELS_Vehicle("dropship_exp_c1m2s2", 146, 600, 2000, {}, {"explode"}));
  out.push_back(vnMODELS_Vehicle("RetboatExpC1m2s5", 147, 300, 1000, {}, {"explode"}));
  return out;
}

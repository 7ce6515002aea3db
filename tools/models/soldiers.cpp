// Generated soldier models.
#include "tools/models/soldiers.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tools/models/models.h"

namespace {

constexpr uint32_t kLocator = 2;
constexpr float kFallen = -1.5707964f;  // a quarter turn back about x
constexpr float kLyingPelvis = 12.0f;   // the height of a pelvis lying on the ground
constexpr int32_t kTorsoNode = 2;

struct NODEDEF {
  const char* name;
  int32_t parent;
  float x, y, z;
  bool locator;
};

// Depth-first, ids equal to positions.
constexpr NODEDEF kNodes[] = {
    {"Root", -1, 0, 0, 0, false},
    {"pelvis", 0, 0, 0, 95, false},
    {"neck+torso+shoulderR+shoulderL", 1, 0, 0, 10, false},
    {"head", 2, 0, 0, 60, false},
    {"e", 3, 0, -10, 15, true},
    {"bisepL", 2, -25, 0, 50, false},
    {"forearmL", 5, 0, 0, -28, false},
    {"handL", 6, 0, 0, -26, false},
    {"bisepR", 2, 25, 0, 50, false},
    {"forearmR", 8, 0, 0, -28, false},
    {"handR", 9, 0, 0, -26, false},
    {"g", 10, 0, -8, 0, true},
    {"h1", 10, 0, -4, -4, true},
    {"p", 2, 0, 12, 35, true},
    {"pL", 2, -20, 12, 35, true},
    {"pR", 2, 20, 12, 35, true},
    {"thighL", 1, -12, 0, 0, false},
    {"calfL", 16, 0, 0, -45, false},
    {"footL", 17, 0, 0, -45, false},
    {"thighR", 1, 12, 0, 0, false},
    {"calfR", 19, 0, 0, -45, false},
    {"footR", 20, 0, 0, -45, false},
};
static_assert(VNMODELS_SOLDIER_HAND_NODE == 12);

// A suit's jump jets and rocket pods on its back, after the soldier's nodes as children of the
// root: the depth-first order holds.
constexpr NODEDEF kSuitNodes[] = {
    {"t", 0, 0, 15, 140, true},  {"tL", 0, -15, 15, 140, true}, {"tR", 0, 15, 15, 140, true},
    {"r", 0, 0, 12, 165, true},  {"rL", 0, -20, 12, 165, true}, {"rR", 0, 20, 12, 165, true},
};

vnMODEL_KEY Key(const float pos[3], float angle, uint32_t time) {
  vnMODEL_KEY k;
  for (int i = 0; i < 3; ++i) k.pos[i] = pos[i];
  k.rot[0] = std::sin(angle / 2);
  k.rot[3] = std::cos(angle / 2);
  k.time = time;
  return k;
}

}  // namespace

namespace {

vnMODEL Body(const std::string& name, const std::vector<std::string>& anims, uint32_t ticks,
             bool suit) {
  vnMODEL m;
  m.name = name;
  m.id = 140;
  m.indexWord = 1;
  m.radius = 110;
  m.centre[2] = 90;
  m.materials.push_back(vnMODELS_Material("Fatigues", VNMODELS_FATIGUES_TEXTURE));
  vnMODEL_LOD lod;
  std::vector<NODEDEF> defs(std::begin(kNodes), std::end(kNodes));
  if (suit) defs.insert(defs.end(), std::begin(kSuitNodes), std::end(kSuitNodes));
  for (int32_t id = 0; id < static_cast<int32_t>(defs.size()); ++id) {
    const NODEDEF& d = defs[static_cast<size_t>(id)];
    vnMODEL_NODE node;
    node.id = id;
    node.name = d.name;
    node.parentId = d.parent;
    node.kind = d.locator ? kLocator : 0;
    node.transform[0] = d.x;
    node.transform[1] = d.y;
    node.transform[2] = d.z;
    // The torso's frame is turned half about z so that its x axis points to the model's left:
    // a positive aim pitch about it raises the gun toward a target above. Its children turn
    // back, standing where they stood.
    if (id == kTorsoNode) {
      node.transform[5] = 1.0f;
      node.transform[6] = 0.0f;
    } else if (d.parent == kTorsoNode) {
      node.transform[0] = -d.x;
      node.transform[1] = -d.y;
      node.transform[5] = 1.0f;
      node.transform[6] = 0.0f;
    }
    if (!d.locator && id > 0) {
      const float c[3] = {0, 0, -10}, h[3] = {6, 6, 10};
      vnMODELS_AddBox(node, c, h, 0);
    }
    lod.nodes.push_back(node);
  }
  for (vnMODEL_NODE& node : lod.nodes)
    for (const vnMODEL_NODE& other : lod.nodes) node.childCount += other.parentId == node.id;
  m.lods.push_back(lod);
  const float* pelvis = m.lods[0].nodes[1].transform;
  // A dying figure falls on its back and its twitch lies there: the pelvis turned a quarter
  // back about x, down at the ground.
  const float lying[3] = {pelvis[0], pelvis[1], kLyingPelvis};
  float angle = 0.02f;
  for (const std::string& animName : anims) {
    vnMODEL_ANIM anim;
    anim.name = animName;
    anim.length = ticks;
    vnMODEL_CHANNEL ch;
    ch.nodeId = 1;
    const bool death = animName.find("death") != std::string::npos;
    const bool twitch = animName.find("twitch") != std::string::npos;
    ch.keys.push_back(twitch ? Key(lying, kFallen, 0) : Key(pelvis, 0.0f, 0));
    ch.keys.push_back(death ? Key(lying, kFallen + angle, ticks) : Key(pelvis, angle, ticks));
    anim.channels.push_back(ch);
    m.anims.push_back(anim);
    angle += 0.001f;  // every animation a pose of its own
  }
  return m;
}

}  // namespace

vnMODEL vnMODELS_Soldier(const std::string& name, const std::vector<std::string>& anims,
                         uint32_t ticks) {
  return Body(name, anims, ticks, false);
}

vnMODEL vnMODELS_Suit(const std::string& name, const std::vector<std::string>& anims,
                      uint32_t ticks) {
  return Body(name, anims, ticks, true);
}

vnMODEL vnMODELS_Gun(const std::string& name) {
  vnMODEL m = vnMODELS_Start(name, 141, 40, "Metal");
  vnMODEL_LOD lod;
  vnMODEL_NODE root;
  root.name = "Root";
  const float c[3] = {0, -20, 0}, h[3] = {3, 20, 4};
  vnMODELS_AddBox(root, c, h, 0);
  vnMODEL_NODE muzzle;
  muzzle.id = 1;
  muzzle.name = "g";
  muzzle.parentId = 0;
  muzzle.kind = kLocator;
  muzzle.transform[1] = -40;
  // A muzzle's first axis is the direction of fire: turned a quarter about z, x runs along -y.
  muzzle.transform[5] = -std::sqrt(0.5f);
  muzzle.transform[6] = std::sqrt(0.5f);
  lod.nodes = {root, muzzle};
  // The grips, one for each holder variant, a little apart along the stock.
  for (int32_t k = 0; k < 4; ++k) {
    vnMODEL_NODE grip;
    grip.id = 2 + k;
    grip.name = "h" + std::to_string(k + 1);
    grip.parentId = 0;
    grip.kind = kLocator;
    grip.transform[1] = -6.0f + 2.0f * static_cast<float>(k);
    grip.transform[2] = -4;
    lod.nodes.push_back(grip);
  }
  lod.nodes[0].childCount = static_cast<uint32_t>(lod.nodes.size()) - 1;
  m.lods.push_back(lod);
  return m;
}

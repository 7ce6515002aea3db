// The model library: a walking figure, a cube and a sphere.
#include "tools/models/models.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/math/vecmath.h"

namespace {

// One Walk stride in ticks; Swing keys fall at its quarters (0, 1200, 2400, 3600, 4800), and the
// footfalls are the quarter and three-quarter points.
constexpr uint32_t kStride = 4800;  // one second of ticks
// The node kind that marks a locator; Idle gives no channel to nodes of this kind.
constexpr uint32_t kLocator = 2;

// A face's unit normal as its first three values (float bits): the renderer lights faces and
// culls back faces by it. The fourth value, the face flags, stays 0 (one-sided).
void SetFaceNormal(vnMODEL_FACE& f, const float n[3]) {
  // A zero vector makes all three values 0 instead of dividing by zero.
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int i = 0; i < 3; ++i) {
    const float unit = length > 0 ? n[i] / length : 0.0f;
    // The float's bits are copied as they are into the value slot, not converted to a number of
    // that slot's type.
    std::memcpy(&f.values[i], &unit, sizeof unit);
  }
}

// A box with outward normals, centred on `c` with half sizes `h`: each side a quad of four
// vertices drawn as two triangles.
void AddBox(vnMODEL_NODE& node, const float c[3], const float h[3], uint32_t material) {
  // Sides come in pairs sharing one axis triple: the third entry n is the axis the side faces
  // along, and a and b span its quad. Even sides face +n and odd sides face -n, so sides 0 and 1
  // are the +z and -z faces.
  static const int kAxes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
  node.vertsPerFace = 3;
  for (int side = 0; side < 6; ++side) {
    const int n = kAxes[side][2], a = kAxes[side][0], b = kAxes[side][1];
    const float sign = side % 2 ? -1.0f : 1.0f;
    // The node may already hold other boxes' vertices, so indices start from the current count.
    const uint32_t first = static_cast<uint32_t>(node.vertices.size());
    // The corners run around the quad, counter-clockwise seen from +n, and u and v map -1..1 onto
    // 0..1.
    static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : kCorner) {
      vnMODEL_VERTEX v;
      v.pos[n] = c[n] + sign * h[n];
      v.pos[a] = c[a] + k[0] * h[a];
      v.pos[b] = c[b] + k[1] * h[b];
      v.normal[0] = v.normal[1] = v.normal[2] = 0;
      v.normal[n] = sign;
      v.u = (k[0] + 1) * 0.5f;
      v.v = (k[1] + 1) * 0.5f;
      node.vertices.push_back(v);
    }
    float normal[3] = {0, 0, 0};
    normal[n] = sign;
    uint32_t quad[4];
    // On a negative side the quad is reversed (3, 2, 1, 0), so the winding flips and its triangles
    // still face outward.
    for (uint32_t i = 0; i < 4; ++i) quad[i] = first + (sign > 0 ? i : 3 - i);
    // A fan from corner 0: triangles (q0, q1, q2) and (q0, q2, q3).
    for (uint32_t t = 0; t < 2; ++t) {
      vnMODEL_FACE f;
      f.material = material;
      f.index[0] = quad[0];
      f.index[1] = quad[1 + t];
      f.index[2] = quad[2 + t];
      SetFaceNormal(f, normal);
      node.faces.push_back(f);
    }
  }
}

// A swing about the x axis: keys at the quarter strides, angles in degrees.
vnMODEL_CHANNEL Swing(int32_t nodeId, float amplitude, float phase, const float pos[3]) {
  // Five keys over one stride, the last equal to the first, so the loop closes. Angle = amplitude
  // × sin(2π(q/4 + phase)) in radians, stored as a half-angle quaternion about x. For amplitude 30
  // and phase 0, key 1 is +30° and key 3 is -30°; phase 0.5 flips the sign. Each key keeps the
  // node's rest position.
  vnMODEL_CHANNEL ch;
  ch.nodeId = nodeId;
  for (uint32_t q = 0; q <= 4; ++q) {
    vnMODEL_KEY k;
    float angle = amplitude * std::sin(2 * SPW_PI * (static_cast<float>(q) / 4 + phase)) * SPW_PI / 180;
    k.rot[0] = std::sin(angle / 2);
    k.rot[3] = std::cos(angle / 2);
    for (int i = 0; i < 3; ++i) k.pos[i] = pos[i];
    k.time = q * kStride / 4;
    ch.keys.push_back(k);
  }
  return ch;
}

}  // namespace

vnMODEL vnMODELS_Figure() {
  vnMODEL m = vnMODELS_Start("Figure", 100, 100, "Suit", "sprites/effects/fx_01.ppm");
  m.indexWord = 1;
  m.centre[1] = 90;
  m.materials.push_back(vnMODELS_Material("Visor"));
  vnMODEL_LOD lod;
  // Depth-first, ids equal to positions.
  lod.nodes.push_back(vnMODELS_Node(0, "Root", -1, 0, 0, 0));
  // Y is up here. The pelvis sits at 90, and each leg box spans -90..0 below its joint, so the
  // feet reach y 0.
  lod.nodes.push_back(vnMODELS_Node(1, "Pelvis", 0, 0, 90, 0));
  lod.nodes.push_back(vnMODELS_Node(2, "Torso", 1, 0, 10, 0));
  lod.nodes.push_back(vnMODELS_Node(3, "Head", 2, 0, 60, 0));
  lod.nodes.push_back(vnMODELS_Node(4, "HeadTop", 3, 0, 25, 0));
  lod.nodes.push_back(vnMODELS_Node(5, "ArmL", 2, -30, 50, 0));
  lod.nodes.push_back(vnMODELS_Node(6, "ArmR", 2, 30, 50, 0));
  lod.nodes.push_back(vnMODELS_Node(7, "HandR", 6, 0, -55, 5));
  lod.nodes.push_back(vnMODELS_Node(8, "LegL", 1, -12, 0, 0));
  lod.nodes.push_back(vnMODELS_Node(9, "LegR", 1, 12, 0, 0));
  // HeadTop and HandR become locators; kParts gives them no mesh.
  lod.nodes[4].kind = kLocator;
  lod.nodes[7].kind = kLocator;
  const struct {
    int node;
    float c[3], h[3];
    uint32_t material;
  } kParts[] = {{1, {0, 0, 0}, {18, 8, 10}, 0},   {2, {0, 30, 0}, {20, 28, 12}, 0},
                {3, {0, 12, 0}, {10, 12, 10}, 1}, {5, {0, -25, 0}, {6, 25, 6}, 0},
                {6, {0, -25, 0}, {6, 25, 6}, 0},  {8, {0, -45, 0}, {7, 45, 7}, 0},
                {9, {0, -45, 0}, {7, 45, 7}, 0}};
  // Material 1 on the head is the "Visor" material added after the start material.
  for (const auto& p : kParts) AddBox(lod.nodes[static_cast<size_t>(p.node)], p.c, p.h, p.material);
  // Runs only after every node is in place: each node counts the nodes naming it as parent. For
  // example, Torso gets 3 (Head, ArmL and ArmR) and Pelvis gets 3 (Torso and both legs).
  for (vnMODEL_NODE& node : lod.nodes)
    for (const vnMODEL_NODE& other : lod.nodes) node.childCount += other.parentId == node.id;
  m.lods.push_back(lod);

  vnMODEL_ANIM walk;
  walk.name = "Walk";
  walk.length = kStride;
  for (const vnMODEL_NODE& node : m.lods[0].nodes) {
    const float* at = node.transform;
    // The legs swing opposite each other, and each arm swings opposite its own side's leg. The
    // pelvis rocks 3° a quarter stride out of step.
    if (node.name == "LegL") walk.channels.push_back(Swing(node.id, 30, 0, at));
    if (node.name == "LegR") walk.channels.push_back(Swing(node.id, 30, 0.5f, at));
    if (node.name == "ArmL") walk.channels.push_back(Swing(node.id, 20, 0.5f, at));
    if (node.name == "ArmR") walk.channels.push_back(Swing(node.id, 20, 0, at));
    if (node.name == "Pelvis") walk.channels.push_back(Swing(node.id, 3, 0.25f, at));
  }
  m.anims.push_back(walk);
  vnMODEL_ANIM idle;
  idle.name = "Idle";
  idle.length = kStride;
  for (const vnMODEL_NODE& node : m.lods[0].nodes) {
    // The root and the locators get nothing. Every other node gets one key at its rest position,
    // which holds the pose.
    if (node.id == 0 || node.kind == kLocator) continue;
    vnMODEL_CHANNEL ch;
    ch.nodeId = node.id;
    vnMODEL_KEY k;
    for (int i = 0; i < 3; ++i) k.pos[i] = node.transform[i];
    ch.keys.push_back(k);
    idle.channels.push_back(ch);
  }
  m.anims.push_back(idle);
  return m;
}

// The times at which the legs' swing peaks at ±30°, keys 1 and 3.
std::vector<uint32_t> vnMODELS_FigureFootfalls() { return {kStride / 4, 3 * kStride / 4}; }

vnMODEL vnMODELS_Cube() {
  // Radius 87 is about the cube's half diagonal, √3 × 50 ≈ 86.6.
  vnMODEL m = vnMODELS_Start("Cube", 101, 87, "Crate");
  vnMODEL_NODE node = vnMODELS_Node(0, "Cube", -1, 0, 0, 0);
  const float c[3] = {0, 0, 0}, h[3] = {50, 50, 50};
  AddBox(node, c, h, 0);
  m.lods.push_back({{node}});
  return m;
}

vnMODEL vnMODELS_Sphere() {
  vnMODEL m = vnMODELS_Start("Sphere", 102, 50, "Ball");
  // LOD 0 has 12 rings and 24 segments, 13 × 25 = 325 vertices. LOD 1 has 6 and 12, 7 × 13 = 91.
  for (int detail : {12, 6}) {
    vnMODEL_NODE node = vnMODELS_Node(0, "Sphere", -1, 0, 0, 0);
    const int rings = detail, segments = 2 * detail;
    for (int r = 0; r <= rings; ++r)
      for (int s = 0; s <= segments; ++s) {
        // Theta runs from the +y pole (0) to the -y pole (π). Column s = segments repeats column
        // 0's position so that u can reach 1.
        float theta = SPW_PI * static_cast<float>(r) / static_cast<float>(rings);
        float phi = 2 * SPW_PI * static_cast<float>(s) / static_cast<float>(segments);
        vnMODEL_VERTEX v;
        v.normal[0] = std::sin(theta) * std::cos(phi);
        v.normal[1] = std::cos(theta);
        v.normal[2] = std::sin(theta) * std::sin(phi);
        for (int i = 0; i < 3; ++i) v.pos[i] = 50 * v.normal[i];
        v.u = static_cast<float>(s) / static_cast<float>(segments);
        v.v = static_cast<float>(r) / static_cast<float>(rings);
        node.vertices.push_back(v);
      }
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        // a is (r, s) and b is the same column on the next ring. Each cell gives two triangles. At
        // r = 0, a and a + 1 coincide at the pole, so f1 there has no area.
        const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s);
        const uint32_t b = a + static_cast<uint32_t>(segments + 1);
        vnMODEL_FACE f1, f2;
        f1.index[0] = a, f1.index[1] = b, f1.index[2] = a + 1;
        f2.index[0] = a + 1, f2.index[1] = b, f2.index[2] = b + 1;
        // Outward: toward the middle of the face from the sphere's centre.
        for (vnMODEL_FACE* f : {&f1, &f2}) {
          // This is the sum of the three positions, not their mean; SetFaceNormal rescales it, so
          // only its direction counts.
          float mid[3] = {0, 0, 0};
          for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) mid[i] += node.vertices[f->index[k]].pos[i];
          SetFaceNormal(*f, mid);
        }
        node.faces.push_back(f1);
        node.faces.push_back(f2);
      }
    m.lods.push_back({{node}});
  }
  return m;
}

std::vector<vnMODEL> vnMODELS_FormationMarkers() {
  struct Box {
    float c[3], h[3];
  };
  struct Marker {
    const char* name;
    std::vector<Box> boxes;
  };
  // In POW units, z up: plates 4 thick, marks on top.
  const Box plate = {{0, 0, 2}, {20, 20, 2}};
  // The arrow sits toward -y, the side the markers face.
  const Box arrow = {{0, -28, 2}, {4, 8, 2}};
  const Marker kMarkers[] = {
      {"FormationGO", {plate, arrow}},
      {"FormationNO", {plate, {{0, 0, 20}, {3, 3, 16}}}},
      {"DNYFormationGO",
       {{{14, 14, 6}, {4, 4, 6}}, {{-14, 14, 6}, {4, 4, 6}}, {{14, -14, 6}, {4, 4, 6}},
        {{-14, -14, 6}, {4, 4, 6}}, arrow}},
      {"DNYFormationNO", {{{0, 0, 2}, {24, 4, 2}}, {{0, 0, 2}, {4, 24, 2}}}},
  };
  std::vector<vnMODEL> models;
  // Ids run in array order: FormationGO 110, FormationNO 111, DNYFormationGO 112, DNYFormationNO
  // 113.
  uint32_t id = 110;
  for (const Marker& marker : kMarkers) {
    vnMODEL m = vnMODELS_Start(marker.name, id++, 40, "Marker");
    vnMODEL_NODE node = vnMODELS_Node(0, marker.name, -1, 0, 0, 0);
    for (const Box& b : marker.boxes) AddBox(node, b.c, b.h, 0);
    m.lods.push_back({{node}});
    models.push_back(m);
  }
  return models;
}

void vnMODELS_AddBox(vnMODEL_NODE& node, const float c[3], const float h[3], uint32_t material) {
  AddBox(node, c, h, material);
}

vnMODEL_MATERIAL vnMODELS_Material(const std::string& name, const std::string& texture) {
  vnMODEL_MATERIAL m;
  m.name = name;
  m.textures.push_back({1, texture});
  return m;
}

vnMODEL_NODE vnMODELS_Node(int32_t id, const std::string& name, int32_t parent, float x, float y,
                           float z, uint32_t kind) {
  vnMODEL_NODE n;
  n.id = id;
  n.name = name;
  n.kind = kind;
  n.parentId = parent;
  n.transform[0] = x;
  n.transform[1] = y;
  n.transform[2] = z;
  return n;
}

vnMODEL vnMODELS_Start(const std::string& name, uint32_t id, float radius,
                       const std::string& material, const std::string& texture) {
  vnMODEL m;
  m.name = name;
  m.id = id;
  m.radius = radius;
  // Material index 0 is always this one, which is what boxes added with material 0 use.
  m.materials.push_back(vnMODELS_Material(material, texture));
  return m;
}

vnMODEL_ANIM vnMODELS_Anim(const std::string& name, uint32_t ticks, const vnMODEL_KEY& from,
                           const vnMODEL_KEY& to) {
  vnMODEL_ANIM a;
  a.name = name;
  a.length = ticks;
  // The channel drives node 0. The keys' times come from the caller; Bob, for example, sets only
  // to.time.
  a.channels.push_back({0, {from, to}});
  return a;
}

// Models of the feature objects in play.
#include "tools/models/playobjects.h"

#include <utility>

#include "creatures/cortex.h"
#include "creatures/hopper.h"
#include "tools/models/bugbodies.h"
#include "tools/models/models.h"
#include "tools/models/netsphere.h"

namespace {

constexpr uint32_t kLocator = 2;
constexpr uint32_t kDoorTicks = 2400;
constexpr uint32_t kTargetTicks = 1600;
constexpr uint32_t kExplosionTicks = 3200;
// A suit's wreck: its last blast goes off at frame 25 (160 ticks a frame); it runs to 40.
constexpr uint32_t kSuitWreckTicks = 6400;
// A hole's opening runs 28 s of its own time (its bugs burst out at 26 s), its closing 1 s.
constexpr uint32_t kHoleOpenTicks = 134400;
constexpr uint32_t kHoleCloseTicks = 4800;

vnMODEL_NODE Locator(int32_t id, const std::string& name, int32_t parent, float x, float y,
                     float z) {
  return vnMODELS_Node(id, name, parent, x, y, z, kLocator);
}

vnMODEL Boxed(const std::string& name, uint32_t id, float radius, const float c[3],
              const float h[3]) {
  vnMODEL m = vnMODELS_Start(name, id, radius, name);
  vnMODEL_NODE body = vnMODELS_Node(0, "Body", -1, 0, 0, 0);
  vnMODELS_AddBox(body, c, h, 0);
  m.lods.push_back({{body}});
  return m;
}

vnMODEL_KEY Key(float x, float y, float z, float qx, float qw, uint32_t time) {
  vnMODEL_KEY k;
  k.pos[0] = x;
  k.pos[1] = y;
  k.pos[2] = z;
  k.rot[0] = qx;
  k.rot[3] = qw;
  k.time = time;
  return k;
}

// A boxed body with child nodes under it.
vnMODEL WithChildren(vnMODEL m, const std::vector<vnMODEL_NODE>& children) {
  std::vector<vnMODEL_NODE>& nodes = m.lods[0].nodes;
  nodes[0].childCount = static_cast<uint32_t>(children.size());
  nodes.insert(nodes.end(), children.begin(), children.end());
  return m;
}

}  // namespace

vnMODEL vnMODELS_Door(const std::string& name, uint32_t ticks) {
  const float c[3] = {0, 0, 150}, h[3] = {150, 20, 150};
  vnMODEL m = Boxed(name, 130, 220, c, h);
  m.anims.push_back(vnMODELS_Anim("open", ticks, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 300, 0, 1, ticks)));
  m.anims.push_back(vnMODELS_Anim("close", ticks, Key(0, 0, 300, 0, 1, 0), Key(0, 0, 0, 0, 1, ticks)));
  return m;
}

vnMODEL vnMODELS_OneShot(const std::string& name, const std::string& anim, uint32_t ticks) {
  const float c[3] = {0, 0, 100}, h[3] = {100, 100, 100};
  vnMODEL m = Boxed(name, 131, 180, c, h);
  m.anims.push_back(vnMODELS_Anim(anim, ticks, Key(0, 0, 0, 0, 1, 0), Key(0, 0, -200, 0, 1, ticks)));
  return m;
}

vnMODEL vnMODELS_Hopper() {
  const float c[3] = {0, 0, 60}, h[3] = {60, 120, 40};
  // The body hangs under the root, where a pick's ray meets it.
  vnMODEL_NODE hull = vnMODELS_Node(2, "Hull", 0, 0, 0, 0);
  vnMODELS_AddBox(hull, c, h, 0);
  vnMODEL m = WithChildren(Boxed("hopper", 145, 140, c, h), {Locator(1, "f", 0, 0, -120, 60), hull});
  m.lods[0].nodes[0].vertices.clear();
  m.lods[0].nodes[0].faces.clear();
  // Each animation a small bob of the body, long enough for the class's timed breakpoints.
  for (const char* anim : VNHOPPER_ANIM_NAMES) {
    const std::string name = anim;
    const uint32_t t = name == "launch"          ? VNMODELS_HOPPER_LAUNCH_TICKS
                       : name == "threatdisplay" ? VNMODELS_HOPPER_THREAT_TICKS
                                                 : VNMODELS_HOPPER_TICKS;
    m.anims.push_back(vnMODELS_Anim(name, t, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 10, 0, 1, t)));
  }
  return m;
}

vnMODEL vnMODELS_Cortex(const std::string& name, uint32_t id) {
  const float c[3] = {0, 0, 150}, h[3] = {150, 250, 150};
  // The brain sac rides on the body as a node of its own: what a shot's ray meets (the root
  // carries the body's mesh, which rays pass through), and a hit there counts as a head hit.
  vnMODEL_NODE sac = vnMODELS_Node(2, "Head", 0, 0, 0, 0);
  const float sc[3] = {0, 0, 200}, sh[3] = {140, 220, 120};
  vnMODELS_AddBox(sac, sc, sh, 0);
  vnMODEL m = WithChildren(Boxed(name, id, 320, c, h), {Locator(1, "f", 0, 0, -250, 200), sac});
  // A slow heave of the brain sac each, "death1" and "death2" a sag to the ground.
  for (const char* anim : VNCORTEX_ANIM_NAMES) {
    const std::string a = anim;
    const float z = a.starts_with("death") ? -100.0f : 15.0f;
    const uint32_t t = VNMODELS_CORTEX_TICKS;
    m.anims.push_back(vnMODELS_Anim(a, t, Key(0, 0, 0, 0, 1, 0), Key(0, 0, z, 0, 1, t)));
  }
  return m;
}

vnMODEL vnMODELS_Transport() {
  const float c[3] = {0, 0, 120}, h[3] = {150, 400, 120};
  vnMODEL m = Boxed("ZrTransport", 132, 450, c, h);
  const uint32_t t = VNMODELS_TRANSPORT_TICKS;
  // A gentle bob while it drives, a lean to each side in the turns.
  m.anims.push_back(vnMODELS_Anim("go", t, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 5, 0, 1, t)));
  m.anims.push_back(vnMODELS_Anim("turnLeft", t, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 0, 0.05f, 0.99875f, t)));
  m.anims.push_back(vnMODELS_Anim("turnRight", t, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 0, -0.05f, 0.99875f, t)));
  return m;
}

// The board hangs under an empty root that the animations turn: the pointer finds a model by the
// meshes below its root.
vnMODEL vnMODELS_PopTarget(const std::string& name, uint32_t ticks) {
  const float c[3] = {0, 0, 60}, h[3] = {40, 4, 60};
  vnMODEL m = Boxed(name, 133, 80, c, h);
  vnMODEL_NODE board = vnMODELS_Node(1, "Board", 0, 0, 0, 0);
  std::swap(board.vertices, m.lods[0].nodes[0].vertices);
  std::swap(board.faces, m.lods[0].nodes[0].faces);
  m = WithChildren(m, {board});
  // Laid flat is a quarter turn about x.
  m.anims.push_back(vnMODELS_Anim("up", ticks, Key(0, 0, 0, 0.70710678f, 0.70710678f, 0), Key(0, 0, 0, 0, 1, ticks)));
  m.anims.push_back(vnMODELS_Anim("down", ticks, Key(0, 0, 0, 0, 1, 0), Key(0, 0, 0, 0.70710678f, 0.70710678f, ticks)));
  return m;
}

vnMODEL vnMODELS_Twin50() {
  const float bc[3] = {0, 0, 40}, bh[3] = {50, 50, 40};
  vnMODEL_NODE swivel = vnMODELS_Node(1, "swivel", 0, 0, 0, 80);
  swivel.childCount = 1;
  const float sc[3] = {0, 60, 0}, sh[3] = {20, 80, 10};
  vnMODELS_AddBox(swivel, sc, sh, 0);
  return WithChildren(Boxed("Twin50", 134, 150, bc, bh),
                      {swivel, Locator(2, "g", 1, 0, 140, 0), Locator(3, "hold", 0, 0, -60, 84)});
}

vnMODEL vnMODELS_Twin80Canopy() {
  const float c[3] = {0, 0, 20}, h[3] = {30, 30, 20};
  return WithChildren(Boxed("twin80canopy", 135, 60, c, h),
                      {Locator(1, "PL", 0, -25, 0, 30), Locator(2, "PR", 0, 25, 0, 30),
                       Locator(3, "gL", 0, -25, 140, 30), Locator(4, "gR", 0, 25, 140, 30)});
}

vnMODEL vnMODELS_Twin80Gun(const std::string& name) {
  const float c[3] = {0, 50, 0}, h[3] = {10, 60, 10};
  return WithChildren(Boxed(name, 136, 120, c, h), {Locator(1, "ga", 0, 0, 110, 0)});
}

vnMODEL vnMODELS_BugHole(const std::string& name, uint32_t id) {
  const float c[3] = {0, 0, 50}, h[3] = {300, 300, 50};
  // The mound hangs under a bare root, as a pick finds meshes only below the root.
  vnMODEL m = Boxed(name, id, 450, c, h);
  vnMODEL_NODE mound = m.lods[0].nodes[0];
  mound.id = 1;
  mound.name = "Mound";
  mound.parentId = 0;
  m.lods[0].nodes[0] = vnMODELS_Node(0, "Root", -1, 0, 0, 0);
  m = WithChildren(m, {mound, Locator(2, "d1", 0, 250, 0, 100), Locator(3, "d2", 0, -150, 200, 100),
                       Locator(4, "d3", 0, -150, -200, 100)});
  m.anims.push_back(vnMODELS_Anim("bugholeopen", kHoleOpenTicks, Key(0, 0, -100, 0, 1, 0),
                         Key(0, 0, 0, 0, 1, kHoleOpenTicks)));
  m.anims.push_back(vnMODELS_Anim("close", kHoleCloseTicks, Key(0, 0, 0, 0, 1, 0),
                         Key(0, 0, -100, 0, 1, kHoleCloseTicks)));
  return m;
}

std::vector<std::pair<std::string, vnMODEL>> vnMODELS_BugHoleCages() {
  std::vector<std::pair<std::string, vnMODEL>> out;
  uint32_t id = VNMODELS_BUGHOLE_ID;
  for (const char* name : {"c2m7bugcage", "c2m7hoppercage", "c1m1_simbughole", "c3m5queenbughole"})
    out.emplace_back(std::string(name) + ".pdo", vnMODELS_BugHole(name, ++id));
  return out;
}

vnMODEL vnMODELS_ShockwaveRing(const std::string& name) {
  const float c[3] = {0, 0, 0}, h[3] = {100, 100, 2};
  return Boxed(name, 137, 100, c, h);
}

std::vector<std::pair<std::string, vnMODEL>> vnMODELS_PlayObjects() {
  std::vector<std::pair<std::string, vnMODEL>> out;
  for (const char* door : {"PodDoor_A.pow", "PodDoor_B.pow", "FortDoor_A.pow", "BaseDoor.POW",
                           "GateUndamaged.POW", "c2m3powrstatndoor.pow", "c2m3_baseDoor.pow"}) {
    const std::string file = door;
    out.emplace_back(file, vnMODELS_Door(file.substr(0, file.find('.')), kDoorTicks));
  }
  out.emplace_back("bugholeexplode2.pow",
                   vnMODELS_OneShot("bugholeexplode2", "bugholeexplode", kExplosionTicks));
  out.emplace_back("dynamicbughole.pow", vnMODELS_BugHole("dynamicbughole", VNMODELS_BUGHOLE_ID));
  out.emplace_back("ZrTransport.pow", vnMODELS_Transport());
  out.emplace_back("hopper.pow", vnMODELS_Hopper());
  out.emplace_back("Cortex.pow", vnMODELS_Cortex("Cortex", VNMODELS_CORTEX_ID));
  out.emplace_back("mutantgraven.pow", vnMODELS_Cortex("mutantgraven", VNMODELS_CORTEX_ID + 1));
  out.emplace_back("capturedCortex.pow", vnMODELS_Cortex("capturedCortex", VNMODELS_CORTEX_ID + 2));
  for (auto& bug : vnMODELS_FightingBugs()) out.push_back(std::move(bug));
  out.emplace_back("TMar1Explode.pow", vnMODELS_OneShot("TMar1Explode", "explode", kSuitWreckTicks));
  for (const char* colour : {"blue", "green", "red"}) {
    const std::string name = std::string("zrtarg") + colour;
    out.emplace_back(name + ".pow", vnMODELS_PopTarget(name, kTargetTicks));
    out.emplace_back(name + "damaged.pow", vnMODELS_PopTarget(name + "damaged", kTargetTicks));
  }
  out.emplace_back("Twin50.pow", vnMODELS_Twin50());
  out.emplace_back("twin80canopy.pow", vnMODELS_Twin80Canopy());
  out.emplace_back("twin80leftgun.pow", vnMODELS_Twin80Gun("twin80leftgun"));
  out.emplace_back("twin80rightgun.pow", vnMODELS_Twin80Gun("twin80rightgun"));
  out.emplace_back("shockwave.pow", vnMODELS_ShockwaveRing("shockwave"));
  out.emplace_back("SmokeWave.pow", vnMODELS_ShockwaveRing("SmokeWave"));
  out.emplace_back("DrumExplode.pow", vnMODELS_OneShot("DrumExplode", "explode", kExplosionTicks));
  out.emplace_back("Netsphere.pow", vnMODELS_Netsphere());
  return out;
}

// Models of placed objects: the ammunition crate and a collapsing block.
#include "tools/models/props.h"

#include <cmath>

#include "engine/math/vecmath.h"
#include "tools/models/models.h"

namespace {

constexpr float kLidOpenDegrees = 100.0f;

// A quaternion about x only: the half angle in radians sets the x part to its sine and w to its
// cosine, so 100 degrees gives about 0.766 and 0.643.
vnMODEL_KEY Key(const float pos[3], float degreesAboutX, uint32_t time) {
  vnMODEL_KEY k;
  const float half = degreesAboutX * SPW_PI / 360.0f;
  for (int i = 0; i < 3; ++i) k.pos[i] = pos[i];
  k.rot[0] = std::sin(half);
  k.rot[3] = std::cos(half);
  k.time = time;
  return k;
}

// Both keys hold the same position, so only the angle changes and the lid turns in place about its
// hinge.
vnMODEL_ANIM Swing(const char* name, int32_t node, const float pos[3], float from, float to) {
  vnMODEL_ANIM anim;
  anim.name = name;
  anim.length = VNMODELS_LID_TICKS;
  vnMODEL_CHANNEL ch;
  ch.nodeId = node;
  ch.keys = {Key(pos, from, 0), Key(pos, to, VNMODELS_LID_TICKS)};
  anim.channels.push_back(ch);
  return anim;
}

}  // namespace

vnMODEL vnMODELS_AmmoDrop() {
  vnMODEL m = vnMODELS_Start("ammo_drop", 120, 90, "Crate");
  m.centre[2] = 40;
  vnMODEL_NODE crate = vnMODELS_Node(0, "Crate", -1, 0, 0, 0);
  crate.childCount = 1;
  const float body[3] = {0, 0, 40}, bodyHalf[3] = {60, 40, 40};
  // The body spans z 0 to 80, so the crate stands on the ground and its top meets the hinge at
  // height 80.
  vnMODELS_AddBox(crate, body, bodyHalf, 0);
  // The lid's node sits on the hinge, at the top of the back edge.
  vnMODEL_NODE lid = vnMODELS_Node(1, "Lid", 0, 0, -40, 80);
  // Relative to the hinge the plate runs y -2 to 82, covering the body's top with 2 units to spare
  // on every side.
  const float top[3] = {0, 40, 3}, topHalf[3] = {62, 42, 3};
  vnMODELS_AddBox(lid, top, topHalf, 0);
  m.lods.push_back({{crate, lid}});
  m.anims.push_back(Swing("open", lid.id, lid.transform, 0, kLidOpenDegrees));
  m.anims.push_back(Swing("close", lid.id, lid.transform, kLidOpenDegrees, 0));
  return m;
}

vnMODEL vnMODELS_Collapse(const std::string& name, uint32_t ticks) {
  vnMODEL m = vnMODELS_Start(name, 121, 120, "Rubble");
  vnMODEL_NODE block;
  block.id = 0;
  block.name = "Block";
  const float c[3] = {0, 0, 50}, h[3] = {100, 100, 50};
  vnMODELS_AddBox(block, c, h, 0);
  m.lods.push_back({{block}});
  vnMODEL_ANIM collapse;
  collapse.name = "collapse";
  collapse.length = ticks;
  vnMODEL_CHANNEL ch;
  ch.nodeId = 0;
  const float up[3] = {0, 0, 0}, down[3] = {0, 0, -100};
  // The block sinks by its full height of 100, so at the end its top is level with the ground;
  // angle 0 leaves it unturned.
  ch.keys = {Key(up, 0, 0), Key(down, 0, ticks)};
  collapse.channels.push_back(ch);
  m.anims.push_back(collapse);
  return m;
}

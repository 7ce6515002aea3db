// The windmill's hub and sails.
#include "tools/models/windmill.h"

#include <cmath>

#include "engine/math/vecmath.h"
#include "tools/models/models.h"

namespace {

constexpr int32_t kQuarters = 4;
constexpr float kSailLength = 600.0f, kSailWidth = 80.0f, kSailDepth = 10.0f;

vnMODEL_KEY QuarterTurn(int32_t quarter, uint32_t turnTicks) {
  vnMODEL_KEY k;
  const float half = static_cast<float>(quarter) * SPW_PI / 4.0f;  // a quarter turn, halved
  k.pos[0] = 40.0f;  // the sails stand in front of the hub
  k.rot[0] = std::sin(half);
  k.rot[3] = std::cos(half);
  k.time = turnTicks * static_cast<uint32_t>(quarter) / kQuarters;
  return k;
}

}  // namespace

vnMODEL vnMODELS_Windmill(uint32_t turnTicks) {
  vnMODEL m = vnMODELS_Start("windmill", 131, kSailLength + 100.0f, "Wood");
  vnMODEL_NODE hub = vnMODELS_Node(0, "Hub", -1, 0, 0, 0);
  hub.childCount = 1;
  const float hubCentre[3] = {0, 0, 0}, hubHalf[3] = {60, 60, 60};
  vnMODELS_AddBox(hub, hubCentre, hubHalf, 0);
  vnMODEL_NODE sails = vnMODELS_Node(1, "Sails", 0, 40.0f, 0, 0);
  // Two crossed bars make the four sails.
  const float centre[3] = {30, 0, 0};
  const float upright[3] = {kSailDepth, kSailWidth, kSailLength};
  const float across[3] = {kSailDepth, kSailLength, kSailWidth};
  vnMODELS_AddBox(sails, centre, upright, 0);
  vnMODELS_AddBox(sails, centre, across, 0);
  m.lods.push_back({{hub, sails}});
  vnMODEL_ANIM turn;
  turn.name = "turn";
  turn.length = turnTicks;
  vnMODEL_CHANNEL ch;
  ch.nodeId = sails.id;
  for (int32_t q = 0; q <= kQuarters; ++q) ch.keys.push_back(QuarterTurn(q, turnTicks));
  turn.channels.push_back(ch);
  m.anims.push_back(turn);
  return m;
}

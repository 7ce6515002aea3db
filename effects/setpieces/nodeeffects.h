#pragma once
// The path network's effect nodes (tag 8) as particle-jet emitters of the scenery. A lone node
// emits at its centre by the effect number its name gives; a chain of linked nodes makes, for
// each node reached along a link, an emitter along the link, by that node's number.
#include <cstdint>

struct BSTAR_Network;
struct VNJET_REQUEST;

constexpr uint32_t VNEFFECT_NODE_TAG = 8;

// The emitter request of an effect number, its position and corners left at 0; false for a
// number that makes no emitter.
bool vnEFFECT_NodeEffectRequest(int32_t number, VNJET_REQUEST* out);
// Sends the network's emitters to the mission's particle-jet manager; the number made.
int32_t vnEFFECT_PlaceNodeEffects(BSTAR_Network* network);

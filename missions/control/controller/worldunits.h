#pragma once
// Units the mission makes from its world at load: scenery units on the scene's named feature
// objects, windmills on the windmill shafts, and bug holes on the tagged network nodes.
#include <cstdint>

struct BSTAR_Node;
struct VNUNIT;

// Network nodes that carry bug holes: their tag, the mark that asks for one, and the mark of an
// uber bug hole whose name reads "%d %d %d" (the second number: how many holes around it).
constexpr uint32_t VNMISSCONT_BUGHOLE_NODE_TAG = 9;
constexpr uint32_t VNMISSCONT_NODE_BUGHOLE = 0x1000000;
constexpr uint32_t VNMISSCONT_NODE_UBER_BUGHOLE = 0x4000000;
// An uber bug hole draws its holes' places from at most this many linked nodes.
constexpr int32_t VNMISSCONT_UBER_NODES = 39;
// A windmill's hub stands this far above its shaft object.
constexpr float VNMISSCONT_WINDMILL_HUB = 13.5f;

// A unit for every feature object of the scenery classes that have one, bound to it, and a
// windmill task for every windmill shaft when that class is registered. The units made.
int32_t vnMISSCONT_CreateSceneryUnits();
// A bug hole of the computer player on every marked node of the bug-hole tag; an uber node's
// holes stand on linked nodes drawn at random. The units made.
int32_t vnMISSCONT_CreateNodeUnits();
// The first of the node's bound feature objects that has a unit of the mission, or null.
VNUNIT* vnMISSCONT_FindBoundFeatureUnit(const BSTAR_Node* node);
// At load: the scenery units unless both developer switches "nounits" and "nomissiontask" are
// on, the dead warriors on theirs, then the bug holes on the nodes.
void vnMISSCONT_CreateWorldUnits();
// Forgets the bindings (the mission ends).
void vnMISSCONT_ForgetSceneryUnits();

#pragma once
// The demo tree's rescue, C1M5, played with its script, on the first mission's ground drawn five
// times wider so that it reaches the script's fixed points (its ambient sounds as far as
// (805, 515), the engineers' icon at (209.5, 775)). A grid of regions north of the script's first
// waypoint names its places close together: "SS1" on the waypoint, the engineers' "SS2", the
// flare's "SS3", the family's "SS4", and the two doors each with its "RZone" beside it, "RDoor"
// and "CDoor". Bug holes answering 2 and 3 sleep far off. The sequences (the pod, the drop ship,
// the engineers, the flare, the family, the retrieval boat in and out), the mission's text,
// interface file and locale lines ("L<n>"), and the mission's own platoon "platoons/C1M5.plt",
// whose soldiers of the first six slots but the lieutenant carry capture guns, come with it.

constexpr char VNMKCONTENT_RESCUE_MISSION[] = "C1M5";
constexpr char VNMKCONTENT_RESCUE_PLATOON[] = "platoons/C1M5.plt";
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_RESCUE_TERRAIN_CELL = 1000;


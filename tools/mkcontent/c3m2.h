#pragma once
// The demo tree's C3M2, played with its script: the first mission's ground drawn five times wider.
// One grid of regions north-east of the middle holds the script's places a cell apart: the drop
// zone "DZ", the three temples "TEMP1" to "TEMP3", the pads "TP1" to "TP10", each island's four
// places "ISLE<n>" and "ISL<n>A" to "ISL<n>C", and the retrieval zone "RZone". A strange item
// stands beside every temple and marked pad. Two teleporter pads, "PADA" by the drop zone and
// "PADB" four cells east, each with a switch pole, lead to each other; the way back from "PADB"
// is a pad the gongs open. Three Cortexes wait in the grid's far north-east corner and a warrior
// beside the drop zone. No bug hole: the Cortexes' chariot would walk off to
// it, out of the team's reach. The sequences (the drop ship, the retrieval
// boat in with its "Dropship01" and out), the mission's text, interface file, locale lines and
// its platoon "platoons/C3M2.plt" come with it.

constexpr char VNMKCONTENT_ISLAND_MISSION[] = "C3M2";
// File units a terrain cell: 10 engine units, 1,280 a side.
constexpr int VNMKCONTENT_ISLAND_CELL = 1000;
constexpr int VNMKCONTENT_ISLAND_CORTEXES = 3;


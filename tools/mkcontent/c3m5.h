#pragma once
// The demo tree's C3M5, played with its script: the first mission's ground drawn five times
// wider, so that it reaches the script's fixed points (the landing at (151.5, 1200.3), Tovar's
// place beside it). A block of regions holds the landing, "SS5", the retrieval zone "RZone" with
// its door "RDoor", the consort labelled "Leader" and two plasma bugs; north of the block nine
// corridors of two regions each are bug paths 0 to 8, "PS_<n>" then "PE_<n>" at the dead end:
// the consort walks path 0 to the lair hole (wave 5), the stampede's bugs from the holes of waves
// 1 to 3, open from the start and facing north, walk the others. Its sequences, the mission's
// text, interface file, locale lines and its platoon, "platoons/C3M5.plt", come with it.

constexpr char VNMKCONTENT_STAMPEDE_MISSION[] = "C3M5";
constexpr int VNMKCONTENT_STAMPEDE_PLASMA_BUGS = 2;


#pragma once
// The demo tree's second mission, C1M1C: the first mission's ground without its holes but one,
// a hopper hole beside the landing area that stands open from the start and sends hoppers at
// whoever lands, as many at once as the mission's definition lets bug holes keep alive. Its
// platoon waits in the save slot "platoons/sg1.plt", which the platoon files screen copies into
// the platoon in play.
#include <string>

constexpr char VNMKCONTENT_HOPPER_MISSION[] = "C1M1C";
constexpr char VNMKCONTENT_HOPPER_SLOT[] = "platoons/sg1.plt";
constexpr char VNMKCONTENT_HOPPER_HOLE[] = "HH";
// Where the hopper hole stands from the landing area's centre.
constexpr float VNMKCONTENT_HOPPER_HOLE_DX = 26.0f, VNMKCONTENT_HOPPER_HOLE_DY = 22.0f;

bool vnMKCONTENT_HopperMission(const std::string& root);

#pragma once
// The demo tree's second mission, C1M1C: the first mission's ground with two hopper holes by
// the landing area instead of the first mission's holes. One stands open from the start and
// sends out hoppers on its timer; the other lies under the ground until soldiers come near,
// then erupts and bursts out more hoppers than the mission's definition lets bug holes keep
// alive at once. Its platoon waits in the save slot "platoons/sg1.plt", which the platoon files
// screen copies into the platoon in play; the mission's own platoon and what its script names on
// this ground are the capture exercise's (capturemission.h).
#include <string>

constexpr char VNMKCONTENT_HOPPER_MISSION[] = "C1M1C";
constexpr char VNMKCONTENT_HOPPER_SLOT[] = "platoons/sg1.plt";
constexpr int VNMKCONTENT_HOPPER_SLOT_NUMBER = 1;
// The open hole and the buried one, and where each stands from the landing area's centre.
constexpr char VNMKCONTENT_HOPPER_HOLE[] = "HH";
constexpr float VNMKCONTENT_HOPPER_HOLE_DX = 26.0f, VNMKCONTENT_HOPPER_HOLE_DY = 22.0f;
constexpr char VNMKCONTENT_BURST_HOLE[] = "HB";
constexpr float VNMKCONTENT_BURST_HOLE_DX = -30.0f, VNMKCONTENT_BURST_HOLE_DY = 24.0f;


#pragma once
// What C1M1C's script names in the demo tree, from one table: on the hopper bed's ground and
// grid (its holes "HH" and "HB" stay as they are), the line-up's "loser1" to "loser9" in the
// south, "Start", the landing zone "LZ" and the retrieval zone "RZone" by the line-up; the
// instructor "Kasden" and two psycho workers placed on it; the scene item "retBoat" on
// the zone and the boat's sequence "C1M1C_ret.SSE"; the script's HUD lines; and the mission's
// own platoon "platoons/C1M1C.plt", two of whose first six slots carry capture guns before
// their rifles. The hopper bed's save slot stays free play: without the script none of this acts.
//
// The demo tree's second mission, C1M1C: the first mission's ground with two hopper holes by
// the landing area instead of the first mission's holes. One stands open from the start and
// sends out hoppers on its timer; the other lies under the ground until soldiers come near,
// then erupts and bursts out more hoppers than the mission's definition lets bug holes keep
// alive at once. Its platoon waits in the save slot "platoons/sg1.plt", which the platoon files
// screen copies into the platoon in play; the mission's own platoon and what its script names on
// this ground are the capture exercise's, above.
#include <string>

#include "tools/writers/bstar_writer.h"
#include "tools/writers/feature_writer.h"

constexpr char VNMKCONTENT_CAPTURE_MISSION[] = "C1M1C";

// A region of the script on the demo grid (column and row from its south-west corner).
struct VNMKCONTENT_CAPTURE_AREA {
  const char* name;
  int32_t col, row;
  bool trigger;  // the script hears soldiers walk in
};
// The line-up stands along the grid's south edge, beyond a rifle's reach of both holes.
constexpr VNMKCONTENT_CAPTURE_AREA VNMKCONTENT_CAPTURE_AREAS[] = {
    {"loser1", 0, 0, false}, {"loser2", 1, 0, false}, {"loser3", 2, 0, false},
    {"loser4", 3, 0, false}, {"loser5", 4, 0, false}, {"loser6", 0, 1, false},
    {"loser7", 1, 1, false}, {"loser8", 2, 1, false}, {"loser9", 3, 1, false},
    {"Start", 4, 4, true},   {"LZ", 7, 6, true},      {"RZone", 9, 2, true}};
// The psycho workers wait in the path network's north-east corner, beyond the line-up's sight and
// a walk away for a gunner; the instructor stands at the ground's south edge.
constexpr float VNMKCONTENT_CAPTURE_WORKERS[][2] = {{170.0f, 162.0f}, {174.0f, 158.0f}};
constexpr float VNMKCONTENT_CAPTURE_KASDEN[2] = {128.0f, 12.0f};
// The strike-team slots that carry a capture gun as their first weapon.
constexpr int VNMKCONTENT_CAPTURE_GUNNERS[] = {37, 38};
// A sergeant who carries a grenade launcher besides the squad's grenadier: two launchers' rounds
// bring the hole down.
constexpr int VNMKCONTENT_CAPTURE_GRENADIER = 42;

// Names the script's regions on the demo grid.
void vnMKCONTENT_NameCaptureAreas(VNWRITE_BSTARNET* net);
// The scene item the script hides when the boat comes, on the ground of the retrieval zone.
vnFEATURE_SET vnMKCONTENT_CaptureProps(const std::string& terrainFolder);

// The free-play hopper bed, save slot 1.
constexpr char VNMKCONTENT_HOPPER_MISSION[] = "C1M1C";
constexpr char VNMKCONTENT_HOPPER_SLOT[] = "platoons/sg1.plt";
constexpr int VNMKCONTENT_HOPPER_SLOT_NUMBER = 1;
// The open hole and the buried one, and where each stands from the landing area's centre.
constexpr char VNMKCONTENT_HOPPER_HOLE[] = "HH";
constexpr float VNMKCONTENT_HOPPER_HOLE_DX = 26.0f, VNMKCONTENT_HOPPER_HOLE_DY = 22.0f;
constexpr char VNMKCONTENT_BURST_HOLE[] = "HB";
constexpr float VNMKCONTENT_BURST_HOLE_DX = -30.0f, VNMKCONTENT_BURST_HOLE_DY = 24.0f;

#pragma once
// What C1M3's script names in the demo tree, from one table: the bomber bed's ground drawn with
// more patches, so that it reaches the camp (548, 443) where the six wounded lie, while the bed
// about the landing area stays as it was; the script's landing (580.6, 1100.5) lies beyond it,
// since the camp scene puts the landed squad in the camp. The path
// network keeps the bed's grid and holes ("HB", "HS", "Pad") and adds a yard of regions about the
// camp, "RZone" in its south-east corner; three plasma bugs wait north of the camp. The camp
// scene "c1m3init.SSE" has its fires "Fire01" and "Fire02" and the places "Trooper01" to
// "Trooper18" in the camp, so that the landed squad stands beside the wounded; "ret_in.SSE" and
// "ret_out.SSE" bring the boat to the zone and away. The mission's own platoon,
// "platoons/C1M3.plt", takes no specialists; the bomber bed's save slot stays as it was.
//
// The demo tree's bomber mission, C1M3 (a definition whose bug holes may spawn): the first
// mission's ground with two bug holes north of the landing area, open from the start, each
// sending its bugs out towards the landing area. One sends out blister bombers, which gas the
// soldiers, run at them once half their health is shot away and burst among them; the other
// consorts, whose sparks arc from soldier to soldier. Both bugs are built tough and quick in the
// demo rows, so that they reach the soldiers before the rifles bring them down. Its platoon, the
// demo platoon without its combat engineer, waits in the save slot "platoons/sg4.plt". The ground
// and the network, which C1M3's script widens, are written with the script's content.
#include <string>

#include "tools/mkcontent/missioncontent.h"
#include "tools/writers/bstar_writer.h"

constexpr char VNMKCONTENT_CAMPFIRE_MISSION[] = "C1M3";
// The ground: the bed's cells, 72 patches east and 64 north (576 by 512 units). Patches enough to
// reach the landing too (144 north) unsettle the bed's soldiers.
constexpr uint32_t VNMKCONTENT_CAMPFIRE_PATCHES_X = 72, VNMKCONTENT_CAMPFIRE_PATCHES_Y = 64;
// The yard about the camp: 11 columns and 9 rows of 8 units from (488, 416).
constexpr VNMKCONTENT_COURSE VNMKCONTENT_CAMPFIRE_YARD{488.0f, 416.0f, 8.0f, 11, 9, 4000};
constexpr int VNMKCONTENT_CAMPFIRE_PLASMA_BUGS = 3;

// The free-play bomber bed, save slot 4.
constexpr char VNMKCONTENT_BOMBER_MISSION[] = "C1M3";
constexpr char VNMKCONTENT_BOMBER_SLOT[] = "platoons/sg4.plt";
constexpr int VNMKCONTENT_BOMBER_SLOT_NUMBER = 4;
// The holes and where each stands from the landing area's centre, just off the landing area.
constexpr char VNMKCONTENT_BOMBER_HOLE[] = "HB";
constexpr float VNMKCONTENT_BOMBER_HOLE_DX = -12.0f, VNMKCONTENT_BOMBER_HOLE_DY = 26.0f;
constexpr char VNMKCONTENT_CONSORT_HOLE[] = "HS";
constexpr float VNMKCONTENT_CONSORT_HOLE_DX = 16.0f, VNMKCONTENT_CONSORT_HOLE_DY = 26.0f;

// The demo grid with the two holes and their exits.
VNWRITE_BSTARNET vnMKCONTENT_BomberNetwork();

#pragma once
// The demo tree's bomber mission, C1M3 (a definition whose bug holes may spawn): the first
// mission's ground with two bug holes north of the landing area, open from the start, each
// sending its bugs out towards the landing area. One sends out blister bombers, which gas the
// soldiers, run at them once half their health is shot away and burst among them; the other
// consorts, whose sparks arc from soldier to soldier. Both bugs are built tough and quick in the
// demo rows, so that they reach the soldiers before the rifles bring them down. Its platoon, the
// demo platoon without its combat engineer, waits in the save slot "platoons/sg4.plt". The ground
// and the network, which C1M3's script widens, are written with the script's content.
#include <string>

#include "tools/writers/bstar_writer.h"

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
// The holes' files and the save slot.

#pragma once
// What C1M1D's script names in the demo tree, from one table: the squad drill on the demo ground
// drawn with cells half as wide again, so that it reaches where the script lines the squads up
// (305, 220) and holds the view (290, 260). The path network keeps the demo grid about the landing
// area and adds a yard of regions about the squads and the party's marked area south of them,
// "RZone" in its corner; the instructor "Kasden" stands at its east edge. Its platoon,
// "platoons/C1M1D.plt", fields two squads of six in strike-team slots 0-5 and 6-11, the two
// soldiers after slot 6's with missile launchers, so that slot 6's soldier and they are the
// demolition party. The mission's text, interface file and locale lines come with it.

#include "tools/mkcontent/missioncontent.h"

constexpr char VNMKCONTENT_SQUAD_MISSION[] = "C1M1D";
constexpr int32_t VNMKCONTENT_SQUAD_CELL = 300;  // the terrain's cells, in file units
// The yard: 8 columns and 13 rows of 8 units from (256, 168).
constexpr VNMKCONTENT_COURSE VNMKCONTENT_SQUAD_YARD{256.0f, 168.0f, 8.0f, 8, 13, 3000};
constexpr char VNMKCONTENT_SQUAD_KASDEN_FILE[] = "missions/C1M1D/kasden.txt";

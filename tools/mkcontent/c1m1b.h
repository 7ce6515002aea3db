#pragma once
// What C1M1B's script names in the demo tree, from one table: the target range on the demo ground
// and grid, the landing zone "LZ" south of the landing area, the areas "SS2" and "SS13" before the
// targets, and six pop-up targets of the three colours a short way north of the landing area,
// within a rifle's and a missile's reach of it. Its platoon, "platoons/C1M1B.plt", is the demo
// platoon's armed soldiers in the first two squads without their specialities, a missile launcher in
// the grenadier's hands beside the light and smart rifles. The mission's text, interface file and
// locale lines come with it.

#include "tools/mkcontent/missioncontent.h"

constexpr char VNMKCONTENT_RANGE_MISSION[] = "C1M1B";
// The script's areas on the demo grid (column and row from its south-west corner).
constexpr VNMKCONTENT_SITE VNMKCONTENT_RANGE_AREAS[] = {{"LZ", 6, 3}, {"SS2", 5, 9}, {"SS13", 7, 9}};
// A pop-up target: its unit type and place from the landing area's centre.
struct VNMKCONTENT_RANGE_TARGET {
  int32_t type;
  float dx, dy;
};
constexpr int32_t VNMKCONTENT_RANGE_TARGETS = 6;
// The demo platoon's slot whose soldier carries the missile launcher.
constexpr int VNMKCONTENT_RANGE_MISSILE_SLOT = 43;

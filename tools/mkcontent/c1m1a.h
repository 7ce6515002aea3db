#pragma once
// The first mission, C1M1A, is the drill course: a walk of named stations on a course of its
// own north-east of the landing area, which the free-play tests never reach. The cadets start
// in a yard at "SS1" and walk east past "SS2", the look stations "Look" and "NoLook" and the
// first freeze station "SS4", through the closed "Wall4", south to "SS5" and the closed "Wall5",
// west and north to "SS7" and through the closed "Wall7" into the arena of the bug cage, whose
// far corner is "SS8". The instructor "Kasden" stands in the yard; red pop-up targets stand
// beside the way south, blue ones beside the way west, a green one by the yard. The ground is
// the demo ground drawn with cells twice as wide, so that it reaches the course.
#include <vector>

#include "tools/mkcontent/missioncontent.h"
#include "tools/writers/placement_writer.h"
#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_DRILL_MISSION[] = "C1M1A";
constexpr int32_t VNMKCONTENT_DRILL_CELL = 400;  // the terrain's cells, in file units
constexpr VNMKCONTENT_COURSE VNMKCONTENT_DRILL_COURSE{160.0f, 128.0f, 16.0f, 16, 11, 3000};
// The file of the instructor's block, which names him.
constexpr char VNMKCONTENT_DRILL_KASDEN_FILE[] = "missions/C1M1A/kasden.txt";

// The course's kept cells, named ones among them.
std::vector<VNMKCONTENT_CELL> vnMKCONTENT_DrillCourseCells();
// The course's regions added to the mission's network, its walls closed.
bool vnMKCONTENT_AddDrillCourse(VNWRITE_BSTARNET* net);
// The instructor and the pop-up targets, for the mission's placement file; the instructor's
// command file is written by vnMKCONTENT_DrillCourse.
std::vector<VNWRITE_PLACEDUNIT> vnMKCONTENT_DrillCourseUnits(uint32_t human, uint32_t computer);
// The bug cage "c1m1_bugcage", whose door opens on "open" and shuts on "close", for the model
// library's packed files.
vnMODEL vnMKCONTENT_DrillCourseCage();

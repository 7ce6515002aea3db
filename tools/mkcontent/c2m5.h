#pragma once
// The demo tree's laboratory, C2M5, played with its script, from one table of the script's names:
// the mission's ground drawn wide enough for the group's fixed place (521.6, 769.1); a course of
// regions about it naming "SS2" to "SS5", the second wave's "SWB3" and "SWB4" and the retrieval
// zone "RZone", whose ids run so that the wave's region is the node of id 1434; the plasma bug far
// off; its nine sequences (the initialise sequence placing Korvald and its plasma bug, the drop
// ship, the scenes, the boat in and out); the game-over pictures "Missions/c1m2/2d/c1m2.b2d" with
// their set "GameOver"; the mission's text, interface file, locale lines and its own platoon,
// "platoons/C2M5.plt".

constexpr char VNMKCONTENT_LAB_MISSION[] = "C2M5";


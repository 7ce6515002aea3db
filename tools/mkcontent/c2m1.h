#pragma once
// The demo tree's frozen outpost, C2M1, played with its script, from one table of the script's
// names: the mission's ground drawn wide enough for the outpost's fixed points (the last fire
// column reaches (842, 1103), the explosions (822, 1093)); a course of regions from the ice by
// the gates down to the base: the gate areas "SS11" to "SS13" by the ice points, a row of the
// gates' nodes ("Door1" to "Door3" with their sides), the yard, the base's door "SS3" with the
// pod's "D" behind it, the band "BASE" and the base reaching the point where Dravik is sent;
// the snow mounds on the ice points, the scene items the script shows and hides (bridges, wrecked
// gates, the alarm's "8GW", the ice blocks, the 44 buildings and their wrecks), the ice and
// melting bridges' models, twelve bug holes far off the course by their ids, a TWIN80; its six
// sequences, the mission's text, interface file, locale lines and its own platoon,
// "platoons/C2M1.plt".
#include <vector>

#include "tools/writers/pow_writer.h"

constexpr char VNMKCONTENT_OUTPOST_MISSION[] = "C2M1";

// The ice mounds' and melting bridges' models, which the model library writes.
std::vector<vnMODEL> vnMKCONTENT_OutpostObjects();

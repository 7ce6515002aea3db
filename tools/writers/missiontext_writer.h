#pragma once
// Writes mission text files "missions/<mission>/missiontext.<language code>": the INI sections
// "Objectives", "Briefing", "DeBriefing", "Story" and "Time", each a run of "line0", "line1", ...
// keys; an empty line of a text is written as ".".
#include <array>
#include <string>
#include <vector>

struct VNWRITE_MISSIONTEXT {
  // Objectives, Briefing, DeBriefing, Story, Time: the lines of each.
  std::array<std::vector<std::string>, 5> sections;
};

// The file's text. False, after a trace, for a line the reader would not give back as it is:
// holding a line break, or longer than 999 characters.
bool vnWRITE_MissionTextText(const VNWRITE_MISSIONTEXT& file, std::string* text);
// <root>/missions/<mission>/missiontext.<language>
bool vnWRITE_MissionTextFile(const std::string& root, const std::string& mission, const std::string& language,
                             const VNWRITE_MISSIONTEXT& file);

#pragma once
// Writes mission interface files "missions/<mission>/interface.txt": INI sections "bugs",
// "tech", "mandatory", "excluded" and "visitors", each a run of "line0", "line1", ... keys.
#include <string>
#include <utility>
#include <vector>

struct VNWRITE_INTERFACEFILE {
  std::vector<std::string> bugs;                         // unit type names
  std::vector<std::pair<std::string, int>> tech;         // name, how many
  std::vector<std::pair<std::string, int>> mandatory;    // name, how many
  std::vector<std::string> excluded;
  std::vector<std::string> visitors;
};

// The file's text. False, after a trace, for a name the reader would not take whole: empty,
// holding a blank or a line break, or longer than 255 characters.
bool vnWRITE_InterfaceText(const VNWRITE_INTERFACEFILE& file, std::string* text);
// <root>/missions/<mission>/interface.txt
bool vnWRITE_InterfaceFile(const std::string& root, const std::string& mission,
                           const VNWRITE_INTERFACEFILE& file);

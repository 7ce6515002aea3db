#pragma once
// Writes placement command blocks: a name and "Keyword=value" lines that adjust a placed unit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr size_t VNWRITE_PLACEBLOCK_MAX_NAME = 259;
constexpr size_t VNWRITE_PLACEBLOCK_MAX_LINE = 255;

struct VNWRITE_PLACEBLOCK {
  std::string name;
  std::vector<std::pair<std::string, std::string>> commands;  // keyword, value
};

// The block's text, one command a line; a value with blanks is quoted, since the reader keeps
// only a value's first token. False, after a trace, for what the reader cannot read back: a name
// too long, a keyword that is empty or holds a blank or '=', a value with a quote or a line
// feed, or a line longer than the reader's.
bool vnWRITE_PlacementBlockText(const VNWRITE_PLACEBLOCK& block, std::string* text);

// Writes placement files "missions/<mission>/placement.txt": a 'C' line per side, then a 'P'
// line per unit, each followed by an 'F' line when the unit names a command file.
struct VNWRITE_PLACEDPLAYER {
  std::string name;  // one word, at most 31 characters
  uint32_t id = 0;   // one bit
  int32_t control = 0;  // 1 for the human side
};
struct VNWRITE_PLACEDUNIT {
  std::string type;  // the unit type's full name
  uint32_t player = 0;  // the id of a side of the file
  float pos[3] = {};
  float dir[3] = {1.0f, 0.0f, 0.0f};
  std::string commandFile;  // "" for none
};
struct VNWRITE_PLACEMENTFILE {
  std::vector<VNWRITE_PLACEDPLAYER> players;
  std::vector<VNWRITE_PLACEDUNIT> units;
};

// The file's text. False, after a trace, for what the reader would not take back: a name or
// path empty, holding a blank or too long, an id that is not one bit, a unit of no side.
bool vnWRITE_PlacementFileText(const VNWRITE_PLACEMENTFILE& file, std::string* text);
// <root>/missions/<mission>/placement.txt
bool vnWRITE_PlacementFile(const std::string& root, const std::string& mission,
                           const VNWRITE_PLACEMENTFILE& file);

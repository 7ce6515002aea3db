#pragma once
// Writes bug text files: the command file a placed bug's placement names, with the bug's own
// "keyword = value" lines and then the placement commands the unit manager applies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/placement_writer.h"

struct VNWRITE_BUGTEXT {
  std::vector<std::string> comments;  // "// " lines at the top
  std::optional<int32_t> state;       // 1 or 2
  std::optional<int32_t> group;
  std::optional<float> groupDist;  // the distance; the bug keeps its square
  std::optional<int32_t> aggression;
  std::optional<int32_t> psiLevel;  // 0..5
  std::optional<int32_t> cortexBugHoleGroup;
  VNWRITE_PLACEBLOCK placement;  // its commands follow the bug's lines
  bool crlf = false;
};

// The file's text. False, after a trace, for what the reader would not take back: a state other
// than 1 or 2, a psychic level outside 0..5, a comment with a line break, or placement commands
// the placement writer refuses.
bool vnWRITE_BugTextText(const VNWRITE_BUGTEXT& file, std::string* text);
bool vnWRITE_BugTextFile(const std::string& path, const VNWRITE_BUGTEXT& file);

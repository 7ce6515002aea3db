#pragma once
// Writes bug hole files "missions/<mission>/bh_<node name>.txt": one "keyword = value" line per
// setting, in the order the reader matches its keywords.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct VNWRITE_BUGHOLE_LEVEL {
  int32_t reserve = 0;
  int32_t rateMs = 0;  // 0: the level keeps its rate
};

struct VNWRITE_BUGHOLEFILE {
  std::vector<std::string> comments;  // "// " lines at the top
  std::optional<VNWRITE_BUGHOLE_LEVEL> passive, alert, special;
  std::vector<std::pair<std::string, int32_t>> bugTypes;  // slot name, weight
  std::optional<bool> activated;
  std::optional<int32_t> wave;  // "id"
  std::optional<int32_t> startMode;
  bool spawningPoint = false;
  bool tankerHole = false;
  bool dormant = false;
  std::optional<float> threshold;
  bool eggCluster = false;
  std::optional<int32_t> numWorkers, centreBugs, totalBugs;
  bool cage = false, hopperCage = false, trainingCage = false, queen = false;
  bool erupted = false;
  bool wall = false;
  bool crlf = false;  // lines end in carriage return and line feed
};

// The file's text. False, after a trace, for what the reader would not take back: a bug type
// that is no slot name or is the worker, a negative weight, a start mode outside 0..2, a comment
// with a line feed.
bool vnWRITE_BugHoleText(const VNWRITE_BUGHOLEFILE& file, std::string* text);
// <root>/missions/<mission>/bh_<node>.txt
bool vnWRITE_BugHoleFile(const std::string& root, const std::string& mission,
                         const std::string& node, const VNWRITE_BUGHOLEFILE& file);

/*
 * Turns placement data into text in two forms: a command block of "keyword=value" lines, and a
 * placement file of C, P and F lines. vnWRITE_PlacementFile writes the latter through
 * vnWRITE_MissionFile. Every name, keyword, value and id is checked against what the reader
 * accepts before its line is added. The first failure traces and returns false, leaving *text
 * unchanged. The file form checks that each unit's player matches a side's id, by a linear search
 * through the sides.
 */
#include "tools/writers/placement_writer.h"

#include <bit>
#include <cctype>
#include <cstdio>

#include "platform/trace.h"
#include "tools/writers/file_writer.h"

namespace {

bool HasBlank(const std::string& s) {
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool KeywordFits(const std::string& keyword) {
  return !keyword.empty() && !HasBlank(keyword) && keyword.find('=') == std::string::npos;
}

bool ValueFits(const std::string& value) {
  return value.find_first_of("\"\n") == std::string::npos;
}

constexpr size_t kMaxPlayerName = 31;
constexpr size_t kMaxWord = 259;

bool WordFits(const std::string& word, size_t most) {
  return !word.empty() && word.size() <= most && !HasBlank(word);
}

bool HasPlayer(const VNWRITE_PLACEMENTFILE& file, uint32_t id) {
  for (const VNWRITE_PLACEDPLAYER& p : file.players)
    if (p.id == id) return true;
  return false;
}

template <typename... Args>
void Append(std::string& out, const char* format, Args... args) {
  char line[1024];
  std::snprintf(line, sizeof line, format, args...);
  out += line;
}

}  // namespace

bool vnWRITE_PlacementBlockText(const VNWRITE_PLACEBLOCK& block, std::string* text) {
  if (block.name.size() > VNWRITE_PLACEBLOCK_MAX_NAME) {
    PLAT_Trace("vnWRITE_PlacementBlockText: block name longer than %zu characters\n",
               VNWRITE_PLACEBLOCK_MAX_NAME);
    return false;
  }
  std::string out;
  for (const auto& [keyword, value] : block.commands) {
    if (!KeywordFits(keyword) || !ValueFits(value)) {
      PLAT_Trace("vnWRITE_PlacementBlockText: %s: [%s=%s] cannot be read back\n",
                 block.name.c_str(), keyword.c_str(), value.c_str());
      return false;
    }
    // A value with blanks is wrapped in quotes: Speed and "very fast" give Speed="very fast".
    const std::string line = keyword + "=" + (HasBlank(value) ? "\"" + value + "\"" : value);
    // The length is measured after quoting, so the two added quotes count toward the 255 limit.
    if (line.size() > VNWRITE_PLACEBLOCK_MAX_LINE) {
      PLAT_Trace("vnWRITE_PlacementBlockText: %s: a line longer than %zu characters\n",
                 block.name.c_str(), VNWRITE_PLACEBLOCK_MAX_LINE);
      return false;
    }
    out += line + "\n";
  }
  *text = std::move(out);
  return true;
}

bool vnWRITE_PlacementFileText(const VNWRITE_PLACEMENTFILE& file, std::string* text) {
  std::string out = "# placement file\n";
  for (const VNWRITE_PLACEDPLAYER& p : file.players) {
    // The id must have exactly one bit set: 4 passes, while 0 and 6 fail.
    if (!WordFits(p.name, kMaxPlayerName) || !std::has_single_bit(p.id)) {
      PLAT_Trace("vnWRITE_PlacementFileText: side [%s] id %u cannot be read back\n", p.name.c_str(), p.id);
      return false;
    }
    // Example: a side "Red" with id 2 and control 1 gives "C Red 2 0 0 1".
    Append(out, "C %s %d 0 0 %d\n", p.name.c_str(), static_cast<int32_t>(p.id), p.control);
  }
  for (const VNWRITE_PLACEDUNIT& u : file.units) {
    if (!WordFits(u.type, kMaxWord) || !HasPlayer(file, u.player) ||
        (!u.commandFile.empty() && !WordFits(u.commandFile, kMaxWord))) {
      PLAT_Trace("vnWRITE_PlacementFileText: unit [%s] of side %u cannot be read back\n",
                 u.type.c_str(), u.player);
      return false;
    }
    // %f prints six decimals; the floats are promoted to double when passed to snprintf.
    Append(out, "P %s %d (%f,%f,%f) (%f,%f,%f)\n", u.type.c_str(), static_cast<int32_t>(u.player),
           u.pos[0], u.pos[1], u.pos[2], u.dir[0], u.dir[1], u.dir[2]);
    // An F line follows its P line only when the unit names a command file.
    if (!u.commandFile.empty()) out += "F " + u.commandFile + "\n";
  }
  *text = std::move(out);
  return true;
}

bool vnWRITE_PlacementFile(const std::string& root, const std::string& mission,
                           const VNWRITE_PLACEMENTFILE& file) {
  std::string text;
  if (!vnWRITE_PlacementFileText(file, &text)) return false;
  return vnWRITE_MissionFile("vnWRITE_PlacementFile", root, mission, "placement.txt", text);
}

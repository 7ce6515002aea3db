/*
 * Builds the INI text of a mission text file and writes it as "missiontext.<language>". Each of
 * the five sections of VNWRITE_MISSIONTEXT is written under the name at the same index of
 * kSections, with its lines as numbered keys. Every line is checked for length and line breaks
 * first. Value then quotes it where the reader's trimming or quote stripping would otherwise
 * change it. On any failure nothing is assigned to *text.
 */
#include "tools/writers/missiontext_writer.h"

#include "platform/trace.h"
#include "tools/writers/file_writer.h"

namespace {

constexpr const char* kSections[] = {"Objectives", "Briefing", "DeBriefing", "Story", "Time"};
constexpr size_t kMaxLine = 999;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The reader trims values and takes one pair of quotes off: quoted, blanks at either end and
// quotes at both come back as written.
std::string Value(const std::string& line) {
  if (line.empty()) return ".";
  // Examples: " hi" and "hi\t" are quoted, and so is "'x'", so the reader strips only the added
  // quotes. A lone "\"" is left bare, because quotes count here only when the line has at least
  // two characters.
  const bool quote = IsBlank(line.front()) || IsBlank(line.back()) ||
                     (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front());
  return quote ? "\"" + line + "\"" : line;
}

}  // namespace

bool vnWRITE_MissionTextText(const VNWRITE_MISSIONTEXT& file, std::string* text) {
  std::string out;
  for (size_t s = 0; s < file.sections.size(); ++s) {
    // The loop is bounded by sections.size(), which is always 5, the same count as kSections.
    out += std::string("[") + kSections[s] + "]\n";
    for (size_t i = 0; i < file.sections[s].size(); ++i) {
      const std::string& line = file.sections[s][i];
      // The length limit applies to the line as given, before Value adds any quotes.
      if (line.size() > kMaxLine || line.find_first_of("\r\n") != std::string::npos) {
        PLAT_Trace("vnWRITE_MissionTextText: line %zu of [%s] cannot be read back\n", i, kSections[s]);
        return false;
      }
      // Key numbers restart at 0 in each section and follow the line's index in its vector.
      out += "line" + std::to_string(i) + "=" + Value(line) + "\n";
    }
  }
  *text = std::move(out);
  return true;
}

bool vnWRITE_MissionTextFile(const std::string& root, const std::string& mission, const std::string& language,
                             const VNWRITE_MISSIONTEXT& file) {
  std::string text;
  if (!vnWRITE_MissionTextText(file, &text)) return false;
  return vnWRITE_MissionFile("vnWRITE_MissionTextFile", root, mission, "missiontext." + language,
                             text);
}

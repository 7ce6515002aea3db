/*
 * Builds the INI text of a mission interface file and writes it as "interface.txt" under the
 * mission's folder. Names and Counted check every entry and turn it into a value string before
 * anything is emitted. The first name that fails stops the build with a trace, and *text is left
 * as it was. Only when all five lists pass does Section emit each header and its numbered keys, in
 * a fixed order: bugs, tech, mandatory, excluded, visitors. vnWRITE_InterfaceFile builds that text
 * and hands it to vnWRITE_MissionFile.
 */
#include "tools/writers/interface_writer.h"

#include <cctype>

#include "platform/trace.h"
#include "tools/writers/file_writer.h"

namespace {

constexpr size_t kMaxName = 255;

bool NameFits(const std::string& name) {
  // A name is rejected if it is empty or longer than 255 characters. isspace also matches '\n',
  // '\r' and tabs, so the blank test covers line breaks too. The cast to unsigned char keeps
  // isspace defined for bytes above 127.
  if (name.empty() || name.size() > kMaxName) return false;
  for (char c : name)
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

void Section(std::string& out, const char* section, const std::vector<std::string>& values) {
  out += std::string("[") + section + "]\n";
  // Keys restart at 0 in each section. Two bugs, for example, give "line0=..." and "line1=..."
  // under "[bugs]". An empty list still writes its header.
  for (size_t i = 0; i < values.size(); ++i) out += "line" + std::to_string(i) + "=" + values[i] + "\n";
}

bool Names(const std::vector<std::string>& names, std::vector<std::string>* values) {
  for (const std::string& n : names) {
    if (!NameFits(n)) {
      PLAT_Trace("vnWRITE_InterfaceText: [%s] cannot be read back\n", n.c_str());
      return false;
    }
    values->push_back(n);
  }
  return true;
}

bool Counted(const std::vector<std::pair<std::string, int>>& rows, std::vector<std::string>* values) {
  for (const auto& [name, count] : rows) {
    if (!NameFits(name)) {
      PLAT_Trace("vnWRITE_InterfaceText: [%s] cannot be read back\n", name.c_str());
      return false;
    }
    // A counted row is the name, one space, then the count: ("Tank", 3) becomes "Tank 3". Since
    // NameFits bars blanks, the reader can split the row at that space.
    values->push_back(name + " " + std::to_string(count));
  }
  return true;
}

}  // namespace

bool vnWRITE_InterfaceText(const VNWRITE_INTERFACEFILE& file, std::string* text) {
  std::vector<std::string> bugs, tech, mandatory, excluded, visitors;
  // The checks short-circuit left to right. Values already collected for earlier lists are dropped
  // with the locals when a later list fails.
  if (!Names(file.bugs, &bugs) || !Counted(file.tech, &tech) || !Counted(file.mandatory, &mandatory) ||
      !Names(file.excluded, &excluded) || !Names(file.visitors, &visitors))
    return false;
  std::string out;
  Section(out, "bugs", bugs);
  Section(out, "tech", tech);
  Section(out, "mandatory", mandatory);
  Section(out, "excluded", excluded);
  Section(out, "visitors", visitors);
  *text = std::move(out);
  return true;
}

bool vnWRITE_InterfaceFile(const std::string& root, const std::string& mission,
                           const VNWRITE_INTERFACEFILE& file) {
  std::string text;
  if (!vnWRITE_InterfaceText(file, &text)) return false;
  return vnWRITE_MissionFile("vnWRITE_InterfaceFile", root, mission, "interface.txt", text);
}

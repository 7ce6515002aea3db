/*
 * Checks a bug hole's settings and writes them as keyword lines through VNWRITE_KEYLINES in a
 * fixed order: comments, the passive, alert and special levels, the bug types, then each optional
 * value or flag that is set. Unset optionals and false flags write nothing. vnWRITE_BugHoleText
 * refuses, after a trace, a bug type that names no slot or carries a negative weight, and a start
 * mode outside 0..2. vnWRITE_BugHoleFile writes the text as bh_<node>.txt in the mission folder.
 */
#include "tools/writers/bughole_writer.h"

#include "creatures/bugholeslots.h"
#include "platform/trace.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/keyline_writer.h"

namespace {

// A "bug_type" line names a slot of the hole's table.
bool IsSlotName(const std::string& name) {
  // A name matches only when it is spelt exactly as a slot's pszName, case included.
  for (const VNBUGHOLE_TYPESLOT& slot : vnBugHole_TypeSlots)
    if (name == slot.pszName) return true;
  return false;
}

bool Check(const VNWRITE_BUGHOLEFILE& file) {
  for (const auto& [name, weight] : file.bugTypes)
    if (!IsSlotName(name) || weight < 0) {
      PLAT_Trace("vnWRITE_BugHoleText: [bug_type = %s %d] cannot be read back\n", name.c_str(), weight);
      return false;
    }
  if (file.startMode && (*file.startMode < 0 || *file.startMode > 2)) {
    PLAT_Trace("vnWRITE_BugHoleText: start mode %d is no level\n", *file.startMode);
    return false;
  }
  return true;
}

}  // namespace

bool vnWRITE_BugHoleText(const VNWRITE_BUGHOLEFILE& file, std::string* text) {
  VNWRITE_KEYLINES out(file.crlf);
  // Check runs before any line is made, so *text stays untouched when anything is refused.
  if (!Check(file) || !out.Comments("vnWRITE_BugHoleText", file.comments)) return false;
  // Each level's keyword is paired with a pointer to its optional, so the three levels share one
  // loop and always come out in this order.
  const std::pair<const char*, const std::optional<VNWRITE_BUGHOLE_LEVEL>*> levels[] = {
      {"passive", &file.passive}, {"alert", &file.alert}, {"special", &file.special}};
  for (const auto& [keyword, level] : levels)
    if (*level) out.Value(keyword, std::to_string((*level)->reserve) + " " + std::to_string((*level)->rateMs));
  for (const auto& [name, weight] : file.bugTypes) out.Value("bug_type", name + " " + std::to_string(weight));
  if (file.activated) out.Value("activated", *file.activated ? "true" : "false");
  if (file.wave) out.Value("id", std::to_string(*file.wave));
  if (file.startMode) out.Value("startmode", std::to_string(*file.startMode));
  if (file.spawningPoint) out.Line("spawning_point");
  if (file.tankerHole) out.Line("tanker_hole");
  if (file.dormant) out.Line("dormant");
  if (file.threshold) out.Value("threshold", vnWRITE_FloatText(*file.threshold));
  if (file.eggCluster) out.Line("egg_cluster");
  if (file.numWorkers) out.Value("num_workers", std::to_string(*file.numWorkers));
  if (file.centreBugs) out.Value("centrebugs", std::to_string(*file.centreBugs));
  if (file.totalBugs) out.Value("totalbugs", std::to_string(*file.totalBugs));
  if (file.cage) out.Line("cage");
  if (file.hopperCage) out.Line("hopper_cage");
  if (file.trainingCage) out.Line("training_cage");
  if (file.queen) out.Line("queen");
  if (file.erupted) out.Line("erupted");
  if (file.wall) out.Line("wall");
  *text = std::move(out.text());
  return true;
}

bool vnWRITE_BugHoleFile(const std::string& root, const std::string& mission,
                         const std::string& node, const VNWRITE_BUGHOLEFILE& file) {
  std::string text;
  if (!vnWRITE_BugHoleText(file, &text)) return false;
  return vnWRITE_MissionFile("vnWRITE_BugHoleFile", root, mission, "bh_" + node + ".txt", text);
}

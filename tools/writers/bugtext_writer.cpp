/*
 * Writes a bug text file: the optional bug settings as keyword lines, followed by the placement
 * block's text. Check limits the state to 1 or 2 and the psychic level to 0..5. The placement text
 * is made before any line, so a refusal from Check, from the placement writer or from the comments
 * leaves *text untouched.
 */
#include "tools/writers/bugtext_writer.h"

#include "platform/trace.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/keyline_writer.h"

namespace {

bool Check(const VNWRITE_BUGTEXT& file) {
  if (file.state && *file.state != 1 && *file.state != 2) {
    PLAT_Trace("vnWRITE_BugTextText: state %d is not 1 or 2\n", *file.state);
    return false;
  }
  if (file.psiLevel && (*file.psiLevel < 0 || *file.psiLevel > 5)) {
    PLAT_Trace("vnWRITE_BugTextText: psychic level %d is outside 0..5\n", *file.psiLevel);
    return false;
  }
  return true;
}

}  // namespace

bool vnWRITE_BugTextText(const VNWRITE_BUGTEXT& file, std::string* text) {
  std::string placement;
  VNWRITE_KEYLINES out(file.crlf);
  if (!Check(file) || !vnWRITE_PlacementBlockText(file.placement, &placement) ||
      !out.Comments("vnWRITE_BugTextText", file.comments))
    return false;
  if (file.state) out.Value("state", std::to_string(*file.state));
  if (file.group) out.Value("group", std::to_string(*file.group));
  if (file.groupDist) out.Value("group_dist", vnWRITE_FloatText(*file.groupDist));
  if (file.aggression) out.Value("aggression", std::to_string(*file.aggression));
  if (file.psiLevel) out.Value("psi_level", std::to_string(*file.psiLevel));
  if (file.cortexBugHoleGroup) out.Value("cortex_bughole_group", std::to_string(*file.cortexBugHoleGroup));
  // The placement commands were made apart from out and go last, after every line of the bug's
  // own.
  out.Append(placement);
  *text = std::move(out.text());
  return true;
}

bool vnWRITE_BugTextFile(const std::string& path, const VNWRITE_BUGTEXT& file) {
  std::string text;
  if (!vnWRITE_BugTextText(file, &text)) return false;
  return vnWRITE_WholeFile("vnWRITE_BugTextFile", path, text.data(), text.size());
}

/*
 * Turns mission rows into files under a root folder in two passes. Each row's content is built
 * once, from its builder and then its parts, and its output paths are listed in lower case. A map
 * from path to row stops the run, before anything is written, when two rows, or one row twice,
 * would write one file. The second pass writes each row's ground and then its content in row
 * order, stopping at the first row that is incomplete or fails.
 */
#include "tools/mkcontent/missionrow.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/trace.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/terrain.h"
#include "tools/writers/file_writer.h"

namespace {

// Used both in the text file's name in vnMKCONTENT_MissionPaths and by its writer, so the two
// agree.
constexpr char kLanguage[] = "eng";

// Goes through unsigned char because std::tolower on a negative char is undefined.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Makes the folders a file under the tree stands in.
bool MakeFolders(const std::string& root, const std::string& relative) {
  // The error_code overload reports failure instead of throwing; only the file's parent folder is
  // made, and an existing one is not an error.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(root + "/" + relative).parent_path(), ec);
  if (ec) PLAT_Trace("vnMKCONTENT_WriteMissions: no folder for %s\n", relative.c_str());
  return !ec;
}

bool WriteGround(const std::string& root, const VNMKCONTENT_MISSIONROW& row) {
  const VNMKCONTENT_GROUNDROW& g = row.ground;
  if (!g.write) return true;
  const std::string folder = "EXPORT/Terrain/" + std::string(row.code);
  const std::optional<vnFEATURE_SET> props =
      g.props ? std::optional<vnFEATURE_SET>(g.props(folder)) : std::nullopt;
  return vnMKCONTENT_MissionTerrain(root, row.code, false, g.cell, props ? &*props : nullptr,
                                    g.patchesX, g.patchesY, g.height, g.light);
}

// Content comes by value so its platoon can be stamped. Each step runs only while ok holds, so
// after the first failure no further file is written, though the loops still run to their end.
bool WriteContent(const std::string& root, const char* code, VNMKCONTENT_CONTENT c) {
  bool ok = !c.network || vnWRITE_BstarNetwork(root, code, *c.network);
  for (const VNMKCONTENT_HOLE& h : c.holes) ok = ok && vnWRITE_BugHoleFile(root, code, h.node, h.file);
  ok = ok && (!c.placements || vnWRITE_PlacementFile(root, code, *c.placements));
  for (const VNMKCONTENT_COMMANDFILE& f : c.commandFiles) {
    const std::string path = vnMKCONTENT_CommandPath(code, f.file);
    std::string text;
    ok = ok && vnWRITE_PlacementBlockText(f.block, &text) && MakeFolders(root, path) &&
         vnWRITE_WholeFile("vnMKCONTENT_WriteMissions", root + "/" + path, text.data(), text.size());
  }
  for (const VNMKCONTENT_SEQUENCE& s : c.sequences) ok = ok && vnMKCONTENT_WriteSequence(root, s.path, s.sse);
  ok = ok && (!c.text || vnWRITE_MissionTextFile(root, code, kLanguage, *c.text));
  ok = ok && (!c.face || vnWRITE_InterfaceFile(root, code, *c.face));
  for (const VNMKCONTENT_PICTURES& p : c.pictures)
    ok = ok && MakeFolders(root, p.path) && vnWRITE_B2DFile(root + "/" + p.path, p.file);
  for (const VNMKCONTENT_IMAGE& i : c.images) {
    const std::string path = root + "/" + i.path;
    // Each image is written whole and again halved at its low-detail path;
    // vnMKCONTENT_MissionPaths lists both.
    ok = ok && MakeFolders(root, i.path) && vnWRITE_PPMFile(path, i.image) &&
         vnWRITE_PPMFile(vnPPM_LowDetailPath(path), vnPPM_Halved(i.image));
  }
  for (const VNMKCONTENT_MODEL& m : c.models)
    ok = ok && MakeFolders(root, m.path) && vnWRITE_POW(root + "/" + m.path, m.model);
  if (c.platoon) {
    // The mission's code is stamped as the current level here, so builders need not set it.
    c.platoon->currentLevel = code;
    ok = ok && vnMKCONTENT_WriteMissionPlatoon(root, *c.platoon);
  }
  for (const VNMKCONTENT_SLOT& s : c.slots)
    ok = ok && vnMKCONTENT_WriteSaveSlot(root, s.slot.c_str(), s.platoon);
  return ok;
}

}  // namespace

// Parts run in array order after the builder, and empty slots, the default, are skipped. Row text
// replaces the builders' only when some section has a line, so an all-empty row text leaves
// theirs.
VNMKCONTENT_CONTENT vnMKCONTENT_BuildContent(const VNMKCONTENT_MISSIONROW& row) {
  VNMKCONTENT_CONTENT content = row.content ? row.content() : VNMKCONTENT_CONTENT{};
  for (VNMKCONTENT_PART part : row.parts)
    if (part) part(&content);
  for (const std::vector<std::string>& section : row.text.sections)
    if (!section.empty()) content.text = row.text;
  return content;
}

// Must list what WriteGround and WriteContent write. Paths are lowered so names differing only in
// case collide: "missions/C2M4/placement.txt" becomes "missions/c2m4/placement.txt".
std::vector<std::string> vnMKCONTENT_MissionPaths(const VNMKCONTENT_MISSIONROW& row,
                                                  const VNMKCONTENT_CONTENT& c) {
  const std::string code = row.code, folder = "missions/" + code + "/";
  std::vector<std::string> paths;
  if (row.ground.write) paths.push_back("EXPORT/Terrain/" + code);
  if (c.network) paths.push_back(folder + "bstarnetwork.txt");
  for (const VNMKCONTENT_HOLE& h : c.holes) paths.push_back(folder + "bh_" + h.node + ".txt");
  if (c.placements) paths.push_back(folder + "placement.txt");
  for (const VNMKCONTENT_COMMANDFILE& f : c.commandFiles) paths.push_back(folder + f.file);
  for (const VNMKCONTENT_SEQUENCE& s : c.sequences) paths.push_back(s.path);
  if (c.text) paths.push_back(folder + "missiontext." + kLanguage);
  if (c.face) paths.push_back(folder + "interface.txt");
  for (const VNMKCONTENT_PICTURES& p : c.pictures) paths.push_back(p.path);
  for (const VNMKCONTENT_MODEL& m : c.models) paths.push_back(m.path);
  for (const VNMKCONTENT_IMAGE& i : c.images) {
    paths.push_back(i.path);
    paths.push_back(vnPPM_LowDetailPath(i.path));
  }
  if (c.platoon) paths.push_back(vnMKCONTENT_MissionPlatoonFile(code));
  for (const VNMKCONTENT_SLOT& s : c.slots) paths.push_back(s.slot);
  for (std::string& p : paths) p = Lower(std::move(p));
  return paths;
}

bool vnMKCONTENT_WriteMissions(const std::string& root,
                               std::span<const VNMKCONTENT_MISSIONROW* const> rows) {
  // Contents are kept so each row's builders run once, for both the check and the write.
  std::vector<VNMKCONTENT_CONTENT> contents;
  std::map<std::string, const char*> writer;  // a path and the row that writes it
  for (const VNMKCONTENT_MISSIONROW* row : rows) {
    contents.push_back(vnMKCONTENT_BuildContent(*row));
    for (const std::string& path : vnMKCONTENT_MissionPaths(*row, contents.back())) {
      // A failed emplace means the path is already claimed; the trace names it->second, the first
      // claimant, then this row.
      const auto [it, fresh] = writer.emplace(path, row->code);
      if (!fresh) {
        PLAT_Trace("vnMKCONTENT_WriteMissions: %s and %s both write %s\n", it->second, row->code,
                   path.c_str());
        return false;
      }
    }
  }
  for (size_t k = 0; k < rows.size(); ++k)
    if (!contents[k].complete || !WriteGround(root, *rows[k]) || !WriteContent(root, rows[k]->code, std::move(contents[k]))) {
      PLAT_Trace("vnMKCONTENT_WriteMissions: %s could not be written\n", rows[k]->code);
      return false;
    }
  return true;
}

VNWRITE_PLACEMENTFILE vnMKCONTENT_PlainPlayers() {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", 1, 1}, {"Computer", 2, 0}};
  return file;
}

// The folder is joined as given and must end with a slash: "EXPORT/SSE/c2m4/" and "Drop" give
// "EXPORT/SSE/c2m4/Drop.SSE".
std::vector<VNMKCONTENT_SEQUENCE> vnMKCONTENT_SequencesIn(const std::string& folder,
                                                          std::vector<VNWRITE_SSE> sequences) {
  std::vector<VNMKCONTENT_SEQUENCE> out;
  for (VNWRITE_SSE& sse : sequences) out.push_back({folder + sse.name + ".SSE", std::move(sse)});
  return out;
}

std::string vnMKCONTENT_CommandPath(const char* code, const std::string& file) {
  return "missions/" + std::string(code) + "/" + file;
}

std::string vnMKCONTENT_AddLabel(VNMKCONTENT_CONTENT* content, const char* code,
                                 const std::string& file, const std::string& label) {
  // Units that share a label share its file.
  const bool known = std::any_of(content->commandFiles.begin(), content->commandFiles.end(),
                                 [&](const VNMKCONTENT_COMMANDFILE& f) { return f.file == file; });
  // Only the file name is compared, so a second label for a file already present is dropped and
  // the first file's path is returned.
  if (!known) content->commandFiles.push_back({file, {label, {{"Label", label}}}});
  return vnMKCONTENT_CommandPath(code, file);
}

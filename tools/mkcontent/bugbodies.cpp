// Writes the bug classes' bodies into the demo tree.
#include "tools/mkcontent/bugbodies.h"

#include "platform/files.h"
#include "tools/models/bugbodies.h"

bool vnMKCONTENT_BugBodies(const std::string& root) {
  const std::string folder = root + "/EXPORT/Pows";
  // EXPORT is made before EXPORT/Pows; if either fails, no body is written.
  if (!PLAT_MakeDirectory((root + "/EXPORT").c_str()) || !PLAT_MakeDirectory(folder.c_str()))
    return false;
  bool ok = true;
  // The write comes before && ok, so every body is still written after one fails.
  for (const auto& [file, model] : vnMODELS_BugBodies()) ok = vnWRITE_POW(folder + "/" + file, model) && ok;
  return ok;
}

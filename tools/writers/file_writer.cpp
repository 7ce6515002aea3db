/*
 * Shared file helpers for the content writers: writing a buffer whole, making a mission's folder,
 * the two together, and printf-style appending to a text buffer. Each failing helper traces once,
 * starting with the caller's name, and returns false.
 */
#include "tools/writers/file_writer.h"

#include <cstdarg>
#include <cstdio>

#include "platform/files.h"
#include "platform/trace.h"

bool vnWRITE_WholeFile(const char* who, const std::string& path, const void* data, size_t size) {
  PLAT_FileHandle f(PLAT_FOpen(path.c_str(), "wb"));
  if (!f) {
    PLAT_Trace("%s: cannot create %s\n", who, path.c_str());
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f.get()) == size;
  // The close is checked as well as the write, because buffered bytes may fail to reach the file
  // only at close. Both failures give the same trace.
  if (!PLAT_CloseFile(f) || !written) {
    PLAT_Trace("%s: cannot write %s\n", who, path.c_str());
    return false;
  }
  return true;
}

bool vnWRITE_MissionFolder(const char* who, const std::string& root, const std::string& mission,
                           std::string* folder) {
  *folder = root + "/missions/" + mission;
  // The missions folder is made before the mission folder inside it; root itself is not made here.
  if (!PLAT_MakeDirectory((root + "/missions").c_str()) || !PLAT_MakeDirectory(folder->c_str())) {
    PLAT_Trace("%s: cannot make %s\n", who, folder->c_str());
    return false;
  }
  return true;
}

bool vnWRITE_MissionFile(const char* who, const std::string& root, const std::string& mission,
                         const std::string& name, const std::string& text) {
  std::string folder;
  if (!vnWRITE_MissionFolder(who, root, mission, &folder)) return false;
  return vnWRITE_WholeFile(who, folder + "/" + name, text.data(), text.size());
}

void vnWRITE_Append(std::string& out, const char* fmt, ...) {
  char line[512];
  va_list args;
  va_start(args, fmt);
  // vsnprintf cuts output longer than 511 characters short and always ends the buffer with a
  // terminator.
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  out += line;
}

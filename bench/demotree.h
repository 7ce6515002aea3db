#pragma once
// The demo tree that tools/mkcontent writes, in a temporary folder the benchmark works in.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Writes the tree with the mkcontent program into a new temporary folder named after tag and
// enters it; its path. Aborts when it cannot.
inline std::string vnBENCH_EnterDemoTree(const char* mkcontent, const char* tag) {
  std::string dir = (std::filesystem::temp_directory_path() / (std::string("vn_") + tag + "_bench_XXXXXX")).string();
  if (!mkdtemp(dir.data())) std::abort();
  const std::string command = std::string(mkcontent) + " '" + dir + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::abort();
  std::filesystem::current_path(dir);
  return dir;
}

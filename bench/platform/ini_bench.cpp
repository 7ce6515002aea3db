// The locale table: loading its 1,002 lines key by key through the INI reader, as the game
// does, against one plain parse of the same file into a hash map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/memory/memblock.h"
#include "platform/ini.h"
#include "shell/locale.h"
#include "tools/writers/locale_writer.h"

namespace {

constexpr int kReps = 41;
// A load takes about 100 us, short enough for one interruption to decide a run: a run loads ten
// times.
constexpr int kLoadsPerRun = 10;

std::vector<std::string> LocaleLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < VN_LOCALE_NUM_LINES; ++i)
    lines.push_back("Some localised text of a typical length " + std::to_string(i));
  return lines;
}

using VALUES = std::unordered_map<std::string, std::string>;

// What a plain program does: read the file and put every key's value in a hash map.
VALUES PlainParse(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
  }
  VALUES values;
  std::string_view all(text);
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t eq = line.find('='); eq != std::string_view::npos)
      values.emplace(line.substr(0, eq), line.substr(eq + 1));
    pos = end + 1;
  }
  return values;
}

// Both jobs must read the same table: every line the game loaded is the plain parse's value of
// its key, and the line written. Aborts, naming the first line that differs, when not.
void CheckSameTable(const std::vector<std::string>& lines) {
  PLAT_IniFlushCache();
  vnBENCH_RequireSame("locale_vs_plain_parse", vnLOCALE_SetLanguage(0) != -1, "the game did not load the table");
  const VALUES plain = PlainParse("Locale/LocaleData.eng");
  for (int i = 0; i < VN_LOCALE_NUM_LINES; ++i) {
    const auto found = plain.find("line" + std::to_string(i));
    const char* loaded = vnLOCALE_GetLine(i);
    const std::string why = "line " + std::to_string(i) + ": the game read \"" + (loaded ? loaded : "(none)") +
                            "\", the plain parse \"" + (found == plain.end() ? "(none)" : found->second) + "\"";
    vnBENCH_RequireSame("locale_vs_plain_parse",
                        found != plain.end() && loaded && found->second == loaded && found->second == lines[i],
                        why.c_str());
  }
}

// Single look-ups of a file that is not held: each checks the file and finds the key.
void BM_IniLookUp(benchmark::State& state) {
  char buf[1000];
  char key[16];
  int i = 0;
  for (auto _ : state) {
    std::snprintf(key, sizeof key, "line%d", i);
    i = (i + 1) % VN_LOCALE_NUM_LINES;
    benchmark::DoNotOptimize(
        PLAT_IniGetString(VN_LOCALE_SECTION, key, "", buf, sizeof buf, "Locale/LocaleData.eng"));
  }
}
BENCHMARK(BM_IniLookUp);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vnBENCH_TEMPDIR folder;
  const std::vector<std::string> lines = LocaleLines();
  if (!folder.Make("locale") || chdir(folder.Path().c_str()) != 0 || !vnWRITE_LocaleFile(".", "eng", lines) ||
      !SGE_InitMemory(0) || !SPW_CreateEngineBlocks()) {
    std::printf("cannot set up the locale table in %s\n", folder.Path().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  CheckSameTable(lines);
  const double ratio = vnBENCH_Compare(
      "locale table, key by key, 10 loads",
      [] {
        for (int i = 0; i < vnBENCH_Doubled(kLoadsPerRun); ++i) {
          PLAT_IniFlushCache();  // the game reads the table once, from the file
          benchmark::DoNotOptimize(vnLOCALE_SetLanguage(0));
        }
      },
      "locale table, plain parse, 10 loads",
      [] {
        for (int i = 0; i < kLoadsPerRun; ++i) benchmark::DoNotOptimize(PlainParse("Locale/LocaleData.eng").size());
      },
      kReps);
  // It read 1.08 to 1.15 on a quiet machine and 2.21 to 2.32 with twice the game's loads a run
  // (VN_BENCH_TWICE=1); the line sits between.
  vnBENCH_GoalAtMost("locale_vs_plain_parse", ratio, 1.6);

  vnLOCALE_Free();
  SPW_ReleaseEngineBlocks();
  SGE_ShutdownMemory();
  return 0;
}

#pragma once
// Scripted-sequence files (SSE): INI text with a "Definition" section and one "C%d" section per
// component holding its position ("P%d"), rotation ("R%d") and command ("N%d", "N%dC%d") keys.
// Values are written as the files hold them: positions in hundredths of a unit, rotations as
// stored before the reader turns them round.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VNWRITE_SSE_POSKEY {
  int32_t tick;
  float in[3];
  float out[3];
  float pos[3];
};

struct VNWRITE_SSE_ROTKEY {
  int32_t tick;
  float control[4];  // x, y, z, w
  float value[4];
};

// One command: texts for the types that carry them (in quotes), else the number after the type.
struct VNWRITE_SSE_COMMAND {
  int32_t type;
  std::vector<std::string> texts;
  int32_t number = 0;
};

struct VNWRITE_SSE_CMDKEY {
  int32_t tick;
  std::vector<VNWRITE_SSE_COMMAND> commands;
};

// The counts "NPK", "NRK" and "NCK" are the keys' unless given: a file whose count and keys
// disagree, as a damaged one does.
struct VNWRITE_SSE_COMPONENT {
  std::string name;
  std::string target;  // empty: none
  std::vector<VNWRITE_SSE_POSKEY> positions;
  std::vector<VNWRITE_SSE_ROTKEY> rotations;
  std::vector<VNWRITE_SSE_CMDKEY> commands;
  std::optional<int32_t> positionCount = std::nullopt, rotationCount = std::nullopt,
                         commandCount = std::nullopt;
};

struct VNWRITE_SSE {
  std::string name;
  int32_t ticks = 0;
  std::vector<VNWRITE_SSE_COMPONENT> components;
  std::optional<int32_t> componentCount = std::nullopt;  // "NumComponents"; the components' unless given
};

// The file's text; false, after a trace, for a text holding a double quote or a line break.
bool vnWRITE_SseText(const VNWRITE_SSE& sse, std::string* text);
// Writes the file; false after a trace.
bool vnWRITE_Sse(const std::string& path, const VNWRITE_SSE& sse);

// A fuzzer's seeds, a small file each: one command of every type the reader knows and of the
// first types past them, and each count ("NumComponents", "Length", "NPK", "NRK", "NCK") at 0,
// 1, its largest value and one past it. The file names say which. False after a trace.
bool vnWRITE_SseSeeds(const std::string& dir);

/*
 * Turns a VNWRITE_SSE into INI text with CRLF line ends, writes it, and builds a fuzzer's seed
 * files. Each name and text passes Plain before it is appended. vnWRITE_SseText writes the
 * Definition section and then one section per component through Component, which puts the counts
 * before the key lines. vnWRITE_Sse writes only text that was built in full, and each seed starts
 * from SeedBase and changes one command or one count.
 */
#include "tools/writers/sse_writer.h"

#include <climits>

#include "platform/trace.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/keyline_writer.h"
#include "world/mission/ssdef.h"

namespace {

bool Plain(const std::string& text, bool quoted) {
  // Texts written inside quotes may not hold a quote, but names and targets, written bare, may
  // hold one; a line break is refused in both because it would end the value early.
  if (text.find_first_of(quoted ? "\"\r\n" : "\r\n") == std::string::npos) return true;
  PLAT_Trace("vnWRITE_Sse: \"%s\" cannot stand in a sequence file\n", text.c_str());
  return false;
}

void Line(std::string* text, const std::string& key, const std::string& value) {
  *text += key + "=" + value + "\r\n";
}

std::string Floats(const float* values, int32_t count) {
  std::string s;
  // Each value brings its own leading space, so the list follows the tick directly.
  for (int32_t i = 0; i < count; i++) s += " " + vnWRITE_FloatText(values[i]);
  return s;
}

// Types 1 (bind camera) and 9 (loop) carry a number; the others carry their texts.
bool CommandText(const VNWRITE_SSE_COMMAND& c, std::string* value) {
  *value = std::to_string(c.type);
  // Any texts given with these two types are dropped.
  if (c.type == 1 || c.type == 9) {
    *value += " " + std::to_string(c.number);
    return true;
  }
  for (const std::string& t : c.texts) {
    if (!Plain(t, true)) return false;
    *value += " \"" + t + "\"";
  }
  return true;
}

bool Component(std::string* text, size_t index, const VNWRITE_SSE_COMPONENT& c) {
  if (!Plain(c.name, false) || !Plain(c.target, false)) return false;
  *text += "[C" + std::to_string(index) + "]\r\n";
  Line(text, "Name", c.name);
  if (!c.target.empty()) Line(text, "Target", c.target);
  // A given count is written even when it disagrees with the keys, and every key is still written,
  // which is how damaged files are made.
  Line(text, "NPK", std::to_string(c.positionCount.value_or(static_cast<int32_t>(c.positions.size()))));
  Line(text, "NRK", std::to_string(c.rotationCount.value_or(static_cast<int32_t>(c.rotations.size()))));
  Line(text, "NCK", std::to_string(c.commandCount.value_or(static_cast<int32_t>(c.commands.size()))));
  for (size_t i = 0; i < c.positions.size(); i++) {
    const VNWRITE_SSE_POSKEY& k = c.positions[i];
    Line(text, "P" + std::to_string(i),
         std::to_string(k.tick) + Floats(k.in, 3) + Floats(k.out, 3) + Floats(k.pos, 3));
  }
  for (size_t i = 0; i < c.rotations.size(); i++) {
    const VNWRITE_SSE_ROTKEY& k = c.rotations[i];
    Line(text, "R" + std::to_string(i),
         std::to_string(k.tick) + Floats(k.control, 4) + Floats(k.value, 4));
  }
  for (size_t i = 0; i < c.commands.size(); i++) {
    const std::string key = "N" + std::to_string(i);
    // The command key's own line holds only its tick, and its commands follow as NiC0, NiC1 and so
    // on.
    Line(text, key, std::to_string(c.commands[i].tick));
    for (size_t n = 0; n < c.commands[i].commands.size(); n++) {
      std::string value;
      // A false return leaves a partial text behind, so only the return value tells whether the
      // text can be used.
      if (!CommandText(c.commands[i].commands[n], &value)) return false;
      Line(text, key + "C" + std::to_string(n), value);
    }
  }
  return true;
}

}  // namespace

bool vnWRITE_SseText(const VNWRITE_SSE& sse, std::string* text) {
  // Cleared first so that a reused string never keeps an earlier file.
  text->clear();
  if (!Plain(sse.name, false)) return false;
  *text += "[Definition]\r\n";
  Line(text, "Name", sse.name);
  Line(text, "Length", std::to_string(sse.ticks));
  Line(text, "NumComponents",
       std::to_string(sse.componentCount.value_or(static_cast<int32_t>(sse.components.size()))));
  for (size_t i = 0; i < sse.components.size(); i++)
    if (!Component(text, i, sse.components[i])) return false;
  return true;
}

bool vnWRITE_Sse(const std::string& path, const VNWRITE_SSE& sse) {
  std::string text;
  if (!vnWRITE_SseText(sse, &text)) return false;
  return vnWRITE_WholeFile("vnWRITE_Sse", path, text.data(), text.size());
}

namespace {

// One component flying two keys with a turn and a command key, the sequence one second long.
VNWRITE_SSE SeedBase() {
  VNWRITE_SSE sse;
  sse.name = "Seed";
  sse.ticks = 4800;
  VNWRITE_SSE_COMPONENT c;
  c.name = "Camera";
  // Positions are in hundredths of a unit, so the first key stands at (1, 2, 3) units.
  c.positions = {{0, {0, 0, 0}, {0, 0, 0}, {100, 200, 300}}, {4800, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  c.rotations = {{0, {0, 0, 0, 1}, {0, 0, 0, 1}}};
  // One command key half way through the 4800-tick sequence; the type seeds add a second command
  // to it.
  c.commands = {{2400, {{SSCOMMAND_BINDCAMERA, {}, 1}}}};
  sse.components = {c};
  return sse;
}

// A command of the type with the texts or the number its line holds.
VNWRITE_SSE_COMMAND SeedCommand(int32_t type) {
  switch (type) {
    case SSCOMMAND_BINDCAMERA:
    case SSCOMMAND_LOOP:
      return {type, {}, 1};
    case SSCOMMAND_CREATEDOBJ:
    case SSCOMMAND_CREATEUNIT:
      return {type, {"Boat", "Boat01"}};
    case SSCOMMAND_CREATETASK:
      return {type, {"FlareEffect", "Flare", "1"}};
    case SSCOMMAND_SENDMESSAGE:
      return {type, {"Flare", "SetUnitMode", "3"}};
    // Any type not named above gets a single text.
    default:
      return {type, {"Boat"}};
  }
}

}  // namespace

bool vnWRITE_SseSeeds(const std::string& dir) {
  bool ok = true;
  for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, INT_MAX}) {
    VNWRITE_SSE sse = SeedBase();
    sse.components[0].commands[0].commands.push_back(SeedCommand(type));
    // The write comes before the && so that a failed seed does not stop the ones after it.
    ok = vnWRITE_Sse(dir + "/seed-type-" + std::to_string(type), sse) && ok;
  }
  struct Count {
    const char* name;
    int32_t largest;
    // Each entry's lambda captures nothing, so it turns into this function pointer; it returns the
    // count to override, which lets one loop cover all four counts.
    std::optional<int32_t>* (*field)(VNWRITE_SSE&);
  } counts[] = {
      {"NumComponents", VNSS_MAX_COMPONENTS, [](VNWRITE_SSE& s) { return &s.componentCount; }},
      {"NPK", VNSS_MAX_KEYS, [](VNWRITE_SSE& s) { return &s.components[0].positionCount; }},
      {"NRK", VNSS_MAX_KEYS, [](VNWRITE_SSE& s) { return &s.components[0].rotationCount; }},
      {"NCK", VNSS_MAX_KEYS, [](VNWRITE_SSE& s) { return &s.components[0].commandCount; }},
  };
  for (const Count& c : counts)
    for (int32_t value : {0, 1, c.largest, c.largest + 1}) {
      VNWRITE_SSE sse = SeedBase();
      *c.field(sse) = value;
      ok = vnWRITE_Sse(dir + "/seed-" + c.name + "-" + std::to_string(value), sse) && ok;
    }
  for (int32_t ticks : {0, 1, VNSS_MAX_TICKS, VNSS_MAX_TICKS + 1}) {
    VNWRITE_SSE sse = SeedBase();
    // Length has no separate count, so the tick value itself is set.
    sse.ticks = ticks;
    ok = vnWRITE_Sse(dir + "/seed-Length-" + std::to_string(ticks), sse) && ok;
  }
  return ok;
}

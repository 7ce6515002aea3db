#include "tools/writers/sse_writer.h"

#include "platform/trace.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/keyline_writer.h"

namespace {

bool Plain(const std::string& text, bool quoted) {
  if (text.find_first_of(quoted ? "\"\r\n" : "\r\n") == std::string::npos) return true;
  PLAT_Trace("vnWRITE_Sse: \"%s\" cannot stand in a sequence file\n", text.c_str());
  return false;
}

void Line(std::string* text, const std::string& key, const std::string& value) {
  *text += key + "=" + value + "\r\n";
}

std::string Floats(const float* values, int32_t count) {
  std::string s;
  for (int32_t i = 0; i < count; i++) s += " " + vnWRITE_FloatText(values[i]);
  return s;
}

// Types 1 (bind camera) and 9 (loop) carry a number; the others carry their texts.
bool CommandText(const VNWRITE_SSE_COMMAND& c, std::string* value) {
  *value = std::to_string(c.type);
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
  Line(text, "NPK", std::to_string(c.positions.size()));
  Line(text, "NRK", std::to_string(c.rotations.size()));
  Line(text, "NCK", std::to_string(c.commands.size()));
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
    Line(text, key, std::to_string(c.commands[i].tick));
    for (size_t n = 0; n < c.commands[i].commands.size(); n++) {
      std::string value;
      if (!CommandText(c.commands[i].commands[n], &value)) return false;
      Line(text, key + "C" + std::to_string(n), value);
    }
  }
  return true;
}

}  // namespace

bool vnWRITE_SseText(const VNWRITE_SSE& sse, std::string* text) {
  text->clear();
  if (!Plain(sse.name, false)) return false;
  *text += "[Definition]\r\n";
  Line(text, "Name", sse.name);
  Line(text, "Length", std::to_string(sse.ticks));
  Line(text, "NumComponents", std::to_string(sse.components.size()));
  for (size_t i = 0; i < sse.components.size(); i++)
    if (!Component(text, i, sse.components[i])) return false;
  return true;
}

bool vnWRITE_Sse(const std::string& path, const VNWRITE_SSE& sse) {
  std::string text;
  if (!vnWRITE_SseText(sse, &text)) return false;
  return vnWRITE_WholeFile("vnWRITE_Sse", path, text.data(), text.size());
}

#include "missions/control/sequences/sequences.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/memory/memblock.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/ssmath.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "world/mission/context.h"

namespace {

// A definition that vnSS_LoadDefinition made, freed by vnSS_FreeAll.
struct LOADED {
  SGE_DLLNODE link;
  VNSS_DEF* pDef;
};

// Sequences live in the running mission's level memory, which the game memory is too small
// for; outside a mission (tools, tests) they come from the game memory.
SGE_MEMBLOCK* Memory() {
  SGE_MEMBLOCK* level = vnMISSCONT_Outside().pLevelBlock;
  return level ? level : SGE_GameMem;
}

// The list lives in the mission record, which a mission's end clears to null links.
SGE_DLLNODE* Defs() {
  SGE_DLLNODE& head = vnMISSION_Context().sequenceDefs;
  if (!head.pNext) head.pNext = head.pPrev = &head;
  return &head;
}

// How many texts a command type carries; 0 for the others.
int32_t TextCount(int32_t type) {
  switch (type) {
    case SSCOMMAND_USER:
    case SSCOMMAND_BINDDOBJ:
    case SSCOMMAND_BINDUNIT:
    case SSCOMMAND_PLAYSOUND:
      return 1;
    case SSCOMMAND_CREATEDOBJ:
    case SSCOMMAND_CREATEUNIT:
      return 2;
    case SSCOMMAND_CREATETASK:
    case SSCOMMAND_SENDMESSAGE:
      return 3;
    default:
      return 0;
  }
}

void FreeCommands(VNSS_CMDKEY* key) {
  if (key->commands.pNext) SGE_ListFreeAll(&key->commands);
}


// One value of the file; values are cut at this length.
constexpr uint32_t kValueSize = 1024;

struct Value {
  char text[kValueSize];
};

// The key's value; false when it is missing or empty.
bool Read(const char* path, const char* section, const char* key, Value* v) {
  return PLAT_IniGetString(section, key, "", v->text, kValueSize, path) > 0;
}

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') p++;
}

// The field ends at a blank or the end of the value.
bool FieldEnds(const char* end) { return !*end || *end == ' ' || *end == '\t'; }

// A decimal integer in int32 range; false for letters, an empty field or an overflow.
bool TakeInt(const char*& p, int32_t* out) {
  SkipBlanks(p);
  int32_t v = 0;
  const auto [end, error] = std::from_chars(p, p + std::strlen(p), v);
  if (error != std::errc() || !FieldEnds(end)) return false;
  *out = v;
  p = end;
  return true;
}

// A finite number; false for letters, an empty field or an overflow. The reader ignores the
// locale, as the files are written.
bool TakeFloat(const char*& p, float* out) {
  SkipBlanks(p);
  float v = 0.0f;
  const auto [end, error] = std::from_chars(p, p + std::strlen(p), v);
  if (error != std::errc() || !std::isfinite(v) || !FieldEnds(end)) return false;
  *out = v;
  p = end;
  return true;
}

// A text in double quotes, copied into `out` without them; false when the quotes do not pair.
bool TakeQuoted(const char*& p, std::string* out) {
  SkipBlanks(p);
  if (*p != '"') return false;
  const char* close = std::strchr(p + 1, '"');
  if (!close) return false;
  out->assign(p + 1, close);
  p = close + 1;
  return true;
}

bool AtEnd(const char* p) {
  SkipBlanks(p);
  return *p == 0;
}

// Where the writer puts a key in its section: a file cut short lacks only keys that come after
// every key its last section holds. Keys the writer never writes come first.
using RANK = std::pair<int32_t, int64_t>;
RANK WriterRank(const std::string& key) {
  static constexpr const char* kFixed[] = {"Name", "Target", "Length", "NumComponents",
                                           "NPK",  "NRK",    "NCK"};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFixed)); i++)
    if (PLAT_EqualNoCase(key.c_str(), kFixed[i])) return {i, 0};
  // Then the keys P<i>, R<i> and N<i>, each command N<i>C<j> after its key.
  const char* kinds = "PRN";
  const char* kind =
      key.empty() ? nullptr : std::strchr(kinds, std::toupper(static_cast<unsigned char>(key[0])));
  if (!kind || !*kind) return {-1, 0};
  const char* end = key.c_str() + key.size();
  int32_t i = 0, j = -1;
  std::from_chars_result read = std::from_chars(key.c_str() + 1, end, i);
  if (read.ec != std::errc() || i < 0) return {-1, 0};
  if (*kind == 'N' && read.ptr < end && (*read.ptr == 'C' || *read.ptr == 'c')) {
    read = std::from_chars(read.ptr + 1, end, j);
    if (read.ec != std::errc() || j < 0) return {-1, 0};
  }
  if (read.ptr != end) return {-1, 0};
  return {static_cast<int32_t>(std::size(kFixed) + (kind - kinds)),
          (static_cast<int64_t>(i) << 32) + j + 1};
}

std::vector<std::string> SectionKeys(const char* path, const char* section);

// Where a file's text stops. The writer writes every section whole, in order: a file cut short
// ends before the components it counts, or its last section lacks keys a whole one holds after
// those it has.
struct TAIL {
  const char* path = nullptr;
  std::string last;             // the last section's name
  int32_t nLastComponent = -1;  // the component it is, -1 for none
  RANK held{-1, 0};             // the last section's last key by the writer's order
  std::string open;             // the key of a last line without a line break after it
};

// The component of a section "C<n>", -1 for another section.
int32_t ComponentOf(const std::string& section) {
  int32_t n = -1;
  if (section.size() < 2 || (section[0] != 'C' && section[0] != 'c')) return -1;
  const char* end = section.c_str() + section.size();
  const auto [at, error] = std::from_chars(section.c_str() + 1, end, n);
  return error == std::errc() && at == end && n >= 0 ? n : -1;
}

TAIL TailOf(const char* path) {
  TAIL tail;
  tail.path = path;
  const std::vector<std::string> sections = SectionKeys(path, nullptr);
  if (sections.empty()) return tail;
  tail.last = sections.back();
  tail.nLastComponent = ComponentOf(tail.last);
  for (const std::string& key : SectionKeys(path, tail.last.c_str()))
    tail.held = std::max(tail.held, WriterRank(key));
  return tail;
}

// A key of that kind ("position", "rotation", "command") its reader refuses: false. In the last
// line of a file without a line break after it, the cut fell inside its value.
bool RefuseKey(const TAIL& tail, const char* kind, const char* section, const char* key) {
  PLAT_Trace("Invalid %s key [%s] in scripted sequence [%s]!\n", kind, key, tail.path);
  if (PLAT_EqualNoCase(section, tail.last.c_str()) && PLAT_EqualNoCase(key, tail.open.c_str()))
    PLAT_Trace("SS: [%s] ends inside [%s] %s; the file is cut short\n", tail.path, section, key);
  return false;
}

// The section lacks the key where the file was cut short: said with the file's name.
bool CutBefore(const TAIL& tail, const char* section, const char* key) {
  if (!PLAT_EqualNoCase(section, tail.last.c_str()) || WriterRank(key) <= tail.held) return false;
  Value v;
  if (PLAT_IniGetString(section, key, "", v.text, kValueSize, tail.path) > 0) return false;
  PLAT_Trace("SS: [%s] ends in [%s] before its %s; the file is cut short\n", tail.path, section,
             key);
  return true;
}

// A count of keys or components: missing reads as 0 when allowed, with a trace, as every file
// written whole gives its counts (a file cut short loses them); negative, above the limit or not
// a number fails.
bool ReadCount(const char* path, const char* section, const char* key, int32_t limit,
               bool required, int32_t* out) {
  Value v;
  *out = 0;
  if (!Read(path, section, key, &v)) {
    if (required) PLAT_Trace("SS: [%s] misses %s in [%s]\n", path, key, section);
    else PLAT_Trace("SS: [%s] [%s] gives no %s; it has none\n", path, section, key);
    return !required;
  }
  const char* p = v.text;
  if (!TakeInt(p, out) || !AtEnd(p) || *out < 0 || *out > limit) {
    PLAT_Trace("SS: [%s] %s [%s] of [%s] is not a count up to %d\n", path, key, v.text, section,
               limit);
    return false;
  }
  return true;
}

// The array of count zeroed keys of that size; null is also the answer for no keys.
void* AllocKeys(int32_t count, uint32_t size, bool* ok) {
  *ok = true;
  if (count == 0) return nullptr;
  void* keys = SGE_MemCalloc(Memory(), uint32_t(count) * size);
  if (!keys) {
    PLAT_Trace("Unable to allocate memory for Scripted Sequence Definition!\n");
    *ok = false;
  }
  return keys;
}

// A key's tick, within the ticks a file may give.
bool TakeTick(const char*& p, int32_t* out) {
  return TakeInt(p, out) && *out >= -VNSS_MAX_TICKS && *out <= VNSS_MAX_TICKS;
}

// The curve between two keys sums its control points with weights up to 1: points within half
// the float range keep every pose finite, while a huge tangent could carry them to infinity.
bool ControlPointsStayFinite(const VNSS_POSKEY& a, const VNSS_POSKEY& b) {
  constexpr float kLimit = FLT_MAX / 2.0f;
  SPW_VECTOR points[2];
  vnSS_ControlPoints(a, b, &points[0], &points[1]);
  for (const SPW_VECTOR& v : points)
    for (float f : {v.x, v.y, v.z})
      if (!(std::fabs(f) <= kLimit)) return false;
  return true;
}

bool ReadPosKeys(const TAIL& tail, const char* section, VNSS_COMPONENT& c) {
  const char* path = tail.path;
  bool ok;
  c.pPosKeys = static_cast<VNSS_POSKEY*>(AllocKeys(c.nPosKeys, sizeof(VNSS_POSKEY), &ok));
  for (int32_t i = 0; ok && i < c.nPosKeys; i++) {
    char key[24];
    std::snprintf(key, sizeof key, "P%d", i);
    Value v;
    VNSS_POSKEY& k = c.pPosKeys[i];
    float* values[9] = {&k.vIn.x, &k.vIn.y, &k.vIn.z, &k.vOut.x, &k.vOut.y,
                        &k.vOut.z, &k.vPos.x, &k.vPos.y, &k.vPos.z};
    const char* p = v.text;
    ok = Read(path, section, key, &v) && TakeTick(p, &k.nTick);
    for (float* f : values) ok = ok && TakeFloat(p, f);
    if (!ok || !AtEnd(p)) return RefuseKey(tail, "position", section, key);
    for (float* f : values) *f *= VNSS_UNITS_PER_FILE_UNIT;
    if (i > 0 && !ControlPointsStayFinite(c.pPosKeys[i - 1], k)) {
      PLAT_Trace("Invalid position key [%s] in scripted sequence [%s]: its tangents reach past "
                 "the world\n", key, path);
      return false;
    }
  }
  return ok;
}

bool ReadRotKeys(const TAIL& tail, const char* section, VNSS_COMPONENT& c) {
  const char* path = tail.path;
  bool ok;
  c.pRotKeys = static_cast<VNSS_ROTKEY*>(AllocKeys(c.nRotKeys, sizeof(VNSS_ROTKEY), &ok));
  for (int32_t i = 0; ok && i < c.nRotKeys; i++) {
    char key[24];
    std::snprintf(key, sizeof key, "R%d", i);
    Value v;
    VNSS_ROTKEY& k = c.pRotKeys[i];
    const char* p = v.text;
    ok = Read(path, section, key, &v) && TakeTick(p, &k.nTick);
    for (float& f : k.afControl) ok = ok && TakeFloat(p, &f);
    for (float& f : k.afValue) ok = ok && TakeFloat(p, &f);
    if (!ok || !AtEnd(p)) return RefuseKey(tail, "rotation", section, key);
    // The files hold the inverse rotations: x, y and z turn the other way, w stays.
    for (float* q : {k.afControl, k.afValue})
      for (int32_t j = 0; j < 3; j++) q[j] = -q[j];
  }
  return ok;
}

// One command of a key; false for a malformed one. A type the game does not know is skipped.
bool ReadCommand(const TAIL& tail, const char* section, const char* key, const char* text,
                 VNSS_CMDKEY* cmdKey) {
  const char* p = text;
  int32_t type = 0;
  if (!TakeInt(p, &type) || type < 0) return RefuseKey(tail, "command", section, key);
  if (type > SSCOMMAND_LOOP) {
    PLAT_Trace("SS: [%d] is not a support command!\n", type);
    return true;
  }
  bool ok = true;
  VNSS_COMMAND* command = nullptr;
  if (int32_t count = TextCount(type)) {
    std::string texts[3];
    const char* pointers[3];
    for (int32_t i = 0; i < count && ok; i++) {
      ok = TakeQuoted(p, &texts[i]);
      pointers[i] = texts[i].c_str();
    }
    ok = ok && AtEnd(p);
    if (ok) command = vnSS_AddTextCommand(cmdKey, type, pointers, count);
  } else {
    int32_t on = 0;
    ok = TakeInt(p, &on) && AtEnd(p);
    if (ok) command = vnSS_AddCommand(cmdKey, sizeof(VNSS_COMMAND), type);
    if (command) command->bOn = on != 0;
  }
  if (!ok) return RefuseKey(tail, "command", section, key);
  if (!command) PLAT_Trace("Unable to allocate memory for Scripted Sequence Definition!\n");
  return command != nullptr;
}

// How many of the section's "N<key>C<n>" keys are numbered from `from` on.
int32_t CommandsFrom(const std::vector<std::string>& keys, int32_t key, int32_t from) {
  char prefix[24];
  const int length = std::snprintf(prefix, sizeof prefix, "N%dC", key);
  int32_t count = 0;
  for (const std::string& k : keys) {
    if (k.size() <= static_cast<size_t>(length) || !PLAT_EqualNoCase(k.substr(0, length).c_str(), prefix))
      continue;
    int32_t n = 0;
    const char* p = k.c_str() + length;
    const auto [end, error] = std::from_chars(p, k.c_str() + k.size(), n);
    count += error == std::errc() && !*end && n >= from;
  }
  return count;
}

// The section's keys, in file order.
std::vector<std::string> SectionKeys(const char* path, const char* section) {
  std::vector<char> buffer(4096);
  while (PLAT_IniGetString(section, nullptr, "", buffer.data(), uint32_t(buffer.size()), path) >=
             buffer.size() - 2 &&
         buffer.size() < (1u << 24))
    buffer.resize(buffer.size() * 2);
  std::vector<std::string> keys;
  for (const char* k = buffer.data(); *k; k += std::strlen(k) + 1) keys.emplace_back(k);
  return keys;
}

// The key's commands N<i>C0, C1, ... in order, up to the first one missing: the commands
// numbered past a gap are not the key's, and the trace names the gap and what is left unread.
bool ReadKeyCommands(const TAIL& tail, const char* section, int32_t i,
                     const std::vector<std::string>& keys, VNSS_CMDKEY& k) {
  const char* path = tail.path;
  int32_t n = 0;
  for (;; n++) {
    char key[48];
    std::snprintf(key, sizeof key, "N%dC%d", i, n);
    Value v;
    if (!Read(path, section, key, &v)) break;
    if (!ReadCommand(tail, section, key, v.text, &k)) return false;
  }
  if (const int32_t unread = CommandsFrom(keys, i, n + 1))
    PLAT_Trace("SS: [%s] [%s] N%d misses its command N%dC%d; the %d after it are not read\n", path,
               section, i, i, n, unread);
  return true;
}

bool ReadCmdKeys(const TAIL& tail, const char* section, VNSS_COMPONENT& c) {
  const char* path = tail.path;
  bool ok;
  c.pCmdKeys = static_cast<VNSS_CMDKEY*>(AllocKeys(c.nCmdKeys, sizeof(VNSS_CMDKEY), &ok));
  const std::vector<std::string> keys =
      c.nCmdKeys > 0 ? SectionKeys(path, section) : std::vector<std::string>{};
  for (int32_t i = 0; ok && i < c.nCmdKeys; i++) {
    VNSS_CMDKEY& k = c.pCmdKeys[i];
    SGE_ListInit(&k.commands);
    char key[48];
    std::snprintf(key, sizeof key, "N%d", i);
    Value v;
    const char* p = v.text;
    if (!Read(path, section, key, &v) || !TakeTick(p, &k.nTick) || !AtEnd(p))
      return RefuseKey(tail, "command", section, key);
    ok = ReadKeyCommands(tail, section, i, keys, k);
  }
  return ok;
}

// A name longer than its field is cut to it, with a trace: a component and the target that
// names it are cut alike, so they still find each other.
template <size_t N>
void CutName(const char* path, const char* section, const char* key, const char* text,
             char (&field)[N]) {
  if (std::strlen(text) >= N)
    PLAT_Trace("SS: [%s] [%s] %s is longer than %zu characters; cut to them\n", path, section, key,
               N - 1);
  std::snprintf(field, N, "%s", text);
}

// The keys the counts promise that the file was cut short before, said (the key readers then
// fail on the first of them).
void TraceKeysCut(const TAIL& tail, const char* section, const VNSS_COMPONENT& c) {
  if (!PLAT_EqualNoCase(section, tail.last.c_str())) return;
  const struct {
    const char* prefix;
    int32_t count;
  } keys[] = {{"P", c.nPosKeys}, {"R", c.nRotKeys}, {"N", c.nCmdKeys}};
  for (const auto& k : keys)
    for (int32_t i = 0; i < k.count; i++) {
      char key[24];
      std::snprintf(key, sizeof key, "%s%d", k.prefix, i);
      if (CutBefore(tail, section, key)) return;
    }
}

bool ReadComponent(const TAIL& tail, int32_t index, VNSS_COMPONENT& c) {
  const char* path = tail.path;
  char section[24];
  std::snprintf(section, sizeof section, "C%d", index);
  Value v;
  if (!Read(path, section, "Name", &v)) {
    if (tail.nLastComponent < index)
      PLAT_Trace("SS: [%s] ends before [%s]; the file is cut short\n", path, section);
    else if (!CutBefore(tail, section, "Name"))
      PLAT_Trace("SS: [%s] component [%s] has no name\n", path, section);
    return false;
  }
  CutName(path, section, "Name", v.text, c.Name);
  if (Read(path, section, "Target", &v)) {
    CutName(path, section, "Target", v.text, c.Target);
    c.dwFlags |= VNSS_COMP_TARGET;
  }
  c.afRot[3] = 1.0f;
  // A count the cut took would read as none: the component would lose its keys unsaid.
  const struct {
    const char* key;
    int32_t* count;
  } counts[] = {{"NPK", &c.nPosKeys}, {"NRK", &c.nRotKeys}, {"NCK", &c.nCmdKeys}};
  for (const auto& k : counts)
    if (CutBefore(tail, section, k.key) ||
        !ReadCount(path, section, k.key, VNSS_MAX_KEYS, false, k.count))
      return false;
  TraceKeysCut(tail, section, c);
  return ReadPosKeys(tail, section, c) && ReadRotKeys(tail, section, c) &&
         ReadCmdKeys(tail, section, c);
}

// The last line of a file that ends without a line break after it; empty for one that ends
// with one.
std::string OpenLastLine(const char* path) {
  PLAT_FileHandle f(std::fopen(path, "rb"));
  std::string text;
  char buffer[4096];
  for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) text.append(buffer, n);
  const size_t end = text.find_last_of("\r\n");
  return end == std::string::npos ? text : text.substr(end + 1);
}

std::string_view TrimBlanks(std::string_view s) {
  const size_t from = s.find_first_not_of(" \t\v\f");
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\v\f") - from + 1);
}

bool IsCommandKey(std::string_view key) {
  return key.size() > 1 && (key[0] == 'N' || key[0] == 'n') &&
         key.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// An editor may save a file without a line break after its last line, which is read as any
// other. A cut there leaves what no whole line is: a line the reader drops (a key without its
// '=', a section without its ']') or a key without a value. A command key without commands does
// nothing: one that ends a file without a line break was cut before its commands, or inside its
// tick. A cut inside another value the key readers refuse (RefuseKey); one between the
// digits of the last number leaves a number that a whole file may hold as well.
bool CutInsideTheLastLine(TAIL* tail) {
  const std::string text = OpenLastLine(tail->path);
  const std::string_view line = TrimBlanks(text);
  if (line.empty() || line[0] == ';') return false;
  const bool section = line[0] == '[';
  const size_t eq = line.find('=');
  if (line.find(section ? ']' : '=') == std::string_view::npos) {
    PLAT_Trace("SS: [%s] ends inside a line; the file is cut short\n", tail->path);
    return true;
  }
  if (section) return false;
  const std::string key(TrimBlanks(line.substr(0, eq)));
  if (TrimBlanks(line.substr(eq + 1)).empty()) {
    PLAT_Trace("SS: [%s] ends in [%s] before the value of %s; the file is cut short\n", tail->path,
               tail->last.c_str(), key.c_str());
    return true;
  }
  if (IsCommandKey(key)) {
    PLAT_Trace("SS: [%s] ends in [%s] at %s, before its commands; the file is cut short\n",
               tail->path, tail->last.c_str(), key.c_str());
    return true;
  }
  tail->open = key;
  return false;
}

// The whole definition of the file, or null (after a trace, everything freed). A file cut short
// is refused whole: what it still holds is not the sequence its author wrote.
VNSS_DEF* ReadDefinition(const char* path) {
  PLAT_IniHold hold(path);
  TAIL tail = TailOf(path);
  if (CutInsideTheLastLine(&tail)) return nullptr;
  for (const char* key : {"Name", "Length", "NumComponents"})
    if (CutBefore(tail, "Definition", key)) return nullptr;
  int32_t components = 0;
  if (!ReadCount(path, "Definition", "NumComponents", VNSS_MAX_COMPONENTS, true, &components))
    return nullptr;
  if (components == 0) {
    PLAT_Trace("SS: [%s] has no components\n", path);
    return nullptr;
  }
  VNSS_DEF* def = vnSS_AllocDefinition(components);
  if (!def) return nullptr;
  Value v;
  bool ok = Read(path, "Definition", "Name", &v);
  if (ok) CutName(path, "Definition", "Name", v.text, def->Name);
  ok = ok && ReadCount(path, "Definition", "Length", VNSS_MAX_TICKS, true, &def->nTicks) &&
       def->nTicks > 0;
  if (!ok) PLAT_Trace("SS: [%s] needs a name and a length above 0\n", path);
  def->fSeconds = float(def->nTicks) * VNSS_SECONDS_PER_TICK;
  for (int32_t i = 0; ok && i < components; i++)
    ok = ReadComponent(tail, i, vnSS_Components(def)[i]);
  if (ok) return def;
  vnSS_FreeDefinition(def);
  return nullptr;
}

}  // namespace

VNSS_DEF* vnSS_AllocDefinition(int32_t components) {
  if (components < 0) {
    PLAT_Trace("vnSS_AllocDefinition: %d components\n", components);
    return nullptr;
  }
  uint64_t size = sizeof(VNSS_DEF) + uint64_t(components) * sizeof(VNSS_COMPONENT);
  void* block = size <= UINT32_MAX ? SGE_MemCalloc(Memory(), uint32_t(size)) : nullptr;
  if (!block) {
    PLAT_Trace("Unable to allocate memory for Scripted Sequence Definition!\n");
    return nullptr;
  }
  auto* def = static_cast<VNSS_DEF*>(block);
  def->nComponents = components;
  return def;
}

void vnSS_FreeDefinition(VNSS_DEF* def) {
  if (!def) return;
  // An owner that frees its loaded sequence takes it off the mission's list too, or the
  // mission's end would free it again, into memory another owner has since taken.
  for (LOADED* loaded : SGE_ListRecords<LOADED>(Defs()))
    if (loaded->pDef == def) {
      SGE_ListRemove(&loaded->link);
      break;
    }
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++) {
    VNSS_COMPONENT& c = comps[i];
    if (c.pCmdKeys)
      for (int32_t k = 0; k < c.nCmdKeys; k++) FreeCommands(&c.pCmdKeys[k]);
    for (void* keys : {static_cast<void*>(c.pPosKeys), static_cast<void*>(c.pRotKeys),
                       static_cast<void*>(c.pCmdKeys)})
      if (keys) SGE_MemFree(keys);
  }
  SGE_MemFree(def);
}

VNSS_COMMAND* vnSS_AddCommand(VNSS_CMDKEY* key, uint32_t size, int32_t type) {
  if (!key || size < sizeof(VNSS_COMMAND)) return nullptr;
  auto* command = static_cast<VNSS_COMMAND*>(SGE_MemCalloc(Memory(), size));
  if (!command) return nullptr;
  if (!key->commands.pNext) SGE_ListInit(&key->commands);
  SGE_ListAddTail(&key->commands, &command->link);
  command->nType = type;
  return command;
}

VNSS_COMMAND* vnSS_AddTextCommand(VNSS_CMDKEY* key, int32_t type, const char* const* texts,
                                  int32_t count) {
  int32_t wanted = TextCount(type);
  if (wanted == 0 || !texts || count != wanted) return nullptr;
  uint64_t size = sizeof(VNSS_COMMAND);
  for (int32_t i = 0; i < count; i++) size += std::strlen(texts[i] ? texts[i] : "") + 1;
  if (size > UINT32_MAX) return nullptr;
  VNSS_COMMAND* command = vnSS_AddCommand(key, uint32_t(size), type);
  if (!command) return nullptr;
  char* store = reinterpret_cast<char*>(command + 1);
  const char** slots = type == SSCOMMAND_SENDMESSAGE ? &command->send.pszTask : command->apszText;
  for (int32_t i = 0; i < count; i++) {
    size_t length = std::strlen(texts[i] ? texts[i] : "");
    std::memcpy(store, texts[i] ? texts[i] : "", length + 1);
    slots[i] = store;
    store += length + 1;
  }
  if (type == SSCOMMAND_SENDMESSAGE) command->send.nMessageId = VNSS_UNBOUND;
  return command;
}

VNSS_COMPONENT* vnSS_FindComponent(VNSS_DEF* def, const char* name) {
  if (!def || !name) return nullptr;
  VNSS_COMPONENT* comps = vnSS_Components(def);
  for (int32_t i = 0; i < def->nComponents; i++)
    if (PLAT_EqualNoCase(comps[i].Name, name)) return &comps[i];
  return nullptr;
}

VNSS_DEF* vnSS_LoadDefinition(const char* file) {
  bool exists = false;
  std::string path = file ? PLAT_ResolvePath(file, &exists) : std::string();
  if (!exists) {
    PLAT_Trace("vnSS_LoadDefinition: no sequence file %s\n", file ? file : "(none)");
    return nullptr;
  }
  auto* loaded = static_cast<LOADED*>(SGE_MemCalloc(Memory(), sizeof(LOADED)));
  VNSS_DEF* def = loaded ? ReadDefinition(path.c_str()) : nullptr;
  if (!def) {
    if (loaded) SGE_MemFree(loaded);
    PLAT_Trace("[SS]: Error in Scripted Sequence [%s]!\n", file);
    return nullptr;
  }
  loaded->pDef = def;
  SGE_ListAddTail(Defs(), &loaded->link);
  return def;
}

void vnSS_FreeAll() {
  // Runners read their definitions to the end.
  vnSS_DestroyManager();
  // Each free takes its own record off the list.
  for (LOADED* loaded : SGE_ListRecords<LOADED>(Defs())) vnSS_FreeDefinition(loaded->pDef);
}

// Platoon files: the platoon in INI layout with CR LF line ends, then the byte sum of the file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/trace.h"
#include "shell/bytesum.h"
#include "shell/util.h"
#include "world/platoon/platman.h"

namespace {

constexpr char kFormatGuidText[] = "b7d192be-d3ee-4126-a5f1-5e0045ff9897";
constexpr char kRule[] =
    "//+---------------------------------------------------------------------------------------+";
// A unit line: name, flags, seven stats, rank, kills, experience, missions, profile, seven type
// names and eight medals.
constexpr int32_t kUnitFields = 29;
constexpr uint32_t kUnitValueSize = 1025;
constexpr int32_t kUnitTypeNames = 7;
// The training platoons wear insignia 9.
constexpr int32_t kInsignias = 10;

const char* TypeName(int32_t type) {
  if (type < 0 || type >= VN_UNIT_TYPE_COUNT) return "NULL";
  return vnUNITMAN_GetTypeInfo(type)->pszName;
}

// A name the file could not give back: a quote ends a quoted value early and a line break ends
// the line.
bool Writable(const char* text) { return !std::strpbrk(text, "\"\r\n"); }

void DefaultName(char (&name)[VNPLATOON_NAME_SIZE], const char* fallback) {
  if (!name[0]) std::snprintf(name, sizeof name, "%s", fallback);
}

bool Saved(const VNPLATOON_UNIT* u) {
  return u && !(u->dwFlags & VNPLATOON_UNIT_NOT_SAVED) && u->szName[0];
}

const char* Unwritable(const VNPLATOON* p) {
  for (const char* text : {p->szName, p->szLtName, p->szPlatoonName, p->szCurrentLevel})
    if (!Writable(text)) return text;
  for (const VNPLATOON_UNIT* u : p->apUnits)
    if (Saved(u) && !Writable(u->szName)) return u->szName;
  return nullptr;
}

// What the reader refuses in a soldier, or null. The writer asks the same, so that a saved
// platoon always opens again.
const char* UnitFault(const VNPLATOON_UNIT* u) {
  // "inf" and "nan" read as stats would spread into every sum and rank made of them.
  const float* s = u->stats.afStats;
  if (!std::all_of(s, s + VNPLATMAN_STATS, [](float v) { return std::isfinite(v); }))
    return "a stat that is no number";
  if (u->nRank < 0 || u->nRank >= VNPLATMAN_RANKS) return "a rank out of range";
  if (!vnPLATMAN_GetProfile(u->nProfile)) return "a profile out of range";
  return nullptr;
}

// What the reader refuses in the platoon's own values, or null.
const char* PlatoonFault(const VNPLATOON* p) {
  if (!p->szCurrentLevel[0]) return "no next mission";
  if (p->nUP == -1) return "upgrade points of -1, the mark of a missing value";
  if (!vnPLATMAN_GetProfile(p->nProfile)) return "a profile out of range";
  if (p->nInsignia < 0 || p->nInsignia >= kInsignias) return "an insignia out of range";
  return nullptr;
}

// Why the platoon as it stands would not open once written, or an empty text.
std::string Unreadable(const VNPLATOON* p) {
  if (const char* bad = Unwritable(p))
    return std::string("the name [") + bad + "] holds a quote or a line break";
  if (const char* fault = PlatoonFault(p)) return fault;
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
    if (const VNPLATOON_UNIT* u = p->apUnits[slot]; Saved(u))
      if (const char* fault = UnitFault(u)) return "unit " + std::to_string(slot) + " has " + fault;
  return std::string();
}

// Text written as CR LF lines.
struct Lines {
  std::string text;
  bool bCut = false;  // a line longer than the buffer: the file would not read back
  template <typename... A>
  void Add(const char* format, A... args) {
    char buf[1024];
    if (std::snprintf(buf, sizeof buf, format, args...) >= static_cast<int>(sizeof buf)) bCut = true;
    for (const char* c = buf; *c; ++c) {
      if (*c == '\n') text += '\r';
      text += *c;
    }
  }
};

void WriteHeader(Lines& out, const VNPLATOON* p) {
  const std::time_t now = std::time(nullptr);
  out.Add("[Info]\n");
  out.Add("l0=\"%s\"\n", kRule);
  out.Add("l1=\"// Vantoria platoon file\"\n");
  // ctime's own line feed puts the closing quote on the next line.
  out.Add("l2=\"// Auto-Generated on %s\"\n", std::ctime(&now));
  out.Add("l3=\"%s\"\n", kRule);
  out.Add("Name=\"%s\"\n", p->szName);
  out.Add("[GUID]\n");
  out.Add("guid=%s\n", kFormatGuidText);
  out.Add("[Platoon]\n");
  out.Add("LtName=\"%s\"\n", p->szLtName);
  out.Add("PlatoonName=\"%s\"\n", p->szPlatoonName);
  out.Add("Profile=%d\n", p->nProfile);
  out.Add("Insignia=%d\n", p->nInsignia);
  out.Add("CurrentLevel=\"%s\"\n", p->szCurrentLevel);
  out.Add("UP=%d\n", p->nUP);
}

void WriteUnit(Lines& out, int32_t slot, VNPLATOON_UNIT* u) {
  if (!Saved(u)) {
    out.Add("Unit%d=\n", slot);
    return;
  }
  u->dwFlags &= VNPLATOON_UNIT_SAVED_FLAGS;
  if (slot >= VNPLATOON_FIRST_SPECIALIST && u->nUnitType == VNPLATOON_NONE)
    u->nUnitType = VN_UNIT_TYPE_TERRAN_COMBATENG + vnPLATMAN_IsFemale(u);
  const float* s = u->stats.afStats;
  out.Add("Unit%d=\"%s\" %d %f %f %f %f %f %f %f %d %d %d %d %d %s %s %s %s %s %s %s %d %d %d %d %d "
          "%d %d %d\n",
          slot, u->szName, u->dwFlags, s[0], s[1], s[2], s[3], s[4], s[5], s[6], u->nRank,
          u->nKills, u->nExperience, u->nMissions, u->nProfile, TypeName(u->nUnitType),
          TypeName(u->nSuitType), TypeName(u->nSpecialistType), TypeName(u->anWeapons[0]),
          TypeName(u->anWeapons[1]), TypeName(u->anEquipment[0]), TypeName(u->anEquipment[1]),
          u->anMedals[0], u->anMedals[1], u->anMedals[2], u->anMedals[3], u->anMedals[4],
          u->anMedals[5], u->anMedals[6], u->anMedals[7]);
}

void WriteUpgrades(Lines& out, const VNPLATOON* p) {
  out.Add("[UPGRADES]\n");
  int32_t n = 0;
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (p->anUpgrade[type] == 1) out.Add("unit%d=%s\n", n++, TypeName(type));
  out.Add("[END]\n");
}

bool ReadGuid(const char* path, PLAT_GUID* guid) {
  char text[VNPLATOON_NAME_SIZE + 1] = {};
  PLAT_IniGetString("GUID", "guid", "", text, sizeof text, path);
  if (!text[0]) {
    PLAT_Trace("There is no GUID in the platoon file [%s].  Please create a NEW platoon from the "
               "Start Screen.\n", path);
    return false;
  }
  if (!vnUTIL_StringToGuid(text, guid) || !vnUTIL_GuidEqual(guid, &vnPLATMAN_FormatGuid())) {
    PLAT_Trace("The platoon file [%s] is using an old format.  Please create a NEW platoon from "
               "the Start Screen.\n", path);
    return false;
  }
  return true;
}

// A quote inside a value (the reader takes off the enclosing ones) could never be written
// back, and the platoon could never be saved again: it is dropped.
bool ReadText(const char* path, const char* section, const char* key, const char* fallback,
              char* out) {
  PLAT_IniGetString(section, key, fallback, out, VNPLATOON_NAME_SIZE, path);
  char* kept = out;
  for (const char* c = out; *c; ++c)
    if (*c != '"') *kept++ = *c;
  if (*kept) {
    *kept = '\0';
    PLAT_Trace("PLATMAN: the quote in %s of [%s] is dropped\n", key, path);
  }
  return out[0] != '\0';
}

bool ReadPlatoonValues(const char* path, VNPLATOON* p) {
  if (!ReadText(path, "Info", "Name", "UnNamed", p->szName) ||
      !ReadText(path, "Platoon", "LtName", "", p->szLtName) ||
      !ReadText(path, "Platoon", "PlatoonName", "", p->szPlatoonName) ||
      !ReadText(path, "Platoon", "CurrentLevel", "", p->szCurrentLevel))
    return false;
  p->nProfile = PLAT_IniGetInt("Platoon", "Profile", -1, path);
  p->nInsignia = PLAT_IniGetInt("Platoon", "Insignia", -1, path);
  p->nUP = PLAT_IniGetInt("Platoon", "UP", -1, path);
  if (const char* fault = PlatoonFault(p)) {
    PLAT_Trace("PLATMAN: the platoon has %s (profile %d, insignia %d)\n", fault, p->nProfile,
               p->nInsignia);
    return false;
  }
  return true;
}

// The soldier of a unit line, or null when the line does not hold one soundly.
VNPLATOON_UNIT* ReadUnit(const char* value, int32_t slot) {
  VNPLATOON_UNIT* u = vnPLATMAN_NewUnitRecord(0);
  if (!u) return nullptr;
  u->nRosterId = slot;
  char types[kUnitTypeNames][VNPLATOON_NAME_SIZE] = {};
  float* s = u->stats.afStats;
  int32_t* m = u->anMedals;
  // The flags as digits alone: "%u" would take "-1" as every bit set.
  char flags[12] = {};
  int end = 0;
  const int n = std::sscanf(
      value,
      "\"%63[^\"]\" %11[0-9] %f %f %f %f %f %f %f %d %d %d %d %d %63s %63s %63s %63s %63s %63s %63s "
      "%d %d %d %d %d %d %d %d %n",
      u->szName, flags, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &u->nRank,
      &u->nKills, &u->nExperience, &u->nMissions, &u->nProfile, types[0], types[1], types[2],
      types[3], types[4], types[5], types[6], &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7],
      &end);
  const bool whole = n == kUnitFields && value[end] == '\0';
  // Only the saved bits are ever written; another, such as "never saved", would lose the soldier.
  const unsigned long long word = std::strtoull(flags, nullptr, 10);
  const bool flagsKnown = (word & ~uint64_t{VNPLATOON_UNIT_SAVED_FLAGS}) == 0;
  u->dwFlags = static_cast<uint32_t>(word);
  const char* fault = whole ? UnitFault(u) : nullptr;
  if (!whole || fault || !flagsKnown) {
    PLAT_Trace("PLATMAN: unit %d: %d of %d values, rank %d, profile %d, flags %s%s%s\n", slot, n,
               kUnitFields, u->nRank, u->nProfile, flags, fault ? ", " : "", fault ? fault : "");
    vnPLATMAN_FreeUnit(u);
    return nullptr;
  }
  int32_t* words[kUnitTypeNames] = {&u->nUnitType,    &u->nSuitType,     &u->nSpecialistType,
                                    &u->anWeapons[0], &u->anWeapons[1], &u->anEquipment[0],
                                    &u->anEquipment[1]};
  for (int32_t i = 0; i < kUnitTypeNames; ++i) *words[i] = vnUNITMAN_FindTypeByName(types[i]);
  u->pLevel = vnPLATMAN_GetLevelRow(u->nExperience);
  return u;
}

bool ReadUnits(const char* path, VNPLATOON* p) {
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) {
    char key[16];
    std::snprintf(key, sizeof key, "Unit%d", slot);
    char value[kUnitValueSize] = {};
    PLAT_IniGetString("Platoon", key, "", value, sizeof value, path);
    if (!value[0]) continue;
    p->apUnits[slot] = ReadUnit(value, slot);
    if (!p->apUnits[slot]) return false;
  }
  return true;
}

bool ReadUpgrades(const char* path, VNPLATOON* p) {
  for (int32_t i = 0; i < VN_UNIT_TYPE_COUNT; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "unit%d", i);
    char value[VNPLATOON_NAME_SIZE + 1] = {};
    PLAT_IniGetString("UPGRADES", key, "", value, sizeof value, path);
    if (!value[0]) break;
    const int32_t type = vnUNITMAN_FindTypeByName(value);
    if (type < 0) {
      PLAT_Trace("PLATMAN: There was an invalid upgrade unit specified [%s], in platoon [%s]!\n",
                 value, path);
      return false;
    }
    p->anUpgrade[type] = 1;
  }
  return true;
}

}  // namespace

const PLAT_GUID& vnPLATMAN_FormatGuid() {
  static const PLAT_GUID guid = [] {
    PLAT_GUID g{};
    vnUTIL_StringToGuid(kFormatGuidText, &g);
    return g;
  }();
  return guid;
}

uint32_t vnPLATMAN_SavePlatoon(VNPLATOON* platoon, const char* path) {
  if (!platoon || !path) return 0;
  // Refused before the file is created, so that a good file is not replaced by one that
  // cannot be read.
  if (const std::string why = Unreadable(platoon); !why.empty()) {
    PLAT_Trace("PLATMAN: %s; the platoon is not saved to [%s]\n", why.c_str(), path);
    return 0;
  }
  DefaultName(platoon->szName, "NoName");
  DefaultName(platoon->szLtName, "LtName");
  DefaultName(platoon->szPlatoonName, "PlatName");
  Lines out;
  WriteHeader(out, platoon);
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) WriteUnit(out, slot, platoon->apUnits[slot]);
  WriteUpgrades(out, platoon);
  if (out.bCut) {
    PLAT_Trace("PLATMAN: a line of the platoon is too long to read back; not saved to [%s]\n", path);
    return 0;
  }
  const uint32_t sum =
      vnUTIL_ByteSum({reinterpret_cast<const uint8_t*>(out.text.data()), out.text.size()});
  uint8_t bytes[VNUTIL_BYTESUM_SIZE];
  PLAT_StoreLE32(bytes, sum);
  out.text.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  // Written whole beside the old file and renamed over it: a full disk or a kill mid-save
  // leaves the old platoon as it was, and the next save clears what a kill left.
  if (!PLAT_WriteFileClearingLeftovers(path, out.text.data(), out.text.size())) {
    PLAT_Trace("There was a problem writing the Platoon file!:\n[%s]\n", path);
    return 0;
  }
  // A file rewritten within the same second at the same size must not read back from the
  // cache as it was.
  PLAT_IniFlushCache();
  return sum;
}

int32_t vnPLATMAN_CheckPlatoonFile(const char* path) {
  if (!path || !vnUTIL_VerifyChecksum(path)) return 0;
  PLAT_GUID guid{};
  return ReadGuid(path, &guid) ? 1 : 0;
}

VNPLATOON* vnPLATMAN_OpenPlatoon(const char* path) {
  if (!path) return nullptr;
  if (!vnUTIL_VerifyChecksum(path)) {
    PLAT_Trace("The platoon checksum is invalid for [%s]!  Please create a NEW platoon from the "
               "Start Screen.\n", path);
    return nullptr;
  }
  PLAT_IniHold hold(path);
  VNPLATOON* p = vnPLATMAN_CreatePlatoon();
  if (!p) return nullptr;
  if (!ReadGuid(path, &p->guidFormat) || !ReadPlatoonValues(path, p) || !ReadUnits(path, p) ||
      !ReadUpgrades(path, p)) {
    PLAT_Trace("There was a problem reading the Platoon file!:\n[%s]\n", path);
    vnPLATMAN_FreePlatoon(p);
    return nullptr;
  }
  return p;
}

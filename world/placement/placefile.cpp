// The placement file: import and export.
#include "world/placement/placefile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "world/mission/filedata.h"
#include "world/placement/placement.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// Import reads the whole file, splits it at line feeds and hands each line to a reader chosen by
// its first non-blank letter. A 'C' line maps one bit of the file's player id to the mission
// player of that name. A 'P' line is held as a pending creation until the next 'P' line or the end
// of the file, so that an 'F' line after it can attach a command file. Export asks the unit
// manager for the player of each single-bit id and builds Info, Player and Unit sections, each
// under a ruled title. It then writes the text out in one atomic call.
constexpr int32_t kPlayerBits = 32;
constexpr int32_t kPlayerNameSize = VNPLAYER_NAME_SIZE;
constexpr size_t kIdDigits = 12;  // eleven digits: more than 32 bits hold, so a longer id is seen

// Types this file never places: the importer skips them, the exporter leaves them out. A
// hand-placed Dravik is the one exception the importer makes.
constexpr std::array<int32_t, 7> kNeverPlaced = {
    VN_UNIT_TYPE_AMMO_PLASMA_PACK,  VN_UNIT_TYPE_PE_BUGHOLE,    VN_UNIT_TYPE_PE_TELEPORTER,
    VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER, VN_UNIT_TYPE_TERRAN_ZR_DRAVIK,
    VN_UNIT_TYPE_WEAPON_TWIN50, VN_UNIT_TYPE_WEAPON_TWIN80};

bool NeverPlaced(int32_t type) {
  return std::find(kNeverPlaced.begin(), kNeverPlaced.end(), type) != kNeverPlaced.end();
}
bool NeverImported(int32_t type) { return type != VN_UNIT_TYPE_TERRAN_ZR_DRAVIK && NeverPlaced(type); }
// A shield dome is made by the soldier who raises it as he is created: written out, every import
// would add one more.
bool NeverExported(int32_t type) { return type == VN_UNIT_TYPE_PE_DOME || NeverPlaced(type); }

// Active zombies stand with the rifle their sex carries.
struct ZOMBIE_ARMS {
  int32_t nType;
  int32_t nWeapon;
};
constexpr ZOMBIE_ARMS kZombieArms[] = {
    {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0},
    {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
};

std::string PathOf(const char* missionName) {
  return std::string("missions/") + missionName + "/placement.txt";
}

// A file id must name exactly one player bit, so 0 (also what IdOf gives on overflow) and ids such
// as 6 are rejected.
bool SingleBit(uint32_t id) { return std::has_single_bit(id); }
// An id read as digits alone ("%u" takes "-2147483648" as bit 31); 0, no bit, past 32 bits.
uint32_t IdOf(const char* digits) {
  // Only digits reach this, so a value such as "4294967296" parses, exceeds UINT32_MAX and becomes
  // 0.
  const unsigned long long v = std::strtoull(digits, nullptr, 10);
  return v > UINT32_MAX ? 0 : static_cast<uint32_t>(v);
}
// The index into aPlayers: id 8 gives bit 3.
int32_t BitOf(uint32_t id) { return std::countr_zero(id); }

// The flat direction of a finite vector, scaled by its larger component first so that no square
// overflows; (1, 0, 0) for one without a flat part.
SPW_VECTOR Heading(SPW_VECTOR dir) {
  // Dividing by the larger flat component first keeps the squares small: (3, 4, 9) becomes (0.75,
  // 1, 0) and then normalises to (0.6, 0.8, 0); (0, 0, 5) gives (1, 0, 0).
  const float larger = std::max(std::fabs(dir.x), std::fabs(dir.y));
  if (!(larger > 0.0f)) return {1.0f, 0.0f, 0.0f};
  dir = {dir.x / larger, dir.y / larger, 0.0f};
  SPW_VecNormalise(&dir);
  return dir;
}

// What one import carries from line to line.
struct IMPORT {
  SGE_TASK* manager;
  const VNUNITMAN* state;
  uint32_t aPlayers[kPlayerBits];  // by the bit of the file's id: the id in this mission, 0 none
  // The unit line read but not yet created: creation waits so that a following 'F' line can still
  // name its command file.
  VNUNIT_CREATE pending;
  bool bPending;
  // The path from the last 'F' line read; the next creation uses it up.
  char szCommandFile[VNAIEDIT_PATH_SIZE];
  bool bCommandFile;
  int32_t nLine;
  // The last type name looked up: files list many units of one type in a row.
  char szLastType[VNPLACE_TYPE_NAME_SIZE];
  int32_t nLastType;
};

// A failed lookup (negative index) is cached too, so a run of lines with one unknown name looks it
// up once.
int32_t TypeIndex(IMPORT& im, const char* name) {
  if (std::strcmp(name, im.szLastType) != 0) {
    std::snprintf(im.szLastType, sizeof im.szLastType, "%s", name);
    im.nLastType = vnUNITMAN_FindTypeByName(name);
  }
  return im.nLastType;
}

void ReadPlayer(IMPORT& im, const char* line) {
  char letter = 0;
  char name[kPlayerNameSize] = {};
  char digits[kIdDigits] = {};
  int32_t fields[3] = {};
  // The three numbers after the id must be present for the line to count, but they are not used.
  if (std::sscanf(line, " %c %31s %11[0-9] %d %d %d", &letter, name, digits, &fields[0],
                  &fields[1], &fields[2]) != 6) {
    PLAT_Trace("Placement file loader: player line %d not read, LINE=[%s]\n", im.nLine, line);
    return;
  }
  const uint32_t id = IdOf(digits);
  if (!SingleBit(id)) {
    PLAT_Trace("Placement file loader: player \"%s\" has id %s, not one bit; line %d skipped\n",
               name, digits, im.nLine);
    return;
  }
  // Players are matched by name, so the file's id bit is mapped onto whatever id that player has
  // in this mission.
  const auto* player = SGE_Ask<VNPLAYER>(im.manager, SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(name), 0);
  if (!player) {
    PLAT_Trace("Placement file loader: no player \"%s\" in this mission; line %d skipped\n", name,
               im.nLine);
    return;
  }
  // A later line with the same bit replaces the earlier mapping.
  im.aPlayers[BitOf(id)] = player->dwId;
}

void ReadCommandFile(IMPORT& im, const char* line) {
  char letter = 0;
  if (std::sscanf(line, " %c %259s", &letter, im.szCommandFile) != 2) return;
  im.bCommandFile = true;
}

void CreatePending(IMPORT& im) {
  if (!im.bPending) return;
  im.bPending = false;
  // Clearing the flag here ties a command file to a single unit, even when the creation below
  // fails.
  const bool given = std::exchange(im.bCommandFile, false);
  auto* player = SGE_Ask<VNPLAYER>(im.manager, SGM_UNITMAN_PLAYER_BY_ID,
                                   static_cast<SGE_PARAM>(im.pending.dwPlayer), 0);
  if (!player) return;  // the ids were checked as the line was read
  im.pending.pTargetList = &player->units;
  // When the path is given but the cache has no data for it, the unit is made without a command
  // block, yet it is still bound to the path below.
  const VNAIEDIT_FILEDATA* file = given ? vnAIEDIT_GetFileData(im.szCommandFile) : nullptr;
  VNPLACE_COMMANDBLOCK block{};
  if (file) {
    std::snprintf(block.szName, sizeof block.szName, "%s", file->szPath);
    block.pszText = file->pText;
  }
  VNUNIT* unit = vnUNITMAN_CreateUnit(&im.pending, file ? &block : nullptr);
  if (!unit) {
    PLAT_Trace("Placement file loader: unit of type %d not created\n", im.pending.nType);
    return;
  }
  // The id and owner are copied so that the unit can be looked up again after setup; late commands
  // run only if that lookup still finds it.
  const uint32_t id = unit->dwId, owner = unit->dwPlayer;
  vnPLACE_ApplyUnitSetup(unit);
  if (file && vnUNITMAN_GetUnit(id)) vnPLParser_ApplyLateCommands(&block, unit);
  if (given) vnAIEDIT_BindUnitFile(owner, id, im.szCommandFile);
}

void ReadUnit(IMPORT& im, const char* line) {
  // The unit held from the previous 'P' line is created first, whether or not this line reads, so
  // its 'F' line must come between the two.
  CreatePending(im);
  char letter = 0;
  char type[VNPLACE_TYPE_NAME_SIZE] = {};
  char digits[kIdDigits] = {};
  SPW_VECTOR pos{}, dir{};
  // Whitespace in the format lets spaces stand around the parentheses and commas; all nine fields
  // must be read.
  if (std::sscanf(line, " %c %259s %11[0-9] ( %f , %f , %f ) ( %f , %f , %f )", &letter, type,
                  digits, &pos.x, &pos.y, &pos.z, &dir.x, &dir.y, &dir.z) != 9) {
    PLAT_Trace("Could not open placed unit, LINE=[%s]\n", line);
    return;
  }
  const int32_t index = TypeIndex(im, type);
  if (index < 0) {
    PLAT_Trace("Placement file loader: unknown unit type \"%s\" on line %d\n", type, im.nLine);
    return;
  }
  const uint32_t fileId = IdOf(digits);
  // An id that is not one bit, or a bit no 'C' line introduced, gives player 0 and skips the line.
  const uint32_t player = SingleBit(fileId) ? im.aPlayers[BitOf(fileId)] : 0;
  if (!player) {
    PLAT_Trace("Placement file loader: player id %s on line %d was never introduced\n", digits,
               im.nLine);
    return;
  }
  // Without an attribute table this projectile check is passed by.
  if (im.state->pAttrs && (im.state->pAttrs[index].dwFlags & VNUNIT_F_PROJECTILE)) {
    PLAT_Trace("Placement file loader: Ignoring projectile type \"%s\"\n", type);
    return;
  }
  if (NeverImported(index)) {
    PLAT_Trace("Placement file loader: Ignoring unit type: \"%s\"\n", type);
    return;
  }
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) ||
      !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) {
    PLAT_Trace("Placement file loader: non-finite value on line %d skipped\n", im.nLine);
    return;
  }
  dir = Heading(dir);
  // Reset so that no field of the previous unit's record carries over.
  im.pending = VNUNIT_CREATE{};
  im.pending.nType = index;
  im.pending.dwPlayer = player;
  im.pending.vPos = pos;
  im.pending.nBinding = 1;  // the mark of a unit placed from a file
  im.pending.vDir = dir;
  im.bPending = true;
}

void ReadLine(IMPORT& im, const char* line) {
  const char* c = line;
  while (*c && std::isspace(static_cast<unsigned char>(*c))) ++c;
  switch (*c) {
    case 'A': PLAT_Trace("VN_PLACEMENT_LINE_APPENDAGE not implemented yet!\n"); break;
    case 'C': ReadPlayer(im, line); break;
    case 'F': ReadCommandFile(im, line); break;
    case 'P': ReadUnit(im, line); break;
    default: break;  // 'I', comments, blank lines
  }
}

// Reads in 4096-byte chunks; false when the file does not open or a read error occurs, and the
// caller then drops the text.
bool ReadWhole(const std::string& path, std::string* out) {
  PLAT_FileHandle f(PLAT_FOpen(path.c_str(), "rb"));
  if (!f) return false;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) out->append(buffer, n);
  return !std::ferror(f.get());
}

// Export.
void Rule(std::string& out) {
  out += "#+";
  out.append(VNPLACE_FILE_RULE_WIDTH - 3, '-');
  out += "+\n";
}

void Title(std::string& out, std::string_view title) {
  Rule(out);
  std::string line = "#";
  line += title;
  // "#" and the title padded with spaces to 89 characters, then "+", so the title line is as wide
  // as the rule.
  line.resize(VNPLACE_FILE_RULE_WIDTH - 1, ' ');
  out += line + "+\n";
  Rule(out);
}

template <typename... Args>
void Append(std::string& out, const char* format, Args... args) {
  // Measures first, then grows the string by one byte more for the terminator snprintf writes,
  // then trims that byte; an empty or failed format appends nothing.
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, format, args...);
  out.resize(at + static_cast<size_t>(n));
}

// A value as the file shows it: one that prints as zero is written "0.000000", never "-0.000000",
// so an exported unit reads back and exports again the same.
double Shown(float v) { return std::fabs(v) < 0.0000005f ? 0.0 : static_cast<double>(v); }

void WriteUnit(std::string& out, VNUNIT* unit) {
  const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(unit->nType);
  if (!info) return;
  SPW_VECTOR facing{1.0f, 0.0f, 0.0f};
  // The facing stays (1, 0, 0) when the unit has no controller or the controller does not fill it.
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_GET_FACING, SGE_PtrParam(&facing), 0);
  Append(out, "%c %s %d (%f,%f,%f) (%f,%f,%f)\n", 'P', info->pszName,
         static_cast<int32_t>(unit->dwPlayer), Shown(unit->vPos.x), Shown(unit->vPos.y),
         Shown(unit->vPos.z), Shown(facing.x), Shown(facing.y), Shown(facing.z));
  char path[VNAIEDIT_PATH_SIZE];
  // An 'F' line follows only a unit bound to a command file, which import then attaches to the
  // unit just read.
  if (vnAIEDIT_GetUnitFile(unit->dwPlayer, unit->dwId, path, sizeof path))
    Append(out, "%c %s\n", 'F', path);
}

}  // namespace

// Called by import for each created unit; the weapon's type goes out as p1 of the equip message.
void vnPLACE_ApplyUnitSetup(VNUNIT* unit) {
  if (!unit || !unit->pController) return;
  for (const ZOMBIE_ARMS& z : kZombieArms)
    if (unit->nType == z.nType) SGE_Send(unit->pController, SGM_UNIT_EQUIP_HAND, z.nWeapon, 0);
}

int32_t vnPLACE_ImportFile(const char* missionName) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager || !missionName || !*missionName) {
    PLAT_Trace("Placement file loader: no unit manager or no mission; nothing imported\n");
    return 0;
  }
  // Units are destroyed before the file is read, so a missing or unreadable file leaves the map
  // empty.
  SGE_Send(manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
  const std::string path = PathOf(missionName);
  PLAT_Trace("Importing placement file: [%s]...\n", path.c_str());
  std::string text;
  if (!ReadWhole(path, &text)) {
    PLAT_Trace("Placement file loader: cannot read %s\n", path.c_str());
    return 0;
  }
  IMPORT im{};
  im.manager = manager;
  im.state = SGE_TaskData<VNUNITMAN>(manager);
  std::string line;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    ++im.nLine;
    // Lines end in a line feed: what follows the last one is no line.
    if (end == std::string::npos) {
      PLAT_Trace("Placement file loader: line %d has no line feed; skipped\n", im.nLine);
      break;
    }
    // An overlong line is skipped but still counted, so later line numbers in traces stay right.
    if (end - at > static_cast<size_t>(VNPLACE_FILE_MAX_LINE)) {
      PLAT_Trace("Placement file loader: line %d of %zu characters skipped\n", im.nLine, end - at);
    } else {
      line.assign(text, at, end - at);
      // Removes the carriage return of CRLF files.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ReadLine(im, line.c_str());
    }
    at = end + 1;
  }
  // Creates the unit held from the last 'P' line.
  CreatePending(im);
  // 1 even when lines were skipped.
  return 1;
}

int32_t vnPLACE_ExportFile(const char* missionName) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager || !missionName || !*missionName) {
    PLAT_Trace("Placement file exporter: no unit manager or no mission; nothing written\n");
    return 0;
  }
  const std::string path = PathOf(missionName);
  PLAT_Trace("Exporting placement file: [%s]...\n", path.c_str());
  VNPLAYER* players[kPlayerBits] = {};
  int32_t nPlayers = 0, nUnits = 0;
  uint32_t highest = 0;
  for (int32_t k = 0; k < kPlayerBits; ++k) {
    // Players are found by asking for each single-bit id, 1 << k for k from 0 to 31.
    players[k] = SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_ID, SGE_PARAM{1} << k, 0);
    if (!players[k]) continue;
    ++nPlayers;
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&players[k]->units)) {
      ++nUnits;
      // The highest unit id goes into the 'I' line, which import passes over.
      highest = std::max(highest, u->dwId);
    }
  }
  std::string out;
  Title(out, "+ Info Fields");
  Append(out, "%c %d %d %u\n", 'I', nUnits, nPlayers, highest);
  Title(out, "+ Player Fields");
  for (const VNPLAYER* p : players)
    if (p)
      Append(out, "%c %s %d %d %d %d\n", 'C', p->szName, static_cast<int32_t>(p->dwId),
             static_cast<int32_t>(p->dwAllyMask), static_cast<int32_t>(p->dwEnemyMask), p->bControl);
  Title(out, "+ Unit Fields");
  for (VNPLAYER* p : players) {
    if (!p) continue;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
      if (!NeverExported(u->nType)) WriteUnit(out, u);
  }
  // On failure the old file is left as it was.
  if (!PLAT_WriteFileAtomic(path.c_str(), out.data(), out.size())) {
    PLAT_Trace("Placement file exporter: cannot write %s; the old file stands\n", path.c_str());
    return 0;
  }
  return 1;
}

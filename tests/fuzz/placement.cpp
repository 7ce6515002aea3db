// The placement file, imported into the headless world's unit manager over the demo missions'
// command files: every unit it makes stands at a finite point, and what it made exports to a
// file that imports back to the same units, which export to the same lines (facings to the
// file's precision).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/world.h"
#include "world/mission/filedata.h"
#include "world/placement/placefile.h"
#include "world/unitman/unitmsg.h"

namespace {

constexpr char kMission[] = "test";
constexpr char kPath[] = "missions/test/placement.txt";

// The types of the demo files, and those the importer treats apart.
constexpr int32_t kTypes[] = {
    VN_UNIT_TYPE_TERRAN_ZR_0,         VN_UNIT_TYPE_TERRAN_CIVILIAN,   VN_UNIT_TYPE_BUG_WARRIOR,
    VN_UNIT_TYPE_BUG_SPITBUG,         VN_UNIT_TYPE_BUG_RHINO,         VN_UNIT_TYPE_BUG_PLASMA,
    VN_UNIT_TYPE_PE_POPTARGET_RED,    VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE,
    VN_UNIT_TYPE_TERRAN_ZR_DRAVIK,    VN_UNIT_TYPE_PE_DOME,           VN_UNIT_TYPE_PROJECTILE_GRENADE_0};

std::vector<VNWRITE_UNITATTR> Rows() {
  std::vector<VNWRITE_UNITATTR> rows;
  for (int32_t type : kTypes)
    rows.push_back(vnworld::Row(type, type == VN_UNIT_TYPE_PROJECTILE_GRENADE_0 ? VNUNIT_F_PROJECTILE : 0));
  return rows;
}

// The facing each unit was made with, which its controller answers as a real one does.
std::map<uint32_t, SPW_VECTOR> g_facing;

void Prepare(vnworld::TestWorld& world) {
  if (!vnworld::WriteDemoTree(world.content().path())) vnfuzz::Fail("no demo tree");
  world.SetHook([](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (msg == SGM_TASK_CREATE && p2) g_facing[SGE_ParamPtr<VNUNIT>(p1)->dwId] = SGE_ParamPtr<VNUNIT_CREATE>(p2)->vDir;
    if (msg == SGM_UNIT_GET_FACING && unit) {
      *SGE_ParamPtr<SPW_VECTOR>(p1) = g_facing[unit->dwId];
      return 1;
    }
    return -1;
  });
}

void CheckUnits(SGE_TASK* manager) {
  for (int32_t k = 0; k < 32; ++k) {
    const auto* p = SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_ID, SGE_PARAM{1} << k, 0);
    if (!p) continue;
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
      if (!std::isfinite(u->vPos.x) || !std::isfinite(u->vPos.y) || !std::isfinite(u->vPos.z))
        vnfuzz::Fail("a placed unit stands at a non-finite point");
  }
}

// Imports the file as it stands and exports what it made; the export's bytes but for its info
// line, whose highest unit id grows with every import.
std::string ImportAndExport(SGE_TASK* manager) {
  if (vnPLACE_ImportFile(kMission) != 1) vnfuzz::Fail("a file that opens is not imported");
  SGE_DispatchMessages();
  CheckUnits(manager);
  if (vnPLACE_ExportFile(kMission) != 1) vnfuzz::Fail("no export");
  std::string text = vnfuzz::ReadAll(kPath);
  const size_t info = text.find("\nI ");
  if (info != std::string::npos) text.erase(info + 1, text.find('\n', info + 1) - info);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Two lines of a unit that differ only in its facing, which the import normalises: the facings
// are compared at the six decimals the file holds, where a normalised one may round either way.
bool SameUnit(const std::string& a, const std::string& b) {
  const size_t fa = a.rfind(" ("), fb = b.rfind(" (");
  float da[3], db[3];
  if (a.rfind("P ", 0) != 0 || fa == std::string::npos || a.substr(0, fa) != b.substr(0, fb) ||
      std::sscanf(a.c_str() + fa, " (%f,%f,%f)", &da[0], &da[1], &da[2]) != 3 ||
      std::sscanf(b.c_str() + fb, " (%f,%f,%f)", &db[0], &db[1], &db[2]) != 3)
    return false;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(da[k] - db[k]) > 1.5e-6f) return false;
  return true;
}

bool SameExport(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = Lines(a), lb = Lines(b);
  if (la.size() != lb.size()) return false;
  for (size_t i = 0; i < la.size(); ++i)
    if (la[i] != lb[i] && !SameUnit(la[i], lb[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnworld::TestWorld& world = vnfuzz::World(Rows(), Prepare);
  vnfuzz::Write(kPath, data, size);
  // The command files are read afresh for each input, as for each mission.
  vnAIEDIT_FreeFileCache();
  vnAIEDIT_InitFileCache();
  const std::string once = ImportAndExport(world.manager());
  if (!SameExport(ImportAndExport(world.manager()), once)) vnfuzz::Fail("an exported file imports to other units");
  return 0;
}

// The model library written into the demo tree.
#include "tools/mkcontent/models.h"

#include <cctype>
#include <set>

#include "engine/object/object.h"
#include "platform/files.h"
#include "tools/mkcontent/c1m1a.h"
#include "tools/mkcontent/c1m7.h"
#include "tools/mkcontent/c2m1.h"
#include "tools/mkcontent/c2m2.h"
#include "tools/mkcontent/c2m3.h"
#include "tools/mkcontent/c2m4.h"
#include "tools/mkcontent/c2m6.h"
#include "tools/mkcontent/c3m3.h"
#include "tools/mkcontent/soldiers.h"
#include "tools/models/bugbodies.h"
#include "tools/models/burstbugs.h"
#include "tools/models/models.h"
#include "tools/models/playobjects.h"
#include "terran/terunit.h"
#include "tools/models/sequencecast.h"
#include "tools/models/soldiers.h"
#include "tools/models/vehicles.h"
#include "tools/models/windmill.h"
#include "tools/writers/packed_writer.h"
#include "world/featunit/featunit.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kFeatureTicks = 4800;  // a second

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "Export/Pows/name.pow" -> "name".
std::string Stem(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  return base.substr(0, base.rfind('.'));
}

}  // namespace

bool vnMKCONTENT_Models(const std::string& root) {
  const std::string folder = root + "/EXPORT/Pows";
  if (!PLAT_MakeDirectory((root + "/EXPORT").c_str()) || !PLAT_MakeDirectory(folder.c_str()))
    return false;
  vnPACKED_TABLES tables;
  bool ok = true;
  for (const vnMODEL& m : {vnMODELS_Figure(), vnMODELS_Cube(), vnMODELS_Sphere()}) {
    ok = vnWRITE_POW(folder + "/" + m.name + ".pow", m) && ok;
    ok = vnWRITE_PDO(folder + "/" + m.name + ".pdo", m, tables) && ok;
  }
  for (const auto& [file, m] : vnMODELS_BugHoleCages()) ok = vnWRITE_PDO(folder + "/" + file, m, tables) && ok;
  std::vector<vnMODEL> missionObjects = vnMKCONTENT_VolcanoObjects();
  for (const auto& more : {vnMKCONTENT_DomeObjects(), vnMKCONTENT_DamObjects(), vnMKCONTENT_HaulObjects(),
                           vnMKCONTENT_OilFieldObjects(), vnMKCONTENT_NovaObjects(),
                           vnMKCONTENT_OutpostObjects()})
    missionObjects.insert(missionObjects.end(), more.begin(), more.end());
  // The feature units' destruction and component models, where their table names them and no
  // mission writes its own: a box that plays once.
  std::set<std::string> named;
  for (const vnMODEL& m : missionObjects) named.insert(Lower(m.name));
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (const VNFEATUNIT_TYPE* row = vnFEATUNIT_GetType(type))
      for (const char* file : {row->pszDestruction, row->pszComponent})
        if (const std::string name = file ? Stem(file) : ""; !name.empty() && named.insert(Lower(name)).second)
          missionObjects.push_back(vnMODELS_OneShot(name, "Play", kFeatureTicks));
  for (const vnMODEL& m : missionObjects) {
    ok = vnWRITE_POW(folder + "/" + m.name + ".pow", m) && ok;
    ok = vnWRITE_PDO(folder + "/" + m.name + ".pdo", m, tables) && ok;
  }
  // The sequence vehicles' POW files come with their sequences; a game with a display loads
  // their packed images, which index these tables.
  for (const vnMODEL& m : vnMODELS_SequenceVehicles())
    ok = vnWRITE_PDO(folder + "/" + m.name + ".pdo", m, tables) && ok;
  // So do the sequences' cast and the play objects that missions preload, so that they show at
  // once instead of unlit and untextured.
  std::vector<std::pair<std::string, vnMODEL>> preloaded = vnMODELS_SequenceCast();
  for (auto& object : vnMODELS_PlayObjects()) preloaded.push_back(std::move(object));
  for (const auto& [file, m] : preloaded)
    ok = vnWRITE_PDO(folder + "/" + file.substr(0, file.rfind('.')) + ".pdo", m, tables) && ok;
  // The soldiers and the bugs a mission shows, each beside its POW file: a game with a display
  // loads them from their packed images, whose textures it takes.
  std::set<std::string> packed;
  for (const auto& [path, m] : vnMKCONTENT_SoldierBodies()) {
    packed.insert(Lower(Stem(path)));
    ok = vnWRITE_PDO(SPW_PackedObjectPath((root + "/" + path).c_str()), m, tables) && ok;
  }
  std::vector<std::pair<std::string, vnMODEL>> bugs = vnMODELS_BugBodies();
  for (auto& bug : vnMODELS_BurstBugs()) bugs.push_back(std::move(bug));
  for (const auto& [file, m] : bugs)
    ok = vnWRITE_PDO(SPW_PackedObjectPath((folder + "/" + file).c_str()), m, tables) && ok;
  // The soldiers' models that missions load as objects of their own (C2M4's command suit, C2M6's
  // Mist soldier), where no soldier's class names them.
  const char* const* anims = vnTERUNIT_GetAnimNames();
  const vnMODEL soldier =
      vnMODELS_Soldier("soldier", {anims, anims + VNTERUNIT_ANIM_NAMES}, kFeatureTicks);
  for (const char* stem : {"TCom3MaMAnims", "TMistMaMAnims"})
    if (!packed.count(Lower(stem))) ok = vnWRITE_PDO(folder + "/" + stem + ".pdo", soldier, tables) && ok;
  const vnMODEL cage = vnMKCONTENT_DrillCourseCage();
  ok = vnWRITE_PDO(folder + "/" + cage.name + ".pdo", cage, tables) && ok;
  // The formation markers load from their POW files alone, as does the grenade (a ball, which
  // grenades and mines scale by their size).
  std::vector<vnMODEL> powOnly = vnMODELS_FormationMarkers();
  powOnly.push_back(vnMODELS_Sphere());
  powOnly.back().name = "grenade";
  // The missiles' bodies.
  for (const char* name : {"homing", "pmissile"}) {
    powOnly.push_back(vnMODELS_Cube());
    powOnly.back().name = name;
  }
  // The nova bomb, a box set on the ground.
  powOnly.push_back(vnMODELS_Cube());
  powOnly.back().name = "novabomb";
  // The windmill that turns on each windmill shaft.
  powOnly.push_back(vnMODELS_Windmill());
  for (const vnMODEL& m : powOnly) ok = vnWRITE_POW(folder + "/" + m.name + ".POW", m) && ok;
  return vnWRITE_PackedTables(folder, tables) && ok;
}

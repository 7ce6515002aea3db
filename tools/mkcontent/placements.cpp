// C1M1A's placed units stand at the south edge and in the south-east corner of the map, beyond
// the soldiers' sight from the landing area, the holes and the ways the strike team walks: two dormant spit bugs sharing one command file
// and a dormant rhino of the computer, and a civilian of the player's side; the drill course's
// instructor and pop-up targets stand on its course.
#include "tools/mkcontent/placements.h"

#include "tools/mkcontent/c1m1a.h"
#include "tools/mkcontent/network.h"
#include "tools/models/terrain.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/placement_writer.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kMission[] = "C1M1A";
constexpr char kDormantFile[] = "missions/C1M1A/dormant.txt";
constexpr char kRhinoFile[] = "missions/C1M1A/rhino.txt";
constexpr uint32_t kHuman = 1, kComputer = 2;

VNWRITE_PLACEDUNIT Unit(int32_t type, uint32_t player, float dx, float dy, float dirX, float dirY,
                        const char* commandFile) {
  const float x = vnMODELS_TERRAIN_PAD_X + dx, y = vnMODELS_TERRAIN_PAD_Y + dy;
  return {vnUNITMAN_GetTypeInfo(type)->pszName, player, {x, y, vnMODELS_TerrainHeight(x, y)},
          {dirX, dirY, 0.0f}, commandFile};
}

bool WriteText(const std::string& root, const char* path, const std::string& text) {
  return vnWRITE_WholeFile("vnMKCONTENT_Placements", root + "/" + path, text.data(), text.size());
}

}  // namespace

bool vnMKCONTENT_Placements(const std::string& root) {
  VNWRITE_PLACEMENTFILE file;
  file.players = {{"Human", kHuman, 1}, {"Computer", kComputer, 0}};
  file.units = {
      Unit(VN_UNIT_TYPE_TERRAN_CIVILIAN, kHuman, 0.0f, -110.0f, 0.0f, 1.0f, ""),
      Unit(VN_UNIT_TYPE_BUG_SPITBUG, kComputer, 110.0f, -104.0f, -1.0f, 0.0f, kDormantFile),
      Unit(VN_UNIT_TYPE_BUG_SPITBUG, kComputer, 110.0f, -96.0f, -1.0f, 0.0f, kDormantFile),
      Unit(VN_UNIT_TYPE_BUG_RHINO, kComputer, 114.0f, -100.0f, -1.0f, 0.0f, kRhinoFile),
  };
  for (VNWRITE_PLACEDUNIT& unit : vnMKCONTENT_DrillCourseUnits(kHuman, kComputer))
    file.units.push_back(std::move(unit));
  VNWRITE_PLACEBLOCK dormant{"dormant", {{"SetDormant", "true"}}};
  VNWRITE_PLACEBLOCK rhino{"rhino", {{"Label", "Rhino"}, {"SetDormant", "true"}}};
  std::string dormantText, rhinoText;
  return vnWRITE_PlacementBlockText(dormant, &dormantText) &&
         vnWRITE_PlacementBlockText(rhino, &rhinoText) &&
         vnWRITE_PlacementFile(root, kMission, file) && WriteText(root, kDormantFile, dormantText) &&
         WriteText(root, kRhinoFile, rhinoText);
}

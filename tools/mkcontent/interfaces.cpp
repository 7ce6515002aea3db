// C1M2's interface file: the briefing presents the warrior, the strike team may take two
// targeting systems, must field a medic and may not take the plasma cannon.
#include "tools/mkcontent/interfaces.h"

#include "tools/writers/interface_writer.h"

bool vnMKCONTENT_Interfaces(const std::string& root) {
  VNWRITE_INTERFACEFILE c1m2;
  c1m2.bugs = {"VN_UNIT_TYPE_BUG_WARRIOR"};
  c1m2.tech = {{"VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1", 2}};
  c1m2.mandatory = {{"VN_UNIT_TYPE_TERRAN_MEDIC", 1}};
  c1m2.excluded = {"VN_UNIT_TYPE_WEAPON_PLASMACANNON_0"};
  return vnWRITE_InterfaceFile(root, "C1M2", c1m2);
}

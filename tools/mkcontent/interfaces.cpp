// C1M2's interface file: the briefing presents the warrior and the hopper, the strike team may take two
// targeting systems, must field a medic and the grenade launchers that bring the holes down, and
// may not take the better field binoculars, which no platoon of the demo tree carries: the Cortex
// platoon's flame trooper goes into C1M2 as he is.
#include "tools/mkcontent/interfaces.h"

#include "tools/mkcontent/c1m2.h"
#include "tools/writers/interface_writer.h"

bool vnMKCONTENT_Interfaces(const std::string& root) {
  VNWRITE_INTERFACEFILE c1m2;
  c1m2.bugs = {"VN_UNIT_TYPE_BUG_WARRIOR", "VN_UNIT_TYPE_BUG_HOPPER"};
  c1m2.tech = {{"VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1", 2}};
  c1m2.mandatory = {{"VN_UNIT_TYPE_TERRAN_MEDIC", 1},
                    {"VN_UNIT_TYPE_WEAPON_GRENADE_0", VNMKCONTENT_LANDING_LAUNCHERS}};
  c1m2.excluded = {"VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1"};
  return vnWRITE_InterfaceFile(root, "C1M2", c1m2);
}

#pragma once
// The rules of the mission hub: what the strike team holds against the mission's interface rows
// and allowances, whether it may launch, the lines of mandatory types the mission screen lists,
// and auto-select, which fills and equips the strike team to meet them.
#include <cstdint>

#include "engine/b2d/b2d.h"
#include "frontend/missioninterface.h"
#include "world/mission/missiondef.h"
#include "world/platoon/platman.h"

// Over the strike squads (36-53): the equipment words holding the item's base or upgraded type.
int32_t vnSTRIKE_CountItem(const VNPLATOON* platoon, int32_t item);
// The mandatory word of the type's row; 0 for no type.
int32_t vnSTRIKE_IsMandatory(const VNMISSION_INTERFACE* table, int32_t type);
// How many of the type the strike team holds: an item (hand or tech) in the strike squads'
// equipment, else soldiers of the type or its sex twin in slots 36-56.
int32_t vnFEMISSION_CountHeld(const VNPLATOON* platoon, int32_t type);
// 1 when the held count of the type's base version reaches that version's required count.
int32_t vnFEMISSION_IsMandatoryMet(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                                   int32_t type);
// The launch rules in order: every mandatory type met; no tech item above its limit; the
// strike squads within the squad allowance; the specialists within theirs. 1 when all hold.
int32_t vnFEMISSION_CanLaunch(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                              const VNMISSION_DEF* def);
// 1 for the missions whose briefing, reserve and outfitting pages stay closed.
int32_t vnFEMISSION_PagesClosed(const VNMISSION_DEF* def);

// A line of the mission screen's list of mandatory types.
struct VNFEMISSION_LINE {
  int32_t nType;
  int32_t nHeld;
  int32_t nRequired;
  uint32_t dwColour;
  char szText[128];  // "held/required name", "s" added unless one is required
};
constexpr uint32_t VNFEMISSION_MET_COLOUR = 0xFF67707Fu;
constexpr uint32_t VNFEMISSION_UNMET_COLOUR = 0xFFFF0000u;
// Fills at most max lines in type order; the number filled.
int32_t vnFEMISSION_MandatoryLines(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                                   VNFEMISSION_LINE* out, int32_t max);

// Gives the item to the first unmarked strike-squad soldier who may carry it and whose second
// hand word is empty, or any such soldier when forcing: into word 1 when he wears the combat
// harness, else, forcing, into word 0. His slot, -1 when nobody took it.
int32_t vnSTRIKE_GiveItem(VNPLATOON* platoon, int32_t item, int32_t force);
// Fills the strike squads to the squad allowance with the best soldiers, trims limited items,
// makes the mandatory specialists, places the mandatory tech items and weapons, and sorts the
// squad leaders. Every step gives a type up, with a trace, where no soldier or slot is left.
void vnSTRIKE_AutoSelect(VNPLATOON* platoon, const VNMISSION_INTERFACE* table,
                         const VNMISSION_DEF* def);
// A soldier dragged from one slot onto another: a specialist position makes him a specialist
// (the one there gives him his type, or the first allowed type of his sex while fewer than the
// allowed specialists are placed); leaving one strips him and hands his type to the soldier
// there; a strike-squad position that is empty takes him only while the squads hold fewer than
// their allowance. 1 when the two slots were exchanged, 0 when the drop is refused.
int32_t vnSTRIKE_Drop(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, const VNMISSION_DEF* def,
                      int32_t from, int32_t to);

// The specialist type of the soldier's sex that the interface does not exclude, after (step 1)
// or before (step -1) his own; from type 0 on when he has none. -1 when there is none.
int32_t vnSTRIKE_FindSpecialist(const VNMISSION_INTERFACE* table, const VNPLATOON_UNIT* soldier, int32_t step);
// A specialist made the next (1) or previous (-1) such type: the new type, or -1, changing
// nothing, when he is no specialist or there is none.
int32_t vnSTRIKE_StepSpecialist(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, VNPLATOON_UNIT* soldier,
                                int32_t step);

// The specialist positions (bit k for slot 54 + k) that are off under an allowance of that
// many specialists: three less the allowance, the empty ones first, from slot 56 back.
uint32_t vnSTRIKE_SpecialistsOff(const VNPLATOON* platoon, int32_t allowed);

struct VNCOMMON_ICONS;
// The slot of a position control: the reserve's 85-120 (slot + 85), the strike team's 58-78
// (slot + 22); -1 for any other control.
int32_t vnFE_SlotOfControl(int32_t id);
// What a position shows for the soldier in the slot by the view mode: 0 his own icon, 1-4 the
// icon of his equipment word mode - 1; none for an empty slot or word.
const SPW_B2DFRAME* vnRESERVE_PositionIcon(const VNCOMMON_ICONS* icons, const VNPLATOON* platoon, int32_t slot,
                                          int32_t viewMode);
// A soldier dropped on a reserve position: off a specialist position he loses his specialist
// type; the two slots exchange. 1 when exchanged, 0 for no soldier or a slot outside the platoon.
int32_t vnRESERVE_Drop(VNPLATOON* platoon, int32_t from, int32_t to);

#pragma once
// What the outfitting screen offers a soldier: the suits he may wear in the mission's campaign,
// the items he may carry and the tech items the mission allows, and his four equipment words
// filled by drops.
#include <cstdint>

#include "frontend/interface.h"
#include "frontend/missioninterface.h"
#include "world/platoon/platman.h"

struct VNOUTFIT_ENTRY {
  int32_t nType;
  int32_t bEnabled;
};
struct VNOUTFIT_LIST {
  int32_t nCount;
  VNOUTFIT_ENTRY aEntries[VN_UNIT_TYPE_COUNT];
};

// The suits (in type order) he may wear in the campaign (0-2); the one he wears shows his own
// type, which takes it off. None for a specialist.
void vnOUTFIT_SuitList(const VNPLATOON_UNIT* soldier, int32_t campaign, VNOUTFIT_LIST* out);
// The hand items he may carry that the mission does not exclude, each in the version in use.
// None for a specialist.
void vnOUTFIT_ItemList(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier,
                       const VNMISSION_INTERFACE* table, VNOUTFIT_LIST* out);
// The tech items the mission allows, in the version in use; an entry is off when the strike
// team has reached its limit and he is in it, when it is the combat harness and he wears a suit
// or carries one, or when he carries binoculars or a targeting system already.
void vnOUTFIT_TechList(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier,
                       const VNMISSION_INTERFACE* table, VNOUTFIT_LIST* out);
// How many of the strike team's soldiers carry the tech item.
int32_t vnOUTFIT_CountTech(const VNPLATOON* platoon, int32_t type);
// An item dropped on equipment word 0-3: a hand item into word 0 or 1 as he may carry it, a tech
// item into word 2 or 3 unless he is in the strike team and its limit is reached. 1 when taken.
int32_t vnOUTFIT_Drop(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier,
                      const VNMISSION_INTERFACE* table, int32_t word, int32_t type);

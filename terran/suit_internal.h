#pragma once
// What the suit classes' files share.
#include "terran/suit.h"

struct VNDAMAGE;
struct VNUNIT_CREATE;

// The death model into the record's deathModel and a pool of VNTERUNIT_SHOCKWAVES waves.
void vnSUIT_LoadDeathModel(VNTERUNIT* record);
// The exploding tiers' death model first, then the model (after its shared set), made raised
// above the creation point and listed with the unit; null when it cannot be made.
SPW_DOBJECT* vnSUIT_MakeModel(VNSUIT* suit, VNUNIT* unit, const VNUNIT_CREATE* create,
                              const VNSUIT_MODEL* model, float raise);

// The message steps of the shared handler.
void vnSUIT_Create(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, VNUNIT* unit,
                   const VNUNIT_CREATE* create);
void vnSUIT_Destroy(VNSUIT* suit);
void vnSUIT_Frame(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2);
void vnSUIT_Damaged(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, const VNDAMAGE* damage);
// SGM_INFANTRY_GIVE_ITEM: the weapon (a tier-0 suit's wrapped in a double weapon, one only), or
// null.
VNUNIT* vnSUIT_GiveWeapon(VNSUIT* suit, int32_t type);

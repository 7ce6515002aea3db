#pragma once
// What the infantry class's files share.
#include "terran/infantry.h"
#include "world/mission/ssdef.h"

struct VNDAMAGE;
struct VNMOVER_RECORD;
struct VNUNIT_CREATE;

// A foot soldier's shadow: its kind, flags, size and offset.
struct VNINFANTRY_SHADOW {
  int32_t kind;
  uint32_t flags;
  float size, offset;
};
// The flags of a soldier's shadow in the world.
constexpr uint32_t VNINFANTRY_SHADOW_FLAGS = 0x6F7;
// The shadow of a soldier out of a suit (the engineer's is larger).
inline constexpr VNINFANTRY_SHADOW VNINFANTRY_SOLDIER_SHADOW{
    6, VNINFANTRY_SHADOW_FLAGS, 0.6f, 1.0f};
// The shadow added under the model; null when none could be.
VNSHADOW* vnINFANTRY_AddShadow(SPW_DOBJECT* model, const VNINFANTRY_SHADOW& shadow);

// What a foot soldier's class builds at creation: its model, shared set, death model and shadow.
struct VNINFANTRY_BODY {
  const char* path;
  const char* set;
  const char* deathModel;  // null: none
  VNINFANTRY_SHADOW shadow;
  int32_t lights;  // helmet lights and the treatment glow
};

// The creation every foot-soldier class shares: the record (its lights and glow when the body
// has them), the death model, the model made and listed, and the soldier set up on it (running
// vnTERUNIT_Update each frame). The model, or null when it cannot be made.
SPW_DOBJECT* vnINFANTRY_CreateBody(VNINFANTRY* self, SGE_TASK* task, VNUNIT* unit,
                                   const VNUNIT_CREATE* create, const VNINFANTRY_BODY* body);
// Loads the body's model, makes its object in the mission's scene, lists it with the unit and
// gives it the body's shadow; null when the model or the object cannot be made.
SPW_DOBJECT* vnINFANTRY_MakeModel(VNINFANTRY* self, VNUNIT* unit, const VNUNIT_CREATE* create,
                                  const VNINFANTRY_BODY* body);
// Loads the death model into the record's deathModel; its slot, or SPW_NO_OBJECT_TYPE.
int32_t vnINFANTRY_LoadDeathModel(VNTERUNIT* soldier, const char* file = VNINFANTRY_VICTIM_MODEL);
// Loads the model file and makes its object raised above the creation point (the unit's place
// without a creation record), scaled for creation and starting at the animation, listed with the
// unit; null when it cannot be loaded, made or listed.
SPW_DOBJECT* vnINFANTRY_LoadModelObject(VNUNIT* unit, const VNUNIT_CREATE* create, const char* path,
                                        const char* set, float raise, int32_t anim);
// The infantry's answer to a message, for the classes built on it: true when *answer is the
// reply; false when the message goes on to the common handler.
bool vnINFANTRY_Handle(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                       SGE_RESULT* answer);
void vnINFANTRY_ShadowOn(VNINFANTRY* self, bool on);

// The messages only the infantry class answers (attack orders, the shadow switch, healing,
// turrets, the victim pose): the classes built on it hand them to the common handler.
bool vnINFANTRY_InfantryOnly(int32_t msg);

// Where a message goes after a class built on the infantry has seen it.
enum class VNINFANTRY_NEXT { ANSWERED, COMMON, INFANTRY };
// Such a class: its creation, its own messages, the infantry messages it leaves to the common
// handler, and whether it shows a worn suit's model in the soldier's place.
struct VNINFANTRY_KIND {
  SGE_RESULT (*create)(VNINFANTRY* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create);
  VNINFANTRY_NEXT (*own)(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                         SGE_RESULT* answer);
  bool (*leftToCommon)(int32_t msg);
  // SGM_UNIT_GET_OBJECT answers the model it shows (vnTERUNIT_GetVisibleModel).
  bool visibleModel = false;
};
// The handler of such a class: creation, then (once it has its unit) its own messages, then the
// infantry's; every message not answered ends in the common handler.
SGE_RESULT vnINFANTRY_KindHandler(const VNINFANTRY_KIND& kind, SGE_TASK* task, SGE_DATAREF* data,
                                  int32_t msg, SGE_PARAM p1, SGE_PARAM p2);
// The infantry's answer to a message the class rewrote.
VNINFANTRY_NEXT vnINFANTRY_HandleAs(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1,
                                    SGE_PARAM p2, SGE_RESULT* answer);
// The class instance that begins with the infantry's.
template <class T>
T* vnINFANTRY_As(VNINFANTRY* foot) {
  return reinterpret_cast<T*>(foot);
}
// SGM_INFANTRY_VICTIM_MODEL (1062): the victim object replaces the model; 0 when it cannot be made.
int32_t vnINFANTRY_ShowVictim(VNINFANTRY* self);
// SGM_INFANTRY_VICTIM_ANIM (1063): one of the five victim animations; 0 outside 0-4 or without the
// victim model.
int32_t vnINFANTRY_PlayVictim(VNINFANTRY* self, SGE_PARAM index, SGE_PARAM looping);

// Turrets.
// Gets off the gun of a queued turret order, when it still exists: the gun is freed, a Twin80's
// gunner steps off behind it (unless that step is off the path network: he stays on), and the
// stowed item comes back.
void vnTERUNIT_LeaveTurret(VNINFANTRY* self);
// The nearest free twin gun within 20 (the first found on a tie), which is told it is manned;
// null when none.
VNUNIT* vnTERUNIT_FindFreeTurret(const VNUNIT* soldier);
// Before taking the seat: no shadow, and no breath puffs until the soldier gets off.
void vnTERUNIT_ReadyToMount(VNINFANTRY* self);
void vnINFANTRY_ManTurret(VNINFANTRY* self, uint32_t flags, int32_t turretId);
void vnINFANTRY_GetOffTurret(VNINFANTRY* self, const SPW_VECTOR* exit);
void vnINFANTRY_GetOnTurret(VNINFANTRY* self, const SPW_VECTOR* mount, int32_t turretId);

// The order messages; the answer, or -1 when the message passes on to the common handler.
SGE_RESULT vnINFANTRY_Order(VNINFANTRY* self, int32_t msg, SGE_PARAM p1, SGE_PARAM p2);
// Where the soldier faces; ahead (0, 1, 0) without a movement record.
SPW_VECTOR vnINFANTRY_Facing(const VNTERUNIT* soldier);
// The update message: the soldier's frame unless it is dying or a script poses it.
void vnINFANTRY_Frame(VNINFANTRY* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2);
// The pieces of the frame: the scripted step or the soldier's own frame (true for the latter),
// the helmet lights following the head, the treatment glow at the hand.
bool vnINFANTRY_Step(VNINFANTRY* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2);
void vnINFANTRY_LightsStep(VNINFANTRY* self);
void vnINFANTRY_TreatmentStep(VNINFANTRY* self);

// Message 571: a unit of the type attached to the soldier (created in its attachment list at its
// position); the model is read again. The new unit or null.
VNUNIT* vnTERUNIT_AttachUnit(VNINFANTRY* self, int32_t type);
// Message 582: the carried item becomes current (on a gun it is put away in the old one's
// place); a change between thrown and other weapons ends an attack order; the fade reaches the
// new weapon. The item or null.
VNUNIT* vnINFANTRY_TakeItem(VNINFANTRY* self, int32_t itemId, SGE_PARAM mode);
// The ground mover runs one of the soldier's movement requests: the effect bits.
SGE_RESULT vnINFANTRY_RunRequest(VNINFANTRY* self, VNMOVER_REQUEST* request);
// SGM_UNIT_SEQUENCE_TRANSFORM: the soldier stands at the sequence's component (on the ground unless its
// height is kept), facing its rotation of (0, -1, 0).
void vnINFANTRY_PlaceScripted(VNINFANTRY* self, const VNSS_COMPONENT* component);

// Shared with the suit classes, which answer as infantry where they do not differ.
// Hurt (lower state 6-9): a hit then brings no new reaction.
bool vnINFANTRY_InHitState(const VNTERUNIT* soldier);
// Whether the damage kind asks for a hit reaction (0x200 without 0x800).
bool vnINFANTRY_HitReacts(const VNDAMAGE* damage);
// A new hit: the push it gives, the states it interrupts and the side it came from.
void vnINFANTRY_NoteHit(VNTERUNIT* soldier, SGE_TASK* task, const VNDAMAGE* damage);
// Under fire a soldier with a heavy weapon in hand (or none) takes up a lighter one, once.
void vnINFANTRY_PutAwayHeavyWeapon(VNTERUNIT* soldier);
// SGM_MOVER_IGNORE_MOVER for a soldier on foot; turretPass lets everyone through the gunner's
// pose.
SGE_RESULT vnINFANTRY_IgnoresMover(const VNTERUNIT* soldier, const VNMOVER_RECORD* other,
                                   int32_t turretPass);
// The weapons the unit manager made from the type's row: each supplied, the first main one taken
// in hand.
void vnINFANTRY_TakeUpRowWeapons(VNTERUNIT* soldier);

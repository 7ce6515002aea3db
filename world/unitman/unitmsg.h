#pragma once
// Messages sent to a unit's controller by the world framework or by another unit's class; the unit
// classes answer them.
#include <cstdint>

constexpr int32_t SGM_UNIT_SET_USER = 545;
constexpr int32_t SGM_UNIT_SET_PROFILE = 546;
constexpr int32_t SGM_UNIT_SET_NAME = 547;
constexpr int32_t SGM_UNIT_SET_DORMANT = 549;
constexpr int32_t SGM_UNIT_SET_DORMANT_ACTIVITY = 550;
constexpr int32_t SGM_UNIT_SET_VISIBLE = 552;
constexpr int32_t SGM_UNIT_GET_KILL_RECORD = 566;  // answers its 32-byte kill record, or null
constexpr int32_t SGM_UNIT_EQUIP_HAND = 572;     // p1 item type of equipment word 0 or 1
constexpr int32_t SGM_UNIT_REFILL_ITEM = 576;    // p1 item type, p2 slot 2 or 3
// To a suit of tier 1 or 2: its dome. p2 non-zero toggles it, else p1 0 lowers it (what a timed
// shield dome sends when its time runs out) and 1 raises it; p1 3 and 4 hold and release the
// suit as SGM_TERUNIT_HOLD does every soldier.
constexpr int32_t SGM_SUIT_SHIELD_EXPIRED = 578;
constexpr int32_t SGM_UNIT_LOAD_ROUNDS = 580;    // p1 the value
constexpr int32_t SGM_WEAPON_GET_ROUND_TYPE = 581;  // the weapon's round type
constexpr int32_t SGM_UNIT_TAKE_WEAPON = 582;     // p1 the weapon's unit id
constexpr int32_t SGM_UNIT_SET_POSITION_FACING = 587;
// Asked of a soldier's controller: 0 for the player's side.
constexpr int32_t SGM_UNIT_GET_SIDE = 597;
// To every other unit: its shield is down. A psychic takes it as its dome: p2 non-zero toggles
// the dome, else p1 0 lowers it and 1 raises it.
constexpr int32_t SGM_UNIT_SHIELD_EXPIRED = 603;
constexpr int32_t SGM_WEAPON_AMMO_NEEDED = 609;   // p1 weapon type: the rounds it lacks
constexpr int32_t SGM_UNIT_RESURRECT = 611;
constexpr int32_t SGM_UNIT_GOTO_POINT = 614;
constexpr int32_t SGM_UNIT_BOUNCE_TO_POINT = 622;
constexpr int32_t SGM_UNIT_BOUNCE_CHECK = 640;    // 0 go, 1 refuse, 2 go and end the group order
constexpr int32_t SGM_UNIT_GET_ORDER = 1055;
// Asked of an enemy's controller by a pick at a point near it: how the pick takes the unit. A
// controller that does not know the message answers 0, as any unit.
constexpr int32_t SGM_UNIT_POINT_PICK = 1078;
constexpr int32_t VNUNIT_POINT_PICK_AS_ANY = 0;  // a target while it has health and lives
constexpr int32_t VNUNIT_POINT_PICK_GROUND = 1;  // a target whose ground by it is aimed at
constexpr int32_t VNUNIT_POINT_PICK_NEVER = 2;   // no target of the pick
// To the controller of a unit bound to a sequence's component, every update: p1 the
// VNSS_COMPONENT (missions/control/sequences/sequences.h), whose position and rotation it takes.
constexpr int32_t SGM_UNIT_SEQUENCE_TRANSFORM = 3093;
constexpr int32_t SGM_WEAPON_INNER_TYPE = 1062;  // the double weapon's inner type
constexpr int32_t SGM_WEAPON_FIRST_GUN = 1063;   // the double weapon's first gun
// Asked of a bug's controller: p1 3 floats out, the world point of its node "f"; 1.
constexpr int32_t SGM_BUG_GET_MOUTH = 800;

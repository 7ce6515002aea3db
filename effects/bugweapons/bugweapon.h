#pragma once
// What the bug weapon classes answer alike: the reach test against a point from the holder, and
// the answers of the protocol messages that carry no state of theirs.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct VNUNIT;

// The reach test: VNWEAPON_FIRED when the point lies within the reach of the weapon's holder
// and, with an aim given, within 10 degrees of it; else VNWEAPON_OUT_OF_RANGE or
// VNWEAPON_OFF_AIM. VNWEAPON_CANNOT_FIRE without a holder, a point or the unit manager.
int32_t vnBUGWEAPON_Reach(const VNUNIT* weapon, const SPW_VECTOR* point, float reach,
                          const SPW_VECTOR* aim);
// The way a blow pushes: the holder's heading plus its up axis, normalised; straight up without
// a body.
SPW_VECTOR vnBUGWEAPON_Push(const VNUNIT* holder);
// The weapon's range attribute.
float vnBUGWEAPON_Range(const VNUNIT* weapon);
// 1 and the answer in *out for the messages every bug weapon answers the same way: the model,
// the hold kind and the class query 0, the round type none.
int32_t vnBUGWEAPON_CommonAnswer(int32_t msg, SGE_RESULT* out);
// The common answer to the message; 0 for one it does not answer.
SGE_RESULT vnBUGWEAPON_Common(int32_t msg);

// The bug weapons' shared answers.
#include "effects/bugweapons/bugweapon.h"

#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

// Distance is measured from the holder, not the weapon. A point at the holder's own position
// passes without any aim check.
int32_t vnBUGWEAPON_Reach(const VNUNIT* weapon, const SPW_VECTOR* point, float reach,
                          const SPW_VECTOR* aim) {
  const VNUNIT* holder = vnWEAPON_GetHolder(weapon);
  if (!holder || !point || !vnUNITMAN_Get()) return VNWEAPON_CANNOT_FIRE;
  SPW_VECTOR to{point->x - holder->vPos.x, point->y - holder->vPos.y, point->z - holder->vPos.z};
  const float distance = SPW_VecNormalise(&to);
  if (distance > reach) return VNWEAPON_OUT_OF_RANGE;
  if (!aim || distance <= 0.0f) return VNWEAPON_FIRED;
  SPW_VECTOR axis = *aim;
  // A zero aim says nothing about the direction.
  if (!(SPW_VecNormalise(&axis) > 0.0f)) return VNWEAPON_FIRED;
  // Both vectors are unit length, so the dot product is the cosine of the angle between them,
  // compared against VNWEAPON_CONE_10_DEGREES.
  return to.x * axis.x + to.y * axis.y + to.z * axis.z < VNWEAPON_CONE_10_DEGREES ? VNWEAPON_OFF_AIM
                                                                                   : VNWEAPON_FIRED;
}

// A heading of (1,0,0) and an up axis of (0,0,1) give (0.707, 0, 0.707).
SPW_VECTOR vnBUGWEAPON_Push(const VNUNIT* holder) {
  SPW_VECTOR push{0.0f, 0.0f, 1.0f};
  if (const VNMOVER_RECORD* body = holder ? holder->pMove : nullptr) {
    push = {body->vHeading.x + body->vUp.x, body->vHeading.y + body->vUp.y,
            body->vHeading.z + body->vUp.z};
    if (!(SPW_VecNormalise(&push) > 0.0f)) push = {0.0f, 0.0f, 1.0f};
  }
  return push;
}

float vnBUGWEAPON_Range(const VNUNIT* weapon) { return vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE); }

// A message not in the shared list is answered 0.
SGE_RESULT vnBUGWEAPON_Common(int32_t msg) {
  SGE_RESULT answer = 0;
  vnBUGWEAPON_CommonAnswer(msg, &answer);
  return answer;
}

int32_t vnBUGWEAPON_CommonAnswer(int32_t msg, SGE_RESULT* out) {
  switch (msg) {
    case SGM_UNIT_GET_OBJECT:
    case SGM_WEAPON_GET_HOLD_KIND:
    case SGM_UNIT_GET_CLASS: *out = 0; return 1;
    case SGM_WEAPON_GET_ROUND_TYPE: *out = VNWEAPON_NO_ROUND; return 1;
    default: return 0;
  }
}

// What the projectile classes share: their removal, sprites, sounds, rays and blasts.
#include "effects/weapons/projectile.h"

#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

// Nothing is posted without a unit, a flag or the manager's task, or when the flag is already set;
// the flag is set only when a post goes out, so a call made before the manager exists can post
// later.
void vnPROJECTILE_PostRemoval(VNUNIT* unit, int32_t* posted) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!unit || !posted || *posted || !manager) return;
  *posted = 1;
  SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

void vnPROJECTILE_Sprite(SPW_SPRITESET* set, const SPW_VECTOR& at, const VNPROJECTILE_SPRITE& s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !set) return;
  // After the point come the row's placement values: afPlace[0] the rotation, [1] and [2] the
  // spare pair, [3] the scale.
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, s.afPlace[0], {s.afPlace[1], s.afPlace[2]},
                              s.afPlace[3]};
  SPW_CreateSprite(scene, set, &place, 0.5f * s.fWidth, 0.5f * s.fHeight, s.fValue, &s.dwColour,
                   s.dwFlags);
}

void vnPROJECTILE_DestroySprite(SPW_SPRITE* sprite) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!sprite || !scene) return;
  // The pointer is matched against the scene's live sprites first, so a sprite the scene has
  // already taken away is left alone.
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&scene->sprites)) {
    if (s != sprite) continue;
    SPW_DestroySprite(s);
    return;
  }
}

void vnPROJECTILE_Sound(int32_t id, const SPW_VECTOR& at) {
  const float pos[3] = {at.x, at.y, at.z};
  vnSOUND_PlayEffect(id, pos);
}

namespace {

constexpr SPW_VECTOR kUp{0.0f, 0.0f, 1.0f};

void Hit(VNUNIT* self, VNUNIT* unit, const VNPROJECTILE_BLAST& blast) {
  const SPW_VECTOR at{unit->vPos.x, unit->vPos.y, unit->vPos.z + blast.fRaise};
  // The distance and direction run from the blast point to the raised position: from (0,0,0) to a
  // unit at (3,0,3) with fRaise 1 give d 5 and n (0.6,0,0.8). The negated test also catches a NaN
  // distance, and straight up is used then.
  SPW_VECTOR n = SPW_VSub(at, blast.vFrom);
  const float d = SPW_VecNormalise(&n);
  if (!(d > 0.0f)) n = kUp;
  // Id and type are copied before the damage, which may free the unit's record; a kill counts only
  // if this hit turned a living unit dead.
  const uint32_t id = unit->dwId;
  const int32_t type = unit->nType;
  const bool wasAlive = !vnUNIT_IsDead(id);
  vnInflictDamage(self, unit, d > 0.0f ? d : 0.0f, &unit->vPos, &n, nullptr);
  const bool killed = wasAlive && vnUNIT_IsDead(id);
  VNUNIT* firer = blast.dwFirer ? vnUNITMAN_GetUnit(blast.dwFirer) : nullptr;
  if (firer)
    vnWEAPON_CreditKill(firer, killed ? unit : nullptr, self->nType, type, VNWEAPON_CREDIT_UNIT);
}

bool Within(const VNUNIT* unit, const VNPROJECTILE_BLAST& blast) {
  if (!(blast.fRadius > 0.0f)) return true;
  const SPW_VECTOR at{unit->vPos.x, unit->vPos.y, unit->vPos.z + blast.fRaise};
  // Strictly closer: a unit exactly at fRadius is spared.
  return SPW_VecDist(&at, &blast.vFrom) < blast.fRadius;
}

}  // namespace

int32_t vnPROJECTILE_Blast(VNUNIT* self, const VNPROJECTILE_BLAST& blast) {
  if (!self || !self->ppSighted) return 0;
  // Damage may end units and their controllers; the contact list is this frame's array and
  // stays, but a unit it names may be a free record by the time it is reached.
  const uint32_t selfId = self->dwId;
  int32_t hits = 0;
  for (int32_t i = 0; i < self->nSighted; ++i) {
    VNUNIT* unit = self->ppSighted[i];
    if (!unit || unit == self || unit->nType == VN_UNIT_TYPE_FREE || !unit->pController) continue;
    if (unit->nType == blast.nSkipType || !Within(unit, blast)) continue;
    Hit(self, unit, blast);
    ++hits;
    // A changed id means the damage ended the projectile itself and its record now holds another
    // unit, so the loop stops.
    if (self->dwId != selfId) break;
  }
  return hits;
}

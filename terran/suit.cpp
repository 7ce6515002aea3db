// The shared suit handler: the messages in which a suit differs from the infantry; every other
// message goes to the infantry handler, and the infantry-only ones straight to the common handler.
#include "terran/suit.h"

#include <vector>

#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/suit_internal.h"
#include "terran/update.h"
#include "terran/weapons.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {


// The orders a jump refuses on top of the infantry's own conditions.
bool Order(int32_t msg) {
  switch (msg) {
    case SGM_INFANTRY_ENGAGE:
    case SGM_UNIT_GOTO_POINT:
    case SGM_INFANTRY_PATROL:
    case SGM_INFANTRY_END_PATROL:
    case SGM_INFANTRY_ESCORT:
    case SGM_INFANTRY_HOLD_POSITION:
    case SGM_INFANTRY_POSSESS:
    case SGM_INFANTRY_HALT:
      return true;
    default:
      return false;
  }
}

bool Held(const VNTERUNIT* s) { return (s->stateFlags & VNTERUNIT_SF_HELD) != 0; }

float LightRadius(const VNSUIT_CLASS* cls, int32_t type) {
  return cls->lightRadius ? cls->lightRadius(type) : VNINFANTRY_HELMET_LIGHT.radius;
}

// The unit manager makes the row's weapons before the controller. A tier-0 suit carries its guns
// in pairs: each plain gun gives way to a double weapon of its type.
void TakeUpRowWeapons(VNSUIT* suit) {
  VNTERUNIT* s = &suit->infantry.soldier;
  if (!vnTERUNIT_IsTier0Suit(s->unit->nType)) {
    vnINFANTRY_TakeUpRowWeapons(s);
    return;
  }
  std::vector<VNUNIT*> guns;
  for (VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&s->unit->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (!vnWEAPON_IsSpecial(weapon->nType) && weapon->nType != VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE)
      guns.push_back(weapon);
  for (VNUNIT* gun : guns) {
    const int32_t type = gun->nType;
    vnUNITMAN_DestroyUnit(gun);
    vnSUIT_GiveWeapon(suit, type);
  }
}

// The thruster draw node goes back: the flames stop.
void StopFlames(VNSUIT* suit) {
  if (suit->thrusterNode) vnFX_AttachNodeRelease(suit->thrusterNode);
  suit->thrusterNode = nullptr;
}

void FrameExtra(VNSUIT* suit, SGE_TASK* task) {
  VNTERUNIT* s = &suit->infantry.soldier;
  if (s->lowerState != VN_TERUNIT_LOWER_DEAD) {
    s->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
    if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
    if (!vnTERUNIT_IsLaunching(s)) StopFlames(suit);
  }
  vnTERUNIT_UpdateFade(s, s->model);
}

// A change of mode is said aloud; a jump, a possession or a hold refuses it.
SGE_RESULT Engagement(SGE_TASK* task, SGE_DATAREF* data, VNTERUNIT* s, SGE_PARAM p1, SGE_PARAM p2) {
  if (vnTERUNIT_IsBouncing(s) || s->lowerState == VN_TERUNIT_LOWER_POSSESSED || Held(s))
    return vnTERUNIT_CommonHandler(task, data, SGM_INFANTRY_ENGAGEMENT, p1, p2);
  const uint32_t before = s->engagementMode;
  const SGE_RESULT answer = vnTERUNIT_InfantryHandler(task, data, SGM_INFANTRY_ENGAGEMENT, p1, p2);
  if (s->engagementMode != before) vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, VNSUIT_VOICE_ENGAGEMENT);
  return answer;
}

// Answers of the suit itself; false when the message goes on.
bool Answers(VNSUIT* suit, int32_t msg, SGE_PARAM p2, SGE_RESULT* answer) {
  VNTERUNIT* s = &suit->infantry.soldier;
  switch (msg) {
    case SGM_UNIT_IS_INVULNERABLE:
      *answer = Held(s) ? 1 : 0;
      return true;
    case SGM_MOVER_IGNORE_MOVER:
      if (vnTERUNIT_IsDying(s)) return false;
      *answer = vnINFANTRY_IgnoresMover(s, SGE_ParamPtr<const VNMOVER_RECORD>(p2), 0);
      return true;
    default:
      return false;
  }
}

// Messages the suit acts on before the common handler; false when they go to the infantry.
bool ActsOn(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, int32_t msg, SGE_PARAM p1,
            SGE_PARAM p2) {
  VNTERUNIT* s = &suit->infantry.soldier;
  switch (msg) {
    case SGM_UNIT_UPDATE: vnSUIT_Frame(cls, suit, task, p1, p2); return true;
    case SGM_UNIT_FRAME_EXTRA: FrameExtra(suit, task); return true;
    case SGM_UNIT_DAMAGED: vnSUIT_Damaged(cls, suit, task, SGE_ParamPtr<const VNDAMAGE>(p2)); return true;
    case SGM_TERUNIT_HOLD:
      if (vnSUIT_MayHold(suit)) vnSUIT_Hold(suit, p1);
      return true;
    case SGM_INFANTRY_SHADOW: vnSUIT_Shadow(suit, p1 != 0); return true;
    case SGM_SUIT_JUMP: vnSUIT_Jump(cls, suit, task, SGE_ParamPtr<const SPW_VECTOR>(p1)); return true;
    case SGM_TASK_DRAW: {
      const auto* node = SGE_ParamPtr<const VNFX_ATTACHNODE>(p1);
      if (!node || node->nValue != VNSUIT_DRAW_THRUSTERS) return false;
      vnSUIT_DrawThrusters(suit, node, vnSUIT_Flames(cls, s->unit->nType));
      return true;
    }
    case SGM_INFANTRY_BREATH:
      // Breath shows only from the tier-2 suits, whose wearers' faces are bare.
      return !vnTERUNIT_IsSuitTier2(s->unit->nType);
    default:
      return Order(msg) ? vnTERUNIT_IsBouncing(s) != 0 : vnINFANTRY_InfantryOnly(msg);
  }
}

}  // namespace

int32_t vnSUIT_IsAlive(const VNTERUNIT* s) {
  const int32_t type = s->unit->nType;
  const bool onArmour = vnTERUNIT_IsTier0Suit(type) || vnTERUNIT_IsTier1Suit(type);
  return vnUNIT_AttrFloat(s->unit, onArmour ? VN_ATTR_ARMOUR : VN_ATTR_HEALTH) > 0.0f ? 1 : 0;
}

void vnSUIT_Create(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, VNUNIT* unit,
                   const VNUNIT_CREATE* create) {
  VNINFANTRY* self = &suit->infantry;
  VNTERUNIT* s = &self->soldier;
  s->unit = s->unitRef = unit;
  // The manager stores the controller once this message returns; the weapons armed here reach
  // their holder's model and ammunition through it before that.
  unit->pController = task;
  self->holdCount = 0;
  VNFX_LIGHTSETUP light = VNINFANTRY_HELMET_LIGHT;
  light.radius = LightRadius(cls, unit->nType);
  vnFX_LightCreate(&self->helmetLights, task, &light);
  suit->thrusterNode = nullptr;
  suit->thruster = {vnMISSCONT_GetEffectTextureID(VNTERUNIT_THRUSTER_TEXTURE), 0.0f, 0};
  vnFX_JetCreate(&self->treatmentGlow);
  self->treatmentGlowRunning = 0;
  s->marker = nullptr;
  s->shockwavePool = nullptr;
  self->frame = vnTERUNIT_Update;
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  VNSUIT_MODEL model{};
  cls->modelFor(unit->nType, row ? row->dwFlags : 0, &model);
  SPW_DOBJECT* object = vnSUIT_MakeModel(suit, unit, create, &model, cls->raise);
  s->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
  if (s->model) s->model->fFlags |= VNUNIT_WORLD_OBJECT;
  // Without its model the soldier is still a whole record: every later message reads it.
  vnTERUNIT_InitInstance(s, unit, s->model);
  if (!object) return;
  TakeUpRowWeapons(suit);
  if (!vnTERUNIT_IsTier0Suit(unit->nType))
    SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_REVOLVER, 0);
  if (cls->microRockets) vnTERUNIT_RefillWeapon(task, s, VN_UNIT_TYPE_WEAPON_MICROROCKETS);
  vnSUIT_Shadow(suit, 1);
}

// The suit's own parts; the infantry's destruction frees the rest.
void vnSUIT_Destroy(VNSUIT* suit) {
  VNTERUNIT* s = &suit->infantry.soldier;
  if (s->voice >= 0) vnSOUND_StopChannel(s->voice);
  s->voice = -1;
  vnShockwave_FreePool(&s->shockwavePool, VNTERUNIT_SHOCKWAVES);
  StopFlames(suit);
}

SGE_RESULT vnSUIT_Handler(const VNSUIT_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                          SGE_PARAM p1, SGE_PARAM p2) {
  auto* suit = SGE_TaskData<VNSUIT>(task);
  if (!suit) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) {
    vnSUIT_Create(cls, suit, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
  }
  VNTERUNIT* s = &suit->infantry.soldier;
  if (!s->unit) return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
  SGE_RESULT answer = 0;
  if (Answers(suit, msg, p2, &answer)) return answer;
  switch (msg) {
    case SGM_INFANTRY_GIVE_ITEM:
      return SGE_PtrResult(vnSUIT_GiveWeapon(suit, static_cast<int32_t>(p1)));
    case SGM_INFANTRY_ENGAGEMENT:
      return Engagement(task, data, s, p1, p2);
    case SGM_TASK_DESTROY:
      vnSUIT_Destroy(suit);
      return vnTERUNIT_InfantryHandler(task, data, msg, p1, p2);
    default:
      break;
  }
  if (ActsOn(cls, suit, task, msg, p1, p2)) return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
  return vnTERUNIT_InfantryHandler(task, data, msg, p1, p2);
}

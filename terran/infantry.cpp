// The infantry class handler: a message table whose every row ends in the common handler.
#include "terran/infantry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/draw.h"
#include "terran/handler.h"
#include "terran/infantry_internal.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "terran/weapons.h"
#include "world/attach/attach.h"
#include "world/combat/combat.h"
#include "world/fobj/twingun.h"
#include "world/marker/marker.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mover/mover.h"
#include "world/shadow/shadow.h"
#include "world/unitman/orders.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// At creation the shadow is made without flag 0x200.
constexpr VNINFANTRY_SHADOW kShadowAtCreation{VNINFANTRY_SOLDIER_SHADOW.kind, 0x4F7,
                                              VNINFANTRY_SOLDIER_SHADOW.size,
                                              VNINFANTRY_SOLDIER_SHADOW.offset};
// The types that are sent a revolver through SGM_INFANTRY_GIVE_ITEM once the row's weapons are
// taken up.
constexpr int32_t kRevolverHolders[] = {VN_UNIT_TYPE_TERRAN_ZR_0, VN_UNIT_TYPE_TERRAN_ZR_0_FEM,
                                        VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, VN_UNIT_TYPE_TERRAN_ZR_QUELLIN,
                                        VN_UNIT_TYPE_TERRAN_ZR_HALVICK, VN_UNIT_TYPE_TERRAN_ZR_TOBRIN};
// The speed factor each engagement mode puts on the soldier's movement.
constexpr float kModeSpeed[4] = {0.5f, 1.0f, 1.2f, 1.5f};
// Fade targets while hidden and while attackers are about.
constexpr float kStealthFade = 0.17f;
// Used when the soldier comes out of hiding while the attackers flag is set; 1.0 is used
// otherwise.
constexpr float kAttackedFade = 0.4f;
// Damage record words.
constexpr int32_t kDamageKindWord = 13;

// The state checks below are read by several handlers, so they stay in one place.
bool Dying(const VNTERUNIT* s) { return vnTERUNIT_IsDying(s) != 0; }
bool Held(const VNTERUNIT* s) { return (s->stateFlags & VNTERUNIT_SF_HELD) != 0; }
bool Possessed(const VNTERUNIT* s) { return s->lowerState == VN_TERUNIT_LOWER_POSSESSED; }

// Current health as a float attribute; the damage and boost paths compare it with 0 and with the
// maximum.
float Health(const VNUNIT* unit) { return vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH); }

// Goes through vnINFANTRY_ShadowOn, which adds or removes the shadow only when the state actually
// changes.
void ShadowOn(VNINFANTRY* self, bool on) { vnINFANTRY_ShadowOn(self, on); }

// Ammunition for a weapon the soldier carries, and a round loaded into it.
void Supply(VNTERUNIT* s, int32_t type) {
  // The weapon's ammunition is refilled through the unit's controller first, then a round is
  // loaded into the held weapon of that type.
  vnTERUNIT_RefillWeapon(s->unit->pController, s, type);
  vnTERUNIT_ReloadHeldWeapon(s->unit, type);
}

// Builds the soldier from its type: the model path and animation set come from the type and its
// loaded row's flags (0 when the row is missing), and the body is made with the creation-time
// shadow and helmet lights. The zombie frame and flag are set after vnINFANTRY_CreateBody because
// that call resets the frame to vnTERUNIT_Update; they are set even when no model came back.
// Returns 0 when no model was made, otherwise arms the row's weapons, sends listed types a
// revolver and returns 1.
SGE_RESULT Create(VNINFANTRY* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* create) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  VNINFANTRY_MODEL model{};
  vnINFANTRY_ModelFor(unit->nType, row ? row->dwFlags : 0, &model);
  const VNINFANTRY_BODY body{model.path, model.set, VNINFANTRY_VICTIM_MODEL, kShadowAtCreation, 1};
  SPW_DOBJECT* made = vnINFANTRY_CreateBody(self, task, unit, create, &body);
  VNTERUNIT* s = &self->soldier;
  if (model.zombie) {
    self->frame = vnTERUNIT_RunOrders;
    s->stateFlags |= VNTERUNIT_SF_ZOMBIE;
  }
  if (!made) return 0;
  vnINFANTRY_TakeUpRowWeapons(s);
  if (std::find(std::begin(kRevolverHolders), std::end(kRevolverHolders), unit->nType) !=
      std::end(kRevolverHolders))
    SGE_Send(task, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_REVOLVER, 0);
  return 1;
}

// Tears down everything the instance owns: shadow, turret seat, lights, glow, exertion effect,
// bone selections, marker and the unit's objects. Each pointer is cleared after release so later
// reads of the record find nothing.
void Destroy(VNINFANTRY* self) {
  VNTERUNIT* s = &self->soldier;
  ShadowOn(self, false);
  vnTERUNIT_LeaveTurret(self);
  vnFX_LightFree(&self->helmetLights);
  vnFX_JetFree(&self->treatmentGlow);
  if (s->exertionFx) vnFX_AttachNodeRelease(s->exertionFx);
  s->exertionFx = nullptr;
  SPW_FreeNodeSelection(s->upperBones);
  SPW_FreeNodeSelection(s->lowerBones);
  s->upperBones = s->lowerBones = nullptr;
  s->halvesOn = nullptr;
  // The marker, if any, is passed to vnMARK_Send2580 and then dropped.
  if (s->marker) vnMARK_Send2580(s->marker);
  s->marker = nullptr;
  if (s->unit) vnUNIT_DestroyObjects(s->unit);
  s->model = nullptr;
}

// Both halves die, the mission hears of it, the soldier fades back in and leaves its turret.
void Die(VNINFANTRY* self) {
  // Both halves are set to death and unlocked, and the mover is stopped so the body does not keep
  // sliding.
  VNTERUNIT* s = &self->soldier;
  s->lowerState = VN_TERUNIT_LOWER_DEATH;
  s->upperState = VN_TERUNIT_UPPER_DEATH;
  s->upperLocked = s->lowerLocked = 0;
  vnTERUNIT_StopMover(s, 0);
  // The mission controller is told which unit died by its id.
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, static_cast<SGE_PARAM>(s->unit->dwId),
                        0);
  vnFX_LightSwitch(&self->helmetLights, 0, nullptr, nullptr);
  ShadowOn(self, false);
  vnTERUNIT_FadeIn(s);
  s->unit->dwFlags &= ~VNUNIT_F_SELECTED;
  s->bodyFlags |= VNTERUNIT_BF_DEAD;
  // A class built on the infantry supplies its own end of the sequence; then the treating reset
  // and turret exit below are skipped.
  if (self->died) {
    self->died(self);
    return;
  }
  s->treating = 0;
  vnTERUNIT_LeaveTurret(self);
}

// The light sits at the unit's position raised by VNFX_LIGHT_HEAD and points along the mover's
// heading.
void HelmetLights(VNINFANTRY* self, bool on) {
  const VNTERUNIT* s = &self->soldier;
  const SPW_VECTOR head{s->unit->vPos.x, s->unit->vPos.y, s->unit->vPos.z + VNFX_LIGHT_HEAD};
  const SPW_VECTOR facing = vnINFANTRY_Facing(s);
  vnFX_LightSwitch(&self->helmetLights, on ? 1 : 0, &head, &facing);
}

// The soldier's draw nodes: the exertion gauge above him, the helmet lights' beams ahead.
void Draw(VNINFANTRY* self, const VNFX_ATTACHNODE* node) {
  const VNTERUNIT* s = &self->soldier;
  // A null node draws nothing; the node's value picks what is drawn, and values other than these
  // two are ignored.
  if (!node) return;
  const SPW_VECTOR at = s->unit->vPos;
  if (node->nValue == VNINFANTRY_DRAW_GAUGE) {
    char text[16];
    // The exertion is truncated to an integer, so 37.8 shows as "37"; 16 bytes hold any int32 with
    // its sign.
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(s->exertion));
    const SPW_VECTOR above{at.x, at.y, at.z + VNINFANTRY_GAUGE_HEIGHT};
    vnTERUNIT_DrawGauge(node, text, &above);
  } else if (node->nValue == VNINFANTRY_HELMET_LIGHT.drawValue) {
    static const SPW_VECTOR kUp = {0.0f, 0.0f, 1.0f};
    const SPW_VECTOR facing = vnINFANTRY_Facing(s);
    vnFX_LightBeams(&self->helmetLights, node, &at, &facing, &kUp);
  }
}

// Every call marks the soldier as hit. A soldier already in a damage pose only takes the push and
// may die. One in no hit state notes the hit, picks a pose or dies, and reapplies the animation. A
// null damage record changes nothing but the hit mark and the weapon check at the end.
void Damaged(VNINFANTRY* self, SGE_TASK* task, const VNDAMAGE* damage) {
  VNTERUNIT* s = &self->soldier;
  VNUNIT* unit = s->unit;
  s->wasHit = 1;
  const bool hurting = s->lowerState == VN_TERUNIT_LOWER_TAKINGDAMAGE ||
                       s->lowerState == VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE;
  if (hurting && damage) {
    // nFlag 1 means the impulse pushes the body.
    if (damage->nFlag == 1) SGE_Send(task, SGM_TERUNIT_PUSH, SGE_PtrParam(&damage->vImpulse), 0);
    if (Health(unit) <= 0.0f) Die(self);
  } else if (!vnINFANTRY_InHitState(s) && damage) {
    vnINFANTRY_NoteHit(s, task, damage);
    if (Health(unit) > 0.0f) {
      if (vnINFANTRY_HitReacts(damage)) {
        // fHealth is the health change, so -30 is at least -50 and gives the ordinary damage pose,
        // while -80 gives the major one.
        const int32_t state = damage->fHealth >= VNINFANTRY_MAJOR_HIT
                                  ? VN_TERUNIT_LOWER_TAKINGDAMAGE
                                  : VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE;
        s->lowerState = s->upperState = state;
        s->upperLocked = s->lowerLocked = 0;
        vnTERUNIT_StopMover(s, 0);
      }
    } else {
      Die(self);
    }
    if (s->model) vnTERUNIT_ApplyAnimation(task, s->model, s);
    // Classes marked silent get no damage voice.
    if (!self->silent) vnTERUNIT_DamageVoice(s, damage);
  }
  // Runs on every hit once the soldier is out of the hit-state range, including hits that caused
  // no reaction.
  if (!vnINFANTRY_InHitState(s)) vnINFANTRY_PutAwayHeavyWeapon(s);
}

// Modes above VNTERUNIT_ENGAGE_CHARGE and dying soldiers are ignored. Repeating the current mode
// only restores the animation speed, and does so even while possessed or held; a change of mode is
// refused in those states.
void Engagement(VNINFANTRY* self, uint32_t mode) {
  VNTERUNIT* s = &self->soldier;
  if (Dying(s) || mode > VNTERUNIT_ENGAGE_CHARGE) return;
  const uint32_t old = s->engagementMode & VNTERUNIT_ENGAGE_MASK;
  if (mode == old) {
    vnTERUNIT_RestoreAnimSpeed(s);
    return;
  }
  if (Possessed(s) || Held(s)) return;
  vnTERUNIT_RestoreAnimSpeed(s);
  SPW_DOBJECT* model = s->model;
  VNMOVER_RECORD* move = s->unit->pMove;
  // The old mode's factor is divided out before the new one is applied, so speeds do not compound.
  // For example, 4 in mode 1 (1.0) becomes 4 / 1.0 * 1.5 = 6 in mode 3.
  if (move) move->fMaxSpeed /= kModeSpeed[old];
  // Leaving the charge stops the run it started.
  if (old == VNTERUNIT_ENGAGE_CHARGE) vnTERUNIT_StopMover(s, 0);
  s->engagementMode = (s->engagementMode & ~VNTERUNIT_ENGAGE_MASK) | mode;
  s->lowerState = VN_TERUNIT_LOWER_IDLE;
  s->wanderPoint = nullptr;
  // Stealth halves the soldier's visibility; every other mode restores full visibility.
  s->visibility = mode == VNTERUNIT_ENGAGE_STEALTH ? 0.5f : 1.0f;
  if (move) move->fMaxSpeed *= kModeSpeed[mode];
  // Entering the charge plays the celebrate pose on both halves, with a null task for the
  // animation call.
  if (mode == VNTERUNIT_ENGAGE_CHARGE) {
    s->lowerState = s->upperState = VN_TERUNIT_LOWER_CELEBRATE;
    s->upperLocked = s->lowerLocked = 0;
    if (model) vnTERUNIT_ApplyAnimation(nullptr, model, s);
  }
}

// Hidden: fades to 0.17 and cannot be seen; shown: back to what its attackers and engagement
// mode make it.
void Stealth(VNINFANTRY* self, bool on) {
  // The fading flag and the model's own-colour flag are set in both directions, so the frame's
  // fade step blends toward fadeTarget.
  VNTERUNIT* s = &self->soldier;
  s->stateFlags |= VNTERUNIT_SF_FADING;
  if (s->model) s->model->fFlags |= SPW_DOBJ_OWN_COLOUR;
  if (on) {
    s->fadeTarget = kStealthFade;
    s->stateFlags |= VNTERUNIT_SF_HIDDEN;
    // Hidden soldiers report zero visibility through SGM_UNIT_GET_SCALE and lose their shadow.
    s->visibility = 0.0f;
    ShadowOn(self, false);
    return;
  }
  s->stateFlags &= ~VNTERUNIT_SF_HIDDEN;
  s->fadeTarget = (s->stateFlags & VNTERUNIT_SF_ATTACKERS) ? kAttackedFade : 1.0f;
  s->visibility =
      (s->engagementMode & VNTERUNIT_ENGAGE_MASK) == VNTERUNIT_ENGAGE_STEALTH ? 0.5f : 1.0f;
  ShadowOn(self, true);
}

// Dying or airborne soldiers ignore holds and releases. A hold leaves any turret, idles the
// soldier and pops its current order. Holds nest: two holds and one release leave the soldier
// held, and a release with no hold outstanding does nothing.
void Hold(VNINFANTRY* self, SGE_PARAM what) {
  VNTERUNIT* s = &self->soldier;
  if (Dying(s) || (s->stateFlags & VNTERUNIT_SF_AIRBORNE)) return;
  vnTERUNIT_LeaveTurret(self);
  vnTERUNIT_RestoreAnimSpeed(s);
  if (what == VNTERUNIT_HOLD) {
    ++self->holdCount;
    s->stateFlags |= VNTERUNIT_SF_HELD;
    s->treating = 0;
    vnTERUNIT_SetIdle(s);
    if (vnORDER_Current(s->unit)) vnORDER_Pop(s->unit);
  } else if (what == VNTERUNIT_RELEASE && self->holdCount > 0) {
    if (--self->holdCount == 0) s->stateFlags &= ~VNTERUNIT_SF_HELD;
  }
}

// At most VNTERUNIT_MAX_WAYPOINTS points are kept, and the count says how many.
void SetWaypoints(VNTERUNIT* s, SGE_PARAM count, const SPW_VECTOR* points) {
  // The count is clamped to 0 through VNTERUNIT_MAX_WAYPOINTS, and to 0 when points is null. A
  // count of -3 keeps none; slots past n keep their old contents but are no longer counted.
  const int32_t n = static_cast<int32_t>(
      std::clamp<SGE_PARAM>(count, 0, points ? VNTERUNIT_MAX_WAYPOINTS : 0));
  for (int32_t i = 0; i < n; ++i) s->waypoints[i] = points[i];
  s->waypointCount = static_cast<uint32_t>(n);
}

int32_t HasAnim(const VNTERUNIT* s, SGE_PARAM slot) {
  // Slots outside the hold set's range answer 0 instead of reaching vnTERUNIT_HasAnim.
  if (slot < 0 || slot >= VNTERUNIT_SET_SLOTS) return 0;
  return vnTERUNIT_HasAnim(s, static_cast<int32_t>(slot));
}

// A combat booster heals a share of the maximum health, never past it.
void Boost(VNTERUNIT* s, int32_t type) {
  // The share comes from the booster row's speed attribute as a percentage. A value of 25 with a
  // maximum of 100 takes 90 health to min(90 + 25, 100) = 100. A missing row or a non-positive
  // maximum leaves health untouched.
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(type);
  const float maximum = vnTERUNIT_BaseValue(s, VNTERUNIT_BASE_HEALTH);
  if (!row || maximum <= 0.0f) return;
  const float share = vnUNITATTR_Float(*row, VN_ATTR_SPEED) * 0.01f;
  const float health = std::min(Health(s->unit) + share * maximum, maximum);
  vnUNIT_SetAttrFloat(s->unit, VN_ATTR_HEALTH, health);
  // Low armour is cleared even when health was already at its maximum.
  vnTERUNIT_ClearLowArmour(s);
}

// Returns the first carried weapon of the type, or null; GiveItem uses it to avoid a second copy.
VNUNIT* HeldOfType(VNUNIT* unit, int32_t type) {
  for (VNUNIT* held : SGE_ListRecords<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (held->nType == type) return held;
  return nullptr;
}

// A carried item of the type, which the soldier may take as its primary weapon. One of a kind:
// the platoon's weapon that his type brought along already is supplied, not held twice.
VNUNIT* GiveItem(VNTERUNIT* s, int32_t type) {
  VNUNIT* unit = s->unit;
  // An item the soldier already has is supplied again, and taken in hand if it wins the primary
  // slot; no new unit is made.
  if (VNUNIT* held = HeldOfType(unit, type)) {
    if (vnWEAPON_ClaimPrimary(s, type, static_cast<int32_t>(held->dwId)))
      vnTERUNIT_SelectItem(s, static_cast<int32_t>(held->dwId), 0);
    Supply(s, type);
    return held;
  }
  // Types that do not fit this soldier's hand get null and nothing is created.
  if (!vnWEAPON_HandFits(unit->nType, type)) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = unit->dwPlayer;
  // The new item goes into the soldier's weapons list, bound to him and owned by his player,
  // facing +y.
  create.pTargetList = &unit->aChildren[VNUNIT_CHILD_WEAPONS];
  create.pParent = unit;
  create.nBinding = 1;
  create.vDir = {0.0f, 1.0f, 0.0f};
  VNUNIT* item = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!item) return nullptr;
  if (vnWEAPON_ClaimPrimary(s, type, static_cast<int32_t>(item->dwId)))
    vnTERUNIT_SelectItem(s, static_cast<int32_t>(item->dwId), 0);
  Supply(s, type);
  return item;
}

// Nerve gas is carried to the bug hole p2 names, a nova bomb to the point p2 points at: the
// soldier drops what he was doing for the tech-item order. Refused while held or without an
// item of the type still to use.
constexpr float kNerveGasReach = 15.0f, kNovaBombReach = 2.0f;
// Both kinds check their target before anything about the soldier changes, so a refused request
// leaves him as he was. The nova bomb order records the target point and the soldier's current
// position as the point to come back to.
bool UseTechItem(VNINFANTRY* self, int32_t type, SGE_PARAM target) {
  VNTERUNIT* s = &self->soldier;
  // The soldier must still carry an item of the type; this call does not use it up.
  if (Held(s) || !vnTERUNIT_FindTechItem(s->unit, type)) return false;
  VNORDER order = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_TECH_ITEM);
  order.anWord[VNTERUNIT_ORDER_WORD_TARGET] = type;
  if (type == VN_UNIT_TYPE_TECH_NERVEGAS) {
    const VNUNIT* hole = vnUNITMAN_GetUnit(static_cast<uint32_t>(target));
    // Nerve gas needs p2 to be the id of a bug hole; any other unit, or none, refuses the order.
    if (!hole || hole->nType != VN_UNIT_TYPE_PE_BUGHOLE) return false;
    order.anWord[VNTERUNIT_ORDER_WORD_SECOND] = static_cast<int32_t>(hole->dwId);
    vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kNerveGasReach);
  } else if (type == VN_UNIT_TYPE_TECH_NOVABOMB) {
    const auto* point = SGE_ParamPtr<const SPW_VECTOR>(target);
    if (!point) return false;
    vnTERUNIT_SetOrderPoint(&order, *point);
    vnTERUNIT_SetOrderPoint(&order, s->unit->vPos, VNTERUNIT_ORDER_WORD_BACK);
    vnTERUNIT_SetOrderFloat(&order, VNTERUNIT_ORDER_WORD_VALUE, kNovaBombReach);
  } else {
    return false;
  }
  // Only after validation does the soldier leave his turret, drop to idle and start the order.
  vnTERUNIT_LeaveTurret(self);
  vnTERUNIT_RestoreAnimSpeed(s);
  vnTERUNIT_SetIdle(s);
  vnTERUNIT_StartOrder(s, &order);
  return true;
}

// Messages that this class answers itself, without the common handler.
bool Answers(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
             SGE_RESULT* answer) {
  // Returns true when the message is fully answered here; false lets the caller try orders and
  // then the common handler.
  VNTERUNIT* s = &self->soldier;
  switch (msg) {
    case SGM_UNIT_GET_UNIT:
      *answer = SGE_PtrResult(s->unit);
      return true;
    case SGM_UNIT_GET_OBJECT:
      *answer = SGE_PtrResult(vnTERUNIT_GetModel(s->unit));
      return true;
    case SGM_UNIT_IS_INVULNERABLE:
      *answer = Held(s) || (s->modeFlags & VNTERUNIT_MF_IMMUNE) ? 1 : 0;
      return true;
    case SGM_UNIT_IS_DEAD:
      *answer = Dying(s) ? 1 : 0;
      return true;
    case SGM_UNIT_GET_LOCATOR: {
      auto* out = SGE_ParamPtr<SPW_VECTOR>(p1);
      // The locator is the position raised by 1 in z; it answers 1 even when no output vector was
      // passed.
      if (out && s->unit) *out = {s->unit->vPos.x, s->unit->vPos.y, s->unit->vPos.z + 1.0f};
      *answer = 1;
      return true;
    }
    case SGM_UNIT_GET_CLASS:
      *answer = 1;
      return true;
    case SGM_UNIT_GET_SCALE:
      *answer = SGE_PtrResult(&s->visibility);
      return true;
    case SGM_UNIT_FRAME_POSITION:
      *answer = SGE_PtrResult(vnTERUNIT_StepPosition(s));
      return true;
    case SGM_MOVER_IGNORE_MOVER:
      // The dying never block movers. A soldier on a turret (turretId 1 or more) leaves the
      // question to later handlers.
      if (Dying(s)) {
        *answer = 1;
        return true;
      }
      if (s->turretId >= 1) return false;
      *answer = vnINFANTRY_IgnoresMover(s, SGE_ParamPtr<const VNMOVER_RECORD>(p2), 1);
      return true;
    case SGM_MOVER_RUN_REQUEST:
      if (s->turretId >= 1) return false;
      *answer = vnINFANTRY_RunRequest(self, SGE_ParamPtr<VNMOVER_REQUEST>(p1));
      return true;
    case SGM_MOVER_IGNORE_OBSTACLE:
      *answer = Dying(s) || Held(s) ? 1 : 0;
      return true;
    case SGM_INFANTRY_HAS_ANIM:
      *answer = HasAnim(s, p1);
      return true;
    case SGM_INFANTRY_VICTIM_MODEL:
      *answer = vnINFANTRY_ShowVictim(self);
      return true;
    case SGM_INFANTRY_VICTIM_ANIM:
      *answer = vnINFANTRY_PlayVictim(self, p1, p2);
      return true;
    case SGM_INFANTRY_GIVE_ITEM:
      *answer = SGE_PtrResult(GiveItem(s, static_cast<int32_t>(p1)));
      return true;
    case SGM_INFANTRY_TECH_ITEM:
      if (Dying(s) || Possessed(s)) return false;
      // The two combat boosters heal on the spot and answer 0; other types become a tech-item
      // order answering 1 or 0.
      if (p1 == VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1 || p1 == VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_2) {
        Boost(s, static_cast<int32_t>(p1));
        *answer = 0;
        return true;
      }
      *answer = UseTechItem(self, static_cast<int32_t>(p1), p2) ? 1 : 0;
      return true;
    default:
      (void)task;
      return false;
  }
}

// Messages this class acts on before the common handler answers them.
void ActsOn(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // These messages change the soldier's state and still go on to the common handler, since
  // vnINFANTRY_Handle returns false after this call.
  VNTERUNIT* s = &self->soldier;
  switch (msg) {
    case SGM_UNIT_DAMAGED:
      Damaged(self, task, SGE_ParamPtr<VNDAMAGE>(p2));
      break;
    case SGM_UNIT_FRAME_EXTRA:
      // The model pointer is fetched again every extra frame. Dead bodies are placed but not
      // animated, and the fade is updated even when there is no model.
      s->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
      if (s->model) vnTERUNIT_PlaceModel(s, s->model);
      if (s->model && s->lowerState != VN_TERUNIT_LOWER_DEAD)
        vnTERUNIT_ApplyAnimation(task, s->model, s);
      vnTERUNIT_UpdateFade(s, s->model);
      break;
    case SGM_INFANTRY_ATTACH:
      vnTERUNIT_AttachUnit(self, static_cast<int32_t>(p1));
      break;
    case SGM_UNIT_TAKE_WEAPON:
      vnINFANTRY_TakeItem(self, static_cast<int32_t>(p1), p2);
      break;
    case SGM_UNIT_SEQUENCE_TRANSFORM:
      vnINFANTRY_PlaceScripted(self, SGE_ParamPtr<const VNSS_COMPONENT>(p1));
      break;
    case SGM_UNIT_UPDATE:
      vnINFANTRY_Frame(self, task, p1, p2);
      break;
    case SGM_UNIT_GET_FACING:
      if (auto* out = SGE_ParamPtr<SPW_VECTOR>(p1)) *out = vnINFANTRY_Facing(s);
      break;
    case SGM_UNIT_SET_POSITION_FACING:
      if (!Dying(s)) {
        s->wanderPoint = nullptr;
        vnTERUNIT_SendMover(s, SGM_MOVER_SET_POSITION, p1, p2);
      }
      break;
    case SGM_TERUNIT_ORDER_ATTACK_UNIT:
    case SGM_TERUNIT_ORDER_ATTACK_POINT:
      if (!vnTERUNIT_RefusesOrders(s)) vnTERUNIT_LeaveTurret(self);
      break;
    case SGM_TERUNIT_ADD_ATTACKER_ID:
      // A zero attacker id is skipped.
      if (p2) vnTERUNIT_AddAttacker(s, static_cast<int32_t>(p2));
      break;
    case SGM_INFANTRY_STEALTH:
      // With p2 set, the hidden flag is flipped; otherwise p1 decides.
      Stealth(self, p2 ? !(s->stateFlags & VNTERUNIT_SF_HIDDEN) : p1 != 0);
      break;
    case SGM_INFANTRY_KEEP_HEIGHT:
      s->modeFlags |= VNTERUNIT_MF_KEEP_HEIGHT;
      break;
    case SGM_INFANTRY_FREE_HEIGHT:
      s->modeFlags &= ~VNTERUNIT_MF_KEEP_HEIGHT;
      break;
    case SGM_INFANTRY_ENGAGEMENT:
      Engagement(self, static_cast<uint32_t>(p1));
      break;
    case SGM_INFANTRY_SET_WAYPOINTS:
      SetWaypoints(s, p1, SGE_ParamPtr<const SPW_VECTOR>(p2));
      break;
    case SGM_TERUNIT_HOLD:
      Hold(self, p1);
      break;
    case SGM_INFANTRY_TURRET:
      // Only types able to man a turret that do not refuse orders are seated.
      if (vnTERUNIT_CanManTurret(s->unit->nType) && !vnTERUNIT_RefusesOrders(s))
        vnINFANTRY_ManTurret(self, static_cast<uint32_t>(p1), static_cast<int32_t>(p2));
      break;
    case SGM_TWINGUN_GET_OFF:
      vnINFANTRY_GetOffTurret(self, SGE_ParamPtr<const SPW_VECTOR>(p1));
      break;
    case SGM_TWINGUN_GET_ON:
      vnINFANTRY_GetOnTurret(self, SGE_ParamPtr<const SPW_VECTOR>(p1), static_cast<int32_t>(p2));
      break;
    case SGM_INFANTRY_SHADOW:
      ShadowOn(self, p1 != 0);
      break;
    case SGM_INFANTRY_BREATH:
      if (p1)
        s->stateFlags |= VNTERUNIT_SF_BREATH_PUFFS;
      else
        s->stateFlags &= ~VNTERUNIT_SF_BREATH_PUFFS;
      break;
    case SGM_INFANTRY_SHADOW_SWITCH:
      // With p2 set, the shadow's presence is flipped; otherwise p1 decides. The helmet lights
      // below use the same rule.
      ShadowOn(self, p2 ? !self->shadow : p1 != 0);
      break;
    case SGM_INFANTRY_HELMET_LIGHTS:
      HelmetLights(self, p2 ? !self->helmetLights.on : p1 != 0);
      break;
    case SGM_TASK_DRAW:
      Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1));
      break;
    case SGM_TASK_DESTROY:
      Destroy(self);
      break;
    default:
      break;
  }
}

}  // namespace

// The unit manager makes the weapons of the type's row before their holder's controller: they
// come with no rounds and hang nowhere. Each is supplied, and the first main one is claimed and
// taken in hand (the revolver given afterwards stays a spare).
void vnINFANTRY_TakeUpRowWeapons(VNTERUNIT* s) {
  // The children are gathered into a vector first, so the loop walks a fixed list while each
  // weapon is supplied and selected.
  std::vector<VNUNIT*> weapons;
  for (VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&s->unit->aChildren[VNUNIT_CHILD_WEAPONS]))
    weapons.push_back(weapon);
  for (VNUNIT* weapon : weapons) {
    Supply(s, weapon->nType);
    // Every weapon is supplied. Special weapons never claim the primary slot, and of the rest only
    // one whose claim succeeds is taken in hand.
    if (!vnWEAPON_IsSpecial(weapon->nType) &&
        vnWEAPON_ClaimPrimary(s, weapon->nType, static_cast<int32_t>(weapon->dwId)))
      vnTERUNIT_SelectItem(s, static_cast<int32_t>(weapon->dwId), 0);
  }
}

bool vnINFANTRY_InHitState(const VNTERUNIT* s) {
  // Depends on the lower-state values between the damage pose and dead being contiguous.
  return s->lowerState >= VN_TERUNIT_LOWER_TAKINGDAMAGE && s->lowerState <= VN_TERUNIT_LOWER_DEAD;
}

bool vnINFANTRY_HitReacts(const VNDAMAGE* damage) {
  // Reads the damage record as 32-bit words and takes word 13 as the kind bits.
  const auto kind = static_cast<uint32_t>(reinterpret_cast<const int32_t*>(damage)[kDamageKindWord]);
  // Reacts only when the react bit is set and the silent bit is clear: 0x200 reacts, 0xA00 does
  // not.
  return (kind & VNINFANTRY_HIT_REACTS) && !(kind & VNINFANTRY_HIT_SILENT);
}

void vnINFANTRY_NoteHit(VNTERUNIT* s, SGE_TASK* task, const VNDAMAGE* damage) {
  if (damage->nFlag == 1) SGE_Send(task, SGM_TERUNIT_PUSH, SGE_PtrParam(&damage->vImpulse), 0);
  // The previous states are saved only while tracking is on, and tracking is switched off
  // afterwards, so the states from before this hit are not overwritten by later ones.
  if (s->trackPrevStates) {
    s->prevLowerState = s->lowerState;
    s->prevUpperState = s->upperState;
  }
  if (s->lowerState != VN_TERUNIT_LOWER_IDLE || s->upperState != VN_TERUNIT_UPPER_IDLE)
    s->idleTime = 0.0f;
  s->trackPrevStates = 0;
  SPW_VECTOR dir{damage->vImpulse.x, damage->vImpulse.y, 0.0f};
  // Only the horizontal impulse counts. A zero impulse stays zero, which gives a dot product of 0
  // and hitSide 0.
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (length > 0.0f) dir = {dir.x / length, dir.y / length, 0.0f};
  const SPW_VECTOR facing = vnINFANTRY_Facing(s);
  // Facing (0,1) with impulse (0,-3) gives dir (0,-1) and dot -1, so hitSide is 1 and hitDirection
  // is (0,1).
  s->hitSide = facing.x * dir.x + facing.y * dir.y < 0.0f ? 1 : 0;
  s->hitDirection = {-dir.x, -dir.y, 0.0f};
}

// Under fire a soldier with a heavy weapon in hand (or none) takes up a lighter one, once.
// Aiming through the sniper view, the soldier keeps the rifle up.
void vnINFANTRY_PutAwayHeavyWeapon(VNTERUNIT* s) {
  // The stowed flag makes this run only once. Sniper view, or a weapon that is not heavy, leaves
  // the hand as it is.
  if ((s->modeFlags & VNTERUNIT_MF_WEAPON_STOWED) || (s->stateFlags & VNTERUNIT_SF_SNIPER_VIEW) ||
      !vnTERUNIT_HoldsHeavyWeapon(s->unit))
    return;
  // The current item is remembered before the fallback weapon is selected.
  s->readyItemId = vnTERUNIT_CurrentItemId(s->unit);
  vnTERUNIT_SelectFallbackWeapon(s);
  s->modeFlags |= VNTERUNIT_MF_WEAPON_STOWED;
}

// Whether the ground mover lets the other mover pass through the soldier: 1 for a friend that
// gives way no less than the soldier, or (with turretPass) while the soldier fires a gun's seat
// pose; a held soldier lets everyone through.
SGE_RESULT vnINFANTRY_IgnoresMover(const VNTERUNIT* s, const VNMOVER_RECORD* other,
                                   int32_t turretPass) {
  // The checks run in order: held, then alliance, then stun resistance, then the turret pose.
  if (s->stateFlags & VNTERUNIT_SF_HELD) return 1;
  SGE_TASK* controller = other && other->pOwner ? other->pOwner->pParent : nullptr;
  const VNUNIT* otherUnit =
      controller ? SGE_Ask<VNUNIT>(controller, SGM_UNIT_GET_UNIT, 0, 0) : nullptr;
  const VNPLAYER* player =
      SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_ID, s->unit->dwPlayer, 0);
  // The other mover's unit is found through its owner's parent task. A missing unit or player, or
  // a player outside the soldier's player's ally mask, blocks.
  if (!otherUnit || !player || !(otherUnit->dwPlayer & player->dwAllyMask)) return 0;
  // An ally with stun resistance equal to or below the soldier's passes: 20 against 30 passes, 40
  // against 30 does not.
  if (vnUNIT_AttrFloat(otherUnit, VN_ATTR_STUN_RESISTANCE) <=
      vnUNIT_AttrFloat(s->unit, VN_ATTR_STUN_RESISTANCE))
    return 1;
  return turretPass && s->upperState == VN_TERUNIT_UPPER_TURRETFIRE ? 1 : 0;
}

// Returns true for these nine messages only.
bool vnINFANTRY_InfantryOnly(int32_t msg) {
  switch (msg) {
    case SGM_TERUNIT_ORDER_ATTACK_UNIT:
    case SGM_TERUNIT_ORDER_ATTACK_POINT:
    case SGM_INFANTRY_SHADOW_SWITCH:
    case SGM_INFANTRY_HEAL:
    case SGM_INFANTRY_TURRET:
    case SGM_INFANTRY_VICTIM_MODEL:
    case SGM_INFANTRY_VICTIM_ANIM:
    case SGM_TWINGUN_GET_OFF:
    case SGM_TWINGUN_GET_ON:
      return true;
    default:
      return false;
  }
}

SPW_VECTOR vnINFANTRY_Facing(const VNTERUNIT* s) {
  // Without a mover the facing defaults to +y, the same direction given to created items.
  return s->unit->pMove ? s->unit->pMove->vHeading : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

SGE_RESULT vnTERUNIT_InfantryHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  // Plain infantry supplies only its creation routine, with the other members null, so every other
  // message goes through vnINFANTRY_HandleAs and then the common handler.
  static constexpr VNINFANTRY_KIND kInfantry{Create, nullptr, nullptr};
  return vnINFANTRY_KindHandler(kInfantry, task, data, msg, p1, p2);
}

SGE_RESULT vnINFANTRY_KindHandler(const VNINFANTRY_KIND& kind, SGE_TASK* task, SGE_DATAREF* data,
                                  int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNINFANTRY>(task);
  // A task without instance data is passed to the engine's default handler untouched.
  if (!self) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  if (msg == SGM_TASK_CREATE) {
    // Creation does not return here; the common handler also sees SGM_TASK_CREATE afterwards.
    kind.create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  } else if (self->soldier.unit) {
    if (kind.visibleModel && msg == SGM_UNIT_GET_OBJECT)
      return SGE_PtrResult(vnTERUNIT_GetVisibleModel(self->soldier.unit));
    SGE_RESULT answer = 0;
    // A class's own handler runs first. Only when it answers INFANTRY, and its leftToCommon does
    // not claim the message, is the infantry handling tried.
    VNINFANTRY_NEXT next = kind.own ? kind.own(self, task, msg, p1, p2, &answer) : VNINFANTRY_NEXT::INFANTRY;
    if (next == VNINFANTRY_NEXT::INFANTRY && !(kind.leftToCommon && kind.leftToCommon(msg)))
      next = vnINFANTRY_HandleAs(self, task, msg, p1, p2, &answer);
    if (next == VNINFANTRY_NEXT::ANSWERED) return answer;
  }
  return vnTERUNIT_CommonHandler(task, data, msg, p1, p2);
}

// Maps the boolean result of vnINFANTRY_Handle to ANSWERED or COMMON.
VNINFANTRY_NEXT vnINFANTRY_HandleAs(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1,
                                    SGE_PARAM p2, SGE_RESULT* answer) {
  return vnINFANTRY_Handle(self, task, msg, p1, p2, answer) ? VNINFANTRY_NEXT::ANSWERED
                                                            : VNINFANTRY_NEXT::COMMON;
}

bool vnINFANTRY_Handle(VNINFANTRY* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                       SGE_RESULT* answer) {
  // Direct answers are tried first, then orders, then state changes that also fall through to the
  // common handler.
  if (Answers(self, task, msg, p1, p2, answer)) return true;
  // A non-negative result from vnINFANTRY_Order means the message was taken as an order; a
  // negative one is left in answer but ignored, since false is returned.
  if ((*answer = vnINFANTRY_Order(self, msg, p1, p2)) >= 0) return true;
  ActsOn(self, task, msg, p1, p2);
  return false;
}

void vnINFANTRY_ShadowOn(VNINFANTRY* self, bool on) {
  VNTERUNIT* s = &self->soldier;
  // A shadow is added only when there is none yet and a model exists; it uses
  // VNINFANTRY_SOLDIER_SHADOW rather than the creation-time variant.
  if (on && !self->shadow && s->model)
    self->shadow = vnINFANTRY_AddShadow(s->model, VNINFANTRY_SOLDIER_SHADOW);
  if (!on && self->shadow) {
    vnShadow_Remove(self->shadow);
    self->shadow = nullptr;
  }
}

// Fills the record's fields before any model exists. The helmet lights and treatment glow are
// created only when body->lights is set. The frame defaults to vnTERUNIT_Update, which Create
// overrides for zombies afterwards.
SPW_DOBJECT* vnINFANTRY_CreateBody(VNINFANTRY* self, SGE_TASK* task, VNUNIT* unit,
                                   const VNUNIT_CREATE* create, const VNINFANTRY_BODY* body) {
  VNTERUNIT* s = &self->soldier;
  s->unit = s->unitRef = unit;
  // The manager stores the controller once this message returns; the weapons armed here reach
  // their holder's model and ammunition through it before that.
  unit->pController = task;
  self->holdCount = 0;
  if (body->lights) {
    vnFX_LightCreate(&self->helmetLights, task, &VNINFANTRY_HELMET_LIGHT);
    vnFX_JetCreate(&self->treatmentGlow);
  }
  self->treatmentGlowRunning = 0;
  s->marker = nullptr;
  self->restoreBreath = 0;
  self->frame = vnTERUNIT_Update;
  vnINFANTRY_LoadDeathModel(s, body->deathModel);
  SPW_DOBJECT* model = vnINFANTRY_MakeModel(self, unit, create, body);
  // The stored model is the one the unit reports through SGM_UNIT_GET_OBJECT; the return value is
  // what vnINFANTRY_MakeModel made, and Create treats null as failure.
  s->model = SGE_Ask<SPW_DOBJECT>(task, SGM_UNIT_GET_OBJECT, 0, 0);
  if (s->model) s->model->fFlags |= VNUNIT_WORLD_OBJECT;
  // Without its model the soldier is still a whole record: every later message reads it.
  vnTERUNIT_InitInstance(s, unit, s->model);
  self->stowedItem = 0;
  return model;
}

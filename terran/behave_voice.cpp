// The soldier's voice lines: one line for the event bit that is pending, said by the soldier who
// speaks for the selection where the event concerns the squad.
#include "interface/hud/hudtask.h"
#include "missions/control/services/unitvoice.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Returned when there is no line to say. LineFor uses it for every event the soldier should not
// answer, and SayEventLine then plays nothing and passes it back.
constexpr int32_t kSilent = -1;
// Ranks above this say no chatter.
constexpr int32_t kChattyRank = 3;
// The squad leaders' strike-team slots.
constexpr int32_t kLeaderSlots[] = {36, 42, 48};

int32_t Coin() { return PLAT_Rand() % 2; }

bool IsLeaderSlot(int32_t slot) {
  for (int32_t leader : kLeaderSlots)
    if (slot == leader) return true;
  return false;
}

// A slot counts only if it holds a soldier whose unit exists and is selected. An empty slot, a
// missing unit or an unselected unit all give null.
VNUNIT* FieldedUnit(const VNPLATOON* platoon, int32_t slot) {
  const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
  if (!soldier) return nullptr;
  VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
  return unit && (unit->dwFlags & VNUNIT_F_SELECTED) ? unit : nullptr;
}

// With no HUD task the answer is 0, the same as the HUD answering no.
SGE_RESULT AskHud(int32_t msg) {
  SGE_TASK* hud = vnHUD_GetObject();
  return hud ? SGE_Send(hud, msg, 0, 0) : 0;
}

bool IsLeader(const VNTERUNIT* s) { return vnTERUNIT_FindSquadLeader() == s->unit; }

// The squad events: the leader speaks for a selection the platoon leader is not in, else the
// platoon leader himself (the third line).
int32_t SquadLine(const VNTERUNIT* s, int32_t alone, int32_t withFlag, int32_t byLeader) {
  if (AskHud(SGM_VN_HUD_LEADER_SELECTED) == 0) {
    if (!IsLeader(s)) return kSilent;
    return AskHud(SGM_VN_HUD_LEADER_FLAG2) == 0 ? alone : withFlag;
  }
  return AskHud(SGM_VN_HUD_LEADER_ID) == static_cast<SGE_RESULT>(s->unit->dwId) ? byLeader
                                                                               : kSilent;
}

// Gives first, first + 1 or first + 2, so OneOfThree(45) gives 45, 46 or 47.
int32_t OneOfThree(int32_t first) { return first + PLAT_Rand() % 3; }

bool Chatty(const VNTERUNIT* s) {
  // vnTERUNIT_GetRank gives -1 for a soldier it cannot find, and -1 <= 3, so such a soldier counts
  // as chatty.
  return vnTERUNIT_GetRank(static_cast<int32_t>(s->unit->dwId)) <= kChattyRank;
}

// Only values with exactly one listed bit have a case. Any value with two bits set falls to the
// default.
int32_t LineFor(const VNTERUNIT* s, uint32_t event) {
  const int32_t r = Coin();
  switch (event) {
    case 0x1: return SquadLine(s, r, r + 2, r + 4);
    case 0x4: return IsLeader(s) ? r + 12 : kSilent;
    case 0x8: return r + 14;
    case 0x10: return OneOfThree(45);
    case 0x20: return r + 18;
    // Only one call in ten gets this far, and only a chatty soldier then says it.
    case 0x40: return PLAT_Rand() % 10 == 0 && Chatty(s) ? r + 20 : kSilent;
    case 0x80: return Chatty(s) ? r + 22 : kSilent;
    case 0x100: return r + 24;
    case 0x200: return 26;
    case 0x400: return vnTERUNIT_IsTier1Suit(s->unit->nType) ? 27 : 28;
    case 0x1000: return Chatty(s) ? r + 31 : kSilent;
    case 0x4000: return 33;
    // One of ten lines, 48 to 57.
    case 0x8000: return 48 + PLAT_Rand() % 10;
    case 0x10000: return 34;
    case 0x40000: return SquadLine(s, 35, 36, 37);
    case 0x80000:
      // When the HUD state is above 1, only the squad leader answers. The engagement mode then
      // picks the line.
      if (vnHUD_GetState1846() > 1 && !IsLeader(s)) return kSilent;
      switch (s->engagementMode & VNTERUNIT_ENGAGE_MASK) {
        case VNTERUNIT_ENGAGE_FAST: return 39;
        case VNTERUNIT_ENGAGE_CHARGE: return 40;
        default: return kSilent;
      }
    case 0x100000: return 41;
    case 0x400000: return 42;
    case 0x800000: return 43;
    case 0x1000000: return 44;
    case 0x4000000: return OneOfThree(45);
    case 0x8000000: return SquadLine(s, r + 6, r + 8, r + 10);
    case 0x10000000: return vnTERUNIT_NeedsWeaponChange(s) ? 27 : kSilent;
    case 0x20000000: return vnTERUNIT_IsLaunchSuit(s->unit->nType) && !vnWEAPON_HasMicroRockets(s->unit) ? 27 : kSilent;
    default: return kSilent;  // none, or two events at once
  }
}

}  // namespace

// The first selected soldier in a leader slot is returned at once. Otherwise the highest nRank
// wins, and the strict > keeps the earlier slot on a tie. The result is null when there is no
// platoon or no fielded soldier is selected.
VNUNIT* vnTERUNIT_FindSquadLeader() {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon) return nullptr;
  VNUNIT* best = nullptr;
  int32_t bestRank = -1;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    VNUNIT* unit = FieldedUnit(platoon, slot);
    if (!unit) continue;
    if (IsLeaderSlot(slot)) return unit;
    if (platoon->apUnits[slot]->nRank > bestRank) best = unit, bestRank = platoon->apUnits[slot]->nRank;
  }
  return best;
}

int32_t vnTERUNIT_GetRank(int32_t unitId) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  const VNPLATOON_UNIT* soldier = platoon ? vnPLATMAN_FindStrikeTeamUnit(platoon, unitId) : nullptr;
  return soldier ? soldier->nRank : -1;
}

int32_t vnTERUNIT_SayEventLine(VNTERUNIT* s) {
  // Returns before reading the events while a line still holds its channel, so the pending bits
  // wait for a later call.
  if (s->lineChannel >= 0) return kSilent;
  const uint32_t events = s->voiceEvents;
  // The bits are cleared before a line is chosen. An event with no line, or two events together,
  // is dropped rather than retried.
  s->voiceEvents = 0;
  const int32_t line = LineFor(s, events);
  if (line == kSilent) return kSilent;
  const int32_t channel = vnSOUND_PlayUnitVoice(s->unit, line);
  // A negative channel records nothing, yet the line number is still returned.
  if (channel >= 0) {
    s->lineChannel = channel;
    vnSOUND_SetChannelOwner(channel, s->unit->pController);
  }
  return line;
}

namespace {

// Armour (health for the _2 suits) below this share of its maximum is worth a line, once until
// the soldier is treated.
constexpr float kLowArmourShare = 0.2f;
// Health above this share lifts the flag. Between 0.2 and 0.6 the low line stays said, so repeated
// hits near the threshold do not repeat it.
constexpr float kRecoveredShare = 0.6f;
constexpr uint32_t kLowArmourEvent = 0x8;
constexpr uint32_t kPainEvent = 0x8000;

}  // namespace

void vnTERUNIT_DamageVoice(VNTERUNIT* s, const VNDAMAGE* damage) {
  if (!(s->modeFlags & VNTERUNIT_MF_LOW_ARMOUR_SAID)) {
    const bool byHealth = vnTERUNIT_IsSuitTier2(s->unit->nType) != 0;
    const float now = vnUNIT_AttrFloat(s->unit, byHealth ? VN_ATTR_HEALTH : VN_ATTR_ARMOUR);
    const float maximum =
        vnTERUNIT_BaseValue(s, byHealth ? VNTERUNIT_BASE_HEALTH : VNTERUNIT_BASE_ARMOUR);
    // For example, 15 armour of 100 gives 0.15 < 0.2, so the event is sent once and the flag set.
    // A maximum of zero or less skips the division.
    if (maximum > 0.0f && now / maximum < kLowArmourShare) {
      vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kLowArmourEvent);
      s->modeFlags |= VNTERUNIT_MF_LOW_ARMOUR_SAID;
    }
  }
  // Only a hit that takes health away qualifies, and only one in ten of those.
  if (damage && damage->fHealth < 0.0f && PLAT_Rand() % 10 == 0)
    vnTERUNIT_SendSelf(s, SGM_TERUNIT_VOICE_EVENT, kPainEvent);
}

void vnTERUNIT_ClearLowArmour(VNTERUNIT* s) {
  const float maximum = vnTERUNIT_BaseValue(s, VNTERUNIT_BASE_HEALTH);
  // Health is measured for every suit, even where the low line was judged by armour. For example,
  // 70 of 100 health gives 0.7 > 0.6 and clears the flag.
  if (maximum > 0.0f && vnUNIT_AttrFloat(s->unit, VN_ATTR_HEALTH) / maximum > kRecoveredShare)
    s->modeFlags &= ~VNTERUNIT_MF_LOW_ARMOUR_SAID;
}

// Unit icons: an entry per icon and one per flashing icon, each kept by its unit's id; the
// mission's unit-icon task that lets their time run.
#include "interface/hud/uniticon.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "platform/trace.h"
#include "terran/handler.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kHidden = 0x1;

struct ICON {
  uint32_t dwUnitId;  // 0: a free entry
  uint32_t dwPlayer;
  uint32_t dwFlags;
  float fCountdown;   // seconds a downed soldier still waits, VNUNITICON_NO_COUNTDOWN when not
};

struct FLASH {
  uint32_t dwUnitId;  // 0: a free entry
  float fLeft;
};

std::array<ICON, VNUNITICON_MAX_ICONS> g_icons{};
std::array<FLASH, VNUNITICON_MAX_FLASHING> g_flashes{};

// The entry of the unit (0: a free one), or null.
template <typename T, size_t N>
T* Find(std::array<T, N>& entries, uint32_t unitId) {
  for (T& e : entries)
    if (e.dwUnitId == unitId) return &e;
  return nullptr;
}

FLASH* Find(uint32_t unitId) { return Find(g_flashes, unitId); }
ICON* FindIcon(uint32_t unitId) { return unitId ? Find(g_icons, unitId) : nullptr; }

// A free entry, else the one nearest its end: a new flash matters more than an old one.
FLASH* Take() {
  if (FLASH* free = Find(0)) return free;
  return &*std::min_element(g_flashes.begin(), g_flashes.end(),
                            [](const FLASH& a, const FLASH& b) { return a.fLeft < b.fLeft; });
}

}  // namespace

void vnUnitIcon_Flash(uint32_t unitId) {
  if (!unitId) return;
  FLASH* f = Find(unitId);
  if (!f) f = Take();
  *f = {unitId, VNUNITICON_FLASH_SECONDS};
}

float vnUnitIcon_FlashLeft(uint32_t unitId) {
  const FLASH* f = unitId ? Find(unitId) : nullptr;
  return f ? f->fLeft : 0.0f;
}

void vnUnitIcon_StopFlash(uint32_t unitId) {
  if (FLASH* f = unitId ? Find(unitId) : nullptr) *f = {};
}

void vnUnitIcon_Advance(float seconds) {
  for (FLASH& f : g_flashes) {
    if (!f.dwUnitId) continue;
    f.fLeft -= seconds;
    if (f.fLeft <= 0.0f) f = {};
  }
}

void vnUnitIcon_ClearFlashes() { g_flashes.fill({}); }

int32_t vnUnitIcon_AddIcon(uint32_t unitId, uint32_t player) {
  if (!unitId || Find(g_icons, unitId)) return 0;
  ICON* free = Find(g_icons, 0);
  if (!free) {
    PLAT_Trace("UNITICON: no icon left for unit %u\n", unitId);
    return 0;
  }
  *free = {unitId, player, 0, VNUNITICON_NO_COUNTDOWN};
  return 1;
}

void vnUnitIcon_Remove(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) *icon = {};
  vnUnitIcon_StopFlash(unitId);
}

uint32_t vnUnitIcon_GetPlayer(uint32_t unitId) {
  const ICON* icon = FindIcon(unitId);
  return icon ? icon->dwPlayer : 0;
}

void vnUnitIcon_RemoveAll() { g_icons.fill({}); }

void vnUnitIcon_Hide(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) icon->dwFlags |= kHidden;
}

void vnUnitIcon_Show(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) icon->dwFlags &= ~kHidden;
}

int32_t vnUnitIcon_IsHidden(uint32_t unitId) {
  const ICON* icon = FindIcon(unitId);
  return icon && (icon->dwFlags & kHidden) && vnUnitIcon_FlashLeft(unitId) <= 0.0f;
}

float vnUnitIcon_GetCountdown(uint32_t unitId) {
  const ICON* icon = FindIcon(unitId);
  return icon ? icon->fCountdown : VNUNITICON_NO_COUNTDOWN;
}

namespace {

// Flags of a soldier's platoon record that decide his wait.
constexpr uint32_t kRetrieved = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kRecovered = 0x8;
constexpr uint32_t kTagsTaken = 0x10;
constexpr uint32_t kLost = 0x20;
constexpr uint32_t kWaiting = 0x40;
// The platoon slots of the specialists, where a medic stands.
constexpr int32_t kFirstSpecialist = VNPLATOON_FIRST_FIELDED + 18;
constexpr int32_t kSpecialists = 3;

VNUNITICON_STATE* State() { return SGE_TaskData<VNUNITICON_STATE>(vnUnitIcon_GetTask()); }

SGE_RESULT Send(int32_t msg, SGE_PARAM p1) {
  SGE_TASK* task = vnUnitIcon_GetTask();
  return task ? SGE_Send(task, msg, p1, 0) : 0;
}

// A medic among the specialists who is not down, and a boat to carry the fallen home.
bool RescueAtHand(const VNUNITICON_STATE* self) {
  if ((self->dwFlags & VNUNITICON_NO_RESCUE) || vnRETBOAT_GetAvailableCount() <= 0) return false;
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = kFirstSpecialist; platoon && slot < kFirstSpecialist + kSpecialists; ++slot) {
    const VNPLATOON_UNIT* m = platoon->apUnits[slot];
    if (!m || (m->dwFlags & kDown) || m->nRosterId <= 0) continue;
    const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(m->nRosterId));
    if (unit && vnHUD_IsMedic(unit->nType)) return true;
  }
  return false;
}

// A soldier who has just gone down starts to wait; one who is up, taken home by boat or
// medevac, lost, or whose tags were taken waits no more.
void StartWait(ICON& icon) {
  VNPLATOON_UNIT* m = vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(),
                                                   static_cast<int32_t>(icon.dwUnitId));
  const uint32_t over = kRetrieved | kRecovered | kTagsTaken | kLost;
  if (!m || !(m->dwFlags & kDown) || (m->dwFlags & over)) {
    icon.fCountdown = VNUNITICON_NO_COUNTDOWN;
    return;
  }
  if (!(m->dwFlags & kWaiting)) {
    m->dwFlags |= kWaiting;
    icon.fCountdown = VNUNITICON_DOWN_SECONDS;
  }
}

// The wait runs down, at once while no rescue is at hand; at its end the soldier is lost.
void RunWait(ICON& icon, float dt, bool rescue) {
  if (icon.fCountdown <= VNUNITICON_NO_COUNTDOWN) return;
  icon.fCountdown = rescue ? icon.fCountdown - dt : VNUNITICON_NO_COUNTDOWN;
  if (icon.fCountdown > 0.0f) return;
  icon.fCountdown = VNUNITICON_NO_COUNTDOWN;
  if (VNPLATOON_UNIT* m = vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(),
                                                       static_cast<int32_t>(icon.dwUnitId)))
    m->dwFlags |= kLost;
  if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_REBUILD_PORTRAITS, icon.dwUnitId, 0);
}

void Frame(VNUNITICON_STATE* self) {
  const float dt = SGE_GetFrameTime();
  const bool rescue = RescueAtHand(self);
  if (rescue) self->dwFlags &= ~VNUNITICON_RESCUE_IMPOSSIBLE;
  else self->dwFlags |= VNUNITICON_RESCUE_IMPOSSIBLE;
  self->fBlink += dt;
  if (self->fBlink > VNUNITICON_BLINK_SECONDS) {
    self->fBlink = 0.0f;
    self->dwFlags ^= VNUNITICON_BLINK;
  }
  for (ICON& icon : g_icons) {
    if (!icon.dwUnitId) continue;
    StartWait(icon);
    RunWait(icon, dt, rescue);
  }
  vnUnitIcon_Advance(dt);
}

void Create(VNUNITICON_STATE* self, SGE_TASK* task) {
  *self = VNUNITICON_STATE{};
  self->pTask = task;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  vnMISSION_Context().pUnitIcons = task;
}

// The icons and their flashes go with the mission.
void Destroy(VNUNITICON_STATE* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  vnUnitIcon_RemoveAll();
  vnUnitIcon_ClearFlashes();
  if (vnMISSION_Context().pUnitIcons == self->pTask) vnMISSION_Context().pUnitIcons = nullptr;
}

void SetFlag(VNUNITICON_STATE* self, uint32_t flag, bool set) {
  if (set) self->dwFlags |= flag;
  else self->dwFlags &= ~flag;
}

SGE_RESULT Answer(VNUNITICON_STATE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_VN_UNITICON_SET_UNIT: self->dwUnitId = static_cast<uint32_t>(p1); return 0;
    case SGM_VN_UNITICON_ENABLE_ALL: SetFlag(self, VNUNITICON_ALL_OFF, !p1); return 0;
    case SGM_VN_UNITICON_SET_RESCUE: SetFlag(self, VNUNITICON_NO_RESCUE, !p1); return 0;
    default: return 0;
  }
}

}  // namespace

namespace {

// Specialists by their types, both suits of each.
constexpr struct {
  int32_t nType[3];
  int32_t nIndex;
} kSpecialistIcons[] = {
    {{VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM, -1}, 12},
    {{VN_UNIT_TYPE_TERRAN_MEDIC, VN_UNIT_TYPE_TERRAN_MEDIC_FEM, -1}, 10},
    {{VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM, -1}, 11},
    {{VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM, VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR}, 9},
};
// Ranks 0 to 8, the highest rank the first frame.
constexpr int32_t kRankIcons[] = {8, 7, 6, 6, 4, 3, 2, 1, 0};

}  // namespace

int32_t vnUnitIcon_GetIconIndex(const VNUNIT* unit, const VNPLATOON_UNIT* soldier) {
  if (!soldier) return VNUNITICON_NO_INDEX;
  const uint32_t f = soldier->dwFlags;
  if (f & kRecovered) return VNUNITICON_INDEX_RECOVERED;
  if (f & kRetrieved) return VNUNITICON_NO_INDEX;
  if (f & kDown) {
    if (f & kLost) return VNUNITICON_INDEX_LOST;
    return f & kTagsTaken ? VNUNITICON_NO_INDEX : VNUNITICON_INDEX_DOWN;
  }
  if (unit && unit->pController && SGE_Send(unit->pController, SGM_TERUNIT_IS_POSSESSED, 0, 0))
    return VNUNITICON_INDEX_POSSESSED;
  for (const auto& row : kSpecialistIcons)
    for (int32_t type : row.nType)
      if (unit && type >= 0 && unit->nType == type) return row.nIndex;
  const int32_t rank = soldier->nRank;
  return rank >= 0 && rank < static_cast<int32_t>(std::size(kRankIcons)) ? kRankIcons[rank]
                                                                          : VNUNITICON_NO_INDEX;
}

int32_t vnUnitIcon_Register() {
  return SGE_RegisterTaskType(VNTT_UNIT_ICONS, vnUNIT_ControllerHandler<VNUNITICON_STATE, Answer>,
                              SGE_TTF_ZERO_DATA, static_cast<int32_t>(sizeof(VNUNITICON_STATE)), "");
}

SGE_TASK* vnUnitIcon_GetTask() { return vnMISSION_Context().pUnitIcons; }

void vnUnitIcon_EnableAll() { Send(SGM_VN_UNITICON_ENABLE_ALL, 1); }

void vnUnitIcon_DisableAll() { Send(SGM_VN_UNITICON_ENABLE_ALL, 0); }

void vnUnitIcon_SetRescue(int32_t on) { Send(SGM_VN_UNITICON_SET_RESCUE, on != 0); }

int32_t vnUnitIcon_RescuePossible() {
  const VNUNITICON_STATE* self = State();
  return self && !(self->dwFlags & VNUNITICON_RESCUE_IMPOSSIBLE);
}

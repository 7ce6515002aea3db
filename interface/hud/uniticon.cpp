// Unit icons: an entry per icon and one per flashing icon, each kept by its unit's id; the
// mission's unit-icon task that lets their time run.
#include "interface/hud/uniticon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "engine/b2d/b2d.h"
#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/quad/quad.h"
#include "engine/tess/viewstack.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/attach/attach.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Bit of ICON::dwFlags, set by Hide and cleared by Show. IsHidden and DrawIcon both let a hidden
// icon through while its flash lasts.
constexpr uint32_t kHidden = 0x1;

// One slot of the fixed icon table. A slot whose dwUnitId is 0 is free. AddIcon refuses an id that
// is already held, so each unit has at most one slot.
struct ICON {
  uint32_t dwUnitId;  // 0: a free entry
  uint32_t dwPlayer;
  uint32_t dwFlags;
  float fCountdown;   // seconds a downed soldier still waits, VNUNITICON_NO_COUNTDOWN when not
};

// One slot of the flash table. Advance counts fLeft down each frame and frees the slot once it
// reaches 0 or below.
struct FLASH {
  uint32_t dwUnitId;  // 0: a free entry
  float fLeft;
};

// Both tables live at file scope, outside the task's data, and start value-initialised with every
// slot free. Destroy empties them when the task ends.
std::array<ICON, VNUNITICON_MAX_ICONS> g_icons{};
std::array<FLASH, VNUNITICON_MAX_FLASHING> g_flashes{};

// The entry of the unit (0: a free one), or null.
template <typename T, size_t N>
T* Find(std::array<T, N>& entries, uint32_t unitId) {
  // Linear search that returns the first matching slot. Passing 0 finds the first free slot, which
  // is how AddIcon and Take get room.
  for (T& e : entries)
    if (e.dwUnitId == unitId) return &e;
  return nullptr;
}

// Passes 0 through so that Take can look for a free flash slot; every public caller rejects id 0
// first. FindIcon refuses 0, so a free icon slot never counts as a unit's icon.
FLASH* Find(uint32_t unitId) { return Find(g_flashes, unitId); }
ICON* FindIcon(uint32_t unitId) { return unitId ? Find(g_icons, unitId) : nullptr; }

// A free entry, else the one nearest its end: a new flash matters more than an old one.
FLASH* Take() {
  // Here every slot is taken, so the one with the least time left is overwritten. For example,
  // with fLeft values 2.5, 0.4 and 1.0, the 0.4 slot is reused; on a tie the first such slot wins.
  if (FLASH* free = Find(0)) return free;
  return &*std::min_element(g_flashes.begin(), g_flashes.end(),
                            [](const FLASH& a, const FLASH& b) { return a.fLeft < b.fLeft; });
}

}  // namespace

void vnUnitIcon_Flash(uint32_t unitId) {
  // Id 0 marks free slots, so it can never be flashed.
  if (!unitId) return;
  FLASH* f = Find(unitId);
  // A unit that already flashes reuses its own slot, so its time restarts instead of taking a
  // second slot.
  if (!f) f = Take();
  *f = {unitId, VNUNITICON_FLASH_SECONDS};
}

// A held slot always has fLeft above 0 because Advance frees it at 0. So 0 here means "not
// flashing".
float vnUnitIcon_FlashLeft(uint32_t unitId) {
  const FLASH* f = unitId ? Find(unitId) : nullptr;
  return f ? f->fLeft : 0.0f;
}

void vnUnitIcon_StopFlash(uint32_t unitId) {
  if (FLASH* f = unitId ? Find(unitId) : nullptr) *f = {};
}

// Frame calls this once per frame with the frame time. For example, fLeft 0.1 minus 0.25 gives
// -0.15, and the slot is freed.
void vnUnitIcon_Advance(float seconds) {
  for (FLASH& f : g_flashes) {
    if (!f.dwUnitId) continue;
    f.fLeft -= seconds;
    if (f.fLeft <= 0.0f) f = {};
  }
}

void vnUnitIcon_ClearFlashes() { g_flashes.fill({}); }

// A new icon starts shown, with no wait. The 0 return covers id 0, a duplicate id, and a full
// table.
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

// The flash is stopped even when the unit had no icon.
void vnUnitIcon_Remove(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) *icon = {};
  vnUnitIcon_StopFlash(unitId);
}

uint32_t vnUnitIcon_GetPlayer(uint32_t unitId) {
  const ICON* icon = FindIcon(unitId);
  return icon ? icon->dwPlayer : 0;
}

// Leaves the flash table alone; Destroy clears it with its own call.
void vnUnitIcon_RemoveAll() { g_icons.fill({}); }

void vnUnitIcon_Hide(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) icon->dwFlags |= kHidden;
}

void vnUnitIcon_Show(uint32_t unitId) {
  if (ICON* icon = FindIcon(unitId)) icon->dwFlags &= ~kHidden;
}

// Uses the same test as DrawIcon's early return, so 1 means the icon is not drawn for that reason.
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
// Bits of VNPLATOON_UNIT::dwFlags. kWaiting is set here so that the wait starts only once; kLost
// is set here when the wait runs out.
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kRecovered = 0x8;
constexpr uint32_t kTagsTaken = 0x10;
constexpr uint32_t kLost = 0x20;
constexpr uint32_t kWaiting = 0x40;
// The platoon slots of the specialists, where a medic stands.
constexpr int32_t kFirstSpecialist = VNPLATOON_FIRST_FIELDED + 18;
// RescueAtHand scans the three slots from kFirstSpecialist.
constexpr int32_t kSpecialists = 3;

VNUNITICON_STATE* State() { return SGE_TaskData<VNUNITICON_STATE>(vnUnitIcon_GetTask()); }

// With no task registered, the message is dropped and 0 is returned.
SGE_RESULT Send(int32_t msg, SGE_PARAM p1) {
  SGE_TASK* task = vnUnitIcon_GetTask();
  return task ? SGE_Send(task, msg, p1, 0) : 0;
}

// A medic among the specialists who is not down, and a boat to carry the fallen home.
bool RescueAtHand(const VNUNITICON_STATE* self) {
  // NO_RESCUE is set by SGM_VN_UNITICON_SET_RESCUE with p1 0. No rescue is possible without at
  // least one available boat.
  if ((self->dwFlags & VNUNITICON_NO_RESCUE) || vnRETBOAT_GetAvailableCount() <= 0) return false;
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  // A null platoon stops the loop before its first pass, giving false.
  for (int32_t slot = kFirstSpecialist; platoon && slot < kFirstSpecialist + kSpecialists; ++slot) {
    const VNPLATOON_UNIT* m = platoon->apUnits[slot];
    // Skips empty slots, specialists who are down themselves, and records with no roster unit.
    if (!m || (m->dwFlags & kDown) || m->nRosterId <= 0) continue;
    const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(m->nRosterId));
    if (unit && vnHUD_IsMedic(unit->nType)) return true;
  }
  return false;
}

// A soldier who has just gone down starts to wait; one who is up, taken home by boat or
// medevac, lost, or whose tags were taken waits no more.
void StartWait(ICON& icon) {
  // Runs every frame for every icon. A soldier who stands up or is taken home therefore loses his
  // countdown on the very next frame.
  VNPLATOON_UNIT* m = vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(),
                                                   static_cast<int32_t>(icon.dwUnitId));
  const uint32_t over = kRetrieved | kRecovered | kTagsTaken | kLost;
  if (!m || !(m->dwFlags & kDown) || (m->dwFlags & over)) {
    icon.fCountdown = VNUNITICON_NO_COUNTDOWN;
    return;
  }
  // The wait is set to VNUNITICON_DOWN_SECONDS only while the record lacks kWaiting. Later frames
  // leave the running countdown alone because the flag stays set.
  if (!(m->dwFlags & kWaiting)) {
    m->dwFlags |= kWaiting;
    icon.fCountdown = VNUNITICON_DOWN_SECONDS;
  }
}

// The wait runs down, at once while no rescue is at hand; at its end the soldier is lost.
void RunWait(ICON& icon, float dt, bool rescue) {
  // VNUNITICON_NO_COUNTDOWN (-1) or below means this icon has no running wait.
  if (icon.fCountdown <= VNUNITICON_NO_COUNTDOWN) return;
  // Without a rescue the countdown jumps to -1. That fails the next test, so the soldier is lost
  // in this same frame. With rescue, 0.01 minus dt 0.02 gives -0.01, which also ends the wait.
  icon.fCountdown = rescue ? icon.fCountdown - dt : VNUNITICON_NO_COUNTDOWN;
  if (icon.fCountdown > 0.0f) return;
  icon.fCountdown = VNUNITICON_NO_COUNTDOWN;
  // Once kLost is set, StartWait keeps the countdown off from the next frame on.
  if (VNPLATOON_UNIT* m = vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(),
                                                       static_cast<int32_t>(icon.dwUnitId)))
    m->dwFlags |= kLost;
  // The HUD is told which unit changed so that it rebuilds its portraits.
  if (SGE_TASK* hud = vnHUD_GetObject()) SGE_Send(hud, SGM_VN_HUD_REBUILD_PORTRAITS, icon.dwUnitId, 0);
}

// Rescue is judged once, so the task flag and every wait this frame use the same answer. Flashes
// advance last.
void Frame(VNUNITICON_STATE* self) {
  const float dt = SGE_GetFrameTime();
  const bool rescue = RescueAtHand(self);
  // Recomputed every frame; RescuePossible and Draw read this flag.
  if (rescue) self->dwFlags &= ~VNUNITICON_RESCUE_IMPOSSIBLE;
  else self->dwFlags |= VNUNITICON_RESCUE_IMPOSSIBLE;
  self->fBlink += dt;
  // Time past the threshold is dropped. For example, 0.24 plus 0.03 gives 0.27, which resets to 0,
  // so a phase can last slightly longer than VNUNITICON_BLINK_SECONDS.
  if (self->fBlink > VNUNITICON_BLINK_SECONDS) {
    self->fBlink = 0.0f;
    self->dwFlags ^= VNUNITICON_BLINK;
  }
  // StartWait comes first, so a soldier who has just gone down already loses dt, or is lost
  // outright, in the same frame.
  for (ICON& icon : g_icons) {
    if (!icon.dwUnitId) continue;
    StartWait(icon);
    RunWait(icon, dt, rescue);
  }
  vnUnitIcon_Advance(dt);
}

void LoadPictures(VNUNITICON_STATE* self) {
  self->pFile = SPW_B2D_Load(VNUNITICON_FILE, vnMAIN_GetDisplay());
  // If the file fails to load, the loop never runs and every frame pointer stays null from
  // Create's reset.
  for (int32_t set = 0; set < VNUNITICON_SETS && self->pFile; ++set) {
    const SPW_B2DSET* s = SPW_B2D_FindSet(self->pFile, VNUNITICON_SET_NAMES[set]);
    // The whole icon set is kept because DrawIcon picks its frames by index. The other sets need
    // only their first frame.
    if (set == VNUNITICON_SET_ICONS) self->pIcons = s;
    // A missing set leaves a null frame, and Place, Bar and Countdown skip null frames.
    self->apFrames[set] = s ? SPW_B2D_GetFrameAt(s, 0) : nullptr;
  }
  if (!self->pIcons) PLAT_Trace("UNITICON: no \"%s\" in %s; no icons drawn\n",
                                VNUNITICON_SET_NAMES[VNUNITICON_SET_ICONS], VNUNITICON_FILE);
}

void Create(VNUNITICON_STATE* self, SGE_TASK* task) {
  *self = VNUNITICON_STATE{};
  self->pTask = task;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  LoadPictures(self);
  // Draw answers only for this node.
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, 0);
  // Registering here is what lets vnUnitIcon_GetTask, Send and State reach this task.
  vnMISSION_Context().pUnitIcons = task;
}

// The icons and their flashes go with the mission.
void Destroy(VNUNITICON_STATE* self) {
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (self->pFile) SPW_B2D_Free(self->pFile);
  self->pFile = nullptr;
  self->pIcons = nullptr;
  std::fill(std::begin(self->apFrames), std::end(self->apFrames), nullptr);
  vnUnitIcon_RemoveAll();
  vnUnitIcon_ClearFlashes();
  // The context is cleared only if it still names this task, so a task registered in its place is
  // kept.
  if (vnMISSION_Context().pUnitIcons == self->pTask) vnMISSION_Context().pUnitIcons = nullptr;
}

void SetFlag(VNUNITICON_STATE* self, uint32_t flag, bool set) {
  if (set) self->dwFlags |= flag;
  else self->dwFlags &= ~flag;
}

void Toggle(VNUNITICON_STATE* self, SGE_PARAM on, SGE_PARAM flip) {
  if (flip) self->dwFlags ^= VNUNITICON_TOGGLED_OFF;
  else SetFlag(self, VNUNITICON_TOGGLED_OFF, !on);
}

void Draw(VNUNITICON_STATE* self, const VNFX_ATTACHNODE* node);

// Every message returns 0.
SGE_RESULT Answer(VNUNITICON_STATE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    // Stores the HUD's current soldier.
    case SGM_VN_UNITICON_SET_UNIT: self->dwUnitId = static_cast<uint32_t>(p1); return 0;
    // p1 0 sets ALL_OFF, which stops DrawIcon from drawing any icon.
    case SGM_VN_UNITICON_ENABLE_ALL: SetFlag(self, VNUNITICON_ALL_OFF, !p1); return 0;
    case SGM_VN_UNITICON_SET_RESCUE: SetFlag(self, VNUNITICON_NO_RESCUE, !p1); return 0;
    case SGM_VN_UNITICON_TOGGLE: Toggle(self, p1, p2); return 0;
    case SGM_VN_UNITICON_SWITCH: SetFlag(self, VNUNITICON_SWITCHED_OFF, !p1); return 0;
    // p1 carries the attach node the draw is for.
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    default: return 0;
  }
}

}  // namespace

namespace {

// Specialists by their types, both suits of each.
constexpr struct {
  // Up to three unit types share one icon frame; -1 marks an unused type slot.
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

// The order of checks decides the icon. Recovered beats retrieved, and being down beats
// possession, specialist type and rank.
int32_t vnUnitIcon_GetIconIndex(const VNUNIT* unit, const VNPLATOON_UNIT* soldier) {
  if (!soldier) return VNUNITICON_NO_INDEX;
  const uint32_t f = soldier->dwFlags;
  if (f & kRecovered) return VNUNITICON_INDEX_RECOVERED;
  if (f & kRetrieved) return VNUNITICON_NO_INDEX;
  if (f & kDown) {
    if (f & kLost) return VNUNITICON_INDEX_LOST;
    return f & kTagsTaken ? VNUNITICON_NO_INDEX : VNUNITICON_INDEX_DOWN;
  }
  // Only a unit with a controller can be asked whether it is possessed.
  if (unit && unit->pController && SGE_Send(unit->pController, SGM_TERUNIT_IS_POSSESSED, 0, 0))
    return VNUNITICON_INDEX_POSSESSED;
  // Specialists get their type's frame before rank is considered.
  for (const auto& row : kSpecialistIcons)
    for (int32_t type : row.nType)
      if (unit && type >= 0 && unit->nType == type) return row.nIndex;
  const int32_t rank = soldier->nRank;
  // A rank outside 0 to 8 gives no icon. Rank 2 gives frame 6, and so does rank 3.
  return rank >= 0 && rank < static_cast<int32_t>(std::size(kRankIcons)) ? kRankIcons[rank]
                                                                          : VNUNITICON_NO_INDEX;
}

int32_t vnUnitIcon_Register() {
  // The task's data starts zeroed (SGE_TTF_ZERO_DATA).
  return vnUNIT_RegisterController<VNUNITICON_STATE, Answer>(VNTT_UNIT_ICONS, SGE_TTF_ZERO_DATA);
}

SGE_TASK* vnUnitIcon_GetTask() { return vnMISSION_Context().pUnitIcons; }

void vnUnitIcon_EnableAll() { Send(SGM_VN_UNITICON_ENABLE_ALL, 1); }

void vnUnitIcon_DisableAll() { Send(SGM_VN_UNITICON_ENABLE_ALL, 0); }

// Any nonzero value is sent as 1.
void vnUnitIcon_SetRescue(int32_t on) { Send(SGM_VN_UNITICON_SET_RESCUE, on != 0); }

// Reports the answer from the most recent frame.
int32_t vnUnitIcon_RescuePossible() {
  const VNUNITICON_STATE* self = State();
  return self && !(self->dwFlags & VNUNITICON_RESCUE_IMPOSSIBLE);
}

namespace {

// The platoon's stats in their order: health the fourth, armour the last.
constexpr int32_t kStatHealth = 3, kStatArmour = 6;
constexpr float kDepth = 1.2f;
// Draws the frame untinted.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The countdown shows thirds of its seconds.
constexpr float kCountdownUnit = 3.0f;
// DrawIcon compares the record in this slot with the icon's soldier to place the lieutenant's
// marker.
constexpr int32_t kLieutenantSlot = VNPLATOON_FIRST_FIELDED;

// What one frame's icons are drawn with: the view's node and projection, the screen point above
// the unit's head.
struct PEN {
  const VNUNITICON_STATE* self;
  SPW_DISPLAYNODE* node;
  const SPW_VDISPLAY* view;
  // The view matrix on top of the view stack when Draw runs.
  const SPW_MATRIX* toView;
  // The size in pixels of the view node's rectangle.
  float fWidth, fHeight;
  // Copied from the task flag, so every icon in one draw agrees.
  bool rescue;
};

// For example, 30 of 120 gives 0.25, and 150 of 120 clamps to 1. A maximum of 0 or less gives 0
// rather than dividing by it.
float Ratio(float value, float maximum) {
  return maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
}

// Where the world point shows on the view; false unless in front of its near plane.
bool OnScreen(const PEN& pen, const SPW_VECTOR& world, float* x, float* y) {
  SPW_VECTOR p;
  SPW_MatTransformPoint(pen.toView, &world, &p);
  // Points in front of the eye have negative z in view space.
  const float depth = -p.z;
  // Written as a negation so that a NaN depth is also rejected.
  if (!(depth > pen.view->fNear)) return false;
  *x = 0.5f * pen.fWidth * (1.0f + p.x / depth / pen.view->fTanHalfX);
  *y = 0.5f * pen.fHeight * (1.0f - p.y / depth / pen.view->fTanHalfY);
  return true;
}

void Place(const PEN& pen, int32_t set, float x, float y, uint32_t colour) {
  if (const SPW_B2DFRAME* f = pen.self->apFrames[set]) SPW_DrawNodeItem(pen.node, f, x, y, kDepth, colour);
}

// A bar's frame filled to the share from its left.
void Bar(const PEN& pen, int32_t set, float x, float y, float share, uint32_t colour) {
  // Only the width is scaled. A 40-pixel frame at share 0.25 draws 10 pixels, and share 0 draws
  // nothing.
  const SPW_B2DFRAME* f = pen.self->apFrames[set];
  const float w = static_cast<float>(f ? f->nWidth : 0) * share;
  if (f && w > 0.0f)
    SPW_DrawFrameAt(pen.node, f, x + static_cast<float>(f->nOffsetX), y + static_cast<float>(f->nOffsetY),
                    kDepth, w, static_cast<float>(f->nHeight), colour);
}

// The first bar: armour while he has some, else health, each of his own stat.
void FirstBar(const PEN& pen, const VNUNIT* unit, const VNPLATOON_UNIT* soldier, float x, float y) {
  VNPLATMAN_STATBLOCK stats{};
  // The soldier's stat block supplies the maxima the bar is measured against.
  vnPLATMAN_GetUnitStats(soldier, &stats);
  const float armour = vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR);
  if (armour > VNUNITICON_ARMOUR_SHOWN)
    Bar(pen, VNUNITICON_SET_BAR, x, y, Ratio(armour, stats.afStats[kStatArmour]), VNUNITICON_COLOUR_ARMOUR);
  else
    Bar(pen, VNUNITICON_SET_BAR, x, y, Ratio(vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH), stats.afStats[kStatHealth]),
        VNUNITICON_COLOUR_HEALTH);
}

// The second bar: the weapon in his hands, empty while he holds his sidearm first.
float WeaponShare(const VNUNIT* unit) {
  const auto* q = unit->pController ? SGE_Ask<VNWEAPON_AMMOQUERY>(unit->pController,
                                                                  SGM_TERUNIT_QUERY_AMMO, 0, -1)
                                    : nullptr;
  // While the sidearm comes first, the bar stays empty.
  if (!q || (q->dwFlags & VNWEAPON_QUERY_REVOLVER_FIRST)) return 0.0f;
  // Whichever weapon comes first sets the share.
  return std::clamp(q->dwFlags & VNWEAPON_QUERY_SECONDARY_FIRST ? q->fSecondary : q->fPrimary, 0.0f, 1.0f);
}

void Countdown(const PEN& pen, const ICON& icon, float x, float y) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const SPW_B2DFRAME* at = pen.self->apFrames[VNUNITICON_SET_COUNTDOWN];
  // Also skips the -1 of an icon with no running wait.
  if (!font || !at || icon.fCountdown < 0.0f) return;
  char text[16];
  // The value is truncated: 30 s shows 10, and 17.9 s shows 5.
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(icon.fCountdown / kCountdownUnit));
  SPW_DrawText(pen.node, font, text, x + static_cast<float>(at->nOffsetX),
               y + static_cast<float>(at->nOffsetY), kDepth, VNUNITICON_COLOUR_COUNTDOWN);
}

void DrawIcon(const PEN& pen, ICON& icon) {
  VNUNIT* unit = vnUNITMAN_GetUnit(icon.dwUnitId);
  // With no unit nothing is drawn, but the icon slot stays taken.
  if (!unit) return;
  VNPLATOON_UNIT* soldier = vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(),
                                                         static_cast<int32_t>(icon.dwUnitId));
  const int32_t index = vnUnitIcon_GetIconIndex(unit, soldier);
  // Only a soldier who is down, lost or recovered keeps a countdown.
  if (index < VNUNITICON_INDEX_RECOVERED) icon.fCountdown = VNUNITICON_NO_COUNTDOWN;
  const bool flashing = vnUnitIcon_FlashLeft(icon.dwUnitId) > 0.0f;
  // The countdown reset above happens even for icons that are not drawn.
  if ((pen.self->dwFlags & VNUNITICON_ALL_OFF) || ((icon.dwFlags & kHidden) && !flashing)) return;
  float x = 0.0f, y = 0.0f;
  // The icon sits VNUNITICON_HEIGHT above the unit's position along z.
  const SPW_VECTOR head{unit->vPos.x, unit->vPos.y, unit->vPos.z + VNUNITICON_HEIGHT};
  if (!OnScreen(pen, head, &x, &y)) return;
  // An index of -1, or a missing icon set, draws no icon picture; the bars and markers below may
  // still draw.
  if (const SPW_B2DFRAME* f = index >= 0 && pen.self->pIcons ? SPW_B2D_GetFrame(pen.self->pIcons, nullptr, index) : nullptr)
    SPW_DrawNodeItem(pen.node, f, x, y, kDepth, kWhite);
  // The bars show only for a selected unit that has a strike-team record.
  if (soldier && (unit->dwFlags & VNUNIT_F_SELECTED)) {
    Place(pen, VNUNITICON_SET_BACKDROP, x, y, kWhite);
    FirstBar(pen, unit, soldier, x, y);
    // While the icon flashes, the weapon bar drops out in every BLINK phase, so it blinks on and
    // off every VNUNITICON_BLINK_SECONDS.
    if (!(flashing && (pen.self->dwFlags & VNUNITICON_BLINK)))
      Bar(pen, VNUNITICON_SET_WEAPON_BAR, x, y, WeaponShare(unit), VNUNITICON_COLOUR_WEAPON);
  }
  // A countdown is shown only while the soldier is down and rescue is at hand.
  if (soldier && (soldier->dwFlags & kDown) && pen.rescue) Countdown(pen, icon, x, y);
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (soldier && platoon && platoon->apUnits[kLieutenantSlot] == soldier)
    Place(pen, VNUNITICON_SET_LIEUTENANT, x, y, kWhite);
}

void Draw(VNUNITICON_STATE* self, const VNFX_ATTACHNODE* node) {
  // Draw requests for any other attach node are ignored.
  if (!node || node != self->pAttach) return;
  SPW_DISPLAYNODE* viewNode = vnFX_AttachNodeGetDrawRecord(node);
  const SPW_VDISPLAY* view = viewNode ? SPW_GetVDisplay(viewNode) : nullptr;
  const PEN pen{self, viewNode, view, SPW_MatStackTop(&SPW_ViewStack),
                viewNode ? viewNode->rect.x1 - viewNode->rect.x0 : 0.0f,
                viewNode ? viewNode->rect.y1 - viewNode->rect.y0 : 0.0f,
                !(self->dwFlags & VNUNITICON_RESCUE_IMPOSSIBLE)};
  // Ensures OnScreen never divides by a zero half-angle and never scales into a view with no
  // width.
  if (!view || !(view->fTanHalfX > 0.0f) || !(view->fTanHalfY > 0.0f) || !(pen.fWidth > 0.0f)) return;
  for (ICON& icon : g_icons)
    if (icon.dwUnitId) DrawIcon(pen, icon);
}

}  // namespace

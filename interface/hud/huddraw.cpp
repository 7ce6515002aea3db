// Drawing the HUD: the compass, the message line, the strike team's portraits with their
// frames, marks and bars, and the panels of the current soldier: his clicked command, the
// counters on the special buttons, his gauge, portrait, weapon and magazine.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "interface/camera/camstate.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/layout.h"
#include "interface/hud/uniticon.h"
#include "missions/control/services/services.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/commonicons.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"

namespace vnhud {
namespace {

constexpr float kDepth = 1.2f;
constexpr float kBackDepth = 1.3f;      // behind the buttons, marks and bars
constexpr float kBackdropDepth = 1.4f;  // behind the panel's pictures
constexpr float kBarDrop = 3.0f;        // the magazine bar lies this far under the first
constexpr float kLowHealth = 0.35f;     // at or below: the health bar blinks
constexpr float kBlinkPeriod = 0.5f;    // seconds; on for the first half
constexpr float kArmourShown = 0.01f;
constexpr float kNeedleSweep = 2.4f;    // radians from full health to none
constexpr float kSmallCompass = 0.5f;
// A downed soldier's wait shows in whole thirds of its seconds.
constexpr float kCountdownUnit = 3.0f;
// The lock flag of the message line's blink phase: a flashing line is drawn while it is set.
constexpr uint32_t kMessageBlink = 0x8000000;
constexpr int32_t kMessageClear = 8;  // pixels between the message line and the portrait box

const SPW_B2DFRAME* Picture(const VNHUD_DATA* self, int32_t set, int32_t id = VNHUD_FRAME_PICTURE) {
  return SPW_B2D_GetFrame(self->pScreen->ppSets[set], nullptr, id);
}

// What every portrait's drawing looks up, found once a frame: the bars' places, the marks.
struct PICTURES {
  const SPW_B2DFRAME* bars[VNHUD_SLOTS];
  const SPW_B2DFRAME* psiBars[VNHUD_SLOTS - VNHUD_FIRST_SPECIALIST];
  const SPW_B2DFRAME* incoming;
  const SPW_B2DFRAME* artillery;
  const SPW_B2DFRAME* retrieval;
  const SPW_B2DFRAME* emptyMagazine;
  const SPW_B2DFRAME* turret;
};

PICTURES FindPictures(const VNHUD_DATA* self) {
  PICTURES p{};
  // One walk for the 24 bar frames; of two with one id the first found wins, as by id.
  constexpr int32_t kPsiBars = VNHUD_SLOTS - VNHUD_FIRST_SPECIALIST;
  if (const SPW_B2DSET* team = self->pScreen->ppSets[VNHUD_SET_STRIKETEAM])
    for (const SPW_B2DFRAME* f : SGE_ListRecords<SPW_B2DFRAME>(&team->frames)) {
      const int32_t slot = f->nId - VNHUD_FRAME_BARS, psi = f->nId - VNHUD_FRAME_PSI_BARS;
      if (slot >= 0 && slot < VNHUD_SLOTS && !p.bars[slot]) p.bars[slot] = f;
      if (psi >= 0 && psi < kPsiBars && !p.psiBars[psi]) p.psiBars[psi] = f;
    }
  p.incoming = Picture(self, VNHUD_SET_INCOMING);
  p.artillery = Picture(self, VNHUD_SET_ARTILLERY);
  p.retrieval = Picture(self, VNHUD_SET_RETRIEVAL);
  p.emptyMagazine = vnCommonIcons_GetMiscIcon(self->pIcons, VNCOMMON_MISC_EMPTY_MAGAZINE);
  p.turret = vnCommonIcons_GetMiscIcon(self->pIcons, VNCOMMON_MISC_RELOADING);
  return p;
}

// One frame's drawing: the node, the white frame the boxes stretch, the blink phase, how far
// the panel moved from the layout's places, the pictures and the members' units.
struct PEN {
  VNHUD_DATA* self;
  SPW_DISPLAYNODE* node;
  const SPW_B2DFRAME* white;
  bool blink;
  bool medevac;  // a medevac can be called
  float dx, dy;
  PICTURES pictures;
  VNUNIT* units[VNHUD_SLOTS];
};

float Ratio(float value, float maximum) {
  return maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
}

float MaxAttr(const VNUNIT* unit, int32_t value) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  return row ? vnUNITATTR_Float(*row, value) : 0.0f;
}

float AttrRatio(const VNUNIT* unit, int32_t value) {
  return Ratio(vnUNIT_AttrFloat(unit, value), MaxAttr(unit, value));
}

// The soldier's weapon state; a zeroed record without an answer.
VNWEAPON_AMMOQUERY Ammo(const VNUNIT* unit) {
  const auto* q = unit->pController ? SGE_Ask<VNWEAPON_AMMOQUERY>(unit->pController,
                                                                  SGM_TERUNIT_QUERY_AMMO, 0, -1)
                                    : nullptr;
  VNWEAPON_AMMOQUERY out = q ? *q : VNWEAPON_AMMOQUERY{};
  if (!q) out.nPrimaryType = out.nSecondaryType = -1;
  out.fPrimary = std::clamp(out.fPrimary, 0.0f, 1.0f);
  return out;
}

void Box(const PEN& pen, float x, float y, float w, float h, uint32_t colour) {
  if (w > 0.0f && h > 0.0f) SPW_DrawFrameAt(pen.node, pen.white, x, y, kDepth, w, h, colour);
}

SPW_POINT Corner(const GUI_CONTROL* c) {
  SPW_POINT p{};
  GUI_GetControlPosition(c, &p);
  return p;
}

// A one-pixel frame round the control, `out` pixels out from its edge (0: on its edge).
void Outline(const PEN& pen, const GUI_CONTROL* c, uint32_t colour, float out = 1.0f) {
  if (!c) return;
  const SPW_POINT p = Corner(c);
  const float w = static_cast<float>(c->nW), h = static_cast<float>(c->nH);
  Box(pen, p.x - out, p.y - out, w + 2 * out, 1, colour);
  Box(pen, p.x - out, p.y + h + out - 1, w + 2 * out, 1, colour);
  Box(pen, p.x - out, p.y - out + 1, 1, h + 2 * out - 2, colour);
  Box(pen, p.x + w + out - 1, p.y - out + 1, 1, h + 2 * out - 2, colour);
}

// Leaders and specialists are ringed along their portraits' edge, inside the selection's frame
// and clear of the energy bars between the specialists' portraits.
constexpr float kLeaderRing = 0.0f;

// A picture of the layout at its place, moved with the panel.
void Place(const PEN& pen, const SPW_B2DFRAME* f, float depth = kDepth) {
  if (f) SPW_DrawFrame(pen.node, f, static_cast<float>(f->nOffsetX) + pen.dx,
                       static_cast<float>(f->nOffsetY) + pen.dy, depth, VNHUD_COLOUR_MARK);
}

// A mark in the control's top-right corner.
void Mark(const PEN& pen, const GUI_CONTROL* c, const SPW_B2DFRAME* f) {
  if (!c || !f) return;
  const SPW_POINT p = Corner(c);
  SPW_DrawFrame(pen.node, f, p.x + static_cast<float>(c->nW - f->nWidth), p.y, kDepth,
                VNHUD_COLOUR_MARK);
}

void Counter(const PEN& pen, const GUI_CONTROL* c, int32_t value) {
  const SPW_FONT* font = vnMAIN_GetFont(VNHUD_COUNTER_FONT);
  if (!c || !font) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  const SPW_POINT p = Corner(c);
  SPW_DrawTextRight(pen.node, font, text, p.x + static_cast<float>(c->nW) - 1.0f,
                    p.y + static_cast<float>(c->nH - font->nHeight), kDepth, VNHUD_COLOUR_MARK);
}

// The compass turns with the camera's heading.
void DrawCompass(const PEN& pen) {
  if (!(pen.self->dwDisplayFlags & VNHUD_SHOW_COMPASS)) return;
  const SPW_B2DFRAME* face = Picture(pen.self, VNHUD_SET_COMPASS);
  if (!face) return;
  const float width = pen.node->pDisplay->fWidth;
  const float scale = width >= VNHUD_COMPASS_FULL_WIDTH ? 1.0f : kSmallCompass;
  SPW_B2DFRAME f = *face;
  f.nWidth = static_cast<int32_t>(static_cast<float>(face->nWidth) * scale);
  f.nHeight = static_cast<int32_t>(static_cast<float>(face->nHeight) * scale);
  SGE_TASK* camera = vnMISSCONT_GetCameraTask();
  const auto* angles = camera ? SGE_Ask<SPW_VECTOR>(camera, SGM_CAMERA_GET_ANGLES, 0, 0) : nullptr;
  const float yaw = angles ? angles->z : 0.0f;
  const float cx = width - static_cast<float>(face->nOffsetX) * scale;
  const float cy = static_cast<float>(face->nOffsetY) * scale;
  SPW_DrawFrameRotated(pen.node, &f, -0.5f * static_cast<float>(f.nWidth),
                       -0.5f * static_cast<float>(f.nHeight), kDepth, VNHUD_COLOUR_MARK, yaw, cx, cy);
}

// A timed message covers the line; a flashing line shows on every other frame.
void DrawMessage(const PEN& pen) {
  VNHUD_DATA* self = pen.self;
  const SPW_FONT* font = vnMAIN_GetFont(VNHUD_MESSAGE_FONT);
  const SPW_B2DFRAME* at = Picture(self, VNHUD_SET_INFOBAR);
  if (!font || !at || !pen.node->pDisplay) return;
  const char* text = nullptr;
  if (self->fMessageTime > 0.0f) {
    text = self->szTimedMessage;
  } else if (!(self->dwLockFlags & VNHUD_LOCK_MESSAGE_HIDDEN)) {
    self->dwLockFlags ^= kMessageBlink;
    if (self->fFlashTime <= 0.0f || (self->dwLockFlags & kMessageBlink)) text = self->szMessage;
  }
  if (!text || !text[0]) return;
  // The line keeps left of the portrait box beside it: a longer one wraps, its lines stacked
  // upwards from the line's place so that the panel below stays clear.
  int32_t width = static_cast<int32_t>(pen.node->pDisplay->fWidth - pen.dx) - at->nOffsetX - kMessageClear;
  const SPW_B2DFRAME* box = Picture(self, VNHUD_SET_UNITINFO);
  if (box && box->nOffsetY < at->nOffsetY + font->nHeight && at->nOffsetY < box->nOffsetY + box->nHeight)
    width = std::min(width, box->nOffsetX - at->nOffsetX - kMessageClear);
  width = std::max(width, 1);
  const int32_t lines = std::max(1, SPW_CountTextLines(font, text, width));
  const float x = static_cast<float>(at->nOffsetX) + pen.dx;
  const float y = static_cast<float>(at->nOffsetY - (lines - 1) * font->nHeight) + pen.dy;
  SPW_DrawTextBox(pen.node, font, text, width, lines * font->nHeight, x, y, kDepth, VNHUD_COLOUR_MESSAGE);
}

void DrawBars(const PEN& pen, int32_t slot, const VNUNIT* unit, const VNWEAPON_AMMOQUERY& ammo) {
  const SPW_B2DFRAME* at = pen.pictures.bars[slot];
  if (!at) return;
  const float x = static_cast<float>(at->nOffsetX) + pen.dx;
  const float y = static_cast<float>(at->nOffsetY) + pen.dy;
  const float w = static_cast<float>(at->nWidth), h = static_cast<float>(at->nHeight);
  if (vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR) > kArmourShown) {
    Box(pen, x, y, w * AttrRatio(unit, VN_ATTR_ARMOUR), h, VNHUD_COLOUR_ARMOUR);
  } else {
    const float health = AttrRatio(unit, VN_ATTR_HEALTH);
    if (health > kLowHealth || pen.blink) Box(pen, x, y, w * health, h, VNHUD_COLOUR_HEALTH);
  }
  Box(pen, x, y + kBarDrop, w * ammo.fPrimary, h, VNHUD_COLOUR_MAGAZINE);
}

// A psychic's energy fills his bar from the bottom, from dark violet when low to light.
void DrawPsiBar(const PEN& pen, int32_t slot, const VNUNIT* unit) {
  const int32_t psi = slot - VNHUD_FIRST_SPECIALIST;
  const SPW_B2DFRAME* at = psi >= 0 ? pen.pictures.psiBars[psi] : nullptr;
  if (!at || !vnHUD_IsPsychic(unit->nType)) return;
  const float r = AttrRatio(unit, VN_ATTR_PSI_ENERGY);
  const float h = static_cast<float>(at->nHeight) * r;
  const float bottom = static_cast<float>(at->nOffsetY + at->nHeight) + pen.dy;
  Box(pen, static_cast<float>(at->nOffsetX) + pen.dx, bottom - h, static_cast<float>(at->nWidth), h,
      vnHUD_PsiColour(r));
}

// Over a fallen soldier who still waits for a medevac, the thirds of seconds left of his wait.
void DrawCountdown(const PEN& pen, const GUI_CONTROL* c, const VNPLATOON_UNIT* m, const VNUNIT* unit) {
  const uint32_t settled = VNHUD_SLOT_RECOVERED | VNHUD_SLOT_TAGS | VNHUD_SLOT_LOST;
  if (!pen.medevac || !(m->dwFlags & VNHUD_SLOT_WAITING) || (m->dwFlags & settled)) return;
  const float left = vnUnitIcon_GetCountdown(unit->dwId);
  if (left >= 0.0f) Counter(pen, c, static_cast<int32_t>(left / kCountdownUnit));
}

// The marks over a portrait: incoming fire, an artillery weapon, an empty magazine, a turret.
void DrawMarks(const PEN& pen, const GUI_CONTROL* c, const VNUNIT* unit,
               const VNWEAPON_AMMOQUERY& ammo) {
  const PICTURES& p = pen.pictures;
  if (pen.blink && unit->pController && SGE_Send(unit->pController, SGM_TERUNIT_GET_MODE_BITS, 0, 0))
    Mark(pen, c, p.incoming);
  if (vnHUD_IsArtilleryWeapon(ammo.nPrimaryType) || vnHUD_IsArtilleryWeapon(ammo.nSecondaryType))
    Mark(pen, c, p.artillery);
  if (!(pen.self->dwLockFlags & VNHUD_LOCK_SOLDIER_PORTRAITS) && ammo.nPrimaryType >= 0 &&
      ammo.fPrimary <= 0.0f)
    Mark(pen, c, p.emptyMagazine);
  if (ammo.dwFlags & VNWEAPON_QUERY_TURRET) Mark(pen, c, p.turret);
}

void DrawRank(const PEN& pen, const GUI_CONTROL* c, const VNPLATOON_UNIT* m) {
  const SPW_B2DFRAME* rank = vnCommonIcons_GetRankIcon(pen.self->pIcons, m->nRank);
  if (!c || !rank) return;
  const SPW_POINT p = Corner(c);
  SPW_DrawFrame(pen.node, rank, p.x + 1, p.y + 1, kDepth, VNHUD_COLOUR_MARK);
}

void DrawTeam(const PEN& pen) {
  VNHUD_DATA* self = pen.self;
  int32_t retrieved = 0;
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const VNPLATOON_UNIT* m = Member(slot);
    const GUI_CONTROL* c = self->apControls[slot];
    if (!m || !c) continue;
    if (m->dwFlags & VNHUD_SLOT_RETRIEVED) {
      ++retrieved;
      Mark(pen, c, pen.pictures.retrieval);
    }
    DrawRank(pen, c, m);
    if (!(self->aSlots[slot].dwFlags & VNHUD_SLOT_RANK_AND_FILE))
      Outline(pen, c, VNHUD_COLOUR_LEADER, kLeaderRing);
    const VNUNIT* unit = pen.units[slot];
    if (!unit) continue;
    if (unit->dwId == self->dwCurrentUnit) Outline(pen, c, VNHUD_COLOUR_CURRENT);
    else if (Selected(unit)) Outline(pen, c, VNHUD_COLOUR_SELECTED);
    const VNWEAPON_AMMOQUERY ammo = Ammo(unit);
    DrawBars(pen, slot, unit, ammo);
    DrawPsiBar(pen, slot, unit);
    DrawMarks(pen, c, unit, ammo);
    DrawCountdown(pen, c, m, unit);
  }
  // Soldiers leaving by boat change what the portraits show.
  if (retrieved != self->nRetrieved) {
    self->nRetrieved = retrieved;
    Rebuild(self);
  }
}

// The tech button waiting for a target in red (dropped once its owner is no longer current),
// spent items in white.
void DrawTech(const PEN& pen) {
  VNHUD_DATA* self = pen.self;
  if (self->iPendingTech >= 0 && self->dwPendingTechOwner != self->dwCurrentUnit)
    self->iPendingTech = -1;
  if (self->iPendingTech >= VNHUD_CTRL_TECH && self->iPendingTech < VNHUD_CTRL_AGGRESSION)
    Outline(pen, self->apControls[self->iPendingTech], VNHUD_COLOUR_PRESSED);
  const VNPLATOON_UNIT* m = Member(self->iCurrentSlot);
  if (!m) return;
  if (m->dwFlags & VNPLATOON_UNIT_ITEM1_USED) Outline(pen, self->apControls[VNHUD_CTRL_TECH], VNHUD_COLOUR_MARK);
  if (m->dwFlags & VNPLATOON_UNIT_ITEM2_USED) Outline(pen, self->apControls[VNHUD_CTRL_TECH + 1], VNHUD_COLOUR_MARK);
}

void DrawCounters(const PEN& pen) {
  const VNHUD_DATA* self = pen.self;
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i) {
    const GUI_CONTROL* c = self->apControls[VNHUD_CTRL_SPECIAL + i];
    const int32_t bit = self->aSpecial[i].iBit;
    const uint32_t shown = self->dwDisplayFlags;
    if (bit == VNHUD_SPC_AIRSTRIKE && (shown & VNHUD_SHOW_AIRSTRIKES)) Counter(pen, c, vnMISSCONT_GetAllowanceLeft());
    else if (bit == VNHUD_SPC_MEDEVAC && (shown & VNHUD_SHOW_BOATS)) Counter(pen, c, vnRETBOAT_GetAvailableCount());
    else if (bit == VNHUD_SPC_MICRO_ROCKET && (shown & VNHUD_SHOW_ROCKETS)) Counter(pen, c, self->nRockets);
    else if (bit == VNHUD_SPC_LAY_MINES && (shown & VNHUD_SHOW_MINES)) Counter(pen, c, self->nMines);
  }
}

// The gauge's needle turns from upright as health goes.
void DrawGauge(const PEN& pen, const VNUNIT* unit) {
  const SPW_B2DFRAME* face = Picture(pen.self, VNHUD_SET_HEALTH_DIAL);
  const SPW_B2DFRAME* needle = Picture(pen.self, VNHUD_SET_HEALTH_DIAL, VNHUD_FRAME_NEEDLE);
  if (!face || !needle) return;
  Place(pen, face, kBackDepth);
  const float cx = static_cast<float>(face->nOffsetX) + pen.dx + 0.5f * static_cast<float>(face->nWidth);
  const float cy = static_cast<float>(face->nOffsetY) + pen.dy +
                   0.5f * static_cast<float>(face->nHeight);
  const float angle = (1.0f - AttrRatio(unit, VN_ATTR_HEALTH)) * kNeedleSweep;
  SPW_DrawFrameRotated(pen.node, needle, -0.5f * static_cast<float>(needle->nWidth),
                       -0.5f * static_cast<float>(needle->nHeight), kDepth, VNHUD_COLOUR_MARK,
                       angle, cx, cy);
}

void DrawPortrait(const PEN& pen, const VNPLATOON_UNIT* m) {
  const SPW_B2DFRAME* at = Picture(pen.self, VNHUD_SET_UNITINFO);
  const SPW_B2DFRAME* face = vnCommonIcons_GetPortraitIcon(pen.self->pIcons, pen.node->pDisplay,
                                                           vnPLATMAN_GetProfile(m->nProfile), 0);
  if (at && face)
    SPW_DrawFrameAt(pen.node, face, static_cast<float>(at->nOffsetX) + pen.dx,
                    static_cast<float>(at->nOffsetY) + pen.dy, kDepth,
                    static_cast<float>(at->nWidth), static_cast<float>(at->nHeight), VNHUD_COLOUR_MARK);
}

void DrawWeapons(const PEN& pen, const VNUNIT* unit) {
  const VNHUD_DATA* self = pen.self;
  const VNWEAPON_AMMOQUERY ammo = Ammo(unit);
  Outline(pen, self->apControls[VNHUD_CTRL_WEAPONS], VNHUD_COLOUR_MARK);
  if (const SPW_B2DFRAME* bar = Picture(self, VNHUD_SET_AMMO_BAR))
    Box(pen, static_cast<float>(bar->nOffsetX) + pen.dx, static_cast<float>(bar->nOffsetY) + pen.dy,
        static_cast<float>(bar->nWidth) * ammo.fPrimary, static_cast<float>(bar->nHeight),
        VNHUD_COLOUR_MAGAZINE);
  if (ammo.nPrimaryType >= 0 && ammo.fPrimary <= 0.0f)
    Mark(pen, self->apControls[VNHUD_CTRL_WEAPONS],
         vnCommonIcons_GetMiscIcon(self->pIcons, VNCOMMON_MISC_EMPTY_MAGAZINE));
}

// The aggression button of the level the soldier fights at, in its highlighted picture.
void DrawAggression(const PEN& pen, const VNUNIT* unit) {
  if (!unit->pController) return;
  const SGE_RESULT level = SGE_Send(unit->pController, SGM_UNIT_GET_SIDE, 0, 0);
  if (level < 0 || level >= VNHUD_AGGRESSION_LEVELS) return;
  const int32_t i = static_cast<int32_t>(level);
  const GUI_CONTROL* c = pen.self->apControls[VNHUD_CTRL_AGGRESSION + i];
  const SPW_B2DFRAME* lit = Picture(pen.self, VNHUD_SET_AGGRESSION, VNHUD_FRAME_AGGRESSION_LIT + i);
  if (!c || !lit || (c->fFlags & GUI_CONTROL_HIDDEN)) return;
  const SPW_POINT p = Corner(c);
  SPW_DrawFrame(pen.node, lit, p.x, p.y, kDepth, VNHUD_COLOUR_MARK);
}

void DrawCurrent(const PEN& pen) {
  VNHUD_DATA* self = pen.self;
  const int32_t slot = self->iCurrentSlot;
  const VNUNIT* unit = slot >= 0 && slot < VNHUD_SLOTS ? pen.units[slot] : nullptr;
  const VNPLATOON_UNIT* m = Member(slot);
  if (!unit || !m) return;
  if (self->iPressedControl >= 0 && self->iPressedControl < VNHUD_CONTROLS)
    Outline(pen, self->apControls[self->iPressedControl], VNHUD_COLOUR_PRESSED);
  DrawCounters(pen);
  DrawGauge(pen, unit);
  DrawPortrait(pen, m);
  DrawWeapons(pen, unit);
  DrawAggression(pen, unit);
}

// The buttons of a list as each would draw itself, in one batch.
void DrawButtons(const PEN& pen, SGE_DLLNODE* list) {
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(list)) {
    const GUI_CONTROL* c = ref->pControl;
    uint32_t tint = 0;
    if (const SPW_B2DFRAME* f = GUI_GetButtonLook(c, &tint))
      SPW_DrawFrameColoured(pen.node, f, c->centre.x + c->rect.x0, c->centre.y + c->rect.y0,
                            c->fDepth + GUI_DRAW_DEPTH_STEP, tint);
  }
}

void DrawPanels(const PEN& pen) {
  VNHUD_DATA* self = pen.self;
  const int32_t back = self->dwDisplayFlags & VNHUD_SHOW_EXTENDED ? VNHUD_SET_STRIKETEAM_END2
                                                                  : VNHUD_SET_STRIKETEAM_END;
  Place(pen, Picture(self, back), kBackDepth);
  for (int32_t set : {VNHUD_SET_STRIKETEAM, VNHUD_SET_COMMAND, VNHUD_SET_UNITINFO,
                      VNHUD_SET_FORMATION_PANEL})
    DrawButtons(pen, &self->pScreen->pButtons[set]);
  DrawTeam(pen);
  DrawTech(pen);
  DrawCurrent(pen);
}

// The box over the whole node, behind everything else the HUD draws; drawn while it is hidden too.
void DrawBackdrop(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* white) {
  SPW_DrawFrameAt(node, white, 0.0f, 0.0f, kBackdropDepth, node->pDisplay->fWidth,
                  node->pDisplay->fHeight, GUI_GetColour(GUI_COLOUR_HUD));
}

}  // namespace
}  // namespace vnhud

uint32_t vnHUD_PsiColour(float r) {
  r = std::clamp(r, 0.0f, 1.0f);
  const auto red = static_cast<uint32_t>(74.0f + 94.0f * r);
  const auto blue = static_cast<uint32_t>(112.0f + 142.0f * r);
  return 0xFF000000u | red << 16 | blue;
}

int32_t vnHUD_DrawBox(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  using namespace vnhud;
  const VNHUD_DATA* self = SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject());
  const SPW_B2DFRAME* white = self && self->pScreen ? Picture(self, VNHUD_SET_WHITE) : nullptr;
  if (!node || !node->pDisplay || !white) return 1;
  SPW_SetLayerRenderState(node, VNHUD_LAYER);
  DrawBackdrop(node, white);
  return 1;
}

void vnHUD_Draw(VNHUD_DATA* self, SPW_DISPLAYNODE* node) {
  using namespace vnhud;
  if (self->bMissionWon || !self->pScreen) return;
  const SPW_B2DFRAME* white = Picture(self, VNHUD_SET_WHITE);
  if (!white) return;
  SPW_SetLayerRenderState(node, VNHUD_LAYER);
  DrawBackdrop(node, white);
  if (self->dwLockFlags & VNHUD_LOCK_HIDDEN) return;
  const bool medevac = !(self->dwLockFlags & VNHUD_LOCK_NO_MEDEVAC) && vnRETBOAT_GetAvailableCount() > 0;
  PEN pen{self, node, white, std::fmod(self->fTime, kBlinkPeriod) < kBlinkPeriod * 0.5f, medevac,
          self->fPanelDX, self->fPanelDY, FindPictures(self), {}};
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) pen.units[slot] = UnitOf(slot);
  DrawCompass(pen);
  DrawMessage(pen);
  if (self->bPanelShown) DrawPanels(pen);
}

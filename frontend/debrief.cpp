// The debriefing: the awards applied at its start, revealed soldier by soldier, the upgrade
// shop, and the new platoon saved and put in play at its end.
#include "frontend/debrief.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "frontend/interface.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "world/mission/missiondef.h"
#include "missions/control/services/services.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"

namespace {

// Every text the debriefing draws, in the soldier block, the shop and the text box, uses this one
// depth.
constexpr float kDepth = 1.2f;
// OnInput tests the keyboard device for these two keys; either one ends the reveal and opens the
// shop at once.
constexpr int32_t kEscapeKey = 1, kSpaceKey = 57;
// Open starts this stream and Close stops it.
constexpr int32_t kMusic = 6;
constexpr int32_t kMedalSound = 61;
// CasualtySound picks among these. The A flag wins over the B flag, and a fallen soldier with
// neither flag gets kFellSound.
constexpr int32_t kFellSound = 62, kCasualtyASound = 64, kCasualtyBSound = 63;
constexpr uint32_t kTextColour = 0xFFCFE1FFu;
constexpr uint32_t kMedalColour = 0xFFFF0000u;
// The shop's column at the right edge and the soldier's block at the left, in screen pixels;
// the shop's texts follow its rows wherever the layout puts them, these places serve without.
constexpr float kShopX = 400.0f, kShopCostX = 600.0f, kShopY = 80.0f, kRowStep = 18.0f;
// ShopPlace sets the cost column this far left of the first row button's right edge. For example,
// a row at x 400 that is 200 wide puts the costs at x 560.
constexpr float kShopCostFromRight = 40.0f;
// These places are fixed: the name line at y 80, the tally at 100 and the medal name at 120.
constexpr float kSoldierX = 40.0f, kSoldierY = 80.0f, kLineStep = 20.0f;
// TakeLists moves the shop's rows right by this width less the shop panel's width, which sets the
// panel flush with the right edge.
constexpr float kScreenWidth = 640.0f;
// The lists it shows while it lasts, in the order of its record's: the text's scroll buttons,
// the shop's rows.
constexpr int32_t kListSets[2] = {VNFE_SET_MISSIONDEBRIEF, VNFE_SET_UPGRADES};
// ScrollLimit and Draw both read the text box's width and height from this frame.
constexpr int32_t kTextBoxFrame = 1;  // of the scroll buttons' set

// The kind at the end of this file sets nBytes to sizeof(VNDEBRIEF_DATA), and this downcast relies
// on that.
VNDEBRIEF_DATA* Debrief(VNFE_SCREEN* screen) { return static_cast<VNDEBRIEF_DATA*>(screen); }
const VNDEBRIEF_DATA* Debrief(const VNFE_SCREEN* screen) { return static_cast<const VNDEBRIEF_DATA*>(screen); }

GUI_SCREEN* RootScreen(const VNDEBRIEF_DATA* d) { return d->pRoot ? d->pRoot->pScreen : nullptr; }

// Gives null when there is no root screen, when the set lies past nCount or when the set is not
// loaded. It never indexes past the sets the screen holds.
const SPW_B2DFRAME* SetFrame(const VNDEBRIEF_DATA* d, int32_t set, int32_t id) {
  const GUI_SCREEN* gui = RootScreen(d);
  return gui && set < gui->nCount && gui->ppSets[set] ? SPW_B2D_GetFrame(gui->ppSets[set], nullptr, id) : nullptr;
}

// The continue button of the mission screen's debriefing panel: it leads on only from the shop.
void EnableContinue(const VNDEBRIEF_DATA* d, int32_t on) {
  // The continue control sits in the debrief panel's button list. The call is skipped if the root
  // screen has fewer sets.
  GUI_SCREEN* gui = RootScreen(d);
  if (gui && VNFE_SET_DEBRIEFPANEL < gui->nCount)
    GUI_SetActive(GUI_FindControl(&gui->pButtons[VNFE_SET_DEBRIEFPANEL], VNDEBRIEF_CONTINUE), on);
}

// The lists come to the debriefing, shown and active; the shop's rows at the right edge.
void TakeLists(VNDEBRIEF_DATA* d) {
  GUI_SCREEN* gui = RootScreen(d);
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t set = kListSets[i];
    // The entry is cleared first, so a missing or empty set leaves a null that GiveBackLists and
    // Message treat as nothing taken.
    d->apLists[i] = nullptr;
    if (!gui || set >= gui->nCount || SGE_ListIsEmpty(&gui->pButtons[set])) continue;
    SGE_DLLNODE* list = &gui->pButtons[set];
    // Only the shop's set is moved, by its panel frame's width; the scroll buttons stay where the
    // layout put them.
    const SPW_B2DFRAME* panel = set == VNFE_SET_UPGRADES ? SetFrame(d, set, VNFE_FRAME_PANEL) : nullptr;
    GUI_SetListActive(list, 1);
    GUI_ShowList(list, 1);
    // The lists are reparented to this task, so their buttons' GUI messages come to this page
    // while it lasts.
    GUI_ReparentList(list, d->pTask);
    // For example, a panel 240 wide on the 640-pixel screen moves the rows to x 400.
    GUI_MoveList(list, panel ? kScreenWidth - static_cast<float>(panel->nWidth) : 0.0f, 0.0f);
    d->apLists[i] = list;
  }
}

// Undoes TakeLists: each list goes back to its origin, to the root's task and out of sight. Each
// entry is nulled, so a second call does nothing.
void GiveBackLists(VNDEBRIEF_DATA* d) {
  for (SGE_DLLNODE*& list : d->apLists) {
    if (!list) continue;
    GUI_MoveList(list, 0.0f, 0.0f);
    GUI_ReparentList(list, d->pRoot ? d->pRoot->pTask : nullptr);
    GUI_ShowList(list, 0);
    list = nullptr;
  }
}

const char* DebriefingText(const VNDEBRIEF_DATA* d) {
  return d->pText ? d->pText->apszSection[VNMISSION_TEXT_DEBRIEFING] : nullptr;
}

// The lines of the debriefing text past its box: how far it scrolls.
int32_t ScrollLimit(const VNDEBRIEF_DATA* d) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const SPW_B2DFRAME* box = SetFrame(d, kListSets[0], kTextBoxFrame);
  const char* text = DebriefingText(d);
  if (!font || !box || !text) return 0;
  const int32_t lines = SPW_CountTextLines(font, text, box->nWidth);
  // This is the text's wrapped line count less the lines that fit the box's height, and never
  // below 0. For example, 14 lines with 10 fitting gives a limit of 4, and a text shorter than its
  // box gives 0.
  return std::max(lines - SPW_CountTextLinesInHeight(font, text, box->nWidth, box->nHeight), 0);
}

// The platoon as it was before the awards. It is the old record in every comparison with pNew.
const VNPLATOON* InPlay(const VNDEBRIEF_DATA* d) { return d->pRoot ? d->pRoot->pPlatoon : nullptr; }

// A soldier who has no unit in the new platoon in his slot is drawn as fallen by DrawSoldier.
VNPLATOON_UNIT* NewRecord(const VNDEBRIEF_DATA* d) { return vnPLATMAN_GetUnit(d->pNew, d->nSlot); }

// The next medal from the index on that his new record holds and his old one did not.
int32_t NextMedal(const VNDEBRIEF_DATA* d, int32_t from) {
  const VNPLATOON_UNIT* was = vnPLATMAN_GetUnit(InPlay(d), d->nSlot);
  const VNPLATOON_UNIT* now = NewRecord(d);
  // Medals are compared index by index as counters; a negative from starts at 0. If either record
  // is missing, the loop does not run and the result is -1.
  for (int32_t m = std::max(from, 0); was && now && m < VNPLATOON_MEDALS; ++m)
    if (was->anMedals[m] != now->anMedals[m]) return m;
  return -1;
}

void CasualtySound(const VNPLATOON_UNIT* soldier) {
  // Only a soldier flagged as fallen makes a sound; a soldier who lived gets none.
  if (!soldier || !(soldier->dwFlags & VNPLATOON_UNIT_FELL)) return;
  const int32_t sound = (soldier->dwFlags & VNPLATOON_UNIT_CASUALTY_A)   ? kCasualtyASound
                        : (soldier->dwFlags & VNPLATOON_UNIT_CASUALTY_B) ? kCasualtyBSound
                                                                         : kFellSound;
  vnSOUND_PlayEffect(sound, nullptr);
}

// Slot and medal go back to -1, and continue is enabled here. This is the only step that enables
// it in this state, and the reveal and vnDEBRIEF_RevealAll both end here.
void OpenShop(VNDEBRIEF_DATA* d) {
  d->nState = VNDEBRIEF_SHOP;
  d->nSlot = -1;
  d->nMedal = -1;
  d->fClock = 0.0f;
  EnableContinue(d, 1);
}

// The next strike slot of the platoon in play that holds a soldier, or the shop.
void NextSoldier(VNDEBRIEF_DATA* d) {
  const VNPLATOON* old = InPlay(d);
  // The first call starts at the first fielded slot; each later call starts just after the soldier
  // shown.
  int32_t slot = d->nSlot < 0 ? VNPLATOON_FIRST_FIELDED : d->nSlot + 1;
  while (slot < VNPLATOON_SLOTS && !vnPLATMAN_GetUnit(old, slot)) ++slot;
  if (slot >= VNPLATOON_SLOTS) {
    OpenShop(d);
    return;
  }
  d->nSlot = slot;
  d->nPhase = 0;
  d->nMedal = -1;
  d->fClock = 0.0f;
  // The casualty sound plays as his reveal begins.
  CasualtySound(vnPLATMAN_GetUnit(old, slot));
}

void AdvanceSoldier(VNDEBRIEF_DATA* d) {
  if (d->nPhase == 0 && d->fClock >= VNDEBRIEF_COUNT_SECONDS) {
    d->nPhase = 1;
    // The clock is reduced rather than zeroed, so the time left over carries on and a long frame
    // can pass several phases at once. For example, a clock of 2.3 ends the 1.5-second count with
    // 0.8 left, which also ends the 0.5-second pause with 0.3 left.
    d->fClock -= VNDEBRIEF_COUNT_SECONDS;
  }
  if (d->nPhase == 1 && d->fClock >= VNDEBRIEF_PAUSE_SECONDS) {
    d->nPhase = 2;
    d->fClock -= VNDEBRIEF_PAUSE_SECONDS;
    // The first medal is looked for only on entering phase 2, and its sound plays with it.
    d->nMedal = NextMedal(d, 0);
    if (d->nMedal >= 0) vnSOUND_PlayEffect(kMedalSound, nullptr);
  }
  // Each medal takes 4 seconds: 1 shown and 3 of pause.
  constexpr float kPerMedal = VNDEBRIEF_MEDAL_SECONDS + VNDEBRIEF_MEDAL_PAUSE_SECONDS;
  // This is a loop, so one long frame can step past several medals.
  while (d->nPhase == 2 && d->nMedal >= 0 && d->fClock >= kPerMedal) {
    d->fClock -= kPerMedal;
    d->nMedal = NextMedal(d, d->nMedal + 1);
    if (d->nMedal >= 0) vnSOUND_PlayEffect(kMedalSound, nullptr);
  }
  // With no medal left, or none at all, the reveal moves to the next soldier, or to the shop after
  // the last.
  if (d->nPhase == 2 && d->nMedal < 0) NextSoldier(d);
}

// Where the shop's texts go: the left of its first row's button, its top and the rows' step.
struct SHOP_PLACE {
  // These fixed places are used when the shop's first row gives no position.
  float x = kShopX, costX = kShopCostX, y = kShopY, step = kRowStep;
};
SHOP_PLACE ShopPlace(const VNDEBRIEF_DATA* d) {
  SHOP_PLACE place;
  GUI_CONTROL* first = d->apLists[1] ? GUI_FindControl(d->apLists[1], VNDEBRIEF_SHOP_ROW0) : nullptr;
  SPW_POINT at{};
  // The defaults stand when the list or its row-0 control is missing, when no position comes back,
  // or when the row height is not positive, since a step of 0 would stack every row on one line.
  if (!first || !GUI_GetControlPosition(first, &at) || first->nH <= 0) return place;
  place.x = at.x;
  place.costX = at.x + static_cast<float>(first->nW) - kShopCostFromRight;
  place.y = at.y;
  place.step = static_cast<float>(first->nH);
  return place;
}

void DrawShop(const VNDEBRIEF_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font) {
  const SHOP_PLACE at = ShopPlace(d);
  char text[256];
  vnLOCALE_Fill(text, sizeof text, vnLOCALE_GetLine(VNDEBRIEF_LINE_SHOP_TITLE), {d->pNew->szPlatoonName});
  // The title, with the platoon's name, goes two steps above the first row, and the item and cost
  // headers go one step above it.
  SPW_DrawText(node, font, text, at.x, at.y - 2 * at.step, kDepth, kTextColour);
  SPW_DrawText(node, font, vnLOCALE_GetLine(VNDEBRIEF_LINE_SHOP_TITLE + 1), at.x, at.y - at.step, kDepth, kTextColour);
  SPW_DrawText(node, font, vnLOCALE_GetLine(VNDEBRIEF_LINE_SHOP_TITLE + 2), at.costX, at.y - at.step, kDepth, kTextColour);
  const VNPLATMAN_UPGRADE* table = vnPLATMAN_GetUpgradeTable();
  for (int32_t row = 0; row < VNPLATMAN_UPGRADES; ++row) {
    // Each row's colour comes from both platoons and whether the shop is open.
    const uint32_t colour = vnDEBRIEF_ShopRowColour(InPlay(d), d->pNew, row, d->bShopOpen);
    const float y = at.y + at.step * static_cast<float>(row);
    SPW_DrawText(node, font, vnLOCALE_GetString(0, table[row].nBase), at.x, y, kDepth, colour);
    std::snprintf(text, sizeof text, "%d", table[row].nCost);
    SPW_DrawText(node, font, text, at.costX, y, kDepth, colour);
  }
  // The line after the last row shows either the retries used, in the too-dear colour, or the
  // no-retries line.
  const float y = at.y + at.step * VNPLATMAN_UPGRADES;
  const int32_t retries = vnMISSCONT_GetRetriesUsed();
  if (retries > 0) {
    vnLOCALE_Fill(text, sizeof text, vnLOCALE_GetLine(VNDEBRIEF_LINE_RETRIES_USED), {std::to_string(retries)});
    SPW_DrawText(node, font, text, at.x, y, kDepth, VNDEBRIEF_ROW_TOO_DEAR);
  } else {
    SPW_DrawText(node, font, vnLOCALE_GetLine(VNDEBRIEF_LINE_SHOP_TITLE + 3), at.x, y, kDepth, kTextColour);
  }
  // The shown points are truncated to an integer and placed one step lower, in the cost column.
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(d->fShownUP));
  SPW_DrawText(node, font, text, at.costX, y + at.step, kDepth, kTextColour);
}

void DrawSoldier(const VNDEBRIEF_DATA* d, SPW_DISPLAYNODE* node, const SPW_FONT* font) {
  const VNPLATOON_UNIT* now = NewRecord(d);
  const VNPLATOON_UNIT* was = vnPLATMAN_GetUnit(InPlay(d), d->nSlot);
  // A slot that is empty in the platoon in play draws nothing.
  if (!was) return;
  char text[256];
  // The rank comes from the new record when he lived, so a promotion shows; the name always comes
  // from the old record.
  std::snprintf(text, sizeof text, "%s, %s", vnPLATMAN_GetRankName(now ? now->nRank : was->nRank), was->szName);
  SPW_DrawText(node, font, text, kSoldierX, kSoldierY, kDepth, kTextColour);
  if (!now) return;  // he fell
  // The counters count up over the first phase.
  const float part = d->nPhase == 0 ? std::min(d->fClock / VNDEBRIEF_COUNT_SECONDS, 1.0f) : 1.0f;
  // The kill records are indexed from the first fielded slot; NextSoldier never sets a slot below
  // it.
  const VNMISSCONT_KILLRECORD& entry = d->results.aKills[d->nSlot - VNPLATOON_FIRST_FIELDED];
  // Each word is scaled by the phase's share and truncated. For example, a part of 0.5 with 30
  // experience shows 15.
  const auto counted = [&](int32_t word) {
    return std::to_string(static_cast<int32_t>(part * static_cast<float>(entry.anWords[word])));
  };
  vnLOCALE_Fill(text, sizeof text, vnLOCALE_GetLine(VNDEBRIEF_LINE_TALLY),
                {counted(VNDEBRIEF_EXPERIENCE_WORD), counted(VNDEBRIEF_KILLS_WORD)});
  SPW_DrawText(node, font, text, kSoldierX, kSoldierY + kLineStep, kDepth, kTextColour);
  // The medal line shows only while a medal is being revealed in phase 2.
  if (d->nPhase == 2 && d->nMedal >= 0)
    SPW_DrawText(node, font, vnPLATMAN_GetMedalName(d->nMedal), kSoldierX, kSoldierY + 2 * kLineStep,
                 kDepth, kMedalColour);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNDEBRIEF_DATA* d = Debrief(screen);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  // Nothing is drawn, not even the text, until the awards have made a new platoon.
  if (!font || !d->pNew) return;
  if (const SPW_B2DFRAME* box = SetFrame(d, kListSets[0], kTextBoxFrame); box && DebriefingText(d)) {
    // The text is drawn from the place that scrolling by nScroll lines gives; a null there leaves
    // the box empty.
    const char* from = SPW_DrawTextLines(font, DebriefingText(d), box->nWidth, d->nScroll);
    if (from)
      SPW_DrawTextBox(node, font, from, box->nWidth, box->nHeight, static_cast<float>(box->nOffsetX),
                      static_cast<float>(box->nOffsetY), kDepth, kTextColour);
  }
  // While the page is waiting, only the text and the lists are drawn.
  if (d->nState == VNDEBRIEF_REVEALING) DrawSoldier(d, node, font);
  if (d->nState == VNDEBRIEF_SHOP) DrawShop(d, node, font);
  for (SGE_DLLNODE* list : d->apLists) vnFESCREEN_DrawControls(node, list);
}

// The kills each soldier's tally will count up to, for the log.
void TraceTallies(const VNDEBRIEF_DATA* d) {
  // Only slots that hold a soldier in the platoon in play are traced.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
    if (const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(InPlay(d), slot))
      PLAT_Trace("DEBRIEF: kills %d by %s\n",
                 static_cast<int32_t>(d->results.aKills[slot - VNPLATOON_FIRST_FIELDED].anWords[VNDEBRIEF_KILLS_WORD]),
                 soldier->szName);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM p2) {
  VNDEBRIEF_DATA* d = Debrief(screen);
  // Both are -1 before the first soldier.
  d->nSlot = d->nMedal = -1;
  if (const auto* results = SGE_ParamPtr<const VNMISSION_RESULTS>(p2)) d->results = *results;
  else PLAT_Trace("DEBRIEF: no results record; the soldiers earn the mission's least\n");
  const VNPLATOON* old = InPlay(d);
  // The mission's name is taken from the platoon in play before the awards make the new one.
  if (old) std::snprintf(d->szMission, sizeof d->szMission, "%s", old->szCurrentLevel);
  TakeLists(d);
  // Continue stays off until the shop opens.
  EnableContinue(d, 0);
  d->pText = vnMISSIONTEXT_Load(d->szMission);
  // This runs after the text loads, because ScrollLimit reads pText.
  d->nScrollLimit = ScrollLimit(d);
  vnSOUND_PlayStream(kMusic);
  const int32_t retries = vnMISSCONT_GetRetriesUsed();
  // The awards make the new platoon from the old one and the copied results, and the mission's
  // upgrade points come back in nPoints.
  d->pNew = vnDEBRIEF_ApplyAwards(old, &d->results, d->szMission, retries, &d->nPoints);
  TraceTallies(d);
  if (!d->pNew) PLAT_Trace("DEBRIEF: no platoon to award; the platoon in play stays as it is\n");
  d->bShopOpen = vnDEBRIEF_ShopOpen(d->szMission, retries);
  // The shown points start at the new platoon's total, so in the shop they move only when nUP
  // changes.
  d->fShownUP = d->pNew ? static_cast<float>(d->pNew->nUP) : 0.0f;
}

// The new platoon into play and to its file, once. A refused save is said on the screen, and the
// record stays in play for the launch's save.
int32_t Store(VNDEBRIEF_DATA* d) {
  // Returns 1 when it was already stored, or when there is no new platoon or no root. A second
  // store request therefore saves nothing twice.
  if (d->bStored || !d->pNew || !d->pRoot) return 1;
  // The flag is set before the attempt, so a refused save is not tried again from here.
  d->bStored = 1;
  // The root's platoon pointer is passed by address, so the finish can put the new platoon in its
  // place.
  const int32_t saved = vnDEBRIEF_Finish(&d->pRoot->pPlatoon, d->pNew, vnFRONTEND_GetPlatoonFileName());
  d->pRoot->bUnsaved = saved ? 0 : 1;
  if (!saved) d->nRefusalLine = VNFE_LINE_PLATOON_NOT_SAVED;
  return saved;
}

void Close(VNFE_SCREEN* screen, int32_t) {
  VNDEBRIEF_DATA* d = Debrief(screen);
  // With a root, Store hands pNew to the root's platoon pointer, the in-play record its field
  // comment names; without a root it is freed here.
  if (d->pRoot) Store(d);
  else vnPLATMAN_FreePlatoon(d->pNew);
  // The pointer is nulled either way, since the platoon now belongs to the root or is gone.
  d->pNew = nullptr;
  vnSOUND_StopMusic();
  vnFESPEECH_End(&d->speech);
  vnMISSIONTEXT_Free(d->pText);
  d->pText = nullptr;
  // The lists go back last, after the sound and the text are released.
  GiveBackLists(d);
}

void OnButton(VNDEBRIEF_DATA* d, int32_t id) {
  // Scrolling stays within 0 and nScrollLimit.
  if (id == VNDEBRIEF_SCROLL_UP) d->nScroll = std::max(d->nScroll - 1, 0);
  else if (id == VNDEBRIEF_SCROLL_DOWN) d->nScroll = std::min(d->nScroll + 1, d->nScrollLimit);
  else if (id >= VNDEBRIEF_SHOP_ROW0 && id < VNDEBRIEF_SHOP_ROW0 + VNPLATMAN_UPGRADES && d->nState == VNDEBRIEF_SHOP)
    vnDEBRIEF_ShopPress(InPlay(d), d->pNew, id - VNDEBRIEF_SHOP_ROW0, d->bShopOpen);
}

// A page never ends itself.
int32_t Press(VNFE_SCREEN* screen, int32_t id) {
  // Every id goes to OnButton, which ignores ids it does not know.
  OnButton(Debrief(screen), id);
  return -1;
}

void OnInput(VNFE_SCREEN* screen, SGE_PARAM device) {
  VNDEBRIEF_DATA* d = Debrief(screen);
  auto* dev = SGE_ParamPtr<KOINPUT_DEVICE>(device);
  // The wheel scrolls the text as its buttons do.
  if (dev && dev->nType == KOINPUT_TYPE_MOUSE && dev->nDZ)
    OnButton(d, dev->nDZ > 0 ? VNDEBRIEF_SCROLL_UP : VNDEBRIEF_SCROLL_DOWN);
  // The keys do nothing once the shop is open, since the reveal is already over.
  if (!dev || dev->nType != KOINPUT_TYPE_KEYBOARD || d->nState == VNDEBRIEF_SHOP) return;
  if (KOINPUT_KeyPressed(dev, kEscapeKey) || KOINPUT_KeyPressed(dev, kSpaceKey)) vnDEBRIEF_RevealAll(d);
}

void Frame(VNFE_SCREEN* screen) {
  VNDEBRIEF_DATA* d = Debrief(screen);
  // The speech starts once, on the first frame; a mission without a definition passes -1 as its
  // sound.
  if (!d->speech.bStarted) {
    const VNMISSION_DEF* def = vnMISSCONT_FindMissionDef(d->szMission);
    vnFESPEECH_Start(&d->speech, def ? def->nDebriefingSound : -1);
  }
  // The frame's delta time drives the whole reveal.
  vnDEBRIEF_Advance(d, SGE_GetFrameDelta());
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM, SGE_PARAM) {
  VNDEBRIEF_DATA* d = Debrief(screen);
  // The store result becomes the message's result: 0 when the disk refused the save, 1 otherwise.
  if (msg == SGM_FE_DEBRIEF_STORE) return Store(d);
  if (msg != SGM_VRAM_FLUSH) return 0;
  // The root has freed its screen with the lists in it and loaded it anew.
  d->apLists[0] = d->apLists[1] = nullptr;
  TakeLists(d);
  // Continue comes back on only when the page is in the shop.
  EnableContinue(d, d->nState == VNDEBRIEF_SHOP);
  return 1;
}

}  // namespace

void vnDEBRIEF_Advance(VNDEBRIEF_DATA* d, float seconds) {
  if (!d) return;
  d->fClock += seconds;
  // The page waits 2 seconds before showing the first soldier.
  if (d->nState == VNDEBRIEF_WAITING && d->fClock >= VNDEBRIEF_WAIT_SECONDS) {
    d->nState = VNDEBRIEF_REVEALING;
    NextSoldier(d);
  } else if (d->nState == VNDEBRIEF_REVEALING) {
    AdvanceSoldier(d);
  } else if (d->nState == VNDEBRIEF_SHOP && d->pNew) {
    const auto up = static_cast<float>(d->pNew->nUP);
    const float step = VNDEBRIEF_POINTS_PER_SECOND * seconds;
    // The shown points step toward nUP from either side, 50 a second, and never pass it. For
    // example, 100 shown, 180 owned and a 0.5-second frame give 125.
    d->fShownUP = d->fShownUP < up ? std::min(d->fShownUP + step, up) : std::max(d->fShownUP - step, up);
  }
}

void vnDEBRIEF_RevealAll(VNDEBRIEF_DATA* d) {
  // The shop opens from any state, even if it is open already; a null record is ignored.
  if (d) OpenShop(d);
}

const VNFE_SCREEN_KIND VNFE_DEBRIEF_KIND = {
    .nType = VNTT_FE_DEBRIEFING, .nSet = -1, .place = VNFE_PLACE::kTopLeft, .pfnOpen = Open,
    .pfnFrame = Frame, .pfnControl = Press, .pfnDraw = Draw, .pfnClose = Close,
    .pfnMessage = Message, .dwFlags = VNFE_KIND_PAGE | VNFE_KIND_TAKES_INPUT,
    .nBytes = static_cast<int32_t>(sizeof(VNDEBRIEF_DATA)), .pfnInput = OnInput};

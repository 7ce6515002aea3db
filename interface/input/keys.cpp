// The game keys of the user-input task: the camera keys, the command keys that press the HUD's
// buttons, groups, formations, aggression and the panels.
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/input/koinput.h"
#include "frontend/frontend.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/internal.h"
#include "platform/text.h"
#include "shell/ownlines.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// Scan codes.
constexpr int32_t kEscape = 1, kTab = 15, kSpace = 57, kBackquote = 41;
constexpr int32_t kPadMinus = 74, kPadPlus = 78, kPadEnter = 156;
constexpr int32_t kF1 = 59, kF9 = 67, kF10 = 68, kF11 = 87;
constexpr int32_t kDigit1 = 2;
constexpr int32_t kSlash = 53, kInsert = 210;
constexpr int32_t kUp = 200, kDown = 208, kLeft = 203, kRight = 205;
// Keypad digits 1-9 in order.
constexpr int32_t kPadDigits[9] = {79, 80, 81, 75, 76, 77, 71, 72, 73};
constexpr int32_t kAggressionKeys[4] = {47, 46, 45, 44};  // V, C, X, Z

constexpr int32_t kSoundClick = 59;

// Ctrl+Insert: a platoon leader of one of these names has his locale line, from
// VNUI_LINE_SPEAKER0 in this order, shown for a few seconds. The names are matched, not shown
// in words of their own: they stay as typed in every language.
constexpr const char* kSpeakerNames[] = {"Harlan",  "Okafor",   "Brandt",   "Mireles", "Castell",
                                         "Dunmore", "Teague",   "Lindqvist", "Parrish", "Adeyemi",
                                         "Voss",    "Renner",   "Halloran", "Kessler", "Moravec",
                                         "Quint",   "Sorensen", "Tobin",    "Whitlock"};
static_assert(vnLOCALE_OwnWords(VNUI_LINE_SPEAKER0 + int32_t(std::size(kSpeakerNames)) - 1),
              "a speaker without a line");
constexpr float kSpeakerSeconds = 3.0f;

// The commands Escape cancels (and clears the HUD's pressed button); any other sends the
// controller the settings request.
bool EscapeCancels(int32_t command) {
  switch (command) {
    case 2: case 5: case 6: case 8: case 9: case 10: case 12: case 16: case 17: case 18: case 22:
    case 24: case 28: case 29: case 30: case 31: case 32: case 33:
      return true;
    default:
      return false;
  }
}

// HUD command buttons (kind, bit): 1 standard, 0 special.
struct Press {
  int32_t kind, bit;
};
// A letter key: plain, with Ctrl, with Alt, and a second press of the same event. kind -1 none.
struct LetterKey {
  int32_t scan;
  Press plain, ctrl, alt, then;
};
constexpr Press kNone{-1, 0};
// In the order in which the first matching letter of an event acts.
constexpr LetterKey kLetters[] = {
    {30, {1, 2}, {0, 13}, kNone, kNone},    // A: Attack; Ctrl airstrike
    {48, {1, 10}, kNone, kNone, kNone},     // B: Bounce
    {32, {0, 9}, kNone, kNone, kNone},      // D: detonate mines
    {18, {0, 14}, {0, 2}, kNone, kNone},    // E: spy camera; Ctrl sense bug
    {33, {0, 16}, kNone, kNone, kNone},     // F: Artillery
    {34, {1, 4}, {1, 3}, kNone, kNone},     // G: Guard; Ctrl Hold Ground
    {35, {0, 0}, {0, 7}, kNone, {0, 1}},    // H: heal, then repair; Ctrl medevac
    {23, {1, 5}, kNone, kNone, kNone},      // I: search light
    {36, {0, 10}, kNone, kNone, {0, 5}},    // J: cloak, then psychic shadow
    {37, {0, 3}, kNone, kNone, kNone},      // K: control mind
    {38, {0, 6}, kNone, kNone, kNone},      // L: lay mines
    {50, {1, 0}, kNone, kNone, kNone},      // M: Move
    {49, {0, 8}, kNone, kNone, kNone},      // N: snipe
    {24, kNone, kNone, kNone, kNone},       // O: the message line
    {25, {1, 6}, {1, 8}, kNone, kNone},     // P: Assign waypoints; Ctrl Patrol
    {16, {0, 11}, kNone, kNone, {0, 4}},    // Q: power shield, then force shield
    {19, {1, 9}, {0, 12}, {1, 11}, kNone},  // R: retrieval zone; Ctrl call retrieval; Alt pick up bug
    {31, {1, 1}, kNone, kNone, kNone},      // S: Freeze
    {22, {1, 7}, kNone, kNone, kNone},      // U: go to waypoints
    {17, kNone, kNone, kNone, kNone},       // W: swap weapons
    {21, {0, 15}, kNone, kNone, kNone},     // Y: Micro Rocket
};
constexpr int32_t kKeyO = 24, kKeyW = 17;

struct Sender {
  SGE_PARAM last = 0;
  void To(SGE_TASK* task, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    if (task) last = SGE_Send(task, msg, p1, p2);
  }
  void Hud(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { To(vnHUD_GetObject(), msg, p1, p2); }
  void Press(const ::Press& p) {
    if (p.kind >= 0) Hud(SGM_VN_HUD_PRESS_COMMAND, p.kind, p.bit);
  }
};

void Escape(VNUI_DATA* ui, Sender& s) {
  s.To(vnMISSCONT_GetTask(), VNUI_MSG_SKIP_REQUEST);
  if (ui->dwUIFlags & VNUI_ESCAPE_ONLY) return;
  if (EscapeCancels(ui->iCommand)) {
    vnUI_CancelCommand(ui);
    s.Hud(SGM_VN_HUD_FORGET_COMMAND);
  } else {
    s.To(vnMISSCONT_GetTask(), VNUI_MSG_OPEN_SETTINGS);
  }
}

bool Letter(KOINPUT_DEVICE* k, Sender& s, bool ctrl, bool alt) {
  for (const LetterKey& key : kLetters) {
    if (!KOINPUT_KeyReleased(k, key.scan)) continue;
    if (key.scan == kKeyO) {
      vnSOUND_PlayEffect(kSoundClick, nullptr);
      s.Hud(SGM_VN_HUD_TOGGLE_MESSAGE_LINE, 1);
    } else if (key.scan == kKeyW) {
      s.Hud(SGM_VN_HUD_SWAP_WEAPONS);
    } else if (ctrl && key.ctrl.kind >= 0) {
      s.Press(key.ctrl);
    } else if (alt && key.alt.kind >= 0) {
      s.Press(key.alt);
    } else {
      s.Press(key.plain);
      s.Press(key.then);
    }
    return true;
  }
  return false;
}

bool Numbered(KOINPUT_DEVICE* k, Sender& s, bool shift, bool ctrl, bool alt) {
  for (int32_t n = 1; n <= 9; ++n) {
    if (!KOINPUT_KeyReleased(k, kDigit1 + n - 1)) continue;
    if (ctrl) s.Hud(SGM_VN_HUD_ADD_GROUP, n);
    else if (alt) s.Hud(SGM_VN_HUD_STORE_GROUP, n);
    else s.Hud(SGM_VN_HUD_SELECT_GROUP, n, shift ? 1 : 0);
    return true;
  }
  for (int32_t f = 0; f < 8; ++f) {
    if (!KOINPUT_KeyReleased(k, kF1 + f)) continue;
    s.Hud(SGM_VN_HUD_SET_FORMATION, f);
    return true;
  }
  if (KOINPUT_KeyReleased(k, kBackquote)) {
    s.Hud(SGM_VN_HUD_SELECT_ALL);
    return true;
  }
  for (int32_t level = 0; level < 4; ++level) {
    if (!KOINPUT_KeyReleased(k, kAggressionKeys[level])) continue;
    s.Hud(SGM_VN_HUD_AGGRESSION, level);
    return true;
  }
  return false;
}


void Camera(VNUI_DATA* ui, Sender& s, int32_t msg, SGE_PARAM p1 = 0) { s.To(ui->pCameraState, msg, p1); }

// The developer's side key: the camera shows the computer's side, or the player's again.
void ToggleSide(VNUI_DATA* ui, Sender& s) {
  const VNFE_DEBUG_SWITCH* bugcam = vnFRONTEND_GetDebugSwitch(VNFE_SWITCH_BUGCAM);
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!bugcam || !bugcam->nValue || !manager) return;
  ui->dwUIFlags ^= VNUI_COMPUTER_VIEW;
  VNPLAYER* side = (ui->dwUIFlags & VNUI_COMPUTER_VIEW)
                       ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_ID,
                                           static_cast<SGE_PARAM>(vnUNITMAN_GetComputerPlayerId()), 0)
                       : vnUNITMAN_GetHumanPlayer();
  Camera(ui, s, SGM_CAMERA_SET_PLAYER, SGE_PtrParam(side));
}

// Each listed name the platoon leader's name starts with, whatever the case, has its line shown.
void SpeakerLineOf() {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (!platoon) return;
  const std::string_view leader(platoon->szLtName, strnlen(platoon->szLtName, sizeof platoon->szLtName));
  for (int32_t i = 0; i < int32_t(std::size(kSpeakerNames)); ++i) {
    const std::string_view name(kSpeakerNames[i]);
    if (leader.size() < name.size() || !PLAT_EqualNoCase(leader.substr(0, name.size()), name)) continue;
    char text[2 * VNHUD_MESSAGE_SIZE];
    vnLOCALE_Fill(text, sizeof text, vnLOCALE_GetLine(VNUI_LINE_SPEAKER),
                  {name, vnLOCALE_GetLine(VNUI_LINE_SPEAKER0 + i)});
    vnHUD_TimedMessage(text, kSpeakerSeconds);
  }
}

bool Panels(VNUI_DATA* ui, KOINPUT_DEVICE* k, Sender& s) {
  if (KOINPUT_KeyReleased(k, kF10)) {
    vnUI_CycleMapBar(ui);
  } else if (KOINPUT_KeyReleased(k, kF9)) {
    s.Hud(SGM_VN_HUD_EXTENDED_PANEL, 1, 1);
  } else if (KOINPUT_KeyReleased(k, kF11)) {
    vnSOUND_PlayEffect(kSoundClick, nullptr);
    s.Hud(SGM_VN_HUD_PORTRAIT_MODE, 1);
  } else if (KOINPUT_KeyReleased(k, kInsert) && KOINPUT_IsCtrlDown(k)) {
    SpeakerLineOf();
  } else {
    return false;
  }
  return true;
}

// While the camera shows the computer's side, the arrows held now are the unit manager's scroll
// request; none held, none asked.
void Arrows(const VNUI_DATA* ui, KOINPUT_DEVICE* k) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !(ui->dwUIFlags & VNUI_COMPUTER_VIEW)) return;
  const auto held = [k](int32_t key) { return KOINPUT_GetKeyState(k, key) ? 1 : 0; };
  manager->anScroll[0] = held(kRight) - held(kLeft);
  manager->anScroll[1] = held(kDown) - held(kUp);
}

}  // namespace

SGE_PARAM vnUI_DispatchKey(VNUI_DATA* ui, KOINPUT_DEVICE* k) {
  if (!ui || !k) return 0;
  Sender s;
  if (KOINPUT_KeyReleased(k, kEscape)) Escape(ui, s);
  if (ui->dwUIFlags & VNUI_ESCAPE_ONLY) return s.last;
  const bool view = ui->iPickState == VNUI_SNIPER_VIEW || ui->iPickState == VNUI_SPY_VIEW;
  if (KOINPUT_KeyReleased(k, kSlash)) ToggleSide(ui, s);
  if (KOINPUT_KeyReleased(k, kSpace)) {
    if (ui->iCommand == VNUI_CMD_SPY_CAMERA) {
      vnUI_CancelCommand(ui);
      s.Hud(SGM_VN_HUD_FORGET_COMMAND);
    }
    if (ui->iPickState != VNUI_SNIPER_VIEW && ui->iPickState != VNUI_SPY_VIEW)
      Camera(ui, s, SGM_CAMERA_NEXT_GROUP);
  }
  if (KOINPUT_KeyPressed(k, kPadMinus)) {
    if (!view) Camera(ui, s, SGM_CAMERA_ZOOM_OUT_STEP);
    ui->dwUIFlags |= VNUI_KEYPAD_MINUS;
  }
  if (KOINPUT_KeyReleased(k, kPadMinus)) ui->dwUIFlags &= ~VNUI_KEYPAD_MINUS;
  if (KOINPUT_KeyPressed(k, kPadPlus)) {
    if (!view) Camera(ui, s, SGM_CAMERA_ZOOM_IN_STEP);
    ui->dwUIFlags |= VNUI_KEYPAD_PLUS;
  }
  if (KOINPUT_KeyReleased(k, kPadPlus)) ui->dwUIFlags &= ~VNUI_KEYPAD_PLUS;
  if (view) return s.last;

  const bool shift = KOINPUT_IsShiftDown(k), ctrl = KOINPUT_IsCtrlDown(k), alt = KOINPUT_IsAltDown(k);
  Camera(ui, s, SGM_CAMERA_FREE_LOOK, shift ? 1 : 0);
  for (int32_t d = 0; d < 9; ++d)
    if (KOINPUT_KeyPressed(k, kPadDigits[d])) Camera(ui, s, SGM_CAMERA_VIEW_DIRECTION, d + 1);
  if (KOINPUT_KeyReleased(k, kPadEnter)) Camera(ui, s, SGM_CAMERA_AUTO_ZOOM);
  if (KOINPUT_KeyReleased(k, kTab)) s.Hud(SGM_VN_HUD_TOGGLE_PANEL);
  if (!Letter(k, s, ctrl, alt) && !Numbered(k, s, shift, ctrl, alt) && !Panels(ui, k, s))
    Arrows(ui, k);
  return s.last;
}

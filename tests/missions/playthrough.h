// What a mission's playthrough shares, over the scenario fixture: the keys the player presses,
// the HUD's line, frames until a step of the mission with what the case watches on the way, and
// a walk given as the player gives it, in legs of "M" and a click on the ground.
//
//   class C9M9Playthrough : public Playthrough {
//     void Watch() override { lines.insert(HudLine()); }  // read at every frame of Until
//   };
//   ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C9M9_END; }, 600));
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/koinput.h"
#include "frontend/letterbox.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "shell/locale.h"
#include "world/combat/combat.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "terran/behave.h"
#include "terran/orders.h"
#include "world/retboat/retboat.h"
#include "world/unitman/orders.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/platoon.h"

namespace vnscenario {

// The command keys the playthroughs press, besides the fixture's M, Space, Tab and zoom keys.
constexpr int32_t kCtrlKey = KOINPUT_KEY_LCTRL;
constexpr int32_t kRKey = KOINPUT_KEY_R;                // with Ctrl: the retrieval boat
constexpr int32_t kFKey = KOINPUT_KEY_F;                // artillery
constexpr int32_t kBackquoteKey = KOINPUT_KEY_BACKQUOTE;  // selects the whole strike team
constexpr int32_t kFreezeKey = KOINPUT_KEY_S;
constexpr int32_t kStealthKey = KOINPUT_KEY_V, kNormalKey = KOINPUT_KEY_C;
constexpr int32_t kAggressiveKey = KOINPUT_KEY_X, kBerserkKey = KOINPUT_KEY_Z;

class Playthrough : public Scenario {
 protected:
  // A playthrough reads its pictures through ReadFrame and the pointer, which draw their frames.
  Playthrough() { drawOneIn = 4; }

  // What the case reads at every frame of Until, before it asks whether the step is met.
  virtual void Watch() {}

  // Frames until done, not drawn, Watch() at each; drawing stays off after.
  template <typename Pred>
  bool Until(Pred done, int32_t most) {
    drawn = false;
    return FramesUntil(
        [&] {
          Watch();
          return done();
        },
        most);
  }

  // The HUD's message line, empty without a HUD.
  static std::string HudLine() {
    SGE_TASK* hud = vnHUD_GetObject();
    const auto* data = hud ? SGE_TaskData<VNHUD_DATA>(hud) : nullptr;
    return data ? data->szMessage : "";
  }
  // The number of the locale line from first to last that the HUD shows, 0 when it shows none
  // of them; lines of one text read as the first of them.
  static int32_t HudLineNumber(int32_t first, int32_t last) {
    const std::string shown = HudLine();
    if (shown.empty()) return 0;
    for (int32_t n = first; n <= last; ++n)
      if (shown == vnLOCALE_GetLine(n)) return n;
    return 0;
  }

  // Whether the cinema bars are in (or coming in) over the mission.
  static bool BarsIn() {
    SGE_TASK* bars = vnMISSCONT_GetLetterboxTask();
    return bars && SGE_Send(bars, SGM_LETTERBOX_IS_ACTIVE, 0, 0) != 0;
  }

  // An opening under the cinema bars reads none of the player's keys until they have gone: an
  // order waits for them, as a player does, or its zoom-outs and its click are lost.
  void BarsGone() {
    if (!Until([] { return !BarsIn(); }, 300)) ADD_FAILURE() << "the cinema bars stayed";
  }

  // The key with Ctrl held.
  void CtrlTap(int32_t key) {
    PLAT_InputInjectKey(kCtrlKey, true);
    Tap(key);
    PLAT_InputInjectKey(kCtrlKey, false);
    Frame();
  }

  // A walk as the player orders it, in up to `legs` legs: `aim` brings the walker into view and
  // picks him out, "M", then `click` clicks the ground on the way (false when the view shows
  // none); `walk` plays the leg and says whether he has arrived. True once he has; false when a
  // click found no ground, an aim failed or the legs ran out.
  template <typename Aim, typename Click, typename Walk>
  bool WalkTo(Aim aim, Click click, Walk walk, int32_t legs) {
    for (int32_t leg = 0; leg < legs; ++leg) {
      aim();
      if (HasFatalFailure()) return false;
      Tap(kMKey);
      if (!click()) return false;
      if (walk()) return true;
      if (HasFatalFailure()) return false;
    }
    return false;
  }

  // The fielded soldier of the platoon's slot that stands in the world, or null.
  static VNUNIT* Fielded(int32_t slot) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* soldier = platoon ? platoon->apUnits[slot] : nullptr;
    return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
  }
  // The player's order to the whole team: ` selects everybody, M and a click on the ground as
  // far towards the goal as the view shows; the first order's view drawn back `zoomOuts` times.
  bool MoveTeamTo(const SPW_VECTOR& goal) {
    BarsGone();
    drawn = true;
    for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
    Tap(kBackquoteKey);
    SPW_VECTOR centre{}, clicked{};
    int32_t n = 0;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot)
      if (const VNUNIT* unit = Fielded(slot)) {
        centre = {centre.x + unit->vPos.x, centre.y + unit->vPos.y, centre.z + unit->vPos.z};
        ++n;
      }
    if (n) centre = {centre.x / n, centre.y / n, centre.z / n};
    Tap(kMKey);
    const bool sent = n && ClickGroundTowards(centre, goal, &clicked);
    drawn = false;
    return sent;
  }
  // Orders towards the goal until the step is met.
  template <typename Pred>
  void MoveTeamUntil(const SPW_VECTOR& goal, Pred met, int32_t frames = 200) {
    for (int32_t order = 0; order < 6 && !met() && !HasFatalFailure(); ++order) {
      MoveTeamTo(goal);
      Until(met, frames);
    }
  }
  int32_t zoomOuts = 3;

  // The first living unit that `wanted` takes, or null.
  template <typename Wanted>
  static VNUNIT* Live(Wanted wanted) {
    struct Search {
      Wanted* wanted;
      VNUNIT* found;
    } search{&wanted, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (!(*s->wanted)(unit) || vnUNIT_IsDeadUnit(unit)) return 1;
      s->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found;
  }
  // A living unit of that type, or null.
  static VNUNIT* LiveOfType(int32_t type) {
    return Live([type](const VNUNIT* unit) { return unit->nType == type; });
  }
  // A living unit of that class, or null.
  static VNUNIT* LiveOfClass(int32_t classId) {
    return Live([classId](const VNUNIT* unit) {
      const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(unit->nType);
      return info && info->nClassId == classId;
    });
  }
  // The mission's own platoon of the demo tree in play, and its script on.
  void ScriptedMissionPlatoon(const char* mission) {
    commandLine = "";
    std::filesystem::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(mission)),
                               dir.file("platoons/inplay.plt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The running mission script's state when it is of that type, else null.
  template <typename State>
  static State* ScriptOf(int32_t type) {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == type ? SGE_TaskData<State>(t) : nullptr;
  }
  // The mission in play, the clock at a tenth of a second a frame.
  void InPlay() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    frameMs = 100;
  }
  // The mission in play with its script of that type, the clock at a tenth of a second a frame.
  void PlayingScript(int32_t type) {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    const SGE_TASK* script = vnMISSION_Context().pScript;
    ASSERT_TRUE(script && script->nTypeId == type) << "the mission runs its script";
    frameMs = 100;
  }
  // The failure panel while it shows, else null.
  static SGE_TASK* FailedPanel() { return MissionPanel(VNTT_MISSION_FAILED); }
  // The path network's node of that name: its centre, the origin without it.
  static SPW_VECTOR NodeAt(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
    return node ? node->vCentre : SPW_VECTOR{};
  }
  // The strike team's living soldiers, the lieutenant first.
  static std::vector<VNUNIT*> Team() {
    std::vector<VNUNIT*> team;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < kEnd; ++slot)
      if (const VNPLATOON_UNIT* soldier = platoon->apUnits[slot])
        if (VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId));
            unit && !vnUNIT_IsDeadUnit(unit))
          team.push_back(unit);
    return team;
  }

  // The middle of the team, but for a soldier kept apart from it.
  static SPW_VECTOR TeamCentre(const VNUNIT* apart = nullptr) {
    SPW_VECTOR centre{};
    int32_t n = 0;
    for (const VNUNIT* unit : Team())
      if (unit != apart) {
        centre = {centre.x + unit->vPos.x, centre.y + unit->vPos.y, centre.z + unit->vPos.z};
        ++n;
      }
    const float count = n ? static_cast<float>(n) : 1.0f;
    return {centre.x / count, centre.y / count, centre.z / count};
  }
  // A blast too small to reach anyone else downs the unit.
  static void Blast(const VNUNIT* unit) {
    VNAREA_DAMAGE blast{};
    blast.vCentre = unit->vPos;
    blast.damage = {-100000.0f, -100000.0f, 0, {}, unit->vPos, {0, 0, -1}, -1, 0};
    vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  }
  // Ctrl and a click on the soldier's portrait take him out of the selection.
  void Deselect(const VNUNIT* soldier) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    SGE_TASK* hud = vnHUD_GetObject();
    for (int32_t slot = 0; platoon && hud && slot < VNPLATOON_FIELDED; ++slot) {
      const VNPLATOON_UNIT* m = platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
      if (!m || static_cast<uint32_t>(m->nRosterId) != soldier->dwId) continue;
      PLAT_InputInjectKey(kCtrlKey, true);
      ClickControlAt(SGE_TaskData<VNHUD_DATA>(hud)->apControls[VNHUD_CTRL_PORTRAITS + slot]);
      PLAT_InputInjectKey(kCtrlKey, false);
      Frame();
      return;
    }
  }
  // The whole team sent towards the goal until the step is met, the view from above: ` selects
  // everybody, M and a click on the ground as far towards the goal as the view shows. A leg ends
  // once the team's centre stands within `reached` of the point clicked, or after `frames`. A
  // soldier kept `apart` from the team leaves the selection before each order and counts in
  // neither centre.
  template <typename Pred>
  void MoveTeamFromAbove(const SPW_VECTOR& goal, Pred met, const VNUNIT* who = nullptr,
                         float reached = 4.0f, int32_t frames = 150, const VNUNIT* apart = nullptr) {
    for (int32_t order = 0; order < 24 && !met() && !HasFatalFailure(); ++order) {
      BarsGone();
      drawn = true;
      Tap(kBackquoteKey);
      if (apart) Deselect(apart);
      Tap(kFromAboveKey);
      for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
      const SPW_VECTOR centre = TeamCentre(apart);
      // The team keeps its shape: for one of them to arrive, the centre goes that much beside.
      SPW_VECTOR target = goal;
      if (who) target = {goal.x + centre.x - who->vPos.x, goal.y + centre.y - who->vPos.y, goal.z};
      // A leg at most as long as the view from above reaches.
      const float dx = target.x - centre.x, dy = target.y - centre.y;
      const float d = std::sqrt(dx * dx + dy * dy), f = d > kLeg ? kLeg / d : 1.0f;
      const SPW_VECTOR leg{centre.x + f * dx, centre.y + f * dy, goal.z};
      Tap(kMKey);
      // Space brings the camera to the next group, until one shows the way.
      SPW_VECTOR clicked = centre;
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(centre, leg, &clicked); ++group)
        Tap(kSpaceKey);
      // Until the step is met or the team stands about the point clicked.
      Until(
          [&] {
            const SPW_VECTOR now = TeamCentre(apart);
            return met() || SPW_VecDist(&now, &clicked) < reached;
          },
          frames);
    }
  }
  // A click on the unit, found again each time, until it is done: the view and the unit move
  // between frames, and a click may land on the ground beside it. With `follow` the pointer is
  // put on the unit again in the frame of the press and in that of the release: a moving bug
  // leaves a pointer left where it was a frame before.
  template <typename Done>
  bool ClickUnitUntil(const VNUNIT* unit, Done done, bool follow = false) {
    drawn = true;
    for (int32_t attempt = 0; attempt < 8 && !done(); ++attempt) {
      Pixel at{};
      float lift = 0.0f;
      if (!Hover(unit, &at, &lift)) {
        Tap(kSpaceKey);
        continue;
      }
      if (follow) {
        ButtonsOn(unit, lift, KOINPUT_MOUSE_LEFT);
        ButtonsOn(unit, lift, 0);
      } else {
        Buttons(KOINPUT_MOUSE_LEFT);
        Buttons(0);
      }
    }
    drawn = false;
    return done();
  }
  // The buttons set with the pointer on the unit as it shows now, `lift` above its feet, in one
  // frame; where it shows nowhere, the pointer stays.
  void ButtonsOn(const VNUNIT* unit, float lift, int32_t mask) {
    Pixel at{};
    if (!OnScreen({unit->vPos.x, unit->vPos.y, unit->vPos.z + lift}, &at)) return Buttons(mask);
    buttons = mask;
    PLAT_InputInjectMouse(at.x - mouse->nX, at.y - mouse->nY, 0, buttons);
    Frame();
  }
  static bool SelectedAlone(const VNUNIT* unit) {
    int32_t n = 0;
    for (const VNUNIT* u : Team()) n += (u->dwFlags & VNUNIT_F_SELECTED) != 0;
    return n == 1 && (unit->dwFlags & VNUNIT_F_SELECTED);
  }
  // The living soldier with a capture gun nearest the point.
  static VNUNIT* Captor(const SPW_VECTOR& near) {
    VNUNIT* best = nullptr;
    for (VNUNIT* u : Team()) {
      if (vnUNIT_IsDeadUnit(u)) continue;
      for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&u->aChildren[VNUNIT_CHILD_WEAPONS]))
        if (w->nType == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 &&
            (!best || SPW_VecDist(&u->vPos, &near) < SPW_VecDist(&best->vPos, &near)))
          best = u;
    }
    return best;
  }
  // The capture as a player makes it: the captor alone, "W" to the gun, "A" and a click on the
  // bug (again when the click found the ground), until the net holds it; then Alt+R and a click
  // on the bug call the capture ship. Returns the net's unit id, 0 when no net held the bug.
  int32_t CaptureByMouse(VNUNIT* captor, const VNUNIT* bug) {
    constexpr int32_t kWKey = 17, kAKey = 30;  // scan codes: the other weapon in hand; attack
    if (!ClickUnitUntil(captor, [&] { return SelectedAlone(captor); })) return 0;
    // W swaps the weapon in hand: pressed only while the capture gun is not.
    for (int32_t press = 0; press < 2 && !vnTERUNIT_HoldsCaptureWeapon(captor); ++press) Tap(kWKey);
    const auto net = [&] {
      return static_cast<int32_t>(vnUNITMAN_SendToUnit(bug->dwId, SGM_UNIT_GET_CAPTURER, 0, 0));
    };
    for (int32_t attempt = 0; attempt < 6 && !net(); ++attempt) {
      Tap(kAKey);
      ClickUnitUntil(bug, [] { return vnUI_Get()->iCommand == VNUI_CMD_NONE; }, true);
      Until([&] { return net() != 0 || vnTERUNIT_OrderKind(vnORDER_Current(captor)) != VNTERUNIT_ORDER_ATTACK_UNIT; }, 100);
    }
    if (!net()) return 0;
    PLAT_InputInjectKey(KOINPUT_KEY_LALT, true);
    Tap(kRKey);
    PLAT_InputInjectKey(KOINPUT_KEY_LALT, false);
    ClickUnitUntil(bug, [] { return vnUI_Get()->iCommand == VNUI_CMD_NONE; }, true);
    return net();
  }
  // Keypad 5: the camera looks straight down on the group, every way in view.
  static constexpr int32_t kFromAboveKey = 76;
  // The longest leg of a move order, in units: what the view from above reaches.
  static constexpr float kLeg = 30.0f;

  // The HUD's go/stop button of a vehicle the player drives: the mission hook's command button,
  // shown while a soldier is picked, so the team is picked first.
  static constexpr Pixel kHookButton{8 + 13 * 30 + 14, 392 + 14};
  void PressHook() {
    drawn = true;
    Tap(kBackquoteKey);
    Frame();
    ClickAt(kHookButton);
    Frame();
    drawn = false;
  }
  // The loss shown with its line; the retry taken and the mission in play again (C2M5, C3M4).
  void LostAndRetried(int32_t line) {
    ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 150)) << line;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(line));
    ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  }
  // Ctrl+R, pressed again half a second later until the script has the boat called; whether it has.
  template <typename Pred>
  bool CallBoat(Pred called, int32_t presses = 10) {
    for (int32_t press = 0; press < presses && !called(); ++press) {
      drawn = true;
      CtrlTap(kRKey);
      drawn = false;
      Until([] { return false; }, 5);
    }
    return called();
  }
  // The lieutenant, picked out with a click in the view from above, calls the boat with Ctrl+R,
  // again until it has come in; whether it has.
  template <typename Pred>
  bool PickedLieutenantCallsBoat(const VNUNIT* lieutenant, Pred landed) {
    for (int32_t call = 0; call < 6 && !landed(); ++call) {
      drawn = true;
      Tap(kFromAboveKey);
      Pixel at{};
      if (Hover(lieutenant, &at)) {
        Buttons(KOINPUT_MOUSE_LEFT);
        Buttons(0);
      }
      CtrlTap(kRKey);
      Until(landed, 100);
    }
    return landed();
  }
  // The carrier picked out by a click on him, his bomb button, and a click on the ground at the
  // point, the view from above; true once he has set the bomb.
  bool SetNovaBomb(VNUNIT* carrier, int32_t button, const SPW_VECTOR& at) {
    const uint32_t before = ItemsUsed(carrier);
    for (int32_t attempt = 0; attempt < 4 && ItemsUsed(carrier) == before && !HasFatalFailure(); ++attempt) {
      drawn = true;
      Tap(kFromAboveKey);
      Pixel on{};
      if (!Hover(carrier, &on)) {
        Tap(kSpaceKey);
        continue;
      }
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      SGE_TASK* hud = vnHUD_GetObject();
      if (!hud) return false;
      ClickControlAt(SGE_TaskData<VNHUD_DATA>(hud)->apControls[VNHUD_CTRL_TECH + button]);
      if (HasFatalFailure()) return false;
      if (Pixel shown{}; !OnScreen(at, &shown)) TurnViewTowards(carrier->vPos, at);
      SPW_VECTOR clicked{};
      if (!ClickGroundTowards(carrier->vPos, at, &clicked)) continue;
      Until([&] { return ItemsUsed(carrier) != before; }, 200);
    }
    return ItemsUsed(carrier) != before;
  }
  // The right button held and the mouse moved turn the view about its target, a pixel a
  // hundredth of a radian and at most 30 pixels a frame as a player's hand moves, until it looks
  // from `from` towards `at` at a slant: a place beyond the edge of the view from above shows.
  void TurnViewTowards(const SPW_VECTOR& from, const SPW_VECTOR& at) {
    constexpr float kRadiansPerPixel = 0.01f, kSlant = 0.6f;
    SGE_TASK* camera = vnMISSCONT_GetCameraStateTask();
    const auto* state = camera ? SGE_TaskData<VNCAMERA_STATE>(camera) : nullptr;
    const auto* view =
        state && state->pCurrent ? SGE_TaskData<VNCAMERA_MOTION>(state->pCurrent->pMotion) : nullptr;
    if (!view) return;
    // The view looks along (sin yaw, -cos yaw); a drag right lowers the yaw, a drag down raises
    // the pitch.
    const float yaw = std::atan2(at.x - from.x, from.y - at.y);
    const float turn = std::remainder(view->fYaw - yaw, 2.0f * SPW_PI);
    const auto dx = static_cast<int32_t>(std::lround(turn / kRadiansPerPixel));
    const auto dy = static_cast<int32_t>(std::lround((kSlant - view->fPitch) / kRadiansPerPixel));
    MoveTo({320, 200});
    Buttons(KOINPUT_MOUSE_RIGHT);
    MoveBy(dx, dy);
    Buttons(0);
  }
  // The unit's soldier's used-item bits.
  static uint32_t ItemsUsed(const VNUNIT* unit) {
    const VNPLATOON_UNIT* soldier =
        vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(unit->dwId));
    return soldier ? soldier->dwFlags & (VNPLATOON_UNIT_ITEM1_USED | VNPLATOON_UNIT_ITEM2_USED) : 0;
  }
  // A nova bomb set at the point by the carrier as the team stands by, the view from above; the
  // team walks straight off and, once clear of the blast, waits for it (`goneOff`). A leg ends
  // within `spread` of the point clicked or after `legFrames`. Whether the bomb went off.
  template <typename Pred>
  bool NovaBombAndClear(VNUNIT* carrier, int32_t button, const SPW_VECTOR& at, Pred goneOff,
                        float spread, int32_t legFrames) {
    constexpr float kNear = 12.0f, kClear = 26.0f, kAway = 34.0f;  // beyond the blast's reach
    MoveTeamFromAbove(at, [&] {
      const SPW_VECTOR centre = TeamCentre();
      return SPW_VecDist(&centre, &at) < kNear;
    }, nullptr, spread, legFrames);
    if (!carrier || !SetNovaBomb(carrier, button, at)) {
      ADD_FAILURE() << "no bomb was set";
      return false;
    }
    // Straight away from the bomb, whatever way the next place lies.
    const SPW_VECTOR centre = TeamCentre();
    float dx = centre.x - at.x, dy = centre.y - at.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < 1.0f) dx = 0.0f, dy = -1.0f;
    else dx /= d, dy /= d;
    const SPW_VECTOR away{at.x + dx * kAway, at.y + dy * kAway, at.z};
    // A bomb whose end has come already (a loss for one set astray) leaves nothing to walk off.
    MoveTeamFromAbove(away, [&] {
      if (goneOff()) return true;
      for (const VNUNIT* unit : Team())
        if (SPW_VecDist(&unit->vPos, &at) < kClear) return false;
      return true;
    }, nullptr, spread, legFrames);
    return Until(goneOff, 120);
  }
};

}  // namespace vnscenario

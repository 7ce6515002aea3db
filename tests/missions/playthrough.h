// What a mission's playthrough shares, over the scenario fixture: the keys the player presses,
// the HUD's line, frames until a step of the mission with what the case watches on the way, and
// a walk given as the player gives it, in legs of "M" and a click on the ground.
//
//   class C9M9Playthrough : public Playthrough {
//     void Watch() override { lines.insert(HudLine()); }  // read at every frame of Until
//   };
//   ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C9M9_END; }, 600));
#pragma once

#include <string>

#include "engine/input/koinput.h"
#include "interface/hud/hudtask.h"
#include "shell/locale.h"
#include "tests/missions/scenario_fixture.h"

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

  // The unit of the platoon slot, none when the slot or its unit is empty.
  static VNUNIT* Fielded(int32_t slot) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* soldier = platoon ? platoon->apUnits[slot] : nullptr;
    return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
  }
  // A live unit of the type, none when all are dead.
  static VNUNIT* LiveOfType(int32_t type) {
    struct Search {
      int32_t type;
      VNUNIT* found;
    } search{type, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* s = SGE_ParamPtr<Search>(user);
      if (unit->nType != s->type || vnUNIT_IsDeadUnit(unit)) return 1;
      s->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&search));
    return search.found;
  }
  // The player's order to the whole team: ` selects everybody, M and a click on the ground as
  // far towards the goal as the view shows; the view drawn back `zoomOuts` steps the first time.
  bool MoveTeamTo(const SPW_VECTOR& goal) {
    drawn = true;
    for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
    Tap(kBackquoteKey);
    SPW_VECTOR centre{}, clicked{};
    int32_t n = 0;
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < kEnd; ++slot)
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
  // Orders towards the goal until the step is met, `frames` frames each.
  template <typename Pred>
  void MoveTeamUntil(const SPW_VECTOR& goal, Pred met, int32_t frames = 200) {
    for (int32_t order = 0; order < 6 && !met() && !HasFatalFailure(); ++order) {
      MoveTeamTo(goal);
      Until(met, frames);
    }
  }

  int32_t zoomOuts = 0;
};

}  // namespace vnscenario

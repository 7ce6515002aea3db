// C1M2 played with its script from the program's start, by the player's mouse and keys: the
// platoon of save slot 8 lands by drop ship and the HUD counts the bug holes; the lieutenant
// walks to both groups of wounded, who join it, and each group's first trooper moves ten
// seconds later. The grenadiers shell every hole down, the lieutenant walks up to the retrieval
// zone and calls the boat, and the mission is won twelve seconds after the boat came in; or a
// blast fells the lieutenant, and the retry resumes the mission's clock. A new platoon goes in
// with the launchers Auto-select hands it and shells every hole down.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "frontend/frontend.h"
#include "frontend/hub.h"
#include "frontend/ingame.h"
#include "frontend/ingame_internal.h"
#include "interface/hud/hudtask.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/rzone.h"
#include "missions/scripts/c1m2.h"
#include "shell/locale.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m2.h"
#include "world/combat/combat.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// The HUD's count of the holes left, as the script writes it.
std::string HolesLine(int32_t left) {
  return std::string(vnLOCALE_GetLine(VNC1M2_LINE_HOLES)) + " " + std::to_string(left) + " " +
         vnLOCALE_GetLine(VNC1M2_LINE_HOLES_LEFT);
}

using namespace vnscenario;

// The nuclear missile's blast reaches 12 from where it lands, a step beside its firer.
constexpr float kClearOfBlast = 20.0f;

class C1M2Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    loadSlot = VNMKCONTENT_LANDING_SLOT_NUMBER;
    commandLine = "";
  }
  // The running script's state, none once the mission has gone.
  static VNC1M2_STATE* Script() {
    SGE_TASK* script = vnMISSION_Context().pScript;
    return script && script->nTypeId == VNTT_C1M2 ? SGE_TaskData<VNC1M2_STATE>(script) : nullptr;
  }
  static SGE_TASK* Panel(int32_t type) { return MissionPanel(type); }
  // The mission runs its script and the drop ship has let the team out, the view zoomed out over
  // it; the map's holes, more than two.
  void LandTheTeam(int32_t* holes) {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
    ASSERT_NE(Script(), nullptr) << "C1M2 runs its script";
    *holes = Script()->nBugHoles;
    ASSERT_GT(*holes, 2);
    ASSERT_TRUE(PlayUntil([] { return Script() && (Script()->dwSteps & SGF_C1M2_DROPSHIP_DONE); }, 30.0f));
    ASSERT_TRUE(Settle());
    for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  }
  static VNUNIT* Lieutenant() {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* lt = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED] : nullptr;
    return lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
  }
  // World frames of a tenth of a second, undrawn, until the condition holds.
  template <typename Pred>
  bool PlayUntil(Pred done, float seconds) {
    frameMs = 100;
    const bool ok = Until(done, static_cast<int32_t>(seconds * 10.0f));
    drawn = true;
    frameMs = kFrameMs;
    return ok;
  }
  // A click on the soldier as a player makes it, again when a unit moving past took it.
  bool Select(VNUNIT* soldier) {
    Pixel at{};
    for (int32_t attempt = 0; attempt < 20 && !HasFatalFailure(); ++attempt) {
      if (Hover(soldier, &at)) ClickAt(at);
      if (soldier->dwFlags & VNUNIT_F_SELECTED) return true;
      Frames(5);
    }
    return false;
  }
  // The lieutenant, picked out, walks towards the region in legs of "M" and a click on the
  // ground until the script has heard him walk in.
  bool WalkTo(const char* region, uint32_t reached) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, region);
    VNUNIT* lt = Lieutenant();
    if (!node || !lt || !Select(lt)) return false;
    // Space brings the view to him: it stays where the team stood when he alone was picked.
    Tap(kSpaceKey);
    Frames(20);
    SPW_VECTOR clicked{};
    return Playthrough::WalkTo(
        [] {},
        [&] {
          // Space brings the view to the next group, until one shows the way.
          for (int32_t group = 0; group < 6; ++group, Tap(kSpaceKey))
            if (ClickGroundTowards(lt->vPos, node->vCentre, &clicked)) return true;
          return false;
        },
        [&] { return PlayUntil([&] { return Script() && (Script()->dwSteps & reached); }, 5.0f); }, 16);
  }
  // What is left of the launcher's grenades.
  static float Grenades(const VNUNIT* grenadier) {
    const auto* q = SGE_Ask<VNWEAPON_AMMOQUERY>(grenadier->pController, SGM_TERUNIT_QUERY_AMMO, 0, -1);
    if (!q) return 0.0f;
    const auto launcher = [](int32_t type) {
      return type == VN_UNIT_TYPE_WEAPON_GRENADE_0 || type == VN_UNIT_TYPE_WEAPON_GRENADE_1;
    };
    if (launcher(q->nPrimaryType)) return q->fPrimary;
    return launcher(q->nSecondaryType) ? q->fSecondary : 0.0f;
  }
  // The soldiers of the strike team who carry a grenade launcher; the first one with grenades
  // left comes first.
  static std::vector<VNUNIT*> Grenadiers() {
    std::vector<VNUNIT*> out;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < kEnd; ++slot) {
      const VNPLATOON_UNIT* s = platoon->apUnits[slot];
      VNUNIT* unit = s ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId)) : nullptr;
      if (!unit || vnUNIT_IsDeadUnit(unit)) continue;
      for (const VNUNIT* w : SGE_ListRecords<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]))
        if (w->nType == VN_UNIT_TYPE_WEAPON_GRENADE_0 || w->nType == VN_UNIT_TYPE_WEAPON_GRENADE_1)
          out.push_back(unit);
    }
    std::stable_partition(out.begin(), out.end(), [](const VNUNIT* u) { return Grenades(u) > 0.0f; });
    return out;
  }
  // The holes standing, nearest the point first.
  static std::vector<VNBUGHOLE*> StandingHoles(const SPW_VECTOR& from) {
    VNUNITMAN_BUGHOLES holes{};
    vnUNITMAN_CollectBugHoles(&holes);
    std::vector<VNBUGHOLE*> out;
    for (int32_t i = 0; i < holes.nCount; ++i) {
      VNUNIT* unit = vnUNITMAN_GetUnit(holes.aHoles[i].dwId);
      VNBUGHOLE* hole = unit && unit->pController ? SGE_TaskData<VNBUGHOLE>(unit->pController) : nullptr;
      if (hole && hole->nState != VNBUGHOLE_DESTROYED) out.push_back(hole);
    }
    std::sort(out.begin(), out.end(), [&](const VNBUGHOLE* a, const VNBUGHOLE* b) {
      return SPW_VecDist(&a->pUnit->vPos, &from) < SPW_VecDist(&b->pUnit->vPos, &from);
    });
    return out;
  }
  static int32_t Boats(SGE_DLLNODE* list) {
    int32_t n = 0;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(list))
      n += (t->nTypeId == VNTT_SSRETRIEVALBOAT) + Boats(&t->children);
    return n;
  }
  // The boats in the air, counted each frame.
  void Watch() override {
    SGE_TASK* root = vnROOT_GetTask();
    const int32_t boats = root ? Boats(&root->children) : 0;
    if (boats > boatsUp) boatsCome += boats - boatsUp;
    boatsUp = boats;
  }
  // Frames of a tenth of a second until done, one in ten drawn: a talking head ends only on a
  // drawn frame.
  template <typename Pred>
  bool RunUntil(Pred done, int32_t most) {
    frameMs = 100;
    const bool ok = FramesUntilDrawingOneIn(10, [&] { Watch(); }, done, most, true);
    frameMs = kFrameMs;
    return ok;
  }
  // The wounded hold strike-team places from the start, but lie where they are: the player's `
  // takes only the soldiers in his hands.
  static bool InHand(const VNUNIT* unit) { return unit->dwFlags & VNUNIT_F_SELECTABLE; }
  // Where the strike team's soldiers in view and in hand stand, on the whole; false with none.
  static bool TeamCentre(SPW_VECTOR* centre) {
    *centre = {};
    int32_t n = 0;
    for (const Soldier& s : StrikeTeam())
      if (InHand(s.unit)) {
        *centre = {centre->x + s.unit->vPos.x, centre->y + s.unit->vPos.y, centre->z + s.unit->vPos.z};
        ++n;
      }
    if (!n) return false;
    *centre = {centre->x / n, centre->y / n, centre->z / n};
    return true;
  }
  // The whole team, selected with `, is sent a leg towards the point, stopping short of it;
  // Space first brings the view over it: the landing's camera gave back a view of the pad.
  bool MoveTeamTowards(const SPW_VECTOR& goal, float shortOf) {
    SPW_VECTOR centre{};
    if (!TeamCentre(&centre)) return false;
    const float dx = goal.x - centre.x, dy = goal.y - centre.y;
    const float d = std::hypot(dx, dy);
    // Legs of at most 20: the view looks one way, and ground behind it takes several orders.
    const float t = d > shortOf ? std::min(d - shortOf, 20.0f) / d : 0.0f;
    SPW_VECTOR to{centre.x + dx * t, centre.y + dy * t, goal.z};
    // The pointer goes where the leg's end lies on the ground: at the goal's height, a view from
    // the side would put it on ground nearer the eye, and leg after leg would drift that way.
    SPW_TerrainHeightAt(vnMISSCONT_GetScene()->pTerrain, to.x, to.y, &to.z);
    Tap(kBackquoteKey);
    Tap(kSpaceKey);
    Frames(5);
    Tap(kMKey);
    SPW_VECTOR clicked{};
    return ClickGroundTowards(centre, to, &clicked);
  }
  // The whole team, selected with `, walks straight away from the point to stand the distance off.
  bool BackTeamOff(const SPW_VECTOR& from, float off) {
    SPW_VECTOR centre{};
    // The team may stand out of view, the view left where the last shell flew.
    if (!TeamCentre(&centre)) {
      Tap(kBackquoteKey);
      Tap(kSpaceKey);
      Frames(5);
    }
    if (!TeamCentre(&centre)) return false;
    float dx = centre.x - from.x, dy = centre.y - from.y;
    float d = std::hypot(dx, dy);
    if (d < 0.1f) {
      dx = d = 1.0f;
      dy = 0.0f;
    }
    const SPW_VECTOR to{from.x + dx / d * off, from.y + dy / d * off, centre.z};
    // Space brings the view over the team, as the orders towards a point do.
    Tap(kBackquoteKey);
    Tap(kSpaceKey);
    Frames(5);
    Tap(kMKey);
    SPW_VECTOR clicked{};
    return ClickGroundTowards(centre, to, &clicked);
  }
  // The soldier of the strike team the pointer finds over the point, if any.
  VNUNIT* TeamSoldierOver(const SPW_VECTOR& point) {
    Pixel at{};
    VNUI_DATA* ui = vnUI_Get();
    if (!ui || !OnScreen({point.x, point.y, point.z + 1.0f}, &at)) return nullptr;
    MoveTo(at);
    for (const Soldier& s : StrikeTeam())
      if (s.unit == ui->pHoverUnit) return s.unit;
    return nullptr;
  }
  // The soldier, picked out with a click, steps aside from the line between him and the point.
  bool StepAside(VNUNIT* soldier, const SPW_VECTOR& from) {
    constexpr float kStep = 8.0f;
    const float dx = soldier->vPos.x - from.x, dy = soldier->vPos.y - from.y;
    const float d = std::max(std::hypot(dx, dy), 0.1f);
    const SPW_VECTOR to{soldier->vPos.x - dy / d * kStep, soldier->vPos.y + dx / d * kStep, soldier->vPos.z};
    if (!Select(soldier)) return false;
    Tap(kMKey);
    SPW_VECTOR clicked{};
    return ClickGroundTowards(soldier->vPos, to, &clicked);
  }
  // The player's orders that bring a hole down: a grenadier with grenades left, picked out with
  // a click, and the artillery key and a click on the hole fire a shell; when none shows or the
  // hole is out of sight or reach, the team walks closer, and when a grenadier stands inside the
  // launcher's least range, where he cannot fire and may hide the hole, it steps back first.
  // Again until the hole blows up.
  bool BringDown(VNBUGHOLE* hole) {
    constexpr float kReach = 30.0f;
    constexpr float kStandAt = kReach * 0.5f;
    constexpr float kTooClose = VNWEAPON_LAUNCH_MIN_RANGE + 2.0f;
    constexpr int32_t kHudTopPixel = 380;  // the HUD's panel below
    constexpr float kOnHole = 4.0f;
    auto standing = [&] { return hole->nState != VNBUGHOLE_DESTROYED; };
    for (int32_t order = 0; order < 40 && standing() && !HasFatalFailure(); ++order) {
      const std::vector<VNUNIT*> grenadiers = Grenadiers();
      VNUNIT* grenadier = nullptr;
      Pixel at{}, holeAt{};
      for (VNUNIT* g : grenadiers) {
        const float d = SPW_VecDist(&g->vPos, &hole->pUnit->vPos);
        if (Grenades(g) > 0.0f && d >= kTooClose && d <= kReach && Hover(g, &at)) {
          grenadier = g;
          break;
        }
      }
      // Only grenadiers inside the least range near enough: the team steps back first.
      if (!grenadier && std::any_of(grenadiers.begin(), grenadiers.end(), [&](const VNUNIT* g) {
            return Grenades(g) > 0.0f && SPW_VecDist(&g->vPos, &hole->pUnit->vPos) < kTooClose;
          })) {
        BackTeamOff(hole->pUnit->vPos, kStandAt + kTooClose);
        RunUntil([] { return false; }, 60);
        continue;
      }
      if (!grenadier) {
        MoveTeamTowards(hole->pUnit->vPos, kStandAt);
        RunUntil([] { return false; }, 60);
        continue;
      }
      ClickAt(at);
      Tap(kFKey);
      // Something standing on the hole (a fallen Cortex's chariot) hides it from the pointer:
      // the shell aimed at it bursts on the hole as well.
      const auto coverOnHole = [&] {
        if (!OnScreen(hole->pUnit->vPos, &holeAt) || holeAt.y >= kHudTopPixel) return false;
        MoveTo(holeAt);
        const VNUI_DATA* ui = vnUI_Get();
        const VNUNIT* over = ui ? ui->pHoverUnit : nullptr;
        return over && !(over->dwFlags & VNUNIT_F_SOLDIER) &&
               SPW_VecDist(&over->vPos, &hole->pUnit->vPos) < kOnHole;
      };
      if (!Hover(hole->pUnit, &holeAt) && !coverOnHole()) {
        // A soldier of the team standing in front of the hole hides it from the pointer.
        if (VNUNIT* blocker = TeamSoldierOver(hole->pUnit->vPos)) {
          StepAside(blocker, hole->pUnit->vPos);
        } else {
          // Space brings the view back to the team, which walks closer, and the view from above
          // shows the hole whichever way a view given back by a sequence looked.
          Tap(kBackquoteKey);
          Tap(kSpaceKey);
          Tap(kFromAboveKey);
          Frames(10);
          // The view looks north: a team in reach past the hole has it under the view's edge,
          // and walks round to stand south of it.
          const SPW_VECTOR h = hole->pUnit->vPos;
          if (!OnScreen(h, &holeAt) || holeAt.y >= kHudTopPixel)
            MoveTeamTowards({h.x, h.y - kStandAt, h.z}, 0.0f);
          else
            MoveTeamTowards(h, kStandAt);
        }
        RunUntil([] { return false; }, 60);
        continue;
      }
      const float before = vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH);
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      RunUntil([&] { return !standing() || vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH) < before; }, 100);
    }
    return RunUntil([&] { return !standing(); }, 100);
  }
  // How near the nearest living soldier of the strike team in hand stands to the point.
  static float NearestSoldier(const SPW_VECTOR& point) {
    float nearest = 1e9f;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < kEnd; ++slot) {
      const VNPLATOON_UNIT* s = platoon->apUnits[slot];
      const VNUNIT* unit = s ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId)) : nullptr;
      if (unit && InHand(unit) && !vnUNIT_IsDeadUnit(unit))
        nearest = std::min(nearest, SPW_VecDist(&unit->vPos, &point));
    }
    return nearest;
  }
  static int32_t Joined(const uint32_t ids[VNC1M2_GROUP]) {
    int32_t n = 0;
    for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
      const VNUNIT* u = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr;
      constexpr uint32_t kSeen = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
      n += u && (u->dwFlags & kSeen) == kSeen;
    }
    return n;
  }

  int32_t boatsUp = 0, boatsCome = 0;
};

TEST_F(C1M2Playthrough, TheDropShipLandsSixWoundedJoinAndTheRetryAfterTheLieutenantsFallResumesTheClock) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  ASSERT_NE(Script(), nullptr) << "C1M2 runs its script";
  const int32_t holes = Script()->nBugHoles;
  EXPECT_GT(holes, 1);
  // The wreck's prop, far north-east of the landing, stands on the mission's ground.
  EXPECT_NE(Script()->pStrange, nullptr);
  float wreckGround = 0.0f;
  ASSERT_EQ(SPW_TerrainHeightAt(vnMISSCONT_GetScene()->pTerrain, 303.886f, 667.517f, &wreckGround), 1)
      << "no ground under the wreck";
  EXPECT_EQ(Joined(Script()->adwGroupB) + Joined(Script()->adwGroupC), 0) << "none joined yet";

  // The drop ship lands and lets the strike team out; its end shows the holes left.
  ASSERT_TRUE(PlayUntil([] { return Script() && (Script()->dwSteps & SGF_C1M2_DROPSHIP_DONE); }, 30.0f))
      << "the drop ship's sequence never ended";
  EXPECT_EQ(HudLine(), HolesLine(holes));
  ASSERT_TRUE(Settle());

  // Both groups: reached, each trooper seen again; ten seconds on each group's first moves.
  ASSERT_TRUE(WalkTo("SS2", SGF_C1M2_SS2)) << "the team never reached SS2";
  EXPECT_EQ(Joined(Script()->adwGroupB), 3);
  ASSERT_TRUE(WalkTo("SS2A", SGF_C1M2_SS2A)) << "the team never reached SS2A";
  EXPECT_EQ(Joined(Script()->adwGroupC), 3);
  ASSERT_TRUE(PlayUntil([] { return Script()->nPhase == VN_C1M2_GROUND; }, 12.0f));
  EXPECT_TRUE(Script()->dwSteps & SGF_C1M2_GROUP_C_SENT);

  // A blast fells the lieutenant: the controller's loss, 3; the retry puts the mission's clock
  // back where it stood at the fall.
  VNAREA_DAMAGE blast{};
  blast.vCentre = Lieutenant()->vPos;
  blast.damage.fHealth = blast.damage.fArmour = -100000.0f;
  blast.damage.nSourceType = -1;
  vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  ASSERT_TRUE(FramesUntil([] { return Panel(VNTT_MISSION_FAILED) != nullptr; }, 100));
  EXPECT_EQ(SGE_TaskData<VNINGAME_PANEL>(Panel(VNTT_MISSION_FAILED))->nKind, VNMISSCONT_EXIT_LT_KILLED);
  const float atFall = Script()->fSavedStepTime;
  EXPECT_GT(atFall, 10.0f);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !vnMAIN_IsPaused(); }, 200));
  EXPECT_NEAR(Script()->fStepTime, atFall, 1.0f) << "the retry did not resume the clock";
  EXPECT_EQ(SGE_Send(Lieutenant()->pController, SGM_UNIT_IS_DEAD, 0, 0), 0) << "not brought back";
  EXPECT_EQ(Joined(Script()->adwGroupB) + Joined(Script()->adwGroupC), 6);
}

// The whole mission to its win: the drop ship lands, the platoon's grenadiers shell every hole
// down, nearest first, while the HUD counts them; the team walks back to both groups of wounded,
// who join it; the lieutenant walks up to the retrieval zone and calls twice, one boat comes in,
// and twelve seconds after it has the mission is won.
TEST_F(C1M2Playthrough, TheTeamShellsEveryHoleDownCallsTheBoatTwiceAndWinsTwelveSecondsAfterItCameIn) {
  vntest::TraceCapture trace;
  int32_t holes = 0;
  LandTheTeam(&holes);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Grenadiers().size(), 4u);
  // The team lands on the first group's area. It comes to the second group's next, whose first
  // trooper fires his nuclear missile beside himself ten seconds on (the first group's then never
  // does), and walks away from him, out of the blast, until he has.
  const BSTAR_Node* ss2a = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "SS2A");
  ASSERT_NE(ss2a, nullptr);
  const auto reached = [] { return (Script()->dwSteps & SGF_C1M2_SS2A) != 0; };
  for (int32_t order = 0; order < 16 && !reached() && !HasFatalFailure(); ++order) {
    MoveTeamTowards(ss2a->vCentre, 0.0f);
    RunUntil(reached, 50);
  }
  ASSERT_TRUE(reached()) << "the team never reached SS2A";
  const VNUNIT* firer = vnUNITMAN_GetUnit(Script()->adwGroupC[0]);
  ASSERT_NE(firer, nullptr);
  const auto fired = [] { return (Script()->dwSteps & SGF_C1M2_GROUP_C_SENT) != 0; };
  const auto clear = [&] { return NearestSoldier(firer->vPos) > kClearOfBlast; };
  for (int32_t order = 0; order < 6 && !clear() && !fired() && !HasFatalFailure(); ++order) {
    BackTeamOff(firer->vPos, kClearOfBlast + 10.0f);
    RunUntil([&] { return clear() || fired(); }, 20);
  }
  ASSERT_TRUE(clear()) << "the team stands by the trooper who fires";
  ASSERT_TRUE(RunUntil(fired, 120));
  RunUntil([] { return false; }, 20);

  for (int32_t n = 0; n < holes && !HasFatalFailure(); ++n) {
    ASSERT_FALSE(Grenadiers().empty()) << "no grenadier left";
    const VNUNIT* grenadier = Grenadiers().front();
    const std::vector<VNBUGHOLE*> left = StandingHoles(grenadier->vPos);
    ASSERT_EQ(static_cast<int32_t>(left.size()), holes - n);
    ASSERT_TRUE(BringDown(left.front())) << "hole " << n + 1 << " still stands";
  }
  ASSERT_TRUE(RunUntil([] { return (Script()->dwSteps & SGF_C1M2_HOLES_DONE) != 0; }, 50));
  // The team walks back to both groups of wounded, who join it.
  for (const auto& [region, step] : {std::pair{"SS2", SGF_C1M2_SS2}, std::pair{"SS2A", SGF_C1M2_SS2A}}) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, region);
    ASSERT_NE(node, nullptr) << region;
    // Walked through on the way to the holes, the areas may have heard the team already: it
    // still goes back among the wounded, which brings it within the lieutenant's walk of the zone.
    SPW_VECTOR centre{};
    const auto there = [&] {
      return (Script()->dwSteps & step) && TeamCentre(&centre) && SPW_VecDist(&centre, &node->vCentre) < 12.0f;
    };
    for (int32_t order = 0; order < 16 && !there() && !HasFatalFailure(); ++order) {
      MoveTeamTowards(node->vCentre, 0.0f);
      RunUntil(there, 50);
    }
    ASSERT_TRUE(Script()->dwSteps & step) << "the team never reached " << region;
  }
  ASSERT_TRUE(RunUntil([] { return Script()->nPhase == VN_C1M2_GROUND; }, 120));
  EXPECT_EQ(Joined(Script()->adwGroupB) + Joined(Script()->adwGroupC), 6);
  EXPECT_EQ(Script()->nBugHoles, 0);
  // The HUD counted them down; the retrieval's line comes in the frame of the holes' last line.
  std::vector<std::string> shown;
  for (int32_t left = holes - 1; left > 1; --left) shown.push_back(HolesLine(left));
  for (int32_t line : {VNC1M2_LINE_ONE_HOLE, VNC1M2_LINE_RETRIEVE, VNC1M2_LINE_HOLES_DONE})
    shown.push_back(vnLOCALE_GetLine(line));
  for (const std::string& line : shown)
    EXPECT_TRUE(trace.contains("C1M2: HUD \"" + line + "\"")) << "the HUD never showed \"" << line << "\"";

  // The lieutenant walks up to the zone and calls the boat, and calls again while it comes.
  const BSTAR_Node* rzone = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "RZone");
  ASSERT_NE(rzone, nullptr);
  VNUNIT* lt = Lieutenant();
  ASSERT_NE(lt, nullptr);
  const auto near = [&] { return SPW_VecDist(&lt->vPos, &rzone->vCentre) < VNMISSCONT_RZONE_NEAR - 4.0f; };
  for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
  for (int32_t order = 0; order < 12 && !near() && !HasFatalFailure(); ++order) {
    SPW_VECTOR clicked{};
    const float d = SPW_VecDist(&lt->vPos, &rzone->vCentre);
    // Up to the zone, not into it: with a soldier inside, the HUD calls no boat.
    const float t = std::min(20.0f, std::max(d - 24.0f, 0.0f)) / d;
    const SPW_VECTOR leg{lt->vPos.x + (rzone->vCentre.x - lt->vPos.x) * t,
                         lt->vPos.y + (rzone->vCentre.y - lt->vPos.y) * t, rzone->vCentre.z};
    if (!Select(lt)) continue;
    // Space brings the view over him: where the team stood, the zone may lie below its edge.
    Tap(kSpaceKey);
    Frames(20);
    Tap(kMKey);
    ClickGroundTowards(lt->vPos, leg, &clicked);
    RunUntil(near, 50);
  }
  ASSERT_TRUE(near()) << "the lieutenant never came near the zone";
  RunUntil([] { return false; }, 10);
  // Ctrl+R with him picked out calls the boat; pressed again while it comes, nothing more.
  const auto called = [] { return Script()->aRunners[VNC1M2_SSE_RETRIEVAL].pTask != nullptr; };
  for (int32_t attempt = 0; attempt < 6 && !called() && !HasFatalFailure(); ++attempt) {
    if (Select(lt)) CtrlTap(kRKey);
    RunUntil(called, 10);
  }
  ASSERT_TRUE(called()) << "Ctrl+R called no boat";
  RunUntil([] { return false; }, 10);
  ASSERT_TRUE(Select(lt));
  CtrlTap(kRKey);
  ASSERT_TRUE(RunUntil([] { return (Script()->dwSteps & SGF_C1M2_RETRIEVAL_DONE) != 0; }, 200))
      << "the boat never came in";
  EXPECT_EQ(boatsCome, 1) << "two calls, one boat";

  // Twelve seconds on, the mission is won.
  EXPECT_EQ(Script()->nPhase, VN_C1M2_RETRIEVED);
  ASSERT_TRUE(RunUntil([] { return (Script()->dwSteps & SGF_C1M2_WON) != 0; }, 200));
  EXPECT_NEAR(Script()->fStepTime, VNC1M2_WIN_DELAY, 0.15f);
  EXPECT_EQ(boatsCome, 1);
  ASSERT_TRUE(RunUntil([] { return vnMISSCONT_IsRunning() == 0; }, 150));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

// A new player's first mission: New Platoon, the campaign map's mission, Auto-select and Launch.
class C1M2NewPlatoon : public C1M2Playthrough {
 protected:
  void BeforeStart() override {
    C1M2Playthrough::BeforeStart();
    loadSlot = -1;
    enterMission = false;
  }
};

// A new platoon's soldiers carry no launcher of their own, and rifles do not hurt a hole: the
// mission screen asks for the launchers, Auto-select hands them out, and the team's grenadiers
// shell every hole down, nearest first, from where the drop ship let them out.
TEST_F(C1M2NewPlatoon, AutoSelectHandsOutTheLaunchersAndTheNewTeamShellsEveryHoleDown) {
  SkipMovies();
  if (HasFatalFailure()) return;
  NewPlatoonToMissionScreen();
  if (HasFatalFailure()) return;
  const VNPLATOON* platoon = SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->pPlatoon;
  ASSERT_NE(platoon, nullptr);
  EXPECT_EQ(vnSTRIKE_CountItem(platoon, VN_UNIT_TYPE_WEAPON_GRENADE_0), 0) << "a new platoon holds launchers";
  ClickControl(VNFE_SET_STRIKETEAM, VNFE_STRIKE_AUTOSELECT_ID);
  EXPECT_EQ(vnSTRIKE_CountItem(platoon, VN_UNIT_TYPE_WEAPON_GRENADE_0), VNMKCONTENT_LANDING_LAUNCHERS);
  ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START);
  MoveTo({0, 0});
  int32_t holes = 0;
  LandTheTeam(&holes);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Grenadiers().size(), static_cast<size_t>(VNMKCONTENT_LANDING_LAUNCHERS));
  for (int32_t n = 0; n < holes && !HasFatalFailure(); ++n) {
    ASSERT_FALSE(Grenadiers().empty()) << "no grenadier left";
    const std::vector<VNBUGHOLE*> left = StandingHoles(Grenadiers().front()->vPos);
    ASSERT_EQ(static_cast<int32_t>(left.size()), holes - n);
    ASSERT_TRUE(BringDown(left.front())) << "hole " << n + 1 << " still stands";
  }
  ASSERT_TRUE(RunUntil([] { return (Script()->dwSteps & SGF_C1M2_HOLES_DONE) != 0; }, 50));
  EXPECT_EQ(SGE_Send(Lieutenant()->pController, SGM_UNIT_IS_DEAD, 0, 0), 0) << "the lieutenant fell";
}

// C1M2 in free play from save slot 8, whose platoon stored no ninth group: ` picks the team, 9
// picks the empty group and the selection with it, and M and a click on the ground by the team
// order nobody. The HUD's line says so in words, where once nothing at all happened.
class C1M2FreePlay : public C1M2Playthrough {
 protected:
  void BeforeStart() override { loadSlot = VNMKCONTENT_LANDING_SLOT_NUMBER; }
  // The line the HUD draws: a timed line over the message line while its time runs.
  static std::string HudShown() {
    SGE_TASK* hud = vnHUD_GetObject();
    const auto* h = hud ? SGE_TaskData<VNHUD_DATA>(hud) : nullptr;
    return !h ? "" : h->fMessageTime > 0.0f ? h->szTimedMessage : h->szMessage;
  }
};

TEST_F(C1M2FreePlay, AnOrderWithAnEmptyGroupIsToldOnTheHud) {
  constexpr int32_t kNineKey = 10;  // the scan code of 9
  PlayMission();
  if (HasFatalFailure()) return;
  const std::vector<VNUNIT*> team = Team();
  ASSERT_FALSE(team.empty());
  Tap(kBackquoteKey);
  ASSERT_TRUE(team[0]->dwFlags & VNUNIT_F_SELECTED);
  Tap(kNineKey);
  for (const VNUNIT* unit : team) ASSERT_FALSE(unit->dwFlags & VNUNIT_F_SELECTED) << unit->dwId;
  Tap(kMKey);
  Pixel at{};
  ASSERT_TRUE(OnScreen({team[0]->vPos.x + 8.0f, team[0]->vPos.y, team[0]->vPos.z}, &at));
  std::vector<SPW_VECTOR> stood;
  for (const VNUNIT* unit : team) stood.push_back(unit->vPos);
  ClickAt(at);
  EXPECT_EQ(HudShown(), vnLOCALE_GetLine(VNUI_LINE_NOBODY));
  Frames(30);
  for (size_t i = 0; i < team.size(); ++i)
    EXPECT_LT(SPW_VecDist(&stood[i], &team[i]->vPos), 1.0f) << team[i]->dwId;
}

}  // namespace

}  // namespace VN_UNITY_ID

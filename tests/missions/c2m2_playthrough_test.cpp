// The oil field C2M2 played with its script from the program's start on the demo tree, by mouse
// and keys, with its own platoon in play: the last engineer's death while a fire burns loses the
// mission and the retry brings him back; he walks the row of repair spots with the team and puts
// out the five wells, the team opens the fence and finds the oil workers, who walk to their
// boat; with the fires out the lieutenant calls the boat and everybody leaves.
#include <filesystem>
#include <set>
#include <string>

#include "engine/gui/gui.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m2.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kLieutenantMedal = 5;
constexpr int32_t kZoneCallState = 3;  // the retrieval zone's display state that offers the call

class C2M2Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as "scripts/run-game C2M2" puts it.
  void BeforeStart() override {
    commandLine = "";  // the script runs
    fs::copy_file(dir.file("platoons/C2M2.plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }
  static VNC2M2_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M2 ? SGE_TaskData<VNC2M2_STATE>(t) : nullptr;
  }
  static VNUNIT* Fielded(int32_t slot) {
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    const VNPLATOON_UNIT* soldier = platoon ? platoon->apUnits[slot] : nullptr;
    return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
  }
  // Where the named region of the mission's network stands.
  static SPW_VECTOR Area(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->vCentre : SPW_VECTOR{};
  }
  // The mission's engineers, in the order they were placed.
  static VNUNIT* Engineer(int32_t which) {
    struct Find {
      int32_t skip;
      VNUNIT* found;
    } find{which, nullptr};
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* f = SGE_ParamPtr<Find>(user);
      if (unit->nType != VN_UNIT_TYPE_TERRAN_COMBATENG &&
          unit->nType != VN_UNIT_TYPE_TERRAN_COMBATENG_FEM)
        return 1;
      if (f->skip-- > 0) return 1;
      f->found = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&find));
    return find.found;
  }
  static bool Idle(const VNUNIT* unit) {
    return unit && !vnUNIT_IsDeadUnit(unit) && (unit->dwFlags & VNUNIT_F_SELECTABLE);
  }

  void Watch() override { lines.insert(HudLine()); }

  // The whole team, picked with `, sent towards the point.
  bool SendTeam(const SPW_VECTOR& goal) {
    drawn = true;
    Frame();  // the view as the player sees it now
    Tap(kBackquoteKey);
    SPW_VECTOR centre{}, clicked{};
    int32_t n = 0;
    constexpr int32_t kEnd = VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < kEnd; ++slot)
      if (const VNUNIT* unit = Fielded(slot); unit && !vnUNIT_IsDeadUnit(unit)) {
        centre = {centre.x + unit->vPos.x, centre.y + unit->vPos.y, centre.z + unit->vPos.z};
        ++n;
      }
    if (n) centre = {centre.x / n, centre.y / n, centre.z / n};
    Tap(kMKey);
    bool sent = n && ClickGroundTowards(centre, goal, &clicked);
    // The view widened until it shows ground on the way.
    for (int32_t zoom = 0; zoom < 4 && n && !sent; ++zoom) {
      Tap(kZoomOutKey);
      Frame();
      sent = ClickGroundTowards(centre, goal, &clicked);
    }
    drawn = false;
    return sent;
  }
  template <typename Pred>
  void SendTeamUntil(const SPW_VECTOR& goal, Pred met) {
    for (int32_t order = 0; order < 10 && !met() && !HasFatalFailure(); ++order) {
      SendTeam(goal);
      Until(met, 120);
    }
  }
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the mission runs its script";
    frameMs = 100;
    // The drop ship sets the platoon down, and the view comes to it.
    const SPW_VECTOR pad = Area("FEN");
    ASSERT_TRUE(Until([&] {
      const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
      return lt && Idle(lt) && std::abs(lt->vPos.x - pad.x) < 60.0f &&
             std::abs(lt->vPos.y - pad.y) < 60.0f;
    }, 400)) << "the platoon never left the drop ship";
    const auto out = [](const VNUNIT* e) {
      const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
      return Idle(e) && SPW_VecDist(&e->vPos, &lt->vPos) < 40.0f;
    };
    ASSERT_TRUE(Until([&] { return out(Engineer(0)) && out(Engineer(1)); }, 100))
        << "the engineers never stood on the ground";
    Until([] { return false; }, 20);
    drawn = true;
    for (int32_t i = 0; i < 4; ++i) Tap(kZoomOutKey);
    drawn = false;
  }
  static SGE_TASK* FailedPanel() { return MissionPanel(VNTT_MISSION_FAILED); }
  static void Blast(const VNUNIT* unit) {
    VNAREA_DAMAGE blast{};
    blast.vCentre = unit->vPos;
    blast.damage = {-100000.0f, -100000.0f, 0, {}, unit->vPos, {0, 0, -1}, -1, 0};
    vnCOMBAT_AreaDamage(&blast, 0.3f, 0.0f);
  }

  std::set<std::string> lines;
};

// First a loss and its retry: the last engineer's death while the fires burn loses the mission
// with its line on the next frame, and the panel's retry brings him back. He alone then puts out
// the wells, the workers leave and the platoon wins.
TEST_F(C2M2Playthrough, TheLastEngineerLosesTheRetryRaisesHimAndHePutsOutTheWellsToTheWin) {
  Landed();
  if (HasFatalFailure()) return;
  VNC2M2_STATE* s = Script();
  EXPECT_EQ(s->nEngineers, 2);
  Blast(Engineer(0));
  ASSERT_TRUE(Until([&] { return s->nEngineers == 1; }, 50));
  EXPECT_EQ(FailedPanel(), nullptr);
  VNUNIT* last = Engineer(1);
  Blast(last);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M2_LINE_FAILED));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  ASSERT_FALSE(vnUNIT_IsDead(last->dwId)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C2M2_PLAYING);
  EXPECT_EQ(s->nEngineers, 1);
  const auto idle = [last] { return Idle(last); };
  ASSERT_TRUE(Until(idle, 50));
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) EXPECT_EQ(s->aWells[i].flames.bLit, 1) << i;
  // The engineers walk east along the row of repair spots: each spot they reach holds the one
  // who reached it for ten seconds.
  // The next burning well along the row that nobody repairs.
  const auto nextSpot = [&] {
    for (int32_t i = 0; i < VNC2M2_WELLS; ++i)
      if (!s->aWells[i].bOut && !s->aWells[i].bRepairing) return Area(VNC2M2_SITES[i].pszRepair);
    return Area("REP5");
  };
  for (int32_t round = 0; round < 12 && s->nFiresLeft > 0 && !HasFatalFailure(); ++round) {
    const SPW_VECTOR spot = nextSpot();
    SendTeam({spot.x + 10.0f, spot.y, spot.z});  // past it: the formation crosses its column
    Until([&] { return !idle() || s->nFiresLeft == 0; }, 80);
    Until(idle, 120);
  }
  ASSERT_EQ(s->nFiresLeft, 0) << "fires still burn";
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) EXPECT_EQ(s->aWells[i].flames.bLit, 0) << i;
  EXPECT_TRUE(s->dwFlags & VNC2M2_F_FIRES_OUT);
  // The fence, the workers and their boat.
  SendTeamUntil(Area("FEN"), [&] { return (s->dwFlags & VNC2M2_F_FENCE_OPEN) != 0; });
  ASSERT_TRUE(s->dwFlags & VNC2M2_F_FENCE_OPEN);
  SendTeamUntil(Area("OILW1"), [&] { return (s->dwFlags & VNC2M2_F_WORKERS_FOUND) != 0; });
  ASSERT_TRUE(s->dwFlags & VNC2M2_F_WORKERS_FOUND);
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC2M2_F_WORKERS_DONE) != 0; }, 600))
      << "the workers never reached their boat";
  const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(vnMISSCONT_GetPlatoon());
  ASSERT_NE(lieutenant, nullptr);
  EXPECT_NE(lieutenant->anMedals[kLieutenantMedal], 0) << "the lieutenant's medal for the workers";
  // No bug hole is active: the zone is set up.
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC2M2_F_ZONE_SET) != 0; }, 50));
  EXPECT_EQ(s->nObjective, 3);
  // The lieutenant near the zone with nobody in it yet calls the boat; then everybody in. The
  // team goes beside the zone: soldiers in it keep the call dark.
  const SPW_VECTOR zone = Area("RZone");
  const BSTAR_Node* zoneNode = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "RZone");
  const SPW_VECTOR beside{zone.x - 16.0f, zone.y, zone.z};
  const SPW_VECTOR fence = Area("FEN");  // out of the workers' yard first, through its gate
  SendTeamUntil(fence, [&] {
    const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
    return lt && SPW_VecDist(&lt->vPos, &fence) < 12.0f;
  });
  SendTeamUntil(beside, [&] {
    const VNUNIT* lt = Fielded(VNPLATOON_FIRST_FIELDED);
    return lt && SPW_VecDist(&lt->vPos, &zone) < VNMISSCONT_RZONE_NEAR - 2.0f &&
           vnMISSCONT_IsRZoneEmpty(zoneNode);
  });
  // The zone shows its call once the frame's step has seen the lieutenant there.
  const auto callShown = [] {
    const VNMISSION_CONTEXT& c = vnMISSION_Context();
    for (int32_t i = 0; i < c.nRZones; ++i)
      if (c.aRZones[i].bActive) return c.aRZones[i].nState == kZoneCallState;
    return false;
  };
  ASSERT_TRUE(Until(callShown, 100)) << "the HUD never asked for the boat";
  drawn = true;
  CtrlTap(kRKey);
  drawn = false;
  ASSERT_EQ(s->nObjective, 4) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M2_RETBOAT_LANDED) != 0; }, 120));
  SendTeamUntil(zone, [&] { return s->nPhase == VN_C2M2_WINNING; });
  ASSERT_EQ(s->nPhase, VN_C2M2_WINNING) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  const auto objective = [](int32_t n) { return std::string(vnLOCALE_GetString(VNC2M2_LINE_OBJECTIVE, n)); };
  for (const std::string& line : {objective(0), objective(1), objective(2), objective(3)})
    EXPECT_EQ(lines.count(line), 1u) << "the HUD never showed \"" << line << "\"";
  // The workers earn a medal, not the win: the first line says they are optional.
  EXPECT_NE(objective(0).find("Optional"), std::string::npos) << objective(0);
  for (const char* line : {"4 of 5 wells still burning", "2 of 5 wells still burning", "1 of 5 wells still burning"})
    EXPECT_EQ(lines.count(line), 1u) << "the HUD never showed \"" << line << "\"";
}

// The drop ship's sequence missing: the team stands at the landing area, and the landing's step
// comes all the same: within a minute of the game's time the HUD asks for the wells.
class C2M2LostOpening : public C2M2Playthrough {
 protected:
  void BeforeStart() override {
    C2M2Playthrough::BeforeStart();
    ASSERT_TRUE(fs::remove(dir.file("EXPORT/SSE/c2m2/c2m2_DropShip.SSE")));
  }
};

TEST_F(C2M2LostOpening, TheHudAsksForTheWellsWithinAMinute) {
  PlayingScript(VNTT_C2M2);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Script()->apSequences[VNC2M2_SEQ_DROPSHIP], nullptr);
  const std::string wells = vnLOCALE_GetString(VNC2M2_LINE_OBJECTIVE, 0);
  EXPECT_TRUE(Until([&] { return lines.count(wells) > 0; }, 600))
      << "the HUD never asked for the wells: " << ::testing::PrintToString(lines);
}

}  // namespace

}  // namespace VN_UNITY_ID

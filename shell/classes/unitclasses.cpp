// The program's unit class list: every unit type's controller is a task of its class, and each
// class module gives its row; a bug class's row carries the builder of its goal tables. A class
// is registered once its handler is part of the program.
#include <algorithm>
#include <iterator>

#include "creatures/blisterbomber.h"
#include "creatures/bugexec.h"
#include "creatures/buggoal.h"
#include "creatures/bugholetask.h"
#include "creatures/chameleon.h"
#include "creatures/chariot.h"
#include "creatures/consort.h"
#include "creatures/cortex.h"
#include "creatures/goaltables.h"
#include "creatures/hopper.h"
#include "creatures/larval.h"
#include "creatures/plasma.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/spitbug.h"
#include "creatures/tanker.h"
#include "creatures/warrior.h"
#include "creatures/worker.h"
#include "effects/bugweapons/bugexplode.h"
#include "effects/bugweapons/bugfart.h"
#include "effects/bugweapons/bugplasma.h"
#include "effects/bugweapons/bugspark.h"
#include "effects/bugweapons/bugspit.h"
#include "effects/bugweapons/bugspitweapon.h"
#include "effects/bugweapons/claw.h"
#include "effects/bugweapons/larvalspit.h"
#include "effects/bugweapons/rhinocharge.h"
#include "effects/bugweapons/tankerflame.h"
#include "effects/weapons/ammo.h"
#include "effects/weapons/boltgun.h"
#include "effects/weapons/capture.h"
#include "effects/weapons/engshock.h"
#include "effects/weapons/flamemanager.h"
#include "effects/weapons/flamethrower.h"
#include "effects/weapons/grenade.h"
#include "effects/weapons/hitscan.h"
#include "effects/weapons/launcher.h"
#include "effects/weapons/mine.h"
#include "effects/weapons/minelayer.h"
#include "effects/weapons/missile.h"
#include "effects/weapons/missilelauncher.h"
#include "effects/weapons/pairedweapon.h"
#include "effects/weapons/psychokinesis.h"
#include "effects/weapons/sniper.h"
#include "engine/kernel/tasktypes.h"
#include "platform/trace.h"
#include "shell/classes/unitclasses.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/harness.h"
#include "terran/infantry.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/scoutsuit.h"
#include "terran/suit.h"
#include "world/ammodump/ammodump.h"
#include "world/dome/dome.h"
#include "world/featunit/featunit.h"
#include "world/flyby/flyby.h"
#include "world/fobj/bigrock.h"
#include "world/fobj/dropcapsule.h"
#include "world/fobj/fortwall.h"
#include "world/fobj/gate.h"
#include "world/fobj/poptarget.h"
#include "world/fobj/prop.h"
#include "world/fobj/solarcollector.h"
#include "world/fobj/statues.h"
#include "world/fobj/teleporter.h"
#include "missions/control/vehicles/vehicles.h"
#include "world/fobj/transport.h"
#include "world/fobj/twingun.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitman.h"

namespace {

// Most bug classes build one table into their slot.
template <void (*Build)(VNBUG_GOALTABLE*), int32_t Slot>
void InSlot(VNBUG_GOALTABLE*, VNBUG_GOALTABLE* classTables) {
  // The first argument, the shared default table, is ignored; Build writes only into this class's
  // own slot, Slot, of classTables.
  Build(&classTables[Slot]);
}

// Pairs a class row with the InSlot instance for one builder and one slot, so each class that
// fills a single table needs no hand-written function. Being constexpr, it keeps kClasses a
// compile-time table that the static_asserts below can check.
template <void (*Build)(VNBUG_GOALTABLE*), int32_t Slot>
constexpr VNUNIT_CLASSROW OneTable(const VNUNIT_CLASSROW& row) {
  return vnUNITMAN_WithGoals(row, InSlot<Build, Slot>);
}

// The Cortex builds the default table, which every bug falls back on, and hands the bugs' goals
// to the executor.
void BuildCortexGoals(VNBUG_GOALTABLE* defaults, VNBUG_GOALTABLE*) {
  // Only the Cortex fills the shared default table; its second argument, the per-class tables, is
  // left untouched. The executor registration rides on this class's builder, so it happens only
  // when the Cortex row's goal builder is run.
  vnBug_BuildDefaultGoalTable(defaults);
  vnBug_RegisterGoalExecutor();
}
// A worker turned by psychokinesis runs its own table.
void BuildWorkerGoals(VNBUG_GOALTABLE*, VNBUG_GOALTABLE* t) {
  // Two slots of the same class's tables are filled: the normal table and the one used under
  // psychokinesis.
  vnWorker_BuildGoalTable(&t[VNWORKER_GOAL_TABLE]);
  vnWorker_BuildPsychoGoalTable(&t[VNWORKER_PSYCHO_GOAL_TABLE]);
}
// The plasma bug's rows also fill the spare slot, which no class reads.
void BuildPlasmaGoals(VNBUG_GOALTABLE*, VNBUG_GOALTABLE* t) {
  // The same builder runs twice, writing identical contents into the main slot and the spare one.
  vnPlasmaBug_BuildGoalTable(&t[VNPLASMA_GOAL_TABLE]);
  vnPlasmaBug_BuildGoalTable(&t[VNPLASMA_GOAL_TABLE_SPARE]);
}

// In registration order: the classes of the program take their module's row; a class not yet in
// the program keeps its 32-bit instance figure and registers nothing.
constexpr VNUNIT_CLASSROW kClasses[] = {
    VNINFANTRY_CLASSROW,
    VNMIST_CLASSROW,
    VNBRAKKARSUIT_CLASSROW,
    VNCOMMANDSUIT_CLASSROW,
    VNSCOUTSUIT_CLASSROW,
    VNENGINEER_CLASSROW,
    VNCIVILIAN_CLASSROW,
    VNPSYCHIC_CLASSROW,
    vnUNITMAN_WithGoals(VNCORTEX_CLASSROW, BuildCortexGoals),
    OneTable<vnChameleon_BuildGoalTable, VNCHAMELEON_GOAL_TABLE>(VNCHAMELEON_CLASSROW),
    OneTable<vnChariot_BuildGoalTable, VNCHARIOT_GOAL_TABLE>(VNCHARIOT_CLASSROW),
    OneTable<vnBlisterBomber_BuildGoalTable, VNBLISTER_GOAL_TABLE>(VNBLISTER_CLASSROW),
    OneTable<vnConsort_BuildGoalTable, VNCONSORT_GOAL_TABLE>(VNCONSORT_CLASSROW),
    OneTable<vnHopper_BuildGoalTable, VNHOPPER_GOAL_TABLE>(VNHOPPER_CLASSROW),
    OneTable<vnWarriorBug_BuildGoalTable, VNWARRIOR_GOAL_TABLE>(VNWARRIOR_CLASSROW),
    vnUNITMAN_WithGoals(VNWORKER_CLASSROW, BuildWorkerGoals),
    OneTable<vnRhino_BuildGoalTable, VNRHINO_GOAL_TABLE>(VNRHINO_CLASSROW),
    OneTable<vnRoyalWarrior_BuildGoalTable, VNROYAL_GOAL_TABLE>(VNROYALWARRIOR_CLASSROW),
    OneTable<vnSpitBug_BuildGoalTable, VNSPITBUG_GOAL_TABLE>(VNSPITBUG_CLASSROW),
    OneTable<vnTanker_BuildGoalTable, VNTANKER_GOAL_TABLE>(VNTANKER_CLASSROW),
    vnUNITMAN_WithGoals(VNPLASMA_CLASSROW, BuildPlasmaGoals),
    OneTable<vnLarval_BuildGoalTable, VNLARVAL_GOAL_TABLE>(VNLARVAL_CLASSROW),
    VNPAIREDWEAPON_CLASSROW,
    VNMISSILELAUNCHER_CLASSROW,
    VNLAUNCHER_CLASSROW,
    VNHITSCAN_LIGHTRIFLE_CLASSROW,
    VNBOLTGUN_LIGHTCANNON_CLASSROW,
    VNHITSCAN_CHAINCANNON_CLASSROW,
    VNBOLTGUN_PLASMACANNON_CLASSROW,
    VNHITSCAN_SMARTRIFLE_CLASSROW,
    VNHITSCAN_REVOLVER_CLASSROW,
    VNFLAMETHROWER_CLASSROW,
    VNTANKERFLAME_CLASSROW,
    VNLARVALSPIT_CLASSROW,
    VNCLAW_CLASSROW,
    VNRHINOCHARGE_CLASSROW,
    VNBUGEXPLODE_CLASSROW,
    VNBUGFART_CLASSROW,
    VNBUGSPARK_CLASSROW,
    VNBUGSPITWEAPON_CLASSROW,
    VNBUGPLASMA_WEAPON_CLASSROW,
    VNBUGPLASMA_BOLT_CLASSROW,
    VNMISSILE_CLASSROW,
    VNNUKE_CLASSROW,
    VNGRENADE_CLASSROW,
    VNBUGSPIT_CLASSROW,
    VNFLAMEMAN_CLASSROW,
    VNAMMO_CLASSROW,
    VNPROP_CLASSROW,
    VNSTATUES_CLASSROW,
    VNAMMODUMP_CLASSROW,
    VNFORTWALL_CLASSROW,
    VNTRANSPORT_CLASSROW,
    VNCAPTUREGUN_CLASSROW,
    VNCAPTURE_CLASSROW,
    VNMINELAYER_CLASSROW,
    VNMINE_CLASSROW,
    VNBOLTGUN_PLASMAGUN_CLASSROW,
    VNPSYCHOKINESIS_CLASSROW,
    VNREVOLVERPROP_CLASSROW,
    VNBIGROCK_CLASSROW,
    VNDOOR_CLASSROW,
    VNSOLARCOLLECTOR_CLASSROW,
    VNGATE_CLASSROW,
    VNFEATUNIT_CLASSROW,
    VNSNIPER_CLASSROW,
    VNDOME_CLASSROW,
    VNFLYBY_CLASSROW,
    VNTWINGUN_CLASSROW,
    VNTELEPORTER_CLASSROW,
    VNENGSHOCK_CLASSROW,
    VNPOPTARGET_CLASSROW,
    VNBUGHOLE_CLASSROW,
    VNMEDEVACBOAT_CLASSROW,
    VNCAPTURESHIP_CLASSROW,
    VNDS10SHIP_CLASSROW,
};
// The row count is checked at compile time, so adding or removing a class row fails the build
// until this figure is changed to match.
static_assert(std::size(kClasses) == 76);
// Every row, registered or not, is checked at compile time: one whose nInstanceBytes exceeds
// VNUNIT_MAX_CONTROLLER_BYTES stops the build with this message instead of overrunning the room at
// run time.
static_assert(std::ranges::all_of(kClasses,
                                  [](const VNUNIT_CLASSROW& c) {
                                    return c.nInstanceBytes <= VNUNIT_MAX_CONTROLLER_BYTES;
                                  }),
              "every controller instance must fit the task memory's room for a unit");

}  // namespace

// Rows are registered in table order. A row with no handler is skipped, and a failed registration
// does not stop the loop, so later rows are still registered. The result is 1 only when every
// attempted registration and the combat harness succeed.
int32_t vnUNITMAN_RegisterUnitClasses() {
  int32_t ok = 1;
  for (const VNUNIT_CLASSROW& c : kClasses)
    if (c.pHandler && !vnUNITMAN_RegisterClass(c)) ok = 0;
  // The combat harness is registered outside the table, after every row, and only its failure is
  // traced here, giving its task type number.
  if (!vnTERUNIT_RegisterCombatHarness()) {
    PLAT_Trace("UNITMAN: unit class %d not registered\n", VNTT_TECH_COMBAT_HARNESS);
    ok = 0;
  }
  return ok;
}

// Uses the same filter and order as vnUNITMAN_RegisterUnitClasses and returns no result. Each row
// with a handler is passed on, including rows that carry no goal builder.
void vnUNITMAN_RegisterGoalBuilders() {
  for (const VNUNIT_CLASSROW& c : kClasses)
    if (c.pHandler) vnUNITMAN_RegisterGoalBuilder(c);
}

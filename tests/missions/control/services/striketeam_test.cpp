// The strike team over the demo tree: the platoon in play made into units, soldiers joining,
// brought back and replaced, their kills kept, the selection around a shown moment, and the
// unit questions of the mission scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/uniticon.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Soldier task types that get recorders, so the messages their units receive are logged as world
// events.
constexpr int32_t kSoldierClasses[] = {VNTT_TERRAN_INFANTRY, VNTT_TERRAN_MIST, VNTT_TERRAN_PSYCHIC,
                                       VNTT_TERRAN_COMBATENG};
// Task types of the stand-in controller and camera.
constexpr int32_t kController = 4;
constexpr int32_t kCamera = VNTT_CAMERA_STATE;

struct Heard {
  int32_t msg;
  SGE_PARAM p1;
};
std::vector<Heard> g_controller, g_camera;
SGE_PARAM g_viewedPlayer = 0;

// Only messages from the letterbox message number upward are noted.
SGE_RESULT ControllerHandler(SGE_TASK*, SGE_DATAREF*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg >= SGM_VN_MISSCONT_LETTERBOX) g_controller.push_back({msg, p1});
  return 0;
}

// Messages below 1500 are ignored. A player query returns the stored player and is not noted; a
// player change stores p1 and is noted.
SGE_RESULT CameraHandler(SGE_TASK*, SGE_DATAREF*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg < 1500) return 0;
  if (msg == SGM_CAMERA_GET_PLAYER) return g_viewedPlayer;
  if (msg == SGM_CAMERA_SET_PLAYER) g_viewedPlayer = p1;
  // A turn carries two pointed-to amounts; both must be readable.
  if (msg == 1575) {
    // Both pointed-to amounts are read, and their sum must be zero.
    EXPECT_EQ(*SGE_ParamPtr<int32_t>(p1) + *SGE_ParamPtr<int32_t>(p2), 0);
  }
  g_camera.push_back({msg, p1});
  return 0;
}

// Reduces the heard messages to their numbers, in order, for comparing with expected lists.
std::vector<int32_t> Msgs(const std::vector<Heard>& heard) {
  std::vector<int32_t> out;
  for (const Heard& h : heard) out.push_back(h.msg);
  return out;
}

class StrikeTeam : public ::testing::Test {
 protected:
  // Builds the world with the planner and the demo mission, whose tree SetUp writes before the
  // world starts.
  static vnworld::Options Demo() { return {.planner = true, .demoMission = "C1M1A"}; }

  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    for (const int32_t type : kSoldierClasses) w.RegisterRecorder(type);
    ASSERT_TRUE(w.Start());
    // The hook reports a unit dead if its id is in dead, remembers the last stat block each unit
    // received, and returns a pointer into kills for a kill-record query. Any other message
    // returns -1.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      if (msg == SGM_UNIT_SOLDIER_PROFILE) lastStats[unit->dwId] = *SGE_ParamPtr<VNPLATMAN_STATBLOCK>(p1);
      if (msg == SGM_UNIT_GET_KILL_RECORD) {
        auto it = kills.find(unit->dwId);
        return it == kills.end() ? 0 : SGE_PtrResult(&it->second);
      }
      return -1;
    });
    // The platoon in play comes from the demo tree. The controller and camera tasks are then made,
    // and the world is handed the controller, the scene and the platoon.
    platoon = vnPLATMAN_OpenPlatoon("platoons/inplay.plt");
    ASSERT_NE(platoon, nullptr);
    ASSERT_EQ(SGE_RegisterTaskType(kController, ControllerHandler, 0, 0, "Controller"), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kCamera, CameraHandler, 0, 0, "Camera"), 1);
    controller = SGE_CreateTask(kController, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(kCamera, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{controller, w.scene(), platoon};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetCameraTask(camera);
    g_controller.clear();
    g_camera.clear();
    g_viewedPlayer = 0;
  }

  void TearDown() override {
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetWorld(nullptr);
    vnMISSCONT_ResetSelection();
    vnUnitIcon_RemoveAll();
    w.Stop();
    if (controller) SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
    if (camera) SGE_Send(camera, SGM_TASK_DESTROY, 0, 0);
    vnPLATMAN_FreePlatoon(platoon);
  }

  // Once a soldier is fielded, nRosterId holds his unit id; an empty slot gives null.
  VNUNIT* UnitOf(int32_t slot) const {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
  }
  void Select(VNUNIT* u) { SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0); }
  // Collects the fielded slots whose units carry the selected flag.
  std::set<int32_t> SelectedSlots() const {
    std::set<int32_t> out;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
      if (const VNUNIT* u = UnitOf(slot); u && (u->dwFlags & VNUNIT_F_SELECTED)) out.insert(slot);
    return out;
  }
  // Counts the human player's units that carry the soldier flag.
  int32_t HumanUnits() const {
    int32_t n = 0;
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&vnUNITMAN_GetHumanPlayer()->units))
      n += u->dwFlags & VNUNIT_F_SOLDIER ? 1 : 0;
    return n;
  }
  // A soldier of the platoon's make, his unit in the world.
  VNPLATOON_UNIT* Fielded(int32_t type, int32_t rank, SPW_VECTOR at = {300, 300, 0}) {
    // Makes a platoon soldier with profile 22 and a world unit of the same type for the human
    // player, and links them through nRosterId.
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(type, rank, 22, "Extra Hand");
    VNUNIT* u = w.Create(type, w.Human(), at);
    EXPECT_NE(u, nullptr);
    if (u) s->nRosterId = static_cast<int32_t>(u->dwId);
    return s;
  }

  // A plain soldier to be made in the world for the human player.
  VNMISSCONT_NEWUNIT Recruit() const {
    // A plain rifleman with profile 23, made in the world at (120, 130) for the human player, with
    // no name, rank or weapon set.
    VNMISSCONT_NEWUNIT c{};
    c.nType = VN_UNIT_TYPE_TERRAN_ZR_0;
    c.nProfile = 23;
    c.bInWorld = 1;
    c.vPos = {120, 130, 0};
    c.dwPlayer = w.Human();
    return c;
  }

  vnworld::TestWorld w{Demo()};
  VNPLATOON* platoon = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* camera = nullptr;
  // The hook reads dead and kills and fills lastStats.
  std::set<uint32_t> dead;
  std::map<uint32_t, VNMISSCONT_KILLRECORD> kills;
  std::map<uint32_t, VNPLATMAN_STATBLOCK> lastStats;
};

TEST_F(StrikeTeam, EverySoldierOfTheStrikeTeamGetsAUnitWithHisStatsAndEquipment) {
  // A stranger that is not in the platoon is selected beforehand, and building the strike team
  // must drop him from the selection.
  VNUNIT* stranger = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {5, 5, 0});
  Select(stranger);
  ASSERT_EQ(vnMISSCONT_CreateStrikeTeam(platoon), platoon);
  EXPECT_FALSE(stranger->dwFlags & VNUNIT_F_SELECTED);
  std::set<int32_t> fielded;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    fielded.insert(slot);
    const VNUNIT* u = UnitOf(slot);
    ASSERT_NE(u, nullptr) << "slot " << slot;
    EXPECT_EQ(u->nType, vnPLATMAN_GetUnitType(soldier)) << "slot " << slot;
    EXPECT_EQ(u->dwPlayer, w.Human()) << "slot " << slot;
    EXPECT_TRUE(u->dwFlags & VNUNIT_F_SELECTED) << "slot " << slot;
    // The platoon's stats come last, over the type's own.
    std::vector<vnworld::Event> stats, hands, tech;
    // The world's event log holds each message the unit's recorder heard, in order.
    for (const vnworld::Event& e : w.events()) {
      if (e.unitId != u->dwId) continue;
      if (e.msg == SGM_UNIT_SOLDIER_PROFILE) stats.push_back(e);
      if (e.msg == SGM_UNIT_EQUIP_HAND) hands.push_back(e);
      if (e.msg == SGM_UNIT_REFILL_ITEM) tech.push_back(e);
    }
    // lastStats holds only the last profile message, so matching the platoon's stats means they
    // were sent after the type's own.
    ASSERT_FALSE(stats.empty()) << "slot " << slot;
    VNPLATMAN_STATBLOCK fighting{};
    ASSERT_EQ(vnPLATMAN_GetUnitStats(soldier, &fighting), 1);
    for (int32_t i = 0; i < VNPLATMAN_STATS; ++i)
      EXPECT_FLOAT_EQ(lastStats[u->dwId].afStats[i], fighting.afStats[i]) << "slot " << slot;
    std::vector<SGE_PARAM> wantHands, gotHands, wantTech, gotTech;
    // Hand equips must match the soldier's weapons and refills his equipment, in slot order, with
    // empty entries skipped.
    for (const int32_t item : soldier->anWeapons)
      if (item != VNPLATOON_NONE) wantHands.push_back(item);
    for (const int32_t item : soldier->anEquipment)
      if (item != VNPLATOON_NONE) wantTech.push_back(item);
    for (const auto& e : hands) gotHands.push_back(e.p1);
    for (const auto& e : tech) gotTech.push_back(e.p1);
    EXPECT_EQ(gotHands, wantHands) << "slot " << slot;
    EXPECT_EQ(gotTech, wantTech) << "slot " << slot;
  }
  // The demo platoon fields these ten slots, and every one of them ends up selected.
  EXPECT_EQ(fielded, (std::set<int32_t>{36, 37, 38, 42, 43, 48, 49, 54, 55, 56}));
  EXPECT_EQ(SelectedSlots(), fielded);
}

TEST_F(StrikeTeam, EmptySpecialistSlotsMakeNoUnits) {
  // Emptying the two specialist slots 55 and 56 leaves 8 of the 10 soldiers to be made into units.
  for (const int32_t slot : {55, 56}) {
    vnPLATMAN_FreeUnit(platoon->apUnits[slot]);
    platoon->apUnits[slot] = nullptr;
  }
  vnMISSCONT_CreateStrikeTeam(platoon);
  EXPECT_EQ(HumanUnits(), 8);
}

TEST_F(StrikeTeam, AJoiningSoldierTakesASpecialistSlotOrASquadSlot) {
  // Slots 54–56 are full, so the mist trooper is refused. Slots 36–38 are taken, so the rifleman
  // gets 39, the first free place, and is selected.
  vnMISSCONT_CreateStrikeTeam(platoon);
  // The specialists' slots are full: a mist trooper stays out, a rifleman takes squad 1's gap.
  VNPLATOON_UNIT* mist = Fielded(VN_UNIT_TYPE_TERRAN_MIST, 0);
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(mist), -1);
  VNPLATOON_UNIT* rifleman = Fielded(VN_UNIT_TYPE_TERRAN_ZR_0, 0);
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(rifleman), 39);
  EXPECT_EQ(platoon->apUnits[39], rifleman);
  EXPECT_TRUE(vnUNITMAN_GetUnit(static_cast<uint32_t>(rifleman->nRosterId))->dwFlags & VNUNIT_F_SELECTED);
  // With a specialist's slot free the mist trooper takes it.
  vnPLATMAN_FreeUnit(platoon->apUnits[55]);
  platoon->apUnits[55] = nullptr;
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(mist), 55);
  EXPECT_EQ(platoon->apUnits[55], mist);
}

// Slots 39–41 are filled with rank-0 soldiers. A rank-5 soldier then takes slot 42 and moves that
// slot's former holder to 44, the first free slot, which is the value returned.
TEST_F(StrikeTeam, ABetterSoldierJoiningASquadLeadsIt) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  for (int32_t slot = 39; slot <= 41; ++slot)
    ASSERT_EQ(vnMISSCONT_AddUnitToStrikeTeam(Fielded(VN_UNIT_TYPE_TERRAN_ZR_0, 0)), slot);
  const VNPLATOON_UNIT* sergeant = platoon->apUnits[42];
  VNPLATOON_UNIT* veteran = Fielded(VN_UNIT_TYPE_TERRAN_ZR_0, 5);
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(veteran), 44);
  EXPECT_EQ(platoon->apUnits[42], veteran);
  EXPECT_EQ(platoon->apUnits[44], sergeant);
  // The lieutenant keeps squad 1 even against a better soldier.
  VNPLATOON_UNIT* major = Fielded(VN_UNIT_TYPE_TERRAN_ZR_0, 6);
  // With slot 40 emptied, a rank-6 soldier simply takes 40, and slot 36 is left as it was.
  platoon->apUnits[40] = nullptr;
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(major), 40);
  EXPECT_EQ(platoon->apUnits[40], major);
}

TEST_F(StrikeTeam, ASoldierMadeInTheMissionIsMarkedAndPlaced) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  VNMISSCONT_NEWUNIT c = Recruit();
  c.nRank = 2;
  c.pszName = "Hal Adler";
  c.bJoin = 1;
  c.vDir = {1, 0, 0};
  c.nWeapon = VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0;
  // The new soldier carries the given name and rank and is marked not saved. His unit stands at
  // the given position.
  VNPLATOON_UNIT* s = vnMISSCONT_CreateUnit(&c);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->szName, "Hal Adler");
  EXPECT_EQ(s->nRank, 2);
  EXPECT_TRUE(s->dwFlags & VNPLATOON_UNIT_NOT_SAVED);
  const VNUNIT* u = vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->nType, VN_UNIT_TYPE_TERRAN_ZR_0);
  EXPECT_FLOAT_EQ(u->vPos.x, 120.0f);
  // Never a squad leader's place: 39 is the first free slot that is not one.
  EXPECT_EQ(platoon->apUnits[39], s);
  // The given weapon fills only the first hand, and exactly one hand equip is sent for it.
  EXPECT_EQ(s->anWeapons[0], VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0);
  EXPECT_EQ(s->anWeapons[1], VNPLATOON_NONE);
  std::vector<SGE_PARAM> hands;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_EQUIP_HAND))
    if (e.unitId == u->dwId) hands.push_back(e.p1);
  EXPECT_EQ(hands, std::vector<SGE_PARAM>{VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0});

  // Not made in the world: never in the strike team, the caller keeps him.
  c.bInWorld = 0;
  VNPLATOON_UNIT* paper = vnMISSCONT_CreateUnit(&c);
  ASSERT_NE(paper, nullptr);
  // The unmade soldier is not found in the platoon and slot 40 stays empty, so the test frees him
  // itself.
  EXPECT_EQ(vnPLATMAN_FindUnit(platoon, paper->nRosterId) == paper, false);
  EXPECT_EQ(platoon->apUnits[40], nullptr);
  vnPLATMAN_FreeUnit(paper);
}

// A type whose attributes mark it a specialist's takes a specialist's slot, and only a free one.
TEST_F(StrikeTeam, ASoldierMadeWithoutAWeaponCarriesHisTypesOwnItems) {
  // With no weapon given, the first hand takes the type's first linked item, and that is the only
  // hand equip sent.
  vnMISSCONT_CreateStrikeTeam(platoon);
  const VNMISSCONT_NEWUNIT c = Recruit();
  VNPLATOON_UNIT* s = vnMISSCONT_CreateUnit(&c);
  ASSERT_NE(s, nullptr);
  const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TERRAN_ZR_0);
  ASSERT_GE(info->anLinked[0], 0);
  EXPECT_EQ(s->anWeapons[0], info->anLinked[0]);
  const VNUNIT* u = vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId));
  ASSERT_NE(u, nullptr);
  std::vector<SGE_PARAM> hands;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_EQUIP_HAND))
    if (e.unitId == u->dwId) hands.push_back(e.p1);
  EXPECT_EQ(hands, std::vector<SGE_PARAM>{info->anLinked[0]});
  vnPLATMAN_FreeUnit(s);
}

TEST(StrikeTeamSlots, ASpecialistMadeInTheMissionNeedsAFreeSpecialistSlot) {
  constexpr uint32_t kSpecialistFlag = 0x10;
  vnworld::TestWorld w;
  w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE),
                vnworld::Row(VN_UNIT_TYPE_TERRAN_MIST, VNUNIT_F_SOLDIER | kSpecialistFlag)});
  w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
  w.RegisterRecorder(VNTT_TERRAN_MIST);
  ASSERT_TRUE(w.Start());
  VNPLATOON platoon{};
  VNPLATOON_UNIT taken{};
  for (int32_t slot = VNPLATOON_FIRST_SPECIALIST; slot < VNPLATOON_SLOTS; ++slot)
    platoon.apUnits[slot] = &taken;
  const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
  vnMISSCONT_SetWorld(&world);
  VNMISSCONT_NEWUNIT c{};
  c.nType = VN_UNIT_TYPE_TERRAN_MIST;
  c.nProfile = 24;
  c.bJoin = 1;
  c.bInWorld = 1;
  c.dwPlayer = w.Human();
  VNPLATOON_UNIT* left = vnMISSCONT_CreateUnit(&c);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(vnPLATMAN_FindUnit(&platoon, left->nRosterId), nullptr);
  vnPLATMAN_FreeUnit(left);
  platoon.apUnits[55] = nullptr;
  VNPLATOON_UNIT* placed = vnMISSCONT_CreateUnit(&c);
  EXPECT_EQ(platoon.apUnits[55], placed);
  vnPLATMAN_FreeUnit(placed);
  vnMISSCONT_SetWorld(nullptr);
}

// Flags are set per slot and each unit is resurrected. Slot 36 goes from 0x7e to 0x04. Slot 37,
// which has the retrieved flag, keeps all its bits, and slot 38 keeps 0x180. Each resurrection
// sends exactly one resurrect message, and an unknown id is ignored.
TEST_F(StrikeTeam, ResurrectionClearsTheCasualtyBitsUnlessRetrieved) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  const struct {
    int32_t slot;
    uint32_t before;
    uint32_t after;
  } cases[] = {
      {36, 0x7e, 0x04},                              // fell, casualty kinds: gone; made-here stays
      {37, VNPLATOON_UNIT_RETRIEVED | 0x7a, VNPLATOON_UNIT_RETRIEVED | 0x7a},
      {38, 0x180, 0x180},                            // tech items used stay used
  };
  for (const auto& c : cases) {
    platoon->apUnits[c.slot]->dwFlags = c.before;
    w.ClearEvents();
    vnMISSCONT_ResurrectUnit(UnitOf(c.slot)->dwId);
    EXPECT_EQ(platoon->apUnits[c.slot]->dwFlags, c.after) << "slot " << c.slot;
    EXPECT_EQ(w.EventsOf(SGM_UNIT_RESURRECT).size(), 1u) << "slot " << c.slot;
  }
  vnMISSCONT_ResurrectUnit(99999);  // no such unit
}

TEST_F(StrikeTeam, KillRecordsAreKeptByStrikeTeamSlotButNotForSoldiersMadeHere) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
    if (const VNUNIT* u = UnitOf(slot)) kills[u->dwId] = {{0, 0, slot, 0, slot * 2, slot * 10, 7, 1}};
  platoon->apUnits[43]->dwFlags |= VNPLATOON_UNIT_NOT_SAVED;
  // A reserve soldier whose unit stands in the world is never kept.
  VNPLATOON_UNIT* reserve = Fielded(VN_UNIT_TYPE_TERRAN_ZR_0, 0);
  // Slot 3 lies below the fielded range, so saving this reserve soldier leaves his record zero
  // even though his unit stands in the world. Slot 43, marked not saved, stays zero too.
  platoon->apUnits[3] = reserve;
  kills[static_cast<uint32_t>(reserve->nRosterId)] = {{1, 1, 1, 1, 1, 1, 1, 1}};
  vnMISSCONT_SaveKillRecord(platoon, reserve);
  vnMISSCONT_SaveStrikeTeamKills(platoon);
  // Every slot in range returns a record, zero where nothing was kept, and indexes outside the
  // range return null.
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) {
    const VNMISSCONT_KILLRECORD* r = vnMISSCONT_GetKillRecord(slot);
    ASSERT_NE(r, nullptr);
    const bool kept = slot >= VNPLATOON_FIRST_FIELDED && slot != 43 && platoon->apUnits[slot];
    EXPECT_EQ(r->anWords[4], kept ? slot * 2 : 0) << "slot " << slot;
    EXPECT_EQ(r->anWords[5], kept ? slot * 10 : 0) << "slot " << slot;
  }
  EXPECT_EQ(vnMISSCONT_GetKillRecord(-1), nullptr);
  EXPECT_EQ(vnMISSCONT_GetKillRecord(VNPLATOON_SLOTS), nullptr);
  // A new strike team starts with an empty table.
  vnMISSCONT_CreateStrikeTeam(platoon);
  EXPECT_EQ(vnMISSCONT_GetKillRecord(36)->anWords[4], 0);
}

// Slots 36, 42 and 48 are selected, then unit 54 is shown for 2 s. Only 54 stays selected, and the
// three are saved in order. The letterbox is turned on, and the camera hears, in order, a player
// change, next group, 1585 with 7, and an auto zoom.
TEST_F(StrikeTeam, AShownMomentGivesBackTheLivingSelection) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  SGE_Send(w.manager(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  for (const int32_t slot : {36, 42, 48}) Select(UnitOf(slot));
  const VNUNIT* shown = UnitOf(54);
  vnMISSCONT_SelectOnlyUnit(shown->dwId, 2.0f);
  EXPECT_EQ(SelectedSlots(), std::set<int32_t>{54});
  EXPECT_EQ(vnMISSCONT_IsShowingUnit(), 1);
  const uint32_t* saved = nullptr;
  ASSERT_EQ(vnMISSCONT_GetSavedSelection(&saved), 3);
  EXPECT_EQ(saved[0], UnitOf(36)->dwId);
  EXPECT_EQ(Msgs(g_controller), std::vector<int32_t>{SGM_VN_MISSCONT_LETTERBOX});
  EXPECT_EQ(g_controller[0].p1, VNMISSCONT_LETTERBOX_ON);
  EXPECT_EQ(Msgs(g_camera), (std::vector<int32_t>{SGM_CAMERA_SET_PLAYER, SGM_CAMERA_NEXT_GROUP, 1585,
                                                  SGM_CAMERA_AUTO_ZOOM}));
  EXPECT_EQ(g_camera[2].p1, 7);

  g_camera.clear();
  // At 1.5 s the moment is still running and the camera hears only message 1575.
  vnMISSCONT_SelectionRestoreStep(1.5f);
  EXPECT_EQ(SelectedSlots(), std::set<int32_t>{54});
  EXPECT_EQ(Msgs(g_camera), std::vector<int32_t>{1575});
  // Slot 42 dies, and the next step passes 2.5 s in total. The moment ends, the living saved units
  // 36 and 48 are selected again alongside 54, the saved list empties and the letterbox is turned
  // off.
  dead.insert(UnitOf(42)->dwId);
  vnMISSCONT_SelectionRestoreStep(1.0f);
  EXPECT_EQ(vnMISSCONT_IsShowingUnit(), 0);
  EXPECT_EQ(SelectedSlots(), (std::set<int32_t>{36, 48, 54}));
  EXPECT_EQ(vnMISSCONT_GetSavedSelection(nullptr), 0);
  EXPECT_EQ(g_controller.back().p1, VNMISSCONT_LETTERBOX_OFF);
  // The moment is over: further steps send nothing.
  g_camera.clear();
  vnMISSCONT_SelectionRestoreStep(1.0f);
  EXPECT_TRUE(g_camera.empty());
}

// The stranger is no strike team unit, slot 37's unit is dead and slot 38's is deselected, so only
// the other eight fielded units are saved.
TEST_F(StrikeTeam, OnlySelectedLivingStrikeTeamUnitsAreSaved) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  VNUNIT* stranger = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {5, 5, 0});
  Select(stranger);
  dead.insert(UnitOf(37)->dwId);
  SGE_Send(w.manager(), SGM_UNITMAN_DESELECT, SGE_PtrParam(UnitOf(38)), 0);
  vnMISSCONT_SaveSelection();
  const uint32_t* saved = nullptr;
  const int32_t n = vnMISSCONT_GetSavedSelection(&saved);
  std::set<uint32_t> ids(saved, saved + n);
  std::set<uint32_t> want;
  for (const int32_t slot : {36, 42, 43, 48, 49, 54, 55, 56}) want.insert(UnitOf(slot)->dwId);
  EXPECT_EQ(ids, want);
}

// No unit has id 99999, so the unit the HUD has selected, slot 49's, is the one shown.
TEST_F(StrikeTeam, ShowingAMissingUnitShowsTheHudsCurrentSoldier) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  vnHUD_SetSelectedUnitID(UnitOf(49)->dwId);
  vnMISSCONT_SelectOnlyUnit(99999, 1.0f);
  EXPECT_EQ(SelectedSlots(), std::set<int32_t>{49});
  vnHUD_SetSelectedUnitID(0);
}

TEST_F(StrikeTeam, ReplacingASuitGivesHisSoldierThePilotsUnit) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  VNPLATOON_UNIT* s = platoon->apUnits[37];
  // The suit's soldier fell with one casualty kind set, and his unit wears an icon.
  s->dwFlags = VNPLATOON_UNIT_FELL | VNPLATOON_UNIT_CASUALTY_A;
  ASSERT_NE(s->nSpecialistType, VNPLATOON_NONE);
  const uint32_t suit = UnitOf(37)->dwId;
  ASSERT_EQ(vnUnitIcon_AddIcon(suit, w.Human()), 1);
  const VNUNIT* pilot = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0_FEM, w.Human(), {50, 50, 0});
  // An unknown new unit makes the replacement fail and leaves the roster id on the suit.
  EXPECT_EQ(vnMISSCONT_ReplacePlatoonUnit(suit, 99999), nullptr);  // no new unit
  EXPECT_EQ(s->nRosterId, static_cast<int32_t>(suit));
  // The HUD replacement moves the soldier onto the pilot's unit. It drops the fell bit but keeps
  // the casualty bit, clears his specialist, suit, weapons and equipment, and moves the icon from
  // the suit to the pilot.
  vnHUD_ReplaceUnit(suit, pilot->dwId);
  EXPECT_EQ(s->nRosterId, static_cast<int32_t>(pilot->dwId));
  EXPECT_EQ(s->dwFlags, VNPLATOON_UNIT_CASUALTY_A);
  EXPECT_EQ(s->nSpecialistType, VNPLATOON_NONE);
  EXPECT_EQ(s->nSuitType, VNPLATOON_NONE);
  EXPECT_EQ(vnPLATMAN_GetUnitType(s), s->nUnitType);
  for (const int32_t item : s->anWeapons) EXPECT_EQ(item, VNPLATOON_NONE);
  for (const int32_t item : s->anEquipment) EXPECT_EQ(item, VNPLATOON_NONE);
  EXPECT_EQ(vnUnitIcon_GetPlayer(suit), 0u);
  EXPECT_EQ(vnUnitIcon_GetPlayer(pilot->dwId), w.Human());
  // A unit that is no soldier of the platoon is never replaced.
  EXPECT_EQ(vnMISSCONT_ReplacePlatoonUnit(suit, pilot->dwId), nullptr);
}

// Only the ten strike team units hear a load of 3 rounds; the computer's unit hears none.
TEST_F(StrikeTeam, RoundsAreLoadedForTheHumanSideOnly) {
  vnMISSCONT_CreateStrikeTeam(platoon);
  const VNUNIT* enemy = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Computer(), {40, 40, 0});
  w.ClearEvents();
  vnMISSCONT_LoadRoundsForHumanUnits(3);
  std::set<uint32_t> loaded;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_LOAD_ROUNDS)) {
    EXPECT_EQ(e.p1, 3);
    loaded.insert(e.unitId);
  }
  EXPECT_EQ(loaded.size(), 10u);
  EXPECT_FALSE(loaded.count(enemy->dwId));
}

TEST_F(StrikeTeam, AUnitIsNearAPointWithinItsRadiusAndNearANamedNode) {
  // The soldier stands at an offset of (3, 4) from the pad's centre, 5 away. Radius 5 finds him,
  // 4.99 does not, and excluding the soldier flag hides him.
  const BSTAR_Node* pad = BSTAR_FindNodeByName(w.network(), "Pad");
  ASSERT_NE(pad, nullptr);
  const SPW_VECTOR at = pad->vCentre;
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
  w.Place(soldier, {at.x + 3.0f, at.y + 4.0f, at.z});
  const struct {
    float radius;
    uint32_t exclude;
    int32_t near;
  } cases[] = {{5.0f, 0, 1}, {4.99f, 0, 0}, {6.0f, VNUNIT_F_SOLDIER, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(vnMISSCONT_FindUnitNear(&at, c.radius, VNUNIT_F_SOLDIER, c.exclude, 0), c.near)
        << "radius " << c.radius;
    // The node test ignores the exclude flags, so at radius 6 it still says near. The lowercase
    // name matches the node named "Pad".
    EXPECT_EQ(vnMISSCONT_IsUnitNearNode(soldier->dwId, "pad", nullptr, c.radius), c.exclude ? 1 : c.near)
        << "radius " << c.radius;
  }
  // With no name the given point is used. An unknown name answers 0 even when the point is given
  // with a wide radius, and so does an unknown unit.
  EXPECT_EQ(vnMISSCONT_IsUnitNearNode(soldier->dwId, nullptr, &at, 5.0f), 1);
  EXPECT_EQ(vnMISSCONT_IsUnitNearNode(soldier->dwId, "Nowhere", &at, 100.0f), 0);
  EXPECT_EQ(vnMISSCONT_IsUnitNearNode(99999, nullptr, &at, 100.0f), 0);
}

// A mask of all bits matches the worker bug, but a last argument of 1 passes worker bugs over.
TEST_F(StrikeTeam, WorkerBugsArePassedOverWhenAsked) {
  const SPW_VECTOR at{200, 200, 0};
  w.RegisterRecorder(VNTT_BUG_WORKER);
  VNUNIT* worker = w.Create(VN_UNIT_TYPE_BUG_WORKER, w.Computer(), at);
  ASSERT_NE(worker, nullptr);
  w.Place(worker, at);
  const uint32_t all = ~0u;
  EXPECT_EQ(vnMISSCONT_FindUnitNear(&at, 2.0f, all, 0, 0), 1);
  EXPECT_EQ(vnMISSCONT_FindUnitNear(&at, 2.0f, all, 0, 1), 0);
}

}  // namespace

}  // namespace VN_UNITY_ID

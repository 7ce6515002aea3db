// Sequence vehicles in the headless world: what their sub-messages do with and without an
// object, their thrusters, lights and height scale, the camera lock, the medevac boat and the
// capture ship carrying their units, and soldiers leaving a drop ship.
#include "missions/control/vehicles/vehicles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/scene/scene.h"
#include "engine/scenepass/scenepass.h"
#include "missions/control/sequences/sequences.h"
#include "platform/files.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/vehicles.h"
#include "tools/writers/formation_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/retboat/retboat.h"
#include "world/shadow/unitattach.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Each of these three task types is registered to Recorder in SetUp, so every message sent to the
// controller, the script or a disembark owner is kept in g_messages for the tests to read.
constexpr int32_t kControllerType = 496;  // stands in for the mission controller
constexpr int32_t kScriptType = 497;      // the mission script
constexpr int32_t kOwnerType = 498;       // a disembark task's owner
// Frame time given to effectview::SetFrameTime in SetUp; the farm boat test changes it and sets it
// back to this value at its end.
constexpr float kFrame = 0.1f;

// One delivery seen by Recorder: the receiving task, the message and its two raw parameters.
struct Message {
  SGE_TASK* task;
  int32_t msg;
  SGE_PARAM p1, p2;
  // Copied at delivery, so a test can still read the points after the send has returned without
  // going back through p1.
  std::vector<float> floats;  // what p1 pointed at, for the events that carry points
};
// Filled by Recorder and read through To; SetUp clears it at its start and again at its end, and
// looping tests clear it per case so earlier cases do not count.
std::vector<Message> g_messages;

// Records the message, then hands it to the default handler, so the recorded tasks still answer
// the kernel as plain tasks do (destroy included).
SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  Message m{task, msg, p1, p2, {}};
  const auto* f = SGE_ParamPtr<const float>(p1);
  // A disembark report carries two doors of eight floats each; the tests read a door's position at
  // 0 and 8 and its facing at 4 and 12.
  if (msg == SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK && f) m.floats.assign(f, f + 16);
  // Landing events carry only a position, so three floats are kept.
  if ((msg == SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED || msg == SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED) && f)
    m.floats.assign(f, f + 3);
  g_messages.push_back(m);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Returns, in the order they were sent, the recorded messages of one type that went to one task.
std::vector<Message> To(SGE_TASK* task, int32_t msg) {
  std::vector<Message> out;
  for (const Message& m : g_messages)
    if (m.task == task && m.msg == msg) out.push_back(m);
  return out;
}

// A CREATETASK command whose arguments are the task type and the name the sequence knows it by;
// the third argument stays empty.
VNWRITE_SSE_COMMAND CreateTask(const char* type, const char* name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}

// Headless world plus an effect view that reports what was drawn; sequences are written as text,
// loaded and started through the sequence manager, and vehicles are driven by sending them
// sub-messages.
class Vehicles : public ::testing::Test {
 protected:
  // Order matters: unit attributes and formations are written before world.Start, and task types
  // and class rows are registered before any sequence can create a task.
  void SetUp() override {
    g_messages.clear();
    world.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER),
                      vnworld::Row(VN_UNIT_TYPE_BUG_WARRIOR, VNUNIT_F_IMMUNE2),
                      vnworld::Row(VN_UNIT_TYPE_PE_DS10SHIP, 0)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    world.RegisterRecorder(VNTT_BUG_WARRIOR);
    VNWRITE_FORMATION launch{"launch_v", {}};
    // Three slots, at x 0, 3 and -3 with y -|x|: (0,0), (3,-3) and (-3,-3), all facing +y.
    for (float x : {0.0f, 3.0f, -3.0f}) launch.slots.push_back({{0, 1, 0}, {x, -std::fabs(x), 0}});
    ASSERT_TRUE(vnWRITE_Formations(world.content().path(), {launch}));
    ASSERT_TRUE(world.Start());
    // Models go under a relative "Export/Pows", where the vehicles look for them by name.
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    for (const vnMODEL& m : vnMODELS_SequenceVehicles())
      ASSERT_TRUE(vnWRITE_POW("Export/Pows/" + m.name + ".pow", m)) << m.name;
    for (int32_t type : {kControllerType, kScriptType, kOwnerType})
      ASSERT_NE(SGE_RegisterTaskType(type, Recorder, 0, 0, "Recorder"), 0);
    ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
    for (const VNUNIT_CLASSROW& row :
         {VNMEDEVACBOAT_CLASSROW, VNCAPTURESHIP_CLASSROW, VNDS10SHIP_CLASSROW}) {
      // A class row is registered only when its task type is not known yet, so SetUp never
      // registers the same class twice in one process.
      if (!SGE_FindTaskType(row.pszName)) {
        ASSERT_EQ(vnUNITMAN_RegisterClass(row), 1);
      }
    }
    // The controller is the world record's controller and owns the sequence manager, so vehicle
    // events such as landings reach it; the script, set as mission task, receives events such as
    // evacuations.
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, world.scene(), nullptr};
    vnMISSCONT_SetWorld(&record);
    vnMISSCONT_SetMissionTask(script);
    ASSERT_EQ(vnSS_CreateManager(controller), 1);
    view.Start();
    effectview::SetFrameTime(kFrame);
    // Cleared again so that messages sent during setup are not counted by any test.
    g_messages.clear();
  }
  // Sequences are destroyed and freed first, while the mission task and controller still exist;
  // the world and the view stop last.
  void TearDown() override {
    vnSS_DestroyManager();
    vnSS_FreeAll();
    vnMISSCONT_SetMissionTask(nullptr);
    SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
    world.Stop();
    view.Stop();
  }

  // Writes the sequence's text under export/sse and loads it by the same relative name; returns
  // null when loading fails.
  VNSS_DEF* Load(const VNWRITE_SSE& sse) {
    const std::string name = "export/sse/" + sse.name + ".sse";
    std::string text;
    EXPECT_TRUE(vnWRITE_SseText(sse, &text));
    world.content().write(name, text);
    return vnSS_LoadDefinition(name.c_str());
  }

  // A long sequence whose component "V" creates the task at its start; extra components by name.
  SGE_TASK* Start(const char* type, const char* name, SGE_PARAM user1 = 0, SGE_PARAM user2 = 0,
                  std::vector<std::string> extra = {}) {
    VNWRITE_SSE_COMPONENT v;
    v.name = "V";
    // Component "V" stands at (2000, 2000-style sequence figures) (2000, 3000, 1000) from time 0;
    // the drop ship test below shows these figures reported as a hundredth of themselves.
    v.positions = {{0, {}, {}, {2000.0f, 3000.0f, 1000.0f}}};
    v.commands = {{0, {CreateTask(type, name)}}};
    // ++sequences gives every call a new file name, so a loop of Start calls never reloads an
    // earlier definition; 4800 * 100 ticks is 100 s at the 4800 ticks a second used below, longer
    // than any test runs.
    VNWRITE_SSE sse{std::string("Seq") + std::to_string(++sequences), 4800 * 100, {v}};
    for (const std::string& e : extra) {
      VNWRITE_SSE_COMPONENT c;
      c.name = e;
      c.positions = {{0, {}, {}, {0.0f, 0.0f, 0.0f}}};
      sse.components.push_back(c);
    }
    VNSS_DEF* def = Load(sse);
    if (!def) return nullptr;
    // The runner is kept in the fixture; the vehicle is looked up in it by the name given to
    // CREATETASK.
    runner = vnSS_Start(def, user1, user2);
    return runner ? vnSS_FindTask(runner, name) : nullptr;
  }

  // What the runner sends for a SENDMESSAGE command of the sequence.
  void Say(SGE_TASK* task, const char* message, const char* argument = "") {
    VNSS_COMMAND c{};
    c.nType = SSCOMMAND_SENDMESSAGE;
    // The target name is the task's own name, and the argument is passed as text for the vehicle
    // to parse.
    c.send = {VNSS_UNBOUND, task->szName, message, argument};
    // Reads the definition out of VNSS_VEHICLE data, so Say only suits vehicle tasks; the wreck
    // test builds its command itself.
    VNSS_DEF* def = Self(task)->pDef;
    // Component "V" goes as p1 and the command as p2, so the vehicle takes the message as coming
    // from the component that created it.
    SGE_Send(task, SGM_SS_MESSAGE, SGE_PtrParam(vnSS_FindComponent(def, "V")), SGE_PtrParam(&c));
  }
  // Reads the task's data as VNSS_VEHICLE; meaningful only for tasks made from vehicle types.
  static VNSS_VEHICLE* Self(SGE_TASK* t) { return SGE_TaskData<VNSS_VEHICLE>(t); }

  vnworld::TestWorld world;
  effectview::EffectView view;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  // The runner of the most recent Start, kept for FindTask and the demo tree tests.
  SGE_TASK* runner = nullptr;
  int32_t sequences = 0;
};

// The six sub-messages that move or land the object do nothing while there is no object; after
// CreateDObject, Land reports the object's position to the controller.
TEST_F(Vehicles, GearDoorFlightAndLandingWaitForTheObject) {
  SGE_TASK* boat = Start("SSRetrievalBoat", "Boat");
  ASSERT_NE(boat, nullptr);
  for (const char* name : {"GearDown", "GearUp", "DoorOpen", "DoorClose", "Fly", "Land"})
    Say(boat, name);
  EXPECT_EQ(Self(boat)->pObject, nullptr);
  EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).empty());
  Say(boat, "CreateDObject", "Boat1");
  ASSERT_NE(Self(boat)->pObject, nullptr);
  EXPECT_STREQ(Self(boat)->pObject->szName, "Boat1");
  // Placed by hand so the landing event's three floats can be compared with known values.
  Self(boat)->pObject->t.vPos = {5.0f, 6.0f, 7.0f};
  Say(boat, "Land");
  const auto landed = To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0].floats, (std::vector<float>{5.0f, 6.0f, 7.0f}));
  // After "DestroyDObject" they wait again.
  Say(boat, "DestroyDObject", "Boat1");
  EXPECT_EQ(Self(boat)->pObject, nullptr);
  EXPECT_EQ(SPW_FindObjectByName(world.scene(), "Boat1"), nullptr);
  // With the object destroyed, Land no longer reports, so the count stays at the single earlier
  // landing.
  Say(boat, "Land");
  EXPECT_EQ(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).size(), 1u);
}

// Lights are looked at only after a draw, since starting the thrusters alone is not what the test
// checks them against.
TEST_F(Vehicles, StoppingTheBottomThrustersFreesTheirLights) {
  SGE_TASK* boat = Start("SSRetrievalBoat", "Boat");
  ASSERT_NE(boat, nullptr);
  Say(boat, "CreateDObject", "Boat1");
  Say(boat, "StartBottomThrusters");
  view.Draw();
  VNSS_VEHICLE* v = Self(boat);
  EXPECT_NE(v->thrust.apLight[0], nullptr);
  EXPECT_NE(v->thrust.apLight[1], nullptr);
  Say(boat, "StopBottomThrusters");
  EXPECT_EQ(v->thrust.apLight[0], nullptr);
  EXPECT_EQ(v->thrust.apLight[1], nullptr);
  // Stopping also drops the bottom thruster node, not only the lights.
  EXPECT_EQ(v->thrust.apNode[VNTHRUST_BOTTOM], nullptr);
  // Starting again after a stop must give lights back, so the freed state is not left stuck.
  Say(boat, "StartBottomThrusters");
  view.Draw();
  EXPECT_NE(v->thrust.apLight[0], nullptr);
}

// The expected scales fit (height - 1) / 4 for the boat (2 gives 0.25, 3 gives 0.5) and (height -
// 1) / 7 for the cargo ship (3 gives 2/7, 6 gives 5/7); at 5 and 7.5 the preset 0.75 is left
// alone.
TEST_F(Vehicles, TheBottomBeamsShortenNearTheGround) {
  struct Case {
    const char* type;
    const char* create;  // the sub-message that makes its object
    float height;        // of the height node over the flat ground
    float scale;         // -1: keeps the previous one
  } cases[] = {{"SSRetrievalBoat", "CreateDObject", 2.0f, 0.25f},
               {"SSRetrievalBoat", "CreateDObject", 3.0f, 0.5f},
               {"SSRetrievalBoat", "CreateDObject", 5.0f, -1.0f},
               {"SSCargoShip", nullptr, 3.0f, 2.0f / 7.0f},
               {"SSCargoShip", nullptr, 6.0f, 5.0f / 7.0f},
               {"SSCargoShip", nullptr, 7.5f, -1.0f}};
  for (const Case& c : cases) {
    SGE_TASK* t = Start(c.type, "V1");
    ASSERT_NE(t, nullptr) << c.type;
    // The cargo ship has its object as soon as it is created, so only the boat needs
    // CreateDObject.
    if (c.create) Say(t, c.create, "Obj");
    VNSS_VEHICLE* v = Self(t);
    ASSERT_NE(v->pObject, nullptr) << c.type;
    // A value none of the cases expects, so a case that leaves the scale untouched can be told
    // apart.
    v->thrust.fScale = 0.75f;
    // The height nodes stand 1.0 below the object's origin.
    v->pObject->t.vPos = {50.0f, 50.0f, c.height + 1.0f};
    // One frame lets the vehicle's per-frame update measure the height and set the scale.
    world.RunFrames(1);
    EXPECT_NEAR(v->thrust.fScale, c.scale < 0 ? 0.75f : c.scale, 1e-4f) << c.type << " " << c.height;
    // Each case's task is destroyed before the next one creates another "V1".
    SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  }
}

// DoorOpen drops the engine loop's channel, and DoorClose leaves it dropped rather than starting
// the loop again.
TEST_F(Vehicles, DoorOpenStopsTheEngineLoopAndDoorCloseDoesNotRestartIt) {
  SGE_TASK* ship = Start("SSCargoShip", "Cargo");
  ASSERT_NE(ship, nullptr);
  VNSS_VEHICLE* v = Self(ship);
  ASSERT_NE(v->pObject, nullptr);
  // A made-up channel number stands for a playing loop, since the headless world plays none.
  v->nEngineChannel = 3;  // as though the loop played
  Say(ship, "DoorOpen");
  EXPECT_EQ(v->nEngineChannel, VNSS_NO_CHANNEL);
  Say(ship, "DoorClose");
  EXPECT_EQ(v->nEngineChannel, VNSS_NO_CHANNEL);
}

TEST_F(Vehicles, ADoorOpenEndReportsTheDoors) {
  SGE_TASK* ship = Start("SSDropShip", "Ship");
  ASSERT_NE(ship, nullptr);
  VNSS_VEHICLE* v = Self(ship);
  ASSERT_NE(v->pObject, nullptr);
  // Forty passes of animation and events let the door-open animation reach the point where the
  // ship reports.
  Say(ship, "DropShipDoorOpen");
  for (int i = 0; i < 40; ++i) {
    SPW_AnimateObjects(v->pObject);
    SPW_EventPass();
  }
  const auto reports = To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
  ASSERT_EQ(reports.size(), 1u);
  // p2 names the reporting ship; the floats are the positions of its "DL" and "DR" nodes at slots
  // 0 and 8.
  EXPECT_EQ(reports[0].p2, SGE_PtrParam(ship));
  for (const auto& [door, at] : {std::pair{"DL", 0}, std::pair{"DR", 8}}) {
    SPW_MATRIX m;
    ASSERT_TRUE(SPW_GetNamedNodeTransform(v->pObject, door, &m, nullptr));
    EXPECT_NEAR(reports[0].floats[at], m.m[3][0], 1e-4f) << door;
    EXPECT_NEAR(reports[0].floats[at + 1], m.m[3][1], 1e-4f) << door;
    EXPECT_NEAR(reports[0].floats[at + 2], m.m[3][2], 1e-4f) << door;
  }
}

// Soldiers leave a door the way the report says it faces: each ship's doors face out level
// towards its nose, the line from a back thruster to the one ahead of it. The DS10 takes its left
// door's x axis where the drop ship takes the negated z axis.
TEST_F(Vehicles, EachShipsDoorsFaceOutLevelTowardsItsNose) {
  // ahead and behind name two nodes on a line along the hull, behind to ahead pointing at the
  // nose.
  const struct {
    const char* type;
    const char* open;
    const char* ahead;   // a node ahead of the next one on a line along the hull
    const char* behind;
    bool create;  // the ship makes its object when told
  } kShips[] = {{"SSDropShip", "DropShipDoorOpen", "main1", "main1end", false},
                {"SSDS10Ship", "DoorOpen", "thrustmain1", "thrustmain4", true}};
  for (const auto& ship : kShips) {
    SCOPED_TRACE(ship.type);
    // Cleared per ship so the single report counted belongs to this ship.
    g_messages.clear();
    SGE_TASK* task = Start(ship.type, "Ship");
    ASSERT_NE(task, nullptr);
    // The DS10 ship makes its object only when told; the drop ship has one from its start.
    if (ship.create) Say(task, "CreateDObject", "V");
    VNSS_VEHICLE* v = Self(task);
    ASSERT_NE(v->pObject, nullptr);
    Say(task, ship.open);
    for (int i = 0; i < 40; ++i) {
      SPW_AnimateObjects(v->pObject);
      SPW_EventPass();
    }
    const auto reports = To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
    ASSERT_EQ(reports.size(), 1u);
    SPW_MATRIX ahead, behind;
    ASSERT_TRUE(SPW_GetNamedNodeTransform(v->pObject, ship.ahead, &ahead, nullptr));
    ASSERT_TRUE(SPW_GetNamedNodeTransform(v->pObject, ship.behind, &behind, nullptr));
    // The nose direction in the ground plane, from the behind node to the ahead node.
    const float nx = ahead.m[3][0] - behind.m[3][0], ny = ahead.m[3][1] - behind.m[3][1];
    const float length = std::hypot(nx, ny);
    ASSERT_GT(length, 0.0f);
    // Slots 4 and 12 hold the facings of door 0 and door 1; at / 8 gives the door's index.
    for (int at : {4, 12}) {
      const float* dir = &reports[0].floats[static_cast<size_t>(at)];
      EXPECT_NEAR(dir[2], 0.0f, 0.01f) << "door " << at / 8 << " faces out level";
      // The dot product over the nose length is the cosine to the nose for a unit facing, so 1
      // means the door faces straight towards the nose.
      EXPECT_NEAR((dir[0] * nx + dir[1] * ny) / length, 1.0f, 0.01f)
          << "door " << at / 8 << " faces " << dir[0] << ", " << dir[1] << ", " << dir[2];
    }
  }
}

TEST_F(Vehicles, ADropShipWithoutDoorNodesReportsItsComponent) {
  // A drop ship whose model lacks "DL" and "DR".
  vnMODEL bare = vnMODELS_Vehicle("Dropship", 141, 600, 2000, {}, {"geardown", "gearup",
                                  "dooropen", "doorclose", "flight"});
  ASSERT_TRUE(vnWRITE_POW("Export/Pows/Dropship.pow", bare));
  SGE_TASK* ship = Start("SSDropShip", "Ship");
  ASSERT_NE(ship, nullptr);
  VNSS_VEHICLE* v = Self(ship);
  ASSERT_NE(v->pObject, nullptr);
  Say(ship, "DropShipDoorOpen");
  for (int i = 0; i < 40; ++i) {
    SPW_AnimateObjects(v->pObject);
    SPW_EventPass();
  }
  const auto reports = To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
  ASSERT_EQ(reports.size(), 1u);
  // Both doors report component "V" instead: Start's (2000, 3000, 1000) shows up as (20, 30, 10),
  // then 1, the facing (0, -1, 0) and a last 1.
  const std::vector<float> door = {20.0f, 30.0f, 10.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
  EXPECT_EQ(std::vector<float>(reports[0].floats.begin(), reports[0].floats.begin() + 8), door);
  EXPECT_EQ(std::vector<float>(reports[0].floats.begin() + 8, reports[0].floats.end()), door);
}

// Only exactly six numbers set the offset, from the first three; bad text, an empty argument,
// three numbers or 1023 characters all leave the offset (30, 34, 40). Every case turns the lock
// on.
TEST_F(Vehicles, CameraLockTakesSixValuesOrTheDefaultOffset) {
  const std::string huge(1023, '7');
  struct Case {
    std::string argument;
    SPW_VECTOR offset;
  } cases[] = {{"1 2 3 0 0 0", {1, 2, 3}},
               {"bad", {30, 34, 40}},
               {"", {30, 34, 40}},
               {"4 5 6", {30, 34, 40}},
               {huge, {30, 34, 40}}};
  for (const Case& c : cases) {
    // An extra component "Camera" is made so the lock has a camera component to act on.
    SGE_TASK* ship = Start("SSDropShip", "Ship", 0, 0, {"Camera"});
    ASSERT_NE(ship, nullptr);
    VNSS_COMPONENT* camera = vnSS_FindComponent(Self(ship)->pDef, "Camera");
    // The flag is set by hand so its clearing by CameraLock can be seen.
    camera->dwFlags |= VNSS_COMP_DOBJECT;
    Say(ship, "CameraLock", c.argument.c_str());
    const VNSS_VEHICLE* v = Self(ship);
    // The argument's size is printed rather than the argument, which can be 1023 characters long.
    EXPECT_EQ(v->bCameraLock, 1) << c.argument.size();
    EXPECT_FLOAT_EQ(v->vCameraOffset.x, c.offset.x) << c.argument.size();
    EXPECT_FLOAT_EQ(v->vCameraOffset.y, c.offset.y) << c.argument.size();
    EXPECT_FLOAT_EQ(v->vCameraOffset.z, c.offset.z) << c.argument.size();
    EXPECT_EQ(camera->dwFlags & VNSS_COMP_DOBJECT, 0u);
    SGE_Send(ship, SGM_TASK_DESTROY, 0, 0);
  }
}

// "false" in either case keeps the engine sound and its channel; "true" and an empty argument turn
// it off and drop the channel. Every case also locks the camera at the default height of 40.
TEST_F(Vehicles, TheSoundSwitchGoesOnIntoTheCameraLock) {
  struct Case {
    const char* argument;
    int32_t engineSound;
  } cases[] = {{"false", 1}, {"FALSE", 1}, {"true", 0}, {"", 0}};
  for (const Case& c : cases) {
    SGE_TASK* ship = Start("SSDropShip", "Ship", 0, 0, {"Camera"});
    ASSERT_NE(ship, nullptr);
    VNSS_VEHICLE* v = Self(ship);
    v->nEngineChannel = 5;  // as though the loop played
    Say(ship, "DropShipSoundOff", c.argument);
    EXPECT_EQ(v->bEngineSound, c.engineSound) << c.argument;
    EXPECT_EQ(v->nEngineChannel == VNSS_NO_CHANNEL, c.engineSound == 0) << c.argument;
    EXPECT_EQ(v->bCameraLock, 1) << c.argument;
    EXPECT_FLOAT_EQ(v->vCameraOffset.z, 40.0f) << c.argument;
    // The hand-set channel is cleared before the task is destroyed.
    v->nEngineChannel = VNSS_NO_CHANNEL;
    SGE_Send(ship, SGM_TASK_DESTROY, 0, 0);
  }
}

// Only SSDropShipM renames its object; SSDropShip leaves no object of that name.
TEST_F(Vehicles, DropShipSetNameWorksOnlyOnTheMType) {
  struct Case {
    const char* type;
    bool named;
  } cases[] = {{"SSDropShip", false}, {"SSDropShipM", true}};
  for (const Case& c : cases) {
    SGE_TASK* ship = Start(c.type, "Ship");
    ASSERT_NE(ship, nullptr);
    Say(ship, "DropShipSetName", "Named");
    SPW_DOBJECT* o = SPW_FindObjectByName(world.scene(), "Named");
    EXPECT_EQ(o != nullptr, c.named) << c.type;
    if (o) {
      // The object found by the new name is the vehicle's own, not a second object.
      EXPECT_EQ(Self(ship)->pObject, o);
    }
    SGE_Send(ship, SGM_TASK_DESTROY, 0, 0);
    // Destroying the task takes the renamed object out of the scene as well.
    EXPECT_EQ(SPW_FindObjectByName(world.scene(), "Named"), nullptr) << c.type;
  }
}

// Arguments of 1023 characters must be cut: an object name stays under 64 characters.
TEST_F(Vehicles, OverlongArgumentsAreCutNotOverrun) {
  const std::string huge(1023, 'x');
  for (const char* message : {"CreateDObject", "DestroyDObject"}) {
    SGE_TASK* boat = Start("SSRetrievalBoat", "Boat");
    ASSERT_NE(boat, nullptr);
    Say(boat, message, huge.c_str());
    // DestroyDObject leaves no object, so the name is checked only where one exists.
    if (VNSS_VEHICLE* v = Self(boat); v->pObject) {
      EXPECT_LT(std::strlen(v->pObject->szName), 64u);
    }
    SGE_Send(boat, SGM_TASK_DESTROY, 0, 0);
  }
  SGE_TASK* ship = Start("SSDropShipM", "Ship");
  ASSERT_NE(ship, nullptr);
  Say(ship, "DropShipSetName", huge.c_str());
  // A 1023-character CameraTrack argument does not lock the camera.
  Say(ship, "CameraTrack", huge.c_str());
  EXPECT_EQ(Self(ship)->bCameraLock, 0);
}

// Leading spaces are skipped and the first word taken; with an 8-byte buffer "abcdefghijk" keeps 7
// characters and the terminator, giving "abcdefg".
TEST_F(Vehicles, ArgumentWordsAreTheFirstWordCutToTheBuffer) {
  struct Case {
    const char* argument;
    bool found;
    std::string word;
  } cases[] = {{"Boat1", true, "Boat1"},      {"  Boat1 rest", true, "Boat1"},
               {"", false, ""},               {"   ", false, ""},
               {"abcdefghijk", true, "abcdefg"}};
  for (const Case& c : cases) {
    VNSS_COMMAND command{};
    command.nType = SSCOMMAND_SENDMESSAGE;
    command.send = {VNSS_UNBOUND, "T", "M", c.argument};
    // Read after a false result too, so an empty or blank argument must still leave an empty
    // string in it.
    char out[8];
    EXPECT_EQ(vnSS_ArgumentWord(&command, out, sizeof out), c.found) << c.argument;
    EXPECT_EQ(std::string(out), c.word) << c.argument;
  }
}

// The flicker frame moves on every second draw through the six cells, 0 to 5, then wraps to 0.
TEST_F(Vehicles, TheBoatsBeamsTakeTheCellOfTheFlickerFrame) {
  SGE_TASK* boat = Start("SSRetrievalBoat", "Boat");
  ASSERT_NE(boat, nullptr);
  Say(boat, "CreateDObject", "Boat1");
  Say(boat, "StartBackThrusters");
  const int32_t flame = view.TextureId("sprites/effects/thrusters2.ppm");
  const VNSS_VEHICLE* v = Self(boat);
  std::vector<int32_t> frames;
  for (int i = 0; i < 14; ++i) {
    const auto drawn = view.Draw();
    frames.push_back(v->thrust.nFlickerFrame);
    int32_t beams = 0;
    for (const effectview::Drawn& d : drawn) {
      if (d.textureId != flame) continue;
      ++beams;
      // Two cells across and three down, each 53 by 21 in a 128 sheet: frame 3 is column 1, row 1,
      // so u0 = 53/128 and v0 = 21/128.
      const float u0 = static_cast<float>(v->thrust.nFlickerFrame % 2) * 53.0f / 128.0f;
      const float v0 = static_cast<float>(v->thrust.nFlickerFrame / 2) * 21.0f / 128.0f;
      EXPECT_FLOAT_EQ(d.v[0].u, u0);
      EXPECT_FLOAT_EQ(d.v[0].v, v0);
      // Corner 2 lies one cell width and height beyond corner 0.
      EXPECT_FLOAT_EQ(d.v[2].u, u0 + 53.0f / 128.0f);
      EXPECT_FLOAT_EQ(d.v[2].v, v0 + 21.0f / 128.0f);
    }
    // The boat's back thrusters give three flame beams each draw.
    EXPECT_EQ(beams, 3) << i;
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 1}));
}

// The wreck object exists only after "explode", and goes one frame after the sequence ends.
TEST_F(Vehicles, AWreckAppearsOnExplodeAndGoesWithItsSequence) {
  struct Case {
    const char* type;
    const char* object;
  } cases[] = {{"SSDropShipExplode", "DropShipExplode"},
               {"SSRetrievalBoatExplode", "RetrievalBoatExplode"}};
  for (const Case& c : cases) {
    SGE_TASK* wreck = Start(c.type, "Wreck");
    ASSERT_NE(wreck, nullptr) << c.type;
    EXPECT_EQ(SPW_FindObjectByName(world.scene(), c.object), nullptr) << c.type;
    VNSS_COMMAND command{};
    command.nType = SSCOMMAND_SENDMESSAGE;
    command.send = {VNSS_UNBOUND, "Wreck", "explode", ""};
    // Wreck tasks hold VNSS_WRECK data, so the command is sent by hand rather than through Say.
    VNSS_COMPONENT* at = vnSS_FindComponent(SGE_TaskData<VNSS_WRECK>(wreck)->pDef, "V");
    SGE_Send(wreck, SGM_SS_MESSAGE, SGE_PtrParam(at), SGE_PtrParam(&command));
    SPW_DOBJECT* o = SPW_FindObjectByName(world.scene(), c.object);
    ASSERT_NE(o, nullptr) << c.type;
    // The wreck appears at the component's position.
    EXPECT_FLOAT_EQ(o->t.vPos.x, at->vPos.x);
    SGE_Send(wreck, SGM_SS_SEQUENCE_ENDED, 0, 0);
    world.RunFrames(1);
    EXPECT_EQ(SPW_FindObjectByName(world.scene(), c.object), nullptr) << c.type;
  }
}

// ---- The DS10 as a unit ----

TEST_F(Vehicles, TheDS10UnitMakesItsShipAndFollowsItsComponent) {
  // A DS10 unit created in the world gets a controller task that answers the unit queries with its
  // own ship object.
  VNUNIT* unit = world.Create(VN_UNIT_TYPE_PE_DS10SHIP, world.Human(), {30.0f, 40.0f, 5.0f});
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->pController, nullptr);
  SGE_TASK* ds10 = unit->pController;
  auto* ship = SGE_ParamPtr<SPW_DOBJECT>(SGE_Send(ds10, SGM_UNIT_GET_OBJECT, 0, 0));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->t.vPos.x, 30.0f);
  EXPECT_EQ(ship->t.vPos.y, 40.0f);
  EXPECT_EQ(SGE_ParamPtr<VNUNIT>(SGE_Send(ds10, SGM_UNIT_GET_UNIT, 0, 0)), unit);
  // The class, scale, unit and object replies are fixed expectations for this unit type.
  EXPECT_EQ(SGE_Send(ds10, SGM_UNIT_GET_CLASS, 0, 0), 1);
  EXPECT_EQ(*SGE_ParamPtr<float>(SGE_Send(ds10, SGM_UNIT_GET_SCALE, 0, 0)), 1.0f);
  // A sequence's component that drives the unit puts it, and then its ship, there.
  VNSS_COMPONENT c{};
  c.vPos = {7.0f, 8.0f, 9.0f};
  c.afRot[3] = 1.0f;
  // The transform moves the unit at once, here to z 9, but its ship follows only on the next
  // FRAME_EXTRA.
  SGE_Send(ds10, SGM_UNIT_SEQUENCE_TRANSFORM, SGE_PtrParam(&c), 0);
  EXPECT_EQ(unit->vPos.z, 9.0f);
  SGE_Send(ds10, SGM_UNIT_FRAME_EXTRA, 0, 0);
  EXPECT_EQ(ship->t.vPos.x, 7.0f);
  EXPECT_EQ(ship->t.vPos.z, 9.0f);
  // Its back thrusters burn as the DS10 ship's do.
  SGE_Send(ds10, SGM_DS10_SUB_MESSAGE, SGE_PtrParam("StartBackThrusters"), 0);
  const int32_t flame = view.TextureId("sprites/effects/thrusters2.ppm");
  int32_t beams = 0;
  for (const effectview::Drawn& d : view.Draw()) beams += d.textureId == flame;
  // Two beams, one for each pair of back nodes.
  EXPECT_EQ(beams, 2) << "one beam for each pair of back nodes";
}

// Sub-messages are matched by name regardless of case, as "startbottomthrusters" shows; an unknown
// name leaves both thrusters as they were.
TEST_F(Vehicles, TheDS10UnitTakesTheShipsSubMessagesByNameWithoutItsReports) {
  VNUNIT* unit = world.Create(VN_UNIT_TYPE_PE_DS10SHIP, world.Human(), {30.0f, 40.0f, 5.0f});
  ASSERT_NE(unit, nullptr);
  SGE_TASK* ds10 = unit->pController;
  const auto* v = SGE_TaskData<VNSS_DS10UNIT>(ds10);
  auto say = [&](const char* name) { SGE_Send(ds10, SGM_DS10_SUB_MESSAGE, SGE_PtrParam(name), 0); };
  struct Case {
    const char* name;
    // bottom and back tell whether each thruster node exists after that case's message.
    bool bottom, back;  // the thruster passes on after it
  } cases[] = {{"startbottomthrusters", true, false}, {"StartBackThrusters", true, true},
               {"NoSuchMessage", true, true},         {"StopBottomThrusters", false, true},
               {"StopBackThrusters", false, false}};
  for (const Case& c : cases) {
    say(c.name);
    EXPECT_EQ(v->thrust.apNode[VNTHRUST_BOTTOM] != nullptr, c.bottom) << c.name;
    EXPECT_EQ(v->thrust.apNode[VNTHRUST_BACK] != nullptr, c.back) << c.name;
  }
  // Ship messages that make reports on the vehicles send none from the unit.
  for (const char* name : {"GearDown", "DoorOpen", "DoorClose", "Fly", "Land", "CameraLock"})
    say(name);
  EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).empty());
  EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED).empty());
  const uint32_t id = unit->dwId;
  say("Die");
  // Two frames let the unit manager remove the dead unit.
  world.RunFrames(2);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "the unit leaves the world with its ship";
}

// ---- Farm boats ----

TEST_F(Vehicles, AFarmBoatSinksAFixedStepAFrameOntoTheGroundAndKeepsTurning) {
  struct Case {
    const char* type;
    float angle;
  } cases[] = {{"SSC2M4_FarmIN", 0.0f}, {"SSC2M4_FarmOUT", 0.1f}};
  // The landing spot; the record keeps a pointer to it, so it must outlive the boat.
  const float spot[3] = {50.0f, 50.0f, 0.0f};
  for (const Case& c : cases) {
    // Object name, landing spot, an empty field and the turn applied each frame.
    const VNSS_FARM_RECORD farm{"Harvester", spot, {}, c.angle};
    SGE_TASK* boat = Start(c.type, "Farm", SGE_PtrParam(&farm));
    ASSERT_NE(boat, nullptr) << c.type;
    Say(boat, "CreateDObject");
    VNSS_VEHICLE* v = Self(boat);
    ASSERT_NE(v->pObject, nullptr) << c.type;
    // Set to z 5 so the sinking can be measured from a known height.
    v->pObject->t.vPos = {50.0f, 50.0f, 5.0f};
    // Frames of any length sink it by the same step.
    std::vector<float> heights;
    // The 0.5 s frame sinks it no more than the 0.1 s ones: each frame takes one VNSS_FARM_SINK
    // step, and by the third frame it rests at 0.
    for (float frame : {0.1f, 0.5f, 0.1f, 0.1f}) {
      effectview::SetFrameTime(frame);
      world.RunFrames(1);
      heights.push_back(v->pObject->t.vPos.z);
    }
    EXPECT_NEAR(heights[0], 5.0f - VNSS_FARM_SINK, 1e-4f) << c.type;
    EXPECT_NEAR(heights[1], 5.0f - 2 * VNSS_FARM_SINK, 1e-4f) << c.type;
    EXPECT_EQ(heights[2], 0.0f) << c.type << ": it rests on the ground";
    EXPECT_EQ(heights[3], 0.0f) << c.type;
    // After four frames the turn is 4 × angle about z; a quaternion dot product of magnitude 1
    // means the same rotation, whether q or -q.
    const SPW_VECTOR turned{0.0f, 0.0f, 4 * c.angle};
    SPW_QUAT want;
    SPW_QuatFromEuler(&turned, &want);
    const SPW_QUAT& q = v->pObject->t.qRot;
    EXPECT_NEAR(std::fabs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1.0f, 1e-4f)
        << c.type << ": turned by the angle each frame, settled or not";
    // The boat's object stays after its sequence ends, so the test removes "Harvester" itself.
    SGE_Send(boat, SGM_SS_SEQUENCE_ENDED, 0, 0);
    world.RunFrames(1);
    SPW_DestroyDynamicObject(SPW_FindObjectByName(world.scene(), "Harvester"));
  }
  // Restores the frame time the other tests expect.
  effectview::SetFrameTime(kFrame);
}

// The record, not the argument, names the object, and CreateDObject binds it to component "V".
TEST_F(Vehicles, AFarmBoatFliesTheRecordsObjectOnTheComponentItNames) {
  const float spot[3] = {10.0f, 10.0f, 0.0f};
  const VNSS_FARM_RECORD farm{"Harvester", spot, {}, 0.0f};
  SGE_TASK* boat = Start("SSC2M4_FarmIN", "Farm", SGE_PtrParam(&farm));
  ASSERT_NE(boat, nullptr);
  VNSS_VEHICLE* v = Self(boat);
  Say(boat, "Land");
  EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).empty()) << "no object yet";
  Say(boat, "CreateDObject", "V");
  ASSERT_NE(v->pObject, nullptr);
  EXPECT_STREQ(v->pObject->szName, "Harvester") << "the record names the object, not the argument";
  VNSS_COMPONENT* carrier = vnSS_FindComponent(v->pDef, "V");
  EXPECT_EQ(carrier->pObject, v->pObject);
  EXPECT_EQ(carrier->dwFlags & VNSS_COMP_DOBJECT, VNSS_COMP_DOBJECT);
  v->pObject->t.vPos = {1.0f, 2.0f, 3.0f};
  Say(boat, "Land");
  const auto landed = To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0].floats, (std::vector<float>{1.0f, 2.0f, 3.0f}));
  Say(boat, "UnbindDObject");
  EXPECT_EQ(carrier->dwFlags & VNSS_COMP_DOBJECT, 0u);
  // DestroyDObject removes the record's object whatever name it is given.
  Say(boat, "DestroyDObject", "SomethingElse");
  EXPECT_EQ(v->pObject, nullptr);
  EXPECT_EQ(SPW_FindObjectByName(world.scene(), "Harvester"), nullptr);
}

TEST_F(Vehicles, TheDemoTreesFarmBoatFliesInLandsAndSettlesOnItsSpot) {
  vntest::TempDir demo;
  ASSERT_TRUE(vnworld::WriteDemoTree(demo.path()));
  std::filesystem::copy_file(demo.file("EXPORT/SSE/C2M4_FarmIn.SSE"),
                             world.content().file("C2M4_FarmIn.SSE"));
  // Loaded by the bare file name, as copied into the content folder.
  VNSS_DEF* def = vnSS_LoadDefinition("C2M4_FarmIn.SSE");
  ASSERT_NE(def, nullptr);
  const float spot[3] = {20.0f, 20.0f, 0.0f};
  const VNSS_FARM_RECORD farm{"Harvester", spot, {}, 0.05f};
  // The farm record goes in as the sequence's first user parameter, which the farm boat reads.
  runner = vnSS_Start(def, SGE_PtrParam(&farm), 0);
  ASSERT_NE(runner, nullptr);
  const SGE_TASK* boat = vnSS_FindTask(runner, "Farm");
  ASSERT_NE(boat, nullptr);
  // The bottom thrusters are burning right after the sequence starts.
  ASSERT_NE(Self(const_cast<SGE_TASK*>(boat))->thrust.apNode[VNTHRUST_BOTTOM], nullptr);
  // Seventy frames of 0.1 s are 7 s.
  world.RunFrames(70);  // the sequence's 6 s and a little more
  SPW_DOBJECT* o = SPW_FindObjectByName(world.scene(), "Harvester");
  ASSERT_NE(o, nullptr) << "the boat stays when its sequence ends";
  EXPECT_EQ(o->t.vPos.z, 0.0f) << "it settled on the ground";
  EXPECT_EQ(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).size(), 1u);
  // The shadow is removed before the object is destroyed by hand.
  vnUnit_RemoveShadow(o);
  SPW_DestroyDynamicObject(o);
}

// The demo tree's ships whose task makes no object of its own make it by name before their
// sequence binds it: the keys fly it, and it lands or leaves as the sequence says. Bound before
// it was made, no ship ever showed and the sequence traced the object as not found.
TEST_F(Vehicles, TheDemoTreesShipsAreMadeBeforeTheirSequencesBindThem) {
  struct Case {
    const char* file;
    const char* object;
    const char* component;
    int32_t frames;  // to the last key
    size_t landings;
    bool stays;  // after the sequence's end
  } cases[] = {
      {"EXPORT/SSE/c3m5/c3m5RET_IN.SSE", "RetBoat", "Boat", 45, 1, true},
      {"EXPORT/SSE/C2M7/c2m7_gravends10in.SSE", "DS10", "Ship", 45, 0, true},
      {"EXPORT/SSE/C2M7/c2m7_gravends10Out.SSE", "DS10", "Ship", 45, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    g_messages.clear();
    // A fresh local name per case, so each file is loaded anew.
    const std::string local = std::string("Seq") + std::to_string(++sequences) + ".SSE";
    std::filesystem::copy_file(std::string(VN_DEMOTREE_PATH) + "/" + c.file,
                               world.content().file(local));
    VNSS_DEF* def = vnSS_LoadDefinition(local.c_str());
    ASSERT_NE(def, nullptr);
    // Started inside the capture, so lines traced while the sequence binds its objects are checked
    // too.
    vntest::TraceCapture trace;
    runner = vnSS_Start(def, 0, 0);
    ASSERT_NE(runner, nullptr);
    SPW_DOBJECT* o = SPW_FindObjectByName(world.scene(), c.object);
    ASSERT_NE(o, nullptr) << "no ship";
    world.RunFrames(c.frames);
    for (const std::string& line : trace.lines())
      EXPECT_EQ(line.find("was not found"), std::string::npos) << line;
    // After the last key the ship stands where the component's transform puts it.
    const SPW_VECTOR at = vnSS_Transform(*vnSS_FindComponent(def, c.component)).vPos;
    EXPECT_FLOAT_EQ(o->t.vPos.x, at.x);
    EXPECT_FLOAT_EQ(o->t.vPos.y, at.y);
    EXPECT_FLOAT_EQ(o->t.vPos.z, at.z);
    EXPECT_EQ(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).size(), c.landings);
    // Twenty more frames take the sequence past its end.
    world.RunFrames(20);  // the sequence ends
    o = SPW_FindObjectByName(world.scene(), c.object);
    EXPECT_EQ(o != nullptr, c.stays);
    if (o) {
      vnUnit_RemoveShadow(o);
      SPW_DestroyDynamicObject(o);
    }
  }
}

// A null record, a record with no landing spot and one with a 40-character name all leave the boat
// without an object, whatever it is told.
TEST_F(Vehicles, AFarmBoatWithoutAUsableRecordMakesNoObject) {
  const float spot[3] = {10.0f, 10.0f, 0.0f};
  const std::string overlong(40, 'B');
  const VNSS_FARM_RECORD noSpot{"Harvester", nullptr, {}, 0.0f};
  const VNSS_FARM_RECORD longName{overlong.c_str(), spot, {}, 0.0f};
  struct Case {
    const char* what;
    const VNSS_FARM_RECORD* record;
  } cases[] = {{"no record", nullptr}, {"no landing spot", &noSpot}, {"a name too long", &longName}};
  for (const Case& c : cases) {
    g_messages.clear();
    SGE_TASK* boat = Start("SSC2M4_FarmOUT", "Farm", SGE_PtrParam(c.record));
    ASSERT_NE(boat, nullptr) << c.what;
    // Every sub-message that makes, moves, lands or removes the object is sent, each with an
    // argument.
    for (const char* name : {"CreateDObject", "StartBottomThrusters", "GearDown", "Land",
                             "UnbindDObject", "DestroyDObject"})
      Say(boat, name, "V");
    world.RunFrames(2);
    EXPECT_EQ(Self(boat)->pObject, nullptr) << c.what;
    EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED).empty()) << c.what;
    // The boat is ended by hand so the next case starts without it.
    SGE_Send(boat, SGM_SS_SEQUENCE_ENDED, 0, 0);
    world.RunFrames(1);
  }
}

// ---- Carrying ----

TEST_F(Vehicles, TheMedevacCarriesItsSoldierAndHandsHimOverOnDoorClose) {
  struct Case {
    bool diesFirst;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    g_messages.clear();
    VNUNIT* soldier = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {10, 10, 0});
    ASSERT_NE(soldier, nullptr);
    const int32_t id = static_cast<int32_t>(soldier->dwId);
    soldier->dwFlags |= VNUNIT_F_SELECTABLE;
    SGE_TASK* boat = Start("MEDEVACBOAT", "Medevac", id, 0, {"WoundedZRPoint"});
    ASSERT_NE(boat, nullptr);
    VNSS_VEHICLE* v = Self(boat);
    ASSERT_NE(v->pObject, nullptr);
    EXPECT_STREQ(v->pObject->szName, "MedevacBoat");
    // In the second case he is gone before the pickup.
    if (c.diesFirst) {
      world.Destroy(soldier);
      world.RunFrames(1);
    }
    Say(boat, "PickUp");
    // PickUp marks him aboard even when he no longer exists.
    EXPECT_EQ(v->dwCarryFlags & VNSS_CARRY_ABOARD, VNSS_CARRY_ABOARD);
    // One frame after the boat moves, the soldier stands at its x and z, bound to
    // "WoundedZRPoint".
    v->pObject->t.vPos = {40.0f, 41.0f, 12.0f};
    world.RunFrames(1);
    if (!c.diesFirst) {
      EXPECT_FLOAT_EQ(soldier->vPos.x, 40.0f);
      EXPECT_FLOAT_EQ(soldier->vPos.z, 12.0f);
      EXPECT_EQ(vnSS_FindComponent(v->pDef, "WoundedZRPoint")->pUnit, soldier);
    }
    Say(boat, "DoorClose");
    // DoorClose tells the script once: p1 is his id, p2 his unit type, or 0 when he had died.
    const auto evacuated = To(script, SGM_VN_MISSCONT_EVENT_UNIT_EVACUATED);
    ASSERT_EQ(evacuated.size(), 1u) << c.diesFirst;
    EXPECT_EQ(evacuated[0].p1, id);
    EXPECT_EQ(evacuated[0].p2, c.diesFirst ? 0 : VN_UNIT_TYPE_TERRAN_ZR_0);
    if (!c.diesFirst) {
      // Handed over, he can no longer be selected.
      EXPECT_EQ(soldier->dwFlags & VNUNIT_F_SELECTABLE, 0u);
    }
    SGE_Send(boat, SGM_SS_SEQUENCE_ENDED, 0, 0);
    world.RunFrames(1);
    if (!c.diesFirst) world.Destroy(soldier);
  }
}

// The bug is taken from the world with the ship only if the ship lifted it first.
TEST_F(Vehicles, TheCaptureShipTakesTheCreatureAwayOnlyOnceItLiftedIt) {
  struct Case {
    bool pickUp;
    bool gone;  // the creature leaves the world with the ship
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    VNUNIT* net = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {20, 20, 0});
    VNUNIT* bug = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {20, 20, 0});
    ASSERT_NE(net, nullptr);
    ASSERT_NE(bug, nullptr);
    const uint32_t netId = net->dwId, bugId = bug->dwId;
    // Only the bug's capturer query is answered, with the net soldier's id; -1 lets every other
    // message take its usual course.
    world.SetHook([=](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return u->dwId == bugId && msg == SGM_UNIT_GET_CAPTURER ? SGE_RESULT{netId} : SGE_RESULT{-1};
    });
    // User values are the bug's id and 8: the lifted bug hangs 8 below the ship, so with the ship
    // at z 20 it is at z 12.
    SGE_TASK* ship = Start("CAPTURESHIP", "Capture", static_cast<int32_t>(bugId), 8);
    ASSERT_NE(ship, nullptr);
    VNSS_VEHICLE* v = Self(ship);
    ASSERT_NE(v->pObject, nullptr);
    EXPECT_EQ(v->nNetId, static_cast<int32_t>(netId));
    if (c.pickUp) {
      Say(ship, "CapShipPickUpBug");
      v->pObject->t.vPos = {30.0f, 30.0f, 20.0f};
      world.RunFrames(1);
      EXPECT_FLOAT_EQ(bug->vPos.z, 12.0f);
    }
    SGE_Send(ship, SGM_SS_SEQUENCE_ENDED, 0, 0);
    world.RunFrames(2);
    EXPECT_EQ(vnUNITMAN_GetUnit(bugId) == nullptr, c.gone) << c.pickUp;
    // The hook captures ids by value but is removed before the units it names are destroyed.
    world.SetHook(nullptr);
    if (VNUNIT* left = vnUNITMAN_GetUnit(bugId)) world.Destroy(left);
    world.Destroy(net);
    world.RunFrames(1);
  }
}

// ---- Disembarking ----

class Disembark : public Vehicles {
 protected:
  void SetUp() override {
    Vehicles::SetUp();
    // Records each soldier placed at a door: his id, the fixture's frame count and the x he was
    // set at.
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_SET_POSITION_FACING) {
        const auto* at = SGE_ParamPtr<const SPW_VECTOR>(p1);
        doors.push_back({unit->dwId, frame, at->x});
      }
      return -1;
    });
    owner = SGE_CreateTask(kOwnerType, nullptr, nullptr, 0, 0);
  }
  void TearDown() override {
    if (owner) SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
    Vehicles::TearDown();
  }
  struct Door {
    uint32_t unit;
    int32_t frame;
    float x;
  };
  // request is a fixture member and ids is taken by reference, so both stay alive while the task
  // runs.
  SGE_TASK* Leave(std::vector<int32_t>& ids, uint32_t flags, float wait = 0.0f) {
    request.pDoors = kDoors;
    request.pUnitIds = ids.data();
    request.nUnitIds = static_cast<int32_t>(ids.size());
    request.dwFlags = flags;
    request.fWait = wait;
    request.pOwner = owner;
    return SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, nullptr, nullptr, SGE_PtrParam(&request), 0);
  }
  // Frames of 0.1 s until the owner hears the end; -1 past the limit.
  int32_t FramesUntilDone(int32_t limit) {
    // frame is a member so the hook can stamp each door placement with it.
    for (frame = 1; frame <= limit; ++frame) {
      world.RunFrames(1);
      if (!To(owner, SGM_SS_DISEMBARK_DONE).empty()) return frame;
    }
    return -1;
  }
  // Door 0 at x -5 and door 1 at x 5, both facing (0, -1, 0), laid out as in a disembark report.
  static constexpr float kDoors[16] = {-5, 0, 0, 1, 0, -1, 0, 0, 5, 0, 0, 1, 0, -1, 0, 0};
  VNSS_DISEMBARK_REQUEST request{};
  SGE_TASK* owner = nullptr;
  std::vector<Door> doors;
  int32_t frame = 0;
};

// Three soldiers alternate doors left, right, left in id order, 8 or 9 frames apart, and the owner
// hears once after a further wait of about 21 frames.
TEST_F(Disembark, SoldiersLeaveLeftRightLeftEightTenthsApartThenTheOwnerHears) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(static_cast<int32_t>(
        world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {float(i), 10, 0})->dwId));
  ASSERT_NE(Leave(ids, VNSS_DISEMBARK_IDS), nullptr);
  const int32_t done = FramesUntilDone(100);
  ASSERT_EQ(doors.size(), 3u);
  std::vector<float> sides;
  for (const Door& d : doors) sides.push_back(d.x);
  EXPECT_EQ(sides, (std::vector<float>{-5, 5, -5}));
  for (size_t i = 0; i < doors.size(); ++i) {
    EXPECT_EQ(doors[i].unit, static_cast<uint32_t>(ids[i]));
    // Once more than 0.8 s have gathered since the previous one: eight or nine frames of 0.1 s.
    const int32_t previous = i ? doors[i - 1].frame : 0;
    EXPECT_GE(doors[i].frame - previous, 8) << i;
    EXPECT_LE(doors[i].frame - previous, 9) << i;
  }
  // Then the least wait of 2.0 s.
  EXPECT_NEAR(done - doors.back().frame, 21, 1);
  EXPECT_EQ(To(owner, SGM_SS_DISEMBARK_DONE).size(), 1u);
}

// Thirty of the player's soldiers are on hand, but the task takes at most VNSS_DISEMBARK_MAX_UNITS
// of them.
TEST_F(Disembark, AtMostTwentyFourOfThePlayersSoldiersLeave) {
  for (int i = 0; i < 30; ++i) world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {float(i), 5, 0});
  std::vector<int32_t> none;
  SGE_TASK* t = Leave(none, VNSS_DISEMBARK_HUMANS);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(SGE_TaskData<VNSS_DISEMBARK>(t)->nUnits, VNSS_DISEMBARK_MAX_UNITS);
  SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
}

// With no ids the task finishes in its first frame and still tells the owner.
TEST_F(Disembark, NobodyToLeaveEndsAtOnceAndStillTellsTheOwner) {
  std::vector<int32_t> none;
  ASSERT_NE(Leave(none, VNSS_DISEMBARK_IDS), nullptr);
  EXPECT_EQ(FramesUntilDone(3), 1);
}

TEST_F(Disembark, AnOwnerThatEndedMeanwhileIsNotTold) {
  std::vector<int32_t> ids = {
      static_cast<int32_t>(world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {1, 1, 0})->dwId)};
  ASSERT_NE(Leave(ids, VNSS_DISEMBARK_IDS), nullptr);
  // The destroyed owner's pointer is kept only to look for records addressed to it; owner is
  // nulled so TearDown does not destroy it again.
  SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
  SGE_TASK* gone = owner;
  owner = nullptr;
  for (int i = 0; i < 50; ++i) world.RunFrames(1);
  EXPECT_TRUE(To(gone, SGM_SS_DISEMBARK_DONE).empty());
}

TEST_F(Disembark, ADropShipSequenceLandsOpensItsDoorsAndThreeSoldiersFormUp) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(static_cast<int32_t>(
        world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {float(i), 10, 0})->dwId));
  std::vector<SPW_VECTOR> targets;
  // Records each soldier's walk target and door placement.
  world.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GOTO_POINT) targets.push_back(*SGE_ParamPtr<const SPW_VECTOR>(p1));
    if (msg == SGM_UNIT_SET_POSITION_FACING)
      doors.push_back({unit->dwId, frame, SGE_ParamPtr<const SPW_VECTOR>(p1)->x});
    return -1;
  });
  // The ship comes down, opens its doors at 1 s and closes them at 2 s.
  VNWRITE_SSE_COMPONENT ship;
  ship.name = "Ship";
  // The ship descends from 3000 to 600 over 4800 ticks, 1 s.
  ship.positions = {{0, {}, {}, {4000, 4000, 3000}}, {4800, {}, {}, {4000, 4000, 600}}};
  // At 0 the ship is created, bound and its bottom thrusters started; the doors open at 1 s and
  // close at 2 s, in a sequence of 4800 * 20 ticks, 20 s.
  ship.commands = {
      {0, {CreateTask("SSDropShip", "DropShip"), {SSCOMMAND_BINDDOBJ, {"DropShip"}},
           {SSCOMMAND_SENDMESSAGE, {"DropShip", "StartBottomThrusters", ""}}}},
      {4800, {{SSCOMMAND_SENDMESSAGE, {"DropShip", "DropShipDoorOpen", ""}}}},
      {9600, {{SSCOMMAND_SENDMESSAGE, {"DropShip", "DropShipDoorClose", ""}}}}};
  VNSS_DEF* def = Load({"DropShipIn", 4800 * 20, {ship}});
  ASSERT_NE(def, nullptr);
  SGE_TASK* run = vnSS_Start(def, 0, 0);
  ASSERT_NE(run, nullptr);
  SGE_TASK* leave = nullptr;
  for (frame = 1; frame <= 120 && To(owner, SGM_SS_DISEMBARK_DONE).empty(); ++frame) {
    world.RunFrames(1);
    // The object is animated each frame so its door animation can raise the disembark report.
    if (SGE_TASK* t = vnSS_FindTask(run, "DropShip"); t && Self(t)->pObject) {
      SPW_AnimateObjects(Self(t)->pObject);
      SPW_EventPass();
    }
    // What a mission script does with the open doors: the soldiers leave, the sequence waits.
    const auto open = To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK);
    // The first report starts the leave task once, with the report's own doors; pSequence makes
    // the sequence wait while the soldiers leave.
    if (!open.empty() && !leave) {
      request.pDoors = open[0].floats.data();
      request.pSequence = run;
      request.pUnitIds = ids.data();
      request.nUnitIds = 3;
      request.dwFlags = VNSS_DISEMBARK_IDS;
      request.pOwner = owner;
      leave = SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, nullptr, nullptr, SGE_PtrParam(&request), 0);
      ASSERT_NE(leave, nullptr);
    }
  }
  // The doors are reported once, and each of the three soldiers is placed at a door and sent to a
  // target.
  EXPECT_EQ(To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK).size(), 1u);
  EXPECT_EQ(doors.size(), 3u);
  EXPECT_EQ(targets.size(), 3u);
  ASSERT_EQ(To(owner, SGM_SS_DISEMBARK_DONE).size(), 1u);
  // The sequence stood still while they left, and lands the ship once they are out.
  EXPECT_TRUE(To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED).empty());
  // Fifteen more frames let the waiting sequence run on and land the ship.
  for (int i = 0; i < 15; ++i) world.RunFrames(1);
  EXPECT_EQ(To(controller, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED).size(), 1u);
}

}  // namespace

}  // namespace VN_UNITY_ID

/*
 * Converts seconds into the sequence file's ticks and world positions into its hundredths, wraps
 * them into position keys, command keys and components, and builds three one-component craft
 * sequences from these. In each craft sequence, the tick-0 command key creates the craft's task,
 * binds the object of the same name and then messages it by that name, so the create has to lead
 * that key.
 */
#include "tools/mkcontent/craftsequences.h"

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kSecond = 4800;     // sequence ticks
constexpr int32_t kBindObject = 3, kCreateTask = 7, kSend = 8;  // command kinds

// Truncates toward zero: Ticks(2.5) is 12000, and anything under 1/4800 s becomes 0.
int32_t Ticks(float seconds) { return static_cast<int32_t>(seconds * kSecond); }

}  // namespace

// The lift is added in world units before scaling: p = (500, 430, 12) with lift 6 gives (50000,
// 43000, 1800). The two middle members stay value-initialised.
VNWRITE_SSE_POSKEY vnMKCONTENT_At(float seconds, const SPW_VECTOR& p, float lift) {
  return {Ticks(seconds), {}, {}, {p.x * kFileUnits, p.y * kFileUnits, (p.z + lift) * kFileUnits}};
}
VNWRITE_SSE_COMMAND vnMKCONTENT_CreateTask(const char* type, const char* name) {
  return {kCreateTask, {type, name, ""}};
}
// The message reaches the task by the name given to vnMKCONTENT_CreateTask, not by its type.
VNWRITE_SSE_COMMAND vnMKCONTENT_Send(const char* task, const char* message, const char* argument) {
  return {kSend, {task, message, argument}};
}
VNWRITE_SSE_CMDKEY vnMKCONTENT_When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {Ticks(seconds), std::move(commands)};
}
VNWRITE_SSE_COMPONENT vnMKCONTENT_Component(const char* name,
                                            std::vector<VNWRITE_SSE_POSKEY> positions,
                                            std::vector<VNWRITE_SSE_CMDKEY> commands) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions = std::move(positions);
  c.commands = std::move(commands);
  return c;
}

// 38400 ticks: the ship drops from 40 units over `from` to 6 units over the pad by 3 s and holds
// there until 8 s. The gear goes down at 3 s, the door opens at 4 s and closes at 6 s.
VNWRITE_SSE vnMKCONTENT_DropShipLanding(const std::string& name, const SPW_VECTOR& pad,
                                        const SPW_VECTOR& from) {
  const auto send = [](const char* message) { return vnMKCONTENT_Send("DropShip", message); };
  return {name, 8 * kSecond,
          {vnMKCONTENT_Component(
              "Ship",
              {vnMKCONTENT_At(0, from, 40.0f), vnMKCONTENT_At(3, pad, 6.0f),
               vnMKCONTENT_At(8, pad, 6.0f)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSDropShip", "DropShip"),
                                    {kBindObject, {"DropShip"}}, send("StartBottomThrusters"),
                                    send("StartBackThrusters"), send("DropShipFly")}),
               vnMKCONTENT_When(3, {send("StopBackThrusters"), send("DropShipGearDown")}),
               vnMKCONTENT_When(4, {send("StopBottomThrusters"), send("DropShipDoorOpen")}),
               vnMKCONTENT_When(6, {send("DropShipDoorClose")})})}};
}

// Six seconds: the boat comes down from 40 units over `from` to 2 units over `at` by 4 s. The gear
// is down at 3 s, Land is sent at touchdown, and the door opens at 5 s.
VNWRITE_SSE vnMKCONTENT_RetrievalIn(const std::string& name, const SPW_VECTOR& at,
                                    const SPW_VECTOR& from) {
  const auto send = [](const char* message) { return vnMKCONTENT_Send("RetBoat", message); };
  return {name, 6 * kSecond,
          {vnMKCONTENT_Component(
              "Boat",
              {vnMKCONTENT_At(0, from, 40.0f), vnMKCONTENT_At(4, at, 2.0f),
               vnMKCONTENT_At(6, at, 2.0f)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSRetrievalBoat", "RetBoat"),
                                    {kBindObject, {"RetBoat"}}, send("StartBottomThrusters"),
                                    send("StartBackThrusters"), send("Fly")}),
               vnMKCONTENT_When(3, {send("StopBackThrusters"), send("GearDown")}),
               vnMKCONTENT_When(4, {send("Land")}),
               vnMKCONTENT_When(5, {send("StopBottomThrusters"), send("DoorOpen")})})}};
}

// Creates its own RetBoat task instead of reusing RetrievalIn's. The door shuts at 0 s, and the
// gear comes up with forward thrust at 1 s. The boat rises to 10 units by 2 s and reaches 60 units
// over `to` at 6 s.
VNWRITE_SSE vnMKCONTENT_RetrievalOut(const std::string& name, const SPW_VECTOR& at,
                                     const SPW_VECTOR& to) {
  const auto send = [](const char* message) { return vnMKCONTENT_Send("RetBoat", message); };
  return {name, 6 * kSecond,
          {vnMKCONTENT_Component(
              "Boat",
              {vnMKCONTENT_At(0, at, 2.0f), vnMKCONTENT_At(2, at, 10.0f),
               vnMKCONTENT_At(6, to, 60.0f)},
              {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSRetrievalBoat", "RetBoat"),
                                    {kBindObject, {"RetBoat"}}, send("DoorClose"),
                                    send("StartBottomThrusters")}),
               vnMKCONTENT_When(1, {send("GearUp"), send("Fly"), send("StartBackThrusters")})})}};
}

/*
 * Builds sequence keys and three ready-made craft sequences. Positions go into file units and
 * times into ticks. Each craft sequence is one component that creates its task, binds to it and
 * sends it messages on a timetable while moving through three position keys.
 */
#include "tools/mkcontent/missionsse.h"

#include <utility>

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kSecond = 4800;     // sequence ticks
constexpr int32_t kBindObject = 3, kCreateTask = 7, kSend = 8;  // command kinds

}  // namespace

// Lift is added to z before scaling: z 3 with lift 6 is written as 900. The two middle fields keep
// their defaults.
VNWRITE_SSE_POSKEY vnMKCONTENT_SseAt(float seconds, const SPW_VECTOR& p, float lift) {
  return {vnMKCONTENT_SseTicks(seconds), {}, {},
          {p.x * kFileUnits, p.y * kFileUnits, (p.z + lift) * kFileUnits}};
}
VNWRITE_SSE_COMMAND vnMKCONTENT_SseCreate(const char* type, const char* name) {
  return {kCreateTask, {type, name, ""}};
}
VNWRITE_SSE_COMMAND vnMKCONTENT_SseSend(const char* task, const char* message, const char* argument) {
  return {kSend, {task, message, argument}};
}
VNWRITE_SSE_CMDKEY vnMKCONTENT_SseWhen(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  return {vnMKCONTENT_SseTicks(seconds), std::move(commands)};
}
VNWRITE_SSE_COMPONENT vnMKCONTENT_SseComponent(const char* name,
                                               std::vector<VNWRITE_SSE_POSKEY> positions,
                                               std::vector<VNWRITE_SSE_CMDKEY> commands) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions = std::move(positions);
  c.commands = std::move(commands);
  return c;
}
// Truncates toward zero: 3 seconds is 14400 ticks, 0.0001 seconds is 0.
int32_t vnMKCONTENT_SseTicks(float seconds) { return static_cast<int32_t>(seconds * kSecond); }

// Lasts 8 seconds: the ship drops from 40 above from to 6 above the pad by second 3 and holds
// there. In the first key the task is created and bound before the messages sent to it.
VNWRITE_SSE vnMKCONTENT_DropShipSse(const char* name, const SPW_VECTOR& pad, const SPW_VECTOR& from) {
  const auto& at = vnMKCONTENT_SseAt;
  const auto& when = vnMKCONTENT_SseWhen;
  const auto send = [](const char* message) { return vnMKCONTENT_SseSend("DropShip", message); };
  return {name, vnMKCONTENT_SseTicks(8),
          {vnMKCONTENT_SseComponent(
              "Ship", {at(0, from, 40.0f), at(3, pad, 6.0f), at(8, pad, 6.0f)},
              {when(0, {vnMKCONTENT_SseCreate("SSDropShip", "DropShip"), {kBindObject, {"DropShip"}},
                        send("StartBottomThrusters"), send("StartBackThrusters"), send("DropShipFly")}),
               when(3, {send("StopBackThrusters"), send("DropShipGearDown")}),
               when(4, {send("StopBottomThrusters"), send("DropShipDoorOpen")}),
               when(6, {send("DropShipDoorClose")})})}};
}

// Same pattern over 6 seconds, settling 2 above the spot at second 4, when Land is sent.
VNWRITE_SSE vnMKCONTENT_BoatInSse(const char* name, const SPW_VECTOR& spot, const SPW_VECTOR& from) {
  const auto& at = vnMKCONTENT_SseAt;
  const auto& when = vnMKCONTENT_SseWhen;
  const auto send = [](const char* message) { return vnMKCONTENT_SseSend("RetBoat", message); };
  return {name, vnMKCONTENT_SseTicks(6),
          {vnMKCONTENT_SseComponent(
              "Boat", {at(0, from, 40.0f), at(4, spot, 2.0f), at(6, spot, 2.0f)},
              {when(0, {vnMKCONTENT_SseCreate("SSRetrievalBoat", "RetBoat"), {kBindObject, {"RetBoat"}},
                        send("StartBottomThrusters"), send("StartBackThrusters"), send("Fly")}),
               when(3, {send("StopBackThrusters"), send("GearDown")}), when(4, {send("Land")}),
               when(5, {send("StopBottomThrusters"), send("DoorOpen")})})}};
}

// The reverse: starts 2 above the spot, climbs to 10 by second 2 and reaches 60 above to at second
// 6, creating and binding its own task first.
VNWRITE_SSE vnMKCONTENT_BoatOutSse(const char* name, const SPW_VECTOR& spot, const SPW_VECTOR& to) {
  const auto& at = vnMKCONTENT_SseAt;
  const auto& when = vnMKCONTENT_SseWhen;
  const auto send = [](const char* message) { return vnMKCONTENT_SseSend("RetBoat", message); };
  return {name, vnMKCONTENT_SseTicks(6),
          {vnMKCONTENT_SseComponent(
              "Boat", {at(0, spot, 2.0f), at(2, spot, 10.0f), at(6, to, 60.0f)},
              {when(0, {vnMKCONTENT_SseCreate("SSRetrievalBoat", "RetBoat"), {kBindObject, {"RetBoat"}},
                        send("DoorClose"), send("StartBottomThrusters")}),
               when(1, {send("GearUp"), send("Fly"), send("StartBackThrusters")})})}};
}

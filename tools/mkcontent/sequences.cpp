/*
 * Builds scripted sequences for the demo tree and writes them to disk. Small builders turn seconds
 * into ticks (4800 a second) and world points into position keys in hundredths of a unit. They
 * also group commands into timed keys and named components. The drop ship and retrieval boat
 * helpers combine these into whole sequences: each creates its task at tick 0, binds the object to
 * the component's keys, then sends it messages on a schedule. vnMKCONTENT_Sequences builds the pad
 * fly-over and saves it through vnMKCONTENT_WriteSequence, which makes the parent folders first.
 */
#include "tools/mkcontent/sequences.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "missions/control/sequences/sequences.h"
#include "platform/trace.h"
#include "world/mission/ssdef.h"

#include "tools/models/terrain.h"
#include "tools/writers/sse_writer.h"

namespace {

// Files hold hundredths of a unit.
constexpr float kFileUnits = 100.0f;
// Camera height above the pad's ground at the fly-over's ends; the middle key uses half of it.
constexpr float kHeight = 30.0f;
// The camera starts and ends this far off the pad on both axes, so it crosses diagonally.
constexpr float kReach = 40.0f;

VNWRITE_SSE_POSKEY At(int32_t tick, float x, float y, float z) {
  // Position is scaled to file units, e.g. x = 12.5 becomes 1250; the two empty fields keep their
  // defaults.
  return {tick, {}, {}, {x * kFileUnits, y * kFileUnits, z * kFileUnits}};
}

}  // namespace

bool vnMKCONTENT_Sequences(const std::string& root) {
  const float x = vnMODELS_TERRAIN_PAD_X, y = vnMODELS_TERRAIN_PAD_Y;
  // Every height in the fly-over is measured from the terrain at the pad's centre.
  const float ground = vnMODELS_TerrainHeight(x, y);
  const int32_t end = VNMKCONTENT_FLYOVER_TICKS;
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Pad";
  // From the south-west across the pad to the north-east, low over its middle.
  camera.positions = {At(0, x - kReach, y - kReach, ground + kHeight),
                      At(end / 2, x, y - 5.0f, ground + kHeight / 2),
                      At(end, x + kReach, y + kReach, ground + kHeight)};
  // Command 1 is given argument 1 at tick 0 and argument 0 at end - 480, tick 18720 of 19200.
  camera.commands = {{0, {{1, {}, 1}}}, {end - 480, {{1, {}, 0}}}};
  VNWRITE_SSE_COMPONENT pad;
  pad.name = "Pad";
  pad.positions = {At(0, x, y, ground + 1.0f)};
  // The task is created at tick 0 and gets its message at the half-way tick 9600.
  pad.commands = {{0, {{7, {"FlareEffect", VNMKCONTENT_FLYOVER_TASK, ""}}}},
                  {end / 2, {{8, {VNMKCONTENT_FLYOVER_TASK, "SetSize", "3"}}}}};
  const VNWRITE_SSE sse{"Flyover", end, {camera, pad}};
  // substr(6) drops the leading "Export" of the header's path, so "Export/SSE/C1M1A/Flyover.SSE"
  // is written as "EXPORT/SSE/C1M1A/Flyover.SSE".
  return vnMKCONTENT_WriteSequence(root, "EXPORT" + std::string(VNMKCONTENT_FLYOVER_SSE).substr(6), sse);
}

VNWRITE_SSE_COMPONENT vnMKCONTENT_DropShipCamera(float x, float y, float ground, int32_t ticks) {
  constexpr int32_t kLetGo = 480;  // a tenth of a second before the end
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Ship";
  // The camera moves from 30 east, 45 south and 28 up to 40 south and 40 up, straight south of the
  // pad.
  camera.positions = {At(0, x + 30.0f, y - 45.0f, ground + 28.0f),
                      At(ticks, x, y - 40.0f, ground + 40.0f)};
  camera.commands = {{0, {{SSCOMMAND_BINDCAMERA, {}, 1}}},
                     {std::max(0, ticks - kLetGo), {{SSCOMMAND_BINDCAMERA, {}, 0}}}};
  return camera;
}

bool vnMKCONTENT_WriteSequence(const std::string& root, const std::string& relative,
                               const VNWRITE_SSE& sse) {
  const std::string path = root + "/" + relative;
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; folders that already exist are
  // not an error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) {
    PLAT_Trace("mkcontent: no folder for %s\n", path.c_str());
    return false;
  }
  return vnWRITE_Sse(path, sse);
}

namespace {
// Declared after the fly-over and camera code, which use the literal 480 and the header's tick
// count instead.
constexpr int32_t kTicks = 4800;  // a second
}  // namespace

VNWRITE_SSE_POSKEY vnMKCONTENT_KeyAt(float seconds, const SPW_VECTOR& p, float lift) {
  // The cast truncates toward zero, e.g. 0.1 s gives 480 ticks. Lift is added before scaling, so z
  // 3 with lift 6 gives 900.
  return {static_cast<int32_t>(seconds * kTicks), {}, {},
          {p.x * kFileUnits, p.y * kFileUnits, (p.z + lift) * kFileUnits}};
}

VNWRITE_SSE_COMMAND vnMKCONTENT_CreateTask(const char* type, const char* name) {
  return {SSCOMMAND_CREATETASK, {type, name, ""}};
}

VNWRITE_SSE_COMMAND vnMKCONTENT_SendTask(const char* task, const char* message,
                                         const char* argument) {
  return {SSCOMMAND_SENDMESSAGE, {task, message, argument}};
}

VNWRITE_SSE_CMDKEY vnMKCONTENT_When(float seconds, std::vector<VNWRITE_SSE_COMMAND> commands) {
  // Same truncating conversion as vnMKCONTENT_KeyAt, e.g. 2.5 s gives tick 12000.
  return {static_cast<int32_t>(seconds * kTicks), std::move(commands)};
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

int32_t vnMKCONTENT_Ticks(float seconds) { return static_cast<int32_t>(seconds * kTicks); }

std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_DropShipLandingKeys() {
  const auto send = [](const char* message) { return vnMKCONTENT_SendTask("DropShip", message); };
  // At 0 s the task is created and bound before any message goes to it. Later keys follow at 3, 4
  // and 6 s.
  return {vnMKCONTENT_When(0, {vnMKCONTENT_CreateTask("SSDropShip", "DropShip"),
                               {SSCOMMAND_BINDDOBJ, {"DropShip"}}, send("StartBottomThrusters"),
                               send("StartBackThrusters"), send("DropShipFly")}),
          vnMKCONTENT_When(3, {send("StopBackThrusters"), send("DropShipGearDown")}),
          vnMKCONTENT_When(4, {send("StopBottomThrusters"), send("DropShipDoorOpen")}),
          vnMKCONTENT_When(6, {send("DropShipDoorClose")})};
}

VNWRITE_SSE vnMKCONTENT_DropShipLanding(const char* name, const SPW_VECTOR& pad, float fromDy,
                                        bool underBars) {
  // The start point is fromDy along y from the pad at the pad's height; its key adds a lift of 40.
  const SPW_VECTOR far{pad.x, pad.y + fromDy, pad.z};
  // The sequence runs 8 s (38400 ticks). The ship is over the pad, 6 up, at 3 s and holds there
  // until the end.
  VNWRITE_SSE sse{name, 8 * kTicks,
                  {vnMKCONTENT_Component("Ship",
                                         {vnMKCONTENT_KeyAt(0, far, 40.0f), vnMKCONTENT_KeyAt(3, pad, 6.0f),
                                          vnMKCONTENT_KeyAt(8, pad, 6.0f)},
                                         vnMKCONTENT_DropShipLandingKeys())}};
  // The camera becomes a second component only under the bars; it lets go 480 ticks before 38400.
  if (underBars) sse.components.push_back(vnMKCONTENT_DropShipCamera(pad.x, pad.y, pad.z, 8 * kTicks));
  return sse;
}

std::vector<VNWRITE_SSE_COMMAND> vnMKCONTENT_RetrievalBoatStart(
    std::vector<VNWRITE_SSE_COMMAND> then) {
  // The boat task makes no object of its own: the sequence makes it (a boat out finds the one a
  // boat in left) before binding it to its keys.
  std::vector<VNWRITE_SSE_COMMAND> commands{
      vnMKCONTENT_CreateTask("SSRetrievalBoat", "RetBoat"),
      vnMKCONTENT_SendTask("RetBoat", "CreateDObject", "RetBoat"),
      {SSCOMMAND_BINDDOBJ, {"RetBoat"}}};
  // The caller's commands run after the three setup commands, in the same key.
  commands.insert(commands.end(), then.begin(), then.end());
  return commands;
}

namespace {
VNWRITE_SSE_COMMAND SendBoat(const char* message) { return vnMKCONTENT_SendTask("RetBoat", message); }
// The boat's 6 s flight through its keys.
VNWRITE_SSE BoatFlight(const char* name, std::vector<VNWRITE_SSE_POSKEY> keys,
                       std::vector<VNWRITE_SSE_CMDKEY> commands) {
  // 6 s is 28800 ticks. The single component is named "Boat".
  return {name, 6 * kTicks, {vnMKCONTENT_Component("Boat", std::move(keys), std::move(commands))}};
}
}  // namespace

std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_RetrievalBoatInKeys() {
  return {vnMKCONTENT_When(0, vnMKCONTENT_RetrievalBoatStart({SendBoat("StartBottomThrusters"),
                                                              SendBoat("StartBackThrusters"),
                                                              SendBoat("Fly")})),
          vnMKCONTENT_When(3, {SendBoat("StopBackThrusters"), SendBoat("GearDown")}),
          vnMKCONTENT_When(4, {SendBoat("Land")}),
          vnMKCONTENT_When(5, {SendBoat("StopBottomThrusters"), SendBoat("DoorOpen")})};
}

std::vector<VNWRITE_SSE_CMDKEY> vnMKCONTENT_RetrievalBoatOutKeys() {
  return {vnMKCONTENT_When(0, vnMKCONTENT_RetrievalBoatStart(
                                  {SendBoat("DoorClose"), SendBoat("StartBottomThrusters")})),
          vnMKCONTENT_When(1, {SendBoat("GearUp"), SendBoat("Fly"), SendBoat("StartBackThrusters")})};
}

VNWRITE_SSE vnMKCONTENT_RetrievalBoatIn(const char* name, const SPW_VECTOR& at, float dx,
                                        float dy) {
  // dx and dy are not normalised, so the distance scales with their length; at (100, 200) with (0,
  // -1) the boat starts from (100, 140).
  const SPW_VECTOR from{at.x + 60.0f * dx, at.y + 60.0f * dy, at.z};
  return BoatFlight(name, {vnMKCONTENT_KeyAt(0, from, 40.0f), vnMKCONTENT_KeyAt(4, at, 2.0f), vnMKCONTENT_KeyAt(6, at, 2.0f)},
                    vnMKCONTENT_RetrievalBoatInKeys());
}

VNWRITE_SSE vnMKCONTENT_RetrievalBoatOut(const char* name, const SPW_VECTOR& at, float dx,
                                         float dy) {
  // The boat lifts to 10 at 2 s, then climbs to 60 while moving 80 units along (dx, dy) by 6 s.
  const SPW_VECTOR to{at.x + 80.0f * dx, at.y + 80.0f * dy, at.z};
  return BoatFlight(name, {vnMKCONTENT_KeyAt(0, at, 2.0f), vnMKCONTENT_KeyAt(2, at, 10.0f), vnMKCONTENT_KeyAt(6, to, 60.0f)},
                    vnMKCONTENT_RetrievalBoatOutKeys());
}

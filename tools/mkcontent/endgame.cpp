#include "tools/mkcontent/endgame.h"

#include <filesystem>

#include "missions/control/endgame/endseq.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/sequences.h"
#include "tools/models/terrain.h"
#include "tools/writers/platoon_writer.h"
#include "tools/writers/sse_writer.h"

namespace {

constexpr float kFileUnits = 100.0f;  // files hold hundredths of a unit
constexpr int32_t kCommandBindCamera = 1;
constexpr int32_t kCommandCreateTask = 7;
constexpr int32_t kCommandSendMessage = 8;

VNWRITE_SSE_POSKEY At(int32_t tick, float dx, float dy, float z) {
  const float x = VNENDSEQ_CENTRE[0] + dx, y = VNENDSEQ_CENTRE[1] + dy;
  return {tick, {}, {}, {x * kFileUnits, y * kFileUnits, z * kFileUnits}};
}

// A fighter flown by the sequence's keys: the end-sequence fighter task makes it at the start.
VNWRITE_SSE_COMPONENT Fighter(const char* name, float side, float height) {
  const int32_t end = VNMKCONTENT_ENDGAME_TICKS;
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions = {At(0, -240.0f, side - 150.0f, height), At(end / 2, 0.0f, side, height - 10.0f),
                 At(end, 240.0f, side + 150.0f, height + 20.0f)};
  c.commands = {{1,
                 {{kCommandCreateTask, {"EndTacF", name, ""}},
                  {kCommandSendMessage, {name, "ETacFCreateBig", "fighter"}}}}};
  return c;
}

// The camera hangs behind and above the scene's middle and watches the leader pass over it.
VNMKCONTENT_SEQUENCE Sequence() {
  const int32_t end = VNMKCONTENT_ENDGAME_TICKS;
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Leader";
  camera.positions = {At(0, -60.0f, -140.0f, 45.0f), At(end, 60.0f, -120.0f, 55.0f)};
  camera.commands = {{0, {{kCommandBindCamera, {}, 1}}}};
  const VNWRITE_SSE sse{"EndSeq", end,
                        {Fighter("Leader", 0.0f, 40.0f), Fighter("Wing", 14.0f, 44.0f), camera}};
  return {"EXPORT" + std::string(VNENDSEQ_SEQUENCE).substr(6), sse};
}

// The demo platoon, in the end game's save slot and as its own.
VNMKCONTENT_CONTENT Content() {
  VNWRITE_PLATOON platoon = vnMKCONTENT_DemoPlatoon();
  platoon.name = "The Last Landing";
  platoon.currentLevel = VNMKCONTENT_ENDGAME_MISSION;
  VNMKCONTENT_CONTENT c;
  c.network = vnMKCONTENT_DemoGrid();
  c.sequences = {Sequence()};
  c.slots = {{VNMKCONTENT_ENDGAME_SLOT, platoon}};
  c.platoon = platoon;
  return c;
}

}  // namespace

extern const VNMKCONTENT_MISSIONROW VNMKCONTENT_ENDGAME{
    .code = VNMKCONTENT_ENDGAME_MISSION, .ground = {.cell = VNMKCONTENT_ENDGAME_CELL}, .content = Content};

#include "tools/mkcontent/sequences.h"

#include <algorithm>
#include <filesystem>

#include "platform/trace.h"
#include "world/mission/ssdef.h"

#include "tools/models/terrain.h"
#include "tools/writers/sse_writer.h"

namespace {

// Files hold hundredths of a unit.
constexpr float kFileUnits = 100.0f;
constexpr float kHeight = 30.0f;
constexpr float kReach = 40.0f;

VNWRITE_SSE_POSKEY At(int32_t tick, float x, float y, float z) {
  return {tick, {}, {}, {x * kFileUnits, y * kFileUnits, z * kFileUnits}};
}

}  // namespace

bool vnMKCONTENT_Sequences(const std::string& root) {
  const float x = vnMODELS_TERRAIN_PAD_X, y = vnMODELS_TERRAIN_PAD_Y;
  const float ground = vnMODELS_TerrainHeight(x, y);
  const int32_t end = VNMKCONTENT_FLYOVER_TICKS;
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Pad";
  // From the south-west across the pad to the north-east, low over its middle.
  camera.positions = {At(0, x - kReach, y - kReach, ground + kHeight),
                      At(end / 2, x, y - 5.0f, ground + kHeight / 2),
                      At(end, x + kReach, y + kReach, ground + kHeight)};
  camera.commands = {{0, {{1, {}, 1}}}, {end - 480, {{1, {}, 0}}}};
  VNWRITE_SSE_COMPONENT pad;
  pad.name = "Pad";
  pad.positions = {At(0, x, y, ground + 1.0f)};
  pad.commands = {{0, {{7, {"FlareEffect", VNMKCONTENT_FLYOVER_TASK, ""}}}},
                  {end / 2, {{8, {VNMKCONTENT_FLYOVER_TASK, "SetSize", "3"}}}}};
  const VNWRITE_SSE sse{"Flyover", end, {camera, pad}};
  return vnMKCONTENT_WriteSequence(root, "EXPORT" + std::string(VNMKCONTENT_FLYOVER_SSE).substr(6), sse);
}

VNWRITE_SSE_COMPONENT vnMKCONTENT_DropShipCamera(float x, float y, float ground, int32_t ticks) {
  constexpr int32_t kLetGo = 480;  // a tenth of a second before the end
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Ship";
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
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) {
    PLAT_Trace("mkcontent: no folder for %s\n", path.c_str());
    return false;
  }
  return vnWRITE_Sse(path, sse);
}

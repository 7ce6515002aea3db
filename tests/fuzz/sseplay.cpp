// Sequence files played, not only read: a definition started under a sequence manager in the
// headless world, with the game's sequence task types, and run to its end at a rate that plays
// any length in a few frames. After every frame each component, and the camera it may drive,
// stands at a finite point with a finite rotation.
#include <cmath>

#include "engine/dobject/dobject.h"
#include "missions/control/sequences/sequences.h"
#include "tests/fuzz/world.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace {

constexpr int32_t kControllerType = 498;  // stands in for the mission controller
constexpr char kPath[] = "export/sse/fuzz.sse";
// Frames of 0.1 s; the sequence's length takes half of them, a loop all.
constexpr int32_t kFrames = 24;
constexpr float kFrame = 0.1f;

SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SPW_DOBJECT g_camera{};

// The world, the sequence types and the controller that owns the manager, made once.
SGE_TASK* Stage() {
  static SGE_TASK* controller = [] {
    vnworld::TestWorld& world =
        vnfuzz::World({vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER)});
    if (!SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "Controller") ||
        vnSS_RegisterTaskTypes() != 1)
      vnfuzz::Fail("no sequence types");
    SGE_TASK* task = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{task, world.scene(), nullptr};
    vnMISSCONT_SetWorld(&record);
    vnMISSCONT_SetCameraDObject(&g_camera);
    return task;
  }();
  return controller;
}

bool Finite(const SPW_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPoses(const VNSS_DEF* def) {
  const VNSS_COMPONENT* comps = vnSS_Components(const_cast<VNSS_DEF*>(def));
  for (int32_t i = 0; i < def->nComponents; i++) {
    const VNSS_COMPONENT& c = comps[i];
    if (!Finite(c.vPos)) vnfuzz::Fail("a component stands at a non-finite point");
    for (float f : c.afRot)
      if (!std::isfinite(f)) vnfuzz::Fail("a component turns by a non-finite rotation");
  }
  if (!Finite(g_camera.t.vPos)) vnfuzz::Fail("the camera stands at a non-finite point");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vnfuzz::WriteSeeds(vnWRITE_SseSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SGE_TASK* controller = Stage();
  static vnworld::FrameClock clock{kFrame};
  vnworld::TestWorld& world = vnfuzz::World({});
  vnfuzz::Write(kPath, data, size);
  g_camera = SPW_DOBJECT{};
  if (vnSS_CreateManager(controller) != 1) vnfuzz::Fail("no sequence manager");
  VNSS_DEF* def = vnSS_LoadDefinition(kPath);
  SGE_TASK* runner = def ? vnSS_Start(def, 0, 0) : nullptr;
  if (runner) {
    vnSS_SetSpeed(runner, def->fSeconds / (0.5f * kFrames * kFrame));
    CheckPoses(def);
    for (int32_t i = 0; i < kFrames && SGE_ListCount(&vnSS_GetManager()->children) > 0; i++) {
      world.RunFrames(1);
      CheckPoses(def);
    }
  }
  // The manager ends with what still plays, and every definition goes.
  vnSS_FreeAll();
  SGE_DispatchMessages();
  return 0;
}

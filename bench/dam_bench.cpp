// C2M4's frame while the settlers wait under their domes: 1,000 units walk, the mission script
// runs its retrieval phase, its six farms shimmer their domes and scream, and the waterfall's
// texture slides down a level of detail of 2,000 vertices. The whole frame with the script
// against the same frame with it suspended: the script must cost next to nothing beside the
// world it runs in. Before timing, its output is checked: with it, the waterfall's vertices move
// by the frame time and the domes' colours change; suspended, nothing does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/unitworld.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/frame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/unitattr_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPatches = 32;
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
constexpr int32_t kControllerType = 496;
// A step of the script alone over a frame with it suspended: it read 0.004 to 0.0135 on loaded
// runs (the step and the frame both move with the waterfall's state, which the cases before the
// goal leave where their run ends), 0.008 to 0.012 in five at loads of 1 to 4; 0.016 with each
// piece of its steps made to take as long again (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.014;
// As the eruption's: each frame of a second timed alone, its least disturbed run counting.
constexpr int32_t kReps = 41;
// The waterfall's level: a root and two sheets of 1,000 vertices.
constexpr int32_t kSheets = 2;
constexpr int32_t kSheetVertices = 1000;
constexpr char kWaterfall[] = "Export/Pows/dam_waterfall.pow";

// The waterfall the script loads by its name from the working folder.
void WriteWaterfall() {
  vnMODEL m;
  m.name = "dam_waterfall";
  m.id = 103;
  m.radius = 1000.0f;
  vnMODEL_MATERIAL water;
  water.name = "Water";
  water.textures.push_back({1, "sprites/editor/ball.ppm"});
  m.materials.push_back(water);
  vnMODEL_LOD lod;
  vnMODEL_NODE root;
  root.name = "root";
  root.childCount = kSheets;
  lod.nodes.push_back(root);
  for (int32_t k = 1; k <= kSheets; ++k) {
    vnMODEL_NODE sheet;
    sheet.id = k;
    sheet.name = "sheet" + std::to_string(k);
    sheet.parentId = 0;
    for (int32_t v = 0; v < kSheetVertices; ++v) {
      vnMODEL_VERTEX x;
      x.pos[0] = static_cast<float>(v % 50) * 20.0f;
      x.pos[2] = static_cast<float>(v / 50) * 20.0f;
      x.u = static_cast<float>(v % 50) / 50.0f;
      x.v = static_cast<float>(v / 50) / 20.0f;
      sheet.vertices.push_back(x);
    }
    for (uint32_t f = 0; f + 2 < kSheetVertices; f += 3) {
      vnMODEL_FACE face;
      face.index[0] = f, face.index[1] = f + 1, face.index[2] = f + 2;
      sheet.faces.push_back(face);
    }
    lod.nodes.push_back(sheet);
  }
  m.lods.push_back(lod);
  // Made through the platform, whose file lookups find them in any letter case.
  if (!PLAT_MakeDirectory("Export") || !PLAT_MakeDirectory("Export/Pows") ||
      !vnWRITE_POW(kWaterfall, m)) {
    std::fprintf(stderr, "dam_bench: the waterfall could not be written\n");
    std::abort();
  }
}

struct World {
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* script = nullptr;
  VNC2M4_STATE* state = nullptr;
  std::vector<SPW_DOBJECT*> domes;

  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units("dam", kType, kFlags, 0.5f, kSight);
    WriteWaterfall();
    g_vnBenchWalkLane = {kStep, 10.0f, kMapSide - 10.0f};
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(kClass))
      std::abort();
    // The object table, which the script loads its waterfall into.
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize)) || (!SPW_ObjectTypes && !SPW_ResetObjectTypes()))
      std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    std::vector<uint32_t> settlers;
    for (const VNUNIT* u : vnBENCH_TwoSides(manager, kType, kUnits, kMapSide))
      settlers.push_back(u->dwId);
    if (SGE_RegisterTaskType(kControllerType, Controller, 0, 0, "") == 0 ||
        vnMISSION_RegisterScripts() != 1)
      std::abort();
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD record{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&record);
    script = SGE_CreateTask(VNTT_C2M4, controller, nullptr, 0, 0);
    if (!script) {
      std::fprintf(stderr, "dam_bench: no script\n");
      std::abort();
    }
    vnMISSCONT_SetMissionTask(script);
    state = SGE_TaskData<VNC2M4_STATE>(script);
    if (!state->pWaterfall) {
      std::fprintf(stderr, "dam_bench: the script made no waterfall\n");
      std::abort();
    }
    Wait(settlers);
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  static SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
    return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }

  // The waiting before the retrieval: comms up, bug wave 3 out, the water at full strength, and
  // every farm under its dome with five settlers who scream.
  void Wait(const std::vector<uint32_t>& settlers) {
    state->nPhase = VN_C2M4_WAITING;
    state->dwSteps = SGF_C2M4_REPAIRS_STARTED | SGF_C2M4_REPAIRS_COMPLETE | SGF_C2M4_COMMS_ONLINE |
                     SGF_C2M4_WAVE3 | SGF_C2M4_FARM_RETRIEVAL | SGF_C2M4_SS9B_DIALOGUE;
    state->dwEffects = VNC2M4_WATER_SHOWN | VNC2M4_WATER_PARTICLES | VNC2M4_WATER_FULL;
    const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
    size_t next = 0;
    for (VNC2M4_FARM& f : state->aFarms) {
      f = VNC2M4_FARM{};
      f.dwFlags = VNC2M4_FARM_ENABLED | VNC2M4_FARM_DOME;
      f.nKind = VNC2M4_FARM_WAITING;
      f.fScreamInterval = 1.5f;
      f.nBeaconChannel = f.nDomeChannel = -1;
      for (int32_t& c : f.anScreamChannels) c = -1;
      for (uint32_t& id : f.adwSettlers) id = settlers[next++];
      f.nCreated = f.nAlive = f.nInHouse = VNC2M4_MAX_SETTLERS;
      f.nLastLed = -1;
      f.pDome = SPW_CreateDynamicObject(scene, state->nWaterfallType, nullptr, 0, &at, 0);
      if (!f.pDome) std::abort();
      f.domeColour = {255.0f, 255.0f, 255.0f, 255.0f};
    }
  }

  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(kFrameMs);
  }

  float FirstV() const {
    const SPW_DOBJTYPE* type = SPW_GetObjectType(state->nWaterfallType);
    return type->pLods[0].pNodes[1].pVertexSet[0].fV;
  }

  // A second of frames: with the script the waterfall slides by the frame time and the domes
  // shimmer; suspended, neither moves and the script's record stands as it was.
  void Check() {
    constexpr int32_t kSecond = 1000 / static_cast<int32_t>(kFrameMs);
    const float v = FirstV();
    const SPW_COLOUR dome = state->aFarms[0].pDome->colourA;
    const float step = state->fStepTime;
    Frames(kSecond);
    const float slid = v - FirstV();
    if (std::fabs(slid - 0.31f) > 0.05f ||
        state->aFarms[0].pDome->colourA.a == dome.a || state->fStepTime <= step) {
      std::fprintf(stderr, "dam_bench: the waterfall slid %.3f in 1 s, the dome did not shimmer\n",
                   slid);
      std::abort();
    }
    const float before = FirstV();
    const VNC2M4_STATE kept = *state;
    SGE_SuspendTask(script);
    Frames(kSecond);
    SGE_ResumeTask(script);
    if (FirstV() != before || kept.fStepTime != state->fStepTime ||
        kept.aFarms[0].fShimmer != state->aFarms[0].fShimmer) {
      std::fprintf(stderr, "dam_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_DamFrame", "BM_SuspendedScriptFrame", kUnits);

// Frame by frame, each with the script and then the next with it suspended. The script's clock
// stands still while it is suspended, so every run is the same second of its work.
void PrintGoals() {
  World& w = TheWorld();
  vnBENCH_ScriptShareGoal(w.script, kFrames, kReps, [&w] { w.Frames(1); }, "50 dam frames of 1,000 units, six domes, a 2,000-vertex waterfall",
                          "the same frames, the script suspended", "c2m4_dam_frame_vs_suspended_script", kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }

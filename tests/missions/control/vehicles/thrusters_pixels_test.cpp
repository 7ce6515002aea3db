// Thruster beams on screen: the fly-by's DS10 and a sequence's retrieval boat drawn from the
// effect list of a camera view by the render pass and the driver's own code, their flame sheet
// of six numbered cells (two across, three down) read back as pixels from above each beam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/files.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/attach/pixel_view.h"
#include "tests/world/support/testworld.h"
#include "tools/models/shields.h"
#include "tools/models/vehicles.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/ppm_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/flyby/flyby.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr int32_t kScriptType = 497;  // stands in for the mission script and the controller
constexpr float kEye = 12.0f;         // above the beam's middle
// Back beams reach 7 or 8 along their axis: halfway along the shortest is inside every one.
constexpr float kMiddle = 3.5f;
// The cells' colours blend a little at the sheet's smaller levels.
constexpr int kBlend = 24;

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

SGE_RESULT Recorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class ThrusterPixels : public attachtest::PixelView {
 protected:
  void SetUp() override {
    // The world's memory and kernel came with it; the view runs on them.
    StartView(0.5f, false);
    if (HasFatalFailure()) return;
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    WriteContent();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNFLYBY_CLASSROW), 1);
    ASSERT_NE(SGE_RegisterTaskType(kScriptType, Recorder, 0, 0, "Recorder"), 0);
    ASSERT_EQ(vnSS_RegisterTaskTypes(), 1);
    script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
    ASSERT_NE(script, nullptr);
    const VNMISSION_WORLD record{script, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&record);
    vnMISSCONT_SetMissionTask(script);
    ASSERT_EQ(vnSS_CreateManager(script), 1);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (flyby) SGE_Send(flyby, SGM_TASK_DESTROY, 0, 0);
    vnSS_DestroyManager();
    vnSS_FreeAll();
    vnMISSCONT_SetMissionTask(nullptr);
    if (script) SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }

  // The models, the flame sheet in both sizes the driver may look for, and a black flash, which
  // adds nothing where it lies over a beam.
  void WriteContent() {
    const vntest::TempDir& c = w.content();
    for (const char* d : {"Export", "Export/Pows", "sprites", "sprites/effects"})
      ASSERT_TRUE(PLAT_MakeDirectory(c.file(d).c_str())) << d;
    ASSERT_TRUE(vnWRITE_POW(c.file("Export/Pows/DS10.pow"), vnMODELS_DS10()));
    for (const vnMODEL& m : vnMODELS_SequenceVehicles())
      ASSERT_TRUE(vnWRITE_POW(c.file("Export/Pows/" + m.name + ".pow"), m)) << m.name;
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/thrusters2.ppm"),
                                vnPPM_NumberedCells(7, 128, 2, 3, 53.0f, 21.0f)));
    ASSERT_TRUE(vnWRITE_PPMFile(c.file("sprites/effects/thrusters2_l.ppm"),
                                vnPPM_NumberedCells(7, 64, 2, 3, 26.5f, 10.5f)));
    const vnPPM_IMAGE black = screentest::Image(8, 8, [](uint32_t, uint32_t) { return 0xFF000000u; });
    for (const char* f : {"sprites/effects/fx_01.ppm", "sprites/effects/fx_01_l.ppm"})
      ASSERT_TRUE(vnWRITE_PPMFile(c.file(f), black));
  }

  // The retrieval boat of a sequence, made as a sequence's CREATETASK makes it, its object made.
  SGE_TASK* Boat() {
    VNWRITE_SSE_COMPONENT v;
    v.name = "V";
    v.positions = {{0, {}, {}, {-2000.0f, -3000.0f, -1000.0f}}};
    const VNWRITE_SSE_COMMAND create{SSCOMMAND_CREATETASK, {"SSRetrievalBoat", "Boat", ""}};
    v.commands = {{0, {create}}};
    const VNWRITE_SSE sse{"Thrust", 4800 * 100, {v}};
    std::string text;
    EXPECT_TRUE(vnWRITE_SseText(sse, &text));
    w.content().write("export/sse/Thrust.sse", text);
    VNSS_DEF* def = vnSS_LoadDefinition("export/sse/Thrust.sse");
    SGE_TASK* runner = def ? vnSS_Start(def, 0, 0) : nullptr;
    SGE_TASK* boat = runner ? vnSS_FindTask(runner, "Boat") : nullptr;
    if (!boat) return nullptr;
    for (const char* say : {"CreateDObject", "StartBackThrusters"}) {
      VNSS_COMMAND c{};
      c.nType = SSCOMMAND_SENDMESSAGE;
      c.send = {VNSS_UNBOUND, boat->szName, say, "Boat1"};
      SGE_Send(boat, SGM_SS_MESSAGE, SGE_PtrParam(vnSS_FindComponent(def, "V")), SGE_PtrParam(&c));
    }
    return boat;
  }

  // The view straight down on the middle of the engine's beam.
  void OverBeam(SPW_DOBJECT* object, const VNTHRUST_ENGINE& engine) {
    SPW_VECTOR start, end;
    ASSERT_TRUE(vnTHRUST_NodePosition(object, engine.start, &start));
    ASSERT_TRUE(vnTHRUST_NodePosition(object, engine.end, &end));
    SPW_VECTOR axis = SPW_VSub(end, start);
    ASSERT_GT(SPW_VecNormalise(&axis), 0.0f);
    ASSERT_LT(std::fabs(axis.z), 0.1f) << "a level beam";
    LookAt(SPW_VAdd(start, SPW_VScale(axis, kMiddle)), {0, 0, 1}, kEye);
  }

  void Draw() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  // Twelve frames, two turns of the flicker: the beam's middle shows the cell of each frame.
  void ExpectCellsOfTheFlicker(const VNTHRUSTERS& thrust, const char* what) {
    std::vector<int32_t> cells;
    for (int32_t i = 0; i < 12; ++i) {
      Draw();
      const int32_t frame = thrust.nFlickerFrame;
      cells.push_back(frame);
      const uint32_t want = Argb(vnPPM_CellColour(static_cast<uint32_t>(frame)));
      EXPECT_TRUE(Near(Pixel(320, 240), want, kBlend))
          << what << " frame " << i << " cell " << frame << std::hex << " got " << Pixel(320, 240)
          << " want " << want;
    }
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0})) << what;
  }

  vnworld::TestWorld w;
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* script = nullptr;
  SGE_TASK* flyby = nullptr;
};

TEST_F(ThrusterPixels, TheFlyBysBeamsShowTheCellOfTheFlickerFrame) {
  const SPW_VECTOR reference{60.0f, 70.0f, 5.0f};
  flyby = SGE_CreateTask(VNTT_FLYBY, nullptr, nullptr, SGE_PtrParam(&reference), VNFLYBY_DS10);
  ASSERT_NE(flyby, nullptr);
  const VNFLYBY* f = SGE_TaskData<VNFLYBY>(flyby);
  ASSERT_NE(f->aPlanes[0].pObject, nullptr);
  OverBeam(f->aPlanes[0].pObject, VNFLYBY_DS10_THRUSTERS.aBack[0]);
  if (HasFatalFailure()) return;
  ExpectCellsOfTheFlicker(f->thrusters, "fly-by");
}

TEST_F(ThrusterPixels, TheBoatsBeamsShowTheCellOfTheFlickerFrameAsTheFlyBysDo) {
  SGE_TASK* boat = Boat();
  ASSERT_NE(boat, nullptr);
  const VNSS_VEHICLE* v = SGE_TaskData<VNSS_VEHICLE>(boat);
  ASSERT_NE(v->pObject, nullptr);
  ASSERT_NE(v->pThrustModel, nullptr);
  OverBeam(v->pObject, v->pThrustModel->aBack[1]);
  if (HasFatalFailure()) return;
  ExpectCellsOfTheFlicker(v->thrust, "boat");
}

}  // namespace

}  // namespace VN_UNITY_ID

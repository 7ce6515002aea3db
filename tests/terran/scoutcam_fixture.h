#pragma once
// A scout camera in the headless test world: the real camera class over the real unit manager,
// a recording camera-state task where the mission's camera task stands, and owners of a
// recording scout class that recall their camera as a scout does (598 ends it with 7190).
//
//   ScoutCamTest: Start() writes the camera's model and rows, starts the world; Throw(owner)
//   makes a camera unit as a scout's throw does.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "interface/camera/camstate.h"
#include "platform/files.h"
#include "terran/scoutcam.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace vnscoutcam {

constexpr int32_t kCameraStateType = 402;
constexpr float kFullHealth = 60.0f;
constexpr float kSpeed = 20.0f;
constexpr int32_t kRecall = 598;

struct Heard {
  int32_t msg;
  SGE_PARAM p1;
};
inline std::vector<Heard> g_camera;
inline SPW_VECTOR g_lastAngles{};

inline SGE_RESULT CameraState(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  if (msg >= SGM_CAMERA_ZOOM_DELTA && msg <= SGM_CAMERA_VIEW_FROM_MATRIX) {
    g_camera.push_back({msg, p1});
    if (msg == SGM_CAMERA_SET_ANGLES && p1) g_lastAngles = *SGE_ParamPtr<const SPW_VECTOR>(p1);
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

inline VNWRITE_UNITATTR CameraRow(float health = kFullHealth) {
  VNWRITE_UNITATTR r = vnworld::Row(VN_UNIT_TYPE_SCOUT_CAM, VNUNIT_F_UPDATE | VNUNIT_F_FRAME_EXTRA,
                                    {}, 0.3f, 0.0f, health);
  r.floats[VN_ATTR_SPEED - 11] = kSpeed;
  return r;
}

class ScoutCamTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetMissionDef(nullptr);
    if (state_) SGE_Send(state_, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    g_camera.clear();
  }

  void Start(float health = kFullHealth) {
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/Pows").c_str()));
    vnMODEL ball = vnMODELS_Sphere();
    ball.name = "grenade";
    ASSERT_TRUE(vnWRITE_POW(w.content().file("Export/Pows/grenade.pow"), ball));
    std::vector<VNWRITE_UNITATTR> rows{CameraRow(health)};
    for (int32_t type : {VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_1, VN_UNIT_TYPE_SUIT_SCOUT_2})
      rows.push_back(vnworld::Row(type, VNUNIT_F_SOLDIER));
    w.WriteAttrs(rows);
    w.RegisterRecorder(VNTT_SUIT_SCOUT);
    // A scout recalls its camera on 598 (0, 0) by ending it.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      if (msg != kRecall || p1 != 0 || p2 != 0) return -1;
      ++recalls;
      if (VNUNIT* cam = camera ? vnUNITMAN_GetUnit(cameraId) : nullptr)
        SGE_Send(cam->pController, SGM_SCOUTCAM_END, 0, 0);
      (void)unit;
      return 1;
    });
    ASSERT_EQ(vnTERUNIT_RegisterScoutCam(), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kCameraStateType, CameraState, 0, 0, "CameraState"), 1);
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    state_ = SGE_CreateTask(kCameraStateType, nullptr, nullptr, 0, 0);
    ASSERT_NE(state_, nullptr);
    vnMISSCONT_SetCameraTask(state_);
  }

  VNUNIT* Owner(int32_t type) { return w.Create(type, w.Human(), {40.0f, 50.0f, 0.0f}); }

  // The creation record a scout's throw fills: facing +x.
  VNUNIT* Throw(uint32_t ownerId, int32_t ownerType, SPW_VECTOR at = {40.0f, 50.0f, 0.0f}) {
    VNUNIT_CREATE c{};
    c.nType = VN_UNIT_TYPE_SCOUT_CAM;
    c.dwPlayer = w.Human();
    c.vPos = at;
    c.nBinding = 1;
    c.vDir = {1.0f, 0.0f, 0.0f};
    c.nVariant = static_cast<int32_t>(ownerId);
    c.nReserved = ownerType;
    camera = vnUNITMAN_CreateUnit(&c, nullptr);
    cameraId = camera ? camera->dwId : 0;
    return camera;
  }

  VNSCOUTCAM* Cam() const { return camera ? SGE_TaskData<VNSCOUTCAM>(camera->pController) : nullptr; }
  float Health() const { return vnUNIT_AttrFloat(camera, VN_ATTR_HEALTH); }
  bool CameraGone() const { return vnUNITMAN_GetUnit(cameraId) == nullptr; }
  std::vector<int32_t> CameraMessages() const {
    std::vector<int32_t> out;
    for (const Heard& h : g_camera) out.push_back(h.msg);
    return out;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.1f};
  VNUNIT* camera = nullptr;
  uint32_t cameraId = 0;
  int32_t recalls = 0;

 private:
  SGE_TASK* state_ = nullptr;
};

}  // namespace vnscoutcam

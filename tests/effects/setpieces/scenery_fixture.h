#pragma once
// What the scenery effects (lightning, ambient sounds, fires, glows) need around the headless
// test world: a flat ground 960 units across at height 3, the effect view with its recording
// driver as the program's display (its terrain ambient colour recorded), the mission's effect
// classes, a camera object the test places, and sound on the null output with chosen effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "effects/services/effectclass.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "tests/effects/weapons/nullsound.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiontasks.h"

namespace scenerytest {

inline std::vector<uint32_t>& Ambients() {
  static std::vector<uint32_t> colours;
  return colours;
}
inline uint32_t RecordAmbient(uint32_t colour) {
  Ambients().push_back(colour);
  return 0;
}

class SceneryTest : public ::testing::Test {
 protected:
  static constexpr float kGround = 3.0f;
  static vnworld::Options Flat() {
    vnworld::Options o;
    o.patches = 24;
    o.cellSize = 10.0f;  // 24 patches of 4 cells: 960 units across
    o.height = kGround;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    view.Start();
    effectview::SetFrameTime(kFrame);
    SPW_GetDisplayDriver(view.display)->SPPD_SetTerrainAmbientColour = RecordAmbient;
    vnMAIN_SetDisplay(view.display);
    Ambients().clear();
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(classes, nullptr);
    eye.t.vPos = {480.0f, 480.0f, 40.0f};
    vnMISSCONT_SetCameraDObject(&eye);
  }
  void TearDown() override {
    vnMISSCONT_SetCameraDObject(nullptr);
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    vnMAIN_SetDisplay(nullptr);
    w.Stop();
    view.Stop();
    if (sound) {
      vnSOUND_Close();
      PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    }
  }

  // Sound on the null output with the effects given loaded, each a tone of `seconds`.
  void StartSound(std::initializer_list<int32_t> ids, float seconds = 0.5f) {
    sound = true;
    effecttest::StartNullSound(w.content().path(), ids, seconds);
  }


  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }
  std::vector<SPW_SPRITE*> SpritesOf(const SPW_SPRITESET* set) const {
    std::vector<SPW_SPRITE*> out;
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == set) out.push_back(s);
    return out;
  }
  int32_t Lights() const { return SGE_ListCount(&w.scene()->lights); }

  static constexpr float kFrame = 0.125f;
  vnworld::TestWorld w{Flat()};
  effectview::EffectView view;
  SGE_TASK* classes = nullptr;
  SPW_DOBJECT eye{};
  bool sound = false;
};

}  // namespace scenerytest

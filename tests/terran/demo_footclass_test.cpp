// The psychics, Mist soldiers, engineers and civilians in the demo tree as mkcontent writes it: every type
// served finds its model and every shared animation name; a psychic raises its dome and an
// engineer's sparks sound every two seconds while it repairs.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "effects/weapons/hitscan.h"
#include "platform/sound/sound.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "terran/behave.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "tests/terran/demo_fixture.h"
#include "world/dome/dome.h"
#include "world/unittype/attributes.h"

namespace {

class DemoFootClass : public soldiertest::DemoMissionTest {
 protected:
  void SetUp() override {
    DemoMissionTest::SetUp();
    if (HasFatalFailure()) return;
    for (const VNUNIT_CLASSROW& row : {VNPSYCHIC_CLASSROW, VNENGINEER_CLASSROW, VNCIVILIAN_CLASSROW,
                                       VNMIST_CLASSROW, VNHITSCAN_LIGHTRIFLE_CLASSROW})
      w.RegisterObserved(row);
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNDOME_CLASSROW), 1);
  }
  VNUNIT* Make(int32_t type) {
    VNUNIT* unit = w.Create(type, w.Human(), at);
    at.x += 2.0f;
    return unit;
  }
  SPW_VECTOR at{110.0f, 112.0f, 0.0f};
};

// One demo tree for both: every type finds its model and all animations, and a psychic raises
// its dome on the energy of its row, which the dome drains.
TEST_F(DemoFootClass, EveryTypeFindsItsModelAndAPsychicsDomeRisesOnItsEnergy) {
  std::vector<int32_t> types = {VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,
                                VN_UNIT_TYPE_TERRAN_COMBATENG, VN_UNIT_TYPE_TERRAN_COMBATENG_FEM,
                                VN_UNIT_TYPE_TERRAN_MIST, VN_UNIT_TYPE_TERRAN_MIST_FEM};
  for (int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN; type <= VN_UNIT_TYPE_TERRAN_CHILD; ++type)
    if (vnUNITMAN_GetTypeInfo(type)->nClassId == VNTT_TERRAN_CIVILIAN) types.push_back(type);
  std::vector<VNUNIT*> units;
  for (const int32_t type : types) {
    VNUNIT* unit = Make(type);
    ASSERT_NE(unit, nullptr) << type;
    units.push_back(unit);
    const auto* soldier = SGE_TaskData<VNTERUNIT>(unit->pController);
    ASSERT_NE(soldier->model, nullptr) << type;
    ASSERT_NE(soldier->animMap, nullptr) << type;
    for (int32_t i = 0; i < VNTERUNIT_ANIM_NAMES; ++i)
      EXPECT_GE(soldier->animMap[i], 0) << type << " " << vnTERUNIT_GetAnimNames()[i];
  }
  VNUNIT* psychic = units[0];
  EXPECT_GT(vnUNIT_AttrFloat(psychic, VN_ATTR_PSI_ENERGY), 0.0f);
  SGE_Send(psychic->pController, SGM_UNIT_SHIELD_EXPIRED, 1, 0);
  VNUNIT* dome = vnPSYCHIC_Dome(SGE_TaskData<VNPSYCHIC>(psychic->pController));
  ASSERT_NE(dome, nullptr);
  EXPECT_EQ(vnFX_DomeState(dome), 1);
  const float before = vnUNIT_AttrFloat(psychic, VN_ATTR_PSI_ENERGY);
  w.RunFrames(10);
  EXPECT_LT(vnUNIT_AttrFloat(psychic, VN_ATTR_PSI_ENERGY), before);
}

// With the demo tree's sounds on the null output.
class DemoEngineerSound : public DemoFootClass {
 protected:
  void SetUp() override {
    DemoFootClass::SetUp();
    if (HasFatalFailure()) return;
    vnOPTIONS_ApplySound(vnOPTIONS_SetDefaults(vnOPTIONS_Get()));
    PLAT_SoundSetOutput(PLAT_SoundOutput::Null);
    ASSERT_EQ(vnSOUND_Init(), 1);
    ASSERT_EQ(vnSOUND_LoadEffect(VNENGINEER_SPARKS.nSound), 1);
  }
  void TearDown() override {
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    DemoFootClass::TearDown();
  }
  // The sparks' sound started since the last look: a slot that plays it on a new channel.
  int32_t NewSparkSounds() {
    int32_t started = 0;
    for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) {
      const VNSOUND_CHANNEL* c = vnSOUND_GetSlot(i);
      const bool playing = c && c->nId >= 0 && (c->dwFlags & VN_SOUND_SLOT_PLAYING);
      const std::pair<int32_t, int32_t> now{playing ? c->hChannel : -1, playing ? c->nId : -1};
      if (playing && c->nId == VNENGINEER_SPARKS.nSound && now != slots[static_cast<size_t>(i)]) ++started;
      slots[static_cast<size_t>(i)] = now;
    }
    return started;
  }
  std::vector<std::pair<int32_t, int32_t>> slots =
      std::vector<std::pair<int32_t, int32_t>>(VN_SOUND_NUM_SLOTS, {-1, -1});
};

// The first sound comes at once, then one every two seconds while the sparks fly.
TEST_F(DemoEngineerSound, TheSparksSoundEveryTwoSecondsWhileTheEngineerRepairs) {
  VNUNIT* engineer = Make(VN_UNIT_TYPE_TERRAN_COMBATENG);
  ASSERT_NE(engineer, nullptr);
  SGE_Send(engineer->pController, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_REPAIR);
  std::vector<int32_t> frames;
  for (int32_t frame = 1; frame <= 125; ++frame) {  // 6.25 s
    w.RunFrames(1);
    if (NewSparkSounds()) frames.push_back(frame);
  }
  // Frame 1, then 2.0 s past each: the timer passes 2.0 on the 41st frame after.
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 42, 83, 124}));
}

}  // namespace

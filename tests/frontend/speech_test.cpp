// The briefing's and the debriefing's speech on the null sound output: the mission definition's
// sound spoken as dialogue from the page's first frame under lowered effects and music, then
// stopped and freed with the volumes back when the page goes.
#include <gtest/gtest.h>

#include "frontend/debrief.h"
#include "missions/control/services/services.h"
#include "platform/sound/sound.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "tests/frontend/missionpages_fixture.h"
#include "world/mission/missiondef.h"

namespace screentest {
namespace {

class Speech : public MissionPages {
 protected:
  void SetUp() override {
    MissionPages::SetUp();
    if (HasFatalFailure()) return;
    vnOPTIONS_ApplySound(vnOPTIONS_SetDefaults(vnOPTIONS_Get()));
    PLAT_SoundSetOutput(PLAT_SoundOutput::Null);
    ASSERT_EQ(vnSOUND_Init(), 1) << "the demo tree's sounds";
    def = vnMISSCONT_FindMissionDef(Platoon()->szCurrentLevel);
    ASSERT_NE(def, nullptr);
    vnFRONTEND_SetPlatoonFileName("inplay.plt");  // where the debriefing saves
    vnMISSCONT_SetRetriesUsed(0);
  }
  void TearDown() override {
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    mission = nullptr;
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
    MissionPages::TearDown();
  }
  SGE_TASK* Open(int32_t page) {
    SGE_Send(mission, SGM_FE_MISSION_PAGE, page, page == VNFE_PAGE_DEBRIEFING ? SGE_PtrParam(&results) : 0);
    return SGE_TaskData<VNFE_SCREEN>(mission)->hub.apPage[0];
  }
  void Close() { SGE_Send(mission, SGM_FE_MISSION_PAGE, VNFE_PAGE_NONE, 0); }
  // The slots playing the sound, and whether each is a dialogue slot.
  static int32_t Playing(int32_t sound, bool* dialogue = nullptr) {
    int32_t n = 0;
    for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) {
      const VNSOUND_CHANNEL* slot = vnSOUND_GetSlot(i);
      if (!slot || !(slot->dwFlags & VN_SOUND_SLOT_PLAYING) || slot->nId != sound) continue;
      ++n;
      if (dialogue) *dialogue = (slot->dwFlags & VN_SOUND_SLOT_DIALOGUE) != 0;
    }
    return n;
  }

  const VNMISSION_DEF* def = nullptr;
  VNMISSION_RESULTS results{};
};

TEST_F(Speech, EachPageSpeaksItsSoundFromItsFirstFrameUnderLoweredVolumesAndFreesIt) {
  const struct {
    int32_t page;
    int32_t sound;
  } cases[] = {{VNFE_PAGE_BRIEFING, def->nBriefingSound}, {VNFE_PAGE_DEBRIEFING, def->nDebriefingSound}};
  for (const auto& c : cases) {
    const float sfx = vnSOUND_GetSFXVolume(), music = vnSOUND_GetMusicVolume();
    SGE_TASK* page = Open(c.page);
    ASSERT_NE(page, nullptr) << c.page;
    EXPECT_EQ(Playing(c.sound), 0) << "spoken before the first frame: " << c.page;
    for (int32_t frame = 0; frame < 2; ++frame) SGE_Send(page, SGM_TASK_FRAME, 0, 0);
    bool dialogue = false;
    EXPECT_EQ(Playing(c.sound, &dialogue), 1) << c.page;
    EXPECT_TRUE(dialogue) << c.page;
    EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), sfx / 10) << c.page;
    EXPECT_FLOAT_EQ(vnSOUND_GetMusicVolume(), music / 10) << c.page;
    Close();
    EXPECT_EQ(Playing(c.sound), 0) << c.page;
    EXPECT_EQ(vnSOUND_PlayEffect(c.sound, nullptr), -1) << "the speech stays loaded: " << c.page;
    EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), sfx) << c.page;
    EXPECT_FLOAT_EQ(vnSOUND_GetMusicVolume(), music) << c.page;
  }
}

// A page that goes before its first frame never lowered the volumes: it must not put back the
// ones an earlier page lowered, which the player has changed since.
TEST_F(Speech, APageGoneBeforeItsFirstFrameLeavesTheVolumesAlone) {
  SGE_Send(Open(VNFE_PAGE_BRIEFING), SGM_TASK_FRAME, 0, 0);
  Close();
  vnSOUND_SetSFXVolume(0.5f);
  vnSOUND_SetMusicVolume(0.2f);
  Open(VNFE_PAGE_BRIEFING);
  Close();
  EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), 0.5f);
  EXPECT_FLOAT_EQ(vnSOUND_GetMusicVolume(), 0.2f);
}

}  // namespace
}  // namespace screentest

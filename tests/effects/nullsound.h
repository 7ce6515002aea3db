#pragma once
// Sound on the null output for the effect tests: a sound table of default entries in the content
// folder and a short tone under each named effect's file, loaded; vnSOUND_Close and
// PLAT_SoundSetOutput(PLAT_SoundOutput::Auto) undo it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sound/sound.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"

namespace nullsound {

inline void Start(const std::string& root, const std::vector<int32_t>& ids) {
  vnOPTIONS_ApplySound(vnOPTIONS_SetDefaults(vnOPTIONS_Get()));
  std::map<int32_t, vnSOUNDDEF_ENTRY> tuning;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id) tuning[id] = vnSOUNDDEF_ENTRY{};
  ASSERT_TRUE(vnWRITE_SoundDef(root, tuning));
  PLAT_SoundSetOutput(PLAT_SoundOutput::Null);
  ASSERT_EQ(vnSOUND_Init(), 1);
  for (int32_t id : ids) {
    vnWAV_SOUND s;
    s.rate = 22050;
    s.samples = vnWRITE_Tone(s.rate, 0.5f, 441.0f, 16000);
    ASSERT_TRUE(vnWRITE_WavFile(root, vnSOUND_GetEffect(id)->pszFile, s)) << id;
    ASSERT_EQ(vnSOUND_LoadEffect(id), 1) << id;
  }
}

}  // namespace nullsound

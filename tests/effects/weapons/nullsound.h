#pragma once
// Sound on the null output for effect tests: every effect defined with the default tuning, the
// given ones written as tones of `seconds` and loaded. The caller closes sound when done
// (vnSOUND_Close, then PLAT_SoundSetOutput(PLAT_SoundOutput::Auto)).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sound/sound.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"

namespace effecttest {

inline void StartNullSound(const std::string& root, const std::vector<int32_t>& ids,
                           float seconds = 0.5f) {
  vnOPTIONS_ApplySound(vnOPTIONS_SetDefaults(vnOPTIONS_Get()));
  std::map<int32_t, vnSOUNDDEF_ENTRY> tuning;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id) tuning[id] = vnSOUNDDEF_ENTRY{};
  ASSERT_TRUE(vnWRITE_SoundDef(root, tuning));
  PLAT_SoundSetOutput(PLAT_SoundOutput::Null);
  ASSERT_EQ(vnSOUND_Init(), 1);
  for (int32_t id : ids) {
    vnWAV_SOUND s;
    s.rate = 22050;
    s.samples = vnWRITE_Tone(s.rate, seconds, 441.0f, 16000);
    ASSERT_TRUE(vnWRITE_WavFile(root, vnSOUND_GetEffect(id)->pszFile, s)) << id;
    ASSERT_EQ(vnSOUND_LoadEffect(id), 1) << id;
  }
}

}  // namespace effecttest

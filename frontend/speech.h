#pragma once
// A mission page's speech: the briefing's or the debriefing's sound of the mission definition,
// loaded and played as dialogue on the page's first frame with the effects and music lowered
// under it; at the page's end the speech stops, its sound is freed and the volumes come back.
#include <cstdint>

struct VNFE_SPEECH {
  int32_t nSound;    // the effect id, -1 before the first frame
  int32_t nSlot;     // the channel slot it plays on, -1 none
  int32_t bStarted;  // the volumes are lowered
};

// Once per page, on its first frame; a negative sound plays nothing but still lowers the
// volumes, as the page always does.
void vnFESPEECH_Start(VNFE_SPEECH* speech, int32_t sound);
// Nothing when it never started: the volumes were never lowered.
void vnFESPEECH_End(VNFE_SPEECH* speech);

// The pages' speech over the sound layer.
#include "frontend/speech.h"

#include "platform/trace.h"
#include "shell/sound/sound.h"

void vnFESPEECH_Start(VNFE_SPEECH* speech, int32_t sound) {
  if (!speech || speech->bStarted) return;
  speech->bStarted = 1;
  speech->nSound = sound;
  speech->nSlot = -1;
  if (sound >= 0) {
    if (vnSOUND_LoadEffect(sound)) speech->nSlot = vnSOUND_PlayDialogue(sound);
    else PLAT_Trace("FRONTEND: the mission's speech %d did not load\n", sound);
  }
  vnSOUND_DuckVolumes();
}

void vnFESPEECH_End(VNFE_SPEECH* speech) {
  if (!speech || !speech->bStarted) return;
  // The slot may carry another sound by now; only the speech is stopped.
  const VNSOUND_CHANNEL* slot = speech->nSlot >= 0 ? vnSOUND_GetSlot(speech->nSlot) : nullptr;
  if (slot && (slot->dwFlags & VN_SOUND_SLOT_PLAYING) && slot->nId == speech->nSound) vnSOUND_StopChannel(speech->nSlot);
  if (speech->nSound >= 0) vnSOUND_FreeEffect(speech->nSound);
  vnSOUND_RestoreVolumes();
  *speech = VNFE_SPEECH{-1, -1, 0};
}

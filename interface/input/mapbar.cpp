// The map bar of the user-input task: F10 steps the tactical maps round, and the bar comes back
// as the timer once a talking head or a lock that hid the maps is over.
#include "interface/input/internal.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/mission/accessors.h"

namespace {

constexpr int32_t kSoundClick = 59;
// Frames the bar waits after the maps were held hidden.
constexpr int32_t kReturnFrames = 3;

bool Held(const VNUI_DATA* ui) {
  return vnTALKHEAD_IsPlaying(vnMISSCONT_GetTalkingHeadTask()) || (ui->dwPointerFlags & VNUI_PF_LOCKED);
}

// The big map shown and recorded as shown, so that it comes back after a hide.
void ShowBigRecorded() {
  if (SGE_TASK* big = vnMISSCONT_GetBigTactMap()) SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
}

}  // namespace

void vnUI_CycleMapBar(VNUI_DATA* ui) {
  if (Held(ui)) return;
  vnSOUND_PlayEffect(kSoundClick, nullptr);
  const bool small = vnTactMap_IsSmallShown(), big = vnTactMap_IsBigShown();
  if (!small && !big) {
    PLAT_Trace("None->Timer\n");
    vnTactMap_ShowSmallView(0);
  } else if (!small) {
    PLAT_Trace("BIG->Small\n");
    vnTactMap_HideBig();
    vnTactMap_ShowSmallView(1);
  } else {
    if (big) {
      PLAT_Trace("BIG->Timer\n");
      vnTactMap_HideBig();
    }
    if (vnTactMap_IsTimerBar()) {
      PLAT_Trace("Timer->BIG\n");
      vnTactMap_HideSmall();
      ShowBigRecorded();
    } else {
      PLAT_Trace("SMALL->Timer\n");
      vnTactMap_ShowSmallView(0);
    }
  }
  ui->dwPointerFlags |= VNUI_PF_RESEND_SHAPE;
}

void vnUI_MapBarReturn(VNUI_DATA* ui) {
  if (Held(ui)) {
    ui->nMapBarCountdown = kReturnFrames;
    return;
  }
  if (ui->nMapBarCountdown > 0 && --ui->nMapBarCountdown == 1 && !vnTactMap_IsSmallShown() &&
      !vnTactMap_IsBigShown()) {
    vnTactMap_HideBig();
    vnTactMap_ShowSmallView(0);
  }
}

void vnUI_RestoreMapPanel(VNUI_DATA* ui) {
  const uint32_t flags = ui->dwPointerFlags;
  if (flags & VNUI_PF_RESTORE_BIG) {
    vnTactMap_HideSmall();
    vnTactMap_ShowBig();
  } else if (flags & (VNUI_PF_RESTORE_SMALL | VNUI_PF_RESTORE_TIMER)) {
    vnTactMap_HideBig();
    vnTactMap_ShowSmallView((flags & VNUI_PF_RESTORE_SMALL) ? 1 : 0);
  }
  ui->dwPointerFlags &= ~(VNUI_PF_RESTORE_TIMER | VNUI_PF_RESTORE_SMALL | VNUI_PF_RESTORE_BIG);
}

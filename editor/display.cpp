// The editor's display switch, which also shows the mission's network drawing.
#include "editor/aiedit.h"

#include "engine/display/display.h"
#include "world/bstar/bstar.h"
#include "world/mission/accessors.h"

int32_t vnAIEDIT_IsDisplayOn() { return vnMISSION_Context().bAIEditDisplay; }

int32_t vnAIEDIT_SetDisplay(int32_t on) {
  const int32_t old = vnMISSION_Context().bAIEditDisplay;
  if (SPW_DISPLAYCB* node = vnMISSCONT_GetNetworkDisplayNode()) {
    if (on == 1) SPW_EnableDisplayNode(node);
    else SPW_DisableDisplayNode(node);
  }
  vnMISSION_Context().bAIEditDisplay = on == 1;
  // The labels are made for what the network holds now; the editor's own edits rebuild them.
  if (on == 1) BSTAR_BuildDebugLabels(BSTAR_CurrentNetwork);
  return old;
}

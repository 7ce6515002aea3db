// The editor's display switch.
#include "editor/aiedit.h"

int32_t vnAIEDIT_IsDisplayOn() { return vnMISSION_Context().bAIEditDisplay; }

int32_t vnAIEDIT_SetDisplayOn(int32_t on) {
  const int32_t old = vnMISSION_Context().bAIEditDisplay;
  vnMISSION_Context().bAIEditDisplay = on != 0;
  return old;
}

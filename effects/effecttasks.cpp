// The effect task types' registration.
#include "effects/effecttasks.h"

#include <initializer_list>

#include "effects/particlejet.h"
#include "effects/scriptfx.h"

int32_t vnEFFECT_RegisterTaskTypes() {
  // Each registration runs in turn, and the first to return 0 stops the loop, so the ones after it
  // are not registered.
  for (int32_t (*reg)() : {vnPLASMAFIRE_Register, vnPARTICLEJET_Register})
    if (!reg()) return 0;
  return 1;
}

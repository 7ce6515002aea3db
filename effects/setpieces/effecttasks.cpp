// The effect task types' registration.
#include "effects/setpieces/effecttasks.h"

#include <initializer_list>

#include "effects/services/particlejet.h"
#include "effects/setpieces/flare.h"
#include "effects/setpieces/scriptfx.h"

int32_t vnEFFECT_RegisterTaskTypes() {
  // The types are registered in this order. The first registration that returns 0 stops the loop,
  // so the types after it stay unregistered and the whole call reports 0.
  for (int32_t (*reg)() : {vnEXPLOSIONFX_Register, vnPLASMABURST_Register, vnPLASMAFIRE_Register,
                           vnNUKEFX_Register, vnPARTICLEJET_Register, vnFLARE2_Register,
                           vnFLARE_Register})
    if (!reg()) return 0;
  return 1;
}

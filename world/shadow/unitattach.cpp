// Releasing what hangs on a unit's scene object.
#include "world/shadow/unitattach.h"

#include "world/shadow/shadow.h"

void vnUnit_RemoveShadow(SPW_DOBJECT* object) {
  if (VNSHADOW* shadow = vnShadow_Find(object)) vnShadow_Remove(shadow);
}

// Soldiers' voice lines.
#include "missions/control/services/unitvoice.h"

#include "shell/sound/sound.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

int32_t vnSOUND_PlayUnitVoice(const VNUNIT* unit, int32_t line) {
  // Returns -1 without playing for a null unit, a unit the platoon manager does not find among the
  // mission platoon's soldiers, a soldier with no profile, or a profile marked as having no voice.
  if (!unit) return -1;
  const VNPLATOON_UNIT* soldier =
      vnPLATMAN_FindUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(unit->dwId));
  const VNSOLDIER_PROFILE* profile = soldier ? vnPLATMAN_GetProfile(soldier->nProfile) : nullptr;
  if (!profile || profile->nVoiceType == VNSOLDIER_NO_VOICE) return -1;
  // The sound call takes the position as three plain floats.
  const float pos[3] = {unit->vPos.x, unit->vPos.y, unit->vPos.z};
  return vnSOUND_PlayVoice(profile->nVoiceType, line, pos);
}

// The plasma burst: a column of plasma puffs at its sequence component, a new one every
// interval, until "StopPlasma" or the end of the sequence.
#include <cstdio>
#include <iterator>

#include "effects/setpieces/scriptfx.h"
#include "effects/setpieces/scriptfx_internal.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "missions/control/sequences/ssbind.h"
#include "platform/trace.h"
#include "world/unitman/unitman.h"

namespace {

// These defaults are used until "SetSize" or "SetRate" changes them: a size of 20, a shrink rate
// of 0.375 and 0.1 seconds between puffs.
constexpr float kSize = 20.0f;
constexpr float kRate = 0.375f;
constexpr float kInterval = 0.1f;
// "SetSize" makes the rate this share of a sixteenth of the size.
constexpr float kRatePerSize = 0.3f / 16.0f;

// Create binds this table; Named dispatches on the ids. Names the table lacks give -1 and fall to
// the default case.
enum { kSetSize, kSetRate, kPlaySound, kStopPlasma };
constexpr VNSS_MSGNAME kNames[] = {{"SetSize", kSetSize},
                                   {"SetRate", kSetRate},
                                   {"PlaySound", kPlaySound},
                                   {"StopPlasma", kStopPlasma}};
constexpr int32_t kNameCount = static_cast<int32_t>(std::size(kNames));

// Emission is on from the start whether or not Bind succeeds. Without a component (and Frame
// passes no sender), Where fails and no puffs appear.
void Create(VNPLASMABURST* self, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  *self = VNPLASMABURST{};
  vnSCRIPTFX_Bind(p1, p2, &self->pDef, &self->pComponent, kNames, kNameCount);
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  self->fSize = kSize;
  self->fRate = kRate;
  self->fInterval = kInterval;
  self->bActive = 1;
}

void Destroy(VNPLASMABURST* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
}

// Like the nuke smoke, the timer is reset to zero, so the remainder past the interval is lost. An
// interval of 0.1 gives about ten puff groups a second at most.
void Frame(VNPLASMABURST* self) {
  if (!self->bActive) return;
  self->fTimer += SGE_GetFrameTime();
  if (self->fTimer < self->fInterval) return;
  self->fTimer = 0.0f;
  SPW_VECTOR at{};
  if (vnSCRIPTFX_Where(self->pComponent, 0, &at)) vnSCRIPTFX_PlasmaPuffs(at, self->fSize, self->fRate);
}

// Only the first number of the argument is read, so "3 4" gives 3. On failure, value is left as it
// was and the command is dropped.
bool ReadValue(const VNSS_COMMAND* command, float* value) {
  const char* text = vnSCRIPTFX_Argument(command);
  if (text && std::sscanf(text, "%f", value) == 1) return true;
  PLAT_Trace("PLASMABURST: argument [%s] is not a number\n", text ? text : "");
  return false;
}

void Named(VNPLASMABURST* self, SGE_TASK* task, SGE_PARAM sender, const VNSS_COMMAND* command) {
  float value = 0.0f;
  SPW_VECTOR at{};
  switch (vnSCRIPTFX_MessageId(command, kNames, kNameCount)) {
    // SetSize always overwrites the rate as well. For example, "SetSize 32" gives a size of 32 and
    // a rate of 0.3/16 × 32 = 0.6, undoing any earlier rate.
    case kSetSize:
      if (!ReadValue(command, &value)) return;
      self->fSize = value;
      self->fRate = kRatePerSize * value;
      return;
    // This message changes the seconds between puffs, not fRate.
    case kSetRate:
      if (ReadValue(command, &value)) self->fInterval = value;
      return;
    case kPlaySound:
      // The sound goes at the effect's own component, or else at the sender's. With neither there
      // is no sound.
      if (vnSCRIPTFX_Where(self->pComponent, sender, &at)) vnSCRIPTFX_PlasmaSound(at);
      return;
    case kStopPlasma:
      // Clearing bActive stops puffs at once, before the posted destroy is handled.
      self->bActive = 0;
      SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
      return;
    default: return;
  }
}

SGE_RESULT Answer(VNPLASMABURST* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task, p1, p2); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_SS_MESSAGE: Named(self, task, p1, SGE_ParamPtr<const VNSS_COMMAND>(p2)); return 0;
    // The task does not end itself except on "StopPlasma" or the sequence's end.
    case SGM_SS_SEQUENCE_ENDED: SGE_Post(task, SGM_TASK_DESTROY, 0, 0); return 0;
    default: return 0;
  }
}

}  // namespace

int32_t vnPLASMABURST_Register() {
  return vnUNIT_RegisterController<VNPLASMABURST, Answer>(
      VNTT_PLASMABURSTEFFECT, SGE_TTF_ALLOC_DATA, "PlasmaBurstEffect");
}

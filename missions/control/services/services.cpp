// The running mission's small services: letterbox, spawned bugs, bug holes, captured types,
// allowance, music, retries, failure text and spinning objects.
#include "missions/control/services/services.h"

#include <cmath>
#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller_internal.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/unittype/attributes.h"

namespace {

// A creature a mission may capture: the type flag, and its attribute value there at exactly 1.
constexpr uint32_t kAttrCapturable = 0x20000;
constexpr int32_t kAttrCaptureValue = 12;
constexpr int32_t kEndgameMusic = 8;

// A type counts only when its loaded attribute row exists, carries the capture flag and holds
// exactly 1.0f at that attribute; a type with no loaded row is never a target.
bool IsCaptureTarget(int32_t type) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(type);
  return row && (row->dwFlags & kAttrCapturable) && vnUNITATTR_Float(*row, kAttrCaptureValue) == 1.0f;
}

// Searches every captured table, not only the second one that the recorder fills, so a type
// entered in any table counts as captured.
bool IsCaptured(int32_t type) {
  for (const auto& table : vnMISSCONT_State().anCaptured)
    for (const int32_t t : table)
      if (t == type) return true;
  return false;
}

// The playing music is stopped even when the stream is VNMISSION_NO_MUSIC, so passing that value
// silences the mission.
void PlayMusic(int32_t stream) {
  vnSOUND_StopMusic();
  if (stream != VNMISSION_NO_MUSIC) vnSOUND_PlayStream(stream);
}

}  // namespace

// Without a controller task the request is dropped silently; nothing is queued for a later
// controller.
void vnMISSCONT_SetLetterbox(int32_t value) {
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_LETTERBOX, value, 0);
}

void vnMISSCONT_GiveInterfaceBack() { vnMISSCONT_SetLetterbox(VNMISSCONT_INTERFACE_BACK); }

// The cheapest test runs first, so a type of 0 or below never reaches the attribute lookup or the
// table search.
int32_t vnMISSCONT_BugTypeCaptured(int32_t type) {
  return type <= 0 || !IsCaptureTarget(type) || IsCaptured(type);
}

int32_t vnMISSCONT_RecordCapturedBugType(int32_t type) {
  if (type <= 0 || !IsCaptureTarget(type) || IsCaptured(type)) return 0;
  // The second table fills from its end.
  int32_t* table = vnMISSCONT_State().anCaptured[1];
  // A place holding 0 or below is free. Scanning down from the last index, the first free place
  // takes the type: with the last two places filled, the type goes to the third from the end. A
  // full table gives 0.
  for (int32_t i = VNMISSCONT_CAPTURED_TYPES - 1; i >= 0; --i) {
    if (table[i] > 0) continue;
    table[i] = type;
    return 1;
  }
  return 0;
}

int32_t vnMISSCONT_HasAllowance() {
  const VNMISSCONT_STATE& s = vnMISSCONT_State();
  return s.nAllowanceUsed < s.def.nRetBoats;
}

int32_t vnMISSCONT_GetAllowanceLeft() {
  const VNMISSCONT_STATE& s = vnMISSCONT_State();
  // The result is clamped because UseAllowance has no upper check: with 3 allowed and 5 used it
  // gives 0 rather than -2.
  return s.def.nRetBoats > s.nAllowanceUsed ? s.def.nRetBoats - s.nAllowanceUsed : 0;
}

void vnMISSCONT_UseAllowance() { ++vnMISSCONT_State().nAllowanceUsed; }

void vnMISSCONT_SetMusicFlag(int32_t flag) { vnMISSCONT_State().nMusicFlag = flag; }

void vnMISSCONT_PlayPendingMusic() {
  const VNMISSCONT_STATE& s = vnMISSCONT_State();
  // Any other flag value leaves the music as it is. The flag is not cleared here, so each call
  // while it is 1 restarts the first music.
  if (s.nMusicFlag == 1) PlayMusic(s.def.nFirstMusic);
}

void vnMISSCONT_PlayMissionMusic() { PlayMusic(vnMISSCONT_State().def.nMissionMusic); }

void vnMISSCONT_PlayEndgameMusic() { PlayMusic(kEndgameMusic); }

int32_t vnMISSCONT_GetRetriesLeft() { return vnMISSCONT_State().nRetriesLeft; }

int32_t vnMISSCONT_SetRetriesLeft(int32_t count) { return vnMISSCONT_State().nRetriesLeft = count; }

// Retries used live in the outside record rather than the mission state, which is why they can
// still be read after the mission ends.
int32_t vnMISSCONT_GetRetriesUsed() { return vnMISSCONT_Outside().nRetriesUsed; }

int32_t vnMISSCONT_SetRetriesUsed(int32_t count) { return vnMISSCONT_Outside().nRetriesUsed = count; }

const char* vnMISSCONT_SetFailureText(const char* text) {
  char*& kept = vnMISSCONT_State().pszFailureText;
  // The new text is copied before the old one is freed: a caller may pass the kept text itself.
  char* copy = nullptr;
  // A null text leaves the copy null, so the kept text is freed and the call returns null.
  if (text) {
    const size_t n = std::strlen(text) + 1;
    // The text lives as long as the mission's memory: the front end reads it after the end.
    SGE_MEMBLOCK* level = vnMISSCONT_Outside().pLevelBlock;
    // With no level block, or a failed allocation, the copy stays null. The old text is still
    // freed below, so the call ends with no text and returns null.
    copy = level ? static_cast<char*>(SGE_MemAlloc(level, static_cast<uint32_t>(n))) : nullptr;
    if (!copy) PLAT_Trace("vnMISSCONT_SetFailureText: no level memory for %zu bytes\n", n);
    else std::memcpy(copy, text, n);
  }
  if (kept) SGE_MemFree(kept);
  kept = copy;
  return kept;
}

const char* vnMISSCONT_GetFailureText() { return vnMISSCONT_State().pszFailureText; }

void vnMISSCONT_RotateObject(VNMISSCONT_SPINNER* spinner, float rate) {
  if (!spinner) return;
  // The angle accumulates over calls: a rate of 2 rad/s over a 0.25 s frame adds 0.5 rad.
  spinner->fAngle += rate * SGE_GetFrameTime();
  // Builds an axis-angle quaternion from the half angle. It has unit length only when vAxis does.
  const float s = std::sin(spinner->fAngle * 0.5f);
  const SPW_QUAT q{spinner->vAxis.x * s, spinner->vAxis.y * s, spinner->vAxis.z * s,
                   std::cos(spinner->fAngle * 0.5f)};
  if (spinner->pObject) {
    SPW_QUAT turned;
    // The new turn is composed with whatever qRotation held before this call, and the product
    // becomes the object's rotation.
    SPW_QuatMultiply(&q, &spinner->qRotation, &turned);
    spinner->pObject->t.qRot = turned;
  }
  // Overwritten even without an object, so the next call composes with this turn.
  spinner->qRotation = q;
}

// The verbs every mission's steps share.
#include "missions/scripts/frame.h"

#include <algorithm>
#include <cstdio>

#include "creatures/bugai.h"
#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/camera/camstate.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/tactmap/mappointer.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "world/attach/attach.h"
#include "world/bstar/search.h"
#include "world/marker/markerbar.h"
#include "world/mission/accessors.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// A shake's magnitude (hundredths of a radian), reach and the share left at its edge.
constexpr float kShakeMagnitude = 1.0f;
// vnMISSION_Shake always uses this reach and centres the shake on the camera; vnMISSION_ShakeAt
// callers pass their own reach.
constexpr float kShakeRadius = 500.0f;
// Every request built by vnMISSION_ShakeAt carries this edge share, whatever strength or reach the
// caller gives.
constexpr uint32_t kShakeEdgePercent = 50;

// Falls back to "MISSION" when there is no head or its row is not yet set, so traces from helpers
// given a null head, or run before Create sets pRow, still name something.
const char* Code(const VNMISSION_HEAD* h) { return h && h->pRow ? h->pRow->pszCode : "MISSION"; }

// The bound of apSequences and aRunners, both of VNMISSION_SEQUENCES entries.
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < VNMISSION_SEQUENCES; }

// Names a slot's file for traces. A negative slot, a slot past the row's own list (a row may list
// fewer than VNMISSION_SEQUENCES files), a null entry or a head with no row all read "(none)". For
// example, a row listing two files gives "(none)" for slot 3.
const char* SequenceFile(const VNMISSION_HEAD* h, int32_t slot) {
  const auto files = h->pRow ? h->pRow->sequences : std::span<const char* const>{};
  return slot >= 0 && static_cast<size_t>(slot) < files.size() && files[slot] ? files[slot]
                                                                              : "(none)";
}

// The id in the slot, -1 for none or a slot out of range.
template <size_t N>
int32_t Slot(const int32_t (&ids)[N], int32_t slot) {
  // The bound comes from the array itself, so one template serves anIcons and anPointers whatever
  // their sizes. A slot of -1 reads as -1, which the mark verbs take as "nothing there"; that is
  // how passing -1 for one slot of a pair skips that side.
  return slot >= 0 && static_cast<size_t>(slot) < N ? ids[slot] : -1;
}

// The result to the mission controller (p1 the exit code, p2 the closing fade's seconds).
void SendResult(int32_t result, int32_t fadeSeconds) {
  // With no controller task the result is dropped without a trace.
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_RESULT, result, fadeSeconds);
}

// Anything under one second, negatives included, becomes 0, no fade: -3 gives 0 and 2 gives 2.
int32_t Fade(int32_t seconds) { return seconds >= 1 ? seconds : 0; }

// Arms the result that vnMISSION_SendDueResult sends from Frame. fDueTime restarts at 0, so arming
// again replaces a pending result and its delay instead of adding to them, and bDueHeld is cleared
// so the result goes out once.
void Due(VNMISSION_HEAD* h, int32_t result, float seconds, int32_t fadeSeconds) {
  h->nDueResult = result;
  h->bDueHeld = 0;
  h->nDueFade = fadeSeconds;
  h->fDueDelay = seconds;
  h->fDueTime = 0.0f;
}

}  // namespace

// True when any bit of step is set, so a mask of several bits counts as done once one of them is:
// dwSteps 0b0100 with step 0b0110 gives true.
bool vnMISSION_Done(const VNMISSION_HEAD* h, uint32_t step) { return (h->dwSteps & step) != 0; }

// Needs h->pRow set, as Create does. The bit is set before the step's act runs. The row is the
// last in the step table whose dwBit equals step exactly. The step clock restarts unless that row
// keeps time; a step with no row always restarts it.
void vnMISSION_Fire(VNMISSION_HEAD* h, uint32_t step) {
  h->dwSteps |= step;
  const VNMISSION_STEP* row = nullptr;
  for (const VNMISSION_STEP& r : h->pRow->steps)
    if (r.dwBit == step) row = &r;
  if (row && row->act) row->act(h);
  if (!row || !row->bKeepsTime) h->fStepTime = 0.0f;
}

// The guard lets a bit's act run only once for as long as the bit stays set; the area, dialogue
// and sequence-end tables in the frame handler all fire through here.
bool vnMISSION_FireOnce(VNMISSION_HEAD* h, uint32_t step) {
  if (vnMISSION_Done(h, step)) return false;
  vnMISSION_Fire(h, step);
  return true;
}

// Restarting the step clock makes timers measured with fStepTime count from the phase change.
void vnMISSION_SetPhase(VNMISSION_HEAD* h, int32_t phase) {
  h->nPhase = phase;
  h->fStepTime = 0.0f;
}

// A line said while the last one cools down is a new line: the cool-down lapsing must not free
// the talking head under it.
void vnMISSION_Say(VNMISSION_HEAD* h, const VNTH_DEF* dialogue) {
  // Pace frees the talking head only while TALK_END is set, so clearing it here keeps TALKING set
  // until this line's own SGM_TALKHEAD_FINISHED arrives.
  h->dwSteps &= ~VNMISSION_STEP_TALK_END;
  h->fCoolDown = 0.0f;
  vnTALKHEAD_Play(vnMISSCONT_GetTalkingHeadTask(), dialogue);
  h->dwSteps |= VNMISSION_STEP_TALKING;
}

// Stays true through the cool-down: both bits remain set until Pace clears them.
bool vnMISSION_Talking(const VNMISSION_HEAD* h) { return vnMISSION_Done(h, VNMISSION_STEP_TALKING); }

// Sent at once, and unlike vnMISSION_Lose it leaves the script running in its current phase.
void vnMISSION_Win(const VNMISSION_HEAD* h, int32_t fadeSeconds) {
  PLAT_Trace("%s: won\n", Code(h));
  SendResult(VNMISSCONT_EXIT_WON, Fade(fadeSeconds));
}

// The failure text is set before the result goes out, so it is in place when the controller
// handles the result. Halt then moves the script to its end phase and keeps the phase it left.
void vnMISSION_Lose(VNMISSION_HEAD* h, const char* failureText) {
  PLAT_Trace("%s: lost\n", Code(h));
  vnMISSCONT_SetFailureText(failureText);
  SendResult(VNMISSCONT_EXIT_LOST, 0);
  vnMISSION_Halt(h);
}

// No trace here; vnMISSION_SendDueResult traces "won" when the delay runs out, whereas LoseAfter
// traces at once.
void vnMISSION_WinAfter(VNMISSION_HEAD* h, float seconds, int32_t fadeSeconds) {
  Due(h, VNMISSCONT_EXIT_WON, seconds, Fade(fadeSeconds));
}

void vnMISSION_LoseAfter(VNMISSION_HEAD* h, float seconds, const char* failureText) {
  PLAT_Trace("%s: lost\n", Code(h));
  vnMISSCONT_SetFailureText(failureText);
  Due(h, VNMISSCONT_EXIT_LOST, seconds, 0);
}

// The win goes out now, then a held result is armed: vnMISSION_SendDueResult sends it again on
// every frame and never clears it, and Halt leaves a held result in place.
void vnMISSION_HoldWin(VNMISSION_HEAD* h) {
  vnMISSION_Win(h);
  Due(h, VNMISSCONT_EXIT_WON, 0.0f, 0);
  h->bDueHeld = 1;
}

// A result of 0 means nothing pending, so only non-zero exit codes can be sent. A delay of 0 or
// less sends on the first frame. Otherwise the result goes out on the first frame whose running
// time passes the delay: with a 2.0 s delay and 0.5 s frames, times 0.5 to 2.0 wait and the fifth
// frame, at 2.5, sends it.
void vnMISSION_SendDueResult(VNMISSION_HEAD* h, float delta) {
  if (!h->nDueResult) return;
  if (h->bDueHeld) {
    SendResult(h->nDueResult, h->nDueFade);
    return;
  }
  h->fDueTime += delta;
  if (h->fDueDelay > 0.0f && h->fDueTime <= h->fDueDelay) return;
  // The pending result is cleared before sending, so it goes out only once.
  const int32_t result = h->nDueResult;
  h->nDueResult = 0;
  if (result == VNMISSCONT_EXIT_WON) PLAT_Trace("%s: won\n", Code(h));
  SendResult(result, h->nDueFade);
}

// The snapshot that vnMISSION_Resume restores.
void vnMISSION_Keep(VNMISSION_HEAD* h) {
  h->nSavedPhase = h->nPhase;
  h->fSavedStepTime = h->fStepTime;
}

// The row's halt hook runs first. A pending result that is not held is dropped, so a WinAfter or
// LoseAfter still counting never arrives, while a HoldWin result stays. The phase is kept before
// the script moves to the row's end phase.
void vnMISSION_Halt(VNMISSION_HEAD* h) {
  if (h->pRow->halt) h->pRow->halt(h);
  if (!h->bDueHeld) h->nDueResult = 0;
  vnMISSION_Keep(h);
  h->nPhase = h->pRow->nEndPhase;
}

// Restores only phase and step clock from the last Keep or Halt; a result dropped by Halt is not
// brought back.
void vnMISSION_Resume(VNMISSION_HEAD* h) {
  h->nPhase = h->nSavedPhase;
  h->fStepTime = h->fSavedStepTime;
}

SPW_VECTOR vnMISSION_CameraAt() {
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  return eye ? eye->t.vPos : SPW_VECTOR{};
}

// The flights' rotations are written by hand; they fly as unit quaternions.
float vnMISSION_GlowSize(float r) { return 0.7f + 0.5f * r; }

// Alpha grows linearly from 0 at radius 15 to about 255 at radius 60 and is clamped outside that:
// radius 37.5 gives (0.625 - 0.25) * 1.3333 * 255 = 127.5, cast to 127.
uint32_t vnMISSION_GlowAlpha(float radius) {
  const float a = (radius / 60.0f - 0.25f) * 1.3333f * 255.0f;
  return static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f));
}

// Creates the sprite on the first call and stores it in *glow; later calls reuse it and update its
// place, size and colour. The caller must keep *glow null until then.
void vnMISSION_FlareGlow(SPW_SPRITESET* set, const SPW_VECTOR& at, float radius, SPW_SPRITE** glow) {
  static constexpr uint32_t kGlowFlags = SPW_SPRITE_ADDITIVE | SPW_SPRITE_COLOURED;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!set || !scene || !glow) return;
  // GlowSize of a random 0..1 gives 0.7 to 1.2, so each call picks a new half size between 0.35
  // and 0.6, which makes the glow flicker.
  const float half = 0.5f * vnMISSION_GlowSize(vnMISSION_Rand01());
  // White with the alpha in the top byte: radius 37.5 gives alpha 127, colour 0x7FFFFFFF.
  const uint32_t colour = vnMISSION_GlowAlpha(radius) << 24 | 0x00FFFFFFu;
  SPW_SPRITEPLACE place{};
  place.x = at.x;
  place.y = at.y;
  place.z = at.z + VNMISSION_GLOW_RAISE;
  place.fScale = 1.0f;
  // If creation fails *glow stays null, and the next call tries again.
  if (!*glow) *glow = SPW_CreateSprite(scene, set, &place, half, half, 0.0f, &colour, kGlowFlags);
  if (!*glow) return;
  (*glow)->place = place;
  (*glow)->fHalfWidth = (*glow)->fHalfHeight = half;
  // Every corner gets the same colour, so the glow is flat rather than graded.
  for (uint32_t& c : (*glow)->adwColour) c = colour;
}

// Does nothing when there is no camera state task.
void vnMISSION_SetCameraYaw(float yaw) {
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask())
    SGE_Send(camera, SGM_CAMERA_SET_YAW, SGE_PtrParam(&yaw), 0);
}

// Does nothing without a camera control. The tag goes into the control's report value with the
// REPORT flag set, and STAY is set as well. The rotations are normalised on local copies, so the
// caller's quaternions stay unchanged and need not be unit length.
void vnMISSION_Flight(int32_t tag, const SPW_VECTOR& from, const SPW_QUAT& fromRot,
                      const SPW_VECTOR& to, const SPW_QUAT& toRot, float seconds) {
  VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  if (!c) return;
  c->nReportValue = tag;
  c->dwFlags = VNMISSCONT_CAMCTL_REPORT | VNMISSCONT_CAMCTL_STAY;
  SPW_QUAT a = fromRot, b = toRot;
  SPW_QuatNormalise(&a);
  SPW_QuatNormalise(&b);
  vnMISSCONT_CameraControlBegin(seconds, &from, &a, &to, &b);
}

// Same start and end, so the camera stays on one shot for the given seconds. The flags are
// replaced by STAY alone, so no report is asked for.
void vnMISSION_HoldShot(const SPW_VECTOR& at, const SPW_QUAT& rot, float seconds) {
  VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  if (!c) return;
  c->dwFlags = VNMISSCONT_CAMCTL_STAY;
  SPW_QUAT q = rot;
  SPW_QuatNormalise(&q);
  vnMISSCONT_CameraControlBegin(seconds, &at, &q, &at, &q);
}

// Shakes around the camera itself with the default magnitude and reach.
void vnMISSION_Shake(float seconds) {
  vnMISSION_ShakeAt(vnMISSION_CameraAt(), kShakeMagnitude, seconds, kShakeRadius);
}

void vnMISSION_ShakeAt(const SPW_VECTOR& at, float strength, float seconds, float reach) {
  SGE_TASK* camera = vnMISSCONT_GetCameraStateTask();
  if (!camera) return;
  VNCAMERA_SHAKE_REQUEST shake{at, strength, seconds, 1, reach, kShakeEdgePercent};
  // The request is a local passed by pointer; nothing is sent without a camera state task.
  SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
}

// An out-of-range slot gives null with no trace and leaves the runners alone. A slot whose
// definition failed to load in LoadSequences gets a trace and an empty handle, so vnMISSION_Runner
// reports it as not running.
SGE_TASK* vnMISSION_StartSequence(VNMISSION_HEAD* h, int32_t slot, SGE_PARAM user1,
                                  SGE_PARAM user2) {
  if (!ValidSlot(slot)) return nullptr;
  SGE_TASK* runner = h->apSequences[slot] ? vnSS_Start(h->apSequences[slot], user1, user2) : nullptr;
  // The runner is kept as a handle and resolved on each use through vnMISSION_Runner.
  h->aRunners[slot] = runner ? vnSS_Handle(runner) : VNSS_HANDLE{};
  if (!runner)
    PLAT_Trace("%s: sequence \"%s\" did not start; its step goes on without it\n", Code(h),
               SequenceFile(h, slot));
  return runner;
}

// Null for a slot out of range, one never started, or one whose end SequenceEnded has already
// cleared.
SGE_TASK* vnMISSION_Runner(const VNMISSION_HEAD* h, int32_t slot) {
  return ValidSlot(slot) ? vnSS_Resolve(h->aRunners[slot]) : nullptr;
}

// The slot is recorded before starting, because SequenceEnded compares each ending slot with
// nOpeningSlot. When the opening does not start, the team is stood at the landing area and
// bOpeningLost is set; the next Frame then ends the opening with lost set, which raises the drop
// ship's missed events.
bool vnMISSION_Open(VNMISSION_HEAD* h, int32_t slot) {
  h->nOpeningSlot = slot;
  if (vnMISSION_StartSequence(h, slot)) return true;
  char why[160];
  // The reason is cut to fit 160 bytes if the file name is long.
  std::snprintf(why, sizeof why, "the opening \"%s\" did not play", SequenceFile(h, slot));
  vnMISSCONT_StandAtLandingArea(Code(h), why);
  h->bOpeningLost = 1;
  return false;
}

// Looks up the name in the current network; with no network or no such node, the controller stands
// the team at its landing area and that node is returned, along with a reason naming the missing
// one.
BSTAR_Node* vnMISSION_LandingNode(const VNMISSION_HEAD* h, const char* name) {
  if (BSTAR_Node* node = BSTAR_CurrentNetwork ? BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name)
                                              : nullptr)
    return node;
  char why[96];
  std::snprintf(why, sizeof why, "no landing node \"%s\"", name);
  return vnMISSCONT_StandAtLandingArea(Code(h), why);
}

// Checked at the end rather than at the disembark: some openings let the troops out by their
// own sequence commands, and the check must hold whichever way the team comes down.
void vnMISSION_OpeningEnded(VNMISSION_HEAD* h, int32_t slot) {
  // Only the recorded opening counts. Clearing nOpeningSlot first means a second end of the same
  // slot does nothing.
  if (slot < 0 || slot != h->nOpeningSlot) return;
  h->nOpeningSlot = VNMISSION_NO_OPENING;
  char why[160];
  std::snprintf(why, sizeof why, "the opening \"%s\" ended without landing the team",
                SequenceFile(h, slot));
  vnMISSCONT_StandStraysAtLandingArea(Code(h), why);
}

// VNMISSION_NO_SEQUENCE asks for no runner. Any other slot needs a live runner, or nothing is
// created and false is returned. Empty ids disembark the platoon; otherwise only the listed units
// leave. The task is made a child of the mission task, which is how the frame handler's
// StillDisembarking finds it.
bool vnMISSION_Disembark(VNMISSION_HEAD* h, int32_t slot, SGE_PARAM doors, SGE_PARAM ship,
                         std::span<const int32_t> ids) {
  SGE_TASK* runner = slot == VNMISSION_NO_SEQUENCE ? nullptr : vnMISSION_Runner(h, slot);
  if (!runner && slot != VNMISSION_NO_SEQUENCE) return false;
  VNSS_DISEMBARK_REQUEST request{};
  request.pDoors = SGE_ParamPtr<const float>(doors);
  request.pSequence = runner;
  request.pUnitIds = ids.empty() ? nullptr : ids.data();
  request.nUnitIds = static_cast<int32_t>(ids.size());
  request.dwFlags =
      (ids.empty() ? VNSS_DISEMBARK_PLATOON : VNSS_DISEMBARK_IDS) | VNSS_DISEMBARK_RELEASE_CAMERA;
  request.pCameraShip = SGE_ParamPtr<SGE_TASK>(ship);
  // The request is a local passed by pointer at creation, and doors goes both into the request and
  // as the task's second parameter.
  return SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, h->pTask, nullptr, SGE_PtrParam(&request), doors) !=
         nullptr;
}

// A second call while the boat comes in would bring another and lose the first one's runner.
VNMISSION_BOAT vnMISSION_CallBoat(VNMISSION_HEAD* h, int32_t slot, uint32_t doneStep) {
  // Refused while a runner lives in the slot or once doneStep is set, so at most one boat is on
  // its way and none comes after that step. FAILED means the sequence did not start, which
  // StartSequence has traced.
  if (vnMISSION_Runner(h, slot) || vnMISSION_Done(h, doneStep)) return VNMISSION_BOAT::REFUSED;
  return vnMISSION_StartSequence(h, slot) ? VNMISSION_BOAT::STARTED : VNMISSION_BOAT::FAILED;
}

// The endgame music plays even when the sequence does not start.
void vnMISSION_RetrievalOut(VNMISSION_HEAD* h, int32_t slot) {
  vnMISSION_StartSequence(h, slot);
  vnMISSCONT_PlayEndgameMusic();
}

// An out-of-range slot gives -1 and adds nothing. An icon already in the slot is removed first (-1
// for the pointer slot leaves pointers alone). The new id is stored, and an id of -1 leaves the
// slot reading empty.
int32_t vnMISSION_PutIcon(VNMISSION_HEAD* h, int32_t slot, uint32_t kind, const SPW_VECTOR& at,
                          bool shown, const float* origin) {
  if (slot < 0 || slot >= VNMISSION_ICONS) return -1;
  vnMISSION_Unmark(h, slot, -1);
  return h->anIcons[slot] = vnEventIcon_AddIcon(kind, origin, nullptr, &at, shown ? 1 : 0);
}

int32_t vnMISSION_PutPointer(VNMISSION_HEAD* h, int32_t slot, const SPW_VECTOR& at, int32_t kind,
                             uint32_t flags, uint32_t colour, bool shown) {
  // The same rules as PutIcon, for the pointer slots.
  if (slot < 0 || slot >= VNMISSION_POINTERS) return -1;
  vnMISSION_Unmark(h, -1, slot);
  return h->anPointers[slot] = vnTactMap_AddPointer(&at, 0, kind, flags, colour, shown ? 1 : 0);
}

int32_t vnMISSION_MarkUnit(VNMISSION_HEAD* h, int32_t slot, const VNUNIT* unit,
                           const VNMISSION_MARK& look) {
  // The pointer gets the unit's current position and id with the look's kind, flags and colour; a
  // null unit gives -1.
  if (slot < 0 || slot >= VNMISSION_POINTERS || !unit) return -1;
  vnMISSION_Unmark(h, -1, slot);
  return h->anPointers[slot] = vnTactMap_AddPointer(&unit->vPos, static_cast<int32_t>(unit->dwId),
                                                    look.nPointerKind, look.dwPointerFlags,
                                                    look.dwPointerColour, look.bShown ? 1 : 0);
}

// Uses the tactical map's default pointer look.
int32_t vnMISSION_PutZonePointer(VNMISSION_HEAD* h, int32_t slot, const SPW_VECTOR& at) {
  if (slot < 0 || slot >= VNMISSION_POINTERS) return -1;
  vnMISSION_Unmark(h, -1, slot);
  return h->anPointers[slot] = vnTactMap_AddDefaultPointer(&at);
}

void vnMISSION_Mark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                    const SPW_VECTOR& at, const VNMISSION_MARK& look) {
  // Only empty slots are filled, so repeated calls leave an existing mark where it is; use
  // vnMISSION_MoveMark to shift one. The icon is raised by fIconRaise while the pointer stays at
  // the position: z 10 with a raise of 5 puts the icon at z 15.
  if (Slot(h->anIcons, iconSlot) == -1) {
    const SPW_VECTOR raised{at.x, at.y, at.z + look.fIconRaise};
    vnMISSION_PutIcon(h, iconSlot, look.dwIconKind, raised, look.bShown);
  }
  if (Slot(h->anPointers, pointerSlot) == -1)
    vnMISSION_PutPointer(h, pointerSlot, at, look.nPointerKind, look.dwPointerFlags,
                         look.dwPointerColour, look.bShown);
}

const BSTAR_Node* vnMISSION_MarkNode(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                                     const char* node, const VNMISSION_MARK& look) {
  // A missing node is traced by vnMISSION_FindNode; nothing is marked and null is returned.
  const BSTAR_Node* n = vnMISSION_FindNode(Code(h), node);
  if (n) vnMISSION_Mark(h, iconSlot, pointerSlot, n->vCentre, look);
  return n;
}

const BSTAR_Node* vnMISSION_MoveMark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                                     const char* node, const VNMISSION_MARK& look) {
  // Clearing first lets vnMISSION_Mark's empty-slot check accept the new place.
  vnMISSION_Unmark(h, iconSlot, pointerSlot);
  return vnMISSION_MarkNode(h, iconSlot, pointerSlot, node, look);
}

void vnMISSION_Unmark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot) {
  // A slot of -1 or out of range skips that side; Destroy clears every slot when the script ends.
  if (const int32_t icon = Slot(h->anIcons, iconSlot); icon != -1) {
    vnEventIcon_Remove(icon);
    h->anIcons[iconSlot] = -1;
  }
  if (const int32_t pointer = Slot(h->anPointers, pointerSlot); pointer != -1) {
    vnTactMap_RemovePointer(pointer);
    h->anPointers[pointerSlot] = -1;
  }
}

// Shows the icon and the pointer's blip and ring. DimMark hides the icon and ring but leaves the
// blip; StopMark also hides the blip.
void vnMISSION_FlashMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot) {
  if (const int32_t icon = Slot(h->anIcons, iconSlot); icon != -1) vnEventIcon_Show(icon);
  if (const int32_t pointer = Slot(h->anPointers, pointerSlot); pointer != -1) {
    vnTactMap_ShowPointerBlip(pointer);
    vnTactMap_SetPointerRing(pointer, 1);
  }
}

void vnMISSION_DimMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot) {
  if (const int32_t icon = Slot(h->anIcons, iconSlot); icon != -1) vnEventIcon_Hide(icon);
  if (const int32_t pointer = Slot(h->anPointers, pointerSlot); pointer != -1)
    vnTactMap_SetPointerRing(pointer, 0);
}

void vnMISSION_StopMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot) {
  vnMISSION_DimMark(h, iconSlot, pointerSlot);
  if (const int32_t pointer = Slot(h->anPointers, pointerSlot); pointer != -1)
    vnTactMap_HidePointerBlip(pointer);
}

bool vnMISSION_LoadPictures(const VNMISSION_HEAD* h, std::span<const char* const> textures,
                            std::span<const uint32_t> ids, SPW_SPRITESET** sets) {
  const SPW_UV origin{0.0f, 0.0f}, whole{1.0f, 1.0f};
  // Makes one set per texture and id pair, up to the shorter span, so sets must hold that many
  // entries. A texture id of 0 counts as not found.
  for (size_t k = 0; k < textures.size() && k < ids.size(); ++k) {
    const int32_t texture = vnMISSCONT_GetEffectTextureID(textures[k]);
    sets[k] = texture ? SPW_CreateSpriteSet(texture, ids[k], &origin, &whole, &whole, &whole, 1.0f)
                      : nullptr;
    if (!sets[k]) {
      PLAT_Trace("%s: no picture \"%s\"\n", Code(h), textures[k]);
      // Stops at the first failure: earlier sets stay made, the failed entry is null and later
      // entries are not touched.
      return false;
    }
  }
  return true;
}

void vnMISSION_DrawPictureOver(const VNFX_ATTACHNODE* node, const SPW_SPRITESET* set,
                               const VNUNIT* unit, float lift, float width, float height) {
  // Draws only when node, set and unit are all there, at the unit's position lifted by lift.
  if (!node || !set || !unit) return;
  const SPW_VECTOR at{unit->vPos.x, unit->vPos.y, unit->vPos.z + lift};
  vnMARK_DrawPicture(vnFX_AttachNodeGetDrawRecord(node), at, width, height, set->nTexture);
}

void vnMISSION_HudLine(const VNMISSION_HEAD* h, const char* text) {
  PLAT_Trace("%s: HUD \"%s\"\n", Code(h), text);
  // Every HUD line is traced with the mission code before it is shown.
  vnHUD_Message(text, 1);
}

void vnMISSION_HudLocaleLine(const VNMISSION_HEAD* h, int32_t line) {
  vnMISSION_HudLine(h, vnLOCALE_GetLine(line));
}

void vnMISSION_TimedHudLine(const VNMISSION_HEAD* h, const char* text, float seconds) {
  PLAT_Trace("%s: HUD \"%s\" for %.0f s\n", Code(h), text, seconds);
  vnHUD_TimedMessage(text, seconds);
}

void vnMISSION_HudCount(const VNMISSION_HEAD* h, char* buffer, size_t size, int32_t line,
                        int32_t count, int32_t tailLine) {
  // The caller's buffer holds the text and it is cut to size: lines "A" and "B" with count 3 give
  // "A 3 B".
  std::snprintf(buffer, size, "%s %d %s", vnLOCALE_GetLine(line), count, vnLOCALE_GetLine(tailLine));
  vnMISSION_HudLine(h, buffer);
}

void vnMISSION_Objective(const VNMISSION_HEAD* h, int32_t base) {
  // The objective text is chosen by the current phase, so it follows vnMISSION_SetPhase.
  vnMISSION_HudLine(h, vnLOCALE_GetString(base, h->nPhase));
}

void vnMISSION_ObjectiveCount(const VNMISSION_HEAD* h, int32_t base, int32_t count,
                              int32_t whatLine) {
  // Longer text is cut to 255 characters.
  char line[256];
  std::snprintf(line, sizeof line, "%s (%d %s)", vnLOCALE_GetString(base, h->nPhase), count,
                vnLOCALE_GetLine(whatLine));
  vnMISSION_HudLine(h, line);
}

float vnMISSION_Rand01() {
  // Divides by PLAT_RAND_MAX, so results from 0 up to that maximum map onto 0..1 with both ends
  // included.
  return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX);
}

// Odd draws give 1, even draws -1.
float vnMISSION_RandSign() { return PLAT_Rand() % 2 ? 1.0f : -1.0f; }

VNJET* vnMISSION_Plume(const VNMISSION_PLUME& plume, SPW_SPRITESET* set, const SPW_VECTOR& at,
                       const SPW_VECTOR& dir) {
  // Null when there is no particle jet task or no sprite set.
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (!jets || !set) return nullptr;
  VNJET_REQUEST r{};
  r.dwFlags = plume.dwKind;
  r.vPos = at;
  r.vDir = dir;
  // Spread and the spin range of -4 to 4 are the same for every plume; the rest comes from the
  // plume record, with its kind used as the request flags.
  r.fSpread = 0.1f;
  r.fSpeed = plume.fSpeed, r.fSpeedVar = plume.fSpeedVar;
  r.fSize = plume.fSize, r.fSizeVar = plume.fSizeVar;
  r.pSet = set;
  r.nFrames = plume.nFrames;
  r.fRate = plume.fRate;
  r.fLife = plume.fLife;
  r.fWindDrag = plume.fWindDrag;
  r.fSpinMin = -4.0f, r.fSpinMax = 4.0f;
  r.fGrowth = plume.fGrowth;
  return SGE_Ask<VNJET>(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
}

VNJET* vnMISSION_FireColumn(const SPW_VECTOR& at, SPW_SPRITESET* set) {
  // A fixed plume record, passed to vnMISSION_Plume like any other.
  static constexpr VNMISSION_PLUME kColumn{
      VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN,
      14.4f, 0.4f, 7.0f, 0.3f, 16, 12.0f, 4.5f, 0.4f, 1.4f};
  return vnMISSION_Plume(kColumn, set, at);
}

// A character of the mission's own made for the human player unless the record names another;
// its unit id, 0 after a trace naming it.
static uint32_t MadeCharacter(const char* code, VNMISSCONT_NEWUNIT c, const char* name,
                              VNPLATOON_UNIT** soldier) {
  // A player of 0 is replaced by the human player's id, if there is one; c is a copy, so the
  // caller's record is unchanged.
  if (!c.dwPlayer)
    if (const VNPLAYER* human = vnUNITMAN_GetHumanPlayer()) c.dwPlayer = human->dwId;
  *soldier = vnMISSCONT_CreateUnit(&c);
  // Gives 0 both when no soldier is made and when its roster id does not resolve to a unit, so
  // callers treat 0 as "no character".
  const uint32_t id = *soldier ? static_cast<uint32_t>((*soldier)->nRosterId) : 0;
  if (id && vnUNITMAN_GetUnit(id)) return id;
  if (name)
    PLAT_Trace("%s: no character \"%s\"; his steps are skipped\n", code, name);
  else
    PLAT_Trace("%s: no character of type %d; his steps are skipped\n", code, c.nType);
  return 0;
}

// Both soldier and joined must point somewhere. joined becomes 1 only when the made soldier is
// among the platoon's units.
uint32_t vnMISSION_MakeRecruit(const VNMISSION_HEAD* h, int32_t type, int32_t profile,
                               int32_t rank, const char* name, VNPLATOON_UNIT** soldier,
                               int32_t* joined) {
  VNMISSCONT_NEWUNIT create{};
  create.nType = type;
  create.nProfile = profile;
  create.nRank = rank;
  create.pszName = name;
  create.vDir = {0.0f, 1.0f, 0.0f};
  create.bJoin = 1;
  create.bInWorld = 1;
  const uint32_t id = MadeCharacter(Code(h), create, name, soldier);
  *joined = 0;
  if (const VNPLATOON* platoon = vnMISSCONT_GetPlatoon())
    for (const VNPLATOON_UNIT* member : platoon->apUnits)
      if (*soldier && member == *soldier) *joined = 1;
  return id;
}

// An id of 0 means no unit.
VNUNIT* vnMISSION_Unit(uint32_t id) { return id ? vnUNITMAN_GetUnit(id) : nullptr; }

SGE_RESULT vnMISSION_ToUnit(const VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Gives 0 when there is no unit or no controller, so a 0 cannot be told apart from a handler
  // that answered 0.
  return unit && unit->pController ? SGE_Send(unit->pController, msg, p1, p2) : 0;
}

SGE_RESULT vnMISSION_ToUnit(uint32_t id, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return vnMISSION_ToUnit(vnMISSION_Unit(id), msg, p1, p2);
}

SGE_RESULT vnMISSION_ToMover(const VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return unit && unit->pMover ? SGE_Send(unit->pMover, msg, p1, p2) : 0;
}

SGE_RESULT vnMISSION_ToMover(uint32_t id, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return vnMISSION_ToMover(vnMISSION_Unit(id), msg, p1, p2);
}

void vnMISSION_ToComputerType(int32_t type, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  vnUNITMAN_SendToPlayerType(vnUNITMAN_GetComputerPlayerId(), type, msg, p1, p2);
}

// 0 when there is no unit manager.
int32_t vnMISSION_CountType(int32_t type) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  return manager ? static_cast<int32_t>(SGE_Send(manager, SGM_UNITMAN_COUNT_TYPE, type, 0)) : 0;
}

// 0 when there is no HUD task.
uint32_t vnMISSION_LeaderId() {
  SGE_TASK* hud = vnHUD_GetObject();
  return hud ? static_cast<uint32_t>(SGE_Send(hud, SGM_VN_HUD_LEADER_ID, 0, 0)) : 0;
}

void vnMISSION_Select(VNUNIT* unit) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (unit && manager) SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), unit->dwPlayer);
}

// Squared, to be compared with a squared limit without a square root: a velocity of (3, 4, 0)
// gives 25.
float vnMISSION_SpeedSquared(const VNUNIT* unit) {
  if (!unit || !unit->pMove) return 0.0f;
  const SPW_VECTOR& v = unit->pMove->vVel;
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

VNUNIT* vnMISSION_MakeUnit(int32_t type, uint32_t player, const SPW_VECTOR& at, const SPW_VECTOR& dir) {
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = player;
  create.vPos = at;
  create.vDir = dir;
  create.nBinding = 1;
  return vnUNITMAN_CreateUnit(&create, nullptr);
}

// Gives the running mission's head only when that mission runs this row, so a row's own code can
// reach its state and gets null while another mission runs.
VNMISSION_HEAD* vnMISSION_RunningHead(const VNMISSION_ROW& row) {
  VNMISSION_HEAD* h = vnMISSION_HeadOf(vnMISSCONT_GetMissionTask());
  return h && h->pRow == &row ? h : nullptr;
}

uint32_t vnMISSION_MakeCharacter(const VNMISSION_HEAD* h, const VNMISSCONT_NEWUNIT& create,
                                 const char* label, VNPLATOON_UNIT** soldier) {
  const uint32_t id = MadeCharacter(Code(h), create, label, soldier);
  // The label is set only on a unit that was made.
  if (id) vnUNIT_SetLabel(vnUNITMAN_GetUnit(id), label);
  return id;
}

uint32_t vnMISSION_PlaceCharacter(const VNMISSION_HEAD* h, const VNMISSION_CHARACTER& who,
                                  const SPW_VECTOR& at, const SPW_VECTOR& dir,
                                  VNPLATOON_UNIT** soldier) {
  VNMISSCONT_NEWUNIT create{};
  create.nType = who.nType;
  create.nRank = who.nRank;
  create.nProfile = who.nProfile;
  create.pszName = who.pszName;
  create.bInWorld = 1;
  create.vPos = at;
  create.vDir = dir;
  // With a label, the character is labelled once made; without one, traces name it by pszName.
  if (who.pszLabel) return vnMISSION_MakeCharacter(h, create, who.pszLabel, soldier);
  return MadeCharacter(Code(h), create, who.pszName, soldier);
}

uint32_t vnMISSION_PlaceCharacter(const VNMISSION_HEAD* h, const VNMISSION_PLACED& placed,
                                  VNPLATOON_UNIT** soldier) {
  return vnMISSION_PlaceCharacter(h, placed.who, placed.vPos, placed.vDir, soldier);
}

// ids and soldiers must each hold table.size() entries; a character not made leaves 0 in its id.
void vnMISSION_PlaceCharacters(const VNMISSION_HEAD* h, std::span<const VNMISSION_PLACED> table,
                               uint32_t* ids, VNPLATOON_UNIT** soldiers) {
  for (size_t i = 0; i < table.size(); ++i)
    ids[i] = vnMISSION_PlaceCharacter(h, table[i], &soldiers[i]);
}

void vnMISSION_KeepBugPlace(const VNUNIT* bug, VNMISSION_BUGPLACE* place) {
  if (!bug) return;
  place->vPos = bug->vPos;
  // The heading is kept only when its x or y is non-zero, so a bug standing with no heading keeps
  // the direction kept before.
  if (bug->pMove && (bug->pMove->vHeading.x != 0.0f || bug->pMove->vHeading.y != 0.0f))
    place->vDir = bug->pMove->vHeading;
  if (bug->pController) {
    place->pNode = SGE_ParamPtr<BSTAR_Node>(SGE_Send(bug->pController, SGM_BUG_GET_PATH, 0, 0));
    place->pLast = SGE_ParamPtr<BSTAR_Node>(SGE_Send(bug->pController, SGM_BUG_GET_PATH2, 0, 0));
  }
  // Marked as kept even when the bug has no controller and its path nodes were not read.
  place->bKept = 1;
}

uint32_t vnMISSION_RemakeBug(const VNMISSION_HEAD* h, uint32_t old, int32_t type,
                             const VNMISSION_BUGPLACE& place, const SPW_VECTOR& at,
                             const SPW_VECTOR& dir) {
  // The old unit goes before the new one is made; an id of 0 or one that no longer resolves skips
  // that.
  if (VNUNIT* left = old ? vnUNITMAN_GetUnit(old) : nullptr) vnUNITMAN_DestroyUnit(left);
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  // A kept place wins over the position and direction passed in.
  create.vPos = place.bKept ? place.vPos : at;
  create.vDir = place.bKept ? place.vDir : dir;
  create.nBinding = 1;
  VNUNIT* bug = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!bug) PLAT_Trace("%s: no bug of type %d made again\n", Code(h), type);
  return bug ? bug->dwId : 0;
}

VNPLAYER* vnMISSION_ComputerPlayer() {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  // A static array, so the name it points to outlives the call; the player is looked up by name on
  // every call.
  static const char kComputer[] = "Computer";
  return manager ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(kComputer), 0)
                 : nullptr;
}

void vnMISSION_FlareJet(const char* mission, SPW_SPRITESET* set, const SPW_VECTOR* at,
                        const SPW_VECTOR* dir, float speed, float speedVar) {
  // A null set, position or direction is traced with the mission code and nothing is made.
  if (!set) {
    PLAT_Trace("%s: ERROR - vn%s_CreateFlareParticles() Sprite Ref %s_SPRITE_FX_FLARE is NULL\n",
               mission, mission, mission);
    return;
  }
  if (!at || !dir) {
    PLAT_Trace("%s: ERROR - vn%s_CreateFlareParticles() has NULL position or direction\n", mission,
               mission);
    return;
  }
  static constexpr uint32_t kSparks =
      VNJET_F_LIFE | VNJET_F_WIND | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE;
  // A spark plume using the caller's speed and its variation, with the other values fixed.
  vnMISSION_Plume({kSparks, speed, speedVar, 0.525f, 0.15f, 14, 12.5f, 1.25f, 1.0f, 0.8f}, set, *at,
                  *dir);
}

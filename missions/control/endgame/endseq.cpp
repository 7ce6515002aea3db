// The end-game task: the closing sequence, the credits over a circling camera, the closing line,
// then the mission won.
#include "missions/control/endgame/endseq.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/display/display.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/sequences/ssmath.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

// Each model is loaded once at creation; a model that fails is only traced, and the sequence still
// plays.
constexpr const char* kModels[] = {
    "Export/Pows/TacfighterEndSeq.pow", "Export/Pows/Tacfighter.pow",
    "Export/Pows/CaptureBoat.pow",      "Export/Pows/DropshipEndSeq.pow",
    "Export/Pows/Dropship.pow",         "Export/Pows/DS10.pow"};
// Loaded in Create and freed in Destroy; kCreditsSound is played at the scene's centre when the
// credits begin.
constexpr uint32_t kSoundGroup = 0x3f80000;
constexpr int32_t kCreditsSound = 135;
// The scenery of the sequence, put away once it has played.
constexpr const char* kSequenceItems[] = {"Ship01", "Ship02", "Ship03", "Space Screen"};

// Smoke and steam drifting over the wreckage while the sequence and the credits play.
constexpr SPW_VECTOR kSmokes[] = {{698.0f, 547.0f, 1.7f},
                                  {706.0f, 622.0f, 0.9f},
                                  {667.0f, 568.0f, 30.0f},
                                  {684.0f, 577.0f, 1.9f},
                                  {661.0f, 547.0f, 16.7f}};
constexpr uint32_t kSmokeFlags =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;
// Passed to vnEFFECT_GetClass as the jets' particle set.
constexpr int32_t kSmokeClass = 6;

// The overlay's layer and depths, the fades and the camera's orbit.
constexpr struct TUNING {
  // The layer and value are handed to SPW_CreateFullScreenNode for the overlay that carries the
  // credits and the closing line.
  int32_t overlayLayer = 3;
  float overlayValue = 10.0f;
  float textDepth = 1.0f;
  // The shadow of the closing line is drawn at the greater depth, before the text itself.
  float closingShadowDepth = 1.1f;

  float creditsFade = 3.0f;
  float shortFade = 1.0f;
  // At 0.05 radians a second, one full circle takes about 126 seconds.
  float orbitTurn = 0.05f;  // radians a second
  float orbitDrift = 0.025f;  // units a second
} kTuning{};

SPW_VECTOR Centre() { return {VNENDSEQ_CENTRE[0], VNENDSEQ_CENTRE[1], VNENDSEQ_CENTRE[2]}; }

// A fade the fade task refuses (none runs) is over at once: nothing would ever report it.
void Fade(SGE_TASK* task, VNENDSEQ* self, float level, float seconds) {
  if (vnFADE_To(task, 0, 0, level, seconds) == VN_FADE_REFUSED)
    self->dwFlags &= ~(VNENDSEQ_F_FADE_IN | VNENDSEQ_F_FADE_OUT);
}

// The phase is set to over first, so Frame runs no phase any more and Skip returns at once; the
// controller is then told the mission was won.
void Result(VNENDSEQ* self) {
  self->nPhase = VNENDSEQ_PHASE_OVER;
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_WON, 0);
}

// The HUD whole, its compass and message line with its panel: the credits roll over the scene.
void HideInterface() {
  SGE_TASK* hud = vnHUD_GetObject();
  // The HUD is only hidden when it is not hidden already, since this runs on every frame.
  if (hud && !(SGE_TaskData<VNHUD_DATA>(hud)->dwLockFlags & VNHUD_LOCK_HIDDEN)) vnHUD_SetHidden(1);
  vnTactMap_LockMap(1);
  vnUnitIcon_DisableAll();
  vnPOINTER_EnableToolTip(0);
}

// The player keeps only Escape, and nobody stays selected.
void LockInterface() {
  vnPOINTER_SetInputTarget(vnMISSCONT_GetUserInputTask());
  vnPOINTER_EnableInput(1);
  HideInterface();
  vnUI_SetInputLock(1);
  // Paired with the input lock above, this leaves Escape as the only input, which reaches Skip.
  if (VNUI_DATA* ui = vnUI_Get()) ui->dwUIFlags |= VNUI_ESCAPE_ONLY;
  if (VNPLAYER* player = vnUNITMAN_GetHumanPlayer())
    for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
      unit->dwFlags &= ~(VNUNIT_F_SELECTED | VNUNIT_F_SELECTABLE);
}

void StartSmokes() {
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (!jets) return;
  for (const SPW_VECTOR& at : kSmokes) {
    // The choice is 0 or 1, so each smoke is 3 or 4 units across, with the 0.4 variation on top.
    const float choice = static_cast<float>(PLAT_Rand() % 2);
    VNJET_REQUEST r{};
    r.dwFlags = kSmokeFlags;
    r.vPos = at;
    r.vDir = {0.0f, 0.0f, 1.0f};
    r.fSpread = 0.1f;
    r.fSpeed = 5.4f;
    r.fSpeedVar = 0.3f;
    r.fSize = choice + 3.0f;
    r.fSizeVar = 0.4f;
    r.pSet = vnEFFECT_GetClass(kSmokeClass);
    r.nFrames = 16;
    r.fRate = 12.0f;
    r.fLife = 6.0f;
    r.fSpinMin = -4.0f;
    r.fSpinMax = 4.0f;
    r.fWindDrag = 0.4f;
    r.fGrowth = 1.4f;
    SGE_Send(jets, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
  }
}

// The camera circles the scene, slowly widening and narrowing its circle, looking at its middle.
void Orbit(VNENDSEQ* self, float seconds) {
  self->fOrbitAngle += seconds * kTuning.orbitTurn;
  self->fOrbitRadius += seconds * self->fOrbitStep;
  // The radius bounces between the limits: once it passes the maximum the step becomes -0.025
  // units a second, and once it falls below the minimum it becomes +0.025 again.
  if (self->fOrbitRadius > VNENDSEQ_ORBIT_MAX) self->fOrbitStep = -kTuning.orbitDrift;
  if (self->fOrbitRadius < VNENDSEQ_ORBIT_MIN) self->fOrbitStep = kTuning.orbitDrift;
  SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject();
  if (!camera) return;
  const SPW_VECTOR centre = Centre();
  // The camera sits on a circle around the centre, at ORBIT_HEIGHT above it.
  camera->t.vPos = {centre.x + std::cos(self->fOrbitAngle) * self->fOrbitRadius,
                    centre.y + std::sin(self->fOrbitAngle) * self->fOrbitRadius,
                    centre.z + VNENDSEQ_ORBIT_HEIGHT};
  float q[4];
  // The look-at quaternion is copied into the camera's rotation, so the camera keeps facing the
  // centre.
  vnSS_LookAt(camera->t.vPos, centre, q);
  camera->t.qRot = {q[0], q[1], q[2], q[3]};
}

void HideSequenceItems() {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return;
  for (SPW_FEATUREINST* item : SGE_ListRecords<SPW_FEATUREINST>(SPW_SceneFeatureList(scene))) {
    // The name is bounded by its field and compared without case; matching items are only flagged
    // as ignored and stay in the list.
    const std::string_view itemName(item->szName, strnlen(item->szName, sizeof item->szName));
    for (const char* name : kSequenceItems)
      if (PLAT_EqualNoCase(itemName, name)) item->dwFlags |= SPW_FINST_IGNORED;
  }
}

// Always returns 1; it draws nothing without a node, a display or task data.
int32_t Render(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* self = data ? static_cast<const VNENDSEQ*>(data->pData) : nullptr;
  if (!node || !node->pDisplay || !self) return 1;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const float width = node->pDisplay->fWidth, height = node->pDisplay->fHeight;
  if ((self->dwFlags & VNENDSEQ_F_CREDITS) && self->pCredits)
    vnENDSEQ_DrawCredits(node, font, *self->pCredits, self->scroll, width / 2, height);
  if ((self->dwFlags & VNENDSEQ_F_CLOSING) && font) {
    // fAlpha from 0 to 1 maps to 0 to 192 in the top byte; 0.5 gives 96 << 24. The shadow carries
    // only this alpha, with its colour bits zero.
    const uint32_t alpha = static_cast<uint32_t>(self->fAlpha * 192.0f) << 24;
    const char* line = vnLOCALE_GetLine(VNENDSEQ_CLOSING_LINE);
    SPW_DrawTextCentred(node, font, line, width / 2, height / 2, kTuning.closingShadowDepth, alpha);
    SPW_DrawTextCentred(node, font, line, width / 2, height / 2, kTuning.textDepth,
                        alpha | VNENDSEQ_CLOSING_COLOUR);
  }
  return 1;
}

void MakeOverlay(VNENDSEQ* self) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  self->pNode = display
                    ? SPW_CreateFullScreenNode(display, kTuning.overlayLayer, kTuning.overlayValue)
                    : nullptr;
  // Without an overlay, no data ref or draw callback is made, and Destroy's null checks skip them.
  if (!self->pNode) {
    PLAT_Trace("ENDSEQ: no overlay; the credits roll unseen\n");
    return;
  }
  self->pDataRef = SGE_CreateDataRef(self, 0);
  self->pDraw = SPW_AddDisplayNode(self->pNode, Render, 0, self->pDataRef);
}

// Resets the whole record and returns 1 even when models, the overlay or the sequence fail.
int32_t Create(SGE_TASK* task, VNENDSEQ* self) {
  *self = VNENDSEQ{};
  for (const char* model : kModels) {
    int32_t slot = SPW_NO_OBJECT_TYPE;
    if (!SPW_LoadObject(model, nullptr, &slot, 1.0f)) PLAT_Trace("ENDSEQ: %s did not load\n", model);
  }
  // A repeating timer that Destroy kills.
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  MakeOverlay(self);
  vnSOUND_LoadGroup(kSoundGroup);
  self->pDef = vnSS_LoadDefinition(VNENDSEQ_SEQUENCE);
  self->pRunner = vnSS_Start(self->pDef, 0, 0);
  if (!self->pRunner) PLAT_Trace("ENDSEQ: the sequence %s does not play\n", VNENDSEQ_SEQUENCE);
  // The earlier sound link is kept here and restored in Destroy.
  self->nSoundLink = vnFADE_SetSoundLink(0);
  self->pCredits = &vnENDSEQ_Credits();
  // The scroll starts before the first block's heading; SequenceEnded resets it before any credits
  // run.
  self->scroll = {0, -1, 0.0f, 1.0f};
  self->fOrbitRadius = VNENDSEQ_ORBIT_MIN;
  self->fOrbitStep = kTuning.orbitDrift;
  StartSmokes();
  LockInterface();
  // Without a sequence the credits come at once.
  if (!self->pRunner) SGE_Post(task, SGM_SS_SEQUENCE_ENDED, 0, SGE_PtrParam(self->pDef));
  return 1;
}

void Destroy(VNENDSEQ* self) {
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  if (self->pDraw) SPW_FreeDisplayCallback(self->pDraw);
  if (self->pDataRef) SGE_ReleaseDataRef(self->pDataRef);
  if (self->pNode) SPW_DestroyDisplayNode(self->pNode);
  vnSOUND_FreeGroup(kSoundGroup);
  // The next mission's fades drive the sound again, however this one ended.
  vnFADE_SetSoundLink(self->nSoundLink);
  *self = VNENDSEQ{};
}

// Starts the fade to black. Frame does nothing until FadeDone clears the fade flags, and then
// Credits sees START_FADE and fades back in.
void SequenceEnded(SGE_TASK* task, VNENDSEQ* self) {
  self->nPhase = VNENDSEQ_PHASE_CREDITS;
  self->dwFlags |= VNENDSEQ_F_FADE_OUT | VNENDSEQ_F_START_FADE;
  self->pRunner = nullptr;
  // The block is -1 so that the increment in Credits, once the fade-in starts, brings it to block
  // 0.
  self->scroll = {-1, -1, 0.0f, 1.0f};
  self->fAlpha = 0.0f;
  self->fClosingTimer = 2.5f;
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  // The first heading starts at the bottom edge of the display and scrolls up; without a display
  // it starts at the top.
  self->scroll.fPos = display ? display->fHeight : 0.0f;
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) SGE_Send(camera, SGM_CAMERA_FREEZE, 1, 0);
  Orbit(self, SGE_GetFrameDelta());
  // The camera state is frozen, the orbit places the camera once, and only then is the camera sent
  // to the next group.
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) SGE_Send(camera, SGM_CAMERA_NEXT_GROUP, 0, 0);
  vnSOUND_PlayEffect(kCreditsSound, VNENDSEQ_CENTRE);
  HideSequenceItems();
  Fade(task, self, 0.0f, kTuning.creditsFade);
}

void Credits(SGE_TASK* task, VNENDSEQ* self, float seconds) {
  Orbit(self, seconds);
  if (self->dwFlags & VNENDSEQ_F_START_FADE) {
    // SOUND_LINK marks this fade-in, so FadeDone turns the sound link back on when it ends.
    self->dwFlags = (self->dwFlags & ~VNENDSEQ_F_START_FADE) | VNENDSEQ_F_FADE_IN |
                    VNENDSEQ_F_CREDITS | VNENDSEQ_F_SOUND_LINK;
    LockInterface();
    ++self->scroll.nBlock;
    Fade(task, self, 1.0f, kTuning.creditsFade);
    return;
  }
  // Scroll reports true only once the last block has left, which is when the closing phase begins.
  if (!vnENDSEQ_Scroll(&self->scroll, *self->pCredits, seconds)) return;
  self->scroll.nBlock = 0;
  self->nPhase = VNENDSEQ_PHASE_CLOSING;
  self->dwFlags = (self->dwFlags & ~VNENDSEQ_F_CREDITS) | VNENDSEQ_F_FADE_OUT | VNENDSEQ_F_START_FADE;
  self->fClosingTimer = VNENDSEQ_CLOSING_SECONDS;
  self->fAlpha = 0.0f;
  // The closing line waits behind this fade-out; Closing then fades in, drawing the line.
  Fade(task, self, 0.0f, kTuning.shortFade);
}

void Closing(SGE_TASK* task, VNENDSEQ* self, float seconds) {
  if (self->dwFlags & VNENDSEQ_F_START_FADE) {
    self->dwFlags = (self->dwFlags & ~VNENDSEQ_F_START_FADE) | VNENDSEQ_F_FADE_IN | VNENDSEQ_F_CLOSING;
    Fade(task, self, 1.0f, kTuning.shortFade);
    return;
  }
  self->fClosingTimer -= seconds;
  // When the timer runs out, the line fades out and the result is sent at once, without waiting
  // for the fade to end.
  if (self->fClosingTimer < 0.0f) {
    self->dwFlags = (self->dwFlags & ~VNENDSEQ_F_CLOSING) | VNENDSEQ_F_FADE_OUT;
    self->fClosingTimer = 0.0f;
    Fade(task, self, 0.0f, kTuning.shortFade);
    Result(self);
  }
  // The line fades in over one second; it stops being drawn once CLOSING is cleared.
  self->fAlpha = std::fmin(self->fAlpha + seconds, 1.0f);
}

void Frame(SGE_TASK* task, VNENDSEQ* self) {
  // The HUD is hidden again on every frame, including during fades.
  HideInterface();
  // While a fade runs, the orbit, the scroll and the closing timer all stand still.
  if (self->dwFlags & (VNENDSEQ_F_FADE_IN | VNENDSEQ_F_FADE_OUT)) return;
  const float seconds = SGE_GetFrameDelta();
  switch (self->nPhase) {
    case VNENDSEQ_PHASE_CREDITS: Credits(task, self, seconds); return;
    case VNENDSEQ_PHASE_CLOSING: Closing(task, self, seconds); return;
    default: return;
  }
}

// Escape ends the credits and the closing line won; the sequence itself plays on.
void Skip(SGE_TASK* task, VNENDSEQ* self) {
  // Escape during the sequence itself is ignored.
  if (self->nPhase != VNENDSEQ_PHASE_CREDITS && self->nPhase != VNENDSEQ_PHASE_CLOSING) return;
  // All flags but SOUND_LINK are cleared, so a fade-in that was still pending still turns the
  // sound link back on when this fade ends.
  self->dwFlags = VNENDSEQ_F_FADE_OUT | (self->dwFlags & VNENDSEQ_F_SOUND_LINK);
  self->scroll.nBlock = 0;
  self->scroll.nRow = 0;
  self->fClosingTimer = 0.0f;
  self->fAlpha = 0.0f;
  Fade(task, self, 0.0f, kTuning.shortFade);
  Result(self);
}

void FadeDone(VNENDSEQ* self) {
  self->dwFlags &= ~(VNENDSEQ_F_FADE_IN | VNENDSEQ_F_FADE_OUT);
  // The sound link is turned back on only once, after the fade-in of the credits.
  if (!(self->dwFlags & VNENDSEQ_F_SOUND_LINK)) return;
  vnFADE_SetSoundLink(1);
  self->dwFlags &= ~VNENDSEQ_F_SOUND_LINK;
}

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNENDSEQ>(task);
  switch (msg) {
    case SGM_TASK_CREATE: return Create(task, self);
    // After its own cleanup, destruction goes on to the default handler.
    case SGM_TASK_DESTROY: Destroy(self); break;
    case SGM_TASK_FRAME: Frame(task, self); return 0;
    case SGM_VN_MISSCONT_EVENT_SKIP: Skip(task, self); return 0;
    case SGM_SS_SEQUENCE_ENDED:
      // Only its own sequence's end, and only once.
      if (self->nPhase == VNENDSEQ_PHASE_SEQUENCE && SGE_ParamPtr<VNSS_DEF>(p2) == self->pDef)
        SequenceEnded(task, self);
      return 0;
    case SGM_FADE_DONE: FadeDone(self); return 0;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

int32_t vnENDSEQ_Register() {
  // The kernel allocates a VNENDSEQ as the task's data, which Handler reads through SGE_TaskData.
  return SGE_RegisterTaskType(VNTT_ENDSEQUENCE, Handler, SGE_TTF_ALLOC_DATA,
                              static_cast<int32_t>(sizeof(VNENDSEQ)), "EndSequence");
}

int32_t vnENDSEQ_Entry(const VNENDSEQ_CREDITS& credits, int32_t block, int32_t row) {
  // Row -1 is the heading in slot 0, so rows start at entry 1; an out-of-range block or row gives
  // -1, the same mark that ends a block.
  const int32_t entry = row + 1;
  if (block < 0 || block >= VNENDSEQ_BLOCKS || entry < 1 || entry > VNENDSEQ_LAST_ENTRY) return -1;
  return credits[block][entry];
}

bool vnENDSEQ_Scroll(VNENDSEQ_SCROLL* s, const VNENDSEQ_CREDITS& credits, float seconds) {
  // Blocks whose heading lies past VNENDSEQ_FAST_HEADING speed up by one row a second each second,
  // up to the top speed; the speed never drops again.
  const bool fast = s->nBlock >= 0 && s->nBlock < VNENDSEQ_BLOCKS &&
                    credits[s->nBlock][0] > VNENDSEQ_FAST_HEADING;
  if (fast && s->fSpeed < VNENDSEQ_TOP_SPEED)
    s->fSpeed = std::fmin(s->fSpeed + seconds, VNENDSEQ_TOP_SPEED);
  s->fPos -= seconds * s->fSpeed * VNENDSEQ_ROW_PIXELS;
  // A row is dropped once it has moved a full row above the top. A heading gives back its extra
  // height and the end of a block its gap, which is the same spacing DrawCredits uses, so the rows
  // below stay in place.
  while (s->fPos < -VNENDSEQ_ROW_PIXELS) {
    s->fPos += VNENDSEQ_ROW_PIXELS + (s->nRow < 0 ? VNENDSEQ_HEADING_EXTRA : 0.0f);
    ++s->nRow;
    if (vnENDSEQ_Entry(credits, s->nBlock, s->nRow) >= 0) continue;
    s->nRow = -1;
    ++s->nBlock;
    s->fPos += VNENDSEQ_BLOCK_GAP;
    if (s->nBlock >= VNENDSEQ_BLOCKS) return true;
  }
  return false;
}

// Draws from the scroll's current block and row downwards, starting at fPos, and stops at the
// bottom edge or after the last block.
void vnENDSEQ_DrawCredits(SPW_DISPLAYNODE* node, const SPW_FONT* font,
                          const VNENDSEQ_CREDITS& credits, const VNENDSEQ_SCROLL& scroll, float x,
                          float height) {
  if (!node || !font) return;
  float y = scroll.fPos;
  for (int32_t block = scroll.nBlock, row = scroll.nRow;
       block >= 0 && block < VNENDSEQ_BLOCKS && y < height;) {
    if (row < 0) {
      SPW_DrawTextCentredShadowed(node, font, vnLOCALE_GetLine(credits[block][0]), x, y,
                                  kTuning.textDepth, VNENDSEQ_HEADING_COLOUR);
      y += VNENDSEQ_ROW_PIXELS + VNENDSEQ_HEADING_EXTRA;
      ++row;
      continue;
    }
    const int32_t entry = vnENDSEQ_Entry(credits, block, row);
    if (entry < 0) {
      ++block;
      row = -1;
      y += VNENDSEQ_BLOCK_GAP;
      continue;
    }
    SPW_DrawTextCentredShadowed(node, font, vnENDSEQ_CreditText(entry), x, y, kTuning.textDepth,
                                VNENDSEQ_TEXT_COLOUR);
    y += VNENDSEQ_ROW_PIXELS;
    ++row;
  }
}

// The weather task: its messages and its frame.
#include <algorithm>
#include <iterator>
#include <cstring>

#include "effects/setpieces/weather_internal.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/missiondef.h"
#include "world/mission/overlay.h"

namespace {

// One row of kSets. start and size are the UV corner and extent of a frame, and fFrames is the
// animation frame count.
struct SETDEF {
  const char* pszTexture;  // null: plain colour
  SPW_UV start, size;
  float fFrames;
};

constexpr SPW_UV kWhole = {1.0f, 1.0f};
constexpr SPW_UV kQuarter = {0.5f, 0.5f};
constexpr const char* kBits = "sprites/effects/lensflare_bits.ppm";
constexpr const char* kRing = "sprites/effects/LensMainRing.ppm";

// Row order gives the index in apSets. The last row has no texture, so its set draws plain colour.
constexpr SETDEF kSets[VNWEATHER_SETS] = {
    {"sprites/effects/Rain.ppm", {0, 0}, kWhole, 1},
    {"sprites/effects/Snow2.ppm", {0, 0}, kWhole, 1},
    {"sprites/effects/AlphaSmoke2.ppm", {0, 0}, {0.25f, 0.25f}, 16},
    // The flare's pieces: quarters of the bits sheet, the ring twice, the glow and the lines.
    {kBits, {0, 0}, kQuarter, 1},
    {kRing, {0, 0}, kWhole, 1},
    {kBits, {0.5f, 0}, kQuarter, 1},
    {kBits, {0.5f, 0.5f}, kQuarter, 1},
    {kBits, {0, 0.5f}, kQuarter, 1},
    {kRing, {0, 0}, kWhole, 1},
    {kBits, {0.5f, 0}, kQuarter, 1},
    {kBits, {0.5f, 0.5f}, kQuarter, 1},
    {"sprites/effects/LENSGlow.ppm", {0, 0}, kWhole, 1},
    {"sprites/effects/LENSFLARELINES.ppm", {0, 0}, kWhole, 1},
    {"sprites/effects/LENSFLARESMALL2.ppm", {0, 0}, kWhole, 1},
    {"sprites/effects/HAZE.ppm", {0, 0}, kWhole, 1},
    {nullptr, {0, 0}, kWhole, 1},
};

// Every set is made under the shared VNWEATHER_SET_ID. A single-frame set gets an explicit end
// corner of start plus size: the bits quarter at {0.5,0} ends at {1,0.5}. An animated set gets
// none. A set that fails is traced and left null.
void MakeSets(VNWEATHER_STATE* self) {
  for (int32_t i = 0; i < VNWEATHER_SETS; ++i) {
    const SETDEF& d = kSets[i];
    const int32_t texture = d.pszTexture ? vnMISSCONT_GetEffectTextureID(d.pszTexture) : 0;
    const SPW_UV end{d.start.u + d.size.u, d.start.v + d.size.v};
    const SPW_UV* to = d.fFrames > 1.0f ? nullptr : &end;
    self->apSets[i] = SPW_CreateSpriteSet(texture, VNWEATHER_SET_ID, &d.start, to, &d.size,
                                          &d.size, d.fFrames);
    if (!self->apSets[i]) PLAT_Trace("WEATHER: no sprite set %d\n", i);
  }
}

// By pointer: the set id may be shared with others' sets.
void FreeSets(VNWEATHER_STATE* self) {
  for (SPW_SPRITESET*& set : self->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
}

// Only a real channel (>= 0) is stopped. The STOPPED mark then keeps Rain from starting the sound
// again until a new rain resets it to NONE.
void StopRainSound(VNWEATHER_STATE* self) {
  if (self->nRainSound >= 0) {
    vnSOUND_StopChannel(self->nRainSound);
    self->nRainSound = VNWEATHER_SOUND_STOPPED;
  }
}

bool Raining(const VNWEATHER_STATE* self) {
  return self->nState == SGM_WEATHER_RAIN || self->nState == SGM_WEATHER_RAIN_STOP;
}

// The rain sound belongs to the rain: it stops whatever takes the rain's place, and a new
// rain starts it again.
void SetState(VNWEATHER_STATE* self, int32_t state) {
  // The sound is reset to NONE only when rain starts from a non-rain state. A repeated RAIN
  // message, or RAIN after RAIN_STOP, keeps the current channel or its STOPPED mark.
  if (state == SGM_WEATHER_RAIN && !Raining(self)) self->nRainSound = VNWEATHER_SOUND_NONE;
  self->nState = state;
  if (!Raining(self)) StopRainSound(self);
}

// Zeroing first lets MakeSets and the later frees see null entries for anything not made.
void Create(VNWEATHER_STATE* self, SGE_TASK* task) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  MakeSets(self);
  vnWEATHER_ResetSlots(self);
  self->nState = VNWEATHER_STATE_NONE;
  self->nRainSound = VNWEATHER_SOUND_NONE;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Attaching to the mission's display makes the task receive SGM_TASK_DRAW with an attach node.
  self->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, 0);
}

void Destroy(VNWEATHER_STATE* self) {
  StopRainSound(self);
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  vnFX_AttachNodeRelease(self->pAttach);
  self->pAttach = nullptr;
  // The sets take every sprite of theirs along: drops, flare, sky and flash.
  FreeSets(self);
  vnWEATHER_ResetSlots(self);
  self->pSky = self->pFlash = nullptr;
  std::fill(std::begin(self->apFlare), std::end(self->apFlare), nullptr);
}

// The flags are sent as messages in this order. When more than one of rain, snow and ash is set,
// the later one in the list takes the state. The flare is turned on independently.
void MissionStart(VNWEATHER_STATE* self, SGE_TASK* task) {
  const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef();
  if (!def) {
    PLAT_Trace("WEATHER: no mission definition\n");
    return;
  }
  std::copy(std::begin(def->afLightDir), std::end(def->afLightDir), self->afLightDir);
  const struct {
    uint32_t dwFlag;
    int32_t nMsg;
  } kStarts[] = {{VNWEATHER_RAIN, SGM_WEATHER_RAIN},
                 {VNWEATHER_SNOW, SGM_WEATHER_SNOW},
                 {VNWEATHER_ASH, SGM_WEATHER_ASH},
                 {VNWEATHER_FLAG_FLARE, SGM_WEATHER_FLARE_ON}};
  for (const auto& s : kStarts)
    if (def->dwFlags & s.dwFlag) SGE_Send(task, s.nMsg, 0, 0);
}

// A block of no known kind is refused whole: the weather goes on as it was.
void SetParams(VNWEATHER_STATE* self, const VNWEATHER_PARAMS* p) {
  if (p && p->dwKind != VNWEATHER_RAIN && p->dwKind != VNWEATHER_SNOW && p->dwKind != VNWEATHER_ASH) {
    PLAT_Trace("WEATHER: parameter block of unknown kind %u refused\n", p->dwKind);
    return;
  }
  // A null block is allowed: the state still becomes SET_PARAMS, using the parameters already
  // held.
  if (p) self->params = *p;
  SetState(self, SGM_WEATHER_SET_PARAMS);
}

// Only plain rain fades out through RAIN_STOP. Every other state, including a rain already
// stopping, stops at once.
void Stop(VNWEATHER_STATE* self) {
  if (self->nState == SGM_WEATHER_RAIN) {
    SetState(self, SGM_WEATHER_RAIN_STOP);
    self->fRainStopClock = 0.0f;
  } else {
    SetState(self, SGM_WEATHER_STOP);
  }
}

// Ignored unless it is raining, so a second RAIN_STOP does not restart the fade clock.
void RainStop(VNWEATHER_STATE* self) {
  if (self->nState != SGM_WEATHER_RAIN) return;
  SetState(self, SGM_WEATHER_RAIN_STOP);
  self->fRainStopClock = 0.0f;
}

// An unknown preset emits nothing.
void EmitPreset(VNWEATHER_STATE* self, int32_t state) {
  VNWEATHER_PARAMS p{};
  if (vnWEATHER_Preset(state, &p)) vnWEATHER_Emit(self, p);
}

void Rain(VNWEATHER_STATE* self) {
  if (self->nRainSound == VNWEATHER_SOUND_NONE) {
    self->nRainSound = vnSOUND_PlayDialogue(VNWEATHER_RAIN_SOUND);
    // Refused (or sound off): this rain stays silent rather than asking every frame.
    if (self->nRainSound < 0) self->nRainSound = VNWEATHER_SOUND_STOPPED;
  }
  // The preset emits on every frame in the rain state, whether or not the sound started.
  EmitPreset(self, SGM_WEATHER_RAIN);
}

// The sky thins out and the rain goes on until the clock runs out.
void RainStopping(VNWEATHER_STATE* self, float dt) {
  self->fRainStopClock += dt;
  if (self->pSky) {
    self->fSkyAlpha -= 10.0f * dt;
    if (self->fSkyAlpha <= 0.0f) {
      SPW_DestroySprite(self->pSky);
      self->pSky = nullptr;
    } else {
      vnWEATHER_ColourSky(self, 200.0f);
    }
  }
  if (self->fRainStopClock > VNWEATHER_RAIN_STOP_SECONDS) {
    SetState(self, SGM_WEATHER_STOP);
    return;
  }
  EmitPreset(self, SGM_WEATHER_RAIN);
}

void Frame(VNWEATHER_STATE* self) {
  const float dt = SGE_GetFrameTime();
  // The millisecond clock rounds each frame: a frame of 0.0167 s adds 17.
  self->dwNowMs += static_cast<uint32_t>(dt * 1000.0f + 0.5f);
  switch (self->nState) {
    case SGM_WEATHER_SET_PARAMS:
      // Custom parameters are centred again on every frame before emitting.
      vnWEATHER_CentreParams(&self->params);
      vnWEATHER_Emit(self, self->params);
      break;
    case SGM_WEATHER_RAIN: Rain(self); break;
    case SGM_WEATHER_SNOW:
    case SGM_WEATHER_ASH: EmitPreset(self, self->nState); break;
    case SGM_WEATHER_RAIN_STOP: RainStopping(self, dt); break;
    default: break;
  }
}

// The draw pass: the particles move, then what lies over the view is placed in it.
void Draw(VNWEATHER_STATE* self, const VNFX_ATTACHNODE* node) {
  // Particles are stepped even without a view, which passes null. The flare needs the view and the
  // node's rectangle width. Sky and flash get the view, which may be null.
  const float dt = SGE_GetFrameTime();
  SPW_DISPLAYNODE* viewNode = vnFX_AttachNodeGetDrawRecord(node);
  const SPW_VDISPLAY* view = viewNode ? SPW_GetVDisplay(viewNode) : nullptr;
  vnWEATHER_StepParticles(self, dt, view);
  if (view) vnWEATHER_PlaceFlare(self, view, viewNode->rect.x1 - viewNode->rect.x0, dt);
  vnWEATHER_PlaceSky(self, view);
  vnWEATHER_StepFlash(self, view, dt);
}

// p2 is ignored: every weather message reads its argument from p1.
SGE_RESULT Answer(VNWEATHER_STATE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1) {
  switch (msg) {
    case SGM_TASK_CREATE: Create(self, task); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_WEATHER_SET_PARAMS: SetParams(self, SGE_ParamPtr<const VNWEATHER_PARAMS>(p1)); return 0;
    case SGM_WEATHER_MISSION_START: MissionStart(self, task); return 0;
    case SGM_WEATHER_RAIN:
    case SGM_WEATHER_SNOW:
    case SGM_WEATHER_ASH: SetState(self, msg); return 0;
    case SGM_WEATHER_STOP: Stop(self); return 0;
    case SGM_WEATHER_RAIN_STOP: RainStop(self); return 0;
    case SGM_WEATHER_FLARE_ON: vnWEATHER_FlareOn(self); return 0;
    case SGM_WEATHER_FLARE_OFF: vnWEATHER_FlareOff(self); return 0;
    case SGM_WEATHER_FLASH: vnWEATHER_StartFlash(self, SGE_ParamPtr<const VNWEATHER_FLASH>(p1)); return 0;
    case SGM_WEATHER_DARKEN: vnWEATHER_Darken(self); return 0;
    default: return 0;
  }
}

}  // namespace

// Answer runs only when the task has data. The default handler runs afterwards for every message,
// and Answer's result is returned.
SGE_RESULT vnWEATHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  SGE_RESULT answer = 0;
  if (VNWEATHER_STATE* self = SGE_TaskData<VNWEATHER_STATE>(task)) answer = Answer(self, task, msg, p1);
  SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  return answer;
}

int32_t vnWEATHER_Register() {
  return SGE_RegisterTaskType(VNTT_WEATHER, vnWEATHER_Handler, SGE_TTF_ALLOC_DATA,
                              static_cast<int32_t>(sizeof(VNWEATHER_STATE)), "Weather");
}

// A null state counts as 0. Otherwise it counts particles with VNWEATHER_P_ALIVE set.
int32_t vnWEATHER_CountAlive(const VNWEATHER_STATE* self) {
  if (!self) return 0;
  return static_cast<int32_t>(std::count_if(
      std::begin(self->aParticles), std::end(self->aParticles),
      [](const VNWEATHER_PARTICLE& p) { return (p.dwFlags & VNWEATHER_P_ALIVE) != 0; }));
}

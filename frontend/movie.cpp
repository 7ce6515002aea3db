// The movie screen: one of the three start-up movies played full-screen through the driver's
// video frames on the "movieplayer" set, ended by its own end, Escape or Space.
#include <cstdio>

#include "engine/b2d/b2d.h"
#include "engine/driver/sppd.h"
#include "engine/driver/videoframe.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/state.h"

namespace {

constexpr int32_t kLayer = 2;
constexpr float kDepth = 2.0f;
constexpr int32_t kEscapeKey = 1, kSpaceKey = 57;
constexpr int32_t kFadeTag = 1;

// The trailing null fills slot VNFE_MOVIES; vnMOVIE_GetPath gives null for any index outside 0 to
// VNFE_MOVIES - 1 or on that slot.
constexpr const char* kMovies[VNFE_MOVIES + 1] = {"FMV/Ostrand Logo.avi", "FMV/Korrath Logo.avi",
                                                  "FMV/Vantoria.avi", nullptr};

// Prefixed to every movie path; set through vnMOVIE_SetBasePath, empty until then.
char g_basePath[VNFRONTEND_PATH_SIZE] = "";

// The task's data. bEnding keeps SGM_TASK_DESTROY from being posted twice, and pPrevTarget and
// bPrevToolTips hold the pointer state that OnDestroy puts back.
struct MOVIE : VNFE_SURFACE {
  SGE_TASK* pTask;
  SPW_B2DFILE* pFile;
  SPW_B2DSET* pSet;
  SGE_TASK* pPrevTarget;
  int32_t bPrevToolTips;
  int32_t nIndex;
  SPPD_VIDEOFRAME* pVideo;
  float fElapsed;
  int32_t bEnding;
};

// Relies on every video frame beginning with an SPPD_VIDEOFRAME_HEAD.
uint32_t Flags(const SPPD_VIDEOFRAME* video) {
  return reinterpret_cast<const SPPD_VIDEOFRAME_HEAD*>(video)->dwFlags;
}

// Returns 1 whether or not anything was drawn.
int32_t Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* movie = data ? static_cast<const MOVIE*>(data->pData) : nullptr;
  if (!movie || !node) return 1;
  vnFRONTEND_SetDrawState(node);
  if (movie->pSet) SPW_DrawNodeItems(node, movie->pSet, 0.0f, 0.0f, kDepth);
  return 1;
}

void MakeNode(MOVIE* movie, SGE_DATAREF* data) {
  vnFRONTEND_MakeSurface(movie, kLayer, Draw, data);  // headless: nothing to show on
}

// Any missing piece leaves pVideo null, and OnFrame then ends the screen on the next frame.
// SPPD_VIDEO_NOWORKER is asked for, so OnFrame has to advance the frames itself.
void Play(MOVIE* movie) {
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  const char* path = vnMOVIE_GetPath(movie->nIndex);
  if (!path || !movie->pSet || !drv || !drv->SPPD_CreateVideoFrame) return;
  movie->pVideo = drv->SPPD_CreateVideoFrame(vnMAIN_GetDisplay(), movie->pSet, path, SPPD_VIDEO_NOWORKER);
  if (!movie->pVideo) return;
  if (drv->SPPD_StreamSurfaceRestore) drv->SPPD_StreamSurfaceRestore(movie->pVideo);
  if (drv->SPPD_StreamSurfacePlay) drv->SPPD_StreamSurfacePlay(movie->pVideo, 0);
}

// index is the movie number from the create message. The B2D file is loaded only when a display
// node was made, so without one pSet stays null and Play does nothing.
void Open(MOVIE* movie, SGE_TASK* task, SGE_DATAREF* data, SGE_PARAM index) {
  movie->pTask = task;
  movie->nIndex = static_cast<int32_t>(index);
  MakeNode(movie, data);
  if (movie->pNode) {
    movie->pFile = SPW_B2D_Load(VNFE_INTERFACE_FILE, vnMAIN_GetDisplay());
    movie->pSet = movie->pFile ? SPW_B2D_FindSet(movie->pFile, VNFE_MOVIE_SET) : nullptr;
  }
  movie->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  movie->bPrevToolTips = vnPOINTER_EnableToolTip(0);
  movie->pPrevTarget = vnPOINTER_SetInputTarget(task);
  // With no path for the index, the screen destroys itself at once and reports that index.
  if (!vnMOVIE_GetPath(movie->nIndex)) {
    SGE_Post(task, SGM_TASK_DESTROY, movie->nIndex, 0);
  } else {
    Play(movie);
    // The fade-in runs only once a video exists; it uses tag 0, so its SGM_FADE_DONE is ignored by
    // Handler.
    if (movie->pVideo) vnFADE_To(task, 0, 0, 1.0f, VNFRONTEND_FADE_SECONDS);
  }
  SGE_ResetFrameTiming();
}

// Ends with the movie's index once the screen is black; at once without a transition
// controller.
void End(MOVIE* movie) {
  // Escape pressed again, or the end of the movie during the fade, must not start a second fade.
  if (movie->bEnding) return;
  movie->bEnding = 1;
  if (vnFADE_To(movie->pTask, kFadeTag, 0, 0.0f, VNFRONTEND_FADE_SECONDS) == VN_FADE_REFUSED)
    SGE_Post(movie->pTask, SGM_TASK_DESTROY, movie->nIndex, 0);
}

// Runs every frame while the task lives, before and during the fade-out.
void OnFrame(MOVIE* movie) {
  movie->fElapsed += SGE_GetFrameDelta();
  if (!movie->pVideo) {
    // A movie that cannot be played costs this one frame.
    if (!movie->bEnding) {
      movie->bEnding = 1;
      SGE_Post(movie->pTask, SGM_TASK_DESTROY, movie->nIndex, 0);
    }
    return;
  }
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  // Frames are only advanced here when the frame's own flags hold SPPD_VIDEO_NOWORKER.
  if ((Flags(movie->pVideo) & SPPD_VIDEO_NOWORKER) && drv && drv->SPPD_UpdateVideoFrame)
    drv->SPPD_UpdateVideoFrame(movie->pVideo);
  // The cleared SPPD_VIDEO_PLAYING flag is how the movie's own end is noticed.
  if (!(Flags(movie->pVideo) & SPPD_VIDEO_PLAYING)) End(movie);
}

// Only keyboard devices count; either key starts the same ending as the movie's end.
void OnInput(MOVIE* movie, SGE_PARAM device) {
  auto* dev = SGE_ParamPtr<KOINPUT_DEVICE>(device);
  if (!dev || dev->nType != KOINPUT_TYPE_KEYBOARD) return;
  if (KOINPUT_KeyPressed(dev, kEscapeKey) || KOINPUT_KeyPressed(dev, kSpaceKey)) End(movie);
}

// The video frame is destroyed before the B2D file is freed, because it was created on pSet from
// that file.
void OnDestroy(MOVIE* movie) {
  SGE_ResetFrameTiming();
  vnFADE_Clear();
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  if (movie->pVideo && drv && drv->SPPD_DestroyVideoFrame) drv->SPPD_DestroyVideoFrame(movie->pVideo);
  movie->pVideo = nullptr;
  vnPOINTER_EnableToolTip(movie->bPrevToolTips);
  vnPOINTER_SetInputTarget(movie->pPrevTarget);
  vnFRONTEND_EndSurface(movie);
  if (movie->pFile) SPW_B2D_Free(movie->pFile);
  movie->pFile = nullptr;
  movie->pSet = nullptr;
}

// Frame, input and fade messages return 1 without reaching the default handler; create and destroy
// do their own work and then pass on to it.
SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* movie = SGE_TaskData<MOVIE>(task);
  if (!movie) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      Open(movie, task, task->pInstance, p1);
      break;
    case SGM_TASK_DESTROY:
      OnDestroy(movie);
      break;
    case SGM_TASK_FRAME:
      OnFrame(movie);
      return 1;
    case SGM_TASK_INPUT:
      OnInput(movie, p2);
      return 1;
    case SGM_FADE_DONE:
      // Only the fade-out started by End carries kFadeTag, so only its completion destroys the
      // task.
      if (const auto* r = SGE_ParamPtr<const VNFADE_REQUEST>(p1); r && r->value1 == kFadeTag)
        SGE_Post(task, SGM_TASK_DESTROY, movie->nIndex, 0);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

void vnMOVIE_SetBasePath(const char* path) {
  // A longer path is cut at VNFRONTEND_PATH_SIZE - 1 characters.
  std::snprintf(g_basePath, sizeof g_basePath, "%s", path ? path : "");
}

const char* vnMOVIE_GetPath(int32_t index) {
  // A static buffer, so each call overwrites the path returned before. With base "data/" and index
  // 2, it holds "data/FMV/Vantoria.avi".
  static char path[2 * VNFRONTEND_PATH_SIZE];
  if (index < 0 || index >= VNFE_MOVIES || !kMovies[index]) return nullptr;
  std::snprintf(path, sizeof path, "%s%s", g_basePath, kMovies[index]);
  return path;
}

// The task's data is a MOVIE, and the movie set is named with the type.
int32_t vnMOVIE_Register() {
  return SGE_RegisterTaskType(VNTT_MOVIEPLAYER, Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(MOVIE)), VNFE_MOVIE_SET);
}

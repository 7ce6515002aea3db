// The mission's view: camera object, virtual display and its callbacks, lights and shadows.
#include "missions/control/controller/view.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/display/display.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/scenery/scenery.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/controller/noiseoverlay.h"
#include "missions/control/controller/state.h"
#include "platform/trace.h"
#include "shell/options.h"
#include "shell/state.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/effecttexture.h"
#include "world/mission/overlay.h"
#include "world/shadow/shadow.h"

namespace {

// The alpha given to the scene's ambient and sun colours, next to the definition's three colour
// channels.
constexpr float kFullAlpha = 255.0f;

// The driver's terrain entry points as callbacks of the view: the set-up reads the view.
int32_t TerrainSetup(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  // The entry points come from the main module and either may be null; a missing one, a missing
  // view or a scene without terrain skips the frame's call. This covers the time before
  // vnMISSCONT_LoadTerrain has set the scene's terrain and the case where it failed.
  SPPD_PFN_TERRAIN_RenderTerrainDataSetup setup = vnMAIN_GetTerrainSetupFn();
  SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  if (setup && view && view->pScene && view->pScene->pTerrain) setup(view, node->pDisplay);
  return -1;
}

int32_t TerrainRender(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  SPPD_PFN_TERRAIN_RenderTerrainData render = vnMAIN_GetTerrainRenderFn();
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  if (render && view && view->pScene && view->pScene->pTerrain) render();
  return -1;
}

// The callback of each slot; none for a slot whose drawer is not part of the game.
SPW_NODEFN CallbackOf(int32_t slot) {
  // The world slot and the noise-overlay slot fall to the default. The noise-overlay slot is
  // filled by MakeNoiseOverlay, so vnMISSCONT_CreateView leaves both empty in its loop.
  switch (slot) {
    case VNMISSCONT_CB_TERRAIN_SETUP: return TerrainSetup;
    case VNMISSCONT_CB_TERRAIN_RENDER: return TerrainRender;
    case VNMISSCONT_CB_440: return vnShadow_Draw;
    case VNMISSCONT_CB_460: return SPW_SceneryRenderTask;
    case VNMISSCONT_CB_480: return SPW_DObjectRenderTask;
    case VNMISSCONT_CB_NETWORK: return vnMISSCONT_DrawNetwork;
    case VNMISSCONT_CB_540: return SPW_RenderSprites;
    default: return nullptr;
  }
}

// Scales the vector to unit length and multiplies it by the sign. For example, (3, 0, -4) has
// length 5 and gives (0.6, 0, -0.8) with sign 1 and (-0.6, 0, 0.8) with sign -1. A zero vector
// gives straight down for sign 1 and straight up for sign -1.
SPW_VECTOR Normalised(const float (&v)[3], float sign) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len <= 0.0f) return {0.0f, 0.0f, -sign};
  return {sign * v[0] / len, sign * v[1] / len, sign * v[2] / len};
}

// Copies the definition's ambient and light colours into the scene and points the sun along the
// definition's light direction.
void Light(const VNMISSCONT_STATE& s, SPW_SCENE* scene) {
  const VNMISSION_DEF& d = s.def;
  scene->ambient = {d.afAmbient[0], d.afAmbient[1], d.afAmbient[2], kFullAlpha};
  scene->sunColour = {d.afLightColour[0], d.afLightColour[1], d.afLightColour[2], kFullAlpha};
  scene->vSunDirection = Normalised(d.afLightDir, 1.0f);
}

// Shadows fall away from the light: the service takes the direction towards it.
void Shadows(const VNMISSCONT_STATE& s, SPW_SCENE* scene, SPW_DISPLAY* display,
             SGE_MEMBLOCK* block) {
  // Flipping the direction makes a definition light of (0, 0, -1) reach the shadow service as (0,
  // 0, 1).
  const SPW_VECTOR towards = Normalised(s.def.afLightDir, -1.0f);
  vnShadow_Init(block, scene, display, &towards, VNSHADOW_DEFAULT_LIGHT_HEIGHT,
                VNSHADOW_DEFAULT_MIN_HEIGHT, VNSHADOW_DEFAULT_MAX_HEIGHT,
                VNSHADOW_DEFAULT_INNER_RADIUS, VNSHADOW_DEFAULT_OUTER_RADIUS);
  for (int32_t slot = 0; slot < VNSHADOW_NUM_TEXTURES; ++slot)
    vnShadow_SetTexture(slot, VNSHADOW_TEXTURE_FILES[slot]);
}

SPW_DISPLAYNODE* MakeDisplay(const VNMISSCONT_STATE& s, const VNMISSION_CONTEXT& c,
                             SPW_DISPLAY* display) {
  // Without the layer there is no near distance, so no view is made.
  const VNLAYER* layer = vnMAIN_GetLayer(VNMISSCONT_VIEW_LAYER);
  if (!layer) return nullptr;
  // The rectangle is centred on the origin and the centre point sits at the half sizes: a 640 by
  // 480 display gives (-320, -240, 320, 240) and a centre of (320, 240). The far distance is the
  // definition's view distance, and the horizontal field is derived from the display and the fixed
  // vertical one.
  const float hw = display->fWidth * 0.5f, hh = display->fHeight * 0.5f;
  const SPW_RECT rect{-hw, -hh, hw, hh};
  const SPW_POINT centre{hw, hh};
  SPW_DISPLAYNODE* node = SPW_CreateVDisplay(
      display, c.pScene, c.pCameraObject, nullptr, VNMISSCONT_VIEW_LAYER, &rect, &centre, 0, 0,
      SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH | SPW_NODE_HIDDEN, nullptr, layer->fNear,
      s.def.fViewDistance, 0, 0, 0, SPW_GetHorizontalFov(display, VNMISSCONT_FOV_Y),
      VNMISSCONT_FOV_Y, 0);
  // The node starts hidden; vnMISSCONT_ShowView clears the flag.
  if (node) SPW_SetDisplayNodeColour(node, s.def.dwBackground);
  return node;
}

// The effects, markers and the controller hang their draw nodes here; effect textures are
// looked up through it, so it is made before any effect task.
void MakeEffectList(VNMISSION_CONTEXT& c) {
  // Needs c.pDisplayNode, so it runs after MakeDisplay. It is disabled like the callbacks until
  // vnMISSCONT_ShowView.
  c.pAttachDisplay = vnFX_AttachListCreate(c.pDisplayNode, VNMISSCONT_EFFECT_LIST_PRIORITY);
  if (!c.pAttachDisplay) {
    PLAT_Trace("vnMISSCONT_CreateView: no effect draw list; effects are not drawn\n");
    return;
  }
  SPW_DisableDisplayNode(c.pAttachDisplay->pCallback);
}

// With the player's terrain noise on, the definition's overlay, its callback added disabled.
void MakeNoiseOverlay(VNMISSCONT_STATE& s, const VNMISSION_CONTEXT& c) {
  // A name longer than the 128-byte buffer is cut off by snprintf.
  if (!vnOPTIONS_GetTerrainNoise() || !s.def.pszNoiseTexture) return;
  char file[128];
  std::snprintf(file, sizeof file, VNMISSCONT_NOISE_TEXTURE_FOLDER, s.def.pszNoiseTexture);
  const VNMISSCONT_NOISEOVERLAY* overlay = vnMISSCONT_CreateNoiseOverlay(
      c.pDisplayNode, vnMISSCONT_GetEffectTextureID(file), s.def.dwOverlayColour, s.def.fOverlaySize,
      s.def.fOverlayFade, s.def.fOverlayRadius, s.def.fOverlayTiling);
  // Recording the callback in its slot lets vnMISSCONT_ShowView enable it with the others. It is
  // disabled because vnMISSCONT_CreateNoiseOverlay adds it enabled.
  if (!overlay) return;
  s.apCallbacks[VNMISSCONT_CB_NOISE_OVERLAY] = overlay->pCallback;
  SPW_DisableDisplayNode(overlay->pCallback);
}

}  // namespace

int32_t vnMISSCONT_CreateView(VNMISSCONT_STATE& s, SPW_DISPLAY* display, SGE_MEMBLOCK* block) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  if (!display || !c.pScene) {
    PLAT_Trace("vnMISSCONT_CreateView: no display or scene; the mission is not drawn\n");
    return 0;
  }
  SPW_TRANSFORM start{};
  start.vPos = {0.0f, 0.0f, VNMISSCONT_CAMERA_START_HEIGHT};
  start.qRot = {0.0f, 0.0f, 0.0f, 1.0f};
  start.fScale = 1.0f;
  // The camera object is made first because MakeDisplay hands it to the view.
  c.pCameraObject = SPW_CreateDynamicObject(c.pScene, SPW_CAMERA_TYPE, nullptr, 0, &start, 0);
  if (!c.pCameraObject) {
    PLAT_Trace("vnMISSCONT_CreateView: no camera object\n");
    return 0;
  }
  c.pDisplayNode = MakeDisplay(s, c, display);
  if (!c.pDisplayNode) {
    PLAT_Trace("vnMISSCONT_CreateView: no view over the display\n");
    return 0;
  }
  c.pDisplay = SPW_GetVDisplay(c.pDisplayNode);
  // Each slot's callback is added at the priority of its slot and disabled at once, so nothing
  // draws while the mission loads.
  for (int32_t slot = 0; slot < VNMISSCONT_CALLBACKS; ++slot) {
    SPW_NODEFN fn = CallbackOf(slot);
    if (!fn) continue;
    s.apCallbacks[slot] = SPW_AddDisplayNode(c.pDisplayNode, fn, VNMISSCONT_CALLBACK_PRIORITY[slot], nullptr);
    if (s.apCallbacks[slot]) SPW_DisableDisplayNode(s.apCallbacks[slot]);
  }
  MakeEffectList(c);
  // Runs after MakeEffectList because its texture identifier comes from the effect-texture lookup.
  MakeNoiseOverlay(s, c);
  Light(s, c.pScene);
  Shadows(s, c.pScene, display, block);
  return 1;
}

void vnMISSCONT_ShowView(VNMISSCONT_STATE& s) {
  const VNMISSION_CONTEXT& c = vnMISSION_Context();
  // The network's drawing shows only with the editor's display, which switches it itself.
  for (int32_t slot = 0; slot < VNMISSCONT_CALLBACKS; ++slot)
    if (s.apCallbacks[slot] && (slot != VNMISSCONT_CB_NETWORK || c.bAIEditDisplay))
      SPW_EnableDisplayNode(s.apCallbacks[slot]);
  // The effect list is kept in the mission record rather than the slots, so it is enabled
  // separately.
  if (c.pAttachDisplay) SPW_EnableDisplayNode(c.pAttachDisplay->pCallback);
  if (c.pDisplayNode) c.pDisplayNode->fFlags &= ~SPW_NODE_HIDDEN;
}

void vnMISSCONT_FreeView(VNMISSCONT_STATE& s) {
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  // The record's pointer is cleared before anything is released. The controller's node is released
  // before the list it hangs on is destroyed.
  VNFX_ATTACHLIST* list = c.pAttachDisplay;
  c.pAttachDisplay = nullptr;
  if (s.pAttachNode) vnFX_AttachNodeRelease(s.pAttachNode);
  s.pAttachNode = nullptr;
  if (list) vnFX_AttachListDestroy(list);
  // The overlay takes its callback with it.
  vnMISSCONT_FreeNoiseOverlay();
  // The overlay has already removed its own callback. Clearing the slot keeps the loop below from
  // removing it a second time.
  s.apCallbacks[VNMISSCONT_CB_NOISE_OVERLAY] = nullptr;
  for (SPW_DISPLAYCB*& cb : s.apCallbacks) {
    if (cb) SPW_RemoveDisplayNode(cb);
    cb = nullptr;
  }
  // Every callback is removed before the view is destroyed, and the view before the camera object
  // it looks through. The shadows are shut down last.
  c.pDisplay = nullptr;
  if (c.pDisplayNode) SPW_DestroyVDisplay(c.pDisplayNode);
  c.pDisplayNode = nullptr;
  SPW_DOBJECT* camera = c.pCameraObject;
  c.pCameraObject = nullptr;
  if (camera) SPW_DestroyDynamicObject(camera);
  vnShadow_Shutdown();
}

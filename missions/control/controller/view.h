#pragma once
// The mission's view: a camera object in the scene, a virtual display over the whole screen
// that draws the world through its callbacks, the scene's lighting and the ground shadows.
// Built while the mission loads, shown when loading is done, freed with the world.
#include <cstdint>

struct SPW_DISPLAY;
struct SPW_DISPLAYNODE;
struct SPPD_VIEWPORT;
struct SGE_DATAREF;
struct SGE_MEMBLOCK;
struct VNMISSCONT_STATE;

// The view's vertical field of view: 40 degrees.
constexpr float VNMISSCONT_FOV_Y = 0.6981317f;
// Where the camera object starts.
constexpr float VNMISSCONT_CAMERA_START_HEIGHT = 50.0f;
// The display layer whose depth slice and near distance the view takes.
constexpr int32_t VNMISSCONT_VIEW_LAYER = 6;

// The camera object, the view with its callbacks and the effect draw list added disabled, all
// three entered in the mission record; the lights and shadows of the state's definition,
// shadows from the block. 1, or 0 after a trace when there is no
// display or the camera object or the view cannot be made: the mission then runs unseen.
int32_t vnMISSCONT_CreateView(VNMISSCONT_STATE& s, SPW_DISPLAY* display, SGE_MEMBLOCK* block);
// Enables the view's callbacks and the effect draw list and shows its node.
void vnMISSCONT_ShowView(VNMISSCONT_STATE& s);
// Releases the controller's draw node and the effect draw list, removes the callbacks, destroys
// the view and the camera object, shuts the shadows down.
void vnMISSCONT_FreeView(VNMISSCONT_STATE& s);
// The view's callback that draws the path network (its lines, sprites and labels) as the
// editor's display asks; enabled only while that display is on.
int32_t vnMISSCONT_DrawNetwork(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* vp, SGE_DATAREF* data);

#pragma once
// The HUD as missions, scripts and sequences control it. Each finds the running mission's HUD
// and does nothing (0 for those that answer) without one; most rebuild the buttons at once so
// that they show the change.
#include <cstdint>

#include "interface/hud/hudtask.h"

void vnHUD_TogglePanel();
// Hides the compass.
void vnHUD_ClearPanelFlag();
// The message line shows the text, flashing a while; with flash 0 it is stored hidden.
void vnHUD_Message(const char* text, int32_t flash);
void vnHUD_ToggleMessageLine(int32_t value);
// The text shows for the whole seconds in place of the message line.
void vnHUD_TimedMessage(const char* text, float seconds);
// A refused order's line stays long enough to be read.
constexpr float VNHUD_REFUSAL_SECONDS = 4.0f;
void vnHUD_ResetBaseMasks();
// 1: every unit offers the mission-hook button, the hook starts off; 0: the button goes.
void vnHUD_EnableMissionHook(int32_t flag);
void vnHUD_ToggleMissionHook();
// The portraits show the opening mission's states.
void vnHUD_SetMissionHookBit2();
void vnHUD_EnableRetrievalZone(int32_t flag);
void vnHUD_EnableCallRetrieval(int32_t flag);
void vnHUD_EnableMedevac(int32_t flag);
void vnHUD_EnableAirstrike(int32_t flag);
void vnHUD_EnablePickUpBug(int32_t flag);
void vnHUD_EnableBounce(int32_t flag);
// 1: units of types 198 and 199 may be picked while a unit of type 122 or 123 is selected.
void vnHUD_SetLockFlag8000(int32_t flag);
int32_t vnHUD_CanPickSpecialTypes();
// 1: nothing of the HUD is drawn and the panel hides; 0 shows it again.
void vnHUD_SetHidden(int32_t flag);
void vnHUD_SetFreezeCallback(VNHUD_CALLBACK callback);
void vnHUD_SetMoveCallback(VNHUD_CALLBACK callback);
// The first call selects the whole strike team in its squad programs; every call shows the
// extended panel. The values are recorded but change nothing the HUD does.
void vnHUD_SetInitialFormation(const float* position, const float* direction, const float* scale);
void vnHUD_LockFormation();
// Non-zero when a bit of the mask is among the formations set (bits 0-7) and groups stored
// (bits 8-16) since they were last taken.
int32_t vnHUD_IsFormationUsed(uint32_t mask);
uint32_t vnHUD_TakeFormationsUsed();
// Changes nothing the HUD draws or decides; kept for the missions that call it.
void vnHUD_SetFlag80000(int32_t flag);
// Drops the armed command, selects the platoon leader alone and resets the rank.
void vnHUD_CancelOrders();
void vnHUD_SwapWeapons();
// 1 when an artillery-capable unit (a powered suit) is selected; the out value tells whether
// it has ammunition (rockets) left.
int32_t vnHUD_ArtilleryReady(int32_t* hasAmmo);
int32_t vnHUD_RocketsReady(int32_t* hasRockets);
void vnHUD_ClearPressed();
// 1 with the point of the active retrieval zone in out (when not null) while go-to-retrieval-zone
// is enabled and units go straight into that zone (its door open or an icon marking it); else 0.
struct SPW_VECTOR;
int32_t vnHUD_GetRetrievalMarker(SPW_VECTOR* out);
// The hovered portrait's soldier alive; dead and recoverable.
int32_t vnHUD_IsHoverAlive();
int32_t vnHUD_IsHoverDead();

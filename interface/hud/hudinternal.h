#pragma once
// What the HUD task's files share: its strike-team slots, the command buttons and the step.
#include <cstddef>
#include <cstdint>

#include "interface/hud/hudtask.h"

struct SPW_B2DFRAME;
struct VNPLATOON_UNIT;
struct VNUNIT;
struct VNUI_DATA;

namespace vnhud {

// The platoon member in a strike-team slot 0-20, or null.
VNPLATOON_UNIT* Member(int32_t slot);
// His unit, or null.
VNUNIT* UnitOf(int32_t slot);
bool Selected(const VNUNIT* unit);
// The slot whose member's unit has the id, -1 none.
int32_t SlotOfUnit(uint32_t id);

// The units of the strike-team slots, looked up once for a step that reads them many times.
struct TEAM {
  VNUNIT* apUnits[VNHUD_SLOTS];
};
TEAM TeamUnits();

// The current unit (first selected squad leader, else the highest rank) and the count of the
// selected members.
void ChooseCurrent(VNHUD_DATA* self);
void ChooseCurrent(VNHUD_DATA* self, const TEAM& team);
// The command buttons of the current slot.
void SetCommandFromPlatoon(VNHUD_DATA* self);
// Rebuild: current unit, then the buttons.
void Rebuild(VNHUD_DATA* self);

// A command pressed by its key: its kind (VNHUD_KIND_*) and bit.
void PressByKey(VNHUD_DATA* self, int32_t kind, int32_t bit);
// A control of the HUD was clicked.
void Click(VNHUD_DATA* self, int32_t control, int32_t ctrl);
// The per-frame step: strike-team scan, the clicked command, the picked targets.
void Step(VNHUD_DATA* self);

// 1 when an artillery-capable (a powered suit) unit is selected; the out value whether it has
// ammunition (rockets).
int32_t ArtilleryReady(int32_t* hasAmmo);
int32_t RocketsReady(int32_t* hasRockets);

// The node, the screen with its controls and the render callback; none without a display.
void CreateScreen(VNHUD_DATA* self);
void DestroyScreen(VNHUD_DATA* self);
// Shows the panels and sets the command buttons' states as the record says.
void ShowPanels(VNHUD_DATA* self);
// The button shows the picture alone; without one it gets back the pictures of its layout.
void SetButtonPicture(const VNHUD_DATA* self, int32_t control, const SPW_B2DFRAME* picture);
// Each portrait shows its soldier, or his weapon while the portraits show weapons; the slots'
// leader frame flags are set as they go.
void ShowPortraits(VNHUD_DATA* self);

void SetFormation(VNHUD_DATA* self, int32_t formation);
void SelectGroup(int32_t group);
void AddGroup(VNHUD_DATA* self, int32_t group);
void StoreGroup(VNHUD_DATA* self, int32_t group);
// Selects the member alone or toggles him (ctrl), telling the selected ones 643 (1, 0).
void SelectMember(int32_t slot, int32_t toggle);
void ClearSelection();
// Every selected member takes up his other weapon.
void SwapWeapons(VNHUD_DATA* self);

}  // namespace vnhud

// The tool tip of a HUD control into out; empty when it has none.
void vnHUD_ToolTipText(const VNHUD_DATA* self, int32_t control, char* out, size_t size);

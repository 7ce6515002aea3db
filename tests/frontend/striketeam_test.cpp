// The strike team's and the reserve's positions on the mission screen: what a position shows, the
// tints it is lit and pressed with, the pointer dragging it, the drops onto it, the specialists'
// step buttons, and the looks the root's buttons get back when the pages go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "frontend/hub.h"
#include "interface/pointer/pointer.h"
#include "world/platoon/commonicons.h"
#include "tests/frontend/missionpages_fixture.h"
#include "tools/mkcontent/common.h"

namespace screentest {
namespace {

constexpr uint32_t kUntinted = 0xFFFFFFFFu;

class StrikeTeam : public MissionPages {
 protected:
  void SetUp() override {
    MissionPages::SetUp();
    if (HasFatalFailure()) return;
    // The program's pointer, which the positions hand the dragged control to.
    ASSERT_EQ(vnPOINTER_Register(), 1);
    pointer = SGE_CreateTask(VNTT_POINTER, nullptr, nullptr, 0, 0);
    ASSERT_NE(pointer, nullptr);
    strike = SGE_TaskData<VNFE_SCREEN>(mission)->hub.pStrikeTeam;
    ASSERT_NE(strike, nullptr);
  }
  void TearDown() override {
    if (pointer) SGE_Send(pointer, SGM_TASK_DESTROY, 0, 0);
    MissionPages::TearDown();
  }
  GUI_CONTROL* Position(int32_t slot) const {
    const int32_t id = slot < VNPLATOON_FIRST_FIELDED ? VNFE_RESERVE_POSITION0 + slot
                                                      : VNFE_STRIKE_POSITION0 + slot - VNPLATOON_FIRST_FIELDED;
    return Control(slot < VNPLATOON_FIRST_FIELDED ? VNFE_SET_PLATOONSETUP : VNFE_SET_STRIKETEAM, id);
  }
  GUI_CONTROL* StrikeButton(int32_t id) const { return Control(VNFE_SET_STRIKETEAM, id); }
  // The control the pointer drags, which it keeps.
  GUI_CONTROL* Dragged() {
    GUI_CONTROL* c = vnPOINTER_SetHoverTarget(nullptr, nullptr);
    vnPOINTER_SetHoverTarget(c, nullptr);
    return c;
  }
  void Drop(SGE_TASK* owner, int32_t from, int32_t to) {
    SGE_Send(owner, SGM_GUI_DROP, SGE_PtrParam(Position(from)), SGE_PtrParam(Position(to)));
  }
  static bool SameLook(const SPW_B2DFRAME* a, const SPW_B2DFRAME* b) {
    return a && b && a->nTextureId == b->nTextureId && a->u == b->u && a->v == b->v && a->du == b->du &&
           a->dv == b->dv;
  }
  const SPW_B2DFRAME* IconOf(const VNPLATOON_UNIT* soldier) const {
    return vnCommonIcons_GetUnitIcon(root->pIcons, soldier);
  }
  // A soldier in the slot of the first specialist type of his sex the mission allows.
  VNPLATOON_UNIT* Specialist(int32_t slot) {
    VNPLATOON_UNIT* s = Soldier(Platoon(), slot, 1, "Pell Arno");
    VNPLATOON_UNIT plain = *s;
    vnPLATMAN_SetUnitType(Platoon(), s, vnSTRIKE_FindSpecialist(&root->interfaceTable, &plain, 1));
    return s;
  }
  // Ends the mission screen and opens it again for the platoon's next mission, as the root does.
  void Reopen(const char* level) {
    SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    std::snprintf(Platoon()->szCurrentLevel, sizeof Platoon()->szCurrentLevel, "%s", level);
    mission = SGE_CreateTask(VNTT_FE_MISSION, fe, nullptr, SGE_PtrParam(root), 0);
    ASSERT_NE(mission, nullptr);
    strike = SGE_TaskData<VNFE_SCREEN>(mission)->hub.pStrikeTeam;
  }

  SGE_TASK* pointer = nullptr;
  SGE_TASK* strike = nullptr;
};

TEST_F(StrikeTeam, APositionShowsItsSoldierByTheViewModeAndTheSpecialistAlwaysAsHimself) {
  const VNPLATOON_UNIT* specialist = Specialist(VNPLATOON_FIRST_SPECIALIST);
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(kLieutenantSlot)), IconOf(lieutenant)));
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(VNPLATOON_FIRST_SPECIALIST)), IconOf(specialist)));
  // Lit and pressed, a position tints its soldier rather than taking the button's own looks.
  EXPECT_EQ(GUI_GetButtonSlotFrame(Position(kLieutenantSlot), GUI_SLOT_HIGHLIGHTED), nullptr);
  EXPECT_EQ(GUI_GetButtonSlotFrame(Position(kLieutenantSlot), GUI_SLOT_PRESSED), nullptr);
  Press(strike, StrikeButton(VNFE_STRIKE_VIEWMODE_ID));
  ASSERT_EQ(root->nViewMode, 1);
  const SPW_B2DFRAME* gun = vnCommonIcons_GetUnitTypeIcon(root->pIcons, lieutenant->anWeapons[0]);
  ASSERT_NE(gun, nullptr) << "the lieutenant carries nothing in his first word";
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(kLieutenantSlot)), gun));
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(VNPLATOON_FIRST_SPECIALIST)), IconOf(specialist)));
  // An empty position has the button's own look.
  const SPW_B2DFRAME* empty = GUI_GetButtonFrame(Position(kLieutenantSlot + 1));
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(SameLook(empty, gun));
  EXPECT_FALSE(SameLook(empty, IconOf(lieutenant)));
}

// The debriefing has the screen to itself: the rectangle the strike team's positions are drawn
// in stays black while it is up, and shows them again once it has gone.
TEST_F(StrikeTeam, TheDebriefingShowsNoStrikeTeamPanelOverIt) {
  SPW_RECT r{640, 480, 0, 0};
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    const GUI_CONTROL* c = Position(slot);
    ASSERT_NE(c, nullptr) << slot;
    SPW_POINT at{};
    GUI_GetControlPosition(c, &at);
    r = {std::min(r.x0, at.x), std::min(r.y0, at.y), std::max(r.x1, at.x + static_cast<float>(c->nW)),
         std::max(r.y1, at.y + static_cast<float>(c->nH))};
  }
  const auto lit = [&] {
    Clear(0xFF000000);
    SPW_RenderDisplays();
    EndFrame();
    std::vector<uint32_t> pixels(static_cast<size_t>((r.x1 - r.x0) * (r.y1 - r.y0)));
    EXPECT_TRUE(PLAT_GfxReadPixels(State()->pGfx, PLAT_GfxSurface::Back, static_cast<int>(r.x0),
                                   static_cast<int>(r.y0), static_cast<int>(r.x1 - r.x0),
                                   static_cast<int>(r.y1 - r.y0), pixels.data()));
    return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
  };
  EXPECT_GT(lit(), 100) << "the positions are not drawn there";
  VNMISSION_RESULTS results{};
  SGE_Send(mission, SGM_FE_MISSION_PAGE, VNFE_PAGE_DEBRIEFING, SGE_PtrParam(&results));
  EXPECT_EQ(lit(), 0) << "the strike team's panel lies over the debriefing";
  SGE_Send(mission, SGM_FE_MISSION_PAGE, VNFE_PAGE_NONE, 0);
  EXPECT_GT(lit(), 100) << "the panel did not come back";
}

TEST_F(StrikeTeam, ThePagesGiveTheButtonsTheirOwnLooksBack) {
  GUI_CONTROL* strikePosition = Position(kLieutenantSlot);
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  GUI_CONTROL* reservePosition = Position(kReserveSlot);
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(reservePosition), IconOf(recruit)));
  EXPECT_EQ(strikePosition->nDragType, -1) << "the lieutenant's position can be dragged";
  SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
  mission = nullptr;
  for (GUI_CONTROL* c : {strikePosition, reservePosition}) {
    EXPECT_FALSE(SameLook(GUI_GetButtonFrame(c), IconOf(c == strikePosition ? lieutenant : recruit))) << c->nId;
    EXPECT_NE(GUI_GetButtonSlotFrame(c, GUI_SLOT_HIGHLIGHTED), nullptr) << c->nId;
    EXPECT_NE(GUI_GetButtonSlotFrame(c, GUI_SLOT_PRESSED), nullptr) << c->nId;
    // Shown by the next screen that takes it: lit, it shows its own lit look.
    SGE_Send(c->pTask, SGM_GUI_SHOW, 0, 0);
    SGE_Send(c->pTask, SGM_GUI_MODE_HIGHLIGHT, 0, 0);
    uint32_t tint = 0;
    GUI_GetButtonLook(c, &tint);
    EXPECT_EQ(tint, kUntinted) << c->nId;
  }
  EXPECT_GE(strikePosition->nDragType, 0) << "the lieutenant's position keeps no drag type";
}

TEST_F(StrikeTeam, PositionsAreLitAndPressedInTheirTints) {
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  const struct {
    int32_t slot;
    int32_t mode;
    uint32_t tint;
  } cases[] = {{kLieutenantSlot, SGM_GUI_MODE_HIGHLIGHT, VNFE_POSITION_LIT_TINT},
               {kLieutenantSlot, SGM_GUI_MODE_PRESSED, VNFE_POSITION_PRESSED_TINT},
               {kReserveSlot, SGM_GUI_MODE_HIGHLIGHT, VNFE_POSITION_LIT_TINT},
               {kReserveSlot, SGM_GUI_MODE_PRESSED, VNFE_POSITION_PRESSED_TINT}};
  for (const auto& c : cases) {
    GUI_CONTROL* position = Position(c.slot);
    SGE_Send(position->pTask, c.mode, 0, 0);
    uint32_t tint = 0;
    EXPECT_TRUE(SameLook(GUI_GetButtonLook(position, &tint), IconOf(c.slot == kReserveSlot ? recruit : lieutenant)))
        << c.slot << " " << c.mode;
    EXPECT_EQ(tint, c.tint) << c.slot << " " << c.mode;
    SGE_Send(position->pTask, SGM_GUI_MODE_NORMAL, 0, 0);
  }
}

int32_t Channel(uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); }

TEST_F(StrikeTeam, ALitPositionShowsItsSoldierGreyedAndAPressedOneBlued) {
  // Not the selected lieutenant, whose mark lies over him.
  Soldier(Platoon(), kLieutenantSlot + 1, 1, "Cade Rusk");
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  GUI_CONTROL* position = Position(kLieutenantSlot + 1);
  SPW_POINT at{};
  GUI_GetControlPosition(position, &at);
  // Clear of the rank at the lower right.
  const int x = static_cast<int>(at.x) + position->nW / 4, y = static_cast<int>(at.y) + position->nH / 4;
  const auto draw = [&](int32_t mode) {
    SGE_Send(position->pTask, mode, 0, 0);
    Clear(0xFF000000);
    SPW_RenderDisplays();
    EndFrame();
    return Pixel(x, y);
  };
  const uint32_t plain = draw(SGM_GUI_MODE_NORMAL), lit = draw(SGM_GUI_MODE_HIGHLIGHT),
                 pressed = draw(SGM_GUI_MODE_PRESSED);
  for (int shift : {0, 8, 16}) ASSERT_GT(Channel(plain, shift), 100) << "the soldier's icon is too dark to tint";
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(Channel(lit, shift), Channel(plain, shift) * 200 / 255, 3) << std::hex << plain << " " << lit;
  EXPECT_NEAR(Channel(pressed, 16), Channel(plain, 16) * 200 / 255, 3) << std::hex << pressed;
  EXPECT_NEAR(Channel(pressed, 0), Channel(plain, 0), 3) << std::hex << pressed;
}

TEST_F(StrikeTeam, ThePointerDragsAPositionButNeverTheLieutenants) {
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  VNPLATOON_UNIT* second = Soldier(Platoon(), kLieutenantSlot + 1, 1, "Cade Rusk");
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  SGE_TASK* reserve = SGE_TaskData<VNFE_SCREEN>(mission)->hub.apPage[0];
  const struct {
    SGE_TASK* owner;
    int32_t slot;
    bool dragged;
    const VNPLATOON_UNIT* selected;
  } cases[] = {{strike, kLieutenantSlot, false, lieutenant},
               {strike, kLieutenantSlot + 1, true, second},
               {strike, kLieutenantSlot + 2, false, second},  // empty
               {reserve, kReserveSlot, true, recruit}};
  for (const auto& c : cases) {
    Select(lieutenant);
    if (c.selected == second) Select(second);
    SGE_Send(c.owner, SGM_GUI_DOWN, SGE_PtrParam(Position(c.slot)), 0);
    EXPECT_EQ(Dragged(), c.dragged ? Position(c.slot) : nullptr) << c.slot;
    EXPECT_EQ(root->bDragging, c.dragged ? 1 : 0) << c.slot;
    EXPECT_EQ(SGE_Send(mission, SGM_FE_GET_SELECTED_ID, 0, 0), c.selected->nRosterId) << c.slot;
    SGE_Send(c.owner, SGM_GUI_UP, SGE_PtrParam(Position(c.slot)), 0);
    EXPECT_EQ(Dragged(), nullptr) << c.slot;
    EXPECT_EQ(root->bDragging, 0) << c.slot;
  }
}

// A soldier held over a reserve position that would take him: the position shows the lit look
// of the layout at half opacity over its own look, and no longer once he is let go. The pointer's
// events reach the controls as the pointer task hands them on.
TEST_F(StrikeTeam, ASoldierHeldOverAReservePositionLightsItInTheLayoutsLitLook) {
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  Soldier(Platoon(), kLieutenantSlot + 1, 1, "Cade Rusk");
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  SGE_DATAREF* event = SGE_CreateDataRef(nullptr, sizeof(GUI_POINTEREVENT));
  ASSERT_NE(event, nullptr);
  const auto inside = [](const GUI_CONTROL* c) {
    SPW_POINT at{};
    GUI_GetControlPosition(c, &at);
    return SPW_POINT{at.x + static_cast<float>(c->nW) / 4, at.y + static_cast<float>(c->nH) / 4};
  };
  const auto send = [&](int32_t kind, SPW_POINT p) {
    *static_cast<GUI_POINTEREVENT*>(event->pData) = {kind, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), 0, 0, 0};
    GUI_UpdatePointer(shown, event);
  };
  const SPW_POINT from = inside(Position(kLieutenantSlot + 1)), target = inside(Position(kReserveSlot + 1)),
                  nowhere = {2, 470};
  ASSERT_EQ(Platoon()->apUnits[kReserveSlot + 1], nullptr);
  ASSERT_EQ(GUI_ControlAt(&nowhere), nullptr);
  const auto draw = [&](SPW_POINT p) {
    Clear(0xFF000000);
    SPW_RenderDisplays();
    EndFrame();
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  send(GUI_EVENT_MOVE, target);
  const uint32_t hovered = draw(target);
  send(GUI_EVENT_MOVE, from);
  send(GUI_EVENT_DOWN, from);
  ASSERT_EQ(root->bDragging, 1);
  send(GUI_EVENT_MOVE, target);
  const uint32_t held = draw(target);
  for (int shift : {0, 8, 16}) {
    const int lit = VNMKCONTENT_BUTTON_LIT[2 - shift / 8];
    EXPECT_NEAR(Channel(held, shift), (Channel(hovered, shift) + lit) / 2, 3) << std::hex << hovered << " " << held;
  }
  send(GUI_EVENT_MOVE, nowhere);
  send(GUI_EVENT_UP, nowhere);
  EXPECT_EQ(root->bDragging, 0);
  send(GUI_EVENT_MOVE, target);
  EXPECT_EQ(draw(target), hovered);
  EXPECT_EQ(Platoon()->apUnits[kReserveSlot + 1], nullptr) << "let go of over nothing, he moved";
  SGE_ReleaseDataRef(event);
}

TEST_F(StrikeTeam, DropsOntoThePositionsMoveSoldiersAndNobodyTakesTheLieutenantsPlace) {
  ASSERT_NE(OpenPage(VNFE_PAGE_STATS), nullptr);
  SGE_TASK* reserve = SGE_TaskData<VNFE_SCREEN>(mission)->hub.apPage[0];
  // Onto the lieutenant's position: refused.
  Drop(strike, kReserveSlot, kLieutenantSlot);
  EXPECT_EQ(Platoon()->apUnits[kLieutenantSlot], lieutenant);
  EXPECT_EQ(Platoon()->apUnits[kReserveSlot], recruit);
  // Into the squads, then onto a specialist's position, which makes him one.
  Drop(strike, kReserveSlot, kLieutenantSlot + 1);
  EXPECT_EQ(Platoon()->apUnits[kLieutenantSlot + 1], recruit);
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(kLieutenantSlot + 1)), IconOf(recruit)));
  Drop(strike, kLieutenantSlot + 1, VNPLATOON_FIRST_SPECIALIST + 1);
  ASSERT_EQ(Platoon()->apUnits[VNPLATOON_FIRST_SPECIALIST + 1], recruit);
  EXPECT_GE(recruit->nSpecialistType, 0);
  EXPECT_TRUE(SameLook(GUI_GetButtonFrame(Position(VNPLATOON_FIRST_SPECIALIST + 1)), IconOf(recruit)));
  // Back into the reserve (the first place of a squad, which its leader keeps): he is a
  // specialist no more, and his old position is empty again.
  Drop(reserve, VNPLATOON_FIRST_SPECIALIST + 1, kReserveSlot + 6);
  EXPECT_EQ(Platoon()->apUnits[kReserveSlot + 6], recruit);
  EXPECT_EQ(recruit->nSpecialistType, VNPLATOON_NONE);
  EXPECT_FALSE(SameLook(GUI_GetButtonFrame(Position(VNPLATOON_FIRST_SPECIALIST + 1)), IconOf(recruit)));
}

// The colours of the quads the next frame hands the driver.
std::set<uint32_t> DrawnColours(SPW_DISPLAY* shown) {
  SPPD_DRIVERTABLE* table = SPW_GetDisplayDriver(shown);
  const auto submit = table->SPPD_RenderFVFPolygonPhysical;
  table->SPPD_RenderFVFPolygonPhysical = RecordPhysical;
  Calls().clear();
  SPW_RenderDisplays();
  table->SPPD_RenderFVFPolygonPhysical = submit;
  std::set<uint32_t> colours;
  for (const Recorded& r : Calls())
    if (!r.v.empty()) colours.insert(r.v[0].dwColour);
  return colours;
}

TEST_F(StrikeTeam, TheMandatoryLineFollowsTheSpecialistsButtonsFromTheNextFrameOn) {
  // C1M2 wants one medic and four grenade launchers, a line each; the strike team's specialist
  // is of the first type the mission allows, and its soldiers carry no launcher.
  VNPLATOON_UNIT* specialist = Specialist(VNPLATOON_FIRST_SPECIALIST);
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  ASSERT_NE(specialist->nSpecialistType, VN_UNIT_TYPE_TERRAN_MEDIC);
  std::set<uint32_t> colours = DrawnColours(shown);
  EXPECT_EQ(colours.count(VNFEMISSION_UNMET_COLOUR), 1u);
  EXPECT_EQ(colours.count(VNFEMISSION_MET_COLOUR), 0u);
  // Frames go by unchanged, then the player steps him on to a medic.
  DrawnColours(shown);
  GUI_CONTROL* next = StrikeButton(VNFE_STRIKE_NEXT_SPECIALIST0);
  for (int32_t steps = 0; specialist->nSpecialistType != VN_UNIT_TYPE_TERRAN_MEDIC && Active(next) && steps < 20; ++steps)
    Press(strike, next);
  ASSERT_EQ(specialist->nSpecialistType, VN_UNIT_TYPE_TERRAN_MEDIC);
  // The medic's line is met from the next frame; the launchers' stays unmet.
  colours = DrawnColours(shown);
  EXPECT_EQ(colours.count(VNFEMISSION_MET_COLOUR), 1u);
  EXPECT_EQ(colours.count(VNFEMISSION_UNMET_COLOUR), 1u);
}

TEST_F(StrikeTeam, TheSpecialistsButtonsStepHisTypeWhileOneIsLeft) {
  VNPLATOON_UNIT* specialist = Specialist(VNPLATOON_FIRST_SPECIALIST + 2);
  ASSERT_GE(specialist->nSpecialistType, 0);
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  GUI_CONTROL* prev = StrikeButton(VNFE_STRIKE_PREV_SPECIALIST0 + 2);
  GUI_CONTROL* next = StrikeButton(VNFE_STRIKE_NEXT_SPECIALIST0 + 2);
  EXPECT_FALSE(Active(prev)) << "the first type has one before it";
  EXPECT_FALSE(Active(StrikeButton(VNFE_STRIKE_NEXT_SPECIALIST0))) << "an empty position's button is on";
  int32_t steps = 0;
  for (; Active(next) && steps < 20; ++steps) {
    const int32_t was = specialist->nSpecialistType;
    Press(strike, next);
    EXPECT_GT(specialist->nSpecialistType, was);
    EXPECT_EQ(vnPLATMAN_IsFemale(specialist), 0);
    EXPECT_TRUE(Active(prev));
  }
  EXPECT_GT(steps, 0) << "a man has a single specialist type";
  EXPECT_EQ(vnSTRIKE_FindSpecialist(&root->interfaceTable, specialist, 1), -1);
  EXPECT_EQ(vnSTRIKE_StepSpecialist(Platoon(), &root->interfaceTable, specialist, 1), -1);
  for (int32_t i = 0; i < steps; ++i) Press(strike, prev);
  EXPECT_FALSE(Active(prev));
}

TEST_F(StrikeTeam, AMissionWithoutSpecialistsTurnsTheirPositionsOff) {
  Specialist(VNPLATOON_FIRST_SPECIALIST);
  SGE_Send(mission, SGM_FE_REFRESH, 0, 0);
  for (int32_t k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k)
    EXPECT_TRUE(Active(Position(VNPLATOON_FIRST_SPECIALIST + k))) << "C1M2 allows three: " << k;
  Reopen("C1M4");
  for (int32_t k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k)
    EXPECT_FALSE(Active(Position(VNPLATOON_FIRST_SPECIALIST + k))) << "C1M4 allows none: " << k;
  Reopen("C1M2");
  for (int32_t k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k)
    EXPECT_TRUE(Active(Position(VNPLATOON_FIRST_SPECIALIST + k))) << k;
}

}  // namespace
}  // namespace screentest

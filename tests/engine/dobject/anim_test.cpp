// Animation of dynamic objects: slot times over loops and ends, breakpoints and their events,
// key evaluation by the default node procedure, cross-fades.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "engine/packed/packed.h"
#include "tests/engine/dobject/dobject_fixture.h"
#include "tools/writers/packed_writer.h"

namespace {

// Slot of the figure's walk. Its length is 4800 ticks, where the play-once test stops, and one
// pass at speed 1 moves it 160 ticks.
constexpr int32_t kWalk = 0;
// Slot of the figure's idle. The figure has only slots 0 and 1, so idle is the last one; its
// left-leg channel holds a single identity key.
constexpr int32_t kIdle = 1;
// Node index of the figure's left leg, matched against a channel's nodeId when the model's own
// keys are read.
constexpr int32_t kLegL = 8;

// Counts calls of the object's callback. It is global so a plain function pointer can reach it,
// and SetUp resets it so counts never carry over between tests.
int g_wraps = 0;
// Installed as the object's pfnCallback. The tests expect one call per wrap of a loop and one at
// the end of a play-once, and none on steps that cross neither.
void CountWraps(SPW_DOBJECT*) { ++g_wraps; }

class AnimTest : public DObjectFixture {
 protected:
  void SetUp() override {
    DObjectFixture::SetUp();
    // Reset before the object exists, so creation itself cannot leave a stale count.
    g_wraps = 0;
    o = Make(figure);
    ASSERT_NE(o, nullptr);
    // Every test reads g_wraps through this hook, so the fixture's object always has it.
    o->pfnCallback = CountWraps;
  }
  // The times of the breakpoints fired since the last call, freeing their events.
  std::vector<float> Fired() {
    // Times come out in the order the events sit in the scene list, which the breakpoint tests
    // take as firing order.
    std::vector<float> out;
    for (SPW_BREAKPOINT* event : SGE_ListRecords<SPW_BREAKPOINT>(&scene->events)) {
      out.push_back(event->fTime);
      // Taking each event off the list means the next call returns only what later passes fired.
      SGE_ListRemove(&event->link);
    }
    return out;
  }
  SPW_DOBJECT* o = nullptr;
};

TEST_F(AnimTest, ALoopNearItsEndWrapsOnceAndLandsAfterTheStart) {
  // 4700 + 160 = 4860 passes the length 4800 once, so the time lands at 4860 − 4800 = 60 and the
  // callback runs once.
  ASSERT_EQ(SPW_SetAnimationTime(o, kWalk, 4700.0f), 1);
  SPW_AnimateObjects(o);
  EXPECT_NEAR(o->pSlots[kWalk].fTime, 60.0f, 0.01f);
  EXPECT_EQ(g_wraps, 1);
  // From 60 to 220 crosses no end, so the wrap count stays at 1.
  SPW_AnimateObjects(o);
  EXPECT_NEAR(o->pSlots[kWalk].fTime, 220.0f, 0.01f);
  EXPECT_EQ(g_wraps, 1);
}

TEST_F(AnimTest, PlayOnceStopsExactlyAtTheLengthAndCallsBackOnce) {
  ASSERT_EQ(SPW_PlayAnimation(o, kWalk, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f), 1);
  SPW_SetAnimationTime(o, kWalk, 4700.0f);
  // Three passes would reach 5180 if looping. Play-once instead clamps at 4800 on the first pass
  // and zeroes the speed, so the later passes neither move the time nor call back again.
  for (int i = 0; i < 3; ++i) SPW_AnimateObjects(o);
  EXPECT_EQ(o->pSlots[kWalk].fTime, 4800.0f);
  EXPECT_EQ(o->pSlots[kWalk].fSpeed, 0.0f);
  EXPECT_EQ(g_wraps, 1);
}

TEST_F(AnimTest, ALoopOfLengthZeroStaysWhereItIs) {
  // The type is shared by every object made from this slot, so setting its length here changes
  // what SPW_AnimateObjects sees for o.
  SPW_GetObjectType(figure)->pAnims[kWalk].dwLength = 0;
  SPW_SetAnimationTime(o, kWalk, 0.0f);
  // A length of zero gives no end to wrap at: the time stays at 0 and no callback runs.
  SPW_AnimateObjects(o);
  EXPECT_EQ(o->pSlots[kWalk].fTime, 0.0f);
  EXPECT_EQ(g_wraps, 0);
}

TEST_F(AnimTest, OnlyTheSlotsOfTheActiveChainAdvance) {
  // As made, every node plays animation 0, so only the walk slot is in the chain and only it moves
  // by 160.
  SPW_AnimateObjects(o);
  EXPECT_NEAR(o->pSlots[kWalk].fTime, 160.0f, 0.01f);
  EXPECT_EQ(o->pSlots[kIdle].fTime, 0.0f);
  EXPECT_EQ(o->pSlots[kIdle].fFlags & SPW_ANIM_IN_CHAIN, 0u);
  // A change of animation rebuilds the chain.
  SPW_SetAllNodesAnimation(o, kIdle, -1, nullptr, 0);
  SPW_AnimateObjects(o);
  EXPECT_NEAR(o->pSlots[kWalk].fTime, 160.0f, 0.01f);
  EXPECT_NEAR(o->pSlots[kIdle].fTime, 160.0f, 0.01f);
}

TEST_F(AnimTest, NotAnimatedObjectsAndStoppedSlotsKeepTheirTime) {
  // The object flag stops every slot of the object; the second half stops only the walk slot, by
  // clearing its playing flag.
  o->fFlags |= SPW_DOBJ_NOT_ANIMATED;
  SPW_AnimateObjects(o);
  EXPECT_EQ(o->pSlots[kWalk].fTime, 0.0f);
  o->fFlags &= ~SPW_DOBJ_NOT_ANIMATED;
  SPW_ClearAnimationFlags(o, kWalk, SPW_ANIM_PLAYING);
  SPW_AnimateObjects(o);
  EXPECT_EQ(o->pSlots[kWalk].fTime, 0.0f);
}

TEST_F(AnimTest, BreakpointsFireOnceEachAlongTheLoopAndAcrossTheWrap) {
  // The user words are only carried into each event; here they are not checked.
  const uint32_t user[2] = {7, 9};
  // The breakpoint at 30 is added last, yet it fires in time order with the others, so firing
  // order follows time, not order of adding.
  for (float t : {0.0f, 100.0f, 200.0f, 300.0f, 4750.0f, 4790.0f, 30.0f})
    ASSERT_EQ(SPW_AddAnimBreakpoint(o, t, 0, kWalk, nullptr, user), 1);
  // 0 to 160: the breakpoint at 0 fires on the first step from 0.
  SPW_AnimateObjects(o);
  EXPECT_EQ(Fired(), (std::vector<float>{0.0f, 30.0f, 100.0f}));
  // A step of 100 ticks from 150 to 250.
  SPW_SetAnimationTime(o, kWalk, 150.0f);
  // Speed 100/160 turns the usual 160-tick step into 100 ticks: 150 to 250 holds only the
  // breakpoint at 200.
  SPW_SetAnimationSpeed(o, kWalk, 100.0f / 160.0f);
  SPW_AnimateObjects(o);
  EXPECT_EQ(Fired(), (std::vector<float>{200.0f}));
  // From 4700 to 60 across the wrap.
  SPW_SetAnimationSpeed(o, kWalk, 1.0f);
  // 4700 to 4860 wraps to 60. The two breakpoints before the end fire first, then those at 0 and
  // 30 after the wrap.
  SPW_SetAnimationTime(o, kWalk, 4700.0f);
  SPW_AnimateObjects(o);
  EXPECT_EQ(Fired(), (std::vector<float>{4750.0f, 4790.0f, 0.0f, 30.0f}));
  // 60 to 220 fires 100 and 200; 0 and 30 already fired on the wrapping step and are not fired
  // twice.
  SPW_AnimateObjects(o);
  EXPECT_EQ(Fired(), (std::vector<float>{100.0f, 200.0f}));
}

// A slot passes over steps that fire nothing without reading its breakpoints: what it kept of
// them must follow every change to them.
TEST_F(AnimTest, ABreakpointFiresWhateverTheSlotKeptOfTheOnesBefore) {
  using Times = std::vector<float>;
  SPW_AnimateObjects(o);  // 0 to 160: the slot has none
  EXPECT_EQ(Fired(), Times{});
  // Added after a pass that found no breakpoints; the slot must still see it on its next step,
  // from 160 to 320.
  ASSERT_EQ(SPW_AddAnimBreakpoint(o, 300.0f, 0, kWalk, nullptr, nullptr), 1);
  SPW_AnimateObjects(o);  // to 320
  EXPECT_EQ(Fired(), Times{300.0f});

  // After a clear the slot must not keep anything from the cleared list.
  SPW_ClearAllAnimBreakpoints(o);
  ASSERT_EQ(SPW_AddAnimBreakpoint(o, 4000.0f, 0, kWalk, nullptr, nullptr), 1);
  SPW_AnimateObjects(o);  // to 480: the next is far ahead
  EXPECT_EQ(Fired(), Times{});
  // A breakpoint nearer than the one the slot last expected must still fire when the step crosses
  // it.
  ASSERT_EQ(SPW_AddAnimBreakpoint(o, 600.0f, 0, kWalk, nullptr, nullptr), 1);
  SPW_AnimateObjects(o);  // to 640: a nearer one came
  EXPECT_EQ(Fired(), Times{600.0f});

  // Moving the time back means 600 lies ahead again, but 0 to 160 does not reach it.
  SPW_SetAnimationTime(o, kWalk, 0.0f);
  SPW_AnimateObjects(o);  // to 160: the next is 600 again
  EXPECT_EQ(Fired(), Times{});
  // Jumping past 600 must not fire it; only the 4000 that the step from 3900 to 4060 crosses
  // fires.
  SPW_SetAnimationTime(o, kWalk, 3900.0f);
  SPW_AnimateObjects(o);  // to 4060: the time moved past 600
  EXPECT_EQ(Fired(), Times{4000.0f});
}

TEST_F(AnimTest, AFiredBreakpointBecomesAnEventCarryingTheObjectAndUserWords) {
  const uint32_t user[2] = {0x11, 0x22};
  // An end breakpoint sits at the animation's length; the step from 4700 wraps past 4800 and fires
  // it. The value 5 travels into the event.
  ASSERT_EQ(SPW_AddAnimEndBreakpoint(o, 5, kWalk, nullptr, user), 1);
  SPW_SetAnimationTime(o, kWalk, 4700.0f);
  SPW_AnimateObjects(o);
  // Exactly one event: the end breakpoint fires once even though the step also wraps.
  ASSERT_EQ(SGE_ListCount(&scene->events), 1);
  auto* ev = SGE_ListFirstRecord<SPW_BREAKPOINT>(&scene->events);
  // The event names the object that fired it and the slot, so a listener can tell objects apart.
  EXPECT_EQ(ev->pUser, o);
  EXPECT_EQ(ev->fTime, 4800.0f);
  EXPECT_EQ(ev->dwValue, 5u);
  EXPECT_EQ(ev->nSlot, kWalk);
  EXPECT_EQ(ev->adwUser[0], 0x11u);
  EXPECT_EQ(ev->adwUser[1], 0x22u);
  // The breakpoint stays with the slot.
  EXPECT_EQ(SGE_ListCount(&o->pBreakpoints[kWalk]), 1);
  // Clearing removes the slot's breakpoints; pending events are untouched.
  SPW_ClearAllAnimBreakpoints(o);
  EXPECT_EQ(SGE_ListCount(&o->pBreakpoints[kWalk]), 0);
}

TEST_F(AnimTest, DestroyingAnObjectDropsItsPendingEvents) {
  SPW_DOBJECT* other = Make(figure);
  // Both breakpoints at 50 fire on each object's first pass, from 0 to 160.
  SPW_AddAnimBreakpoint(o, 50.0f, 0, kWalk, nullptr, nullptr);
  SPW_AddAnimBreakpoint(other, 50.0f, 0, kWalk, nullptr, nullptr);
  SPW_AnimateObjects(o);
  SPW_AnimateObjects(other);
  ASSERT_EQ(SGE_ListCount(&scene->events), 2);
  // Destroying o drops only o's event; the other object's event stays queued.
  SPW_DestroyDynamicObject(o);
  ASSERT_EQ(SGE_ListCount(&scene->events), 1);
  EXPECT_EQ(SGE_ListFirstRecord<SPW_BREAKPOINT>(&scene->events)->pUser, other);
}

TEST_F(AnimTest, SettersRefuseSlotsOutsideTheAnimations) {
  // The figure has animations in slots 0 and 1 only, so 2 is the first slot past the end; each
  // setter returns 0 for it as for negatives and far values.
  for (int32_t slot : {-1, 2, 700}) {
    EXPECT_EQ(SPW_SetAnimationTime(o, slot, 1.0f), 0) << slot;
    EXPECT_EQ(SPW_SetAnimationSpeed(o, slot, 1.0f), 0) << slot;
    EXPECT_EQ(SPW_SetAnimationFlags(o, slot, 1), 0) << slot;
    EXPECT_EQ(SPW_ClearAnimationFlags(o, slot, 1), 0) << slot;
    EXPECT_EQ(SPW_AddAnimBreakpoint(o, 1.0f, 0, slot, nullptr, nullptr), 0) << slot;
  }
  EXPECT_EQ(SPW_SetAnimationTime(nullptr, 0, 1.0f), 0);
  // Three frames become 480 ticks, so one frame is 160 ticks, the same as one pass at speed 1 in
  // these tests.
  EXPECT_EQ(SPW_SetAnimationTimeFrames(o, kWalk, 3.0f), 1);
  EXPECT_EQ(o->pSlots[kWalk].fTime, 480.0f);
}

// The pose of the walk's left leg at a time, from the model's own keys.
SPW_QUAT ModelLegRotation(float t) {
  // The model is built afresh, so this reference does not depend on any loading the engine did.
  const vnMODEL m = vnMODELS_Figure();
  for (const vnMODEL_CHANNEL& ch : m.anims[kWalk].channels) {
    // Only the left leg's channel of the walk is read.
    if (ch.nodeId != kLegL) continue;
    for (size_t i = 0; i + 1 < ch.keys.size(); ++i) {
      const vnMODEL_KEY& a = ch.keys[i];
      const vnMODEL_KEY& b = ch.keys[i + 1];
      // Each interval is half-open [a, b): a time on a key starts that key's interval with u = 0,
      // and a time at or past the last key finds none.
      if (t < static_cast<float>(a.time) || t >= static_cast<float>(b.time)) continue;
      SPW_QUAT qa = {a.rot[0], a.rot[1], a.rot[2], a.rot[3]};
      SPW_QUAT qb = {b.rot[0], b.rot[1], b.rot[2], b.rot[3]};
      SPW_QUAT out;
      // For example, keys at 0 and 1200 with t = 600 give u = 600 / 1200 = 0.5, halfway between
      // the two rotations.
      const float u = (t - static_cast<float>(a.time)) / static_cast<float>(b.time - a.time);
      return *SPW_QuatLerp(&qa, &qb, &out, u);
    }
  }
  // Identity when no interval covers t or the leg has no channel.
  return {0, 0, 0, 1};
}

// Compares component by component within 1e-5; the time is streamed so a failure names the time it
// came from.
void ExpectQuat(const SPW_QUAT& a, const SPW_QUAT& b, float t) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << t;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << t;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << t;
  EXPECT_NEAR(a.w, b.w, 1e-5f) << t;
}

TEST_F(AnimTest, NodesInterpolateBetweenKeysWhetherPlayedForwardOrSought) {
  SPW_NODEINST* leg = &o->pNodes[kLegL];
  // The times run forward and then seek back (4799 to 300 to 0), so the pose must come from the
  // time alone, not from the time before.
  for (float t : {0.0f, 600.0f, 1199.0f, 1200.0f, 3000.0f, 4799.0f, 300.0f, 0.0f}) {
    SPW_SetAnimationTime(o, kWalk, t);
    // Called directly, outside any pass, so the leg's transform reflects only the time just set.
    ASSERT_EQ(SPW_DefaultNodeProc(o, leg, nullptr, nullptr), 1);
    ExpectQuat(leg->t.qRot, ModelLegRotation(t), t);
    // The leg's hip stays where the model puts it (0.01 engine units a file unit).
    EXPECT_NEAR(leg->t.vPos.x, -0.12f, 1e-5f) << t;
    // Scale stays 1 at every time.
    EXPECT_EQ(leg->t.fScale, 1.0f);
  }
}

TEST_F(AnimTest, AChannelOfOneKeyAlwaysShowsThatKey) {
  // Idle is made the primary, so the leg reads its one-key channel.
  SPW_PlayAnimation(o, kIdle, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
  SPW_NODEINST* leg = &o->pNodes[kLegL];
  for (float t : {0.0f, 1000.0f, 4799.0f}) {
    SPW_SetAnimationTime(o, kIdle, t);
    SPW_DefaultNodeProc(o, leg, nullptr, nullptr);
    // Every time, even past the single key, shows that key's identity rotation.
    ExpectQuat(leg->t.qRot, {0, 0, 0, 1}, t);
    EXPECT_NEAR(leg->t.vPos.x, -0.12f, 1e-6f);
  }
}

TEST_F(AnimTest, SourceAndOffsetTransformsAndLocatorsAreHonoured) {
  SPW_NODEINST* leg = &o->pNodes[kLegL];
  const SPW_TRANSFORM source = {{1, 2, 3}, {0, 0, 0, 1}, 2};
  // Given a source transform, the node takes its position and scale from it.
  SPW_DefaultNodeProc(o, leg, nullptr, &source);
  EXPECT_EQ(leg->t.vPos.y, 2.0f);
  EXPECT_EQ(leg->t.fScale, 2.0f);
  SPW_SetAnimationTime(o, kWalk, 0.0f);
  const SPW_TRANSFORM offset = {{0, 1, 0}, {0, 0, 0, 1}, 3};
  // At time 0 the leg's y ends at the offset's 1 and its scale at the offset's 3.
  SPW_DefaultNodeProc(o, leg, &offset, nullptr);
  EXPECT_NEAR(leg->t.vPos.y, 1.0f, 1e-6f);
  EXPECT_EQ(leg->t.fScale, 3.0f);
  // A locator keeps whatever it holds.
  SPW_NODEINST* hand = &o->pNodes[7];
  hand->t.vPos = {5, 5, 5};
  SPW_DefaultNodeProc(o, hand, nullptr, nullptr);
  EXPECT_EQ(hand->t.vPos.x, 5.0f);
}

TEST_F(AnimTest, ANodeIdBeyondTheChannelsLeavesTheNodeAlone) {
  SPW_NODEINST* leg = &o->pNodes[kLegL];
  // Id 99 is past the channels of the walk; the procedure still returns 1 but leaves the pose as
  // it was.
  leg->nId = 99;
  leg->t.vPos = {4, 4, 4};
  SPW_SetAnimationTime(o, kWalk, 600.0f);
  EXPECT_EQ(SPW_DefaultNodeProc(o, leg, nullptr, nullptr), 1);
  EXPECT_EQ(leg->t.vPos.x, 4.0f);
}

TEST_F(AnimTest, ACrossFadeRunsToOneThenHandsTheOverrideOverNextFrame) {
  SPW_PlayAnimation(o, kWalk, kIdle, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
  // Starts a fade from the walk primary to the idle override.
  o->fFlags |= SPW_DOBJ_CROSSFADE;
  o->fCrossFadeRate = 0.4f;
  // 0.4 × 1.5 = 0.6 is what the fade gains per pass here.
  SPW_TimeScale = 1.5f;
  SPW_AnimateObjects(o);
  EXPECT_NEAR(o->fCrossFade, 0.6f, 1e-6f);
  EXPECT_EQ(o->fFlags & SPW_DOBJ_CROSSFADE_DONE, 0u);
  SPW_AnimateObjects(o);
  // 0.6 + 0.6 = 1.2 is clamped to 1, which marks the fade done, but the leg still plays the walk
  // until the next pass.
  EXPECT_EQ(o->fCrossFade, 1.0f);
  EXPECT_NE(o->fFlags & SPW_DOBJ_CROSSFADE_DONE, 0u);
  EXPECT_EQ(o->pNodes[kLegL].nPrimary, kWalk);
  // While both play, the override's pose replaces the primary's.
  SPW_SetAnimationTime(o, kWalk, 600.0f);
  // The override is idle, whose leg key is the identity, so the walk's pose at 600 does not show.
  SPW_DefaultNodeProc(o, &o->pNodes[kLegL], nullptr, nullptr);
  ExpectQuat(o->pNodes[kLegL].t.qRot, {0, 0, 0, 1}, 600.0f);
  // The pass after the fade completes hands over: idle becomes the primary and the fade and its
  // flags are cleared.
  SPW_AnimateObjects(o);
  EXPECT_EQ(o->fCrossFade, 0.0f);
  EXPECT_EQ(o->fFlags & (SPW_DOBJ_CROSSFADE | SPW_DOBJ_CROSSFADE_DONE), 0u);
  EXPECT_EQ(o->pNodes[kLegL].nPrimary, kIdle);
  // Switching made the chain hold the idle slot alone.
  EXPECT_EQ(o->pActive, &o->pSlots[kIdle]);
  EXPECT_EQ(o->pActive->pNext, nullptr);
}

TEST_F(AnimTest, AnOverrideThatStopsPlayingLetsThePrimaryShow) {
  SPW_PlayAnimation(o, kWalk, kIdle, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
  // With idle stopped, the leg at 600 falls back to the walk's own keys.
  SPW_ClearAnimationFlags(o, kIdle, SPW_ANIM_PLAYING);
  SPW_SetAnimationTime(o, kWalk, 600.0f);
  SPW_DefaultNodeProc(o, &o->pNodes[kLegL], nullptr, nullptr);
  ExpectQuat(o->pNodes[kLegL].t.qRot, ModelLegRotation(600.0f), 600.0f);
}

// The pass advances the slots the nodes play, and only those, as the choices change in turn.
TEST_F(AnimTest, ThePassAdvancesTheSlotsTheNodesPlayAsTheyChange) {
  const char* legNames[] = {"LegL", "LegR"};
  // Selects the two legs by name; a later row sets only these nodes to idle.
  SPW_NODESELECTION* legs = SPW_SelectNodes(o, 2, legNames);
  ASSERT_NE(legs, nullptr);
  // Each row's change runs before one pass; the flags say which slots must move. After the
  // fade-done row the walk override has become the primary, so only the walk moves.
  const struct {
    const char* name;
    std::function<void(SPW_DOBJECT*)> change;
    bool walk, idle;  // which slots move on the next step
  } steps[] = {
      {"as made", [](SPW_DOBJECT*) {}, true, false},
      {"all idle", [](SPW_DOBJECT* x) { SPW_SetAllNodesAnimation(x, kIdle, -1, nullptr, 0); }, false, true},
      {"a leg walking over it",
       [](SPW_DOBJECT* x) { SPW_SetNodeAnimation(x, &x->pNodes[kLegL], kIdle, kWalk, nullptr, 0); }, true, true},
      {"all walking over idle", [](SPW_DOBJECT* x) { SPW_SetAllNodesAnimation(x, kIdle, kWalk, nullptr, 0); },
       true, true},
      {"the walk faded in", [](SPW_DOBJECT* x) { x->fFlags |= SPW_DOBJ_CROSSFADE_DONE; }, true, false},
      {"the legs idle",
       [legs](SPW_DOBJECT* x) { SPW_SetNodeListAnimation(x, legs, kIdle, -1, nullptr, 0); }, true, true},
      {"all walking", [](SPW_DOBJECT* x) { SPW_SetAllNodesAnimation(x, kWalk, -1, nullptr, 0); }, true, false},
  };
  for (const auto& step : steps) {
    step.change(o);
    // Times are taken after the change, so only the pass that follows is measured.
    const float walk = o->pSlots[kWalk].fTime, idle = o->pSlots[kIdle].fTime;
    SPW_AnimateObjects(o);
    // A slot counts as advanced when its time differs at all from before the pass.
    EXPECT_EQ(o->pSlots[kWalk].fTime != walk, step.walk) << step.name;
    EXPECT_EQ(o->pSlots[kIdle].fTime != idle, step.idle) << step.name;
  }
  SPW_FreeNodeSelection(legs);
}

// A selection set again to the choice it gave last time may skip its nodes, but only while no
// other call has changed a node of the object in between.
TEST_F(AnimTest, ASelectionSetAgainUndoesWhatOtherCallsChangedInBetween) {
  const char* legs[] = {"LegL", "LegR"};
  const char* leftSide[] = {"LegL", "ArmL"};
  // The selection under test, holding both legs.
  SPW_NODESELECTION* sel = SPW_SelectNodes(o, 2, legs);
  // A second selection sharing the left leg, used by the "another selection" row.
  SPW_NODESELECTION* other = SPW_SelectNodes(o, 2, leftSide);
  ASSERT_NE(sel, nullptr);
  ASSERT_NE(other, nullptr);
  const struct {
    const char* name;
    // The values the selection is set to. The fade row sets idle over walk, so the hand-over
    // changes the leg's primary.
    int32_t primary, override;  // what the selection is set to
    void (*change)(SPW_DOBJECT*, SPW_NODESELECTION*);
  } cases[] = {
      {"all nodes", kIdle, -1,
       [](SPW_DOBJECT* x, SPW_NODESELECTION*) { SPW_SetAllNodesAnimation(x, kWalk, -1, nullptr, 0); }},
      {"one node", kIdle, -1,
       [](SPW_DOBJECT* x, SPW_NODESELECTION*) { SPW_SetNodeAnimation(x, &x->pNodes[kLegL], kWalk, -1, nullptr, 0); }},
      {"another selection", kIdle, -1,
       [](SPW_DOBJECT* x, SPW_NODESELECTION* s) { SPW_SetNodeListAnimation(x, s, kWalk, -1, nullptr, 0); }},
      {"an override", kIdle, -1,
       [](SPW_DOBJECT* x, SPW_NODESELECTION*) { SPW_SetNodeAnimation(x, &x->pNodes[kLegL], kIdle, kWalk, nullptr, 0); }},
      {"a procedure's value", kIdle, -1,
       [](SPW_DOBJECT* x, SPW_NODESELECTION*) {
         SPW_SetNodeAnimation(x, &x->pNodes[kLegL], kIdle, -1, SPW_DefaultNodeProc, 7);
       }},
      {"a finished cross-fade", kIdle, kWalk,
       [](SPW_DOBJECT* x, SPW_NODESELECTION*) {
         x->fFlags |= SPW_DOBJ_CROSSFADE_DONE;
         SPW_AnimateObjects(x);
       }},
  };
  for (const auto& c : cases) {
    // Resets every node, and with it the object's record of node choices, before each case.
    SPW_SetAllNodesAnimation(o, kIdle, -1, SPW_DefaultNodeProc, 0);
    // The first call sets the legs for real.
    ASSERT_EQ(SPW_SetNodeListAnimation(o, sel, c.primary, c.override, SPW_DefaultNodeProc, 0), 1) << c.name;
    // The same call again; as the comment above allows, it may skip the legs since nothing changed
    // between.
    ASSERT_EQ(SPW_SetNodeListAnimation(o, sel, c.primary, c.override, SPW_DefaultNodeProc, 0), 1) << c.name;
    // Changes the left leg by some other route. The fade row's pass turns the leg's override into
    // its primary.
    c.change(o, other);
    // Guards the premise: if the change left the leg as the selection set it, the check below
    // would prove nothing.
    ASSERT_FALSE(o->pNodes[kLegL].nPrimary == c.primary && o->pNodes[kLegL].nOverride == c.override &&
                 o->pNodes[kLegL].dwProcValue == 0u)
        << c.name << ": the change changed nothing";
    // Raising a pending hand-over first lets the last check show that setting the selection clears
    // it.
    o->fFlags |= SPW_DOBJ_CROSSFADE_DONE;
    // The third set must notice that another call changed a node in between, and rewrite the legs
    // instead of skipping.
    EXPECT_EQ(SPW_SetNodeListAnimation(o, sel, c.primary, c.override, SPW_DefaultNodeProc, 0), 1) << c.name;
    EXPECT_EQ(o->pNodes[kLegL].nPrimary, c.primary) << c.name;
    EXPECT_EQ(o->pNodes[kLegL].nOverride, c.override) << c.name;
    // The row that sets a procedure value of 7 is undone here and on the next line, back to the
    // default procedure with value 0.
    EXPECT_EQ(o->pNodes[kLegL].pfnProc, &SPW_DefaultNodeProc) << c.name;
    EXPECT_EQ(o->pNodes[kLegL].dwProcValue, 0u) << c.name;
    EXPECT_EQ(o->fFlags & SPW_DOBJ_CROSSFADE_DONE, 0u) << c.name;
  }
  SPW_FreeNodeSelection(other);
  SPW_FreeNodeSelection(sel);
}

// Two halves of a body set in turn: one half changing leaves the other holding what it was set
// to, and that half set again holds at the object's new stamp; any other change to its nodes in
// between is undone.
TEST_F(AnimTest, AHalfSetAgainAfterTheOtherHalfChangedHoldsAndUndoesOtherChanges) {
  // Node index of the left arm, included in the arms selection.
  constexpr int32_t kArmL = 5;
  const char* legNames[] = {"LegL", "LegR"};
  const char* armNames[] = {"ArmL", "ArmR"};
  SPW_NODESELECTION* legs = SPW_SelectNodes(o, 2, legNames);
  SPW_NODESELECTION* arms = SPW_SelectNodes(o, 2, armNames);
  ASSERT_NE(legs, nullptr);
  ASSERT_NE(arms, nullptr);
  // Changes one arm directly, outside the arms selection.
  const auto armL = [](SPW_DOBJECT* x) {
    SPW_SetNodeAnimation(x, &x->pNodes[kArmL], kWalk, -1, SPW_DefaultNodeProc, 0);
  };
  // Changes the legs through their own selection, which moves the object's stamp.
  const auto legsWalk = [legs](SPW_DOBJECT* x) {
    SPW_SetNodeListAnimation(x, legs, kWalk, -1, SPW_DefaultNodeProc, 0);
  };
  const auto nothing = [](SPW_DOBJECT*) {};
  const struct {
    const char* name;
    std::function<void(SPW_DOBJECT*)> first, second;
    // Idle in every case: a legs-only change leaves the arm as set, and a direct change to the arm
    // is undone.
    int32_t armL;  // what ArmL plays once the arms are set again
  } cases[] = {
      {"the legs alone", legsWalk, nothing, kIdle},
      {"the legs, then the arm", legsWalk, armL, kIdle},
      {"the arm, then the legs", armL, legsWalk, kIdle},
  };
  for (const auto& c : cases) {
    SPW_SetAllNodesAnimation(o, kIdle, -1, SPW_DefaultNodeProc, 0);
    // Both halves are set once, so each selection holds a record of what it set.
    ASSERT_EQ(SPW_SetNodeListAnimation(o, legs, kIdle, -1, SPW_DefaultNodeProc, 0), 1) << c.name;
    ASSERT_EQ(SPW_SetNodeListAnimation(o, arms, kIdle, -1, SPW_DefaultNodeProc, 0), 1) << c.name;
    c.first(o);
    c.second(o);
    // The arms are set again to what they were after the other half and possibly the arm changed.
    EXPECT_EQ(SPW_SetNodeListAnimation(o, arms, kIdle, -1, SPW_DefaultNodeProc, 0), 1) << c.name;
    EXPECT_EQ(o->pNodes[kArmL].nPrimary, c.armL) << c.name;
    EXPECT_EQ(o->pNodes[kLegL].nPrimary, kWalk) << c.name;
    // The arms' record names the object and its current stamp, so the next identical set may skip.
    EXPECT_EQ(arms->pSetOn, o) << c.name;
    EXPECT_EQ(arms->dwSetAt, o->dwNodeChoices) << c.name;
    // The legs' own record still holds as well.
    EXPECT_EQ(SPW_SetNodeListAnimation(o, legs, kWalk, -1, SPW_DefaultNodeProc, 0), 1) << c.name;
    EXPECT_EQ(legs->dwSetAt, o->dwNodeChoices) << c.name;
  }
  SPW_FreeNodeSelection(arms);
  SPW_FreeNodeSelection(legs);
}

// Texture lookup that succeeds with id 1 for any name, so loading never depends on real textures.
int32_t AnyTexture(SPW_DISPLAY*, const char*, int32_t* out, int32_t) {
  *out = 1;
  return SPPD_OK;
}

// The model's packed image and its tables written under Export and loaded as a display loads
// it; -1 when any step fails.
int32_t LoadPacked(const vnMODEL& m) {
  vnPACKED_TABLES tables;
  // The writers below put their files under Export.
  PLAT_MakeDirectory("Export");
  // The position and rotation tables are loaded globally, and a packed object's keys are read
  // through them; later code clears them by passing nullptr.
  if (!vnWRITE_PDO("Export/" + m.name + ".pdo", m, tables) || !vnWRITE_PackedTables("Export", tables) ||
      SPW_LoadPositionTable("Export/tset.dat") != 1 || SPW_LoadRotationTable("Export/qtset.dat") != 1)
    return -1;
  // Zeroed so that only the texture entry is set; the loader is given nothing else to call.
  SPPD_DRIVERTABLE table{};
  table.SPPD_TextureGetID = AnyTexture;
  SGE_DATAREF ref = {1, sizeof table, &table};
  SPW_DISPLAY display{};
  display.pDriver = &ref;
  int32_t slot = -1;
  const std::string file = "Export/" + m.name + ".pow";
  // The loader reports the type slot it filled through slot.
  return SPW_PACKDOBJ_LoadObjectFile(file.c_str(), &display, &slot, 1.0f) ? slot : -1;
}

TEST_F(AnimTest, APackedFigureAnimatesLikeItsPowFile) {
  vnMODEL m = vnMODELS_Figure();
  m.name = "Packed";
  const int32_t slot = LoadPacked(m);
  ASSERT_NE(slot, -1);
  // A non-null packed image shows the object below uses packed keys, not the POW path.
  ASSERT_NE(SPW_GetObjectType(slot)->pPacked, nullptr);
  SPW_DOBJECT* packed = Make(slot);
  ASSERT_NE(packed, nullptr);
  // At each time the packed leg must match the loose figure's leg, within 1e-5 for rotation and
  // 1e-6 for position.
  for (float t : {0.0f, 600.0f, 2500.0f, 4799.0f}) {
    SPW_SetAnimationTime(o, kWalk, t);
    SPW_SetAnimationTime(packed, kWalk, t);
    SPW_DefaultNodeProc(o, &o->pNodes[kLegL], nullptr, nullptr);
    SPW_DefaultNodeProc(packed, &packed->pNodes[kLegL], nullptr, nullptr);
    ExpectQuat(packed->pNodes[kLegL].t.qRot, o->pNodes[kLegL].t.qRot, t);
    EXPECT_NEAR(packed->pNodes[kLegL].t.vPos.x, o->pNodes[kLegL].t.vPos.x, 1e-6f) << t;
  }
  // Without the tables the keys point nowhere: the node keeps its pose.
  SPW_LoadPositionTable(nullptr);
  SPW_LoadRotationTable(nullptr);
  packed->pNodes[kLegL].t.vPos.x = 9.0f;
  SPW_SetAnimationTime(packed, kWalk, 600.0f);
  SPW_DefaultNodeProc(packed, &packed->pNodes[kLegL], nullptr, nullptr);
  EXPECT_EQ(packed->pNodes[kLegL].t.vPos.x, 9.0f);
  SPW_DestroyDynamicObject(packed);
}

// Keys on a file's root node are not the object's to follow: the POW loader drops them, and the
// packed image of the same model must too, or a placed ship and its door locators would be
// pinned to the origin.
TEST_F(AnimTest, APackedObjectWithAKeyedRootStandsWhereItIsPlacedLikeItsPowFile) {
  vnMODEL m = vnMODELS_Figure();
  m.name = "Rooted";
  // Default keys; only the end is moved to 4800, so the root channel spans the walk.
  vnMODEL_KEY start, end;
  end.time = 4800;
  // Node 0 is the root; this gives it a keyed channel that both loaders must ignore.
  m.anims[kWalk].channels.push_back({0, {start, end}});
  // The POW path loads the same model unpacked as the reference.
  const int32_t loose = LoadModel(m);
  ASSERT_NE(loose, -1);
  m.name = "PackedRooted";
  const int32_t packed = LoadPacked(m);
  ASSERT_NE(packed, -1);
  // Placed far from the origin, so a root pinned by its keys would move the hand by about 50
  // units.
  const SPW_TRANSFORM placed = {{50, 60, 7}, {0, 0, 0, 1}, 1};
  constexpr int32_t kHand = 7;  // a locator under the arm
  SPW_VECTOR at[2];
  for (int32_t i = 0; i < 2; ++i) {
    // The first object comes from the POW file, the second from the packed image.
    SPW_DOBJECT* object = SPW_CreateDynamicObject(scene, i ? packed : loose, nullptr, 0, &placed, 0);
    ASSERT_NE(object, nullptr);
    SPW_PlayAnimation(object, kWalk, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 1.0f);
    SPW_SetAnimationTime(object, kWalk, 600.0f);
    SPW_MATRIX world;
    ASSERT_EQ(SPW_GetNodeWorldTransform(object, kHand, &world, nullptr), 1);
    // Row 3 of the world matrix holds the node's position.
    at[i] = {world.m[3][0], world.m[3][1], world.m[3][2]};
    SPW_DestroyDynamicObject(object);
  }
  // Within 2 units of the placement's x: the hand is near where the figure stands.
  EXPECT_NEAR(at[0].x, 50.0f, 2.0f) << "the POW figure's hand is by its place";
  // The packed figure's hand must match the POW figure's hand to 1e-4 on each axis.
  EXPECT_NEAR(at[1].x, at[0].x, 1e-4f);
  EXPECT_NEAR(at[1].y, at[0].y, 1e-4f);
  EXPECT_NEAR(at[1].z, at[0].z, 1e-4f);
}

}  // namespace

// Patrol zones: membership, the two join rules, the per-frame hand-down and pull-up, alerts and
// their calm, disbanding, leaders and the tree a bug hole's network node grows.
#include "creatures/patrolzone.h"

#include <iterator>
#include <string>
#include <vector>

#include "bug_fixture.h"
#include "world/bstar/bstar.h"

namespace {

using Ids = std::vector<uint32_t>;

class PatrolZoneTest : public BugWorldTest {};

// Zone capacity 5 does not bound membership here: ids 1 to 20 are all accepted, so the member list
// holds at most twenty, and the twenty-first id is refused with null.
TEST_F(PatrolZoneTest, TheTwentyFirstMemberIsRefusedAndATwiceJoinedMemberCountsOnce) {
  VNPATROLZONE* zone = Zone(nullptr, 5);
  for (uint32_t id = 1; id <= 20; ++id) ASSERT_EQ(vnPatrolZone_AddMember(zone, id), zone) << id;
  EXPECT_EQ(vnPatrolZone_AddMember(zone, 21), nullptr);
  // Adding an id that is already a member returns the zone again without a second entry, which is
  // why the count stays at 20.
  EXPECT_EQ(vnPatrolZone_AddMember(zone, 7), zone);
  EXPECT_EQ(zone->nMembers, 20);
  // RemoveMember returns 1 when it took the id out and 0 when the id was not there.
  EXPECT_EQ(vnPatrolZone_RemoveMember(zone, 7), 1);
  EXPECT_EQ(vnPatrolZone_RemoveMember(zone, 7), 0);
  // Id 7 sat at index 6; after its removal id 8 moves down from 7 to 6, so removal shifts the
  // later members rather than moving the last one into the gap.
  EXPECT_EQ(vnPatrolZone_MemberIndex(zone, 8), 6) << "the rest keep their order";
  EXPECT_EQ(vnPatrolZone_AddMember(zone, 0), nullptr) << "no unit has id 0";
}

// Warriors and hoppers join as vacancy members, larvae as larval members, and workers not at all;
// the kind also depends on the unit's VNUNIT_F_IMMUNE2 flag and on the unit being non-null.
TEST_F(PatrolZoneTest, MemberKindsFollowTheTypeAndTheCreatureFlag) {
  EXPECT_EQ(vnPatrolZone_MemberKind(world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer())),
            VNPATROLZONE_KIND_VACANCY);
  EXPECT_EQ(vnPatrolZone_MemberKind(world.Create(VN_UNIT_TYPE_BUG_HOPPER, world.Computer())),
            VNPATROLZONE_KIND_VACANCY);
  EXPECT_EQ(vnPatrolZone_MemberKind(world.Create(VN_UNIT_TYPE_BUG_LARVAL, world.Computer())),
            VNPATROLZONE_KIND_LARVAL);
  EXPECT_EQ(vnPatrolZone_MemberKind(world.Create(VN_UNIT_TYPE_BUG_WORKER, world.Computer())),
            VNPATROLZONE_KIND_NONE);
  VNUNIT* seized = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer());
  // The same warrior type with VNUNIT_F_IMMUNE2 cleared has no kind, so the flag outweighs the
  // type.
  seized->dwFlags &= ~VNUNIT_F_IMMUNE2;
  EXPECT_EQ(vnPatrolZone_MemberKind(seized), VNPATROLZONE_KIND_NONE);
  EXPECT_EQ(vnPatrolZone_MemberKind(nullptr), VNPATROLZONE_KIND_NONE);
}

TEST_F(PatrolZoneTest, AVacancyJoinDescendsToTheChildWithTheMostRoomAndSkipsLarvalZones) {
  VNPATROLZONE* root = Zone(nullptr, 2);
  VNPATROLZONE* small = Zone(root, 2);
  VNPATROLZONE* larval = Zone(root, 9, VNPATROLZONE_F_LARVAL);
  VNPATROLZONE* big = Zone(root, 4);
  VNPATROLZONE* leaf = Zone(big, 1);
  // Room is capacity minus members: big has 4 - 1 = 3 against small's 2 - 0 = 2. The larval zone's
  // room of 9 is ignored because a vacancy join passes larval children by.
  Fill(big, 1);  // room 3 against small's 2
  // The descent repeats at each level: from root to big, whose room is largest, then to leaf,
  // which is big's only child.
  EXPECT_EQ(vnPatrolZone_Join(root, Bug()), leaf) << "down to big, then to its only child";
  EXPECT_EQ(larval->nMembers, 0);
  EXPECT_EQ(vnPatrolZone_Join(root, Bug(VN_UNIT_TYPE_BUG_WORKER)), nullptr) << "workers join nothing";
  // A tree whose children are full keeps new members in the zone they joined.
  Fill(small, 2);
  Fill(big, 3);
  // With no child having room left, the join stops in the zone it started from.
  EXPECT_EQ(vnPatrolZone_Join(root, Bug()), root);
  // An alerted zone keeps its new members.
  Fill(small, 0);
  // Roomy has room 8, more than any sibling, yet the alerted root keeps the bug, so the alert
  // check comes before any descent.
  VNPATROLZONE* roomy = Zone(root, 8);
  root->dwFlags |= VNPATROLZONE_F_ALERTED;
  EXPECT_EQ(vnPatrolZone_Join(root, Bug()), root);
  EXPECT_EQ(roomy->nMembers, 0);
}

TEST_F(PatrolZoneTest, ALarvalJoinTakesTheLarvalChildWithFewestMembersFirstOnTies) {
  VNPATROLZONE* root = Zone(nullptr, 2);
  Zone(root, 9);
  VNPATROLZONE* first = Zone(root, 9, VNPATROLZONE_F_LARVAL);
  VNPATROLZONE* second = Zone(root, 9, VNPATROLZONE_F_LARVAL);
  // The three larval joins trace the rule: members 0 and 0 pick first, 1 and 0 pick second, 1 and
  // 1 pick first again. The plain child of capacity 9 is never chosen.
  EXPECT_EQ(vnPatrolZone_Join(root, Bug(VN_UNIT_TYPE_BUG_LARVAL)), first);
  EXPECT_EQ(vnPatrolZone_Join(root, Bug(VN_UNIT_TYPE_BUG_LARVAL)), second);
  EXPECT_EQ(vnPatrolZone_Join(root, Bug(VN_UNIT_TYPE_BUG_LARVAL)), first);
  // Alerted, or larval itself: the zone keeps the bug.
  EXPECT_EQ(vnPatrolZone_Join(first, Bug(VN_UNIT_TYPE_BUG_LARVAL)), first);
  root->dwFlags |= VNPATROLZONE_F_ALERTED;
  // The alerted root keeps a larval bug even though its larval children could take it.
  EXPECT_EQ(vnPatrolZone_Join(root, Bug(VN_UNIT_TYPE_BUG_LARVAL)), root);
}

TEST_F(PatrolZoneTest, ACalmZoneHandsItsLastMemberToTheChildWithTheMostRoom) {
  VNPATROLZONE* root = Zone(nullptr, 1);
  VNPATROLZONE* a = Zone(root, 2);
  VNPATROLZONE* b = Zone(root, 3);
  // Root has capacity 1 and three members, so it is over by two. Both children start empty, with
  // room 2 for a and 3 for b.
  const Ids ids = Fill(root, 3);
  // One update moves only one member, the last one, ids[2], to b, the child with the most room.
  // The root is still over capacity afterwards.
  vnPatrolZone_Update(root);
  EXPECT_EQ(Members(b), (Ids{ids[2]}));
  EXPECT_EQ(Members(root), (Ids{ids[0], ids[1]}));
  vnPatrolZone_Update(root);  // a and b both have room 2 now: the first wins
  // On the second update ids[1], the root's last member by then, goes to a because a comes before
  // b on the tie.
  EXPECT_EQ(Members(a), (Ids{ids[1]}));
}

TEST_F(PatrolZoneTest, ALarvalMemberGoesToTheLarvalChildBeforeTheLastGoesToTheOther) {
  VNPATROLZONE* root = Zone(nullptr, 1);
  VNPATROLZONE* larval = Zone(root, 4, VNPATROLZONE_F_LARVAL);
  VNPATROLZONE* other = Zone(root, 4);
  const Ids warriors = Fill(root, 1);
  const Ids larvae = Fill(root, 1, VN_UNIT_TYPE_BUG_LARVAL);
  const Ids more = Fill(root, 1);
  // In a single update the larva goes to the larval child and the last warrior goes to the other
  // child. This leaves the root at its capacity of 1 with the first warrior, so the larval move
  // does not use up the update's one hand-down.
  vnPatrolZone_Update(root);
  EXPECT_EQ(Members(larval), larvae);
  EXPECT_EQ(Members(other), more);
  EXPECT_EQ(Members(root), warriors);
}

TEST_F(PatrolZoneTest, AnOverFullLeafSendsItsLastMemberUpToItsParent) {
  VNPATROLZONE* root = Zone(nullptr, 9);
  VNPATROLZONE* leaf = Zone(root, 2);
  // The leaf has capacity 2 and three members. The root has room 9 and no members of its own, so
  // the root has nothing to hand down.
  const Ids ids = Fill(leaf, 3);
  // The root has nobody to hand down; the leaf is over full.
  vnPatrolZone_Update(root);
  EXPECT_EQ(Members(leaf), (Ids{ids[0], ids[1]}));
  // Only the last member, ids[2], goes up; the first two keep their order in the leaf.
  EXPECT_EQ(Members(root), (Ids{ids[2]}));
}

TEST_F(PatrolZoneTest, AMemberWhoseUnitIsGoneIsDroppedWhenAMessageIsDue) {
  VNPATROLZONE* root = Zone(nullptr, 9);
  VNPATROLZONE* leaf = Zone(root, 1);
  // The leaf has capacity 1 and holds two members, so ids[1] is the member the update would send
  // up.
  const Ids ids = Fill(leaf, 2);
  world.Destroy(vnUNITMAN_GetUnit(ids[1]));
  vnPatrolZone_Update(root);
  EXPECT_EQ(Members(leaf), (Ids{ids[0]}));
  // The destroyed member is dropped from the leaf rather than sent to the root, which stays empty.
  EXPECT_EQ(root->nMembers, 0);
}

TEST_F(PatrolZoneTest, AnAlertTellsTheFirstMemberAndSendsOneMemberToEachCalmChildWithMembers) {
  VNPATROLZONE* root = Zone(nullptr, 9);
  VNPATROLZONE* empty = Zone(root, 3);
  VNPATROLZONE* busy = Zone(root, 3);
  VNPATROLZONE* other = Zone(root, 3);
  Fill(busy, 1);
  Fill(other, 1);
  // The root's two members are ids[0] and ids[1]. The child called empty has none, and busy and
  // other hold one each, so both of those are calm children with members.
  const Ids ids = Fill(root, 2);
  world.ClearEvents();
  // A non-zero second argument makes the alert send messages. The first member is told of the
  // alert, and each later member goes to a calm child that has members, in child order.
  vnPatrolZone_Alert(root, 1);
  EXPECT_EQ(Receivers(SGM_BUG_ZONE_ALERTED), (Ids{ids[0]}));
  const auto sent = world.EventsOf(SGM_BUG_GO_TO_CHILD_ZONE);
  ASSERT_EQ(sent.size(), 1u) << "one member left for two children";
  EXPECT_EQ(sent[0].unitId, ids[1]);
  // The one member left over after the first goes to busy, so other gets nobody. A child with no
  // members, like empty, never takes part.
  EXPECT_EQ(SGE_ParamPtr<VNPATROLZONE>(sent[0].p1), busy);
  // A messaging alert sets both of the two low alert bits.
  EXPECT_EQ(root->dwFlags & 3u, 3u);
  EXPECT_EQ(empty->nMembers, 0);
  // Again, with no parent: only the bits.
  world.ClearEvents();
  vnPatrolZone_Alert(root, 0);
  // A zero second argument sends nothing at all, not even to the first member; it only sets bits.
  EXPECT_TRUE(world.events().empty());
}

TEST_F(PatrolZoneTest, AQuietZoneOnlySetsItsBits) {
  const SPW_VECTOR at{50, 50, 0};
  // VNPATROLZONE_F_NO_LEADER_SEARCH keeps creation from looking for a leader, so no leader
  // messages reach the event list.
  VNPATROLZONE* zone = vnPatrolZone_Create(nullptr, 0, &at, 20.0f, world.Computer(),
                                           VNPATROLZONE_F_NO_LEADER_SEARCH, 3, 1, nullptr, 1);
  Fill(zone, 2);
  world.ClearEvents();
  vnPatrolZone_Alert(zone, 0);
  EXPECT_TRUE(world.events().empty());
  // A quiet alert on a calm zone sets only VNPATROLZONE_F_ALERTED; the second low bit stays clear.
  EXPECT_EQ(zone->dwFlags & 3u, VNPATROLZONE_F_ALERTED);
}

TEST_F(PatrolZoneTest, FortySecondsOfCalmClearTheAlertUnlessAChildIsStillAlerted) {
  // Each update here advances the clock by 1.0, which the messages below count as seconds.
  vnworld::FrameClock clock(1.0f);
  VNPATROLZONE* root = Zone(nullptr, 2);
  VNPATROLZONE* child = Zone(root, 2);
  Fill(root, 2);
  Fill(child, 2);
  vnPatrolZone_Alert(root, 1);
  // The root's alert sets both bits, while the child's quiet alert sets only
  // VNPATROLZONE_F_ALERTED.
  vnPatrolZone_Alert(child, 0);
  for (int i = 0; i < 39; ++i) vnPatrolZone_Update(root);
  // After 39 updates the root still has both bits set.
  EXPECT_EQ(root->dwFlags & 3u, 3u) << "39 s";
  // Updates 40 and 41 pass the forty-second mark.
  for (int i = 0; i < 2; ++i) vnPatrolZone_Update(root);
  // The child's alert is as old, but the root checks its children before they are updated.
  EXPECT_EQ(root->dwFlags & 3u, VNPATROLZONE_F_ALERTED);
  // The child had no alerted children of its own, so both of its bits are cleared.
  EXPECT_EQ(child->dwFlags & 3u, 0u);
  vnPatrolZone_Update(root);
  // By the next update the child is calm, so the root's remaining alert bit clears too.
  EXPECT_EQ(root->dwFlags & 3u, 0u);
}

TEST_F(PatrolZoneTest, AnAlertedZoneReinforcesAnAlertedChildFromItsFourthMemberOn) {
  VNPATROLZONE* root = Zone(nullptr, 2);
  VNPATROLZONE* calm = Zone(root, 9);
  VNPATROLZONE* fight = Zone(root, 4);
  Fill(fight, 1);
  // Root capacity 2 with five members. Fight has capacity 4 and one member; calm has capacity 9
  // and none.
  const Ids ids = Fill(root, 5);
  root->dwFlags |= VNPATROLZONE_F_ALERTED;
  fight->dwFlags |= VNPATROLZONE_F_ALERTED | VNPATROLZONE_F_ALERTED_LATELY;
  vnPatrolZone_Update(root);
  // The first three members stay in the alerted root; the fourth and fifth, ids[3] and ids[4], go
  // to fight.
  EXPECT_EQ(Members(root), (Ids{ids[0], ids[1], ids[2]}));
  EXPECT_EQ(fight->nMembers, 3);
  // Calm has more room but is passed over, so while alerted the root sends members only to alerted
  // children.
  EXPECT_EQ(calm->nMembers, 0);
}

TEST_F(PatrolZoneTest, AnAlertedZoneWithThreeMembersPullsNobodyOutOfAChild) {
  VNPATROLZONE* root = Zone(nullptr, 1);
  VNPATROLZONE* fight = Zone(root, 4);
  const Ids inChild = Fill(fight, 2);
  const Ids ids = Fill(root, 3);
  root->dwFlags |= VNPATROLZONE_F_ALERTED;
  fight->dwFlags |= VNPATROLZONE_F_ALERTED | VNPATROLZONE_F_ALERTED_LATELY;
  world.ClearEvents();
  // The root is over its capacity of 1 with exactly three members. Since it is alerted, it neither
  // hands any down nor asks any of fight's two members to join it.
  vnPatrolZone_Update(root);
  EXPECT_EQ(Members(root), ids);
  EXPECT_EQ(Members(fight), inChild);
  EXPECT_TRUE(world.EventsOf(SGM_BUG_JOIN_PATROL_ZONE).empty());
}

TEST_F(PatrolZoneTest, DisbandEndsWhenTheTargetRefusesAMember) {
  VNPATROLZONE* zone = Zone(nullptr, 5);
  VNPATROLZONE* target = Zone(nullptr, 5);
  // Nineteen members leave the target one short of the twenty-member limit, so its capacity of 5
  // does not matter.
  Fill(target, 19);
  const Ids ids = Fill(zone, 3);
  vnPatrolZone_Disband(zone, target);
  // Members move in order, so ids[0] takes the last place in the target.
  EXPECT_EQ(Members(target).back(), ids[0]) << "the first fills the target";
  EXPECT_EQ(target->nMembers, 20);
  // ids[1] and ids[2] are refused by the full target. Disband then stops and drops them instead of
  // keeping them in the zone.
  EXPECT_EQ(zone->nMembers, 0) << "the refused ones are dropped";
  // Bugs that refuse every join end it too.
  VNPATROLZONE* other = Zone(nullptr, 5);
  Fill(other, 4);
  // refuseJoins is the fixture's switch that makes the bugs refuse joins. Disband still ends with
  // the zone empty.
  refuseJoins = true;
  vnPatrolZone_Disband(other, Zone(nullptr, 5));
  EXPECT_EQ(other->nMembers, 0);
}

TEST_F(PatrolZoneTest, DisbandSendsOneMemberToEachCalmChildWithMembersThenAllToTheTarget) {
  VNPATROLZONE* zone = Zone(nullptr, 5);
  VNPATROLZONE* child = Zone(zone, 5);
  Fill(child, 1);
  VNPATROLZONE* target = Zone(nullptr, 9);
  const Ids ids = Fill(zone, 2);
  world.ClearEvents();
  vnPatrolZone_Disband(zone, target);
  // The zone has one calm child with members, so only its first member, ids[0], is sent to that
  // child.
  EXPECT_EQ(Receivers(SGM_BUG_GO_TO_CHILD_ZONE), (Ids{ids[0]}));
  // The member sent to the child still ends in the target, and both members arrive there in their
  // original order.
  EXPECT_EQ(Members(target), ids);
}

TEST_F(PatrolZoneTest, TheNearestCortexLeadsAndTheOldLeaderIsToldWhenItChanges) {
  const SPW_VECTOR at{50, 50, 0};
  VNUNIT* far = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {90, 50, 0});
  VNPATROLZONE* zone =
      vnPatrolZone_Create(nullptr, 0, &at, 20.0f, world.Computer(), 0, 3, 0, nullptr, 1);
  EXPECT_EQ(zone->dwLeaderId, far->dwId);
  VNUNIT* near = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {55, 50, 0});
  world.ClearEvents();
  // A fresh search picks the cortex 5 away over the one 40 away, since the nearest cortex wins.
  vnPatrolZone_FindLeader(zone);
  EXPECT_EQ(zone->dwLeaderId, near->dwId);
  // The leader change tells the old leader to let go and the new one to lead.
  EXPECT_EQ(Receivers(SGM_BUG_UNLEAD_ZONE), (Ids{far->dwId}));
  EXPECT_EQ(Receivers(SGM_BUG_LEAD_ZONE), (Ids{near->dwId}));
  world.ClearEvents();
  vnPatrolZone_Destroy(zone);
  // Destroying the zone releases its current leader.
  EXPECT_EQ(Receivers(SGM_BUG_UNLEAD_ZONE), (Ids{near->dwId}));
}

TEST_F(PatrolZoneTest, DestroyTellsTheMembersOfTheWholeTreeToLeave) {
  VNPATROLZONE* root = Zone(nullptr, 2);
  VNPATROLZONE* child = Zone(root, 2);
  const Ids inChild = Fill(child, 1);
  const Ids inRoot = Fill(root, 2);
  world.ClearEvents();
  vnPatrolZone_Destroy(root);
  // Children are told before the zone itself: the child's member comes first, then the root's
  // members in their order.
  EXPECT_EQ(Receivers(SGM_BUG_LEAVE_PATROL_ZONE), (Ids{inChild[0], inRoot[0], inRoot[1]}));
  // The fixture's zoneOf map shows each of the root's members has no zone left once it has left.
  for (uint32_t id : inRoot) EXPECT_EQ(zoneOf[id], nullptr);
}

TEST_F(PatrolZoneTest, MovingTellsEveryMemberOnlyWhenTheCentreChanges) {
  VNPATROLZONE* zone = Zone(nullptr, 2);
  const Ids ids = Fill(zone, 2);
  world.ClearEvents();
  const SPW_VECTOR same = zone->vCentre;
  // Moving to an equal centre sends nothing.
  vnPatrolZone_Move(zone, &same);
  EXPECT_TRUE(world.EventsOf(SGM_BUG_ZONE_MOVED).empty());
  const SPW_VECTOR there{60, 50, 0};
  vnPatrolZone_Move(zone, &there);
  // A real move tells every member, in member order, and stores the new centre.
  EXPECT_EQ(Receivers(SGM_BUG_ZONE_MOVED), ids);
  EXPECT_EQ(zone->vCentre.x, 60.0f);
}

TEST_F(PatrolZoneTest, CapacityBoundsAndSubtreesCoverTheWholeTree) {
  VNPATROLZONE* root = Zone(nullptr, 2, 0, {0, 0, 0});
  VNPATROLZONE* a = Zone(root, 3, 0, {30, 0, 0});
  VNPATROLZONE* deep = Zone(a, 4, 0, {60, 0, 0});
  VNPATROLZONE* b = Zone(root, 5, 0, {-30, 0, 0});
  // Total capacity adds up the whole tree, grandchildren included: 2 + 3 + 4 + 5 = 14.
  EXPECT_EQ(vnPatrolZone_TotalCapacity(root), 14);
  // SubtreeChild gives the zone's direct child whose subtree holds the given zone, here a for
  // deep.
  EXPECT_EQ(vnPatrolZone_SubtreeChild(root, deep), a);
  // B lies outside a's subtree, so the result is null.
  EXPECT_EQ(vnPatrolZone_SubtreeChild(a, b), nullptr);
  // When the target is not below a, ParentOrSubtree falls back to a's parent, root.
  EXPECT_EQ(vnPatrolZone_ParentOrSubtree(a, b), root);
  // When the target is below, ParentOrSubtree gives the child leading to it, here b itself.
  EXPECT_EQ(vnPatrolZone_ParentOrSubtree(root, b), b);
  SPW_VECTOR centre{};
  float radius = 0;
  // With VNPATROLZONE_BOUNDS_GIVEN_RADIUS the zone's centre is kept and the passed 60 is returned
  // unchanged.
  vnPatrolZone_Bounds(root, 60.0f, VNPATROLZONE_BOUNDS_GIVEN_RADIUS, &centre, &radius);
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_FLOAT_EQ(radius, 60.0f);
  vnPatrolZone_Bounds(root, 60.0f, VNPATROLZONE_BOUNDS_OWN_RADIUS, &centre, &radius);
  // With VNPATROLZONE_BOUNDS_OWN_RADIUS the radius is grown until the children at x = 30, -30 and
  // 60 fit inside.
  EXPECT_FLOAT_EQ(radius, 45.0f) << "raised to cover the children";
}

// Capacities read from files and node names may be as large as an int holds.
TEST_F(PatrolZoneTest, TheTotalCapacityOfHugeZonesStopsAtTheIntsEnds) {
  VNPATROLZONE* root = Zone(nullptr, INT32_MAX);
  Zone(root, 40);
  Zone(root, 5);
  // INT32_MAX + 40 + 5 would overflow an int32, so the sum is clamped at INT32_MAX.
  EXPECT_EQ(vnPatrolZone_TotalCapacity(root), INT32_MAX);
  VNPATROLZONE* low = Zone(nullptr, INT32_MIN);
  Zone(low, -5);
  // INT32_MIN - 5 clamps the same way at the low end.
  EXPECT_EQ(vnPatrolZone_TotalCapacity(low), INT32_MIN);
}

TEST_F(PatrolZoneTest, AZoneOutsideTheNetworkIsRefused) {
  vntest::TraceCapture trace;
  const SPW_VECTOR at{50, 50, 0};
  // A zero last argument makes Create return null and trace an error, instead of building a zone.
  EXPECT_EQ(vnPatrolZone_Create(nullptr, 0, &at, 20.0f, world.Computer(), 0, 3, 0, nullptr, 0),
            nullptr);
  EXPECT_TRUE(trace.contains("[PATROLZONES] Error: Attempted to create patrol zone outside bstar net"));
}

// A hole's node (1, at x = 50) and patrol nodes on the line y = 50, and the zone tree a root
// zone over the hole grows from them (capacity 2, the default 5).
class PatrolNetTest : public BugWorldTest {
 protected:
  // Every node lies on y = 50 with radius 2. Nodes only go into net here; they reach the world
  // when Prepare calls WriteNetwork.
  void Node(int id, uint32_t flags, float x, const char* name) {
    VNWRITE_BSTARNODE n;
    n.id = id;
    n.flags = flags;
    n.x = x;
    n.y = 50;
    n.radius = 2;
    n.name = name;
    net.nodes.push_back(n);
  }
  VNPATROLZONE* RootOverHole() {
    const SPW_VECTOR at{50, 50, 0};
    // The root sits on the hole's node at (50, 50) with capacity 2 and a zero ninth argument.
    VNPATROLZONE* root = vnPatrolZone_Create(nullptr, 7, &at, VNPATROLZONE_ROOT_RADIUS,
                                             world.Computer(), 0, 2, 0, nullptr, 1);
    // The tree is grown from node 1 with a default capacity of 5, and only when creation
    // succeeded, so a refused root returns null without a build.
    if (root) vnPatrolZone_BuildTree(root, BSTAR_FindNodeById(world.network(), 1), 5);
    return root;
  }
  VNWRITE_BSTARNET net;
};

// A hole's node with chains of patrol nodes: 2 (capacity 3) - 3 (larval, 1) and 4 ("x": the
// default) linked back to 2, making a ring 2 - 3 - 4 - 2.
class PatrolTreeTest : public PatrolNetTest {
 protected:
  void Prepare() override {
    Node(1, (9u << 16) | 0x1000000, 50, "Hole");
    Node(2, 14u << 16, 70, "3");
    Node(3, (14u << 16) | 0x4000000, 90, "1");
    Node(4, 14u << 16, 80, "x");
    // The link from 4 back to 2 closes the ring that the tree walk must stop on.
    net.links = {{1, 2}, {2, 3}, {3, 4}, {4, 2}};
    world.WriteNetwork(net);
  }
};

TEST_F(PatrolTreeTest, TheTreeFollowsChainsOfPatrolNodesAndEndsOnRings) {
  VNPATROLZONE* root = RootOverHole();
  ASSERT_NE(root, nullptr);
  // On the child list a single entry is both the head's next and its prev.
  ASSERT_EQ(root->children.pNext, root->children.pPrev) << "one child";
  auto* two = SGE_ListRecord<VNPATROLZONE>(root->children.pNext);
  EXPECT_EQ(two->nCapacity, 3);
  // The child zones take the child radius and the root's side, not the root's radius.
  EXPECT_FLOAT_EQ(two->fRadius, VNPATROLZONE_CHILD_RADIUS);
  EXPECT_EQ(two->dwPlayer, world.Computer());
  // 2's links: 1 (the hole), 3, then 4; each follows the ring until it meets a marked node.
  // 2 -> 3 (larval, 1) -> 4 (default 5); 2 -> 4 -> 3.
  EXPECT_EQ(vnPatrolZone_TotalCapacity(root), 2 + 3 + (1 + 5) + (5 + 1));
  // Only node 3 is named "1", so capacity 1 marks the zones built from node 3 on either branch,
  // and those must be exactly the larval ones.
  for (VNPATROLZONE* z : VNPATROLZONE_CHILDREN(&two->children))
    EXPECT_EQ((z->dwFlags & VNPATROLZONE_F_LARVAL) != 0, z->nCapacity == 1);
  for (const BSTAR_Node* n : BSTAR_NetworkNodes(&world.network()->lNodes))
    EXPECT_EQ(n->dwFlags & BSTAR_NODE_SEARCHMARK, 0u) << "marks are taken off again";
}

// A hole's node linked to patrol nodes whose names are their zones' capacities, read decimal;
// a name that is no capacity takes the default, with a trace.
struct PatrolName {
  const char* name;
  int32_t capacity;   // with the default 5
  const char* trace;  // null: none
};
constexpr PatrolName kPatrolNames[] = {
    {"010", 10, nullptr}, {"0x2", 5, "\"0x2\" holds no decimal"},
    {"4x", 5, "\"4x\" holds no decimal"}, {"", 5, nullptr},
    {"07", 7, nullptr},   {"-3", 5, "capacity -3 is negative"},
};

class PatrolNameTest : public PatrolNetTest {
 protected:
  void Prepare() override {
    Node(1, (9u << 16) | 0x1000000, 50, "Hole");
    for (int i = 0; i < static_cast<int>(std::size(kPatrolNames)); ++i) {
      // The nodes sit at x = 60, 64, up to 80 in table order, and each is linked only to the hole,
      // so the root's children follow the table.
      Node(2 + i, 14u << 16, 60.0f + 4.0f * i, kPatrolNames[i].name);
      net.links.push_back({1, 2 + i});
    }
    world.WriteNetwork(net);
  }
};

TEST_F(PatrolNameTest, ANodesNameIsItsDecimalCapacityAndJunkTakesTheDefault) {
  vntest::TraceCapture trace;
  VNPATROLZONE* root = RootOverHole();
  ASSERT_NE(root, nullptr);
  std::vector<int32_t> capacities;
  for (VNPATROLZONE* z : VNPATROLZONE_CHILDREN(&root->children)) capacities.push_back(z->nCapacity);
  ASSERT_EQ(capacities.size(), std::size(kPatrolNames));
  for (size_t i = 0; i < std::size(kPatrolNames); ++i) {
    const PatrolName& c = kPatrolNames[i];
    // Children are compared by position, so this also checks that they come in link order.
    EXPECT_EQ(capacities[i], c.capacity) << '"' << c.name << '"';
    // Only the expected traces are checked; a null entry does not assert that no trace appeared.
    if (c.trace) {
      EXPECT_TRUE(trace.contains(c.trace)) << c.trace;
    }
  }
}

}  // namespace

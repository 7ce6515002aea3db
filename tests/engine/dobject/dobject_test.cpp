// Dynamic objects: creation and its failures, lists and children, names, node selections,
// attachment at locators with the world transforms it gives, and destruction.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "tests/engine/dobject/dobject_fixture.h"

namespace {

// Node indices of the figure; kHandR and kHeadTop are locators used for hanging objects.
constexpr int32_t kHead = 3;
constexpr int32_t kHeadTop = 4;
constexpr int32_t kArmL = 5;
constexpr int32_t kHandR = 7;
constexpr int32_t kLegR = 9;

class DObjectTest : public DObjectFixture {};

// A root with `count` locators named "Loc", or with one locator "Peg".
vnMODEL Rack(int count, const char* name, const char* locator) {
  // The root takes id 0 by default; locators get ids 1 to count.
  vnMODEL m;
  m.name = name;
  m.radius = 10;
  vnMODEL_LOD lod;
  vnMODEL_NODE root;
  root.name = "Root";
  lod.nodes.push_back(root);
  for (int i = 1; i <= count; ++i) {
    vnMODEL_NODE n;
    n.id = i;
    n.name = locator;
    n.kind = SPW_NODEKIND_LOCATOR;
    // Every locator hangs directly under the root.
    n.parentId = 0;
    // Locator i sits 100 × i along x, so locator 3 is at x 300.
    n.transform[0] = static_cast<float>(100 * i);
    lod.nodes.push_back(n);
  }
  m.lods.push_back(lod);
  return m;
}

// Within 1e-4 per element; the row and column are streamed to locate a failure.
void ExpectMatrixNear(const SPW_MATRIX& a, const SPW_MATRIX& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << r << "," << c;
}

TEST_F(DObjectTest, ANewObjectCopiesItsTypeAndPlaysAnimationZeroOnEveryNode) {
  const SPW_TRANSFORM t = {{1, 2, 3}, {0, 0, 0, 1}, 2};
  // Built directly rather than through Make, to check the transform and the user word 77.
  SPW_DOBJECT* o = SPW_CreateDynamicObject(scene, figure, nullptr, 5, &t, 77);
  ASSERT_NE(o, nullptr);
  const SPW_DOBJTYPE* type = SPW_GetObjectType(figure);
  // The object points to itself.
  EXPECT_EQ(o->pSelf, o);
  EXPECT_EQ(o->t.vPos.y, 2.0f);
  EXPECT_EQ(o->dwUser, 77u);
  EXPECT_EQ(o->fRadius, type->fRadius);
  EXPECT_EQ(o->vCentre.y, type->vCentre.y);
  EXPECT_EQ(o->nOverrideNode, -1);
  EXPECT_EQ(o->colourA.r, 255.0f);
  EXPECT_EQ(o->fWorkOne, 1.0f);
  // Creation counts the instance on the type and in the scene.
  EXPECT_EQ(type->dwNumInstances, 1u);
  EXPECT_EQ(scene->dwCreated, 1u);
  EXPECT_EQ(SGE_ListFirst(&scene->dobjects), &o->link.link);
  // Every node starts on animation 0 with no override and the default procedure.
  for (uint32_t i = 0; i < type->dwNumNodes; ++i) {
    EXPECT_EQ(o->pNodes[i].nPrimary, 0) << i;
    EXPECT_EQ(o->pNodes[i].nOverride, -1) << i;
    EXPECT_EQ(o->pNodes[i].pfnProc, SPW_DefaultNodeProc) << i;
  }
  EXPECT_EQ(o->pNodes[kHandR].pParent, &o->pNodes[6]);
  // Slot 1 is set up to play at speed 1 even though no node plays it yet.
  EXPECT_EQ(o->pSlots[1].fSpeed, 1.0f);
  EXPECT_EQ(o->pSlots[1].fFlags, SPW_ANIM_PLAYING);
  // The last argument picks the animation the nodes start on, here idle.
  SPW_DOBJECT* ex = SPW_CreateDynamicObjectEx(scene, figure, nullptr, 0, &t, 0, 1);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->pNodes[kHead].nPrimary, 1);
  EXPECT_EQ(SPW_DestroyDynamicObject(ex), 1);
  EXPECT_EQ(SPW_DestroyDynamicObject(o), 1);
  // Destroying both objects brings the type's instance count back to 0.
  EXPECT_EQ(type->dwNumInstances, 0u);
}

TEST_F(DObjectTest, CreationFailsForBadSlotsAndEmptyTypes) {
  const uint32_t before = Used(SPW_DObjectMem);
  // -1 and 700 are outside the type table; slot 5 holds no type, so it fails too.
  for (int32_t slot : {-1, 700, 5})
    EXPECT_EQ(Make(slot), nullptr) << slot;
  // A null scene fails too.
  EXPECT_EQ(SPW_CreateDynamicObject(nullptr, figure, nullptr, 0, nullptr, 0), nullptr);
  // Failures keep no memory.
  EXPECT_EQ(Used(SPW_DObjectMem), before);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->dobjects));
}

TEST_F(DObjectTest, APartlyMadeObjectIsFreedAndNeverReturned) {
  const uint32_t before = Used(SPW_DObjectMem);
  // Leave room for the record but not for its node instances.
  SGE_MEMSTATS stats;
  SGE_GetMemBlockStats(&stats, SPW_DObjectMem);
  // Room for the object record, two chunk headers and 64 bytes, but not for the figure's node
  // instances.
  const uint32_t keep = sizeof(SPW_DOBJECT) + 2 * SGE_MEMCHUNK_HEADER_SIZE + 64;
  // Takes the rest of the largest free block, so creation runs out partway through.
  void* filler = SGE_MemAlloc(SPW_DObjectMem, stats.dwLargestFree - keep);
  ASSERT_NE(filler, nullptr);
  const uint32_t filled = Used(SPW_DObjectMem);
  vntest::TraceCapture trace;
  EXPECT_EQ(Make(figure), nullptr);
  EXPECT_TRUE(trace.contains("Fail to create dynamic object"));
  // Memory returns to the filled level: the record allocated before the failure was freed.
  EXPECT_EQ(Used(SPW_DObjectMem), filled);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->dobjects));
  // A failed creation adds nothing to the scene list or the type's instance count.
  EXPECT_EQ(SPW_GetObjectType(figure)->dwNumInstances, 0u);
  SGE_MemFree(filler);
  EXPECT_EQ(Used(SPW_DObjectMem), before);
}

TEST_F(DObjectTest, BuiltInTypesGetNeitherNodesNorSlots) {
  SPW_DOBJECT* camera = Make(SPW_CAMERA_TYPE);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->pNodes, nullptr);
  EXPECT_EQ(camera->pSlots, nullptr);
  // The built-in type has no chain, yet the dirty flag is set; animating it must still do nothing
  // harmful.
  EXPECT_NE(camera->fFlags & SPW_DOBJ_CHAIN_DIRTY, 0u);
  SPW_AnimateObjects(camera);
  // With no slots, every slot is refused.
  EXPECT_EQ(SPW_SetAnimationTime(camera, 0, 1.0f), 0);
  EXPECT_EQ(SPW_DestroyDynamicObject(camera), 1);
}

TEST_F(DObjectTest, ChildrenSortByPriorityAndGoWithTheirParent) {
  SPW_DOBJECT* parent = Make(figure);
  // Priority 9, made first; priority 2, made second but sorted ahead of it.
  SPW_DOBJECT* late = Make(figure, parent, 9);
  SPW_DOBJECT* early = Make(figure, parent, 2);
  EXPECT_EQ(SGE_ListFirst(&parent->children), &early->link.link);
  EXPECT_EQ(SGE_ListLast(&parent->children), &late->link.link);
  // Children live in the parent's list, not the scene's.
  EXPECT_EQ(SGE_ListCount(&scene->dobjects), 1);
  EXPECT_EQ(SPW_GetObjectType(figure)->dwNumInstances, 3u);
  // Destroying the parent destroys its two children as well: three instances go to 0.
  EXPECT_EQ(SPW_DestroyDynamicObject(parent), 1);
  EXPECT_EQ(SPW_GetObjectType(figure)->dwNumInstances, 0u);
  EXPECT_TRUE(SGE_ListIsEmpty(&scene->dobjects));
}

TEST_F(DObjectTest, NamesFindObjectsAnimationsAndNodes) {
  SPW_DOBJECT* o = Make(figure);
  SPW_SetObjectName(o, "Trooper-1");
  // Object names match without regard to case but must match in full.
  EXPECT_EQ(SPW_FindObjectByName(scene, "TROOPER-1"), o);
  EXPECT_EQ(SPW_FindObjectByName(scene, "Trooper"), nullptr);
  SPW_SetObjectName(o, std::string(40, 'x').c_str());
  // A 40-character name is cut to 31 characters.
  EXPECT_EQ(std::string(o->szName).size(), 31u);
  SPW_SetObjectName(o, nullptr);
  EXPECT_STREQ(o->szName, "");

  EXPECT_EQ(SPW_FindAnimationByName(o, "idle"), 1);
  // Find returns 0 for an unknown name, the same as the walk's slot; Lookup reports -1 instead.
  EXPECT_EQ(SPW_FindAnimationByName(o, "Run"), 0);
  EXPECT_EQ(SPW_LookupAnimationByName(o, "Run"), -1);

  // Node names match by case-blind prefix, and the first match in node order wins: "Hea" finds
  // Head (3) before HeadTop (4). A name longer than the node's name finds nothing.
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {{"Hea", kHead}, {"headt", kHeadTop}, {"HandR", kHandR}, {"Zz", -1}, {"HeadTopX", -1}};
  for (const auto& c : cases) EXPECT_EQ(SPW_FindNodeByName(o, c.name), c.index) << c.name;
}

TEST_F(DObjectTest, ASelectionListsNodesInNameOrderThenNodeOrder) {
  SPW_DOBJECT* o = Make(figure);
  const char* names[] = {"legr", "ArmL", "Nope"};
  // "legr" matches LegR without regard to case; "Nope" matches nothing and is dropped.
  SPW_NODESELECTION* sel = SPW_SelectNodes(o, 3, names);
  ASSERT_NE(sel, nullptr);
  ASSERT_EQ(sel->dwCount, 2u);
  // Nodes come in the order of the names given, not in node order.
  EXPECT_EQ(sel->ppNodes[0], &o->pNodes[kLegR]);
  EXPECT_EQ(sel->ppNodes[1], &o->pNodes[kArmL]);
  // Sets animation 1 on the two selected nodes only; the head stays on 0.
  EXPECT_EQ(SPW_SetNodeListAnimation(o, sel, 1, -1, nullptr, 0), 1);
  EXPECT_EQ(o->pNodes[kLegR].nPrimary, 1);
  EXPECT_EQ(o->pNodes[kHead].nPrimary, 0);
  SPW_FreeNodeSelection(sel);
  const char* none[] = {"Nope"};
  // A selection that finds no node is not made.
  EXPECT_EQ(SPW_SelectNodes(o, 1, none), nullptr);
}

TEST_F(DObjectTest, AnAttachedObjectHangsAtTheParentsLocator) {
  SPW_DOBJECT* a = Make(figure);
  SPW_DOBJECT* b = Make(figure);
  a->t.vPos = {10, 0, 0};
  const float h = std::sqrt(0.5f);
  // A quarter turn about z: the quaternion (0, 0, √0.5, √0.5).
  a->t.qRot = {0, 0, h, h};
  b->t.vPos = {3, 4, 5};
  // The head of b below its own root, before it is hung anywhere.
  SPW_MATRIX alone;
  float scale = 0;
  // b's head before hanging, to compare against once b hangs.
  ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHead, &alone, &scale), 1);

  // Locator names match without regard to case; b's HeadTop is hung at a's HandR.
  ASSERT_EQ(SPW_AttachObjectName(a, b, 0, 0, "handr", "HeadTop"), 1);
  EXPECT_NE(b->fFlags & SPW_DOBJ_ATTACHED, 0u);
  EXPECT_EQ(b->pParent, a);
  // The link is kept on both sides: the hanger's locator points to b, and b's locator points back
  // to the hand's index.
  EXPECT_EQ(a->pNodes[kHandR].pAttached, b);
  EXPECT_EQ(a->pNodes[kHandR].nAttachedLocator, kHeadTop);
  EXPECT_EQ(b->pNodes[kHeadTop].nAttachIndex, kHandR);
  // b stays in the list it was in.
  EXPECT_EQ(SGE_ListCount(&scene->dobjects), 2);

  SPW_MATRIX hand, top, head, expected;
  ASSERT_EQ(SPW_GetNodeWorldTransform(a, kHandR, &hand, &scale), 1);
  // b's locator is a's hand.
  ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHeadTop, &top, &scale), 1);
  // Hung, b's locator sits exactly at a's hand.
  ExpectMatrixNear(top, hand);
  // b's head: its own chain to its root, then on at a's hand.
  ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHead, &head, &scale), 1);
  // The expected head is a's hand combined with the head's unhung matrix.
  SPW_MatMultiply(&hand, &alone, &expected);
  ExpectMatrixNear(head, expected);

  SPW_DOBJECT* found = nullptr;
  int32_t index = -1;
  // The search finds HeadTop on a itself, not on b hung under it.
  ASSERT_EQ(SPW_FindNamedNode(a, "HEADTOP", &found, &index), 1);
  EXPECT_EQ(found, a);
  EXPECT_EQ(index, kHeadTop);
  SPW_MATRIX named;
  ASSERT_EQ(SPW_GetNamedNodeTransform(a, "HandR", &named, &scale), 1);
  ExpectMatrixNear(named, hand);

  // Both hands of a taken: a second attach is refused quietly.
  SPW_DOBJECT* c = Make(figure);
  // The hand is taken: the call still returns 1 but attaches nothing.
  EXPECT_EQ(SPW_AttachObjectName(a, c, 0, 0, "HandR", "HeadTop"), 1);
  EXPECT_EQ(c->pParent, nullptr);
  // An unknown locator name returns 0, as does a nonzero third argument.
  EXPECT_EQ(SPW_AttachObjectName(a, c, 0, 0, "Tail", "HeadTop"), 0);
  EXPECT_EQ(SPW_AttachObjectName(a, c, 1, 0, "HandR", "HeadTop"), 0);

  EXPECT_EQ(SPW_DetachObject(b), 1);
  EXPECT_EQ(b->pParent, nullptr);
  EXPECT_EQ(b->fFlags & SPW_DOBJ_ATTACHED, 0u);
  EXPECT_EQ(a->pNodes[kHandR].pAttached, nullptr);
  EXPECT_EQ(b->pNodes[kHeadTop].nAttachIndex, -1);
  // Detaching puts b at the end of the scene list.
  EXPECT_EQ(SGE_ListLast(&scene->dobjects), &b->link.link);
  // Detaching an object that hangs nowhere returns 0.
  EXPECT_EQ(SPW_DetachObject(b), 0);
}

// The walk from an object's root on to its hanger's locator follows the object as it is hung
// elsewhere, at another locator, and taken down.
TEST_F(DObjectTest, AWalkFollowsTheObjectFromHangerToHangerAndStopsWhenItIsTakenDown) {
  SPW_DOBJECT* a = Make(figure);
  SPW_DOBJECT* c = Make(figure);
  SPW_DOBJECT* b = Make(figure);
  a->t.vPos = {10, 0, 0};
  c->t.vPos = {0, -20, 7};
  const float h = std::sqrt(0.5f);
  c->t.qRot = {h, 0, 0, h};
  SPW_MATRIX alone, head, at, expected;
  // b's head before any hanging; each hang and the final detach are checked against it.
  ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHead, &alone, nullptr), 1);
  const struct {
    SPW_DOBJECT* hanger;
    const char* locator;
    int32_t index;
  } hangs[] = {{a, "HandR", kHandR}, {c, "HeadTop", kHeadTop}, {a, "HeadTop", kHeadTop}};
  for (const auto& hang : hangs) {
    // b moves to each next hanger without being detached first.
    ASSERT_EQ(SPW_AttachObjectName(hang.hanger, b, 0, 0, hang.locator, "HeadTop"), 1);
    ASSERT_EQ(b->pParent, hang.hanger);
    ASSERT_EQ(SPW_GetNodeWorldTransform(hang.hanger, hang.index, &at, nullptr), 1);
    ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHead, &head, nullptr), 1);
    SPW_MatMultiply(&at, &alone, &expected);
    ExpectMatrixNear(head, expected);
  }
  ASSERT_EQ(SPW_DetachObject(b), 1);
  ASSERT_EQ(SPW_GetNodeWorldTransform(b, kHead, &head, nullptr), 1);
  // Taken down, the head is back where it was unhung.
  ExpectMatrixNear(head, alone);
}

TEST_F(DObjectTest, TheOverrideNodeTurnsByItsAngles) {
  SPW_DOBJECT* o = Make(figure);
  SPW_MATRIX before, after;
  SPW_GetNodeWorldTransform(o, kHandR, &before, nullptr);
  o->nOverrideNode = kHandR;
  // A quarter turn about z on the hand.
  o->vOverrideAngles = {0, 0, SPW_PI / 2};
  SPW_GetNodeWorldTransform(o, kHandR, &after, nullptr);
  // The hand turned a quarter about z: its x axis is now the old y axis.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(after.m[0][c], before.m[1][c], 1e-5f) << c;
  // The turn leaves the hand's position unchanged.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(after.m[3][c], before.m[3][c], 1e-5f) << c;
}

// Several nodes at once come out exactly as each alone: locators one level under a turned root
// (their walk shared), the figure's deeper chains with an override turn, an object hung on
// another (walked alone), and indices outside the type. Their positions alone are the last rows
// of those matrices, bit for bit.
TEST_F(DObjectTest, SeveralNodeWorldTransformsAndPositionsAreEachNodesOwn) {
  const int32_t rack = LoadModel(Rack(4, "Rack", "Loc"));
  ASSERT_GE(rack, 0);
  SPW_DOBJECT* host = Make(rack);
  host->t.vPos = {7, -3, 2};
  // 0.01 + 0.04 + 0.09 = 0.14, so w = √(1 − 0.14) makes the quaternion unit length.
  host->t.qRot = {0.1f, 0.2f, 0.3f, std::sqrt(1.0f - 0.14f)};
  SPW_DOBJECT* free = Make(figure);
  free->t.vPos = {1, 2, 3};
  free->t.qRot = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
  // The override turn sits on the arm, above the hand on the chain being walked.
  free->nOverrideNode = kArmL;
  free->vOverrideAngles = {0.3f, 0, 0.2f};
  SPW_DOBJECT* hung = Make(figure);
  ASSERT_EQ(SPW_AttachObjectName(free, hung, 0, 0, "HandR", "HeadTop"), 1);
  struct Case {
    const char* what;
    SPW_DOBJECT* object;
    std::vector<int32_t> nodes;
  };
  // The rack list repeats node 2, and the last case mixes -1 and 99 with a real node.
  const Case cases[] = {
      {"rack locators", host, {1, 2, 3, 4, 2}},
      {"figure", free, {kHead, kHeadTop, kArmL, kHandR, kLegR, 0, 1}},
      {"hung figure", hung, {kHead, kHeadTop, kLegR}},
      {"outside the type", host, {-1, 99, 1}},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<int32_t>(c.nodes.size());
    std::vector<SPW_MATRIX> together(c.nodes.size());
    std::vector<SPW_VECTOR> at(c.nodes.size());
    ASSERT_EQ(SPW_GetNodeWorldTransforms(c.object, c.nodes.data(), n, together.data()), 1) << c.what;
    ASSERT_EQ(SPW_GetNodeWorldPositions(c.object, c.nodes.data(), n, at.data()), 1) << c.what;
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      SPW_MATRIX alone;
      // A single call returns 1 even for -1 and 99, and the batched result must match whatever it
      // gives.
      ASSERT_EQ(SPW_GetNodeWorldTransform(c.object, c.nodes[i], &alone, nullptr), 1) << c.what;
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
          EXPECT_EQ(together[i].m[r][k], alone.m[r][k]) << c.what << " node " << c.nodes[i] << " " << r << "," << k;
      EXPECT_EQ(at[i].x, alone.m[3][0]) << c.what << " node " << c.nodes[i];
      EXPECT_EQ(at[i].y, alone.m[3][1]) << c.what << " node " << c.nodes[i];
      EXPECT_EQ(at[i].z, alone.m[3][2]) << c.what << " node " << c.nodes[i];
    }
  }
  // A null object returns 0, as does a null output array.
  EXPECT_EQ(SPW_GetNodeWorldTransforms(nullptr, cases[0].nodes.data(), 1, nullptr), 0);
  SPW_VECTOR unused;
  EXPECT_EQ(SPW_GetNodeWorldPositions(nullptr, cases[0].nodes.data(), 1, &unused), 0);
  EXPECT_EQ(SPW_GetNodeWorldPositions(host, cases[0].nodes.data(), 1, nullptr), 0);
}

// A node found by name on the object itself is found there again until an object hangs at a node
// before it (the search would look through that object first); taken down, it is again.
TEST_F(DObjectTest, ANamedNodeStaysFirstUntilSomethingHangsBeforeIt) {
  SPW_DOBJECT* host = Make(figure);
  SPW_DOBJECT* hung = Make(figure);
  SPW_DOBJECT* owner = nullptr;
  int32_t found = -1;
  ASSERT_EQ(SPW_FindNamedNode(host, "HandR", &owner, &found), 1);
  ASSERT_EQ(owner, host);
  ASSERT_EQ(found, kHandR);
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, kHandR), 1);
  ASSERT_EQ(SPW_AttachObjectName(host, hung, 0, 0, "HeadTop", "HeadTop"), 1);
  // Guards the premise that HeadTop comes before HandR in node order.
  ASSERT_LT(kHeadTop, kHandR);
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, kHandR), 0) << "hung before it";
  // HeadTop is searched on the host before the object hung at it, so it stays first.
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, kHeadTop), 1) << "the hanger's own locator comes first";
  ASSERT_EQ(SPW_DetachObject(hung), 1);
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, kHandR), 1);
  // Indices outside the type, and a null object, return 0.
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, -1), 0);
  EXPECT_EQ(SPW_NamedNodeStillFirst(host, 99), 0);
  EXPECT_EQ(SPW_NamedNodeStillFirst(nullptr, 0), 0);
}

// The node instances a walk runs procedures on, in order.
std::vector<const SPW_NODEINST*> g_walked;
// A node procedure that only records the node and reports success.
int32_t RecordWalk(SPW_DOBJECT*, SPW_NODEINST* node, const SPW_TRANSFORM*, const SPW_TRANSFORM*) {
  g_walked.push_back(node);
  return 1;
}

// The lines a walk reads, listed ahead of it, hold every node instance it visits in the order it
// visits them and every object it enters, through an object hung on another; a short list keeps
// the first ones and nodes outside the type list nothing.
TEST_F(DObjectTest, TheLinesOfAWalkListEveryNodeItVisitsAndEveryObjectItEnters) {
  SPW_DOBJECT* carrier = Make(figure);
  SPW_DOBJECT* hung = Make(figure);
  ASSERT_EQ(SPW_AttachObjectName(carrier, hung, 0, 0, "HandR", "HeadTop"), 1);
  // No animation and no override on any node, so the walk only records the order it visits.
  for (SPW_DOBJECT* o : {carrier, hung}) SPW_SetAllNodesAnimation(o, -1, -1, RecordWalk, 0);
  g_walked.clear();
  SPW_MATRIX m;
  // One walk of the hung object's head fills the record.
  ASSERT_EQ(SPW_GetNodeWorldTransform(hung, kHead, &m, nullptr), 1);
  const std::vector<const SPW_NODEINST*> walked = g_walked;
  ASSERT_FALSE(walked.empty());
  const void* lines[64];
  const int32_t n = SPW_NodeWalkLines(hung, kHead, lines, 64);
  ASSERT_GT(n, 0);
  const std::vector<const void*> listed(lines, lines + n);
  // The visited nodes must appear in the listed lines as a subsequence, in visit order.
  size_t next = 0;
  for (const void* at : listed)
    if (next < walked.size() && at == walked[next]) ++next;
  EXPECT_EQ(next, walked.size()) << "a visited node missing or out of order";
  for (const SPW_DOBJECT* o : {hung, carrier}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), o), listed.end());
    // Besides each object, the address of its slot pointer must be listed.
    EXPECT_NE(std::find(listed.begin(), listed.end(), &o->pSlots), listed.end());
  }
  EXPECT_NE(std::find(listed.begin(), listed.end(), &carrier->pNodes[kHandR]), listed.end())
      << "the hanger's locator";
  const void* few[3];
  // A buffer of 3 gets the first 3 lines of the full list.
  ASSERT_EQ(SPW_NodeWalkLines(hung, kHead, few, 3), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(few[i], lines[i]);
  // An out-of-range node, a null object or a zero-sized buffer lists nothing.
  EXPECT_EQ(SPW_NodeWalkLines(hung, 99, lines, 64), 0);
  EXPECT_EQ(SPW_NodeWalkLines(hung, -1, lines, 64), 0);
  EXPECT_EQ(SPW_NodeWalkLines(nullptr, kHead, lines, 64), 0);
  EXPECT_EQ(SPW_NodeWalkLines(hung, kHead, lines, 0), 0);
}

TEST_F(DObjectTest, DestroyingAnObjectLeavesNoLinkToItOnEitherSide) {
  SPW_DOBJECT* carrier = Make(figure);
  SPW_DOBJECT* middle = Make(figure);
  SPW_DOBJECT* load = Make(figure);
  ASSERT_EQ(SPW_AttachObjectName(carrier, middle, 0, 0, "HandR", "HeadTop"), 1);
  ASSERT_EQ(SPW_AttachObjectName(middle, load, 0, 0, "HandR", "HeadTop"), 1);
  // The middle link goes: the carrier's hand is freed and the load hangs nowhere.
  ASSERT_EQ(SPW_DestroyDynamicObject(middle), 1);
  EXPECT_EQ(carrier->pNodes[kHandR].pAttached, nullptr);
  EXPECT_EQ(load->pParent, nullptr);
  EXPECT_EQ(load->fFlags & SPW_DOBJ_ATTACHED, 0u);
  EXPECT_EQ(load->pNodes[kHeadTop].nAttachIndex, -1);
  // The load is detached, not destroyed: the carrier and the load remain.
  EXPECT_EQ(SGE_ListCount(&scene->dobjects), 2);
}

TEST_F(DObjectTest, DestroyingDetachesEveryObjectHungOnItHoweverMany) {
  // Twenty-five locators all named "Loc"; every peg has one locator named "Peg".
  const int32_t rack = LoadModel(Rack(25, "Rack", "Loc"));
  const int32_t peg = LoadModel(Rack(1, "Peg", "Peg"));
  ASSERT_GE(rack, 0);
  ASSERT_GE(peg, 0);
  SPW_DOBJECT* host = Make(rack);
  SPW_DOBJECT* pegs[25];
  for (SPW_DOBJECT*& p : pegs) {
    p = Make(peg);
    // Each attach by the shared name takes the next free Loc, so the 25th peg lands on node 25.
    ASSERT_EQ(SPW_AttachObjectName(host, p, 0, 0, "Loc", "Peg"), 1);
    ASSERT_EQ(p->pParent, host);
  }
  EXPECT_EQ(host->pNodes[25].pAttached, pegs[24]);
  ASSERT_EQ(SPW_DestroyDynamicObject(host), 1);
  for (SPW_DOBJECT* p : pegs) {
    EXPECT_EQ(p->pParent, nullptr);
    EXPECT_EQ(p->fFlags & SPW_DOBJ_ATTACHED, 0u);
    // Node 1 is each peg's only locator, and its back link is cleared.
    EXPECT_EQ(p->pNodes[1].nAttachIndex, -1);
  }
  // Only the host goes; all 25 pegs stay in the scene list.
  EXPECT_EQ(SGE_ListCount(&scene->dobjects), 25);
}

TEST_F(DObjectTest, SceneDestructionFreesEveryObjectAndItsBreakpoints) {
  const uint32_t objects = Used(SPW_DObjectMem);
  const uint32_t points = Used(SPW_BrkPtsMem);
  // A second scene, so its destruction can be measured apart from the fixture's scene.
  SPW_SCENE* other = SPW_CreateScene(0, 1.0f, 3, 0);
  const SPW_TRANSFORM t = {{0, 0, 0}, {0, 0, 0, 1}, 1};
  for (int i = 0; i < 5; ++i) {
    SPW_DOBJECT* o = SPW_CreateDynamicObject(other, figure, nullptr, 0, &t, 0);
    // Each object gets a child, so destroying the scene must also free objects that sit in no
    // scene list.
    SPW_CreateDynamicObject(other, figure, o, 1, &t, 0);
    SPW_AddAnimBreakpoint(o, 10.0f, 0, 0, nullptr, nullptr);
  }
  // Destroying the scene returns all object and breakpoint memory and clears the type's instance
  // count.
  EXPECT_EQ(SPW_DestroyScene(other), 1);
  EXPECT_EQ(Used(SPW_DObjectMem), objects);
  EXPECT_EQ(Used(SPW_BrkPtsMem), points);
  EXPECT_EQ(SPW_GetObjectType(figure)->dwNumInstances, 0u);
}

}  // namespace

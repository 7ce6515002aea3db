/*
 * Tests the kernel's task system through the KernelTest fixture, whose log records each message
 * handled and whose hook lets a test change how handlers answer. The tests cover type registration
 * and lookup, creation, depth-first destruction with parent notices, suspension, reparenting, tree
 * walks, reference-counted data records, and behaviour when memory blocks are full. Several tests
 * rely on the allocator reusing the last freed chunk at the same address.
 */
#include <cstring>
#include <utility>

#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "tests/engine/kernel/kernel_fixture.h"
#include "tests/support/support.h"

namespace kt {
namespace {

using Tasks = KernelTest;

TEST_F(Tasks, CreationDeliversCreateAtOnceWithItsParameters) {
  int marker = 0;
  // The create message is handled inside SGE_CreateTask, so the log holds it before the call
  // returns; the new task goes at the end of the top-level list with zeroed instance data.
  SGE_TASK* t = SGE_CreateTask(kTypeA, nullptr, nullptr, SGE_PtrParam(&marker), -7);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].task, t);
  EXPECT_EQ(log[0].msg, SGM_TASK_CREATE);
  EXPECT_EQ(log[0].p1, SGE_PtrParam(&marker));
  EXPECT_EQ(log[0].p2, -7);
  EXPECT_EQ(t->nTypeId, kTypeA);
  EXPECT_EQ(t->dwGuard1, SGE_TASK_GUARD1);
  EXPECT_EQ(t->dwGuard2, SGE_TASK_GUARD2);
  EXPECT_EQ(SGE_TaskData<Instance>(t)->tag, 0);
  EXPECT_EQ(SGE_ListLast(SGE_GetTaskList()), &t->link);
  EXPECT_EQ(SGE_GetTaskCount(), 1);
}

TEST_F(Tasks, LiveCountFollowsTasksMadeAndFreed) {
  vntest::TraceCapture trace;
  EXPECT_EQ(SGE_CreateTask(42, nullptr, nullptr, 0, 0), nullptr);  // unregistered
  EXPECT_EQ(SGE_GetTaskCount(), 0);
  SGE_TASK* a = Make();
  SGE_TASK* b = Make(a);
  Make(b);
  EXPECT_EQ(SGE_GetTaskCount(), 3);
  // Destroying a also ends b and b's child, so the count drops from 3 to 0.
  SGE_Send(a, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(SGE_GetTaskCount(), 0);
  EXPECT_TRUE(SGE_ListIsEmpty(SGE_GetTaskList()));
}

TEST_F(Tasks, TypeIdsOutsideTheTableAreRefused) {
  SGE_TASKTYPE t{};
  // -1, the table size itself and a large id all lie outside the table; each refused register and
  // create traces one line, two per id.
  for (int32_t id : {-1, SGE_MAX_TASKTYPES, 100000}) {
    vntest::TraceCapture trace;
    t.nTypeId = id;
    EXPECT_EQ(SGE_RegisterTaskType(t), 0) << id;
    EXPECT_EQ(SGE_CreateTask(id, nullptr, nullptr, 0, 0), nullptr) << id;
    EXPECT_EQ(trace.lines().size(), 2u) << id;
  }
  EXPECT_EQ(SGE_GetTaskCount(), 0);
}

TEST_F(Tasks, TypesAreFoundByNameWithoutCaseAndById) {
  SGE_TASKTYPE* button = SGE_FindTaskType("gui_pushbutton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->nTypeId, kTypeA);
  EXPECT_EQ(SGE_FindTaskType("BUGHOLE"), SGE_GetTaskType(kTypeB));
  EXPECT_EQ(SGE_FindTaskType("nothing"), nullptr);
  EXPECT_EQ(SGE_GetTaskType(77), nullptr);
}

TEST_F(Tasks, ReRegisteringTheSameSharedRecordKeepsIt) {
  SGE_DATAREF* shared = SGE_CreateDataRef(nullptr, 8);
  SGE_TASKTYPE t = *SGE_GetTaskType(kTypeB);
  t.pShared = shared;
  t.fFlags = 0;
  // Each task made without the copy flag takes a reference to the shared record, so the count
  // rises to 3 and falls back when the task ends.
  ASSERT_EQ(SGE_RegisterTaskType(t), 1);
  ASSERT_EQ(SGE_RegisterTaskType(t), 1);
  EXPECT_EQ(shared->nCount, 2);
  // Without the copy flag every task shares the record.
  SGE_TASK* task = Make(nullptr, kTypeB);
  EXPECT_EQ(task->pInstance, shared);
  EXPECT_EQ(shared->nCount, 3);
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(shared->nCount, 2);
  // With it, each task gets its own copy of the bytes.
  static_cast<int*>(shared->pData)[1] = 99;
  t.fFlags = SGE_TTF_COPY_SHARED;
  SGE_RegisterTaskType(t);
  SGE_TASK* copy = Make(nullptr, kTypeB);
  EXPECT_NE(copy->pInstance, shared);
  EXPECT_EQ(static_cast<int*>(copy->pInstance->pData)[1], 99);
}

TEST_F(Tasks, DestroyEndsChildrenFirstAndTellsEachParent) {
  SGE_TASK* root = Make();
  SGE_TASK* a = Make(root, kTypeB);
  SGE_TASK* a1 = Make(a);
  SGE_TASK* b = Make(root);
  log.clear();
  SGE_Send(root, SGM_TASK_DESTROY, 77, 5);
  std::vector<std::pair<SGE_TASK*, int32_t>> seen;
  for (const Event& e : log) seen.emplace_back(e.task, e.msg);
  // Destruction goes depth first: each child ends, and its parent receives a code-5 notice, before
  // the next sibling; a's subtree ends before b.
  const std::vector<std::pair<SGE_TASK*, int32_t>> expected = {
      {root, 2}, {a, 2}, {a1, 2}, {a, 5}, {root, 5}, {b, 2}, {root, 5}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log[1].p1, 77);
  EXPECT_EQ(log[1].p2, 5);
  // Notices carry the ended child in p1 and its type in endedType; root's notice for a also
  // carries the 77 sent with the destroy.
  EXPECT_EQ(log[3].p1, SGE_PtrParam(a1));
  EXPECT_EQ(log[3].endedType, kTypeA);
  EXPECT_EQ(log[4].p1, SGE_PtrParam(a));
  EXPECT_EQ(log[4].p2, 77);
  EXPECT_EQ(log[4].endedType, kTypeB);
  EXPECT_EQ(SGE_GetTaskCount(), 0);
}

TEST_F(Tasks, AChildThatRefusesToEndIsMovedToTheTop) {
  SGE_TASK* root = Make();
  SGE_TASK* stubborn = Make(root);
  // Only stubborn refuses destroy; every other call answers -1.
  hook = [&](SGE_TASK* t, SGE_DATAREF*, int32_t msg, SGE_PARAM, SGE_PARAM) {
    return (t == stubborn && msg == SGM_TASK_DESTROY) ? 0 : -1;
  };
  vntest::TraceCapture trace;
  SGE_Send(root, SGM_TASK_DESTROY, 0, 0);
  EXPECT_TRUE(trace.contains("outlived its parent"));
  // The refusing child is cut from its parent, moved to the front of the top-level list and stays
  // live.
  EXPECT_EQ(stubborn->pParent, nullptr);
  EXPECT_EQ(SGE_ListFirst(SGE_GetTaskList()), &stubborn->link);
  EXPECT_EQ(SGE_GetTaskCount(), 1);
}

TEST_F(Tasks, ATaskEndedWhileBeingCreatedIsNotHandedOut) {
  hook = [](SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
    // Ending the task while it handles create makes creation hand back null and leaves no task
    // counted.
    if (msg == SGM_TASK_CREATE) SGE_DefaultTaskHandler(t, d, SGM_TASK_DESTROY, p1, p2);
    return -1;
  };
  EXPECT_EQ(Make(), nullptr);
  EXPECT_EQ(SGE_GetTaskCount(), 0);
}

// A pointer kept past its task's end may name memory that now holds anything, even the bytes of
// a task: it is neither live nor sent to.
TEST_F(Tasks, AFreedTaskIsNotLiveWhateverItsMemoryNowHolds) {
  SGE_TASK* gone = Make();
  SGE_TASK image;
  // Snapshots the live task's bytes, guards included; copying them back into the reused chunk
  // shows liveness does not rest on memory contents.
  std::memcpy(&image, gone, sizeof image);
  SGE_Send(gone, SGM_TASK_DESTROY, 0, 0);
  EXPECT_FALSE(SGE_TaskIsLive(gone));
  void* reused = SGE_MemAlloc(SGE_TaskMem, sizeof(SGE_TASK));
  ASSERT_EQ(reused, gone) << "the freed task's memory is the first to fit";
  std::memcpy(reused, &image, sizeof image);
  log.clear();
  vntest::TraceCapture trace;
  EXPECT_FALSE(SGE_TaskIsLive(gone));
  SGE_Send(gone, SGM_TASK_INPUT, 0, 0);
  EXPECT_TRUE(log.empty()) << "nothing reached the handler";
  EXPECT_EQ(trace.lines().size(), 1u) << "the refused message is traced";
  SGE_MemFree(reused);
}

TEST_F(Tasks, SuspendedTasksGetOnlyDestroyAndTheHighBand) {
  SGE_TASK* t = Make();
  SGE_SuspendTask(t);
  log.clear();
  hook = [](SGE_TASK*, SGE_DATAREF*, int32_t, SGE_PARAM, SGE_PARAM) { return 9; };
  // Messages 1 to 18, except destroy, return 0 without reaching the handler, while 19 and above
  // still pass; a second resume leaves the count at 0.
  for (int32_t msg = 1; msg <= 18; ++msg) {
    if (msg == SGM_TASK_DESTROY) continue;
    EXPECT_EQ(SGE_Send(t, msg, 0, 0), 0) << msg;
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(SGE_Send(t, 19, 0, 0), 9);
  EXPECT_EQ(SGE_Send(t, 400, 0, 0), 9);
  SGE_ResumeTask(t);
  EXPECT_EQ(SGE_Send(t, 7, 0, 0), 9);
  SGE_ResumeTask(t);  // already running: stays at 0
  EXPECT_EQ(t->dwSuspend, 0u);
  SGE_SuspendTask(t);
  hook = nullptr;
  SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(Receivers(SGM_TASK_DESTROY).size(), 1u);
  EXPECT_EQ(SGE_GetTaskCount(), 0);
}

TEST_F(Tasks, TreeSuspensionReachesEveryDescendant) {
  SGE_TASK* root = Make();
  SGE_TASK* a = Make(root);
  SGE_TASK* a1 = Make(a);
  SGE_TASK* other = Make();
  SGE_SuspendTaskTree(root);
  EXPECT_EQ(a1->dwSuspend, 1u);
  EXPECT_EQ(other->dwSuspend, 0u);
  // Resuming a subtree clears a and a1 only; root stays suspended.
  SGE_ResumeTaskTree(a);
  EXPECT_EQ(root->dwSuspend, 1u);
  EXPECT_EQ(a->dwSuspend, 0u);
  EXPECT_EQ(a1->dwSuspend, 0u);
}

TEST_F(Tasks, ReparentMovesToTheEndAndRefusesCycles) {
  SGE_TASK* p = Make();
  SGE_TASK* q = Make();
  SGE_TASK* c = Make(p);
  SGE_TASK* d = Make(q);
  // The old parent is returned and c goes after d; a cycle is refused with null and a trace, and
  // reparenting to null moves c to the end of the top-level list.
  EXPECT_EQ(SGE_ReparentTask(c, q), p);
  EXPECT_EQ(SGE_ListLast(&q->children), &c->link);
  EXPECT_EQ(SGE_ListFirst(&q->children), &d->link);
  EXPECT_TRUE(SGE_ListIsEmpty(&p->children));
  vntest::TraceCapture trace;
  EXPECT_EQ(SGE_ReparentTask(q, c), nullptr);  // q would go under its own child
  EXPECT_EQ(q->pParent, nullptr);
  EXPECT_EQ(c->pParent, q);
  EXPECT_FALSE(trace.lines().empty());
  EXPECT_EQ(SGE_ReparentTask(c, nullptr), q);
  EXPECT_EQ(SGE_ListLast(SGE_GetTaskList()), &c->link);
}

TEST_F(Tasks, WalkIsPreOrderAndStopsAtTheFirstOtherResult) {
  SGE_TASK* root = Make();
  SGE_TASK* a = Make(root);
  SGE_TASK* a1 = Make(a);
  SGE_TASK* b = Make(root);
  SGE_TASK* top2 = Make();
  std::vector<SGE_TASK*> seen;
  // The visitor answers 3 for kTypeB tasks; with none present all five are visited in pre-order
  // and the walk returns 1, while a kTypeB last child under a stops it at the fourth visit.
  auto visit = [](SGE_TASK* t, void* user) -> int32_t {
    auto* s = static_cast<std::vector<SGE_TASK*>*>(user);
    s->push_back(t);
    return t->nTypeId == kTypeB ? 3 : 1;
  };
  EXPECT_EQ(SGE_WalkTaskTree(SGE_GetTaskList(), visit, &seen), 1);
  EXPECT_EQ(seen, (std::vector<SGE_TASK*>{root, a, a1, b, top2}));
  seen.clear();
  SGE_ReparentTask(Make(nullptr, kTypeB), a);
  EXPECT_EQ(SGE_WalkTaskTree(SGE_GetTaskList(), visit, &seen), 3);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Tasks, DataRecordsLiveUntilTheirLastRelease) {
  SGE_TASK* t = Make();
  SGE_MEMSTATS before;
  SGE_GetMemBlockStats(&before, SPW_ObjsMem);
  SGE_DATAREF* owned = SGE_CreateDataRef(nullptr, 40);
  // A record with count 1 survives delivery until released; one handed over with count 0 is freed
  // after delivery, so used bytes and free chunks return to their start values.
  SGE_SendMessage(t, owned, 100, 0, 0);
  EXPECT_EQ(owned->nCount, 1);  // survives delivery
  EXPECT_EQ(SGE_ReleaseDataRef(owned), 0);

  SGE_DATAREF* unowned = SGE_CreateDataRef(nullptr, 40);
  unowned->nCount = 0;  // handed over: freed after delivery
  SGE_SendMessage(t, unowned, 100, 0, 0);
  SGE_MEMSTATS after;
  SGE_GetMemBlockStats(&after, SPW_ObjsMem);
  EXPECT_EQ(after.dwUsedBytes, before.dwUsedBytes);
  EXPECT_EQ(after.dwFreeChunks, before.dwFreeChunks);
}

// A task hands its own record to its draw callbacks through a record of size 0: the last
// release frees the record and leaves the task's data to the task.
TEST_F(Tasks, ARecordOfSizeZeroLendsItsDataAndFreesOnlyItself) {
  SGE_MEMSTATS before;
  SGE_GetMemBlockStats(&before, SGE_TaskMem);
  void* own = SGE_MemAlloc(SGE_TaskMem, 24);
  ASSERT_NE(own, nullptr);
  // A size-0 record wraps own without copying; after a retain, releases return 1 then 0, own is
  // still allocated, and only the record's bytes are returned.
  SGE_DATAREF* lent = SGE_CreateDataRef(own, 0);
  ASSERT_NE(lent, nullptr);
  SGE_RetainDataRef(lent);
  EXPECT_EQ(SGE_ReleaseDataRef(lent), 1);
  EXPECT_EQ(SGE_ReleaseDataRef(lent), 0);
  EXPECT_GE(SGE_MemSize(own), 24u) << "the data lives on";
  EXPECT_EQ(SGE_MemFree(own), 1);
  SGE_MEMSTATS after;
  SGE_GetMemBlockStats(&after, SGE_TaskMem);
  EXPECT_EQ(after.dwUsedBytes, before.dwUsedBytes) << "and the record is gone";
}

// Takes every free byte of a block.
void Exhaust(SGE_MEMBLOCK* block) {
  for (;;) {
    SGE_MEMSTATS s;
    SGE_GetMemBlockStats(&s, block);
    if (s.dwLargestFree < 8 || !SGE_MemAlloc(block, s.dwLargestFree)) return;
  }
}

TEST_F(Tasks, FullBlocksGiveNoneAndLeaveNothingBehind) {
  SGE_TASK* t = Make();
  vntest::TraceCapture trace;
  // A full registry block refuses the new id 30, yet overwriting kTypeB still succeeds.
  Exhaust(SGE_TRegMem);
  SGE_TASKTYPE fresh = *SGE_GetTaskType(kTypeA);
  fresh.nTypeId = 30;
  EXPECT_EQ(SGE_RegisterTaskType(fresh), 0);
  EXPECT_EQ(SGE_GetTaskType(30), nullptr);
  // A registered slot is overwritten in place and needs no room.
  fresh.nTypeId = kTypeB;
  std::strcpy(fresh.szName, "Renamed");
  EXPECT_EQ(SGE_RegisterTaskType(fresh), 1);
  EXPECT_EQ(SGE_FindTaskType("renamed"), SGE_GetTaskType(kTypeB));

  Exhaust(SGE_TaskMem);
  // With task memory full, timers cannot be added, killing finds 0, and child creation fails
  // before any create message, leaving t with no children.
  EXPECT_EQ(SGE_AddTimer(t, 10, nullptr, 0), nullptr);
  EXPECT_EQ(SGE_AddFrameTimer(t, 1, nullptr, 0), nullptr);
  EXPECT_EQ(SGE_KillTaskTimers(t), 0);
  EXPECT_EQ(SGE_KillTaskFrameTimers(t), 0);
  log.clear();
  EXPECT_EQ(Make(t), nullptr);
  EXPECT_TRUE(log.empty());  // no SGM_TASK_CREATE
  EXPECT_EQ(SGE_GetTaskCount(), 1);
  EXPECT_TRUE(SGE_ListIsEmpty(&t->children));
}

TEST_F(Tasks, InstanceDataFallsBackToTheEngineBlockWhenTaskMemIsFull) {
  SGE_TASKTYPE big = *SGE_GetTaskType(kTypeA);
  big.nTypeId = 12;
  // Three fifths of the block fits once; the second instance goes to SPW_ObjsMem instead and is
  // still zeroed, as its last byte shows.
  big.nInstanceSize = static_cast<int32_t>(SGE_TASKMEM_SIZE / 5 * 3);  // one fits, two do not
  ASSERT_EQ(SGE_RegisterTaskType(big), 1);
  vntest::TraceCapture trace;
  SGE_TASK* first = Make(nullptr, 12);
  SGE_TASK* second = Make(nullptr, 12);  // no longer fits SGE_TaskMem
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto* data = static_cast<const char*>(second->pInstance->pData);
  EXPECT_GE(data, reinterpret_cast<const char*>(SPW_ObjsMem));
  EXPECT_LT(data, reinterpret_cast<const char*>(SPW_ObjsMem) + SPW_OBJSMEM_SIZE);
  EXPECT_EQ(data[big.nInstanceSize - 1], 0);
}

}  // namespace
}  // namespace kt

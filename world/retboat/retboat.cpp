// The retrieval boat manager task.
#include "world/retboat/retboat.h"

#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "platform/trace.h"
#include "world/mission/missiondef.h"
#include "world/unitman/unitman.h"

namespace {

// Creatures carry the second immunity class; they are captured, not evacuated.
constexpr uint32_t kCapturable = VNUNIT_F_IMMUNE2;

template <typename Match>
VNRETBOAT_ENTRY* FindEntry(VNRETBOAT_MANAGER* m, Match match) {
  // A linear scan of the list; returns the first entry that matches, or nullptr.
  for (VNRETBOAT_ENTRY* entry : SGE_ListRecords<VNRETBOAT_ENTRY>(&m->entries))
    if (match(entry)) return entry;
  return nullptr;
}

// Loads the sequence and starts it for the unit, offset to the unit's position raised by height.
void Launch(VNRETBOAT_ENTRY* entry, const char* sequence, const VNUNIT* unit, int32_t height) {
  entry->pDef = vnSS_LoadDefinition(sequence);
  // The unit's id and the height go to the sequence; the offset is set on the running task
  // afterwards, and only the task's handle is kept.
  SGE_TASK* runner = vnSS_Start(entry->pDef, static_cast<int32_t>(unit->dwId), height);
  const SPW_VECTOR at = {unit->vPos.x, unit->vPos.y, unit->vPos.z + static_cast<float>(height)};
  vnSS_SetOffset(runner, &at);
  entry->runner = vnSS_Handle(runner);
}

int32_t Ask(const VNUNIT* unit, int32_t msg) {
  // A result of 0 means either a reply of 0 or no unit or controller to ask.
  return unit && unit->pController ? SGE_Send(unit->pController, msg, 0, 0) : 0;
}

// A captured creature leaves at once, lifted at the height its capturer names.
bool Capture(VNRETBOAT_ENTRY* entry, const VNUNIT* creature) {
  const int32_t capturer = Ask(creature, SGM_UNIT_GET_CAPTURER);
  // No capturer means no boat, and AddBoat then frees the entry. A capturing unit that cannot be
  // found makes the height 0.
  if (!capturer) return false;
  const int32_t height =
      Ask(vnUNITMAN_GetUnit(static_cast<uint32_t>(capturer)), SGM_UNIT_GET_CAPTURE_HEIGHT);
  Launch(entry, VNRETBOAT_CAPTURE_SEQUENCE, creature, height);
  return true;
}

// An evacuation uses one boat of the allowance; the boat comes when the timer fires.
bool Evacuate(SGE_TASK* task, VNRETBOAT_MANAGER* m, VNRETBOAT_ENTRY* entry) {
  // The allowance is spent when the timer is set, not when the boat comes, so it is not returned
  // if the unit is gone by then.
  if (m->nAvailable < 1) return false;
  --m->nAvailable;
  // The timer arrives as SGM_TASK_TIMER for this task, where BoatArrives finds the entry by this
  // pointer.
  entry->pTimer = SGE_AddTimer(task, VNRETBOAT_EVAC_DELAY_MS, nullptr, 0);
  return true;
}

VNRETBOAT_ENTRY* AddBoat(SGE_TASK* task, VNRETBOAT_MANAGER* m, uint32_t unitId) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(unitId);
  // A unit unknown to the unit manager, or one that already has an entry in the list, is refused.
  if (!unit || FindEntry(m, [unitId](VNRETBOAT_ENTRY* e) { return e->dwUnitId == unitId; })) {
    return nullptr;
  }
  // Zeroed memory leaves pTimer null for a capture, and Destroy relies on that null.
  auto* entry = static_cast<VNRETBOAT_ENTRY*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNRETBOAT_ENTRY)));
  if (!entry) {
    PLAT_Trace(
        "Fail to allocate memory for ret boat (RetBoatManager: SGM_RETBOAT_MANAGER_ADD_BOAT)\n");
    return nullptr;
  }
  entry->dwUnitId = unitId;
  // The unit's flag picks the path, and a capturable creature never touches nAvailable.
  const bool sent = (unit->dwFlags & kCapturable) ? Capture(entry, unit) : Evacuate(task, m, entry);
  if (!sent) {
    SGE_MemFree(entry);
    return nullptr;
  }
  SGE_ListAddTail(&m->entries, &entry->link);
  return entry;
}

// The evacuation boat of the timer's entry comes, unless its unit is gone meanwhile.
void BoatArrives(VNRETBOAT_MANAGER* m, SGE_TIMER* timer) {
  VNRETBOAT_ENTRY* entry = FindEntry(m, [timer](VNRETBOAT_ENTRY* e) { return e->pTimer == timer; });
  // A timer that belongs to no entry is ignored.
  if (!entry) return;
  entry->pTimer = nullptr;  // the kernel ends a one-shot timer after this message
  if (const VNUNIT* unit = vnUNITMAN_GetUnit(entry->dwUnitId)) {
    Launch(entry, VNRETBOAT_EVAC_SEQUENCE, unit, 0);
  }
}

void Destroy(VNRETBOAT_MANAGER* m) {
  while (VNRETBOAT_ENTRY* entry = SGE_ListRecord<VNRETBOAT_ENTRY>(SGE_ListPopHead(&m->entries))) {
    // A pending timer is killed before its entry is freed, so it cannot fire on freed memory.
    if (entry->pTimer) SGE_KillTimer(entry->pTimer);
    SGE_MemFree(entry);
  }
}

SGE_RESULT RetBoatManager(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  auto* m = SGE_TaskData<VNRETBOAT_MANAGER>(task);
  switch (msg) {
    case SGM_TASK_CREATE:
      SGE_ListInit(&m->entries);
      m->nAvailable = vnMISSCONT_GetRetBoatAllowance();
      return 1;
    case SGM_TASK_DESTROY:
      Destroy(m);
      // After the entries are freed, the default handler still runs.
      break;
    case SGM_TASK_TIMER:
      BoatArrives(m, SGE_ParamPtr<SGE_TIMER>(p1));
      // The timer message is handled here and does not reach the default handler.
      return 1;
    case SGM_RETBOAT_MANAGER_ADD_BOAT:
      return AddBoat(task, m, static_cast<uint32_t>(p1)) ? 1 : 0;
    case SGM_RETBOAT_MANAGER_ADD_THREE:
      // Raises the allowance by VNRETBOAT_RAISE (3); no upper limit is applied here.
      m->nAvailable += VNRETBOAT_RAISE;
      return 1;
    case SGM_RETBOAT_MANAGER_GET_AVAILABLE:
      return m->nAvailable;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

int32_t vnRETBOAT_Register() {
  // Registers the handler with room for one VNRETBOAT_MANAGER as the task's data.
  return SGE_RegisterTaskType(VNTT_RETBOAT_MANAGER, RetBoatManager, SGE_TTF_ZERO_DATA,
                              sizeof(VNRETBOAT_MANAGER), "RetBoatManager");
}

int32_t vnRETBOAT_AddBoat(uint32_t unitId) {
  SGE_TASK* manager = vnMISSCONT_GetRetBoatManager();
  // A reply of 0 from the manager gives 0, just as a missing manager does.
  return manager && SGE_Send(manager, SGM_RETBOAT_MANAGER_ADD_BOAT, unitId, 0) ? 1 : 0;
}

int32_t vnRETBOAT_GetAvailableCount() {
  SGE_TASK* manager = vnMISSCONT_GetRetBoatManager();
  return manager ? SGE_Send(manager, SGM_RETBOAT_MANAGER_GET_AVAILABLE, 0, 0) : 0;
}


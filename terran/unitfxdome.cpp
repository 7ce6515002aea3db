// The shield dome of command suits and psychics.
#include "shell/sound/sound.h"
#include "terran/terunit.h"
#include "terran/unitfx.h"
#include "world/bstar/search.h"
#include "world/dome/dome.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kRaiseSoundCommand = 406;
constexpr int32_t kRaiseSoundPsychic = 413;
constexpr int32_t kLowerSound = 407;
// Both flag sets share VNDOME_F_KEEP_UNIT and differ in one flag: SCROLL for a command suit, PULSE
// for a psychic.
constexpr uint32_t kCommandFlags = VNDOME_F_KEEP_UNIT | VNDOME_F_SCROLL;
constexpr uint32_t kPsychicFlags = VNDOME_F_KEEP_UNIT | VNDOME_F_PULSE;
// vnFX_DomeCreate looks up the player of this name and gives it the dome unit; if no such player
// exists, no dome is made.
constexpr const char* kComputer = "Computer";

// This is a range test, so it depends on the command-suit type constants running without gaps from
// SUIT_COMMAND_0 to SUIT_COMMAND_1_FEM.
bool IsCommandSuit(int32_t type) {
  return type >= VN_UNIT_TYPE_SUIT_COMMAND_0 && type <= VN_UNIT_TYPE_SUIT_COMMAND_1_FEM;
}

// Only these three types count as psychics; any type that is neither this nor a command suit makes
// both DomeRaise and DomeLower return 0.
bool IsPsychic(int32_t type) {
  return type == VN_UNIT_TYPE_TERRAN_PSYCHIC || type == VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM ||
         type == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR;
}

// Returns null when the mission has no planner, so every caller must handle a missing path
// network.
BSTAR_Network* Network() {
  const VNMOVER_PLANNER* planner = vnMISSION_Context().pPlanner;
  return planner ? planner->pNetwork : nullptr;
}

// Tells the friends the soldier sees within reach, or the soldier itself when it sees nobody.
void TellFriends(VNUNIT* soldier, int32_t what) {
  // With no sight list the soldier sends the message to its own controller, so a soldier alone
  // still learns that it is held or released.
  if (soldier->nSighted <= 0 || !soldier->ppSighted) {
    if (soldier->pController) SGE_Send(soldier->pController, SGM_TERUNIT_HOLD, what, 0);
    return;
  }
  // Squared distances spare a square root: 5.5 squared is 30.25, so a friend at dx 3, dy 4, dz 0
  // (25) is told and one at 4, 4, 0 (32) is not.
  constexpr float kReach2 = VNFX_DOME_REACH * VNFX_DOME_REACH;
  for (int32_t i = 0; i < soldier->nSighted; ++i) {
    VNUNIT* seen = soldier->ppSighted[i];
    // A friend shares at least one player bit with the soldier; null entries and entries without a
    // controller are skipped.
    if (!seen || !(seen->dwPlayer & soldier->dwPlayer) || !seen->pController) continue;
    const float dx = seen->vPos.x - soldier->vPos.x, dy = seen->vPos.y - soldier->vPos.y,
                dz = seen->vPos.z - soldier->vPos.z;
    if (dx * dx + dy * dy + dz * dz <= kReach2)
      SGE_Send(seen->pController, SGM_TERUNIT_HOLD, what, 0);
  }
}

}  // namespace

VNUNIT* vnFX_DomeCreate() {
  const VNPLAYER* computer =
      SGE_Ask<VNPLAYER>(vnUNITMAN_GetTask(), SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(kComputer), 0);
  if (!computer) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_PE_DOME;
  create.dwPlayer = computer->dwId;
  create.nBinding = 1;
  create.vDir = {0.0f, 1.0f, 0.0f};
  return vnUNITMAN_CreateUnit(&create, nullptr);
}

// The controller's reply is returned unchanged, and callers test it against exactly 1, so any
// other reply counts as not raised.
int32_t vnFX_DomeState(VNUNIT* dome) {
  if (!dome || !dome->pController) return 0;
  return static_cast<int32_t>(SGE_Send(dome->pController, SGM_DOME_IS_RAISED, 0, 0));
}

int32_t vnFX_DomeRaise(VNUNIT* dome, VNUNIT* soldier, VNTERUNIT* /*record*/, BSTAR_HELDNODE* node) {
  if (!dome || !soldier) return 0;
  const bool command = IsCommandSuit(soldier->nType);
  if (!command && !IsPsychic(soldier->nType)) return 0;
  // A dome that already stands returns 0, the same result as a refusal.
  if (vnFX_DomeState(dome) == 1) return 0;
  VNDOME_RAISE raise{};
  raise.fScale = VNFX_DOME_RADIUS;
  raise.nKind = command ? VNDOME_KIND_COMMAND : VNDOME_KIND_PSYCHIC;
  raise.nMode = VNDOME_MODE_DOWN;
  raise.vPos = soldier->vPos;
  raise.dwFlags = command ? kCommandFlags : kPsychicFlags;
  raise.dwUnitId = soldier->dwId;
  // The dome must answer exactly 1; otherwise nothing follows (no sound, no hold messages, no path
  // node).
  if (!dome->pController || SGE_Send(dome->pController, SGM_DOME_RAISE, SGE_PtrParam(&raise), 0) != 1)
    return 0;
  vnSOUND_PlayEffect(command ? kRaiseSoundCommand : kRaiseSoundPsychic, &dome->vPos.x);
  TellFriends(soldier, VNTERUNIT_HOLD);
  // Without a network the dome still stands and the result is still 1, but *node is left
  // untouched. With one, the node is added at the soldier, the dynamic nodes are reconnected, and
  // only then is the node held.
  if (BSTAR_Network* network = Network()) {
    BSTAR_Node* added = BSTAR_AddDynamicNode(network, &soldier->vPos, VNFX_DOME_NODE_RADIUS, "DOME");
    BSTAR_ConnectDynamicNodes(network);
    if (node) *node = BSTAR_HoldDynamicNode(network, added);
  }
  return 1;
}

int32_t vnFX_DomeLower(VNUNIT* dome, VNUNIT* soldier, BSTAR_HELDNODE* node) {
  if (!dome || !soldier) return 0;
  if (!IsCommandSuit(soldier->nType) && !IsPsychic(soldier->nType)) return 0;
  // Any state other than 1 counts as down, so a second lower returns 1 without sending, playing or
  // releasing anything.
  if (vnFX_DomeState(dome) != 1) return 1;
  VNDOME_COLLAPSE collapse{VNDOME_MODE_DOWN, 0.0f};
  SGE_Send(dome->pController, SGM_DOME_COLLAPSE, SGE_PtrParam(&collapse), 0);
  vnSOUND_PlayEffect(kLowerSound, &dome->vPos.x);
  TellFriends(soldier, VNTERUNIT_RELEASE);
  // The node is given back through the network that Network() finds now, not the one in use when
  // the dome was raised.
  BSTAR_ReleaseHeldNode(Network(), node);
  return 1;
}

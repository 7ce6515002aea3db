// The region dialog: a copy of the region is edited and taken back only when every field
// passes; Use Default and Reset All act on the live regions at once.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/dialogs.h"
#include "editor/fields.h"
#include "editor/templates.h"
#include "engine/kernel/program.h"
#include "platform/window/msgbox.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"

namespace {

// Which parts Use Default and Reset All apply, kept from one opening to the next.
struct DEFAULT_SWITCHES {
  bool bFlags = true, bRadius = true, bNote = true;
};
// All three switches start on; after that each box's last state is kept for the rest of the
// program's run.
DEFAULT_SWITCHES g_switches;

struct NODEDIALOG {
  BSTAR_Network* pNetwork;
  BSTAR_Node* pNode;
  // Validate starts from this copy and checks changed fields against it; Use Default refreshes its
  // flags, radius and note.
  BSTAR_Node edit;  // the copy the fields go to
};

// Splits a binding word into its 16-bit halves: 0x00120034 gives 0x12 as the high half and 0x34 as
// the low.
uint32_t HalfId(uint32_t word, bool high) { return high ? word >> 16 : word & 0xFFFF; }

void ShowRadius(PLAT_Dialog* d, const BSTAR_Node& n) {
  PLAT_DialogSetText(d, VNAIEDIT_IDC_RADIUS, vnAIEDIT_Format("%f", n.fRadius).c_str());
}

void ShowUserBits(PLAT_Dialog* d, const BSTAR_Node& n) {
  // Check box i shows flags bit 24 + i.
  for (int32_t bit = 0; bit < 8; ++bit)
    PLAT_DialogSetCheck(d, VNAIEDIT_IDC_USERBITS[bit],
                        (n.dwFlags >> (VNAIEDIT_USERBITS_SHIFT + bit)) & 1);
}

void ShowNote(PLAT_Dialog* d, const BSTAR_Node& n) {
  // A six-character name has no terminator; the zeroed seven-byte buffer ends it.
  char note[VNAIEDIT_NOTE_CHARS + 1] = {};
  std::memcpy(note, n.szName, strnlen(n.szName, VNAIEDIT_NOTE_CHARS));
  PLAT_DialogSetText(d, VNAIEDIT_IDC_NOTE, note);
}

int32_t AddConnection(BSTAR_Network*, BSTAR_Node* other, BSTAR_Link*, void* user) {
  PLAT_DialogListAdd(static_cast<PLAT_Dialog*>(user), VNAIEDIT_IDC_CONNECTIONS,
                     vnAIEDIT_Format("0x%x", other->dwId).c_str());
  return 1;
}

void ShowConnections(PLAT_Dialog* d, NODEDIALOG* n) {
  PLAT_DialogListClear(d, VNAIEDIT_IDC_CONNECTIONS);
  BSTAR_ForEachNodeLink(n->pNetwork, n->pNode, AddConnection, d);
  // The count is read back from the list, so it equals the entries just added.
  PLAT_DialogSetText(
      d, VNAIEDIT_IDC_CONNECTION_COUNT,
      vnAIEDIT_Format("%d", PLAT_DialogListCount(d, VNAIEDIT_IDC_CONNECTIONS)).c_str());
}

void ShowBinding(PLAT_Dialog* d, uint32_t word) {
  // A binding word of 0 means no forced binding: the box is cleared and both fields are empty and
  // disabled.
  const bool forced = word != 0;
  PLAT_DialogSetCheck(d, VNAIEDIT_IDC_FORCED, forced);
  PLAT_DialogEnable(d, VNAIEDIT_IDC_BIND_HIGH, forced);
  PLAT_DialogEnable(d, VNAIEDIT_IDC_BIND_LOW, forced);
  PLAT_DialogSetText(d, VNAIEDIT_IDC_BIND_HIGH, forced ? vnAIEDIT_Format("%x", HalfId(word, true)).c_str() : "");
  PLAT_DialogSetText(d, VNAIEDIT_IDC_BIND_LOW, forced ? vnAIEDIT_Format("%x", HalfId(word, false)).c_str() : "");
}

void Init(PLAT_Dialog* d, NODEDIALOG* n) {
  const BSTAR_Node& e = n->edit;
  PLAT_DialogSetText(d, VNAIEDIT_IDC_TYPE, vnAIEDIT_Format("%u", BSTAR_NodeKind(&e)).c_str());
  ShowRadius(d, e);
  PLAT_DialogSetText(d, VNAIEDIT_IDC_ZMIN, vnAIEDIT_Format("%f", e.fZMin).c_str());
  PLAT_DialogSetText(d, VNAIEDIT_IDC_ZMAX, vnAIEDIT_Format("%f", e.fZMax).c_str());
  PLAT_DialogSetText(
      d, VNAIEDIT_IDC_POS,
      vnAIEDIT_Format("%f,%f,%f", e.vCentre.x, e.vCentre.y, e.vCentre.z).c_str());
  ShowConnections(d, n);
  // A region without a feature table lists no features.
  for (int32_t i = 0; e.pFeatures && i < e.pFeatures->nCount; ++i)
    PLAT_DialogListAdd(d, VNAIEDIT_IDC_FEATURES, e.pFeatures->aBinding[i].szName);
  ShowBinding(d, e.dwBValue);
  ShowUserBits(d, e);
  ShowNote(d, e);
  PLAT_DialogSetCheck(d, VNAIEDIT_IDC_DEFAULT_FLAGS, g_switches.bFlags);
  PLAT_DialogSetCheck(d, VNAIEDIT_IDC_DEFAULT_RADIUS, g_switches.bRadius);
  PLAT_DialogSetCheck(d, VNAIEDIT_IDC_DEFAULT_NOTE, g_switches.bNote);
}

// This also runs on each click of the three boxes, so the switches keep the boxes' state even when
// the dialog is cancelled.
void ReadSwitches(PLAT_Dialog* d) {
  g_switches.bFlags = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_DEFAULT_FLAGS);
  g_switches.bRadius = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_DEFAULT_RADIUS);
  g_switches.bNote = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_DEFAULT_NOTE);
}

enum class Check { Pass, Stop };

// Reports the error; Restore puts `current` back and lets the check go on with it.
Check Refuse(PLAT_Dialog* d, int32_t field, const std::string& error, const std::string& current) {
  return vnAIEDIT_ReportInvalid(d, field, error.c_str(), current.c_str()) ==
                 VNAIEDIT_Invalid::Restore
             ? Check::Pass
             : Check::Stop;
}

// The id of a binding field, or the error that refuses it.
std::string BindingError(BSTAR_Network* network, const char* text, uint32_t* id) {
  // Each half must fit in 16 bits because both halves are packed into one word. An empty result
  // means the id names an existing region of kind BSTAR_KIND_VERTEX.
  if (!vnAIEDIT_ParseHex(text, id) || *id > 0xFFFF) return "Value must be a valid hex";
  const BSTAR_Node* node = BSTAR_FindNodeById(network, *id);
  if (!node) return vnAIEDIT_Format("No such node 0x%x", *id);
  if (BSTAR_NodeKind(node) != BSTAR_KIND_VERTEX) return vnAIEDIT_Format("Node 0x%x is not green", *id);
  return {};
}

// The fields in order into `out`; false when the user went back to edit one.
bool Validate(PLAT_Dialog* d, NODEDIALOG* n, BSTAR_Node* out) {
  *out = n->edit;
  // out starts as the copy, so any field left alone keeps the copy's value.
  int32_t kind = 0;
  if (!vnAIEDIT_ParseInt(PLAT_DialogGetText(d, VNAIEDIT_IDC_TYPE), &kind) || kind < 0 ||
      kind > static_cast<int32_t>(VNAIEDIT_MAX_NODE_KIND)) {
    if (Refuse(d, VNAIEDIT_IDC_TYPE, vnAIEDIT_Format("Value must be int [0-%u]", VNAIEDIT_MAX_NODE_KIND),
               vnAIEDIT_Format("%u", BSTAR_NodeKind(&n->edit))) == Check::Stop)
      return false;
    kind = static_cast<int32_t>(BSTAR_NodeKind(&n->edit));
  }
  // Only the kind bits of the flags are replaced; typing 3 sets the kind to 3 and leaves every
  // other bit as it was.
  out->dwFlags = (out->dwFlags & ~(BSTAR_KIND_MASK << BSTAR_KIND_SHIFT)) |
                 (static_cast<uint32_t>(kind) << BSTAR_KIND_SHIFT);

  float radius = 0.0f;
  // Zero, negative and unparsable radii are refused; after Restore the copy's radius is used.
  if (!vnAIEDIT_ParseFloat(PLAT_DialogGetText(d, VNAIEDIT_IDC_RADIUS), &radius) || !(radius > 0.0f)) {
    if (Refuse(d, VNAIEDIT_IDC_RADIUS, "Value must be positive float",
               vnAIEDIT_Format("%f", n->edit.fRadius)) == Check::Stop)
      return false;
    radius = n->edit.fRadius;
  }
  out->fRadius = radius;

  // The bounds are held to each other as typed. A region without an outline has none (Z-Min
  // above Z-Max): shown back untouched they pass as they stand.
  const std::string zminShown = vnAIEDIT_Format("%f", n->edit.fZMin);
  const std::string zmaxShown = vnAIEDIT_Format("%f", n->edit.fZMax);
  const char* zminText = PLAT_DialogGetText(d, VNAIEDIT_IDC_ZMIN);
  const char* zmaxText = PLAT_DialogGetText(d, VNAIEDIT_IDC_ZMAX);
  // The bounds are compared as text against what Init showed. When both match, out keeps the
  // copy's bounds.
  if (zminShown != zminText || zmaxShown != zmaxText) {
    // zmax keeps the copy's value when its text does not parse, so zmin is checked against that
    // value.
    float zmax = n->edit.fZMax;
    vnAIEDIT_ParseFloat(zmaxText, &zmax);
    float zmin = 0.0f;
    const bool zminRead = vnAIEDIT_ParseFloat(zminText, &zmin);
    if (!zminRead || zmin > zmax) {
      if (Refuse(d, VNAIEDIT_IDC_ZMIN, zminRead ? "ZMin must not be greater than ZMax" : "Value must be a float",
                 zminShown) == Check::Stop)
        return false;
      zmin = n->edit.fZMin;
    }
    // zmax is read again and held to the final zmin. Example: with bounds 0 and 10, typing zmin 20
    // and zmax 30 passes; typing only zmin 20 fails against 10, and Restore brings zmin back to 0.
    const bool zmaxRead = vnAIEDIT_ParseFloat(PLAT_DialogGetText(d, VNAIEDIT_IDC_ZMAX), &zmax);
    if (!zmaxRead || zmax < zmin) {
      if (Refuse(d, VNAIEDIT_IDC_ZMAX, zmaxRead ? "ZMax must not be less than ZMin" : "Value must be a float",
                 zmaxShown) == Check::Stop)
        return false;
      zmax = n->edit.fZMax;
    }
    out->fZMin = zmin;
    out->fZMax = zmax;
  }

  // With Forced unticked the binding is cleared.
  out->dwBValue = 0;
  if (PLAT_DialogGetCheck(d, VNAIEDIT_IDC_FORCED)) {
    uint32_t half[2] = {};  // low, high
    const int32_t fields[2] = {VNAIEDIT_IDC_BIND_LOW, VNAIEDIT_IDC_BIND_HIGH};
    for (int i = 0; i < 2; ++i) {
      const std::string error = BindingError(n->pNetwork, PLAT_DialogGetText(d, fields[i]), &half[i]);
      if (error.empty()) continue;
      // Restore shows the copy's half, or an empty field when the copy had no binding, and uses
      // that half (0 in the second case).
      const uint32_t current = HalfId(n->edit.dwBValue, i == 1);
      if (Refuse(d, fields[i], error, n->edit.dwBValue ? vnAIEDIT_Format("%x", current) : "") == Check::Stop)
        return false;
      half[i] = current;
    }
    // Example: low 0x34 and high 0x12 pack to 0x00120034.
    out->dwBValue = half[1] << 16 | half[0];
  }

  SPW_VECTOR pos{};
  // Blanks around the numbers and commas are allowed, so " 1, 2 ,3" reads as three values.
  if (std::sscanf(PLAT_DialogGetText(d, VNAIEDIT_IDC_POS), " %f , %f , %f ", &pos.x, &pos.y, &pos.z) != 3) {
    const SPW_VECTOR& c = n->edit.vCentre;
    if (Refuse(d, VNAIEDIT_IDC_POS, "Must be of the format f,f,f",
               vnAIEDIT_Format("%f,%f,%f", c.x, c.y, c.z)) == Check::Stop)
      return false;
    pos = c;
  }
  out->vCentre = pos;
  return true;
}

// A moved region's gates weigh the distance between the centres again, except for the
// direction a one-way gate does not allow, whose weight is kept.
int32_t Reweigh(BSTAR_Network*, BSTAR_Node* other, BSTAR_Link* link, void* user) {
  // user is the moved region; other is the gate's far end.
  const auto* node = static_cast<const BSTAR_Node*>(user);
  const float dx = node->vCentre.x - other->vCentre.x, dy = node->vCentre.y - other->vCentre.y,
              dz = node->vCentre.z - other->vCentre.z;
  // Example: centres at (0,0,0) and (3,4,0) give a weight of 5.
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A gate with the Y-to-X bit keeps its X weight, and a gate with the X-to-Y bit keeps its Y
  // weight.
  if (!(link->dwFlags & VNAIEDIT_LINK_ONEWAY_YX)) link->fWeightX = distance;
  if (!(link->dwFlags & VNAIEDIT_LINK_ONEWAY_XY)) link->fWeightY = distance;
  return 1;
}

void Rebuild(BSTAR_Network* network) {
  BSTAR_BuildHierarchyKind0(network);
  BSTAR_BuildHierarchyKind2(network);
  BSTAR_BuildDebugLabels(network);
}

bool Accept(PLAT_Dialog* d, NODEDIALOG* n, bool makeDefault) {
  BSTAR_Node edited;
  // A refused field ends nothing: returning true marks the message as handled and leaves the
  // dialog open for editing.
  if (!Validate(d, n, &edited)) return true;
  ReadSwitches(d);
  // The region keeps its place in the network's lists and its derived data.
  BSTAR_Node* node = n->pNode;
  // The user bits are cleared and then set again from the boxes as they stand.
  node->dwFlags = edited.dwFlags & ~VNAIEDIT_USERBITS_MASK;
  for (int32_t bit = 0; bit < 8; ++bit)
    if (PLAT_DialogGetCheck(d, VNAIEDIT_IDC_USERBITS[bit])) node->dwFlags |= 1u << (VNAIEDIT_USERBITS_SHIFT + bit);
  node->fRadius = edited.fRadius;
  node->fZMin = edited.fZMin;
  node->fZMax = edited.fZMax;
  // Compared before the centre is overwritten, so gates are reweighed only when some coordinate
  // changed.
  const bool moved = node->vCentre.x != edited.vCentre.x || node->vCentre.y != edited.vCentre.y ||
                     node->vCentre.z != edited.vCentre.z;
  node->vCentre = edited.vCentre;
  if (moved) BSTAR_ForEachNodeLink(n->pNetwork, node, Reweigh, node);
  node->dwBValue = edited.dwBValue;
  std::memset(node->szName, 0, sizeof node->szName);
  // The note is cut to six characters after the whole name has been zeroed.
  std::strncpy(node->szName, PLAT_DialogGetText(d, VNAIEDIT_IDC_NOTE), VNAIEDIT_NOTE_CHARS);
  Rebuild(n->pNetwork);
  // The defaults are saved from the region as just written, after the rebuild.
  if (makeDefault) vnAIEDIT_SaveNodeDefaults(node);
  // Ending with 1 makes vnAIEDIT_EditNode return 1.
  PLAT_DialogEnd(d, 1);
  return true;
}

void UseDefault(PLAT_Dialog* d, NODEDIALOG* n) {
  ReadSwitches(d);
  // The live region changes at once, so Cancel does not undo Use Default.
  vnAIEDIT_LoadNodeDefaults(n->pNode, g_switches.bFlags, g_switches.bRadius, g_switches.bNote);
  // The copy takes the new flags, radius and note so that later validation starts from them; the
  // type and bound fields are not shown again.
  n->edit.dwFlags = n->pNode->dwFlags;
  n->edit.fRadius = n->pNode->fRadius;
  std::memcpy(n->edit.szName, n->pNode->szName, sizeof n->edit.szName);
  ShowRadius(d, n->edit);
  ShowUserBits(d, n->edit);
  ShowNote(d, n->edit);
}

struct RESET {
  uint32_t kind;
};

// The region's kind is compared with the kind read from the dialog's region when Reset All was
// pressed, so the dialog's own region is reset too.
int32_t ResetNode(BSTAR_Network*, BSTAR_Node* node, void* user) {
  if (BSTAR_NodeKind(node) == static_cast<const RESET*>(user)->kind)
    vnAIEDIT_LoadNodeDefaults(node, g_switches.bFlags, g_switches.bRadius, g_switches.bNote);
  return 1;
}

void ResetAll(PLAT_Dialog* d, NODEDIALOG* n) {
  ReadSwitches(d);
  // The kind is the live region's, not the one typed in the dialog.
  RESET reset = {BSTAR_NodeKind(n->pNode)};
  const std::string text = vnAIEDIT_Format(
      "This operation is irreversible. All nodes of type %u will be reset to their defaults.",
      reset.kind);
  if (PLAT_MessageBox(PLAT_DialogWindow(d), text.c_str(), "Confirm Operation",
                      PLAT_MsgBoxButtons::OkCancel, PLAT_MsgBoxIcon::Warning) != PLAT_MsgBoxAnswer::Ok)
    return;
  BSTAR_ForEachNode(n->pNetwork, ResetNode, &reset);
}

void RefreshList(PLAT_Dialog* d, NODEDIALOG* n) {
  // With Forced unticked the button does nothing.
  if (!PLAT_DialogGetCheck(d, VNAIEDIT_IDC_FORCED)) return;
  uint32_t half[2] = {};
  const int32_t fields[2] = {VNAIEDIT_IDC_BIND_LOW, VNAIEDIT_IDC_BIND_HIGH};
  for (int i = 0; i < 2; ++i) {
    const std::string error = BindingError(n->pNetwork, PLAT_DialogGetText(d, fields[i]), &half[i]);
    // The first bad half stops the refresh. A good half is written back in plain hex, so " 0A"
    // becomes "a".
    if (!error.empty()) {
      PLAT_MessageBox(PLAT_DialogWindow(d), error.c_str(), "Invalid binding information",
                      PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Error);
      return;
    }
    PLAT_DialogSetText(d, fields[i], vnAIEDIT_Format("%x", half[i]).c_str());
  }
  // The hierarchies are built with the binding asked for, then the region's own is put back.
  const uint32_t old = n->pNode->dwBValue;
  n->pNode->dwBValue = half[1] << 16 | half[0];
  Rebuild(n->pNetwork);
  n->pNode->dwBValue = old;
  // The list then shows the region's gates as the rebuilt network holds them.
  ShowConnections(d, n);
}

void ToggleForced(PLAT_Dialog* d, NODEDIALOG* n) {
  // Only a Red region takes a forced binding.
  if (BSTAR_NodeKind(n->pNode) != BSTAR_KIND_REGION) PLAT_DialogSetCheck(d, VNAIEDIT_IDC_FORCED, false);
  const bool on = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_FORCED);
  // Both fields are emptied on every toggle, so the ids must be typed again after ticking Forced
  // anew.
  PLAT_DialogSetText(d, VNAIEDIT_IDC_BIND_LOW, "");
  PLAT_DialogSetText(d, VNAIEDIT_IDC_BIND_HIGH, "");
  PLAT_DialogEnable(d, VNAIEDIT_IDC_BIND_LOW, on);
  PLAT_DialogEnable(d, VNAIEDIT_IDC_BIND_HIGH, on);
}

bool Proc(PLAT_Dialog* d, PLAT_DlgMsg msg, int32_t id, void* user) {
  auto* n = static_cast<NODEDIALOG*>(user);
  switch (msg) {
    case PLAT_DlgMsg::Init: Init(d, n); return true;
    case PLAT_DlgMsg::Help: vnAIEDIT_ShowHelp(d, id); return true;
    case PLAT_DlgMsg::Command: break;
    default: return false;
  }
  switch (id) {
    // Accept returns true whether or not the fields passed.
    case PLAT_IDOK: return Accept(d, n, false);
    case VNAIEDIT_IDC_MAKE_DEFAULT: return Accept(d, n, true);
    case VNAIEDIT_IDC_USE_DEFAULT: UseDefault(d, n); return true;
    case VNAIEDIT_IDC_RESET_ALL: ResetAll(d, n); return true;
    case VNAIEDIT_IDC_REFRESH: RefreshList(d, n); return true;
    case VNAIEDIT_IDC_FORCED: ToggleForced(d, n); return true;
    case VNAIEDIT_IDC_DEFAULT_FLAGS:
    case VNAIEDIT_IDC_DEFAULT_RADIUS:
    case VNAIEDIT_IDC_DEFAULT_NOTE: ReadSwitches(d); return true;
    case PLAT_IDCANCEL: PLAT_DialogEnd(d, 0); return true;
    default: return false;
  }
}

}  // namespace

int32_t vnAIEDIT_EditNode(BSTAR_Network* network, BSTAR_Node* node) {
  if (!network || !node) return 0;
  // The copy is taken once, at opening; Accept writes into the live region.
  NODEDIALOG n = {network, node, *node};
  const std::string caption = vnAIEDIT_Format("Node Configuration (0x%x)", node->dwId);
  PLAT_DlgTemplate tpl = vnAIEDIT_NodeTemplate;
  // The caption string outlives PLAT_DialogRun, which reads it through the copied template.
  tpl.caption = caption.c_str();
  // Any other ending, such as Cancel with 0, gives 0.
  return PLAT_DialogRun(SGE_GetWindow(), tpl, Proc, &n) == 1 ? 1 : 0;
}

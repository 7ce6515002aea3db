// The gate dialog: each field is written into the gate as it passes, then the directions and
// the optional resets across the network.
#include <string>

#include "editor/dialogs.h"
#include "editor/fields.h"
#include "editor/templates.h"
#include "engine/kernel/program.h"
#include "platform/window/msgbox.h"
#include "world/bstar/bstar.h"

namespace {

struct LINKDIALOG {
  BSTAR_Network* pNetwork;
  BSTAR_Link* pLink;
};

// Ties a direction's check box and weight field to the gate's weight member, so one routine serves
// both directions.
struct DIRECTION {
  int32_t check, field;
  float BSTAR_Link::*weight;
};
constexpr DIRECTION kXToY = {VNAIEDIT_IDC_X_TO_Y, VNAIEDIT_IDC_WEIGHT_X, &BSTAR_Link::fWeightX};
constexpr DIRECTION kYToX = {VNAIEDIT_IDC_Y_TO_X, VNAIEDIT_IDC_WEIGHT_Y, &BSTAR_Link::fWeightY};

void ShowDirection(PLAT_Dialog* d, const BSTAR_Link* link, const DIRECTION& dir, bool on) {
  PLAT_DialogSetCheck(d, dir.check, on);
  PLAT_DialogEnable(d, dir.field, on);
  // An unchecked direction shows an empty, disabled field.
  PLAT_DialogSetText(d, dir.field, on ? vnAIEDIT_Format("%f", link->*dir.weight).c_str() : "");
}

void Init(PLAT_Dialog* d, const BSTAR_Link* link) {
  // A direction is checked unless the gate is one-way the other way. Both bits set, or neither,
  // check both boxes; only the X-to-Y bit leaves Y to X unchecked.
  const uint32_t oneway = link->dwFlags & (VNAIEDIT_LINK_ONEWAY_XY | VNAIEDIT_LINK_ONEWAY_YX);
  ShowDirection(d, link, kXToY, oneway != VNAIEDIT_LINK_ONEWAY_YX);
  ShowDirection(d, link, kYToX, oneway != VNAIEDIT_LINK_ONEWAY_XY);
  PLAT_DialogSetCheck(d, VNAIEDIT_IDC_ACTIVE, !(link->dwFlags & VNAIEDIT_LINK_INACTIVE));
  PLAT_DialogSetText(d, VNAIEDIT_IDC_LINK_TYPE, vnAIEDIT_Format("%u", link->dwType).c_str());
}

// Writes the field into the gate when it passes; false when the user went back to edit it.
bool TakeWeight(PLAT_Dialog* d, BSTAR_Link* link, const DIRECTION& dir) {
  // An unchecked direction keeps its stored weight.
  if (!PLAT_DialogGetCheck(d, dir.check)) return true;
  float weight = 0.0f;
  if (vnAIEDIT_ParseFloat(PLAT_DialogGetText(d, dir.field), &weight)) {
    link->*dir.weight = weight;
    return true;
  }
  // Restore puts the stored weight back in the field and counts as passed, leaving the gate's
  // weight unchanged.
  return vnAIEDIT_ReportInvalid(d, dir.field, "Value must be a float",
                                vnAIEDIT_Format("%f", link->*dir.weight).c_str()) ==
         VNAIEDIT_Invalid::Restore;
}

bool TakeType(PLAT_Dialog* d, BSTAR_Link* link) {
  int32_t type = 0;
  if (vnAIEDIT_ParseInt(PLAT_DialogGetText(d, VNAIEDIT_IDC_LINK_TYPE), &type) && type >= 0 &&
      type <= static_cast<int32_t>(VNAIEDIT_MAX_LINK_TYPE)) {
    link->dwType = static_cast<uint32_t>(type);
    return true;
  }
  return vnAIEDIT_ReportInvalid(d, VNAIEDIT_IDC_LINK_TYPE,
                                vnAIEDIT_Format("Value must be int [0-%u]", VNAIEDIT_MAX_LINK_TYPE).c_str(),
                                vnAIEDIT_Format("%u", link->dwType).c_str()) ==
         VNAIEDIT_Invalid::Restore;
}

struct RETYPE {
  uint32_t type;
  uint32_t kindA, kindB;  // both ends' kinds, or none to retype every gate
  bool junctions;
};

int32_t Retype(BSTAR_Network*, BSTAR_Link* link, void* user) {
  const auto* r = static_cast<const RETYPE*>(user);
  const uint32_t x = BSTAR_NodeKind(link->pX), y = BSTAR_NodeKind(link->pY);
  // Without junctions every gate takes the type. With junctions a gate matches when its end kinds
  // equal the edited gate's in either order, so kinds 1 and 0 match a gate whose kinds are 0 and
  // 1.
  if (!r->junctions || (x == r->kindA && y == r->kindB) || (x == r->kindB && y == r->kindA))
    link->dwType = r->type;
  return 1;
}

bool Confirmed(PLAT_Dialog* d, const std::string& text) {
  return PLAT_MessageBox(PLAT_DialogWindow(d), text.c_str(), "Confirm Link Reset",
                         PLAT_MsgBoxButtons::OkCancel, PLAT_MsgBoxIcon::Warning) == PLAT_MsgBoxAnswer::Ok;
}

void Accept(PLAT_Dialog* d, LINKDIALOG* l) {
  BSTAR_Link* link = l->pLink;
  // Weights and type are written into the live gate one at a time. When a later field is refused,
  // or no direction is checked below, the values already written stay and the dialog stays open.
  if (!TakeWeight(d, link, kXToY) || !TakeWeight(d, link, kYToX) || !TakeType(d, link)) return;
  const bool xy = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_X_TO_Y);
  const bool yx = PLAT_DialogGetCheck(d, VNAIEDIT_IDC_Y_TO_X);
  if (!xy && !yx) {
    PLAT_MessageBox(PLAT_DialogWindow(d),
                    "Must enable either X-Y or Y-X. Set to inactive if link is disabled",
                    "Validation Error", PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Error);
    return;
  }
  // All three bits are cleared and then set again from the boxes; with both directions checked the
  // gate is two-way.
  link->dwFlags &= ~(VNAIEDIT_LINK_ONEWAY_XY | VNAIEDIT_LINK_ONEWAY_YX | VNAIEDIT_LINK_INACTIVE);
  if (xy && !yx) link->dwFlags |= VNAIEDIT_LINK_ONEWAY_XY;
  if (yx && !xy) link->dwFlags |= VNAIEDIT_LINK_ONEWAY_YX;
  if (!PLAT_DialogGetCheck(d, VNAIEDIT_IDC_ACTIVE)) link->dwFlags |= VNAIEDIT_LINK_INACTIVE;

  // The type and end kinds come from the gate as it was just written.
  RETYPE r = {link->dwType, BSTAR_NodeKind(link->pX), BSTAR_NodeKind(link->pY), false};
  // Reset all wins over resetting junctions when both are checked. A cancelled confirmation skips
  // the reset but still ends the dialog.
  if (PLAT_DialogGetCheck(d, VNAIEDIT_IDC_RESET_ALL)) {
    if (Confirmed(d, vnAIEDIT_Format("Are you sure you want to make all links type %u", r.type)))
      BSTAR_ForEachLink(l->pNetwork, Retype, &r);
  } else if (PLAT_DialogGetCheck(d, VNAIEDIT_IDC_RESET_JUNCTIONS)) {
    r.junctions = true;
    if (Confirmed(d, vnAIEDIT_Format("Are you sure you want to make all identical junctions to type %u", r.type)))
      BSTAR_ForEachLink(l->pNetwork, Retype, &r);
  }
  PLAT_DialogEnd(d, 0);
}

// Help messages pass the control's id on to the context help.
bool Proc(PLAT_Dialog* d, PLAT_DlgMsg msg, int32_t id, void* user) {
  auto* l = static_cast<LINKDIALOG*>(user);
  switch (msg) {
    case PLAT_DlgMsg::Init: Init(d, l->pLink); return true;
    case PLAT_DlgMsg::Help: vnAIEDIT_ShowHelp(d, id); return true;
    case PLAT_DlgMsg::Command: break;
    default: return false;
  }
  switch (id) {
    case PLAT_IDOK: Accept(d, l); return true;
    // Ticking or unticking a direction enables or disables its field and shows the gate's stored
    // weight or clears the field.
    case VNAIEDIT_IDC_X_TO_Y:
      ShowDirection(d, l->pLink, kXToY, PLAT_DialogGetCheck(d, VNAIEDIT_IDC_X_TO_Y));
      return true;
    case VNAIEDIT_IDC_Y_TO_X:
      ShowDirection(d, l->pLink, kYToX, PLAT_DialogGetCheck(d, VNAIEDIT_IDC_Y_TO_X));
      return true;
    case PLAT_IDCANCEL: PLAT_DialogEnd(d, 0); return true;
    default: return false;
  }
}

}  // namespace

int32_t vnAIEDIT_EditLink(BSTAR_Network* network, BSTAR_Link* link) {
  // A gate missing either end opens no dialog.
  if (!network || !link || !link->pX || !link->pY) return 0;
  LINKDIALOG l = {network, link};
  const std::string caption =
      vnAIEDIT_Format("Link Configuration (X=0x%x, Y=0x%x)", link->pX->dwId, link->pY->dwId);
  // The shared template is copied so that only this run gets the caption, whose string outlives
  // PLAT_DialogRun.
  PLAT_DlgTemplate tpl = vnAIEDIT_LinkTemplate;
  tpl.caption = caption.c_str();
  PLAT_DialogRun(SGE_GetWindow(), tpl, Proc, &l);
  return 0;
}

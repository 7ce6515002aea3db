// The editor's dialog templates: the region and gate dialogs, the invalid-value dialog and the
// help dialog.
#include "editor/templates.h"

#include <iterator>

#include "editor/dialogs.h"

namespace {

using K = PLAT_DlgKind;
// The single id given to every label that is never looked up.
constexpr int32_t S = PLAT_IDSTATIC;

// The labels sit in a column at 7, with their fields at 50 and rows stepping by 16 in the second
// number (9, 25, 41, and so on). The list boxes take no text.
constexpr PLAT_DlgControl kNode[] = {
    {S, K::Static, "Type:", 7, 9, 40, 8},
    {VNAIEDIT_IDC_TYPE, K::Edit, "", 50, 7, 40, 12},
    {S, K::Static, "Radius:", 7, 25, 40, 8},
    {VNAIEDIT_IDC_RADIUS, K::Edit, "", 50, 23, 60, 12},
    {S, K::Static, "Z-Min:", 7, 41, 40, 8},
    {VNAIEDIT_IDC_ZMIN, K::Edit, "", 50, 39, 60, 12},
    {S, K::Static, "Z-Max:", 7, 57, 40, 8},
    {VNAIEDIT_IDC_ZMAX, K::Edit, "", 50, 55, 60, 12},
    {S, K::Static, "Pos:", 7, 73, 40, 8},
    {VNAIEDIT_IDC_POS, K::Edit, "", 50, 71, 120, 12},
    {S, K::Static, "Note:", 7, 89, 40, 8},
    {VNAIEDIT_IDC_NOTE, K::Edit, "", 50, 87, 60, 12},
    {VNAIEDIT_IDC_FORCED, K::CheckBox, "Forced Binding:", 7, 105, 70, 10},
    {VNAIEDIT_IDC_BIND_HIGH, K::Edit, "", 80, 104, 40, 12},
    {VNAIEDIT_IDC_BIND_LOW, K::Edit, "", 125, 104, 40, 12},
    {S, K::Static, "User bits:", 7, 122, 40, 8},
    {VNAIEDIT_IDC_USERBITS[0], K::CheckBox, "a", 50, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[1], K::CheckBox, "b", 74, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[2], K::CheckBox, "c", 98, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[3], K::CheckBox, "d", 122, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[4], K::CheckBox, "e", 146, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[5], K::CheckBox, "f", 170, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[6], K::CheckBox, "g", 194, 121, 22, 10},
    {VNAIEDIT_IDC_USERBITS[7], K::CheckBox, "h", 218, 121, 22, 10},
    {S, K::Static, "Connections:", 180, 9, 50, 8},
    {VNAIEDIT_IDC_CONNECTION_COUNT, K::Static, "0", 232, 9, 30, 8},
    {VNAIEDIT_IDC_CONNECTIONS, K::ListBox, nullptr, 180, 20, 90, 40},
    {VNAIEDIT_IDC_REFRESH, K::PushButton, "Refresh List", 180, 63, 90, 14},
    {S, K::Static, "Feature bindings:", 180, 81, 90, 8},
    {VNAIEDIT_IDC_FEATURES, K::ListBox, nullptr, 180, 91, 90, 26},
    {VNAIEDIT_IDC_DEFAULT_FLAGS, K::CheckBox, "Default flags", 7, 142, 70, 10},
    {VNAIEDIT_IDC_DEFAULT_RADIUS, K::CheckBox, "Default radius", 80, 142, 70, 10},
    {VNAIEDIT_IDC_DEFAULT_NOTE, K::CheckBox, "Default note", 153, 142, 70, 10},
    {PLAT_IDOK, K::DefPushButton, "OK", 7, 160, 50, 14},
    {PLAT_IDCANCEL, K::PushButton, "Cancel", 60, 160, 50, 14},
    {VNAIEDIT_IDC_MAKE_DEFAULT, K::PushButton, "Make Default", 113, 160, 55, 14},
    {VNAIEDIT_IDC_USE_DEFAULT, K::PushButton, "Use Default", 171, 160, 50, 14},
    {VNAIEDIT_IDC_RESET_ALL, K::PushButton, "Reset All", 224, 160, 46, 14},
};

// Both static fields are empty in the template. The Edit and Restore buttons carry their own ids,
// so the two choices are told apart.
constexpr PLAT_DlgControl kInvalid[] = {
    {S, K::Static, "Value:", 7, 9, 30, 8},
    {VNAIEDIT_IDC_INVALID_VALUE, K::Static, "", 40, 9, 140, 8},
    {S, K::Static, "Error:", 7, 23, 30, 8},
    {VNAIEDIT_IDC_INVALID_ERROR, K::Static, "", 40, 23, 140, 16},
    {VNAIEDIT_IDC_INVALID_EDIT, K::DefPushButton, "Edit", 40, 44, 50, 14},
    {VNAIEDIT_IDC_INVALID_RESTORE, K::PushButton, "Restore", 95, 44, 50, 14},
};

// The checkbox here reuses VNAIEDIT_IDC_RESET_ALL, the id of the region dialog's Reset All push
// button. Within each dialog the ids stay distinct.
constexpr PLAT_DlgControl kLink[] = {
    {VNAIEDIT_IDC_X_TO_Y, K::CheckBox, "X->Y", 7, 9, 40, 10},
    {VNAIEDIT_IDC_WEIGHT_X, K::Edit, "", 50, 7, 70, 12},
    {VNAIEDIT_IDC_Y_TO_X, K::CheckBox, "Y->X", 7, 25, 40, 10},
    {VNAIEDIT_IDC_WEIGHT_Y, K::Edit, "", 50, 23, 70, 12},
    {S, K::Static, "Type:", 7, 41, 40, 8},
    {VNAIEDIT_IDC_LINK_TYPE, K::Edit, "", 50, 39, 30, 12},
    {VNAIEDIT_IDC_ACTIVE, K::CheckBox, "Active", 7, 57, 60, 10},
    {VNAIEDIT_IDC_RESET_ALL, K::CheckBox, "Reset all to this type", 7, 71, 120, 10},
    {VNAIEDIT_IDC_RESET_JUNCTIONS, K::CheckBox, "Reset all identical junctions", 7, 83, 120, 10},
    {PLAT_IDOK, K::DefPushButton, "OK", 7, 100, 50, 14},
    {PLAT_IDCANCEL, K::PushButton, "Cancel", 62, 100, 50, 14},
};

// One empty static field for the help text, above an OK button.
constexpr PLAT_DlgControl kHelp[] = {
    {VNAIEDIT_IDC_HELP_TEXT, K::Static, "", 7, 7, 186, 56},
    {PLAT_IDOK, K::DefPushButton, "OK", 75, 68, 50, 14},
};

// Takes the control count from the array itself, so adding a control needs no other edit. It is
// narrowed to int32_t for the template's count field.
constexpr int32_t Count(const auto& controls) { return static_cast<int32_t>(std::size(controls)); }

}  // namespace

// The captions of the region and gate dialogs name what they edit and are set as they open.
const PLAT_DlgTemplate vnAIEDIT_NodeTemplate = {VNAIEDIT_DLG_NODE, "Node Configuration", 277, 181,
                                                kNode, Count(kNode), nullptr, 0};
// Each template gives a dialog id, a caption, two dimensions, its controls and their count. The
// last two fields are left null and zero.
const PLAT_DlgTemplate vnAIEDIT_InvalidTemplate = {VNAIEDIT_DLG_INVALID, "Invalid value entered",
                                                   187, 65, kInvalid, Count(kInvalid), nullptr, 0};
// The gate dialog's caption is replaced with the gate's own when it opens, as with the region
// dialog.
const PLAT_DlgTemplate vnAIEDIT_LinkTemplate = {VNAIEDIT_DLG_LINK, "Link Configuration", 160, 121,
                                                kLink, Count(kLink), nullptr, 0};
// The help dialog keeps its caption; only its text field changes.
const PLAT_DlgTemplate vnAIEDIT_HelpTemplate = {VNAIEDIT_DLG_HELP, "AI Edit Help", 200, 89, kHelp,
                                                Count(kHelp), nullptr, 0};

#pragma once
// The editor's region (node) and gate (link) dialogs and the per-kind region defaults kept in
// the settings store. Every dialog is owned by the game's main window.
#include <cstdint>

#include "world/bstar/bstar.h"

// Templates of the editor's dialogs.
constexpr int32_t VNAIEDIT_DLG_NODE = 145;
constexpr int32_t VNAIEDIT_DLG_INVALID = 146;
constexpr int32_t VNAIEDIT_DLG_LINK = 147;
constexpr int32_t VNAIEDIT_DLG_HELP = 148;

// Controls of the region dialog.
constexpr int32_t VNAIEDIT_IDC_REFRESH = 1030;
constexpr int32_t VNAIEDIT_IDC_TYPE = 1042;
constexpr int32_t VNAIEDIT_IDC_RADIUS = 1043;
constexpr int32_t VNAIEDIT_IDC_ZMIN = 1044;
constexpr int32_t VNAIEDIT_IDC_ZMAX = 1045;
constexpr int32_t VNAIEDIT_IDC_FORCED = 1046;
constexpr int32_t VNAIEDIT_IDC_BIND_LOW = 1047;
constexpr int32_t VNAIEDIT_IDC_FEATURES = 1050;
constexpr int32_t VNAIEDIT_IDC_MAKE_DEFAULT = 1051;
constexpr int32_t VNAIEDIT_IDC_USE_DEFAULT = 1052;
constexpr int32_t VNAIEDIT_IDC_RESET_ALL = 1053;  // the gate dialog's "Reset all to this type" too
constexpr int32_t VNAIEDIT_IDC_CONNECTIONS = 1054;
constexpr int32_t VNAIEDIT_IDC_CONNECTION_COUNT = 1055;
constexpr int32_t VNAIEDIT_IDC_POS = 1057;
constexpr int32_t VNAIEDIT_IDC_BIND_HIGH = 1062;
constexpr int32_t VNAIEDIT_IDC_NOTE = 1075;
constexpr int32_t VNAIEDIT_IDC_DEFAULT_FLAGS = 1101;
constexpr int32_t VNAIEDIT_IDC_DEFAULT_RADIUS = 1102;
constexpr int32_t VNAIEDIT_IDC_DEFAULT_NOTE = 1103;
// The user bits a to h (flags bits 24 to 31), in bit order.
constexpr int32_t VNAIEDIT_IDC_USERBITS[8] = {1067, 1074, 1073, 1068, 1069, 1070, 1071, 1072};
constexpr uint32_t VNAIEDIT_USERBITS_MASK = 0xFF000000u;
constexpr int32_t VNAIEDIT_USERBITS_SHIFT = 24;

// Controls of the "Invalid value entered" dialog.
constexpr int32_t VNAIEDIT_IDC_INVALID_EDIT = 1058;
constexpr int32_t VNAIEDIT_IDC_INVALID_RESTORE = 1059;
constexpr int32_t VNAIEDIT_IDC_INVALID_VALUE = 1060;
constexpr int32_t VNAIEDIT_IDC_INVALID_ERROR = 1061;
// The help dialog's text.
constexpr int32_t VNAIEDIT_IDC_HELP_TEXT = 1068;

// Controls of the gate dialog.
constexpr int32_t VNAIEDIT_IDC_Y_TO_X = 1005;
constexpr int32_t VNAIEDIT_IDC_WEIGHT_X = 1063;
constexpr int32_t VNAIEDIT_IDC_WEIGHT_Y = 1064;
constexpr int32_t VNAIEDIT_IDC_LINK_TYPE = 1065;
constexpr int32_t VNAIEDIT_IDC_ACTIVE = 1066;
constexpr int32_t VNAIEDIT_IDC_X_TO_Y = 1076;
constexpr int32_t VNAIEDIT_IDC_RESET_JUNCTIONS = 1092;

// A gate's flags as the editor sets them: one-way X to Y, one-way Y to X, inactive.
constexpr uint32_t VNAIEDIT_LINK_ONEWAY_XY = BSTAR_LINK_ONEWAY_XY;
constexpr uint32_t VNAIEDIT_LINK_ONEWAY_YX = BSTAR_LINK_ONEWAY_YX;
constexpr uint32_t VNAIEDIT_LINK_INACTIVE = BSTAR_LINK_DISABLED;
constexpr uint32_t VNAIEDIT_MAX_LINK_TYPE = 4;
constexpr uint32_t VNAIEDIT_MAX_NODE_KIND = 255;
// A region's note: six characters and a terminator.
constexpr int32_t VNAIEDIT_NOTE_CHARS = 6;

// The editor's string table: the game's title (1) and the help texts by control id; null when
// there is no such string.
constexpr int32_t VNAIEDIT_IDS_TITLE = 1;
const char* vnAIEDIT_GetString(int32_t id);

// Runs the region dialog; 1 when it ended with OK or Make Default, which changed the region.
int32_t vnAIEDIT_EditNode(BSTAR_Network* network, BSTAR_Node* node);
// Runs the gate dialog; always 0 (OK writes the edits and ends the dialog like Cancel).
int32_t vnAIEDIT_EditLink(BSTAR_Network* network, BSTAR_Link* link);

// Stores the region's flags, radius and note as the defaults of its kind; 1 when all three
// values reached the store.
int32_t vnAIEDIT_SaveNodeDefaults(const BSTAR_Node* node);
// Applies the defaults of the region's kind for the parts asked. A part the store cannot give
// takes the built-in value, and then all three values are written back (the result is that
// write's). A placeholder region (flags exactly 2) is left alone.
int32_t vnAIEDIT_LoadNodeDefaults(BSTAR_Node* node, int32_t flags, int32_t radius, int32_t note);
// The built-in radius of a kind: 5 for Red, 2 for Green and Blue, 3 for the rest.
float vnAIEDIT_BuiltInRadius(uint32_t kind);

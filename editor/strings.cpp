// The editor's string table: the game's title, which names its settings key, and the help
// texts of the region dialog's controls.
#include "editor/dialogs.h"

namespace {

struct STRING {
  int32_t id;
  const char* text;
};

constexpr STRING kStrings[] = {
    {VNAIEDIT_IDS_TITLE, "Vantoria"},
    {1067,
     "UBits(a): This node qualifier should be used to mark hopper launch nodes. To be used on "
     "Big Red Nodes and User Nodes only. User nodes will be treated as points whereas red nodes "
     "will be considered as regions."},
    {1074,
     "UBits(b): This node qualifier should be used to mark steering events. To be used on Big "
     "Red Nodes only."},
    {1072, "UBits(h): This identifies a disaster zone. Typically set by code events."},
};

}  // namespace

const char* vnAIEDIT_GetString(int32_t id) {
  for (const STRING& s : kStrings)
    if (s.id == id) return s.text;
  return nullptr;
}

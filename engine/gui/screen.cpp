// Screens: one file that is both a B2D file and a layout of push-button groups. The groups are
// the B2D set sections "F%d"; their "PB%d" keys place the buttons.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gui/gui.h"
#include "engine/gui/guistate.h"
#include "engine/memory/memblock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/trace.h"

namespace {

// Every push-button created from a layout gets this depth, so changing it moves all layout buttons
// together.
constexpr float kLayoutDepth = 1.0f;

// Reads a line as the formats "%[^"]" and %d do: quoted names and blank-separated integers.
// A number out of range fails, so a damaged line ends its list instead of giving a wrong value.
struct Scan {
  // The read position. Each successful Name or Int call moves it past what was consumed, so
  // successive calls read the fields of one line in order.
  const char* p;
  bool Name(char* out, size_t size) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '"') return false;
    const char* end = std::strchr(p + 1, '"');
    // An unclosed quote or an empty name ("") fails. A longer name is cut to size - 1 characters
    // and still counts as read.
    if (!end || end == p + 1) return false;
    const size_t n = std::min(static_cast<size_t>(end - p - 1), size - 1);
    std::memcpy(out, p + 1, n);
    out[n] = 0;
    p = end + 1;
    return true;
  }
  bool Int(int32_t* out) {
    char* end = nullptr;
    errno = 0;
    // strtol skips leading blanks itself, so Int needs no blank skipping. errno is cleared first
    // so that ERANGE can only come from this call.
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    p = end;
    return true;
  }
};

// Reads key "PB<k>" of the section as two quoted names (button, then B2D set) followed by skip, x,
// y, w and h, for example "ok" "okset" 0 10 20 64 32.
bool ReadButton(const char* section, int32_t k, const char* file, GUI_LAYOUTBUTTON* out) {
  char key[16], line[GUI_LAYOUT_LINE_SIZE];
  std::snprintf(key, sizeof key, "PB%d", k);
  // A missing key yields the empty default, whose length is 0. This ends the list quietly; only a
  // key that is present but damaged is traced.
  if (PLAT_IniGetString(section, key, "", line, sizeof line, file) == 0) return false;
  Scan s{line};
  if (s.Name(out->szName, sizeof out->szName) && s.Name(out->szSet, sizeof out->szSet) &&
      s.Int(&out->nSkip) && s.Int(&out->x) && s.Int(&out->y) && s.Int(&out->w) && s.Int(&out->h))
    return true;
  PLAT_Trace("GUI_ReadLayout: %s: [%s] %s has fewer than seven values; no further buttons\n",
             file, section, key);
  return false;
}

bool ReadGroupHeader(const char* section, const char* file, GUI_LAYOUTGROUP* out) {
  char line[GUI_LAYOUT_LINE_SIZE];
  // The group header is key "D": a quoted name and two integers into anValue. Without a readable
  // header the section is not a group.
  if (PLAT_IniGetString(section, "D", "", line, sizeof line, file) == 0) return false;
  Scan s{line};
  return s.Name(out->szName, sizeof out->szName) && s.Int(&out->anValue[0]) &&
         s.Int(&out->anValue[1]);
}

void ReadButtons(GUI_LAYOUTGROUP* group, const char* section, const char* file) {
  // Keys must run from PB0 without gaps. The first missing or damaged key stops the loop, so PB0,
  // PB1 and PB3 give two buttons.
  for (int32_t k = 0;; ++k) {
    GUI_LAYOUTBUTTON b{};
    if (!ReadButton(section, k, file, &b)) return;
    // Each button is a separate allocation linked into group->buttons. GUI_FreeLayout releases
    // them with SGE_ListFreeAll.
    auto* copy = static_cast<GUI_LAYOUTBUTTON*>(SGE_MemAlloc(SPW_ObjsMem, sizeof b));
    if (!copy) {
      PLAT_Trace("GUI_ReadLayout: out of memory at [%s] PB%d\n", section, k);
      return;
    }
    *copy = b;
    SGE_ListAddTail(&group->buttons, &copy->link);
  }
}

// Walks an array that ends at a null pszName and compares without regard to case. Returns -1 when
// names is null or nothing matches.
int32_t LookUp(const GUI_NAMEVALUE* names, const char* name) {
  for (; names && names->pszName; ++names)
    if (PLAT_EqualNoCase(names->pszName, name)) return names->nValue;
  return -1;
}

void SetFrame(GUI_CONTROL* c, const SPW_B2DSET* set, int32_t id, int32_t slot) {
  GUI_SendControl(c, SGM_GUI_SET_FRAME, SGE_PtrParam(GUI_GetSprite(set, id)), slot);
}

GUI_CONTROL* CreateButton(const GUI_LAYOUTBUTTON& b, int32_t key, const SPW_B2DFILE* file,
                          SPW_DISPLAYNODE* node, SGE_TASK* parentTask, uint32_t kinds) {
  // The button's place in its group is passed as the control's key.
  GUI_CONTROL* c = GUI_CreateControl(node, nullptr, parentTask, VNTT_GUI_PUSHBUTTON, kinds, nullptr,
                                     nullptr, static_cast<uint32_t>(key), nullptr, nullptr);
  if (!c) return nullptr;
  // A control created without a task is destroyed and counts as a failure.
  if (!c->pTask) {
    GUI_DestroyControl(c);
    return nullptr;
  }
  c->nX = b.x;
  c->nY = b.y;
  c->nW = b.w;
  c->nH = b.h;
  c->fDepth = kLayoutDepth;
  GUI_PlaceControl(c, 0, 0);
  // With no B2D file, or no set of that name, set is null and all three slots are sent
  // GUI_GetSprite of a null set.
  const SPW_B2DSET* set = file ? SPW_B2D_FindSet(file, b.szSet) : nullptr;
  SetFrame(c, set, GUI_FRAME_NORMAL, GUI_SLOT_NORMAL);
  SetFrame(c, set, GUI_FRAME_PRESSED, GUI_SLOT_PRESSED);
  SetFrame(c, set, GUI_FRAME_HIGHLIGHTED, GUI_SLOT_HIGHLIGHTED);
  return c;
}

}  // namespace

// Reads sections F0, F1, ... until one has no valid D header. Each becomes a group with its
// buttons. A file with no groups still gives an empty layout; null comes only from a null name or
// no memory.
GUI_LAYOUT* GUI_ReadLayout(const char* fileName) {
  if (!fileName) return nullptr;
  auto* layout = static_cast<GUI_LAYOUT*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(GUI_LAYOUT)));
  if (!layout) {
    PLAT_Trace("GUI_ReadLayout: out of memory for %s\n", fileName);
    return nullptr;
  }
  SGE_ListInit(&layout->groups);
  // The reader asks for many keys in a row: keep one parse for all of them.
  const std::string path = PLAT_ResolvePath(fileName);
  // The hold keeps one parse of the resolved file alive for all the key reads in the loop below.
  PLAT_IniHold hold(path.c_str());
  for (int32_t n = 0;; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "F%d", n);
    GUI_LAYOUTGROUP header{};
    if (!ReadGroupHeader(section, path.c_str(), &header)) break;
    auto* group = static_cast<GUI_LAYOUTGROUP*>(SGE_MemAlloc(SPW_ObjsMem, sizeof header));
    if (!group) {
      PLAT_Trace("GUI_ReadLayout: out of memory at [%s] of %s\n", section, fileName);
      break;
    }
    *group = header;
    // The list head is set up on the stored copy, not on the stack header, which goes away at the
    // end of this pass.
    SGE_ListInit(&group->buttons);
    SGE_ListAddTail(&layout->groups, &group->link);
    ReadButtons(group, section, path.c_str());
  }
  return layout;
}

void GUI_FreeLayout(GUI_LAYOUT* layout) {
  if (!layout) return;
  // Groups are popped from the head, and each group's buttons are freed before the group itself.
  while (!SGE_ListIsEmpty(&layout->groups)) {
    auto* group = SGE_ListRecord<GUI_LAYOUTGROUP>(SGE_ListPopHead(&layout->groups));
    SGE_ListFreeAll(&group->buttons);
    SGE_MemFree(group);
  }
  SGE_MemFree(layout);
}

GUI_LAYOUTGROUP* GUI_FindLayoutGroup(const GUI_LAYOUT* layout, const char* name) {
  if (!layout || !name) return nullptr;
  // The first group whose name matches without regard to case wins, so a later group with the same
  // name is never found.
  for (GUI_LAYOUTGROUP* g : SGE_ListRecords<GUI_LAYOUTGROUP>(&layout->groups)) {
    if (PLAT_EqualNoCase(g->szName, name)) return g;
  }
  return nullptr;
}

int32_t GUI_CreateButtons(const GUI_LAYOUTGROUP* group, const SPW_B2DFILE* file,
                          SPW_DISPLAYNODE* node, SGE_TASK* parentTask,
                          const GUI_NAMEVALUE* names, int32_t baseId, SGE_DLLNODE* list,
                          uint32_t kinds) {
  // Returns the number of controls created; skipped and failed buttons are not counted.
  if (!group || !list) return 0;
  int32_t made = 0, key = 0;
  for (const GUI_LAYOUTBUTTON* button : SGE_ListRecords<GUI_LAYOUTBUTTON>(&group->buttons)) {
    const GUI_LAYOUTBUTTON& b = *button;
    // The key advances for every button, skipped or not. With a skipped button first and B second,
    // B gets key 1.
    const int32_t index = key++;  // skipped buttons keep their place
    if (b.nSkip != 0) continue;
    auto* ref = static_cast<GUI_CONTROLREF*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(GUI_CONTROLREF)));
    // The reference is allocated before the control. If either step fails, the reference is freed
    // and the button is left out.
    GUI_CONTROL* c = ref ? CreateButton(b, index, file, node, parentTask, kinds) : nullptr;
    if (!c) {
      PLAT_Trace("GUI_CreateButtons: button \"%s\" of group \"%s\" not created\n", b.szName,
                 group->szName);
      if (ref) SGE_MemFree(ref);
      continue;
    }
    // With baseId 100 and a name whose value is 3, the id is 103. A name not in the table gives
    // baseId - 1.
    c->nId = baseId + LookUp(names, b.szName);
    ref->pControl = c;
    SGE_ListAddTail(list, &ref->link);
    ++made;
  }
  return made;
}

GUI_SCREEN* GUI_LoadScreen(const char* fileName, SGE_TASK* parentTask, SPW_DISPLAYNODE* node,
                           const GUI_SCREENENTRY* entries, const GUI_NAMEVALUE* names,
                           int32_t count) {
  // Rejects a missing file or node and a negative count. A count of 0 is allowed without entries.
  if (!fileName || !node || count < 0 || (count > 0 && !entries)) {
    PLAT_Trace("GUI_LoadScreen: needs a file, a node and its entries\n");
    return nullptr;
  }
  auto* screen = static_cast<GUI_SCREEN*>(SGE_MemCalloc(SPW_ObjsMem, sizeof(GUI_SCREEN)));
  // At least one slot is allocated, so the arrays are never sized zero when count is 0.
  const uint32_t n = static_cast<uint32_t>(count > 0 ? count : 1);
  if (screen) {
    screen->ppSets = static_cast<SPW_B2DSET**>(SGE_MemCalloc(SPW_ObjsMem, n * sizeof(void*)));
    screen->pButtons = static_cast<SGE_DLLNODE*>(SGE_MemCalloc(SPW_ObjsMem, n * sizeof(SGE_DLLNODE)));
  }
  if (!screen || !screen->ppSets || !screen->pButtons) {
    PLAT_Trace("GUI_LoadScreen: out of memory for %s\n", fileName);
    if (screen) {
      if (screen->ppSets) SGE_MemFree(screen->ppSets);
      if (screen->pButtons) SGE_MemFree(screen->pButtons);
      SGE_MemFree(screen);
    }
    return nullptr;
  }
  // nCount bounds both arrays for GUI_FreeScreen and GUI_ResolveSprites.
  screen->nCount = count;
  for (int32_t i = 0; i < count; ++i) SGE_ListInit(&screen->pButtons[i]);
  screen->pFile = SPW_B2D_Load(fileName, node->pDisplay);
  // The layout is read only when a name table is given. Without one, no buttons are made and only
  // the sets are found.
  if (names) screen->pLayout = GUI_ReadLayout(fileName);
  for (int32_t i = 0; i < count; ++i) {
    const GUI_SCREENENTRY& e = entries[i];
    // The slot stays null when the file failed to load or has no set of that group name.
    screen->ppSets[i] = screen->pFile ? SPW_B2D_FindSet(screen->pFile, e.pszGroup) : nullptr;
    const GUI_LAYOUTGROUP* group = GUI_FindLayoutGroup(screen->pLayout, e.pszGroup);
    if (!group) continue;
    // A dragged button must not let go when the pointer leaves it; a set whose buttons are only
    // dragged (a drag type, no drop mask) reports them too, or its drops would never arrive.
    const uint32_t kinds =
        e.dwDropMask || e.nDragType ? GUI_PB_CLICK | GUI_PB_REPORT | GUI_PB_ACCEPT_DROPS : 0;
    // baseId is 0, so each control's id is its value in names, or -1 when the name is not found.
    GUI_CreateButtons(group, screen->pFile, node, parentTask, names, 0, &screen->pButtons[i], kinds);
    GUI_ShowList(&screen->pButtons[i], 0);
    // Every control created for entry i takes that entry's drag type and drop mask.
    for (GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(&screen->pButtons[i])) {
      GUI_CONTROL* c = ref->pControl;
      c->nDragType = e.nDragType;
      c->dwDropMask = e.dwDropMask;
    }
  }
  return screen;
}

int32_t GUI_FreeScreen(GUI_SCREEN* screen) {
  if (!screen) return 0;
  // Controls are freed before the B2D file whose sprites they were given. Returns 1, or 0 for a
  // null screen.
  for (int32_t i = 0; i < screen->nCount; ++i) GUI_FreeList(&screen->pButtons[i]);
  GUI_FreeLayout(screen->pLayout);
  if (screen->pFile) SPW_B2D_Free(screen->pFile);
  SGE_MemFree(screen->ppSets);
  SGE_MemFree(screen->pButtons);
  SGE_MemFree(screen);
  return 1;
}

void GUI_ResolveSprites(const GUI_SPRITEREF* refs, const GUI_SCREEN* screen, int32_t count) {
  if (!refs || !screen) return;
  for (int32_t i = 0; i < count; ++i) {
    const GUI_SPRITEREF& r = refs[i];
    if (!r.ppFrame) continue;
    // With nCount 3, nSet 3 is out of range and gives a null frame rather than a read past ppSets.
    const bool inRange = r.nSet >= 0 && r.nSet < screen->nCount;
    *r.ppFrame = inRange ? SPW_B2D_GetFrame(screen->ppSets[r.nSet], nullptr, r.nId) : nullptr;
  }
}

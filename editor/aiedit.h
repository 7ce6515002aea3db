#pragma once
// What the world framework asks of the AI network editor: whether its display is on, and the
// text files the editor keeps for the AI (bug hole files). While the display is on, the unit
// manager skips its per-frame pass and its counting messages answer 0.
#include <cstdint>

int32_t vnAIEDIT_IsDisplayOn();
// The old setting.
int32_t vnAIEDIT_SetDisplayOn(int32_t on);

// A text file as the editor keeps it: its bytes and their count (a terminator follows them).
struct VNAIEDIT_FILEDATA {
  int32_t nLength;
  const char* pText;
};
// The file's text, null when it cannot be read. The same record comes back while the file holds
// the same text; a record stays valid until its file is asked for after it changed.
const VNAIEDIT_FILEDATA* vnAIEDIT_GetFileData(const char* path);

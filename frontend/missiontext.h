#pragma once
// The mission's texts, "missions/<mission>/missiontext.<language code>": an INI file whose
// sections "Objectives", "Briefing", "DeBriefing", "Story" and "Time" hold the keys "line0",
// "line1", ... Each section becomes one text: a line feed before every line, one at the end; a
// line "." stands for an empty line; the first missing or empty key ends the section.
#include <cstdint>

enum VNMISSION_TEXT_SECTION : int32_t {
  VNMISSION_TEXT_OBJECTIVES,
  VNMISSION_TEXT_BRIEFING,
  VNMISSION_TEXT_DEBRIEFING,
  VNMISSION_TEXT_STORY,
  VNMISSION_TEXT_TIME,
  VNMISSION_TEXT_SECTIONS
};
// The sections' names in the file, in the order above.
constexpr const char* VNMISSION_TEXT_NAMES[VNMISSION_TEXT_SECTIONS] = {"Objectives", "Briefing", "DeBriefing",
                                                                       "Story", "Time"};

struct VNMISSION_TEXT {
  char* apszSection[VNMISSION_TEXT_SECTIONS];  // never null in a loaded record
};

// The texts of the mission in the current language; a missing file gives five texts of one line
// feed (traced). Null when the memory fails.
VNMISSION_TEXT* vnMISSIONTEXT_Load(const char* mission);
// The same from a file named in full.
VNMISSION_TEXT* vnMISSIONTEXT_LoadFile(const char* path);
// Frees the texts and the record; null is allowed.
void vnMISSIONTEXT_Free(VNMISSION_TEXT* text);

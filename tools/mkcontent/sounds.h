#pragma once
#include <cstdint>
#include <string>

// The mission scripts' spoken lines stand in as murmurs as long as the line would be heard: a
// talking head holds its portrait and subtitle while the speech plays, and a script may wait for
// the end (the drill course's opening flight lasts as long as the instructor's welcome).
struct VNMKCONTENT_SPEECH {
  int32_t nSound;
  float fSeconds;
};
// The welcome covers the opening flight's 14 s less the second before it is said.
constexpr float VNMKCONTENT_WELCOME_SECONDS = 13.0f;
constexpr float VNMKCONTENT_LINE_SECONDS = 3.0f;
constexpr VNMKCONTENT_SPEECH VNMKCONTENT_SPEECHES[] = {
    {65, VNMKCONTENT_WELCOME_SECONDS},  // the drill course's lines, 65-78
    {66, VNMKCONTENT_LINE_SECONDS},  {67, VNMKCONTENT_LINE_SECONDS},  {68, VNMKCONTENT_LINE_SECONDS},
    {69, VNMKCONTENT_LINE_SECONDS},  {71, VNMKCONTENT_LINE_SECONDS},  {72, VNMKCONTENT_LINE_SECONDS},
    {73, VNMKCONTENT_LINE_SECONDS},  {74, VNMKCONTENT_LINE_SECONDS},  {75, VNMKCONTENT_LINE_SECONDS},
    {76, VNMKCONTENT_LINE_SECONDS},  {77, VNMKCONTENT_LINE_SECONDS},  {78, VNMKCONTENT_LINE_SECONDS},
    {120, VNMKCONTENT_LINE_SECONDS}, {121, VNMKCONTENT_LINE_SECONDS}, {122, VNMKCONTENT_LINE_SECONDS},
    {124, VNMKCONTENT_LINE_SECONDS},  // the first landing's
    // C2M6's meeting with Quellin, five lines said over the 15 s flight they end.
    {272, VNMKCONTENT_LINE_SECONDS}, {273, VNMKCONTENT_LINE_SECONDS}, {274, VNMKCONTENT_LINE_SECONDS},
    {275, VNMKCONTENT_LINE_SECONDS}, {276, VNMKCONTENT_LINE_SECONDS},
};

// Writes "sound/sounddef.txt" for every effect, a synthetic sound for every effect and the
// music streams of the demo tree.
bool vnMKCONTENT_Sounds(const std::string& root);

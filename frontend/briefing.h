#pragma once
// The briefing page's parts that carry rules: the tactical map's markers read from the mission's
// map set, their pulse, and a bug type's name and description.
#include <cstdint>

#include "engine/b2d/b2d.h"
#include "frontend/missioninterface.h"

// Marker kinds by frame id: 1 the landing zone, 2 the retrieval zone, 3 and 4 two kinds of
// place, each kept up to VNBRIEF_MARKERS.
constexpr int32_t VNBRIEF_MARKER_KINDS = 4;
constexpr int32_t VNBRIEF_MARKERS = 100;
struct VNBRIEF_POINT {
  int32_t x = -1, y = -1;  // -1: absent
};
struct VNBRIEF_MARKERS_READ {
  const SPW_B2DFRAME* pPicture;  // frame 0
  VNBRIEF_POINT landing;         // the centre of the first frame of id 1
  VNBRIEF_POINT retrieval;       // of id 2
  int32_t anCount[2];            // kinds 3 and 4
  VNBRIEF_POINT aMarkers[2][VNBRIEF_MARKERS];
};
// Reads the markers of a map set (none: no picture, no markers); the frames past the hundredth
// of a kind are dropped with a trace.
void vnBRIEF_ReadMarkers(const SPW_B2DSET* set, VNBRIEF_MARKERS_READ* out);
// The markers' alpha at the page's clock: 255 x (sin 2t + 1) / 2.
uint32_t vnBRIEF_MarkerAlpha(float seconds);
// Splits the locale name of a unit type at its first ':' into the name (the length returned)
// and the description; a text without ':' gives 0 and no description, with a trace.
int32_t vnBRIEF_GetBugDescription(int32_t type, char* name, int32_t nameSize, const char** description);

// The bug page's bug and its fade: a step to another bug fades the shown one out at 3 a
// second; once faded the other shows at full strength.
constexpr float VNBRIEF_FADE_SPEED = 3.0f;
struct VNBRIEF_BUGFADE {
  int32_t nBug = -1;   // the unit type shown, -1 none
  int32_t nNext = -1;  // the one to show once faded
  float fValue = 1.0f;
  float fSpeed = 0.0f;
};
// The first bug the mission presents, shown at once.
void vnBRIEF_FirstBug(VNBRIEF_BUGFADE* fade, const VNMISSION_INTERFACE* table);
// Towards the next (direction 1) or previous (-1) bug of the mission; none past the last.
void vnBRIEF_StepBug(VNBRIEF_BUGFADE* fade, const VNMISSION_INTERFACE* table, int32_t direction);
void vnBRIEF_AdvanceFade(VNBRIEF_BUGFADE* fade, float seconds);
// The briefing page's bug page: 1 while it shows, and its bug; none for another screen.
struct VNFE_SCREEN;
int32_t vnBRIEF_ShowsBugs(const VNFE_SCREEN* briefing);
const VNBRIEF_BUGFADE* vnBRIEF_BugFade(const VNFE_SCREEN* briefing);

#pragma once
// The mission hub's content: "Interface/planets.b2d" (a planet picture and a story box for each
// world the demo missions are on) and the demo missions' English texts.
#include <string>

bool vnMKCONTENT_Hub(const std::string& root);

// The planets' pictures and the story box on the 640 x 480 screen; each world's own colour.
struct VNMKCONTENT_PLANET {
  const char* world;
  unsigned char rgb[3];
};
// Every world a mission lies on, whether or not the demo tree holds the mission: the campaign map
// offers no mission without its planet. The end game's ground names its own planet.
constexpr VNMKCONTENT_PLANET VNMKCONTENT_PLANETS[] = {
    {"training", {51, 102, 68}}, {"vorrakh", {153, 85, 34}}, {"queen_dead", {96, 40, 30}},
    {"desert", {170, 90, 40}},   {"earthish", {60, 110, 170}}, {"desert2", {200, 160, 90}},
    {"ice", {210, 225, 240}},    {"mars", {150, 50, 30}},      {"jungle", {40, 120, 50}},
    {"ice2", {150, 185, 215}}};
constexpr int VNMKCONTENT_PLANET_X = 40, VNMKCONTENT_PLANET_Y = 80, VNMKCONTENT_PLANET_SIDE = 280;
constexpr int VNMKCONTENT_STORY_X = 350, VNMKCONTENT_STORY_Y = 80;
constexpr int VNMKCONTENT_STORY_W = 270, VNMKCONTENT_STORY_H = 200;
// The first line of C1M2's briefing.
constexpr char VNMKCONTENT_C1M2_BRIEFING[] = "Vorrakh's northern ridge has gone quiet.";

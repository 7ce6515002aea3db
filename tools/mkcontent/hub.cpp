/*
 * Writes the mission hub's content under root: a planets file with one flat-coloured texture and
 * one set per world, then the English texts of missions C1M1A and C1M2. vnMKCONTENT_Hub runs
 * Planets before Texts, stops at the first failure and traces it.
 */
#include "tools/mkcontent/hub.h"

#include "frontend/interface.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "tools/writers/b2d_writer.h"
#include "tools/writers/missiontext_writer.h"

namespace {

constexpr char kLanguage[] = "eng";

// Builds an 8 x 8 texture of one opaque colour: 64 pixels of four bytes each, with alpha 255.
vnB2D_TEXTURE Flat(const std::string& file, int32_t number, const unsigned char rgb[3]) {
  vnB2D_TEXTURE t;
  t.file = file;
  t.number = number;
  t.image.kind = 7;
  t.image.width = t.image.height = 8;
  for (int i = 0; i < 64; ++i) t.image.pixels.insert(t.image.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
  return t;
}

// Each world's texture number is its index in file.textures, and its "Planet" frame cuts the whole
// texture by that number. For example, "vorrakh", the second world, gets number 1 and
// "planet_vorrakh.ppm". The "Story" frame takes texture -1 and only marks the box's place.
bool Planets(const std::string& root) {
  vnB2D_FILE file;
  for (const VNMKCONTENT_PLANET& p : VNMKCONTENT_PLANETS) {
    const auto number = static_cast<int32_t>(file.textures.size());
    file.textures.push_back(Flat(std::string("planet_") + p.world + ".ppm", number, p.rgb));
    file.sets.push_back({p.world, {0, 0},
                         {{"Planet", number, 0, VNMKCONTENT_PLANET_X, VNMKCONTENT_PLANET_Y, VNMKCONTENT_PLANET_SIDE,
                           VNMKCONTENT_PLANET_SIDE, 0.0f, 0.0f, 1.0f, 1.0f},
                          {"Story", -1, VNFE_FRAME_STORY, VNMKCONTENT_STORY_X, VNMKCONTENT_STORY_Y,
                           VNMKCONTENT_STORY_W, VNMKCONTENT_STORY_H, 0.0f, 0.0f, 0.0f, 0.0f}}});
  }
  // The Interface directory is made first; if that fails, && skips writing the file.
  return PLAT_MakeDirectory((root + "/Interface").c_str()) &&
         vnWRITE_B2DFile(root + "/" + VNFE_PLANETS_FILE, file);
}

// Objectives, briefing, debriefing, story, time.
VNWRITE_MISSIONTEXT Text(std::vector<std::string> objectives, std::vector<std::string> briefing,
                         std::vector<std::string> debriefing, std::vector<std::string> story, std::string time) {
  VNWRITE_MISSIONTEXT t;
  // The section order is fixed as objectives, briefing, debriefing, story, then time as a one-line
  // section.
  t.sections = {std::move(objectives), std::move(briefing), std::move(debriefing), std::move(story), {std::move(time)}};
  return t;
}

bool Texts(const std::string& root) {
  const VNWRITE_MISSIONTEXT c1m1a =
      Text({"Walk the drill course.", "Freeze on command.", "Take the setting each code word names.",
            "Kill the worker bug."},
           {"Welcome to basic training, cadet.", "", "Obey the drill instructor. Three warnings fail you."},
           {"Drill course passed."}, {"Camp Halden lies under a grey sky.", "The first course waits."},
           "0600 hours");
  const VNWRITE_MISSIONTEXT c1m2 =
      Text({"Find the outpost.", "Bring the platoon home."},
           {VNMKCONTENT_C1M2_BRIEFING, "", "Land at the marker and find the outpost's crew."},
           {"The outpost's crew is safe."}, {"Vorrakh. A red world of ridges and dust.", "The outpost stopped calling."},
           "1420 hours");
  // C1M2's text is written only if C1M1A's succeeded.
  return vnWRITE_MissionTextFile(root, "C1M1A", kLanguage, c1m1a) &&
         vnWRITE_MissionTextFile(root, "C1M2", kLanguage, c1m2);
}

}  // namespace

bool vnMKCONTENT_Hub(const std::string& root) {
  // Texts is not run when Planets fails, so one trace covers both steps.
  const bool ok = Planets(root) && Texts(root);
  if (!ok) PLAT_Trace("vnMKCONTENT_Hub: could not write the planets and the mission texts\n");
  return ok;
}

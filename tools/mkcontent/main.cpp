// mkcontent <folder>: builds the synthetic demo content tree.
#include <cstdio>

#include "tools/mkcontent/bugbodies.h"
#include "tools/mkcontent/common.h"
#include "tools/mkcontent/fonts.h"
#include "tools/mkcontent/formations.h"
#include "tools/mkcontent/hub.h"
#include "tools/mkcontent/hud.h"
#include "tools/mkcontent/locale.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/models.h"
#include "tools/mkcontent/network.h"
#include "tools/mkcontent/placed.h"
#include "tools/mkcontent/interfaces.h"
#include "tools/mkcontent/placements.h"
#include "tools/mkcontent/platoon.h"
#include "tools/mkcontent/playobjects.h"
#include "tools/mkcontent/movies.h"
#include "tools/mkcontent/scenery.h"
#include "tools/mkcontent/sequences.h"
#include "tools/mkcontent/vehicles.h"
#include "tools/mkcontent/shadows.h"
#include "tools/mkcontent/shields.h"
#include "tools/mkcontent/soldiers.h"
#include "tools/mkcontent/sounds.h"
#include "tools/mkcontent/tactmaps.h"
#include "tools/mkcontent/terrain.h"
#include "tools/mkcontent/textures.h"
#include "tools/mkcontent/units.h"

// Builds the demo content tree under the one folder argument, one writer after another; exit
// status 2 is a usage error, 1 a failed writer, 0 success.
int main(int argc, char** argv) {
  // A missing, extra or empty argument is refused before anything is written, so no writer ever
  // receives an empty root.
  if (argc != 2 || !argv[1][0]) {
    std::fprintf(stderr, "usage: mkcontent <folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  // Each writer returns false on failure and the chain stops at the first one, leaving whatever
  // earlier writers already put under root; the short-circuit || means Locale runs only once
  // Textures has succeeded.
  if (!vnMKCONTENT_Textures(root) || !vnMKCONTENT_Locale(root)) return 1;
  if (!vnMKCONTENT_Fonts(root)) return 1;
  if (!vnMKCONTENT_Sounds(root)) return 1;
  if (!vnMKCONTENT_Models(root)) return 1;
  if (!vnMKCONTENT_PlayObjects(root)) return 1;
  if (!vnMKCONTENT_BugBodies(root)) return 1;
  if (!vnMKCONTENT_Terrain(root)) return 1;
  if (!vnMKCONTENT_Network(root)) return 1;
  if (!vnMKCONTENT_Placements(root)) return 1;
  // The missions get the same row list whose script lines the locale's English table already took
  // in.
  if (!vnMKCONTENT_WriteMissions(root, vnMKCONTENT_MissionRows())) return 1;
  if (!vnMKCONTENT_Interfaces(root)) return 1;
  if (!vnMKCONTENT_Movies(root)) return 1;
  if (!vnMKCONTENT_Units(root)) return 1;
  if (!vnMKCONTENT_Formations(root)) return 1;
  if (!vnMKCONTENT_Hud(root) || !vnMKCONTENT_Common(root)) return 1;
  if (!vnMKCONTENT_Hub(root)) return 1;
  if (!vnMKCONTENT_Shadows(root)) return 1;
  if (!vnMKCONTENT_PlacedObjects(root)) return 1;
  if (!vnMKCONTENT_Scenery(root)) return 1;
  if (!vnMKCONTENT_Shields(root)) return 1;
  if (!vnMKCONTENT_Soldiers(root)) return 1;
  if (!vnMKCONTENT_Platoon(root)) return 1;
  if (!vnMKCONTENT_Vehicles(root)) return 1;
  if (!vnMKCONTENT_Sequences(root)) return 1;
  // The maps' pictures show the grounds the missions were written with.
  if (!vnMKCONTENT_TactMaps(root)) return 1;
  // Reached only when every writer above returned true.
  return 0;
}

#pragma once
// The lightning sheet the consort's bolt and the shock arc draw from, written into the working
// folder in both sizes as eight numbered rows, so that a pixel test knows which row was drawn.
#include <string>
#include <utility>

#include "platform/files.h"
#include "tools/writers/ppm_writer.h"

namespace lightningsheet {

inline bool Write() {
  if (!PLAT_MakeDirectory("sprites") || !PLAT_MakeDirectory("sprites/effects")) return false;
  for (const auto& [name, size] : {std::pair{"Cons_lightning.ppm", 128u}, std::pair{"Cons_lightning_l.ppm", 64u}}) {
    const auto side = static_cast<float>(size);
    if (!vnWRITE_PPMFile(std::string("sprites/effects/") + name,
                         vnPPM_NumberedCells(7, size, 1, 8, side, side / 8.0f)))
      return false;
  }
  return true;
}

}  // namespace lightningsheet

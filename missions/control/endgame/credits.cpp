// The credits: who made the game, block by block under the locale's headings. The first blocks
// name the makers and scroll at reading pace; the thanks that follow (headings above 953)
// speed up.
#include <array>
#include <cstdio>

#include "missions/control/endgame/endseq.h"

namespace {

constexpr int32_t kMakerBlocks = 12;
constexpr int32_t kFirstMakerHeading = VNENDSEQ_FAST_HEADING - kMakerBlocks + 1;  // 942..953
constexpr int32_t kFirstThanksHeading = VNENDSEQ_FAST_HEADING + 1;                 // 954..
constexpr int32_t kThanksHeadings = 1000 - kFirstThanksHeading + 1;

// Names are made of a given and a family name, so that the thanks run long without a long list.
constexpr const char* kGiven[] = {"Ada",   "Bruno", "Carla", "Dmitri", "Elin",  "Farid",
                                  "Greta", "Hugo",  "Ines",  "Jonas",  "Kaori", "Lukas",
                                  "Mira",  "Nils",  "Olga",  "Pavel",  "Rosa"};
constexpr const char* kFamily[] = {"Arnell", "Brandt", "Castell", "Dorn",   "Eskola", "Falk",
                                   "Granath", "Hollis", "Ivers",  "Jansky", "Kovac",  "Lindqvist",
                                   "Moreau", "Novak",  "Orsini", "Pryor",  "Quist",  "Rask",
                                   "Sorel"};
constexpr int32_t kGivenCount = static_cast<int32_t>(std::size(kGiven));
constexpr int32_t kFamilyCount = static_cast<int32_t>(std::size(kFamily));
constexpr int32_t kNames = kGivenCount * kFamilyCount;

// How many names a block shows: the makers a few each, the thanks more.
constexpr int32_t NamesIn(int32_t block) {
  return block < kMakerBlocks ? 2 + block % 4 : 4 + block % 5;
}

struct Table {
  VNENDSEQ_CREDITS entries;
};

constexpr Table Build() {
  Table t{};
  int32_t next = 0;
  for (int32_t b = 0; b < VNENDSEQ_BLOCKS; ++b) {
    int32_t* block = t.entries[b];
    block[0] = b < kMakerBlocks ? kFirstMakerHeading + b
                                : kFirstThanksHeading + (b - kMakerBlocks) % kThanksHeadings;
    int32_t e = 1;
    for (int32_t n = 0; n < NamesIn(b); ++n) block[e++] = next++ % kNames;
    block[e] = -1;
  }
  return t;
}

constexpr Table kCredits = Build();

}  // namespace

const VNENDSEQ_CREDITS& vnENDSEQ_Credits() { return kCredits.entries; }

const char* vnENDSEQ_CreditText(int32_t index) {
  if (index < 0 || index >= kNames) return "";
  static std::array<char, 48> text;
  // Walks the family names at another pace than the given ones: no name comes twice.
  std::snprintf(text.data(), text.size(), "%s %s", kGiven[index % kGivenCount],
                kFamily[(index / kGivenCount + index) % kFamilyCount]);
  return text.data();
}

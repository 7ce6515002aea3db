// Soldiers' names: the random-name lists, the built-in rosters' names, and the rank, insignia
// and medal names of the locale tables.
#include <cstdio>
#include <span>

#include "platform/random.h"
#include "shell/locale.h"
#include "world/platoon/platman.h"

namespace {

// Men's first names. Paired with kMenLast, they give 79 × 79 = 6241 possible names.
constexpr const char* kMenFirst[] = {
    "Aron", "Bram", "Cole", "Dane", "Evan", "Finn", "Gil", "Hal", "Ivo", "Jon", "Kai", "Lev",
    "Mace", "Nils", "Orin", "Pell", "Quinn", "Rafe", "Sten", "Tarn", "Ulf", "Vane", "Wade", "Yuri",
    "Zane", "Abel", "Boris", "Cyril", "Dov", "Emil", "Fitz", "Gort", "Hugo", "Ingo", "Jarek",
    "Karl", "Lorne", "Milo", "Ned", "Oskar", "Piet", "Rolf", "Saul", "Tobin", "Uwe", "Vito", "Wim",
    "Xan", "Yann", "Zeb", "Alvar", "Bjorn", "Cato", "Dirk", "Edo", "Falk", "Gus", "Hans", "Ike",
    "Jory", "Knut", "Lutz", "Mord", "Nash", "Odo", "Pax", "Rune", "Silas", "Teo", "Ulric", "Vidar",
    "Wulf", "Yoel", "Zoltan", "Anse", "Brock", "Cael", "Drew", "Egon",
};
constexpr const char* kMenLast[] = {
    "Adler", "Brannock", "Cassel", "Dorn", "Eskar", "Fenwick", "Garrow", "Halden", "Ivers",
    "Jorund", "Kessel", "Lanford", "Marrow", "Nesbit", "Orrell", "Pryce", "Quillan", "Rothe",
    "Sallow", "Thorne", "Umber", "Varden", "Wexley", "Yarrow", "Zeller", "Ashdown", "Blackwell",
    "Corvin", "Drummond", "Ellery", "Farrant", "Grise", "Hollis", "Ingram", "Jessop", "Kildare",
    "Lowry", "Merrick", "Norcott", "Oakes", "Penrose", "Radley", "Stroud", "Tallis", "Underhill",
    "Vesey", "Whitlock", "Yardley", "Zorn", "Aldous", "Brandt", "Colley", "Dunmore", "Eastlake",
    "Fordham", "Gaunt", "Harlow", "Ibbot", "Jarrow", "Kemble", "Lisle", "Mortlake", "Nutley",
    "Ormond", "Pilbeam", "Rusk", "Selwyn", "Trask", "Upjohn", "Vickery", "Warrick", "Yeoman",
    "Ackland", "Birtle", "Carrow", "Dalby", "Embry", "Foyle", "Gedge",
};
// Women's first names, paired with kWomenLast for a profile whose woman word is set.
constexpr const char* kWomenFirst[] = {
    "Anwen", "Brisa", "Calla", "Delphine", "Edda", "Freya", "Galen", "Hesper", "Ilse", "Jessa",
    "Kira", "Lark", "Maren", "Nell", "Orla", "Pia", "Quella", "Rhea", "Sigrid", "Tamsin", "Una",
    "Vela", "Wren", "Yara", "Zia", "Ada", "Bryn", "Cleo", "Dagny", "Elin", "Fern", "Greta", "Hild",
    "Ines", "Juno", "Katla", "Liv", "Mira", "Nadia", "Oda", "Runa", "Saga", "Thea", "Ulla", "Vera",
    "Wilma", "Ylva",
};
constexpr const char* kWomenLast[] = {
    "Aldane", "Birch", "Corran", "Dessel", "Emmet", "Frayne", "Gorse", "Hollin", "Isley", "Juneau",
    "Kestrel", "Lomax", "Mallory", "Norwood", "Orme", "Pascoe", "Quarry", "Ravell", "Sedley",
    "Tregar", "Usher", "Verity", "Wendle", "Yelland", "Zouch", "Ashby", "Bellamy", "Cresswell",
    "Denby", "Elsworth", "Fallon", "Gilmour", "Hatherley", "Irwin", "Jolliffe", "Keane",
    "Lestrange", "Marlow", "Nevin", "Ottley", "Prynne", "Rayner", "Stannard", "Tolley", "Upton",
    "Voss", "Winslow",
};
// Adding or dropping an entry breaks the build until these counts change. vnPLATMAN_RandomName
// itself reads the span sizes.
static_assert(std::size(kMenFirst) == 79 && std::size(kMenLast) == 79);
static_assert(std::size(kWomenFirst) == 47 && std::size(kWomenLast) == 47);

// Locale tables: the line of an index is the table's line plus one plus the index.
constexpr int32_t kRankNames = 423;
constexpr int32_t kRankTitles = 433;
constexpr int32_t kInsigniaNames = 444;
constexpr int32_t kMedalNames = 454;
// The insignia names cover indexes 0-8.
constexpr int32_t kInsignias = 9;

const char* LocaleName(int32_t table, int32_t index, int32_t count) {
  if (index < 0 || index >= count) return "";
  return vnLOCALE_GetString(table, index);
}

}  // namespace

// A profile index outside the table gives a null profile and so the men's lists. Two PLAT_Rand
// draws pick the first name and then the surname, each modulo its list's length. For example,
// draws of 80 and 5 for a man give first[1] and last[5], "Bram Fenwick".
const char* vnPLATMAN_RandomName(int32_t profile) {
  static char name[VNPLATOON_NAME_SIZE];
  const VNSOLDIER_PROFILE* p = vnPLATMAN_GetProfile(profile);
  const bool woman = p && p->bWoman;
  const std::span<const char* const> first =
      woman ? std::span<const char* const>(kWomenFirst) : std::span<const char* const>(kMenFirst);
  const std::span<const char* const> last =
      woman ? std::span<const char* const>(kWomenLast) : std::span<const char* const>(kMenLast);
  const char* f = first[static_cast<size_t>(PLAT_Rand()) % first.size()];
  const char* l = last[static_cast<size_t>(PLAT_Rand()) % last.size()];
  std::snprintf(name, sizeof name, "%s %s", f, l);
  return name;
}

// Ranks 0-8 are bounded by VNPLATMAN_RANKS and medals 0-7 by VNPLATOON_MEDALS; each lookup uses
// its own table's base line.
const char* vnPLATMAN_GetRankName(int32_t rank) { return LocaleName(kRankNames, rank, VNPLATMAN_RANKS); }
const char* vnPLATMAN_GetRankTitle(int32_t rank) {
  return LocaleName(kRankTitles, rank, VNPLATMAN_RANKS);
}
const char* vnPLATMAN_GetInsigniaName(int32_t insignia) {
  return LocaleName(kInsigniaNames, insignia, kInsignias);
}
const char* vnPLATMAN_GetMedalName(int32_t medal) {
  return LocaleName(kMedalNames, medal, VNPLATOON_MEDALS);
}

// The end-to-end cases' pictures and logs, read as the player sees them.
#include "tests/e2e/player.h"

#include <stb/stb_image.h>

#include <cerrno>

#include "platform/clock.h"

namespace vne2e {

// stbi_load is asked for 4 channels, so the buffer is RGBA whatever the file holds; it is copied
// into the vector and the stb buffer is freed before returning, and an unreadable file gives
// nullopt.
std::optional<Picture> LoadPng(const std::string& path) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return std::nullopt;
  Picture p{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return p;
}

// Takes the bounding box of all PointerGreen pixels in rows above aboveY and returns its centre;
// when near is given, only pixels within reach of it on both axes count, which ignores green
// elsewhere on screen.
std::optional<Point> FindPointer(const Picture& p, int aboveY, std::optional<Point> near, double reach) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < std::min(aboveY, p.height); ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (near && (std::abs(x - near->x) > reach || std::abs(y - near->y) > reach)) continue;
      if (!PointerGreen(Pixel(p, x, y))) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  // x1 is still -1 only when no pixel matched.
  if (x1 < 0) return std::nullopt;
  // The +1 turns inclusive pixel indices into edges: pixels 10..13 cover 10 to 14, so the centre
  // is 12.0.
  return Point{(x0 + x1 + 1) / 2.0, (y0 + y1 + 1) / 2.0};
}

// The picture may be bigger than kPictureWidth by kPictureHeight; the game image is scaled to fit
// and centred vertically, so the HUD line sits at the letterbox offset plus kHudTop scaled; at
// exactly kPictureHeight, scale is 1 and the result is kHudTop.
int HudTop(const Picture& p) {
  const double scale =
      std::min(double(p.width) / kPictureWidth, double(p.height) / kPictureHeight);
  return static_cast<int>((p.height - kPictureHeight * scale) / 2 + kHudTop * scale);
}

// Fraction of pixels whose R+G+B exceeds 60; rgba holds four bytes per pixel, hence lit*4/size,
// and an empty picture gives 0.
double LitShare(const Picture& p) {
  size_t lit = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    lit += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2] > 60;
  return p.rgba.empty() ? 0.0 : double(lit) * 4 / double(p.rgba.size());
}

// Bounding box of near-white pixels (every channel at least 230) in the middle half of the width
// and above aboveY.
std::optional<Box> FindSoldiers(const Picture& p, int aboveY) {
  Box b{p.width, p.height, -1, -1};
  for (int y = 0; y < std::min(aboveY, p.height); ++y) {
    for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      if (c[0] < 230 || c[1] < 230 || c[2] < 230) continue;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
  }
  if (b.x1 < 0) return std::nullopt;
  return b;
}

// Reads every strike-team line wherever the marker sits in the line; first keeps each unit's
// earliest x,y and last its latest, while z is parsed but dropped, and lines that do not yield all
// four values are skipped.
TeamReport ReadTeamReport(const std::string& log) {
  TeamReport r;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    unsigned id = 0;
    double x = 0, y = 0, z = 0;
    const size_t at = line.find("MISSCONT: strike team unit ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "MISSCONT: strike team unit %u at (%lf, %lf, %lf)", &id, &x,
                    &y, &z) != 4)
      continue;
    // The count check stops later lines for the same id from replacing its first position.
    if (!r.first.count(id)) r.first[id] = {x, y};
    r.last[id] = {x, y};
  }
  return r;
}

// One "id x y" line per unit, in ascending id order because the map is sorted.
std::string Places(const std::map<unsigned, Where>& places) {
  std::ostringstream out;
  for (const auto& [id, at] : places) out << id << ' ' << at.x << ' ' << at.y << '\n';
  return out.str();
}

// One entry per matching line, in log order, so the vector shows how the count changed over time.
std::vector<int> SpawnedBugCounts(const std::string& log) {
  std::vector<int> counts;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    int n = 0;
    const size_t at = line.find("MISSCONT: ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "MISSCONT: %d spawned bugs alive", &n) == 1)
      counts.push_back(n);
  }
  return counts;
}

// Keeps only event, strike-team and spawned-bug lines, each cut to start at its marker, and stops
// at the first line containing last.
std::string FightLog(const std::string& log, const std::string& last) {
  std::istringstream in(log);
  std::ostringstream fight;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("MISSCONT: ");
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at);
    if (rest.rfind("MISSCONT: event ", 0) == 0 || rest.rfind("MISSCONT: strike team unit ", 0) == 0 ||
        rest.find(" spawned bugs alive") != std::string::npos)
      fight << rest << '\n';
    // The check follows the write, so the stopping line is kept when it is one of the kinds above.
    if (rest.find(last) != std::string::npos) break;
  }
  return fight.str();
}

// Does nothing unless the variable names a path; the filtered fight goes to that path and the
// whole log to the same path plus ".game", each stream closing at the end of its statement.
void KeepFightLog(const std::string& log, const std::string& last) {
  const char* path = std::getenv("VANTORIA_TEST_FIGHT_LOG");
  if (!path || !*path) return;
  std::ofstream(path) << FightLog(log, last);
  std::ofstream(std::string(path) + ".game") << log;
}

bool MissionLoaded(const std::string& log) {
  return log.find("MISSCONT: strike team unit") != std::string::npos;
}

// Worked out once per process; the variable must parse entirely as a number inside the clock's
// allowed range, otherwise 1.0 is used, so "2x" leaves end on 'x' and gives 1.0.
double TimeScale() {
  static const double scale = [] {
    const char* env = std::getenv("VANTORIA_TEST_TIME_SCALE");
    char* end = nullptr;
    const double k = env && *env ? std::strtod(env, &end) : 1.0;
    return env && *env && !*end && k >= PLAT_CLOCK_SCALE_LEAST && k <= PLAT_CLOCK_SCALE_MOST ? k : 1.0;
  }();
  return scale;
}

// Two decimals and a newline make FadedTo(1) match only the full-fade line "VNFADE: faded to
// 1.00", not a partial level.
std::string FadedTo(double level) {
  char line[40];
  std::snprintf(line, sizeof line, "VNFADE: faded to %.2f\n", level);
  return line;
}

// Searches for sign from the last occurrence of after, so older copies of after earlier in the log
// are ignored; an empty after searches the whole log, and an after that never appears gives false.
bool SaysAfter(const std::string& log, const std::string& after, const std::string& sign) {
  const size_t at = after.empty() ? 0 : log.rfind(after);
  return at != std::string::npos && log.find(sign, at) != std::string::npos;
}

// Finds the last "FRONTEND: screen N shows" entry; %5s fills at most five characters of the
// six-byte buffer, and the strcmp rejects other verbs. The screen counts as faded in only if a
// full fade follows that entry.
bool ScreenFadedIn(const std::string& log) {
  size_t shown = std::string::npos;
  for (size_t at = log.find("FRONTEND: screen "); at != std::string::npos; at = log.find("FRONTEND: screen ", at + 1)) {
    int type = 0;
    char shows[6] = {};
    if (std::sscanf(log.c_str() + at, "FRONTEND: screen %d %5s", &type, shows) == 2 && std::strcmp(shows, "shows") == 0)
      shown = at;
  }
  return shown != std::string::npos && log.find(FadedTo(1), shown) != std::string::npos;
}

// Mean channel value from 0 to 255: the sum covers three channels of size/4 pixels, hence
// sum*4/3/size.
double Brightness(const Picture& p) {
  double sum = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) sum += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
  return p.rgba.empty() ? 0.0 : sum * 4 / 3 / double(p.rgba.size());
}

// ASSERT_TRUE returns from this function only, so a caller learns of failure through gtest's
// fatal-failure state; the wait's own result is not used, because lit() rechecks and also requires
// the mission to have loaded.
void WaitForLitMission(Game& game, std::optional<Picture>* shown) {
  const auto lit = [&] {
    const std::string log = game.log();
    return MissionLoaded(log) && SaysAfter(log, kMissionFadesIn, FadedTo(1));
  };
  WaitForLogAfter(game, kMissionFadesIn, FadedTo(1), std::chrono::seconds(90));
  ASSERT_TRUE(lit()) << "the mission never faded in\n" << game.log();
  *shown = game.picture(std::chrono::seconds(60));
  ASSERT_TRUE(*shown) << game.log();
}

// The soldiers count as landed once two pictures in a row give identical boxes, within 60 seconds;
// a missing box resets the comparison, and *team ends with the last box seen.
void WaitForLanding(Game& game, std::optional<Picture>* shown, std::optional<Box>* team) {
  std::optional<Box> last;
  for (const Game::Deadline end(game, std::chrono::seconds(60)); !end.over();) {
    *shown = game.picture(std::chrono::seconds(10));
    ASSERT_TRUE(*shown) << game.log();
    *team = FindSoldiers(**shown, kHudTop);
    const std::optional<Box>& t = *team;
    if (t && last && t->x0 == last->x0 && t->y0 == last->y0 && t->x1 == last->x1 && t->y1 == last->y1)
      break;
    last = t;
  }
  ASSERT_TRUE(*team) << "no soldier on screen\n" << game.log();
}

// Only rows above the HUD are compared, so HUD changes do not count as streaks.
int StreakPixels(const Picture& rain, const Picture& later) {
  return vntest::StreakPixels(rain.rgba.data(), later.rgba.data(), rain.width,
                              std::min(kHudTop, rain.height));
}

// Each pair takes two pictures, so the pair budget allows two kGameStepMs per pair within the time
// given. The count is replaced, not added, for each pair; the loop stops early once one pair
// reaches 100, and both orders are counted.
void WaitForRain(Game& game, std::chrono::seconds within, std::chrono::seconds wait, int* streaks) {
  *streaks = 0;
  const int64_t pairs = std::chrono::milliseconds(within).count() / (2 * kGameStepMs);
  for (int64_t i = 0; i < pairs && *streaks < 100; ++i) {
    const std::optional<Picture> a = game.picture(wait);
    const std::optional<Picture> b = game.picture(wait);
    ASSERT_TRUE(a && b) << game.log();
    *streaks = StreakPixels(*a, *b) + StreakPixels(*b, *a);
  }
}

// Counts pixels within 6 of the panel ground colour for each row and each column; the longest run
// of rows, and of columns, that each hold at least kMuch such pixels gives the panel's extent.
std::optional<Point> FindPanel(const Picture& p) {
  constexpr int kMuch = 12;
  std::vector<int> rows(p.height), columns(p.width);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      bool ground = true;
      for (int k = 0; k < 3; ++k) ground = ground && std::abs(c[k] - VNMKCONTENT_PANEL_GROUND[k]) <= 6;
      rows[y] += ground;
      columns[x] += ground;
    }
  const auto span = [](const std::vector<int>& counts) -> std::optional<Point> {
    int first = -1, last = -1;
    for (int i = 0, start = -1; i < static_cast<int>(counts.size()); ++i) {
      if (counts[i] < kMuch) {
        start = -1;
        continue;
      }
      if (start < 0) start = i;
      // With the strict comparison, the earlier run wins a tie.
      if (first < 0 || i - start > last - first) first = start, last = i;
    }
    // Runs shorter than 100 are rejected, so small patches of that colour are not taken for the
    // panel.
    if (first < 0 || last - first < 100) return std::nullopt;
    // This Point carries the first and last index, not a position.
    return Point{double(first), double(last)};
  };
  const std::optional<Point> across = span(columns), down = span(rows);
  if (!across || !down) return std::nullopt;
  // Columns 100..299 give (100+299+1)/2 = 200.
  return Point{(across->x + across->y + 1) / 2, (down->x + down->y + 1) / 2};
}

// Gives a centre only once two successive pictures place the panel identically, waiting between
// tries; a failed picture or running out of tries gives nullopt.
std::optional<Point> WaitForPanel(Game& game, int tries, std::chrono::milliseconds between) {
  std::optional<Point> last;
  for (int i = 0; i < tries; ++i) {
    std::optional<Picture> p = game.picture(std::chrono::seconds(10));
    if (!p) return std::nullopt;
    const std::optional<Point> panel = FindPanel(*p);
    if (panel && last && panel->x == last->x && panel->y == last->y) return panel;
    last = panel;
    std::this_thread::sleep_for(between);
  }
  return std::nullopt;
}

void ClickPanelButton(Game& game, Point middle, const VNMKCONTENT_RECT& panel,
                      const VNMKCONTENT_RECT& button, Point* mouse) {
  // The panel is centred on middle, so its left edge is middle.x - w/2; with middle.x 320, w 200,
  // button x 20 and w 40, the click lands at 260.
  const int x = static_cast<int>(middle.x - panel.w / 2.0 + button.x + button.w / 2.0);
  const int y = static_cast<int>(middle.y - panel.h / 2.0 + button.y + button.h / 2.0);
  // Moves are relative, so *mouse must hold where the pointer was; it is then updated to the new
  // spot.
  game.send("move " + std::to_string(x - int(mouse->x)) + " " + std::to_string(y - int(mouse->y)));
  *mouse = {double(x), double(y)};
  // Frames around the press and release let the game see the button down and up in separate
  // frames.
  for (const char* line : {"frame", "button 1", "frame", "frame", "button 0", "frame"}) game.send(line);
  ASSERT_TRUE(game.picture(std::chrono::seconds(10))) << game.log();
}

// Polls every 50 ms and checks once more after the deadline, so a line written at the last moment
// still counts.
bool WaitForLogAfter(Game& game, const std::string& after, const std::string& sign, std::chrono::seconds wait) {
  for (const Game::Deadline end(game, wait); !end.over();) {
    if (SaysAfter(game.log(), after, sign)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return SaysAfter(game.log(), after, sign);
}

bool WaitForLog(Game& game, const std::string& text, std::chrono::seconds wait) {
  for (const Game::Deadline end(game, wait); !end.over();) {
    if (game.log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return game.log().find(text) != std::string::npos;
}

// The rectangle is half-open and clipped to the picture, so parts outside it add nothing.
int CountColour(const Picture& p, int x0, int y0, int x1, int y1, std::array<int, 3> rgb,
                int tolerance) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(y1, p.height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, p.width); ++x) n += NearColour(Pixel(p, x, y), rgb, tolerance);
  return n;
}

int TopBarPixels(const Picture& p) {
  return CountColour(p, 0, 0, kPictureWidth, kBarHeight, {0, 0, 0}, 4);
}

int BottomBarPixels(const Picture& p) {
  return CountColour(p, 0, kPictureHeight - kBarHeight, kPictureWidth, kPictureHeight, {0, 0, 0}, 4);
}

// The thresholds count rows' worth of pixels: the bar is up when over 38 rows of it are near
// black.
bool TopBarUp(const Picture& p) { return TopBarPixels(p) > kPictureWidth * 38; }

bool TopBarGone(const Picture& p) { return TopBarPixels(p) < kPictureWidth * 10; }

bool BothBarsUp(const Picture& p) { return TopBarUp(p) && BottomBarPixels(p) > kPictureWidth * 38; }

// The band from row 200 to row 279 counts as drawn when fewer than half its 80 rows' worth of
// pixels are near black.
bool MiddleDrawn(const Picture& p) {
  return CountColour(p, 0, 200, kPictureWidth, 280, {0, 0, 0}, 4) < kPictureWidth * 40;
}

// Looks at the lower half above the bottom bar: over half the pixels must have R+G+B above 45, and
// over a tenth must differ by at least 4 in summed channels from the pixel two to the right.
bool GroundDrawn(const Picture& p) {
  int lit = 0, textured = 0, n = 0;
  for (int y = kPictureHeight / 2; y < std::min(p.height, kPictureHeight - kBarHeight); ++y)
    for (int x = 0; x + 2 < std::min(p.width, kPictureWidth); ++x, ++n) {
      const uint8_t *c = Pixel(p, x, y), *next = Pixel(p, x + 2, y);
      lit += c[0] + c[1] + c[2] > 45;
      textured += std::abs(c[0] - next[0]) + std::abs(c[1] - next[1]) + std::abs(c[2] - next[2]) >= 4;
    }
  return lit * 2 > n && textured * 10 > n;
}

int BigMapColour(const Picture& p, std::array<int, 3> rgb, int tolerance) {
  return CountColour(p, kBigMapLeft, kBigMapTop, kBigMapLeft + kBigMapSide, kBigMapTop + kBigMapSide, rgb,
                     tolerance);
}

int BigMapBlips(const Picture& p) { return BigMapColour(p, kSoldierBlip, 40); }

// The big map counts as shown when blips are present and the small-map area holds little of its
// panel grey.
bool BigMapShown(const Picture& p) {
  return BigMapBlips(p) > 0 &&
         CountColour(p, kSmallMapLeft, 0, kPictureWidth, kSmallMapBottom, kMapPanelGrey, 6) < 1500;
}

// Looks in a bottom band as tall as the debriefing panel for over ten rows' worth of panel ground
// colour.
bool DebriefingShown(const Picture& p) {
  const std::array<int, 3> ground{VNMKCONTENT_PANEL_GROUND[0], VNMKCONTENT_PANEL_GROUND[1],
                                  VNMKCONTENT_PANEL_GROUND[2]};
  return CountColour(p, 0, kPictureHeight - VNMKCONTENT_DEBRIEF_PANEL.h, kPictureWidth, kPictureHeight,
                     ground, 6) > kPictureWidth * 10;
}

// Counts pixels with red above 200 and both green and blue below most.
int RedPixels(const Picture& p, int x0, int y0, int x1, int y1, int most) {
  int red = 0;
  for (int y = std::max(0, y0); y < std::min(y1, p.height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, p.width); ++x) {
      const uint8_t* c = Pixel(p, x, y);
      red += c[0] > 200 && c[1] < most && c[2] < most;
    }
  return red;
}

int RefusalRed(const Picture& p) { return RedPixels(p, 80, 0, 560, 24, 80); }

// Moves the folder to folder.kept, mounts a 1 MiB tmpfs in its place and copies the kept files in.
// Mounting needs privilege; when it fails, the error text is stored and the folder is put back.
FullDisk::FullDisk(const std::string& folder) : folder_(folder) {
  const std::string kept = folder + ".kept";
  fs::rename(folder, kept);
  fs::create_directory(folder);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
    error_ = std::strerror(errno);
    fs::remove(folder);
    fs::rename(kept, folder);
    return;
  }
  mounted_ = true;
  for (const auto& e : fs::directory_iterator(kept)) fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::vector<char> block(4096, 'f');
  // Whole 4096-byte blocks fill most of the space, then single bytes use up the rest, leaving the
  // disk completely full.
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  while (fd >= 0 && write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) close(fd);
}

FullDisk::~FullDisk() {
  // The unmount is lazy (MNT_DETACH), so it still succeeds if files on the mount are open.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

// Counts positions where both pictures match the colour; each one-pixel CountColour call clips, so
// positions outside either picture add nothing.
int CountColourKept(const Picture& was, const Picture& now, int x0, int y0, int x1, int y1,
                    std::array<int, 3> rgb, int tolerance) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += CountColour(was, x, y, x + 1, y + 1, rgb, tolerance) &&
           CountColour(now, x, y, x + 1, y + 1, rgb, tolerance);
  return n;
}

// Mean position of the matching pixels in the rectangle, or nullopt when none match.
std::optional<Point> CentreOf(const Picture& p, int x0, int y0, int x1, int y1,
                              std::array<int, 3> rgb, int tolerance) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (CountColour(p, x, y, x + 1, y + 1, rgb, tolerance)) sx += x, sy += y, ++n;
  if (!n) return std::nullopt;
  return Point{sx / n, sy / n};
}

// Returns the flat indices (y*width+x) of near-white pixels in the HUD text area, rows 316–345 and
// columns 0–199, so two pictures' text can be compared by comparing their vectors.
std::vector<int> HudLineText(const Picture& p) {
  std::vector<int> lit;
  for (int y = 316; y < 346; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint8_t* c = Pixel(p, x, y);
      if (c[0] > 200 && c[1] > 200 && c[2] > 200) lit.push_back(y * p.width + x);
    }
  return lit;
}

// Counts pixels above the HUD where any channel differs by more than 24; a's size sets the extent,
// so b must be at least as large.
int ChangedPixels(const Picture& a, const Picture& b) {
  int n = 0;
  const size_t end = static_cast<size_t>(a.width) * std::min(kHudTop, a.height) * 4;
  for (size_t i = 0; i < end; i += 4)
    n += std::abs(a.rgba[i] - b.rgba[i]) > 24 || std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 24 ||
         std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24;
  return n;
}

}  // namespace vne2e

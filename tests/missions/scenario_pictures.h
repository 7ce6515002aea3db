// A scenario whose frames are read back: the program dumps the next picture it presents, as it
// goes to the window, when the test's control file asks for one.
#pragma once

#include <stb/stb_image.h>

#include <fstream>
#include <optional>

#include "tests/missions/scenario_fixture.h"

namespace vnscenario {

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int32_t x, int32_t y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

// Over any scenario: a playthrough reads its pictures as PictureScenarioOf<Playthrough>.
template <class Base = Scenario>
class PictureScenarioOf : public Base {
 protected:
  using Base::dir;
  using Base::drawn;
  // Subclasses that leave more on disk call this first.
  void BeforeStart() override {
    control = dir.file("control.txt");
    std::ofstream(control).close();
    ASSERT_EQ(setenv("VANTORIA_TEST_CONTROL", control.c_str(), 1), 0);
  }
  void TearDown() override {
    Base::TearDown();
    unsetenv("VANTORIA_TEST_CONTROL");
  }

  // The next picture the program presents, as it goes to the window. A drawn frame presents the
  // picture the last drawn frame made; after frames not drawn that one is old, so a frame is
  // drawn first and the picture read shows the game as it is now.
  std::optional<Picture> ReadFrame() {
    const std::string path = dir.file("frame" + std::to_string(dumps++) + ".png");
    const bool wasDrawn = drawn;
    drawn = true;
    if (!this->lastDrawn) {
      this->inputFrame = true;
      this->Frame();
    }
    if (this->HasFatalFailure()) {
      drawn = wasDrawn;
      return std::nullopt;
    }
    std::ofstream(control, std::ios::app) << "dump " << path << "\n";
    this->inputFrame = true;
    const bool dumped = this->FramesUntil([&] { return fs::exists(path); }, 5);
    drawn = wasDrawn;
    if (!dumped) return std::nullopt;
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Picture p{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
    stbi_image_free(data);
    return p;
  }
  // With VANTORIA_SCREENSHOTS naming a folder, the last picture read is kept there as `file`.
  void KeepLastPicture(const char* file) const {
    const char* folder = std::getenv("VANTORIA_SCREENSHOTS");
    if (!folder || !*folder || dumps == 0) return;
    std::error_code error;
    fs::copy_file(dir.file("frame" + std::to_string(dumps - 1) + ".png"), fs::path(folder) / file,
                  fs::copy_options::overwrite_existing, error);
  }
  // Where a world point shows in a picture of the window.
  static bool InPicture(const Picture& p, const SPW_VECTOR& world, Pixel* out) {
    Pixel at{};
    const SPW_DISPLAY* display = vnMAIN_GetDisplay();
    if (!Base::OnScreen(world, &at) || !display) return false;
    out->x = static_cast<int32_t>(static_cast<float>(at.x) * static_cast<float>(p.width) / display->fWidth);
    out->y = static_cast<int32_t>(static_cast<float>(at.y) * static_cast<float>(p.height) / display->fHeight);
    return out->x >= 0 && out->y >= 0 && out->x < p.width && out->y < p.height;
  }

  std::string control;
  int32_t dumps = 0;
};
using PictureScenario = PictureScenarioOf<>;

}  // namespace vnscenario

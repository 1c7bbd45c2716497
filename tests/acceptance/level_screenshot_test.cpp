// A screenshot of each level's start, taken by the program itself (offscreen OpenGL), and read
// back: the sky is at the top, the road's asphalt is in the picture, and the frame is a real
// scene rather than one flat colour.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct Picture {
  int width = 0, height = 0;
  unsigned char* pixels = nullptr;
  ~Picture() { stbi_image_free(pixels); }
  const unsigned char* At(int x, int y) const { return pixels + 3 * (y * width + x); }
};

class LevelScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelScreenshotTest, StartOfTheLevelIsDrawn) {
  std::string level = GetParam();
  std::string file = testing::TempDir() + "level_start_" + level.replace(level.find(':'), 1, "") +
                     "_" + std::to_string(getpid()) + ".png";
  std::string cmd = std::string(TERVANE_TEST_BIN_DIR) + "/tervane --headless --frames 60 --level " +
                    GetParam() + " --size 640x360 --data-dir " + testing::TempDir() +
                    "level_shot_data --screenshot " + file + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

  Picture p;
  int channels = 0;
  p.pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  ASSERT_NE(p.pixels, nullptr) << file;
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 360);

  // The sky: the top rows are bright and bluer or redder than green (day, sea or sunset), seen
  // beside whatever gantry or rising road the view has in front of it. A second in, the level's
  // intro is flying its first shot: the rows just under its letterbox bar.
  bool sky = false;
  const int top = p.height * 15 / 100;
  for (int x = p.width / 10; x < p.width; x += p.width / 10) {
    const unsigned char* c = p.At(x, top);
    sky |= c[0] + c[1] + c[2] > 300 && (c[2] > c[1] || c[0] > c[1]);
  }
  EXPECT_TRUE(sky);

  // Many colours, and some asphalt: a dark, nearly grey pixel in the lower half.
  std::set<int> colours;
  bool asphalt = false;
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3) {
      const unsigned char* c = p.At(x, y);
      colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
      asphalt |= y > p.height / 2 && hi < 110 && hi - lo < 30;
    }
  EXPECT_GT(colours.size(), 60u);
  EXPECT_TRUE(asphalt);
  std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScreenshotTest,
                         ::testing::Values("track:0", "track:1", "track:2", "ramp:0", "ramp:1",
                                           "ramp:2"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           name[0] = static_cast<char>(std::toupper(name[0]));
                           return name.replace(name.find(':'), 1, "");
                         });

}  // namespace

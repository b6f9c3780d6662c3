// The betting panel's family pictures: one per family and side, drawn at start.
#include "render/bet_pictures.h"

#include <gtest/gtest.h>

namespace {

// Draws each family's red and black picture by name and compares their raw RGBA bytes, then checks
// that unknown names give an image of zero width.
TEST(BetPictures, EveryFamilyHasARedAndABlackPictureThatDiffer) {
  for (const char* kind : {"chip", "die", "card", "horse", "car"}) {
    SCOPED_TRACE(kind);
    render::Image red = render::MakePattern(std::string("bet_") + kind + "_red");
    render::Image black = render::MakePattern(std::string("bet_") + kind + "_black");
    ASSERT_GT(red.width, 0);
    ASSERT_EQ(red.rgba.size(), black.rgba.size());
    EXPECT_EQ(red.rgba[3], 0) << "the corner shows what is under the picture";
    size_t opaque = 0;
    for (size_t i = 3; i < red.rgba.size(); i += 4) opaque += red.rgba[i] == 255;
    // Size / 4 is the pixel count, so over a fifth must be opaque: 2000 of 10000 pixels, for
    // example.
    EXPECT_GT(opaque, red.rgba.size() / 4 / 5);
    EXPECT_NE(red.rgba, black.rgba);
  }
  EXPECT_EQ(render::MakePattern("bet_dice_green").width, 0);
  EXPECT_EQ(render::MakePattern("bet_").width, 0);
}

}  // namespace

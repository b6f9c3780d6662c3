#include "platform/chars.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The web build parses floating-point numbers through strtod: it must give what from_chars gives
// here, where the library has it (the scenario numbers, rich-text sizes and flags go through it).
TEST(FromChars, StrtodParseAgreesWithTheLibrary) {
  const char* cases[] = {"0",    "2.5", "-0.25", "1e3",  "1E-2", "12abc", ".5",     "5.",     "-",
                         "",     "+1",  " 1",    "0x10", "-0x1", "1e400", "-1e400", "1e-400", "inf",
                         "-nan", "abc", "3.0f",  "1e",   "1e+",  "007",   "\t2"};
  for (const char* c : cases) {
    SCOPED_TRACE(std::string("\"") + c + "\"");
    const char* end = c + std::strlen(c);
    double want = -7, got = -7;
    auto w = std::from_chars(c, end, want);
    auto g = engine::FromCharsViaStrtod(c, end, got);
    EXPECT_EQ(g.ec, w.ec);
    EXPECT_EQ(g.ptr - c, w.ptr - c);
    if (w.ec == std::errc() && !std::isnan(want)) {
      EXPECT_EQ(got, want);
    }
    if (w.ec != std::errc()) {
      EXPECT_EQ(got, -7);  // left alone on failure
    }
    float wantF = -7, gotF = -7;
    auto wf = std::from_chars(c, end, wantF);
    auto gf = engine::FromCharsViaStrtod(c, end, gotF);
    EXPECT_EQ(gf.ec, wf.ec);
    if (wf.ec == std::errc() && !std::isnan(wantF)) {
      EXPECT_EQ(gotF, wantF);
    }
  }
}

}  // namespace

#include "platform/chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// The web build writes a float's shortest fixed decimal through printf (the win factors 2.2, 3.15
// are read as the decimals the upgrade table holds): it must give what to_chars gives here.
TEST(ToCharsFixed, PrintfAgreesWithTheLibrary) {
  const float cases[] = {0.0f, 1.0f, 2.0f, 2.1f,  2.2f,       2.5f,        2.7f,    2.9f,  3.15f,      3.4f,
                         3.7f, 0.1f, 0.3f, 1e-7f, 123456.78f, 16777216.0f, 3.4e12f, -2.2f, 1.0f / 3.0f};
  for (float v : cases) {
    SCOPED_TRACE(v);
    char want[128], got[128];
    auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
    auto g = engine::ToCharsFixedViaPrintf(got, got + sizeof got, v);
    ASSERT_EQ(g.ec, w.ec);
    EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
  }
  char small[3];
  EXPECT_EQ(engine::ToCharsFixedViaPrintf(small, small + sizeof small, 3.15f).ec, std::errc::value_too_large);
}

}  // namespace

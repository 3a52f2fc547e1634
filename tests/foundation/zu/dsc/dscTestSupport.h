// Helpers shared by the zu::dsc tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/zu/dsc/exception.h"

// Which exception a call is expected to throw: none, or one of the family with its line.
enum class Thrown { nothing, invalidSequence, invalidArgument, bufferOverflow, outOfRange };

// Names each kind, so ASSERT_STREQ prints readable names on a mismatch; "?" is returned only for a
// value outside the listed ones.
inline const char* thrownName(Thrown t) {
  switch (t) {
    case Thrown::nothing: return "nothing";
    case Thrown::invalidSequence: return "InvalidSequence";
    case Thrown::invalidArgument: return "InvalidArgument";
    case Thrown::bufferOverflow: return "BufferOverflow";
    case Thrown::outOfRange: return "OutOfRange";
  }
  return "?";
}

// Runs call and checks the exception class, its code, its what() text and its line.
inline void expectThrown(Thrown expected, int32_t expectedLine, const std::function<void()>& call) {
  using namespace zu::dsc::exception;
  // Starts as if nothing was thrown; -1 marks that no exception supplied a line.
  Thrown got = Thrown::nothing;
  int32_t line = -1;
  int32_t code = 0;
  std::string what;
  // Only these four exception classes are caught; anything else propagates out of the test.
  try {
    call();
  } catch (const InvalidSequence& e) {
    got = Thrown::invalidSequence, line = e.line(), code = e.code(), what = e.what();
  } catch (const InvalidArgument& e) {
    got = Thrown::invalidArgument, line = e.line(), code = e.code(), what = e.what();
  } catch (const BufferOverflow& e) {
    got = Thrown::bufferOverflow, line = e.line(), code = e.code(), what = e.what();
  } catch (const OutOfRange& e) {
    got = Thrown::outOfRange, line = e.line(), code = e.code(), what = e.what();
  }
  // On a wrong kind, ASSERT returns from this helper, so the line and code checks run only for the
  // right class.
  ASSERT_STREQ(thrownName(expected), thrownName(got));
  // A call expected not to throw has no line, code or text to check.
  if (expected == Thrown::nothing) return;
  EXPECT_EQ(expectedLine, line);
  // Each kind has a fixed code and what() text, checked here alongside the line.
  switch (expected) {
    case Thrown::invalidSequence:
      EXPECT_EQ(int32_t(0x8ABC7030u), code);
      EXPECT_EQ("Invalid UTF8 encoding sequence", what);
      break;
    case Thrown::invalidArgument:
      EXPECT_EQ(int32_t(0x8ABC700Fu), code);
      EXPECT_EQ("Invalid argument(s)", what);
      break;
    case Thrown::bufferOverflow:
      EXPECT_EQ(int32_t(0x8ABC7017u), code);
      EXPECT_EQ("Buffer overflowed", what);
      break;
    case Thrown::outOfRange:
      EXPECT_EQ(int32_t(0x8ABC7007u), code);
      EXPECT_EQ("Out of range", what);
      break;
    case Thrown::nothing: break;
  }
}

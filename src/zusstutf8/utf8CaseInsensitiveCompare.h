// Case-insensitive comparison of UTF-8 texts: equal when their Unicode case-folded code points
// are equal. The DriverSetup parsers compare every tag and keyword value with it.
#pragma once

// Ranges are [aFirst, aLast) and [bFirst, bLast). Returns 0 when equal ignoring case, -1 when a
// sorts first, 1 when b does. Never reads outside the two ranges.
int utf8CaseInsensitiveCompare(const char* aFirst, const char* aLast, const char* bFirst,
                               const char* bLast);

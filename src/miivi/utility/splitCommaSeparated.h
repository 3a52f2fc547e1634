// Splitting the text of a string object at commas.
#pragma once

#include <string>
#include <vector>

#include "foundation/zucheckname/splitCommaSeparated.h"

// The trimmed, non-empty fields of text (anything with c_str()) into result, which is replaced
// whole; returns result.
template <class StringObject>
std::vector<std::string>& splitCommaSeparated(std::vector<std::string>& result,
                                              const StringObject& text) {
  result = splitCommaSeparated(text.c_str(), false);
  return result;
}

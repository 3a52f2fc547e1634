/*
 * Drains the engine's interchange-check warnings into one string, sizing each fetch with a
 * zero-size query first.
 */
#include "miivi/utility/interchangeWarnings.h"

#include "miivi/iviwrapper/IviWrapper.h"

namespace miivi {

void appendInterchangeWarnings(IviWrapperInterface& wrapper, std::string& text) {
  ViStatus size = wrapper.getNextInterchangeCheckString(0, nullptr, 0);
  // A size of 1 is just the NUL of an empty warning, so only sizes above 1 are fetched.
  while (size > 1) {
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(size), '\0');
    if (wrapper.getNextInterchangeCheckString(size, &text[start], 0) != 0) break;
    text.pop_back();  // the warning's own NUL
    size = wrapper.getNextInterchangeCheckString(0, nullptr, 0);
    // Checked before the separator is added, so the text never ends with one.
    if (size <= 1) break;
    text.append("\r\n\r\n");
  }
  text.push_back('\0');
}

void collectInterchangeWarnings(ViSession vi, std::string& text) {
  IviWrapper wrapper(vi);
  appendInterchangeWarnings(wrapper, text);
}

}  // namespace miivi

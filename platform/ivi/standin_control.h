// Call counting and forced results, used by every generated entry point.
#ifndef IVI_STANDIN_INTERNAL_CONTROL_H
#define IVI_STANDIN_INTERNAL_CONTROL_H

#include <type_traits>

#include "ivi_standin_impl.h"

namespace ivistandin {

// Counts the call; true (with the value in *forced) when a test forced this call's result.
bool enterFunction(Fn fn, ViInt32 *forced);

template <typename T>
T forcedResult(ViInt32 value) {
  if constexpr (std::is_pointer_v<T>) {
    (void)value;
    return nullptr;
  } else {
    return static_cast<T>(value);
  }
}

}  // namespace ivistandin

#endif

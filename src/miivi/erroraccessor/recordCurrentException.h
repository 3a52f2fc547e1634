// The error path of every exported function: the exception in flight becomes the status that the
// export returns, and its translated description is recorded in the engine's error record of the
// call's session.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Call inside a catch handler, with a wrapper on the call's handle (0 when there is none) and the
// handle's language. Afterwards status holds the mapped code. The description is recorded whole
// with Ivi_SetErrorInfo (overwrite false, secondary 0); when it has 1023 characters or more, its
// characters 1021 to 1023 become dots. A failed translation records
// "Could not retrieve error description.". Never throws: an exception that is no status exception
// and no std::exception becomes Errors::internalSoftwareError.
void recordCurrentException(zuerr::Status& status, IviWrapperInterface& wrapper, MxlWrapper& mxl,
                            std::uint32_t language, std::uint32_t flags) noexcept;

// recordCurrentException in two halves, for a caller that must do something that can throw in
// between (find the language): the first turns the exception in flight into status, so that a
// later exception cannot lose it; the second maps, describes and records what status holds.
void takeCurrentException(zuerr::Status& status) noexcept;
void recordTakenException(zuerr::Status& status, IviWrapperInterface& wrapper, MxlWrapper& mxl,
                          std::uint32_t language, std::uint32_t flags) noexcept;

}  // namespace miivi

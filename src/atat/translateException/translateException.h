// Turns the exception in flight into a status, at the catch-all of an exported function.
#pragma once

#include "foundation/Status.h"

namespace atat {

// Call only inside a catch handler. A status exception merges into status with its payload; a
// std::bad_alloc sets Errors::outOfMemoryError (0xBFFA0056) and any other std::exception
// Errors::internalSoftwareError (0xBFFA0000), each with the exception's text as the top-level
// member "std_exception_what". Other exception types propagate.
void translateException(zuerr::Status& status);

}  // namespace atat

// The error texts of the error-query exports, built from the engine's error record of a session
// and the translator's descriptions. Texts are joined by "\n\n".
//
// Buffer sizes follow the IVI convention: 0 asks for the size needed (the text length plus 1, at
// most 4096), a positive size is the buffer's capacity and the text is cut to size - 1 characters
// (the result is still 0), and a negative size means no limit: the caller promises room for the
// whole text. A null buffer or primary-code output with a non-zero size raises the IVI null-pointer
// error 0xBFFA0058 and writes nothing.
#pragma once

#include <cstdint>

#include "ivi_engine.h"
#include "miivi/erroraccessor/FixedTextBuffer.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"

namespace miivi {

class ErrorAccessorInterface {
 public:
  virtual ~ErrorAccessorInterface() = default;
  // The description of one code into a 256-byte array; code 0 or an empty description leaves the
  // array as it was. A null array raises 0xBFFA0058.
  virtual void describeErrorCode(std::uint32_t language, ViStatus code, ViChar description[256],
                                 std::uint32_t flags) = 0;
  // The text of the session's pending error (primary, secondary unless it is a parameter-position
  // error and skipParameterErrors, elaboration). Clears the engine's record when size is not 0.
  // A negative result of an engine read is returned as it is, with nothing written.
  virtual std::int32_t getError(std::uint32_t language, IviWrapperInterface& wrapper,
                                bool skipParameterErrors, ViStatus* primary, std::int32_t size,
                                ViChar buffer[], std::uint32_t flags) = 0;
  // The text of the error pending for no session when it is code; otherwise an empty buffer.
  virtual void getErrorMessageForNullSession(std::uint32_t language,
                                             IviWrapperFactoryInterface& factory, ViStatus code,
                                             std::int32_t size, ViChar buffer[],
                                             std::uint32_t flags) = 0;
  // As getError, but never clears the engine's record.
  virtual std::int32_t getErrorDescription(std::uint32_t language, IviWrapperInterface& wrapper,
                                           bool skipParameterErrors, ViStatus* primary,
                                           std::int32_t size, ViChar buffer[],
                                           std::uint32_t flags) = 0;
};

class ErrorAccessor : public ErrorAccessorInterface {
 public:
  explicit ErrorAccessor(MxlWrapper& mxl) noexcept : mxl(mxl) {}

  void describeErrorCode(std::uint32_t language, ViStatus code, ViChar description[256],
                         std::uint32_t flags) override;
  std::int32_t getError(std::uint32_t language, IviWrapperInterface& wrapper,
                        bool skipParameterErrors, ViStatus* primary, std::int32_t size,
                        ViChar buffer[], std::uint32_t flags) override;
  void getErrorMessageForNullSession(std::uint32_t language, IviWrapperFactoryInterface& factory,
                                     ViStatus code, std::int32_t size, ViChar buffer[],
                                     std::uint32_t flags) override;
  std::int32_t getErrorDescription(std::uint32_t language, IviWrapperInterface& wrapper,
                                   bool skipParameterErrors, ViStatus* primary, std::int32_t size,
                                   ViChar buffer[], std::uint32_t flags) override;

 private:
  void appendDescription(std::uint32_t language, ViStatus code, FixedTextBuffer& target,
                         std::uint32_t flags);
  std::int32_t buildErrorText(std::uint32_t language, IviWrapperInterface& wrapper,
                              bool skipParameterErrors, ViStatus* primary, std::int32_t size,
                              ViChar buffer[], std::uint32_t flags, bool clear);
  static ViStatus readErrorCodes(IviWrapperInterface& wrapper, bool clear, std::int32_t size,
                                 ViStatus& primary, ViStatus& secondary);
  static bool isSecondaryDescribed(IviWrapperInterface& wrapper, bool skipParameterErrors,
                                   ViStatus secondary);

  MxlWrapper& mxl;
};

}  // namespace miivi

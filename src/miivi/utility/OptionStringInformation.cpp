/*
 * Probes the IVI engine about a resource name and an option string. resolveResourceName asks the
 * engine whether the name is logical and keeps either the engine's name and options or the
 * caller's, converting the name to UTF-8. The constructor resolves through a root wrapper on
 * handle 0. It then opens a temporary specific-driver session, which TemporarySession disposes of
 * on every exit, and reads the simulation flag and DriverSetup from it. A DriverSetup at exactly
 * the engine's length limit is re-extracted from the option string.
 */
#include "miivi/utility/OptionStringInformation.h"

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "zuslid/DriverSetupParser.h"
#include "zusstutf8/mbsToUtf8.h"

namespace miivi {
namespace {

// The engine keeps this many characters of a DriverSetup value; a value of exactly this length
// may have been cut.
constexpr std::size_t kEngineDriverSetupLimit = 511;

void convertName(const char* name, std::string& out) {
  const std::int32_t err = zusstutf8::mbsToUtf8(name, 0, out);
  if (err < 0) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION("zusstutf8/mbsToUtf8", 77, err);
    zuerr::throwError(err, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status);
    });
  }
}

// Disposes of the temporary engine session when the constructor is left, however it is left.
class TemporarySession {
 public:
  explicit TemporarySession(IviWrapperInterface& wrapper) : wrapper_(wrapper) {}
  TemporarySession(const TemporarySession&) = delete;
  TemporarySession& operator=(const TemporarySession&) = delete;
  ~TemporarySession() { (void)wrapper_.dispose(1); }

 private:
  IviWrapperInterface& wrapper_;
};

}  // namespace

void resolveResourceName(const char* resourceName, const char* optionString,
                         IviWrapperInterface& wrapper, std::string& resolvedName,
                         std::string& resolvedOptions, bool& isLogicalName) {
  char engineName[256] = {};
  char engineOptions[256] = {};
  ViBoolean engineLogical = 0;
  wrapper.getInfoFromResourceName(resourceName, optionString, engineName, engineOptions,
                                  &engineLogical, 0);
  if (engineLogical) {
    // The buffers are forced to end in a NUL even when the engine fills all 256 bytes.
    engineName[sizeof engineName - 1] = '\0';
    engineOptions[sizeof engineOptions - 1] = '\0';
    convertName(engineName, resolvedName);
    resolvedOptions.assign(engineOptions);
  } else {
    convertName(resourceName, resolvedName);
    resolvedOptions.assign(optionString ? optionString : "");
  }
  isLogicalName = engineLogical == 1;
}

OptionStringInformation::OptionStringInformation(const char* resourceName, const char* optionString,
                                                 IviWrapperFactoryInterface& factory,
                                                 const char* prefix) {
  const std::unique_ptr<IviWrapperInterface> root = factory.create(0);
  resolveResourceName(resourceName, optionString, *root, this->resourceName, this->optionString,
                      logicalName);

  ViSession temporary = 0;
  // The temporary session is opened with the resolved options, not the caller's raw ones.
  root->specificDriverNew(prefix, this->optionString.c_str(), &temporary, 0);
  const std::unique_ptr<IviWrapperInterface> session = factory.create(temporary);
  // Declared after session, so it is destroyed first and dispose runs while the wrapper still
  // exists.
  const TemporarySession disposeAtExit(*session);

  simulated = session->simulating() == 1;

  // A size-0 call with no buffer returns the length needed, NUL included.
  const ViStatus needed =
      session->getAttributeViString("", IVI_ATTR_DRIVER_SETUP, 0, 0, nullptr, 0);
  if (needed > 0) {
    std::vector<char> text(static_cast<std::size_t>(needed), '\0');
    session->getAttributeViString("", IVI_ATTR_DRIVER_SETUP, 0, needed, text.data(), 0);
    // strnlen keeps the copy inside the vector even if the engine wrote no NUL.
    driverSetup.assign(text.data(), strnlen(text.data(), text.size()));
  }

  if (driverSetup.size() == kEngineDriverSetupLimit) {
    zuslid::String extracted;
    {
      zuerr::ThrowingStatus status;
      zuslid::DriverSetupParser parser;
      // Here optionString is the constructor's parameter, the caller's raw string; the inner
      // status raises at its closing brace, before extracted is used.
      parser.getDriverSetup(optionString, extracted, status);
    }
    // Example: a 600-character value comes back from the engine as 511; the parser yields 600
    // whose first 511 match, so the full value replaces it.
    if (extracted.size() > kEngineDriverSetupLimit &&
        std::memcmp(extracted.c_str(), driverSetup.data(), kEngineDriverSetupLimit) == 0)
      driverSetup.assign(extracted.c_str(), extracted.size());
  }
}

}  // namespace miivi

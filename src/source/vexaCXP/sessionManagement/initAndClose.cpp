/*
 * Opens a multi-instrument session in a fixed order: argument checks, then an engine record owned
 * by ScopedEngineSession, then the DriverSetup read from the option string, then the instrument
 * checks unless the engine reports simulation, then two string attributes stored on the record,
 * and finally the hand-off to the session factory. ScopedEngineSession disposes the record on
 * every exit until initSession releases it as its last step, so a throw anywhere before that
 * leaves no record and *newVi at 0. closeSession only forwards to the factory and does not dispose
 * the record itself.
 */
#include "source/vexaCXP/sessionManagement/initAndClose.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "ivi_wrapper/IVILibrary.h"
#include "source/vexaCXP/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "vexa.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {
namespace {

// Store flags passed with both string attributes that initSession sets on the engine record.
constexpr ViInt32 kStoreFlags = 4;

// Never returns: throws ERR_NULL_POINTER at the given location, with the parameter name attached
// to the translator's ordered data as the usage "kUsageTypeParameterName".
[[noreturn]] void raiseNullParameter(const zuerr::SourceLocation& location, const char* name) {
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, location, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", name);
  });
}

// Simulated and real instruments apart, one chassis, one model, no device twice, valid DriverSetup
// keys.
void checkRealInstruments(const char* resourceName, const std::string& setup,
                          zuslid::DriverSetupParserInterface& parser,
                          misysapiaccessor::SysAPIPropertyBagRetriever& retriever) {
  // The resource name is converted to UTF-8 first because every later check works on that text. A
  // negative conversion status is thrown unchanged as the error code. Each check below throws, so
  // the first one that fails decides the error.
  std::string utf8;
  const std::int32_t err = zusstutf8::mbsToUtf8(resourceName, 0, utf8);
  if (err < 0) {
    static const zuerr::SourceLocation kConversion = {"zusstutf8/mbsToUtf8", 77, VEXA_COMPONENT,
                                                      "err"};
    zuerr::throwError(err, kConversion);
  }
  const std::vector<std::string> names = cxp::splitCommaSeparatedList(utf8.c_str());
  cxp::throwIfMixedSimulatedAndRealDevices(utf8, names,
                                           startup::requireDeviceInformationRetriever());
  cxp::throwIfInstrumentsAreNotInTheSameChassis(names, retriever);
  cxp::throwIfDevicesAreHeterogeneous(names, startup::requireDeviceInformationRetriever());
  cxp::throwIfDeviceIsRepeated(names, startup::requireDeviceInformationRetriever());
  // Building the parser checks the keys.
  const vexaPlugins::DuvidDriverSetupParser keys(setup.c_str(), parser);
}

}  // namespace

ScopedEngineSession::ScopedEngineSession(const char* prefix, const char* optionString,
                                         miivi::IviWrapperFactoryInterface& factory)
    : factory_(factory) {
  // The record is created through a wrapper on the null handle, and specificDriverNew writes the
  // new handle into vi_.
  const std::unique_ptr<miivi::IviWrapperInterface> creator = factory_.create(VI_NULL);
  creator->specificDriverNew(prefix, optionString, &vi_, 0);
}

ScopedEngineSession::~ScopedEngineSession() {
  // reset() disposes a record that is still owned. Exceptions are swallowed because one leaving a
  // destructor would end the program.
  try {
    reset();
  } catch (...) {  // NOLINT(bugprone-empty-catch): disposing is best effort
  }
}

ViSession ScopedEngineSession::release() noexcept {
  // Zeroing vi_ is what stops the destructor from disposing the record once the caller has taken
  // it.
  const ViSession vi = vi_;
  vi_ = 0;
  return vi;
}

void ScopedEngineSession::reset(ViSession vi) {
  // A handle of 0 means nothing is owned, so nothing is disposed. The status from dispose is
  // ignored, but an exception from it propagates before vi is adopted.
  if (vi_ != 0) {
    const std::unique_ptr<miivi::IviWrapperInterface> disposer = factory_.create(vi_);
    (void)disposer->dispose(1);
  }
  vi_ = vi;
}

void initSession(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                 const char* optionString, std::uint32_t language, bool openedThroughQuivera,
                 miivi::IviWrapperFactoryInterface& wrappers, SessionFactoryInterface& factory,
                 zuslid::DriverSetupParserInterface& parser,
                 misysapiaccessor::SysAPIPropertyBagRetriever& retriever, ViSession* newVi) {
  // The null checks run before *newVi is written, because newVi itself may be null.
  if (resourceName == nullptr) {
    static const zuerr::SourceLocation kNullResource =
        ZUERR_SOURCE_LOCATION("sessionManagement/initAndClose", 38, ivierrors::ERR_NULL_POINTER);
    raiseNullParameter(kNullResource, "resourceNameMBCS");
  }
  if (newVi == nullptr) {
    static const zuerr::SourceLocation kNullHandle =
        ZUERR_SOURCE_LOCATION("sessionManagement/initAndClose", 39, ivierrors::ERR_NULL_POINTER);
    raiseNullParameter(kNullHandle, "newVi");
  }
  *newVi = 0;
  // The character checks run before the engine record exists, so a refused resource name or option
  // string costs no record.
  cxp::throwIfStringContainsInvalidCharacters(resourceName);
  cxp::throwIfStringContainsInvalidCharacters(optionString);

  // From here on, every throw unwinds engine and disposes the new record.
  ScopedEngineSession engine("vexa", optionString, wrappers);
  // This wrapper works on the new record's handle and is later moved into the factory.
  std::unique_ptr<miivi::IviWrapperInterface> wrapper = wrappers.create(engine.get());

  zuslid::String setup;
  {
    // A parse error is moved into a ThrowingStatus so that it leaves as an exception; a clean
    // status or a warning falls through.
    zuerr::Status status;
    parser.getDriverSetup(optionString, setup, status);
    if (status.isError()) {
      zuerr::ThrowingStatus raised;
      raised.mergeMove(status);
    }
  }
  // A null text from the parser counts as an empty DriverSetup.
  const std::string setupText = setup.c_str() == nullptr ? "" : setup.c_str();
  // The engine took the simulation keyword from the option string; simulated instruments are
  // not looked up.
  if (wrapper->simulating() == 0) checkRealInstruments(resourceName, setupText, parser, retriever);

  // Both attributes are stored only after every check has passed.
  wrapper->setAttributeViString("", VEXA_ATTR_DRIVER_SETUP, kStoreFlags, setupText.c_str(), 0);
  wrapper->setAttributeViString("", VEXA_ATTR_RESOURCE_DESCRIPTOR, kStoreFlags, resourceName, 0);
  // The child option string is built from the caller's options, the resource name and the record's
  // handle.
  const std::string childOptions =
      cxp::buildChildSessionOptionString(optionString, resourceName, engine.get());

  const ivi_wrapper::IVILibraryInterface& ivi = ivi_wrapper::getIVILibrary();
  const zumeld_wrapper::ZUMeldLibraryInterface& meld = zumeld_wrapper::getZUMeldLibrary();
  const vexa_wrapper::VexaLibraryInterface& vexa = vexa_wrapper::getVexaLibrary();
  // The factory receives wrapper by move, so the local wrapper is empty afterwards. If create
  // throws, engine still owns the record and disposes it.
  factory.create(vexa, meld, ivi, std::move(wrapper), resourceName, idQuery, resetDevice,
                 childOptions.c_str(), language, openedThroughQuivera);
  *newVi = engine.release();
}

// Only forwards to the factory; the engine record is not disposed here.
void closeSession(miivi::IviWrapperInterface& wrapper, SessionFactoryInterface& factory) {
  factory.close(wrapper);
}

}  // namespace vexacxp

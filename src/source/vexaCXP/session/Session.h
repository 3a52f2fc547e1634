// The object behind one multi-instrument session handle. It owns every component of the session
// (the children, the status merging, the trigger master, the state machine, auto-setup, the
// selectors ...) and answers each vexaCXP_* export with one operation: by calls on the children
// through libvexa, or from the session itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/error/MeldStatusHandler.h"
#include "cxp/impexp/ImporterExporterFactoryInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionManagerInterface.h"
#include "cxp/session/SessionStateManager.h"
#include "cxp/trigger/MigratableTriggerMasterInterface.h"
#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "ivi_wrapper/IVILibrary.h"
#include "miivi/session/Session.h"
#include "source/vexaCXP/autosetup/AutoSetupInterface.h"
#include "source/vexaCXP/session/SessionInterface.h"
#include "source/vexaCXP/session/attributeRules.h"
#include "source/vexaCXP/sessionManagement/DispatchTargetSelectors.h"
#include "source/vexaCXP/sessionManagement/RemoteSessionManager.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"
#include "zuslid/RepCapInfo.h"

namespace vexacxp {

// Only declared here. A declaration is enough for fetchCollaborators() to name it as a return
// type, but the full template must be visible wherever that function is defined or called.
template <class Library, class Handler>
struct FetchCollaborators;

// Bases are constructed in the listed order and then the members. miivi::Session, built from the
// released engine wrapper, is therefore destroyed only after every member below.
class Session : public SessionInterface, public miivi::Session {
 public:
  using StateManager = cxp::SessionStateManagerInterface<Session>;
  using MeldStatusHandler = cxp::MeldStatusHandlerInterface<cxp::ViIterator>;
  using ImporterExporterFactory = cxp::ImporterExporterFactoryInterface<Session>;
  using ChannelNameTables = std::vector<std::unique_ptr<zuslid::RepCapInfo> >;

  // Takes over every component (the caller's holders are left empty) and, last, runs the
  // remote-session manager's creation hook with the two debug-session flags. When the hook
  // throws, what was taken over is destroyed in the destructor's order and the exception goes on.
  Session(const vexa_wrapper::VexaLibraryInterface& library,
          const ivi_wrapper::IVILibraryInterface& iviLibrary,
          std::unique_ptr<miivi::IviWrapperInterface> iviWrapper,
          std::unique_ptr<cxp::ChildSessionManagerInterface> childSessionManager,
          std::unique_ptr<cxp::StatusesHandlerInterface> statusesHandler,
          std::unique_ptr<RemoteSessionManager> remoteSessionManager,
          std::unique_ptr<cxp::MigratableTriggerMasterInterface> triggerMaster,
          std::unique_ptr<StateManager> stateManager,
          const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary,
          std::unique_ptr<MeldStatusHandler> meldStatusHandler,
          std::unique_ptr<vexaautosetup::AutoSetupInterface> autoSetup,
          std::unique_ptr<ImporterExporterFactory> importerExporterFactory, ViSession vi,
          std::unique_ptr<cxp::RepCapResolverInterface> channelResolver,
          std::unique_ptr<cxp::ChannelNameGetterInterface> channelNameGetter,
          DispatchTargetSelectors&& selectors, ChannelNameTables repCapInfos,
          std::uint32_t language, bool openedThroughQuivera, bool firstDebugFlag,
          bool secondDebugFlag);
  // Members go in reverse declaration order: the selectors first, the channel-name tables last,
  // then the base with the engine wrapper. The children are not closed here.
  ~Session() override;

  // The remote-session manager's per-call and close hooks.
  void beforeCall();
  // Neither hook touches the children; closing them is the separate closeChildSessions, which the
  // destructor does not call.
  void beforeClose();
  // Closes the children, last opened first; the first failure is thrown.
  void closeChildSessions();

  // The shape of a fetch's arrays, read through the session's own attribute getters: the
  // interleave factor (1 or 2) for a fetch data type code, and the record count.
  ViInt32 getFetchInterleaveFactor(ViInt32 dataType);
  // As the Shape of reorderWaveforms and reorderScalars, a result of 1 skips reordering, 0 or
  // below moves nothing, and a value different from the common count throws before anything moves.
  // For example, with 3 channels and 2 records, blocks c0r0 c0r1 c1r0 c1r1 c2r0 c2r1 become r0c0
  // r0c1 r0c2 r1c0 r1c1 r1c2.
  ViInt32 getFetchRecordCount();
  // What the reads take from the session besides its attribute getters.
  FetchCollaborators<vexa_wrapper::VexaLibraryInterface, cxp::StatusesHandlerInterface>
  fetchCollaborators();

  ViInt32 ResetAttribute(ViConstString channelList, ViAttr attributeId) override;
  ViInt32 ResetAllAttributes() override;
  ViInt32 RequestPrivilege(ViInt32 privilege) override;
  // The waveform is untyped and dataType picks its element type. Only the six element types that
  // have a FetchTypeOf specialization can be reordered by reorderWaveforms.
  ViInt32 CachedFetch(ViConstString channelList, ViInt32 numSamples, ViInt32 dataType,
                      ViAddr waveform, vexa_wfmInfo wfmInfo[]) override;
  ViInt32 GetAttributeFlags(ViAttr attributeId, ViInt32* flags, ViBoolean* booleanValue) override;
  // A self-allocating fetch is the case OnFailure is for. Its undo runs only if an exception
  // leaves the guard's scope after the guard was created, so the guard must be constructed right
  // after the allocation it undoes.
  ViInt32 QVGenericFetchSelfAlloc(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                                  ViInt32 dataType, ViAddr wfmInfo, ViAddr wfmHandle) override;
  // timestampType uses the coding that setQVWaveformTiming reads: 0 gives a relative t0, 1 an
  // absolute t0 built from the start timestamp, and any other value leaves t0 as the host reported
  // it.
  ViInt32 QVGenericReadWDT_TS(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                              ViInt32 dataType, ViInt32 timestampType, ViInt32* actualSamples,
                              ViReal64* absInitialX, ViReal64* relInitialX, ViReal64* xIncrement,
                              ViReal64* offset, ViReal64* gain, ViReal64* reserved1,
                              ViReal64* reserved2, ViAddr wfm) override;
  ViInt32 QVGenericMultiReadWDT_TS(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                                   ViInt32 dataType, ViInt32 timestampType, ViInt32* actualSamples,
                                   ViReal64* absInitialX, ViReal64* relInitialX,
                                   ViReal64* xIncrement, ViReal64* offset, ViReal64* gain,
                                   ViReal64* reserved1, ViReal64* reserved2, ViAddr wfm) override;
  ViInt32 QVGenericFetchCluster(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                                ViInt32 dataType, ViInt8 interleaved, ViAddr wfmInfo,
                                ViAddr wfmCluster) override;
  ViInt32 QVGenericMultiFetchSelfAlloc(ViConstString channelList, ViReal64 timeout,
                                       ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                                       ViAddr wfmHandle) override;
  ViInt32 QVGenericMultiFetchCluster(ViConstString channelList, ViReal64 timeout,
                                     ViInt32 numSamples, ViInt32 dataType, ViInt8 interleaved,
                                     ViAddr wfmInfo, ViAddr wfmCluster) override;
  ViInt32 QVGenericReadCluster(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                               ViInt32 dataType, ViInt8 interleaved, ViAddr wfmInfo,
                               ViAddr wfmCluster) override;
  ViInt32 QVGenericMultiReadCluster(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                                    ViInt32 dataType, ViInt8 interleaved, ViAddr wfmInfo,
                                    ViAddr wfmCluster) override;
  ViInt32 QVSingleReadMeasurement(ViConstString channel, ViReal64 timeout,
                                  ViInt32 scalarMeasFunction, ViReal64* result) override;
  ViInt32 QVSingleFetchMeasurement(ViConstString channel, ViReal64 timeout,
                                   ViInt32 scalarMeasFunction, ViReal64* result) override;
  ViInt32 QVSingleFetchMeasurementStats(ViConstString channel, ViReal64 timeout,
                                        ViInt32 scalarMeasFunction, ViReal64* result,
                                        ViReal64* mean, ViReal64* stdev, ViReal64* min,
                                        ViReal64* max, ViInt32* numInStats) override;
  ViInt32 QVGenericMultiFetchArrayMeasurement(ViConstString channelList, ViReal64 timeout,
                                              ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
                                              ViInt32* actualSamples, ViReal64* absoluteInitialX,
                                              ViReal64* relativeInitialX, ViReal64* xIncrement,
                                              ViReal64* offset, ViReal64* gain, ViReal64* reserved1,
                                              ViReal64* reserved2, ViReal64* measWfm) override;
  ViInt32 QVGenericFetchArrayMeasurement(ViConstString channel, ViReal64 timeout,
                                         ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
                                         ViInt32* actualSamples, ViReal64* absoluteInitialX,
                                         ViReal64* relativeInitialX, ViReal64* xIncrement,
                                         ViReal64* offset, ViReal64* gain, ViReal64* reserved1,
                                         ViReal64* reserved2, ViReal64* measWfm) override;
  // Here too, timestampType 0 or 1 selects the relative or absolute t0 in setQVWaveformTiming, and
  // other values leave it as reported.
  ViInt32 QVGenericFetchWDT_Info(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                                 ViInt32 dataType, ViInt32 timestampType, ViAddr wfmInfo,
                                 ViAddr wfm) override;
  ViInt32 QVGenericMultiFetchWDT_Info(ViConstString channelList, ViReal64 timeout,
                                      ViInt32 numSamples, ViInt32 dataType, ViInt32 timestampType,
                                      ViAddr wfmInfo, ViAddr wfm) override;
  ViInt32 AutoSetup() override;
  ViInt32 ConfigureVertical(ViConstString channelList, ViReal64 range, ViReal64 offset,
                            ViInt32 coupling, ViReal64 probeAttenuation,
                            ViBoolean enabled) override;
  ViInt32 ConfigureChanCharacteristics(ViConstString channelList, ViReal64 inputImpedance,
                                       ViReal64 maxInputFrequency) override;
  ViInt32 ConfigureHorizontalTiming(ViReal64 minSampleRate, ViInt32 minNumPts, ViReal64 refPosition,
                                    ViInt32 numRecords, ViBoolean enforceRealtime) override;
  ViInt32 ConfigureClock(ViConstString inputClockSource, ViConstString outputClockSource,
                         ViConstString clockSyncPulseSource, ViBoolean masterEnabled) override;
  // exportSignalAttribute maps codes 1 to 7, 10, 13, 100 and 101 to output-terminal attributes and
  // 0 to none, and throws 0xBFFA0010 for any other code.
  ViInt32 ExportSignal(ViInt32 signal, ViConstString signalIdentifier,
                       ViConstString outputTerminal) override;
  ViInt32 AdjustSampleClockRelativeDelay(ViReal64 delay) override;
  // The trigger-source-plus-delay parameters have the shape that configureMigrating takes: the
  // source for the trigger master, and the delay for every child.
  ViInt32 ConfigureTriggerEdge(ViConstString triggerSource, ViReal64 level, ViInt32 slope,
                               ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 ConfigureTriggerGlitch(ViConstString triggerSource, ViReal64 level, ViReal64 width,
                                 ViInt32 polarity, ViInt32 glitchCondition, ViInt32 triggerCoupling,
                                 ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 ConfigureTriggerHysteresis(ViConstString triggerSource, ViReal64 level,
                                     ViReal64 hysteresis, ViInt32 slope, ViInt32 triggerCoupling,
                                     ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 ConfigureTriggerWindow(ViConstString triggerSource, ViReal64 lowLevel, ViReal64 highLevel,
                                 ViInt32 windowMode, ViInt32 triggerCoupling, ViReal64 holdoff,
                                 ViReal64 delay) override;
  ViInt32 ConfigureTriggerSoftware(ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 SendSoftwareTriggerEdge(ViInt32 whichTrigger) override;
  ViInt32 ConfigureTriggerImmediate() override;
  ViInt32 ConfigureTriggerRunt(ViConstString triggerSource, ViReal64 lowThreshold,
                               ViReal64 highThreshold, ViInt32 polarity, ViInt32 triggerCoupling,
                               ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 ConfigureTriggerDigital(ViConstString triggerSource, ViInt32 slope, ViReal64 holdoff,
                                  ViReal64 delay) override;
  ViInt32 ConfigureTriggerVideo(ViConstString triggerSource, ViBoolean enableDcRestore,
                                ViInt32 signalFormat, ViInt32 event, ViInt32 lineNumber,
                                ViInt32 polarity, ViInt32 triggerCoupling, ViReal64 holdoff,
                                ViReal64 delay) override;
  ViInt32 ConfigureTriggerWidth(ViConstString triggerSource, ViReal64 level, ViReal64 lowThreshold,
                                ViReal64 highThreshold, ViInt32 polarity, ViInt32 condition,
                                ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) override;
  ViInt32 ConfigureEqualizationFilterCoefficients(ViConstString channelList,
                                                  ViInt32 numberOfCoefficients,
                                                  ViReal64 coefficients[]) override;
  ViInt32 GetEqualizationFilterCoefficients(ViConstString channel, ViInt32 numberOfCoefficients,
                                            ViReal64 coefficients[]) override;
  ViInt32 GetFrequencyResponse(ViConstString channel, ViInt32 bufferSize, ViReal64 frequencies[],
                               ViReal64 amplitudes[], ViReal64 phases[],
                               ViInt32* numberOfFrequencies) override;
  ViInt32 ConfigureAcquisition(ViInt32 acquisitionType) override;
  ViInt32 InitiateAcquisition() override;
  ViInt32 performInitiate() override;
  ViInt32 Abort() override;
  ViInt32 performAbort() override;
  ViInt32 Commit() override;
  ViInt32 performCommit() override;
  // ViReal64 is the element type that FetchTypeOf maps to kFetchTypeReal64, the code
  // reorderWaveforms passes to getFetchInterleaveFactor.
  ViInt32 Read(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples, ViReal64 waveform[],
               vexa_wfmInfo wfmInfo[]) override;
  ViInt32 Fetch(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) override;
  // ViInt8 elements map to kFetchTypeInt8 through FetchTypeOf.
  ViInt32 FetchBinary8(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                       ViInt8 waveform[], vexa_wfmInfo wfmInfo[]) override;
  // ViInt16 elements map to kFetchTypeInt16 through FetchTypeOf.
  ViInt32 FetchBinary16(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                        ViInt16 waveform[], vexa_wfmInfo wfmInfo[]) override;
  // ViInt32 elements map to kFetchTypeInt32 through FetchTypeOf.
  ViInt32 FetchBinary32(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                        ViInt32 waveform[], vexa_wfmInfo wfmInfo[]) override;
  // ZUComplexNumber_struct maps to kFetchTypeComplexReal64. With an interleave factor of 2, each
  // block spans numSamples × 2 elements, so 1000 samples span 2000.
  ViInt32 FetchComplex(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                       ZUComplexNumber_struct waveform[], vexa_wfmInfo wfmInfo[]) override;
  // ZUComplexI16_struct maps to kFetchTypeComplexInt16 through FetchTypeOf.
  ViInt32 FetchComplexBinary16(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                               ZUComplexI16_struct waveform[], vexa_wfmInfo wfmInfo[]) override;
  ViInt32 AcquisitionStatus(ViInt32* acquisitionStatus) override;
  ViInt32 ActualNumWfms(ViConstString channelList, ViInt32* numWfms) override;
  ViInt32 ActualMeasWfmSize(ViInt32 arrayMeasFunction, ViInt32* measWaveformSize) override;
  ViInt32 ActualRecordLength(ViInt32* recordLength) override;
  ViInt32 SampleRate(ViReal64* sampleRate) override;
  ViInt32 SampleMode(ViInt32* sampleMode) override;
  ViInt32 AddWaveformProcessing(ViConstString channelList, ViInt32 measFunction) override;
  ViInt32 ClearWaveformProcessing(ViConstString channelList) override;
  ViInt32 ClearWaveformMeasurementStats(ViConstString channelList,
                                        ViInt32 clearableMeasurementFunction) override;
  // One value per channel and record is the layout that reorderScalars turns from channel-major
  // into record-major order.
  ViInt32 ReadMeasurement(ViConstString channelList, ViReal64 timeout, ViInt32 scalarMeasFunction,
                          ViReal64 result[]) override;
  ViInt32 FetchMeasurement(ViConstString channelList, ViReal64 timeout, ViInt32 scalarMeasFunction,
                           ViReal64 result[]) override;
  // Each per-channel-and-record array, including the ViInt32 numInStats, has the layout that
  // reorderScalars transposes, so each array has to be reordered separately.
  ViInt32 FetchMeasurementStats(ViConstString channelList, ViReal64 timeout,
                                ViInt32 scalarMeasFunction, ViReal64 result[], ViReal64 mean[],
                                ViReal64 stdev[], ViReal64 min[], ViReal64 max[],
                                ViInt32 numInStats[]) override;
  // measWfm together with wfmInfo is the pairing that reorderWaveforms takes: the sample blocks
  // and their records are transposed with the same record count.
  ViInt32 FetchArrayMeasurement(ViConstString channelList, ViReal64 timeout,
                                ViInt32 arrayMeasFunction, ViInt32 measWfmSize, ViReal64 measWfm[],
                                vexa_wfmInfo wfmInfo[]) override;
  ViInt32 reset() override;
  ViInt32 self_test(ViInt16* selfTestResult, ViChar selfTestMessage[]) override;
  ViInt32 Disable() override;
  ViInt32 ResetDevice() override;
  ViInt32 CalSelfCalibrate(ViConstString channelList, ViInt32 option) override;
  ViInt32 revision_query(ViChar driverRevision[], ViChar firmwareRevision[]) override;
  ViInt32 ProbeCompensationSignalStart() override;
  ViInt32 ProbeCompensationSignalStop() override;
  ViInt32 GetChannelName(ViInt32 index, ViInt32 bufferSize, ViChar channelString[]) override;
  ViInt32 GetChannelNameFromString(ViConstString index, ViInt32 bufferSize, ViChar name[]) override;
  // The 642 is not enforced: an array parameter is adjusted to ViChar*, so the compiler neither
  // checks nor passes the bound.
  ViInt32 errorHandler(ViStatus errorCode, ViChar* errorSource,
                       ViChar errorDescription[642]) override;
  ViInt32 GetError(ViStatus* errorCode, ViInt32 bufferSize, ViChar description[]) override;
  ViInt32 GetErrorMessage(ViStatus errorCode, ViInt32 bufferSize, ViChar errorMessage[]) override;
  ViInt32 LockSession(ViBoolean* callerHasLock) override;
  ViInt32 UnlockSession(ViBoolean* callerHasLock) override;
  ViInt32 GetAttributeViInt32(ViConstString channelList, ViAttr attributeId,
                              ViInt32* value) override;
  ViInt32 SetAttributeViInt32(ViConstString channelList, ViAttr attributeId,
                              ViInt32 value) override;
  ViInt32 GetAttributeViInt64(ViConstString channelList, ViAttr attributeId,
                              ViInt64* value) override;
  ViInt32 SetAttributeViInt64(ViConstString channelList, ViAttr attributeId,
                              ViInt64 value) override;
  ViInt32 GetAttributeViReal64(ViConstString channelList, ViAttr attributeId,
                               ViReal64* value) override;
  ViInt32 SetAttributeViReal64(ViConstString channelList, ViAttr attributeId,
                               ViReal64 value) override;
  ViInt32 GetAttributeViString(ViConstString channelList, ViAttr attributeId, ViInt32 bufSize,
                               ViChar value[]) override;
  ViInt32 SetAttributeViString(ViConstString channelList, ViAttr attributeId,
                               ViConstString value) override;
  ViInt32 GetAttributeViBoolean(ViConstString channelList, ViAttr attributeId,
                                ViBoolean* value) override;
  ViInt32 SetAttributeViBoolean(ViConstString channelList, ViAttr attributeId,
                                ViBoolean value) override;
  ViInt32 ImportAttributeConfigurationBuffer(ViInt32 sizeInBytes, ViInt8 configuration[]) override;
  ViInt32 ExportAttributeConfigurationBuffer(ViInt32 sizeInBytes, ViInt8 configuration[]) override;
  ViInt32 ImportAttributeConfigurationFile(ViConstString filePath) override;
  ViInt32 ExportAttributeConfigurationFile(ViConstString filePath) override;
  ViInt32 GetScalingCoefficients(ViConstString channelList, ViInt32 bufferSize,
                                 vexa_coefficientInfo coefficientInfo[],
                                 ViInt32* numberOfCoefficientSets) override;
  ViInt32 GetNormalizationCoefficients(ViConstString channelList, ViInt32 bufferSize,
                                       vexa_coefficientInfo coefficientInfo[],
                                       ViInt32* numberOfCoefficientSets) override;
  ViInt32 GetStreamEndpointHandle(ViConstString streamName, ViUInt32* writerHandle) override;
  ViInt32 ParseNumberOfChannels(ViConstString channelList, ViUInt32* numberOfChannels) override;
  ViInt32 AttributeWasSetByUser(ViConstString channelList, ViAttr attributeId,
                                ViBoolean* wasSetByUser) override;
  ViInt32 GetAttributeWithOptionsViInt32(ViConstString channelList, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt32* value) override;
  ViInt32 GetAttributeWithOptionsViInt64(ViConstString channelList, ViAttr attributeId,
                                         ViInt32 optionFlags, ViInt64* value) override;
  ViInt32 GetAttributeWithOptionsViReal64(ViConstString channelList, ViAttr attributeId,
                                          ViInt32 optionFlags, ViReal64* value) override;
  ViInt32 GetAttributeWithOptionsViString(ViConstString channelList, ViAttr attributeId,
                                          ViInt32 optionFlags, ViInt32 bufSize,
                                          ViChar value[]) override;
  ViInt32 GetAttributeWithOptionsViBoolean(ViConstString channelList, ViAttr attributeId,
                                           ViInt32 optionFlags, ViBoolean* value) override;
  ViInt32 Uncommit() override;
  ViInt32 performUncommit() override;
  ViInt32 GetSessionState(ViConstString channelList, ViInt32* sessionState) override;

  // The attributes that the session answers itself; each WithOptions variant drops its options.
  void getChannelCount(ViConstString channelName, ViAttr attributeId, ViInt32* value);
  void getChannelCountWithOptions(ViConstString channelName, ViAttr attributeId,
                                  ViInt32 optionFlags, ViInt32* value);
  ViInt32 getResourceDescriptor(ViConstString channelName, ViAttr attributeId, ViInt32 bufferSize,
                                ViChar value[]);
  ViInt32 getResourceDescriptorWithOptions(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[]);
  ViInt32 getDriverSetup(ViConstString channelName, ViAttr attributeId, ViInt32 bufferSize,
                         ViChar value[]);
  ViInt32 getDriverSetupWithOptions(ViConstString channelName, ViAttr attributeId,
                                    ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[]);
  ViInt32 getEnabledChannels(ViConstString channelName, ViAttr attributeId, ViInt32 bufferSize,
                             ViChar value[]);
  ViInt32 getEnabledChannelsWithOptions(ViConstString channelName, ViAttr attributeId,
                                        ViInt32 optionFlags, ViInt32 bufferSize, ViChar value[]);

 private:
  // The commit of the children with their synchronisation; the children's handles in child
  // order.
  std::vector<ViSession> commitChildren();
  // It takes the vector from commitChildren by non-const reference, so it may change the handles
  // it is given.
  void synchronizeChildren(std::vector<ViSession>& handles);
  // One call of function per child, in parallel; the statuses merged, warnings to the parent.
  void runOnEveryChild(ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession) const);
  // One call of function on the trigger master with args; its error is thrown, its warning
  // recorded on the session.
  template <class... Args>
  void configureOnMaster(ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession,
                                                                                  Args...) const,
                         Args... args);
  // The trigger master follows source, then configures with args; every child gets delay.
  template <class... Args>
  void configureMigrating(ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession,
                                                                                   ViConstString,
                                                                                   Args...) const,
                          ViConstString source, ViReal64 delay, Args... args);
  // The dispatch target selector that an attribute rule names.
  DispatchTargetSelector& attributeSelector(attributerules::Selector selector) const;
  // Options is a pack, so one template can pass extra trailing arguments, such as option flags, on
  // to function.
  template <class T, class Function, class... Options>
  void readScalar(const attributerules::Rule& rule, Function function, ViConstString channelName,
                  ViAttr attributeId, T* value, Options... options);
  // T is deduced from both the member-function pointer and value, so the two must agree exactly.
  // For example, passing an int literal with a ViReal64 setter fails to deduce.
  template <class T>
  void writeAttribute(const attributerules::Rule& rule,
                      ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession,
                                                                               ViConstString,
                                                                               ViAttr, T) const,
                      ViConstString channelName, ViAttr attributeId, T value);
  template <class Function, class... Options>
  ViInt32 readString(const attributerules::Rule& rule, Function function, ViConstString channelName,
                     ViAttr attributeId, ViInt32 bufferSize, ViChar value[], Options... options);

  // A reference, not ownership: the library object must outlive the session. Because of the
  // reference members, the implicit copy assignment is deleted.
  const vexa_wrapper::VexaLibraryInterface& library;
  // Also a reference, with the same lifetime rule as library.
  const ivi_wrapper::IVILibraryInterface& iviLibrary;
  // Owned entries, one unique_ptr each, taken by value and moved in.
  ChannelNameTables repCapInfos;
  // closeChildSessions forwards here; destroying this member does not close the children on that
  // path.
  std::unique_ptr<cxp::ChildSessionManagerInterface> childSessionManager;
  std::unique_ptr<cxp::StatusesHandlerInterface> statusesHandler;
  // It is constructed before triggerMaster, stateManager and the members after them, and destroyed
  // after them. Its creation hook runs only after the whole initializer list has finished.
  std::unique_ptr<RemoteSessionManager> remoteSessionManager;
  std::unique_ptr<cxp::MigratableTriggerMasterInterface> triggerMaster;
  // StateManager is templated on Session itself.
  std::unique_ptr<StateManager> stateManager;
  // A reference, with the same lifetime rule as library.
  const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary;
  // Its status iteration goes through cxp::ViIterator.
  std::unique_ptr<MeldStatusHandler> meldStatusHandler;
  std::unique_ptr<vexaautosetup::AutoSetupInterface> autoSetup;
  // Also templated on Session.
  std::unique_ptr<ImporterExporterFactory> importerExporterFactory;
  // Stored as passed; neither the constructor nor the defaulted destructor opens or closes it.
  ViSession vi;
  std::unique_ptr<cxp::RepCapResolverInterface> channelResolver;
  std::unique_ptr<cxp::ChannelNameGetterInterface> channelNameGetter;
  // Taken by rvalue reference and moved in, so the caller's selectors are left moved-from.
  DispatchTargetSelectors selectors;
};

}  // namespace vexacxp

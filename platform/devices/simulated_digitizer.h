/*
 * simulated_digitizer.h - the simulated digitizer: the device behind the plug-in stand-in in the
 * sets "simulated" and "simulatedcxp" (device_standin.h). Every value it uses is written here,
 * or, for the values a program passes and compares (couplings, trigger types and slopes, session
 * states, measurement functions, fetch data types, its errors), in its public header
 * vexa_simulated.h, which is installed with its plug-ins.
 *
 * Sessions. InitWithOptions opens a session of the IVI engine (libivi.so.2,
 * Ivi_SpecificDriverNew with prefix "vexa" and the caller's option string), builds the channel
 * table "0,1,2,3" (VEXA_SIM_CHANNEL_COUNT channels) and adds the attributes below; it sets the
 * engine's VEXA_ATTR_RESOURCE_DESCRIPTOR (1050304) to resourceName as given ("" for NULL) and adds
 * VEXA_ATTR_PRODUCT_CODE (1100105, read only) with VEXA_SIM_PRODUCT_CODE; VEXA_ATTR_CHANNEL_COUNT
 * (1050203) is the engine's count of the table. The engine keeps their values and checks them
 * against their ranges when range checking is on (the option RangeCheck, on by default): a value
 * outside its range answers 0xBFFA0010, a channel name outside the table 0xBFFA0020. The handle
 * goes to *vi; a NULL vi answers 0xBFFA0058 and opens nothing. close disposes of the session.
 * A handle the digitizer did not open, or closed already, answers 0xBFFA1190. Calls on one
 * session run one at a time; a close waits for the call in progress and every later call on
 * the handle answers 0xBFFA1190.
 *
 * Attributes: one row each of VEXA_SIM_ATTRIBUTES below, which gives each its type, whether it
 * is kept per channel or per session, its range or its values and its default. The digitizer's
 * range tables, the defaults it adds and the limits its refusals name are all read from there.
 *
 * Functions that act (every other name answers 0xBFFA0011, recorded on the session):
 *   ConfigureVertical          range, offset, coupling, probe attenuation, enabled of every
 *                              channel of a comma-separated list ("": every channel); all values
 *                              are checked before any is set, so a bad value changes nothing
 *   ConfigureHorizontalTiming  minimum sample rate, minimum number of points, reference position,
 *                              number of records (enforceRealtime is accepted and ignored)
 *   ConfigureTriggerEdge       trigger type edge, source, level, slope (coupling, holdoff and
 *                              delay are accepted and ignored)
 *   ConfigureTriggerGlitch, ConfigureTriggerHysteresis, ConfigureTriggerWindow,
 *   ConfigureTriggerRunt, ConfigureTriggerDigital, ConfigureTriggerVideo, ConfigureTriggerWidth
 *                              the source and the function's own trigger attributes (level,
 *                              width, polarity, condition, hysteresis, slope, window levels and
 *                              mode, runt thresholds, the four TV values, width thresholds), one
 *                              after the other, the source last; the trigger type stays as it is
 *                              (it holds edge or immediate only); coupling, holdoff, delay and
 *                              enableDcRestore are accepted and ignored. A source is a channel name
 *                              (kept as the table spells it), or a text with a '/' or starting
 *                              with "VAL_", kept as given (what a multi-instrument session passes
 *                              on: "DevB/0", "/DevB/PFI1", "DevA/0,DevB/0"); another text answers
 *                              0xBFFA0045 (as VEXA_ATTR_TRIGGER_SOURCE answers 0xBFFA0010)
 *   ConfigureTriggerSoftware   VEXA_ATTR_TRIGGER_HOLDOFF and VEXA_ATTR_TRIGGER_DELAY_TIME
 *   ConfigureTriggerImmediate  trigger type immediate
 *   SendSoftwareTriggerEdge    whichTrigger 0, 1 or 2 answers 0; another 0xBFFA0010
 *   Session states (GetSessionState; VEXA_SIM_SESSION_STATE when the session opens, or the state
 *   standin_setResourceState gives): 1 and 2 need a commit, 4 is committed, 8 is running; any
 *   other state is left alone by every function below:
 *     Commit                   1 or 2 -> 4; 4 and 8 stay
 *     Uncommit                 2, 4 or 8 -> 1
 *     InitiateAcquisition      1, 2, 4 or 8 -> 8; the acquisition completes at once (or never,
 *                              under standin_setResourceAcquisitionsComplete VI_FALSE); every
 *                              state makes the fetches possible
 *     Abort                    8 -> 4
 *   AcquisitionStatus          1 (complete), 0 while running under "never completes"
 *   ActualRecordLength, SampleRate   the actual values above
 *   ActualMeasWfmSize          the actual record length, whatever the function
 *   SampleMode                 VEXA_ATTR_SAMPLE_MODE
 *   ActualNumWfms              the number of channels of the list ("": every channel) times the
 *                              number of records (VEXA_ATTR_HORZ_NUM_RECORDS)
 *   ParseNumberOfChannels      the number of channels of the list ("": every channel)
 *   GetSessionState            the session's state, for a list of the session's channels ("":
 *                              every channel)
 *   ResetAllAttributes, reset, ResetDevice   every attribute of the table that can be written
 *                              back to its default, unmarked
 *   Disable, ProbeCompensationSignalStart, ProbeCompensationSignalStop, RequestPrivilege,
 *   ConfigureAcquisition       accept any argument and answer 0
 *   CalSelfCalibrate           checks the list ("": every channel) and answers 0
 *   revision_query             VEXA_ATTR_REVISION and VEXA_ATTR_FIRMWARE_REVISION (the library's
 *                              version text, VEXA_SIM_DRIVER_REVISION), each into 256 bytes; a
 *                              NULL output answers 0xBFFA0058 and writes nothing
 *   self_test                  result 0 and VEXA_SIM_SELF_TEST_MESSAGE, or what
 *                              standin_setResourceSelfTest gave (at most 255 characters and a NUL
 *                              into the 256 bytes); a NULL output answers 0xBFFA0058
 *   GetAttributeFlags          the engine's flags of the attribute and, in booleanValue, whether
 *                              it is available (an unknown attribute answers the engine's error);
 *                              NULL outputs are skipped
 *   ConfigureChanCharacteristics   VEXA_ATTR_INPUT_IMPEDANCE and VEXA_ATTR_MAX_INPUT_FREQUENCY of
 *                              each channel of the list ("": every channel)
 *   ConfigureEqualizationFilterCoefficients   keeps the coefficients per channel of the list
 *   GetEqualizationFilterCoefficients   one channel: the first numberOfCoefficients of its kept
 *                              coefficients, zeros after them; unset, 1 followed by zeros; a list
 *                              of more than one channel answers 0xBFFA000F, a negative count
 *                              0xBFFA0010
 *   GetFrequencyResponse       one channel: VEXA_SIM_FREQUENCY_POINTS points, frequency
 *                              (i+1)/VEXA_SIM_FREQUENCY_POINTS of the channel's
 *                              VEXA_ATTR_MAX_INPUT_FREQUENCY, amplitude 1, phase 0; the first
 *                              min(bufferSize, points) of them (none for bufferSize <= 0) go to
 *                              the non-NULL arrays, and *numberOfFrequencies receives the count
 *   GetNormalizationCoefficients   as GetScalingCoefficients
 *   GetScalingCoefficients     one vexa_coefficientInfo per channel of the list ("": every
 *                              channel), in list order: offset and gain as FetchBinary16 writes
 *                              them for the channel, reserved1 and reserved2 0; the first
 *                              min(bufferSize, count) are written and *numberOfCoefficientSets
 *                              (when not NULL) receives the count; a negative bufferSize answers
 *                              0xBFFA0010, a NULL coefficientInfo with bufferSize > 0 0xBFFA0058
 *   DisableParentSessionAutoClose   answers 0 (the call log counts it)
 *   GetChannelName             the index-th name of the channel table, index 1 .. channel count
 *                              (another answers 0xBFFA0010), under the IVI rule for text buffers
 *   AttributeWasSetByUser      the engine's mark of the attribute (an unknown attribute answers
 *                              the engine's error); values set by the Configure functions and the
 *                              Set functions are marked, defaults and presets are not
 *   ResetAttribute             the engine's reset: the default again, the mark cleared; an
 *                              attribute kept per channel, reset with a NULL or "" channel
 *                              text, is reset on every channel
 *   the 6 GetAttributeWithOptions functions   as the Get functions; optionFlags is ignored,
 *                              except VEXA_SIM_OPTIONS_REFERENCE on VEXA_ATTR_INPUT_IMPEDANCE
 *                              (GetAttributeWithOptionsViReal64, any channel text): the
 *                              impedance that auto-setup's reference ranges describe,
 *                              VEXA_SIM_REFERENCE_IMPEDANCE
 *   Read, Fetch, FetchBinary16, ReadMeasurement, FetchMeasurement   below; the Read forms
 *                              initiate first; a fetch before any acquisition answers
 *                              VEXA_SIM_ERROR_NO_ACQUISITION; the timeout is ignored
 *   the 18 typed Get/Set/CheckAttribute functions   reach the engine's attributes (the actual
 *                              sample rate and record length read as described above)
 *   GetError, GetErrorMessage, errorHandler   English texts, below
 *
 * Calibration and the functions of older applications:
 *   CalStart                   as QVCalStart below, without the error text
 *   CalEnd                     as close (the action is ignored)
 *   CalChangePassword          on a session: once oldPassword is accepted (as CalStart accepts
 *                              a password), newPassword is the one password the calibration
 *                              openers accept; another old password answers
 *                              VEXA_SIM_ERROR_WRONG_PASSWORD and changes nothing
 *   ConfigureChannel           as ConfigureVertical
 *   FetchWaveform              one channel, as Fetch writes it with numSamples waveformSize;
 *                              *actualPoints, *initialX (the relative initial x) and
 *                              *xIncrement receive the vexa_wfmInfo values; a NULL output
 *                              answers 0xBFFA0058 and writes nothing
 *   error_message              as GetErrorMessage into 256 bytes
 *
 * Channel lists: names of the channel table, or names qualified by the session's own resource
 * name ("DevA/0" on a session opened as "DevA"), as a multi-instrument session passes them on.
 *
 * Waveform of channel c (its position in the channel table, from 0), record r, sample
 * k = 0 .. N-1, with N the actual record length, F the actual sample rate, R the vertical range,
 * O the vertical offset of the channel:
 *   v(k, r) = D + (R/4) * sin(2*pi*k/VEXA_SIM_PERIOD_SAMPLES + c*pi/2 + r*pi/8),
 *   D = O for DC, 0 for AC,
 * a sine of frequency F/VEXA_SIM_PERIOD_SAMPLES; each record advances its phase by pi/8. Its
 * quadrature sample is q(k, r) = v(k + VEXA_SIM_PERIOD_SAMPLES/4, r). A fetch computes one period
 * of each and repeats it (copies of what it wrote already), so that it costs about a copy.
 * Records: R' = VEXA_ATTR_FETCH_NUM_RECORDS when that is 1 or more (default -1), else
 * VEXA_ATTR_HORZ_NUM_RECORDS (1 .. 100). A fetch of a list of channels writes R' waveforms per
 * channel, the records of the first channel of the list one after the other, then those of the
 * next. The interleave factor I is 2 when VEXA_ATTR_FETCH_INTERLEAVED_DATA is true, or when
 * VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA is true for a fetch of real or integer elements (not
 * FetchComplex, FetchComplexBinary16); else 1. Waveform w = i*R' + r (the i-th channel, record r)
 * gets n = min(numSamples, N) samples, I*n elements, from waveform[w*numSamples*I], and wfmInfo[w]:
 *   relativeInitialX = -(refPosition/100) * N / F, absoluteInitialX = relativeInitialX + r*N/F,
 *   xIncrement = 1/F, actualSamples = n, offset 0, gain 1 (the integer fetches: below).
 * With I = 2 a real or integer fetch writes v(k, r) and q(k, r) alternately for k = 0 .. n-1;
 * a complex fetch writes 2n complex elements, element j = (v(j, r), q(j, r)).
 *   Fetch, Read, CachedFetch 8          the values
 *   FetchBinary8, FetchBinary16, FetchBinary32, CachedFetch 1, 2, 4
 *                                      codes round((x - D) * 2^b / R), clamped to the type, with
 *                                      b = 8, 16, 32; offset D and gain R/2^b
 *   FetchComplex                       (v, q) per element, FetchComplexBinary16 their 16-bit codes
 *   CachedFetch                        dataType VEXA_SIM_CACHED_*: as the fetch of that type;
 *                                      another answers 0xBFFA0010
 *   FetchArrayMeasurement              every function: the waveforms as Fetch writes them with
 *                                      numSamples = measWfmSize
 * Under the fill pattern of its resource (standin_setResourceFillPattern, factor m) Read, Fetch
 * and the one-channel fetches below write element k of record r of channel c (its position in the
 * table) as
 *   m*1e6 + c*1e4 + r*1e3 + k
 * instead of the sine; the other fetches and the measurements keep the sine. FetchWaveform and
 * QVGenericFetch write the first record only, never interleaved.
 * Under standin_setResourceActualSamples a record of a channel delivers at most the samples set
 * for it: n and actualSamples are min(numSamples, N, that number); the rest of its block is left
 * as it was.
 * A NULL waveform, wfmInfo or result answers 0xBFFA0058 and a negative numSamples 0xBFFA0010;
 * neither writes anything.
 * GetStartTimestampInformation writes the four 32-bit words of the start timestamp (least
 * significant first: the fraction of a second in words 0 and 1, the seconds in words 2 and 3) and
 * the reference X, the time offset at which that timestamp holds: by default all words 0 and the
 * reference X -(refPosition/100) * N / F (record 0's absoluteInitialX, read at the call); under
 * standin_setResourceStartTimestamp the values set there. A NULL output answers 0xBFFA0058 and
 * writes nothing.
 *
 * Measurements over the N samples of each record of each channel of the list, one result per
 * waveform, in the order of the waveforms of a fetch (R' results per channel)
 * (scalarMeasFunction; any other number answers 0xBFFA0010):
 *   2 frequency  from the rising crossings of the mean, interpolated between samples: the
 *                number of whole periods between the first and the last crossing over their
 *                distance in time; fewer than two crossings answer VEXA_SIM_ERROR_NO_PERIOD
 *   3 period     1 / frequency
 *   4 Vrms       root of the mean square
 *   5 Vpp        maximum - minimum
 *   6 maximum, 7 minimum, 10 average
 *   1008 the signal's frequency (as 2), 1009 its amplitude ((maximum - minimum) / 2)
 * A channel silenced for its resource (standin_setResourceSilent) has every sample equal to its
 * vertical offset O (its codes accordingly), whatever its coupling.
 * ClearWaveformMeasurementStats checks the list ("": every channel) and answers 0 for any
 * function (VEXA_SIM_MEAS_ALL_STATISTICS names them all): the statistics hold one result only.
 * ClearWaveformProcessing checks the list ("": every channel) and answers 0: the measurements
 * keep no processing.
 * InitiateAcquisition sets VEXA_ATTR_POINTS_DONE (not marked as set by the user) to the actual
 * record length, or to 0 when the acquisition never completes.
 * FetchMeasurementStats writes each waveform's result as its result, mean, min and max, stdev 0
 * and numInStats 1 (statistics of that one result); a NULL array answers 0xBFFA0058.
 *
 * The graphical host (the QV names; also built as the gRPC plug-in libvexagrpc.so, prefix
 * vexaGRPC_, which talks to no server: the "server" is this process):
 *   QVInitWithOptions          as InitWithOptions
 *   QVCalStart                 as InitWithOptions with option string "", once the password is
 *                              accepted: any password while no test set one
 *                              (<prefix>standin_setCalibrationPassword) and no CalChangePassword
 *                              changed it, else only that one; another answers
 *                              VEXA_SIM_ERROR_WRONG_PASSWORD
 *   QVClose                    as close
 *   QVGetError, QVGetErrorMessage   as GetError, GetErrorMessage
 *   QVGenericFetch             one channel; dataType VEXA_SIM_QV_DATA_REAL64 only (another:
 *                              0xBFFA0010); wfm addresses a ViReal64 array that receives
 *                              min(numSamples, N) samples as Fetch writes them; the non-NULL
 *                              outputs receive the vexa_wfmInfo values (reserved1, reserved2: 0)
 *   QVInitializeForGrpcSession as InitWithOptions, and files the session under serverSessionName
 *                              (NULL: ""); a name filed already answers VEXA_SIM_ERROR_NAME_IN_USE
 *                              and a NULL resourceName IVI_ERROR_NULL_POINTER, both opening nothing
 *   QVAttachGrpcSession        a new handle on the session filed under serverSessionName (an
 *                              engine session of its own serves as the handle, so it is never
 *                              another session's); calls on it act on the filed session; an
 *                              unknown name answers VEXA_SIM_ERROR_UNKNOWN_SERVER_SESSION
 *   QVDetachGrpcSession        drops the handle and keeps the session filed; on a session that
 *                              is not filed it closes the session (nothing could reach it again)
 * close and QVClose on any handle of a session end the session for all its handles and free its
 * name. A creator or closer that fails also writes the description of its error into errorText
 * (at most errorTextSize bytes; nothing for NULL or size 0). serverAddress and serverPort are
 * accepted and ignored.
 *
 * Errors. A failing call records its code and an elaboration with the engine for the session
 * (Ivi_SetErrorInfo without overwrite, so the first error stays until it is read). Every non-zero
 * status the digitizer answers is recorded so, with an English elaboration, warnings included
 * (they never replace an error), on the session's record, or on VI_NULL's (of the calling thread)
 * for a failed open, a call without a session and whatever close answers; the one exception is
 * the positive size that a text query answers, which is no warning. A status a test switched on
 * is recorded with the test's elaboration, else with "A test set the status 0x<8 hex digits> for
 * <name>."; a name the digitizer leaves out with "The simulated digitizer does not implement
 * <name>.". GetError
 * reads that record (and clears it unless bufferSize is 0) and writes "<description>" or
 * "<description> <elaboration>"; GetErrorMessage writes the description of a code;
 * errorHandler writes the description of a code and, when the record holds that code, its
 * elaboration, into its 642-character buffer; its errorSource buffer has no size and is left as
 * it is. Descriptions (vexadevice::describe): the English error-text files that libvexa's
 * translator reads to describe a code without a session (platform/share/errors/English, turned
 * into a table at build time by gen_sim_texts.py), so that a session describes every code of
 * libvexa, the channel expansion plug-in, the engine and the digitizer as libvexa does without
 * one; "No error." for 0, and "Error 0x<8 hex digits>." ("Warning ..." for a positive code) for a
 * code the files do not describe. Text buffers follow the
 * IVI rule: bufferSize 0 answers the size needed and writes nothing, a smaller buffer gets the
 * text cut and terminated and the size needed is answered, a negative size has no limit.
 *
 * Switches per resource (device_standin.h, <prefix>standin_setResource*), keyed by the resource
 * name a session was opened with; the library's own switches (standin_setStatus, standin_setSleep)
 * act first:
 *   status       an error answers instead of the name's work (InitWithOptions opens nothing and
 *                records it on VI_NULL's record; close leaves the session open), a warning after
 *                the work succeeded; both recorded with the switch's elaboration. A name the
 *                digitizer leaves out answers the switched status instead of 0xBFFA0011
 *   sleep        the name sleeps before it acts (before it waits for the session)
 *   unterminated GetError and GetErrorMessage (and QVGetError, QVGetErrorMessage) answer a text of
 *                n characters: their text cut, or lengthened with '.', to n; a buffer receives
 *                min(n, bufferSize) of them and no NUL; bufferSize 0 answers n + 1, a smaller
 *                buffer answers n + 1 as well; GetError clears the record as usual.
 *                GetAttributeViString and GetAttributeWithOptionsViString (each switched by its
 *                own name) answer the attribute's text the same way, as a faulty device would
 *   product code VEXA_ATTR_PRODUCT_CODE of the sessions opened from then on
 *   channels     the channel table "0", ..., "n-1" of the sessions opened from then on
 *   left out     the attribute is marked not supported at opening: Ivi_AttributeIsAvailable
 *                answers 0 and its access answers 0xBFFA0012 (IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED)
 *   presets      values set at opening, in the order given, not marked as set by the user; a
 *                ViBoolean preset other than 0 and 1 (the engine keeps VI_TRUE) is answered as
 *                given by the Get functions for that channel text (as preset) until the
 *                attribute is set or reset, so that children can disagree as real ones may
 *   fill pattern the fetches of the resource's sessions write the fill pattern below
 * Every call goes into the stand-in's call log (device_standin.h) with the resource name of its
 * session.
 */
#pragma once

#include "vexa.h"
#include "vexa_simulated.h"
#include "vexa_version.h"

// The coupling, trigger type and slope values of the attributes below, the channel table and the
// session states: vexa_simulated.h, the header programs include. What else the digitizer uses:
#define VEXA_SIM_PRODUCT_CODE 0x7A00 /* the default model row: PXI "3470" */
#define VEXA_SIM_PERIOD_SAMPLES 100
#define VEXA_SIM_TIMEBASE_RATE 1e7                     /* VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE */
#define VEXA_SIM_MEMORY_SIZE 16777216                  /* VEXA_ATTR_MEMORY_SIZE */
#define VEXA_SIM_SERIAL_NUMBER "SIM0001"               /* VEXA_ATTR_SERIAL_NUMBER */
#define VEXA_SIM_MODEL "3470"                          /* VEXA_ATTR_MODEL */
#define VEXA_SIM_INPUT_IMPEDANCE 1e6                   /* VEXA_ATTR_INPUT_IMPEDANCE, ohms */
#define VEXA_SIM_MAX_INPUT_FREQUENCY 1e8               /* VEXA_ATTR_MAX_INPUT_FREQUENCY, Hz */
#define VEXA_SIM_FREQUENCY_POINTS 4                    /* what GetFrequencyResponse reports */
#define VEXA_SIM_SELF_TEST_MESSAGE "Self test passed." /* self_test's message by default */
#define VEXA_SIM_POLL_INTERVAL 1                       /* VEXA_ATTR_POLL_INTERVAL, ms */
/* VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE by default, and its top for every model */
#define VEXA_SIM_MAX_REAL_TIME_RATE 1e9
/* The reference input impedance that GetAttributeWithOptionsViReal64 answers under
 * VEXA_SIM_OPTIONS_REFERENCE (ohms) */
#define VEXA_SIM_REFERENCE_IMPEDANCE VEXA_SIM_INPUT_IMPEDANCE

/* Models. The option DriverSetup "Model:<name>" (the text after "Model:" up to a ';', trimmed)
 * selects the first row of the driver's model table (api/plugins.api) with that model name that
 * the lookup by name sees: the session opens with that row's product identifier as
 * VEXA_ATTR_PRODUCT_CODE (unless standin_setResourceProductCode set one), VEXA_ATTR_MODEL = the
 * name, and VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE = the largest sample rate of the auto-setup
 * record of that product identifier (api/autosetup_models.api, taken by gen_sim_models.py), never
 * above VEXA_SIM_MAX_REAL_TIME_RATE. A name of no row changes nothing. Presets come after. */

/* Identity (read only): the driver's revision and the instrument's firmware revision, which
 * revision_query answers too, are the library's version text; the vendor and the description. */
#define VEXA_SIM_DRIVER_REVISION VEXA_VERSION_TEXT      /* VEXA_ATTR_REVISION */
#define VEXA_SIM_FIRMWARE_REVISION VEXA_VERSION_TEXT    /* VEXA_ATTR_FIRMWARE_REVISION */
#define VEXA_SIM_DRIVER_VENDOR "vexa"                   /* VEXA_ATTR_DRIVER_VENDOR */
#define VEXA_SIM_DESCRIPTION "vexa simulated digitizer" /* VEXA_ATTR_DESCRIPTION */
/* VEXA_ATTR_HORZ_TIME_PER_RECORD by default: the default points at the default rate, seconds */
#define VEXA_SIM_TIME_PER_RECORD 1e-3

/* The attributes, in the order they are added. Scope is CHANNEL (one value per channel) or
 * SESSION. A value outside a range or not among the values answers 0xBFFA0010.
 *   RANGED(id, type, scope, low, high, unit, default)    low .. high, written as their limits
 *   DISCRETE(id, scope, v1, name1, v2, name2, default)   a ViInt32 that is v1 or v2
 *   FLAG(id, scope, default)                              a ViBoolean
 *   TEXT(id, scope, default, limits)                      a ViString (the trigger source must
 *                                                         name a channel; any other text is taken)
 *   FOLLOWS(id, type, scope, source)                      read only: reads the value of source
 *   ANY(id, type, scope, default)                         any value of its type
 *   FIXED(id, scope, text)                                read only: a ViString that is text
 * VEXA_ATTR_VERTICAL_RANGE and VEXA_ATTR_MIN_SAMPLE_RATE take every vertical range and every
 * sample rate of the auto-setup records of every model (0.04 V to 100 V, up to 125 GS/s); the
 * attributes that auto-setup reads, resets or writes are all here, whatever the model.
 * The trigger attributes after the first five, the output terminals and the attributes after
 * VEXA_ATTR_REF_TRIG_TDC_ENABLE are kept and read back only; nothing else reads them, except
 * VEXA_ATTR_SAMPLE_MODE (SampleMode) and the two channel characteristics
 * (ConfigureChanCharacteristics writes them). The synchronisation attributes and the clock
 * attributes are plain values: a test makes a session require synchronisation by a preset of
 * VEXA_ATTR_SYNCHRONIZATION_REQUIRED, and takes VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET or
 * VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE away from a resource with the "left out" switch. */
#define VEXA_SIM_ATTRIBUTES(RANGED, DISCRETE, FLAG, TEXT, FOLLOWS, ANY, FIXED)                     \
  RANGED(VEXA_ATTR_VERTICAL_RANGE, ViReal64, CHANNEL, 0.04, 100, "V", 1)                           \
  RANGED(VEXA_ATTR_VERTICAL_OFFSET, ViReal64, CHANNEL, -10, 10, "V", 0)                            \
  DISCRETE(VEXA_ATTR_VERTICAL_COUPLING, CHANNEL, VEXA_SIM_COUPLING_AC, "AC", VEXA_SIM_COUPLING_DC, \
           "DC", VEXA_SIM_COUPLING_DC)                                                             \
  RANGED(VEXA_ATTR_PROBE_ATTENUATION, ViReal64, CHANNEL, 1, 1000, "", 1)                           \
  FLAG(VEXA_ATTR_CHANNEL_ENABLED, CHANNEL, VI_TRUE)                                                \
  RANGED(VEXA_ATTR_MIN_SAMPLE_RATE, ViReal64, SESSION, 1000, 1.25e+11, "S/s", 1e6)                 \
  FOLLOWS(VEXA_ATTR_ACTUAL_SAMPLE_RATE, ViReal64, SESSION, VEXA_ATTR_MIN_SAMPLE_RATE)              \
  RANGED(VEXA_ATTR_HORZ_MIN_NUM_PTS, ViInt32, SESSION, 1, 1000000, "", 1000)                       \
  FOLLOWS(VEXA_ATTR_ACTUAL_RECORD_LENGTH, ViInt32, SESSION, VEXA_ATTR_HORZ_MIN_NUM_PTS)            \
  RANGED(VEXA_ATTR_HORZ_RECORD_REF_POSITION, ViReal64, SESSION, 0, 100, "%", 50)                   \
  RANGED(VEXA_ATTR_HORZ_NUM_RECORDS, ViInt32, SESSION, 1, 100, "", 1)                              \
  DISCRETE(VEXA_ATTR_TRIGGER_TYPE, SESSION, VEXA_SIM_TRIGGER_EDGE, "edge",                         \
           VEXA_SIM_TRIGGER_IMMEDIATE, "immediate", VEXA_SIM_TRIGGER_IMMEDIATE)                    \
  TEXT(VEXA_ATTR_TRIGGER_SOURCE, SESSION, "0", "a channel name")                                   \
  RANGED(VEXA_ATTR_TRIGGER_LEVEL, ViReal64, SESSION, -10, 10, "V", 0)                              \
  DISCRETE(VEXA_ATTR_TRIGGER_SLOPE, SESSION, VEXA_SIM_SLOPE_NEGATIVE, "negative",                  \
           VEXA_SIM_SLOPE_POSITIVE, "positive", VEXA_SIM_SLOPE_POSITIVE)                           \
  ANY(VEXA_ATTR_TRIGGER_COUPLING, ViInt32, SESSION, 1)                                             \
  ANY(VEXA_ATTR_TRIGGER_HOLDOFF, ViReal64, SESSION, 0)                                             \
  ANY(VEXA_ATTR_TRIGGER_HYSTERESIS, ViReal64, SESSION, 0)                                          \
  ANY(VEXA_ATTR_TRIGGER_WINDOW_MODE, ViInt32, SESSION, 0)                                          \
  ANY(VEXA_ATTR_TRIGGER_WINDOW_LOW_LEVEL, ViReal64, SESSION, 0)                                    \
  ANY(VEXA_ATTR_TRIGGER_WINDOW_HIGH_LEVEL, ViReal64, SESSION, 0)                                   \
  ANY(VEXA_ATTR_TV_TRIGGER_EVENT, ViInt32, SESSION, 0)                                             \
  ANY(VEXA_ATTR_TV_TRIGGER_LINE_NUMBER, ViInt32, SESSION, 1)                                       \
  ANY(VEXA_ATTR_TV_TRIGGER_SIGNAL_FORMAT, ViInt32, SESSION, 0)                                     \
  ANY(VEXA_ATTR_TV_TRIGGER_POLARITY, ViInt32, SESSION, 0)                                          \
  TEXT(VEXA_ATTR_EXPORTED_ADVANCE_TRIGGER_OUTPUT_TERMINAL, SESSION, "", nullptr)                   \
  TEXT(VEXA_ATTR_READY_FOR_START_EVENT_OUTPUT_TERMINAL, SESSION, "", nullptr)                      \
  TEXT(VEXA_ATTR_READY_FOR_REF_EVENT_OUTPUT_TERMINAL, SESSION, "", nullptr)                        \
  TEXT(VEXA_ATTR_READY_FOR_ADVANCE_EVENT_OUTPUT_TERMINAL, SESSION, "", nullptr)                    \
  TEXT(VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL, SESSION, "", nullptr)                       \
  TEXT(VEXA_ATTR_END_OF_RECORD_EVENT_OUTPUT_TERMINAL, SESSION, "", nullptr)                        \
  TEXT(VEXA_ATTR_END_OF_ACQUISITION_EVENT_OUTPUT_TERMINAL, SESSION, "", nullptr)                   \
  TEXT(VEXA_ATTR_ARM_REF_TRIG_SRC, SESSION, "", nullptr)                                           \
  ANY(VEXA_ATTR_GLITCH_CONDITION, ViInt32, SESSION, 0)                                             \
  ANY(VEXA_ATTR_GLITCH_WIDTH, ViReal64, SESSION, 0)                                                \
  ANY(VEXA_ATTR_GLITCH_POLARITY, ViInt32, SESSION, 0)                                              \
  ANY(VEXA_ATTR_WIDTH_CONDITION, ViInt32, SESSION, 0)                                              \
  ANY(VEXA_ATTR_WIDTH_LOW_THRESHOLD, ViReal64, SESSION, 0)                                         \
  ANY(VEXA_ATTR_WIDTH_HIGH_THRESHOLD, ViReal64, SESSION, 0)                                        \
  ANY(VEXA_ATTR_WIDTH_POLARITY, ViInt32, SESSION, 0)                                               \
  ANY(VEXA_ATTR_RUNT_LOW_THRESHOLD, ViReal64, SESSION, 0)                                          \
  ANY(VEXA_ATTR_RUNT_HIGH_THRESHOLD, ViReal64, SESSION, 0)                                         \
  ANY(VEXA_ATTR_RUNT_POLARITY, ViInt32, SESSION, 0)                                                \
  ANY(VEXA_ATTR_TRIGGER_MODIFIER, ViInt32, SESSION, 0)                                             \
  FLAG(VEXA_ATTR_REF_TRIG_TDC_ENABLE, SESSION, VI_FALSE)                                           \
  TEXT(VEXA_ATTR_EXPORTED_START_TRIGGER_OUTPUT_TERMINAL, SESSION, "", nullptr)                     \
  TEXT(VEXA_ATTR_5_VOLT_POWER_OUTPUT_TERM, SESSION, "", nullptr)                                   \
  TEXT(VEXA_ATTR_OUTPUT_CLOCK_SOURCE, SESSION, "", nullptr)                                        \
  TEXT(VEXA_ATTR_EXPORTED_SAMPLE_CLOCK_OUTPUT_TERMINAL, SESSION, "", nullptr)                      \
  ANY(VEXA_ATTR_TRIGGER_DELAY_TIME, ViReal64, SESSION, 0)                                          \
  ANY(VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, ViReal64, SESSION, VEXA_SIM_TIMEBASE_RATE)                 \
  FLAG(VEXA_ATTR_SYNCHRONIZATION_REQUIRED, SESSION, VI_FALSE)                                      \
  FLAG(VEXA_ATTR_SYNCHRONIZATION_ENABLED, SESSION, VI_FALSE)                                       \
  ANY(VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET, ViReal64, SESSION, 0)                                \
  ANY(VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE, ViInt32, SESSION, 0)                                   \
  ANY(VEXA_ATTR_MEMORY_SIZE, ViInt32, SESSION, VEXA_SIM_MEMORY_SIZE)                               \
  TEXT(VEXA_ATTR_SERIAL_NUMBER, SESSION, VEXA_SIM_SERIAL_NUMBER, nullptr)                          \
  TEXT(VEXA_ATTR_MODEL, SESSION, VEXA_SIM_MODEL, nullptr)                                          \
  ANY(VEXA_ATTR_INPUT_IMPEDANCE, ViReal64, CHANNEL, VEXA_SIM_INPUT_IMPEDANCE)                      \
  ANY(VEXA_ATTR_MAX_INPUT_FREQUENCY, ViReal64, CHANNEL, VEXA_SIM_MAX_INPUT_FREQUENCY)              \
  ANY(VEXA_ATTR_SAMPLE_MODE, ViInt32, SESSION, 0)                                                  \
  ANY(VEXA_ATTR_FETCH_NUM_RECORDS, ViInt32, SESSION, -1)                                           \
  FLAG(VEXA_ATTR_FETCH_INTERLEAVED_DATA, SESSION, VI_FALSE)                                        \
  FLAG(VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA, SESSION, VI_FALSE)                                     \
  ANY(VEXA_ATTR_POINTS_DONE, ViReal64, SESSION, 0)                                                 \
  ANY(VEXA_ATTR_POLL_INTERVAL, ViInt32, SESSION, VEXA_SIM_POLL_INTERVAL)                           \
  FLAG(VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, SESSION, VI_FALSE)                                      \
  ANY(VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, ViReal64, SESSION, VEXA_SIM_MAX_REAL_TIME_RATE)     \
  ANY(VEXA_ATTR_HORZ_TIME_PER_RECORD, ViReal64, SESSION, VEXA_SIM_TIME_PER_RECORD)                 \
  FLAG(VEXA_ATTR_ENABLE_TIME_INTERLEAVED_SAMPLING, SESSION, VI_FALSE)                              \
  ANY(VEXA_ATTR_RIS_NUM_AVG, ViInt32, SESSION, 1)                                                  \
  ANY(VEXA_ATTR_RIS_METHOD, ViInt32, SESSION, 0)                                                   \
  FIXED(VEXA_ATTR_REVISION, SESSION, VEXA_SIM_DRIVER_REVISION)                                     \
  FIXED(VEXA_ATTR_FIRMWARE_REVISION, SESSION, VEXA_SIM_FIRMWARE_REVISION)                          \
  FIXED(VEXA_ATTR_DRIVER_VENDOR, SESSION, VEXA_SIM_DRIVER_VENDOR)                                  \
  FIXED(VEXA_ATTR_DESCRIPTION, SESSION, VEXA_SIM_DESCRIPTION)

// The measurement functions, the digitizer's own errors and the fetch data types: vexa_simulated.h.

#ifdef __cplusplus
#include <string>

#include "device_core.h"

namespace vexadevice {

// The English description of a status code.
std::string describe(ViStatus code);

// Sample k of channel c as the formula above gives it.
double simulatedSample(int channel, long long k, double range, double offset, int coupling,
                       int record = 0);
// Sample k of record r of channel c under the fill pattern with factor m.
double fillSample(double m, int channel, int record, long long k);

struct Digitizer : Recorder {
  // A name the digitizer leaves out answers the status set for it, or 0xBFFA0011 when none was;
  // an error is recorded on the session like every other failing call's.
  static ViStatus unsupported(const Switch& sw, ViSession vi);
  static ViStatus InitWithOptions(const Switch& sw, ViConstString resourceName, ViBoolean idQuery,
                                  ViBoolean resetDevice, ViConstString optionString, ViSession* vi);
  static ViStatus close(const Switch& sw, ViSession vi);

  static ViStatus ConfigureVertical(const Switch& sw, ViSession vi, ViConstString channelList,
                                    ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                    ViReal64 probeAttenuation, ViBoolean enabled);
  static ViStatus ConfigureHorizontalTiming(const Switch& sw, ViSession vi, ViReal64 minSampleRate,
                                            ViInt32 minNumPts, ViReal64 refPosition,
                                            ViInt32 numRecords, ViBoolean enforceRealtime);
  static ViStatus ConfigureTriggerEdge(const Switch& sw, ViSession vi, ViConstString triggerSource,
                                       ViReal64 level, ViInt32 slope, ViInt32 triggerCoupling,
                                       ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerImmediate(const Switch& sw, ViSession vi);
  static ViStatus InitiateAcquisition(const Switch& sw, ViSession vi);
  static ViStatus Abort(const Switch& sw, ViSession vi);
  static ViStatus AcquisitionStatus(const Switch& sw, ViSession vi, ViInt32* acquisitionStatus);
  static ViStatus ActualRecordLength(const Switch& sw, ViSession vi, ViInt32* recordLength);
  static ViStatus SampleRate(const Switch& sw, ViSession vi, ViReal64* sampleRate);
  static ViStatus ActualNumWfms(const Switch& sw, ViSession vi, ViConstString channelList,
                                ViInt32* numWfms);
  static ViStatus GetSessionState(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViInt32* sessionState);
  static ViStatus GetScalingCoefficients(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViInt32 bufferSize, vexa_coefficientInfo coefficientInfo[],
                                         ViInt32* numberOfCoefficientSets);

  static ViStatus Commit(const Switch& sw, ViSession vi);
  static ViStatus Uncommit(const Switch& sw, ViSession vi);
  static ViStatus ConfigureTriggerGlitch(const Switch& sw, ViSession vi,
                                         ViConstString triggerSource, ViReal64 level,
                                         ViReal64 width, ViInt32 polarity, ViInt32 glitchCondition,
                                         ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerHysteresis(const Switch& sw, ViSession vi,
                                             ViConstString triggerSource, ViReal64 level,
                                             ViReal64 hysteresis, ViInt32 slope,
                                             ViInt32 triggerCoupling, ViReal64 holdoff,
                                             ViReal64 delay);
  static ViStatus ConfigureTriggerWindow(const Switch& sw, ViSession vi,
                                         ViConstString triggerSource, ViReal64 lowLevel,
                                         ViReal64 highLevel, ViInt32 windowMode,
                                         ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerRunt(const Switch& sw, ViSession vi, ViConstString triggerSource,
                                       ViReal64 lowThreshold, ViReal64 highThreshold,
                                       ViInt32 polarity, ViInt32 triggerCoupling, ViReal64 holdoff,
                                       ViReal64 delay);
  static ViStatus ConfigureTriggerDigital(const Switch& sw, ViSession vi,
                                          ViConstString triggerSource, ViInt32 slope,
                                          ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerVideo(const Switch& sw, ViSession vi, ViConstString triggerSource,
                                        ViBoolean enableDcRestore, ViInt32 signalFormat,
                                        ViInt32 event, ViInt32 lineNumber, ViInt32 polarity,
                                        ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerWidth(const Switch& sw, ViSession vi, ViConstString triggerSource,
                                        ViReal64 level, ViReal64 lowThreshold,
                                        ViReal64 highThreshold, ViInt32 polarity, ViInt32 condition,
                                        ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay);
  static ViStatus ConfigureTriggerSoftware(const Switch& sw, ViSession vi, ViReal64 holdoff,
                                           ViReal64 delay);
  static ViStatus SendSoftwareTriggerEdge(const Switch& sw, ViSession vi, ViInt32 whichTrigger);

  static ViStatus ResetAllAttributes(const Switch& sw, ViSession vi);
  static ViStatus reset(const Switch& sw, ViSession vi);
  static ViStatus ResetDevice(const Switch& sw, ViSession vi);
  static ViStatus Disable(const Switch& sw, ViSession vi);
  static ViStatus ProbeCompensationSignalStart(const Switch& sw, ViSession vi);
  static ViStatus ProbeCompensationSignalStop(const Switch& sw, ViSession vi);
  static ViStatus RequestPrivilege(const Switch& sw, ViSession vi, ViInt32 privilege);
  static ViStatus ConfigureAcquisition(const Switch& sw, ViSession vi, ViInt32 acquisitionType);
  static ViStatus CalSelfCalibrate(const Switch& sw, ViSession vi, ViConstString channelList,
                                   ViInt32 option);
  static ViStatus self_test(const Switch& sw, ViSession vi, ViInt16* selfTestResult,
                            ViChar selfTestMessage[]);
  static ViStatus revision_query(const Switch& sw, ViSession vi, ViChar driverRevision[],
                                 ViChar firmwareRevision[]);
  static ViStatus GetAttributeFlags(const Switch& sw, ViSession vi, ViAttr attributeId,
                                    ViInt32* flags, ViBoolean* booleanValue);
  static ViStatus ConfigureChanCharacteristics(const Switch& sw, ViSession vi,
                                               ViConstString channelList, ViReal64 inputImpedance,
                                               ViReal64 maxInputFrequency);
  static ViStatus ConfigureEqualizationFilterCoefficients(const Switch& sw, ViSession vi,
                                                          ViConstString channelList,
                                                          ViInt32 numberOfCoefficients,
                                                          ViReal64 coefficients[]);
  static ViStatus GetEqualizationFilterCoefficients(const Switch& sw, ViSession vi,
                                                    ViConstString channel,
                                                    ViInt32 numberOfCoefficients,
                                                    ViReal64 coefficients[]);
  static ViStatus GetFrequencyResponse(const Switch& sw, ViSession vi, ViConstString channel,
                                       ViInt32 bufferSize, ViReal64 frequencies[],
                                       ViReal64 amplitudes[], ViReal64 phases[],
                                       ViInt32* numberOfFrequencies);
  static ViStatus ParseNumberOfChannels(const Switch& sw, ViSession vi, ViConstString channelList,
                                        ViUInt32* numberOfChannels);
  static ViStatus GetNormalizationCoefficients(const Switch& sw, ViSession vi,
                                               ViConstString channelList, ViInt32 bufferSize,
                                               vexa_coefficientInfo coefficientInfo[],
                                               ViInt32* numberOfCoefficientSets);
  static ViStatus SampleMode(const Switch& sw, ViSession vi, ViInt32* sampleMode);
  static ViStatus ActualMeasWfmSize(const Switch& sw, ViSession vi, ViInt32 arrayMeasFunction,
                                    ViInt32* measWaveformSize);

  static ViStatus DisableParentSessionAutoClose(const Switch& sw, ViSession vi);
  static ViStatus GetChannelName(const Switch& sw, ViSession vi, ViInt32 index, ViInt32 bufferSize,
                                 ViChar channelString[]);
  static ViStatus AttributeWasSetByUser(const Switch& sw, ViSession vi, ViConstString channelList,
                                        ViAttr attributeId, ViBoolean* wasSetByUser);
  static ViStatus ResetAttribute(const Switch& sw, ViSession vi, ViConstString channelList,
                                 ViAttr attributeId);

  static ViStatus Read(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64 timeout,
                       ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]);
  static ViStatus Fetch(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64 timeout,
                        ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                ViReal64 timeout, ViInt32 numSamples, ViInt16 waveform[],
                                vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchBinary8(const Switch& sw, ViSession vi, ViConstString channelList,
                               ViReal64 timeout, ViInt32 numSamples, ViInt8 waveform[],
                               vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchBinary32(const Switch& sw, ViSession vi, ViConstString channelList,
                                ViReal64 timeout, ViInt32 numSamples, ViInt32 waveform[],
                                vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchComplex(const Switch& sw, ViSession vi, ViConstString channelList,
                               ViReal64 timeout, ViInt32 numSamples,
                               ZUComplexNumber_struct waveform[], vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchComplexBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                       ViReal64 timeout, ViInt32 numSamples,
                                       ZUComplexI16_struct waveform[], vexa_wfmInfo wfmInfo[]);
  static ViStatus GetStartTimestampInformation(const Switch& sw, ViSession vi,
                                               ViUInt32* timestampWord0, ViUInt32* timestampWord1,
                                               ViUInt32* timestampWord2, ViUInt32* timestampWord3,
                                               ViReal64* timeOffset);
  static ViStatus CachedFetch(const Switch& sw, ViSession vi, ViConstString channelList,
                              ViInt32 numSamples, ViInt32 dataType, ViAddr waveform,
                              vexa_wfmInfo wfmInfo[]);
  static ViStatus FetchMeasurementStats(const Switch& sw, ViSession vi, ViConstString channelList,
                                        ViReal64 timeout, ViInt32 scalarMeasFunction,
                                        ViReal64 result[], ViReal64 mean[], ViReal64 stdev[],
                                        ViReal64 min[], ViReal64 max[], ViInt32 numInStats[]);
  static ViStatus ClearWaveformMeasurementStats(const Switch& sw, ViSession vi,
                                                ViConstString channelList,
                                                ViInt32 clearableMeasurementFunction);
  static ViStatus ClearWaveformProcessing(const Switch& sw, ViSession vi,
                                          ViConstString channelList);
  static ViStatus FetchArrayMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                        ViReal64 timeout, ViInt32 arrayMeasFunction,
                                        ViInt32 measWfmSize, ViReal64 measWfm[],
                                        vexa_wfmInfo wfmInfo[]);
  static ViStatus ReadMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViReal64 timeout, ViInt32 scalarMeasFunction, ViReal64 result[]);
  static ViStatus FetchMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                   ViReal64 timeout, ViInt32 scalarMeasFunction, ViReal64 result[]);

  static ViStatus QVInitWithOptions(const Switch& sw, ViConstString resourceName, ViBoolean idQuery,
                                    ViBoolean resetDevice, ViConstString optionString,
                                    ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                             ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVClose(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                          ViChar errorText[]);
  static ViStatus QVGetError(const Switch& sw, ViSession vi, ViStatus* errorCode,
                             ViInt32 bufferSize, ViChar description[]);
  static ViStatus QVGetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                    ViInt32 bufferSize, ViChar errorMessage[]);
  static ViStatus QVGenericFetch(const Switch& sw, ViSession vi, ViConstString channel,
                                 ViReal64 timeout, ViInt32 numSamples, ViInt32 dataType,
                                 ViInt32* actualSamples, ViReal64* absoluteInitialX,
                                 ViReal64* relativeInitialX, ViReal64* xIncrement, ViReal64* offset,
                                 ViReal64* gain, ViReal64* reserved1, ViReal64* reserved2,
                                 ViAddr wfm);
  static ViStatus QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                             ViBoolean reset, ViConstString optionString,
                                             ViConstString serverSessionName,
                                             ViConstString serverAddress, ViUInt16 serverPort,
                                             ViSession* newVi, ViInt32 errorTextSize,
                                             ViChar errorText[]);
  static ViStatus QVAttachGrpcSession(const Switch& sw, ViConstString serverSessionName,
                                      ViConstString serverAddress, ViUInt16 serverPort,
                                      ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVDetachGrpcSession(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                                      ViChar errorText[]);

  static ViStatus CalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                           ViSession* newSessionHandle);
  static ViStatus CalEnd(const Switch& sw, ViSession vi, ViInt32 action);
  static ViStatus CalChangePassword(const Switch& sw, ViSession vi, ViConstString oldPassword,
                                    ViConstString newPassword);
  static ViStatus ConfigureChannel(const Switch& sw, ViSession vi, ViConstString channel,
                                   ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                   ViReal64 probeAttenuation, ViBoolean enabled);
  static ViStatus FetchWaveform(const Switch& sw, ViSession vi, ViConstString channel,
                                ViInt32 waveformSize, ViReal64 waveform[], ViInt32* actualPoints,
                                ViReal64* initialX, ViReal64* xIncrement);
  static ViStatus error_message(const Switch& sw, ViSession vi, ViStatus errorCode,
                                ViChar errorMessage[256]);

  static ViStatus GetError(const Switch& sw, ViSession vi, ViStatus* errorCode, ViInt32 bufferSize,
                           ViChar description[]);
  static ViStatus GetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                  ViInt32 bufferSize, ViChar errorMessage[]);
  static ViStatus errorHandler(const Switch& sw, ViSession vi, ViStatus errorCode,
                               ViChar* errorSource, ViChar errorDescription[642]);

#define VEXA_SIM_ATTRIBUTE_FUNCTIONS(T, OUT, IN)                                               \
  static ViStatus GetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                  ViAttr attributeId, OUT);                                    \
  static ViStatus SetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                  ViAttr attributeId, IN);                                     \
  static ViStatus CheckAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList, \
                                    ViAttr attributeId, IN);
  VEXA_SIM_ATTRIBUTE_FUNCTIONS(ViInt32, ViInt32* value, ViInt32 value)
  VEXA_SIM_ATTRIBUTE_FUNCTIONS(ViInt64, ViInt64* value, ViInt64 value)
  VEXA_SIM_ATTRIBUTE_FUNCTIONS(ViReal64, ViReal64* value, ViReal64 value)
  VEXA_SIM_ATTRIBUTE_FUNCTIONS(ViSession, ViSession* value, ViSession value)
  VEXA_SIM_ATTRIBUTE_FUNCTIONS(ViBoolean, ViBoolean* value, ViBoolean value)
#undef VEXA_SIM_ATTRIBUTE_FUNCTIONS
  static ViStatus GetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                       ViAttr attributeId, ViInt32 bufferSize, ViChar value[]);
  static ViStatus SetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                       ViAttr attributeId, ViConstString value);
  static ViStatus CheckAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViConstString value);

#define VEXA_SIM_OPTIONS_GETTER(T, Pointer)                                                 \
  static ViStatus GetAttributeWithOptions##T(const Switch& sw, ViSession vi,                \
                                             ViConstString channelList, ViAttr attributeId, \
                                             ViInt32 optionFlags, Pointer value);
  VEXA_SIM_OPTIONS_GETTER(ViInt32, ViInt32*)
  VEXA_SIM_OPTIONS_GETTER(ViInt64, ViInt64*)
  VEXA_SIM_OPTIONS_GETTER(ViReal64, ViReal64*)
  VEXA_SIM_OPTIONS_GETTER(ViSession, ViSession*)
  VEXA_SIM_OPTIONS_GETTER(ViBoolean, ViBoolean*)
#undef VEXA_SIM_OPTIONS_GETTER
  static ViStatus GetAttributeWithOptionsViString(const Switch& sw, ViSession vi,
                                                  ViConstString channelList, ViAttr attributeId,
                                                  ViInt32 optionFlags, ViInt32 bufSize,
                                                  ViChar value[]);
};

}  // namespace vexadevice
#endif

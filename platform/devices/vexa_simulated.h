/*
 * vexa_simulated.h - the values that the simulated digitizer's functions and attributes take.
 *
 * These belong to the device, not to libvexa: a program that drives the simulated digitizer
 * (directly, or as the instruments of a multi-instrument session) includes this header beside
 * vexa.h. It is installed next to the digitizer's plug-ins, in lib/vexa/simulated/.
 * C99 and C++; it needs only vexa_types.h.
 */
#ifndef VEXA_SIMULATED_H
#define VEXA_SIMULATED_H

#include "vexa_types.h"

/* VEXA_ATTR_VERTICAL_COUPLING, and the coupling of vexa_ConfigureVertical. */
#define VEXA_SIM_COUPLING_AC 0
#define VEXA_SIM_COUPLING_DC 1

/* VEXA_ATTR_TRIGGER_TYPE: an edge trigger (vexa_ConfigureTriggerEdge) or an immediate one
 * (vexa_ConfigureTriggerImmediate). */
#define VEXA_SIM_TRIGGER_EDGE 1
#define VEXA_SIM_TRIGGER_IMMEDIATE 6

/* VEXA_ATTR_TRIGGER_SLOPE, and the slope of vexa_ConfigureTriggerEdge. */
#define VEXA_SIM_SLOPE_NEGATIVE 0
#define VEXA_SIM_SLOPE_POSITIVE 1

/* The channel table of a session: VEXA_SIM_CHANNEL_COUNT channels named "0" to "3". */
#define VEXA_SIM_CHANNELS "0,1,2,3"
#define VEXA_SIM_CHANNEL_COUNT 4

/* vexa_GetSessionState: a session opens needing a commit; vexa_Commit, vexa_InitiateAcquisition
 * and vexa_Abort move it on. */
#define VEXA_SIM_SESSION_STATE 1 /* the state a session opens in */
#define VEXA_SIM_STATE_NEEDS_COMMIT 1
#define VEXA_SIM_STATE_NEEDS_COMMIT_AGAIN 2
#define VEXA_SIM_STATE_COMMITTED 4
#define VEXA_SIM_STATE_RUNNING 8

/* vexa_AcquisitionStatus. */
#define VEXA_SIM_ACQUISITION_IN_PROGRESS 0
#define VEXA_SIM_ACQUISITION_COMPLETE 1

/* The scalar measurement functions of vexa_ReadMeasurement, vexa_FetchMeasurement and
 * vexa_FetchMeasurementStats, over the samples of each record. */
#define VEXA_SIM_MEAS_FREQUENCY 2
#define VEXA_SIM_MEAS_PERIOD 3
#define VEXA_SIM_MEAS_VRMS 4
#define VEXA_SIM_MEAS_VPP 5
#define VEXA_SIM_MEAS_MAX 6
#define VEXA_SIM_MEAS_MIN 7
#define VEXA_SIM_MEAS_AVERAGE 10
#define VEXA_SIM_MEAS_SIGNAL_FREQUENCY 1008 /* as 2 */
#define VEXA_SIM_MEAS_SIGNAL_AMPLITUDE 1009 /* (maximum - minimum) / 2 */
#define VEXA_SIM_MEAS_ALL_STATISTICS 10000  /* ClearWaveformMeasurementStats: every measurement */

/* vexa_CachedFetch: the data types, by the size of their elements. */
#define VEXA_SIM_CACHED_INT8 1
#define VEXA_SIM_CACHED_INT16 2
#define VEXA_SIM_CACHED_INT32 4
#define VEXA_SIM_CACHED_REAL64 8

/* vexa_QVGenericFetch: the one dataType, whose wfm addresses a ViReal64 array. */
#define VEXA_SIM_QV_DATA_REAL64 0

/* vexa_GetAttributeWithOptionsViReal64's option flags that ask VEXA_ATTR_INPUT_IMPEDANCE for the
 * reference value that auto-setup's ranges describe. */
#define VEXA_SIM_OPTIONS_REFERENCE 2

/* The digitizer's own errors. */
#define VEXA_SIM_ERROR_NO_ACQUISITION ((ViStatus)0xBFFA4F00) /* fetch before any acquisition */
#define VEXA_SIM_ERROR_NO_PERIOD ((ViStatus)0xBFFA4F01)      /* fewer than two rising crossings */
#define VEXA_SIM_ERROR_WRONG_PASSWORD ((ViStatus)0xBFFA4F02) /* QVCalStart refused the password */
#define VEXA_SIM_ERROR_UNKNOWN_SERVER_SESSION ((ViStatus)0xBFFA4F03) /* no session of that name */
#define VEXA_SIM_ERROR_NAME_IN_USE ((ViStatus)0xBFFA4F04) /* a session is filed under the name */

#endif /* VEXA_SIMULATED_H */

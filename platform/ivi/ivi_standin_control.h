/*
 * ivi_standin_control.h - the stand-in IVI engine (platform/ivi, libivi.so.2) and its test
 * controls.
 *
 * The stand-in replaces the IVI engine for tests: one shared library, soname libivi.so.2, also
 * reachable as libivi.so, exporting every function of ivi_engine.h. It behaves for real where the
 * driver relies on the engine and answers IVI_ERROR_FUNCTION_NOT_SUPPORTED everywhere else. It is
 * test infrastructure and never part of a product library.
 *
 * Decisions the driver leaves to the engine, made here:
 *
 *  - Error records. Each session has one record {primary, secondary, elaboration}; VI_NULL has one
 *    record per thread. Ivi_SetErrorInfo with overwrite = VI_TRUE always replaces the record. With
 *    overwrite = VI_FALSE:
 *        an empty record (primary 0, secondary 0, no elaboration) takes anything;
 *        a pending warning (primary > 0) is replaced by an error (primary < 0) and by nothing else;
 *        a pending error (primary < 0) is never replaced.
 *    Elaborations are kept whole, whatever their length; Ivi_GetErrorInfo copies at most 1023
 *    characters and reads and clears the record; the attributes IVI_ATTR_PRIMARY_ERROR,
 * IVI_ATTR_SECONDARY_ERROR and IVI_ATTR_ERROR_ELABORATION read it without clearing (the elaboration
 * whole, by the buffer rule). Engine functions report their own failures by their result only: the
 * record changes only through Ivi_SetErrorInfo, Ivi_GetErrorInfo and Ivi_ClearErrorInfo.
 *
 *  - A handle the engine does not know (never opened, or already disposed) stands for VI_NULL in
 *    the error-record functions, as the IVI-C convention has it: Ivi_SetErrorInfo, Ivi_GetErrorInfo
 *    and Ivi_ClearErrorInfo through it use the calling thread's VI_NULL record, so that
 *    vexa_GetError(VI_NULL, ...) describes a call that failed on a bad handle.
 *
 *  - Ivi_ParamPositionError(n), n = 1..9: IVI_ERROR_PARAMETER_BASE + n, nine
 *    distinct negative codes; any other n answers IVI_ERROR_INVALID_PARAMETER.
 *
 *  - Option strings of Ivi_SpecificDriverNew: comma-separated Key=Value items, keys compared
 * without regard to case and trimmed: Simulate, RangeCheck, QueryInstrStatus, Cache,
 * RecordCoercions, InterchangeCheck take 1/0, true/false or VI_TRUE/VI_FALSE (defaults: RangeCheck
 * and Cache 1, the others 0); DriverSetup takes the text up to the next comma, as written, and
 * keeps its first 511 characters (IVI_ATTR_DRIVER_SETUP never holds more, however it is written).
 * An option string without any "=" is all DriverSetup. Unknown keys answer
 * IVI_ERROR_BAD_OPTION_NAME, an item without a value IVI_ERROR_MISSING_OPTION_VALUE, a bad boolean
 * IVI_ERROR_BAD_OPTION_VALUE; each refusal is recorded on the null session (Ivi_SetErrorInfo
 * without overwrite) with an elaboration that names the item, e.g. "Unknown option "Bogus"."
 *
 *  - Logical names (Ivi_GetInfoFromResourceName) are read, at every call, from the file named by
 * the environment variable VEXA_IVI_LOGICAL_NAMES: one "name|resource|options" per line, blank
 * lines and lines starting with "#" ignored, names compared without regard to case. For a logical
 * name the resolved options are the configured ones followed by "," and the caller's (the caller's
 *    keys win); otherwise the caller's name and options come back unchanged. No variable or no
 *    file: no logical names.
 *
 *  - Session locks are recursive per thread: every Ivi_LockSession needs its Ivi_UnlockSession
 *    before another thread gets the lock. callerHasLock may be null; when given, Ivi_LockSession
 * does nothing if it is already VI_TRUE and sets it to VI_TRUE after locking, Ivi_UnlockSession
 * does nothing if it is VI_FALSE and sets it to VI_FALSE after unlocking. Ivi_Dispose wakes the
 *    threads waiting for the lock with IVI_ERROR_INVALID_SESSION_HANDLE. An unlock by a thread that
 *    does not hold the lock answers IVI_ERROR_SESSION_NOT_LOCKED.
 *
 *  - Attributes: a set marks the value as set by the user unless its option flags hold
 *    IVI_VAL_DONT_MARK_AS_SET_BY_USER; a reset restores the default and clears the mark. A set
 *    through a range table is checked (when RangeCheck is on, and always by the check functions)
 *    and, for a coerced table, stores the entry's coerced value. Read and write callbacks are not
 *    supported: an add with one answers IVI_ERROR_FUNCTION_NOT_SUPPORTED. Names of repeated
 *    capabilities (the channel table is the repeated capability "Channel") are coerced to their
 *    table spelling without regard to case.
 *
 *  - Handles are non-zero 32-bit numbers, never reused within a process.
 *
 * Every function may be called from any thread, on different sessions and on the same session.
 */
#ifndef IVI_STANDIN_CONTROL_H
#define IVI_STANDIN_CONTROL_H

#include "ivi_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The next call of the engine function of that name returns `result` without running (one forced
 * result per function; a later force replaces an earlier one not yet used). A function that does
 * not return ViStatus returns the value converted to its type (a null pointer for a pointer).
 * Unknown name: IVI_ERROR_INVALID_PARAMETER. */
ViStatus ivistandin_ForceNextResult(ViConstString functionName, ViStatus result);

/* Calls of the engine function of that name since load or the last ivistandin_ResetControl
 * (forced calls included); -1 for an unknown name. */
ViInt64 ivistandin_CallCount(ViConstString functionName);

/* Forgets every call count and every forced result not yet used. */
void ivistandin_ResetControl(void);

/* Queues an interchange-check warning on a session, as Ivi_LogInterchangeWarning does, without
 * counting an engine call. */
ViStatus ivistandin_QueueInterchangeWarning(ViSession vi, ViConstString warning);

/* Sessions open now (made by Ivi_SpecificDriverNew and not yet disposed). */
ViInt32 ivistandin_OpenSessionCount(void);

#ifdef __cplusplus
}
#endif

#endif /* IVI_STANDIN_CONTROL_H */

/*
 * Stand-in for the synchronisation library libzumeld.so: test infrastructure, never part of a
 * product library. libvexacxp opens it by that file name and binds its 22 zuMeld_* names (the
 * exports are generated from api/zumeld.api). Every choice the stand-in makes is stated here.
 *
 * Behaviour of the exported functions:
 *  - zuMeld_ConfigureForHomogeneousTriggers, zuMeld_Synchronize and zuMeld_Initiate log each call
 *    (per function: call count, and of the last call the handles, minTime (0 for the functions
 *    without it) and the calling thread) and answer the status scripted for that function;
 *    without a script they answer 0.
 *  - zuMeld_Initiate, when its scripted answer is 0, calls vexa_InitiateAcquisition of the libvexa
 *    already loaded in the process on each handle in order and answers the first non-zero status
 *    (0 when all succeed); libvexa is found by its name libvexa.so, else among the global symbols.
 *    A scripted non-zero answer is returned without initiating anything. When no libvexa with
 *    vexa_InitiateAcquisition is loaded, it answers
 *    IVI_ERROR_FUNCTION_NOT_SUPPORTED (0xBFFA0011). A null handle array with a non-zero count
 *    answers IVI_ERROR_INVALID_PARAMETER (0xBFFA0078) for all three functions.
 *  - Each call of the three also goes into one ordered call log (zumeldstandin_LogAt): the
 *    function, its handles, its minTime and when it was called (CLOCK_MONOTONIC, ns, comparable
 *    with the device stand-in's standin_callTime).
 *  - zuMeld_GetExtendedErrorInfo(buffer, size) answers the length of the error text (0 when there
 *    is none) whatever the buffer; with a buffer and a size above 0 it copies at most size - 1
 *    characters and a NUL. The error text is the one zumeldstandin_SetExtendedErrorText set last,
 *    or the text scripted with zumeldstandin_ScriptError for the function that last answered its
 *    scripted status, whichever came later.
 *  - The variant built as <build>/platform/zumeld/nosync/libzumeld.so (target
 *    vexa_zumeld_standin_nosync) is the same library without the export zuMeld_Synchronize: a
 *    binding finds that one name missing. Its scripts, logs and texts are its own.
 *  - The 18 other names take no arguments and answer IVI_ERROR_FUNCTION_NOT_SUPPORTED (0xBFFA0011).
 *
 * Scripts, logs and the texts are process-wide and guarded by one mutex; the functions may be
 * called from any thread.
 */
#ifndef ZUMELD_STANDIN_H
#define ZUMELD_STANDIN_H

#include "zumeld.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The next `times` calls of the function (one of the three logging functions, by its full name)
 * answer `status`; times < 0: every call until zumeldstandin_Reset. Afterwards it answers 0 again.
 * A later script replaces an earlier one. Unknown name: 0xBFFA0078, else 0. */
ViStatus zumeldstandin_ScriptStatus(ViConstString functionName, ViStatus status, ViInt32 times);

/* As zumeldstandin_ScriptStatus; each time the function answers `status`, the error text becomes
 * `text` (null: ""). zumeldstandin_ScriptStatus for the function drops the text again. */
ViStatus zumeldstandin_ScriptError(ViConstString functionName, ViStatus status, ViConstString text,
                                   ViInt32 times);

/* Calls of the three logging functions recorded since load or the last reset. */
ViInt32 zumeldstandin_LogSize(void);

/* The index-th call of the ordered log: its function's full name into functionName (cut to
 * nameSize - 1 characters and a NUL; may be null), up to `capacity` handles into `handles` (may be
 * null), its minTime and the time it was recorded (each when not null). Answers its handle count,
 * or -1 when there is no such call. */
ViInt32 zumeldstandin_LogAt(ViInt32 index, ViChar functionName[], ViInt32 nameSize,
                            ViSession handles[], ViInt32 capacity, ViReal64* minTime,
                            long long* nanoseconds);

/* The text zuMeld_GetExtendedErrorInfo answers; null or "" for none. */
void zumeldstandin_SetExtendedErrorText(ViConstString text);

/* Calls of the function since load or the last reset; -1 for a name that is not logged. */
ViInt32 zumeldstandin_CallCount(ViConstString functionName);

/* Of the function's last call: up to `capacity` handles copied into `handles` (may be null), the
 * minTime into *minTime and the calling thread's pthread_t into *thread (each when not null).
 * Answers the handle count of that call, -1 when the function was never called or is not logged. */
ViInt32 zumeldstandin_LastCall(ViConstString functionName, ViSession handles[], ViInt32 capacity,
                               ViReal64* minTime, unsigned long* thread);

/* Forgets every script, log and the error text. */
void zumeldstandin_Reset(void);

/* How many times the library has been loaded into this process (its initialiser ran). */
ViInt32 zumeldstandin_LoadCount(void);

#ifdef __cplusplus
}
#endif

#endif /* ZUMELD_STANDIN_H */

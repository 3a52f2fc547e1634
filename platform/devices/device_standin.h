/*
 * device_standin.h - the device plug-in stand-in (platform/devices) and its test controls.
 *
 * One source, generated from vexa_api.json, built under each plug-in name of the plug-in table:
 * every name of the ten function tables is defined as <prefix><name>, where the prefix is fixed at
 * build time (the plug-in's symbol prefix); SetQVRTTLSIndex is defined under the bare name as well,
 * and ConfigureVertical once more under the prefix in other case (lower case, or upper case for an
 * all-lower-case prefix): a decoy that must never be bound.
 * A generated version script decides which of them a variant exports:
 *
 *   all          every table name under the prefix, and the bare SetQVRTTLSIndex
 *   three        only SetCloseFunctionPointer, InitWithOptions and close, plus the two decoys
 *                (<other-case prefix>ConfigureVertical, <prefix>SetQVRTTLSIndex)
 *   none         none of the table names
 *   noclose      as all, without SetCloseFunctionPointer
 *   tlsprefixed  SetCloseFunctionPointer and <prefix>SetQVRTTLSIndex (never the bare name)
 *   cxp          the 115 names that the channel expansion plug-in exports
 *   miscased     as all, with error_message exported only as <prefix>Error_Message
 *
 * Each built variant lies in a directory of its own under the real file name of its plug-in
 * (for instance <build>/devices/standard/libvexadmf2u.so); tests put the directory on the loader
 * path in their CTest environment.
 *
 * Every body first records the call (name and arguments, in call order) when calls are recorded,
 * then applies the switches set for its name: it sleeps, then throws (std::runtime_error or an
 * int) when told to.
 * What it answers then depends on the device the build gives it:
 *
 * The recording device (sets "standard" and "three"): every name answers the status a test set
 * for it (0 when none was set). In addition:
 *   SetCloseFunctionPointer  keeps the pointer it is given (standin_closeFunction);
 *   InitWithOptions          unless its status is an error, opens a session of the IVI engine
 *                            (libivi.so.2, Ivi_SpecificDriverNew with prefix "vexa" and the
 *                            caller's option string) and writes its handle; an engine error is
 *                            returned instead of the set status;
 *   close                    disposes of the engine session (its error, if any, when no status
 *                            was set).
 *
 * The recording device's graphical-host creators (QVInitWithOptions, QVCalStart,
 * QVInitializeForGrpcSession, QVAttachGrpcSession) and CalStart open an engine session as
 * InitWithOptions does and write its handle; its QVClose and CalEnd close it as close does.
 * CalStart with an error status set still writes a handle: that of an engine session it opened
 * and closed again, which no caller may keep.
 *
 * The simulated digitizer (sets "simulated" and "simulatedcxp"; simulated_digitizer.h says what
 * it does): a name with an error status set answers that status without acting; otherwise the
 * digitizer acts, and a warning or success set for the name is answered when the digitizer
 * succeeds; a non-zero status answered so is recorded on the session's error record as well.
 * Names the digitizer does not implement answer 0xBFFA0011 unless a status was set. close always
 * closes the session, whatever status was set (only a per-resource error, below, keeps it open).
 * Arguments are recorded as "name=value;" each: integers in decimal, floating-point values in
 * hexadecimal as printf's "%a" writes them (every bit shows), texts in double quotes
 * ("(null)" for a null text), pointers (buffers, records, function pointers) as "ptr" or "null",
 * records passed by value as "record", except the 16-byte value of the private DPP family,
 * written as its two halves in hexadecimal, low first: "pair1={0x...,0x...};".
 *
 * Recording is off unless a test asks for it, so that a program using the installed plug-ins
 * keeps nothing per call and takes no lock for a log. It is on from the library's loading when
 * the environment holds VEXA_DEVICE_STANDIN_RECORD=1 then (the tests' shared support sets it in
 * every test process); <prefix>standin_setRecording turns it on or off from then on. Only
 * recorded calls are in the log below (standin_callCount ... standin_callInfo).
 *
 * Controls, exported by every variant under the variant's prefix, so that copies loaded with
 * RTLD_GLOBAL never answer for each other (the library is linked -Bsymbolic as well). A test may
 * dlopen a variant first to set statuses before libvexa asks for it:
 *
 *   ViStatus <prefix>standin_setStatus(const char* name, ViStatus status)  status of a name; 0
 *   void     <prefix>standin_reset(void)          forgets calls, statuses and the close pointer
 *                                   (whether calls are recorded stays as it is)
 *   void     <prefix>standin_setRecording(int on)  non-zero: calls are recorded from now on;
 *                                   0: no longer (the calls recorded so far stay)
 *   int      <prefix>standin_callCount(void)      calls recorded so far
 *   int      <prefix>standin_countOf(const char* name)   calls of one name
 *   int      <prefix>standin_callAt(int index, char* name, int nameSize, char* args,
 *                                   int argsSize)  the index-th call, texts cut to the sizes;
 *                                                  -1 when there is no such call
 *   long long <prefix>standin_callTime(int index)  when the index-th call was recorded
 *                                   (CLOCK_MONOTONIC, ns), to order calls across libraries; -1
 *   void*    <prefix>standin_closeFunction(void)  the pointer SetCloseFunctionPointer received
 *   ViStatus <prefix>standin_setSleep(const char* name, int milliseconds)  each call of the name
 *                                   sleeps that long before it answers; 0 stops it
 *   ViStatus <prefix>standin_setThrow(const char* name, int what)  each call of the name throws:
 *                                   VEXA_DEVICE_THROW_RUNTIME_ERROR a std::runtime_error,
 *                                   VEXA_DEVICE_THROW_INT the int VEXA_DEVICE_THROWN_INT,
 *                                   VEXA_DEVICE_THROW_NOTHING stops it; -1 for another value
 *   void     <prefix>standin_setCalibrationPassword(const char* password)  the one password
 *                                   QVCalStart accepts from now on; NULL (and standin_reset):
 *                                   any password again. Recorded calls show a password as
 *                                   "(hidden)", never its text
 *   int      <prefix>standin_openSessionCount(void)  sessions this library opened and has not
 *                                   closed (never cleared by standin_reset)
 *
 * The call log: every recorded call also keeps these fields apart, for tests that read the calls
 * of one session or one resource:
 *
 *   int      <prefix>standin_callInfo(int index, vexa_device_call* call)  the index-th call's
 *                                   fields (texts cut to their arrays, always terminated); 0, or
 *                                   -1 when there is no such call or call is NULL
 *
 *   function     the name
 *   vi           the argument vi (0 when the name has none)
 *   resource     the argument resourceName; for a call on a handle, the resource name its session
 *                was opened with (the simulated digitizer; "" for the recording device and for a
 *                handle it does not know)
 *   channel      the argument channelList, channel or channelName ("(null)" for a null text; ""
 *                when the name has none)
 *   attributeId  the argument attributeId (0 when none)
 *   value        the argument value: an integer in decimal, a floating-point value as printf's
 *                "%.17g" writes it, a text as it is ("(null)" for a null text); "" when none
 *   options      the argument optionString, or optionFlags in decimal; "" when none
 *   thread       the calling thread, as (unsigned long long)pthread_self()
 *
 * Per-resource switches, for the simulated digitizer (the recording device ignores them). Each
 * is keyed by the resource name a session is opened with (compared byte for byte); a NULL
 * resource sets it for every resource, and a resource's own setting comes first. standin_reset
 * clears them all. Each answers 0, or -1 for a NULL name or an argument out of range:
 *
 *   ViStatus <prefix>standin_setResourceStatus(const char* resource, const char* name,
 *                                   ViStatus status, const char* elaboration)
 *                                   an error answers instead of the name's work, a warning after
 *                                   it; either is recorded with elaboration (NULL: an English
 *                                   text naming the switch); 0 clears it
 *   ViStatus <prefix>standin_setResourceSleep(const char* resource, const char* name,
 *                                   int milliseconds)  the name sleeps that long before it acts
 *   ViStatus <prefix>standin_setResourceUnterminated(const char* resource, const char* name,
 *                                   int characters)  GetError, GetErrorMessage (and their QV
 *                                   forms) answer a text of that many characters and write
 *                                   min(characters, bufferSize) of them without a NUL; -1 stops it
 *   ViStatus <prefix>standin_setResourceProductCode(const char* resource, ViInt32 code)
 *                                   the product code its sessions report (read at opening)
 *   ViStatus <prefix>standin_setResourceChannelCount(const char* resource, ViInt32 count)
 *                                   1 .. 64 channels "0" .. "count-1" (read at opening)
 *   ViStatus <prefix>standin_setResourceLeftOut(const char* resource, ViAttr attributeId)
 *                                   its sessions open without the attribute (may be called for
 *                                   several)
 *   ViStatus <prefix>standin_setResourcePreset(const char* resource, const char* channel,
 *                                   ViAttr attributeId, const char* value)  the value its
 *                                   sessions open with (channel NULL or "": session-wide); value
 *                                   is read as the attribute's type (decimal, floating point,
 *                                   the text, 0 or 1)
 *   ViStatus <prefix>standin_setResourceFillPattern(const char* resource, ViBoolean on,
 *                                   ViReal64 factor)  fetches of its sessions write the fill
 *                                   pattern (simulated_digitizer.h) with m = factor
 *   ViStatus <prefix>standin_setResourceState(const char* resource, ViInt32 state)
 *                                   the session state its sessions open in (1 or more; read at
 *                                   opening; simulated_digitizer.h gives the transitions)
 *   ViStatus <prefix>standin_setResourceAcquisitionsComplete(const char* resource,
 *                                   ViBoolean complete)  VI_FALSE: an acquisition its sessions
 *                                   start never completes (read at opening); VI_TRUE: at once
 *   ViStatus <prefix>standin_setResourceSelfTest(const char* resource, ViInt16 result,
 *                                   const char* message)  what self_test of its sessions
 *                                   answers (read at opening); -1 for a NULL message
 *   ViStatus <prefix>standin_setResourceSilent(const char* resource, const char* channel,
 *                                   ViBoolean silent)  the channel (as the table spells it) of
 *                                   its sessions is silent: every sample equals its vertical
 *                                   offset (read at opening); -1 for a NULL channel
 *   ViStatus <prefix>standin_setResourceStartTimestamp(const char* resource, ViUInt32 word0,
 *                                   ViUInt32 word1, ViUInt32 word2, ViUInt32 word3,
 *                                   ViReal64 referenceX)  what GetStartTimestampInformation of its
 *                                   sessions answers (read at opening)
 *   ViStatus <prefix>standin_setResourceActualSamples(const char* resource, const char* channel,
 *                                   ViInt32 record, ViInt32 samples)  its sessions' fetches
 *                                   deliver at most `samples` samples of that channel's record
 *                                   (record -1: of every record; the exact record wins); samples
 *                                   -1 drops the setting; -1 for a NULL channel or a value below
 *                                   -1 (read at opening)
 */
#ifndef VEXA_DEVICE_STANDIN_H
#define VEXA_DEVICE_STANDIN_H

#include "vexa_types.h"

typedef ViStatus (*vexa_device_setStatus_fn)(const char* name, ViStatus status);
typedef void (*vexa_device_reset_fn)(void);
typedef void (*vexa_device_setRecording_fn)(int on);
typedef int (*vexa_device_callCount_fn)(void);
typedef int (*vexa_device_countOf_fn)(const char* name);
typedef int (*vexa_device_callAt_fn)(int index, char* name, int nameSize, char* args, int argsSize);
typedef long long (*vexa_device_callTime_fn)(int index);
typedef void* (*vexa_device_closeFunction_fn)(void);
typedef ViStatus (*vexa_device_setSleep_fn)(const char* name, int milliseconds);
typedef ViStatus (*vexa_device_setThrow_fn)(const char* name, int what);
typedef int (*vexa_device_openSessionCount_fn)(void);
typedef void (*vexa_device_setCalibrationPassword_fn)(const char* password);

typedef struct vexa_device_call {
  char function[64];
  ViSession vi;
  char resource[256];
  char channel[256];
  ViAttr attributeId;
  char value[256];
  char options[256];
  unsigned long long thread;
} vexa_device_call;

typedef int (*vexa_device_callInfo_fn)(int index, vexa_device_call* call);
typedef ViStatus (*vexa_device_setResourceStatus_fn)(const char* resource, const char* name,
                                                     ViStatus status, const char* elaboration);
typedef ViStatus (*vexa_device_setResourceSleep_fn)(const char* resource, const char* name,
                                                    int milliseconds);
typedef ViStatus (*vexa_device_setResourceUnterminated_fn)(const char* resource, const char* name,
                                                           int characters);
typedef ViStatus (*vexa_device_setResourceProductCode_fn)(const char* resource, ViInt32 code);
typedef ViStatus (*vexa_device_setResourceChannelCount_fn)(const char* resource, ViInt32 count);
typedef ViStatus (*vexa_device_setResourceLeftOut_fn)(const char* resource, ViAttr attributeId);
typedef ViStatus (*vexa_device_setResourcePreset_fn)(const char* resource, const char* channel,
                                                     ViAttr attributeId, const char* value);
typedef ViStatus (*vexa_device_setResourceFillPattern_fn)(const char* resource, ViBoolean on,
                                                          ViReal64 factor);
typedef ViStatus (*vexa_device_setResourceState_fn)(const char* resource, ViInt32 state);
typedef ViStatus (*vexa_device_setResourceAcquisitionsComplete_fn)(const char* resource,
                                                                   ViBoolean complete);
typedef ViStatus (*vexa_device_setResourceSelfTest_fn)(const char* resource, ViInt16 result,
                                                       const char* message);
typedef ViStatus (*vexa_device_setResourceSilent_fn)(const char* resource, const char* channel,
                                                     ViBoolean silent);
typedef ViStatus (*vexa_device_setResourceStartTimestamp_fn)(const char* resource, ViUInt32 word0,
                                                             ViUInt32 word1, ViUInt32 word2,
                                                             ViUInt32 word3, ViReal64 referenceX);
typedef ViStatus (*vexa_device_setResourceActualSamples_fn)(const char* resource,
                                                            const char* channel, ViInt32 record,
                                                            ViInt32 samples);

#define VEXA_DEVICE_THROW_NOTHING 0
#define VEXA_DEVICE_THROW_RUNTIME_ERROR 1
#define VEXA_DEVICE_THROW_INT 2
#define VEXA_DEVICE_THROWN_INT 42

#endif /* VEXA_DEVICE_STANDIN_H */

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
 * Every body first records the call (name and arguments, in call order), then applies the
 * switches set for its name: it sleeps, then throws (std::runtime_error or an int) when told to.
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
 * succeeds. Names the digitizer does not implement answer 0xBFFA0011 unless a status was set.
 * close always closes the session, whatever status was set.
 * Arguments are recorded as "name=value;" each: integers in decimal, floating-point values in
 * hexadecimal as printf's "%a" writes them (every bit shows), texts in double quotes
 * ("(null)" for a null text), pointers (buffers, records, function pointers) as "ptr" or "null",
 * records passed by value as "record", except the 16-byte value of the private DPP family,
 * written as its two halves in hexadecimal, low first: "pair1={0x...,0x...};".
 *
 * Controls, exported by every variant under the variant's prefix, so that copies loaded with
 * RTLD_GLOBAL never answer for each other (the library is linked -Bsymbolic as well). A test may
 * dlopen a variant first to set statuses before libvexa asks for it:
 *
 *   ViStatus <prefix>standin_setStatus(const char* name, ViStatus status)  status of a name; 0
 *   void     <prefix>standin_reset(void)          forgets calls, statuses and the close pointer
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
 */
#ifndef VEXA_DEVICE_STANDIN_H
#define VEXA_DEVICE_STANDIN_H

#include "vexa_types.h"

typedef ViStatus (*vexa_device_setStatus_fn)(const char* name, ViStatus status);
typedef void (*vexa_device_reset_fn)(void);
typedef int (*vexa_device_callCount_fn)(void);
typedef int (*vexa_device_countOf_fn)(const char* name);
typedef int (*vexa_device_callAt_fn)(int index, char* name, int nameSize, char* args, int argsSize);
typedef long long (*vexa_device_callTime_fn)(int index);
typedef void* (*vexa_device_closeFunction_fn)(void);
typedef ViStatus (*vexa_device_setSleep_fn)(const char* name, int milliseconds);
typedef ViStatus (*vexa_device_setThrow_fn)(const char* name, int what);
typedef int (*vexa_device_openSessionCount_fn)(void);
typedef void (*vexa_device_setCalibrationPassword_fn)(const char* password);

#define VEXA_DEVICE_THROW_NOTHING 0
#define VEXA_DEVICE_THROW_RUNTIME_ERROR 1
#define VEXA_DEVICE_THROW_INT 2
#define VEXA_DEVICE_THROWN_INT 42

#endif /* VEXA_DEVICE_STANDIN_H */

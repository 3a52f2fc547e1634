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
 *
 * Each built variant lies in a directory of its own under the real file name of its plug-in
 * (for instance <build>/devices/standard/libvexadmf2u.so); tests put the directory on the loader
 * path in their CTest environment.
 *
 * Behaviour of every body: the call is recorded (name and arguments, in call order) and the
 * status a test set for the name is returned (0 when none was set). In addition:
 *   SetCloseFunctionPointer  keeps the pointer it is given (standin_closeFunction);
 *   InitWithOptions          unless its status is an error, opens a session of the IVI engine
 *                            (libivi.so.2, Ivi_SpecificDriverNew with prefix "vexa" and the
 *                            caller's option string) and writes its handle; an engine error is
 *                            returned instead of the set status;
 *   close                    disposes of the engine session (its error, if any, when no status
 *                            was set).
 * Arguments are recorded as "name=value;" each: numbers in decimal, texts in double quotes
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

#endif /* VEXA_DEVICE_STANDIN_H */

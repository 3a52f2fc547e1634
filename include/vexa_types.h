/*
 * vexa_types.h - the IVI-C base types of the vexa C interface.
 *
 * Shared by the public header vexa.h and by every other C interface of the driver, so that all
 * of them agree on one set of types. The widths are fixed for Linux x86-64 (LP64): the plug-ins
 * and the channel-expansion library exchange these values through function pointers, so a
 * change here is an ABI change.
 */
#ifndef VEXA_TYPES_H
#define VEXA_TYPES_H

typedef signed char ViInt8;
typedef unsigned char ViUInt8;
typedef short ViInt16;
typedef unsigned short ViUInt16;
typedef int ViInt32;
typedef unsigned int ViUInt32;
typedef long ViInt64;
typedef unsigned long ViUInt64;
typedef float ViReal32;
typedef double ViReal64;

typedef char ViChar;
typedef ViChar *ViString;
typedef const ViChar *ViConstString;
typedef ViString ViRsrc;

/* 0 is success, negative an error, positive a warning. */
typedef ViInt32 ViStatus;
typedef ViUInt32 ViSession;
typedef ViUInt16 ViBoolean;
typedef ViUInt32 ViAttr;
/* A pointer-sized value that the driver passes on without dereferencing it. */
typedef void *ViAddr;

#define VI_NULL 0
#define VI_TRUE 1
#define VI_FALSE 0
#define VI_SUCCESS 0

/* Compile-time checks of the widths above (C99 has no static assertion). */
typedef char vexa_types_check_int64_[(sizeof(ViInt64) == 8) ? 1 : -1];
typedef char vexa_types_check_uint64_[(sizeof(ViUInt64) == 8) ? 1 : -1];
typedef char vexa_types_check_session_[(sizeof(ViSession) == 4) ? 1 : -1];
typedef char vexa_types_check_boolean_[(sizeof(ViBoolean) == 2) ? 1 : -1];
typedef char vexa_types_check_addr_[(sizeof(ViAddr) == 8) ? 1 : -1];

#endif /* VEXA_TYPES_H */

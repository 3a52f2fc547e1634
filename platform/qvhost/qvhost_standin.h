// Stand-in for the graphical host's run-time: a library that host tests link, so that its functions
// are among the process's global symbols, as they are when the driver is loaded by the host.
//
// Signatures fixed here (the driver only looks the names up and calls them):
//   int32_t GetLangStr(unsigned char* buffer)   fills a 256-byte buffer with the language name as a
//                                               length-prefixed string; returns 0
//   int32_t PStrCmp(a, b)                       compares two length-prefixed strings: 0 when equal,
//                                               else the sign of the first difference (a shorter
//                                               prefix orders first)
//   void* MGApp(void)                           the application handle
//   int32_t MGGetIsTopLevel(void* app)          and the three other flags: nonzero = true
//   uint32_t MGGetAppEditorVersion(void* app)   the packed version word
//
// Answers come from the environment, read at every call, so that one test process may change them:
//   VEXA_QVHOST_LANGUAGE      language name ("English" when unset; at most 255 bytes are reported)
//   VEXA_QVHOST_TOP_LEVEL, VEXA_QVHOST_BOUND_APP, VEXA_QVHOST_RUN_TIME,
//   VEXA_QVHOST_FULL_FEATURE_RUN_TIME                 integers (strtol, any base), 0 when unset
//   VEXA_QVHOST_EDITOR_VERSION                        unsigned integer (strtoul, any base), 0 when
//   unset VEXA_QVHOST_APP                                   "null" makes MGApp return a null handle
// The flag and version queries answer 0 for a null application handle.
#pragma once

#include <stdint.h>

#define VEXA_QVHOST_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

VEXA_QVHOST_EXPORT int32_t GetLangStr(unsigned char* buffer);
VEXA_QVHOST_EXPORT int32_t PStrCmp(const unsigned char* a, const unsigned char* b);
VEXA_QVHOST_EXPORT void* MGApp(void);
VEXA_QVHOST_EXPORT int32_t MGGetIsTopLevel(void* app);
VEXA_QVHOST_EXPORT int32_t MGGetIsBoundApp(void* app);
VEXA_QVHOST_EXPORT int32_t MGGetIsRunTime(void* app);
VEXA_QVHOST_EXPORT int32_t MGGetIsFullFeatureRunTime(void* app);
VEXA_QVHOST_EXPORT uint32_t MGGetAppEditorVersion(void* app);

#ifdef __cplusplus
}
#endif

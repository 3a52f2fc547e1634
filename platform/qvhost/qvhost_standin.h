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
//
// Memory of the host's run-time, over a table of at most 1024 blocks (a handle is the address of a
// slot's master pointer; a disposed slot is reused):
//   void** DSNewHClr(size_t size)                   a live handle with a zero-filled block of size
//                                                   bytes; NULL when failing or the table is full
//   int32_t DSSetHandleSize(void** h, size_t size)  resizes, keeps the common bytes (new bytes are
//                                                   not cleared); 0, or -1 when failing/unknown h
//   int32_t DSSetHSzClr(void** h, size_t size)      resizes and zero-fills the whole block; 0 or -1
//   size_t DSGetHandleSize(void** h)                the block size; 0 for an unknown handle
//   int32_t DSDisposeHandle(void** h)               frees; 0, or -1 for an unknown handle
// A failing call changes nothing. Test controls (not part of the host's interface):
//   QVHostFail(name, n)      the next n calls of the function named (one of the five) fail; 0 stops
//   QVHostReset()            frees every block, clears failures and the log
//   QVHostLiveHandles()      the number of live handles
//   QVHostHandleId(h)        the slot number of a live handle, starting at 1; 0 when unknown
//   QVHostLogCount(), QVHostLogEntry(i)   the call log, one line per call in order, e.g.
//                            "DSNewHClr(8) = #1", "DSSetHandleSize(#1, 8008) = 0",
//                            "DSSetHSzClr(#1, 72) = 0", "DSGetHandleSize(#1) = 72",
//                            "DSDisposeHandle(#1) = 0" (an unknown handle shows as #0); at most
//                            4096 lines are kept
//
// Waveform objects of the host: an object's first member points to its table of entries, each
// called with the object first and returning 0, a negative error or a positive warning:
//   waveform: 2 release (a handed-out element; counts QVHostWaveform.releases), 3 (int32 n) sample
//             storage of n samples (the first min(old, n) kept, the rest zeroed), 18 (int32 mode,
//             80-byte descriptor*) fills t0 (bytes 0-15), dt (16-23), the samples pointer (48-55)
//             and 0xA5 in the host's own bytes, 19 (descriptor*) takes t0 and dt, and checks that
//             the host's bytes are as 18 left them
//             (-2 otherwise);
//   array:    4 (int32 index, object** out) the waveform of element index (-1 out of range),
//             6 (int32 typeCode, int32 count, int32 n) count waveforms of n samples of typeCode
//             (6: 8-byte samples, 19: 16-byte samples; else -1).
// QVHostWaveformEntryResult(position, r) makes every later call of that entry return r without
// acting (0 restores). Entry calls are logged too, e.g. "wfm3(#2, 700) = 0" (#n: the object's
// serial number, starting at 1).
#pragma once

#include <stddef.h>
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

VEXA_QVHOST_EXPORT void** DSNewHClr(size_t size);
VEXA_QVHOST_EXPORT int32_t DSSetHandleSize(void** handle, size_t size);
VEXA_QVHOST_EXPORT int32_t DSSetHSzClr(void** handle, size_t size);
VEXA_QVHOST_EXPORT size_t DSGetHandleSize(void** handle);
VEXA_QVHOST_EXPORT int32_t DSDisposeHandle(void** handle);

VEXA_QVHOST_EXPORT void QVHostFail(const char* function, int32_t count);
VEXA_QVHOST_EXPORT void QVHostReset(void);
VEXA_QVHOST_EXPORT int32_t QVHostLiveHandles(void);
VEXA_QVHOST_EXPORT int32_t QVHostHandleId(void** handle);
VEXA_QVHOST_EXPORT int32_t QVHostLogCount(void);
VEXA_QVHOST_EXPORT const char* QVHostLogEntry(int32_t index);

typedef struct QVHostWaveform {
  const void* entries; /* the table; first member */
  int32_t serial;
  int32_t elementSize; /* 8 or 16 */
  int32_t sampleCount;
  void* samples;
  uint64_t t0Fraction;
  int64_t t0Seconds;
  double dt;
  int32_t releases;
} QVHostWaveform;

typedef struct QVHostWaveformArray {
  const void* entries; /* the table; first member */
  int32_t serial;
  int32_t count;
  QVHostWaveform* waveforms;
} QVHostWaveformArray;

/* A waveform of 8-byte samples, without storage; free with QVHostFreeWaveform. */
VEXA_QVHOST_EXPORT QVHostWaveform* QVHostNewWaveform(void);
/* The same with elementSize-byte samples (8 or 16; NULL otherwise). */
VEXA_QVHOST_EXPORT QVHostWaveform* QVHostNewWaveformOf(int32_t elementSize);
VEXA_QVHOST_EXPORT void QVHostFreeWaveform(QVHostWaveform* waveform);
VEXA_QVHOST_EXPORT QVHostWaveformArray* QVHostNewWaveformArray(void);
VEXA_QVHOST_EXPORT void QVHostFreeWaveformArray(QVHostWaveformArray* array);
VEXA_QVHOST_EXPORT void QVHostWaveformEntryResult(int32_t position, int32_t result);

#ifdef __cplusplus
}
#endif

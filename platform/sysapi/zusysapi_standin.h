// Stand-in for the system configuration library (libzusysapi.so.1), for tests and examples.
//
// It implements the framework's device search and property bags over devices read from a JSON
// file; every other framework operation answers E_NOTIMPL. The decisions the real library would
// make are taken here, in one place:
//
//  - Local system: the search target must be "//localhost/" followed by an expert list
//    (ZUSYSAPI_STANDIN_LOCAL_PREFIX); any other target answers E_INVALIDARG.
//  - Search mode: only mode 2 is known; any other mode answers E_INVALIDARG.
//  - Filter: every property of the filter bag must be a text. Tags 0x101F000 (resource name or
//    alias) and 0x101D000 (expert resource name) match a device whose name or one of whose
//    aliases equals the text; any other tag matches a device whose text property of that tag
//    equals the text. Texts compare ignoring ASCII case. A device must match every filter
//    property. No match answers S_FALSE with no enumerator; otherwise S_OK and an enumerator of
//    fresh property bags, one per device, in file order.
//  - Wide texts received may hold UTF-16 surrogate pairs; they are joined into code points.
//    Texts of the device file must be UTF-8; one that is not makes the file invalid.
//    Texts returned hold one code point per character.
//  - The device file is read again at every search, so a test may change it between calls.
//
// Device file: the path comes from zusysStandin_setDeviceFile or else from the environment
// variable ZUSYSAPI_STANDIN_DEVICES. No path, or a missing file, means no devices; a file that is
// not valid answers E_FAIL to the search (with a line on standard error). Format:
//
//   { "devices": [ {
//       "name": "PXI1Slot2",               resource name                      (matched, 0x101F000)
//       "aliases": ["scope1"],             aliases                            (matched, 0x101F000)
//       "present": 1,                      0x1024000  int32   (omit: absent)
//       "productId": 4660 | "0x1234",      0x1005000  uint32  (omit: absent)
//       "productCode": "0x7A33",           0x103E000  uint32  (omit: absent)
//       "simulated": true,                 0x1009000  bool
//       "serial": "01ABCDEF" | null,       0x1007000  text; null: present, read answers S_FALSE
//       "chassis": "PXI1",                 0x100A000  text (accessory / chassis name); the
//                                          driver reads the chassis number after "PXI"
//       "location": "32 hex digits",       0x1022000  16-byte value
//       "bus": 1,                          0x1002000  uint32; must be 1 for a device of a
//                                          multi-instrument session: the driver reads the
//                                          location numbers of bus 1 only, and another bus fails
//                                          the open with 0xFFFF34DD, "A mutex or semaphore could
//                                          not be created." (a status that does not name the bus)
//       "locationNumbers": [1, 2, 3],      0x1018000, 0x1019000, 0x101A000  uint32
//       "debugSession": [true, 1, true],   0x10001000 bool, 0x10002000 uint32, 0x10003000 bool
//       "tieBreak": true,                  0x12000000 bool
//       "properties": [ {"tag": "0x100B000", "type": "int32", "value": -5} ],
//                 any property; types bool, int32, uint32, double, guid (32 hex digits),
//                 string (null: no value), timestamp ([fraction, seconds])
//       "failures": [ {"tag": "0x1024000", "hresult": "0x80004005"} ]
//                 every read of the tag answers that HRESULT
//   } ] }
// Numbers may be JSON numbers or texts in decimal or "0x" hexadecimal. devices.example.json
// beside this header is a complete example.
#pragma once

#include <cstddef>
#include <cstdint>

#define ZUSYSAPI_STANDIN_LOCAL_PREFIX L"//localhost/"
#define ZUSYSAPI_STANDIN_DEVICES_ENV "ZUSYSAPI_STANDIN_DEVICES"

extern "C" {
#define ZUSYSAPI_STANDIN_EXPORT __attribute__((visibility("default")))

// Number of successful framework instantiations since load or the last reset.
ZUSYSAPI_STANDIN_EXPORT std::uint32_t zusysStandin_instantiationCount(void);
// Number of calls of every instantiation, failed ones included.
ZUSYSAPI_STANDIN_EXPORT std::uint32_t zusysStandin_instantiationAttempts(void);
// Number of device searches since load or the last reset.
ZUSYSAPI_STANDIN_EXPORT std::uint32_t zusysStandin_searchCount(void);
// Copies the name of the thread of the last instantiation attempt (empty before any) into
// buffer (always NUL-terminated when size > 0); returns the name's length.
ZUSYSAPI_STANDIN_EXPORT std::size_t zusysStandin_instantiatingThreadName(char* buffer,
                                                                         std::size_t size);
// The next `count` instantiations answer `hresult` and create nothing (S_OK included: a
// success without a framework).
ZUSYSAPI_STANDIN_EXPORT void zusysStandin_failInstantiations(std::int32_t hresult,
                                                             std::uint32_t count);
// The next `count` searches answer `hresult` and find nothing.
ZUSYSAPI_STANDIN_EXPORT void zusysStandin_failSearches(std::int32_t hresult, std::uint32_t count);
// Uses `path` as the device file; null returns to the environment variable.
ZUSYSAPI_STANDIN_EXPORT void zusysStandin_setDeviceFile(const char* path);
// Number of the stand-in's objects (frameworks, bags, enumerators, collections) alive now.
ZUSYSAPI_STANDIN_EXPORT std::int64_t zusysStandin_liveObjects(void);
// Clears the counters, the armed failures and the device file given by zusysStandin_setDeviceFile.
ZUSYSAPI_STANDIN_EXPORT void zusysStandin_reset(void);
}

/*
 * Built into every executable of an AddressSanitizer build (CMakeLists.txt): options that hold
 * however the executable is started. ASAN_OPTIONS is read after these and can still add to them.
 *
 * intercept_tls_get_addr=0: when a dlopen'ed library's TLS block starts 16 bytes into a page,
 * clang 14's run-time takes the 16 bytes before it for a glibc 2.18 header; under ASan they are a
 * heap chunk header, and the leak check at exit then scans a wild range and crashes. The loader's
 * allocations, which hold those blocks, are still scanned as reachable.
 */
const char* __asan_default_options(void);
const char* __asan_default_options(void) { return "intercept_tls_get_addr=0"; }

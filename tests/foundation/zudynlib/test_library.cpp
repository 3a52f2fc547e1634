// Opened by the loader tests; never linked.
extern "C" __attribute__((visibility("default"))) int zudynlib_test_answer() { return 42; }

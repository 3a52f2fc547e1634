// A relocation library that lacks get_relocated_dir.
extern "C" __attribute__((visibility("default"))) int zusysq_test_something_else() { return 0; }

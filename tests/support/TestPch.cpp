// The host of the tests' precompiled header (TestPch.h); built only for its header.
int main() { return 0; }

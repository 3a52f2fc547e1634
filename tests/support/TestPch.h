// What nearly every test includes and takes long to parse: GoogleTest, GoogleMock and the common
// parts of the standard library. Precompiled once per build (vexa_add_gtest) and given to every
// test source first; it holds nothing of the product, so one header serves both flavours. C sources
// of a test (the sanitizer defaults) get it empty.
#pragma once
#ifdef __cplusplus

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#endif

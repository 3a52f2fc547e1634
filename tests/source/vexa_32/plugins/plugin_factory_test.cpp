// The plug-in factory and the cache over it, with the device stand-ins of the "standard" set on
// the loader path and a sink that keeps the usage events.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceControls.h"
#include "foundation/Exception.h"
#include "ivi_engine.h"
#include "source/vexa_32/plugins/PluginFactory.h"

namespace {

// A usage-data client that keeps what it is given.
struct RecordingClient : zuceip_client_interface::NoopCeip {
  // Called from both threads of the two-thread case, so the lock guards the vector. Each event is
  // kept as the name, a space, then the JSON, and the third argument is dropped. An example is
  // "DVL_PLUGIN JSON.V1::{...}".
  void logUsageData(const char* name, const char* json, const char*) override {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::string(name) + " " + json);
  }
  // Tests read the events directly only after every thread that could log has been joined.
  std::mutex mutex;
  std::vector<std::string> events;
};

// Members are built in declaration order, so the sink and logger exist before the factory takes
// them, and the factory exists before the cache is built on it. Destruction runs in reverse, so
// the cache goes before the factory it uses.
struct Cache {
  RecordingClient sink;
  ceipdrivertools::DVLPluginLogger logger{"VEXA"};
  vexa::PluginFactory factory{sink, logger};
  vexa::PluginMultiton cache{factory};
};

// Holds the status code and the what() text of a caught zuerr::Exception, which the tests compare
// as JSON.
struct Failure {
  int32_t code;
  std::string json;
};

// Runs f and returns the code and text of the zuerr::Exception it throws. If f returns normally,
// this records a gtest failure and returns code 0 with empty text, so the caller's checks fail as
// well. Exceptions of any other type pass through.
template <class F>
Failure failureOf(F&& f) {
  try {
    f();
  } catch (const zuerr::Exception& e) {
    return {e.status.code, e.what()};
  }
  ADD_FAILURE() << "no exception";
  return {0, ""};
}

// The opening shared by every error JSON here. The tests put it before the expected constant and
// call rfind(..., 0) == 0 as a starts-with check.
const std::string kLocationPrefix = "{\"error_constant\":";

// Covers keys that findPluginTableRow rejects (it answers only 1 to 7), including both ends of the
// int range.
TEST(PluginFactory, KeysWithoutAPluginFailEveryTimeAndCacheNothing) {
  Cache c;
  for (int key : {0, -1, 8, 2147483647}) {
    // A second attempt must fail the same way, showing that a failure is not stored in place of a
    // plug-in.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // The returned pointer is ignored; only the thrown status matters.
      Failure f = failureOf([&] { c.cache.get(key); });
      EXPECT_EQ(f.code, static_cast<int32_t>(0xBFFA4022u)) << key;
      EXPECT_EQ(f.json,
                "{\"error_constant\":\"((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 34L)\","
                "\"file\":\"plugins/PluginFactory\",\"line\":32,\"component\":\"vexa\","
                "\"translator\":\"mxlator_vexa\",\"translator_info\":{\"is_debug\":\"0\","
                "\"version\":1,\"ordered_data\":[]}}");
    }
  }
  // Nothing was loaded, so the cache lists nothing and the sink got no DVL_PLUGIN event.
  EXPECT_TRUE(c.cache.getAll().empty());
  EXPECT_TRUE(c.sink.events.empty());
}

// Both threads spin until go is set, so their two get(3) calls overlap as closely as the scheduler
// allows.
TEST(PluginFactory, TwoThreadsAskingForOneKeyGetOneObjectOneCloseHandOverAndOneEvent) {
  DeviceControls device("libvexadmf2u.so", "vexaDMF_");
  device.reset();
  Cache c;
  std::atomic<bool> go{false};
  // Each thread writes only its own slot, and the main thread reads the slots after join, so no
  // lock is needed.
  vexa::Plugin* seen[2] = {nullptr, nullptr};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // i is captured by value because the loop variable changes before the thread runs.
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = c.cache.get(3);
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  // A third request from the main thread returns the same cached object.
  EXPECT_EQ(c.cache.get(3), seen[0]);
  // Two concurrent requests bound the library once: one SetCloseFunctionPointer call and one usage
  // event.
  EXPECT_EQ(device.countOf("SetCloseFunctionPointer"), 1);
  // The factory here was built without a close function, so the one handed over is vexa_close
  // itself. Compare the nullptr case below.
  EXPECT_EQ(device.closeFunction(), reinterpret_cast<void*>(&vexa_close));
  ASSERT_EQ(c.sink.events.size(), 1u);
  EXPECT_EQ(c.sink.events[0],
            "DVL_PLUGIN JSON.V1::{\"dvl_plugin\":\"libvexadmf2u.so\",\"driver_api\":\"VEXA\"}");
}

// Plug-ins are loaded in the order 4 then 2, but getAll lists them by key: two, then four. The
// events stay in load order: the key-4 row's library, then the key-2 row's.
TEST(PluginFactory, GetAllListsCachedPluginsInKeyOrder) {
  Cache c;
  EXPECT_TRUE(c.cache.getAll().empty());
  vexa::Plugin* four = c.cache.get(4);
  vexa::Plugin* two = c.cache.get(2);
  EXPECT_EQ(c.cache.getAll(), (std::vector<vexa::Plugin*>{two, four}));
  ASSERT_EQ(c.sink.events.size(), 2u);
  EXPECT_NE(c.sink.events[0].find("libvexa3620.so"), std::string::npos);
  EXPECT_NE(c.sink.events[1].find("libvexacxp.so"), std::string::npos);
}

TEST(PluginFactory, APluginWithoutSetCloseFunctionPointerIsRefusedEveryTime) {
  // Key 6: every name but SetCloseFunctionPointer; key 1: no name at all.
  for (int key : {6, 1}) {
    Cache c;
    for (int attempt = 0; attempt < 2; ++attempt) {
      Failure f = failureOf([&] { c.cache.get(key); });
      EXPECT_EQ(f.code, static_cast<int32_t>(0xBFFA0011u));
      EXPECT_EQ(f.json.rfind(kLocationPrefix + "\"ivierrors::ERR_FUNCTION_NOT_SUPPORTED\","
                                               "\"file\":\"plugins/PluginFactory\",\"line\":98,",
                             0),
                0u)
          << f.json;
    }
    EXPECT_TRUE(c.cache.getAll().empty());
    EXPECT_TRUE(c.sink.events.empty());
  }
}

TEST(PluginFactory, AnErrorFromSetCloseFunctionPointerFailsTheRequestAndIsAskedAgainNextTime) {
  DeviceControls device("libvexa3620.so", "vexa3620_");
  device.reset();
  // Makes the plug-in's SetCloseFunctionPointer return this negative status.
  device.setStatus("SetCloseFunctionPointer", static_cast<ViStatus>(0xBFFA4001u));
  Cache c;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    Failure f = failureOf([&] { c.cache.get(4); });
    EXPECT_EQ(f.code, static_cast<int32_t>(0xBFFA4001u));
    EXPECT_EQ(f.json.rfind(kLocationPrefix + "\"error_\",\"file\":\"plugins/PluginFactory\","
                                             "\"line\":92,",
                           0),
              0u)
        << f.json;
    // The count rises by one on each attempt, so a failed binding is not cached and each request
    // binds the library again.
    EXPECT_EQ(device.countOf("SetCloseFunctionPointer"), attempt);
  }
  EXPECT_TRUE(c.cache.getAll().empty());
  EXPECT_TRUE(c.sink.events.empty());
}

TEST(PluginFactory, AWarningFromSetCloseFunctionPointerIsLeftForVI_NULLAndThePluginCached) {
  DeviceControls device("libvexa3620.so", "vexa3620_");
  device.reset();
  // A positive status this time, which get(4) does not treat as a failure.
  device.setStatus("SetCloseFunctionPointer", 0x3FFA4001);
  // Clears the VI_NULL record first, so the value read back below can only come from this load.
  Ivi_ClearErrorInfo(VI_NULL);
  Cache c;
  vexa::Plugin* plugin = c.cache.get(4);
  // The second request is served from the cache: same pointer, and the count stays at one.
  EXPECT_EQ(c.cache.get(4), plugin);
  EXPECT_EQ(device.countOf("SetCloseFunctionPointer"), 1);
  ViInt32 primary = 0;
  // Reads back the value left under VI_NULL; it holds the status the plug-in returned.
  EXPECT_EQ(Ivi_GetAttributeViInt32(VI_NULL, "", 1050101, 0, &primary), 0);
  EXPECT_EQ(primary, 0x3FFA4001);
  // Another thread's VI_NULL record is its own.
  std::thread([] {
    ViInt32 other = -1;
    Ivi_GetAttributeViInt32(VI_NULL, "", 1050101, 0, &other);
    EXPECT_EQ(other, 0);
  }).join();
  // Clears the record again so later tests on this thread start empty.
  Ivi_ClearErrorInfo(VI_NULL);
}

TEST(PluginFactory, BindsUnderThePrefixOfItsRowAndHandsOverTheCloseFunctionGiven) {
  DeviceControls device("libvexacxp.so", "vexaCXP_");
  device.reset();
  RecordingClient sink;
  ceipdrivertools::DVLPluginLogger logger("VEXA");
  // The third argument is the close function to hand over; nullptr here is passed through as
  // given.
  vexa::PluginFactory factory(sink, logger, nullptr);
  // create is called directly, without a cache, so the caller owns the plug-in and unique_ptr
  // deletes it.
  std::unique_ptr<vexa::Plugin> plugin(factory.create(2));
  // The key-2 row's prefix vexaCXP_ was used to bind. One wrapper function is found and a
  // calibration function is not.
  EXPECT_TRUE(plugin->getWrapper().isConfigureVerticalAvailable());
  EXPECT_FALSE(plugin->getCalWrapper().isCalStartAvailable());
  EXPECT_EQ(device.countOf("SetCloseFunctionPointer"), 1);
  EXPECT_EQ(device.closeFunction(), nullptr);
  // destroy must accept nullptr without failing.
  factory.destroy(nullptr);  // nothing to delete
}

// A cache whose mutex could not be made refuses to lock it.
TEST(PluginMultiton, AMutexThatCouldNotBeMadeIsThrownAndNeverLocked) {
  Cache c;
  // A status carrying the code a failed mutex creation would give, passed to the cache constructor
  // as if from that creation.
  vexa::nZUAPAL000::tStatus failed;
  failed.setCode(-52003, "vexa", "zuapal/quarks/synchronization", 588);
  Failure f = failureOf([&] { vexa::PluginMultiton cache(c.factory, failed); });
  EXPECT_EQ(f.code, -52003);
  EXPECT_NE(f.json.find("\"line\":588"), std::string::npos) << f.json;

  // Built while another exception unwinds, construction throws nothing; every use throws.
  std::vector<int32_t> codes;
  // Its destructor runs while throw 1 is unwinding. A throw escaping a destructor then would call
  // std::terminate, so the cache constructor must stay silent there. Each later use must throw the
  // stored code, and failureOf catches those throws inside the destructor.
  struct BuiltDuringUnwinding {
    Cache& c;
    vexa::nZUAPAL000::tStatus& failed;
    std::vector<int32_t>& codes;
    ~BuiltDuringUnwinding() {
      vexa::PluginMultiton cache(c.factory, failed);
      codes.push_back(failureOf([&] { cache.get(3); }).code);
      codes.push_back(failureOf([&] { cache.getAll(); }).code);
    }
  };
  try {
    BuiltDuringUnwinding b{c, failed, codes};
    throw 1;
  } catch (int) {
  }
  // Both get and getAll report the code of the mutex failure.
  EXPECT_EQ(codes, (std::vector<int32_t>{-52003, -52003}));
}

}  // namespace

namespace {

// A factory whose creation of one key asks the cache for another, as a plug-in that calls back
// into libvexa while it loads; it records what it destroys.
struct ReenteringFactory : atut::FactoryInterface<int32_t, std::string> {
  // Creating key 1 asks the same cache for key 2 on the same thread, while the cache's own
  // creation of key 1 is still running. The test passes only if this does not deadlock. Negative
  // keys throw, and the other keys yield their number as text.
  std::string* create(const int32_t& key) override {
    if (key == 1) cache->get(2);  // same thread, lock already held
    if (key < 0) throw std::runtime_error("refused");
    return new std::string(std::to_string(key));
  }
  // Records "null" for a null pointer before deleting, so the order of hand-backs can be checked.
  void destroy(std::string* object) override {
    destroyed.push_back(object ? *object : "null");
    delete object;
  }
  // Set after the cache is built, because the cache needs the factory at construction.
  atut::MultitonInterface<atut::FactoryInterface<int32_t, std::string>>* cache = nullptr;
  std::vector<std::string> destroyed;
};

TEST(PluginMultiton, ACreationThatReentersTheCacheDoesNotBlockItself) {
  ReenteringFactory factory;
  {
    atut::Multiton<atut::FactoryInterface<int32_t, std::string>> cache(factory);
    factory.cache = &cache;
    // Key 2 is created and cached first, inside the creation of key 1.
    EXPECT_EQ(*cache.get(1), "1");
    ASSERT_EQ(cache.getAll().size(), 2u);
    // getAll is in key order, not in the order creations finished.
    EXPECT_EQ(*cache.getAll()[0], "1");
    EXPECT_EQ(*cache.getAll()[1], "2");  // created inside the creation of 1
    EXPECT_THROW(cache.get(-5), std::runtime_error);
    // The throw from create(-5) reaches the caller and leaves no entry for -5.
    EXPECT_EQ(cache.getAll().size(), 2u);  // a failed creation leaves nothing behind
    // Adds key 0, which is handed back first when the cache is destroyed.
    cache.get(0);
  }
  // Destruction hands every object back in ascending key order.
  EXPECT_EQ(factory.destroyed, (std::vector<std::string>{"0", "1", "2"}));
}

}  // namespace

// Eight threads make the process's first lookup at the same moment: one framework is created, on
// a thread named "vexacxp", and all eight get the same record.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "deviceFile.h"
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "zuslid/deviceFinder/expertNames.h"

namespace {

// Threads of this process whose name is name.
int threadsNamed(const std::string& name) {
  // Reads /proc/self/task/<tid>/comm for each thread; returns -1 when the task directory cannot be
  // opened, so that case fails the check against 0 instead of passing.
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return -1;
  while (dirent* entry = readdir(dir)) {
    // Skips the "." and ".." entries.
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  closedir(dir);
  return count;
}

TEST(FirstLookupRaceTest, OneFrameworkOneThreadSameRecords) {
  DeviceFile file;
  file.write(R"({"devices": [{"name": "Real1", "present": 1, "productCode": "0x7A33",
                 "simulated": false, "serial": "BEEF", "bus": 1, "locationNumbers": [4, 5, 6]}]})");
  // Taken after the device file is written and before the retriever exists, so the final check
  // counts only what the lookups created.
  const std::int64_t before = zusysStandin_liveObjects();
  zuslid::SystemAPIDeviceInformationRetriever retriever(vexacxp::getExpertNames(),
                                                        static_cast<std::int32_t>(0xBFFA0060u));
  constexpr int kThreads = 8;
  // Each thread increments ready and spins until all eight have, so the eight first lookups start
  // as close together as possible.
  std::atomic<int> ready{0};
  std::vector<zuslid::DeviceInformation> records(kThreads);
  std::vector<std::int32_t> codes(kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread writes only its own slot of records and codes, so the vectors need no lock;
    // join() makes the writes visible to the checks below.
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      zuerr::Status status;
      records[i] = retriever.getDeviceInformation("Real1", status);
      codes[i] = status.code;
    });
  }
  for (std::thread& t : threads) t.join();

  // One creation in spite of eight concurrent first lookups.
  EXPECT_EQ(zusysStandin_instantiationCount(), 1u);
  char name[32] = {};
  zusysStandin_instantiatingThreadName(name, sizeof name);
  EXPECT_STREQ(name, "vexacxp");
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(codes[i], 0) << i;
    EXPECT_EQ(records[i].productCode, 0x7A33u) << i;
    EXPECT_EQ(records[i].serialNumber, 0xBEEFu) << i;
    // The whole record of each thread must equal thread 0's, byte for byte.
    EXPECT_EQ(std::memcmp(&records[i], &records[0], sizeof records[0]), 0) << i;
  }
  // The creating thread was named vexacxp; a count of 0 shows it has ended by the time the lookups
  // returned.
  EXPECT_EQ(threadsNamed("vexacxp"), 0) << "the framework thread was joined";
  // Only the framework itself stays.
  EXPECT_EQ(zusysStandin_liveObjects(), before + 1);
}

}  // namespace

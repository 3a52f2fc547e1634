// Loading the plug-in as the driver library does: its start-up starts no thread and opens no
// library that stays (the synchronisation library in particular is opened on first use only).
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int threadCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return -1;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

bool mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

TEST(LoadPluginTest, StartUpStartsNoThreadAndKeepsNoLibraryOpen) {
  const int before = threadCount();
  ASSERT_GT(before, 0);
  void* plugin = dlopen(VEXACXP_PLUGIN_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  EXPECT_EQ(threadCount(), before);
  EXPECT_EQ(dlopen("libzumeld.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_FALSE(mapped("libzumeld"));
  EXPECT_FALSE(mapped("libzurelocations")) << "opened for the time of a construction only";
}

}  // namespace

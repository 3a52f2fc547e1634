// Runs over a private, empty /sys/kernel (see CMakeLists.txt). The real-time flag is read once
// per process, so every case runs in a child process of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CodeMart/CzuCS.h"

namespace {

const char kFlag[] = "/sys/kernel/realtime";

void setFlagFile(const char* content) {
  std::remove(kFlag);
  if (content == nullptr) return;
  FILE* file = std::fopen(kFlag, "w");
  ASSERT_NE(nullptr, file);
  std::fputs(content, file);
  std::fclose(file);
}

// In a child: many threads ask at once, all must agree with the expectation; a section built
// afterwards must work; a later change of the file must not change the cached answer.
int childCheck(bool expected) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t)
    threads.emplace_back([&] {
      if (CodeMart::isRealtimeKernel() != expected) ++wrong;
    });
  for (std::thread& t : threads) t.join();
  if (wrong != 0) return 1;
  CodeMart::CzuCS cs;
  cs.lock(-1);
  cs.lock(-1);
  cs.unlock();
  cs.unlock();
  std::FILE* file = std::fopen(kFlag, "w");
  if (file != nullptr) {
    std::fputs(expected ? "0" : "1", file);
    std::fclose(file);
  }
  return CodeMart::isRealtimeKernel() == expected ? 0 : 2;
}

struct FlagCase {
  const char* content;  // null: no file
  bool realtime;
};

TEST(RealtimeKernel, OnlyAFirstByteOfOneCounts) {
  struct stat info {};
  ASSERT_EQ(0, stat("/sys/kernel", &info));
  const FlagCase cases[] = {
      {nullptr, false}, {"", false}, {"0", false},  {"0\n", false}, {"2", false},
      {" 1", false},    {"1", true}, {"1\n", true}, {"10", true},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.content == nullptr ? "no file" : std::string("content \"") + c.content + "\"");
    setFlagFile(c.content);
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) _exit(childCheck(c.realtime));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: wrong answer, 2: answer not cached";
  }
}

}  // namespace

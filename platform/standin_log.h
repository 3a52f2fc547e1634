// What the recording stand-ins share: their record, one line at a time, appended to the file that
// their environment variable names.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace standin {

// Appends line and a line break to the file named by the environment variable; nothing when it is
// unset. Lines of concurrent callers never interleave.
inline void appendLogLine(const char* variable, const std::string& line) {
  static std::mutex mutex;
  const char* path = std::getenv(variable);
  if (path == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex);
  if (FILE* f = std::fopen(path, "a")) {
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

}  // namespace standin

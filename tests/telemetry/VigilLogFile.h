// Test fixture: the lines the call-logging stand-in wrote, read back from VIGIL_STANDIN_LOG.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vigiltest {

inline std::string logPath() {
  const char* p = std::getenv("VIGIL_STANDIN_LOG");
  return p ? p : "";
}

inline void clearLog() { std::remove(logPath().c_str()); }

inline std::vector<std::string> logLines() {
  std::vector<std::string> lines;
  std::ifstream in(logPath());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace vigiltest

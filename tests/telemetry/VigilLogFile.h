// Test fixture: the lines the call-logging stand-in wrote, read back from VIGIL_STANDIN_LOG.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

// The log's entries, one per call into the library: a text with line breaks continues on the next
// lines of the file and is joined back here.
inline std::vector<std::string> logEntries() {
  std::vector<std::string> entries;
  static const char* const kKinds[] = {"GetCookie ",  "Param ",      "EndParams ", "Return ",
                                       "FuncReturn ", "EndReturns ", "FreeCookie "};
  for (const std::string& line : logLines()) {
    bool starts = false;
    for (const char* kind : kKinds) starts = starts || line.rfind(kind, 0) == 0;
    if (starts || entries.empty())
      entries.push_back(line);
    else
      entries.back() += "\n" + line;
  }
  return entries;
}

// The same without each entry's cookie number: "Param 2 resourceName type=45 ...".
inline std::vector<std::string> logEntriesWithoutCookie() {
  std::vector<std::string> out;
  for (const std::string& entry : logEntries()) {
    std::istringstream fields(entry);
    std::string kind, cookie, rest;
    fields >> kind >> cookie;
    std::getline(fields, rest);
    out.push_back(kind + rest);
  }
  return out;
}

// Every expected text is the start of the entry (without its cookie number) at the same position;
// the counts must agree.
inline void expectEntries(const std::vector<std::string>& expected) {
  const std::vector<std::string> got = logEntriesWithoutCookie();
  ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(got[i].compare(0, expected[i].size(), expected[i]), 0)
        << "entry " << i << ": " << got[i] << "\nexpected start: " << expected[i];
}

}  // namespace vigiltest

// Test fixture: the lines the call-logging stand-in wrote, read back from VIGIL_STANDIN_LOG, as
// entries (one per line written) or as one record per traced call.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vigiltest {

inline std::string logPath() {
  const char* p = std::getenv("VIGIL_STANDIN_LOG");
  return p ? p : "";
}

inline void clearLog() { std::remove(logPath().c_str()); }

inline std::string logText() {
  std::ifstream in(logPath());
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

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

struct TraceItem {
  int index = -1;
  std::string name;
  int type = 0;
  long long element = 0;
  long long total = 0;
  std::string data;
};

struct TracedCallRecord {
  std::string function;  // the export's name given to VigilGetCookie
  int number = -1;       // its trace number
  std::vector<TraceItem> params;
  int endParams = -1;
  std::vector<TraceItem> returns;  // the function result last
  int endReturns = -1;
  const TraceItem* param(const std::string& name) const {
    for (const TraceItem& i : params)
      if (i.name == name) return &i;
    return nullptr;
  }
  const TraceItem* ret(const std::string& name) const {
    for (const TraceItem& i : returns)
      if (i.name == name) return &i;
    return nullptr;
  }
};

inline TraceItem parseItem(std::istringstream& fields) {
  TraceItem item;
  fields >> item.index >> item.name;
  std::string field;
  while (fields >> field) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = field.substr(0, eq);
    std::string value = field.substr(eq + 1);
    if (key == "type") item.type = std::atoi(value.c_str());
    if (key == "element") item.element = std::atoll(value.c_str());
    if (key == "total") item.total = std::atoll(value.c_str());
    if (key == "data") {
      std::string rest;
      std::getline(fields, rest);
      if (!value.empty() && value[0] == '"') {
        // A text runs to its closing quote, possibly across blanks.
        std::string text = value + rest;
        const size_t close = text.find('"', 1);
        item.data = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      } else {
        item.data = value;
      }
      break;
    }
  }
  return item;
}

// The traced calls in the order their cookies were taken.
inline std::vector<TracedCallRecord> tracedCalls() {
  std::vector<TracedCallRecord> calls;
  std::map<std::string, size_t> byCookie;
  std::istringstream lines(logText());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, cookie;
    fields >> kind >> cookie;
    if (kind == "GetCookie") {
      TracedCallRecord call;
      std::string field;
      while (fields >> field) {
        if (field.rfind("function=", 0) == 0) call.number = std::atoi(field.c_str() + 9);
        if (field.rfind("name=", 0) == 0) call.function = field.substr(5);
      }
      byCookie[cookie] = calls.size();
      calls.push_back(call);
      continue;
    }
    auto it = byCookie.find(cookie);
    if (it == byCookie.end()) continue;
    TracedCallRecord& call = calls[it->second];
    if (kind == "Param") call.params.push_back(parseItem(fields));
    if (kind == "Return" || kind == "FuncReturn") call.returns.push_back(parseItem(fields));
    if (kind == "EndParams") fields >> call.endParams;
    if (kind == "EndReturns") fields >> call.endReturns;
  }
  return calls;
}

// The last traced call of the export.
inline TracedCallRecord lastCallOf(const std::string& function) {
  const std::vector<TracedCallRecord> calls = tracedCalls();
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->function == function) return *it;
  return TracedCallRecord{};
}

}  // namespace vigiltest

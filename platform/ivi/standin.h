// Inner state of the stand-in IVI engine: sessions, attributes, error records.
#ifndef IVI_STANDIN_STATE_H
#define IVI_STANDIN_STATE_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ivi_engine.h"

namespace ivistandin {

struct ErrorRecord {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string elaboration;
};

// The one place of the overwrite rule (documented in ivi_standin_control.h).
void applyErrorInfo(ErrorRecord &record, bool overwrite, ViStatus primary, ViStatus secondary,
                    const char *elaboration);

// The record of VI_NULL for the calling thread.
ErrorRecord &threadRecord();

// Attribute values, one alternative per IVI type (all of them distinct C++ types).
using Value = std::variant<ViInt32, ViInt64, ViReal64, std::string, ViBoolean, ViSession, ViAddr>;

struct Slot {
  Value value;
  bool cached = false;
  bool setByUser = false;
  bool everSetByUser = false;
};

struct Attribute {
  ViAttr id = 0;
  std::string name;
  ViInt32 type = 0;    // IVI_VAL_INT32 ...
  ViInt32 flags = 0;   // IVI_VAL_NOT_SUPPORTED ...
  std::string repCap;  // key of its repeated capability; "" for a session-wide one
  Value defaultValue;
  IviRangeTablePtr rangeTable = nullptr;
  std::vector<std::string> restrictedTo;  // coerced names it exists for; empty: all
  std::map<std::string, Slot> slots;      // by coerced name ("" when session-wide)
};

struct RepCapTable {
  std::vector<std::string> names;  // in table order, as given
  bool allowUnknown = false;
};

struct Session {
  explicit Session(ViSession h) : handle(h) {}
  const ViSession handle;

  // Guards every member below up to the lock state.
  std::mutex data;
  ErrorRecord error;
  std::map<ViAttr, Attribute> attributes;
  std::vector<ViAttr> order;                   // attributes in the order they were added
  std::map<std::string, RepCapTable> repCaps;  // by lower-case name
  std::deque<std::string> interchangeWarnings;
  bool needToCheckStatus = false;
  std::set<std::string> interned;  // texts handed out as ViConstString, valid until disposal

  // The IVI session lock, apart from `data` so that a waiting thread blocks nobody else.
  std::mutex lockMutex;
  std::condition_variable lockFreed;
  std::thread::id owner;
  int depth = 0;
  bool disposed = false;
};
using SessionPtr = std::shared_ptr<Session>;

// Registry of live sessions.
SessionPtr findSession(ViSession vi);
SessionPtr removeSession(ViSession vi);
int openSessionCount();
void releaseRangeTablesOf(ViSession vi);

// Inherent attributes every session starts with.
void addInherentAttributes(Session &s);
const char *inherentAttributeName(ViAttr id);  // null when not inherent

// Runs `body` under the session's data lock; an unknown handle answers
// IVI_ERROR_INVALID_SESSION_HANDLE. No exception leaves it.
template <typename F>
ViStatus withSession(ViSession vi, F &&body) {
  try {
    SessionPtr s = findSession(vi);
    if (!s) return IVI_ERROR_INVALID_SESSION_HANDLE;
    std::lock_guard<std::mutex> g(s->data);
    return body(*s);
  } catch (const std::bad_alloc &) {
    return IVI_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return IVI_ERROR_INTERNAL;
  }
}

// Same for functions without a session.
template <typename F>
ViStatus guarded(F &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return IVI_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return IVI_ERROR_INTERNAL;
  }
}

// The IVI buffer rule: size 0 answers the size needed, a negative size has no limit.
ViStatus copyOut(const std::string &text, ViInt32 bufferSize, ViChar *buffer);

std::string lower(const std::string &text);
std::string trim(const std::string &text);

// Range tables: the first entry that holds the value, or -1.
int findEntry(const IviRangeTable &table, ViReal64 value);

}  // namespace ivistandin

#endif

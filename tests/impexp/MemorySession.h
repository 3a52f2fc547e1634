// A multi-instrument session held in memory, for the import/export library's tests, fuzz target
// and benchmarks: the exportable attributes of the real table for a given set of instruments, each
// value with its set-by-user flag, facades that read and write them, and a log of the writes.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cxp/impexp/exportableAttributes.h"
#include "foundation/Exception.h"
#include "impexp/importexport/ExportableAttributeInformation.h"
#include "impexp/importexport/SessionDescription.h"
#include "impexp/importexport/names.h"

namespace impexp_test {

// One slot per attribute type; an entry uses only the slot matching its row's type, and setByUser
// records whether any write reached it.
struct Value {
  bool setByUser = false;
  int i32 = 0;
  long i64 = 0;
  double real = 0;
  std::string text;
  unsigned int session = 0;
  unsigned short boolean = 0;
};

// Every slot and the flag are compared, real with exact ==, so unused slots must also match.
inline bool operator==(const Value& a, const Value& b) {
  return a.setByUser == b.setByUser && a.i32 == b.i32 && a.i64 == b.i64 && a.real == b.real &&
         a.text == b.text && a.session == b.session && a.boolean == b.boolean;
}

// The null pointer's type selects the slot at compile time: set and MemoryFacade pass
// static_cast<T*>(nullptr), and a T outside these six types does not compile.
inline int& field(Value& v, int*) { return v.i32; }
inline long& field(Value& v, long*) { return v.i64; }
inline double& field(Value& v, double*) { return v.real; }
inline std::string& field(Value& v, std::string*) { return v.text; }
inline unsigned int& field(Value& v, unsigned int*) { return v.session; }
inline unsigned short& field(Value& v, unsigned short*) { return v.boolean; }

class MemorySession : public impexp::SessionAttributeFactoryInterface {
 public:
  using Key = std::pair<std::uint32_t, std::string>;

  // Instruments named by aliases, each with channelsPerInstrument channels "alias/0" ...; every
  // exportable attribute of the table (session-wide once, per channel on every channel).
  MemorySession(const std::vector<std::string>& aliases, int channelsPerInstrument,
                std::int32_t modelNumber = 5163)
      : description("sim", "", "", {}, 1, 1) {
    std::string channels;
    for (const std::string& alias : aliases) {
      description.devices.push_back({alias, modelNumber});
      for (int c = 0; c < channelsPerInstrument; ++c) {
        const std::string name = alias + "/" + std::to_string(c);
        channelNames.push_back(name);
        channels += (channels.empty() ? "" : ",") + name;
      }
    }
    std::string resource;
    for (const std::string& alias : aliases) resource += (resource.empty() ? "" : ",") + alias;
    description.resourceName = resource;
    description.channels = channels;
    // Inherent option attributes are skipped; a per-channel row adds one entry per channel name,
    // and any other row adds one entry with the empty channel.
    for (const impexp::AttributeInformation& row : vexacxp::exportableAttributeTable) {
      if (impexp::isInherentOptionAttribute(row.attributeId)) continue;
      if (row.scope == impexp::kPerChannel) {
        for (const std::string& name : channelNames) addEntry(row, name);
      } else {
        addEntry(row, "");
      }
    }
  }

  // Keeps list and rows parallel, so list[i] and rows[i] describe the same entry. The map's
  // operator[] default-inserts a Value; a key seen again keeps its existing Value but is still
  // added to list and rows.
  void addEntry(const impexp::AttributeInformation& row, const std::string& channel) {
    list.push_back({row.attributeId, channel});
    rows.push_back(&row);
    values[{row.attributeId, channel}];
  }

  // Sets a value as the user would.
  template <class T>
  void set(std::uint32_t id, const std::string& channel, const T& value) {
    // at() throws std::out_of_range for a key the constructor did not add.
    Value& v = values.at({id, channel});
    field(v, static_cast<T*>(nullptr)) = value;
    v.setByUser = true;
  }
  // Sets every exportable value (distinct, valid values of each type).
  void setAll() {
    // The index i makes values of the same type differ between entries: a real becomes 0.25*i +
    // 0.001, so i = 4 gives 1.001. A string alternates "/<first alias>/PFI0" and "PFI1", which
    // needs at least one alias. Every type not named falls to the boolean slot.
    for (std::size_t i = 0; i < list.size(); ++i) {
      Value& v = values.at({list[i].id, list[i].channel});
      v.setByUser = true;
      switch (rows[i]->type) {
        case impexp::kViInt32: v.i32 = static_cast<int>(i); break;
        case impexp::kViInt64: v.i64 = static_cast<long>(i); break;
        case impexp::kViReal64: v.real = 0.25 * static_cast<double>(i) + 1e-3; break;
        case impexp::kViString:
          v.text = "/" + description.devices.front().alias + "/PFI" + std::to_string(i % 2);
          break;
        case impexp::kViSession: v.session = static_cast<unsigned int>(i); break;
        default: v.boolean = static_cast<unsigned short>(i % 2); break;
      }
    }
  }
  // Restores every value to its default, clearing setByUser, and empties the write log; the
  // entries themselves stay.
  void resetAll() {
    for (auto& entry : values) entry.second = Value();
    writes.clear();
  }

  std::shared_ptr<impexp::IviAttributeBaseInterface> create(
      const impexp::AttributeKey& key, const impexp::AttributeInformation& row) override;

  impexp::SessionDescription description;
  std::vector<std::string> channelNames;
  std::vector<impexp::AttributeKey> list;
  std::vector<const impexp::AttributeInformation*> rows;
  // std::map nodes do not move when others are inserted, which lets each facade keep a pointer to
  // its Value.
  std::map<Key, Value> values;
  std::vector<Key> writes;     // in the order they reached the session
  bool logWrites = true;       // off where only the cost of the library counts
  std::uint32_t rejectId = 0;  // a write of this id is refused with 0xBFFA0010
};

// A typed view of one entry's Value. Reads and writes go straight to the shared map entry, so
// facades made for the same key see each other's writes.
template <class T>
class MemoryFacade : public impexp::IviAttributeInterface<T> {
 public:
  // at() throws if the key is not an entry of the session; the pointer is taken once, here.
  MemoryFacade(MemorySession& session, const impexp::AttributeKey& key,
               const impexp::AttributeInformation& row)
      : session(session), key(key), row(row), stored(&session.values.at({key.id, key.channel})) {}
  impexp::AttributeKey getKey() const override { return key; }
  std::string getName() const override { return row.name; }
  std::int32_t getType() const override { return static_cast<std::int32_t>(row.type); }
  bool wasSetByUser() const override { return value().setByUser; }
  T getValue() const override { return field(value(), static_cast<T*>(nullptr)); }
  void setValue(const T& v) override {
    // The refusal comes before any change, so a rejected write leaves the value, its flag and the
    // write log as they were.
    if (key.id == session.rejectId) {
      static const zuerr::SourceLocation kRejected = {"tests/impexp/MemorySession", 1, "vexacxp",
                                                      "kInvalidValue"};
      zuerr::throwError(static_cast<std::int32_t>(0xBFFA0010u), kRejected);
    }
    Value& target = value();
    field(target, static_cast<T*>(nullptr)) = v;
    target.setByUser = true;
    // A logged key records the order in which writes reached the session.
    if (session.logWrites) session.writes.push_back({key.id, key.channel});
  }

 private:
  Value& value() const { return *stored; }
  MemorySession& session;
  impexp::AttributeKey key;
  impexp::AttributeInformation row;
  Value* stored;  // map nodes stay where they are
};

// The facade type follows row.type. Any type other than the five named gets the unsigned short
// facade, matching the default branch of setAll.
inline std::shared_ptr<impexp::IviAttributeBaseInterface> MemorySession::create(
    const impexp::AttributeKey& key, const impexp::AttributeInformation& row) {
  switch (row.type) {
    case impexp::kViInt32: return std::make_shared<MemoryFacade<int> >(*this, key, row);
    case impexp::kViInt64: return std::make_shared<MemoryFacade<long> >(*this, key, row);
    case impexp::kViReal64: return std::make_shared<MemoryFacade<double> >(*this, key, row);
    case impexp::kViString: return std::make_shared<MemoryFacade<std::string> >(*this, key, row);
    case impexp::kViSession: return std::make_shared<MemoryFacade<unsigned int> >(*this, key, row);
    default: return std::make_shared<MemoryFacade<unsigned short> >(*this, key, row);
  }
}

}  // namespace impexp_test

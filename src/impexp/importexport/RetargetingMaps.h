// The maps from the exporting session's names to the importing session's, paired by position in
// the two channel lists: channel to channel, and instrument (and "instrument/EngineN") to
// instrument, the latter ignoring case. Also the registry of string value retargeters by id.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/zuhtl/SharedPtr.h"
#include "impexp/importexport/AttributeValueRetargeterInterface.h"

namespace impexp {

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct RetargetingMaps {
  // Raises errors::incompatibleSessionChannels when both texts are non-empty and split into
  // different numbers of names.
  RetargetingMaps(const char* documentChannels, const char* sessionChannels,
                  const std::vector<std::string>& documentAliases,
                  const std::vector<std::string>& sessionAliases);

  // Replaces both lists by the keys and values of instrumentMap, unless it is empty.
  void listInstrumentMap(std::vector<std::string>& documentAliases,
                         std::vector<std::string>& sessionAliases) const;

  void addChannelPair(const std::string& documentChannel, const std::string& sessionChannel,
                      const std::vector<std::string>& documentAliases,
                      const std::vector<std::string>& sessionAliases);

  std::map<std::string, std::string> channelMap;
  std::map<std::string, std::string, CaseInsensitiveLess> instrumentMap;
};

template <class T>
class NullAttributeValueRetargeter;

// Gives the value back unchanged.
template <>
class NullAttributeValueRetargeter<std::string>
    : public AttributeValueRetargeterInterface<std::string>, private boost::noncopyable {
 public:
  std::string retarget(Names, Names, Names, const std::string&, const std::string& value) override {
    return value;
  }
};

class AttributeValueRetargeterMap : private boost::noncopyable {
 public:
  using Pointer = zuhtl::SharedPtr<AttributeValueRetargeterInterface<std::string> >;
  virtual ~AttributeValueRetargeterMap() = default;
  // The first registration of an id stays.
  virtual void add(std::uint32_t id, const Pointer& retargeter);
  // The registered retargeter, else the identity.
  virtual AttributeValueRetargeterInterface<std::string>& get(std::uint32_t id);

 private:
  std::map<std::uint32_t, Pointer> registry;
  NullAttributeValueRetargeter<std::string> identity;
};

}  // namespace impexp

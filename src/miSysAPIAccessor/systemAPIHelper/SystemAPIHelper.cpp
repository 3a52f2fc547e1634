#include "miSysAPIAccessor/systemAPIHelper/SystemAPIHelper.h"

#include <boost/lexical_cast.hpp>

namespace misysapiaccessor {

SystemAPIHelper::SystemAPIHelper(const std::string& name,
                                 SysAPIPropertyBagRetrieverInterface& retriever)
    : bag_(retriever.getPropertyBag(name)) {}

SystemAPIHelper::~SystemAPIHelper() = default;

std::string SystemAPIHelper::getText1000A000() { return bag_.getString(0x1000A000); }

std::uint32_t SystemAPIHelper::getProductId() { return bag_.getUInt32(0x1005000); }

std::int32_t SystemAPIHelper::getInt100B000() { return bag_.getInt32(0x100B000); }

std::int32_t SystemAPIHelper::getChassisNumber() {
  const std::string text = bag_.getString(0x100A000);
  if (text.empty()) return -1;
  return boost::lexical_cast<std::int32_t>(text.substr(3));
}

std::string SystemAPIHelper::getText101E000() { return bag_.getString(0x101E000); }

bool SystemAPIHelper::getDebugSessionSetting0() {
  return bag_.hasProperty(0x10001000) && bag_.getBool(0x10001000);
}

bool SystemAPIHelper::getDebugSessionSetting0Strict() { return bag_.getBool(0x10001000); }

bool SystemAPIHelper::getDebugSessionSetting1() { return bag_.getUInt32(0x10002000) == 1; }

bool SystemAPIHelper::getDebugSessionSetting2() { return bag_.getBool(0x10003000); }

bool SystemAPIHelper::getFlag1009000() { return bag_.getBool(0x1009000); }

}  // namespace misysapiaccessor

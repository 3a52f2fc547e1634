/*
 * Wraps one device's property bag, fetched once at construction through the retriever's
 * getPropertyBag, and answers each getter with a single typed read of one tag. Only
 * getDebugSessionSetting0 checks that the property exists first; the others rely on the bag's
 * typed read.
 */
#include "miSysAPIAccessor/systemAPIHelper/SystemAPIHelper.h"

#include <boost/lexical_cast.hpp>

#include "sysapicpp/propertyTags.h"

namespace misysapiaccessor {

namespace tag = zusysapi::tag;

SystemAPIHelper::SystemAPIHelper(const std::string& name,
                                 SysAPIPropertyBagRetrieverInterface& retriever)
    : bag_(retriever.getPropertyBag(name)) {}

SystemAPIHelper::~SystemAPIHelper() = default;

std::string SystemAPIHelper::getText1000A000() { return bag_.getString(tag::kText1000A000); }

std::uint32_t SystemAPIHelper::getProductId() { return bag_.getUInt32(tag::kProductId); }

std::int32_t SystemAPIHelper::getInt100B000() { return bag_.getInt32(tag::kInt100B000); }

std::int32_t SystemAPIHelper::getChassisNumber() {
  const std::string text = bag_.getString(tag::kAccessory);
  if (text.empty()) return -1;
  // Example: "abc12" gives the remainder "12" and so 12. A three-character text leaves an empty
  // remainder, which lexical_cast rejects.
  return boost::lexical_cast<std::int32_t>(text.substr(3));
}

std::string SystemAPIHelper::getText101E000() { return bag_.getString(tag::kText101E000); }

bool SystemAPIHelper::getDebugSessionSetting0() {
  return bag_.hasProperty(tag::kDebugSession0) && bag_.getBool(tag::kDebugSession0);
}

bool SystemAPIHelper::getDebugSessionSetting0Strict() { return bag_.getBool(tag::kDebugSession0); }

bool SystemAPIHelper::getDebugSessionSetting1() { return bag_.getUInt32(tag::kDebugSession1) == 1; }

bool SystemAPIHelper::getDebugSessionSetting2() { return bag_.getBool(tag::kDebugSession2); }

bool SystemAPIHelper::getFlag1009000() { return bag_.getBool(tag::kSimulated); }

}  // namespace misysapiaccessor

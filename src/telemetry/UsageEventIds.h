// Event names and identifiers of the usage events. The identifiers are agreed with the usage-data
// core library (its stand-in reads this header) and are passed on unchanged.
#pragma once

namespace ceipdrivertools {

struct UsageEventRecord {
  const char* name;
  const char* id;
};

namespace events {
constexpr UsageEventRecord kDriverProductVersion{"DRIVER_PRODUCT_VERSION", "vexa.ev.1.version"};
constexpr UsageEventRecord kRuntimeEnvironment{"RUNTIME_ENVIRONMENT", "vexa.ev.2.runtime"};
constexpr UsageEventRecord kInstrumentUsed{"INSTRUMENT_USED", "vexa.ev.3.instrument"};
constexpr UsageEventRecord kDriverFunctionInvoked{"DRIVER_FUNCTION_INVOKED", "vexa.ev.4.function"};
constexpr UsageEventRecord kDvlPlugin{"DVL_PLUGIN", "vexa.ev.5.plugin"};
constexpr UsageEventRecord kDriverAttributeSet{"DRIVER_ATTRIBUTE_SET", "vexa.ev.6.attribute"};
}  // namespace events

}  // namespace ceipdrivertools

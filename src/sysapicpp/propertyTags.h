// Tags of the device properties that the driver and the stand-in system configuration library
// exchange, named once here for both sides. The library keys every property by its 32-bit tag.
#pragma once

#include <cstdint>

namespace zusysapi {
namespace tag {

// Search keys of a filter bag.
constexpr std::uint32_t kResourceName = 0x101F000;        // text: resource name or alias
constexpr std::uint32_t kExpertResourceName = 0x101D000;  // text: expert resource name
constexpr std::uint32_t kAccessory = 0x100A000;           // text: accessory (chassis) name

// Device properties.
constexpr std::uint32_t kPresent = 0x1024000;          // int32: 1 when the device is present
constexpr std::uint32_t kProductId = 0x1005000;        // uint32
constexpr std::uint32_t kProductCode = 0x103E000;      // uint32
constexpr std::uint32_t kSimulated = 0x1009000;        // flag
constexpr std::uint32_t kSerialNumber = 0x1007000;     // text
constexpr std::uint32_t kLocation = 0x1022000;         // 16-byte value
constexpr std::uint32_t kBus = 0x1002000;              // uint32
constexpr std::uint32_t kLocationNumber0 = 0x1018000;  // uint32, with the two that follow
constexpr std::uint32_t kLocationNumber1 = 0x1019000;
constexpr std::uint32_t kLocationNumber2 = 0x101A000;
constexpr std::uint32_t kTieBreak = 0x12000000;      // flag
constexpr std::uint32_t kText1000A000 = 0x1000A000;  // text, read by no caller
constexpr std::uint32_t kInt100B000 = 0x100B000;     // int32, read by no caller
constexpr std::uint32_t kText101E000 = 0x101E000;    // text, read by no caller

// The three debug-session settings.
constexpr std::uint32_t kDebugSession0 = 0x10001000;  // flag
constexpr std::uint32_t kDebugSession1 = 0x10002000;  // uint32, set when equal to 1
constexpr std::uint32_t kDebugSession2 = 0x10003000;  // flag

}  // namespace tag
}  // namespace zusysapi

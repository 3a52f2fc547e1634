// Feeds arbitrary option strings and DriverSetup texts to the DriverSetup parsers. Failures must be
// status exceptions or statuses with an error code; a text that parses must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/Exception.h"
#include "hedera/driverSetup/optionStringUtilities.h"
#include "hedera/driverSetup/utilities.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "zuslid/DriverSetupParser.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace {

// Aborting makes libFuzzer report the input as a crash.
void check(bool condition) {
  if (!condition) std::abort();
}

// Only zuerr::ExceptionBase is caught, and its status must hold a negative code. Any other
// exception escapes and is reported.
template <typename F>
void guarded(F&& f) {
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    check(e.status.code < 0);
  }
}

void sectionSyntax(const std::string& text) {
  guarded([&] {
    // Round trip: the written form must parse back into equal sections.
    const hedera::driverSetup::SectionList sections = hedera::driverSetup::parse(text);
    const std::string written = hedera::driverSetup::toString(sections);
    check(hedera::driverSetup::parse(written) == sections);
    for (const auto& section : sections)
      for (const auto& entry : section) check(!entry.first.empty() && !entry.second.empty());
    // The result is ignored; the call is run only to see that it either returns or throws a status
    // exception.
    guarded([&] { hedera::driverSetup::getUniqueValue(sections, "Model"); });
  });
  guarded([&] {
    const std::string options = hedera::driverSetup::setTag(text, "ParentSession", "5");
    // A comma ends the DriverSetup value inside an option string, so only texts without one
    // keep every section whole.
    if (text.find(',') != std::string::npos) return;
    const auto sections = hedera::driverSetup::parse(hedera::driverSetup::getDriverSetup(options));
    for (const auto& section : sections)
      check(hedera::driverSetup::findTag(section, "parentsession") != section.end());
  });
  guarded([&] {
    const std::string replaced = hedera::driverSetup::replaceDriverSetup(text, "Model:1");
    check(replaced.find("Model:1") != std::string::npos);
  });
  guarded([&] {
    // Each getter is guarded on its own, so one throwing getter does not skip the ones after it.
    vexa::DuvidDriverSetupParser parser;
    parser.setDriverSetup(text);
    guarded([&] { parser.getModel(); });
    guarded([&] { parser.getDebugSession(); });
    guarded([&] { parser.getAutoCloseBehavior(); });
    guarded([&] { parser.getPriority(); });
    guarded([&] { parser.getToken0(); });
    parser.getResourceNames();
    std::uint32_t language = 0;
    std::string out;
    guarded([&] { parser.parseOptionString(text.c_str(), &language, &out); });
  });
}

// Runs with the same six keywords in strict and lenient mode.
void genericParser(const std::string& text, bool strict) {
  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  for (const char* keyword :
       {"Model", "BoardType", "DebugSession", "AutoCloseBehavior", "Priority", "Token0"})
    parser.addKeyword(keyword, status);
  parser.parse(text.c_str(), strict, status);
  // A negative code stops the getters; a positive one lets them run.
  if (status.code < 0) return;
  char buffer[32];
  bool found = false;
  // The 32-byte buffer may be too small; the returned size must still never be negative.
  std::int32_t needed = parser.getString("Model", buffer, sizeof buffer, &found, status);
  check(needed >= 0);
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  bool flag = false;
  // Separate statuses keep one getter's failure from turning the later getters into no-ops.
  zuerr::Status s1, s2, s3, s4;
  parser.getInt32("Priority", &i32, &found, s1);
  parser.getUInt32("Token0", &u32, &found, s2);
  parser.getBool("DebugSession", &flag, &found, s3);
  parser.getAutoCloseBehavior("AutoCloseBehavior", &i32, &found, s4);
  check(i32 >= 0 && i32 <= 2);
}

// Extracting the DriverSetup value and the language must not fail for any text.
void extraction(const std::string& text) {
  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  zuslid::String setup;
  parser.getDriverSetup(text.c_str(), setup, status);
  char language[16];
  char rest[512];
  parser.getLanguage(text.c_str(), language, rest, status);
  check(status.code == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The parsers take C strings, so the text is cut at the first NUL, while the comparison below
  // uses the raw input with its NULs.
  const std::string text = input.substr(0, input.find('\0'));
  sectionSyntax(text);
  genericParser(text, true);
  genericParser(text, false);
  extraction(text);
  // For example, with 5 bytes half is 2, so bytes 0–1 are compared with bytes 2–4, in both orders.
  const std::size_t half = input.size() / 2;
  const int forward = utf8CaseInsensitiveCompare(input.data(), input.data() + half,
                                                 input.data() + half, input.data() + input.size());
  const int backward = utf8CaseInsensitiveCompare(input.data() + half, input.data() + input.size(),
                                                  input.data(), input.data() + half);
  // The comparison must be exactly antisymmetric, in magnitude as well as sign.
  check(forward == -backward);
  return 0;
}

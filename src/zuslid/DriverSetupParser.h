#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/zuhtl/Vector.h"
#include "zuslid/DriverSetupParserInterface.h"

namespace zuslid {

// AutoCloseBehavior values.
enum : std::int32_t { kAutoCloseNever = 0, kAutoCloseSameProcess = 1, kAutoCloseAnyProcess = 2 };
// CoexistenceBehavior values.
enum : std::int32_t {
  kCoexistenceRespectAutoCloseBehavior = 0,
  kCoexistenceAllowSessionOverlapSameProcess = 1
};

// Use: addKeyword for every known keyword, one parse, then the getters. The extraction and the
// language reads need neither keywords nor a parse. A second parse adds to the first.
class DriverSetupParser : public DriverSetupParserInterface {
 public:
  DriverSetupParser() = default;
  ~DriverSetupParser() override = default;
  DriverSetupParser(const DriverSetupParser&) = delete;
  DriverSetupParser& operator=(const DriverSetupParser&) = delete;

  // Registers a keyword; empty or already registered fails with -52003.
  void addKeyword(const char* keyword, zuerr::Status& status) override;
  // The strict parse: every tag must be a registered keyword.
  void parse(const char* setup, zuerr::Status& status) override;
  // A non-strict parse keeps unregistered tags with their values.
  void parse(const char* setup, bool strict, zuerr::Status& status) override;

  // Copies the value with a NUL and returns its length when it is found and shorter than
  // bufferSize; otherwise copies nothing and returns the size needed (length + 1).
  std::int32_t getString(const char* tag, char* buffer, std::int32_t bufferSize, bool* found,
                         zuerr::Status& status) override;
  void getInt64(const char* tag, std::int64_t* value, bool* found, zuerr::Status& status) override;
  void getUInt64(const char* tag, std::uint64_t* value, bool* found,
                 zuerr::Status& status) override;
  void getInt32(const char* tag, std::int32_t* value, bool* found, zuerr::Status& status) override;
  void getUInt32(const char* tag, std::uint32_t* value, bool* found,
                 zuerr::Status& status) override;
  void getBool(const char* tag, bool* value, bool* found, zuerr::Status& status) override;
  // "Never" 0, "SameProcess" 1 (the default), "AnyProcess" 2.
  void getAutoCloseBehavior(const char* tag, std::int32_t* value, bool* found,
                            zuerr::Status& status) override;
  // "RespectAutoCloseBehavior" 0 (the default), "AllowSessionOverlapSameProcess" 1.
  void getCoexistenceBehavior(const char* tag, std::int32_t* value, bool* found,
                              zuerr::Status& status) override;

  // The buffer form: language is a 16-byte buffer, optionStringOut a 512-byte buffer or null;
  // both receive NUL-terminated texts cut to fit.
  void getLanguage(const char* optionString, char* language, char* optionStringOut,
                   zuerr::Status& status) override;
  // The "Language" entry of the option string's DriverSetup value and, when optionStringOut is
  // given, the trimmed option string without that entry.
  void getLanguage(const char* optionString, String& language, String* optionStringOut,
                   zuerr::Status& status) override;
  // The DriverSetup value of an option string; setup is left alone when there is none.
  void getDriverSetup(const char* optionString, String& setup, zuerr::Status& status) override;

 private:
  struct Keyword {
    String keyword;
    String value;
  };

  Keyword* find(const String& tag);
  bool append(const String& keyword, const String& value, zuerr::Status& status);
  const String* lookup(const char* tag, bool& found, zuerr::Status& status);
  template <typename T, typename Convert>
  void getNumber(const char* tag, T* value, bool* found, const char* usage, Convert convert,
                 zuerr::Status& status);
  void getBehavior(const char* tag, std::int32_t* value, bool* found, const char* const* names,
                   std::int32_t count, std::int32_t defaultValue, const char* usage,
                   zuerr::Status& status);

  zuhtl::Vector<Keyword> keywords_;
  bool parsed_ = false;
};

}  // namespace zuslid

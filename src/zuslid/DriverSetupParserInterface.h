// Keyword-driven parser of a one-section DriverSetup text (tag ":" value entries separated by
// ";"), with typed reads of each keyword and the extraction of the DriverSetup value from a whole
// option string. Every operation reports failure into the status it is given, does nothing once
// that status holds an error, and never throws.
#pragma once

#include <cstdint>

#include "zuslid/utilities/parserStringUtils.h"

namespace zuslid {

class DriverSetupParserInterface {
 public:
  virtual ~DriverSetupParserInterface() = default;

  virtual void addKeyword(const char* keyword, zuerr::Status& status) = 0;
  virtual void parse(const char* setup, zuerr::Status& status) = 0;
  virtual void parse(const char* setup, bool strict, zuerr::Status& status) = 0;
  virtual std::int32_t getString(const char* tag, char* buffer, std::int32_t bufferSize,
                                 bool* found, zuerr::Status& status) = 0;
  virtual void getInt64(const char* tag, std::int64_t* value, bool* found,
                        zuerr::Status& status) = 0;
  virtual void getUInt64(const char* tag, std::uint64_t* value, bool* found,
                         zuerr::Status& status) = 0;
  virtual void getInt32(const char* tag, std::int32_t* value, bool* found,
                        zuerr::Status& status) = 0;
  virtual void getUInt32(const char* tag, std::uint32_t* value, bool* found,
                         zuerr::Status& status) = 0;
  virtual void getBool(const char* tag, bool* value, bool* found, zuerr::Status& status) = 0;
  virtual void getAutoCloseBehavior(const char* tag, std::int32_t* value, bool* found,
                                    zuerr::Status& status) = 0;
  virtual void getCoexistenceBehavior(const char* tag, std::int32_t* value, bool* found,
                                      zuerr::Status& status) = 0;
  virtual void getLanguage(const char* optionString, char* language, char* optionStringOut,
                           zuerr::Status& status) = 0;
  virtual void getLanguage(const char* optionString, String& language, String* optionStringOut,
                           zuerr::Status& status) = 0;
  virtual void getDriverSetup(const char* optionString, String& setup, zuerr::Status& status) = 0;
};

}  // namespace zuslid

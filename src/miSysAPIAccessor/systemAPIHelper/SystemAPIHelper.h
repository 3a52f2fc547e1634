// Typed reads of one found device's properties. Failed reads raise sysapicpp::HResultException
// ("sysapicpp/propbag/PropertyBagHandle" line 298).
#pragma once

#include <cstdint>
#include <string>

#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"

namespace misysapiaccessor {

class SystemAPIHelperInterface {
 public:
  virtual ~SystemAPIHelperInterface() = default;
  virtual std::string getText1000A000() = 0;
  virtual std::uint32_t getProductId() = 0;
  virtual std::int32_t getInt100B000() = 0;
  virtual std::int32_t getChassisNumber() = 0;
  virtual std::string getText101E000() = 0;
  virtual bool getDebugSessionSetting0() = 0;
  virtual bool getDebugSessionSetting0Strict() = 0;
  virtual bool getDebugSessionSetting1() = 0;
  virtual bool getDebugSessionSetting2() = 0;
  virtual bool getFlag1009000() = 0;
};

class SystemAPIHelper : public SystemAPIHelperInterface {
 public:
  // Fetches the device's bag; an unknown name raises the retriever's not-found status.
  SystemAPIHelper(const std::string& name, SysAPIPropertyBagRetrieverInterface& retriever);
  ~SystemAPIHelper() override;

  std::string getText1000A000() override;
  std::uint32_t getProductId() override;
  std::int32_t getInt100B000() override;
  // The chassis text (0x100A000) from its fourth character on, as a signed decimal; -1 for an
  // empty text. One or two characters raise std::out_of_range, a remainder that is no number
  // boost::bad_lexical_cast (neither is a status).
  std::int32_t getChassisNumber() override;
  std::string getText101E000() override;
  // False when absent.
  bool getDebugSessionSetting0() override;
  // Absent raises 0x80040371.
  bool getDebugSessionSetting0Strict() override;
  // True when 0x10002000 equals 1.
  bool getDebugSessionSetting1() override;
  bool getDebugSessionSetting2() override;
  bool getFlag1009000() override;

 private:
  sysapicpp::BagHandle bag_;
};

}  // namespace misysapiaccessor

// One attribute entry through which values move between a document and a live session. The
// value types by IVI type code: 1 int, 2 long, 4 double, 5 std::string, 10 void*,
// 11 unsigned int, 13 unsigned short.
#pragma once

#include <cstdint>
#include <string>

#include "impexp/importexport/AttributeKey.h"

namespace impexp {

class IviAttributeBaseInterface {
 public:
  virtual ~IviAttributeBaseInterface() = default;
  virtual AttributeKey getKey() const = 0;
  virtual std::string getName() const = 0;
  virtual std::int32_t getType() const = 0;
  // Whether the entry carries a value to copy: export copies only those.
  virtual bool wasSetByUser() const = 0;
};

template <class T>
class IviAttributeInterface : public IviAttributeBaseInterface {
 public:
  virtual T getValue() const = 0;
  virtual void setValue(const T& value) = 0;
};

}  // namespace impexp

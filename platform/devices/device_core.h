// Recording core of the device plug-in stand-in (see device_standin.h).
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

#include "vexa.h"

#define VEXA_DEVICE_CAT2(a, b) a##b
#define VEXA_DEVICE_CAT(a, b) VEXA_DEVICE_CAT2(a, b)
#define VEXA_DEVICE_NAME(n) VEXA_DEVICE_CAT(VEXA_DEVICE_PREFIX, n)
#define VEXA_DEVICE_DECOY_NAME(n) VEXA_DEVICE_CAT(VEXA_DEVICE_DECOY_PREFIX, n)
#define VEXA_DEVICE_EXPORT __attribute__((visibility("default")))

namespace vexadevice {

class Call {
 public:
  explicit Call(const char* name) : name_(name) {}

  void arg(const char* name, const char* text) {
    args_ += name;
    args_ += '=';
    if (text == nullptr) {
      args_ += "(null)";
    } else {
      args_ += '"';
      args_ += text;
      args_ += '"';
    }
    args_ += ';';
  }
  template <class T>
  typename std::enable_if<std::is_arithmetic<T>::value>::type arg(const char* name, T value) {
    args_ += name;
    args_ += '=';
    args_ += std::is_floating_point<T>::value ? std::to_string(static_cast<double>(value))
                                              : std::to_string(static_cast<long long>(value));
    args_ += ';';
  }
  template <class T>
  void arg(const char* name, T* pointer) {
    args_ += name;
    args_ += pointer == nullptr ? "=null;" : "=ptr;";
  }

  // The 16-byte aggregate by its two halves, so that every bit can be compared.
  void arg(const char* name, const vexa_value128& value) {
    char text[48];
    std::snprintf(text, sizeof text, "={0x%016llx,0x%016llx};",
                  static_cast<unsigned long long>(value.low),
                  static_cast<unsigned long long>(value.high));
    args_ += name;
    args_ += text;
  }

  template <class T>
  typename std::enable_if<std::is_class<T>::value>::type arg(const char* name, const T&) {
    args_ += name;
    args_ += "=record;";
  }

  // Records the call and answers the status set for its name.
  ViStatus finish();
  // Records the call, then lets the body act on the set status.
  template <class Body>
  ViStatus finish(Body body) {
    return body(finish());
  }

 private:
  const char* name_;
  std::string args_;
};

ViStatus storeCloseFunction(ViStatus status, ViStatus (*closeFunction)(ViSession));
ViStatus openSession(ViStatus status, ViConstString optionString, ViSession* vi);
ViStatus closeSession(ViStatus status, ViSession vi);

}  // namespace vexadevice

// Recording core of the device plug-in stand-in (see device_standin.h): the record of a call,
// the switches a test set for its name, and the device class that answers it.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "device_standin.h"
#include "vexa.h"

#define VEXA_DEVICE_EXPORT __attribute__((visibility("default")))

namespace vexadevice {

// What a test set for a name: its status (0 when none) and whether one was set at all, and the
// name itself, so that a device can look up what a test set for it per resource.
struct Switch {
  ViStatus status = 0;
  bool set = false;
  const char* function = nullptr;
};

// The fields of a call that the call log keeps apart (device_standin.h, vexa_device_call).
struct CallFields {
  ViSession vi = 0;
  std::string resource;
  std::string channel;
  ViAttr attributeId = 0;
  std::string value;
  std::string options;
};

// Whether calls are recorded from now on (device_standin.h, standin_setRecording).
bool recordsCalls();

class Call {
 public:
  // An unrecorded call keeps nothing of its arguments: the log is the arguments' only reader.
  explicit Call(const char* name) : name_(name), recorded_(recordsCalls()) {}

  void arg(const char* name, const char* text) {
    if (!recorded_) return;
    keepText(name, text);
    args_ += name;
    args_ += '=';
    if (std::strcmp(name, "password") == 0) {
      args_ += text == nullptr ? "(null)" : "(hidden)";  // a secret is never kept
    } else if (text == nullptr) {
      args_ += "(null)";
    } else {
      args_ += '"';
      args_ += text;
      args_ += '"';
    }
    args_ += ';';
  }
  // Integers in decimal; floating-point values in hexadecimal ("%a"), so that every bit shows.
  template <class T>
  typename std::enable_if<std::is_arithmetic<T>::value>::type arg(const char* name, T value) {
    if (!recorded_) return;
    // Integers are shown exactly, whatever their width: a 64-bit value may not fit a double's
    // conversion back to long long.
    const std::string shown =
        std::is_floating_point<T>::value ? std::string() : std::to_string(value);
    keepNumber(name, static_cast<double>(value), shown.c_str());
    args_ += name;
    args_ += '=';
    if (std::is_floating_point<T>::value) {
      char text[40];
      std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
      args_ += text;
    } else {
      args_ += std::to_string(static_cast<long long>(value));
    }
    args_ += ';';
  }
  template <class T>
  void arg(const char* name, T* pointer) {
    if (!recorded_) return;
    args_ += name;
    args_ += pointer == nullptr ? "=null;" : "=ptr;";
  }

  // The 16-byte aggregate by its two halves, so that every bit can be compared.
  void arg(const char* name, const vexa_value128& value) {
    if (!recorded_) return;
    char text[48];
    std::snprintf(text, sizeof text, "={0x%016llx,0x%016llx};",
                  static_cast<unsigned long long>(value.low),
                  static_cast<unsigned long long>(value.high));
    args_ += name;
    args_ += text;
  }

  template <class T>
  typename std::enable_if<std::is_class<T>::value>::type arg(const char* name, const T&) {
    if (!recorded_) return;
    args_ += name;
    args_ += "=record;";
  }

  // Records the call (when calls are recorded), then applies the switches of its name (sleep,
  // throw) and returns the status a test set for it.
  Switch finish();
  // Records the call, then lets the device's body act on the switch.
  template <class Body>
  auto finish(Body body) {
    return body(finish());
  }

 private:
  void keepText(const char* name, const char* text);
  // integerText is the integer's decimal text, or "" for a floating-point value.
  void keepNumber(const char* name, double value, const char* integerText);

  const char* name_;
  bool recorded_;
  std::string args_;
  CallFields fields_;
};

// The sessions a device class opened and has not closed yet (standin_openSessionCount).
void countSession(int change);

// The resource name of a handle as the device opened it ("" when unknown), for the call log; the
// device that keeps resource names installs it.
void setResourceOfHandle(std::string (*resourceOf)(ViSession));

// What a test set for one name on one resource (the per-resource switches of device_standin.h):
// the settings of the resource itself, else those set for every resource (NULL).
struct ResourceSwitch {
  ViStatus status = 0;
  bool set = false;
  std::string elaboration;
  int sleep = 0;          // milliseconds
  int unterminated = -1;  // characters of a text answer left without a NUL; -1: none
};
ResourceSwitch resourceSwitch(const std::string& resource, const char* function);

// How a session of a resource is set up when it opens: that resource's settings when a test set
// any, else those set for every resource (NULL).
struct ResourcePreset {
  std::string channel;
  ViAttr id;
  std::string value;
};
struct ResourceSetup {
  bool hasProductCode = false;
  ViInt32 productCode = 0;
  ViInt32 channelCount = 0;  // 0: the device's own
  std::vector<ViAttr> leftOut;
  std::vector<ResourcePreset> presets;
  bool fill = false;
  double fillFactor = 0.0;
  ViInt32 state = 0;                 // the session state at opening; 0: the device's own
  bool acquisitionsComplete = true;  // false: an acquisition started never completes
  bool hasSelfTest = false;
  ViInt16 selfTestResult = 0;
  std::string selfTestMessage;
  std::vector<std::string> silenced;  // channel names whose samples equal their offset
  bool hasStartTimestamp = false;
  ViUInt32 startTimestamp[4] = {0, 0, 0, 0};  // least significant word first
  ViReal64 referenceX = 0.0;
  struct ShortRecord {
    std::string channel;
    ViInt32 record;  // -1: every record
    ViInt32 samples;
  };
  std::vector<ShortRecord> shortRecords;
};
ResourceSetup resourceSetup(const std::string& resource);

// The recording device: every name answers the status set for it (0 when none), and the three
// names an opening and closing need act as well.
struct Recorder {
  // What a name the device class leaves out answers: the status set for it.
  static ViStatus unsupported(const Switch& sw, ViSession) { return sw.status; }
  static ViStatus SetCloseFunctionPointer(const Switch& sw, ViStatus (*closeFunction)(ViSession));
  static ViStatus InitWithOptions(const Switch& sw, ViConstString resourceName, ViBoolean idQuery,
                                  ViBoolean resetDevice, ViConstString optionString, ViSession* vi);
  static ViStatus close(const Switch& sw, ViSession vi);
  static ViStatus QVInitWithOptions(const Switch& sw, ViConstString resourceName, ViBoolean idQuery,
                                    ViBoolean resetDevice, ViConstString optionString,
                                    ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                             ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                             ViBoolean reset, ViConstString optionString,
                                             ViConstString serverSessionName,
                                             ViConstString serverAddress, ViUInt16 serverPort,
                                             ViSession* newVi, ViInt32 errorTextSize,
                                             ViChar errorText[]);
  static ViStatus QVAttachGrpcSession(const Switch& sw, ViConstString serverSessionName,
                                      ViConstString serverAddress, ViUInt16 serverPort,
                                      ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]);
  static ViStatus QVClose(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                          ViChar errorText[]);
  static ViStatus CalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                           ViSession* newSessionHandle);
  static ViStatus CalEnd(const Switch& sw, ViSession vi, ViInt32 action);
};

// Whether the calibration openers take the password (<prefix>standin_setCalibrationPassword).
bool calibrationPasswordAccepts(const char* password);
// Makes password the one the calibration openers take from now on.
void setCalibrationPassword(const char* password);

// The test controls (device_standin.h), which a plug-in's prefix table exports under its prefix.
namespace control {
ViStatus setStatus(const char* name, ViStatus status);
void setCalibrationPassword(const char* password);
void setRecording(int on);
void reset();
ViStatus setSleep(const char* name, int milliseconds);
ViStatus setThrow(const char* name, int what);
int openSessionCount();
int callCount();
int countOf(const char* name);
int callAt(int index, char* name, int nameSize, char* args, int argsSize);
void* closeFunction();
long long callTime(int index);
int callInfo(int index, vexa_device_call* call);
ViStatus setResourceStatus(const char* resource, const char* name, ViStatus status,
                           const char* elaboration);
ViStatus setResourceSleep(const char* resource, const char* name, int milliseconds);
ViStatus setResourceUnterminated(const char* resource, const char* name, int characters);
ViStatus setResourceProductCode(const char* resource, ViInt32 code);
ViStatus setResourceChannelCount(const char* resource, ViInt32 count);
ViStatus setResourceLeftOut(const char* resource, ViAttr attributeId);
ViStatus setResourcePreset(const char* resource, const char* channel, ViAttr attributeId,
                           const char* value);
ViStatus setResourceFillPattern(const char* resource, ViBoolean on, ViReal64 factor);
ViStatus setResourceState(const char* resource, ViInt32 state);
ViStatus setResourceAcquisitionsComplete(const char* resource, ViBoolean complete);
ViStatus setResourceSelfTest(const char* resource, ViInt16 result, const char* message);
ViStatus setResourceSilent(const char* resource, const char* channel, ViBoolean silent);
ViStatus setResourceStartTimestamp(const char* resource, ViUInt32 word0, ViUInt32 word1,
                                   ViUInt32 word2, ViUInt32 word3, ViReal64 referenceX);
ViStatus setResourceActualSamples(const char* resource, const char* channel, ViInt32 record,
                                  ViInt32 samples);
}  // namespace control

}  // namespace vexadevice

#define VEXA_DEVICE_CONTROL(prefix, ret, name, params, args)        \
  extern "C" VEXA_DEVICE_EXPORT ret prefix##standin_##name params { \
    return vexadevice::control::name args;                          \
  }
// The controls under prefix, for a prefix table.
#define VEXA_DEVICE_CONTROLS(prefix)                                                             \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setStatus, (const char* name, ViStatus status),          \
                      (name, status))                                                            \
  VEXA_DEVICE_CONTROL(prefix, void, setCalibrationPassword, (const char* password), (password))  \
  VEXA_DEVICE_CONTROL(prefix, void, setRecording, (int on), (on))                                \
  VEXA_DEVICE_CONTROL(prefix, void, reset, (void), ())                                           \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setSleep, (const char* name, int milliseconds),          \
                      (name, milliseconds))                                                      \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setThrow, (const char* name, int what), (name, what))    \
  VEXA_DEVICE_CONTROL(prefix, int, openSessionCount, (void), ())                                 \
  VEXA_DEVICE_CONTROL(prefix, int, callCount, (void), ())                                        \
  VEXA_DEVICE_CONTROL(prefix, int, countOf, (const char* name), (name))                          \
  VEXA_DEVICE_CONTROL(prefix, int, callAt,                                                       \
                      (int index, char* name, int nameSize, char* args, int argsSize),           \
                      (index, name, nameSize, args, argsSize))                                   \
  VEXA_DEVICE_CONTROL(prefix, void*, closeFunction, (void), ())                                  \
  VEXA_DEVICE_CONTROL(prefix, long long, callTime, (int index), (index))                         \
  VEXA_DEVICE_CONTROL(prefix, int, callInfo, (int index, vexa_device_call* call), (index, call)) \
  VEXA_DEVICE_CONTROL(                                                                           \
      prefix, ViStatus, setResourceStatus,                                                       \
      (const char* resource, const char* name, ViStatus status, const char* elaboration),        \
      (resource, name, status, elaboration))                                                     \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceSleep,                                        \
                      (const char* resource, const char* name, int milliseconds),                \
                      (resource, name, milliseconds))                                            \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceUnterminated,                                 \
                      (const char* resource, const char* name, int characters),                  \
                      (resource, name, characters))                                              \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceProductCode,                                  \
                      (const char* resource, ViInt32 code), (resource, code))                    \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceChannelCount,                                 \
                      (const char* resource, ViInt32 count), (resource, count))                  \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceLeftOut,                                      \
                      (const char* resource, ViAttr attributeId), (resource, attributeId))       \
  VEXA_DEVICE_CONTROL(                                                                           \
      prefix, ViStatus, setResourcePreset,                                                       \
      (const char* resource, const char* channel, ViAttr attributeId, const char* value),        \
      (resource, channel, attributeId, value))                                                   \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceFillPattern,                                  \
                      (const char* resource, ViBoolean on, ViReal64 factor),                     \
                      (resource, on, factor))                                                    \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceState, (const char* resource, ViInt32 state), \
                      (resource, state))                                                         \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceAcquisitionsComplete,                         \
                      (const char* resource, ViBoolean complete), (resource, complete))          \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceSelfTest,                                     \
                      (const char* resource, ViInt16 result, const char* message),               \
                      (resource, result, message))                                               \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceSilent,                                       \
                      (const char* resource, const char* channel, ViBoolean silent),             \
                      (resource, channel, silent))                                               \
  VEXA_DEVICE_CONTROL(prefix, ViStatus, setResourceStartTimestamp,                               \
                      (const char* resource, ViUInt32 word0, ViUInt32 word1, ViUInt32 word2,     \
                       ViUInt32 word3, ViReal64 referenceX),                                     \
                      (resource, word0, word1, word2, word3, referenceX))                        \
  VEXA_DEVICE_CONTROL(                                                                           \
      prefix, ViStatus, setResourceActualSamples,                                                \
      (const char* resource, const char* channel, ViInt32 record, ViInt32 samples),              \
      (resource, channel, record, samples))

// Real child sessions for the tests of the multi-instrument framework: libvexa and the IVI
// engine reached through the plug-in's own run-time bindings, children opened on the simulated
// digitizer (libvexadmf2u.so of the set "simulated"), a parent session made directly in the
// engine, and readers and writers of the engine's error records.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zuslid/testPayload.h"

namespace children {

constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr ViAttr kPrimaryError = 1050101;
constexpr ViAttr kElaboration = 1050103;

inline const vexa_wrapper::VexaLibraryInterface& vexa() {
  try {
    return vexa_wrapper::getVexaLibrary();
  } catch (const zuerr::ExceptionBase&) {
    return vexa_wrapper::getVexaLibrary();  // a missing name is reported once only
  }
}

inline const ivi_wrapper::IVILibraryInterface& ivi() { return ivi_wrapper::getIVILibrary(); }

// An engine error record as the attributes read it (without clearing it).
struct Record {
  ViStatus primary = 0;
  std::string elaboration;
  bool operator==(const Record& o) const {
    return primary == o.primary && elaboration == o.elaboration;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Record& r) {
  return os << "{" << r.primary << ", \"" << r.elaboration << "\"}";
}

inline Record record(ViSession vi) {
  Record r;
  ivi().Ivi_GetAttributeViInt32(vi, VI_NULL, kPrimaryError, 0, &r.primary);
  std::vector<char> text(4096, '\0');
  ivi().Ivi_GetAttributeViString(vi, VI_NULL, kElaboration, 0, 4096, text.data());
  r.elaboration = text.data();
  return r;
}

inline void setRecord(ViSession vi, ViStatus code, const char* elaboration) {
  ivi().Ivi_SetErrorInfo(vi, VI_TRUE, code, 0, elaboration);
}

// The test controls of the digitizer's library, the very object libvexa loads.
class Digitizer {
 public:
  Digitizer() : handle_(dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL)) {
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
  }
  template <class F>
  F control(const char* name) const {
    void* p = dlsym(handle_, (std::string("vexaDMF_standin_") + name).c_str());
    if (p == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return reinterpret_cast<F>(p);
  }
  void* handle() const { return handle_; }
  int openSessions() const { return control<int (*)()>("openSessionCount")(); }
  void reset() const { control<void (*)()>("reset")(); }

 private:
  void* handle_;
};

// A parent session of the engine ("vexa", simulated) and children opened through libvexa.
class Family : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ivi().Ivi_SpecificDriverNew("vexa", "Simulate=1", &parent), 0);
    ivi().Ivi_ClearErrorInfo(VI_NULL);
  }
  void TearDown() override {
    for (ViSession vi : opened) vexa().vexa_close(vi);
    ivi().Ivi_Dispose(parent);
    ivi().Ivi_ClearErrorInfo(VI_NULL);
  }
  ViSession open(const char* resource) {
    ViSession vi = 0;
    EXPECT_EQ(vexa().vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, kOptions, &vi), 0)
        << resource;
    opened.push_back(vi);
    return vi;
  }

  ViSession parent = 0;
  std::vector<ViSession> opened;
};

}  // namespace children

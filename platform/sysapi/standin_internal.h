// Internal pieces of the stand-in system configuration library, shared by its sources:
// process state, wide texts, reference counting, property values, the object factories and the
// device file. See zusysapi_standin.h for what the stand-in decides.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sysapicpp/zusysapi.h"

namespace zusysapistandin {

// ---- Process state ---------------------------------------------------------------------------
extern std::atomic<std::uint32_t> gInstantiations;
extern std::atomic<std::uint32_t> gInstantiationAttempts;
extern std::atomic<std::uint32_t> gSearches;
extern std::atomic<std::int64_t> gLiveObjects;

struct Control {
  std::mutex lock;
  std::string threadName;
  HRESULT instantiationFailure = S_OK;
  std::uint32_t instantiationFailures = 0;
  HRESULT searchFailure = S_OK;
  std::uint32_t searchFailures = 0;
  bool deviceFileSet = false;
  std::string deviceFile;
};

// The test controls, never destroyed: objects may outlive static destruction.
Control& control();

// Takes one armed failure, if any: true with its result in hr.
bool takeFailure(HRESULT code, std::uint32_t& count, HRESULT& hr);

// ---- Wide texts ------------------------------------------------------------------------------
// Texts are kept as code points in wide strings. A wide text received may hold UTF-16
// surrogate pairs; they are joined here.
std::wstring joinSurrogates(const wchar_t* text);
// UTF-8 to code points; malformed UTF-8 gives false.
bool utf8ToWide(const std::string& text, std::wstring& out);
std::string wideToUtf8(const std::wstring& text);
// A counted wide text: [uint32 count][characters][0], handed out as the first character; null
// when memory is short.
wchar_t* allocCounted(const std::wstring& text);
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);

// ---- Reference-counted objects ---------------------------------------------------------------
class Counted {
 public:
  Counted() { ++gLiveObjects; }
  virtual ~Counted() { --gLiveObjects; }
  std::uint32_t addRef() { return ++refs_; }
  std::uint32_t release() {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<std::uint32_t> refs_{1};
};

#define STANDIN_REFCOUNT                               \
  std::uint32_t AddRef() override { return addRef(); } \
  std::uint32_t Release() override { return release(); }

template <class I>
HRESULT answer(I* self, void** object) {
  self->AddRef();
  *object = self;
  return S_OK;
}

// ---- Property values -------------------------------------------------------------------------
struct Value {
  std::int32_t type = 0;
  std::int64_t integer = 0;  // bool, int32, uint32
  double real = 0;
  _GUID guid{};
  bool hasText = true;
  std::wstring text;
  mxSysAttrTimestampUTC timestamp{};
};

using Properties = std::map<std::uint32_t, Value>;
using Failures = std::map<std::uint32_t, HRESULT>;

// ---- Objects (null when memory is short; each starts with one reference) ----------------------
ImxSysPropertyBag2* newBag(Properties properties = {}, Failures failures = {});
ImxSysEnumPropertyTag* newTagEnumerator(std::shared_ptr<const std::vector<std::uint32_t>> tags);
// Takes over one reference on each object.
ImxSysEnumObjects* newObjectEnumerator(std::vector<IUnknown*> objects);
ImxSysPropertyBagCollection* newCollection();
ImxSysFramework5* newFramework();

// ---- Device file -----------------------------------------------------------------------------
struct Device {
  std::vector<std::string> names;  // name first, then aliases
  Properties properties;
  Failures failures;
};

// Reads the device file; false (with a line on standard error) when it is not valid.
bool loadDevices(std::vector<Device>& devices);
// True when every (tag, text) of the filter matches the device.
bool matches(const Device& dev, const std::vector<std::pair<std::uint32_t, std::string>>& filter);

}  // namespace zusysapistandin

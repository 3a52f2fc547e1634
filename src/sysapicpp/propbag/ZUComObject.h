// COM-style reference counting of the driver's own objects of the system configuration client
// (dynamic property bags, their tag enumerators, the notification sink).
//
// A class T derives virtually from CZUComObjectRootEx<CZUComMultiThreadModelNoCS>, which holds
// the count, and from exactly one interface chain; it answers `findInterface` for the interfaces
// it offers, IUnknown included (null for any other). CZUComObject<T> adds QueryInterface, AddRef
// and Release. Every change of a count goes through the process-wide reference-count lock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "CodeMart/CZUMutex.h"
#include "sysapicpp/framework/HResultException.h"
#include "sysapicpp/zusysapi.h"

namespace sysapicpp {
// Where an object of the client could not be allocated.
inline constexpr zuerr::SourceLocation kComObjectOutOfMemory =
    hresultLocation("sysapicpp/propbag/ZUComObject", 50);
}  // namespace sysapicpp

// Threading model: counts change under the process-wide lock, objects keep no lock of their own
// for it.
struct CZUComMultiThreadModelNoCS {};

template <class ThreadModel>
class CZUComObjectRootEx {
 public:
  std::int32_t m_refCount = 0;

 protected:
  CZUComObjectRootEx() = default;
  ~CZUComObjectRootEx() = default;
};

template <class T>
class CZUComObject final : public T {
 public:
  template <class... Args>
  explicit CZUComObject(Args&&... args) : T(std::forward<Args>(args)...) {}

  // A new object holding one reference for the caller. Out of memory throws
  // sysapicpp::HResultException with E_OUTOFMEMORY: a standard exception, so that C entry points
  // that catch std::exception turn it into a status like any other failure.
  template <class... Args>
  static CZUComObject* createInstance(Args&&... args) {
    CZUComObject* object = tryCreate(std::forward<Args>(args)...);
    if (!object) throw sysapicpp::HResultException(E_OUTOFMEMORY, sysapicpp::kComObjectOutOfMemory);
    return object;
  }

  // A new object holding one reference for the caller, or null when memory is out.
  template <class... Args>
  static CZUComObject* tryCreate(Args&&... args) noexcept {
    CZUComObject* object = nullptr;
    try {
      object = new CZUComObject(std::forward<Args>(args)...);
    } catch (...) {
      return nullptr;
    }
    if (object->m_refCount != 0) std::abort();
    object->AddRef();
    return object;
  }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    IUnknown* found = this->findInterface(iid);
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    *out = found;
    return S_OK;
  }

  std::uint32_t AddRef() override {
    const std::int32_t count = zuInterlockedIncrement(&this->m_refCount);
    if (count == 0) std::abort();  // the count was 0xFFFFFFFF
    return static_cast<std::uint32_t>(count);
  }

  std::uint32_t Release() override {
    const std::int32_t count = zuInterlockedDecrement(&this->m_refCount);
    if (count < 0) std::abort();  // released more often than referenced
    if (count == 0) {
      this->m_refCount = 1;  // a stray AddRef/Release during destruction cannot recurse into delete
      delete this;
    }
    return static_cast<std::uint32_t>(count);
  }

  ~CZUComObject() override = default;
};

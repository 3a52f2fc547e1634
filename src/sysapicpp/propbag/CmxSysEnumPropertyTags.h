// Tag enumerators of the dynamic property bag (ImxSysEnumPropertyTag over a set of tags).
//
// The tag set is shared by an enumerator and all of its clones, so a clone stays valid after the
// enumerator it was cloned from is released.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "sysapicpp/propbag/ZUComObject.h"
#include "sysapicpp/zusysapi.h"

using CmxTagSet = std::set<unsigned int>;

// The four enumerator operations over a container of tags.
template <class Base, class Container>
class IZUEnumOnSTLImpl : public Base {
 public:
  HRESULT Next(std::uint32_t count, std::uint32_t* tags, std::uint32_t* fetched) override {
    if (!tags || (!fetched && count != 1)) return E_POINTER;
    if (!m_tags) return E_FAIL;
    std::uint32_t copied = 0;
    while (copied < count && m_position != m_tags->end()) tags[copied++] = *m_position++;
    if (fetched) *fetched = copied;
    return copied < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t count) override {
    if (count == 0) return S_OK;
    if (!m_tags) return E_FAIL;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (m_position == m_tags->end()) return S_FALSE;
      ++m_position;
    }
    return S_OK;
  }
  HRESULT Reset() override {
    if (!m_tags) return E_FAIL;
    m_position = m_tags->begin();
    return S_OK;
  }

 protected:
  IUnknown* m_owner = nullptr;  // holds one reference, or null
  std::shared_ptr<const Container> m_tags;
  typename Container::const_iterator m_position{};
};

template <class Base, const IID* piid, class Container, class ThreadModel>
class CZUComEnumOnSTL : public virtual CZUComObjectRootEx<ThreadModel>,
                        public IZUEnumOnSTLImpl<Base, Container> {
 public:
  CZUComEnumOnSTL() = default;
  // Over tags at position, taking a reference on owner when there is one.
  CZUComEnumOnSTL(IUnknown* owner, std::shared_ptr<const Container> tags,
                  typename Container::const_iterator position) {
    this->m_owner = owner;
    if (owner) owner->AddRef();
    this->m_tags = std::move(tags);
    this->m_position = position;
  }
  virtual ~CZUComEnumOnSTL() {
    if (this->m_owner) this->m_owner->Release();
  }

  IUnknown* findInterface(const IID& iid) noexcept {
    return iid == IID_IUnknown || iid == *piid ? static_cast<Base*>(this) : nullptr;
  }

  HRESULT Clone(Base** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    auto* clone =
        CZUComObject<CZUComEnumOnSTL>::tryCreate(this->m_owner, this->m_tags, this->m_position);
    if (!clone) return E_OUTOFMEMORY;
    void* answer = nullptr;
    const HRESULT hr = clone->QueryInterface(*piid, &answer);
    clone->Release();  // the query holds the caller's reference; a failed query destroys it
    if (hr == S_OK) *copy = static_cast<Base*>(answer);
    return hr;
  }
};

using CmxEnumPropertyTagsBase = CZUComEnumOnSTL<ImxSysEnumPropertyTag, &IID_ImxSysEnumPropertyTag,
                                                CmxTagSet, CZUComMultiThreadModelNoCS>;

// The bag's enumerator: no owner, a copy of the tags taken at creation, positioned at the first.
class CmxSysEnumPropertyTagsSTL : public CmxEnumPropertyTagsBase {
 public:
  explicit CmxSysEnumPropertyTagsSTL(CmxTagSet tags) {
    this->m_tags = std::make_shared<const CmxTagSet>(std::move(tags));
    this->m_position = this->m_tags->begin();
  }
};

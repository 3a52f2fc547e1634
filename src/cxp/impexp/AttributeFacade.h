// One exportable attribute entry of a multi-instrument session, read and written through the
// session's own attribute methods (so with the same rules as the application's own calls).
// Errors of those methods pass through unchanged. The ViAddr and ViSession facades cannot read or
// write: they raise 0xBFFA9178 "Function member not implemented" without calling the session.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "impexp/importexport/AttributeKey.h"
#include "impexp/importexport/IviAttributeInterface.h"
#include "ivi_engine.h"

namespace cxp {

constexpr std::int32_t kErrorSoftwareFault = static_cast<std::int32_t>(0xBFFA9178u);

// Raises code at location, stamped for the translator, with comment when not null.
[[noreturn]] void raiseFacadeError(std::int32_t code, const zuerr::SourceLocation& location,
                                   const char* comment);

namespace facade {

// The raise sites of the facades.
extern const zuerr::SourceLocation kNeededBufferSize;
extern const zuerr::SourceLocation kViAddrGet;
extern const zuerr::SourceLocation kViSessionGet;
extern const zuerr::SourceLocation kViAddrSet;
extern const zuerr::SourceLocation kViSessionSet;
extern const char* const kNotImplemented;

template <class Session>
ViInt32 get(Session& s, const char* c, ViAttr id, ViInt32* v) {
  return s.GetAttributeWithOptionsViInt32(c, id, 1, v);
}
template <class Session>
ViInt32 get(Session& s, const char* c, ViAttr id, ViInt64* v) {
  return s.GetAttributeWithOptionsViInt64(c, id, 1, v);
}
template <class Session>
ViInt32 get(Session& s, const char* c, ViAttr id, ViReal64* v) {
  return s.GetAttributeWithOptionsViReal64(c, id, 1, v);
}
template <class Session>
ViInt32 get(Session& s, const char* c, ViAttr id, ViBoolean* v) {
  return s.GetAttributeWithOptionsViBoolean(c, id, 1, v);
}
template <class Session>
void set(Session& s, const char* c, ViAttr id, ViInt32 v) {
  s.SetAttributeViInt32(c, id, v);
}
template <class Session>
void set(Session& s, const char* c, ViAttr id, ViInt64 v) {
  s.SetAttributeViInt64(c, id, v);
}
template <class Session>
void set(Session& s, const char* c, ViAttr id, ViReal64 v) {
  s.SetAttributeViReal64(c, id, v);
}
template <class Session>
void set(Session& s, const char* c, ViAttr id, ViBoolean v) {
  s.SetAttributeViBoolean(c, id, v);
}

}  // namespace facade

// What every facade has: key, row, session, and the set-by-user question.
template <class Session, class T>
class AttributeFacadeBase : public impexp::IviAttributeInterface<T> {
 public:
  AttributeFacadeBase(impexp::AttributeKey key, const impexp::AttributeInformation& information,
                      Session& session)
      : key(std::move(key)), information(information), session(session) {}
  AttributeFacadeBase(const AttributeFacadeBase&) = delete;
  AttributeFacadeBase& operator=(const AttributeFacadeBase&) = delete;

  impexp::AttributeKey getKey() const override { return key; }
  std::string getName() const override { return information.name; }
  std::int32_t getType() const override { return static_cast<std::int32_t>(information.type); }
  bool wasSetByUser() const override {
    ViBoolean flag = VI_FALSE;
    session.AttributeWasSetByUser(key.channel.c_str(), key.id, &flag);
    return flag == VI_TRUE;
  }

 protected:
  impexp::AttributeKey key;
  impexp::AttributeInformation information;
  Session& session;
};

// ViInt32, ViInt64, ViReal64, ViBoolean.
template <class Session, class T>
class AttributeFacade : public AttributeFacadeBase<Session, T> {
 public:
  using AttributeFacadeBase<Session, T>::AttributeFacadeBase;
  T getValue() const override {
    T value{};
    facade::get(this->session, this->key.channel.c_str(), this->key.id, &value);
    return value;
  }
  void setValue(const T& value) override {
    facade::set(this->session, this->key.channel.c_str(), this->key.id, value);
  }
};

template <class Session>
class AttributeFacade<Session, std::string> : public AttributeFacadeBase<Session, std::string> {
 public:
  using AttributeFacadeBase<Session, std::string>::AttributeFacadeBase;
  // The size query first; then a buffer of that size, whose text is read within that size only.
  std::string getValue() const override {
    const char* channel = this->key.channel.c_str();
    const ViInt32 needed =
        this->session.GetAttributeWithOptionsViString(channel, this->key.id, 1, 0, nullptr);
    if (needed < 0) raiseFacadeError(needed, facade::kNeededBufferSize, nullptr);
    if (needed == 0) return std::string();
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(needed)]());
    // A failed second call leaves the buffer unfilled: it is raised, not read.
    const ViInt32 filled = this->session.GetAttributeWithOptionsViString(channel, this->key.id, 1,
                                                                         needed, buffer.get());
    if (filled < 0) raiseFacadeError(filled, facade::kNeededBufferSize, nullptr);
    return std::string(buffer.get(), strnlen(buffer.get(), static_cast<std::size_t>(needed)));
  }
  void setValue(const std::string& value) override {
    this->session.SetAttributeViString(this->key.channel.c_str(), this->key.id, value.c_str());
  }
};

template <class Session>
class AttributeFacade<Session, ViAddr> : public AttributeFacadeBase<Session, ViAddr> {
 public:
  using AttributeFacadeBase<Session, ViAddr>::AttributeFacadeBase;
  ViAddr getValue() const override {
    raiseFacadeError(kErrorSoftwareFault, facade::kViAddrGet, facade::kNotImplemented);
  }
  void setValue(const ViAddr& /*value*/) override {
    raiseFacadeError(kErrorSoftwareFault, facade::kViAddrSet, facade::kNotImplemented);
  }
};

template <class Session>
class AttributeFacade<Session, ViSession> : public AttributeFacadeBase<Session, ViSession> {
 public:
  using AttributeFacadeBase<Session, ViSession>::AttributeFacadeBase;
  ViSession getValue() const override {
    raiseFacadeError(kErrorSoftwareFault, facade::kViSessionGet, facade::kNotImplemented);
  }
  void setValue(const ViSession& /*value*/) override {
    raiseFacadeError(kErrorSoftwareFault, facade::kViSessionSet, facade::kNotImplemented);
  }
};

}  // namespace cxp

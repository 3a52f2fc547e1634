/*
 * Wraps a COM-style framework interface in C++ calls that take UTF-8 strings and return vectors,
 * UTF-8 text and bag handles. Each method converts its texts to wide strings and calls either the
 * framework itself or an extension interface queried for that one call. It then converts the BSTR
 * results back and raises a located exception on a failing HRESULT. ComRef and CzuBStr hold the
 * returned references and strings, so they are released on every path out. FrameworkHandle owns
 * one framework reference and a lazily created notification sink, through which
 * CmxNotificationHandler passes events to a NotificationContext as string lists.
 */
#include "sysapicpp/framework/FrameworkHandle.h"

#include <cwchar>

#include "foundation/zu/dsc/wideString.h"
#include "sysapicpp/ComRef.h"
#include "sysapicpp/propbag/StringConversion.h"

namespace sysapicpp {
namespace {

constexpr const char* kFile = "sysapicpp/framework/FrameworkHandle";
// Each location built here names kFile with the number given; kNullBag instead names the
// property-bag handle's source, and both null-bag failures in toBag report it.
constexpr zuerr::SourceLocation at(std::uint64_t line) { return hresultLocation(kFile, line); }
constexpr zuerr::SourceLocation kNullBag =
    hresultLocation("sysapicpp/propbag/PropertyBagHandle", 39);

std::string utf8(const CzuBStr& text) { return toUtf8(text.get(), text.length()); }

// The text as the library's description of a failure (null when there is none).
const wchar_t* describe(const CzuBStr& text) { return text.get(); }

// A returned object as a bag handle; null or no property bag raises UnexpectedException.
template <class Bag>
Bag toBag(IUnknown* object) {
  // A null object and an object that refuses the property-bag interface raise the same
  // UnexpectedException, so callers cannot tell them apart. The queried reference is released when
  // held leaves scope, after Bag has been built from it.
  if (!object) throw UnexpectedException(E_UNEXPECTED, kNullBag);
  void* bag = nullptr;
  if (object->QueryInterface(IID_ImxSysPropertyBag, &bag) != S_OK || !bag)
    throw UnexpectedException(E_UNEXPECTED, kNullBag);
  ComRef<ImxSysPropertyBag> held(static_cast<ImxSysPropertyBag*>(bag));
  return Bag(held.get());
}

// The framework's extension interface I for one call; a framework without it raises at line.
template <class I>
ComRef<I>* extension(ImxSysFramework* framework, const IID& iid, std::uint64_t line,
                     ComRef<I>& holder) {
  // A failing HRESULT is raised as it stands; a success that still yields a null pointer raises
  // E_NOINTERFACE. The holder takes over the queried reference, so the extension is released when
  // the calling method returns.
  void* p = nullptr;
  const HRESULT hr = framework->QueryInterface(iid, &p);
  if (hr < 0 || !p) throwIfFailed(hr < 0 ? hr : E_NOINTERFACE, at(line));
  holder.reset(static_cast<I*>(p));
  return &holder;
}

// Each pointer reaches the caller with the reference Next gave it, and the caller must Release it;
// importItems does this for its output vector.
std::vector<IUnknown*> collectObjects(ImxSysEnumObjects* objects) {
  std::vector<IUnknown*> out;
  if (!objects) return out;
  try {
    IUnknown* item = nullptr;
    std::uint32_t fetched = 0;
    // Fetches one object at a time until Next stops answering S_OK; null items are skipped.
    while (objects->Next(1, &item, &fetched) == S_OK) {
      if (!item) continue;
      out.push_back(item);
      item = nullptr;
    }
    // An object that Next handed over together with a non-S_OK answer is released here rather than
    // collected.
    if (item) item->Release();
  } catch (...) {
    // On an exception the references collected so far are released before the rethrow, so none are
    // lost with the discarded vector.
    for (IUnknown* o : out) o->Release();
    throw;
  }
  return out;
}

}  // namespace

// Answers only for IUnknown and the handler interface; any other IID gets null.
IUnknown* CmxNotificationHandler::findInterface(const IID& iid) noexcept {
  if (iid == IID_IUnknown || iid == IID_ImxSysNotificationHandler)
    return static_cast<ImxSysNotificationHandler*>(this);
  return nullptr;
}

HRESULT CmxNotificationHandler::Notify(void* context, std::int32_t event,
                                       ImxSysEnumStringList* texts) {
  // A null context is answered with S_FALSE before the list is checked, so a null context with a
  // null list does not give E_POINTER.
  if (!context) return S_FALSE;
  if (!texts) return E_POINTER;
  // Exceptions are turned into HRESULTs so that none leave the callback: a HResultException gives
  // its own code and anything else gives E_FAIL.
  try {
    std::vector<std::string> list;
    for (;;) {
      CzuBStr text;
      std::uint32_t fetched = 0;
      if (texts->Next(1, text.out(), &fetched) != S_OK) break;
      // A null BSTR gives length 0, so it becomes an empty string and still keeps its place in the
      // list.
      list.push_back(toUtf8(text.get(), text.get() ? std::wcslen(text.get()) : 0));
    }
    static_cast<NotificationContext*>(context)->notify(event, list);
    return S_OK;
  } catch (const HResultException& e) {
    return e.hresult();
  } catch (...) {
    return E_FAIL;
  }
}

template <class Bag>
FrameworkHandle<Bag>::~FrameworkHandle() {
  // Releases the sink first, then the framework. Each pointer holds one reference of its own: the
  // framework's is taken over by attach, and the sink's is created by registerNotificationHandler.
  if (sink_) sink_->Release();
  if (framework_) framework_->Release();
}

template <class Bag>
void FrameworkHandle<Bag>::attach(ImxSysFramework* framework) noexcept {
  // Takes over the framework passed in without AddRef, and releases any framework held before.
  if (framework_) framework_->Release();
  framework_ = framework;
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::collectPropertyBags(ImxSysEnumObjects* objects) {
  std::vector<Bag> out;
  if (!objects) return out;
  for (;;) {
    IUnknown* item = nullptr;
    std::uint32_t fetched = 0;
    if (objects->Next(1, &item, &fetched) != S_OK) {
      if (item) item->Release();
      break;
    }
    // held releases the item at the end of each pass, including when the item is null or has no
    // property bag.
    ComRef<IUnknown> held(item);
    if (!item) continue;
    void* bag = nullptr;
    // Unlike toBag, an object without the property-bag interface is skipped silently instead of
    // raising.
    if (item->QueryInterface(IID_ImxSysPropertyBag, &bag) == S_OK && bag) {
      ComRef<ImxSysPropertyBag> b(static_cast<ImxSysPropertyBag*>(bag));
      out.push_back(Bag(b.get()));
    }
  }
  return out;
}

template <class Bag>
ImxSysPropertyBagCollection* FrameworkHandle<Bag>::makePropertyBagCollection(
    const std::vector<Bag>& bags) {
  ComRef<ImxSysPropertyBagCollection> created;
  // A null collection after a successful create returns null, and importItems then passes null on.
  throwIfFailed(zusysCreatePropertyBagCollection(created.out()), at(749));
  if (!created.get()) return nullptr;
  for (const Bag& bag : bags) created->Add(bag.get());
  void* collection = nullptr;
  // The reference from QueryInterface is the one returned; created releases its own when the
  // function ends, so the caller owns one reference.
  if (created->QueryInterface(IID_ImxSysPropertyBagCollection, &collection) != S_OK) return nullptr;
  return static_cast<ImxSysPropertyBagCollection*>(collection);
}

template <class Bag>
Bag FrameworkHandle<Bag>::createPropertyBag() {
  ComRef<IUnknown> object;
  throwIfFailed(framework_->CreatePropertyBag(object.out()), at(213));
  return toBag<Bag>(object.get());
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::findPropertyBags(const std::string& target) {
  ComRef<ImxSysEnumObjects> found;
  throwIfFailed(framework_->FindPropertyBags(toWideString(target).c_str(), found.out()), at(228));
  // A null enumerator gives an empty vector, not a failure.
  return collectPropertyBags(found.get());
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::findPropertyBagsByFilter(const std::string& target,
                                                                std::int32_t mode,
                                                                const Bag& filter) {
  ComRef<ImxSysEnumObjects> found;
  throwIfFailed(framework_->FindPropertyBagsByFilter(toWideString(target).c_str(), mode,
                                                     filter.get(), found.out()),
                at(245));
  return collectPropertyBags(found.get());
}

template <class Bag>
std::vector<std::string> FrameworkHandle<Bag>::getNameList(const std::string& text) {
  ComRef<ImxSysEnumStringList> names;
  throwIfFailed(framework_->GetNameList(toWideString(text).c_str(), names.out()), at(259));
  std::vector<std::string> out;
  // A null enumerator returns an empty vector; otherwise names are taken one at a time until Next
  // stops answering S_OK.
  if (!names.get()) return out;
  for (;;) {
    CzuBStr name;
    std::uint32_t fetched = 0;
    if (names->Next(1, name.out(), &fetched) != S_OK) break;
    out.push_back(toUtf8(name.get(), name.get() ? std::wcslen(name.get()) : 0));
  }
  return out;
}

template <class Bag>
Bag FrameworkHandle<Bag>::getPropertyBag(const std::string& text) {
  ComRef<IUnknown> object;
  throwIfFailed(framework_->GetPropertyBag(toWideString(text).c_str(), object.out()), at(283));
  return toBag<Bag>(object.get());
}

template <class Bag>
std::vector<IUnknown*> FrameworkHandle<Bag>::getObjectList(const std::string& text) {
  ComRef<ImxSysEnumObjects> objects;
  throwIfFailed(framework_->GetObjectList(toWideString(text).c_str(), objects.out()), at(298));
  return collectObjects(objects.get());
}

template <class Bag>
void FrameworkHandle<Bag>::registerNotificationHandler(const std::string& text,
                                                       NotificationContext* context) {
  const std::wstring wide = toWideString(text);
  // The sink is created on the first registration and reused for every later one; the destructor
  // releases it.
  if (!sink_) sink_ = CZUComObject<CmxNotificationHandler>::createInstance();
  throwIfFailed(framework_->RegisterNotification(wide.c_str(), sink_, context), at(323));
}

template <class Bag>
void FrameworkHandle<Bag>::unregisterNotificationHandler(const std::string& text) noexcept {
  try {
    // A null sink and a null context form the unregistering call of RegisterNotification.
    framework_->RegisterNotification(toWideString(text).c_str(), nullptr, nullptr);
  } catch (...) {
    // The result is ignored; a text that cannot be converted unregisters nothing.
  }
}

template <class Bag>
HRESULT FrameworkHandle<Bag>::setTagList(IUnknown* object, const std::vector<std::uint32_t>& values,
                                         bool flag) {
  // An empty list raises InvalidArgException before the framework is called, so values.data() is
  // never passed with a zero count.
  if (values.empty()) throw InvalidArgException(E_INVALIDARG, at(342));
  const HRESULT hr = framework_->SetTagList(object, static_cast<std::uint32_t>(values.size()),
                                            values.data(), flag ? 1 : 0);
  throwIfFailed(hr, at(347));
  // Success codes such as S_FALSE reach the caller, because only a failing result raises.
  return hr;
}

template <class Bag>
void FrameworkHandle<Bag>::setTextNumber(const std::string& text, std::uint32_t value) {
  throwIfFailed(framework_->SetTextNumber(toWideString(text).c_str(), value), at(355));
}

template <class Bag>
HRESULT FrameworkHandle<Bag>::forwardCall(void* a, void* b, void* c, void* d, void* e) {
  const HRESULT hr = framework_->ForwardCall(a, b, c, d, e);
  throwIfFailed(hr, at(361));
  return hr;
}

template <class Bag>
bool FrameworkHandle<Bag>::queryTextPair(const std::string& text1, const std::string& text2,
                                         std::uint32_t value, std::string& out1,
                                         std::string& out2) {
  std::int32_t flag = 0;
  CzuBStr a, b;
  throwIfFailed(framework_->QueryTextPair(toWideString(text1).c_str(), toWideString(text2).c_str(),
                                          value, &flag, a.out(), b.out()),
                at(377));
  out1 = utf8(a);
  out2 = utf8(b);
  return flag != 0;
}

template <class Bag>
bool FrameworkHandle<Bag>::queryObjectText(IUnknown* object, bool flag, std::string& text) {
  std::int32_t flagOut = 0;
  CzuBStr t;
  const HRESULT hr = framework_->QueryObjectText(object, flag ? 1 : 0, &flagOut, t.out());
  // The text is copied out before the result is checked, so the caller's string holds whatever the
  // framework wrote even on failure, and the same text goes into the exception as its description;
  // the query methods below follow this order.
  text = utf8(t);
  throwIfFailed(hr, at(396), describe(t));
  return flagOut != 0;
}

template <class Bag>
void FrameworkHandle<Bag>::setTextTriple(const std::string& text1, const std::string& text2,
                                         const std::string& text3) {
  throwIfFailed(framework_->SetTextTriple(toWideString(text1).c_str(), toWideString(text2).c_str(),
                                          toWideString(text3).c_str()),
                at(411));
}

template <class Bag>
std::string FrameworkHandle<Bag>::getObjectText(IUnknown* object, std::uint32_t value) {
  CzuBStr t;
  throwIfFailed(framework_->GetObjectText(object, value, t.out()), at(418));
  return utf8(t);
}

template <class Bag>
void FrameworkHandle<Bag>::setTextFlag(const std::string& text, bool flag) {
  throwIfFailed(framework_->SetTextFlag(toWideString(text).c_str(), flag ? 1 : 0), at(433));
}

template <class Bag>
std::string FrameworkHandle<Bag>::getTextForFlagNumber(const std::string& text, bool flag,
                                                       std::uint32_t value) {
  CzuBStr t;
  throwIfFailed(
      framework_->GetTextForFlagNumber(toWideString(text).c_str(), flag ? 1 : 0, value, t.out()),
      at(446));
  return utf8(t);
}

template <class Bag>
void FrameworkHandle<Bag>::setTextsWithObject(const std::string& text1, const std::string& text2,
                                              bool flag, const std::string& text3,
                                              IUnknown* object) {
  throwIfFailed(
      framework_->SetTextsWithObject(toWideString(text1).c_str(), toWideString(text2).c_str(),
                                     flag ? 1 : 0, toWideString(text3).c_str(), object),
      at(462));
}

template <class Bag>
void FrameworkHandle<Bag>::setTextsWithFlag(const std::string& text1, const std::string& text2,
                                            bool flag, const std::string& text3) {
  throwIfFailed(
      framework_->SetTextsWithFlag(toWideString(text1).c_str(), toWideString(text2).c_str(),
                                   flag ? 1 : 0, toWideString(text3).c_str()),
      at(479));
}

template <class Bag>
void FrameworkHandle<Bag>::setTextPair(const std::string& text1, const std::string& text2) {
  throwIfFailed(framework_->SetTextPair(toWideString(text1).c_str(), toWideString(text2).c_str()),
                at(491));
}

template <class Bag>
std::uint32_t FrameworkHandle<Bag>::queryTextValue(const std::string& text, void* value,
                                                   std::string& textOut) {
  std::uint32_t number = 0;
  CzuBStr t;
  const HRESULT hr =
      framework_->QueryTextValue(toWideString(text).c_str(), value, &number, t.out());
  textOut = utf8(t);
  throwIfFailed(hr, at(507), describe(t));
  return number;
}

template <class Bag>
HRESULT FrameworkHandle<Bag>::forwardFlagCall(bool flag, void* a, void* b, void* c, void* d) {
  const HRESULT hr = framework_->ForwardFlagCall(flag ? 1 : 0, a, b, c, d);
  throwIfFailed(hr, at(515));
  return hr;
}

template <class Bag>
bool FrameworkHandle<Bag>::queryObjectFlags(IUnknown* object, bool flag1, bool flag2,
                                            std::string& text) {
  ComRef<ImxSysFramework2> ext;
  // ImxSysFramework2 is queried on each call and released on return; a framework without it raises
  // at the same location as a failure of the call itself.
  extension(framework_, IID_ImxSysFramework2, 531, ext);
  std::int32_t flagOut = 0;
  CzuBStr t;
  const HRESULT hr = ext->QueryObjectFlags(object, flag1 ? 1 : 0, flag2 ? 1 : 0, &flagOut, t.out());
  text = utf8(t);
  throwIfFailed(hr, at(531), describe(t));
  return flagOut != 0;
}

template <class Bag>
Bag FrameworkHandle<Bag>::getPropertyBagForText(const std::string& text, IUnknown* object,
                                                bool flag, std::string& textOut) {
  ComRef<ImxSysFramework2> ext;
  extension(framework_, IID_ImxSysFramework2, 548, ext);
  CzuBStr t;
  ComRef<IUnknown> returned;
  const HRESULT hr = ext->GetPropertyBagForText(toWideString(text).c_str(), object, flag ? 1 : 0,
                                                t.out(), returned.out());
  // textOut is filled before the check; returned is released by its ComRef on every path,
  // including the flag case.
  textOut = utf8(t);
  throwIfFailed(hr, at(548), describe(t));
  if (flag) return createPropertyBag();  // the returned object is not used
  return toBag<Bag>(returned.get());
}

template <class Bag>
bool FrameworkHandle<Bag>::queryTextNumber(const std::string& text, std::uint32_t value,
                                           std::string& textOut) {
  ComRef<ImxSysFramework2> ext;
  extension(framework_, IID_ImxSysFramework2, 574, ext);
  std::int32_t flagOut = 0;
  CzuBStr t;
  const HRESULT hr = ext->QueryTextNumber(toWideString(text).c_str(), value, &flagOut, t.out());
  textOut = utf8(t);
  throwIfFailed(hr, at(574), describe(t));
  return flagOut != 0;
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::findPropertyBagsByText(const std::string& text) {
  ComRef<ImxSysFramework3> ext;
  extension(framework_, IID_ImxSysFramework3, 585, ext);
  ComRef<ImxSysEnumObjects> found;
  throwIfFailed(ext->FindPropertyBagsByText(toWideString(text).c_str(), found.out()), at(585));
  return collectPropertyBags(found.get());
}

template <class Bag>
void FrameworkHandle<Bag>::importItems(const std::string& text, const std::vector<Bag>& bagsA,
                                       const std::vector<Bag>* bagsB, std::uint32_t value,
                                       const std::vector<ImportItem>& items, bool flag,
                                       bool& inOutFlag, std::vector<IUnknown*>& output) {
  ComRef<ImxSysFramework3> ext;
  extension(framework_, IID_ImxSysFramework3, 648, ext);
  const std::wstring wide = toWideString(text);
  // Each bag list becomes a new collection owned by a ComRef; a null bagsB passes a null second
  // collection.
  ComRef<ImxSysPropertyBagCollection> a(makePropertyBagCollection(bagsA));
  ComRef<ImxSysPropertyBagCollection> b(bagsB ? makePropertyBagCollection(*bagsB) : nullptr);
  std::vector<mxSysImportItem> passed;
  passed.reserve(items.size());
  for (const ImportItem& item : items)
    passed.push_back(mxSysImportItem{item.object, item.object, item.value});
  // The flag goes both ways: it is sent as 0 or 1 and written back even when the import fails.
  std::int32_t inOut = inOutFlag ? 1 : 0;
  ComRef<ImxSysEnumObjects> results;
  const HRESULT hr = ext->ImportItems(
      wide.c_str(), a.get(), b.get(), value, static_cast<std::uint32_t>(passed.size()),
      passed.empty() ? nullptr : passed.data(), flag ? 1 : 0, &inOut, results.out());
  // Objects left in output by an earlier call are released and replaced by this call's results.
  // The results are collected even when hr failed, so ImportException carries what the framework
  // returned.
  for (IUnknown* o : output) o->Release();
  output.clear();
  output = collectObjects(results.get());
  inOutFlag = inOut != 0;
  if (hr < 0) throw ImportException(hr, at(648), output);
}

template <class Bag>
void FrameworkHandle<Bag>::queryTextsMixed(const std::string& text1, bool flag,
                                           std::uint32_t value1, const std::string& text2,
                                           std::uint32_t value2, IUnknown* object,
                                           std::string& out1, std::string& out2) {
  ComRef<ImxSysFramework4> ext;
  // Each extension level is queried separately, so a framework may serve some of these calls and
  // raise for others.
  extension(framework_, IID_ImxSysFramework4, 669, ext);
  CzuBStr a, b;
  throwIfFailed(ext->QueryTextsMixed(toWideString(text1).c_str(), flag ? 1 : 0, value1,
                                     toWideString(text2).c_str(), value2, object, a.out(), b.out()),
                at(669));
  out1 = utf8(a);
  out2 = utf8(b);
}

template <class Bag>
void FrameworkHandle<Bag>::queryTextNumberText(const std::string& text1, std::uint32_t value,
                                               const std::string& text2, std::string& textOut) {
  ComRef<ImxSysFramework5> ext;
  extension(framework_, IID_ImxSysFramework5, 692, ext);
  CzuBStr t;
  const HRESULT hr = ext->QueryTextNumberText(toWideString(text1).c_str(), value,
                                              toWideString(text2).c_str(), t.out());
  textOut = utf8(t);
  throwIfFailed(hr, at(692), describe(t));
}

template <class Bag>
void FrameworkHandle<Bag>::queryTextNumberA(const std::string& text, std::uint32_t value,
                                            std::string& textOut) {
  ComRef<ImxSysFramework5> ext;
  extension(framework_, IID_ImxSysFramework5, 708, ext);
  CzuBStr t;
  const HRESULT hr = ext->QueryTextNumberA(toWideString(text).c_str(), value, t.out());
  textOut = utf8(t);
  throwIfFailed(hr, at(708), describe(t));
}

template <class Bag>
void FrameworkHandle<Bag>::queryTextNumberB(const std::string& text, std::uint32_t value,
                                            std::string& textOut) {
  ComRef<ImxSysFrameworkQuery> ext;
  extension(framework_, IID_ImxSysFrameworkQuery, 723, ext);
  CzuBStr t;
  const HRESULT hr = ext->QueryTextNumberB(toWideString(text).c_str(), value, t.out());
  textOut = utf8(t);
  throwIfFailed(hr, at(723), describe(t));
}

// The member definitions live only in this file, so FrameworkHandle<BagHandle> is the only
// specialization that links.
template class FrameworkHandle<BagHandle>;

}  // namespace sysapicpp

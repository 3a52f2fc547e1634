// The framework handle over a scripted framework: forwarding, failure lines, described failures,
// bag conversion, notifications and imports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "sysapicpp/framework/FrameworkHandle.h"
#include "sysapicpp/propbag/CmxDynamicPropertyBag.h"

namespace {

using sysapicpp::BagHandle;
using sysapicpp::HResultException;
using Handle = sysapicpp::FrameworkHandle<BagHandle>;

// Every operation answers `result`, fills each text output with `text` and counts its calls.
class ScriptedFramework : public fakes::Counted<ImxSysFramework5>, public ImxSysFrameworkQuery {
 public:
  // HRESULT that every scripted operation returns, success or failure.
  HRESULT result = S_OK;
  // Text written into every text output, even when result is a failure.
  std::wstring text = L"why";
  // Counts operations that reached the fake, so a test can prove the handle refused a call before
  // asking.
  int calls = 0;
  // When false, only IUnknown and the first framework interface are offered, as if the library had
  // no extension interfaces.
  bool extensions = true;
  IUnknown* returned = nullptr;             // object of GetPropertyBag / GetPropertyBagForText
  ImxSysEnumObjects* enumerator = nullptr;  // handed out (with a reference) by searches and imports
  // Handed out with an added reference by GetNameList; nullptr is passed through as it is.
  ImxSysEnumStringList* names = nullptr;
  // Recorded by RegisterNotification so a test can call the sink directly.
  ImxSysNotificationHandler* handler = nullptr;
  void* context = nullptr;
  // Copy of the items ImportItems received, together with the collection counts and hadB below.
  std::vector<mxSysImportItem> importedItems;
  std::uint32_t countA = 0, countB = 0;
  bool hadB = false;

  // Both overrides forward to the one counted base, so every interface of the fake shares a single
  // count.
  std::uint32_t AddRef() override { return fakes::Counted<ImxSysFramework5>::AddRef(); }
  std::uint32_t Release() override { return fakes::Counted<ImxSysFramework5>::Release(); }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    *out = nullptr;
    // IUnknown and all framework versions map to the same ImxSysFramework5 pointer, each with a
    // new reference.
    if (iid == IID_IUnknown || iid == IID_ImxSysFramework ||
        (extensions && (iid == IID_ImxSysFramework2 || iid == IID_ImxSysFramework3 ||
                        iid == IID_ImxSysFramework4 || iid == IID_ImxSysFramework5))) {
      AddRef();
      *out = static_cast<ImxSysFramework5*>(this);
      return S_OK;
    }
    if (extensions && iid == IID_ImxSysFrameworkQuery) {
      AddRef();
      *out = static_cast<ImxSysFrameworkQuery*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  // Every operation ends here, so calls counts each one that reached the library.
  HRESULT answer() {
    ++calls;
    return result;
  }
  // The text is allocated before the result is known, so the caller owns it even when the
  // operation fails.
  HRESULT answer(wchar_t** out) {
    if (out) *out = allocWideString(text.c_str());
    return answer();
  }
  // b is filled before a, and both use the same text.
  HRESULT answer(wchar_t** a, wchar_t** b) {
    if (b) *b = allocWideString(text.c_str());
    return answer(a);
  }
  // The added reference belongs to the caller; with no enumerator the output is nullptr.
  HRESULT objects(ImxSysEnumObjects** out) {
    if (enumerator) enumerator->AddRef();
    *out = enumerator;
    return answer();
  }

  HRESULT FindPropertyBags(const wchar_t*, ImxSysEnumObjects** o) override { return objects(o); }
  HRESULT FindPropertyBagsByFilter(const wchar_t*, std::int32_t, ImxSysPropertyBag*,
                                   ImxSysEnumObjects** o) override {
    return objects(o);
  }
  HRESULT GetNameList(const wchar_t*, ImxSysEnumStringList** o) override {
    if (names) names->AddRef();
    *o = names;
    return answer();
  }
  HRESULT GetPropertyBag(const wchar_t*, IUnknown** o) override {
    if (returned) returned->AddRef();
    *o = returned;
    return answer();
  }
  HRESULT GetObjectList(const wchar_t*, ImxSysEnumObjects** o) override { return objects(o); }
  HRESULT RegisterNotification(const wchar_t*, ImxSysNotificationHandler* h, void* c) override {
    handler = h;
    context = c;
    return answer();
  }
  HRESULT SetTagList(IUnknown*, std::uint32_t, const std::uint32_t*, std::int32_t) override {
    return answer();
  }
  // Every call hands out a new real bag with one reference, whatever result says.
  HRESULT CreatePropertyBag(IUnknown** o) override {
    *o = static_cast<ImxSysPropertyBag4*>(CZUComObject<CmxDynamicPropertyBag>::createInstance());
    return answer();
  }
  HRESULT SetTextNumber(const wchar_t*, std::uint32_t) override { return answer(); }
  HRESULT ForwardCall(void*, void*, void*, void*, void*) override { return answer(); }
  HRESULT QueryTextPair(const wchar_t*, const wchar_t*, std::uint32_t, std::int32_t* f, wchar_t** a,
                        wchar_t** b) override {
    *f = 1;
    return answer(a, b);
  }
  HRESULT QueryObjectText(IUnknown*, std::int32_t, std::int32_t* f, wchar_t** t) override {
    *f = 1;
    return answer(t);
  }
  HRESULT SetTextTriple(const wchar_t*, const wchar_t*, const wchar_t*) override {
    return answer();
  }
  HRESULT GetObjectText(IUnknown*, std::uint32_t, wchar_t** t) override { return answer(t); }
  HRESULT SetTextFlag(const wchar_t*, std::int32_t) override { return answer(); }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT GetTextForFlagNumber(const wchar_t*, std::int32_t, std::uint32_t, wchar_t** t) override {
    return answer(t);
  }
  HRESULT SetTextsWithObject(const wchar_t*, const wchar_t*, std::int32_t, const wchar_t*,
                             IUnknown*) override {
    return answer();
  }
  HRESULT SetTextsWithFlag(const wchar_t*, const wchar_t*, std::int32_t, const wchar_t*) override {
    return answer();
  }
  HRESULT SetTextPair(const wchar_t*, const wchar_t*) override { return answer(); }
  HRESULT QueryTextValue(const wchar_t*, void*, std::uint32_t* n, wchar_t** t) override {
    *n = 5;
    return answer(t);
  }
  HRESULT ForwardFlagCall(std::int32_t, void*, void*, void*, void*) override { return answer(); }
  HRESULT QueryObjectFlags(IUnknown*, std::int32_t, std::int32_t, std::int32_t* f,
                           wchar_t** t) override {
    *f = 0;
    return answer(t);
  }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT GetPropertyBagForText(const wchar_t*, IUnknown*, std::int32_t, wchar_t** t,
                                IUnknown** o) override {
    if (returned) returned->AddRef();
    *o = returned;
    return answer(t);
  }
  HRESULT QueryTextNumber(const wchar_t*, std::uint32_t, std::int32_t* f, wchar_t** t) override {
    *f = 1;
    return answer(t);
  }
  HRESULT FindPropertyBagsByText(const wchar_t*, ImxSysEnumObjects** o) override {
    return objects(o);
  }
  // Records what the handle passed, reading each collection's size through GetCount, then flips
  // the in/out flag so the test can see it written back.
  HRESULT ImportItems(const wchar_t*, ImxSysPropertyBagCollection* a,
                      ImxSysPropertyBagCollection* b, std::uint32_t, std::uint32_t count,
                      const mxSysImportItem* items, std::int32_t, std::int32_t* inOut,
                      ImxSysEnumObjects** o) override {
    if (a) a->GetCount(&countA);
    hadB = b != nullptr;
    if (b) b->GetCount(&countB);
    importedItems.assign(items, items + count);
    *inOut = !*inOut;
    return objects(o);
  }
  HRESULT QueryTextsMixed(const wchar_t*, std::int32_t, std::uint32_t, const wchar_t*,
                          std::uint32_t, IUnknown*, wchar_t** a, wchar_t** b) override {
    return answer(a, b);
  }
  HRESULT QueryTextNumberText(const wchar_t*, std::uint32_t, const wchar_t*, wchar_t** t) override {
    return answer(t);
  }
  HRESULT QueryTextNumberA(const wchar_t*, std::uint32_t, wchar_t** t) override {
    return answer(t);
  }
  HRESULT QueryTextNumberB(const wchar_t*, std::uint32_t, wchar_t** t) override {
    return answer(t);
  }
};

class FrameworkHandleTest : public ::testing::Test {
 protected:
  FrameworkHandleTest() {
    fake = new ScriptedFramework;
    // The handle takes over the reference that new gave; the count is then 2.
    fake->AddRef();  // the test's own reference; the handle takes over the first
    handle = std::make_unique<Handle>(static_cast<ImxSysFramework5*>(fake));
  }
  // The handle is destroyed first, so the check sees only the test's own reference left.
  ~FrameworkHandleTest() override {
    handle.reset();
    EXPECT_EQ(fake->refs, 1u) << "the handle leaked or over-released the framework";
    fake->Release();
  }
  ScriptedFramework* fake;
  std::unique_ptr<Handle> handle;
};

// Takes the text after the 7 characters of "line": up to the next comma, so ..."line":213,...
// gives "213".
std::string lineOf(const HResultException& e) {
  const std::string json = e.json();
  const auto at = json.find("\"line\":");
  return json.substr(at + 7, json.find(',', at) - at - 7);
}

TEST_F(FrameworkHandleTest, EveryOperationRaisesAtItsLineAndDescribedOnesCarryTheLibraryText) {
  std::string s1, s2;
  bool inOut = false;
  std::vector<IUnknown*> out;
  // The filter bag is made before failure is scripted, so this call still succeeds.
  BagHandle filter = handle->createPropertyBag();
  fake->result = static_cast<HRESULT>(0x80041234u);
  // line is the line each operation records in its exception's JSON; described marks the
  // operations whose message carries the library's text.
  struct Case {
    const char* name;
    std::function<void()> call;
    int line;
    bool described;
  } cases[] = {
      {"createPropertyBag", [&] { handle->createPropertyBag(); }, 213, false},
      {"findPropertyBags", [&] { handle->findPropertyBags("t"); }, 228, false},
      {"findPropertyBagsByFilter", [&] { handle->findPropertyBagsByFilter("t", 2, filter); }, 245,
       false},
      {"getNameList", [&] { handle->getNameList("t"); }, 259, false},
      {"getPropertyBag", [&] { handle->getPropertyBag("t"); }, 283, false},
      {"getObjectList", [&] { handle->getObjectList("t"); }, 298, false},
      {"registerNotificationHandler", [&] { handle->registerNotificationHandler("t", nullptr); },
       323, false},
      {"setTagList", [&] { handle->setTagList(nullptr, {1}, true); }, 347, false},
      {"setTextNumber", [&] { handle->setTextNumber("t", 1); }, 355, false},
      {"forwardCall", [&] { handle->forwardCall(nullptr, nullptr, nullptr, nullptr, nullptr); },
       361, false},
      {"queryTextPair", [&] { handle->queryTextPair("a", "b", 1, s1, s2); }, 377, false},
      {"queryObjectText", [&] { handle->queryObjectText(nullptr, true, s1); }, 396, true},
      {"setTextTriple", [&] { handle->setTextTriple("a", "b", "c"); }, 411, false},
      {"getObjectText", [&] { handle->getObjectText(nullptr, 1); }, 418, false},
      {"setTextFlag", [&] { handle->setTextFlag("a", true); }, 433, false},
      {"getTextForFlagNumber", [&] { handle->getTextForFlagNumber("a", true, 1); }, 446, false},
      {"setTextsWithObject", [&] { handle->setTextsWithObject("a", "b", true, "c", nullptr); }, 462,
       false},
      {"setTextsWithFlag", [&] { handle->setTextsWithFlag("a", "b", true, "c"); }, 479, false},
      {"setTextPair", [&] { handle->setTextPair("a", "b"); }, 491, false},
      {"queryTextValue", [&] { handle->queryTextValue("a", nullptr, s1); }, 507, true},
      {"forwardFlagCall",
       [&] { handle->forwardFlagCall(true, nullptr, nullptr, nullptr, nullptr); }, 515, false},
      {"queryObjectFlags", [&] { handle->queryObjectFlags(nullptr, true, false, s1); }, 531, true},
      {"getPropertyBagForText", [&] { handle->getPropertyBagForText("a", nullptr, false, s1); },
       548, true},
      {"queryTextNumber", [&] { handle->queryTextNumber("a", 1, s1); }, 574, true},
      {"findPropertyBagsByText", [&] { handle->findPropertyBagsByText("a"); }, 585, false},
      {"importItems", [&] { handle->importItems("a", {}, nullptr, 1, {}, false, inOut, out); }, 648,
       false},
      {"queryTextsMixed", [&] { handle->queryTextsMixed("a", true, 1, "b", 2, nullptr, s1, s2); },
       669, false},
      {"queryTextNumberText", [&] { handle->queryTextNumberText("a", 1, "b", s1); }, 692, true},
      {"queryTextNumberA", [&] { handle->queryTextNumberA("a", 1, s1); }, 708, true},
      {"queryTextNumberB", [&] { handle->queryTextNumberB("a", 1, s1); }, 723, true},
  };
  for (const Case& c : cases) {
    // s1 is cleared so each described case proves that it wrote the text itself.
    s1.clear();
    try {
      c.call();
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (const HResultException& e) {
      EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80041234u)) << c.name;
      EXPECT_EQ(lineOf(e), std::to_string(c.line)) << c.name;
      EXPECT_NE(std::string(e.json()).find("\"file\":\"sysapicpp/framework/FrameworkHandle\""),
                std::string::npos);
      // Described operations raise with the library's text as what(); all others have an empty
      // message.
      EXPECT_EQ(std::string(e.what()), c.described ? "why" : "") << c.name;
      if (c.described) {
        EXPECT_EQ(s1, "why") << c.name << ": the output holds the text already";
      }
    }
  }
}

TEST_F(FrameworkHandleTest, ResultsComeBackConverted) {
  std::string a, b;
  // Both outputs receive "why", and the flag of 1 becomes true.
  EXPECT_TRUE(handle->queryTextPair("x", "y", 1, a, b));
  EXPECT_EQ(a + b, "whywhy");
  fake->text = L"\u00e9";
  // Wide text comes back as UTF-8: the accented letter becomes the two bytes C3 A9.
  EXPECT_EQ(handle->getObjectText(nullptr, 1), "\xc3\xa9");
  EXPECT_EQ(handle->queryTextValue("x", nullptr, a), 5u);
  EXPECT_FALSE(handle->queryObjectFlags(nullptr, true, true, a));
  EXPECT_EQ(handle->setTagList(nullptr, {1, 2}, false), S_OK);
  // A positive HRESULT is not a failure, so it is returned instead of raised.
  fake->result = 3;  // positive results pass through
  EXPECT_EQ(handle->forwardCall(nullptr, nullptr, nullptr, nullptr, nullptr), 3);

  // An empty value list is refused before the library is asked.
  const int before = fake->calls;
  try {
    handle->setTagList(nullptr, {}, true);
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::InvalidArgException& e) {
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80070057u));
    // The refusal records 342, before the call to the library at 347, so the library is never
    // asked.
    EXPECT_EQ(lineOf(e), "342");
  }
  EXPECT_EQ(fake->calls, before);

  // Without the extension interfaces those operations fail instead of calling.
  fake->extensions = false;
  try {
    // The missing extension interface is raised as E_NOINTERFACE at the operation's own line, 708.
    handle->queryTextNumberA("x", 1, a);
    ADD_FAILURE() << "nothing raised";
  } catch (const HResultException& e) {
    EXPECT_EQ(e.hresult(), E_NOINTERFACE);
    EXPECT_EQ(lineOf(e), "708");
  }
}

TEST_F(FrameworkHandleTest, ReturnedObjectsBecomeBagHandles) {
  auto* device = CZUComObject<CmxDynamicPropertyBag>::createInstance();
  ASSERT_EQ(device->SetInt32(1, 11), S_OK);
  // An object without the bag interfaces, used for the cases the handle must reject or skip.
  auto* plain = new fakes::Plain;
  std::string text;

  fake->returned = static_cast<ImxSysPropertyBag4*>(device);
  EXPECT_EQ(handle->getPropertyBag("x").getInt32(1), 11);
  // With the flag false, the object the library returned becomes the handle.
  EXPECT_EQ(handle->getPropertyBagForText("x", nullptr, false, text).getInt32(1), 11);
  // With the flag set the result is a new empty bag, whatever the library returned.
  EXPECT_FALSE(handle->getPropertyBagForText("x", nullptr, true, text).hasProperty(1));

  // nullptr and a non-bag object both end in E_UNEXPECTED, raised where a bag handle is built.
  for (IUnknown* bad : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(plain)}) {
    fake->returned = bad;
    try {
      handle->getPropertyBag("x");
      ADD_FAILURE() << "nothing raised";
    } catch (const sysapicpp::UnexpectedException& e) {
      EXPECT_EQ(e.hresult(), E_UNEXPECTED);
      EXPECT_NE(std::string(e.json()).find(
                    "\"file\":\"sysapicpp/propbag/PropertyBagHandle\",\"line\":39"),
                std::string::npos);
    }
  }

  // Searches: items that are no property bag are skipped; no enumerator is an empty list.
  EXPECT_TRUE(handle->findPropertyBags("x").empty());
  fake->enumerator = new fakes::Objects({static_cast<ImxSysPropertyBag4*>(device), plain});
  // Only the real bag becomes a handle; the plain object is skipped.
  std::vector<BagHandle> found = handle->findPropertyBags("x");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].getInt32(1), 11);
  // Clearing drops the handle's reference on the device before the counts are checked.
  found.clear();
  // The first search consumed the fake enumerator, so it is rewound for the next one.
  static_cast<fakes::Objects*>(fake->enumerator)->pos = 0;
  // getObjectList keeps every object, bag or not, each with a reference the caller must release.
  std::vector<IUnknown*> objects = handle->getObjectList("x");
  EXPECT_EQ(objects.size(), 2u);
  for (IUnknown* o : objects) o->Release();

  fake->names = new fakes::Strings({L"one", L"tw\u00f6"});
  // Each name is converted to UTF-8: the umlaut becomes C3 B6.
  EXPECT_EQ(handle->getNameList("x"), (std::vector<std::string>{"one", "tw\xc3\xb6"}));
  fake->names->Release();
  fake->enumerator->Release();
  // Both counts back at 1 show that the handle released every reference it took.
  EXPECT_EQ(device->m_refCount, 1);
  EXPECT_EQ(plain->refs, 1u);
  device->Release();
  plain->Release();
}

class Recorder : public sysapicpp::NotificationContext {
 public:
  // Records the event and texts before throwing, so a test sees both the data and the thrown
  // result.
  void notify(std::int32_t event, const std::vector<std::string>& texts) override {
    lastEvent = event;
    lastTexts = texts;
    if (failWith) throw HResultException(failWith, sysapicpp::hresultLocation("test", 1));
    if (failOther) throw std::runtime_error("other");
  }
  std::int32_t lastEvent = 0;
  std::vector<std::string> lastTexts;
  HRESULT failWith = 0;
  bool failOther = false;
};

TEST_F(FrameworkHandleTest, NotificationsReachTheContext) {
  Recorder recorder;
  handle->registerNotificationHandler("events", &recorder);
  ImxSysNotificationHandler* sink = fake->handler;
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(fake->context, &recorder);
  // A second registration hands the library the same sink; the handle keeps one sink.
  handle->registerNotificationHandler("more", &recorder);
  EXPECT_EQ(fake->handler, sink) << "one sink per handle";
  void* unknown = nullptr;
  // The sink answers to its own interface; the added reference is released at once.
  EXPECT_EQ(sink->QueryInterface(IID_ImxSysNotificationHandler, &unknown), S_OK);
  static_cast<IUnknown*>(unknown)->Release();

  auto* list = new fakes::Strings({L"a", L"\u00df"});
  // A null context answers S_FALSE without reading the list.
  EXPECT_EQ(sink->Notify(nullptr, 7, list), S_FALSE);
  EXPECT_EQ(list->nextCalls, 0) << "a null context does not touch the list";
  EXPECT_EQ(sink->Notify(&recorder, 7, nullptr), E_POINTER);
  EXPECT_EQ(sink->Notify(&recorder, 7, list), S_OK);
  EXPECT_EQ(recorder.lastEvent, 7);
  EXPECT_EQ(recorder.lastTexts, (std::vector<std::string>{"a", "\xc3\x9f"}));
  recorder.failWith = static_cast<HRESULT>(0x80045555u);
  // An HResultException thrown by the context comes back as its HRESULT.
  EXPECT_EQ(sink->Notify(&recorder, 8, list), static_cast<HRESULT>(0x80045555u));
  recorder.failWith = 0;
  recorder.failOther = true;
  // Any other exception is reported as E_FAIL.
  EXPECT_EQ(sink->Notify(&recorder, 8, list), E_FAIL);
  list->Release();

  handle->unregisterNotificationHandler("events");
  // Unregistering leaves the fake with neither handler nor context.
  EXPECT_EQ(fake->handler, nullptr);
  EXPECT_EQ(fake->context, nullptr);
}

TEST_F(FrameworkHandleTest, ImportsPassCollectionsAndItemsAndKeepTheResults) {
  auto* bag = CZUComObject<CmxDynamicPropertyBag>::createInstance();
  auto* result = new fakes::Plain;
  fake->enumerator = new fakes::Objects({result});
  // The same bag appears twice, and the count of 2 shows that collections count entries, not
  // distinct objects.
  std::vector<BagHandle> a{BagHandle(bag), BagHandle(bag)};
  std::vector<BagHandle> b{BagHandle(bag)};
  int item = 0;
  bool inOut = false;
  auto* stale = new fakes::Plain;
  // This reference belongs to out, which the handle must release when it replaces the list.
  stale->AddRef();                    // the output list's reference
  std::vector<IUnknown*> out{stale};  // released and replaced

  handle->importItems("x", a, &b, 3, {{&item, 9}}, true, inOut, out);
  EXPECT_EQ(fake->countA, 2u);
  EXPECT_TRUE(fake->hadB);
  EXPECT_EQ(fake->countB, 1u);
  ASSERT_EQ(fake->importedItems.size(), 1u);
  // One pointer fills both object fields of the item.
  EXPECT_EQ(fake->importedItems[0].object, &item);
  EXPECT_EQ(fake->importedItems[0].objectAgain, &item);
  EXPECT_EQ(fake->importedItems[0].value, 9u);
  // The library flipped false to true, and the handle wrote that back.
  EXPECT_TRUE(inOut);
  EXPECT_EQ(out, std::vector<IUnknown*>{result});
  // Back to 1, so the handle released the reference the old output list held.
  EXPECT_EQ(stale->refs, 1u);

  fake->result = static_cast<HRESULT>(0x80047777u);
  static_cast<fakes::Objects*>(fake->enumerator)->pos = 0;
  try {
    // Without a second collection the library receives nullptr for it.
    handle->importItems("x", a, nullptr, 3, {}, false, inOut, out);
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::ImportException& e) {
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80047777u));
    EXPECT_EQ(lineOf(e), "648");
    EXPECT_EQ(e.objects(), std::vector<IUnknown*>{result});
    EXPECT_EQ(result->refs, 3u);  // the enumerator's, the output's and the exception's
    EXPECT_FALSE(fake->hadB);
    // The flag is written back even though the import failed.
    EXPECT_FALSE(inOut);
  }
  // The output list's references belong to the test.
  for (IUnknown* o : out) o->Release();
  fake->enumerator->Release();
  a.clear();
  b.clear();
  // Back to 1, the enumerator's own reference, so the output and the exception released theirs.
  EXPECT_EQ(result->refs, 1u);
  result->Release();
  stale->Release();
  EXPECT_EQ(bag->Release(), 0u);
}

}  // namespace

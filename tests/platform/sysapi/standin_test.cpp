// The system configuration stand-in: instantiation bookkeeping, the device search and the typed
// properties of found devices, as the driver's lookups rely on them.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sysapicpp/zusysapi.h"
#include "zusysapi_standin.h"

namespace {

// Default search target, passed by every search below unless a case overrides it; a search against
// another host is rejected with E_INVALIDARG.
const wchar_t* const kTarget = L"//localhost/vexaplex,korvel";

// Creates a uniquely named file under TMPDIR, or under /tmp when TMPDIR is unset or empty, by
// letting mkstemp replace the XXXXXX suffix. The descriptor is closed and the content is written
// again through a stream. The caller owns the file; the fixture removes it in TearDown.
std::string tempFile(const std::string& content) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zusysapi_standin_XXXXXX";
  int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << content;
  return path;
}

// Widens each byte to one wchar_t, so only ASCII text keeps its meaning; that is why the surrogate
// and code-point names below are built directly as wide strings.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Keeps only the low byte of each wide character and stops at the terminator; a null pointer gives
// an empty string.
std::string narrow(const wchar_t* w) {
  std::string s;
  for (; w && *w; ++w) s += static_cast<char>(*w);
  return s;
}

// Texts returned by GetString are counted: a uint32 length sits just before the characters (four
// for "PXI7" in the device test). The allocated block therefore starts one uint32 before the
// pointer. Null is ignored, so an S_FALSE result with no text can be passed straight in.
void freeCounted(wchar_t* text) {
  if (text) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
}

class StandinTest : public ::testing::Test {
 protected:
  // The reset comes first so the baseline excludes objects left by earlier tests; TearDown
  // compares against this baseline.
  void SetUp() override {
    zusysStandin_reset();
    baseline_ = zusysStandin_liveObjects();
  }
  // The cached framework is released before the live-object check, otherwise it would be counted
  // as a leak. Each test must therefore release every bag, list and collection it obtains before
  // it ends.
  void TearDown() override {
    if (framework_) framework_->Release();
    EXPECT_EQ(zusysStandin_liveObjects(), baseline_) << "an object of the stand-in was leaked";
    zusysStandin_reset();
    for (const auto& f : files_) std::remove(f.c_str());
  }
  void devices(const std::string& json) {
    files_.push_back(tempFile(json));
    zusysStandin_setDeviceFile(files_.back().c_str());
  }
  // Instantiated lazily, once per test, with the accepted version triple (1, 0, 2); the
  // instantiation test shows that a third value of 3 is rejected.
  ImxSysFramework* framework() {
    if (!framework_) {
      EXPECT_EQ(zusysInstantiateFramework3(1, 0, 2, L"vexaplex,korvel", &framework_), S_OK);
    }
    return framework_;
  }
  // The bag comes back as IUnknown. After the query that reference is dropped, so the caller holds
  // exactly one reference to the returned bag and must release it.
  ImxSysPropertyBag* filter(std::vector<std::pair<std::uint32_t, std::string>> texts) {
    IUnknown* object = nullptr;
    EXPECT_EQ(framework()->CreatePropertyBag(&object), S_OK);
    ImxSysPropertyBag* bag = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_ImxSysPropertyBag, reinterpret_cast<void**>(&bag)), S_OK);
    object->Release();
    for (const auto& [tag, text] : texts) EXPECT_EQ(bag->SetString(tag, wide(text).c_str()), S_OK);
    return bag;
  }
  // Runs a search and returns the found bags (one reference each) and the result.
  HRESULT search(const std::vector<std::pair<std::uint32_t, std::string>>& texts,
                 std::vector<ImxSysPropertyBag*>& out, const wchar_t* target = kTarget,
                 std::int32_t mode = 2) {
    // The filter is released right after the search; the list may stay null when the search fails,
    // so it is only walked when set. Each IUnknown from Next is released after the query, leaving
    // one reference per bag in out.
    ImxSysPropertyBag* f = filter(texts);
    ImxSysEnumObjects* found = nullptr;
    HRESULT hr = framework()->FindPropertyBagsByFilter(target, mode, f, &found);
    f->Release();
    if (found) {
      IUnknown* item = nullptr;
      std::uint32_t fetched = 0;
      while (found->Next(1, &item, &fetched) == S_OK) {
        ImxSysPropertyBag* bag = nullptr;
        EXPECT_EQ(item->QueryInterface(IID_ImxSysPropertyBag, reinterpret_cast<void**>(&bag)),
                  S_OK);
        item->Release();
        out.push_back(bag);
      }
      found->Release();
    }
    return hr;
  }
  // Tag 0x1007000 holds the device's "serial" field; a device whose serial is null answers
  // S_FALSE, which fails the check here.
  static std::string serialOf(ImxSysPropertyBag* bag) {
    wchar_t* text = nullptr;
    EXPECT_EQ(bag->GetString(0x1007000, &text), S_OK);
    std::string s = narrow(text);
    freeCounted(text);
    return s;
  }
  // Clearing the vector lets the same vector be reused for the next search.
  static void releaseAll(std::vector<ImxSysPropertyBag*>& bags) {
    for (auto* b : bags) b->Release();
    bags.clear();
  }

  std::int64_t baseline_ = 0;
  ImxSysFramework* framework_ = nullptr;
  std::vector<std::string> files_;
};

TEST_F(StandinTest, InstantiationCountsRemembersTheThreadAndFailsWhenArmed) {
  ImxSysFramework* f = nullptr;
  EXPECT_EQ(zusysInstantiateFramework3(1, 0, 3, L"x", &f), E_INVALIDARG);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(zusysInstantiateFramework3(1, 0, 2, nullptr, &f), E_POINTER);

  // Arms exactly one failure. The call comes from a thread named "sysapi-probe", and that name is
  // recorded even though the attempt fails, while the success count stays at zero.
  zusysStandin_failInstantiations(static_cast<HRESULT>(0x80040400u), 1);
  std::thread([&] {
    pthread_setname_np(pthread_self(), "sysapi-probe");
    EXPECT_EQ(zusysInstantiateFramework3(1, 0, 2, L"x", &f), static_cast<HRESULT>(0x80040400u));
  }).join();
  EXPECT_EQ(f, nullptr);
  char name[32];
  zusysStandin_instantiatingThreadName(name, sizeof name);
  EXPECT_STREQ(name, "sysapi-probe");
  EXPECT_EQ(zusysStandin_instantiationCount(), 0u);

  ASSERT_EQ(zusysInstantiateFramework3(1, 0, 2, L"x", &f), S_OK);
  EXPECT_EQ(zusysStandin_instantiationCount(), 1u);
  // Attempts count every call, rejected or not: two argument errors, the armed failure and this
  // success make four. Only the success raises the instantiation count.
  EXPECT_EQ(zusysStandin_instantiationAttempts(), 4u);
  void* extension = nullptr;
  EXPECT_EQ(f->QueryInterface(IID_ImxSysFramework5, &extension), S_OK);
  static_cast<ImxSysFramework5*>(extension)->Release();
  EXPECT_EQ(f->QueryInterface(IID_ImxSysFrameworkQuery, &extension), S_OK);
  EXPECT_EQ(static_cast<ImxSysFrameworkQuery*>(extension)->QueryTextNumberB(L"x", 0, nullptr),
            E_NOTIMPL);
  static_cast<ImxSysFrameworkQuery*>(extension)->Release();
  EXPECT_EQ(f->GetPropertyBag(L"x", nullptr), E_NOTIMPL);
  f->Release();
}

TEST_F(StandinTest, SearchMatchesNamesAliasesAndTextProperties) {
  devices(R"({"devices": [
    {"name": "PXI1Slot2", "aliases": ["scope1", "caf\u00e9\ud83d\ude00"], "serial": "A", "chassis": "PXI1"},
    {"name": "PXI1Slot3", "serial": "B", "chassis": "PXI1"},
    {"name": "PXI2Slot2", "aliases": ["SCOPE1"], "serial": "C", "chassis": "PXI2"}]})");
  std::string emoji = "caf\xc3\xa9";
  struct Case {
    std::vector<std::pair<std::uint32_t, std::string>> filter;
    HRESULT result;
    std::vector<std::string> serials;
  } cases[] = {
      {{{0x101F000, "PXI1Slot3"}}, S_OK, {"B"}},
      {{{0x101F000, "pxi1slot2"}}, S_OK, {"A"}},
      {{{0x101F000, "scope1"}}, S_OK, {"A", "C"}},
      {{{0x101D000, "Scope1"}, {0x101F000, "scope1"}}, S_OK, {"A", "C"}},
      {{{0x100A000, "PXI1"}}, S_OK, {"A", "B"}},
      {{{0x100A000, "PXI1"}, {0x101F000, "scope1"}}, S_OK, {"A"}},
      {{{0x101F000, "nope"}}, S_FALSE, {}},
      {{{0x101F000, "PXI1Slot"}}, S_FALSE, {}},
  };
  for (const Case& c : cases) {
    std::vector<ImxSysPropertyBag*> found;
    EXPECT_EQ(search(c.filter, found), c.result) << c.filter[0].second;
    std::vector<std::string> serials;
    for (auto* b : found) serials.push_back(serialOf(b));
    EXPECT_EQ(serials, c.serials) << c.filter[0].second;
    releaseAll(found);
  }

  // A name beyond the basic plane arrives from one caller as a surrogate pair and from the other
  // as one code point; both find the device.
  const std::wstring pair = std::wstring(L"caf\u00e9") + wchar_t(0xD83D) + wchar_t(0xDE00);
  const std::wstring single = std::wstring(L"caf\u00e9") + wchar_t(0x1F600);
  for (const std::wstring& name : {pair, single}) {
    ImxSysPropertyBag* f = filter({});
    ASSERT_EQ(f->SetString(0x101F000, name.c_str()), S_OK);
    ImxSysEnumObjects* found = nullptr;
    EXPECT_EQ(framework()->FindPropertyBagsByFilter(kTarget, 2, f, &found), S_OK);
    ASSERT_NE(found, nullptr);
    found->Release();
    f->Release();
  }
  // Eight table searches plus the two wide-name searches make ten.
  EXPECT_EQ(zusysStandin_searchCount(), 10u);
}

TEST_F(StandinTest, SearchRejectsForeignTargetsModesAndFilters) {
  devices(R"({"devices": [{"name": "dev"}]})");
  std::vector<ImxSysPropertyBag*> found;
  // Both a foreign host and mode 1 are refused before any device is looked at.
  EXPECT_EQ(search({{0x101F000, "dev"}}, found, L"//otherhost/vexaplex"), E_INVALIDARG);
  EXPECT_EQ(search({{0x101F000, "dev"}}, found, kTarget, 1), E_INVALIDARG);
  ImxSysPropertyBag* f = filter({});
  // A numeric value under the name tag makes the filter invalid. The list pointer is preset to 1
  // so the test can show it is reset to null on failure.
  ASSERT_EQ(f->SetUInt32(0x101F000, 5), S_OK);
  ImxSysEnumObjects* list = reinterpret_cast<ImxSysEnumObjects*>(1);
  EXPECT_EQ(framework()->FindPropertyBagsByFilter(kTarget, 2, f, &list), E_INVALIDARG);
  EXPECT_EQ(list, nullptr);
  f->Release();

  // One armed failure affects only the next search; the search after it finds the device again,
  // and its bag is released below.
  zusysStandin_failSearches(E_FAIL, 1);
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), E_FAIL);
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), S_OK);
  releaseAll(found);

  devices("{\"devices\": [{\"name\": 5}]}");
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), E_FAIL);
  devices("{not json");
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), E_FAIL);
  // A text that is not UTF-8 makes the file invalid rather than being guessed at.
  devices("{\"devices\": [{\"name\": \"dev\", \"serial\": \"\xC3(\"}]}");
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), E_FAIL);
  // A missing file is treated as an empty device list: S_FALSE with nothing found, unlike the
  // malformed files above, which give E_FAIL.
  zusysStandin_setDeviceFile("/nonexistent/devices.json");
  EXPECT_EQ(search({{0x101F000, "dev"}}, found), S_FALSE);
  EXPECT_TRUE(found.empty());
}

TEST_F(StandinTest, DeviceBagsCarryEveryPropertyOfTheFile) {
  devices(R"({"devices": [{
    "name": "dev", "present": 1, "productId": "0x7A33", "productCode": 4660, "simulated": true,
    "serial": null, "chassis": "PXI7", "location": "000102030405060708090a0b0c0d0e0f", "bus": 1,
    "locationNumbers": [4, 5, "0x10"], "debugSession": [true, 1, false], "tieBreak": false,
    "properties": [{"tag": "0x100B000", "type": "int32", "value": -5},
                   {"tag": "0x1000A000", "type": "string", "value": "txt"},
                   {"tag": 7, "type": "double", "value": 2.5},
                   {"tag": 8, "type": "timestamp", "value": [9, 3000000000]}],
    "failures": [{"tag": "0x1024000", "hresult": "0x80004005"}]}]})");
  std::vector<ImxSysPropertyBag*> found;
  ASSERT_EQ(search({{0x101F000, "dev"}}, found), S_OK);
  ASSERT_EQ(found.size(), 1u);
  ImxSysPropertyBag* bag = found[0];

  std::int32_t i = 7;
  std::uint32_t u = 0;
  // The "failures" entry makes reading this tag return the scripted HRESULT 0x80004005, which is
  // E_FAIL.
  EXPECT_EQ(bag->GetInt32(0x1024000, &i), E_FAIL);
  struct U32 {
    std::uint32_t tag, value;
  } u32s[] = {{0x1005000, 0x7A33}, {0x103E000, 4660}, {0x1002000, 1}, {0x1018000, 4},
              {0x1019000, 5},      {0x101A000, 16},   {0x10002000, 1}};
  // Hex strings and JSON numbers both become unsigned values. For example, "0x7A33" is read as
  // 0x7A33, and the string "0x10" in locationNumbers is read as 16.
  for (const U32& c : u32s) {
    EXPECT_EQ(bag->GetUInt32(c.tag, &u), S_OK) << std::hex << c.tag;
    EXPECT_EQ(u, c.value) << std::hex << c.tag;
  }
  struct Flag {
    std::uint32_t tag;
    std::int32_t value;
  } flags[] = {{0x1009000, 1}, {0x10001000, 1}, {0x10003000, 0}, {0x12000000, 0}};
  // JSON true and false, as well as 1, are read back as flags 1 and 0.
  for (const Flag& c : flags) {
    EXPECT_EQ(bag->GetBool(c.tag, &i), S_OK) << std::hex << c.tag;
    EXPECT_EQ(i, c.value) << std::hex << c.tag;
  }
  EXPECT_EQ(bag->GetInt32(0x100B000, &i), S_OK);
  EXPECT_EQ(i, -5);
  double d = 0;
  EXPECT_EQ(bag->GetDouble(7, &d), S_OK);
  EXPECT_EQ(d, 2.5);
  _GUID g{};
  // The 32 hex digits of "location" fill the 16 GUID bytes in order, so the last byte is 0x0F.
  EXPECT_EQ(bag->GetGuid(0x1022000, &g), S_OK);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&g)[15], 0x0F);
  void* newer = nullptr;
  ASSERT_EQ(bag->QueryInterface(IID_ImxSysPropertyBag2, &newer), S_OK);
  // Timestamp [9, 3000000000] becomes fraction 9 and seconds 3000000000, a value above the int32
  // range.
  mxSysAttrTimestampUTC ts{};
  EXPECT_EQ(static_cast<ImxSysPropertyBag2*>(newer)->GetTimestamp(8, &ts), S_OK);
  EXPECT_EQ(ts.fraction, 9u);
  EXPECT_EQ(ts.seconds, 3000000000);
  static_cast<ImxSysPropertyBag2*>(newer)->Release();

  // Preset to a non-null value so the test can show that S_FALSE also clears the output pointer.
  wchar_t* text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(bag->GetString(0x1007000, &text), S_FALSE);  // present without a value
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(bag->GetString(0x100A000, &text), S_OK);
  EXPECT_EQ(narrow(text), "PXI7");
  EXPECT_EQ(reinterpret_cast<std::uint32_t*>(text)[-1], 4u);  // counted text
  freeCounted(text);
  // Reading an int32 property as text reports a type mismatch rather than converting it; an
  // unknown tag reports not-found.
  EXPECT_EQ(bag->GetString(0x100B000, &text), kPropertyTypeMismatch);
  EXPECT_EQ(bag->GetUInt32(0x1234, &u), kPropertyNotFound);
  EXPECT_EQ(bag->HasProperty(0x1234), S_FALSE);
  EXPECT_EQ(bag->HasProperty(0x1005000), S_OK);
  releaseAll(found);
}

TEST_F(StandinTest, TheExampleDeviceFileIsValid) {
  zusysStandin_setDeviceFile(EXAMPLE_DEVICES);
  std::vector<ImxSysPropertyBag*> found;
  // Two devices of the example file are on chassis "PXI1", and they come back in file order.
  ASSERT_EQ(search({{0x100A000, "PXI1"}}, found), S_OK);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(serialOf(found[1]), "01A2B3C5");
  releaseAll(found);
}

TEST_F(StandinTest, CollectionsHoldTheirBags) {
  ImxSysPropertyBagCollection* collection = nullptr;
  ASSERT_EQ(zusysCreatePropertyBagCollection(&collection), S_OK);
  ImxSysPropertyBag* bag = filter({{0x101F000, "x"}});
  // The collection takes its own reference: the caller's reference is released before GetItem, and
  // the bag is still readable. The item reference from GetItem is released separately, and
  // TearDown's leak check confirms that the collection released its bag.
  EXPECT_EQ(collection->Add(bag), S_OK);
  bag->Release();
  std::uint32_t count = 0;
  EXPECT_EQ(collection->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ImxSysPropertyBag* item = nullptr;
  ASSERT_EQ(collection->GetItem(0, &item), S_OK);
  wchar_t* text = nullptr;
  EXPECT_EQ(item->GetString(0x101F000, &text), S_OK);
  EXPECT_EQ(narrow(text), "x");
  freeCounted(text);
  item->Release();
  collection->Release();
}

}  // namespace

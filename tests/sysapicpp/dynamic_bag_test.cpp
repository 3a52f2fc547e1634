// The driver's own property bag: typed values, modified marks, Lock/Unlock, copying and tag
// enumerators, and the reference counting of the client's COM-style objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "Fakes.h"
#include "sysapicpp/propbag/CmxDynamicPropertyBag.h"

namespace {

using Bag = CZUComObject<CmxDynamicPropertyBag>;

// The tags an enumerator hands out, read one at a time from its position on.
std::vector<std::uint32_t> drain(ImxSysEnumPropertyTag* tags) {
  // fetched is passed so Next can report a count, but it is never read; the loop stops at the
  // first answer other than S_OK, which at the end of the set is S_FALSE, so only tags from
  // successful calls are kept.
  std::vector<std::uint32_t> out;
  std::uint32_t tag = 0, fetched = 0;
  while (tags->Next(1, &tag, &fetched) == S_OK) out.push_back(tag);
  return out;
}

// EnumModifiedTags answers S_FALSE and hands out no enumerator when nothing is marked, so any
// answer but S_OK is treated as an empty list; on success the enumerator's reference is released
// after draining.
std::vector<std::uint32_t> modifiedTags(ImxSysPropertyBag4* bag) {
  ImxSysEnumPropertyTag* tags = nullptr;
  if (bag->EnumModifiedTags(&tags) != S_OK) return {};
  std::vector<std::uint32_t> out = drain(tags);
  tags->Release();
  return out;
}

// Each test gets a fresh bag, and TearDown expects its Release to bring the count to 0, so a test
// that leaves an extra reference on the fixture's bag fails there.
class DynamicBagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TZ is forced to UTC and tzset makes the C library reread it, so GetTimestampAsLocalTime
    // yields UTC fields on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    bag = Bag::createInstance();
  }
  void TearDown() override { EXPECT_EQ(bag->Release(), 0u); }
  Bag* bag = nullptr;
};

// Tags 1 to 7 are chosen so that each tag equals the type code of the setter used for it, which
// lets the loop below check every type by comparing the type with the tag.
TEST_F(DynamicBagTest, EveryTypeStoresReadsBackAndMarksItsTag) {
  const _GUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // The fraction has only its top bit set, the half second that the rounding comment below refers
  // to.
  const mxSysAttrTimestampUTC stamp = {1ull << 63, 3786912000};
  // 42 rather than 1 shows that a non-zero flag is normalised, not stored as given.
  ASSERT_EQ(bag->SetBool(1, 42), S_OK);
  ASSERT_EQ(bag->SetInt32(2, -5), S_OK);
  ASSERT_EQ(bag->SetUInt32(3, 7), S_OK);
  ASSERT_EQ(bag->SetDouble(4, 2.25), S_OK);
  ASSERT_EQ(bag->SetGuid(5, guid), S_OK);
  ASSERT_EQ(bag->SetString(6, L"\u00e9t\u00e9"), S_OK);
  ASSERT_EQ(bag->SetTimestamp(7, &stamp), S_OK);
  // Tag 8 lies outside the type loop below; it only checks that an empty text is stored and marked
  // like any other.
  ASSERT_EQ(bag->SetString(8, L""), S_OK);

  for (std::int32_t tag = 1; tag <= 7; ++tag) {
    std::int32_t type = 0;
    EXPECT_EQ(bag->GetPropertyType(tag, &type), S_OK);
    EXPECT_EQ(type, tag);
  }
  std::int32_t i = 0;
  std::uint32_t u = 0;
  double d = 0;
  _GUID g{};
  mxSysAttrTimestampUTC t{};
  EXPECT_EQ(bag->GetBool(1, &i), S_OK);
  EXPECT_EQ(i, 1);  // any non-zero flag is stored as 1
  EXPECT_EQ(bag->GetInt32(2, &i), S_OK);
  EXPECT_EQ(i, -5);
  EXPECT_EQ(bag->GetUInt32(3, &u), S_OK);
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(bag->GetDouble(4, &d), S_OK);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(bag->GetGuid(5, &g), S_OK);
  EXPECT_EQ(g, guid);
  EXPECT_EQ(bag->GetTimestamp(7, &t), S_OK);
  // The timestamp is compared byte for byte, so both the fraction and the seconds must come back
  // unchanged.
  EXPECT_EQ(std::memcmp(&t, &stamp, sizeof t), 0);
  wchar_t* text = nullptr;
  EXPECT_EQ(bag->GetString(6, &text), S_OK);
  EXPECT_EQ(fakes::wideOf(text), L"\u00e9t\u00e9");
  // wideStringLength counts characters: each of the two accented letters counts as one, giving 3.
  EXPECT_EQ(wideStringLength(text), 3u);
  // Texts returned by GetString belong to the caller and must be freed with freeWideString.
  freeWideString(text);
  EXPECT_EQ(bag->GetString(8, &text), S_OK);  // an empty text is a counted text of length 0
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(wideStringLength(text), 0u);
  freeWideString(text);

  std::int32_t year, month, day, hour, minute, second;
  EXPECT_EQ(bag->GetTimestampAsLocalTime(7, &year, &month, &day, &hour, &minute, &second), S_OK);
  // 3786912000 s after 1904 is 2024-01-01 00:00:00 UTC; the half second rounds to the even 0.
  EXPECT_EQ(std::vector<std::int32_t>({year, month, day, hour, minute, second}),
            std::vector<std::int32_t>({2024, 1, 1, 0, 0, 0}));

  // Marks are listed in ascending tag order, and all eight set tags are marked, including the
  // empty text.
  EXPECT_EQ(modifiedTags(bag), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(bag->UnsupportedOperation(), E_NOTIMPL);
}

TEST_F(DynamicBagTest, WrongTypesAndAbsentTagsChangeNothing) {
  ASSERT_EQ(bag->SetDouble(1, 2.5), S_OK);
  // Marks from the first SetDouble are cleared, so any mark seen later could only come from the
  // failed set.
  ASSERT_EQ(bag->ClearModified(), S_OK);
  // A set with the wrong type neither changes the stored double nor marks the tag, as the next
  // checks show.
  EXPECT_EQ(bag->SetInt32(1, 3), kPropertyTypeMismatch);
  double d = 0;
  EXPECT_EQ(bag->GetDouble(1, &d), S_OK);
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(modifiedTags(bag).empty());

  // Getters: absent and other types; only GetBool and GetString write on failure.
  std::int32_t i = 9;
  // GetBool writes 0 on an absent tag, so a caller always gets a defined flag.
  EXPECT_EQ(bag->GetBool(2, &i), kPropertyNotFound);
  EXPECT_EQ(i, 0);
  i = 9;
  EXPECT_EQ(bag->GetBool(1, &i), kPropertyTypeMismatch);
  EXPECT_EQ(i, 0);
  i = 9;
  // GetInt32, unlike GetBool, leaves its output untouched on failure: i keeps its 9.
  EXPECT_EQ(bag->GetInt32(1, &i), kPropertyTypeMismatch);
  EXPECT_EQ(i, 9);
  // text is pointed at something non-null so the test can see GetString overwrite it with nullptr
  // on failure.
  wchar_t* text = reinterpret_cast<wchar_t*>(&i);
  EXPECT_EQ(bag->GetString(1, &text), kPropertyTypeMismatch);
  EXPECT_EQ(text, nullptr);
  std::int32_t type = 0;
  EXPECT_EQ(bag->GetPropertyType(2, &type), kPropertyNotFound);
  EXPECT_EQ(bag->RemoveProperty(2), kPropertyNotFound);
  EXPECT_EQ(bag->HasProperty(2), S_FALSE);
  EXPECT_EQ(bag->HasProperty(1), S_OK);

  // Setting a tag to its current value marks it all the same.
  EXPECT_EQ(bag->SetDouble(1, 2.5), S_OK);
  // Setting the same value 2.5 again still marks tag 1.
  EXPECT_EQ(modifiedTags(bag), std::vector<std::uint32_t>{1});
  // Removing a property drops its mark too, so nothing is left to enumerate.
  EXPECT_EQ(bag->RemoveProperty(1), S_OK);
  EXPECT_TRUE(modifiedTags(bag).empty());
  EXPECT_EQ(bag->HasProperty(1), S_FALSE);
}

TEST_F(DynamicBagTest, ModifiedMarks) {
  ASSERT_EQ(bag->SetInt32(1, 1), S_OK);
  ASSERT_EQ(bag->SetInt32(2, 2), S_OK);
  // left starts at -1 so the first step shows that ClearModifiedTag writes the number of marks
  // still set.
  std::int32_t left = -1;
  struct Step {
    const char* what;
    // The steps run in order on shared state, so each expectation depends on what the steps before
    // it left behind.
    HRESULT (*op)(Bag*, std::int32_t*);
    HRESULT result;
    // Expected value of the shared count after the step; steps that fail or skip the output expect
    // the value left by the step before.
    std::int32_t left;
  } steps[] = {
      {"unmark 1", [](Bag* b, std::int32_t* l) { return b->ClearModifiedTag(1, l); }, S_OK, 1},
      {"unmark 1 again", [](Bag* b, std::int32_t* l) { return b->ClearModifiedTag(1, l); }, S_FALSE,
       1},
      {"unmark absent", [](Bag* b, std::int32_t* l) { return b->ClearModifiedTag(9, l); },
       kPropertyNotFound, 1},
      {"unmark 2", [](Bag* b, std::int32_t* l) { return b->ClearModifiedTag(2, l); }, S_OK, 0},
      {"unmark absent, none left",
       [](Bag* b, std::int32_t* l) { return b->ClearModifiedTag(9, l); }, kPropertyNotFound, 0},
      {"mark 1",
       [](Bag* b, std::int32_t* l) {
         // Tag 1 is marked again and tag 2 is no longer marked, so clearing 2 answers S_FALSE and
         // one mark, tag 1, remains.
         return b->MarkModified(1) == S_OK ? b->ClearModifiedTag(2, l) : E_FAIL;
       },
       S_FALSE, 1},
      {"mark absent", [](Bag* b, std::int32_t*) { return b->MarkModified(9); }, kPropertyNotFound,
       1},
  };
  // s.what names the failing step, since all steps share one loop.
  for (const Step& s : steps) {
    EXPECT_EQ(s.op(bag, &left), s.result) << s.what;
    EXPECT_EQ(left, s.left) << s.what;
  }
  // A null count output is accepted; this clears the last mark.
  EXPECT_EQ(bag->ClearModifiedTag(1, nullptr), S_OK);
  // With no marks left, ClearModified answers S_FALSE rather than S_OK.
  EXPECT_EQ(bag->ClearModified(), S_FALSE);
  // A non-null sentinel shows that EnumModifiedTags writes nullptr when it has nothing to hand
  // out.
  ImxSysEnumPropertyTag* tags = reinterpret_cast<ImxSysEnumPropertyTag*>(1);
  EXPECT_EQ(bag->EnumModifiedTags(&tags), S_FALSE);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(bag->EnumModifiedTags(nullptr), E_POINTER);
  // RemoveAllProperties succeeds even though every mark is already cleared, and removes tag 2 as
  // well.
  EXPECT_EQ(bag->RemoveAllProperties(), S_OK);
  EXPECT_EQ(bag->HasProperty(2), S_FALSE);
}

// Lock nests: two Locks need two Unlocks, and an Unlock with no Lock outstanding fails.
TEST_F(DynamicBagTest, LockAndUnlockPair) {
  EXPECT_EQ(bag->Unlock(), E_FAIL);
  EXPECT_EQ(bag->Lock(), S_OK);
  EXPECT_EQ(bag->Lock(), S_OK);
  // The caller that holds the lock can still change the bag.
  EXPECT_EQ(bag->SetInt32(1, 1), S_OK);  // the holder keeps working
  EXPECT_EQ(bag->Unlock(), S_OK);
  EXPECT_EQ(bag->Unlock(), S_OK);
  EXPECT_EQ(bag->Unlock(), E_FAIL);
}

TEST_F(DynamicBagTest, TagEnumerators) {
  // A non-null sentinel shows that an empty bag hands out nullptr with S_FALSE.
  ImxSysEnumPropertyTag* tags = reinterpret_cast<ImxSysEnumPropertyTag*>(1);
  EXPECT_EQ(bag->EnumPropertyTags(&tags), S_FALSE);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(bag->EnumPropertyTags(nullptr), E_POINTER);

  // Tags go in out of order; the enumerator hands them out ascending, as 10, 20, 30, 40.
  for (std::uint32_t tag : {30u, 10u, 20u, 40u}) ASSERT_EQ(bag->SetUInt32(tag, tag), S_OK);
  ASSERT_EQ(bag->EnumPropertyTags(&tags), S_OK);
  // Tag 40 is removed after enumeration started, yet the enumerator still yields it below.
  ASSERT_EQ(bag->RemoveProperty(40), S_OK);  // the enumerator has its own copy

  std::uint32_t out[3] = {0, 0, 0};
  std::uint32_t fetched = 99;
  // Asking for zero tags succeeds and reports zero fetched.
  EXPECT_EQ(tags->Next(0, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 0u);
  // A null count is refused when more than one tag is asked for; with exactly one it is accepted
  // further down.
  EXPECT_EQ(tags->Next(2, out, nullptr), E_POINTER);
  EXPECT_EQ(tags->Next(1, nullptr, &fetched), E_POINTER);
  EXPECT_EQ(tags->Skip(0), S_OK);
  // Skipping 2 passes 10 and 20, so the next read of 3 finds only 30 and 40 and answers S_FALSE
  // with 2 fetched.
  EXPECT_EQ(tags->Skip(2), S_OK);
  EXPECT_EQ(tags->Next(3, out, &fetched), S_FALSE);  // two were left
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[0], 30u);
  EXPECT_EQ(out[1], 40u);
  EXPECT_EQ(tags->Reset(), S_OK);
  // Skipping past the end answers S_FALSE; Reset then brings the position back to 10.
  EXPECT_EQ(tags->Skip(5), S_FALSE);
  EXPECT_EQ(tags->Reset(), S_OK);
  EXPECT_EQ(tags->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0], 10u);

  // A clone continues at the same place and outlives its original, whose tag set it shares.
  ImxSysEnumPropertyTag* clone = nullptr;
  EXPECT_EQ(tags->Clone(nullptr), E_POINTER);
  // The clone starts after 10, where the original stood, and still works after the original's only
  // reference is released.
  ASSERT_EQ(tags->Clone(&clone), S_OK);
  EXPECT_EQ(tags->Release(), 0u);
  EXPECT_EQ(drain(clone), (std::vector<std::uint32_t>{20, 30, 40}));
  EXPECT_EQ(clone->Reset(), S_OK);
  ImxSysEnumPropertyTag* second = nullptr;
  // A clone taken after Reset starts from the first tag again.
  ASSERT_EQ(clone->Clone(&second), S_OK);
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(drain(second), (std::vector<std::uint32_t>{10, 20, 30, 40}));
  void* unknown = nullptr;
  // A successful QueryInterface adds a reference, which is why second is released twice at the
  // end, first to 1 and then to 0.
  EXPECT_EQ(second->QueryInterface(IID_IUnknown, &unknown), S_OK);
  // A failed QueryInterface writes nullptr over the earlier result.
  EXPECT_EQ(second->QueryInterface(IID_ImxSysPropertyBag, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(second->Release(), 1u);
  EXPECT_EQ(second->Release(), 0u);
}

TEST_F(DynamicBagTest, CloneCopiesPropertiesWithoutMarks) {
  const mxSysAttrTimestampUTC stamp = {5, 100};
  ASSERT_EQ(bag->SetString(1, L"text"), S_OK);
  ASSERT_EQ(bag->SetTimestamp(2, &stamp), S_OK);
  // Only the first byte of the last GUID field is given; the rest are zero.
  ASSERT_EQ(bag->SetGuid(3, _GUID{9, 8, 7, {6}}), S_OK);
  ImxSysPropertyBag* copy = nullptr;
  EXPECT_EQ(bag->Clone(nullptr), E_POINTER);
  ASSERT_EQ(bag->Clone(&copy), S_OK);
  void* newer = nullptr;
  // Clone hands out the first bag interface; the newer interface is reached through
  // QueryInterface, which takes a second reference released separately below.
  ASSERT_EQ(copy->QueryInterface(IID_ImxSysPropertyBag4, &newer), S_OK);
  auto* copy4 = static_cast<ImxSysPropertyBag4*>(newer);
  // The three sets marked their tags in the source, but the copy starts with no marks.
  EXPECT_TRUE(modifiedTags(copy4).empty());
  wchar_t* text = nullptr;
  EXPECT_EQ(copy4->GetString(1, &text), S_OK);
  EXPECT_EQ(fakes::wideOf(text), L"text");
  freeWideString(text);
  mxSysAttrTimestampUTC t{};
  EXPECT_EQ(copy4->GetTimestamp(2, &t), S_OK);
  EXPECT_EQ(t.fraction, 5u);
  EXPECT_EQ(t.seconds, 100);
  _GUID g{};
  EXPECT_EQ(copy4->GetGuid(3, &g), S_OK);
  EXPECT_EQ(g.Data1, 9u);
  copy4->Release();
  EXPECT_EQ(copy->Release(), 0u);
}

// A bag whose read of one tag fails, to make its own copy fail.
class FailingBag : public CmxDynamicPropertyBag {
 public:
  // Only reads of tag 2 fail; the test below expects Clone to report this E_FAIL instead of
  // handing out a partial copy.
  HRESULT GetInt32(std::uint32_t tag, std::int32_t* value) override {
    return tag == 2 ? E_FAIL : CmxDynamicPropertyBag::GetInt32(tag, value);
  }
};

TEST(DynamicBagCloneTest, AFailedCopyIsReportedAndHandsOutNothing) {
  auto* bag = CZUComObject<FailingBag>::createInstance();
  ASSERT_EQ(bag->SetInt32(1, 1), S_OK);
  ASSERT_EQ(bag->SetInt32(2, 2), S_OK);
  // copy is made non-null so the test can see that a failed Clone writes nullptr.
  ImxSysPropertyBag* copy = reinterpret_cast<ImxSysPropertyBag*>(bag);
  EXPECT_EQ(bag->Clone(&copy), E_FAIL);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(bag->Release(), 0u);
}

TEST(DynamicBagCopyTest, CopyFromAnOlderBagTakesTimestampsThroughLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The fake answers only through the scripted callbacks set below, and offers only the first bag
  // interface, so timestamps can only be read as local-time fields.
  auto* source = new fakes::Bag;  // offers only the first bag interface
  // The source holds tags 1 and 2 as timestamps and tag 3 as an int32.
  source->enumTags = [](ImxSysEnumPropertyTag** out) {
    *out = new fakes::Tags({1, 2, 3});
    return S_OK;
  };
  source->getType = [](std::uint32_t tag, std::int32_t* type) {
    *type = tag == 3 ? kmxSysTypeInt32 : kmxSysTypeTimestamp;
    return S_OK;
  };
  source->getInt32 = [](std::uint32_t, std::int32_t* v) {
    *v = 77;
    return S_OK;
  };
  // Tag 1 reads as 2024-01-01 00:00:00 and tag 2 as 1903-01-01 00:00:00.
  source->getLocalTime = [](std::uint32_t tag, std::int32_t* y, std::int32_t* mo, std::int32_t* d,
                            std::int32_t* h, std::int32_t* mi, std::int32_t* s) {
    *y = tag == 1 ? 2024 : 1903;
    *mo = *d = 1;
    *h = *mi = *s = 0;
    return S_OK;
  };
  auto* bag = CZUComObject<CmxDynamicPropertyBag>::createInstance();
  // Tag 9 shows that copyFrom replaces the bag's contents rather than merging into them.
  ASSERT_EQ(bag->SetInt32(9, 9), S_OK);  // replaced by the copy
  EXPECT_EQ(bag->copyFrom(source), S_OK);
  mxSysAttrTimestampUTC t{};
  EXPECT_EQ(bag->GetTimestamp(1, &t), S_OK);
  // With TZ set to UTC, 2024-01-01 00:00:00 converts to the same 3786912000 seconds the first test
  // uses.
  EXPECT_EQ(t.seconds, 3786912000);
  EXPECT_EQ(bag->GetTimestamp(2, &t), S_OK);  // year 1903: the zero timestamp
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.fraction, 0u);
  std::int32_t i = 0;
  EXPECT_EQ(bag->GetInt32(3, &i), S_OK);
  EXPECT_EQ(i, 77);
  EXPECT_EQ(bag->HasProperty(9), S_FALSE);
  // Copied properties are not marked as modified.
  EXPECT_TRUE(modifiedTags(bag).empty());
  std::int32_t f[6];
  EXPECT_EQ(bag->GetTimestampAsLocalTime(2, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), S_OK);
  // The zero timestamp reads back as local time with every field set to -1.
  EXPECT_EQ(std::vector<std::int32_t>(f, f + 6), std::vector<std::int32_t>(6, -1));

  // An unknown type code fails the copy.
  source->getType = [](std::uint32_t, std::int32_t* type) {
    *type = 42;
    return S_OK;
  };
  EXPECT_EQ(bag->copyFrom(source), E_FAIL);
  EXPECT_EQ(bag->copyFrom(nullptr), E_POINTER);
  EXPECT_EQ(bag->Release(), 0u);
  // Only the test's own reference on the source remains, so copyFrom released every reference it
  // took on it.
  EXPECT_EQ(source->refs, 1u);
  source->Release();
}

// A bag whose construction runs out of memory.
class StarvedBag : public CmxDynamicPropertyBag {
 public:
  // The constructor throws before any bag state exists, standing in for a failed allocation.
  StarvedBag() { throw std::bad_alloc(); }
};

TEST(DynamicBagCreateTest, OutOfMemoryIsAStandardExceptionCarryingTheHResult) {
  try {
    CZUComObject<StarvedBag>::createInstance();
    ADD_FAILURE() << "nothing raised";
  } catch (const std::exception& e) {
    // createInstance turns the bad_alloc into an HResultException, which the catch of
    // std::exception still reaches.
    const auto* h = dynamic_cast<const sysapicpp::HResultException*>(&e);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->hresult(), static_cast<HRESULT>(0x8007000Eu));
  }
  // tryCreate reports the same failure as nullptr instead of throwing.
  EXPECT_EQ(CZUComObject<StarvedBag>::tryCreate(), nullptr);
}

using ReferenceCountDeathTest = ::testing::Test;

TEST(ReferenceCountDeathTest, MisuseAbortsTheProcess) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Release on a count already at 0 must abort the process; the empty pattern accepts any message.
  EXPECT_DEATH(
      {
        auto* bag = Bag::createInstance();
        bag->m_refCount = 0;  // released more often than referenced
        bag->Release();
      },
      "");
  // AddRef on a negative count must abort as well.
  EXPECT_DEATH(
      {
        auto* bag = Bag::createInstance();
        bag->m_refCount = -1;
        bag->AddRef();
      },
      "");
}

}  // namespace

// HRESULT exceptions, property-bag handles and the UTF-8 / wide conversion at the library edge.
#include <gtest/gtest.h>

#include <string>

#include "Fakes.h"
#include "foundation/zu/dsc/exception.h"
#include "sysapicpp/framework/HResultException.h"
#include "sysapicpp/propbag/CmxDynamicPropertyBag.h"
#include "sysapicpp/propbag/PropertyBagHandle.h"
#include "sysapicpp/propbag/StringConversion.h"

namespace {

using sysapicpp::BagHandle;
using sysapicpp::HResultException;

#ifndef EXPECTED_COMPONENT
#error "EXPECTED_COMPONENT is set by the build"
#endif

// Builds the JSON payload an HResultException is expected to carry. For example, payload("x", 7)
// gives {"file":"x","line":7,"component":"…"}, with the component taken from the build, so a
// library reporting a different component fails the comparison.
std::string payload(const char* file, int line) {
  return std::string("{\"file\":\"") + file + "\",\"line\":" + std::to_string(line) +
         ",\"component\":\"" + EXPECTED_COMPONENT + "\"}";
}

// Runs f, which must raise HResultException; returns it by its parts.
template <class F>
void expectRaise(F&& f, HRESULT code, const std::string& json, const std::string& what = "") {
  // f() must leave through an HResultException: if it returns normally the failure is recorded,
  // and an exception of any other type escapes into the calling test.
  try {
    f();
    ADD_FAILURE() << "nothing raised";
  } catch (const HResultException& e) {
    EXPECT_EQ(e.hresult(), code);
    // The payload pointer is checked before the string comparison, so that comparison never reads
    // through null.
    ASSERT_NE(e.json(), nullptr);
    EXPECT_EQ(e.json(), json);
    // When no message is given, the expected what() is empty text.
    EXPECT_EQ(std::string(e.what()), what);
  }
}

// The new object starts with one reference owned by the caller, which each test drops with
// Release() once its handles are gone.
CZUComObject<CmxDynamicPropertyBag>* newBag() {
  return CZUComObject<CmxDynamicPropertyBag>::createInstance();
}

// Every typed read failure reports the same location, while the write in setString reports a
// different one.
TEST(HResultExceptionTest, ThrowIfFailedRaisesOnlyNegativeResultsWithTheLocationAndDescription) {
  const zuerr::SourceLocation where =
      sysapicpp::hresultLocation("sysapicpp/framework/FrameworkHandle", 411);
  // Zero and every positive code count as success and raise nothing, including S_FALSE (1) and the
  // largest positive value.
  for (HRESULT ok : {0, 1, 0x7FFFFFFF}) EXPECT_NO_THROW(sysapicpp::throwIfFailed(ok, where)) << ok;

  expectRaise([&] { sysapicpp::throwIfFailed(E_FAIL, where); }, E_FAIL,
              payload("sysapicpp/framework/FrameworkHandle", 411));
  // The wide message is turned into UTF-8 for what(): é becomes two bytes and the emoji outside
  // the basic plane becomes four.
  expectRaise([&] { sysapicpp::throwIfFailed(E_FAIL, where, L"caf\u00e9 \U0001F600 down"); },
              E_FAIL, payload("sysapicpp/framework/FrameworkHandle", 411),
              "caf\xc3\xa9 \xf0\x9f\x98\x80 down");

  // A copy carries the same code, payload and message; the exception is a standard one.
  try {
    // The exception is caught as std::exception, so the dynamic_cast below proves that
    // HResultException derives from it.
    sysapicpp::throwIfFailed(kPropertyNotFound, where, L"gone");
  } catch (const std::exception& e) {
    const auto* h = dynamic_cast<const HResultException*>(&e);
    ASSERT_NE(h, nullptr);
    HResultException copy(*h);
    EXPECT_EQ(copy.hresult(), kPropertyNotFound);
    EXPECT_STREQ(copy.json(), h->json());
    EXPECT_STREQ(copy.what(), "gone");
  }
}

TEST(PropertyBagHandleTest, TypedReadsAndTheirFailures) {
  auto* raw = newBag();
  ASSERT_EQ(raw->SetInt32(1, -7), S_OK);
  ASSERT_EQ(raw->SetUInt32(2, 0xFFFFFFF0u), S_OK);
  // Any nonzero value stored with SetBool reads back as true.
  ASSERT_EQ(raw->SetBool(3, 5), S_OK);
  ASSERT_EQ(raw->SetString(4, L"\u00c5ngstr\u00f6m"), S_OK);
  ASSERT_EQ(raw->SetDouble(5, 1.5), S_OK);
  // The handle takes its own reference, so the creator's reference can be dropped at once while
  // bag keeps the object alive.
  BagHandle bag(raw);
  raw->Release();

  EXPECT_EQ(bag.getInt32(1), -7);
  EXPECT_EQ(bag.getUInt32(2), 0xFFFFFFF0u);
  EXPECT_TRUE(bag.getBool(3));
  // The stored wide text is read back as UTF-8.
  EXPECT_EQ(bag.getString(4), "\xc3\x85ngstr\xc3\xb6m");
  EXPECT_TRUE(bag.hasProperty(5));
  EXPECT_FALSE(bag.hasProperty(6));

  const std::string read = payload("sysapicpp/propbag/PropertyBagHandle", 298);
  expectRaise([&] { bag.getInt32(99); }, kPropertyNotFound, read);
  // Property 5 holds a double, so reading it as UInt32 is a type mismatch, not a missing property.
  expectRaise([&] { bag.getUInt32(5); }, kPropertyTypeMismatch, read);
  expectRaise([&] { bag.getBool(1); }, kPropertyTypeMismatch, read);
  expectRaise([&] { bag.getString(99); }, kPropertyNotFound, read);
  expectRaise([&] { bag.setString(1, "x"); }, kPropertyTypeMismatch,
              payload("sysapicpp/propbag/PropertyBagHandle", 285));
  bag.setString(4, "new");
  EXPECT_EQ(bag.getString(4), "new");

  // Constructing a handle over null throws from the constructor with E_UNEXPECTED.
  expectRaise([] { BagHandle none(nullptr); }, E_UNEXPECTED,
              payload("sysapicpp/propbag/PropertyBagHandle", 39));
  // The same throw must also be catchable as UnexpectedException; an exception of any other type
  // would escape and fail the test.
  try {
    BagHandle none(nullptr);
  } catch (const sysapicpp::UnexpectedException&) {
  }
}

TEST(PropertyBagHandleTest, APositiveStringResultGivesTheEmptyTextAndFreesWhatCameBack) {
  auto* fake = new fakes::Bag;
  // The fake answers S_FALSE but still hands back an allocated string, which the handle must free
  // while returning empty text.
  fake->getString = [](std::uint32_t, wchar_t** out) {
    *out = allocWideString(L"leftover");  // leak detection shows whether it is freed
    return S_FALSE;
  };
  // Tag 1 fails the query and tag 2 answers S_FALSE; both must read as absent.
  fake->hasProperty = [](std::uint32_t tag) { return tag == 1 ? E_FAIL : S_FALSE; };
  {
    BagHandle bag(fake);
    EXPECT_EQ(bag.getString(1), "");
    EXPECT_FALSE(bag.hasProperty(1));  // a failing query means absent
    EXPECT_FALSE(bag.hasProperty(2));
    // One reference belongs to the creator and one to the handle; leaving the block drops the
    // handle's reference.
    EXPECT_EQ(fake->refs, 2u);
  }
  EXPECT_EQ(fake->refs, 1u);
  fake->Release();
}

TEST(PropertyBagHandleTest, CopiesCountReferencesAndAssigningTheSameObjectChangesNothing) {
  auto* a = newBag();
  auto* b = newBag();
  {
    BagHandle h(a);
    // The handle adds one reference to the creator's one.
    EXPECT_EQ(a->m_refCount, 2);
    {
      BagHandle copy(h);
      EXPECT_EQ(a->m_refCount, 3);
      // Assigning a handle that already holds the same object neither adds nor drops a reference.
      copy = h;
      EXPECT_EQ(a->m_refCount, 3);
      // Switching to b releases a and takes a reference on b: a goes from 3 to 2 and b from 1 to
      // 2.
      copy.assign(b);
      EXPECT_EQ(a->m_refCount, 2);
      EXPECT_EQ(b->m_refCount, 2);
    }
    // Destroying the copy released its reference on b.
    EXPECT_EQ(b->m_refCount, 1);
  }
  EXPECT_EQ(a->m_refCount, 1);
  a->Release();
  b->Release();

  // Two interface pointers of one object: same IUnknown identity, so no change.
  auto* outer = new fakes::Bag;
  auto* inner = new fakes::Bag;
  // inner reports outer as its IUnknown identity, so the two pointers count as one object.
  inner->identity = outer;
  {
    BagHandle h(outer);
    // Because the identities match, the handle keeps outer and takes no reference on inner.
    h.assign(inner);
    EXPECT_EQ(h.get(), outer);
    EXPECT_EQ(outer->refs, 2u);
    EXPECT_EQ(inner->refs, 1u);
  }
  EXPECT_EQ(outer->refs, 1u);
  inner->Release();
  outer->Release();
}

TEST(StringConversionTest, WideFormsAndCuts) {
  EXPECT_EQ(sysapicpp::toWideString(""), L"");
  EXPECT_EQ(sysapicpp::toWideString("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
            (std::wstring{L'a', 0xE9, 0x20AC, 0x1F600}));
  // A malformed UTF-8 sequence makes the conversion throw InvalidSequence instead of substituting
  // a character.
  EXPECT_THROW(sysapicpp::toWideString("\xc0\xaf"), zu::dsc::exception::InvalidSequence);
  const wchar_t text[] = {L'a', 0xE9, 0x1F600, 0};
  EXPECT_EQ(sysapicpp::toUtf8(text, 3), "a\xc3\xa9\xf0\x9f\x98\x80");
  // A null pointer gives empty text even when the length is nonzero.
  EXPECT_EQ(sysapicpp::toUtf8(nullptr, 3), "");

  // The cut never splits a character: a continuation byte just past the limit drops it whole.
  struct Case {
    std::string text;
    std::size_t limit, kept;
  } cases[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab\xc3\xa9z", 3, 2},               // inside a two-byte character
      {"a\xf0\x9f\x98\x80z", 3, 1},        // inside a four-byte character
      {"a\xf0\x9f\x98\x80z", 5, 5},        // just after it
      {"\xe2\x82\xac\xe2\x82\xac", 4, 3},  // after the first of two
  };
  // Traced examples: in "ab\xc3\xa9z" with limit 3, byte 3 is \xa9, a continuation byte, so é is
  // dropped and 2 bytes are kept. In the two euro signs with limit 4, byte 4 is \x82, so 3 bytes
  // are kept. A limit past the size keeps the whole text.
  for (const Case& c : cases)
    EXPECT_EQ(sysapicpp::detail::cutLength(c.text.data(), c.text.size(), c.limit), c.kept)
        << c.text << " " << c.limit;
}

}  // namespace

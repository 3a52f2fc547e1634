/*
 * Tests zuComQueryInterface against the map of an object whose two interface bases sit at
 * different offsets. The map mixes simple entries (an IID and an offset), a blind entry with no
 * IID whose function fails, an entry whose function denies the request and one whose function
 * answers it. The tests check which entry answers, that a reference is added only on success, and
 * that failures leave the out pointer null.
 */
#include <gtest/gtest.h>

#include "sysapicpp/zuComQueryInterface.h"

namespace {

// Distinct IIDs whose only role is to differ from one another.
const IID kIidFirst = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
const IID kIidSecond = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};
const IID kIidDenied = {0x33333333, 0x3333, 0x3333, {3, 3, 3, 3, 3, 3, 3, 3}};
const IID kIidByFunction = {0x44444444, 0x4444, 0x4444, {4, 4, 4, 4, 4, 4, 4, 4}};
const IID kIidUnknown = {0x55555555, 0x5555, 0x5555, {5, 5, 5, 5, 5, 5, 5, 5}};
// IUnknown with the first four bytes of its last part in the other order.
const IID kIidUnknownSwapped = {0x00000000, 0x0000, 0x0000, {0x00, 0xC0, 0, 0, 0, 0, 0, 0x46}};

struct IFirst : IUnknown {
  virtual int first() = 0;

 protected:
  // The protected destructor forbids deleting through the interface pointer.
  ~IFirst() = default;
};
struct ISecond : IUnknown {
  virtual int second() = 0;

 protected:
  ~ISecond() = default;
};

// An object with two interfaces at different offsets; QueryInterface goes through the map.
class Object final : public IFirst, public ISecond {
 public:
  // Defined out of line, because the map's offsets need this to be computed.
  Object();
  HRESULT QueryInterface(const IID& iid, void** out) override {
    return zuComQueryInterface(this, map_, iid, out);
  }
  // AddRef and Release only count; nothing is freed, so objects on the stack are fine.
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  int first() override { return 1; }
  int second() override { return 2; }

  uint32_t references = 1;
  int blindCalls = 0;
  // Six entries: five working rows and an all-null row that ends the walk.
  zuInterfaceMapEntry map_[6];
};

HRESULT blindFailure(void* object, const IID&, void**, uintptr_t) {
  // Counts its calls so a test can see that the blind entry was consulted.
  ++static_cast<Object*>(object)->blindCalls;
  return E_FAIL;
}
HRESULT deniedFailure(void*, const IID&, void**, uintptr_t) { return E_UNEXPECTED; }
HRESULT answerSecond(void* object, const IID&, void** out, uintptr_t) {
  // Converts to the ISecond base, adds its own reference and reports success, as a simple entry
  // would.
  ISecond* second = static_cast<Object*>(object);
  second->AddRef();
  *out = second;
  return S_OK;
}

uintptr_t offsetOf(Object* object, void* part) {
  // The byte distance from the start of the object to the base subobject, which is what a simple
  // entry stores.
  return static_cast<uintptr_t>(static_cast<char*>(part) - reinterpret_cast<char*>(object));
}

Object::Object()
    : map_{{&kIidFirst, offsetOf(this, static_cast<IFirst*>(this)), kZuSimpleMapEntry},
           {nullptr, 0, blindFailure},
           {&kIidSecond, offsetOf(this, static_cast<ISecond*>(this)), kZuSimpleMapEntry},
           {&kIidDenied, 0, deniedFailure},
           {&kIidByFunction, 0, answerSecond},
           {nullptr, 0, nullptr}} {}

TEST(ZuComQueryInterface, AnswersFromTheMapAndAddsAReference) {
  Object object;
  void* out = nullptr;

  // The walk skips entry 0, calls the blind entry, which fails, and stops at entry 2; references
  // go from 1 to 2.
  ASSERT_EQ(S_OK, object.QueryInterface(kIidSecond, &out));
  EXPECT_EQ(static_cast<ISecond*>(&object), out);
  EXPECT_EQ(2, static_cast<ISecond*>(out)->second());
  EXPECT_EQ(2u, object.references);
  EXPECT_EQ(1, object.blindCalls);  // the blind entry failed and the walk went on

  for (const IID* iid : {&IID_IUnknown, &kIidUnknownSwapped}) {
    ASSERT_EQ(S_OK, object.QueryInterface(*iid, &out));
    EXPECT_EQ(static_cast<IFirst*>(&object), out);  // the first entry answers IUnknown
  }
  // The two IUnknown queries added one reference each: 2 + 2 = 4.
  EXPECT_EQ(4u, object.references);

  ASSERT_EQ(S_OK, object.QueryInterface(kIidByFunction, &out));
  EXPECT_EQ(static_cast<ISecond*>(&object), out);
  EXPECT_EQ(5u, object.references);
}

TEST(ZuComQueryInterface, FailuresLeaveTheOutPointerNull) {
  Object object;
  void* out = &object;
  // No entry names this IID, so the walk ends with E_NOINTERFACE.
  EXPECT_EQ(E_NOINTERFACE, object.QueryInterface(kIidUnknown, &out));
  EXPECT_EQ(nullptr, out);

  out = &object;
  EXPECT_EQ(E_UNEXPECTED, object.QueryInterface(kIidDenied, &out));  // a named entry decides
  EXPECT_EQ(nullptr, out);
  // Neither failure added a reference.
  EXPECT_EQ(1u, object.references);

  // A null out pointer gives E_POINTER and a null object gives E_INVALIDARG.
  EXPECT_EQ(E_POINTER, zuComQueryInterface(&object, object.map_, kIidFirst, nullptr));
  EXPECT_EQ(E_INVALIDARG, zuComQueryInterface(nullptr, object.map_, kIidFirst, &out));
}

}  // namespace

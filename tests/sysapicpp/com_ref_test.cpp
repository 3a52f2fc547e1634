#include <gtest/gtest.h>

#include <utility>

#include "sysapicpp/ComRef.h"

namespace {

// Counts its references; the test owns the object itself.
struct Counted {
  int references = 1;
  unsigned long AddRef() { return ++references; }
  unsigned long Release() { return --references; }
};

// An out parameter that hands over a new reference, as the library's getters do.
void handOut(Counted& object, Counted** out) {
  object.AddRef();
  *out = &object;
}

TEST(ComRef, EveryReferenceTakenOverIsReleasedExactlyOnce) {
  Counted a, b;
  {
    sysapicpp::ComRef<Counted> ref;
    EXPECT_FALSE(ref);
    handOut(a, ref.out());
    EXPECT_EQ(2, a.references);
    handOut(b, ref.out());  // the reference to a is released before b's arrives
    EXPECT_EQ(1, a.references);
    EXPECT_EQ(2, b.references);

    sysapicpp::ComRef<Counted> moved(std::move(ref));
    EXPECT_FALSE(ref);
    EXPECT_EQ(&b, moved.get());
    sysapicpp::ComRef<Counted>& same = moved;
    moved = std::move(same);  // a self-move keeps the reference
    EXPECT_EQ(2, b.references);

    handOut(a, ref.out());
    moved = std::move(ref);  // b released, a held by moved
    EXPECT_EQ(1, b.references);
    EXPECT_EQ(2, a.references);
  }
  EXPECT_EQ(1, a.references);
  EXPECT_EQ(1, b.references);

  sysapicpp::ComRef<Counted> kept;
  handOut(a, kept.out());
  Counted* detached = kept.detach();
  kept.reset();
  EXPECT_EQ(2, a.references);  // the caller owns it now
  detached->Release();
}

}  // namespace

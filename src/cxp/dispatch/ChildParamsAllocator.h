// Builds one argument tuple per dispatch target from the caller's prototypes, in target order.
// The vector is reserved once, so addresses inside the tuples never move. A failure destroys the
// tuples built so far with their temporaries and propagates.
//
// Per kind (the hooks below, found by argument-dependent lookup, let other kinds join):
//  - checkPrototype(proto): checks the caller's values before anything else happens;
//  - planChildParams(proto, first, last): work shared by the targets (the fetch kinds ask the
//    children for their waveform counts here), done after every check;
//  - makeChildParam(proto, plan, index, target): the per-child form.
// A negative size with a non-null caller array fails with the standard allocation failure.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "cxp/dispatch/ParamKinds.h"

namespace cxp {

struct NoPlan {};

template <class Proto>
void checkPrototype(const Proto& /*proto*/) {}

template <class Proto, class TargetIterator>
NoPlan planChildParams(const Proto& /*proto*/, TargetIterator /*first*/, TargetIterator /*last*/) {
  return {};
}

namespace detail {
// new T[size] with the standard allocation failure for a negative size.
template <class T, class Size>
T* newArray(Size size, bool zeroFill) {
  if (size < 0) throw std::bad_array_new_length();
  const auto count = static_cast<std::size_t>(size);
  return zeroFill ? new T[count]() : new T[count];
}
}  // namespace detail

template <class T, class Target>
InputScalarParam<T> makeChildParam(const InputScalarParam<T>& proto, NoPlan /*plan*/,
                                   std::size_t /*index*/, const Target& /*target*/) {
  return proto;
}

template <class Target>
RepeatedCapabilityParam makeChildParam(const RepeatedCapabilityParam& /*proto*/, NoPlan /*plan*/,
                                       std::size_t /*index*/, const Target& target) {
  RepeatedCapabilityParam child;
  child.channelList = target.channelList.c_str();
  return child;
}

template <class T, class Target>
InputArrayParam<T> makeChildParam(const InputArrayParam<T>& proto, NoPlan /*plan*/,
                                  std::size_t /*index*/, const Target& /*target*/) {
  return proto;
}

template <class T, class Target>
OutputScalarParam<T> makeChildParam(const OutputScalarParam<T>& proto, NoPlan /*plan*/,
                                    std::size_t /*index*/, const Target& /*target*/) {
  OutputScalarParam<T> child;
  if (proto.value) {
    child.storage = std::make_shared<T>();
    child.value = child.storage.get();
  }
  return child;
}

template <class Size, class T, class Target>
OutputArrayParam<Size, T> makeChildParam(const OutputArrayParam<Size, T>& proto, NoPlan /*plan*/,
                                         std::size_t /*index*/, const Target& /*target*/) {
  OutputArrayParam<Size, T> child;
  child.size = proto.size;
  if (proto.array) {
    // Text temporaries start zero-filled, so that what a child leaves unwritten reads as "".
    child.storage.reset(detail::newArray<T>(proto.size, std::is_same_v<T, char>));
    child.array = child.storage.get();
  }
  return child;
}

namespace detail {
// A zero-filled temporary of size elements owned by storage, or null for a null caller array.
// A failure to make the ownership block frees the array.
template <class T, class Size>
T* ownedArray(const T* caller, Size size, std::shared_ptr<T[]>& storage) {
  if (!caller) return nullptr;
  storage = std::shared_ptr<T[]>(newArray<T>(size, true));
  return storage.get();
}
template <class Actual>
Actual* ownedActual(const Actual* caller, std::shared_ptr<Actual>& storage) {
  if (!caller) return nullptr;
  storage = std::make_shared<Actual>();
  return storage.get();
}
}  // namespace detail

template <class Size, class T, class Actual, class Target>
OutputArrayWithActualParam<Size, T, Actual> makeChildParam(
    const OutputArrayWithActualParam<Size, T, Actual>& proto, NoPlan /*plan*/,
    std::size_t /*index*/, const Target& /*target*/) {
  OutputArrayWithActualParam<Size, T, Actual> child(proto.size, nullptr, nullptr, false);
  child.actual = detail::ownedActual(proto.actual, child.actualStorage);
  child.array = detail::ownedArray(proto.array, proto.size, child.arrayStorage);
  return child;
}

template <class Size, class T1, class T2, class T3, class Actual, class Target>
ThreeOutputArraysWithActualParam<Size, T1, T2, T3, Actual> makeChildParam(
    const ThreeOutputArraysWithActualParam<Size, T1, T2, T3, Actual>& proto, NoPlan /*plan*/,
    std::size_t /*index*/, const Target& /*target*/) {
  ThreeOutputArraysWithActualParam<Size, T1, T2, T3, Actual> child(proto.size, nullptr, nullptr,
                                                                   nullptr, nullptr, false);
  child.actual = detail::ownedActual(proto.actual, child.actualStorage);
  child.array1 = detail::ownedArray(proto.array1, proto.size, child.storage1);
  child.array2 = detail::ownedArray(proto.array2, proto.size, child.storage2);
  child.array3 = detail::ownedArray(proto.array3, proto.size, child.storage3);
  return child;
}

template <class TargetIterator, class... Params>
class ChildParamsAllocator {
 public:
  using Tuple = std::tuple<InputScalarParam<unsigned int>, Params...>;

  std::vector<Tuple> allocate(TargetIterator first, TargetIterator last,
                              const Params&... prototypes) const {
    (checkPrototype(prototypes), ...);
    if (first == last) return {};
    const auto plans = std::make_tuple(planChildParams(prototypes, first, last)...);
    std::vector<Tuple> tuples;
    tuples.reserve(static_cast<std::size_t>(std::distance(first, last)));
    std::size_t index = 0;
    for (; first != last; ++first, ++index) {
      build(tuples, plans, index, *first, std::index_sequence_for<Params...>(), prototypes...);
    }
    return tuples;
  }

 private:
  template <class Plans, class Target, std::size_t... I>
  static void build(std::vector<Tuple>& tuples, [[maybe_unused]] const Plans& plans,
                    [[maybe_unused]] std::size_t index, const Target& target,
                    std::index_sequence<I...> /*unused*/, const Params&... prototypes) {
    // Braced initialisation: the parameters are made in argument order.
    tuples.push_back(Tuple{InputScalarParam<unsigned int>{target.vi},
                           makeChildParam(prototypes, std::get<I>(plans), index, target)...});
  }
};

// The self-test call has no prototype: every tuple gets a fresh, zero-filled parameter.
template <class TargetIterator>
class ChildParamsAllocator<TargetIterator, SelfTestParam<256>> {
 public:
  using Tuple = std::tuple<InputScalarParam<unsigned int>, SelfTestParam<256>>;

  std::vector<Tuple> allocate(TargetIterator first, TargetIterator last) const {
    std::vector<Tuple> tuples;
    tuples.reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) {
      tuples.push_back(Tuple{InputScalarParam<unsigned int>{first->vi}, SelfTestParam<256>{}});
    }
    return tuples;
  }
};

}  // namespace cxp

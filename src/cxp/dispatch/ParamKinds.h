// The parameter kinds of one child call. A tuple of them, led by the child's session handle,
// holds every argument of one call; childArguments(param) gives the values that a kind passes to
// the driver function, in order. Temporaries are owned through shared pointers (atomic counts),
// so copies handed to a merger keep them alive after the tuples are gone.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

template <class T>
struct InputScalarParam {
  T value;
};

// channelList borrows the target's UTF-8 list; childChannelList keeps its conversion to the
// locale's encoding, made on the dispatching thread.
struct RepeatedCapabilityParam {
  const char* channelList = nullptr;
  std::string childChannelList;

  // Failure: zuerr::Exception with the conversion status (zusstutf8/mbsToUtf8 line 99);
  // childChannelList is then unchanged.
  const char* getValue() {
    childChannelList = channelList ? zusstutf8::utf8ToMbsOrThrow(channelList, 0) : std::string();
    return childChannelList.c_str();
  }
};

template <class T>
struct InputArrayParam {
  T* array;
};

template <class T>
struct OutputScalarParam {
  T* value = nullptr;
  std::shared_ptr<T> storage;
};

template <class Size, class T>
struct OutputArrayParam {
  Size size{};
  T* array = nullptr;
  std::shared_ptr<T[]> storage;
};

template <class Size, class T, class Actual>
struct OutputArrayWithActualParam {
  OutputArrayWithActualParam(Size sizeIn, T* arrayIn, Actual* actualIn, bool ownsTemporaries)
      : size(sizeIn),
        array(arrayIn),
        arrayStorage(ownsTemporaries ? arrayIn : nullptr),
        actual(actualIn),
        actualStorage(ownsTemporaries ? actualIn : nullptr) {}
  Size size;
  T* array;
  std::shared_ptr<T[]> arrayStorage;
  Actual* actual;
  std::shared_ptr<Actual> actualStorage;
};

template <class Size, class T1, class T2, class T3, class Actual>
struct ThreeOutputArraysWithActualParam {
  ThreeOutputArraysWithActualParam(Size sizeIn, T1* a1, T2* a2, T3* a3, Actual* actualIn,
                                   bool ownsTemporaries)
      : size(sizeIn),
        array1(a1),
        array2(a2),
        array3(a3),
        storage1(ownsTemporaries ? a1 : nullptr),
        storage2(ownsTemporaries ? a2 : nullptr),
        storage3(ownsTemporaries ? a3 : nullptr),
        actual(actualIn),
        actualStorage(ownsTemporaries ? actualIn : nullptr) {}
  Size size;
  T1* array1;
  T2* array2;
  T3* array3;
  std::shared_ptr<T1[]> storage1;
  std::shared_ptr<T2[]> storage2;
  std::shared_ptr<T3[]> storage3;
  Actual* actual;
  std::shared_ptr<Actual> actualStorage;
};

// Kept inside the tuple; a fresh one per child, its message all zero bytes.
template <int Size>
struct SelfTestParam {
  short selfTestResult = 0;
  char selfTestMessage[Size] = {};
};

// The values each kind passes to the child call.
template <class T>
std::tuple<T> childArguments(InputScalarParam<T>& p) {
  return std::tuple<T>(p.value);
}
inline std::tuple<const char*> childArguments(RepeatedCapabilityParam& p) {
  return std::tuple<const char*>(p.getValue());
}
template <class T>
std::tuple<T*> childArguments(InputArrayParam<T>& p) {
  return std::tuple<T*>(p.array);
}
template <class T>
std::tuple<T*> childArguments(OutputScalarParam<T>& p) {
  return std::tuple<T*>(p.value);
}
template <class Size, class T>
std::tuple<Size, T*> childArguments(OutputArrayParam<Size, T>& p) {
  return std::tuple<Size, T*>(p.size, p.array);
}
template <class Size, class T, class Actual>
std::tuple<Size, T*, Actual*> childArguments(OutputArrayWithActualParam<Size, T, Actual>& p) {
  return std::tuple<Size, T*, Actual*>(p.size, p.array, p.actual);
}
template <class Size, class T1, class T2, class T3, class Actual>
std::tuple<Size, T1*, T2*, T3*, Actual*> childArguments(
    ThreeOutputArraysWithActualParam<Size, T1, T2, T3, Actual>& p) {
  return std::tuple<Size, T1*, T2*, T3*, Actual*>(p.size, p.array1, p.array2, p.array3, p.actual);
}
template <int Size>
std::tuple<short*, char*> childArguments(SelfTestParam<Size>& p) {
  return std::tuple<short*, char*>(&p.selfTestResult, p.selfTestMessage);
}

// Every argument of one child call: the session handle, then each parameter's values.
template <class... Params>
auto childCallArguments(std::tuple<InputScalarParam<unsigned int>, Params...>& tuple) {
  return std::apply(
      [](InputScalarParam<unsigned int>& vi, Params&... params) {
        return std::tuple_cat(std::tuple<unsigned int>(vi.value), childArguments(params)...);
      },
      tuple);
}

}  // namespace cxp

// Whether the arguments that a tuple of parameter kinds gives a child call are exactly the
// parameters of a driver function of the binding: same count, same types in the same order. An
// untyped call (the driver takes its sample array as void*) also accepts an object pointer there.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "cxp/dispatch/ParamKinds.h"

namespace cxp {

template <class MemberPointer>
struct MemberParameters;
template <class R, class C, class... A>
struct MemberParameters<R (C::*)(A...) const> {
  using type = std::tuple<A...>;
};

template <class... Params>
using ChildCallArguments = decltype(childCallArguments(
    std::declval<std::tuple<InputScalarParam<unsigned int>, Params...>&>()));

template <bool Untyped, class Given, class Expected>
constexpr bool argumentMatches() {
  if constexpr (std::is_same_v<Given, Expected>) {
    return true;
  } else {
    return Untyped && std::is_same_v<Expected, void*> && std::is_pointer_v<Given>;
  }
}

template <bool Untyped, class Given, class Expected, std::size_t... I>
constexpr bool argumentsMatch(std::index_sequence<I...> /*unused*/) {
  return (argumentMatches<Untyped, std::tuple_element_t<I, Given>,
                          std::tuple_element_t<I, Expected>>() &&
          ...);
}

template <class MemberPointer, bool Untyped, class... Params>
constexpr bool signatureMatches() {
  using Given = ChildCallArguments<Params...>;
  using Expected = typename MemberParameters<MemberPointer>::type;
  if constexpr (std::tuple_size_v<Given> != std::tuple_size_v<Expected>) {
    return false;
  } else {
    return argumentsMatch<Untyped, Given, Expected>(
        std::make_index_sequence<std::tuple_size_v<Given>>());
  }
}

}  // namespace cxp

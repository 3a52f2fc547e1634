// The process's locale object for the POSIX "C" locale.
#pragma once

#include <locale>

namespace zu {
namespace dsc {

// Created on the first call (thread-safe) and kept for the life of the process.
const std::locale& cLocale();

}  // namespace dsc
}  // namespace zu

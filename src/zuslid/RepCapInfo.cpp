/*
 * Builds a name table by cutting a list text into names, keeps the names and a comma-joined copy
 * of them, and answers lookups by position or by case-insensitive name. Every query checks built_
 * first, so a failed construction reads as empty.
 */
#include "zuslid/RepCapInfo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace zuslid {
namespace {

// Lengths are compared first, then each byte goes through std::tolower under the current C locale,
// so "Trig" and "TRIG" match.
bool sameIgnoringCase(const zuhtl::String& a, const zuhtl::String& b) noexcept {
  if (a.size() != b.size()) return false;
  const char* x = a.c_str();
  const char* y = b.c_str();
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(x[i])) !=
        std::tolower(static_cast<unsigned char>(y[i])))
      return false;
  return true;
}

}  // namespace

RepCapInfo::RepCapInfo(const char* nameList, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  // strtok_r needs a writable copy.
  zuhtl::String copy(nameList ? nameList : "", status);
  if (status.isError()) return;
  char* writable = const_cast<char*>(copy.c_str());
  char* rest = nullptr;
  // Separators at either end or in runs give no empty name: " 0, ,1,TRIG " gives 0, 1 and TRIG,
  // with a joined text of "0,1,TRIG".
  for (char* name = strtok_r(writable, " ,", &rest); name && !status.isError();
       name = strtok_r(nullptr, " ,", &rest)) {
    zuhtl::String stored(name, status);
    if (!names_.push_back(std::move(stored), status)) break;
    if (names_.size() > 1) joined_.append(",", status);
    joined_.append(name, status);
  }
  // More names than int32_t can hold leave the table unbuilt, and no error is set.
  if (status.isError() || names_.size() > INT32_MAX) return;
  count_ = static_cast<int32_t>(names_.size());
  built_ = true;
}

uint32_t RepCapInfo::indexOf(const char* name) const noexcept {
  if (!built_ || !name) return kNotFound;
  // The copy uses its own status, so a failed allocation yields kNotFound and leaves the caller's
  // status alone. The first matching position wins.
  zuerr::Status local;
  const zuhtl::String wanted(name, local);
  if (local.isError()) return kNotFound;
  for (size_t i = 0; i < names_.size(); ++i)
    if (sameIgnoringCase(names_[i], wanted)) return static_cast<uint32_t>(i);
  return kNotFound;
}

const char* RepCapInfo::nameAt(uint32_t position) const noexcept {
  if (!built_ || position >= static_cast<uint32_t>(count_)) return "";
  return names_[position].c_str();
}

const char* RepCapInfo::names() const noexcept { return built_ ? joined_.c_str() : ""; }

int32_t RepCapInfo::count() const noexcept { return built_ ? count_ : -1; }

}  // namespace zuslid

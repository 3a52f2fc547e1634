// Points "/etc/ambrel/share/share.dir" at a directory. Only for tests that run in a private mount
// namespace over /etc.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_share {

inline bool pointShareDirAt(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::create_directories("/etc/ambrel/share", ignored);
  std::ofstream out("/etc/ambrel/share/share.dir", std::ios::trunc);
  out << directory << "\n";
  return static_cast<bool>(out);
}

}  // namespace testing_share

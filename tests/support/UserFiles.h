// Files and directories for tests that write as root and as another user (see RunAsUser.h).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The unprivileged user and group the tests act as.
constexpr uid_t kNobody = 65534;

// The file's status, of a link itself rather than its target.
inline struct stat statusOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(0, lstat(path.c_str(), &status)) << path;
  return status;
}

// Writes text to path with the given mode, owned by user and group owner.
inline void writeText(const std::string& path, const std::string& text, mode_t mode,
                      uid_t owner = 0) {
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_EQ(0, chmod(path.c_str(), mode));
  ASSERT_EQ(0, chown(path.c_str(), owner, owner));
}

// Makes directory (mode 0755), owned by user and group owner: a directory of its own for one case.
inline void makeOwnedDirectory(const std::string& directory, uid_t owner) {
  ASSERT_EQ(0, mkdir(directory.c_str(), 0755)) << directory;
  ASSERT_EQ(0, chown(directory.c_str(), owner, owner)) << directory;
}

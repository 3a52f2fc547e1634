// Runs a piece of a test in a forked child as another user, group and umask, which are then the
// child's alone, and hands back the text the child answers through a pipe.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Answers what body returns in a child running as user uid and group gid (no supplementary groups)
// with umask mask; the child keeps the caller's identity when it is already uid and gid. Fails the
// test and answers "" when the child could not take the identity or did not end well.
inline std::string runAsUser(uid_t uid, gid_t gid, mode_t mask,
                             const std::function<std::string()>& body) {
  constexpr int kSent = 0, kNotSent = 1, kNoIdentity = 2, kThrew = 3;
  int ends[2];
  if (pipe(ends) != 0) {
    ADD_FAILURE() << "no pipe to the child";
    return "";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    umask(mask);
    if ((uid != geteuid() || gid != getegid()) &&
        (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
         setresuid(uid, uid, uid) != 0))
      _exit(kNoIdentity);
    std::string result;
    try {
      result = body();
    } catch (...) {
      _exit(kThrew);
    }
    const bool sent =
        write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    _exit(sent ? kSent : kNotSent);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    ADD_FAILURE() << "no child process";
    return "";
  }
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  EXPECT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kSent)
      << (WIFEXITED(status) && WEXITSTATUS(status) == kNoIdentity
              ? "the child could not become user " + std::to_string(uid)
              : "the child ended with status " + std::to_string(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != kSent) return "";
  return text;
}

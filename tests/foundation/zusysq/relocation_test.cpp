// One process per relocation library behaviour; VEXA_TEST_EXPECT names it (see CMakeLists.txt):
//   relocated  the stand-in relocates bindir, multiarchlibdir and docdir (a text too long for
//              the buffer) and answers 0 for the rest;
//   failing    the stand-in relocates prefixdir, fails for bindir and would relocate libdir;
//   nosymbol   the library exists without get_relocated_dir.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "expectedTable.h"
#include "foundation/zusysq/zusysq.h"

namespace {

std::string expectation() {
  const char* value = std::getenv("VEXA_TEST_EXPECT");
  return value != nullptr ? value : "";
}

void setValue(std::vector<ExpectedDirectory>& table, const char* name, const std::string& value) {
  for (ExpectedDirectory& entry : table)
    if (entry.name == name) entry.value = value;
}

TEST(Relocation, TableAndCallerStatuses) {
  std::vector<ExpectedDirectory> expected = defaultDirectories();
  int32_t code = 0;
  const std::string mode = expectation();
  if (mode == "relocated") {
    setValue(expected, "bindir", "/opt/r/bin");
    setValue(expected, "multiarchlibdir", "/opt/r/lib/x86_64");
    setValue(expected, "docdir", std::string(255, 'd'));  // the library filled the whole buffer
  } else if (mode == "failing") {
    setValue(expected, "prefixdir", "/opt/p");  // before the failure
    code = -52006;
  } else {
    ASSERT_EQ("nosymbol", mode);
  }
  expectTable(expected);

  // Every caller receives the build status, whatever it held before, by precedence.
  for (int32_t before : {0, 5, -7}) {
    SCOPED_TRACE(before);
    zuerr::Status status;
    status.setCode(before);
    zusysq::standardDirectories(status);
    EXPECT_EQ(before < 0 ? before : (code != 0 ? code : before), status.code);
  }

  zuerr::Status status;
  zuhtl::String out;
  zusysq::multiarchlibdir(out, status);
  EXPECT_EQ(code, status.code);
  EXPECT_STREQ(code != 0 ? "" : expected[8].value.c_str(), out.c_str());
}

}  // namespace

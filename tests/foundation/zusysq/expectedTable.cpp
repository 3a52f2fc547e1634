/*
 * Holds the expected standard-directory table and checks the process-wide table from
 * zusysq::standardDirectories against it. Entries are compared by index: name and default always
 * come from defaultDirectories, while the current value comes from the caller's list. Each entry
 * must also be found by its name at its own address. Both the plain directory test and the
 * relocation test use it, passing either the defaults or a list with some values changed.
 */
#include "expectedTable.h"

#include <gtest/gtest.h>

#include "foundation/zusysq/zusysq.h"

// The order must match the table's order, because expectTable compares by index.
std::vector<ExpectedDirectory> defaultDirectories() {
  return {
      {"prefixdir", "/usr"},
      {"execprefixdir", "/usr"},
      {"bindir", "/usr/bin"},
      {"sbindir", "/usr/sbin"},
      {"libdir", "/usr/lib"},
      {"lib32dir", "/usr/lib"},
      {"lib64dir", "/usr/lib64"},
      {"nativelibdir", "/usr/lib64"},
      {"multiarchlibdir", "/usr/lib/x86_64-linux-gnu"},
      {"libexecdir", "/usr/libexec"},
      {"sharedstatedir", "/var/lib"},
      {"datarootdir", "/usr/share"},
      {"datadir", "/usr/share"},
      {"sysconfdir", "/etc"},
      {"localstatedir", "/var"},
      {"runstatedir", "/var/run"},
      {"includedir", "/usr/include"},
      {"docdir", "/usr/share/doc"},
      {"initddir", "/etc/init.d"},
  };
}

// The caller's list must have at least as many entries as the table, since only its value column
// is read, at each index.
void expectTable(const std::vector<ExpectedDirectory>& expectedValues) {
  const std::vector<ExpectedDirectory> defaults = defaultDirectories();
  zuerr::Status status;
  const zusysq::StandardDirectories& table = zusysq::standardDirectories(status);
  ASSERT_EQ(defaults.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(defaults[i].name);
    EXPECT_EQ(defaults[i].name, table[i].name.c_str());
    EXPECT_EQ(defaults[i].value, table[i].defaultValue.c_str());
    EXPECT_EQ(expectedValues[i].value, table[i].value.c_str());
    EXPECT_EQ(&table[i], table.find(defaults[i].name.c_str()));
  }
  // An unknown name gives nullptr.
  EXPECT_EQ(nullptr, table.find("unknowndir"));
}

#pragma once

#include <string>
#include <vector>

// The standard directories with their defaults, in table order.
struct ExpectedDirectory {
  std::string name;
  std::string value;
};
std::vector<ExpectedDirectory> defaultDirectories();

// Checks the process-wide table against expected (names, defaults and current values).
void expectTable(const std::vector<ExpectedDirectory>& expectedValues);

// Stand-in for the optional relocation library "libzurelocations.so.0".
//
// int get_relocated_dir(const char* name, char* buffer, size_t size)
//   > 0  buffer holds the relocated directory of name
//   = 0  name is not relocated
//   < 0  the lookup failed
//
// Its answers come from the environment variable VEXA_TEST_RELOCATIONS, read on every call:
// entries "name=directory" separated by ",". A directory of "!" makes the lookup of that name
// fail (-1). A directory that does not fit into the buffer is written over the whole buffer
// without a terminating NUL (the library still answers 1), as a careless library might. Names
// that are not listed, and every name when the variable is not set, are not relocated.
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int get_relocated_dir(const char* name,
                                                                        char* buffer,
                                                                        std::size_t size) {
  const char* entries = std::getenv("VEXA_TEST_RELOCATIONS");
  if (entries == nullptr || name == nullptr) return 0;
  const std::size_t nameLength = std::strlen(name);
  for (const char* entry = entries; *entry != '\0';) {
    const char* end = std::strchr(entry, ',');
    if (end == nullptr) end = entry + std::strlen(entry);
    const char* equals =
        static_cast<const char*>(std::memchr(entry, '=', static_cast<std::size_t>(end - entry)));
    if (equals != nullptr && static_cast<std::size_t>(equals - entry) == nameLength &&
        std::strncmp(entry, name, nameLength) == 0) {
      const char* directory = equals + 1;
      const std::size_t length = static_cast<std::size_t>(end - directory);
      if (length == 1 && directory[0] == '!') return -1;
      if (buffer == nullptr || size == 0) return -1;
      if (length >= size) {
        std::memcpy(buffer, directory, size);
      } else {
        std::memcpy(buffer, directory, length);
        buffer[length] = '\0';
      }
      return 1;
    }
    entry = *end == ',' ? end + 1 : end;
  }
  return 0;
}

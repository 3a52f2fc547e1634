#include "foundation/zu/dsc/cLocale.h"

namespace zu {
namespace dsc {

const std::locale& cLocale() {
  static const std::locale locale("C");
  return locale;
}

}  // namespace dsc
}  // namespace zu

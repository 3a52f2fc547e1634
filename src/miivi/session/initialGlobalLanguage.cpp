/*
 * Gives the language accessor its starting global language from the host's language setting.
 */
#include "miivi/session/LanguageAccessor.h"
#include "zumxl/hostLanguage.h"

namespace miivi {

std::uint32_t initialGlobalLanguage() { return zumxl::getHostLanguage(); }

}  // namespace miivi

// The import of an attribute configuration document through a real multi-instrument session:
// vexa_ImportAttributeConfigurationBuffer on "DevA,DevB" of the simulated digitizer, opened once
// per process through libvexa's public interface, with the plug-in, the children's plug-in and the
// engine and synchronisation stand-ins loaded as an application loads them. Besides what the
// sanitizers catch: a failed import leaves its own code pending on the session, and after an
// accepted one the session exports a document that it imports again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vexa.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

ViSession openSession() {
  ViSession vi = VI_NULL;
  check(vexa_InitWithOptions("DevA,DevB", VI_FALSE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470",
                             &vi) == VI_SUCCESS);
  return vi;
}

std::vector<ViInt8> exportDocument(ViSession vi) {
  const ViInt32 size = vexa_ExportAttributeConfigurationBuffer(vi, 0, nullptr);
  check(size > 1);
  std::vector<ViInt8> document(static_cast<std::size_t>(size));
  check(vexa_ExportAttributeConfigurationBuffer(vi, size, document.data()) == VI_SUCCESS);
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ViSession vi = openSession();
  if (size > INT32_MAX) return 0;
  // A copy of exactly the given length: the import may read nothing beyond it.
  std::vector<ViInt8> document(data, data + size);
  const ViStatus status = vexa_ImportAttributeConfigurationBuffer(
      vi, static_cast<ViInt32>(size), document.empty() ? nullptr : document.data());
  if (status < 0) {
    // Taking the error also clears it for the next input.
    ViStatus pending = 0;
    char text[256];
    check(vexa_GetError(vi, &pending, sizeof text, text) == VI_SUCCESS);
    check(pending == status);
  }
  // What an accepted document set, the session exports and takes back (an export costs several
  // times an import, so only after those).
  if (status == VI_SUCCESS) {
    const std::vector<ViInt8> own = exportDocument(vi);
    // The export's count includes its NUL.
    check(vexa_ImportAttributeConfigurationBuffer(vi, static_cast<ViInt32>(own.size() - 1),
                                                  const_cast<ViInt8*>(own.data())) == VI_SUCCESS);
  }
  return 0;
}

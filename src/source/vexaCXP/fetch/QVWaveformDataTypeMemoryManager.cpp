/*
 * Drives the host's waveform objects by calling numbered slots of each object's table of entries.
 * Every operation hands its object and arguments to callEntry, together with its slot and the line
 * that goes into the error's source location. A negative result is raised with that same code; any
 * other result is dropped.
 */
#include "source/vexaCXP/fetch/QVWaveformDataTypeMemoryManager.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {
namespace {

// The entry's signature is built from the deduced Args, so each caller's argument types must match
// what the host slot expects: an int32_t count stays 32 bits, and a pointer stays a pointer.
template <class... Args>
void callEntry(QVHostObject* object, int position, std::uint64_t line, Args... args) {
  using Entry = std::int32_t (*)(QVHostObject*, Args...);
  // The object pointer goes in first, ahead of the arguments, as the slot's own receiver.
  const std::int32_t result = reinterpret_cast<Entry>(object->entries[position])(object, args...);
  // A warning of the host is dropped.
  if (result >= 0) return;
  // The line comes from the caller rather than from this spot, so each operation's error carries
  // its own number (9, 14, 19, 24, 29 or 34).
  const zuerr::SourceLocation location =
      ZUERR_SOURCE_LOCATION("fetch/QVWaveformDataTypeMemoryManager", line, result);
  // Only the translator name is opened as ordered data; no usage items are added.
  zuerr::throwError(result, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace

void QVWaveformDataTypeMemoryManager::resizeSamples(QVHostObject*& waveform,
                                                    std::int32_t sampleCount) {
  callEntry(waveform, 3, 9, sampleCount);
}

void QVWaveformDataTypeMemoryManager::readDescriptor(QVHostObject*& waveform, std::int32_t mode,
                                                     QVWaveformDescriptor* descriptor) {
  callEntry(waveform, 18, 14, mode, descriptor);
}

void QVWaveformDataTypeMemoryManager::writeTiming(QVHostObject*& waveform,
                                                  QVWaveformDescriptor* descriptor) {
  callEntry(waveform, 19, 19, descriptor);
}

void QVWaveformDataTypeMemoryManager::releaseWaveform(QVHostObject*& waveform) {
  // Slot 2 is called with the object alone; the caller's pointer is left as it was.
  callEntry(waveform, 2, 24);
}

void QVWaveformDataTypeMemoryManager::getWaveform(QVHostObject*& waveforms, std::int32_t index,
                                                  QVHostObject** element) {
  callEntry(waveforms, 4, 29, index, element);
}

// A negative result from slot 6 throws before the caller can touch the array.
void QVWaveformDataTypeMemoryManager::allocateWaveforms(QVHostObject*& waveforms,
                                                        std::int32_t typeCode,
                                                        std::int32_t waveformCount,
                                                        std::int32_t sampleCount) {
  callEntry(waveforms, 6, 34, typeCode, waveformCount, sampleCount);
}

}  // namespace vexacxp

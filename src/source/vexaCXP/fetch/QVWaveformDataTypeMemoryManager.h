// The host's waveform and waveform-array objects, driven through the host's table of entries. Each
// operation calls one entry with the object first; a negative result is raised with that code, a
// positive one (a warning) is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/vexaCXP/fetch/QVHostMemory.h"

namespace vexacxp {

using QVHostEntry = void (*)();

// An object of the host: its first member points to its table of entries.
struct QVHostObject {
  const QVHostEntry* entries;
};

// The host's description of one waveform; the bytes not named here are the host's.
struct QVWaveformDescriptor {
  QVTimestamp t0;
  double dt;
  unsigned char hostBytes1[24];
  void* samples;
  unsigned char hostBytes2[24];
};
static_assert(sizeof(QVWaveformDescriptor) == 80, "host layout");
static_assert(offsetof(QVWaveformDescriptor, samples) == 48, "host layout");

class QVWaveformDataTypeMemoryManagerInterface {
 public:
  virtual ~QVWaveformDataTypeMemoryManagerInterface() = default;
  virtual void resizeSamples(QVHostObject*& waveform, std::int32_t sampleCount) = 0;
  virtual void readDescriptor(QVHostObject*& waveform, std::int32_t mode,
                              QVWaveformDescriptor* descriptor) = 0;
  virtual void writeTiming(QVHostObject*& waveform, QVWaveformDescriptor* descriptor) = 0;
  virtual void releaseWaveform(QVHostObject*& waveform) = 0;
  virtual void getWaveform(QVHostObject*& waveforms, std::int32_t index,
                           QVHostObject** element) = 0;
  virtual void allocateWaveforms(QVHostObject*& waveforms, std::int32_t typeCode,
                                 std::int32_t waveformCount, std::int32_t sampleCount) = 0;
};

class QVWaveformDataTypeMemoryManager final : public QVWaveformDataTypeMemoryManagerInterface {
 public:
  QVWaveformDataTypeMemoryManager() = default;
  QVWaveformDataTypeMemoryManager(const QVWaveformDataTypeMemoryManager&) = delete;
  QVWaveformDataTypeMemoryManager& operator=(const QVWaveformDataTypeMemoryManager&) = delete;

  void resizeSamples(QVHostObject*& waveform, std::int32_t sampleCount) override;
  void readDescriptor(QVHostObject*& waveform, std::int32_t mode,
                      QVWaveformDescriptor* descriptor) override;
  void writeTiming(QVHostObject*& waveform, QVWaveformDescriptor* descriptor) override;
  void releaseWaveform(QVHostObject*& waveform) override;
  void getWaveform(QVHostObject*& waveforms, std::int32_t index, QVHostObject** element) override;
  void allocateWaveforms(QVHostObject*& waveforms, std::int32_t typeCode,
                         std::int32_t waveformCount, std::int32_t sampleCount) override;
};

}  // namespace vexacxp

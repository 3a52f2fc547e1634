/*
 * Derives the time base of a fetched host waveform. addQVTimestamp adds a seconds-and-fraction
 * offset to a 128-bit start timestamp, carrying from the low half into the high half.
 * setQVWaveformTiming resizes the samples, fills t0 and dt in the descriptor, writes them to the
 * host and then, if asked, releases the waveform.
 */
#include "source/vexaCXP/fetch/qvWaveformTiming.h"

namespace vexacxp {

QVTimestamp addQVTimestamp(const QVStartTimestamp& start, const QVTimestamp& offset) {
  const std::uint64_t low = start.words[0] | (std::uint64_t{start.words[1]} << 32);
  const std::uint64_t high = start.words[2] | (std::uint64_t{start.words[3]} << 32);
  const std::uint64_t sumLow = low + offset.fraction;
  // Unsigned addition wraps, so the sum is below low exactly when it overflowed; for example, low
  // = 2^64 − 1 plus fraction 2 gives sumLow 1 and carry 1.
  const std::uint64_t carry = sumLow < low ? 1 : 0;
  const std::uint64_t sumHigh = high + static_cast<std::uint64_t>(offset.seconds) + carry;
  return QVTimestamp{sumLow, static_cast<std::int64_t>(sumHigh)};
}

void setQVWaveformTiming(QVWaveformDataTypeMemoryManagerInterface& manager,
                         const vexa_wfmInfo& record, const QVStartTimestamp& start, ViInt32 f,
                         ViInt32 timestampType, bool release, QVHostObject*& waveform,
                         QVWaveformDescriptor* descriptor) {
  // The product is formed in 64 bits before it is narrowed; f = 2 with 1000 actual samples asks
  // for 2000.
  manager.resizeSamples(
      waveform, static_cast<std::int32_t>(static_cast<std::int64_t>(f) * record.actualSamples));
  if (timestampType == 0) {
    descriptor->t0 = toQVTimestamp(record.relativeInitialX);
  } else if (timestampType == 1) {
    // The offset is the record's absolute X minus the X at which start was taken, added onto
    // start. A timestampType other than 0 or 1 leaves t0 as it was.
    descriptor->t0 =
        addQVTimestamp(start, toQVTimestamp(record.absoluteInitialX - start.referenceX));
  }
  descriptor->dt = record.xIncrement;
  manager.writeTiming(waveform, descriptor);
  // The waveform is released only after writeTiming has used it.
  if (release) manager.releaseWaveform(waveform);
}

}  // namespace vexacxp

// Without the host in the process every host function is unbound: a status names it, and nothing
// calls through a null pointer.
#include <gtest/gtest.h>

#include <string>

#include "TestStatus.h"
#include "foundation/Exception.h"
#include "source/vexaCXP/fetch/QVHostMemory.h"
#include "source/vexaCXP/fetch/qvGenericFetchWDT.h"

namespace {

// Passes only if the call raises a zuerr exception with the not-supported status and a message
// that contains the host function's name; a call that returns normally records a failure.
template <class F>
void expectUnbound(F call, const char* name) {
  try {
    call();
    ADD_FAILURE() << name << " did not raise";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, kNotSupported) << name;
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
}

TEST(QVNoHost, EveryHostFunctionRaisesNotSupportedNamingIt) {
  // The handle points to a null block, but each call is expected to fail before it uses the block.
  void* block = nullptr;
  void** handle = &block;
  expectUnbound([] { vexacxp::qvNewHandleClr(8); }, "DSNewHClr");
  expectUnbound([&] { vexacxp::qvSetHandleSize(handle, 8); }, "DSSetHandleSize");
  expectUnbound([&] { vexacxp::qvSetHandleSizeClear(handle, 8); }, "DSSetHSzClr");
  expectUnbound([&] { vexacxp::qvGetHandleSize(handle); }, "DSGetHandleSize");
  expectUnbound([&] { vexacxp::qvDisposeHandle(handle); }, "DSDisposeHandle");
}

TEST(QVNoHost, WaveformInformationArrayRaisesBeforeWriting) {
  // 72 bytes hold the 8-byte header and one 64-byte information cluster; since every word stays
  // zero, nothing was written before the size query failed.
  double words[9] = {};
  void* block = words;
  auto handle = reinterpret_cast<vexacxp::QVArrayHandle<vexacxp::QVWaveformInfoCluster, 1>>(&block);
  expectUnbound([&] { vexacxp::writeQVWaveformInfoArray({vexa_wfmInfo{}}, handle); },
                "DSGetHandleSize");
  for (double w : words) EXPECT_EQ(w, 0.0);
}

// The multi read's temporary information array needs the host: nothing is fetched without it.
TEST(QVNoHost, MultiReadRaisesBeforeFetching) {
  // Reports two waveforms and counts its multi-fetch calls, which are expected to stay at 0.
  struct Reader {
    int fetches = 0;
    ViInt32 InitiateAcquisition() { return 0; }
    ViInt32 ActualNumWfms(ViConstString, ViInt32* n) {
      *n = 2;
      return 0;
    }
    ViInt32 QVGenericMultiFetchWDT_Info(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32, ViAddr,
                                        ViAddr) {
      ++fetches;
      return 0;
    }
  } reader;
  // One count array and seven value arrays, each with room for the two waveforms.
  ViInt32 actual[2] = {};
  ViReal64 values[7][2] = {};
  const vexacxp::QVInfoOutputs outputs{actual,    values[0], values[1], values[2],
                                       values[3], values[4], values[5], values[6]};
  expectUnbound(
      [&] { vexacxp::qvGenericMultiReadWDTOf(reader, "a,b", 5.0, 1000, 8, 1, outputs, nullptr); },
      "DSNewHClr");
  EXPECT_EQ(reader.fetches, 0);
}

}  // namespace

// Without the host in the process every host function is unbound: a status names it, and nothing
// calls through a null pointer.
#include <gtest/gtest.h>

#include <string>

#include "TestStatus.h"
#include "foundation/Exception.h"
#include "source/vexaCXP/fetch/QVHostMemory.h"

namespace {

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
  void* block = nullptr;
  void** handle = &block;
  expectUnbound([] { vexacxp::qvNewHandleClr(8); }, "DSNewHClr");
  expectUnbound([&] { vexacxp::qvSetHandleSize(handle, 8); }, "DSSetHandleSize");
  expectUnbound([&] { vexacxp::qvSetHandleSizeClear(handle, 8); }, "DSSetHSzClr");
  expectUnbound([&] { vexacxp::qvGetHandleSize(handle); }, "DSGetHandleSize");
  expectUnbound([&] { vexacxp::qvDisposeHandle(handle); }, "DSDisposeHandle");
}

TEST(QVNoHost, WaveformInformationArrayRaisesBeforeWriting) {
  double words[9] = {};
  void* block = words;
  auto handle = reinterpret_cast<vexacxp::QVArrayHandle<vexacxp::QVWaveformInfoCluster, 1>>(&block);
  expectUnbound([&] { vexacxp::writeQVWaveformInfoArray({vexa_wfmInfo{}}, handle); },
                "DSGetHandleSize");
  for (double w : words) EXPECT_EQ(w, 0.0);
}

}  // namespace

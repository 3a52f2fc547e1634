// A multi-instrument session over a synchronisation library that lacks zuMeld_Synchronize (the
// stand-in's variant, found first on the loader path). The plug-in binds the library once per
// process: the open that binds it fails with the loader's -52005; the binding is kept with
// that function unbound, so later opens succeed and a commit that must synchronise gets
// 0xBFFA0011 naming the function, and uncommits the children.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MeldStandin.h"
#include "SimSessions.h"
#include "simulated_digitizer.h"

namespace {

constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0011u);
constexpr ViStatus kLibraryIncomplete = -52005;
constexpr ViAttr kSynchronizationRequired = 1100146;

using commite2e::meld;

void presetSynchronizationRequired(const sim::Digitizer& digitizer, const char* resource) {
  using Fn = ViStatus (*)(const char*, const char*, ViAttr, const char*);
  const auto preset = digitizer.control<Fn>("setResourcePreset");
  ASSERT_NE(nullptr, preset);
  ASSERT_EQ(0, preset(resource, nullptr, kSynchronizationRequired, "1"));
}

// The whole description of the error pending on vi.
std::string description(ViSession vi, ViStatus& code) {
  const ViInt32 size = vexa_GetError(vi, &code, 0, VI_NULL);
  if (size <= 0) return "";
  std::string text(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(VI_SUCCESS, vexa_GetError(vi, &code, size, &text[0]));
  text.resize(text.find('\0'));
  return text;
}

TEST(WithoutSynchronize, ACommitThatMustSynchroniseFailsNamingTheFunctionAndUncommits) {
  ASSERT_EQ(nullptr, meld<void*>("zuMeld_Synchronize"));
  sim::Digitizer digitizer;
  digitizer.reset();
  presetSynchronizationRequired(digitizer, "DevB");

  ViSession vi = VI_NULL;
  ASSERT_EQ(kLibraryIncomplete,
            vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
  EXPECT_EQ(static_cast<ViSession>(VI_NULL), vi);
  ViStatus code = 0;
  description(VI_NULL, code);
  EXPECT_EQ(kLibraryIncomplete, code);

  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
  const std::size_t opened = digitizer.callCount();
  EXPECT_EQ(kNotSupported, vexa_Commit(vi));
  const std::string text = description(vi, code);
  EXPECT_EQ(kNotSupported, code);
  EXPECT_NE(std::string::npos, text.find("zuMeld_Synchronize")) << text;

  // The children were committed and asked to synchronise, then uncommitted; nothing reached the
  // synchronisation library after the preparation of the triggers.
  std::vector<std::string> committed;
  std::vector<std::string> uncommitted;
  const std::vector<DigitizerCall> calls = digitizer.calls();
  for (std::size_t i = opened; i < calls.size(); ++i) {
    if (calls[i].function == "Commit") committed.push_back(calls[i].resource);
    if (calls[i].function == "Uncommit") uncommitted.push_back(calls[i].resource);
  }
  std::sort(committed.begin(), committed.end());
  std::sort(uncommitted.begin(), uncommitted.end());
  const std::vector<std::string> both{"DevA", "DevB"};
  EXPECT_EQ(both, committed);
  EXPECT_EQ(both, uncommitted);
  const auto count = meld<ViInt32 (*)(ViConstString)>("zumeldstandin_CallCount");
  EXPECT_EQ(1, count("zuMeld_ConfigureForHomogeneousTriggers"));
  ViInt32 state = 0;
  EXPECT_EQ(VI_SUCCESS, vexa_GetSessionState(vi, "", &state));
  EXPECT_EQ(1, state);

  EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
  digitizer.reset();
}

}  // namespace

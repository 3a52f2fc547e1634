// Attribute configuration export and import of a multi-instrument session through libvexa's
// public C interface, on two sessions of the same model: "DevA,DevB" and "DevC,DevD". A failure's
// detail items are read from the error text the plug-in recorded on the session; comment items
// do not reach that text (the library's own tests check them).
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunAsUser.h"
#include "SimSessions.h"
#include "UserFiles.h"

namespace {

constexpr ViStatus kReadingFile = static_cast<ViStatus>(0xBFFA0003u);
constexpr ViStatus kWritingFile = static_cast<ViStatus>(0xBFFA0004u);
constexpr ViStatus kInvalidAttribute = static_cast<ViStatus>(0xBFFA000Cu);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0011u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kIncompatibleChannels = static_cast<ViStatus>(0xBFFA87B0u);
constexpr ViStatus kInvalidVersionFormat = static_cast<ViStatus>(0xBFFA87B2u);
constexpr ViStatus kLibraryOutOfDate = static_cast<ViStatus>(0xBFFA87B3u);
constexpr ViStatus kIncompatibleModel = static_cast<ViStatus>(0xBFFA87B4u);
constexpr ViStatus kBufferTooSmall = static_cast<ViStatus>(0xBFFA87B5u);
constexpr ViStatus kCorruptedFormat = static_cast<ViStatus>(0xBFFA87B6u);
constexpr ViStatus kInvalidSchema = static_cast<ViStatus>(0xBFFA87B7u);

// What the second instrument's reset answers in the reset case.
constexpr ViStatus kChildFailure = static_cast<ViStatus>(0xBFFA4100u);

constexpr ViAttr kRangeCheck = 1050002;
constexpr ViAttr kVerticalRange = 1250001;  // channel
constexpr ViAttr kTriggerSource = 1250013;
constexpr ViAttr kTriggerLevel = 1250017;
constexpr ViAttr kArmRefTrigSrc = 1150095;  // a terminal

// The 19 characters of the time stamp's value.
constexpr std::size_t kTimeStampLength = 19;

const char* const kResources[] = {"DevA,DevB", "DevC,DevD"};

// The instruments of a resource list, in order.
std::vector<std::string> instrumentsOf(const std::string& resource) {
  std::vector<std::string> out;
  std::stringstream in(resource);
  for (std::string name; std::getline(in, name, ',');) out.push_back(name);
  return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + text);
  return text.replace(at, from.size(), to);
}

// The text with the time stamp's value blanked.
std::string withoutTimeStamp(std::string text) {
  const std::string member = "\"timeStamp\": \"";
  const std::size_t at = text.find(member);
  if (at == std::string::npos) return text;
  return text.replace(at + member.size(), kTimeStampLength, kTimeStampLength, '-');
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

class ImportExport
    : public sim::SessionTest<sim::Digitizer, ::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    vi = open(GetParam());
    ASSERT_NE(static_cast<ViSession>(VI_NULL), vi);
    instruments = instrumentsOf(GetParam());
    char pattern[] = "/tmp/vexa_impexp_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
  }
  void TearDown() override {
    SessionTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  static ViSession open(const char* resource) {
    ViSession session = VI_NULL;
    EXPECT_EQ(VI_SUCCESS,
              vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, sim::kOptions, &session));
    return session;
  }

  // "<instrument i>/<channel>"
  std::string channel(std::size_t instrument, int number) const {
    return instruments.at(instrument) + "/" + std::to_string(number);
  }

  // The session's document, asked for its size first.
  static std::string exported(ViSession session) {
    const ViInt32 size = vexa_ExportAttributeConfigurationBuffer(session, 0, nullptr);
    EXPECT_GT(size, 1);
    if (size <= 1) return "";
    std::vector<ViInt8> buffer(static_cast<std::size_t>(size));
    EXPECT_EQ(0, vexa_ExportAttributeConfigurationBuffer(session, size, buffer.data()));
    return std::string(reinterpret_cast<const char*>(buffer.data()));
  }

  ViStatus importText(const std::string& text) {
    // One byte more than counted, so that an empty text has a buffer too.
    std::vector<ViInt8> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return vexa_ImportAttributeConfigurationBuffer(vi, static_cast<ViInt32>(text.size()),
                                                   bytes.data());
  }

  // The detail item lines of the pending error (what follows the description), taken.
  std::string errorItems() {
    const std::string text = errorText();
    const std::size_t at = text.find("\n\n");
    return at == std::string::npos ? "" : text.substr(at + 2);
  }

  ViReal64 range(const std::string& channelName) const {
    ViReal64 value = 0;
    EXPECT_EQ(VI_SUCCESS,
              vexa_GetAttributeViReal64(vi, channelName.c_str(), kVerticalRange, &value));
    return value;
  }
  std::string text(ViAttr id) const {
    ViChar value[256] = {};
    EXPECT_EQ(VI_SUCCESS, vexa_GetAttributeViString(vi, "", id, sizeof value, value));
    return value;
  }

  // A document of this session whose "attributes" member holds elements, written as given.
  std::string documentWith(const std::string& elements) {
    return replaced(exported(vi), "\"attributes\": []", "\"attributes\": [" + elements + "]");
  }
  // A vertical-range element of the first instrument's channel n.
  std::string rangeElement(int n, double value) const {
    return "{\"id\": 1250001, \"name\": \"\", \"channel\": \"" + channel(0, n) +
           "\", \"value\": " + std::to_string(value) + "}";
  }

  std::vector<std::string> instruments;
  std::string directory;
};

INSTANTIATE_TEST_SUITE_P(SameModel, ImportExport, ::testing::ValuesIn(kResources));

TEST_P(ImportExport, BufferSizeRules) {
  const ViInt32 size = vexa_ExportAttributeConfigurationBuffer(vi, 0, nullptr);
  ASSERT_GT(size, 2);
  const std::size_t n = static_cast<std::size_t>(size);

  std::vector<ViInt8> buffer(n + 1, 'x');
  EXPECT_EQ(0, vexa_ExportAttributeConfigurationBuffer(vi, size, buffer.data()));
  const char* text = reinterpret_cast<const char*>(buffer.data());
  EXPECT_EQ(n - 1, std::strlen(text));
  EXPECT_EQ('{', text[0]);
  EXPECT_EQ('}', text[n - 2]);
  EXPECT_EQ('x', buffer[n]);

  std::vector<ViInt8> small(n, 'x');
  EXPECT_EQ(kBufferTooSmall, vexa_ExportAttributeConfigurationBuffer(vi, size - 1, small.data()));
  EXPECT_EQ(
      "Invalid Value: " + std::to_string(size - 1) + "\nMinimum Value: " + std::to_string(size),
      errorItems());
  EXPECT_EQ(std::vector<ViInt8>(n, 'x'), small);
}

// The description the session was opened with: its eight channels joined by "," and the format
// versions 1 and 1.
TEST_P(ImportExport, DocumentDescribesTheSession) {
  std::string channels;
  for (std::size_t i = 0; i < instruments.size(); ++i)
    for (int c = 0; c < 4; ++c) channels += (channels.empty() ? "" : ",") + channel(i, c);
  const std::string text = exported(vi);
  EXPECT_EQ(0u,
            text.find("{\n   \"formatVersion\": 1,\n   \"oldestCompatibleFormatVersion\": 1,\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("\n      \"resourceName\": \"" + std::string(GetParam()) +
                                         "\",\n      \"channels\": \"" + channels + "\",\n"))
      << text;
  for (const std::string& instrument : instruments)
    EXPECT_NE(std::string::npos,
              text.find("\"alias\": \"" + instrument + "\",\n         \"modelNumber\": 31232\n"))
        << text;
  EXPECT_NE(std::string::npos, text.find("\n   \"attributes\": []\n}")) << text;
}

TEST_P(ImportExport, RoundTripRestoresTheValue) {
  const std::string first = channel(0, 0);
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, first.c_str(), kVerticalRange, 2.0));
  const std::string document = exported(vi);
  EXPECT_NE(std::string::npos,
            document.find("\"channel\": \"" + first + "\",\n         \"value\": 2.0"))
      << document;

  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, first.c_str(), kVerticalRange, 5.0));
  EXPECT_EQ(VI_SUCCESS, importText(document));
  EXPECT_EQ(2.0, range(first));

  // A later export differs at most in the time stamp's characters.
  sleep(1);
  const std::string again = exported(vi);
  ASSERT_EQ(document.size(), again.size());
  EXPECT_EQ(withoutTimeStamp(document), withoutTimeStamp(again));
  std::size_t differing = 0;
  for (std::size_t i = 0; i < document.size(); ++i) differing += document[i] != again[i];
  EXPECT_GT(differing, 0u);
  EXPECT_LE(differing, kTimeStampLength);

  // The file form holds the same text, without a NUL, and restores the same way.
  const std::string path = directory + "/configuration.json";
  ASSERT_EQ(VI_SUCCESS, vexa_ExportAttributeConfigurationFile(vi, path.c_str()));
  EXPECT_EQ(withoutTimeStamp(document), withoutTimeStamp(fileText(path)));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, first.c_str(), kVerticalRange, 5.0));
  EXPECT_EQ(VI_SUCCESS, vexa_ImportAttributeConfigurationFile(vi, path.c_str()));
  EXPECT_EQ(2.0, range(first));
}

// A document made on one session lands on the other: channel and terminal names follow the
// devices' positions.
TEST_P(ImportExport, ImportRetargetsIntoTheOtherSession) {
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViString(vi, "", kTriggerSource, channel(1, 0).c_str()));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViString(vi, "", kArmRefTrigSrc,
                                                  ("/" + instruments[1] + "/PFI1").c_str()));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, channel(0, 0).c_str(), kVerticalRange, 2.0));
  const std::string document = exported(vi);
  ASSERT_EQ(VI_SUCCESS, vexa_close(vi));

  const std::string other =
      GetParam() == std::string(kResources[0]) ? kResources[1] : kResources[0];
  vi = open(other.c_str());
  ASSERT_NE(static_cast<ViSession>(VI_NULL), vi);
  instruments = instrumentsOf(other);
  EXPECT_EQ(VI_SUCCESS, importText(document)) << errorText();
  EXPECT_EQ(channel(1, 0), text(kTriggerSource));
  EXPECT_EQ("/" + instruments[1] + "/PFI1", text(kArmRefTrigSrc));
  EXPECT_EQ(2.0, range(channel(0, 0)));
}

TEST_P(ImportExport, TextsThatAreNoDocumentAreRefused) {
  const std::string texts[] = {
      "", "{} {}", "\xEF\xBB\xBF{}", "{/* a comment */}", "[1, 2,]", "{\"formatVersion\": NaN}"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(kCorruptedFormat, importText(text));
    errorText();
  }
  EXPECT_EQ(kInvalidValue, vexa_ImportAttributeConfigurationBuffer(vi, 5, nullptr));
  EXPECT_EQ("Parameter Name: configuration", errorItems());
  // Nesting deep enough to exhaust a recursive parser.
  EXPECT_EQ(kCorruptedFormat, importText(std::string(100000, '[')));
}

TEST_P(ImportExport, SchemaViolationsNameTheRuleAndThePlace) {
  const std::string valid =
      rangeElement(0, 1.0) + "," + rangeElement(1, 1.0) + "," + rangeElement(2, 1.0) + ",";
  const std::string noValue =
      "{\"id\": 1250001, \"name\": \"\", \"channel\": \"" + channel(0, 3) + "\"}";
  EXPECT_EQ(kInvalidSchema, importText(documentWith(valid + noValue)));
  EXPECT_EQ(
      "Schema Rule Violation: #/properties/attributes/items\nSchema Violation Type: required\n"
      "Schema Error Path: #/attributes/3",
      errorItems());

  EXPECT_EQ(kInvalidSchema,
            importText(replaced(exported(vi), "\"formatVersion\": 1", "\"formatVersion\": \"1\"")));
  EXPECT_EQ(
      "Schema Rule Violation: #/properties/formatVersion\nSchema Violation Type: type\n"
      "Schema Error Path: #/formatVersion",
      errorItems());
}

TEST_P(ImportExport, VersionsAndModelsAreChecked) {
  const std::string document = exported(vi);
  const auto versions = [&document](int format, int oldest) {
    return replaced(
        replaced(document, "\"formatVersion\": 1", "\"formatVersion\": " + std::to_string(format)),
        "\"oldestCompatibleFormatVersion\": 1",
        "\"oldestCompatibleFormatVersion\": " + std::to_string(oldest));
  };
  EXPECT_EQ(kCorruptedFormat, importText(versions(1, 2)));
  EXPECT_EQ("", errorItems());
  EXPECT_EQ(kLibraryOutOfDate, importText(versions(3, 2)));
  EXPECT_EQ("Configuration Oldest Compatible Version: 1\nConfiguration Expected Version: 2",
            errorItems());

  for (const char* version : {"0.0.0a0", "23.8.0f145", "1.2.3d4-anything"}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(VI_SUCCESS, importText(replaced(document, "23.8.0f145", version))) << errorText();
  }
  for (const char* version : {"256.0.0f0", "01.0.0f0", "1.0.0F1", "1.0f1"}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(kInvalidVersionFormat, importText(replaced(document, "23.8.0f145", version)));
    EXPECT_EQ(std::string("Configuration Library Version: ") + version, errorItems());
  }

  const std::size_t from = document.find("\"devices\": [");
  const std::size_t to = document.find("\"attributes\"");
  ASSERT_LT(from, to);
  std::string noDevices = document;
  noDevices.replace(from, to - from, "\"devices\": [],\n   ");
  EXPECT_EQ(kIncompatibleModel, importText(noDevices));
  EXPECT_EQ("", errorItems());
}

// Whether a child call changes a setting of its instrument.
bool changesASetting(const DigitizerCall& call) {
  std::string name = call.function;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("setattribute") != std::string::npos || name.find("reset") != std::string::npos;
}

// A failed import changes nothing: the document is read and checked in full before the children
// are reset, so every setting of both instruments survives and no child is asked to change one.
TEST_P(ImportExport, FailedImportKeepsEverySetting) {
  // The documents come from the session before anything was set on it.
  const auto withRanges = [this](const std::string& more) {
    return documentWith(rangeElement(1, 1.0) + "," + rangeElement(2, 1.0) + more);
  };
  const std::string path = directory + "/other_model.json";
  {
    std::ofstream out(path, std::ios::binary);
    out << replaced(withRanges(""), "\"modelNumber\": 31232", "\"modelNumber\": 31233");
  }
  const auto file = [this](const std::string& name) {
    return [this, name] { return vexa_ImportAttributeConfigurationFile(vi, name.c_str()); };
  };
  const auto buffer = [this](const std::string& text) {
    return [this, text] { return importText(text); };
  };
  std::string channels;  // the session's, but its last
  for (std::size_t i = 0; i < instruments.size(); ++i)
    for (int n = 0; n < 4; ++n) channels += (channels.empty() ? "" : ",") + channel(i, n);
  const std::string fewer = channels.substr(0, channels.rfind(','));
  const std::string model = "Channel Name: " + channel(0, 0) + "\nChannel Name: " + channel(0, 0);
  const struct {
    const char* what;
    std::function<ViStatus()> import;
    ViStatus code;
    std::string items;
  } cases[] = {
      {"a missing file", file(directory + "/missing.json"), kReadingFile,
       "File Path: " + directory + "/missing.json"},
      {"a directory", file(directory), kReadingFile, "File Path: " + directory},
      {"a file of another model", file(path), kIncompatibleModel, model},
      {"text that is not JSON", buffer(withRanges("").substr(0, 200)), kCorruptedFormat, ""},
      {"a schema violation",
       buffer(replaced(withRanges(""), "\"formatVersion\": 1", "\"formatVersion\": \"1\"")),
       kInvalidSchema,
       "Schema Rule Violation: #/properties/formatVersion\nSchema Violation Type: type\n"
       "Schema Error Path: #/formatVersion"},
      {"a newer format",
       buffer(replaced(replaced(withRanges(""), "\"formatVersion\": 1", "\"formatVersion\": 3"),
                       "\"oldestCompatibleFormatVersion\": 1",
                       "\"oldestCompatibleFormatVersion\": 2")),
       kLibraryOutOfDate,
       "Configuration Oldest Compatible Version: 1\nConfiguration Expected Version: 2"},
      {"another channel count", buffer(replaced(withRanges(""), channels, fewer)),
       kIncompatibleChannels,
       "Configuration Session Channel(s): " + channels + "\nExpected Session Channel(s): " + fewer},
      {"another model",
       buffer(replaced(withRanges(""), "\"modelNumber\": 31232", "\"modelNumber\": 31233")),
       kIncompatibleModel, model},
      {"an unknown attribute after known ones",
       buffer(withRanges(",{\"id\": 1050005, \"name\": \"\", \"channel\": \"\", \"value\": true}")),
       kInvalidAttribute, "Attribute Id: Simulate"},
  };

  // Settings of both instruments, per channel and session-wide.
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, channel(0, 1).c_str(), kVerticalRange, 5.0));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, channel(1, 3).c_str(), kVerticalRange, 2.0));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViString(vi, "", kTriggerSource, channel(1, 0).c_str()));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, "", kTriggerLevel, 1.0));
  const std::string settings = withoutTimeStamp(exported(vi));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.code, c.import());
    EXPECT_EQ(c.items, errorItems());
    const std::vector<DigitizerCall> calls = digitizer.calls();
    for (std::size_t i = before; i < calls.size(); ++i)
      EXPECT_FALSE(changesASetting(calls[i])) << calls[i].function << " on " << calls[i].resource;
    EXPECT_EQ(5.0, range(channel(0, 1)));
    EXPECT_EQ(2.0, range(channel(1, 3)));
    EXPECT_EQ(settings, withoutTimeStamp(exported(vi)));
  }
}

// A successful import still starts from every child's defaults: both children are reset before
// the first value is written, and what the document does not hold keeps its default.
TEST_P(ImportExport, SuccessfulImportResetsEveryInstrumentFirst) {
  const ViReal64 reset = range(channel(1, 3));
  const std::string document = documentWith(rangeElement(1, 2.0));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, channel(1, 3).c_str(), kVerticalRange, 5.0));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, "", kTriggerLevel, 1.0));
  const std::size_t before = digitizer.callCount();
  EXPECT_EQ(VI_SUCCESS, importText(document)) << errorText();
  EXPECT_EQ(2.0, range(channel(0, 1)));
  EXPECT_EQ(reset, range(channel(1, 3)));
  EXPECT_EQ(std::string::npos, exported(vi).find("1250017")) << "the trigger level was not reset";

  std::vector<std::string> resetFirst;
  const std::vector<DigitizerCall> calls = digitizer.calls();
  for (std::size_t i = before; i < calls.size(); ++i) {
    if (calls[i].function == "ResetAllAttributes") resetFirst.push_back(calls[i].resource);
    if (calls[i].function.find("SetAttribute") == 0) break;
  }
  std::sort(resetFirst.begin(), resetFirst.end());
  EXPECT_EQ(instruments, resetFirst);
}

// A value that a child refuses while the document is copied ends the import there: the children
// were reset, the values before it are set, the later ones are not.
TEST_P(ImportExport, RefusedValueEndsTheCopyAfterTheReset) {
  const ViReal64 reset = range(channel(0, 3));
  const std::string element =
      "{\"id\": 1250001, \"name\": \"\", \"channel\": \"" + channel(1, 1) + "\", \"value\": 2.0}";
  const std::string document =
      documentWith(rangeElement(1, 2.0) + "," + element + "," + rangeElement(2, 2.0));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, channel(0, 3).c_str(), kVerticalRange, 5.0));
  digitizer.setStatus(instruments[1].c_str(), "SetAttributeViReal64", kChildFailure);
  EXPECT_GT(0, importText(document));
  errorText();
  EXPECT_EQ(2.0, range(channel(0, 1)));
  EXPECT_EQ(reset, range(channel(0, 2)));
  EXPECT_EQ(reset, range(channel(0, 3)));
}

// A reset that fails stops the import before any value is copied: nothing is written.
TEST_P(ImportExport, FailedResetImportsNothing) {
  const std::string first = channel(0, 0);
  const std::string document = documentWith(rangeElement(0, 2.0));
  const std::string path = directory + "/configuration.json";
  {
    std::ofstream out(path, std::ios::binary);
    out << document;
  }
  digitizer.setStatus(instruments[1].c_str(), "ResetAllAttributes", kChildFailure);
  const std::size_t before = digitizer.callCount();
  EXPECT_GT(0, importText(document));
  errorText();
  EXPECT_GT(0, vexa_ImportAttributeConfigurationFile(vi, path.c_str()));
  errorText();
  const std::vector<DigitizerCall> calls = digitizer.calls();
  for (std::size_t i = before; i < calls.size(); ++i)
    EXPECT_EQ(std::string::npos, calls[i].function.find("SetAttribute")) << calls[i].function;
  EXPECT_NE(2.0, range(first));
}

// A value the document cannot hold fails the export before anything is written; a file export
// that fails leaves the previous file as it was.
TEST_P(ImportExport, FailedExportsWriteNothing) {
  const std::string path = directory + "/configuration.json";
  ASSERT_EQ(VI_SUCCESS, vexa_ExportAttributeConfigurationFile(vi, path.c_str()));
  const std::string previous = fileText(path);
  ASSERT_FALSE(previous.empty());

  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViBoolean(vi, "", kRangeCheck, VI_FALSE));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, "", kTriggerLevel, NAN));
  EXPECT_EQ(kInvalidValue, vexa_ExportAttributeConfigurationBuffer(vi, 0, nullptr));
  EXPECT_EQ("Attribute Id: Trigger Level\nChannel Name: ", errorItems());
  EXPECT_EQ(kInvalidValue, vexa_ExportAttributeConfigurationFile(vi, path.c_str()));
  errorText();
  EXPECT_EQ(previous, fileText(path));

  // A directory that does not exist.
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, "", kTriggerLevel, 1.0));
  const std::string nowhere = directory + "/missing/configuration.json";
  EXPECT_EQ(kWritingFile, vexa_ExportAttributeConfigurationFile(vi, nowhere.c_str()));
  EXPECT_EQ("File Path: " + nowhere, errorItems());
  // The target is a directory: fopen would fail too.
  const std::string subdirectory = directory + "/sub";
  ASSERT_EQ(0, mkdir(subdirectory.c_str(), 0700));
  EXPECT_EQ(kWritingFile, vexa_ExportAttributeConfigurationFile(vi, subdirectory.c_str()));
  EXPECT_EQ("File Path: " + subdirectory, errorItems());
}

}  // namespace

namespace {

using PathFunction = ViStatus (*)(ViSession, ViConstString);

// The plug-in's own export of that name, as libvexa loaded it.
PathFunction pluginExport(const char* name) {
  return reinterpret_cast<PathFunction>(
      dlsym(RTLD_DEFAULT, (std::string("vexaCXP_") + name).c_str()));
}

// A call with a null argument: refused before the import's reset, so that nothing changes.
struct NullCase {
  const char* what;
  std::function<ViStatus(ViSession)> call;
  ViStatus code;
  const char* items;
};

const NullCase kNullCases[] = {
    {"import from a null path",
     [](ViSession vi) { return vexa_ImportAttributeConfigurationFile(vi, nullptr); }, kNullPointer,
     "Parameter Name: filePath"},
    {"export to a null path",
     [](ViSession vi) { return vexa_ExportAttributeConfigurationFile(vi, nullptr); }, kNullPointer,
     "Parameter Name: filePath"},
    {"the plug-in's import from a null path",
     [](ViSession vi) { return pluginExport("ImportAttributeConfigurationFile")(vi, nullptr); },
     kNullPointer, "Parameter Name: filePath"},
    {"the plug-in's export to a null path",
     [](ViSession vi) { return pluginExport("ExportAttributeConfigurationFile")(vi, nullptr); },
     kNullPointer, "Parameter Name: filePath"},
    {"import from a null buffer",
     [](ViSession vi) { return vexa_ImportAttributeConfigurationBuffer(vi, 5, nullptr); },
     kInvalidValue, "Parameter Name: configuration"},
    {"import of a negative size",
     [](ViSession vi) { return vexa_ImportAttributeConfigurationBuffer(vi, -1, nullptr); },
     kInvalidValue, "Parameter Name: size"},
    {"export into a null buffer",
     [](ViSession vi) { return vexa_ExportAttributeConfigurationBuffer(vi, 1 << 20, nullptr); },
     kInvalidValue, "Parameter Name: configuration"},
};

TEST_P(ImportExport, NullArgumentsAreRefusedBeforeAnythingChanges) {
  ASSERT_NE(nullptr, pluginExport("ImportAttributeConfigurationFile"));
  ASSERT_NE(nullptr, pluginExport("ExportAttributeConfigurationFile"));
  const std::string first = channel(0, 0);
  for (const NullCase& c : kNullCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, first.c_str(), kVerticalRange, 3.0));
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.code, c.call(vi));
    const std::vector<DigitizerCall> calls = digitizer.calls();
    for (std::size_t i = before; i < calls.size(); ++i)
      EXPECT_EQ(std::string::npos, calls[i].function.find("Reset")) << calls[i].function;
    EXPECT_EQ(c.items, errorItems());
    EXPECT_EQ(3.0, range(first));
  }
}

// A single instrument's driver answers for itself: the simulated digitizer offers no attribute
// configuration files, and a null path changes nothing there either.
TEST(SingleInstrument, NullPathsReachTheDriverUnchanged) {
  sim::Digitizer digitizer;
  digitizer.reset();
  ViSession vi = VI_NULL;
  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions("DevA", VI_FALSE, VI_FALSE, sim::kOptions, &vi));
  EXPECT_EQ(kNotSupported, vexa_ImportAttributeConfigurationFile(vi, nullptr));
  EXPECT_EQ(kNotSupported, vexa_ExportAttributeConfigurationFile(vi, nullptr));
  EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
  digitizer.reset();
}

// The export writes where fopen("wb") would, only what the caller may write, and keeps what the
// file is. Each case has a directory of its own, owned by the exporting user: root, or user and
// group 65534 in a child process.
struct FileCase {
  const char* what;
  bool asNobody;
  // Prepares the directory; answers the path to export to.
  std::function<std::string(const std::string& directory)> prepare;
  ViStatus code;
  // Checks what the export left; document is its text without time stamp.
  std::function<void(const std::string& directory, const std::string& document)> check;
};

constexpr const char* kOld = "old content";

std::string documentIn(const std::string& path) { return withoutTimeStamp(fileText(path)); }

std::ptrdiff_t entryCount(const std::string& directory) {
  return std::distance(std::filesystem::directory_iterator(directory),
                       std::filesystem::directory_iterator());
}

const FileCase kFileCases[] = {
    {"a symbolic link: its file is written, the link stays", false,
     [](const std::string& d) {
       writeText(d + "/file.json", kOld, 0644, 0);
       EXPECT_EQ(0, symlink("file.json", (d + "/link.json").c_str()));
       return d + "/link.json";
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_TRUE(S_ISLNK(statusOf(d + "/link.json").st_mode));
       EXPECT_EQ(document, documentIn(d + "/file.json"));
     }},
    {"a read-only file of the caller's own: refused, left as it was", true,
     [](const std::string& d) {
       writeText(d + "/file.json", kOld, 0444, kNobody);
       return d + "/file.json";
     },
     kWritingFile,
     [](const std::string& d, const std::string&) {
       EXPECT_EQ(kOld, fileText(d + "/file.json"));
       EXPECT_EQ(0444u, statusOf(d + "/file.json").st_mode & 07777);
     }},
    {"another user's file, exported by root: its owner stays", false,
     [](const std::string& d) {
       writeText(d + "/file.json", kOld, 0640, kNobody);
       return d + "/file.json";
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(kNobody, statusOf(d + "/file.json").st_uid);
       EXPECT_EQ(kNobody, statusOf(d + "/file.json").st_gid);
       EXPECT_EQ(0640u, statusOf(d + "/file.json").st_mode & 07777);
     }},
    {"root's file that the caller may write: root keeps it", true,
     [](const std::string& d) {
       writeText(d + "/file.json", kOld, 0666, 0);
       return d + "/file.json";
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(0u, statusOf(d + "/file.json").st_uid);
     }},
    {"a file with a second hard link", false,
     [](const std::string& d) {
       writeText(d + "/file.json", kOld, 0644, 0);
       EXPECT_EQ(0, link((d + "/file.json").c_str(), (d + "/other.json").c_str()));
       return d + "/file.json";
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/other.json"));
       EXPECT_EQ(statusOf(d + "/file.json").st_ino, statusOf(d + "/other.json").st_ino);
     }},
    {"a name of 250 characters", false,
     [](const std::string& d) {
       const std::string path = d + "/" + std::string(245, 'n') + ".json";
       writeText(path, kOld, 0644, 0);
       return path;
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/" + std::string(245, 'n') + ".json"));
     }},
};

TEST_P(ImportExport, FileExportWritesWhatTheCallerMayWriteAndKeepsItsKind) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as root and as another user";
  ASSERT_EQ(0, chmod(directory.c_str(), 0755));
  const std::string document = withoutTimeStamp(exported(vi));
  int number = 0;
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.what);
    const std::string caseDirectory = directory + "/" + std::to_string(number++);
    ASSERT_NO_FATAL_FAILURE(makeOwnedDirectory(caseDirectory, c.asNobody ? kNobody : 0));
    const std::string path = c.prepare(caseDirectory);
    const std::ptrdiff_t names = entryCount(caseDirectory);

    // The child answers the status and the error items.
    const uid_t user = c.asNobody ? kNobody : 0;
    const std::string reply = runAsUser(user, user, 022, [&] {
      const ViStatus status = vexa_ExportAttributeConfigurationFile(vi, path.c_str());
      return std::to_string(status) + "\n" + errorItems();
    });
    const std::size_t newline = reply.find('\n');
    ASSERT_NE(std::string::npos, newline) << reply;
    EXPECT_EQ(std::to_string(c.code), reply.substr(0, newline));
    EXPECT_EQ(c.code == VI_SUCCESS ? "" : "File Path: " + path, reply.substr(newline + 1));
    c.check(caseDirectory, document);
    EXPECT_EQ(names, entryCount(caseDirectory));  // no temporary left behind
  }
}

// How a file export meets the file system does not depend on the session: one resource is enough.
class FileExport : public ImportExport {};
INSTANTIATE_TEST_SUITE_P(OneModel, FileExport, ::testing::Values(kResources[0]));

// What the child answers: the status, a line feed and the error items.
std::string statusAndItems(ViStatus status, const std::string& items) {
  return std::to_string(status) + "\n" + items;
}

// A file export that cannot write a byte (the file size limit is 0) fails, and the file that it
// created for the document is gone again; a file that was there keeps its content.
TEST_P(FileExport, AnExportWithNoRoomLeavesNoFileOfItsOwn) {
  const struct {
    const char* what;
    bool exists;
  } cases[] = {{"a new file", false}, {"an existing file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = directory + "/configuration.json";
    if (c.exists) writeText(path, kOld, 0644, 0);
    const std::string reply = runAsUser(geteuid(), getegid(), 022, [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit none = {0, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &none) != 0) return std::string("no limit");
      const ViStatus status = vexa_ExportAttributeConfigurationFile(vi, path.c_str());
      return statusAndItems(status, errorItems());
    });
    EXPECT_EQ(statusAndItems(kWritingFile, "File Path: " + path), reply);
    if (c.exists) {
      EXPECT_EQ(kOld, fileText(path));
    } else {
      EXPECT_NE(0, access(path.c_str(), F_OK));
    }
    EXPECT_EQ(c.exists ? 1 : 0, entryCount(directory));  // no temporary either
  }
}

// Holds every open of a marked file while a step runs on a thread of its own, as another writer
// would act on the path between an export's open and the export's next look at the path. Needs
// root.
class OpenHold {
 public:
  // step(n) runs for the n-th held open, counted from 0, and answers a further file to hold the
  // opens of, or "".
  explicit OpenHold(std::function<std::string(int n)> step) : step(std::move(step)) {
    group = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (group >= 0 && pipe2(stop, O_CLOEXEC) == 0) thread = std::thread([this] { run(); });
  }
  ~OpenHold() {
    if (thread.joinable()) {
      EXPECT_EQ(1, ::write(stop[1], "x", 1));
      thread.join();
    }
    for (int descriptor : {group, stop[0], stop[1]})
      if (descriptor >= 0) close(descriptor);
  }
  bool ready() const { return thread.joinable(); }
  bool mark(const std::string& path) {
    return fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) == 0;
  }
  int held() const { return count; }

 private:
  void run() {
    pollfd polled[2] = {{group, POLLIN, 0}, {stop[0], POLLIN, 0}};
    while (poll(polled, 2, -1) > 0 && polled[1].revents == 0) {
      alignas(fanotify_event_metadata) char events[4096];
      ssize_t left = read(group, events, sizeof events);
      for (char* at = events; left >= static_cast<ssize_t>(sizeof(fanotify_event_metadata));) {
        fanotify_event_metadata event;
        std::memcpy(&event, at, sizeof event);
        if ((event.mask & FAN_OPEN_PERM) != 0) {
          const std::string more = step(count++);
          if (!more.empty()) {
            EXPECT_TRUE(mark(more)) << more;
          }
        }
        const fanotify_response allow = {event.fd, FAN_ALLOW};
        EXPECT_EQ(static_cast<ssize_t>(sizeof allow), ::write(group, &allow, sizeof allow));
        if (event.fd >= 0) close(event.fd);
        at += event.event_len;
        left -= event.event_len;
      }
    }
  }

  std::function<std::string(int)> step;
  int group = -1;
  int stop[2] = {-1, -1};
  std::atomic<int> count{0};
  std::thread thread;
};

// The whole content of the file open as descriptor.
std::string heldText(int descriptor) {
  std::string text(4096, '\0');
  const ssize_t n = pread(descriptor, &text[0], text.size(), 0);
  text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return text;
}

// Another writer acts on the path while the export's open of the file there waits; a reader holds
// that file open. The export opens the path again or fails, never writing into the file that left
// the path: the reader's file stays as it was, and a success means the document is at the path.
struct RaceCase {
  const char* what;
  const char* name;  // the file exported to and held, below the case's directory
  // The other writer's act during the n-th held open; answers a file to hold the opens of too.
  std::function<std::string(const std::string& directory, int n)> act;
  ViStatus code;
  // Checks what the export left beside the held file; document is its text without time stamp.
  std::function<void(const std::string& directory, const std::string& document)> check;
};

// The other writer's way: a new file renamed over the path.
void renameOver(const std::string& path, const std::string& text) {
  writeText(path + ".other", text, 0644, 0);
  EXPECT_EQ(0, rename((path + ".other").c_str(), path.c_str()));
}

const RaceCase kRaceCases[] = {
    {"a file renamed over the path once: written at the path", "file.json",
     [](const std::string& d, int n) {
       if (n == 0) renameOver(d + "/file.json", "other writer");
       return std::string();
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
     }},
    {"a file renamed over the path at every open: refused", "file.json",
     [](const std::string& d, int n) {
       renameOver(d + "/file.json", "other writer " + std::to_string(n));
       return d + "/file.json";
     },
     kWritingFile,
     [](const std::string& d, const std::string&) {
       EXPECT_EQ(0u, fileText(d + "/file.json").rfind("other writer ", 0));
     }},
    {"the file removed: a new one written at the path", "file.json",
     [](const std::string& d, int) {
       EXPECT_EQ(0, unlink((d + "/file.json").c_str()));
       return std::string();
     },
     VI_SUCCESS,
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(0644u, statusOf(d + "/file.json").st_mode & 07777);
     }},
    {"its directory moved away and a file put in its place: refused", "sub/file.json",
     [](const std::string& d, int) {
       EXPECT_EQ(0, rename((d + "/sub").c_str(), (d + "/moved").c_str()));
       writeText(d + "/sub", "other writer", 0644, 0);
       return std::string();
     },
     kWritingFile,
     [](const std::string& d, const std::string&) {
       EXPECT_EQ("other writer", fileText(d + "/sub"));
       EXPECT_EQ(kOld, fileText(d + "/moved/file.json"));
     }},
};

TEST_P(FileExport, AFileReplacedDuringTheExportIsNeverWrittenUnderItsReader) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hold the opens of a file";
  const std::string document = withoutTimeStamp(exported(vi));
  int number = 0;
  for (const RaceCase& c : kRaceCases) {
    SCOPED_TRACE(c.what);
    const std::string caseDirectory = directory + "/" + std::to_string(number++);
    ASSERT_NO_FATAL_FAILURE(makeOwnedDirectory(caseDirectory, 0));
    ASSERT_EQ(0, mkdir((caseDirectory + "/sub").c_str(), 0755));
    const std::string path = caseDirectory + "/" + c.name;
    writeText(path, kOld, 0644, 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, reader);

    {
      OpenHold hold([&](int n) { return c.act(caseDirectory, n); });
      ASSERT_TRUE(hold.ready());
      ASSERT_TRUE(hold.mark(path));
      const ViStatus status = vexa_ExportAttributeConfigurationFile(vi, path.c_str());
      EXPECT_EQ(c.code, status);
      EXPECT_EQ(status == VI_SUCCESS ? "" : "File Path: " + path, errorItems());
      EXPECT_LE(1, hold.held());
    }
    EXPECT_EQ(kOld, heldText(reader));
    c.check(caseDirectory, document);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(caseDirectory))
      EXPECT_NE(0u, entry.path().filename().string().rfind(".vexa.", 0)) << entry.path();
    close(reader);
  }
}

}  // namespace

// The start-up of libvexa: what exists once the loader has loaded it (through libvexa.so, as an
// application loads it) and the process-wide objects of the start-up unit itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Status.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "source/vexa_32/plugins/PluginTables.h"
#include "source/vexa_32/startup/LibraryStartup.h"
#include "zuxlator/registrations.h"
#include "zuxlatorlua/createMxlator.h"

namespace {

// RTLD_NOLOAD gives a handle only if the library is already mapped and never loads it; the
// reference that handle holds is dropped again at once, so the check leaves the process as it
// found it.
bool mapped(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The translator is created with this text, and the same text must head the local and the exported
// registration lists checked further down.
constexpr const char* kRegistrationText =
    R"({"zuxlatorlua_xlator":"mxlator","zuxlatorlua_settings":{"driverName":"vexa",)"
    R"("zuSharedErrorsDir":"$_zuShared32Dir/errors","MIErrorsDir":"$_zuShared32Dir/mierrors"}})";

TEST(LibraryLoad, LoadsNothingElseAndExportsTheTranslator) {
  void* library = dlopen("libvexa.so", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // Loading libvexa must not map any library named in the plug-in table, nor the call-logging
  // library.
  for (const vexa::PluginTableRow& row : vexa::kPluginTable) {
    SCOPED_TRACE(row.library);
    EXPECT_FALSE(mapped(row.library));
  }
  EXPECT_FALSE(mapped("libVigilLog.so"));

  using Create = zuxlator::Xlator* (*)(const char*, const char*, zuerr::Status*);
  // The factory is looked up in the loaded library and asked for the translator under its
  // registered name; on failure its reason is in status.json, printed when present, and the
  // translator is released through its own destroy entry.
  auto create = reinterpret_cast<Create>(dlsym(library, "zuxlator_exported_create"));
  ASSERT_NE(create, nullptr);
  zuerr::Status status;
  zuxlator::Xlator* xlator = create("mxlator_vexa", kRegistrationText, &status);
  ASSERT_NE(xlator, nullptr) << (status.json ? status.json : "");
  EXPECT_EQ(status.code, 0);
  xlator->destroy(xlator);

  // The start-up objects stay inside the library.
  EXPECT_EQ(dlsym(library, "_ZN4vexa15startupCompleteEv"), nullptr);
  // Unloading without a call leaves no plug-in behind.
  EXPECT_EQ(dlclose(library), 0);
  for (const vexa::PluginTableRow& row : vexa::kPluginTable) EXPECT_FALSE(mapped(row.library));
}

TEST(StartupObjects, BuiltBeforeTheFirstCall) {
  EXPECT_TRUE(vexa::startupComplete());
  // One byte per setting, each holding 1.
  EXPECT_EQ(vexa::remoteCapableDebugSessionSettings, 0x010101u);  // (on, on, on)
  EXPECT_STREQ(vexa::kResourceNameText, "ResourceName");
}

TEST(StartupObjects, TranslatorRegistrationsInOrder) {
  EXPECT_STREQ(zumxl::mxlatorRegistrationInfo(), kRegistrationText);
  // The local list is circular with the head as sentinel: the walk ends when next comes back to
  // &local, so exactly two entries are expected, the translator first and zuxlator_default with
  // "{}" second.
  const zuxlator::LocalRegistration& local = zuxlator::localRegistrations();
  ASSERT_NE(local.next, &local);
  EXPECT_STREQ(local.next->name, "mxlator_vexa");
  EXPECT_STREQ(local.next->registrationInfo, kRegistrationText);
  ASSERT_NE(local.next->next, &local);
  EXPECT_STREQ(local.next->next->name, "zuxlator_default");
  EXPECT_STREQ(local.next->next->registrationInfo, "{}");
  EXPECT_EQ(local.next->next->next, &local);
  // The exported list holds only the translator.
  const zuxlator::ExportRegistration& exported = zuxlator::exportRegistrations();
  ASSERT_NE(exported.next, &exported);
  EXPECT_STREQ(exported.next->name, "mxlator_vexa");
  EXPECT_EQ(exported.next->next, &exported);
}

}  // namespace

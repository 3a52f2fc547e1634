/*
 * Answers the host run-time's language, string-compare, application-handle and application-flag
 * queries, reading the environment anew at every call.
 */
#include <stdlib.h>
#include <string.h>

#include "qvhost_standin.h"

/* The one application of this host. */
static int theApplication;

/* An unset variable gives 0; strtol with base 0 takes decimal, 0x-prefixed hex or 0-prefixed
   octal, so "0x10" gives 16. */
static int32_t flag(const char* name) {
  const char* text = getenv(name);
  return text ? (int32_t)strtol(text, NULL, 0) : 0;
}

int32_t GetLangStr(unsigned char* buffer) {
  const char* name = getenv("VEXA_QVHOST_LANGUAGE");
  if (name == NULL) name = "English";
  size_t length = strlen(name);
  /* Capped so the length fits the one-byte prefix; the caller's buffer needs 256 bytes. */
  if (length > 255) length = 255;
  buffer[0] = (unsigned char)length;
  memcpy(buffer + 1, name, length);
  return 0;
}

int32_t PStrCmp(const unsigned char* a, const unsigned char* b) {
  const unsigned int n = a[0] < b[0] ? a[0] : b[0];
  const int c = memcmp(a + 1, b + 1, n);
  if (c != 0) return c < 0 ? -1 : 1;
  /* Equal common bytes fall back to length, so "ab" against "abc" gives -1. */
  return a[0] == b[0] ? 0 : (a[0] < b[0] ? -1 : 1);
}

void* MGApp(void) {
  const char* app = getenv("VEXA_QVHOST_APP");
  /* The handle is the address of a static int, so it is never null unless VEXA_QVHOST_APP is
     "null". */
  return app && strcmp(app, "null") == 0 ? NULL : &theApplication;
}

int32_t MGGetIsTopLevel(void* app) { return app ? flag("VEXA_QVHOST_TOP_LEVEL") : 0; }
int32_t MGGetIsBoundApp(void* app) { return app ? flag("VEXA_QVHOST_BOUND_APP") : 0; }
int32_t MGGetIsRunTime(void* app) { return app ? flag("VEXA_QVHOST_RUN_TIME") : 0; }
int32_t MGGetIsFullFeatureRunTime(void* app) {
  return app ? flag("VEXA_QVHOST_FULL_FEATURE_RUN_TIME") : 0;
}

uint32_t MGGetAppEditorVersion(void* app) {
  const char* text = getenv("VEXA_QVHOST_EDITOR_VERSION");
  return app && text ? (uint32_t)strtoul(text, NULL, 0) : 0;
}

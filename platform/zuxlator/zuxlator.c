/*
 * Stands in for the translator manager, keeping no state beyond each session's handle. A session
 * is a calloc'd Handle whose library stays null until the first createXlator opens libvexa.so and
 * keeps it for later calls. createXlator then looks up zuxlator_exported_create there and forwards
 * the name, its registration text and the caller's status. destroySession closes that library.
 * Failures are written into the shared status layout by fail.
 */
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include "zuxlator_standin.h"

#define EXPORT __attribute__((visibility("default")))

typedef StandinXlator* (*ExportedCreate)(const char* name, const char* registrationInfo,
                                         StandinStatus* status);

/* One per session. The library is opened lazily and closed only by zuxlatormgr_destroySession. */
typedef struct {
  void* library;
} Handle;

/* A null name or any name other than the driver translator's gets "{}". */
const char* vexa_zuxlator_standin_registration(const char* name) {
  return name && strcmp(name, "mxlator_vexa") == 0 ? VEXA_ZUXLATOR_STANDIN_DRIVER_REGISTRATION
                                                   : "{}";
}

/* Sets -52005 with {"zuxlator_standin": message, "name": name} when the status holds no error.
 * The name is written only when it needs no escaping. */
static void fail(StandinStatus* status, const char* message, const char* name) {
  if (status == NULL || status->code < 0) return;
  /* A name holding a quote, a backslash or a control character is written as "", for example a"b
     gives "name":"". */
  int plainName = name != NULL;
  for (const char* p = name; plainName && *p; ++p)
    if (*p == '"' || *p == '\\' || (unsigned char)*p < 0x20) plainName = 0;
  const char* shown = plainName ? name : "";
  /* The 64 spare bytes cover the 33 characters of fixed JSON text and the NUL. */
  size_t length = strlen(message) + strlen(shown) + 64;
  /* The code is set before the payload is grown, so the status carries the error even when
     reallocJson is missing or fails. */
  status->code = -52005;
  if (status->reallocJson == NULL || !status->reallocJson(status, (uint32_t)(length + 2))) return;
  /* Zero-filling leaves zero bytes after the text, as the layout requires, before the sentinel
     goes into the last byte. */
  memset(status->json, 0, status->capacity);
  strcpy(status->json, "{\"zuxlator_standin\":\"");
  strcat(status->json, message);
  strcat(status->json, "\",\"name\":\"");
  strcat(status->json, shown);
  strcat(status->json, "\"}");
  status->json[status->capacity - 1] = 'J';
}

EXPORT void* zuxlatormgr_createSession(StandinStatus* status) {
  /* A status already holding an error yields no session. */
  if (status && status->code < 0) return NULL;
  return calloc(1, sizeof(Handle));
}

EXPORT void zuxlatormgr_destroySession(void* handle) {
  Handle* h = (Handle*)handle;
  if (h == NULL) return;
  if (h->library) dlclose(h->library);
  free(h);
}

EXPORT StandinXlator* zuxlatormgr_createXlator(void* handle, const char* name,
                                               StandinStatus* status, void* reserved) {
  (void)reserved;
  Handle* h = (Handle*)handle;
  if (h == NULL || (status && status->code < 0)) return NULL;
  const char* noXlator = getenv("VEXA_ZUXLATOR_STANDIN_NO_XLATOR");
  /* Only the exact value "1" suppresses the translator, and no error is set. */
  if (noXlator && strcmp(noXlator, "1") == 0) return NULL;
  /* Opened once per handle and reused by later calls on the same session. */
  if (h->library == NULL) h->library = dlopen("libvexa.so", RTLD_NOW);
  if (h->library == NULL) {
    fail(status, "could not load libvexa.so", name);
    return NULL;
  }
  ExportedCreate create = (ExportedCreate)dlsym(h->library, "zuxlator_exported_create");
  if (create == NULL) {
    fail(status, "could not find zuxlator_exported_create", name);
    return NULL;
  }
  /* Errors raised by the exported create go into the same status. */
  return create(name, vexa_zuxlator_standin_registration(name), status);
}

#ifndef VEXA_ZUXLATOR_STANDIN_WITHOUT_DESTROY_XLATOR
EXPORT void zuxlatormgr_destroyXlator(void* handle, StandinXlator* xlator) {
  (void)handle;
  /* A null xlator or a record without destroy is ignored. */
  if (xlator && xlator->destroy) xlator->destroy(xlator);
}
#endif

/* Stand-in for the translator manager library libzuxlator.so.1.
 *
 * It links none of the driver's code: statuses are written only through their shared layout
 * (StandinStatus below), translators are the shared 32-byte record.
 *
 *   zuxlatormgr_createSession(status)            a handle; "libvexa.so" is opened with the handle
 *                                                (RTLD_NOW) on first use and closed with it
 *   zuxlatormgr_destroySession(handle)           closes what the handle opened
 *   zuxlatormgr_createXlator(handle, name, status, reserved)
 *        calls libvexa's zuxlator_exported_create(name, registration text, status), where the
 *        registration text is vexa_zuxlator_standin_registration(name). When libvexa or its export
 *        cannot be found, -52005 with {"zuxlator_standin":"could not load libvexa.so" | "could not
 *        find zuxlator_exported_create","name"}.
 *   zuxlatormgr_destroyXlator(handle, xlator)    calls the record's destroy
 *
 * Decisions the platform leaves open, fixed here:
 *   - registration texts: the driver translator's text for "mxlator_vexa", "{}" for any other name;
 *   - a status already holding an error (code < 0) makes every function do nothing;
 *   - VEXA_ZUXLATOR_STANDIN_NO_XLATOR=1 in the environment makes createXlator answer null without
 *     an error, as a faulty manager would.
 * The variant built with VEXA_ZUXLATOR_STANDIN_WITHOUT_DESTROY_XLATOR lacks
 * zuxlatormgr_destroyXlator.
 */
#ifndef VEXA_ZUXLATOR_STANDIN_H
#define VEXA_ZUXLATOR_STANDIN_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The shared layout of a status: code, payload capacity, the payload's buffer manager, payload
 * (text, NUL, zero bytes, the sentinel 'J' in the last byte). */
typedef struct StandinStatus StandinStatus;
struct StandinStatus {
  int32_t code;
  uint32_t capacity;
  bool (*reallocJson)(StandinStatus* status, uint32_t size);
  char* json;
};

/* The shared translator record. */
typedef struct StandinXlator {
  uint64_t size;
  void (*destroy)(struct StandinXlator* xlator);
  void* getStaticDesc;
  void* getDynamicDesc;
} StandinXlator;

#define VEXA_ZUXLATOR_STANDIN_DRIVER_REGISTRATION                                          \
  "{\"zuxlatorlua_xlator\":\"mxlator\",\"zuxlatorlua_settings\":{\"driverName\":\"vexa\"," \
  "\"zuSharedErrorsDir\":\"$_zuShared32Dir/errors\",\"MIErrorsDir\":\"$_zuShared32Dir/"    \
  "mierrors\"}}"

const char* vexa_zuxlator_standin_registration(const char* name);

#ifdef __cplusplus
}
#endif

#endif

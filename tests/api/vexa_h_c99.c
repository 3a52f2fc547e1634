/* The generated public headers stand alone as strict C99; assigning exports to pointers of the
 * expected types fails the build (incompatible pointer types are errors here) when a prototype
 * drifts. */
#include "vexa.h"
#include "zumeld.h"

typedef ViStatus (*configure_vertical_fn)(ViSession, ViConstString, ViReal64, ViReal64, ViInt32,
                                          ViReal64, ViBoolean);
typedef ViStatus (*error_handler_fn)(ViSession, ViStatus, ViChar*, ViChar*);
typedef ViStatus (*fetch_fn)(ViSession, ViConstString, ViReal64, ViInt32, ViReal64*, vexa_wfmInfo*);
typedef ViStatus (*coefficients_fn)(ViSession, ViConstString, ViInt32, vexa_coefficientInfo*,
                                    ViInt32*);
typedef void (*tls_hook_fn)(ViInt32);
typedef ViStatus (*synchronize_fn)(ViUInt32, ViSession*, ViReal64);

int vexa_h_c99_probe(void);
int vexa_h_c99_probe(void) {
  configure_vertical_fn a = vexa_ConfigureVertical;
  error_handler_fn b = vexa_errorHandler;
  fetch_fn c = vexa_Fetch;
  coefficients_fn d = vexa_GetScalingCoefficients;
  tls_hook_fn e = SetQVRTTLSIndexHook;
  synchronize_fn f = zuMeld_Synchronize;
  ViAttr attr = VEXA_ATTR_CHANNEL_ENABLED;
  return a != 0 && b != 0 && c != 0 && d != 0 && e != 0 && f != 0 && attr == 1250005;
}

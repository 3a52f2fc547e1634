/* The public header, the synchronisation library's header and the IVI engine's header share
 * vexa_types.h; code that needs all three (the channel-expansion plug-in) includes them in one
 * unit, so none of them may redefine what another defines. */
#include "ivi_engine.h"
#include "vexa.h"
#include "zumeld.h"

int vexa_headers_together_probe(void);
int vexa_headers_together_probe(void) { return VEXA_ATTR_RANGE_CHECK == IVI_ATTR_RANGE_CHECK; }

/* vexa_types.h stands alone as strict C99. */
#include "vexa_types.h"

ViStatus vexa_types_probe(ViSession vi, ViConstString text, ViBoolean flag);
ViStatus vexa_types_probe(ViSession vi, ViConstString text, ViBoolean flag) {
  return (vi == 0 && text == VI_NULL && flag == VI_FALSE) ? VI_SUCCESS : -1;
}

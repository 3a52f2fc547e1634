/* Prints "<code> <text>" per code given (decimal), each through vexa_GetErrorMessage(VI_NULL): the
 * program that check_status_texts.py runs, so that sanitized builds load libvexa as usual. */
#include <stdio.h>
#include <stdlib.h>

#include "vexa.h"

int main(int argc, char** argv) {
  int i;
  for (i = 1; i < argc; ++i) {
    ViChar text[256] = "";
    ViStatus code = (ViStatus)strtol(argv[i], NULL, 10);
    ViStatus status = vexa_GetErrorMessage(VI_NULL, code, (ViInt32)sizeof text, text);
    printf("%ld %ld %s\n", (long)code, (long)status, text);
  }
  return 0;
}

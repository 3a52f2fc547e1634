/*
 * acquire.c - one acquisition on a digitizer through the public C interface of libvexa.
 *
 * Opens the instrument "Scope1", configures channel "0" (2 V range, 0.5 V offset, DC coupling),
 * 1 MS/s with 1000 points and the reference at 50 %, an immediate trigger; acquires, fetches the
 * record and prints, with their units, the sample rate the digitizer reports, the record's size,
 * initial x and sample spacing, and four measurements; then makes one deliberate bad
 * call (a 1000 V range) to show a status and its error text; and closes the session.
 *
 * Run it through scripts/example.sh, which builds the driver and points the system configuration
 * at examples/devices.json, where "Scope1" is a simulated digitizer.
 */
#include <stdio.h>

#include "vexa.h"
#include "vexa_simulated.h"

#define CHANNEL "0"
#define POINTS 1000

/* Prints the failed call with the session's error text; answers whether it failed. */
static int failed(ViSession vi, ViStatus status, const char* call) {
  ViChar text[1024];
  ViStatus code = 0;
  if (status >= 0) return 0;
  if (vexa_GetError(vi, &code, (ViInt32)sizeof text, text) < 0) text[0] = '\0';
  fprintf(stderr, "%s failed with 0x%08X: %s\n", call, (unsigned)status, text);
  return 1;
}

static int measure(ViSession vi, ViInt32 function, ViReal64* value) {
  ViReal64 result[1];
  ViStatus status = vexa_FetchMeasurement(vi, CHANNEL, 5.0, function, result);
  if (failed(vi, status, "vexa_FetchMeasurement")) return 1;
  *value = result[0];
  return 0;
}

int main(void) {
  static ViReal64 waveform[POINTS];
  vexa_wfmInfo info;
  ViSession vi = VI_NULL;
  ViReal64 minimum = 0.0, maximum = 0.0, vpp = 0.0, frequency = 0.0, sampleRate = 0.0;
  ViChar text[1024];
  ViStatus code = 0;
  ViStatus status;

  status = vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi);
  if (failed(VI_NULL, status, "vexa_InitWithOptions")) return 1;

  if (failed(vi, vexa_ConfigureVertical(vi, CHANNEL, 2.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE),
             "vexa_ConfigureVertical") ||
      failed(vi, vexa_ConfigureHorizontalTiming(vi, 1e6, POINTS, 50.0, 1, VI_TRUE),
             "vexa_ConfigureHorizontalTiming") ||
      failed(vi, vexa_ConfigureTriggerImmediate(vi), "vexa_ConfigureTriggerImmediate") ||
      failed(vi, vexa_GetAttributeViReal64(vi, "", VEXA_ATTR_ACTUAL_SAMPLE_RATE, &sampleRate),
             "vexa_GetAttributeViReal64") ||
      failed(vi, vexa_InitiateAcquisition(vi), "vexa_InitiateAcquisition") ||
      failed(vi, vexa_Fetch(vi, CHANNEL, 5.0, POINTS, waveform, &info), "vexa_Fetch") ||
      measure(vi, VEXA_SIM_MEAS_MIN, &minimum) || measure(vi, VEXA_SIM_MEAS_MAX, &maximum) ||
      measure(vi, VEXA_SIM_MEAS_VPP, &vpp) || measure(vi, VEXA_SIM_MEAS_FREQUENCY, &frequency)) {
    vexa_close(vi);
    return 1;
  }
  printf("sample rate %g Hz\n", sampleRate);
  printf("actual samples %d\n", (int)info.actualSamples);
  printf("initial x %g s\n", info.relativeInitialX);
  printf("x increment %g s\n", info.xIncrement);
  printf("min %.3f V\n", minimum);
  printf("max %.3f V\n", maximum);
  printf("Vpp %.3f V\n", vpp);
  printf("frequency %.1f Hz\n", frequency);

  /* A range the digitizer does not have: the call fails and the session keeps the reason. */
  status = vexa_ConfigureVertical(vi, CHANNEL, 1000.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE);
  printf("bad call: vexa_ConfigureVertical with a 1000 V range returned 0x%08X\n",
         (unsigned)status);
  if (vexa_GetError(vi, &code, (ViInt32)sizeof text, text) < 0) text[0] = '\0';
  printf("vexa_GetError: 0x%08X %s\n", (unsigned)code, text);

  return failed(VI_NULL, vexa_close(vi), "vexa_close");
}

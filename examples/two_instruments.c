/*
 * two_instruments.c - one session over two instruments through the public C interface of libvexa.
 *
 * Opens "ScopeA,ScopeB", two simulated digitizers in one chassis, as one session (libvexa hands
 * it to the channel expansion plug-in, libvexacxp): lists the session's channels, whose names
 * carry their instrument ("ScopeA/0"); configures channel 0 of ScopeA and channel 1 of ScopeB
 * differently; acquires on both; fetches "ScopeB/1,ScopeA/0" in one call, whose waveforms come
 * back in that order; reads a measurement of each channel; exports the session's configuration
 * to a file, changes a value and imports the file back; makes one deliberate bad call (a 1000 V
 * range) to show a status and its error text, which names the instrument; and closes the session.
 *
 * Run it through scripts/example.sh, which points the system configuration at
 * examples/devices.json, where "ScopeA" and "ScopeB" are simulated digitizers in chassis PXI1.
 */
#include <stdio.h>
#include <stdlib.h>

#include "vexa.h"
#include "vexa_simulated.h"

#define RESOURCES "ScopeA,ScopeB"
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

static int listChannels(ViSession vi) {
  ViInt32 count = 0, i;
  ViChar name[64];
  if (failed(vi, vexa_GetAttributeViInt32(vi, "", VEXA_ATTR_CHANNEL_COUNT, &count),
             "vexa_GetAttributeViInt32"))
    return 1;
  printf("session \"%s\": %d channels:", RESOURCES, (int)count);
  for (i = 1; i <= count; ++i) {
    if (failed(vi, vexa_GetChannelName(vi, i, (ViInt32)sizeof name, name), "vexa_GetChannelName"))
      return 1;
    printf(" %s", name);
  }
  printf("\n");
  return 0;
}

static int showVertical(ViSession vi, ViConstString channel) {
  ViReal64 range = 0.0, offset = 0.0;
  ViInt32 coupling = 0;
  if (failed(vi, vexa_GetAttributeViReal64(vi, channel, VEXA_ATTR_VERTICAL_RANGE, &range),
             "vexa_GetAttributeViReal64") ||
      failed(vi, vexa_GetAttributeViReal64(vi, channel, VEXA_ATTR_VERTICAL_OFFSET, &offset),
             "vexa_GetAttributeViReal64") ||
      failed(vi, vexa_GetAttributeViInt32(vi, channel, VEXA_ATTR_VERTICAL_COUPLING, &coupling),
             "vexa_GetAttributeViInt32"))
    return 1;
  printf("%s: range %g V, offset %g V, %s coupling\n", channel, range, offset,
         coupling == VEXA_SIM_COUPLING_DC ? "DC" : "AC");
  return 0;
}

/* The first sample, minimum and maximum of each waveform of a fetch of two channels. */
static void showWaveforms(const char* const channels[2], const ViReal64* waveform,
                          const vexa_wfmInfo* info) {
  int w, k;
  for (w = 0; w < 2; ++w) {
    const ViReal64* samples = waveform + w * POINTS;
    ViReal64 minimum = samples[0], maximum = samples[0];
    for (k = 1; k < (int)info[w].actualSamples; ++k) {
      if (samples[k] < minimum) minimum = samples[k];
      if (samples[k] > maximum) maximum = samples[k];
    }
    printf("  waveform %d, %s: %d samples, first %.3f V, min %.3f V, max %.3f V\n", w, channels[w],
           (int)info[w].actualSamples, samples[0], minimum, maximum);
  }
}

static int measureVpp(ViSession vi, ViConstString channel) {
  ViReal64 vpp[1];
  if (failed(vi, vexa_FetchMeasurement(vi, channel, 5.0, VEXA_SIM_MEAS_VPP, vpp),
             "vexa_FetchMeasurement"))
    return 1;
  printf("Vpp %s %.3f V\n", channel, vpp[0]);
  return 0;
}

/* Exports the configuration, changes ScopeA/0's range, imports the file and reads it back. */
static int exportAndImport(ViSession vi) {
  const char* tmp = getenv("TMPDIR");
  char path[1024];
  ViReal64 range = 0.0;
  int bad;
  snprintf(path, sizeof path, "%s/vexa_two_instruments.json", tmp && *tmp ? tmp : "/tmp");
  if (failed(vi, vexa_ExportAttributeConfigurationFile(vi, path),
             "vexa_ExportAttributeConfigurationFile"))
    return 1;
  bad = failed(vi, vexa_SetAttributeViReal64(vi, "ScopeA/0", VEXA_ATTR_VERTICAL_RANGE, 5.0),
               "vexa_SetAttributeViReal64") ||
        failed(vi, vexa_GetAttributeViReal64(vi, "ScopeA/0", VEXA_ATTR_VERTICAL_RANGE, &range),
               "vexa_GetAttributeViReal64");
  if (!bad) printf("exported the configuration, then set ScopeA/0's range to %g V\n", range);
  bad = bad ||
        failed(vi, vexa_ImportAttributeConfigurationFile(vi, path),
               "vexa_ImportAttributeConfigurationFile") ||
        failed(vi, vexa_GetAttributeViReal64(vi, "ScopeA/0", VEXA_ATTR_VERTICAL_RANGE, &range),
               "vexa_GetAttributeViReal64");
  remove(path);
  if (!bad) printf("imported the configuration: ScopeA/0's range is %g V again\n", range);
  return bad;
}

int main(void) {
  static ViReal64 waveform[2 * POINTS];
  static const char* const fetched[2] = {"ScopeB/1", "ScopeA/0"};
  vexa_wfmInfo info[2];
  ViSession vi = VI_NULL;
  ViReal64 sampleRate = 0.0;
  ViChar text[1024];
  ViStatus code = 0;
  ViStatus status;

  status = vexa_InitWithOptions(RESOURCES, VI_FALSE, VI_FALSE, "", &vi);
  if (failed(VI_NULL, status, "vexa_InitWithOptions")) return 1;

  /* Channel names name their instrument; a channel list may mix the instruments in any order. */
  if (listChannels(vi) ||
      failed(vi,
             vexa_ConfigureVertical(vi, "ScopeA/0", 2.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE),
             "vexa_ConfigureVertical") ||
      failed(vi,
             vexa_ConfigureVertical(vi, "ScopeB/1", 4.0, 0.0, VEXA_SIM_COUPLING_AC, 1.0, VI_TRUE),
             "vexa_ConfigureVertical") ||
      showVertical(vi, "ScopeA/0") || showVertical(vi, "ScopeB/1") ||
      /* Session-wide settings go to every instrument. */
      failed(vi, vexa_ConfigureHorizontalTiming(vi, 1e6, POINTS, 50.0, 1, VI_TRUE),
             "vexa_ConfigureHorizontalTiming") ||
      failed(vi, vexa_ConfigureTriggerImmediate(vi), "vexa_ConfigureTriggerImmediate") ||
      failed(vi, vexa_GetAttributeViReal64(vi, "", VEXA_ATTR_ACTUAL_SAMPLE_RATE, &sampleRate),
             "vexa_GetAttributeViReal64") ||
      failed(vi, vexa_InitiateAcquisition(vi), "vexa_InitiateAcquisition") ||
      failed(vi, vexa_Fetch(vi, "ScopeB/1,ScopeA/0", 5.0, POINTS, waveform, info), "vexa_Fetch")) {
    vexa_close(vi);
    return 1;
  }
  printf("acquired on both at %g Hz; fetch \"ScopeB/1,ScopeA/0\":\n", sampleRate);
  showWaveforms(fetched, waveform, info);
  if (measureVpp(vi, "ScopeA/0") || measureVpp(vi, "ScopeB/1") || exportAndImport(vi)) {
    vexa_close(vi);
    return 1;
  }

  /* A range the digitizer does not have: the call fails and the text names the instrument. */
  status = vexa_ConfigureVertical(vi, "ScopeB/0", 1000.0, 0.0, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE);
  printf("bad call: vexa_ConfigureVertical on ScopeB/0 with a 1000 V range returned 0x%08X\n",
         (unsigned)status);
  if (vexa_GetError(vi, &code, (ViInt32)sizeof text, text) < 0) text[0] = '\0';
  printf("vexa_GetError: 0x%08X %s\n", (unsigned)code, text);

  return failed(VI_NULL, vexa_close(vi), "vexa_close");
}

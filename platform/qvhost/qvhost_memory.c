/*
 * Imitates the host's handle memory and waveform objects for tests, writing one line per call into
 * a fixed log. A handle is the address of a master pointer in a fixed slot table; each memory
 * function finds its slot by a linear scan, may consume a pending failure set by QVHostFail, then
 * logs its result. Waveform and array objects point to static tables of entry functions indexed by
 * position; each entry first checks theEntryResults, and a nonzero forced result replaces its
 * action. QVHostReset frees every block and clears failures, forced results and the log, but
 * leaves the serial counter running.
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qvhost_standin.h"

enum { kSlots = 1024, kLogLines = 4096, kLineSize = 96 };

/* A slot is in use only while live is 1; a slot that is not live has a null master and may be
   handed out again. */
typedef struct {
  void* master; /* the handle is &master */
  size_t size;
  int live;
} Slot;

static Slot theSlots[kSlots];
static char theLog[kLogLines][kLineSize];
/* Stops growing at kLogLines, after which calls are no longer recorded. */
static int32_t theLogCount;
static const char* const theNames[] = {"DSNewHClr", "DSSetHandleSize", "DSSetHSzClr",
                                       "DSGetHandleSize", "DSDisposeHandle"};
/* Indexed like theNames: 0 DSNewHClr through 4 DSDisposeHandle; each count is the number of calls
   still to fail. */
static int32_t theFailures[5];
/* Indexed by entry position, like the entry tables; 0 means the entry acts normally. */
static int32_t theEntryResults[20];
static int32_t theSerial;

static void logLine(const char* format, ...) {
  if (theLogCount >= kLogLines) return;
  va_list args;
  va_start(args, format);
  /* Longer lines are cut to 95 characters plus the terminator. */
  vsnprintf(theLog[theLogCount], kLineSize, format, args);
  va_end(args);
  ++theLogCount;
}

/* Consumes one pending failure of the function. */
static int failing(int function) {
  /* A zero or negative count means no failure is pending. */
  if (theFailures[function] <= 0) return 0;
  --theFailures[function];
  return 1;
}

static Slot* slotOf(void** handle) {
  for (int i = 0; i < kSlots; ++i) {
    /* Only live slots match, so a disposed handle is unknown even though its address still lies in
       the table. */
    if (theSlots[i].live && handle == &theSlots[i].master) return &theSlots[i];
  }
  return NULL;
}

/* One-based index into the table, e.g. theSlots[0] gives 1; an unknown handle gives 0. */
static int idOf(const Slot* slot) { return slot ? (int)(slot - theSlots) + 1 : 0; }

void** DSNewHClr(size_t size) {
  Slot* slot = NULL;
  /* A forced failure skips the search, so no slot is taken. */
  if (!failing(0)) {
    for (int i = 0; i < kSlots && slot == NULL; ++i) {
      if (!theSlots[i].live) slot = &theSlots[i];
    }
  }
  /* Size 0 still allocates one byte, keeping a non-null block as the mark of success, while the
     recorded size stays 0. */
  void* block = slot ? calloc(size ? size : 1, 1) : NULL;
  if (block == NULL) slot = NULL;
  if (slot) {
    slot->master = block;
    slot->size = size;
    slot->live = 1;
  }
  logLine("DSNewHClr(%zu) = #%d", size, idOf(slot));
  return slot ? &slot->master : NULL;
}

/* The function index selects both the name logged and the failure counter consumed. */
static int32_t resize(int function, void** handle, size_t size, int clear) {
  Slot* slot = slotOf(handle);
  int32_t result = -1;
  if (slot && !failing(function)) {
    /* When realloc fails the old block and size stay, and the result is -1. */
    void* block = realloc(slot->master, size ? size : 1);
    if (block) {
      /* Zeroes the whole block, not just the bytes added. */
      if (clear) memset(block, 0, size);
      slot->master = block;
      slot->size = size;
      result = 0;
    }
  }
  logLine("%s(#%d, %zu) = %d", theNames[function], idOf(slot), size, (int)result);
  return result;
}

int32_t DSSetHandleSize(void** handle, size_t size) { return resize(1, handle, size, 0); }
int32_t DSSetHSzClr(void** handle, size_t size) { return resize(2, handle, size, 1); }

size_t DSGetHandleSize(void** handle) {
  Slot* slot = slotOf(handle);
  const size_t size = slot && !failing(3) ? slot->size : 0;
  logLine("DSGetHandleSize(#%d) = %zu", idOf(slot), size);
  return size;
}

int32_t DSDisposeHandle(void** handle) {
  Slot* slot = slotOf(handle);
  int32_t result = -1;
  const int id = idOf(slot);
  if (slot && !failing(4)) {
    free(slot->master);
    slot->master = NULL;
    slot->size = 0;
    slot->live = 0;
    result = 0;
  }
  logLine("DSDisposeHandle(#%d) = %d", id, (int)result);
  return result;
}

void QVHostFail(const char* function, int32_t count) {
  for (int i = 0; i < 5; ++i) {
    /* The name must match exactly; an unknown name changes nothing. */
    if (strcmp(function, theNames[i]) == 0) theFailures[i] = count;
  }
}

void QVHostReset(void) {
  for (int i = 0; i < kSlots; ++i) {
    free(theSlots[i].master);
    theSlots[i].master = NULL;
    theSlots[i].size = 0;
    theSlots[i].live = 0;
  }
  memset(theFailures, 0, sizeof theFailures);
  memset(theEntryResults, 0, sizeof theEntryResults);
  theLogCount = 0;
}

int32_t QVHostLiveHandles(void) {
  int32_t n = 0;
  for (int i = 0; i < kSlots; ++i) n += theSlots[i].live;
  return n;
}

int32_t QVHostHandleId(void** handle) { return idOf(slotOf(handle)); }
int32_t QVHostLogCount(void) { return theLogCount; }
const char* QVHostLogEntry(int32_t index) {
  return index >= 0 && index < theLogCount ? theLog[index] : "";
}

/* Waveform objects. */

typedef struct {
  uint64_t fraction;
  int64_t seconds;
  double dt;
  unsigned char host1[24];
  void* samples;
  unsigned char host2[24];
} Descriptor;

static int overridden(int position, int32_t* result) {
  /* A forced result can never be 0, since 0 is what marks an entry as acting normally. */
  if (theEntryResults[position] == 0) return 0;
  *result = theEntryResults[position];
  return 1;
}

static int32_t release(QVHostWaveform* w) {
  int32_t r = 0;
  /* A forced result leaves the release count unchanged. */
  if (!overridden(2, &r)) ++w->releases;
  logLine("wfm2(#%d) = %d", (int)w->serial, (int)r);
  return r;
}

static int32_t setSamples(QVHostWaveform* w, int32_t n) {
  int32_t r = 0;
  if (!overridden(3, &r)) {
    if (n < 0) {
      r = -1;
    } else {
      /* One extra element keeps the block non-null for n of 0; calloc zero-fills the samples
         beyond those kept. */
      void* samples = calloc((size_t)n + 1, (size_t)w->elementSize);
      if (samples == NULL) {
        r = -1;
      } else {
        /* As a host resize does: the samples both sizes hold stay. */
        const int32_t kept = n < w->sampleCount ? n : w->sampleCount;
        /* On a failed allocation the old storage and count stay as they were. */
        if (w->samples != NULL && kept > 0) {
          memcpy(samples, w->samples, (size_t)kept * (size_t)w->elementSize);
        }
        free(w->samples);
        w->samples = samples;
        w->sampleCount = n;
      }
    }
  }
  logLine("wfm3(#%d, %d) = %d", (int)w->serial, (int)n, (int)r);
  return r;
}

static int32_t readDescriptor(QVHostWaveform* w, int32_t mode, Descriptor* d) {
  int32_t r = 0;
  if (!overridden(18, &r)) {
    d->fraction = w->t0Fraction;
    d->seconds = w->t0Seconds;
    d->dt = w->dt;
    /* The host's bytes get a fixed fill that writeTiming checks for, so a caller that changes them
       is detected. */
    memset(d->host1, 0xA5, sizeof d->host1);
    memset(d->host2, 0xA5, sizeof d->host2);
    d->samples = w->samples;
  }
  logLine("wfm18(#%d, %d) = %d", (int)w->serial, (int)mode, (int)r);
  return r;
}

static int hostBytesKept(const Descriptor* d) {
  for (size_t i = 0; i < sizeof d->host1; ++i) {
    if (d->host1[i] != 0xA5 || d->host2[i] != 0xA5) return 0;
  }
  return 1;
}

static int32_t writeTiming(QVHostWaveform* w, const Descriptor* d) {
  int32_t r = 0;
  if (!overridden(19, &r)) {
    if (!hostBytesKept(d)) {
      /* Any altered host byte refuses the write and leaves the timing unchanged. */
      r = -2;
    } else {
      w->t0Fraction = d->fraction;
      w->t0Seconds = d->seconds;
      w->dt = d->dt;
    }
  }
  logLine("wfm19(#%d) = %d", (int)w->serial, (int)r);
  return r;
}

static int32_t element(QVHostWaveformArray* a, int32_t index, QVHostWaveform** out) {
  int32_t r = 0;
  if (!overridden(4, &r)) {
    /* Out of range answers -1 and leaves *out untouched. */
    if (index < 0 || index >= a->count) {
      r = -1;
    } else {
      *out = &a->waveforms[index];
    }
  }
  logLine("wfm4(#%d, %d) = %d", (int)a->serial, (int)index, (int)r);
  return r;
}

static void freeWaveforms(QVHostWaveformArray* a) {
  for (int32_t i = 0; i < a->count; ++i) free(a->waveforms[i].samples);
  free(a->waveforms);
  a->waveforms = NULL;
  a->count = 0;
}

static void initWaveform(QVHostWaveform* w, int32_t elementSize);

static int32_t allocate(QVHostWaveformArray* a, int32_t typeCode, int32_t count, int32_t n) {
  int32_t r = 0;
  if (!overridden(6, &r)) {
    /* Type code 6 means 8-byte samples and 19 means 16-byte ones; any other code answers -1 and
       leaves the array as it was. */
    const int32_t size = typeCode == 6 ? 8 : typeCode == 19 ? 16 : 0;
    if (size == 0 || count < 0 || n < 0) {
      r = -1;
    } else {
      /* The previous waveforms and their samples are freed before the new ones are made. */
      freeWaveforms(a);
      /* One extra element keeps the block non-null for a count of 0. */
      a->waveforms = (QVHostWaveform*)calloc((size_t)count + 1, sizeof(QVHostWaveform));
      a->count = count;
      for (int32_t i = 0; i < count; ++i) {
        initWaveform(&a->waveforms[i], size);
        a->waveforms[i].samples = calloc((size_t)n + 1, (size_t)size);
        a->waveforms[i].sampleCount = n;
      }
    }
  }
  logLine("wfm6(#%d, %d, %d, %d) = %d", (int)a->serial, (int)typeCode, (int)count, (int)n, (int)r);
  return r;
}

typedef void (*Entry)(void);

/* Positions not named stay null; callers must cast each entry back to its own signature before
   calling it. */
static const Entry theWaveformEntries[20] = {[2] = (Entry)release,
                                             [3] = (Entry)setSamples,
                                             [18] = (Entry)readDescriptor,
                                             [19] = (Entry)writeTiming};
static const Entry theArrayEntries[20] = {[4] = (Entry)element, [6] = (Entry)allocate};

static void initWaveform(QVHostWaveform* w, int32_t elementSize) {
  memset(w, 0, sizeof *w);
  w->entries = theWaveformEntries;
  /* The serial counter is shared by waveforms and arrays, so each object made, including each
     array element, gets the next number. */
  w->serial = ++theSerial;
  w->elementSize = elementSize;
}

QVHostWaveform* QVHostNewWaveform(void) { return QVHostNewWaveformOf(8); }

QVHostWaveform* QVHostNewWaveformOf(int32_t elementSize) {
  /* Only 8- and 16-byte samples are accepted. */
  if (elementSize != 8 && elementSize != 16) return NULL;
  QVHostWaveform* w = (QVHostWaveform*)malloc(sizeof *w);
  if (w) initWaveform(w, elementSize);
  return w;
}

void QVHostFreeWaveform(QVHostWaveform* waveform) {
  if (waveform == NULL) return;
  free(waveform->samples);
  free(waveform);
}

QVHostWaveformArray* QVHostNewWaveformArray(void) {
  QVHostWaveformArray* a = (QVHostWaveformArray*)calloc(1, sizeof *a);
  if (a) {
    a->entries = theArrayEntries;
    a->serial = ++theSerial;
  }
  return a;
}

void QVHostFreeWaveformArray(QVHostWaveformArray* array) {
  if (array == NULL) return;
  freeWaveforms(array);
  free(array);
}

void QVHostWaveformEntryResult(int32_t position, int32_t result) {
  /* Positions outside 0 to 19 are ignored. */
  if (position >= 0 && position < 20) theEntryResults[position] = result;
}
